#pragma once
// Rows computed by a report (card lines with their running balance, the
// rows of the detail trial balance) held in memory as a table model that the
// report engine and grids read. Field names are answered under
// Report::FieldNameRole; Qt::EditRole gives the raw value (money as the
// 64-bit integer of ten-thousandths), Qt::DisplayRole the text a grid shows
// (money grouped, as stored: a fraction of a rial shows where there is one).

#include "FigureKind.h"
#include "PaintedText.h"
#include "ReportColumns.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

class QSqlQuery;
namespace Db {
class Reader;
}

class ReportRows : public QAbstractTableModel, public PaintedText {
    Q_OBJECT
public:
    explicit ReportRows(const QString &name = {}, QObject *parent = nullptr);

    QString name() const { return objectName(); }

    /// Empties the rows and sets the fields: the stored ones, then the
    /// derived ones (see setDerived), which keep no value of their own.
    void reset(const QStringList &fields, const QStringList &derived = {});
    /// reset() for a report that declares its columns once
    /// (ReportColumns.h): the declared fields, then `undeclared` ones kept
    /// for the report's own use (a grid never shows them), then the
    /// derived ones. Titles, kinds, sums and the columns shown come from the
    /// declaration.
    void declare(const ReportColumns::Declaration &columns, const QStringList &undeclared = {},
                 const QStringList &derived = {});
    const ReportColumns::Declared &declared() const { return m_declared; }
    void setMoneyFields(const QStringList &fields);
    bool isMoneyField(int column) const { return m_money.contains(column); }
    /// What a field holds, for the workbook export (FigureKind.h); money
    /// fields are amounts without being named here.
    void setFieldKind(const QStringList &fields, FigureKind kind);
    FigureKind fieldKind(int column) const;
    void setTitle(const QString &field, const QString &title);

    /// A display column worked out from the other columns of its row each
    /// time it is read (the texts of amounts, sides and paths), so that a
    /// card of many lines keeps only its own values. The field must have
    /// been named as derived in reset().
    using Derive = std::function<QVariant(const ReportRows &rows, int row)>;
    void setDerived(const QString &field, Derive derive);

    /// Appends every row of an executed query; the query's columns are taken
    /// by name, fields the query lacks stay null. Fields must be set first.
    void appendQuery(QSqlQuery &query);
    /// Appends every row of a reader: its column i goes to field fields[i],
    /// as a text where texts[i] is set and as an integer otherwise.
    void appendReader(Db::Reader &reader, const QVector<int> &fields, const QVector<bool> &texts);
    /// The same with each column's kind: a text, an integer or a
    /// floating-point number (a double, as the driver's value).
    enum class Kind { Integer, Text, Double };
    void appendReader(Db::Reader &reader, const QVector<int> &fields, const QVector<Kind> &kinds);
    /// Appends an empty row and returns its number.
    int appendRow();
    /// Room for `rows` rows in all, taken at once.
    void reserveRows(qsizetype rows) { m_cells.reserve(rows * m_width); }
    /// Many rows at once: views are told once, at the end.
    void beginAppend();
    void endAppend();
    void clear();

    QStringList fieldNames() const { return m_fields; }
    int fieldIndex(const QString &field) const { return m_index.value(field.toLower(), -1); }
    QVariant value(int row, int column) const
    {
        const int slot = m_slot.at(column);
        if (slot < 0)
            return m_derive.at(column) ? m_derive.at(column)(*this, row) : QVariant();
        return m_cells.at(qsizetype(row) * m_width + slot);
    }
    QVariant value(int row, const QString &field) const;
    /// Sets a stored value (derived fields ignore it).
    void setValue(int row, int column, QVariant value)
    {
        const int slot = m_slot.at(column);
        if (slot >= 0)
            m_cells[qsizetype(row) * m_width + slot] = std::move(value);
    }
    void setValue(int row, const QString &field, const QVariant &value);
    /// Tells views that the values changed (after a batch of setValue).
    void notifyChanged();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void resetFields(const QStringList &fields, const QStringList &derived, const ReportColumns::Declaration &columns);

    QStringList m_fields;
    QHash<QString, int> m_index; // lower-case name -> column
    QVector<int> m_slot;         // column -> place in a stored row, -1 derived
    int m_width = 0;             // stored values a row
    QSet<int> m_money;
    QHash<int, FigureKind> m_kinds;
    QHash<int, QString> m_titles;
    ReportColumns::Declared m_declared;
    QVector<QVariant> m_cells;
    QVector<Derive> m_derive;
    int m_rows = 0;
    bool m_appending = false;
};
