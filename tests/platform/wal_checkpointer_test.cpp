// SQLite's log is copied into the file by a thread of its own once it fills,
// and the last connection to close still removes it.

#include "TestDatabase.h"

#include "db/DataLink.h"
#include "db/Database.h"
#include "db/WalCheckpointer.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(WalCheckpointer, AFullLogIsCopiedIntoTheFileAndRemovedWhenTheLastConnectionCloses)
{
    if (TestDb::usingPostgres())
        GTEST_SKIP() << "SQLite only";
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("wal.db"));
    const QString name = QStringLiteral("wal_copy");
    constexpr int Rows = 1500; // a page each: past the log's threshold in one commit
    {
        QSqlDatabase db = Db::open(DataLink::sqlite(file), name);
        Db::exec(db, QStringLiteral("CREATE TABLE big (n INTEGER PRIMARY KEY, b BLOB)"));
        TransactionGuard tx(db);
        Db::exec(db,
                 QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < %1) "
                                "INSERT INTO big SELECT x, randomblob(3000) FROM n")
                     .arg(Rows));
        tx.commit();
        Db::WalCheckpointer::drain();
        EXPECT_GT(QFileInfo(file).size(), qint64(Rows) * 3000) << "the log was not copied into the file";
        EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM big")).toInt(), Rows);
    }
    Db::close(name);
    EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral("-wal")));
}

TEST(WalCheckpointer, SavesWithoutAPauseStillStartTheLogAgain)
{
    if (TestDb::usingPostgres())
        GTEST_SKIP() << "SQLite only";
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("wal.db"));
    const QString name = QStringLiteral("wal_back_to_back");
    constexpr int RowsPerSave = 200; // a page each
    constexpr int Saves = 40;        // twice the pages the log may hold before it is copied at once
    {
        QSqlDatabase db = Db::open(DataLink::sqlite(file), name);
        Db::exec(db, QStringLiteral("CREATE TABLE big (n INTEGER PRIMARY KEY, b BLOB)"));
        for (int s = 0; s < Saves; ++s) {
            TransactionGuard tx(db);
            Db::exec(db,
                     QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < ?) "
                                    "INSERT INTO big SELECT x + ?, randomblob(3000) FROM n"),
                     {RowsPerSave, s * RowsPerSave});
            tx.commit();
        }
        // A page of the log takes its page and a 24-byte header.
        const qint64 bound = qint64(Db::WalCheckpointer::CatchUpPages + 2 * RowsPerSave) * (4096 + 24);
        EXPECT_LT(QFileInfo(file + QStringLiteral("-wal")).size(), bound) << "the log grew with every save";
        EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM big")).toInt(), Saves * RowsPerSave);
    }
    Db::close(name);
}
