/*
 * Keeps TreeHesabyear nodes in step with account names and voucher lines. touchPath and prunePath
 * cut the detail codes with levels, then walk down from the subsidiary, each child key becoming
 * the parent of the next level. Their writes go through putNode and removeNode, which also bring
 * the change announcement. No transaction is opened here, so the several statements of one call
 * hold together only inside the caller's.
 */
#include "AccountTreeCache.h"

#include "AccountCodes.h"
#include "ChangeNotices.h"
#include "QueryExec.h"
#include "db/Database.h"
#include "helpers/TextHelpers.h"

namespace AccountTreeCache {

QString pathChild(const QString &moein, const QStringList &detailCodes)
{
    QString child = moein.trimmed();
    for (const QString &code : detailCodes) {
        // A gap ends the path even when a later code is set: "1101" with 12, 0, 7 gives
        // "110100012", and the 7 is ignored.
        if (!AccountCodes::isNonZeroNumber(code))
            break;
        child += AccountCodes::detailText(code);
    }
    return child;
}

void announce(const QSqlDatabase &db, const QString &year)
{
    Changes::announce(db, {.what = Changes::What::AccountTree, .year = year});
}

bool renameNode(const QSqlDatabase &db, int year, const QString &child, const QString &parent, const QString &name)
{
    // Announced before the row count is known, so a call that matches no node announces too;
    // putNode relies on this for its insert.
    announce(db, QString::number(year));
    return Db::execCount(
               db, QStringLiteral("UPDATE TreeHesabyear SET name = ? WHERE r_year = ? AND child = ? AND parent = ?"),
               {name.left(100), year, child, parent}) > 0;
}

bool putNode(const QSqlDatabase &db, int year, const QString &child, const QString &parent, const QString &name)
{
    if (renameNode(db, year, child, parent, name))
        return false;
    Db::exec(db, QStringLiteral("INSERT INTO TreeHesabyear (r_year, child, parent, name) VALUES (?, ?, ?, ?)"),
             {year, child, parent, name.left(100)});
    return true;
}

bool removeNode(const QSqlDatabase &db, int year, const QString &child, const QString &parent)
{
    announce(db, QString::number(year));
    return Db::execCount(db, QStringLiteral("DELETE FROM TreeHesabyear WHERE r_year = ? AND child = ? AND parent = ?"),
                         {year, child, parent}) > 0;
}

QString nodeName(const QSqlDatabase &db, int year, const QString &child, const QString &parent)
{
    QSqlQuery q =
        Db::exec(db, QStringLiteral("SELECT name FROM TreeHesabyear WHERE r_year = ? AND child = ? AND parent = ?"),
                 {year, child, parent});
    if (!q.next())
        return {};
    // A stored NULL name becomes an empty but non-null string, so that a null result means only
    // that the node is missing.
    return q.value(0).isNull() ? QStringLiteral("") : q.value(0).toString();
}

namespace {
/// The levels of a path that count: each non-zero code, stopping at the
/// first empty or zero one.
QStringList levels(const QString &d1, const QString &d2, const QString &d3)
{
    QStringList out;
    for (const QString &d : {d1, d2, d3}) {
        if (!AccountCodes::isNonZeroNumber(d))
            break;
        out << AccountCodes::detailText(d);
    }
    return out;
}
} // namespace

void touchPath(const QSqlDatabase &db, const QString &year, const QString &moein, const QString &detail1,
               const QString &detail2, const QString &detail3)
{
    const QStringList codes = levels(detail1, detail2, detail3);
    QString parent = moein.trimmed();
    // Moein "1101" with details 12 and 7 writes child "110100012" under "1101", then
    // "11010001200007" under "110100012". The subsidiary's own node is not touched.
    for (const QString &code : codes) {
        const QString child = parent + code;
        // The path holds five-digit text while this look-up binds a number: "00012" is searched as
        // 12. Without such an account the node is still written, with an empty name.
        const QVariant name = Db::scalar(
            db, QStringLiteral("SELECT name FROM accountent WHERE r_year = ? AND code = ?"), {year, code.toInt()});
        putNode(db, year.toInt(), child, parent, name.isValid() ? name.toString() : QString());
        parent = child;
    }
}

void prunePath(const QSqlDatabase &db, const QString &year, const QString &moein, const QString &detail1,
               const QString &detail2, const QString &detail3)
{
    const QStringList codes = levels(detail1, detail2, detail3);
    // Indexed by level; levels returns at most three codes, which keeps the index inside the
    // array.
    static const char *const columns[] = {"tafsily", "tafsily2", "tafsily3"};
    QString parent = moein.trimmed();
    QString where = QStringLiteral("r_year = ? AND moein = ?");
    QVariantList binds{year, moein.trimmed()};
    // Each pass adds one column to the condition, so level 1 counts the lines under the first
    // detail code whatever their deeper codes, and a node stays while a longer path still uses it.
    for (int level = 0; level < codes.size(); ++level) {
        where += QStringLiteral(" AND %1 = ?").arg(QLatin1String(columns[level]));
        binds << codes.at(level);
        const QString child = parent + codes.at(level);
        // The line's change or deletion must already be visible on this connection, or the old
        // line would be counted and keep its node.
        const int used = Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM mas_doc WHERE ") + where, binds).toInt();
        if (used == 0)
            removeNode(db, year.toInt(), child, parent);
        parent = child;
    }
}

} // namespace AccountTreeCache
