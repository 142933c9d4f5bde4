// The query planner's statistics of an SQLite file: gathered for a table
// once it is large, again when it has doubled or halved, never for a small
// one.

#include "TestDatabase.h"

#include "db/DataLink.h"
#include "db/Database.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Grows and shrinks one table of an SQLite file and checks after each step which tables
// Db::refreshPlannerStatistics names as gathered. The steps run in a fixed order on one
// connection, since each expectation compares the present rows with the count stored by the last
// gathering. addRows fills a closed range of keys in one transaction, and countedRows reads the
// stored count back from sqlite_stat1.
void addRows(const QSqlDatabase &db, int from, int to)
{
    TransactionGuard tx(db);
    Db::exec(db,
             QStringLiteral("WITH RECURSIVE n(x) AS (SELECT ? UNION ALL SELECT x + 1 FROM n WHERE x < ?) "
                            "INSERT INTO lines (n, account) SELECT x, x % 40 FROM n"),
             {from, to});
    tx.commit();
}

// The stat column is text that begins with the row count, such as "1500 38", and the cast keeps
// only that leading number. sqlite_stat1 exists only after a first gathering, so call this after
// one.
qint64 countedRows(const QSqlDatabase &db)
{
    return Db::scalar(db, QStringLiteral("SELECT MAX(CAST(stat AS INTEGER)) FROM sqlite_stat1 WHERE tbl = 'lines'"))
        .toLongLong();
}

} // namespace

TEST(PlannerStatistics, GatheredForALargeTableAndAgainOnlyOnceItHasDoubledOrHalved)
{
    if (TestDb::usingPostgres())
        GTEST_SKIP() << "SQLite only: PostgreSQL gathers its own";
    QTemporaryDir dir;
    const QString name = QStringLiteral("planner_statistics");
    {
        QSqlDatabase db = Db::open(DataLink::sqlite(dir.filePath(QStringLiteral("stats.db"))), name);
        Db::exec(db, QStringLiteral("CREATE TABLE lines (n INTEGER PRIMARY KEY, account INTEGER)"));
        Db::exec(db, QStringLiteral("CREATE INDEX lines_account ON lines (account)"));
        Db::exec(db, QStringLiteral("CREATE TABLE \"odd \"\"name\"\"\" (n INTEGER)"));
        addRows(db, 1, 999);
        EXPECT_TRUE(Db::refreshPlannerStatistics(db, 1000).isEmpty()) << "a small table";

        addRows(db, 1000, 1500);
        EXPECT_EQ(Db::refreshPlannerStatistics(db, 1000), QStringList{QStringLiteral("lines")});
        EXPECT_EQ(countedRows(db), 1500);
        EXPECT_TRUE(Db::refreshPlannerStatistics(db, 1000).isEmpty()) << "nothing changed";

        addRows(db, 1501, 3000);
        EXPECT_TRUE(Db::refreshPlannerStatistics(db, 1000).isEmpty()) << "twice as many, not more";
        addRows(db, 3001, 3001);
        EXPECT_EQ(Db::refreshPlannerStatistics(db, 1000), QStringList{QStringLiteral("lines")});
        EXPECT_EQ(countedRows(db), 3001);

        // 1400 rows stay of the 3001 counted, and twice 1400 is 2800, so the table has more than
        // halved.
        Db::exec(db, QStringLiteral("DELETE FROM lines WHERE n > 1400"));
        EXPECT_EQ(Db::refreshPlannerStatistics(db, 1000), QStringList{QStringLiteral("lines")}) << "under half";
        EXPECT_EQ(countedRows(db), 1400);

        // lines keeps its 1400 rows, so only the other table is named, without the doubled quotes
        // of the SQL.
        Db::exec(db, QStringLiteral("INSERT INTO \"odd \"\"name\"\"\" SELECT n FROM lines"));
        EXPECT_EQ(Db::refreshPlannerStatistics(db, 1000), QStringList{QStringLiteral("odd \"name\"")});
    }
    Db::close(name);
}
