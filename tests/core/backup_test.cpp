/*
 * Tests the backup functions without any window. They work from a DataLink and connect by
 * themselves, while the fixture keeps its own connection open; the tests use that connection to
 * see whether a restore took effect or a refusal left everything alone. The usual pattern is to
 * insert a row, back up, insert another and restore, so that the number of rows in AccessGrade
 * tells which state is live. Refusals arrive as BackupError, and exit backups report an outcome
 * value with an optional file name and error text.
 */
#include "TestDatabase.h"

#include "backup/Backup.h"
#include "db/DataLink.h"
#include "db/Database.h"
#include "db/DbTexts.h"
#include "db/Migrator.h"
#include "ui/MessageService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

class BackupTest : public DbTest {
protected:
    // Describes the fixture's own database as a link. The section header is put in front because
    // the text from TestDb is parsed here as the content of a data-link file.
    DataLink link() const
    {
        return DataLink::parse(QByteArray("[oledb]\n") + TestDb::dataLinkText(connectionName).toUtf8());
    }
    // Uses the connection opened before the backup or restore, so it also shows that a restored
    // state is visible to a session already running.
    int grades() { return Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM AccessGrade")).toInt(); }
    // Deleted with its content when the test ends. Files placed outside it must be removed by the
    // test itself.
    QTemporaryDir dir;
};

} // namespace

TEST(BackupNames, FileNamesAndTheDatabaseNamePart)
{
    // Single digits on purpose: 9:05:07 must become 090507, since the names rely on two digits for
    // each part.
    const QTime t(9, 5, 7);
    EXPECT_EQ(
        Backup::exitBackupFile(QStringLiteral("/srv/bak"), QStringLiteral("abc"), QStringLiteral("1392/01/15"), t),
        QStringLiteral("/srv/bak/abc/abc_backup date is 13920115 time is 090507.bak"));
    EXPECT_EQ(Backup::beforeRestoreFile(QStringLiteral("D:/b"), QStringLiteral("abc"), QStringLiteral("1403/12/30"),
                                        QTime(23, 59, 59)),
              QStringLiteral("D:/b/abc/abc_backup before restore backup date is 14031230 time is 235959.bak"));
    // Path separators, reserved characters and line breaks each become an underscore, and leading
    // dots and blanks are dropped. So "../../etc/x" turns into ".._.._etc_x" and then "_.._etc_x",
    // which can't climb out of the backup folder. If nothing is left, the name is "database".
    // Persian letters and inner spaces stay.
    const std::pair<const char *, const char *> names[] = {{"database", "database"},
                                                           {"حسابداری ۱۴۰۳", "حسابداری ۱۴۰۳"},
                                                           {"../../etc/x", "_.._etc_x"},
                                                           {"a\\b:c*d?e\"f<g>h|i", "a_b_c_d_e_f_g_h_i"},
                                                           {"  ..", "database"},
                                                           {"", "database"},
                                                           {"x\ny", "x_y"}};
    for (const auto &[in, out] : names)
        EXPECT_EQ(Backup::safeDatabaseName(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

TEST_F(BackupTest, RestoreBringsBackTheBackedUpState)
{
    ASSERT_TRUE(dir.isValid());
    Db::exec(db, QStringLiteral("INSERT INTO AccessGrade (code, name) VALUES (1, 'a')"));
    const QString file = dir.filePath(QStringLiteral("one.bak"));
    Backup::backup(link(), file);
    ASSERT_TRUE(QFileInfo(file).isFile());
    // The backup is written under a .part name first; after success only the final name may exist.
    EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral(".part")));
    // A second backup over the same file replaces it.
    Backup::backup(link(), file);

    // Added after both backups, so the restore has something to take away: 2 rows before, 1 after.
    Db::exec(db, QStringLiteral("INSERT INTO AccessGrade (code, name) VALUES (2, 'b')"));
    ASSERT_EQ(grades(), 2);
    Backup::restore(link(), file);
    EXPECT_EQ(grades(), 1);
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT name FROM AccessGrade WHERE code = 1")).toString(),
              QStringLiteral("a"));
}

// Tries three wrong files: plain text, a database without this system's tables, and a path where
// no file exists. Both the check and the restore must refuse them, and the row in AccessGrade must
// survive.
TEST_F(BackupTest, AFileThatIsNotABackupIsRefusedBeforeAnythingIsReplaced)
{
    ASSERT_TRUE(dir.isValid());
    Db::exec(db, QStringLiteral("INSERT INTO AccessGrade (code, name) VALUES (1, 'a')"));
    QFile text(dir.filePath(QStringLiteral("notes.bak")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write(QByteArray(8192, 'x'));
    text.close();
    // A database of the other kind: an empty SQLite file, or (on SQLite) a
    // database without this system's tables.
    const QString foreign = dir.filePath(QStringLiteral("foreign.bak"));
    {
        // The inner block ends the life of this handle before the connection is closed by name; Qt
        // complains when a connection is removed while a handle still uses it.
        const QSqlDatabase other = Db::open(DataLink::sqlite(foreign), QStringLiteral("foreign"));
        Db::exec(other, QStringLiteral("CREATE TABLE t (a INTEGER)"));
    }
    Db::close(QStringLiteral("foreign"));
    for (const QString &file : {text.fileName(), foreign, dir.filePath(QStringLiteral("missing.bak"))}) {
        EXPECT_THROW(Backup::checkBackupFile(link(), file), Backup::BackupError) << file.toStdString();
        QStringList logged;
        // Catches what would go to the query log. The lambda refers to logged, which lives for one
        // pass of the loop, so the previous sink is put back before the pass ends.
        const EngineTextSink previous =
            SetEngineTextSink([&logged](const QString &text, const QString &) { logged << text; });
        try {
            Backup::restore(link(), file);
            // Records the failure without leaving the test, so the sink is still restored and the
            // other files are still tried.
            ADD_FAILURE() << "restored " << file.toStdString();
        } catch (const Backup::BackupError &e) {
            // Persian first, the file named; the engine's or the tool's
            // words only in the query log.
            EXPECT_TRUE(e.text().startsWith(QStringLiteral("اين فايل، فايل پشتيبان اين نرم افزار نمي باشد")) ||
                        e.text().startsWith(QStringLiteral("فايل پشتيبان پيدا نشد")))
                << e.text().toStdString();
            EXPECT_TRUE(e.text().contains(file));
            // The user's message must not carry engine or tool wording, whatever its case.
            for (const char *engine : {"not a database", "error", "pg_restore", "no such"})
                EXPECT_FALSE(e.text().contains(QLatin1String(engine), Qt::CaseInsensitive)) << e.text().toStdString();
        }
        SetEngineTextSink(previous);
        // Only for the text file is a log entry required; the other two may be refused without the
        // engine having said anything.
        if (file == text.fileName()) {
            EXPECT_FALSE(logged.isEmpty()); // what the engine or the tool said
        }
        EXPECT_EQ(grades(), 1);
    }
}

// Builds a database that looks three schema versions ahead, backs it up, and then turns the live
// one back to the known version. Opening such a database and restoring or checking such a backup
// must both be refused with a text that names both versions.
TEST_F(BackupTest, ABackupOrADatabaseOfANewerProgramIsRefusedNamingBothVersions)
{
    ASSERT_TRUE(dir.isValid());
    Db::exec(db, QStringLiteral("INSERT INTO AccessGrade (code, name) VALUES (1, 'a')"));
    // A newer program added a migration with a column this one does not know.
    const int known = Migrator::knownVersion();
    // Derived from the known version, so the test still describes a newer database after further
    // migrations are added.
    const QString newer = DbText::SchemaVersion(known + 3);
    Db::exec(db, QStringLiteral("ALTER TABLE AccessGrade ADD COLUMN future_note VARCHAR(10)"));
    Db::exec(db, QStringLiteral("INSERT INTO schema_version (version, name, applied_at) VALUES (?, 'future', 'x')"),
             {known + 3});
    // Opened by this program: refused, nothing applied.
    try {
        Migrator::apply(db);
        ADD_FAILURE() << "a newer database was opened";
    } catch (const DbError &e) {
        // The whole text is compared, with the newer version first and the known one second. It is
        // the program's own message, so it must not be marked as engine text.
        EXPECT_EQ(e.text(), DbText::NewerDatabase.arg(newer, DbText::SchemaVersion(known)));
        EXPECT_FALSE(e.isEngineText());
    }
    const QString file = dir.filePath(QStringLiteral("newer.bak"));
    // Taking a backup of a newer database is allowed; only opening and restoring it are refused.
    Backup::backup(link(), file);
    // Back to what this program knows, with a row of its own.
    Db::exec(db, QStringLiteral("DELETE FROM schema_version WHERE version = ?"), {known + 3});
    Db::exec(db, QStringLiteral("ALTER TABLE AccessGrade DROP COLUMN future_note"));
    // The live database now has two rows and the backup one, so the final count reveals whether
    // anything was replaced.
    Db::exec(db, QStringLiteral("INSERT INTO AccessGrade (code, name) VALUES (2, 'b')"));
    // Zero migrations applied: removing the added version row and column really brought the
    // database back to the known state.
    EXPECT_EQ(Migrator::apply(db), 0);
    const QString says =
        DbText::NewerBackup.arg(newer, DbText::SchemaVersion(known)) + QLatin1Char('\n') + Isolate(file);
    // Both ways in must give the same text, the check alone and the restore itself.
    for (const bool restoring : {false, true}) {
        try {
            if (restoring)
                Backup::restore(link(), file);
            else
                Backup::checkBackupFile(link(), file);
            ADD_FAILURE() << "a newer backup was accepted";
        } catch (const Backup::BackupError &e) {
            EXPECT_EQ(e.text(), says);
        }
    }
    EXPECT_EQ(grades(), 2);
    // The version table is untouched as well; a restored backup would have brought in the version
    // three steps ahead.
    EXPECT_EQ(Migrator::appliedVersions(db).last(), known);
}

// The outcome Taken comes with the file's path, while NoFolder leaves the path alone. The database
// name gets a subfolder of its own, which is created along with the backup folder.
TEST_F(BackupTest, ExitBackupNamedAsSpecifiedOrNoneWithoutAFolder)
{
    ASSERT_TRUE(dir.isValid());
    const QString drive = dir.filePath(QStringLiteral("backups"));
    QString file;
    EXPECT_EQ(Backup::takeExitBackup(link(), drive, QStringLiteral("abc"), QStringLiteral("1392/01/15"), QTime(8, 1, 2),
                                     &file),
              Backup::ExitBackup::Taken);
    EXPECT_EQ(file, drive + QStringLiteral("/abc/abc_backup date is 13920115 time is 080102.bak"));
    EXPECT_TRUE(QFileInfo(file).isFile());
    // Throws if the file isn't a usable backup, which would fail the test, so no expectation is
    // needed around it.
    Backup::checkBackupFile(link(), file);

    // A folder that cannot be made (its parent is a file): no backup.
    QFile blocker(dir.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Cleared because it still holds the path from the first backup; otherwise the check for an
    // empty path would prove nothing.
    file.clear();
    EXPECT_EQ(Backup::takeExitBackup(link(), blocker.fileName() + QStringLiteral("/sub"), QStringLiteral("abc"),
                                     QStringLiteral("1392/01/15"), QTime(8, 1, 2), &file),
              Backup::ExitBackup::NoFolder);
    EXPECT_TRUE(file.isEmpty());
    // An empty folder gives NoFolder here. Choosing another place to save is left to the caller.
    EXPECT_EQ(
        Backup::takeExitBackup(link(), QString(), QStringLiteral("abc"), QStringLiteral("1392/01/15"), QTime(8, 1, 2)),
        Backup::ExitBackup::NoFolder);
}

// Here the folder can be made but the database can't be reached, so the outcome is Failed and not
// NoFolder, and the reason comes back through the last argument.
TEST_F(BackupTest, AFailedBackupLeavesNoFileAndSaysWhy)
{
    ASSERT_TRUE(dir.isValid());
    DataLink broken = link();
    if (broken.provider == DataLink::Provider::SQLite)
        broken.dataSource = dir.filePath(QStringLiteral("no/such/folder/x.db"));
    else
        broken.database = QStringLiteral("no_such_database_here");
    const QString file = dir.filePath(QStringLiteral("x.bak"));
    QString error;
    EXPECT_EQ(Backup::takeExitBackup(broken, dir.path(), QStringLiteral("abc"), QStringLiteral("1392/01/15"),
                                     QTime(8, 1, 2), nullptr, &error),
              Backup::ExitBackup::Failed);
    EXPECT_FALSE(error.isEmpty());
    // Neither a finished file nor a partial one may remain, since either could later be taken for
    // a good backup.
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("abc"))).isEmpty());
}

// Tries six names with three operations, 18 refusals in all. The names are the database file, the
// three companion files SQLite may keep beside it, a hard link and a symbolic link. Comparing
// paths alone wouldn't catch the two links.
TEST_F(BackupTest, TheDatabaseByAnyOfItsNamesIsNeitherTargetNorSource)
{
    if (TestDb::usingPostgres())
        GTEST_SKIP() << "PostgreSQL's files are the server's";
    ASSERT_TRUE(dir.isValid());
    Db::exec(db, QStringLiteral("INSERT INTO AccessGrade (code, name) VALUES (1, 'a')"));
    const QString file = QFileInfo(link().sqliteFile()).absoluteFilePath();
    // Other names of it: a hard link beside it (same file system), a
    // symbolic link elsewhere.
    namespace fs = std::filesystem;
    // A hard link can't cross file systems, so it is placed next to the database and not in the
    // temporary folder.
    const QString hard = file + QStringLiteral(".bak");
    const QString soft = dir.filePath(QStringLiteral("alias.bak"));
    fs::create_hard_link(file.toStdString(), hard.toStdString());
    fs::create_symlink(file.toStdString(), soft.toStdString());
    const QString names[] = {
        file, file + QStringLiteral("-wal"), file + QStringLiteral("-shm"), file + QStringLiteral("-journal"), hard,
        soft};
    // Each operation is wrapped in a function taking only the file, so one loop can run them all;
    // the label says in a failure which one it was.
    const std::pair<const char *, std::function<void(const QString &)>> uses[] = {
        {"backup", [&](const QString &f) { Backup::backup(link(), f); }},
        {"restore", [&](const QString &f) { Backup::restore(link(), f); }},
        {"check", [&](const QString &f) { Backup::checkBackupFile(link(), f); }},
    };
    for (const QString &name : names)
        for (const auto &[use, run] : uses) {
            try {
                run(name);
                ADD_FAILURE() << use << " done with " << name.toStdString();
            } catch (const Backup::BackupError &e) {
                EXPECT_TRUE(e.text().startsWith(DbText::DatabaseFileChosen)) << use << " " << name.toStdString();
            }
            // The refusal has to come before the partial file is created, for all three
            // operations.
            EXPECT_FALSE(QFileInfo::exists(name + QStringLiteral(".part")));
        }
    EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral("-journal")));
    // This link lies outside the temporary folder, so it is removed here; the symbolic one goes
    // with the folder.
    QFile::remove(hard);
    // The database is whole, and a row written after is seen by another
    // connection.
    EXPECT_EQ(Db::scalar(db, QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    Db::exec(db, QStringLiteral("INSERT INTO AccessGrade (code, name) VALUES (2, 'b')"));
    // If the database file had been replaced under the open connection, the new row would have
    // gone into the old file and this second connection would not count 2.
    const QSqlDatabase other = TestDb::openSecond(connectionName, QStringLiteral("backup_other"));
    EXPECT_EQ(Db::scalar(other, QStringLiteral("SELECT COUNT(*) FROM AccessGrade")).toInt(), 2);
    Db::close(QStringLiteral("backup_other"));
}
