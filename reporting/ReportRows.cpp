/*
 * Holds a report's rows in one flat array, m_width values to a row, and serves them to views as a
 * table model. A column number goes through m_slot to its place in the row; derived columns have
 * no place and are computed by their function at each read. Fields come first, through reset() or
 * declare(), which also discard the rows; then rows are appended and read back by value() or
 * data(). Between beginAppend() and endAppend() one model reset stays open, and the append methods
 * leave out their own notifications.
 */
#include "ReportRows.h"

#include "DeclaredModel.h"
#include "Figures.h"
#include "Money.h"
#include "db/Database.h"
#include "report/ReportEngine.h"

#include <QLocale>
#include <QSqlQuery>
#include <QSqlRecord>

ReportRows::ReportRows(const QString &name, QObject *parent) : QAbstractTableModel(parent) { setObjectName(name); }

void ReportRows::reset(const QStringList &fields, const QStringList &derived) { resetFields(fields, derived, {}); }

void ReportRows::declare(const ReportColumns::Declaration &columns, const QStringList &undeclared,
                         const QStringList &derived)
{
    // Derived columns move behind the stored ones, so the column order can differ from the
    // declaration. Declared a, b, c with undeclared x and derived b, d ends up as a, c, x, b, d.
    QStringList stored, computed;
    for (const ReportColumns::Column &c : columns)
        (derived.contains(c.field, Qt::CaseInsensitive) ? computed : stored) << c.field;
    for (const QString &f : derived)
        if (!computed.contains(f, Qt::CaseInsensitive))
            computed << f;
    resetFields(stored + undeclared, computed, columns);
}

void ReportRows::resetFields(const QStringList &fields, const QStringList &derived,
                             const ReportColumns::Declaration &columns)
{
    beginResetModel();
    m_fields = fields + derived;
    m_index.clear();
    m_slot.clear();
    // Stored fields come first, so their slot equals their column number: three stored and two
    // derived fields give slots 0, 1, 2, -1, -1 and a width of 3.
    for (int i = 0; i < m_fields.size(); ++i) {
        m_index.insert(m_fields.at(i).toLower(), i);
        m_slot.append(i < fields.size() ? i : -1);
    }
    m_width = int(fields.size());
    // Money marks, kinds and titles are keyed by column number and would land on the wrong fields
    // if they outlived the old column list. Callers set them again after each reset.
    m_money.clear();
    m_kinds.clear();
    m_titles.clear();
    // the declaration is in place before views hear of the new fields
    m_declared.declare(columns);
    DeclaredModel::applyKinds(*this, columns);
    // Earlier derive functions are dropped too; until setDerived() is called again, a derived
    // column reads as an invalid value.
    m_derive = QVector<Derive>(m_fields.size());
    m_cells.clear();
    m_rows = 0;
    endResetModel();
}

void ReportRows::setMoneyFields(const QStringList &fields)
{
    // Unknown names are skipped silently. Marks only accumulate: a field left out of a later call
    // stays a money field until the fields are reset.
    for (const QString &f : fields) {
        const int c = fieldIndex(f);
        if (c >= 0)
            m_money.insert(c);
    }
}

void ReportRows::setFieldKind(const QStringList &fields, FigureKind kind)
{
    for (const QString &f : fields) {
        const int c = fieldIndex(f);
        if (c >= 0)
            m_kinds.insert(c, kind);
    }
}

FigureKind ReportRows::fieldKind(int column) const
{
    // The money mark wins over any kind given through setFieldKind().
    if (isMoneyField(column))
        return FigureKind::Amount;
    return m_kinds.value(column, FigureKind::Unknown);
}

void ReportRows::setTitle(const QString &field, const QString &title)
{
    const int c = fieldIndex(field);
    if (c >= 0)
        m_titles.insert(c, title);
}

void ReportRows::setDerived(const QString &field, Derive derive)
{
    const int c = fieldIndex(field);
    // A stored field is refused here without notice, since value() would read its slot and never
    // call the function.
    if (c >= 0 && m_slot.at(c) < 0)
        m_derive[c] = std::move(derive);
}

void ReportRows::appendQuery(QSqlQuery &query)
{
    const QSqlRecord rec = query.record();
    // Maps each query column to its slot once, before the loop; -1 marks columns to skip, either
    // unknown to the model or derived.
    QVector<int> map(rec.count(), -1);
    for (int i = 0; i < rec.count(); ++i) {
        const int c = fieldIndex(rec.fieldName(i));
        map[i] = c >= 0 ? m_slot.at(c) : -1;
    }
    // Inside beginAppend() a reset is already open, and ending a second one here would tell views
    // before the batch is complete.
    const bool outer = !m_appending;
    if (outer)
        beginResetModel();
    // Reading starts after the query's current position, so a row the caller has already stepped
    // onto is not appended.
    while (query.next()) {
        const qsizetype base = m_cells.size();
        m_cells.resize(base + m_width); // grows by itself, in place where it can
        for (int i = 0; i < map.size(); ++i)
            if (map[i] >= 0)
                m_cells[base + map[i]] = query.value(i);
        ++m_rows;
    }
    if (outer)
        endResetModel();
}

void ReportRows::appendReader(Db::Reader &reader, const QVector<int> &fields, const QVector<bool> &texts)
{
    QVector<Kind> kinds;
    kinds.reserve(texts.size());
    for (const bool text : texts)
        kinds << (text ? Kind::Text : Kind::Integer);
    appendReader(reader, fields, kinds);
}

void ReportRows::appendReader(Db::Reader &reader, const QVector<int> &fields, const QVector<Kind> &kinds)
{
    const bool outer = !m_appending;
    if (outer)
        beginResetModel();
    QVector<int> places;
    // Fields arrive as column numbers, so each must be a valid column; the -1 of a failed
    // fieldIndex() is out of range here. A derived column is allowed and its values are skipped.
    for (int field : fields)
        places << m_slot.at(field);
    // A text equal to the one of the row before (the account of the rows
    // that follow it in order) shares that row's text instead of a copy.
    QVector<QVariant> lastText(fields.size());
    QVector<QByteArray> lastBytes(fields.size());
    while (reader.next()) {
        const qsizetype base = m_cells.size();
        m_cells.resize(base + m_width);
        // Taken anew for each row, after the resize, because growing the array may move it and
        // leave an older pointer dangling.
        QVariant *row = m_cells.data() + base;
        for (int i = 0; i < fields.size(); ++i) {
            const int slot = places.at(i);
            if (slot < 0)
                continue;
            if (kinds.at(i) == Kind::Integer) {
                row[slot] = reader.integerValue(i);
                continue;
            }
            if (kinds.at(i) == Kind::Double) {
                // A null number is stored as a typed null, which keeps it distinct from 0.
                row[slot] = reader.isNull(i) ? QVariant(QMetaType::fromType<double>()) : QVariant(reader.toDouble(i));
                continue;
            }
            const QByteArrayView bytes = reader.utf8(i);
            if (bytes.isNull()) {
                row[slot] = QVariant(QMetaType::fromType<QString>());
                continue;
            }
            // The raw UTF-8 is compared, so a repeated text is not decoded again. The validity
            // test matters before the first text: lastBytes is then empty and would match an empty
            // text, handing out an invalid value.
            if (lastText.at(i).isValid() && bytes == QByteArrayView(lastBytes.at(i))) {
                row[slot] = lastText.at(i);
                continue;
            }
            // The view does not own its bytes, so a copy is kept to compare with the following
            // rows. Null cells leave the remembered text untouched.
            lastBytes[i] = bytes.toByteArray();
            lastText[i] = QVariant(QString::fromUtf8(bytes));
            row[slot] = lastText.at(i);
        }
        ++m_rows;
    }
    if (outer)
        endResetModel();
}

int ReportRows::appendRow()
{
    // The list grows the block in place where it can; a reserve of twice
    // the size would copy every value into a new block each time.
    const qsizetype need = m_cells.size() + m_width;
    // Qt requires the insertion to be announced before the data changes; m_rows is still the old
    // count here and so names the new row.
    if (!m_appending)
        beginInsertRows({}, m_rows, m_rows);
    m_cells.resize(need);
    ++m_rows;
    if (!m_appending)
        endInsertRows();
    return m_rows - 1;
}

void ReportRows::beginAppend()
{
    // Calls do not nest: a second beginAppend() does nothing, and the first endAppend() closes the
    // batch.
    if (m_appending)
        return;
    beginResetModel();
    m_appending = true;
}

void ReportRows::endAppend()
{
    if (!m_appending)
        return;
    // Lowered before views are told, so a row appended in response to the reset announces itself
    // normally.
    m_appending = false;
    endResetModel();
}

void ReportRows::clear()
{
    // Only the rows go; fields, kinds, titles and derive functions stay, unlike with reset().
    beginResetModel();
    m_cells.clear();
    m_rows = 0;
    endResetModel();
}

QVariant ReportRows::value(int row, const QString &field) const
{
    const int c = fieldIndex(field);
    // Bounds are checked only in this lookup by name; the overload taking a column number expects
    // valid arguments.
    if (c < 0 || row < 0 || row >= m_rows)
        return {};
    return value(row, c);
}

void ReportRows::setValue(int row, const QString &field, const QVariant &value)
{
    const int c = fieldIndex(field);
    if (c >= 0 && row >= 0 && row < m_rows)
        setValue(row, c, value);
}

void ReportRows::notifyChanged()
{
    // With no rows or no fields there is no valid last index to report.
    if (m_rows > 0 && !m_fields.isEmpty())
        emit dataChanged(index(0, 0), index(m_rows - 1, int(m_fields.size()) - 1));
}

// The table is flat, so a valid parent, meaning a cell, has no children.
int ReportRows::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rows; }

int ReportRows::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_fields.size()); }

QVariant ReportRows::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows || index.column() >= m_fields.size())
        return {};
    switch (role) {
    case Qt::EditRole:
        return value(index.row(), index.column());
    case Qt::DisplayRole: {
        QVariant v = value(index.row(), index.column());
        // A null amount shows as blank, not as zero.
        if (isMoneyField(index.column()))
            return v.isNull() ? QVariant() : QVariant(Money::fromDb(v).toGroupedString());
        // Money columns have already returned above, so the kind found here comes from m_kinds
        // alone; the emptiness test spares the lookup when no kinds are set.
        if (!m_kinds.isEmpty() && fieldKind(index.column()) == FigureKind::Quantity)
            return v.isNull() ? QVariant() : QVariant(Figures::shownQuantity(v));
        return v;
    }
    case Qt::AccessibleTextRole: {
        // the text the grid's painter draws, else the display text
        if (cellText())
            return cellText()(index);
        return DeclaredModel::readerText(data(index, Qt::DisplayRole));
    }
    case Qt::TextAlignmentRole:
        if (isMoneyField(index.column()))
            return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

QVariant ReportRows::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_fields.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Report::FieldNameRole)
        return m_fields.at(section);
    if (role == FigureKindRole)
        return int(fieldKind(section));
    // Looked up by field name and not by section, so the answer holds even where declare() has
    // moved derived columns.
    if (role == ReportColumns::SumsRole || role == ReportColumns::ShownPlaceRole)
        return m_declared.header(m_fields.at(section), role);
    // A column without a title shows its field name.
    if (role == Qt::DisplayRole)
        return m_titles.value(section, m_fields.at(section));
    return {};
}
