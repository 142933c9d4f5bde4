/*
 * Keeps the result of one statement in memory as a flat table model with a cursor. open() and
 * openRead() differ only in how they fetch rows; both go through load(), which resets the model,
 * builds the header, appends the values, runs the calculation and then emits opened(). Cells lie
 * in one list, row after row, so the header's width must match what was appended for every row.
 * Field kinds, money fields and titles are keyed by lower-case name and outlive a reload. Changes
 * to cells stay in memory and are lost at the next load.
 */
#include "DataSet.h"

#include "DeclaredModel.h"
#include "Figures.h"
#include "Money.h"
#include "db/Database.h"
#include "report/ReportEngine.h"

#include <QLocale>
#include <QSqlField>
#include <QSqlQuery>

// headerData() answers the ReportColumns role, while report code may ask by the Report one; the
// build stops if the two numbers ever differ.
static_assert(ReportColumns::SumsRole == Report::SumsRole);

DataSet::DataSet(const QString &name, QObject *parent) : QAbstractTableModel(parent) { setObjectName(name); }

// Takes effect at the next load, because the header gets its calculated columns only in
// setHeader().
void DataSet::setCalculatedFields(const QStringList &fields, Calculation calc)
{
    m_calcFields = fields;
    m_calc = std::move(calc);
}

// Adds to the money fields and never removes one. Names are stored in lower case and looked up the
// same way, so the case a database returns does not matter.
void DataSet::setMoneyFields(const QStringList &fields)
{
    for (const QString &f : fields)
        m_money.insert(f.toLower());
}

bool DataSet::isMoneyField(int column) const
{
    return column >= 0 && column < m_header.count() && m_money.contains(m_header.fieldName(column).toLower());
}

void DataSet::setFieldKind(const QStringList &fields, FigureKind kind)
{
    for (const QString &f : fields)
        m_kinds.insert(f.toLower(), kind);
}

// A money field is an amount even if setFieldKind() gave it another kind, since that test comes
// first. A column outside the header is Unknown.
FigureKind DataSet::fieldKind(int column) const
{
    if (column < 0 || column >= m_header.count())
        return FigureKind::Unknown;
    if (isMoneyField(column))
        return FigureKind::Amount;
    return m_kinds.value(m_header.fieldName(column).toLower(), FigureKind::Unknown);
}

void DataSet::setTitle(const QString &field, const QString &title) { m_titles.insert(field.toLower(), title); }

void DataSet::declare(const ReportColumns::Declaration &columns)
{
    m_declared.declare(columns);
    DeclaredModel::applyKinds(*this, columns);
    // An open set has views showing the old titles. The qMax keeps the last section from becoming
    // -1 when there are no columns.
    if (m_open)
        emit headerDataChanged(Qt::Horizontal, 0, qMax(0, columnCount() - 1));
}

void DataSet::open(const QSqlDatabase &db, const QString &sql, const QVariantList &binds)
{
    load(db, sql, binds, {}, [&] {
        QSqlQuery q = Db::exec(db, sql, binds);
        const QSqlRecord fields = q.record();
        // The header must be set before any value is appended, since it decides the width of a
        // row. The number of selected fields is taken from the query's own record, which excludes
        // the calculated ones.
        const QVariantList calculated = setHeader(fields);
        const int selected = fields.count();
        while (q.next()) {
            for (int c = 0; c < selected; ++c)
                m_values.append(q.value(c));
            // Every row is padded with its calculated cells, also when they stay null. With two
            // selected fields and one calculated, the second row starts at position 3; leaving the
            // padding out would shift all later rows.
            m_values.append(calculated);
            ++m_rowCount;
        }
    });
}

void DataSet::openRead(const QSqlDatabase &db, const QString &sql, const QVariantList &binds,
                       const QList<Column> &columns)
{
    load(db, sql, binds, columns, [&] {
        Db::Reader q(db, sql, binds);
        QSqlRecord selected;
        // The header comes from the caller's list, not from the statement, so the names and order
        // given must match what is selected.
        for (const Column &c : columns)
            selected.append(QSqlField(c.name, QMetaType(c.text ? QMetaType::QString : QMetaType::LongLong)));
        const QVariantList calculated = setHeader(selected);
        // NULL as the engine's driver gives it: SQLite's a null text
        // whatever the column, PostgreSQL's a null of the column's kind.
        const QVariant nullInteger =
            Db::isPostgres(db) ? QVariant(QMetaType::fromType<qlonglong>()) : QVariant(QMetaType::fromType<QString>());
        while (q.next()) {
            for (int c = 0; c < int(columns.size()); ++c) {
                if (columns.at(c).text)
                    m_values.append(q.textValue(c));
                else
                    m_values.append(q.isNull(c) ? nullInteger : QVariant(qlonglong(q.toInt64(c))));
            }
            m_values.append(calculated);
            ++m_rowCount;
        }
    });
}

// Shared frame of both ways to open. The statement and its binds are stored before the rows are
// read, so they remain readable after a failure, but refresh() then does nothing because the set
// is closed.
void DataSet::load(const QSqlDatabase &db, const QString &sql, const QVariantList &binds, const QList<Column> &read,
                   const std::function<void()> &rows)
{
    beginResetModel();
    clearRows();
    m_open = false;
    m_cursor = -1;
    m_db = db;
    m_sql = sql;
    m_binds = binds;
    m_read = read;
    try {
        rows();
    } catch (...) {
        // Rows read before the error are dropped and the header emptied, so no half-loaded set is
        // shown. The reset has to be ended before rethrowing, or the views would stay in the
        // middle of it.
        clearRows();
        m_header = QSqlRecord();
        endResetModel();
        throw;
    }
    // The set counts as open, with the cursor on the first row, before the calculation runs, so
    // the calculation can use the cursor and the values. Listeners of opened() run after the reset
    // has ended and see the calculated cells.
    m_open = true;
    if (m_rowCount > 0)
        m_cursor = 0;
    calculate();
    endResetModel();
    emit opened();
}

// A calculated field whose name the statement already selects gets no second column; the
// calculation then writes over the selected one. The list returned therefore covers only the
// columns that were really added.
QVariantList DataSet::setHeader(const QSqlRecord &selected)
{
    m_header = selected;
    for (const QString &f : m_calcFields)
        if (m_header.indexOf(f) < 0)
            m_header.append(QSqlField(f, QMetaType(QMetaType::QVariant)));
    // A calculated field starts with the value a new field holds.
    QVariantList calculated;
    for (int c = selected.count(); c < m_header.count(); ++c)
        calculated << m_header.value(c);
    return calculated;
}

void DataSet::clearRows()
{
    m_values.clear();
    m_rowCount = 0;
}

// Skipped for an empty set, so a calculation can rely on at least one row.
void DataSet::calculate()
{
    if (m_calc && m_rowCount > 0)
        m_calc(*this);
}

// The cursor is kept by row number, not by record: if rows were inserted or sorted differently, it
// may stand on another record. With the cursor at 5 and only four rows read back, it stays at 0,
// where load() put it.
void DataSet::refresh()
{
    if (!m_open)
        return;
    const int keep = m_cursor;
    if (m_read.isEmpty())
        open(m_db, m_sql, m_binds);
    else
        openRead(m_db, m_sql, m_binds, QList<Column>(m_read));
    // The list is copied because load() assigns m_read while the caller's columns are still in
    // use.
    if (keep >= 0 && keep < m_rowCount)
        m_cursor = keep;
}

// Drops the rows but keeps the header and the statement, so the columns remain visible in a view.
// Closing a set that is already closed and empty sends no signal.
void DataSet::close()
{
    if (!m_open && m_rowCount == 0)
        return;
    beginResetModel();
    clearRows();
    m_open = false;
    m_cursor = -1;
    endResetModel();
    emit closed();
}

int DataSet::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rowCount; }

int DataSet::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_header.count(); }

// Display text is formatted here, while the edit role gives the stored value unchanged, so code
// that calculates should use that role or value().
QVariant DataSet::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rowCount)
        return {};
    QVariant v = value(index.row(), index.column());
    if (role == Qt::DisplayRole) {
        // An empty stored cell shows empty: a null number is not drawn as
        // "0", nor an amount kept as empty text.
        if (v.isNull())
            return {};
        if (isMoneyField(index.column())) {
            if (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty())
                return {};
            return Money::fromDb(v).toGroupedString();
        }
        // quantities grouped as everywhere
        if (!m_kinds.isEmpty() && fieldKind(index.column()) == FigureKind::Quantity)
            return Figures::shownQuantity(v);
        return v;
    }
    if (role == Qt::EditRole)
        return v;
    if (role == Qt::AccessibleTextRole) {
        // A painter's own text takes precedence, so a screen reader gets what the grid draws;
        // otherwise it is derived from the display text.
        if (cellText())
            return cellText()(index);
        return DeclaredModel::readerText(data(index, Qt::DisplayRole));
    }
    if (role == Qt::TextAlignmentRole && isMoneyField(index.column()))
        return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

QVariant DataSet::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Reports find columns by field name whatever title a window gave them.
    if (role == Report::FieldNameRole && orientation == Qt::Horizontal && section < m_header.count())
        return m_header.fieldName(section);
    if (role == FigureKindRole && orientation == Qt::Horizontal)
        return int(fieldKind(section));
    if ((role == ReportColumns::SumsRole || role == ReportColumns::ShownPlaceRole) && orientation == Qt::Horizontal)
        return section < m_header.count() ? m_declared.header(m_header.fieldName(section), role) : QVariant();
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Horizontal && section < m_header.count()) {
        const QString f = m_header.fieldName(section);
        return m_titles.value(f.toLower(), f);
    }
    // Sections count from 0 but are shown from 1, so the first row is headed 1. A horizontal
    // section past the header also ends here.
    return section + 1;
}

QStringList DataSet::fieldNames() const
{
    QStringList names;
    for (int i = 0; i < m_header.count(); ++i)
        names << m_header.fieldName(i);
    return names;
}

int DataSet::fieldIndex(const QString &field) const { return m_header.indexOf(field); }

// Starts from a copy of the header, so names and types come along. A row out of range gives a
// record with the right fields and no values.
QSqlRecord DataSet::record(int row) const
{
    QSqlRecord r = m_header;
    for (int c = 0; c < r.count(); ++c)
        r.setValue(c, value(row, c));
    return r;
}

QVariant DataSet::value(int row, const QString &field) const { return value(row, m_header.indexOf(field)); }

QVariant DataSet::value(int row, int column) const
{
    if (row < 0 || row >= m_rowCount || column < 0 || column >= m_header.count())
        return {};
    // With five columns, row 2 and column 3 give 2 * 5 + 3 = 13. The product is formed in
    // qsizetype so that a large set does not overflow int. An unknown field name arrives as column
    // -1 and is answered above with an invalid value.
    return m_values.at(qsizetype(row) * m_header.count() + column);
}

void DataSet::setValue(int row, const QString &field, const QVariant &value)
{
    setValue(row, m_header.indexOf(field), value);
}

// Tells the views for each cell, so for a whole column fillColumn() is cheaper. A wrong row or
// field is ignored silently.
void DataSet::setValue(int row, int column, const QVariant &value)
{
    if (row < 0 || row >= m_rowCount || column < 0 || column >= m_header.count())
        return;
    m_values[qsizetype(row) * m_header.count() + column] = value;
    emit dataChanged(index(row, column), index(row, column));
}

void DataSet::fillColumn(int column, const std::function<QVariant(int row)> &value)
{
    const int columns = m_header.count();
    if (column < 0 || column >= columns || m_rowCount == 0)
        return;
    for (int row = 0; row < m_rowCount; ++row)
        m_values[qsizetype(row) * columns + column] = value(row);
    emit dataChanged(index(0, column), index(m_rowCount - 1, column));
}

// Stops one past the last row, where eof() is true: with three rows the cursor goes 0, 1, 2, 3 and
// stays there. From -1 it does not move.
void DataSet::next()
{
    if (m_cursor >= 0 && m_cursor < m_rowCount)
        ++m_cursor;
}

// A row out of range puts the cursor at -1, so eof() becomes true and field() gives an invalid
// value.
void DataSet::moveTo(int row) { m_cursor = (row >= 0 && row < m_rowCount) ? row : -1; }

QVariant DataSet::field(const QString &field) const { return value(m_cursor, field); }

int DataSet::find(const QString &field, const QVariant &value) const
{
    const int col = m_header.indexOf(field);
    if (col < 0)
        return -1;
    // Compared in one type: the text forms, or the values when both are of
    // one type or both numbers ("0012" never equals 12).
    auto isNumber = [](const QVariant &v) {
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::ULong:
            return true;
        default:
            return false;
        }
    };
    const QString wanted = value.toString();
    for (int i = 0; i < m_rowCount; ++i) {
        const QVariant v = this->value(i, col);
        // The integer 12 finds the double 12 by value and the text "12" by its text form. A null
        // cell is kept out of the text comparison, or a search for empty text would match it
        // whatever its type.
        const bool oneType = v.metaType() == value.metaType() || (isNumber(v) && isNumber(value));
        if ((oneType && v == value) || (!v.isNull() && v.toString() == wanted))
            return i;
    }
    return -1;
}

// On a miss the cursor stays where it was, so the return value has to be checked before field() is
// read.
bool DataSet::locate(const QString &field, const QVariant &value)
{
    const int row = find(field, value);
    if (row < 0)
        return false;
    m_cursor = row;
    return true;
}
