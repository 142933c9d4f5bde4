#pragma once
// A data set: the rows of one statement held in memory as a table model that
// views bind to, with a cursor for code that walks it row by row, calculated
// fields, and money fields shown with grouped digits.

#include "FigureKind.h"
#include "PaintedText.h"
#include "ReportColumns.h"

#include <QAbstractTableModel>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QStringList>
#include <QVariantList>
#include <QVector>
#include <functional>

class DataSet : public QAbstractTableModel, public PaintedText {
    Q_OBJECT
public:
    /// Fills the calculated fields of every row at once (one grouped query
    /// for a whole set instead of one per row). The rows already hold the
    /// calculated fields, null.
    using Calculation = std::function<void(DataSet &)>;

    explicit DataSet(const QString &name = {}, QObject *parent = nullptr);

    QString name() const { return objectName(); }

    void setCalculatedFields(const QStringList &fields, Calculation calc);
    /// Fields holding money (BIGINT ten-thousandths): shown grouped, as
    /// stored (the decimals only where the amount has them).
    void setMoneyFields(const QStringList &fields);
    bool isMoneyField(int column) const;
    /// What a field holds, for the workbook export (FigureKind.h); money
    /// fields are amounts without being named here.
    void setFieldKind(const QStringList &fields, FigureKind kind);
    FigureKind fieldKind(int column) const;
    /// Column titles for views; fields without one show their name.
    void setTitle(const QString &field, const QString &title);
    /// The report's columns, declared once (ReportColumns.h): their titles,
    /// what they hold (amounts are money fields), whether they sum and
    /// whether a grid shows them. Kept over open() and refresh().
    void declare(const ReportColumns::Declaration &columns);
    const ReportColumns::Declared &declared() const { return m_declared; }
    // The text a grid paints for a cell is given by the grid's painter
    // (PaintedText::setCellText); the data set answers it as the cell's
    // accessible text. Without one, the display text as a plain grid paints it.

    /// Runs the statement and loads every row. Throws DbError.
    void open(const QSqlDatabase &db, const QString &sql, const QVariantList &binds = {});
    /// A column of openRead(): its name and whether it holds text (else an
    /// integer).
    struct Column {
        QString name;
        bool text = false;
    };
    /// The same for sets of tens of thousands of rows, read through the
    /// engine's own rows instead of the driver's values: the statement
    /// selects `columns` in their order, and each cell holds a QString or a
    /// qlonglong (NULL the null the engine's driver gives).
    void openRead(const QSqlDatabase &db, const QString &sql, const QVariantList &binds, const QList<Column> &columns);
    /// Runs the statement it was last opened with again, keeping the cursor row.
    void refresh();
    void close();
    bool isOpen() const { return m_open; }
    bool isEmpty() const { return m_rowCount == 0; }
    QString sql() const { return m_sql; }
    QVariantList binds() const { return m_binds; }
    QSqlDatabase database() const { return m_db; }

    // model
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // fields and rows
    QStringList fieldNames() const;
    int fieldIndex(const QString &field) const;
    /// The row as a record: the statement's fields with the row's values.
    QSqlRecord record(int row) const;
    QVariant value(int row, const QString &field) const;
    QVariant value(int row, int column) const;
    /// Sets a value in the loaded row (calculated fields, not written back).
    void setValue(int row, const QString &field, const QVariant &value);
    void setValue(int row, int column, const QVariant &value);
    /// Sets a column of every loaded row to what `value` gives for the row,
    /// telling views once (a value a row for tens of thousands of rows).
    void fillColumn(int column, const std::function<QVariant(int row)> &value);

    // cursor
    int recNo() const { return m_cursor; }
    bool eof() const { return m_cursor < 0 || m_cursor >= m_rowCount; }
    void first() { m_cursor = m_rowCount == 0 ? -1 : 0; }
    void next();
    void moveTo(int row);
    QVariant field(const QString &field) const;
    /// Moves to the first row whose field equals the value; false when none.
    bool locate(const QString &field, const QVariant &value);
    int find(const QString &field, const QVariant &value) const;

signals:
    void opened();
    void closed();

private:
    void calculate();
    void clearRows();
    /// Empties the set, keeps the statement, and loads it by `rows`: on
    /// failure the set stays closed and empty.
    void load(const QSqlDatabase &db, const QString &sql, const QVariantList &binds, const QList<Column> &read,
              const std::function<void()> &rows);
    /// The header: the selected fields, then the calculated ones; returns
    /// the values the calculated fields start a row with.
    QVariantList setHeader(const QSqlRecord &selected);

    QSqlDatabase m_db;
    QString m_sql;
    QVariantList m_binds;
    QList<Column> m_read; // the columns of openRead(); empty after open()
    bool m_open = false;
    // The rows' values one after another, columnCount() a row: a record a
    // row would cost an allocation of every field's copy per row.
    QVector<QVariant> m_values;
    int m_rowCount = 0;
    QSqlRecord m_header;
    int m_cursor = -1;
    QStringList m_calcFields;
    Calculation m_calc;
    QSet<QString> m_money;
    QHash<QString, FigureKind> m_kinds;
    QHash<QString, QString> m_titles;
    ReportColumns::Declared m_declared;
};
