#pragma once
// The year's general accounts keyed by the two-character code that voucher
// lines and subsidiary codes begin with: a chart that stores "1" answers
// for "01".

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

namespace BookAccounts {

struct Account {
    QString code; // as the chart stores it
    QString name;
    QVariant mahiat;
};

QHash<QString, Account> byCode2(const QSqlDatabase &db, const QString &year);

/// After reading a query's rows: next() ends without a word when the
/// database fails on a later row (SQLite's integer overflow in a sum), so
/// the error is raised here as a DbError.
void checkRows(const QSqlQuery &q);

} // namespace BookAccounts
