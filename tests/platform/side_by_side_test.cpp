// A reading cut into pieces read at once on connections of their own: the
// pieces see one state of the file, and the caller reads on its own
// connection where they cannot.

#include "TestDatabase.h"

#include "db/DataLink.h"
#include "db/Database.h"
#include "db/SideBySide.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <array>
#include <atomic>
#include <optional>
#include <thread>
#include <vector>

namespace {

class SideBySideTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (TestDb::usingPostgres())
            GTEST_SKIP() << "SQLite only";
        file = dir.filePath(QStringLiteral("pieces.db"));
        db = Db::open(DataLink::sqlite(file), QStringLiteral("side_by_side"));
        // Rows 1 to 1000 in groups of ten: g = 0 to 99.
        Db::exec(db, QStringLiteral("CREATE TABLE t (n INTEGER PRIMARY KEY, g INTEGER, v INTEGER)"));
        // Integer division puts ten keys in a group: n = 1 to 10 give g = 0 and n = 991 to 1000
        // give g = 99. v repeats n, so group 0 sums to 55.
        Db::exec(db,
                 QStringLiteral("WITH RECURSIVE s(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM s WHERE x < 1000) "
                                "INSERT INTO t SELECT x, (x - 1) / 10, x FROM s"));
    }
    void TearDown() override
    {
        // Qt complains when a connection is removed while a handle still refers to it, so the
        // member lets go of it before the name is closed.
        db = QSqlDatabase();
        Db::close(QStringLiteral("side_by_side"));
    }

    // Sums of v per group over three pieces cut at groups 30 and 70.
    QList<Db::Piece> sumsPerGroup() const
    {
        // The ranges are half-open and meet at 30 and 70, so a group falls in exactly one piece: 0
        // to 29, 30 to 69 or 70 to 99, that is 30, 40 and 30 groups.
        const QString sql = QStringLiteral("SELECT g, SUM(v) FROM t WHERE %1 GROUP BY g");
        return {{sql.arg(QStringLiteral("g < ?")), {30}},
                {sql.arg(QStringLiteral("g >= ? AND g < ?")), {30, 70}},
                {sql.arg(QStringLiteral("g >= ?")), {70}}};
    }

    QTemporaryDir dir;
    QString file;
    QSqlDatabase db;
};

} // namespace

TEST_F(SideBySideTest, PiecesTogetherReadWhatOneStatementReads)
{
    // One vector per piece, made before the reading starts: pieces running at the same time append
    // to vectors of their own, and the outer one is never resized.
    std::vector<std::vector<std::pair<int, qint64>>> rows(3);
    ASSERT_TRUE(Db::readSideBySide(db, sumsPerGroup(), [&](int piece, const Db::Reader &r) {
        rows[piece].emplace_back(r.toInt(0), r.toInt64(1));
    }));
    std::vector<std::pair<int, qint64>> all;
    for (const auto &piece : rows)
        all.insert(all.end(), piece.begin(), piece.end());
    std::vector<std::pair<int, qint64>> expected;
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT g, SUM(v) FROM t GROUP BY g ORDER BY g"));
    while (q.next())
        expected.emplace_back(q.value(0).toInt(), q.value(1).toLongLong());
    EXPECT_EQ(all, expected);
    EXPECT_EQ(rows[0].size(), 30u);
    EXPECT_EQ(rows[2].size(), 30u);
}

TEST_F(SideBySideTest, TheCallerReadsItselfWhereThePiecesCannot)
{
    // A false return has to mean that no row was handed over; otherwise a caller that then reads
    // for itself would take rows twice.
    const auto nothing = [](int, const Db::Reader &) { ADD_FAILURE() << "a piece was read"; };
    // Inside a transaction: the other connections would not see its rows.
    {
        TransactionGuard tx(db);
        Db::exec(db, QStringLiteral("INSERT INTO t VALUES (1001, 100, 1001)"));
        EXPECT_FALSE(Db::readSideBySide(db, sumsPerGroup(), nothing));
    }
    // One piece: nothing to gain.
    EXPECT_FALSE(Db::readSideBySide(db, sumsPerGroup().mid(0, 1), nothing));
    // Another workstation writing for longer than a moment.
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &other), SQLITE_OK);
    // IMMEDIATE takes SQLite's write lock at once, where a plain BEGIN would wait for its first
    // statement. The lock is held across the next call, which has to give up.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_FALSE(Db::readSideBySide(db, sumsPerGroup(), nothing));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // A database in memory.
    QSqlDatabase memory = Db::open(DataLink::sqlite(QStringLiteral(":memory:")), QStringLiteral("side_memory"));
    // The same table as in the file, so that a missing one is not the reason for the refusal. A
    // second connection to a memory database would find it empty.
    Db::exec(memory, QStringLiteral("CREATE TABLE t (n INTEGER PRIMARY KEY, g INTEGER, v INTEGER)"));
    EXPECT_FALSE(Db::readSideBySide(memory, sumsPerGroup(), nothing));
    memory = QSqlDatabase();
    Db::close(QStringLiteral("side_memory"));
}

TEST_F(SideBySideTest, AFailedPieceFailsTheReadingOnceEveryPieceHasStopped)
{
    QList<Db::Piece> pieces = sumsPerGroup();
    pieces[1].sql = QStringLiteral("SELECT g, SUM(v) FROM no_such_table GROUP BY g");
    std::atomic<int> read{0};
    EXPECT_THROW(Db::readSideBySide(db, pieces, [&](int, const Db::Reader &) { ++read; }), DbError);
    // 30 groups from the first piece and 30 from the last. An exception let out while they were
    // still running could show here as a smaller number.
    EXPECT_EQ(read, 60) << "the other pieces were not read to their end";
    // The caller's connection is as it was.
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM t")).toInt(), 1000);
}

TEST_F(SideBySideTest, EveryPieceReadsTheSameStateWhileOthersCommit)
{
    // Another workstation commits one row into the first piece's groups and
    // one into the last piece's, together, as fast as it can: a piece that
    // began reading after a commit the others had not seen would count one
    // more row than they.
    std::atomic<bool> stop{false};
    // A Qt connection may be used only in the thread that made it; the writer therefore has an
    // SQLite handle of its own.
    std::thread writer([&] {
        sqlite3 *w = nullptr;
        sqlite3_open(file.toUtf8().constData(), &w);
        sqlite3_busy_timeout(w, 5000);
        // Keys start above the fixture's 1000 and go up by two, the pair one commit uses, so no
        // key comes twice.
        for (int n = 2000; !stop; n += 2) {
            const QByteArray sql = QStringLiteral("BEGIN IMMEDIATE; INSERT INTO t VALUES (%1, 0, 1); "
                                                  "INSERT INTO t VALUES (%2, 99, 1); COMMIT")
                                       .arg(n)
                                       .arg(n + 1)
                                       .toUtf8();
            sqlite3_exec(w, sql.constData(), nullptr, nullptr, nullptr);
        }
        sqlite3_close(w);
    });
    const QString count = QStringLiteral("SELECT COUNT(*) FROM t WHERE %1");
    // After k commits the outer groups hold 10 + k rows each, so their counts agree in any one
    // state. Groups 1 to 98 are not written to and stay at 980 rows.
    const QList<Db::Piece> pieces = {{count.arg(QStringLiteral("g = 0")), {}},
                                     {count.arg(QStringLiteral("g > 0 AND g < 99")), {}},
                                     {count.arg(QStringLiteral("g = 99")), {}}};
    // Counts the calls that did read. A refused call is passed over, and the check after the loop
    // keeps fifty refusals from passing as success.
    int readings = 0;
    for (int i = 0; i < 50; ++i) {
        std::array<qint64, 3> counts{};
        // The caller's own statement, begun beside the pieces.
        std::optional<Db::Reader> own;
        bool meanwhile = false;
        if (!Db::readSideBySide(db, pieces, [&](int piece, const Db::Reader &r) { counts[piece] = r.toInt64(0); },
                                {[&] {
                                     own.emplace(db, count.arg(QStringLiteral("g = 99")));
                                     // SQLite fixes the state a statement reads at its first step,
                                     // not when it is prepared. Stepping inside the call ties it
                                     // to the pieces' state, although its value is compared later,
                                     // when the writer may have committed more.
                                     own->next();
                                 },
                                 [&] { meanwhile = true; }}))
            continue;
        ++readings;
        ASSERT_EQ(counts[0], counts[2]) << "the pieces read different states of the file";
        ASSERT_EQ(own->toInt64(0), counts[2]) << "the caller's statement read another state";
        ASSERT_TRUE(meanwhile);
        ASSERT_EQ(counts[1], 980);
    }
    stop = true;
    writer.join();
    EXPECT_GT(readings, 0);
    EXPECT_GT(Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM t")).toInt(), 1000) << "nothing was committed";
}

TEST_F(SideBySideTest, AYearsRowsAreThePlannersFiguresOrWithoutThemTheTables)
{
    Db::exec(db, QStringLiteral("CREATE INDEX t_g ON t (g, v)"));
    EXPECT_EQ(Db::plannedRowsPerKey(db, QStringLiteral("t_g")), 1000) << "without statistics: the table's rows";
    Db::exec(db, QStringLiteral("ANALYZE"));
    // 1000 rows over 100 values of g. The index's second column does not count: per pair of g and
    // v there would be 1 row.
    EXPECT_EQ(Db::plannedRowsPerKey(db, QStringLiteral("t_g")), 10) << "the rows per value of g";
    EXPECT_EQ(Db::plannedRowsPerKey(db, QStringLiteral("no_such_index")), 0);
}

namespace {

// PostgreSQL: a statement read on a further connection from the caller's
// snapshot while the caller reads on its own.
class ReadBesideTest : public DbTest {
protected:
    void SetUp() override
    {
        if (!TestDb::usingPostgres())
            GTEST_SKIP() << "PostgreSQL only";
        DbTest::SetUp();
        Db::exec(db, QStringLiteral("CREATE TABLE t (n INTEGER PRIMARY KEY)"));
        Db::exec(db, QStringLiteral("INSERT INTO t SELECT generate_series(1, 100)"));
    }
    // Another workstation adds five rows.
    void addRows()
    {
        QSqlDatabase other = TestDb::openSecond(connectionName, QStringLiteral("read_beside_other"));
        // generate_series takes several number types, and the casts settle which one the
        // placeholders mean. Both ends are included: the first call adds 101 to 105.
        Db::exec(other, QStringLiteral("INSERT INTO t SELECT generate_series(CAST(? AS INTEGER), CAST(? AS INTEGER))"),
                 {next, next + 4});
        next += 5;
        other = QSqlDatabase();
        Db::close(QStringLiteral("read_beside_other"));
    }
    qint64 count() { return Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM t")).toLongLong(); }

    int next = 101;
    const Db::Piece counted{QStringLiteral("SELECT COUNT(*), pg_backend_pid(), current_setting('jit') FROM t"), {}};
};

} // namespace

TEST_F(ReadBesideTest, ThePieceReadsTheCallersStateOnAnotherConnection)
{
    PostgresSettings settings(db, {"jit = on"});
    settings.readOneState();
    // A PostgreSQL transaction that keeps one state takes it at its first query, not when it
    // begins. Without this count before addRows, the later readings would give 105.
    ASSERT_EQ(count(), 100);
    addRows(); // committed after the caller's first reading
    qint64 beside = -1, mine = -1;
    int besidePid = 0;
    QString jit;
    ASSERT_TRUE(Db::readBeside(
        db, counted, {"jit = off"},
        [&](const Db::Reader &r) {
            beside = r.toInt64(0);
            besidePid = r.toInt(1);
            jit = r.toString(2);
        },
        [&] { mine = count(); }));
    EXPECT_EQ(beside, 100);
    EXPECT_EQ(mine, 100);
    EXPECT_NE(besidePid, Db::scalar(db, QStringLiteral("SELECT pg_backend_pid()")).toInt());
    EXPECT_EQ(jit, QStringLiteral("off")) << "the piece's settings";
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT current_setting('jit')")).toString(), QStringLiteral("on"));
    settings.commit();
    EXPECT_EQ(count(), 105);
}

TEST_F(ReadBesideTest, WhereEachStatementReadsAStateOfItsOwnTheCallerReadsThePiece)
{
    // False comes here with the caller's own work already done: meanwhile has run, and only the
    // piece is left for the caller to read.
    const auto tried = [&](const char *what) {
        SCOPED_TRACE(what);
        bool took = false, meanwhile = false;
        EXPECT_FALSE(Db::readBeside(
            db, counted, {}, [&](const Db::Reader &) { took = true; }, [&] { meanwhile = true; }));
        EXPECT_FALSE(took);
        EXPECT_TRUE(meanwhile);
    };
    tried("outside a transaction");
    {
        TransactionGuard tx(db);
        // A statement has run in the transaction, yet under read committed the next one takes a
        // new snapshot, so there is no lasting state to share.
        ASSERT_EQ(count(), 100);
        tried("read committed");
    }
}

TEST_F(ReadBesideTest, AFailedPieceFailsTheReadingOnceTheCallerIsDone)
{
    PostgresSettings settings(db, {});
    settings.readOneState();
    ASSERT_EQ(count(), 100);
    bool meanwhile = false;
    // PostgreSQL aborts the transaction in which a statement fails. The piece fails on a
    // connection other than the caller's, so the count below still works.
    EXPECT_THROW(Db::readBeside(
                     db, {QStringLiteral("SELECT no_such_column FROM t"), {}}, {}, [](const Db::Reader &) {},
                     [&] { meanwhile = true; }),
                 DbError);
    EXPECT_TRUE(meanwhile);
    EXPECT_EQ(count(), 100) << "the caller's transaction goes on";
}
