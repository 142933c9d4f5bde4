/*
 * Builds the account tree of one fiscal year as a flat list in which each general account is
 * followed directly by its subsidiary accounts. start() runs both queries on a worker thread, and
 * a queued call then stores the result and emits loaded() on the loader's own thread, so m_nodes
 * and m_year are written there only. The destructor waits for the worker, so a load does not
 * outlive its loader.
 */
#include "login/AccountTreeLoader.h"

#include "db/Database.h"

#include <QAtomicInt>
#include <QHash>
#include <QSqlQuery>
#include <QThread>

namespace {
QAtomicInt g_loads;
}

AccountTreeNodes ReadAccountTree(const QSqlDatabase &db, const QString &fiscalYear)
{
    AccountTreeNodes nodes;
    QHash<QString, AccountTreeNodes> children;
    QSqlQuery sub =
        Db::exec(db, QStringLiteral("SELECT code, moein FROM moein WHERE r_year = ? ORDER BY code"), {fiscalYear});
    while (sub.next()) {
        const QString code = sub.value(0).toString().trimmed();
        const QString name = sub.value(1).toString().trimmed();
        // The first two characters name the general account: "1101" goes under "11". A subsidiary
        // account whose prefix matches no general code does not reach the result.
        const QString parent = code.left(2);
        children[parent] << AccountTreeNode{parent, code, name, code + QStringLiteral("   ") + name};
    }
    QSqlQuery general =
        Db::exec(db, QStringLiteral("SELECT code, kol FROM kol WHERE r_year = ? ORDER BY code"), {fiscalYear});
    while (general.next()) {
        const QString code = general.value(0).toString().trimmed();
        const QString name = general.value(1).toString().trimmed();
        nodes << AccountTreeNode{QString(), code, name, code + QStringLiteral("  ") + name};
        nodes += children.value(code);
    }
    return nodes;
}

AccountTreeLoader::AccountTreeLoader(QObject *parent) : QObject(parent)
{
    qRegisterMetaType<AccountTreeNodes>("AccountTreeNodes");
}

AccountTreeLoader::~AccountTreeLoader() { wait(); }

bool AccountTreeLoader::isRunning() const { return m_thread && m_thread->isRunning(); }

void AccountTreeLoader::wait()
{
    if (m_thread)
        m_thread->wait();
}

void AccountTreeLoader::start(const DataLink &link, const QString &fiscalYear)
{
    wait();
    // A fresh number for each load keeps the connection names apart, even between loaders: the
    // first is account_tree_1.
    const QString connection = QStringLiteral("account_tree_%1").arg(g_loads.fetchAndAddRelaxed(1) + 1);
    QPointer<AccountTreeLoader> self(this);
    QThread *thread = QThread::create([link, fiscalYear, connection, self] {
        AccountTreeNodes nodes;
        bool ok = false;
        try {
            // A connection of the thread's own: the window thread keeps
            // working on the shared one meanwhile.
            QSqlDatabase db = Db::open(link, connection);
            nodes = ReadAccountTree(db, fiscalYear);
            ok = true;
        } catch (...) {
            // An error ends the load quietly; the tree stays as it was.
        }
        Db::close(connection);
        // Queued before the thread ends, so loaded() reaches the loader ahead of finished().
        if (ok && self)
            QMetaObject::invokeMethod(
                self.data(),
                [self, nodes, fiscalYear] {
                    if (!self)
                        return;
                    self->m_nodes = nodes;
                    self->m_year = fiscalYear;
                    emit self->loaded(nodes);
                },
                Qt::QueuedConnection);
    });
    connect(thread, &QThread::finished, this, [this, thread] {
        thread->deleteLater();
        emit finished();
    });
    // The QPointer turns null once deleteLater() has removed the thread, which is why wait() and
    // isRunning() test it first.
    m_thread = thread;
    thread->start();
}
