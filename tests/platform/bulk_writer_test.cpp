// The statement cache and the bulk-row writer: rows stored exactly as given
// (amounts, texts, nulls) whatever the batch they fall in, nothing left of a
// failed write once the transaction rolls back, and statements prepared once
// per connection, forgotten with a closed or lost connection. SQLite writers
// wait their turn for the write lock.

#include "TestDatabase.h"

#include "core/Money.h"
#include "db/DataLink.h"
#include "db/Database.h"

#include <QDate>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <limits>

namespace {

class BulkWriterTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        Db::exec(
            db,
            QStringLiteral("CREATE TABLE zz_rows (n INTEGER NOT NULL PRIMARY KEY, amount BIGINT NOT NULL, "
                           "name VARCHAR(100), note VARCHAR(20), qty DOUBLE PRECISION, flag VARCHAR(1) NOT NULL)"));
    }
    int rows() { return Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM zz_rows")).toInt(); }
    const QStringList columns{QStringLiteral("n"),    QStringLiteral("amount"), QStringLiteral("name"),
                              QStringLiteral("note"), QStringLiteral("qty"),    QStringLiteral("flag")};
};

QVariant nullText() { return QVariant(QMetaType(QMetaType::QString)); }

} // namespace

TEST_F(BulkWriterTest, RowsAreStoredExactlyInEveryBatch)
{
    const qint64 extremes[] = {std::numeric_limits<qint64>::max(),
                               std::numeric_limits<qint64>::min(),
                               1,
                               -1,
                               0,
                               Money::fromRials(123456789).toDb().toLongLong()};
    const QString persian = QStringLiteral("شرح يك رديف با ی و ک");
    // More rows than a PostgreSQL batch, and a part batch at the end.
    const int count = 2 * Db::BulkWriter::batchRows(int(columns.size())) + 7;
    QVector<QVariantList> expected;
    for (int i = 1; i <= count; ++i) {
        const qint64 amount = i <= 6 ? extremes[i - 1] : qint64(i) * 10000 + i % 7;
        expected.append({i, QVariant::fromValue<qlonglong>(amount),
                         i % 5 == 0 ? nullText() : (i % 5 == 1 ? QStringLiteral("") : persian + QString::number(i)),
                         i % 3 == 0 ? nullText() : QStringLiteral("ن%1").arg(i),
                         i % 4 == 0 ? QVariant(QMetaType(QMetaType::Double)) : QVariant(i + 0.25),
                         QStringLiteral("%1").arg(1 + i % 4)});
    }
    {
        TransactionGuard tx(db);
        Db::BulkWriter w(db, QStringLiteral("zz_rows"), columns);
        for (const QVariantList &row : expected)
            w.add(row);
        w.finish();
        EXPECT_EQ(w.written(), count);
        tx.commit();
    }
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT n, amount, name, note, qty, flag FROM zz_rows ORDER BY n"));
    int i = 0;
    while (q.next()) {
        ASSERT_LT(i, count);
        const QVariantList &e = expected.at(i++);
        SCOPED_TRACE(i);
        EXPECT_EQ(q.value(0).toInt(), e[0].toInt());
        EXPECT_EQ(Db::toInt64(q.value(1)), e[1].toLongLong());
        EXPECT_EQ(q.value(2).isNull(), e[2].isNull());
        EXPECT_EQ(q.value(2).toString(), e[2].toString());
        EXPECT_EQ(q.value(3).isNull(), e[3].isNull());
        EXPECT_EQ(q.value(3).toString(), e[3].toString());
        EXPECT_EQ(q.value(4).isNull(), e[4].isNull());
        EXPECT_DOUBLE_EQ(q.value(4).toDouble(), e[4].toDouble());
        EXPECT_EQ(q.value(5).toString(), e[5].toString());
    }
    EXPECT_EQ(i, count);
}

// Texts that mean something to the server's COPY or array forms, doubles at
// full precision, and a value of a type COPY is not given (the rows then go
// as multi-row statements) are stored as given.
TEST_F(BulkWriterTest, TextsAndNumbersRoundTripWhateverTheyHold)
{
    const QStringList texts{QStringLiteral("NULL"),          QStringLiteral("a,b"),
                            QStringLiteral("{x}"),           QStringLiteral("say \"hi\""),
                            QStringLiteral("back\\slash"),   QStringLiteral(" spaced "),
                            QStringLiteral("ی, ک and ي, ك"), QStringLiteral(""),
                            QStringLiteral("\\N"),           QStringLiteral("tab\there"),
                            QStringLiteral("two\nlines\r\n")};
    const double doubles[] = {0.1, 1.0 / 3.0, -2.5e-7, 123456789.123456};
    for (const bool withDate : {false, true}) {
        SCOPED_TRACE(withDate);
        Db::exec(db, QStringLiteral("DELETE FROM zz_rows"));
        {
            Db::BulkWriter w(db, QStringLiteral("zz_rows"), columns);
            for (int i = 0; i < texts.size(); ++i)
                w.add({i + 1, 1, texts[i], withDate && i == 2 ? QVariant(QDate(2024, 3, 1)) : QVariant(texts[i]),
                       doubles[i % 4], "1"});
            w.finish();
        }
        QSqlQuery q = Db::exec(db, QStringLiteral("SELECT name, note, qty FROM zz_rows ORDER BY n"));
        for (int i = 0; i < texts.size(); ++i) {
            ASSERT_TRUE(q.next());
            EXPECT_FALSE(q.value(0).isNull()) << i;
            EXPECT_EQ(q.value(0).toString(), texts[i]);
            if (!(withDate && i == 2)) {
                EXPECT_EQ(q.value(1).toString(), texts[i]);
            }
            EXPECT_EQ(q.value(2).toDouble(), doubles[i % 4]) << i;
        }
    }
}

// Rows written while another statement's rows are still being read on the
// same connection are all stored.
TEST_F(BulkWriterTest, RowsWrittenWhileAQueryIsReadAreStored)
{
    Db::exec(db, QStringLiteral("INSERT INTO zz_rows (n, amount, flag) VALUES (1, 0, '1'), (2, 0, '1'), (3, 0, '1')"));
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT n FROM zz_rows ORDER BY n"));
    ASSERT_TRUE(q.next());
    {
        Db::BulkWriter w(db, QStringLiteral("zz_rows"), columns);
        for (int i = 10; i < 15; ++i)
            w.add({i, i, "r", nullText(), 1.0, "1"});
        w.finish();
    }
    q.finish();
    EXPECT_EQ(rows(), 8);
}

// Rows given as cells are stored as rows of QVariants are, whether they go
// by COPY or as statements (a value expression), and read back the same
// through the engine's own reader; a text given already encoded is stored
// as the same text given as a QString.
TEST_F(BulkWriterTest, CellRowsRoundTripAndReadBackThroughTheReader)
{
    const QString texts[] = {QStringLiteral("شرح با ی و ک"),
                             QStringLiteral(""),
                             QStringLiteral("\\N"),
                             QStringLiteral("tab\there"),
                             QStringLiteral("two\nlines\r\n"),
                             QStringLiteral("back\\slash"),
                             QString()};
    const qint64 amounts[] = {std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min(), 0, -1, 7, 1, 2};
    for (const bool statements : {false, true}) {
        SCOPED_TRACE(statements);
        Db::exec(db, QStringLiteral("DELETE FROM zz_rows"));
        QByteArray encoded[7];
        for (int i = 0; i < 7; ++i)
            if (!texts[i].isNull())
                encoded[i] = QByteArray(texts[i].toUtf8().constData(), texts[i].toUtf8().size());
        {
            Db::BulkWriter w(db, QStringLiteral("zz_rows"), columns,
                             statements ? QStringList{QString(), QStringLiteral("CAST(? AS BIGINT)")} : QStringList{});
            for (int i = 0; i < 7; ++i)
                w.addCells({i + 1, amounts[i], texts[i], i == 3 ? Db::Cell() : Db::Cell::utf8(encoded[i]), Db::Cell(),
                            QString::number(1 + i % 4)});
            w.finish();
            EXPECT_EQ(w.written(), 7);
        }
        Db::Reader r(db,
                     QStringLiteral(
                         "SELECT n, amount, name, note, qty, flag FROM zz_rows WHERE n >= ? AND flag <> ? ORDER BY n"),
                     {1, QStringLiteral("x")});
        for (int i = 0; i < 7; ++i) {
            SCOPED_TRACE(i);
            ASSERT_TRUE(r.next());
            EXPECT_EQ(r.toInt(0), i + 1);
            EXPECT_EQ(r.toInt64(1), amounts[i]);
            EXPECT_EQ(r.isNull(2), texts[i].isNull());
            EXPECT_EQ(r.toString(2), texts[i]);
            EXPECT_EQ(r.toString(2).isNull(), texts[i].isNull());
            EXPECT_EQ(r.isNull(3), i == 3 || texts[i].isNull());
            EXPECT_EQ(r.toString(3), i == 3 ? QString() : texts[i]);
            EXPECT_TRUE(r.isNull(4));
            EXPECT_EQ(r.toInt64(4), 0);
            // As QVariants: NULL stays a null of the column's kind.
            EXPECT_EQ(r.textValue(2),
                      texts[i].isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(texts[i]));
            EXPECT_TRUE(r.integerValue(4).isNull());
            EXPECT_EQ(r.integerValue(4).typeId(), QMetaType::LongLong);
            EXPECT_EQ(r.integerValue(1), QVariant(qlonglong(amounts[i])));
            EXPECT_EQ(r.toInt(5), 1 + i % 4);
        }
        EXPECT_FALSE(r.next());
        EXPECT_FALSE(r.next());
    }
}

// Rows of cells whose texts stay in place go several to a statement on
// SQLite: every row is stored as given, in full batches, in the part batch
// at the end and around a row given as values; a refused row in a batch
// refuses the write.
TEST_F(BulkWriterTest, CellRowsKeptInPlaceAreStoredWhateverBatchTheyFallIn)
{
    const QString texts[] = {QStringLiteral("شرح با ی و ک"), QStringLiteral(""), QString(),
                             QStringLiteral("tab\there")};
    QByteArray encoded[4];
    for (int i = 0; i < 4; ++i)
        if (!texts[i].isNull())
            encoded[i] = texts[i].toUtf8();
    const QString flags[] = {QStringLiteral("1"), QStringLiteral("2")};
    const int count = 71;
    const auto addRow = [&](Db::BulkWriter &w, int n) {
        if (n == 30) {
            w.add({n, -qint64(n), texts[n % 4], nullText(), 0.5, QStringLiteral("v")});
            return;
        }
        w.addCells(
            {n, qint64(n) * 1000 - 7, texts[n % 4], Db::Cell::utf8(encoded[(n + 1) % 4]), Db::Cell(), flags[n % 2]});
    };
    {
        Db::BulkWriter w(db, QStringLiteral("zz_rows"), columns);
        w.cellsStayInPlace();
        for (int n = 1; n <= count; ++n)
            addRow(w, n);
        w.finish();
        EXPECT_EQ(w.written(), count);
    }
    Db::Reader r(db, QStringLiteral("SELECT n, amount, name, note, qty, flag FROM zz_rows ORDER BY n"));
    for (int n = 1; n <= count; ++n) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(r.next());
        EXPECT_EQ(r.toInt(0), n);
        EXPECT_EQ(r.toInt64(1), n == 30 ? -30 : qint64(n) * 1000 - 7);
        EXPECT_EQ(r.toString(2), texts[n % 4]);
        EXPECT_EQ(r.isNull(2), texts[n % 4].isNull());
        EXPECT_EQ(r.isNull(3), n == 30 || texts[(n + 1) % 4].isNull());
        EXPECT_EQ(r.toString(3), n == 30 ? QString() : texts[(n + 1) % 4]);
        EXPECT_EQ(r.isNull(4), n != 30);
        EXPECT_EQ(r.toString(5), n == 30 ? QStringLiteral("v") : flags[n % 2]);
    }
    EXPECT_FALSE(r.next());
    // A key written twice, in a full batch and in the part batch at the end.
    for (const int twice : {5, count - 2}) {
        SCOPED_TRACE(twice);
        Db::exec(db, QStringLiteral("DELETE FROM zz_rows"));
        EXPECT_THROW(
            {
                Db::BulkWriter w(db, QStringLiteral("zz_rows"), columns);
                w.cellsStayInPlace();
                for (int n = 1; n <= count; ++n)
                    w.addCells({n == twice + 1 ? twice : n, 1, texts[0], Db::Cell(), Db::Cell(), flags[0]});
                w.finish();
            },
            DbError);
        EXPECT_EQ(rows(), 0);
    }
}

// A floating-point column read by the reader gives the double the driver's
// value gives, for fractions that have no exact binary form too.
TEST_F(BulkWriterTest, ReaderGivesTheDriversDoubles)
{
    const double quantities[] = {0.1, 2.5, -1234.567, 1e-9, 123456789012.345, 0, 7, 1.0 / 3};
    int n = 0;
    for (const double d : quantities)
        Db::exec(db, QStringLiteral("INSERT INTO zz_rows (n, amount, qty, flag) VALUES (?, 0, ?, '1')"), {++n, d});
    Db::exec(db, QStringLiteral("INSERT INTO zz_rows (n, amount, flag) VALUES (?, 0, '1')"), {++n});
    QVariantList driver; // the driver's values, read first: one statement's rows at a time
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT qty FROM zz_rows ORDER BY n"));
    while (q.next())
        driver << q.value(0);
    ASSERT_EQ(driver.size(), n);
    Db::Reader r(db, QStringLiteral("SELECT qty FROM zz_rows ORDER BY n"));
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(r.next());
        EXPECT_EQ(r.isNull(0), driver[i].isNull());
        EXPECT_EQ(r.toDouble(0), driver[i].toDouble());
        if (i < int(std::size(quantities))) {
            EXPECT_EQ(r.toDouble(0), quantities[i]);
        }
    }
    EXPECT_FALSE(r.next());
}

// The reader: a sum the server returns as a decimal, a reader left before
// its last row, one started while another query's rows are read, and a
// statement the engine refuses. The connection serves the next statement.
TEST_F(BulkWriterTest, ReaderLeftEarlyOrRefusedLeavesTheConnectionServing)
{
    for (int i = 1; i <= 50; ++i)
        Db::exec(db, QStringLiteral("INSERT INTO zz_rows (n, amount, flag) VALUES (?, ?, '1')"),
                 {i, qint64(i) * 1000000000000LL});
    {
        Db::Reader sum(db, QStringLiteral("SELECT SUM(amount), COUNT(*) FROM zz_rows"));
        ASSERT_TRUE(sum.next());
        EXPECT_EQ(sum.toInt64(0), 1275000000000000LL);
        EXPECT_EQ(sum.toString(1), QStringLiteral("50"));
    }
    QSqlQuery open = Db::exec(db, QStringLiteral("SELECT n FROM zz_rows ORDER BY n"));
    ASSERT_TRUE(open.next());
    {
        Db::Reader first(db, QStringLiteral("SELECT n FROM zz_rows ORDER BY n"));
        ASSERT_TRUE(first.next());
        EXPECT_EQ(first.toInt(0), 1);
    }
    open.finish();
    EXPECT_THROW(Db::Reader(db, QStringLiteral("SELECT no_such_column FROM zz_rows")).next(), DbError);
    EXPECT_EQ(rows(), 50);
}

// A COPY kept open over several batches stores every row; one abandoned
// stores none, one refused at its end says why, and the connection serves
// the next statement after each.
TEST_F(BulkWriterTest, ACopyKeptOpenStoresEveryBatchOrNothing)
{
    const int count = 25007; // two full batches of COPY and a part one
    const auto fill = [&](int from, int to, bool finish) {
        Db::BulkWriter w(db, QStringLiteral("zz_rows"), columns);
        w.keepCopyOpen();
        for (int i = from; i <= to; ++i)
            w.addCells({i, qint64(i) * 3, QStringLiteral("ر%1").arg(i), Db::Cell(), Db::Cell(), QStringLiteral("1")});
        if (finish)
            w.finish();
    };
    fill(1, count, true);
    EXPECT_EQ(rows(), count);
    EXPECT_EQ(Db::toInt64(Db::scalar(db, QStringLiteral("SELECT SUM(amount) FROM zz_rows"))),
              qint64(count) * (count + 1) / 2 * 3);
    fill(count + 1, count + 15000, false); // abandoned
    EXPECT_EQ(rows(), count);
    EXPECT_THROW(fill(count, count + 12000, true), DbError); // the first row is there already
    EXPECT_EQ(rows(), count);
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT name FROM zz_rows WHERE n = ?"), {count}).toString(),
              QStringLiteral("ر%1").arg(count));
}

TEST_F(BulkWriterTest, ValueExpressionsAndTailClause)
{
    // A value from a sub-select with its own bound values, a default for a
    // null, and rows already present updated by the tail.
    Db::exec(db, QStringLiteral("CREATE TABLE zz_price (code INTEGER, amount BIGINT)"));
    Db::exec(db, QStringLiteral("INSERT INTO zz_price VALUES (1, 1), (3, 2)"));
    Db::exec(db, QStringLiteral("INSERT INTO zz_rows (n, amount, name, flag) VALUES (?, ?, ?, ?)"), {2, 0, "old", "1"});
    {
        Db::BulkWriter w(db, QStringLiteral("zz_rows"), columns,
                         {QString(), QStringLiteral("(SELECT amount FROM zz_price WHERE code = ?) * ?"), QString(),
                          QStringLiteral("COALESCE(?, 'none')")},
                         QStringLiteral("ON CONFLICT (n) DO UPDATE SET name = excluded.name"));
        w.add({1, 1, 100, "one", nullText(), 1.5, "1"});
        w.add({2, 1, 100, "two", "x", 2.5, "1"});
        w.add({3, 3, 100, "three", "y", 3.5, "1"});
        w.finish(); // the writer's own transaction
    }
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT n, amount, name, note FROM zz_rows ORDER BY n"));
    QStringList got;
    while (q.next())
        got << QStringLiteral("%1 %2 %3 %4")
                   .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString());
    // row 2 kept its amount
    EXPECT_EQ(got, (QStringList{"1 100 one none", "2 0 two ", "3 200 three y"}));
}

TEST_F(BulkWriterTest, FailureMidwayLeavesNothingOnceRolledBack)
{
    const int batch = Db::BulkWriter::batchRows(int(columns.size()));
    auto fill = [&](Db::BulkWriter &w, int upTo) {
        for (int i = 1; i <= upTo; ++i)
            w.add({i == batch + 3 ? 1 : i, 10000, "r", nullText(), 1.0, "1"}); // a key already written
    };
    // In the caller's transaction: the caller's rows go too.
    EXPECT_THROW(
        {
            TransactionGuard tx(db);
            Db::exec(db, QStringLiteral("INSERT INTO zz_rows (n, amount, flag) VALUES (?, ?, ?)"), {-1, 0, "1"});
            Db::BulkWriter w(db, QStringLiteral("zz_rows"), columns);
            fill(w, 2 * batch);
            w.finish();
            tx.commit();
        },
        DbError);
    EXPECT_EQ(rows(), 0);
    // Its own transaction: nothing of a failed or unfinished write stays.
    EXPECT_THROW(
        {
            Db::BulkWriter w(db, QStringLiteral("zz_rows"), columns);
            fill(w, 2 * batch);
            w.finish();
        },
        DbError);
    {
        Db::BulkWriter w(db, QStringLiteral("zz_rows"), columns);
        fill(w, batch + 2);
    }
    EXPECT_EQ(rows(), 0);
    // A row of the wrong size is refused before anything is sent.
    Db::BulkWriter w(db, QStringLiteral("zz_rows"), columns);
    EXPECT_THROW(w.add({1, 2}), DbError);
}

TEST_F(BulkWriterTest, StatementsArePreparedOncePerConnectionAndForgottenWithIt)
{
    const QString insert = QStringLiteral("INSERT INTO zz_rows (n, amount, flag) VALUES (?, ?, ?)");
    const QString count = QStringLiteral("SELECT COUNT(*), SUM(amount) FROM zz_rows WHERE n <= ?");
    auto serverStatements = [&] {
        return TestDb::usingPostgres()
            ? Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM pg_prepared_statements")).toInt()
            : 0;
    };
    const int before = Db::cachedStatementCount(db);
    const int serverBefore = serverStatements();
    for (int i = 1; i <= 20; ++i)
        EXPECT_EQ(Db::execCached(db, insert, {i, i * 10, "1"}), 1);
    const QVariantList row = Db::rowCached(db, count, {5});
    ASSERT_EQ(row.size(), 2);
    EXPECT_EQ(row[0].toInt(), 5);
    EXPECT_EQ(Db::toInt64(row[1]), 150);
    EXPECT_EQ(Db::cachedStatementCount(db), before + 2);
    EXPECT_EQ(serverStatements(), serverBefore + (TestDb::usingPostgres() ? 2 : 0));

    // A lost connection: the statements are prepared again on the new one,
    // inside a transaction too.
    if (TestDb::usingPostgres()) {
        TestDb::cutConnection(db);
        EXPECT_THROW(Db::execCached(db, insert, {21, 0, "1"}), DbConnectionLost);
        {
            TransactionGuard tx(db);
            EXPECT_EQ(Db::execCached(db, insert, {21, 210, "1"}), 1);
            EXPECT_EQ(Db::scalarCached(db, count, {21}).toInt(), 21);
            tx.commit();
        }
        EXPECT_EQ(Db::cachedStatementCount(db), 2);
        EXPECT_EQ(serverStatements(), 2);
    }

    // Closed and opened again under the same name: nothing is kept.
    const DataLink link = DataLink::parse("[oledb]\n" + TestDb::dataLinkText(connectionName).toUtf8());
    db = QSqlDatabase();
    Db::close(connectionName);
    EXPECT_EQ(Db::cachedStatementCount(QSqlDatabase::database(connectionName, false)), 0);
    db = Db::open(link, connectionName);
    EXPECT_EQ(Db::cachedStatementCount(db), 0);
    EXPECT_EQ(Db::scalarCached(db, count, {100}).toInt(), TestDb::usingPostgres() ? 21 : 20);
}

TEST_F(BulkWriterTest, SqliteWriterWaitsForTheWriteLockAndThenWrites)
{
    if (TestDb::usingPostgres())
        GTEST_SKIP() << "PostgreSQL locks rows, not the database";
    std::atomic<bool> begun{false};
    std::atomic<qint64> begunAtMs{-1};
    QString error;
    // One clock for both threads: the other writer must begin only once the
    // lock is given up, however long it took to open its connection.
    QElapsedTimer clock;
    clock.start();
    TransactionGuard held(db);
    Db::exec(db, QStringLiteral("INSERT INTO zz_rows (n, amount, flag) VALUES (?, ?, ?)"), {1, 0, "1"});
    QThread *other = QThread::create([&] {
        const QString name = connectionName + QStringLiteral("_other");
        {
            QSqlDatabase second = TestDb::openSecond(connectionName, name);
            try {
                TransactionGuard tx(second);
                begunAtMs = clock.elapsed();
                begun = true;
                Db::exec(second, QStringLiteral("INSERT INTO zz_rows (n, amount, flag) VALUES (?, ?, ?)"), {2, 0, "1"});
                tx.commit();
                // Statements outside a transaction wait as long as before.
                if (Db::scalar(second, QStringLiteral("PRAGMA busy_timeout")).toInt() != 15000)
                    error = QStringLiteral("busy timeout not restored");
            } catch (const DbError &e) {
                error = e.text();
            }
        }
        Db::close(name);
    });
    other->start();
    QThread::msleep(300);
    EXPECT_FALSE(begun);
    const qint64 committedAtMs = clock.elapsed();
    held.commit();
    other->wait();
    delete other;
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_GE(begunAtMs, committedAtMs);
    EXPECT_EQ(rows(), 2);
}
