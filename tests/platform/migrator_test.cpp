/*
 * Exercises the migrator: cutting a script into statements, applying and recording a list of
 * migrations, and undoing one that fails. The splitting tests work on text alone, while the
 * database tests start from a db whose shipped schema is already applied and add migrations
 * numbered from 9001. The {PG} and {SQLITE} markers let one script serve both engines.
 * TransactionGuard is tested directly as well, and the last test tries databases that cannot be
 * opened.
 */
#include "TestDatabase.h"
#include "db/DataLink.h"
#include "db/Migrator.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(Migrator, SplitsStatementsOutsideQuotesAndComments)
{
    // Of the five semicolons only three end a statement: one stands in the comment and one inside
    // 'x;y'. The doubled quote in 'it''s' must not end the string, and the trailing blank lines
    // must not yield a fourth, empty statement.
    const QStringList s = Migrator::splitStatements("CREATE TABLE a (x VARCHAR(5)); -- a comment; with a semicolon\n"
                                                    "INSERT INTO a VALUES ('x;y');INSERT INTO a VALUES ('it''s');\n\n");
    ASSERT_EQ(s.size(), 3);
    EXPECT_EQ(s[1], QStringLiteral("INSERT INTO a VALUES ('x;y')"));
    EXPECT_EQ(s[2], QStringLiteral("INSERT INTO a VALUES ('it''s')"));
}

TEST(Migrator, KeepsATriggerBodyInOneStatement)
{
    // Semicolons between BEGIN and END belong to the trigger, so the cut comes only after END. The
    // marker stays on the statement, as splitting does not yet choose by engine.
    const QStringList s = Migrator::splitStatements(
        "CREATE TABLE a (x INTEGER, y INTEGER);\n"
        "{SQLITE} CREATE TRIGGER a_y AFTER INSERT ON a BEGIN UPDATE a SET y = 1; SELECT 1; END;\n"
        "INSERT INTO a (x) VALUES (1);");
    ASSERT_EQ(s.size(), 3);
    EXPECT_EQ(s[1],
              QStringLiteral("{SQLITE} CREATE TRIGGER a_y AFTER INSERT ON a BEGIN UPDATE a SET y = 1; SELECT 1; END"));
}

class MigratorDb : public DbTest {};

TEST_F(MigratorDb, ShippedSchemaIsAppliedOnceAndRecorded)
{
    const auto shipped = Migrator::shipped();
    ASSERT_FALSE(shipped.isEmpty());
    // The counts agree before apply is called here, so it finds nothing left to do and returns 0.
    EXPECT_EQ(Migrator::appliedVersions(db).size(), shipped.size());
    EXPECT_EQ(Migrator::apply(db), 0);
}

TEST_F(MigratorDb, FailedMigrationLeavesTheDatabaseAsItWas)
{
    const QList<Migrator::Migration> extra = {
        {9001, QStringLiteral("good"), QStringLiteral("CREATE TABLE zz_one (a INTEGER)")},
        {9002, QStringLiteral("bad"),
         QStringLiteral(
             "CREATE TABLE zz_two (a INTEGER); INSERT INTO zz_two VALUES (1); INSERT INTO no_such_table VALUES (1)")}};
    // Each migration stands or falls alone: 9001 is kept, while 9002 fails at its third statement
    // and loses the table and row of its first two.
    EXPECT_THROW(Migrator::apply(db, extra), DbError);
    EXPECT_TRUE(Db::tableExists(db, QStringLiteral("zz_one")));
    EXPECT_FALSE(Db::tableExists(db, QStringLiteral("zz_two")));
    EXPECT_FALSE(Migrator::appliedVersions(db).contains(9002));
    EXPECT_TRUE(Migrator::appliedVersions(db).contains(9001));
}

TEST_F(MigratorDb, StatementsMarkedForPostgresRunThereAlone)
{
    const QList<Migrator::Migration> extra = {
        {9003, QStringLiteral("widen"),
         QStringLiteral("CREATE TABLE zz_w (a VARCHAR(2));\n{PG} ALTER TABLE zz_w ALTER COLUMN a TYPE VARCHAR(20);\n"
                        "INSERT INTO zz_w VALUES ('twenty characters xx')")}};
    // The text is exactly 20 characters. PostgreSQL would refuse it for VARCHAR(2) without the
    // widening; SQLite does not enforce the length and cannot run that ALTER, so it has to skip
    // it.
    Migrator::apply(db, extra);
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT a FROM zz_w")).toString(), QStringLiteral("twenty characters xx"));
}

TEST_F(MigratorDb, StatementsMarkedForSqliteRunThereAlone)
{
    const QList<Migrator::Migration> extra = {
        {9004, QStringLiteral("marked"),
         QStringLiteral("CREATE TABLE zz_s (a INTEGER);\n{SQLITE} INSERT INTO zz_s VALUES (1);\n"
                        "{PG} INSERT INTO zz_s VALUES (2)")}};
    Migrator::apply(db, extra);
    // Just one of the two marked inserts runs, and the value tells which.
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT a FROM zz_s")).toInt(), Db::isPostgres(db) ? 2 : 1);
}

TEST_F(MigratorDb, TransactionGuardRollsBackUnlessCommitted)
{
    Db::exec(db, QStringLiteral("CREATE TABLE zz_t (a INTEGER)"));
    {
        TransactionGuard tx(db);
        Db::exec(db, QStringLiteral("INSERT INTO zz_t VALUES (?)"), {1});
        {
            TransactionGuard inner(db); // joins the outer transaction
            EXPECT_FALSE(inner.isOuter());
            Db::exec(db, QStringLiteral("INSERT INTO zz_t VALUES (?)"), {2});
            // Makes nothing permanent: the outer guard decides, and its rollback takes row 2 along
            // with row 1.
            inner.commit();
        }
    } // no commit: both rows go
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM zz_t")).toInt(), 0);
    {
        TransactionGuard tx(db);
        Db::exec(db, QStringLiteral("INSERT INTO zz_t VALUES (?)"), {3});
        tx.commit();
    }
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM zz_t")).toInt(), 1);
}

TEST(DatabaseOpen, UnreachableOrUncreatableDatabaseGivesAPersianError)
{
    // SQLite can create a missing file but not the folders above it, so this open has to fail.
    EXPECT_THROW(Db::open(DataLink::sqlite(QStringLiteral("/no/such/folder/x.db")), QStringLiteral("bad1")), DbError);
    DataLink pg = DataLink::postgres(QStringLiteral("127.0.0.1"), 1, QStringLiteral("none"), QStringLiteral("u"));
    // Keeps the wait short should the attempt hang instead of being refused at once.
    pg.connectTimeout = 2;
    try {
        Db::open(pg, QStringLiteral("bad2"));
        FAIL() << "opened a server that does not exist";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("ارتباط با بانک اطلاعاتی")));
    }
}
