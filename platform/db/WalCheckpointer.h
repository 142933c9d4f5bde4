#pragma once

struct sqlite3;

namespace Db {

/// Copies a SQLite file's log into the file itself (a checkpoint) on a
/// thread of its own instead of in the statement that committed: a save
/// that happens to fill the log no longer waits tens of milliseconds for the
/// copy. `attach` replaces the connection's own copying after commits; once
/// the log holds `Pages` pages, each commit asks the thread to copy what it
/// can without waiting for readers or writers (as SQLite's own copying does).
/// When saves follow each other so closely that the log held `CatchUpPages`
/// pages before a commit, that commit's connection waits for the thread and
/// copies the rest itself, after its commit, so that the log starts again.
namespace WalCheckpointer {

constexpr int Pages = 1000;
constexpr int CatchUpPages = 4000;

void attach(sqlite3 *connection);

/// Waits until every copy asked for so far has been done: Db::close calls
/// it, so that the last connection to close removes the log.
void drain();

} // namespace WalCheckpointer
} // namespace Db
