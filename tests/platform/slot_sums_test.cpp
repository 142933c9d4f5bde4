// The SQLite aggregate that sums each line into the column pair one CASE
// gave it: every pair and the count from one pass, nothing from slots out
// of range or empty amounts, and a sum past the 64-bit range refused as
// SUM refuses it.

#include "TestDatabase.h"

#include "db/Database.h"

#include <QSqlQuery>
#include <array>
#include <gtest/gtest.h>
#include <limits>

namespace {

class SlotSumsTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (Db::isPostgres(db))
            GTEST_SKIP() << "an aggregate of SQLite connections only";
        Db::exec(
            db, QStringLiteral("CREATE TABLE zz_lines (g INTEGER, slot INTEGER, counted INTEGER, d BIGINT, c BIGINT)"));
    }

    void line(int group, const QVariant &slot, const QVariant &counted, const QVariant &debit, const QVariant &credit)
    {
        Db::exec(db, QStringLiteral("INSERT INTO zz_lines VALUES (?, ?, ?, ?, ?)"),
                 {group, slot, counted, debit, credit});
    }

    std::array<qint64, 7> sums(int group)
    {
        QSqlQuery q = Db::exec(db,
                               QStringLiteral("SELECT slot_sum(x, 0), slot_sum(x, 1), slot_sum(x, 2), slot_sum(x, 3), "
                                              "slot_sum(x, 4), slot_sum(x, 5), slot_sum(x, 6) FROM (SELECT "
                                              "slot_sums(slot, counted, d, c) AS x FROM zz_lines WHERE g = ?)"),
                               {group});
        std::array<qint64, 7> out{};
        EXPECT_TRUE(q.next());
        for (int i = 0; i < 7; ++i)
            out[size_t(i)] = q.value(i).toLongLong();
        return out;
    }
};

const QVariant Null = QVariant(QMetaType(QMetaType::Int));

TEST_F(SlotSumsTest, EachLineGoesToItsPairAndCountedLinesAreCounted)
{
    line(1, 1, 1, 100, 0);
    line(1, 1, 0, 0, 40);
    line(1, 2, 1, 7, 3);
    line(1, 3, 0, 1000, Null); // an empty credit adds nothing
    line(1, 0, 1, 555, 555);   // outside every pair, still counted
    line(1, 4, 0, 555, 555);   // no such pair
    line(1, Null, Null, 555, 555);
    line(1, 2, 1, -10, -20); // corrections go negative
    EXPECT_EQ(sums(1), (std::array<qint64, 7>{100, 40, -3, -17, 1000, 0, 4}));
    // No line at all: every value 0.
    EXPECT_EQ(sums(2), (std::array<qint64, 7>{0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(SlotSumsTest, ASumPastTheRangeIsRefusedAsSumRefusesIt)
{
    const qint64 largest = std::numeric_limits<qint64>::max();
    line(1, 2, 0, largest, 0);
    line(1, 2, 0, 1, 0);
    try {
        sums(1);
        FAIL() << "no error";
    } catch (const DbError &e) {
        EXPECT_TRUE(Db::isSumOverflow(e)) << e.text().toStdString();
    }
    // The same amounts in two pairs fit.
    line(2, 1, 0, largest, 0);
    line(2, 2, 0, 1, 0);
    EXPECT_EQ(sums(2)[0], largest);
}

TEST_F(SlotSumsTest, AnythingButItsOwnResultReadsAsNull)
{
    EXPECT_TRUE(Db::scalar(db, QStringLiteral("SELECT slot_sum(x'00', 0)")).isNull());
    EXPECT_TRUE(Db::scalar(db, QStringLiteral("SELECT slot_sum(NULL, 0)")).isNull());
    line(1, 1, 1, 5, 6);
    EXPECT_TRUE(
        Db::scalar(db, QStringLiteral("SELECT slot_sum(slot_sums(slot, counted, d, c), 7) FROM zz_lines")).isNull());
}

} // namespace
