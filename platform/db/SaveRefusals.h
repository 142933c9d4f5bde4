#pragma once
// The refusals of a write that could not be stored: said in Persian, and
// the transaction rolled back so that nothing of it is written.

#include <QString>

namespace Db {

/// A transaction that did not end as a commit (TransactionGuard::commit()):
/// a statement inside failed and its error was caught (PostgreSQL then turns
/// COMMIT into a rollback without an error), the engine rolled it back by
/// itself, or COMMIT failed. The engine's reason follows on a line of its own.
QString notStoredMessage();

/// SQLite: a write transaction refused at its start because a statement of
/// the same connection, left reading, holds a state of the file that another
/// workstation has since changed (the write could only be lost or refused).
QString staleReadMessage();

} // namespace Db
