#include "WorkTables.h"

#include <QSqlQuery>

namespace WorkTables {
namespace {

// Whether another connection holds SQLite's write lock now. The probe does
// not wait; the connection's own wait is put back afterwards.
bool sqliteWriteLockTaken(const QSqlDatabase &db)
{
    const QVariant timeout = Db::scalar(db, QStringLiteral("PRAGMA busy_timeout"));
    QSqlQuery q(db);
    q.exec(QStringLiteral("PRAGMA busy_timeout = 0"));
    const bool begun = q.exec(QStringLiteral("BEGIN IMMEDIATE"));
    if (begun)
        q.exec(QStringLiteral("ROLLBACK"));
    q.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(timeout.toInt()));
    return !begun;
}

} // namespace

std::unique_ptr<TransactionGuard> begin(const QSqlDatabase &db, const QString &key, const Waiting &waiting)
{
    if (!Db::isPostgres(db)) {
        if (waiting && sqliteWriteLockTaken(db))
            waiting();
        auto guard = std::make_unique<TransactionGuard>(db);
        guard->lockNumbering(key);
        return guard;
    }
    auto guard = std::make_unique<TransactionGuard>(db);
    if (waiting && guard->isOuter() &&
        !Db::toBool(Db::scalar(db, QStringLiteral("SELECT pg_try_advisory_xact_lock(hashtext(?))"), {key})))
        waiting();
    // Taken again when the try succeeded: the lock is held twice until the
    // transaction ends, which changes nothing.
    guard->lockNumbering(key);
    return guard;
}

} // namespace WorkTables
