// A save is stored or refused, never reported done and lost: the commit's
// own outcome is checked, a read left open on the shared connection while
// another workstation commits, and the file dialogs, which must not take
// SQLite's locks away from the program by opening the database's files.

#include "TestDatabase.h"

#include "db/DataLink.h"
#include "db/Database.h"
#include "db/DatabaseFiles.h"
#include "db/DbTexts.h"
#include "db/SaveRefusals.h"
#include "report/ReportDocument.h"
#include "ui/MessageService.h"
#include "windows/ui/FileDialogs.h"
#include "windows/ui/ProgramApplication.h"
#include "xlsx/XlsxWriter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

const char *const ChildDatabase = "LODRIN_SAVES_CHILD_DB";

class Saves : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        Db::exec(db, QStringLiteral("CREATE TABLE saved (n INTEGER NOT NULL)"));
        for (int n : {1, 2, 3})
            Db::exec(db, QStringLiteral("INSERT INTO saved (n) VALUES (?)"), {n});
    }
    void TearDown() override
    {
        if (QSqlDatabase::contains(QStringLiteral("saves_b")))
            Db::close(QStringLiteral("saves_b"));
        DbTest::TearDown();
    }
    int count(const QSqlDatabase &c, int n)
    {
        return Db::scalar(c, QStringLiteral("SELECT COUNT(*) FROM saved WHERE n = ?"), {n}).toInt();
    }
};

TEST_F(Saves, ACommitThatDoesNotStoreTheTransactionIsRefusedInPersian)
{
    // A statement fails inside the transaction and its error is caught: on
    // PostgreSQL the transaction is aborted and COMMIT would quietly roll it
    // back; SQLite undoes the failed statement alone and keeps the rest.
    {
        TransactionGuard tx(db);
        Db::exec(db, QStringLiteral("INSERT INTO saved (n) VALUES (10)"));
        EXPECT_THROW(Db::exec(db, QStringLiteral("INSERT INTO saved (n) VALUES (NULL)")), DbError);
        if (TestDb::usingPostgres()) {
            try {
                tx.commit();
                ADD_FAILURE() << "the commit of an aborted transaction was reported done";
            } catch (const DbError &e) {
                EXPECT_TRUE(e.text().startsWith(Db::notStoredMessage())) << e.text().toStdString();
            }
        } else {
            tx.commit();
        }
    }
    EXPECT_EQ(count(db, 10), TestDb::usingPostgres() ? 0 : 1);

    // A transaction the engine ended by itself (here ended behind the
    // guard's back): nothing is left to commit, and it is said so.
    {
        TransactionGuard tx(db);
        Db::exec(db, QStringLiteral("INSERT INTO saved (n) VALUES (11)"));
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        try {
            tx.commit();
            ADD_FAILURE() << "a transaction that was rolled back was reported committed";
        } catch (const DbError &e) {
            EXPECT_TRUE(e.text().startsWith(Db::notStoredMessage())) << e.text().toStdString();
        }
    }
    EXPECT_EQ(count(db, 11), 0);
    // The connection goes on.
    TransactionGuard tx(db);
    Db::exec(db, QStringLiteral("INSERT INTO saved (n) VALUES (12)"));
    tx.commit();
    EXPECT_EQ(count(db, 12), 1);
}

TEST_F(Saves, AReadLeftOpenWhileAnotherWorkstationCommitsNeverLosesTheNextWrite)
{
    const QSqlDatabase b = TestDb::openSecond(connectionName, QStringLiteral("saves_b"));
    {
        // A reads its first row and leaves the rest unread.
        Db::Reader open(db, QStringLiteral("SELECT n FROM saved ORDER BY n"));
        ASSERT_TRUE(open.next());
        // The other workstation commits.
        Db::exec(b, QStringLiteral("INSERT INTO saved (n) VALUES (20)"));
        // A writes: stored (PostgreSQL), or refused at once in Persian with
        // nothing written (SQLite cannot write on the older state it reads).
        QElapsedTimer took;
        took.start();
        try {
            TransactionGuard tx(db);
            Db::exec(db, QStringLiteral("INSERT INTO saved (n) VALUES (21)"));
            tx.commit();
            EXPECT_TRUE(TestDb::usingPostgres()) << "SQLite wrote on a state another workstation had changed";
        } catch (const DbError &e) {
            EXPECT_FALSE(TestDb::usingPostgres()) << e.text().toStdString();
            EXPECT_EQ(e.text(), Db::staleReadMessage());
        }
        EXPECT_LT(took.elapsed(), 3000);
    }
    EXPECT_EQ(count(b, 20), 1);
    EXPECT_EQ(count(b, 21), TestDb::usingPostgres() ? 1 : 0);
    // With the read gone the same write is stored, and the other
    // workstation sees it.
    TransactionGuard tx(db);
    Db::exec(db, QStringLiteral("INSERT INTO saved (n) VALUES (22)"));
    tx.commit();
    EXPECT_EQ(count(b, 22), 1);
}

TEST(ProgramApplicationEvents, AnExceptionLeavingAHandlerIsShownAndTheProgramGoesOn)
{
    auto &boxes = static_cast<RecordingMessageService &>(MessageService::instance());
    boxes.clear();
    EXPECT_TRUE(ProgramApplication::deliverCatching([]() -> bool { throw DbConnectionLost(); }));
    EXPECT_TRUE(ProgramApplication::deliverCatching([]() -> bool { throw UserError(QStringLiteral("پیام")); }));
    EXPECT_EQ(boxes.texts(), QStringList({DbConnectionLost::message(), QStringLiteral("پیام")}));
    EXPECT_FALSE(ProgramApplication::deliverCatching([] { return false; }));
    EXPECT_EQ(boxes.shown.size(), 2);
}

// ---- the file dialogs over the database's folder ---------------------------

// The other workstation: a process of its own (SQLite's locks belong to a
// process), run as this test program with the file in the environment.
// It adds a row, or with "count" prints the rows, and closes the file.
TEST(SavesOtherProcess, Child)
{
    const QByteArray file = qgetenv(ChildDatabase);
    if (file.isEmpty())
        GTEST_SKIP() << "run by the file dialog test as another workstation";
    sqlite3 *h = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.constData(), &h, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sqlite3_busy_timeout(h, 5000);
    if (qgetenv("LODRIN_SAVES_CHILD_ACTION") == "count") {
        sqlite3_stmt *st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(h, "SELECT group_concat(n, ',') FROM (SELECT n FROM saved ORDER BY n)", -1, &st,
                                     nullptr),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        std::printf("rows=[%s]\n", reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    } else {
        ASSERT_EQ(sqlite3_exec(h, "INSERT INTO saved (n) VALUES (2)", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    // The last connection to close: it copies the log into the file and
    // removes it, unless another process still holds the file.
    ASSERT_EQ(sqlite3_close(h), SQLITE_OK);
}

QString runOtherWorkstation(const QString &file, const QString &action)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(ChildDatabase), file);
    env.insert(QStringLiteral("LODRIN_SAVES_CHILD_ACTION"), action);
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=SavesOtherProcess.Child")});
    EXPECT_TRUE(p.waitForFinished(30000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_EQ(p.exitCode(), 0) << out.toStdString();
    const qsizetype at = out.indexOf(QLatin1String("rows=["));
    return at < 0 ? QString() : out.mid(at + 6, out.indexOf(QLatin1Char(']'), at) - at - 6);
}

// Closes the dialog once it has had the time to list the folder and to do
// what it does with each file.
void closeWhenListed()
{
    auto *timer = new QTimer;
    auto shown = std::make_shared<QElapsedTimer>();
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<QFileDialog *>(w);
            if (!dialog || !dialog->isVisible())
                continue;
            if (!shown->isValid())
                shown->start();
            if (shown->elapsed() < 1500)
                return;
            dialog->reject();
            timer->deleteLater();
            return;
        }
    });
    timer->start(20);
}

TEST(SavesFileDialog, ADialogOverTheDatabaseFolderLeavesTheProgramsLocksInPlace)
{
    if (TestDb::usingPostgres())
        GTEST_SKIP() << "the file locks are SQLite's";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("Tondrel.sdb"));
    QSqlDatabase a = Db::open(DataLink::sqlite(file), QStringLiteral("saves_dialog"));
    Db::exec(a, QStringLiteral("CREATE TABLE saved (n INTEGER NOT NULL)"));
    Db::exec(a, QStringLiteral("INSERT INTO saved (n) VALUES (1)"));

    // Each dialog of the program, in the folder of the file and its log.
    const QList<std::function<void()>> dialogs{
        [&] {
            FileDialogs::saveFileName(nullptr, QStringLiteral("ذخیره گزارش"), folder.filePath(QStringLiteral("r.pdf")),
                                      QStringLiteral("PDF (*.pdf)"));
        },
        [&] { FileDialogs::openFileName(nullptr, QStringLiteral("بازيابي فايل پشتيباني"), folder.path()); },
    };
    for (const auto &dialog : dialogs) {
        closeWhenListed();
        dialog();
    }

    // The other workstation commits and closes; then this program saves.
    runOtherWorkstation(file, QStringLiteral("add"));
    {
        TransactionGuard tx(a);
        Db::exec(a, QStringLiteral("INSERT INTO saved (n) VALUES (3)"));
        tx.commit();
    }
    // Seen by a third workstation while this program is still running.
    EXPECT_EQ(runOtherWorkstation(file, QStringLiteral("count")), QStringLiteral("1,2,3"));
    a = QSqlDatabase();
    Db::close(QStringLiteral("saves_dialog"));
}

// ---- files chosen by the user that are the database ------------------------

TEST(SavesChosenFile, EveryNameOfTheDatabaseIsRefusedAsATargetAndTheSavesStayVisible)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    Report::Document doc;
    doc.pages.resize(1);
    // An ordinary target next to the database is written on either engine.
    const QString ordinary = folder.filePath(QStringLiteral("report.pdf"));
    doc.writePdf(ordinary);
    EXPECT_TRUE(QFileInfo(ordinary).size() > 0);
    EXPECT_FALSE(Db::isDatabaseFile(ordinary));
    if (TestDb::usingPostgres())
        GTEST_SKIP() << "PostgreSQL's files are the server's";

    const QString file = folder.filePath(QStringLiteral("tondrel.db"));
    QSqlDatabase a = Db::open(DataLink::sqlite(file), QStringLiteral("saves_chosen"));
    Db::exec(a, QStringLiteral("CREATE TABLE saved (n INTEGER NOT NULL)"));
    Db::exec(a, QStringLiteral("INSERT INTO saved (n) VALUES (1)"));
    namespace fs = std::filesystem;
    const auto at = [&](const char *name) { return fs::path(folder.filePath(QString::fromUtf8(name)).toStdString()); };
    fs::create_hard_link(at("tondrel.db"), at("copy.pdf"));
    fs::create_symlink(at("tondrel.db"), at("alias.xlsx"));
    fs::create_symlink("tondrel.db-journal", at("pending.txt")); // leads to a file not yet there
    fs::create_directory_symlink(at(""), at("same"));

    const char *const names[] = {"tondrel.db",         "tondrel.db-wal",  "tondrel.db-shm",
                                 "tondrel.db-journal", "copy.pdf",        "alias.xlsx",
                                 "pending.txt",        "same/tondrel.db", "same/tondrel.db-journal"};
    using Write = std::function<void(const QString &)>;
    const std::pair<const char *, Write> targets[] = {
        {"pdf", [&](const QString &p) { doc.writePdf(p); }},
        {"text", [&](const QString &p) { doc.writeText(p); }},
        {"workbook",
         [](const QString &p) {
             Xlsx::Workbook book(p);
             book.writeText(0, 0, QStringLiteral("x"));
             book.close();
         }},
    };
    for (const char *name : names) {
        const QString path = folder.filePath(QString::fromUtf8(name));
        EXPECT_TRUE(Db::isDatabaseFile(path)) << name;
        for (const auto &[kind, write] : targets) {
            try {
                write(path);
                ADD_FAILURE() << kind << " written over " << name;
            } catch (const UserError &e) {
                EXPECT_TRUE(e.message().startsWith(DbText::DatabaseFileChosen)) << kind << " " << name;
            }
        }
    }
    EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral("-journal")));

    // Nothing took the program's locks away: the other workstation commits
    // and closes, this program saves, and a third one sees every row.
    runOtherWorkstation(file, QStringLiteral("add"));
    {
        TransactionGuard tx(a);
        Db::exec(a, QStringLiteral("INSERT INTO saved (n) VALUES (3)"));
        tx.commit();
    }
    EXPECT_EQ(runOtherWorkstation(file, QStringLiteral("count")), QStringLiteral("1,2,3"));
    EXPECT_EQ(Db::scalar(a, QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    a = QSqlDatabase();
    Db::close(QStringLiteral("saves_chosen"));
    // Once closed, the file is no database of the program's any more.
    EXPECT_FALSE(Db::isDatabaseFile(file));
}

} // namespace
