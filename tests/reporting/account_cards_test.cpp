// Account cards over the small year: the lines, their order and running
// balance, the amounts brought forward, quantities, the display columns and
// the lists the templates group by.

#include "../ledger/inquiry_fixture.h"
#include "AccountCards.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

using namespace AccountCards;
using SmallYear::rials;

namespace {

// Runs the account card and list queries against a filled test year and compares the rows they
// return with fixed figures. Apart from the test of startParameter, the tests hand the inherited
// rows object to a function with the year, a code range and dates, then read it by row number and
// column name, so the order of the rows is part of what is checked. Amounts are compared as
// integers scaled by rials(), while display columns are compared as ready text. A test may add
// lines of its own to the year before it calls.
class AccountCardsTest : public YearTest<> {
protected:
    // Refilled by the next call, so a test with several calls has to check one result before it
    // asks for another.
    ReportRows rows;
};

// sanad_no (0 for the line brought forward) and the running balance.
struct Line {
    int sanad;
    // In whole rials and signed: a debit balance is positive, a credit balance negative.
    // expectLines scales it.
    qint64 mandeh;
};

// Compares voucher numbers and running balances row by row. Both are expected in display order,
// because the balance depends on the lines above it.
void expectLines(const ReportRows &rows, const std::vector<Line> &want)
{
    // Checked first so that want[i] stays within its bounds. A fatal failure leaves only this
    // helper; the calling test goes on with its next statement.
    ASSERT_EQ(rows.rowCount(), int(want.size()));
    for (int i = 0; i < rows.rowCount(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows.value(i, QStringLiteral("sanad_no")).toInt(), want[i].sanad);
        EXPECT_EQ(Db::toInt64(rows.value(i, QStringLiteral("mandeh"))), rials(want[i].mandeh));
    }
}

} // namespace

TEST_F(AccountCardsTest, SubsidiaryCardOrdersAndBringsForward)
{
    const QString d = QStringLiteral("D"), m = QStringLiteral("M");
    struct Case {
        // The codes and dates are inclusive bounds, and index picks the order of the lines: D by
        // date, M by reference number.
        const char *name, *from, *to, *date1, *index;
        std::vector<Line> lines;
    };
    // The balance is summed in the order shown, so 1101 passes through 1000, 1300, 1250 and 850 by
    // date but through -400, -450, -150 and 850 by reference number; only the end is the same. In
    // the range it starts again at the next account: 1102 opens with its own 200 and voucher 8
    // adds 70, giving 270.
    const Case cases[] = {
        {"from the first day, by date", "1101", "1101", "1403/01/01", "D", {{1, 1000}, {3, 1300}, {6, 1250}, {9, 850}}},
        {"by reference number", "1101", "1101", "1403/01/01", "M", {{9, -400}, {6, -450}, {3, -150}, {1, 850}}},
        {"from a later day", "1101", "1101", "1403/04/01", "D", {{0, 1300}, {6, 1250}, {9, 850}}},
        // 1102 moved before and within; 1103 never; 1104 only issued.
        {"a range", "1101", "1104", "1403/04/01", "D", {{0, 1300}, {6, 1250}, {9, 850}, {0, 200}, {8, 270}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString date1 = QString::fromLatin1(c.date1);
        // The last argument is the year's first day when the card starts there and null otherwise,
        // which is how startParameter tells the two kinds of card apart.
        print_moein(rows, db, SmallYear::Year, QString::fromLatin1(c.from), QString::fromLatin1(c.to), date1,
                    SmallYear::End, QString::fromLatin1(c.index), startParameter(date1, SmallYear::Start));
        expectLines(rows, c.lines);
    }
    // The line brought forward.
    print_moein(rows, db, SmallYear::Year, QStringLiteral("1101"), QStringLiteral("1101"), QStringLiteral("1403/04/01"),
                SmallYear::End, d, startParameter(QStringLiteral("1403/04/01"), SmallYear::Start));
    EXPECT_EQ(rows.value(0, QStringLiteral("name")).toString(), broughtForwardText());
    // Vouchers 1 and 3 lie before the first date, 1000 + 300, so their 1300 arrives as a single
    // debit amount.
    EXPECT_EQ(Db::toInt64(rows.value(0, QStringLiteral("bedehkar"))), rials(1300));
    // The line brought forward carries the first date asked for, not the date of an earlier
    // voucher.
    EXPECT_EQ(rows.value(0, QStringLiteral("r_date")).toString(), QStringLiteral("1403/04/01"));
    // Display columns of a credit line with a debit balance.
    EXPECT_EQ(rows.value(1, QStringLiteral("tashkis")).toString(), QStringLiteral("بد"));
    // Row 1 is voucher 6, a credit of 50 that takes 1300 down to 1250. mand shows the balance
    // without a sign, its side being in tashkis, while man shows the line's own amount with its
    // sign.
    EXPECT_EQ(rows.value(1, QStringLiteral("mand")).toString(), QStringLiteral("1,250"));
    EXPECT_EQ(rows.value(1, QStringLiteral("man")).toString(), QStringLiteral("-50"));
    EXPECT_EQ(rows.value(1, QStringLiteral("bes")).toString(), QStringLiteral("50"));
    // The full code is the four-digit subsidiary followed by a five-digit detail, with 00000 where
    // the line has no detail account.
    EXPECT_EQ(rows.value(1, QStringLiteral("hesab")).toString(), QStringLiteral("110100000"));
    EXPECT_EQ(rows.value(1, QStringLiteral("r_year")).toInt(), 1403);
}

TEST_F(AccountCardsTest, SubsidiaryCardQuantities)
{
    print_moein(rows, db, SmallYear::Year, QStringLiteral("1102"), QStringLiteral("1102"), SmallYear::Start,
                SmallYear::End, QStringLiteral("D"), SmallYear::Start);
    ASSERT_EQ(rows.rowCount(), 3);
    EXPECT_EQ(rows.value(0, QStringLiteral("qty")).toString(), QStringLiteral("5"));
    // The quantity balance runs beside the money balance: 5 in, then 7 out, gives 5 and then -2.
    EXPECT_DOUBLE_EQ(rows.value(0, QStringLiteral("qty_mand")).toDouble(), 5);
    // A quantity out of 7: shown between parentheses, kept negative in qty_n.
    EXPECT_EQ(rows.value(1, QStringLiteral("qty")).toString(), QStringLiteral("(7)"));
    EXPECT_DOUBLE_EQ(rows.value(1, QStringLiteral("qty_n")).toDouble(), -7);
    EXPECT_DOUBLE_EQ(rows.value(1, QStringLiteral("qty_mand")).toDouble(), -2);
}

TEST_F(AccountCardsTest, AQuantityBalanceThatReachesZeroIsZero)
{
    // -2 so far; in 2.3, then three times out 0.1: nothing left, exactly.
    SmallYear::addLine(db, SmallYear::Year, 10, 1, QStringLiteral("1403/08/01"), 2, 0, QStringLiteral("1102"),
                       QStringLiteral("10001"), rials(23), 0, 2.3, 0);
    // Vouchers 11 to 13 fall on 2, 3 and 4 Aban, one day after the line with 2.3, so a card can
    // begin between them.
    for (int i = 0; i < 3; ++i)
        SmallYear::addLine(db, SmallYear::Year, 11 + i, 1, QStringLiteral("1403/08/0%1").arg(2 + i), 2, 0,
                           QStringLiteral("1102"), QStringLiteral("10001"), 0, rials(1), 0, 0.1);
    // The second date lets the balance start from a quantity brought forward, -2 + 2.3, in place
    // of adding up the lines one by one.
    for (const char *from : {"1403/01/01", "1403/08/02"}) { // from the start, and with the quantities brought forward
        SCOPED_TRACE(from);
        const QString date1 = QString::fromLatin1(from);
        print_moein(rows, db, SmallYear::Year, QStringLiteral("1102"), QStringLiteral("1102"), date1, SmallYear::End,
                    QStringLiteral("D"), startParameter(date1, SmallYear::Start));
        ASSERT_GT(rows.rowCount(), 0);
        // Compared exactly on purpose. In binary doubles -2 + 2.3 is about 0.2999999999999998, and
        // taking off 0.1 three times leaves a tiny remainder instead of 0, which a plain running
        // sum would show.
        EXPECT_EQ(rows.value(rows.rowCount() - 1, QStringLiteral("qty_mand")).toDouble(), 0.0);
    }
}

TEST_F(AccountCardsTest, AccountCardSplitsTheBalanceBySide)
{
    print_hesab(rows, db, SmallYear::Year, QStringLiteral("110210001"), QStringLiteral("110210002"), SmallYear::Start,
                SmallYear::End, QStringLiteral("D"));
    // The balance belongs to the full path here: 110210001 goes from 500 to 200 and 110210002
    // starts afresh with 70, where the card of subsidiary 1102 runs on to 270.
    expectLines(rows, {{2, 500}, {3, 200}, {8, 70}});
    EXPECT_EQ(rows.value(0, QStringLiteral("hesab")).toString(), QStringLiteral("110210001"));
    // In this card bed and bes hold the running balance, split by side, not the amounts of the
    // line: voucher 3 credits 300 and leaves 200 in debit, so the other side is null.
    EXPECT_EQ(Db::toInt64(rows.value(1, QStringLiteral("bed"))), rials(200));
    EXPECT_TRUE(rows.value(1, QStringLiteral("bes")).isNull());

    // A balance of zero goes to bes as 0; the closing voucher counts here.
    print_hesab(rows, db, SmallYear::Year, QStringLiteral("510100000"), QStringLiteral("510100000"), SmallYear::Start,
                SmallYear::End, QStringLiteral("D"));
    expectLines(rows, {{5, 200}, {7, 0}});
    EXPECT_TRUE(rows.value(1, QStringLiteral("bed")).isNull());
    EXPECT_EQ(Db::toInt64(rows.value(1, QStringLiteral("bes"))), 0);

    // Later first date: the path's balance before it is brought forward.
    print_hesab(rows, db, SmallYear::Year, QStringLiteral("110210001"), QStringLiteral("110210002"),
                QStringLiteral("1403/03/01"), SmallYear::End, QStringLiteral("D"));
    // Only 110210001 moved before the first date, so 110210002 gets no line brought forward.
    expectLines(rows, {{0, 500}, {3, 200}, {8, 70}});
}

TEST_F(AccountCardsTest, DetailCard)
{
    print_tafsil(rows, db, SmallYear::Year, QStringLiteral("20001"), QStringLiteral("20001"), SmallYear::Start,
                 SmallYear::End, QStringLiteral("D"), SmallYear::Start);
    // Credit 200, debit 50, debit 400: the balance crosses from credit to debit at voucher 9, and
    // tashkis has to change with it.
    expectLines(rows, {{5, -200}, {6, -150}, {9, 250}});
    EXPECT_EQ(rows.value(0, QStringLiteral("tashkis")).toString(), QStringLiteral("بس"));
    EXPECT_EQ(rows.value(0, QStringLiteral("mand")).toString(), QStringLiteral("200"));
    EXPECT_EQ(rows.value(2, QStringLiteral("tashkis")).toString(), QStringLiteral("بد"));
    // The path puts the subsidiary first, 2101 and then 20001, although this card is chosen by
    // detail code.
    EXPECT_EQ(rows.value(0, QStringLiteral("hes")).toLongLong(), 210120001LL);
    EXPECT_EQ(rows.value(0, QStringLiteral("taf")).toInt(), 20001);
    EXPECT_EQ(rows.value(0, QStringLiteral("bes")).toString(), QStringLiteral("200"));
}

TEST_F(AccountCardsTest, ListsTheTemplatesGroupBy)
{
    moein_tafsily_(rows, db, SmallYear::Year, QStringLiteral("1101"), QStringLiteral("1102"), SmallYear::Start,
                   SmallYear::End);
    // One row for each path with its detail account: 1101 without a detail, then 1102 with two.
    ASSERT_EQ(rows.rowCount(), 3);
    EXPECT_EQ(rows.value(1, QStringLiteral("hesab")).toString(), QStringLiteral("110210001"));
    EXPECT_EQ(rows.value(1, QStringLiteral("sharh_tafsily")).toString(), QStringLiteral("علي احمدي"));
    // toString gives an empty text for null as well, so this accepts either.
    EXPECT_EQ(rows.value(0, QStringLiteral("sharh_tafsily")).toString(), QString());

    tafsily_moein_(rows, db, SmallYear::Year, QStringLiteral("10001"), QStringLiteral("20001"), SmallYear::Start,
                   SmallYear::End);
    ASSERT_EQ(rows.rowCount(), 3);
    EXPECT_EQ(rows.value(2, QStringLiteral("sharh_moein")).toString(), QStringLiteral("حسابهاي پرداختني"));
    EXPECT_EQ(rows.value(2, QStringLiteral("hes")).toLongLong(), 210120001LL);

    q_moein(rows, db, SmallYear::Year, QStringLiteral("1101"), QStringLiteral("1104"), SmallYear::End);
    // Subsidiaries are listed even without a balance: 1103, which has no lines, still takes row 2,
    // with a null mand beside the text 0 in man.
    ASSERT_EQ(rows.rowCount(), 4);
    EXPECT_EQ(Db::toInt64(rows.value(0, QStringLiteral("mand"))), rials(850));
    EXPECT_EQ(rows.value(0, QStringLiteral("tashkis")).toString(), QStringLiteral("بد"));
    EXPECT_TRUE(rows.value(2, QStringLiteral("mand")).isNull());
    EXPECT_EQ(rows.value(2, QStringLiteral("man")).toString(), QStringLiteral("0"));
    EXPECT_EQ(rows.value(2, QStringLiteral("tashkis")).toString(), QString());
    EXPECT_TRUE(rows.value(3, QStringLiteral("mand")).isNull()); // issued lines only

    // The detail list counts every state, within the dates.
    q_tafsily(rows, db, SmallYear::Year, QStringLiteral("00000"), QStringLiteral("99999"), SmallYear::Start,
              QStringLiteral("1403/06/30"));
    ASSERT_EQ(rows.rowCount(), 4);
    // The same -150 as in DetailCard after voucher 6, before voucher 9 adds its 400. In this list
    // mand keeps the sign and man is the text without it, unlike the columns of the subsidiary
    // card.
    EXPECT_EQ(Db::toInt64(rows.value(2, QStringLiteral("mand"))), rials(-150));
    EXPECT_EQ(rows.value(2, QStringLiteral("tashkis")).toString(), QStringLiteral("بس"));
    EXPECT_EQ(rows.value(2, QStringLiteral("man")).toString(), QStringLiteral("150"));

    // Paths of every state; a path without a detail account keeps its
    // subsidiary name.
    tafsi(rows, db, SmallYear::Year, QStringLiteral("110100000"), QStringLiteral("210199999"), SmallYear::Start,
          SmallYear::End);
    // The paths are 1101 without a detail, two under 1102, 1104 without a detail and 210120001.
    // 1103 has no lines and so gives no path.
    ASSERT_EQ(rows.rowCount(), 5);
    EXPECT_EQ(rows.value(0, QStringLiteral("code")).toString(), QStringLiteral("110100000"));
    // The name is the subsidiary's, a space and the detail's, so an empty detail leaves the space
    // at the end.
    EXPECT_EQ(rows.value(0, QStringLiteral("tafsil")).toString(), QStringLiteral("صندوق "));
    EXPECT_EQ(rows.value(1, QStringLiteral("tafsil")).toString(), QStringLiteral("حسابهاي دريافتني علي احمدي"));
    EXPECT_EQ(rows.value(3, QStringLiteral("code")).toString(), QStringLiteral("110400000"));
}

TEST_F(AccountCardsTest, StartParameterOnlyOnTheFirstDay)
{
    // Any later day has to give null, or a card starting there would be taken for one that covers
    // the year from its beginning.
    EXPECT_EQ(startParameter(SmallYear::Start, SmallYear::Start).toString(), SmallYear::Start);
    EXPECT_TRUE(startParameter(QStringLiteral("1403/01/02"), SmallYear::Start).isNull());
}
