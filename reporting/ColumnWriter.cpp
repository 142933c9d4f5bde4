/*
 * Gathers rows and writes them in one of two ways, chosen once in the constructor. With m_bulk
 * set, calls pass straight to it; otherwise add() extends one array text per column and flush()
 * binds them all to one INSERT. finish() has to be the last call, because the destructor does not
 * write the arrays still waiting.
 */
#include "ColumnWriter.h"

namespace {

// An element of a PostgreSQL array literal.
void appendElement(QString &array, const QVariant &v, ColumnWriter::Type type)
{
    // A size of 1 means only the opening brace is there, so the first element gets no comma.
    if (array.size() > 1)
        array += QLatin1Char(',');
    if (v.isNull()) {
        // Unquoted, this is a null; the text "NULL" is quoted further down and stays text.
        array += QLatin1String("NULL");
        return;
    }
    if (type != ColumnWriter::Type::Text) {
        array += QString::number(v.toLongLong());
        return;
    }
    // Quotes keep commas, braces and empty text within one element; a"b is written as "a\"b".
    array += QLatin1Char('"');
    for (const QChar c : v.toString()) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            array += QLatin1Char('\\');
        array += c;
    }
    array += QLatin1Char('"');
}

} // namespace

ColumnWriter::ColumnWriter(const QSqlDatabase &db, const QString &table, const QList<Column> &columns)
    : m_db(db), m_columns(columns)
{
    QStringList names;
    for (const Column &c : columns)
        names << c.name;
    if (!Db::isPostgres(db)) {
        m_bulk = std::make_unique<Db::BulkWriter>(db, table, names);
        return;
    }
    QStringList arrays;
    for (const Column &c : columns)
        arrays << (c.type == Type::Int      ? QStringLiteral("CAST(? AS INTEGER[])")
                   : c.type == Type::BigInt ? QStringLiteral("CAST(? AS BIGINT[])")
                                            : QStringLiteral("CAST(? AS TEXT[])"));
    m_sql = QStringLiteral("INSERT INTO %1 (%2) SELECT * FROM unnest(%3)")
                .arg(table, names.join(QStringLiteral(", ")), arrays.join(QStringLiteral(", ")));
    for (int i = 0; i < columns.size(); ++i)
        m_arrays << QStringLiteral("{");
}

ColumnWriter::~ColumnWriter() = default;

void ColumnWriter::add(const QVariantList &row)
{
    if (m_bulk) {
        m_bulk->add(row);
        return;
    }
    // Checked before anything is appended, since arrays of unequal length would be padded with
    // nulls by unnest().
    if (row.size() != m_columns.size())
        throw DbError(QStringLiteral("%1 values given for a row of %2").arg(row.size()).arg(m_columns.size()), m_sql);
    for (int i = 0; i < row.size(); ++i)
        appendElement(m_arrays[i], row.at(i), m_columns.at(i).type);
    if (++m_rows == BatchRows)
        flush();
}

void ColumnWriter::flush()
{
    if (m_rows == 0)
        return;
    QVariantList binds;
    for (QString &a : m_arrays) {
        binds << a + QLatin1Char('}');
        a = QStringLiteral("{");
    }
    Db::execCached(m_db, m_sql, binds);
    m_rows = 0;
}

void ColumnWriter::finish()
{
    if (m_bulk)
        m_bulk->finish();
    else
        flush();
}
