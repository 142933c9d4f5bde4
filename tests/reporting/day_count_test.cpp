// Day-count reports: both layouts from one grouped read (each line's own
// side), the year shown and its caption, the user's work rows, the
// drill-down, and the checks of definitions and lines.

#include "DataSet.h"
#include "DayCount.h"
#include "TestDatabase.h"
#include "VoucherSearch.h"
#include "ui/MessageService.h"

#include <gtest/gtest.h>

using namespace DayCount;

namespace {

// Amounts are stored in ten-thousandths of a rial, so rials(70) is 700000 in the database and in
// the grids.
qint64 rials(qint64 r) { return r * 10000; }

// Each test starts from the same small ledger and its own copy of run, so a test may change the
// year or layout without touching the next. The amounts differ from line to line, so a wrongly
// included line shows up in the sum.
class DayCountTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Fiscal-year codes are one sequence over companies: 7 and 8 of
        // company 1, 9 of company 2.
        const struct {
            int code, company;
            const char *sharh, *start;
        } years[] = {{7, 1, "سال مالي 1403", "1403/01/01"},
                     {8, 1, "سال مالي 1404", "1404/01/01"},
                     {9, 2, "ديگري", "1405/01/01"}};
        for (const auto &y : years)
            Db::exec(db, QStringLiteral("INSERT INTO r_year (r_year, CoId, sharh, start_date) VALUES (?,?,?,?)"),
                     {y.code, y.company, QString::fromUtf8(y.sharh), QString::fromUtf8(y.start)});
        // Only year 7 gets months. Twelve of them by two report lines give the 24 rows of the
        // horizontal grid and the 24 amount columns of the vertical one.
        for (int m = 1; m <= 12; ++m)
            Db::exec(db, QStringLiteral("INSERT INTO month (r_year, code, name, no_month) VALUES (7, ?, ?, ?)"),
                     {m, QStringLiteral("ماه %1").arg(m), m});
        saveDefinition(db, QStringLiteral("1"), QStringLiteral("سررسيد چکها"), 2);
        // The last argument picks the side that counts: 3 nets credit against debit (100 - 30 = 70
        // on 1403/02/05), while 1 on the next line takes the debit alone (50, the credit of 20
        // left out).
        saveLine(db, 1, QStringLiteral("1"), QStringLiteral("دريافتني"), QStringLiteral("1101"), 3);
        saveLine(db, 1, QStringLiteral("2"), QStringLiteral("پرداختني"), QStringLiteral("2101"), 1);
        line("7", "1101", 100, 0, "1403/02/05");
        line("7", "1101", 0, 30, "1403/02/05");
        line("7", "1101", 40, 0, "1403/02/20");
        line("7", "2101", 50, 0, "1403/02/05");
        line("7", "2101", 0, 20, "1403/02/05");
        line("7", "1101", 200, 0, "1404/01/03");  // due next year
        line("8", "1101", 300, 0, "1404/01/03");  // the company's next fiscal year
        line("9", "1101", 1000, 0, "1404/01/03"); // another company's
        line("7", "1102", 7, 0, "1403/02/05");    // not in the report
    }

    void line(const char *year, const char *moein, qint64 bed, qint64 bes, const char *due)
    {
        // The counter is static, so it runs on through all tests of the process. Voucher numbers
        // and ids stay unique, but no test may expect a particular one.
        static int no = 0;
        ++no;
        Db::exec(db,
                 QStringLiteral(
                     "INSERT INTO mas_doc (r_year, sanad_no, radif, r_date, moein, tafsily, tafsily2, name, bedehkar, "
                     "bestankar, sarresid, flag, id) VALUES (?,?,1,?,?,'00000','00000','x',?,?,?,'2',?)"),
                 {QString::fromUtf8(year), no, QString::fromUtf8(year) + QStringLiteral("/01/01"),
                  QString::fromUtf8(moein), rials(bed), rials(bes), QString::fromUtf8(due), no});
        TestDb::settleLineGroups(db);
    }

    // An empty or non-numeric cell also reads as 0 here, so an expected 0 means "nothing counted",
    // not that a zero was stored.
    qint64 at(const Grid &g, int row, int column) { return g.rows.at(row).at(column).toLongLong(); }
    // Gives -1 for a caption the grid lacks, which is no valid index for at().
    int col(const Grid &g, const char *name) { return int(g.columns.indexOf(QString::fromUtf8(name))); }

    // User 5 owns the work rows, "7" is the fiscal year, 1403 the calendar year shown, and true
    // selects the horizontal layout.
    DayCount::Run run{5, 1, QStringLiteral("7"), 1, 1403, true};
};

} // namespace

TEST_F(DayCountTest, HorizontalLayoutByMonthAndDay)
{
    Grid g = compute(db, run);
    ASSERT_EQ(g.columns.size(), 36);
    ASSERT_EQ(g.rows.size(), 24); // twelve months by two lines
    // Month 2: line 1 debit minus credit, line 2 debit only.
    EXPECT_EQ(g.rows.at(2).at(0).toString(), QStringLiteral("1101"));
    EXPECT_EQ(at(g, 2, col(g, "5")), rials(70));
    EXPECT_EQ(at(g, 2, col(g, "20")), rials(40));
    // 70 + 40; the 200 due in 1404 stays out while 1403 is shown.
    EXPECT_EQ(at(g, 2, col(g, "جمع کل")), rials(110));
    EXPECT_EQ(at(g, 3, col(g, "5")), rials(50));
    EXPECT_EQ(at(g, 3, col(g, "جمع کل")), rials(50));
    EXPECT_EQ(at(g, 0, col(g, "5")), 0);

    // The next year of the same fiscal year's lines.
    run.year = 1404;
    g = compute(db, run);
    // Only year 7's 200 is counted; the 300 of year 8 falls on the same day but appears in the
    // vertical layout alone.
    EXPECT_EQ(at(g, 0, col(g, "3")), rials(200));
    EXPECT_EQ(at(g, 2, col(g, "5")), 0);

    // The user's work rows are refilled, not added to; another user's stay.
    Db::exec(db, QStringLiteral("INSERT INTO month_m (personal, code, radif) VALUES (6, 1, 1)"));
    compute(db, run);
    // This is the third compute for user 5, so appending instead of refilling would leave 72 rows.
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM month_m WHERE personal = 5")).toInt(), 24);
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM month_m WHERE personal = 6")).toInt(), 1);
}

TEST_F(DayCountTest, VerticalLayoutCountsTheCompanysYearsOnly)
{
    run.horizontal = false;
    run.year = 1404;
    const Grid g = compute(db, run);
    ASSERT_EQ(g.columns.size(), 1 + 12 * 2);
    EXPECT_EQ(g.columns.at(1), QStringLiteral("1"));
    ASSERT_EQ(g.rows.size(), 31);
    // Column 0 holds the day number, so day 3 is at row index 2.
    EXPECT_EQ(at(g, 2, 0), 3);
    EXPECT_EQ(at(g, 2, 1), rials(500)); // 200 of year 7, 300 of year 8, not 1000 of company 2
    run.year = 1403;
    const Grid h = compute(db, run);
    EXPECT_EQ(at(h, 4, 1 + 2 * 1), rials(70)); // day 5, month 2, line 1
    EXPECT_EQ(at(h, 4, 1 + 2 * 1 + 1), rials(50));
}

TEST_F(DayCountTest, ShownYearAndItsCaption)
{
    EXPECT_EQ(shownYear(db, 7), 1403);
    EXPECT_EQ(shownYear(db, 8), 1404);
    EXPECT_EQ(yearCaption(db, 1, 1403), QStringLiteral("سال مالي 1403"));
    EXPECT_EQ(yearCaption(db, 1, 1404), QStringLiteral("سال مالي 1404"));
    // Company 1 has no fiscal year for 1405, so the bare number stands in; company 2 has one and
    // gets its title.
    EXPECT_EQ(yearCaption(db, 1, 1405), QStringLiteral("1405"));
    EXPECT_EQ(yearCaption(db, 2, 1405), QStringLiteral("ديگري"));
}

TEST_F(DayCountTest, DrillDownShowsTheDaysLines)
{
    DataSet rows;
    // Month 2, day 5 of account 1101 lists the debit of 100 and the credit of 30 as separate
    // lines, where the grid shows their net of 70.
    VoucherSearch::open(rows, db, QStringLiteral("7"), drillDown(db, run, QStringLiteral("1101"), 2, 5));
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(Db::toInt64(rows.value(0, VoucherSearch::Alias::Debit)), rials(100));
    run.year = 1404;
    rows.close();
    VoucherSearch::open(rows, db, QStringLiteral("7"), drillDown(db, run, QStringLiteral("1101"), 1, 3));
    // The line of 200 from year 7; year 8's line of the same due date is not listed.
    EXPECT_EQ(rows.rowCount(), 1);
}

TEST_F(DayCountTest, DefinitionsAndLinesAreCheckedAndDeletedTogether)
{
    // Turns a UserError into its message so that refusals can be compared; any other exception
    // passes through and fails the test.
    auto refused = [](auto action) {
        try {
            action();
        } catch (const UserError &e) {
            return e.message();
        }
        return QStringLiteral("accepted");
    };
    EXPECT_EQ(refused([&] { saveDefinition(db, {}, QStringLiteral("a"), 1); }), Incomplete);
    EXPECT_EQ(refused([&] { saveDefinition(db, QStringLiteral("2"), QStringLiteral(" "), 1); }), Incomplete);
    EXPECT_EQ(refused([&] { saveLine(db, 1, QStringLiteral("3"), QStringLiteral("x"), {}, 3); }), Incomplete);
    // These values are filled in but malformed, so the message must differ from the one for
    // missing fields. Each pair spoils either the line number or the account, never both.
    for (const auto &[radif, moein] :
         {std::pair{"3x", "1101"}, std::pair{"3", "1101) OR (1=1"}, std::pair{"-3", "1101"}}) {
        SCOPED_TRACE(radif);
        const QString message = refused(
            [&] { saveLine(db, 1, QString::fromUtf8(radif), QStringLiteral("x"), QString::fromUtf8(moein), 3); });
        EXPECT_NE(message, QStringLiteral("accepted"));
        EXPECT_NE(message, Incomplete);
    }
    EXPECT_NE(refused([&] { saveDefinition(db, QStringLiteral("1;"), QStringLiteral("a"), 1); }),
              QStringLiteral("accepted"));

    deleteDefinition(db, 1);
    // Reusing code 1 would bring back any line left behind by the deletion, so the count must be
    // 0.
    saveDefinition(db, QStringLiteral("1"), QStringLiteral("جديد"), 1);
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM subcalenderreport WHERE codeR = 1")).toInt(), 0);
    // Without lines the grid has no rows, although the twelve months are still there.
    EXPECT_TRUE(compute(db, run).rows.isEmpty());
}
