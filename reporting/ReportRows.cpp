#include "ReportRows.h"

#include "Money.h"
#include "report/ReportEngine.h"

#include <QSqlQuery>
#include <QSqlRecord>

ReportRows::ReportRows(const QString &name, QObject *parent) : QAbstractTableModel(parent)
{
    setObjectName(name);
}

void ReportRows::reset(const QStringList &fields)
{
    beginResetModel();
    m_fields = fields;
    m_index.clear();
    for (int i = 0; i < fields.size(); ++i)
        m_index.insert(fields.at(i).toLower(), i);
    m_money.clear();
    m_titles.clear();
    m_cells.clear();
    m_rows = 0;
    endResetModel();
}

void ReportRows::setMoneyFields(const QStringList &fields)
{
    for (const QString &f : fields) {
        const int c = fieldIndex(f);
        if (c >= 0)
            m_money.insert(c);
    }
}

void ReportRows::setTitle(const QString &field, const QString &title)
{
    const int c = fieldIndex(field);
    if (c >= 0)
        m_titles.insert(c, title);
}

void ReportRows::appendQuery(QSqlQuery &query)
{
    const QSqlRecord rec = query.record();
    QVector<int> map(rec.count(), -1);
    for (int i = 0; i < rec.count(); ++i)
        map[i] = fieldIndex(rec.fieldName(i));
    const int width = int(m_fields.size());
    beginResetModel();
    while (query.next()) {
        const qsizetype base = m_cells.size();
        m_cells.resize(base + width);
        for (int i = 0; i < map.size(); ++i)
            if (map[i] >= 0)
                m_cells[base + map[i]] = query.value(i);
        ++m_rows;
    }
    endResetModel();
}

int ReportRows::appendRow()
{
    beginInsertRows({}, m_rows, m_rows);
    m_cells.resize(m_cells.size() + m_fields.size());
    ++m_rows;
    endInsertRows();
    return m_rows - 1;
}

void ReportRows::clear()
{
    beginResetModel();
    m_cells.clear();
    m_rows = 0;
    endResetModel();
}

QVariant ReportRows::value(int row, const QString &field) const
{
    const int c = fieldIndex(field);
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
    if (m_rows > 0 && !m_fields.isEmpty())
        emit dataChanged(index(0, 0), index(m_rows - 1, int(m_fields.size()) - 1));
}

int ReportRows::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int ReportRows::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant ReportRows::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows || index.column() >= m_fields.size())
        return {};
    const QVariant v = value(index.row(), index.column());
    switch (role) {
    case Qt::EditRole:
        return v;
    case Qt::DisplayRole:
        if (isMoneyField(index.column()))
            return v.isNull() ? QVariant() : QVariant(Money::fromDb(v).roundedHalfEven().toGroupedString());
        return v;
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
    if (role == Qt::DisplayRole)
        return m_titles.value(section, m_fields.at(section));
    return {};
}
