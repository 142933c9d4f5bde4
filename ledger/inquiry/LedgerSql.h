#pragma once
// Fragments shared by the statements of the ledger's inquiries and reports.

#include "db/Database.h"

#include <QSqlDatabase>
#include <QString>

namespace LedgerSql {

/// Lines that have left the issued state (temporary, confirmed, final);
/// statements that cannot take the function write the same text.
inline QString pastIssued() { return QStringLiteral("flag IN ('2','3','4')"); }

/// pastIssued() for a statement that tests every line of a year. SQLite
/// looks each line's state up in a table it builds for a list of values; a
/// range of the one-character states is two comparisons (over a year of a
/// million lines, a fifth of a trial balance's reading).
inline QString pastIssued(const QSqlDatabase &db)
{
    return Db::isPostgres(db) ? pastIssued() : QStringLiteral("flag BETWEEN '2' AND '4'");
}

/// A text column of digits and "/" (dates, codes) compared character by
/// character. PostgreSQL otherwise compares through the database's locale,
/// several times slower over a year of lines; the order of such texts is
/// the same either way. Only for conditions that no index range serves.
inline QString plain(const QSqlDatabase &db, const QString &column)
{
    return Db::isPostgres(db) ? column + QStringLiteral(" COLLATE \"C\"") : column;
}

/// Lines not of the voucher type `type` (98 opening, 99 closing), a line
/// without a type included, as one null-safe comparison.
inline QString notOfType(const QSqlDatabase &db, int type)
{
    return QStringLiteral("type_sanad %1 %2")
        .arg(Db::isPostgres(db) ? QStringLiteral("IS DISTINCT FROM") : QStringLiteral("IS NOT"))
        .arg(type);
}

} // namespace LedgerSql
