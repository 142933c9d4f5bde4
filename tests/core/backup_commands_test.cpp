// The backup commands of the main window on the test's database.
#include "ProgramTest.h"

#include "Session.h"
#include "Unit_bank_hesabdari.h"
#include "backup/Backup.h"
#include "db/Database.h"
#include "db/DbTexts.h"
#include "ui/MessageService.h"
#include "windows/Unit_main_hesabdari.h"
#include "windows/backup/BackupCommands.h"
#include "windows/settings/Unit_setting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// The kinds of the recorded messages in order, without the questions. Tests can then expect
// exactly one error however many confirmations came before it.
QList<MessageService::Kind> kinds()
{
    QList<MessageService::Kind> list;
    for (const auto &m : recordedMessages().shown)
        if (m.kind != MessageService::Kind::Question)
            list << m.kind;
    return list;
}

// Gives each test a main window whose database is named acc and whose backup folder lies inside
// the temporary program folder. The file dialogs are replaced by functions that return saveAs and
// openFile, so a test picks a file by setting those before it calls a command.
class BackupCommandsTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        Session().todayDate = QStringLiteral("1403/05/10");
        writeDataLink(QStringLiteral("Tondrel.udl"));
        writeDataLink(QStringLiteral("server.udl"));
        // Must be written and closed before FormCreate reads it. The fifth line, acc, becomes both
        // the subfolder and the file name prefix of the automatic backups.
        QFile prefs(folder.filePath(QStringLiteral("setting.txt")));
        ASSERT_TRUE(prefs.open(QIODevice::WriteOnly));
        prefs.write("WEB2 (internal)\r\n0\r\n0\r\n-1\r\nacc\r\n0\r\n1\r\n");
        prefs.close();
        window = std::make_unique<TForm_main>();
        ASSERT_TRUE(window->FormCreate());
        Tbank *module = attachDataModules(window.get());
        // The update does nothing when the setting table has no row; the insert below covers that
        // case. Either way the folder is stored before the datasets are opened.
        Db::exec(db, QStringLiteral("UPDATE setting SET drive = ?"), {folder.filePath(QStringLiteral("backups"))});
        if (Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM setting")).toInt() == 0)
            Db::exec(db, QStringLiteral("INSERT INTO setting (k, drive) VALUES ('1', ?)"),
                     {folder.filePath(QStringLiteral("backups"))});
        module->openStartupDatasets();
        LoadSettingsIntoForm(db);
        // The original choosers are kept because the replacements capture this fixture and must
        // not remain after it is destroyed.
        savedSave = BackupCommands::chooseBackupFile();
        savedOpen = BackupCommands::chooseRestoreFile();
        // The lambda returns saveAs as it stands when the command runs, so one test can use
        // several targets in turn.
        BackupCommands::chooseBackupFile() = [this](QWidget *) { return saveAs; };
        BackupCommands::chooseRestoreFile() = [this](QWidget *) { return openFile; };
    }
    // Hooks go back first, then the window is destroyed, and only then is the database beneath it
    // taken down.
    void TearDown() override
    {
        BackupCommands::chooseBackupFile() = savedSave;
        BackupCommands::chooseRestoreFile() = savedOpen;
        window.reset();
        ProgramTest::TearDown();
    }
    // Counts through the data module's connection and not the fixture's own, so a right answer
    // after a backup or restore also shows that the program's connection still works.
    int grades()
    {
        return Db::scalar(bank()->connection(), QStringLiteral("SELECT COUNT(*) FROM AccessGrade")).toInt();
    }
    // The pattern uses file wildcards. Only the folder backups/acc is searched, so a manual backup
    // saved elsewhere isn't counted.
    QStringList backupsOf(const QString &pattern)
    {
        return QDir(folder.filePath(QStringLiteral("backups/acc"))).entryList({pattern}, QDir::Files);
    }
    QString saveAs;
    QString openFile;
    std::unique_ptr<TForm_main> window;
    std::function<QString(QWidget *)> savedSave, savedOpen;
};

} // namespace

// The row count tells the states apart: 1 when the manual backup is taken, 2 just before the
// restore, 1 after it, and 2 again once the automatic backup is restored.
TEST_F(BackupCommandsTest, BackupThenRestoreBringsTheOldStateBackAndEndsTheProgram)
{
    ExitCleanupState = 1;
    Db::exec(db, QStringLiteral("INSERT INTO AccessGrade (code, name) VALUES (1, 'a')"));
    saveAs = folder.filePath(QStringLiteral("manual.bak"));
    BackupCommands::N91Click(*window);
    EXPECT_EQ(said(), QStringList{QStringLiteral("عمليلت پشتيبان گيري با موفقيت به اتمام رسيد")});
    ASSERT_TRUE(QFileInfo(saveAs).isFile());
    // The shared connection stays open and usable.
    EXPECT_EQ(grades(), 1);

    // This row exists only after the manual backup, so the restore must remove it.
    Db::exec(db, QStringLiteral("INSERT INTO AccessGrade (code, name) VALUES (2, 'b')"));
    openFile = saveAs;
    messages().clear();
    BackupCommands::N92Click(*window);
    // A successful restore shows no closing message. Its sign is the exit state, which goes from 1
    // to 2.
    EXPECT_TRUE(said().isEmpty()) << messages().last().toStdString();
    EXPECT_EQ(grades(), 1);
    EXPECT_EQ(ExitCleanupState, 2);
    // The date 1403/05/10 appears without slashes as 14030510. The time is the real clock time, so
    // it is matched by a wildcard.
    const QStringList before =
        backupsOf(QStringLiteral("acc_backup before restore backup date is 14030510 time is *.bak"));
    ASSERT_EQ(before.size(), 1);
    // The state before the restore is in that file.
    Backup::restore(DataLink::read(window->serverUdlPath()),
                    folder.filePath(QStringLiteral("backups/acc/")) + before[0]);
    EXPECT_EQ(grades(), 2);
}

// Three ways for a command to end early: a target folder that isn't there, a file that is no
// backup, and a declined question. None may change the single row in AccessGrade.
TEST_F(BackupCommandsTest, FailuresShowTheirTextAndLeaveTheDatabaseAsItWas)
{
    Db::exec(db, QStringLiteral("INSERT INTO AccessGrade (code, name) VALUES (1, 'a')"));
    // A backup into a folder that does not exist.
    saveAs = folder.filePath(QStringLiteral("missing/manual.bak"));
    BackupCommands::N91Click(*window);
    // Exactly one error and no success message beside it.
    EXPECT_EQ(kinds(), QList<MessageService::Kind>{MessageService::Kind::Error});
    EXPECT_FALSE(QFileInfo::exists(saveAs));

    // A restore of a file that is no backup: refused, nothing replaced, the
    // session still works.
    QFile junk(folder.filePath(QStringLiteral("junk.bak")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a backup");
    // Closed here so that the text is on disk before the restore reads it.
    junk.close();
    openFile = junk.fileName();
    messages().clear();
    BackupCommands::N92Click(*window);
    EXPECT_EQ(kinds(), QList<MessageService::Kind>{MessageService::Kind::Error});
    EXPECT_EQ(grades(), 1);

    // Declining a question restores nothing and takes no backup.
    messages().clear();
    // One queued no is enough to stop the command.
    messages().answers = {false};
    BackupCommands::N92Click(*window);
    EXPECT_EQ(ExitCleanupState, 2);
    // The safety backup is taken before the chosen file is refused, so the refused restore left
    // one file. The declined attempt must not add a second.
    EXPECT_EQ(backupsOf(QStringLiteral("*.bak")).size(), 1); // the one before the refused restore
}

// Covers the backup taken on exit: into the configured folder, into the program folder, and
// failing. Success is silent, so the first case looks for the file and expects no message.
TEST_F(BackupCommandsTest, ExitBackupIsNamedAfterTheDatabaseOrSaysItFailed)
{
    BackupCommands::ExitBackup(*window);
    EXPECT_TRUE(said().isEmpty());
    // The six question marks stand for hours, minutes and seconds with two digits each.
    const QStringList taken = backupsOf(QStringLiteral("acc_backup date is 14030510 time is ??????.bak"));
    EXPECT_EQ(taken.size(), 1);
    // Without a backup folder the program folder takes the backups.
    Db::exec(db, QStringLiteral("UPDATE setting SET drive = NULL"));
    // This one goes to acc directly under the program folder, while the first went to backups/acc.
    // That is why each place holds exactly one file.
    BackupCommands::ExitBackup(*window);
    EXPECT_EQ(
        QDir(folder.filePath(QStringLiteral("acc"))).entryList({QStringLiteral("acc_backup date is *.bak")}).size(), 1);

    // A server.udl that names no reachable database: the message, and the
    // program still ends.
    DataLink broken = DataLink::read(window->serverUdlPath());
    // The two kinds of database fail differently: for SQLite a path in a folder that doesn't
    // exist, for a server a database name it doesn't have.
    if (broken.provider == DataLink::Provider::SQLite)
        broken.dataSource = folder.filePath(QStringLiteral("nowhere/x.db"));
    else
        broken.database = QStringLiteral("no_such_database_here");
    // The exit backup takes its link from this file at the time of the call, so rewriting it is
    // enough; the window's open connection isn't touched.
    broken.write(window->serverUdlPath());
    BackupCommands::ExitBackup(*window);
    EXPECT_EQ(said(), QStringList{Backup::exitBackupFailedMessage()});
}

// Writing a backup over the live database file would destroy the data being saved. The comparison
// must see through a symbolic link, since the alias has a different path but leads to the same
// file.
TEST_F(BackupCommandsTest, ABackupChosenOverTheDatabaseIsRefusedAndNothingIsWritten)
{
    if (TestDb::usingPostgres())
        GTEST_SKIP() << "PostgreSQL's files are the server's";
    Db::exec(db, QStringLiteral("INSERT INTO AccessGrade (code, name) VALUES (1, 'a')"));
    const QString file = DataLink::read(window->serverUdlPath()).sqliteFile();
    // The database itself, and another name of it in the program folder.
    const QString alias = folder.filePath(QStringLiteral("tondrel.bak"));
    std::filesystem::create_symlink(file.toStdString(), alias.toStdString());
    for (const QString &target : {file, alias}) {
        saveAs = target;
        messages().clear();
        BackupCommands::N91Click(*window);
        EXPECT_EQ(kinds(), QList<MessageService::Kind>{MessageService::Kind::Error});
        // Only the start is compared, leaving room for details after the fixed text.
        EXPECT_TRUE(said().value(0).startsWith(DbText::DatabaseFileChosen)) << target.toStdString();
    }
    // The refusal must come before any write, so the file is still a sound SQLite database and its
    // row is still there.
    EXPECT_EQ(Db::scalar(db, QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    EXPECT_EQ(grades(), 1);
}
