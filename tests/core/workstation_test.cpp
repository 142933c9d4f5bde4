#include "TestDatabase.h"
#include "workstation/Workstation.h"

#include "db/Database.h"
#include "ui/MessageService.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

int rows(const QSqlDatabase &db, const QString &where = QStringLiteral("1=1"), const QVariantList &binds = {})
{
    return Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM pi_on WHERE ") + where, binds).toInt();
}

// Makes a row look as if its workstation stopped refreshing it `seconds` ago
// (the server's clock, in the column's own form).
void ageRow(const QSqlDatabase &db, const QString &key, int seconds)
{
    const QString then = Db::isPostgres(db) ? QStringLiteral("LOCALTIMESTAMP - INTERVAL '%1 seconds'").arg(seconds)
                                            : QStringLiteral("datetime('now','localtime','-%1 seconds')").arg(seconds);
    Db::exec(db, QStringLiteral("UPDATE pi_on SET time_refresh = %1 WHERE pi_no = ?").arg(then), {key});
}

class WorkstationTest : public DbTest {
protected:
    const WorkstationIdentity a{QStringLiteral("ACC-01"), {QStringLiteral("192.168.1.10")}};
    const WorkstationIdentity b{QStringLiteral("ACC-02"), {QStringLiteral("192.168.1.11")}};
};

} // namespace

TEST(WorkstationIdentity, HostNameAndAddressesInAStableOrder)
{
    const WorkstationIdentity here = WorkstationIdentity::current();
    EXPECT_FALSE(here.machineName.isEmpty());
    EXPECT_EQ(here.machineName, GetMachineName());
    EXPECT_EQ(here.addresses, GetLocalAddresses()); // same order at every call
    const QString text = here.addressText();
    EXPECT_TRUE(text.startsWith(here.machineName + QStringLiteral("\r\n")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
    EXPECT_FALSE(here.addresses.contains(QStringLiteral("127.0.0.1")));
    EXPECT_FALSE(here.addresses.contains(QStringLiteral("::1")));

    // Two machines behind the same addresses still differ by name.
    const WorkstationIdentity one{QStringLiteral("PC1"), {QStringLiteral("10.0.0.5")}};
    const WorkstationIdentity two{QStringLiteral("PC2"), {QStringLiteral("10.0.0.5")}};
    EXPECT_NE(one.addressText(), two.addressText());
    EXPECT_EQ(one.addressText(), QStringLiteral("PC1\r\n10.0.0.5\r\n"));

    // The key never outgrows its column: whole lines are dropped.
    WorkstationIdentity many{QStringLiteral("HOST"), {}};
    for (int i = 0; i < 60; ++i)
        many.addresses << QStringLiteral("10.0.%1.%2").arg(i).arg(i + 100);
    const QString key = many.addressText();
    EXPECT_LE(key.size(), 500);
    EXPECT_TRUE(key.endsWith(QStringLiteral("\r\n")));
    EXPECT_TRUE(key.startsWith(QStringLiteral("HOST\r\n10.0.0.100\r\n")));
}

TEST_F(WorkstationTest, LoginMakesRenewsOrRefusesTheRow)
{
    using WorkstationSessions::Registration;
    EXPECT_EQ(WorkstationSessions::registerLogin(db, a, QStringLiteral("1403/01/01"), QStringLiteral("11111")),
              Registration::Made);
    EXPECT_EQ(rows(db, QStringLiteral("pi_no = ? AND active = TRUE AND user_name = '11111' AND name = 'ACC-01'"),
                   {a.addressText()}),
              1);

    // A row left over from a run that did not close: dates renewed, name and
    // user kept.
    Db::exec(db, QStringLiteral("UPDATE pi_on SET name = 'OLD', user_name = '99999' WHERE pi_no = ?"),
             {a.addressText()});
    ageRow(db, a.addressText(), 3600);
    EXPECT_EQ(WorkstationSessions::registerLogin(db, a, QStringLiteral("1403/02/02"), QStringLiteral("22222")),
              Registration::Renewed);
    EXPECT_EQ(rows(db,
                   QStringLiteral("pi_no = ? AND start_date = '1403/02/02' AND name = 'OLD' AND user_name = '99999'"),
                   {a.addressText()}),
              1);
    WorkstationSessions::heartbeat(db, b.addressText()); // a's renewed row is fresh
    EXPECT_EQ(rows(db), 1);

    // Switched off by an administrator: refused, and the row stays as it was.
    Db::exec(db, QStringLiteral("UPDATE pi_on SET active = FALSE WHERE pi_no = ?"), {a.addressText()});
    EXPECT_TRUE(WorkstationSessions::isSwitchedOff(db, a.addressText()));
    EXPECT_FALSE(WorkstationSessions::isSwitchedOff(db, b.addressText()));
    EXPECT_EQ(WorkstationSessions::registerLogin(db, a, QStringLiteral("1403/03/03"), QStringLiteral("11111")),
              Registration::Refused);
    EXPECT_EQ(rows(db, QStringLiteral("pi_no = ? AND active = FALSE AND start_date = '1403/02/02'"), {a.addressText()}),
              1);

    // Closing keeps a switched-off row and deletes an active one.
    EXPECT_EQ(WorkstationSessions::removeOwnRow(db, a.addressText()), 0);
    WorkstationSessions::registerLogin(db, b, QStringLiteral("1403/03/03"), QStringLiteral("11111"));
    EXPECT_EQ(WorkstationSessions::removeOwnRow(db, b.addressText()), 1);
    EXPECT_EQ(rows(db), 1);
}

TEST_F(WorkstationTest, TwoWorkstationsKeepTheirOwnRowsAndOnlyIdleOnesGo)
{
    const QString second = connectionName + QStringLiteral("_b");
    {
        QSqlDatabase other = TestDb::openSecond(connectionName, second);
        ASSERT_TRUE(other.isOpen());
        // Both log in, each on its own connection.
        WorkstationSessions::registerLogin(db, a, QStringLiteral("1403/01/01"), QStringLiteral("11111"));
        WorkstationSessions::registerLogin(other, b, QStringLiteral("1403/01/01"), QStringLiteral("22222"));
        EXPECT_EQ(rows(db), 2);
        EXPECT_EQ(rows(other), 2);

        // Well inside the idle time: neither heartbeat touches the other's row.
        ageRow(db, b.addressText(), 300);
        for (int i = 0; i < 3; ++i) {
            WorkstationSessions::heartbeat(db, a.addressText());
            WorkstationSessions::heartbeat(other, b.addressText());
        }
        EXPECT_EQ(rows(db, QStringLiteral("pi_no = ?"), {a.addressText()}), 1);
        EXPECT_EQ(rows(db, QStringLiteral("pi_no = ?"), {b.addressText()}), 1);

        // A third workstation stopped without closing 525 seconds ago, a
        // fourth one just inside the limit, a fifth is switched off.
        const WorkstationIdentity dead{QStringLiteral("DEAD"), {QStringLiteral("10.0.0.3")}};
        const WorkstationIdentity late{QStringLiteral("LATE"), {QStringLiteral("10.0.0.4")}};
        const WorkstationIdentity off{QStringLiteral("OFF"), {QStringLiteral("10.0.0.5")}};
        for (const auto *w : {&dead, &late, &off})
            WorkstationSessions::registerLogin(other, *w, QStringLiteral("1403/01/01"), QStringLiteral("33333"));
        ageRow(other, dead.addressText(), 525); // SQLite keeps whole seconds
        ageRow(other, late.addressText(), 510);
        ageRow(other, off.addressText(), 100000);
        Db::exec(other, QStringLiteral("UPDATE pi_on SET active = FALSE WHERE pi_no = ?"), {off.addressText()});

        WorkstationSessions::heartbeat(db, a.addressText());
        EXPECT_EQ(rows(other, QStringLiteral("pi_no = ?"), {dead.addressText()}), 0);
        EXPECT_EQ(rows(other, QStringLiteral("pi_no = ?"), {late.addressText()}), 1);
        EXPECT_EQ(rows(other, QStringLiteral("pi_no = ?"), {off.addressText()}), 1);
        EXPECT_EQ(rows(other, QStringLiteral("pi_no = ?"), {b.addressText()}), 1);

        // The heartbeat never makes a row: a deleted row stays deleted.
        Db::exec(other, QStringLiteral("DELETE FROM pi_on WHERE pi_no = ?"), {b.addressText()});
        WorkstationSessions::heartbeat(other, b.addressText());
        EXPECT_EQ(rows(db, QStringLiteral("pi_no = ?"), {b.addressText()}), 0);
    }
    Db::close(second);
}

namespace {
// A box that stays open while the next timer tick comes: the heartbeat runs
// again from inside show(), as a timer would during a modal box.
class ReentrantMessages : public RecordingMessageService {
public:
    std::function<void()> whileOpen;
    void show(Kind kind, const QString &text, const QString &title) override
    {
        RecordingMessageService::show(kind, text, title);
        if (whileOpen) {
            auto again = std::move(whileOpen);
            again();
            again();
        }
    }
};
} // namespace

TEST_F(WorkstationTest, UnreachableDatabaseDoesNotStackMessageBoxes)
{
    auto service = std::make_unique<ReentrantMessages>();
    ReentrantMessages *boxes = service.get();
    auto previous = MessageService::install(std::move(service));
    db.close(); // the server went away
    bool first = true;
    boxes->whileOpen = [&] { first = WorkstationSessions::runHeartbeat(db, a.addressText()) && first; };
    EXPECT_FALSE(WorkstationSessions::runHeartbeat(db, a.addressText()));
    EXPECT_FALSE(first);
    EXPECT_EQ(boxes->shown.size(), 1);
    // Once the box is closed, the next failure is shown again.
    EXPECT_FALSE(WorkstationSessions::runHeartbeat(db, a.addressText()));
    EXPECT_EQ(boxes->shown.size(), 2);
    MessageService::install(std::move(previous));
    db.open();
}

TEST_F(WorkstationTest, AServerRestartWhileIdleIsMetQuietlyByTheHeartbeatAndTheClosing)
{
    if (!TestDb::usingPostgres())
        GTEST_SKIP() << "SQLite has no server";
    auto &boxes = static_cast<RecordingMessageService &>(MessageService::instance());
    boxes.shown.clear();
    WorkstationSessions::registerLogin(db, a, QStringLiteral("1403/05/01"), QStringLiteral("1"));
    ageRow(db, a.addressText(), 100);
    // The server drops the connection of an idle workstation (a restart):
    // the keep-alive reopens it and nothing is shown, since nothing was asked.
    TestDb::cutConnection(db);
    EXPECT_TRUE(WorkstationSessions::runHeartbeat(db, a.addressText()));
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.texts().join(QLatin1Char('\n')).toStdString();
    // Refreshed by it.
    EXPECT_EQ(rows(db, QStringLiteral("pi_no = ? AND time_refresh > LOCALTIMESTAMP - INTERVAL '50 seconds'"),
                   {a.addressText()}),
              1);
    // Dropped again before the program closes: its row still goes.
    TestDb::cutConnection(db);
    EXPECT_EQ(WorkstationSessions::removeOwnRow(db, a.addressText()), 1);
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST(RemoteClose, TheFileClosesEveryComputerItDoesNotList)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("exit.txt"));
    EXPECT_EQ(RemoteClose::check(folder.path(), QStringLiteral("ACC-01")), RemoteClose::Result::NoFile);
    struct Case {
        QByteArray content;
        RemoteClose::Result result;
    };
    const Case cases[] = {
        {"", RemoteClose::Result::NotListed},
        {"ACC-01\n", RemoteClose::Result::Listed},
        {"SERVER\r\n   ACC-01  \r\nOTHER", RemoteClose::Result::Listed},
        {"acc-01\n", RemoteClose::Result::NotListed}, // letter case counts
        {"ACC-011\nACC-0\n", RemoteClose::Result::NotListed},
    };
    for (const Case &c : cases) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.content);
        f.close();
        EXPECT_EQ(RemoteClose::check(folder.path(), QStringLiteral(" ACC-01 ")), c.result) << c.content.toStdString();
    }
    // A file that exists but cannot be read is reported, not taken as a list.
    QFile::remove(path);
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("exit.txt")));
    EXPECT_THROW(RemoteClose::check(folder.path(), QStringLiteral("ACC-01")), UserError);
}
