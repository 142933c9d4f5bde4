#pragma once
// Readings of a large year on SQLite split into pieces read at once, each on
// a connection and a thread of its own. SQLite runs a statement on one
// processor; PostgreSQL spreads such a reading over workers itself.

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <functional>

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

} // namespace Db
