/*
 * Covers the path from typed search words to rows in a data set. Words become LIKE conditions with
 * bound patterns, which are appended to a base statement, run and written to a log file in the
 * current directory. The later tests check how a row is located by value and that two ways of
 * reading the same statement give equal sets. The fixture gives each database test its own table
 * and a temporary current directory.
 */
#include "DataSet.h"
#include "QueryExec.h"
#include "Session.h"
#include "TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(WordSearch, OneConditionPerWordInTheOrderTyped)
{
    struct Case {
        const char16_t *text;
        QStringList patterns;
    } cases[] = {
        {u"", {}},
        {u"   ", {}},
        {u"  بانک  ملت  ", {QStringLiteral("%بانک%"), QStringLiteral("%ملت%")}},
        {u"a b c d e f g h i j", {"%a%", "%b%", "%c%", "%d%", "%e%", "%f%", "%g%", "%h%", "%i%", "%j%"}},
        {u"a b c d e f g h i j k", {"%a%", "%b%", "%c%", "%d%", "%e%", "%f%", "%g%", "%h%", "%i%", "%j%"}},
        {u"50% o_k", {QStringLiteral("%50\\%%"), QStringLiteral("%o\\_k%")}},
    };
    // Blank text gives no condition, and of eleven words the last, "k", is dropped. LIKE
    // characters are escaped before the wildcards are added, so "50%" becomes "%50\%%".
    for (const auto &c : cases) {
        const auto cond = BuildWordSearch(QString::fromUtf16(c.text), QStringLiteral("name"));
        QStringList got;
        for (const auto &b : cond.binds)
            got << b.toString();
        EXPECT_EQ(got, c.patterns) << QString::fromUtf16(c.text).toStdString();
        // Each condition starts with "and", so the base statement must already have a WHERE
        // clause. One placeholder per pattern keeps SQL and binds in step.
        EXPECT_EQ(cond.sql.count(QStringLiteral(" and replace(name,' ','') like ?")), c.patterns.size());
    }
    // The column name becomes part of the SQL text and cannot be bound, so anything but a plain
    // name has to throw.
    EXPECT_THROW(BuildWordSearch(QStringLiteral("x"), QStringLiteral("name) or (1=1")), DbError);
}

class QueryLogTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        previous = QDir::currentPath();
        // The log's name has no folder, so the current directory must change before the first
        // statement that should be logged here.
        QDir::setCurrent(folder.path());
        Db::exec(db, QStringLiteral("CREATE TABLE zz_acc (code INTEGER, name VARCHAR(100))"));
        Db::exec(db, QStringLiteral("INSERT INTO zz_acc VALUES (1, ?), (2, ?), (3, ?)"),
                 {QStringLiteral("بانک ملت"), QStringLiteral("بانکملي"), QStringLiteral("it's")});
    }
    void TearDown() override
    {
        // Leave the folder before its destructor removes it, since Windows cannot delete the
        // current directory of a process.
        QDir::setCurrent(previous);
        // The session is shared by the whole process; a user code left behind would change the log
        // name in later tests.
        Session().userCode.clear();
        DbTest::TearDown();
    }
    // Asks for the file name on every call, so it follows a change of user code. A file that
    // cannot be opened reads as empty text.
    QString logText() const
    {
        QFile f(folder.filePath(QueryLogFile()));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QTemporaryDir folder;
    QString previous;
};

TEST_F(QueryLogTest, SearchIgnoresStoredSpacesAndQuotesCannotBreakTheStatement)
{
    DataSet ds;
    // The bound 0 belongs to the placeholder in the base statement and comes before the word
    // patterns, which are appended after it.
    OpenWordSearch(ds, db, QStringLiteral("بانکم"), QStringLiteral("name"),
                   QStringLiteral("SELECT code FROM zz_acc WHERE code > ?"), {0});
    ASSERT_EQ(ds.rowCount(), 2); // "بانک ملت" matches once its space is dropped
    // With no condition of its own the statement still needs "WHERE 1=1" for the appended "and" to
    // attach to.
    OpenWordSearch(ds, db, QStringLiteral("it's"), QStringLiteral("name"),
                   QStringLiteral("SELECT code FROM zz_acc WHERE 1=1"));
    ASSERT_EQ(ds.rowCount(), 1);
    EXPECT_EQ(ds.value(0, QStringLiteral("code")).toInt(), 3);
}

TEST_F(QueryLogTest, LogHoldsTheLastStatementAndItsValuesUnderTheUsersName)
{
    EXPECT_EQ(QueryLogFile(), QStringLiteral("sql.sql"));
    OpenQuery(db, QStringLiteral("SELECT name FROM zz_acc WHERE code = ?"), {2});
    EXPECT_TRUE(logText().startsWith(QStringLiteral("SELECT name FROM zz_acc WHERE code = ?\n")));
    // Values follow the statement as SQL comments numbered from 1: the first value is 2.
    EXPECT_TRUE(logText().contains(QStringLiteral("-- 1: 2")));

    Session().userCode = QStringLiteral("1234");
    EXPECT_EQ(QueryLogFile(), QStringLiteral("1234sql.sql"));
    EXPECT_THROW(OpenQuery(db, QStringLiteral("SELECT no_such_column FROM zz_acc")), DbError);
    // A failing statement is logged too. Exact equality also shows that the file is replaced, not
    // extended, and that no value lines are written without binds.
    EXPECT_EQ(logText(), QStringLiteral("SELECT no_such_column FROM zz_acc\n"));
}

TEST_F(QueryLogTest, UnwritableFolderNeverStopsAQuery)
{
    // a folder where the log should be: the write fails even for root
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("sql.sql")));
    DataSet ds;
    EXPECT_NO_THROW(OpenQuery(ds, db, QStringLiteral("SELECT * FROM zz_acc")));
    EXPECT_EQ(ds.rowCount(), 3);
}

// Locating a row compares in one type: a padded text code is not the number
// it reads as, and a number still finds its text form.
TEST_F(QueryLogTest, LocateNeverTakesATextForTheNumberItReadsAs)
{
    DataSet ds;
    ds.open(db,
            QStringLiteral("SELECT code, name FROM (SELECT '0012' AS code, 'padded' AS name UNION ALL "
                           "SELECT '12', 'plain') t ORDER BY name"));
    ASSERT_EQ(ds.value(0, QStringLiteral("name")).toString(), QStringLiteral("padded"));
    // Row 0 holds '0012', which a numeric comparison would accept for 12. Comparing as text passes
    // over it and stops at row 1.
    EXPECT_EQ(ds.find(QStringLiteral("code"), 12), 1);
    EXPECT_EQ(ds.find(QStringLiteral("code"), QStringLiteral("0012")), 0);
    EXPECT_EQ(ds.find(QStringLiteral("code"), 13), -1);
    ds.open(db, QStringLiteral("SELECT code FROM zz_acc ORDER BY code"));
    EXPECT_EQ(ds.find(QStringLiteral("code"), 2), 1);
    // The other direction: the column is a number and the text "3" still finds it, at index 2.
    EXPECT_EQ(ds.find(QStringLiteral("code"), QStringLiteral("3")), 2);
}

// A set read through the engine's own rows holds what the driver's values
// read: the same texts and numbers, NULL as null, money grouped alike, and a
// refresh reads it the same way again.
TEST_F(QueryLogTest, ReadRowsHoldWhatTheDriversValuesHold)
{
    // One row has no name and one has no code; the missing code makes the computed amount NULL as
    // well.
    Db::exec(db, QStringLiteral("INSERT INTO zz_acc VALUES (4, NULL), (NULL, ?)"), {QString()});
    const QString sql =
        QStringLiteral("SELECT code, name, CAST(code AS BIGINT) * 123456789 AS amount FROM zz_acc ORDER BY code");
    DataSet driver, read;
    driver.setMoneyFields({QStringLiteral("amount")});
    read.setMoneyFields({QStringLiteral("amount")});
    driver.open(db, sql);
    // The fields are listed in the order of the SELECT, with the flag true for the text column and
    // false for the two numeric ones.
    read.openRead(db, sql, {},
                  {{QStringLiteral("code"), false}, {QStringLiteral("name"), true}, {QStringLiteral("amount"), false}});
    ASSERT_EQ(read.fieldNames(), driver.fieldNames());
    ASSERT_EQ(read.rowCount(), 5);
    ASSERT_EQ(read.rowCount(), driver.rowCount());
    for (int row = 0; row < read.rowCount(); ++row)
        for (int column = 0; column < read.columnCount(); ++column) {
            SCOPED_TRACE(QStringLiteral("%1/%2").arg(row).arg(column).toStdString());
            const QVariant a = read.value(row, column), b = driver.value(row, column);
            // Checked apart from the text, because NULL and an empty string both read as "".
            EXPECT_EQ(a.isNull(), b.isNull());
            EXPECT_EQ(a.toString(), b.toString());
            EXPECT_EQ(read.data(read.index(row, column)), driver.data(driver.index(row, column)));
        }
    EXPECT_EQ(read.find(QStringLiteral("code"), 3), driver.find(QStringLiteral("code"), 3));
    Db::exec(db, QStringLiteral("UPDATE zz_acc SET name = ? WHERE code = 1"), {QStringLiteral("بانک تجارت")});
    // The current row must survive the refresh. The update touches only a name, so the order by
    // code stays the same.
    read.moveTo(2);
    read.refresh();
    EXPECT_EQ(read.recNo(), 2);
    EXPECT_EQ(read.value(read.find(QStringLiteral("code"), 1), QStringLiteral("name")).toString(),
              QStringLiteral("بانک تجارت"));
    // The refresh must keep the typed reading too, not only the values.
    EXPECT_EQ(read.value(read.find(QStringLiteral("code"), 1), QStringLiteral("code")).typeId(), QMetaType::LongLong);
}
