// The files SQLite really uses are refused at every door that writes or
// reads a file the user chose: the real file behind a link to the database,
// its "-wal", "-shm" and "-journal" beside it, and any path whose folder the
// kernel resolves to the database's folder ("l/.." where l leads elsewhere).

#include "TestDatabase.h"

#include "backup/Backup.h"
#include "db/DataLink.h"
#include "db/Database.h"
#include "db/DatabaseFiles.h"
#include "db/DbTexts.h"
#include "report/ReportDocument.h"
#include "ui/MessageService.h"
#include "vouchers/DeletedVoucherCopy.h"
#include "xlsx/XlsxWriter.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

TEST(DatabaseDoors, TheRealFilesBehindALinkAndPathsThroughALinkedFolderAreRefusedAtEveryDoor)
{
    if (TestDb::usingPostgres())
        GTEST_SKIP() << "PostgreSQL's files are the server's";
    // The program folder holds tondrel.db, a link to the real file on
    // "another disk", and l, a link to a folder beside that file.
    QTemporaryDir program;
    QTemporaryDir disk;
    ASSERT_TRUE(program.isValid() && disk.isValid());
    const auto at = [](const QTemporaryDir &d, const char *name) { return d.filePath(QString::fromUtf8(name)); };
    const QString real = at(disk, "data.db");
    fs::create_directory(at(disk, "inner").toStdString());
    fs::create_symlink(real.toStdString(), at(program, "tondrel.db").toStdString());
    fs::create_directory_symlink(at(disk, "inner").toStdString(), at(program, "l").toStdString());

    const DataLink link = DataLink::sqlite(at(program, "tondrel.db"));
    const QString name = QStringLiteral("doors_linked");
    QSqlDatabase db = Db::open(link, name);
    Db::exec(db, QStringLiteral("CREATE TABLE saved (n INTEGER NOT NULL)"));
    Db::exec(db, QStringLiteral("INSERT INTO saved (n) VALUES (1)"));
    ASSERT_TRUE(QFileInfo::exists(real + QStringLiteral("-wal")));

    // An ordinary file through the linked folder is no file of the database.
    EXPECT_FALSE(Db::isDatabaseFile(at(program, "l/report.pdf")));
    EXPECT_FALSE(Db::isDatabaseFile(at(program, "l/../other.db")));
    EXPECT_FALSE(Db::isDatabaseFile(at(program, "data.db-wal"))); // beside the link, not the file

    const char *const names[] = {"data.db-wal",      "data.db-shm",          "data.db-journal",
                                 "data.db",          "l/../data.db",         "l/../data.db-wal",
                                 "l/../data.db-shm", "l/../data.db-journal", "l/../inner/../data.db-wal"};
    Report::Document doc;
    doc.pages.resize(1);
    Vouchers::VoucherCopy copy;
    using Door = std::function<void(const QString &)>;
    const std::pair<const char *, Door> doors[] = {
        {"backup", [&](const QString &p) { Backup::backup(link, p); }},
        {"backup check", [&](const QString &p) { Backup::checkBackupFile(link, p); }},
        {"restore", [&](const QString &p) { Backup::restore(link, p); }},
        {"pdf", [&](const QString &p) { doc.writePdf(p); }},
        {"html", [&](const QString &p) { doc.writeHtml(p); }},
        {"rtf", [&](const QString &p) { doc.writeRtf(p); }},
        {"text", [&](const QString &p) { doc.writeText(p); }},
        {"workbook",
         [](const QString &p) {
             Xlsx::Workbook book(p);
             book.writeText(0, 0, QStringLiteral("x"));
             book.close();
         }},
        {"deleted-voucher copy", [&](const QString &p) { Vouchers::WriteDeletedVoucherCopy(p, copy); }},
        {"deleted-voucher copy read", [](const QString &p) { Vouchers::ReadDeletedVoucherCopy(p); }},
    };
    for (const char *file : names) {
        const QString path =
            QString::fromUtf8(file).startsWith(QLatin1String("l/")) ? at(program, file) : at(disk, file);
        EXPECT_TRUE(Db::isDatabaseFile(path)) << file;
        for (const auto &[door, run] : doors) {
            try {
                run(path);
                ADD_FAILURE() << door << " done with " << file;
            } catch (const Backup::BackupError &e) {
                EXPECT_TRUE(e.text().startsWith(DbText::DatabaseFileChosen)) << door << " " << file;
            } catch (const UserError &e) {
                EXPECT_TRUE(e.message().startsWith(DbText::DatabaseFileChosen)) << door << " " << file;
            }
        }
    }
    // Nothing was made beside the real file, and the database is whole and
    // goes on saving; another workstation sees the save.
    EXPECT_FALSE(QFileInfo::exists(real + QStringLiteral("-journal")));
    EXPECT_FALSE(QFileInfo::exists(real + QStringLiteral("-wal.part")));
    EXPECT_FALSE(QFileInfo::exists(real + QStringLiteral(".part")));
    EXPECT_EQ(Db::scalar(db, QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    Db::exec(db, QStringLiteral("INSERT INTO saved (n) VALUES (2)"));
    {
        const QSqlDatabase other = Db::open(DataLink::sqlite(real), QStringLiteral("doors_other"));
        EXPECT_EQ(Db::scalar(other, QStringLiteral("SELECT COUNT(*) FROM saved")).toInt(), 2);
    }
    Db::close(QStringLiteral("doors_other"));
    db = QSqlDatabase();
    Db::close(name);
    EXPECT_FALSE(Db::isDatabaseFile(real));
}

} // namespace
