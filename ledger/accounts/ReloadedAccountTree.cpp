#include "accounts/ReloadedAccountTree.h"

#include "accounts/AccountCodes.h"
#include "db/Database.h"

#include <QHash>
#include <QSqlQuery>

ReloadedAccountNodes ReadReloadedAccountTree(const QSqlDatabase &db, const QString &year)
{
    // Each statement is read to its end before the next one runs: a
    // forward-only result is lost on PostgreSQL when another one starts.
    ReloadedAccountNodes roots;
    QSqlQuery kol = Db::exec(db, QStringLiteral("SELECT code, kol FROM kol WHERE r_year = ? ORDER BY code"), {year});
    while (kol.next()) {
        ReloadedAccountNode root;
        root.code = kol.value(0).toString();
        root.text = root.code + QStringLiteral("  ") + kol.value(1).toString().trimmed();
        roots.append(root);
    }
    QHash<QString, int> byGeneral; // two-character general code -> root
    for (int i = 0; i < roots.size(); ++i)
        byGeneral.insert(AccountCodes::generalCode2(roots.at(i).code), i);
    QSqlQuery moein =
        Db::exec(db, QStringLiteral("SELECT code, moein FROM moein WHERE r_year = ? ORDER BY code"), {year});
    while (moein.next()) {
        // Subsidiary codes begin with the two-character general code.
        const QString code = moein.value(0).toString();
        const auto it = byGeneral.constFind(code.left(2));
        if (it == byGeneral.constEnd())
            continue;
        ReloadedAccountNode child;
        child.code = code;
        child.text = code + QStringLiteral("   ") + moein.value(1).toString().trimmed();
        roots[it.value()].children.append(child);
    }
    return roots;
}
