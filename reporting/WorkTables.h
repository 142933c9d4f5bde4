#pragma once
// The shared work tables of the turnover summary and the legal books
// (kol_movaghat, roznameh, daftar_kol, pageOfdaftar) have no user column. A
// run fills and reads them inside one transaction that holds the tables'
// named lock, so that two users' runs take turns and each reads exactly the
// rows of its own run. The balance correction takes its own lock the same way.

#include "db/Database.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <memory>

namespace WorkTables {

/// Called once, before blocking, when another user's run holds the lock.
using Waiting = std::function<void()>;

/// Opens the write transaction and takes the lock `key`. When the lock (on
/// SQLite the database's write lock) is held by another connection,
/// `waiting` is called first and the call then waits its turn.
std::unique_ptr<TransactionGuard> begin(const QSqlDatabase &db, const QString &key, const Waiting &waiting = {});

/// The lock names.
inline QString booksKey() { return QStringLiteral("books:work-tables"); }
inline QString summaryKey() { return QStringLiteral("books:kol_movaghat"); }
inline QString correctionKey(const QString &year) { return QStringLiteral("books:correction:%1").arg(year); }

} // namespace WorkTables
