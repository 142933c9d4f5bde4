#pragma once
// Fragments shared by the statements of the ledger's inquiries and reports.

#include "db/Database.h"

#include <QSqlDatabase>
#include <QString>

namespace LedgerSql {

/// Voucher heads that have left the issued state (temporary, confirmed,
/// final).
inline QString headsPastIssued() { return QStringLiteral("flag IN ('2','3','4')"); }

/// Lines that have left the issued state. A line's state_group is the part
/// of its state the reports read (0 issued, 1 temporary or confirmed,
/// 2 final); the line table's covering indexes hold it, not the state, so a
/// confirmation rewrites none of their entries.
inline QString pastIssued() { return QStringLiteral("state_group > 0"); }

/// Lines of final vouchers.
inline QString finalLines() { return QStringLiteral("state_group = 2"); }

/// The state group of the state in `flag` (a column or expression), as the
/// line writer and the migration that made the column work it out.
inline QString stateGroupOf(const QString &flag)
{
    return QStringLiteral("CASE WHEN %1 = '4' THEN 2 WHEN %1 IN ('2', '3') THEN 1 ELSE 0 END").arg(flag);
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

/// Steers a statement that finds lines by detail account alone (no
/// subsidiary account named) to the path-sums index, written after the
/// table's name. SQLite keeps no index of the lines by detail account (each
/// voucher line wrote a page of one more index, under the file's one write
/// lock): the path-sums index (year, subsidiary, detail, ...) finds them
/// there, skipping from one subsidiary account to the next, a few hundredths
/// of a second over a year of a million lines. Left to itself, SQLite reads
/// the whole year in the card's order instead where the statement groups or
/// sorts by subsidiary account. Nothing on PostgreSQL, which keeps the index.
inline QString byDetailAccount(const QSqlDatabase &db)
{
    return Db::isPostgres(db) ? QString() : QStringLiteral(" INDEXED BY mas_doc_path_sums");
}

} // namespace LedgerSql
