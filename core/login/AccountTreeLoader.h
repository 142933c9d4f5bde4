#pragma once
// The account-tree loader: reads the general and subsidiary accounts of a
// fiscal year on a thread of its own, over a connection of its own opened
// from the data link, and hands the finished node list to the window thread
// through a queued signal. It touches no widget; the voucher window builds
// its tree from the nodes.

#include "db/DataLink.h"

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QSqlDatabase>
#include <QString>

class QThread;

/// One node of the account tree: a general account (parent empty) or one of
/// its subsidiary accounts (parent = the general account's code).
struct AccountTreeNode {
    QString parent; // the general account's code; empty for a general account
    QString child;  // the account's own code ("11", "1101")
    QString name;   // its trimmed name
    QString text;   // the node text: code, two spaces (three for subsidiary accounts), name
};
using AccountTreeNodes = QList<AccountTreeNode>;
Q_DECLARE_METATYPE(AccountTreeNode)
Q_DECLARE_METATYPE(AccountTreeNodes)

/// Reads the tree of a year on the given connection (the thread's own).
AccountTreeNodes ReadAccountTree(const QSqlDatabase &db, const QString &fiscalYear);

class AccountTreeLoader : public QObject {
    Q_OBJECT
public:
    explicit AccountTreeLoader(QObject *parent = nullptr);
    ~AccountTreeLoader() override;

    /// Starts loading the year's tree; a load still running is waited for
    /// first. The result arrives through loaded() on this object's thread.
    void start(const DataLink &link, const QString &fiscalYear);
    bool isRunning() const;
    /// Waits until the running load has ended (tests, closing).
    void wait();

    /// The nodes of the last load that succeeded.
    const AccountTreeNodes &nodes() const { return m_nodes; }
    QString fiscalYear() const { return m_year; }

signals:
    /// The tree of the year, delivered on the window thread.
    void loaded(const AccountTreeNodes &nodes);
    /// The thread has ended (after loaded(), or quietly after an error).
    void finished();

private:
    QPointer<QThread> m_thread;
    AccountTreeNodes m_nodes;
    QString m_year;
};
