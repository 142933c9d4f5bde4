// The detail trial balance over the small year: the paths it lists, the
// columns of each layout against hand-computed figures, the grouping, the
// agreement with sum_bed_bes_for_moein_tafsily, and two users' runs on the
// shared rows.

#include "Workstations.h"
#include "other_workstation.h"
#include "../ledger/inquiry_fixture.h"
#include "DetailTrialBalance.h"
#include "TestDatabase.h"
#include "ui/MessageService.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace DetailTrialBalance;

namespace {

// path, then bed_1 bes_1 bed_2 bes_2 bed_eft bes_eft m_bed m_bes in rials.
struct PathRow {
    // The four-digit moein code followed by the five-digit tafsily code, as one text: "110210001"
    // is moein 1102 with tafsily 10001. expectRows joins the two report columns to compare with
    // it.
    const char *path;
    // Held in the field order that amountsOf reads, and compared with the stored figures only
    // after these are divided by 10000.
    std::array<qint64, 8> amounts;
};

// One run of the report with its expected result. Other tests reuse these runs by position, so the
// figures here serve more than the layout test.
struct Case {
    const char *name;
    Layout layout;
    // Counts the opening voucher in the first pair: 110100000 shows bed_1 1300 with it and 300
    // without. The eight-column run has this false and still shows the 1000 in bed_eft.
    bool withOpening;
    Grouping grouping;
    // The first date does not cut the four-column figures: the runs from 1403/05/01 and from
    // 1403/01/01 both expect 1300 and 450 for 110100000. In six and eight columns it divides the
    // first pair from the second.
    const char *from, *to, *moein1, *moein2, *detail1, *detail2;
    std::vector<PathRow> rows; // in report order
};

// Later tests pick entries by index (0, 2, 4 and 5), so a new case belongs at the end; inserting
// one earlier would silently hand those tests another layout or grouping.
const std::vector<Case> &cases()
{
    // The last two amounts are the net of the pairs before them, placed on the side that is
    // larger. For 110100000 in eight columns: 300 + 1000 debit less 450 credit gives m_bed 850 and
    // m_bes 0. The list is static, so references that tests keep to an entry stay valid.
    static const std::vector<Case> c = {
        {"four columns with the opening voucher",
         Layout::Four,
         true,
         Grouping::ByAccount,
         "1403/05/01",
         "1403/12/29",
         "1001",
         "9999",
         "0",
         "99999",
         {{"110100000", {1300, 450, 0, 0, 0, 0, 850, 0}},
          {"110210001", {500, 300, 0, 0, 0, 0, 200, 0}},
          {"110210002", {70, 0, 0, 0, 0, 0, 70, 0}},
          {"110400000", {0, 0, 0, 0, 0, 0, 0, 0}}, // issued lines only: listed, nothing counted
          {"210120001", {450, 200, 0, 0, 0, 0, 250, 0}},
          {"310100000", {0, 1300, 0, 0, 0, 0, 0, 1300}},
          {"410100000", {500, 570, 0, 0, 0, 0, 0, 70}},
          {"510100000", {200, 200, 0, 0, 0, 0, 0, 0}}}}, // equal totals: both balances 0
        {"four columns without the opening voucher",
         Layout::Four,
         false,
         Grouping::ByAccount,
         "1403/01/01",
         "1403/12/29",
         "1101",
         "1101",
         "0",
         "99999",
         {{"110100000", {300, 450, 0, 0, 0, 0, 0, 150}}}},
        {"six columns leave out paths that moved only before the period",
         Layout::Six,
         true,
         Grouping::ByAccount,
         "1403/04/01",
         "1403/12/29",
         "1001",
         "9999",
         "0",
         "99999",
         {{"110100000", {1300, 0, 0, 450, 0, 0, 850, 0}},
          {"110210002", {0, 0, 70, 0, 0, 0, 70, 0}},
          {"110400000", {0, 0, 0, 0, 0, 0, 0, 0}},
          {"210120001", {0, 0, 450, 200, 0, 0, 250, 0}},
          {"310100000", {0, 1000, 0, 300, 0, 0, 0, 1300}},
          {"410100000", {0, 500, 500, 70, 0, 0, 0, 70}},
          {"510100000", {0, 0, 200, 200, 0, 0, 0, 0}}}},
        {"eight columns keep the opening voucher apart",
         Layout::Eight,
         false,
         Grouping::ByAccount,
         "1403/04/01",
         "1403/12/29",
         "1101",
         "3101",
         "0",
         "99999",
         {{"110100000", {300, 0, 0, 450, 1000, 0, 850, 0}},
          {"110210002", {0, 0, 70, 0, 0, 0, 70, 0}},
          {"110400000", {0, 0, 0, 0, 0, 0, 0, 0}},
          {"210120001", {0, 0, 450, 200, 0, 0, 250, 0}},
          {"310100000", {0, 0, 0, 300, 0, 1000, 0, 1300}}}},
        {"grouping by detail account, bounds on both codes",
         Layout::Four,
         true,
         Grouping::ByDetail,
         "1403/01/01",
         "1403/12/29",
         "1102",
         "2101",
         "10001",
         "20001",
         {{"110210001", {500, 300, 0, 0, 0, 0, 200, 0}},
          {"110210002", {70, 0, 0, 0, 0, 0, 70, 0}},
          {"210120001", {450, 200, 0, 0, 0, 0, 250, 0}}}},
        {"grouping by detail account orders by detail code first",
         Layout::Four,
         true,
         Grouping::ByDetail,
         "1403/01/01",
         "1403/12/29",
         "1001",
         "9999",
         "0",
         "99999",
         {{"110100000", {1300, 450, 0, 0, 0, 0, 850, 0}},
          {"110400000", {0, 0, 0, 0, 0, 0, 0, 0}},
          {"310100000", {0, 1300, 0, 0, 0, 0, 0, 1300}},
          {"410100000", {500, 570, 0, 0, 0, 0, 0, 70}},
          {"510100000", {200, 200, 0, 0, 0, 0, 0, 0}},
          {"110210001", {500, 300, 0, 0, 0, 0, 200, 0}},
          {"110210002", {70, 0, 0, 0, 0, 0, 70, 0}},
          {"210120001", {450, 200, 0, 0, 0, 0, 250, 0}}}},
        // The opening voucher's lines fall in neither pair (eight columns
        // above show them apart).
        {"six columns without the opening voucher",
         Layout::Six,
         false,
         Grouping::ByAccount,
         "1403/04/01",
         "1403/12/29",
         "1101",
         "3101",
         "0",
         "99999",
         {{"110100000", {300, 0, 0, 450, 0, 0, 0, 150}},
          {"110210002", {0, 0, 70, 0, 0, 0, 70, 0}},
          {"110400000", {0, 0, 0, 0, 0, 0, 0, 0}},
          {"210120001", {0, 0, 450, 200, 0, 0, 250, 0}},
          {"310100000", {0, 0, 0, 300, 0, 0, 0, 300}}}},
    };
    return c;
}

// Passes the case through check, as compute takes the Request that check returns and not the raw
// Input.
Request request(const Case &c)
{
    Input in;
    in.layout = c.layout;
    in.withOpening = c.withOpening;
    // The dates bound the run, so no voucher numbers are filled in here; HandOverTexts sets them
    // on the finished Request.
    in.period = Period::ToDate;
    in.grouping = c.grouping;
    in.fromDate = QString::fromUtf8(c.from);
    in.toDate = QString::fromUtf8(c.to);
    in.fromMoein = QString::fromUtf8(c.moein1);
    in.toMoein = QString::fromUtf8(c.moein2);
    in.fromDetail = QString::fromUtf8(c.detail1);
    in.toDetail = QString::fromUtf8(c.detail2);
    return check(in, SmallYear::Year, SmallYear::Start);
}

// Reads one row's figures by column name, so the order of columns in the dataset does not matter.
// A stored 13000000 becomes 1300; integer division drops any part below one rial.
std::array<qint64, 8> amountsOf(const ReportRows &rows, int i)
{
    std::array<qint64, 8> a{};
    // Must stay in the same order as PathRow::amounts, because the two arrays are compared element
    // by element.
    const char *fields[] = {"bed_1", "bes_1", "bed_2", "bes_2", "bed_eft", "bes_eft", "m_bed", "m_bes"};
    for (int k = 0; k < 8; ++k)
        a[k] = Db::toInt64(rows.value(i, QString::fromLatin1(fields[k]))) / 10000;
    return a;
}

// Compares by position, so a right set of rows in the wrong order fails too.
void expectRows(const Datasets &out, const Case &c)
{
    // A wrong count ends this helper before the loop, which would otherwise index past the
    // expected rows. It does not end the calling test, which goes on to its next case.
    ASSERT_EQ(out.rows.rowCount(), int(c.rows.size()));
    for (int i = 0; i < out.rows.rowCount(); ++i) {
        const QString path = QString::fromLatin1(c.rows[i].path);
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(out.rows.value(i, QStringLiteral("moein")).toString() +
                      out.rows.value(i, QStringLiteral("tafsily")).toString(),
                  path);
        EXPECT_EQ(amountsOf(out.rows, i), c.rows[i].amounts);
    }
}

class DetailTrialBalanceTest : public YearTest<> {};

} // namespace

// The cases run one after another on the same database, so a later run meets the tafsily rows an
// earlier one added and must still give its own figures.
TEST_F(DetailTrialBalanceTest, EveryLayoutAndGroupingMatchesTheHandComputedFigures)
{
    for (const Case &c : cases()) {
        SCOPED_TRACE(c.name);
        Datasets out;
        compute(db, request(c), out);
        // The dataset's name depends on the layout, so it is checked along with the rows.
        EXPECT_EQ(out.rows.name(), rowsName(c.layout));
        expectRows(out, c);
    }
}

// Grouping by detail account fills the master list a, grouping by account the list m; hesab in
// each row carries the code of the master entry it belongs to.
TEST_F(DetailTrialBalanceTest, RowsCarryNamesAndTheirMasterList)
{
    Datasets out;
    compute(db, request(cases().at(4)), out);
    EXPECT_EQ(out.rows.value(0, QStringLiteral("sharh_moein")).toString(), QStringLiteral("حسابهاي دريافتني"));
    EXPECT_EQ(out.rows.value(0, QStringLiteral("sharh_tafsil")).toString(), QStringLiteral("علي احمدي"));
    EXPECT_EQ(out.rows.value(0, QStringLiteral("hesab")).toInt(), 10001);
    // Each detail account once, in code order.
    ASSERT_EQ(out.a.rowCount(), 3);
    EXPECT_EQ(out.a.value(0, QStringLiteral("code")).toInt(), 10001);
    EXPECT_EQ(out.a.value(2, QStringLiteral("name")).toString(), QStringLiteral("شرکت الف"));

    compute(db, request(cases().at(0)), out);
    // Eight paths but seven accounts: 110210001 and 110210002 share moein 1102, which must be
    // listed once.
    ASSERT_EQ(out.m.rowCount(), 7);
    EXPECT_EQ(out.m.value(1, QStringLiteral("code")).toString(), QStringLiteral("1102"));
    EXPECT_EQ(out.rows.value(1, QStringLiteral("hesab")).toInt(), 1102);

    // Every row's names are those of its own two codes, in either order of
    // the rows (a code repeats from the row before in one, not the other).
    for (int which : {0, 5}) {
        SCOPED_TRACE(cases().at(which).name);
        compute(db, request(cases().at(which)), out);
        for (int i = 0; i < out.rows.rowCount(); ++i) {
            const QString moein = out.rows.value(i, QStringLiteral("moein")).toString();
            const QString tafsily = out.rows.value(i, QStringLiteral("tafsily")).toString();
            SCOPED_TRACE((moein + tafsily).toStdString());
            // The expected name is trimmed, so the report has to deliver names without outer
            // spaces.
            EXPECT_EQ(out.rows.value(i, QStringLiteral("sharh_moein")).toString(),
                      Db::scalar(db, QStringLiteral("SELECT moein FROM moein WHERE r_year = ? AND code = ?"),
                                 {SmallYear::Year, moein})
                          .toString()
                          .trimmed());
            // The row holds the detail code as text with leading zeros while accountent is asked
            // by number: "00000" is looked up as 0.
            EXPECT_EQ(out.rows.value(i, QStringLiteral("sharh_tafsil")).toString(),
                      Db::scalar(db, QStringLiteral("SELECT name FROM accountent WHERE r_year = ? AND code = ?"),
                                 {SmallYear::Year, tafsily.toInt()})
                          .toString()
                          .trimmed());
        }
    }
}

// compute and the single-path function reach the same sums by separate calls, so each checks the
// other. Both sides are compared in stored units, without the division by 10000.
TEST_F(DetailTrialBalanceTest, GroupedSumsAgreeWithTheFunctionForEveryPath)
{
    const Case &c = cases().at(2); // six columns
    Datasets out;
    compute(db, request(c), out);
    // The first pair ends the day before the period starts, so the two ranges meet at 1403/04/01
    // with no day missing or counted twice.
    const QString before = yesterday(QStringLiteral("1403/04/01"));
    EXPECT_EQ(before, QStringLiteral("1403/03/31"));
    for (int i = 0; i < out.rows.rowCount(); ++i) {
        const QString path = out.rows.value(i, QStringLiteral("moein")).toString() +
            out.rows.value(i, QStringLiteral("tafsily")).toString();
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(Db::toInt64(out.rows.value(i, QStringLiteral("bed_1"))),
                  sum_bed_bes_for_moein_tafsily(db, SmallYear::Year, path, QStringLiteral("bed"), SmallYear::Start,
                                                before, QStringLiteral("ba")));
        EXPECT_EQ(Db::toInt64(out.rows.value(i, QStringLiteral("bes_2"))),
                  sum_bed_bes_for_moein_tafsily(db, SmallYear::Year, path, QStringLiteral("bes"),
                                                QStringLiteral("1403/04/01"), SmallYear::End, QStringLiteral("ba")));
    }
    // With "be" the opening voucher is left out: 1300 less its 1000 leaves 300. The calls above
    // pass "ba", which counts it, to match a case with the opening voucher.
    EXPECT_EQ(sum_bed_bes_for_moein_tafsily(db, SmallYear::Year, QStringLiteral("110100000"), QStringLiteral("bed"),
                                            SmallYear::Start, SmallYear::End, QStringLiteral("be")),
              SmallYear::rials(300));
}

TEST_F(DetailTrialBalanceTest, PathsWithoutARowGetOneAndOtherRowsKeepTheirValues)
{
    // A stored path outside the run keeps its work columns.
    Db::exec(
        db,
        QStringLiteral(
            "INSERT INTO tafsily (r_year, code, tafsil, bed_1, m_bed) VALUES ('1403', '110300000', 'x', 123, 123)"));
    Datasets out;
    compute(db, request(cases().at(0)), out);
    // The eight paths of the case plus the one inserted above. That one lies inside both code
    // ranges of the run, yet it is not among the listed rows.
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM tafsily WHERE r_year = '1403'")).toInt(), 9);
    EXPECT_EQ(Db::toInt64(Db::scalar(db, QStringLiteral("SELECT bed_1 FROM tafsily WHERE code = '110300000'"))), 123);
}

TEST_F(DetailTrialBalanceTest, APathsStoredNameShowsInItsRowInEitherOrder)
{
    // The name kept in a path's row of the year comes with that row only,
    // whichever code orders the rows.
    Db::exec(db, QStringLiteral("INSERT INTO tafsily (r_year, code, tafsil) VALUES ('1403', '110210002', 'نام')"));
    // These two cases list the same eight paths, ordered by account in one and by detail code in
    // the other.
    for (int c : {0, 5}) {
        SCOPED_TRACE(cases().at(c).name);
        Datasets out;
        compute(db, request(cases().at(c)), out);
        int named = 0;
        for (int i = 0; i < out.rows.rowCount(); ++i) {
            const QVariant tafsil = out.rows.value(i, QStringLiteral("tafsil"));
            const bool path = out.rows.value(i, QStringLiteral("moein")).toString() == QLatin1String("1102") &&
                out.rows.value(i, QStringLiteral("tafsily")).toString() == QLatin1String("10002");
            EXPECT_EQ(tafsil.toString(), path ? QStringLiteral("نام") : QString()) << i;
            // An empty text and a null both read as an empty string, so null is checked
            // separately: a path without a stored name must give null.
            EXPECT_EQ(tafsil.isNull(), !path) << i;
            named += path;
        }
        // Without this count the loop would also pass if the named path were absent from the rows.
        EXPECT_EQ(named, 1);
    }
}

// The two runs expect different figures for the same paths, so a mix would show: for 110100000 the
// credit of 450 stands in bes_2 for six columns and in bes_1 for four.
TEST_F(DetailTrialBalanceTest, TwoUsersRunsTakeTurnsAndEachShowsItsOwnFigures)
{
    // User A runs six columns; while A is between writing and reading, user
    // B starts four columns over the same paths on another connection.
    const Case &six = cases().at(2);
    const Case &four = cases().at(0);
    // Declared before the second user, whose work writes to it by reference and so needs it to
    // outlive that object.
    Datasets outB;
    Datasets outA;
    SecondUser b(connectionName, [&](QSqlDatabase &second) { compute(second, request(four), outB); });
    // The last argument is the hook that compute calls between writing and reading; it is what
    // sets the second user's run going.
    compute(db, request(six), outA, {}, b.startsHere());
    // outB and b.error may be read only after this, when the other run has ended.
    b.join();
    EXPECT_TRUE(b.error.isEmpty()) << b.error.toStdString();
    // The second run must have waited for the first one, not slipped through in the middle of it.
    EXPECT_FALSE(b.finishedBeforeFirst);
    expectRows(outA, six);
    expectRows(outB, four);
}

TEST_F(DetailTrialBalanceTest, OtherWorkstationsWriteWhileTheYearIsRead)
{
    // Once the year's paths are read, another workstation writes at once
    // (no wait for the write lock on SQLite).
    const Case &c = cases().at(2);
    // Stays empty when the other workstation's write goes through; otherwise it holds the error
    // text.
    QString refused;
    bool probed = false;
    Datasets out;
    compute(db, request(c), out, [&](int, int) {
        // The callback can come more than once in a run; only its first call tries the write.
        if (probed)
            return;
        probed = true;
        refused = WriteFromAnotherWorkstation(connectionName);
    });
    // If the callback never ran, refused would be empty as well and the next check would prove
    // nothing.
    EXPECT_TRUE(probed);
    EXPECT_TRUE(refused.isEmpty()) << refused.toStdString();
    expectRows(out, c);
}

// Covers the starting values of the form and the date helpers, including a year without data and
// an impossible month.
TEST_F(DetailTrialBalanceTest, BoundsDatesAndVoucherHelpers)
{
    const CodeBounds b = initialBounds(db, SmallYear::Year);
    EXPECT_EQ(b.fromDetail, QStringLiteral("00000"));
    EXPECT_EQ(b.toDetail, QStringLiteral("20001"));
    EXPECT_EQ(b.fromMoein, QStringLiteral("1101"));
    EXPECT_EQ(b.toMoein, QStringLiteral("5101"));
    // A year with no codes falls back to fixed bounds instead of empty ones.
    const CodeBounds none = initialBounds(db, QStringLiteral("1390"));
    EXPECT_EQ(none.toDetail, QStringLiteral("99999"));
    EXPECT_EQ(none.fromMoein, QStringLiteral("1001"));

    const VoucherBounds v =
        voucherBounds(db, SmallYear::Year, QStringLiteral("1403/04/01"), QStringLiteral("1403/06/30"));
    EXPECT_EQ(v.minSanad.toInt(), 4);
    EXPECT_EQ(v.maxSanad.toInt(), 8);
    // A voucher number above every voucher: the date of the latest voucher.
    EXPECT_EQ(lastDateUpToVoucher(db, SmallYear::Year, 999).toString(), SmallYear::End);
    EXPECT_EQ(lastDateUpToVoucher(db, SmallYear::Year, 3).toString(), QStringLiteral("1403/03/15"));

    // Stepping back from the first day of a year lands on the last day of the year before; from
    // the first of month 7 it lands on day 31, as the first six months of this calendar have 31
    // days.
    EXPECT_EQ(yesterday(QStringLiteral("1403/01/01")), QStringLiteral("1402/12/29"));
    EXPECT_EQ(yesterday(QStringLiteral("1403/07/01")), QStringLiteral("1403/06/31"));
    // Month 13 does not exist, so the result is empty.
    EXPECT_EQ(yesterday(QStringLiteral("1403/13/01")), QString());
}

TEST_F(DetailTrialBalanceTest, HandOverTexts)
{
    Case c = cases().at(0);
    Request r = request(c);
    // Set directly on the Request, after check has run, so these voucher numbers reach handOver
    // without passing through check.
    r.period = Period::ToVoucher;
    r.fromVoucher = QStringLiteral("1");
    r.toVoucher = QStringLiteral("9");
    QVariantMap v = handOver(r, QStringLiteral("1403/08/01"));
    EXPECT_EQ(v.value(QStringLiteral("a")).toString(), QStringLiteral("  تا پايان سند 9"));
    EXPECT_EQ(v.value(QStringLiteral("b")).toString(), QString());
    EXPECT_EQ(v.value(QStringLiteral("k")).toString(), QStringLiteral("بامانده سال قبل"));
    // The day before 1403/01/01, although the case's own period starts at 1403/05/01.
    EXPECT_EQ(v.value(QStringLiteral("j")).toString(), QStringLiteral("1402/12/29"));
    // The voucher numbers set above stay in the request, which is why b now names voucher 9 next
    // to the date in a.
    r.period = Period::ToDate;
    r.layout = Layout::Eight;
    v = handOver(r, QStringLiteral("1403/08/01"));
    EXPECT_EQ(v.value(QStringLiteral("a")).toString(), QStringLiteral("  تا تاريخ   1403/12/29"));
    EXPECT_EQ(v.value(QStringLiteral("b")).toString(), QStringLiteral(" و پايان سند 9"));
    // withOpening is still true here, but the eight-column layout leaves this text empty.
    EXPECT_EQ(v.value(QStringLiteral("k")).toString(), QString());
}
