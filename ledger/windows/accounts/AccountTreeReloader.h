#pragma once
// Rebuilds the voucher window's account tree away from the window thread:
// the year's general accounts as roots ("code  name") with their subsidiary
// accounts as children ("code   name"). The worker opens a connection of its
// own, touches no widget, and hands the finished node list to the window
// thread through a queued call. When rebuilds overlap, the one started last
// decides the tree. A tree that shows the accounts listens to treeReady (the
// voucher window's line area does, and starts a rebuild on the change notices
// of the general and subsidiary accounts).

#include "accounts/ReloadedAccountTree.h"
#include "db/DataLink.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTreeWidget>

/// Replaces the whole content of a tree with the nodes (window thread only).
void ApplyReloadedAccountTree(QTreeWidget *tree, const ReloadedAccountNodes &nodes);

class AccountTreeReloader : public QObject {
    Q_OBJECT
public:
    /// The reloader of this run.
    static AccountTreeReloader &instance();

    /// Starts one rebuild for the year on a connection opened from the data
    /// link. Returns at once.
    void start(const DataLink &link, const QString &year);
    /// Starts one rebuild for the session's year on the shared connection's
    /// data link (nothing when the program has no data module).
    void startForSession();

    /// A tree that receives every finished rebuild besides those listening
    /// to treeReady (null: none).
    void setTarget(QTreeWidget *tree) { m_target = tree; }

    /// Number of rebuilds still running.
    int running() const { return m_running; }

signals:
    /// A rebuild finished and its nodes were applied (window thread).
    void treeReady(const ReloadedAccountNodes &nodes);

private:
    explicit AccountTreeReloader(QObject *parent = nullptr) : QObject(parent) {}
    void finished(quint64 generation, const ReloadedAccountNodes &nodes, bool ok);

    QPointer<QTreeWidget> m_target;
    quint64 m_started = 0;
    quint64 m_applied = 0;
    int m_running = 0;
};
