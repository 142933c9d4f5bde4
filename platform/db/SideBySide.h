#pragma once
// Readings of a large year on SQLite split into pieces read at once, each on
// a connection and a thread of its own. SQLite runs a statement on one
// processor; PostgreSQL spreads such a reading over workers itself.

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <functional>
#include <initializer_list>

namespace Db {

class Reader;

/// The number of pieces a year's reading is cut into on this machine: half
/// its processors, at most four; 1 (nothing gained) on one or two.
int sideBySidePieces();
/// For the tests: the number sideBySidePieces() gives, whatever the
/// machine; 0 gives the machine's own again.
void setSideBySidePieces(int pieces);

/// SQLite: the planner's estimate of the rows `index` holds for one value
/// of its first column (a year's lines, for the line table's indexes), from
/// the statistics refreshPlannerStatistics() gathers; without them, the
/// rows of the whole table. The pieces' connections read the file afresh,
/// without the pages the caller's connection keeps: a smaller reading is
/// quicker on its own.
qint64 plannedRowsPerKey(const QSqlDatabase &db, const QString &index);

/// One piece of a reading: its statement and the values bound to it.
struct Piece {
    QString sql;
    QVariantList binds;
};

/// SQLite: runs the pieces' statements all at once, each on a connection of
/// its own to the same file, in a thread of its own. Every piece reads the
/// same committed state of the file: no other connection can commit while
/// the pieces begin reading. `take` receives each row of a piece in that
/// piece's thread, with the piece's index; what it writes must be that
/// piece's own.
///
/// `alongside` works on the caller's own connection, in the caller's
/// thread: `begin` while no other connection can commit and the pieces'
/// readings have begun (a statement the caller steps there reads the same
/// state as the pieces), then `meanwhile` while the pieces are read.
///
/// Returns false, having read nothing, where the pieces cannot be read so:
/// PostgreSQL, fewer than two pieces, a database in memory, a connection
/// inside a transaction (the other connections would not see what it wrote)
/// or another connection writing for longer than a moment. The caller then
/// reads on its own connection. Throws DbError as Reader does; an exception
/// thrown in a piece reaches the caller after every piece has stopped.
struct Alongside {
    std::function<void()> begin;
    std::function<void()> meanwhile;
};
bool readSideBySide(const QSqlDatabase &db, const QList<Piece> &pieces,
                    const std::function<void(int piece, const Reader &row)> &take, const Alongside &alongside = {});

/// PostgreSQL: reads `piece` on a further connection, in a thread of its
/// own, from the state of the database the caller's transaction reads (its
/// snapshot, exported to the other connection), while the caller goes on
/// with `meanwhile` on its own connection. `settings` ("name = value",
/// fixed texts as for PostgresSettings) hold for the piece's reading only;
/// `take` receives its rows in that thread.
///
/// `meanwhile` is run in any case. Returns false, having read nothing of the
/// piece, where it cannot be read so (SQLite; a caller outside a transaction
/// at repeatable read, whose statements each read a state of their own; a
/// further connection the server refuses): the caller then reads it itself.
/// Throws DbError as Reader does; an error of the piece reaches the caller
/// once `meanwhile` has ended.
bool readBeside(const QSqlDatabase &db, const Piece &piece, std::initializer_list<const char *> settings,
                const std::function<void(const Reader &row)> &take, const std::function<void()> &meanwhile);

} // namespace Db
