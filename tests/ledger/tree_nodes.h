#pragma once
// The account tree cache as the tests compare it.

#include "db/Database.h"

#include <QSqlQuery>
#include <QStringList>

/// The tree cache's nodes as "child|parent|name", in order.
inline QStringList TreeNodes(const QSqlDatabase &db)
{
    QStringList out;
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT child, parent, name FROM TreeHesabyear ORDER BY child"));
    while (q.next())
        out << q.value(0).toString() + QLatin1Char('|') + q.value(1).toString() + QLatin1Char('|') +
                q.value(2).toString();
    return out;
}
