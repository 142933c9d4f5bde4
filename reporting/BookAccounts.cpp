/*
 * Reads a year's general accounts into a hash, and raises an error that a query met while its rows
 * were being read.
 */
#include "BookAccounts.h"

#include "accounts/AccountCodes.h"
#include "db/Database.h"

#include <QSqlError>

namespace BookAccounts {

QHash<QString, Account> byCode2(const QSqlDatabase &db, const QString &year)
{
    QHash<QString, Account> out;
    QSqlQuery q =
        Db::exec(db, QStringLiteral("SELECT code, kol, mahiat FROM kol WHERE r_year = ? ORDER BY code"), {year});
    while (q.next()) {
        const QString code = q.value(0).toString().trimmed();
        // insert() replaces, so of two stored codes with the same key the row read later stays.
        out.insert(AccountCodes::generalCode2(code), {code, q.value(1).toString(), q.value(2)});
    }
    return out;
}

void checkRows(const QSqlQuery &q)
{
    if (q.lastError().isValid())
        throw DbError(q.lastError().text(), q.lastQuery());
}

} // namespace BookAccounts
