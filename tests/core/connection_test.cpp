// The program's shared connection dropped by the PostgreSQL server while the
// main window runs (SQLite has no server; these tests skip there).

#include "TestDatabase.h"

#include "Unit_bank_hesabdari.h"
#include "windows/Unit_main_hesabdari.h"
#include "db/Database.h"
#include "ui/MessageService.h"
#include "workstation/Workstation.h"

#include <gtest/gtest.h>

namespace {

RecordingMessageService &messages() { return static_cast<RecordingMessageService &>(MessageService::instance()); }

// Builds a main window with its data modules on the test connection, so that a test can cut that
// connection under a running window.
class SharedConnectionLost : public DbTest {
protected:
    void SetUp() override
    {
        if (!TestDb::usingPostgres())
            GTEST_SKIP() << "SQLite has no server";
        DbTest::SetUp();
        messages().clear();
        window = std::make_unique<TForm_main>();
        auto *module = new Tbank(window.get());
        module->useConnection(db);
        // Installs the modules for the whole program; bank() in the test reaches the shared one.
        setDataModules(module, new Tbank_sanati(window.get()));
    }
    void TearDown() override
    {
        // gtest calls TearDown even after a skip in SetUp, when neither the window nor the base
        // fixture was set up.
        if (!TestDb::usingPostgres())
            return;
        window.reset();
        // Cleared so that no later test finds the modules of the window just destroyed.
        setDataModules(nullptr, nullptr);
        DbTest::TearDown();
    }
    std::unique_ptr<TForm_main> window;
};

} // namespace

TEST_F(SharedConnectionLost, HeartbeatOfAnIdleWorkstationReopensItQuietly)
{
    const QString key = window->workstation().addressText();
    WorkstationSessions::registerLogin(db, window->workstation(), QStringLiteral("1403/05/10"),
                                       QStringLiteral("10001"));
    // The row is aged to 100 seconds, so a time under 50 seconds old can come only from the
    // heartbeat.
    Db::exec(db,
             QStringLiteral("UPDATE pi_on SET time_refresh = LOCALTIMESTAMP - INTERVAL '100 seconds' WHERE pi_no = ?"),
             {key});
    // Must come after the login and the ageing, which still need the open connection.
    TestDb::cutConnection(db);

    // Nothing was asked of the workstation: the beat that meets the dropped
    // connection reopens it and refreshes the row, and says nothing.
    window->Timer_refresh_cient_timeTimer();
    EXPECT_EQ(messages().texts(), QStringList());
    EXPECT_TRUE(bank()->isConnected());
    EXPECT_EQ(Db::scalar(db,
                         QStringLiteral("SELECT COUNT(*) FROM pi_on WHERE pi_no = ? "
                                        "AND time_refresh > LOCALTIMESTAMP - INTERVAL '50 seconds'"),
                         {key})
                  .toInt(),
              1);

    // A second beat shows that the reopened connection goes on working, again without a message.
    window->Timer_refresh_cient_timeTimer();
    EXPECT_EQ(messages().texts(), QStringList());
    EXPECT_EQ(Db::scalar(db,
                         QStringLiteral("SELECT COUNT(*) FROM pi_on WHERE pi_no = ? "
                                        "AND time_refresh > LOCALTIMESTAMP - INTERVAL '50 seconds'"),
                         {key})
                  .toInt(),
              1);
}
