// PostgreSQL connections: a connection the server drops, the statement
// timeout and keepalives of the data link, and notices kept off standard
// error. SQLite has no server; these tests skip there.

#include "TestDatabase.h"

#include "db/DataLink.h"
#include "db/Database.h"
#include "db/Migrator.h"
#include "ui/MessageService.h"

#include <QElapsedTimer>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

RecordingMessageService &messages() { return static_cast<RecordingMessageService &>(MessageService::instance()); }

// What the work wrote to file descriptor 2, where libpq prints notices.
QByteArray standardErrorOf(const std::function<void()> &work)
{
    std::fflush(stderr);
    const int saved = ::dup(2);
    std::FILE *file = std::tmpfile();
    ::dup2(::fileno(file), 2);
    work();
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    std::rewind(file);
    QByteArray out;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        out.append(buffer, qsizetype(n));
    std::fclose(file);
    return out;
}

// The keepalive idle time of every TCP socket of this process connected to
// the port; -1 for a socket without keepalives.
QList<int> keepaliveIdleOfSocketsTo(int port)
{
    QList<int> idle;
    for (int fd = 0; fd < 1024; ++fd) {
        sockaddr_storage peer{};
        socklen_t length = sizeof peer;
        if (::getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &length) != 0)
            continue;
        int peerPort = -1;
        if (peer.ss_family == AF_INET)
            peerPort = ntohs(reinterpret_cast<const sockaddr_in *>(&peer)->sin_port);
        else if (peer.ss_family == AF_INET6)
            peerPort = ntohs(reinterpret_cast<const sockaddr_in6 *>(&peer)->sin6_port);
        if (peerPort != port)
            continue;
        int on = 0;
        int seconds = 0;
        socklen_t size = sizeof on;
        ::getsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, &size);
        size = sizeof seconds;
        ::getsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &seconds, &size);
        idle << (on ? seconds : -1);
    }
    return idle;
}

class PostgresConnection : public DbTest {
protected:
    void SetUp() override
    {
        if (!TestDb::usingPostgres())
            GTEST_SKIP() << "SQLite has no server";
        DbTest::SetUp();
        Db::exec(db, QStringLiteral("CREATE TABLE zz_lost (n INTEGER)"));
        messages().clear();
    }
    void TearDown() override
    {
        if (TestDb::usingPostgres())
            DbTest::TearDown();
    }
    int rows() { return Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM zz_lost")).toInt(); }
    DataLink link() { return DataLink::parse("[oledb]\n" + TestDb::dataLinkText(connectionName).toUtf8()); }
};

} // namespace

TEST_F(PostgresConnection, LostConnectionIsReportedInPersianAndTheNextActionReopensIt)
{
    // Whichever way the first statement after the loss runs.
    const std::function<void(const QSqlDatabase &)> firsts[] = {
        [](const QSqlDatabase &c) { Db::exec(c, QStringLiteral("SELECT 1")); },
        [](const QSqlDatabase &c) { Db::scalar(c, QStringLiteral("SELECT COUNT(*) FROM zz_lost WHERE n = ?"), {1}); },
        [](const QSqlDatabase &c) {
            Db::execNamed(c, QStringLiteral("INSERT INTO zz_lost VALUES (:n)"), {{QStringLiteral("n"), 1}});
        },
        [](const QSqlDatabase &c) { TransactionGuard tx(c); },
    };
    int expected = 0;
    for (const auto &first : firsts) {
        SCOPED_TRACE(expected);
        TestDb::cutConnection(db);
        messages().clear();
        EXPECT_FALSE(runAction([&] { first(db); }));
        EXPECT_EQ(messages().texts(), QStringList{DbConnectionLost::message()});
        EXPECT_TRUE(Db::isConnected(db)); // windows still take the program for connected

        // The next action goes on, on the handle that every copy shares.
        const QSqlDatabase copy = QSqlDatabase::database(connectionName, false);
        EXPECT_TRUE(runAction([&] { Db::exec(copy, QStringLiteral("INSERT INTO zz_lost VALUES (?)"), {7}); }))
            << messages().last().toStdString();
        EXPECT_EQ(rows(), ++expected);
    }
    // Set up again as when it was first opened.
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SHOW client_min_messages")).toString(), QStringLiteral("warning"));
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SHOW statement_timeout")).toString(), QStringLiteral("5min"));
}

TEST_F(PostgresConnection, CutTransactionIsReportedAsNotDoneAndNeverRetried)
{
    EXPECT_FALSE(runAction([&] {
        TransactionGuard tx(db);
        Db::exec(db, QStringLiteral("INSERT INTO zz_lost VALUES (?)"), {1});
        TestDb::cutConnection(db);
        try {
            Db::exec(db, QStringLiteral("INSERT INTO zz_lost VALUES (?)"), {2});
        } catch (const DbError &) {
            // code that goes on after an error of its own
        }
        // The rest of the transaction must not run on a new connection.
        Db::exec(db, QStringLiteral("INSERT INTO zz_lost VALUES (?)"), {3});
        tx.commit();
    }));
    EXPECT_EQ(messages().texts(), QStringList{DbConnectionLost::message()});
    EXPECT_EQ(rows(), 0);

    // Lost at the commit itself.
    {
        TransactionGuard tx(db);
        Db::exec(db, QStringLiteral("INSERT INTO zz_lost VALUES (?)"), {4});
        TestDb::cutConnection(db);
        EXPECT_THROW(tx.commit(), DbConnectionLost);
    }
    EXPECT_EQ(rows(), 0);
}

TEST_F(PostgresConnection, UnreachableServerOnReopeningIsReportedWithItsReasonUntilItAnswers)
{
    // A connection of its own whose port can be turned away from the server.
    const QString name = QStringLiteral("reopen_elsewhere");
    DataLink other = link();
    other.connectTimeout = 2;
    {
        QSqlDatabase c = Db::open(other, name);
        TestDb::cutConnection(c);
        EXPECT_THROW(Db::exec(c, QStringLiteral("SELECT 1")), DbConnectionLost);
        c.setPort(1); // the server is not back yet
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                Db::exec(c, QStringLiteral("SELECT 1"));
                ADD_FAILURE() << "reopened on a port nobody listens on";
            } catch (const DbConnectionLost &e) {
                EXPECT_NE(e.text(), DbConnectionLost::message());
                EXPECT_TRUE(e.text().startsWith(QStringLiteral("ارتباط با سرور بانک اطلاعاتی")))
                    << e.text().toStdString();
                EXPECT_TRUE(e.text().contains(other.dataSource)) << e.text().toStdString();
            }
            EXPECT_TRUE(Db::isConnected(c));
        }
        c.setPort(other.port); // back
        EXPECT_EQ(Db::scalar(c, QStringLiteral("SELECT 1")).toInt(), 1);
        EXPECT_EQ(Db::scalar(c, QStringLiteral("SHOW statement_timeout")).toString(), QStringLiteral("5min"));
    }
    Db::close(name);
}

TEST_F(PostgresConnection, StatementTimeoutAndKeepalivesComeFromTheDataLink)
{
    const QString name = QStringLiteral("short_timeout");
    DataLink quick = link();
    quick.statementTimeout = 1;
    quick.keepaliveIdle = 45;
    {
        QSqlDatabase c = Db::open(quick, name);
        const QVariant pid = Db::scalar(c, QStringLiteral("SELECT pg_backend_pid()"));
        QElapsedTimer timer;
        timer.start();
        try {
            Db::exec(c, QStringLiteral("SELECT pg_sleep(30)"));
            ADD_FAILURE() << "a statement outlived its timeout";
        } catch (const DbConnectionLost &) {
            ADD_FAILURE() << "a cancelled statement taken for a lost connection";
        } catch (const DbError &) {
        }
        EXPECT_LT(timer.elapsed(), 10000);
        // The connection stays as it was.
        EXPECT_EQ(Db::scalar(c, QStringLiteral("SELECT pg_backend_pid()")), pid);

        // Every connection to the server has keepalives, this one its own.
        const QList<int> idle = keepaliveIdleOfSocketsTo(quick.port);
        EXPECT_TRUE(idle.contains(45)) << idle.size();
        EXPECT_TRUE(idle.contains(DataLink::DefaultKeepaliveIdle)) << idle.size();
        EXPECT_FALSE(idle.contains(-1));
    }
    Db::close(name);
}

TEST_F(PostgresConnection, NoticesStayOffStandardError)
{
    const QByteArray printed = standardErrorOf([&] {
        Db::exec(db, QStringLiteral("CREATE TABLE IF NOT EXISTS zz_lost (n INTEGER)"));
        Db::exec(db, QStringLiteral("DROP TABLE IF EXISTS zz_none"));
        Migrator::apply(db);
    });
    EXPECT_TRUE(printed.isEmpty()) << printed.toStdString();
}
