/*
 * Starts the main window in a temporary folder and checks what each of its two start steps leaves
 * behind. FormCreate() needs server.udl, and Timer1Timer() then needs Tondrel.udl, opens the
 * database and announces the login. The tests take these files away or spoil them one at a time
 * and read the outcome from the return values, the recorded messages and the global
 * ExitCleanupState.
 */
#include "JalaliDate.h"
#include "Session.h"
#include "Unit_bank_hesabdari.h"
#include "windows/Unit_main_hesabdari.h"
#include "db/DataLink.h"
#include "ui/MessageService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The cast is unchecked, so the program running these tests must have installed a
// RecordingMessageService beforehand.
RecordingMessageService &messages() { return static_cast<RecordingMessageService &>(MessageService::instance()); }

// Runs the main window in a program folder of its own.
class MainWindowStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = QDir::currentPath();
        QDir::setCurrent(folder.path());
        messages().clear();
        // A global that outlives each window; without the reset a test would start from the value
        // the previous one left.
        ExitCleanupState = 0;
    }
    void TearDown() override
    {
        // Leaves the folder before the QTemporaryDir member removes it, so the process is never
        // left in a deleted current directory.
        QDir::setCurrent(previous);
        setDataModules(nullptr, nullptr);
    }
    // The link holds a relative database name, so the database appears in the current folder,
    // which SetUp() has set.
    void writeUdl(const QString &name) { DataLink::sqlite(QStringLiteral("tondrel.db")).write(folder.filePath(name)); }
    QTemporaryDir folder;
    QString previous;
};

} // namespace

TEST_F(MainWindowStart, OpensTheDatabaseAndShowsTodayInTheStatusBar)
{
    writeUdl(QStringLiteral("server.udl"));
    writeUdl(QStringLiteral("Tondrel.udl"));
    TForm_main window;
    bool reached = false;
    QObject::connect(&window, &TForm_main::loginReached, [&] { reached = true; });
    ASSERT_TRUE(window.FormCreate());
    EXPECT_EQ(ExitCleanupState, 1);
    ASSERT_TRUE(window.Timer1Timer()) << messages().last().toStdString();
    EXPECT_TRUE(reached);
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("tondrel.db"))));
    const QString today = Jalali::fromDate(QDate::currentDate());
    EXPECT_EQ(window.statusPanel(1)->text(), today);
    EXPECT_EQ(GetToday(), today);
    EXPECT_EQ(window.statusPanel(2)->text(), Jalali::dayName(QDate::currentDate()));
    EXPECT_TRUE(today.startsWith(QStringLiteral("14"))); // four-digit year, not "13" + two digits
    window.close();
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("setting.txt"))));
}

TEST_F(MainWindowStart, MissingDataLinkFilesEndTheProgramWithTheirMessages)
{
    {
        TForm_main window;
        EXPECT_FALSE(window.FormCreate());
        const QString expected = TForm_main::missingFileMessage(
            QStringLiteral(" فايل پيدا نشد ") + Isolate(QDir::toNativeSeparators(window.serverUdlPath())));
        EXPECT_EQ(messages().last(), expected);
        // The fixed opening is spelled out because the comparison above takes its text from the
        // window's own function and would follow a change of wording.
        EXPECT_TRUE(messages().last().startsWith(
            QStringLiteral("خطاي مربوط به ارتباط با ديتا بيس. لطفا با شرکت تندرل رايانه تماس بگيريد\r")));
    }
    writeUdl(QStringLiteral("server.udl"));
    {
        TForm_main window;
        ASSERT_TRUE(window.FormCreate());
        // With server.udl in place FormCreate() passes, and the missing second file shows up one
        // step later.
        EXPECT_FALSE(window.Timer1Timer());
        EXPECT_TRUE(messages().last().endsWith(QStringLiteral("\r موجود نمي باشد tondrel.udl فايل ")));
        EXPECT_EQ(ExitCleanupState, 2);
    }
}

TEST_F(MainWindowStart, MalformedDataLinkStopsBeforeTheLogin)
{
    writeUdl(QStringLiteral("server.udl"));
    QFile f(folder.filePath(QStringLiteral("Tondrel.udl")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[oledb]\nProvider=SQLOLEDB.1;Data Source=.\n");
    // Closing flushes the buffered text to disk before the window reads it.
    f.close();
    TForm_main window;
    bool reached = false;
    QObject::connect(&window, &TForm_main::loginReached, [&] { reached = true; });
    ASSERT_TRUE(window.FormCreate());
    EXPECT_FALSE(window.Timer1Timer());
    EXPECT_FALSE(reached);
    EXPECT_TRUE(messages().last().contains(QStringLiteral("SQLOLEDB.1")));
}
