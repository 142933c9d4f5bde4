#include "db/SideBySide.h"

#include "db/Database.h"
#include "db/SlotSums.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QThread>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <memory>
#include <thread>
#include <vector>

namespace Db {
namespace {

// How long the pieces wait for another connection's write to end before
// the caller reads on its own connection instead.
constexpr int LockWaitMs = 200;

struct Closer {
    void operator()(sqlite3 *h) const { sqlite3_close_v2(h); }
};
using Connection = std::unique_ptr<sqlite3, Closer>;

Connection openBeside(const char *file)
{
    sqlite3 *h = nullptr;
    // Each connection is used by one thread at a time: no locking of its own.
    const int rc = sqlite3_open_v2(file, &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    Connection c(h);
    if (rc != SQLITE_OK)
        return {};
    sqlite3_busy_timeout(h, LockWaitMs);
    return c;
}

bool run(sqlite3 *h, const char *sql) { return sqlite3_exec(h, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// Takes the file's write lock on `h`, trying again after short sleeps of
// random length (as the program's writers do) for LockWaitMs at most.
bool takeWriteLock(sqlite3 *h)
{
    sqlite3_busy_timeout(h, 0);
    QElapsedTimer waited;
    waited.start();
    while (!run(h, "BEGIN IMMEDIATE")) {
        if (sqlite3_errcode(h) != SQLITE_BUSY || waited.elapsed() >= LockWaitMs)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(QRandomGenerator::global()->bounded(100, 1000)));
    }
    return true;
}

std::atomic<int> piecesSet{0};

} // namespace

int sideBySidePieces()
{
    const int set = piecesSet;
    return set > 0 ? set : std::clamp(QThread::idealThreadCount() / 2, 1, 4);
}

void setSideBySidePieces(int pieces) { piecesSet = pieces; }

qint64 plannedRowsPerKey(const QSqlDatabase &db, const QString &index)
{
    if (!sqliteHandle(db))
        return 0;
    if (tableExists(db, QStringLiteral("sqlite_stat1"))) {
        // "rows, rows per first column, rows per first two columns, ..."
        const QStringList stat = scalar(db, QStringLiteral("SELECT stat FROM sqlite_stat1 WHERE idx = ?"), {index})
                                     .toString()
                                     .split(QLatin1Char(' '));
        if (stat.size() > 1)
            return stat.at(1).toLongLong();
    }
    // No statistics (yet): the rows of the index's table, by its largest
    // row number, read from the end of the table at once.
    const QString table =
        scalar(db, QStringLiteral("SELECT tbl_name FROM sqlite_master WHERE type = 'index' AND name = ?"), {index})
            .toString();
    if (table.isEmpty())
        return 0;
    try {
        return scalar(db, QStringLiteral("SELECT MAX(rowid) FROM ") + quotedName(table)).toLongLong();
    } catch (const DbError &) {
        return 0; // a table without row numbers
    }
}

bool readSideBySide(const QSqlDatabase &db, const QList<Piece> &pieces,
                    const std::function<void(int piece, const Reader &row)> &take, const Alongside &alongside)
{
    sqlite3 *own = sqliteHandle(db);
    if (!own || pieces.size() < 2 || !sqlite3_get_autocommit(own))
        return false;
    const char *file = sqlite3_db_filename(own, "main");
    if (!file || !*file)
        return false;

    // While one connection holds the write lock nobody commits, so every
    // piece's reading, begun meanwhile, sees the same state of the file.
    Connection lock = openBeside(file);
    if (!lock || !takeWriteLock(lock.get()))
        return false;
    std::vector<Connection> readers;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        Connection c = openBeside(file);
        if (!c)
            return false; // the lock and the readings end with their connections
        addSlotSums(c.get());
        if (!run(c.get(), "BEGIN; SELECT COUNT(*) FROM sqlite_master"))
            return false;
        readers.push_back(std::move(c));
    }
    if (alongside.begin)
        alongside.begin();
    run(lock.get(), "ROLLBACK");
    lock.reset();

    std::vector<std::exception_ptr> failed(readers.size());
    {
        std::vector<std::jthread> threads;
        threads.reserve(readers.size());
        for (std::size_t i = 0; i < readers.size(); ++i)
            threads.emplace_back([&, i] {
                try {
                    const Piece &piece = pieces.at(qsizetype(i));
                    Reader r(readers[i].get(), piece.sql, piece.binds);
                    while (r.next())
                        take(int(i), r);
                } catch (...) {
                    failed[i] = std::current_exception();
                }
            });
        // Should it throw, the threads are joined first (the pieces read to
        // their end).
        if (alongside.meanwhile)
            alongside.meanwhile();
    }
    for (Connection &c : readers)
        run(c.get(), "COMMIT");
    for (const std::exception_ptr &e : failed)
        if (e)
            std::rethrow_exception(e);
    return true;
}

bool readBeside(const QSqlDatabase &db, const Piece &piece, std::initializer_list<const char *> settings,
                const std::function<void(const Reader &row)> &take, const std::function<void()> &meanwhile)
{
    QString snapshot;
    if (isPostgres(db)) {
        QSqlQuery q = exec(db,
                           QStringLiteral("SELECT current_setting('transaction_isolation'), "
                                          "CASE WHEN now() <> statement_timestamp() THEN pg_export_snapshot() END"));
        // now() is the transaction's start, statement_timestamp() this
        // statement's: equal outside a transaction (and in one just begun,
        // which the caller has not read in yet).
        if (q.next() && q.value(0).toString() != QLatin1String("read committed") &&
            q.value(0).toString() != QLatin1String("read uncommitted"))
            snapshot = q.value(1).toString();
    }
    // The server's name of a snapshot: hexadecimal numbers and hyphens.
    static const QRegularExpression SnapshotName(QStringLiteral("^[0-9A-Fa-f]+(-[0-9A-Fa-f]+)+$"));
    if (!SnapshotName.match(snapshot).hasMatch()) {
        meanwhile();
        return false;
    }
    static std::atomic<int> opened{0};
    const QString name = QStringLiteral("beside-%1").arg(++opened);
    const QString of = db.connectionName();
    const int timeout = statementTimeout(db);
    bool read = false;
    std::exception_ptr failed;
    {
        std::jthread beside([&] {
            try {
                QSqlDatabase other = openLike(of, timeout, name);
                try {
                    PostgresSettings reading(other, settings);
                    reading.readOneState();
                    exec(other, QStringLiteral("SET TRANSACTION READ ONLY"));
                    exec(other, QStringLiteral("SET TRANSACTION SNAPSHOT '%1'").arg(snapshot));
                    Reader r(other, piece.sql, piece.binds);
                    while (r.next())
                        take(r);
                    reading.commit();
                    read = true;
                } catch (...) {
                    failed = std::current_exception();
                }
            } catch (const DbError &) {
                // Refused: the caller reads the piece itself.
            }
            close(name);
        });
        meanwhile();
    }
    if (failed)
        std::rethrow_exception(failed);
    return read;
}

} // namespace Db
