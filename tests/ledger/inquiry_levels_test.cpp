// The account inquiry over the small year: the sums and balances of every
// level, the lists of detail codes, the voucher lines of a path with their
// totals, the balance texts by nature and the cells a user may change.

#include "DataSet.h"
#include "TestDatabase.h"
#include "inquiry/AccountInquiry.h"
#include "inquiry_fixture.h"
#include "ui/MessageService.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace AccountInquiry;
using SmallYear::rials;

namespace {

class InquiryTest : public YearTest<> {
protected:
    // Gives the stored integer, so compare it with `rials(...)` and not with whole rials.
    qint64 money(const DataSet &set, int row, const char *field)
    {
        return Db::toInt64(set.value(row, QString::fromLatin1(field)));
    }
};

} // namespace

// Checks that the nature picks the column of the balance and the sign follows from it: account 21
// has 450 in debit and 200 in credit, and with credit nature this is -250 in `man_bes`, not 250 in
// `man_bed`.
TEST_F(InquiryTest, GeneralLevelBalancesByTheAccountsNature)
{
    DataSet kol;
    openGeneralLevel(kol, db, SmallYear::Year);
    // Account 99 is listed although it has no lines. The loop below reads six rows, so a different
    // count must stop the test here.
    ASSERT_EQ(kol.rowCount(), 6);
    // Expected figures in whole rials. Account 11 adds up its subsidiaries: 1300 + 570 in debit,
    // 450 + 300 in credit, which leaves 1120.
    struct Row {
        const char *code;
        qint64 bed, bes, manBed, manBes;
    };
    // Issued lines and the other year never count; the closing voucher does.
    const Row want[] = {{"11", 1870, 750, 1120, 0}, {"21", 450, 200, 0, -250}, {"31", 0, 1300, 0, 1300},
                        {"41", 500, 570, 0, 70},    {"51", 200, 200, 0, 0},    {"99", 0, 0, 0, 0}};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(want[i].code);
        EXPECT_EQ(kol.value(i, QStringLiteral("code")).toString(), QString::fromLatin1(want[i].code));
        EXPECT_EQ(money(kol, i, "bed"), rials(want[i].bed));
        EXPECT_EQ(money(kol, i, "bes"), rials(want[i].bes));
        EXPECT_EQ(money(kol, i, "man_bed"), rials(want[i].manBed));
        EXPECT_EQ(money(kol, i, "man_bes"), rials(want[i].manBes));
    }
    EXPECT_FALSE(kol.value(0, QStringLiteral("sharhmahiat")).toString().isEmpty());
}

TEST_F(InquiryTest, SubsidiaryLevelUsesTheGeneralAccountsNature)
{
    DataSet moein;
    // The set-up precedes `open`: the query reads the `moein` table alone, while the sums checked
    // below are those of the voucher lines. `fill` gives the subsidiary accounts no nature, so the
    // 2 of general account 11 is passed in.
    setUpSubsidiaryLevel(moein, db, SmallYear::Year, QStringLiteral("11"), 2);
    // The codes are compared as text, so this range holds every code that begins with 11 and stops
    // before 12.
    moein.open(db,
               QStringLiteral("SELECT * FROM moein WHERE r_year = ? AND code >= '11' AND code < '12' ORDER BY code"),
               {SmallYear::Year});
    ASSERT_EQ(moein.rowCount(), 4);
    // 1101 has 1000 + 300 in debit and 50 + 400 in credit, hence 850.
    EXPECT_EQ(money(moein, 0, "bed"), rials(1300));
    EXPECT_EQ(money(moein, 0, "mand"), rials(850));
    EXPECT_EQ(money(moein, 0, "man_bed"), rials(850));
    EXPECT_DOUBLE_EQ(moein.value(1, QStringLiteral("qty_bedehkar")).toDouble(), 5);
    EXPECT_DOUBLE_EQ(moein.value(1, QStringLiteral("qty_bestankar")).toDouble(), 7);
    // The quantity balance is in less out, 5 - 7, and goes below zero even though the money
    // balance of 1102 is in debit.
    EXPECT_DOUBLE_EQ(moein.value(1, QStringLiteral("qty_mand")).toDouble(), -2);
    EXPECT_EQ(money(moein, 3, "bed"), 0); // 1104: issued lines only

    // Under a credit-nature general account a debit excess is a negative credit balance.
    DataSet payables;
    setUpSubsidiaryLevel(payables, db, SmallYear::Year, QStringLiteral("21"), 3);
    payables.open(db, QStringLiteral("SELECT * FROM moein WHERE r_year = ? AND code = '2101'"), {SmallYear::Year});
    EXPECT_EQ(money(payables, 0, "man_bes"), rials(-250));
    EXPECT_EQ(money(payables, 0, "man_bed"), 0);
}

// Each level groups the lines below the path given so far; the codes of levels not yet reached are
// passed empty. The last argument is the nature of the general account, 2 for 11 and 3 for 21.
TEST_F(InquiryTest, DetailLevelsListTheCodesUsedWithTheirSums)
{
    DataSet level1;
    openDetailLevel(level1, db, SmallYear::Year, 1, QStringLiteral("1102"), {}, {}, 2);
    ASSERT_EQ(level1.rowCount(), 2);
    EXPECT_EQ(level1.value(0, QStringLiteral("code")).toString(), QStringLiteral("10001"));
    EXPECT_EQ(level1.value(0, QStringLiteral("name")).toString(), QStringLiteral("علي احمدي"));
    // 10001 has 500 in debit and 300 in credit; 10002 has its 70 in a row of its own.
    EXPECT_EQ(money(level1, 0, "mand"), rials(200));
    EXPECT_EQ(money(level1, 0, "man_bed"), rials(200));
    EXPECT_DOUBLE_EQ(level1.value(0, QStringLiteral("qtyman")).toDouble(), -2);
    EXPECT_EQ(money(level1, 1, "bed"), rials(70));

    DataSet level2;
    openDetailLevel(level2, db, SmallYear::Year, 2, QStringLiteral("2101"), QStringLiteral("20001"), {}, 3);
    ASSERT_EQ(level2.rowCount(), 2);
    // Lines without a detail account at level 2 form their own row under "00000": vouchers 5 and 6
    // give 50 - 200 = -150, apart from the 400 of 30001.
    EXPECT_EQ(level2.value(0, QStringLiteral("code")).toString(), QStringLiteral("00000"));
    EXPECT_EQ(money(level2, 0, "mand"), rials(-150));
    EXPECT_EQ(level2.value(1, QStringLiteral("name")).toString(), QStringLiteral("پروژه ب"));
    EXPECT_EQ(money(level2, 1, "bed"), rials(400));

    DataSet level3;
    openDetailLevel(level3, db, SmallYear::Year, 3, QStringLiteral("2101"), QStringLiteral("20001"),
                    QStringLiteral("30001"), 3);
    // Level 3 can be opened although 2101 takes two levels only; its one line falls into a single
    // row.
    ASSERT_EQ(level3.rowCount(), 1);
    EXPECT_EQ(money(level3, 0, "bed"), rials(400));

    // These counts come from the rows `fill` puts into `tafsily_for_moein`; 1101 has none there
    // and gets 0.
    EXPECT_EQ(detailLevels(db, SmallYear::Year, QStringLiteral("2101")), 2);
    EXPECT_EQ(detailLevels(db, SmallYear::Year, QStringLiteral("1102")), 1);
    EXPECT_EQ(detailLevels(db, SmallYear::Year, QStringLiteral("1101")), 0);
}

TEST_F(InquiryTest, LinesOfAPathWithTheirTotals)
{
    struct Case {
        const char *moein, *t1, *t2, *t3;
        int lines;
        qint64 bed, bes;
    };
    // The second case differs from the level-2 list above, where the "00000" row leaves out the
    // 400 of 30001; here vouchers 5, 6 and 9 are all taken, 50 + 400 in debit.
    const Case cases[] = {
        {"1101", "", "", "", 4, 1300, 450},          // no detail levels; the other year left out
        {"2101", "20001", "00000", "", 3, 450, 200}, // "00000" at level 2 means the level-1 path as a whole
        {"2101", "20001", "30001", "", 1, 400, 0},
        {"1104", "00000", "", "", 0, 0, 0}, // issued lines never show
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.moein);
        DataSet lines;
        openLines(lines, db, SmallYear::Year, QString::fromLatin1(c.moein), QString::fromLatin1(c.t1),
                  QString::fromLatin1(c.t2), QString::fromLatin1(c.t3));
        EXPECT_EQ(lines.rowCount(), c.lines);
        // The totals are taken from the opened lines, so a path without lines must give zeros.
        const LinesSummary s = summarize(lines);
        EXPECT_EQ(s.bed, rials(c.bed));
        EXPECT_EQ(s.bes, rials(c.bes));
    }
    DataSet lines;
    openLines(lines, db, SmallYear::Year, QStringLiteral("1102"), QStringLiteral("10001"), {}, {});
    const LinesSummary s = summarize(lines);
    EXPECT_DOUBLE_EQ(s.qtyIn, 5);
    EXPECT_DOUBLE_EQ(s.qtyOut, 7);
    EXPECT_EQ(unitPrice(s.bed, s.qtyIn), QStringLiteral("100"));
    // 300 / 7 is 42.857, rounded to whole rials; the debit side divides evenly, 500 / 5.
    EXPECT_EQ(unitPrice(s.bes, s.qtyOut), QStringLiteral("43"));
    // Voucher 2 comes before 3. Sorting by the reference number would put R97, which is voucher 3,
    // first.
    EXPECT_EQ(lines.value(0, QStringLiteral("sanad_no")).toInt(), 2);
}

TEST(InquiryTexts, BalanceSideAndUnitPrice)
{
    struct Case {
        QVariant nature;
        qint64 bed, bes;
        const char *text;
    };
    // Natures 3 and 5 count credit less debit, 2 and 4 debit less credit, and a balance on the
    // other side stands in parentheses. With nature 2 an even account reads "(0)", so only a real
    // excess counts as its own side. Nature 1 and no nature give the plain difference without a
    // side.
    const Case cases[] = {
        {3, 100, 250, "150"}, {3, 250, 100, "(150)"}, {5, 0, 1234567, "1,234,567"},
        {2, 250, 100, "150"}, {4, 100, 250, "(150)"}, {2, 100, 100, "(0)"},
        {1, 100, 250, "150"}, {1, 100, 100, "0"},     {QVariant(), 250, 100, "150"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(balanceText(c.nature, rials(c.bed), rials(c.bes)), QString::fromLatin1(c.text));
    }
    EXPECT_EQ(sideText(rials(100), rials(250)), QStringLiteral("بس"));
    EXPECT_EQ(sideText(rials(250), rials(100)), QStringLiteral("بد"));
    // An even account counts as debit: only a larger credit gives the other text.
    EXPECT_EQ(sideText(rials(100), rials(100)), QStringLiteral("بد"));
    // 5 / 2 is 2.5 and goes down to 2, while 7 / 2 is 3.5 and goes up to 4.
    EXPECT_EQ(unitPrice(rials(5), 2), QStringLiteral("2")); // a half goes to the even neighbour
    EXPECT_EQ(unitPrice(rials(7), 2), QStringLiteral("4"));
    // A quantity of zero gives an empty text instead of a division.
    EXPECT_EQ(unitPrice(rials(7), 0), QString());
}

TEST_F(InquiryTest, ChangedCellsAreCheckedAndStored)
{
    // The id is read back because its value depends on how many lines earlier tests have added.
    const qint64 id = Db::toInt64(
        Db::scalar(db, QStringLiteral("SELECT id FROM mas_doc WHERE r_year = '1403' AND sanad_no = 3 AND radif = 2")));
    // The line is named by its id and also by voucher 3, row 2; both must still belong together
    // when the cell is stored.
    saveLineCell(db, SmallYear::Year, id, 3, 2, QStringLiteral("qty_bes"), QStringLiteral("12.5"));
    saveLineCell(db, SmallYear::Year, id, 3, 2, QStringLiteral("sarresid"), QStringLiteral("1403/08/01"));
    // An emptied cell is stored as NULL, as the read below checks.
    saveLineCell(db, SmallYear::Year, id, 3, 2, QStringLiteral("engheza"), QString());
    QSqlQuery q = Db::exec(
        db,
        QStringLiteral(
            "SELECT qty_bes, sarresid, engheza FROM mas_doc WHERE r_year = '1403' AND sanad_no = 3 AND radif = 2"));
    ASSERT_TRUE(q.next());
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 12.5);
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("1403/08/01"));
    EXPECT_TRUE(q.value(2).isNull());
    EXPECT_THROW(saveLineCell(db, SmallYear::Year, id, 3, 2, QStringLiteral("qty_bed"), QStringLiteral("abc")),
                 UserError);
    // The seventh month of the solar calendar has 30 days, so the 31st is no date although its
    // form is right.
    EXPECT_THROW(saveLineCell(db, SmallYear::Year, id, 3, 2, QStringLiteral("sarresid"), QStringLiteral("1403/07/31")),
                 UserError);
    // The value would be a good amount, so it is the column that is refused. That is a mistake of
    // the caller and not of the user, hence the other kind of exception.
    EXPECT_THROW(saveLineCell(db, SmallYear::Year, id, 3, 2, QStringLiteral("bedehkar"), QStringLiteral("1")),
                 std::invalid_argument);
    // The line read was renumbered since: its old numbers now name another
    // line, which stays as it is.
    EXPECT_THROW(saveLineCell(db, SmallYear::Year, id, 3, 1, QStringLiteral("qty_bes"), QStringLiteral("7")),
                 UserError);
    // The exception alone would not show that row 1 was left alone; its quantity is still the zero
    // from `fill`.
    EXPECT_EQ(Db::scalar(db,
                         QStringLiteral("SELECT qty_bes FROM mas_doc WHERE r_year = '1403' AND sanad_no = 3 AND "
                                        "radif = 1"))
                  .toDouble(),
              0.0);
}
