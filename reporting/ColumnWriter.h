#pragma once
// Many rows of a few plain types into a work table. On SQLite it is the
// database layer's bulk-row writer; on PostgreSQL the rows go in batches of
// thousands as one INSERT ... SELECT FROM unnest() over one array value per
// column, so that a book of two million rows costs a few hundred
// statements instead of eighty thousand. Values are bound, never pasted.

#include "db/Database.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>

class ColumnWriter {
public:
    enum class Type { Int, BigInt, Text };
    struct Column {
        QString name;
        Type type;
    };

    ColumnWriter(const QSqlDatabase &db, const QString &table, const QList<Column> &columns);
    ~ColumnWriter();
    ColumnWriter(const ColumnWriter &) = delete;
    ColumnWriter &operator=(const ColumnWriter &) = delete;

    /// One value per column, in order; a null QVariant is NULL.
    void add(const QVariantList &row);
    /// Writes what is left (inside the caller's transaction).
    void finish();

    /// Rows per statement on PostgreSQL.
    static constexpr int BatchRows = 5000;

private:
    void flush();

    QSqlDatabase m_db;
    QList<Column> m_columns;
    QString m_sql;
    std::unique_ptr<Db::BulkWriter> m_bulk; // SQLite
    QList<QString> m_arrays;                // PostgreSQL: one literal per column
    int m_rows = 0;
};
