#pragma once
// Rows computed by a report (card lines with their running balance, the
// rows of the detail trial balance) held in memory as a table model that the
// report engine and grids read. Field names are answered under
// Report::FieldNameRole; Qt::EditRole gives the raw value (money as the
// 64-bit integer of ten-thousandths), Qt::DisplayRole the text a grid shows
// (money grouped in whole rials).

#include <QAbstractTableModel>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <QVector>

class QSqlQuery;

class ReportRows : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ReportRows(const QString &name = {}, QObject *parent = nullptr);

    QString name() const { return objectName(); }

    /// Empties the rows and sets the fields.
    void reset(const QStringList &fields);
    void setMoneyFields(const QStringList &fields);
    bool isMoneyField(int column) const { return m_money.contains(column); }
    void setTitle(const QString &field, const QString &title);

    /// Appends every row of an executed query; the query's columns are taken
    /// by name, fields the query lacks stay null. Fields must be set first.
    void appendQuery(QSqlQuery &query);
    /// Appends an empty row and returns its number.
    int appendRow();
    void clear();

    QStringList fieldNames() const { return m_fields; }
    int fieldIndex(const QString &field) const { return m_index.value(field.toLower(), -1); }
    QVariant value(int row, int column) const { return m_cells.at(qsizetype(row) * m_fields.size() + column); }
    QVariant value(int row, const QString &field) const;
    void setValue(int row, int column, const QVariant &value) { m_cells[qsizetype(row) * m_fields.size() + column] = value; }
    void setValue(int row, const QString &field, const QVariant &value);
    /// Tells views that the values changed (after a batch of setValue).
    void notifyChanged();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QStringList m_fields;
    QHash<QString, int> m_index; // lower-case name -> column
    QSet<int> m_money;
    QHash<int, QString> m_titles;
    QVector<QVariant> m_cells;
    int m_rows = 0;
};
