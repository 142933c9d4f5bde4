#pragma once
// While it lives, a SQLite year is read as a large year is: the planner's
// figures of a million lines a year, and three pieces read at once
// whatever the machine, so that the small year's few subsidiary accounts
// are cut at accounts that have lines.

#include "db/Database.h"
#include "db/SideBySide.h"

#include <gtest/gtest.h>

struct ReadInPieces {
    explicit ReadInPieces(const QSqlDatabase &db)
    {
        Db::exec(db, QStringLiteral("ANALYZE mas_doc"));
        Db::exec(db,
                 QStringLiteral("UPDATE sqlite_stat1 SET stat = '2000000 1000000' WHERE idx = 'mas_doc_path_sums'"));
        EXPECT_EQ(Db::plannedRowsPerKey(db, QStringLiteral("mas_doc_path_sums")), 1000000);
        Db::setSideBySidePieces(3);
    }
    ~ReadInPieces() { Db::setSideBySidePieces(0); }
    ReadInPieces(const ReadInPieces &) = delete;
    ReadInPieces &operator=(const ReadInPieces &) = delete;
};
