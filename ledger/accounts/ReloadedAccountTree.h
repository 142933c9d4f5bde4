#pragma once
// The voucher window's account tree as data: the year's general accounts as
// roots ("code  name") with their subsidiary accounts as children
// ("code   name"). Read away from the window thread by
// windows/accounts/AccountTreeReloader.h.

#include <QSqlDatabase>
#include <QString>
#include <QVector>

struct ReloadedAccountNode {
    QString code;
    QString text;
    QVector<ReloadedAccountNode> children;
};
using ReloadedAccountNodes = QVector<ReloadedAccountNode>;

/// Reads the tree of a year on the given connection (the worker's own).
ReloadedAccountNodes ReadReloadedAccountTree(const QSqlDatabase &db, const QString &year);
