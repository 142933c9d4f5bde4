#pragma once
// A large year's lines read in pieces at once: on SQLite on connections of
// their own (see Db::readSideBySide), on PostgreSQL as statements joined by
// UNION ALL. The pieces are cut by subsidiary account.

#include <QSqlDatabase>
#include <QString>
#include <QList>
#include <QStringList>
#include <QVariantList>

#include <functional>

namespace Db {
struct Piece;
}

namespace YearPieces {

/// The pieces PostgreSQL reads a year in side by side, one a process, as
/// statements joined by UNION ALL (it reads a grouped sum of the year
/// ordered or joined further on one process otherwise).
constexpr int PostgresPieces = 4;

/// The subsidiary codes at which the year's lines are cut into pieces of
/// about as many accounts of the year's chart each: the first piece takes
/// the codes before the first cut, each next piece those from its cut to
/// the next. Empty (read in one statement) on PostgreSQL, on a machine of
/// one or two processors, and for a year of fewer lines than repay the
/// pieces' connections, which read the file afresh without the pages the
/// caller's connection keeps.
QStringList subsidiaryCuts(const QSqlDatabase &db, const QString &year);

/// The subsidiary codes that cut the year's chart into `n` runs of about
/// as many accounts each, strictly rising in the engines' order of texts;
/// fewer where the chart has fewer codes.
QStringList chartCuts(const QSqlDatabase &db, const QString &year, int n);

/// The condition on moein that keeps piece `i` (0 to cuts.size()) and its
/// values: " AND moein >= ? AND moein < ?", or the one end the first and
/// the last piece have.
struct Within {
    QString sql;
    QVariantList binds;
};
Within piece(const QStringList &cuts, qsizetype i);

/// SQLite: one statement per piece of the cuts, for Db::readSideBySide:
/// `sql` (which ends in a WHERE clause) with the piece's condition and then
/// `tail`, its values after `binds`. Empty without cuts.
QList<Db::Piece> statements(const QStringList &cuts, const QString &sql, const QVariantList &binds,
                            const QString &tail = {});

/// The statement `piece` gives for each piece of the cuts (it adds the
/// piece's values to the list it is given), joined by UNION ALL, with all
/// the values in `binds`; the one statement as it stands without cuts.
QString unionAll(const QStringList &cuts, QVariantList &binds,
                 const std::function<QString(const Within &, QVariantList &)> &piece);

} // namespace YearPieces
