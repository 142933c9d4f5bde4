/*
 * Reads the account tree on a pool thread and puts the result into a tree widget on the window
 * thread. Each start takes the next generation number, the worker carries it along, and finished
 * uses it to drop results that arrive too late. The counters are plain integers without a lock, so
 * start must be called on the window thread, where finished runs.
 */
#include "windows/accounts/AccountTreeReloader.h"

#include "Session.h"
#include "Unit_bank_hesabdari.h"
#include "db/Database.h"

#include <QMetaObject>
#include <QThread>
#include <QTreeWidget>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>

void ApplyReloadedAccountTree(QTreeWidget *tree, const ReloadedAccountNodes &nodes)
{
    if (!tree)
        return;
    tree->setUpdatesEnabled(false);
    // clear deletes the old items, so item pointers, the selection and opened branches do not
    // survive a reload.
    tree->clear();
    QList<QTreeWidgetItem *> items;
    for (const ReloadedAccountNode &n : nodes) {
        auto *root = new QTreeWidgetItem(QStringList{n.text});
        root->setData(0, Qt::UserRole, n.code);
        for (const ReloadedAccountNode &c : n.children) {
            auto *child = new QTreeWidgetItem(root, QStringList{c.text});
            child->setData(0, Qt::UserRole, c.code);
        }
        items.append(root);
    }
    tree->addTopLevelItems(items);
    tree->setUpdatesEnabled(true);
}

AccountTreeReloader &AccountTreeReloader::instance()
{
    static AccountTreeReloader *reloader = new AccountTreeReloader;
    return *reloader;
}

void AccountTreeReloader::start(const DataLink &link, const QString &year)
{
    static std::atomic<quint64> connectionCounter{0};
    const quint64 generation = ++m_started;
    ++m_running;
    QPointer<AccountTreeReloader> self(this);
    // The name has to be unique, because Qt replaces a connection when another is added under the
    // same name.
    const QString name = QStringLiteral("AccountTreeReloader-%1").arg(++connectionCounter);
    (void)QtConcurrent::run([self, link, year, name, generation] {
        ReloadedAccountNodes nodes;
        bool ok = true;
        try {
            {
                // The inner block destroys db before Db::close, since Qt needs the copies of a
                // connection gone before it is removed.
                QSqlDatabase db = Db::open(link, name);
                nodes = ReadReloadedAccountTree(db, year);
            }
            Db::close(name);
        } catch (...) {
            // A failed rebuild ends quietly; the tree keeps what it shows.
            ok = false;
            Db::close(name);
        }
        if (self)
            QMetaObject::invokeMethod(
                self.data(),
                [self, generation, nodes, ok] {
                    if (self)
                        self->finished(generation, nodes, ok);
                },
                Qt::QueuedConnection);
    });
}

void AccountTreeReloader::startForSession()
{
    Tbank *module = bank();
    if (!module || !module->isConnected())
        return;
    try {
        start(DataLink::read(module->dataLinkPath()), GetFiscalYear());
    } catch (const DataLinkError &) {
        // no data-link file: nothing to rebuild from
    }
}

void AccountTreeReloader::finished(quint64 generation, const ReloadedAccountNodes &nodes, bool ok)
{
    --m_running;
    // With rebuilds 1 and 2 running, 2 finishing first sets m_applied to 2, and 1 is then dropped.
    // A failed rebuild leaves m_applied alone, so an older result can still be shown.
    if (!ok || generation < m_applied)
        return;
    m_applied = generation;
    ApplyReloadedAccountTree(m_target, nodes);
    emit treeReady(nodes);
}
