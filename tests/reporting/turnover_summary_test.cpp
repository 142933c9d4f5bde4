// The turnover summary over the small year: the voucher counts and range,
// the debit and credit rows per general account against hand sums, the
// numbering list, the voucher-line print order, the page counts, and two
// users' runs on the shared table.

#include "Workstations.h"
#include "books_fixture.h"
#include "TestDatabase.h"
#include "TurnoverSummary.h"
#include "read_in_pieces.h"

#include <atomic>
#include <gtest/gtest.h>

using namespace TurnoverSummary;

namespace {

struct Amount {
    // Text, because an account may be stored with a single digit, as "6" is.
    const char *code;
    // Whole rials; SmallYear::rials() scales them to the stored unit before comparing.
    qint64 rials;
};

struct Case {
    const char *name;
    const char *from, *to;
    // Vouchers in the dates that are not yet final. In the whole year three of the ten (1, 7 and
    // 10) are final, which leaves 7.
    int notFinal;
    // The lowest and highest voucher number found in the dates, "0" when there is none.
    const char *first, *last;
    // Sums of the final vouchers alone: 1000, 500 and 100 for vouchers 1, 7 and 10 make 1600 over
    // the whole year. In the second case voucher 7 lies between 3 and 8 but is dated later, so
    // both sums are 0.
    qint64 finalDebit, finalCredit;
    // An account with turnover on both sides has a row in each list, not netted: 11 shows 1970
    // debit and 790 credit. Codes rise as numbers, so "6" comes before "11", which sorting as text
    // would reverse.
    std::vector<Amount> debits, credits; // in table order, debits first
};

const std::vector<Case> &cases()
{
    static const std::vector<Case> c = {
        {"whole year: the one-digit account and both sides of one account",
         "1403/01/01",
         "1403/12/29",
         7,
         "1",
         "10",
         1600,
         1600,
         {{"11", 1970}, {"21", 450}, {"41", 500}, {"51", 200}},
         {{"6", 60}, {"11", 790}, {"21", 200}, {"31", 1300}, {"41", 570}, {"51", 200}}},
        {"a period leaves out the lines of a voucher numbered inside but dated after it",
         "1403/03/01",
         "1403/06/30",
         5,
         "3",
         "8",
         0,
         0,
         {{"11", 370}, {"21", 50}, {"51", 200}},
         {{"11", 350}, {"21", 200}, {"41", 70}}},
        {"an empty from-date is open",
         "",
         "1403/02/28",
         1,
         "1",
         "2",
         1000,
         1000,
         {{"11", 1500}},
         {{"31", 1000}, {"41", 500}}},
        {"no voucher in the dates", "1403/09/01", "1403/09/30", 0, "0", "0", 0, 0, {}, {}},
    };
    return c;
}

class TurnoverSummaryTest : public YearTest<BooksYear::fill> {};

// Checks the summary rows and totals against a case. Rows up to the number of debits are debit
// rows, the rest credit rows; with four debits, row 4 is the first credit.
void expectSummary(const Result &r, const Case &c)
{
    // Guards the indexing below: the row number is used to pick from the case's two lists.
    ASSERT_EQ(r.summary.rowCount(), int(c.debits.size() + c.credits.size()));
    qint64 debit = 0, credit = 0;
    for (int i = 0; i < r.summary.rowCount(); ++i) {
        const bool isDebit = i < int(c.debits.size());
        const Amount &a = isDebit ? c.debits[i] : c.credits[i - c.debits.size()];
        SCOPED_TRACE(i);
        EXPECT_EQ(r.summary.value(i, QStringLiteral("code")).toString(), QString::fromLatin1(a.code));
        // Each row fills one side only; the other must be 0, not null-like leftovers of the other
        // side.
        EXPECT_EQ(Db::toInt64(r.summary.value(i, QStringLiteral("bedehkar"))), isDebit ? SmallYear::rials(a.rials) : 0);
        EXPECT_EQ(Db::toInt64(r.summary.value(i, QStringLiteral("bestankar"))),
                  isDebit ? 0 : SmallYear::rials(a.rials));
        (isDebit ? debit : credit) += SmallYear::rials(a.rials);
    }
    // The totals are summed from the hand figures, not from the rows read, so they are an
    // independent check: 3120 on both sides for the whole year.
    EXPECT_EQ(r.debitTotal, debit);
    EXPECT_EQ(r.creditTotal, credit);
}

// Rows of the numbering list: the voucher, its line count and its sums.
struct ListRow {
    // row is the zero-based place in the list, sanad the voucher number expected there; the two
    // drift apart once numbers are skipped.
    int row, sanad, lines;
    qint64 debit, credit;
};

// Checks only the rows named, so callers assert the row count first; that also keeps the row
// indexes in range.
void expectListRows(const ReportRows &list, std::initializer_list<ListRow> rows)
{
    for (const ListRow &e : rows) {
        SCOPED_TRACE(e.sanad);
        EXPECT_EQ(list.value(e.row, QStringLiteral("sanad_no")).toInt(), e.sanad);
        EXPECT_EQ(list.value(e.row, QStringLiteral("COLUMN3")).toInt(), e.lines);
        EXPECT_EQ(Db::toInt64(list.value(e.row, QStringLiteral("COLUMN1"))), SmallYear::rials(e.debit));
        EXPECT_EQ(Db::toInt64(list.value(e.row, QStringLiteral("COLUMN2"))), SmallYear::rials(e.credit));
    }
}

} // namespace

TEST_F(TurnoverSummaryTest, CountsRangeAndRowsMatchHandSums)
{
    for (const Case &c : cases()) {
        SCOPED_TRACE(c.name);
        Result r;
        compute(db, SmallYear::Year, QString::fromUtf8(c.from), QString::fromUtf8(c.to), r);
        EXPECT_EQ(r.counts.notFinal, c.notFinal);
        EXPECT_EQ(r.fromVoucher, QString::fromLatin1(c.first));
        EXPECT_EQ(r.toVoucher, QString::fromLatin1(c.last));
        EXPECT_EQ(r.counts.finalDebit, SmallYear::rials(c.finalDebit));
        EXPECT_EQ(r.counts.finalCredit, SmallYear::rials(c.finalCredit));
        // The procedure's own reading agrees.
        const Counts k = kataha_for_daftar(db, SmallYear::Year, QString::fromUtf8(c.from), QString::fromUtf8(c.to));
        EXPECT_EQ(k.notFinal, c.notFinal);
        // The procedure gives null when no voucher is in the dates, where compute shows "0"; the
        // two are brought to one form before comparing.
        EXPECT_EQ(k.last.isNull() ? QStringLiteral("0") : k.last.toString(), r.toVoucher);
        EXPECT_EQ(k.finalDebit, r.counts.finalDebit);
        expectSummary(r, c);
        // The table holds what was shown, in the same order.
        QSqlQuery q = Db::exec(db, QStringLiteral("SELECT code, bedehkar, bestankar FROM kol_movaghat ORDER BY seq"));
        for (int i = 0; i < r.summary.rowCount(); ++i) {
            ASSERT_TRUE(q.next());
            EXPECT_EQ(q.value(0).toString(), r.summary.value(i, QStringLiteral("code")).toString());
            EXPECT_EQ(Db::toInt64(q.value(1)), Db::toInt64(r.summary.value(i, QStringLiteral("bedehkar"))));
        }
        // No row may be left over. In the last case, with no vouchers, this is the check that the
        // table was emptied.
        EXPECT_FALSE(q.next());
    }
    // The name of an account stored with one digit, and the grouped texts.
    Result r;
    compute(db, SmallYear::Year, QStringLiteral("1403/01/01"), QStringLiteral("1403/12/29"), r);
    // Row 4 is the first credit row, account 6, after the four debit rows.
    EXPECT_EQ(r.summary.value(4, QStringLiteral("name")).toString(), QStringLiteral("ششم"));
    EXPECT_EQ(r.summary.value(0, QStringLiteral("bed")).toString(), QStringLiteral("1,970"));
}

TEST_F(TurnoverSummaryTest, TheVoucherRangeLimitsTheSummary)
{
    // Vouchers 9 to 10 only, credit side ("S"): account 6 comes first, and the amount stands in
    // column2 with column1 at 0.
    const auto rows = kolaseh_gardesh_kol(db, SmallYear::Year, QStringLiteral("1403/01/01"),
                                          QStringLiteral("1403/12/29"), 9, 10, QStringLiteral("S"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].code, QStringLiteral("6"));
    EXPECT_EQ(rows[1].column2, SmallYear::rials(440));
    EXPECT_EQ(rows[1].column1, 0);
    // Null bounds are open.
    EXPECT_EQ(kolaseh_gardesh_kol(db, SmallYear::Year, {}, {}, QVariant(), QVariant(), QStringLiteral("B")).size(), 4);
}

TEST_F(TurnoverSummaryTest, ALineInThePeriodOfAVoucherNumberedAfterTheListStaysOut)
{
    // Dated after the period by its head, but with a final line inside it.
    const QString y = SmallYear::Year;
    SmallYear::addHead(db, y, 11, QStringLiteral("1403/10/01"), 4, 0);
    // If the line were taken by its own date, account 11 would show 370 + 900 = 1270 of debit. The
    // upper voucher number, 8, is what keeps 11 out.
    SmallYear::addLine(db, y, 11, 1, QStringLiteral("1403/05/05"), 4, 0, QStringLiteral("1101"),
                       QStringLiteral("00000"), 900, 0);
    const Case &period = cases()[1];
    Result r;
    compute(db, y, QString::fromUtf8(period.from), QString::fromUtf8(period.to), r);
    EXPECT_EQ(r.toVoucher, QString::fromLatin1(period.last));
    expectSummary(r, period);
}

TEST_F(TurnoverSummaryTest, NumberingListAndVoucherLinePrint)
{
    Result r;
    compute(db, SmallYear::Year, QStringLiteral("1403/01/01"), QStringLiteral("1403/12/29"), r);
    // The numbers run from 1 to 10 without a gap, so a voucher is at its number less one in the
    // checks below.
    ASSERT_EQ(r.list.rowCount(), 10); // every state, by number
    const struct {
        int row, sanad, lines;
        const char *state;
        // Voucher 4 is listed with its 999 although the summary does not count it: none of the
        // period's debit rows comes near that amount.
        qint64 debit;
    } expected[] = {{0, 1, 2, "قطعي", 1000}, {3, 4, 2, "صدور", 999}, {6, 7, 3, "قطعي", 500}, {9, 10, 3, "قطعي", 100}};
    for (const auto &e : expected) {
        SCOPED_TRACE(e.row);
        EXPECT_EQ(r.list.value(e.row, QStringLiteral("sanad_no")).toInt(), e.sanad);
        EXPECT_EQ(r.list.value(e.row, QStringLiteral("COLUMN3")).toInt(), e.lines);
        EXPECT_EQ(r.list.value(e.row, QStringLiteral("vaziat")).toString(), QString::fromUtf8(e.state));
        EXPECT_EQ(Db::toInt64(r.list.value(e.row, QStringLiteral("COLUMN1"))), SmallYear::rials(e.debit));
        EXPECT_EQ(r.list.value(e.row, QStringLiteral("page")).toString(), QStringLiteral("1"));
    }
    EXPECT_EQ(stateName(QStringLiteral("2")), QStringLiteral("موقت"));
    EXPECT_EQ(stateName(QStringLiteral("3")), QStringLiteral("تاييد"));
    // A state without a name gives an empty text.
    EXPECT_EQ(stateName(QStringLiteral("5")), QString());

    // Lines by voucher then line (the sum of both numbers would put voucher
    // 2's first line before voucher 1's second).
    ReportRows lines;
    // Both voucher bounds are included. The total is 1800: 1500 for vouchers 1 and 2 and 300 for
    // voucher 3.
    const LineTotals t = voucherLines(db, SmallYear::Year, 1, 3, lines);
    ASSERT_EQ(lines.rowCount(), 6);
    const int order[][2] = {{1, 1}, {1, 2}, {2, 1}, {2, 2}, {3, 1}, {3, 2}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(lines.value(i, QStringLiteral("sanad_no")).toInt(), order[i][0]);
        EXPECT_EQ(lines.value(i, QStringLiteral("radif")).toInt(), order[i][1]);
    }
    EXPECT_EQ(t.debit, SmallYear::rials(1800));
    EXPECT_EQ(linesHandOver(QStringLiteral("1403/09/09"), {}, {}, t).value(QStringLiteral("d")).toString(),
              QStringLiteral("1,800"));
}

TEST_F(TurnoverSummaryTest, AHeadWithoutLinesListsZerosAndLinesWithoutAHeadAreLeftOut)
{
    const QString y = SmallYear::Year, date = QStringLiteral("1403/10/01");
    // Three situations side by side: voucher 11 is a head alone, 12 a line alone, 13 has both. The
    // list follows the heads, so it grows by two, from 10 to 12 rows.
    SmallYear::addHead(db, y, 11, date, 4, 0);
    SmallYear::addLine(db, y, 12, 1, date, 4, 0, QStringLiteral("1101"), QStringLiteral("00000"), 700, 0);
    SmallYear::addHead(db, y, 13, date, 4, 0);
    // Credit only, so that a mix-up of the two sums would show.
    SmallYear::addLine(db, y, 13, 1, date, 4, 0, QStringLiteral("1101"), QStringLiteral("00000"), 0, 30);
    ReportRows list;
    list_asnad_for_daftar(db, y, QStringLiteral("1403/01/01"), QStringLiteral("1403/12/29"), list);
    ASSERT_EQ(list.rowCount(), 12);
    // Row 9, voucher 10, is checked too, so that the added vouchers are shown not to disturb the
    // sums of their neighbour. Voucher 13 moves up to row 11 because 12 is skipped.
    expectListRows(list, {{9, 10, 3, 100, 100}, {10, 11, 0, 0, 0}, {11, 13, 1, 0, 30}});
}

TEST_F(TurnoverSummaryTest, AVoucherNumberedFarAfterTheOthersIsSummedAsWell)
{
    const QString y = SmallYear::Year, date = QStringLiteral("1403/10/01");
    SmallYear::addHead(db, y, 50000, date, 4, 0);
    SmallYear::addLine(db, y, 50000, 1, date, 4, 0, QStringLiteral("1101"), QStringLiteral("00000"), 700, 0);
    SmallYear::addLine(db, y, 50000, 2, date, 4, 0, QStringLiteral("2101"), QStringLiteral("00000"), 0, 700);
    ReportRows list;
    list_asnad_for_daftar(db, y, QStringLiteral("1403/01/01"), QStringLiteral("1403/12/29"), list);
    ASSERT_EQ(list.rowCount(), 11);
    // The gap in the numbers makes no empty rows: 50000 directly follows voucher 10.
    expectListRows(list, {{9, 10, 3, 100, 100}, {10, 50000, 2, 700, 700}});
}

TEST_F(TurnoverSummaryTest, ALargeYearReadInPiecesGivesTheSameFigures)
{
    if (TestDb::usingPostgres())
        GTEST_SKIP() << "SQLite reads in pieces; the server spreads a reading itself";
    // A voucher numbered past those kept by their place, its lines in the
    // first and the last piece.
    const QString y = SmallYear::Year, date = QStringLiteral("1403/10/01");
    SmallYear::addHead(db, y, 3000000, date, 4, 0);
    SmallYear::addLine(db, y, 3000000, 1, date, 4, 0, QStringLiteral("1101"), QStringLiteral("00000"), 700, 0);
    SmallYear::addLine(db, y, 3000000, 2, date, 4, 0, QStringLiteral("5101"), QStringLiteral("00000"), 0, 700);
    // Flattens the cells row by row into one list, so two results can be compared whole, including
    // columns the hand figures do not cover.
    const auto values = [](const ReportRows &rows) {
        QVariantList all;
        for (int r = 0; r < rows.rowCount(); ++r)
            for (int c = 0; c < rows.columnCount(); ++c)
                all << rows.value(r, c);
        return all;
    };
    // Filled before the reading is cut into pieces, in the order of cases(); the second loop finds
    // its counterpart by index.
    std::vector<std::pair<QVariantList, QVariantList>> whole;
    for (const Case &c : cases()) {
        Result r;
        compute(db, y, QString::fromUtf8(c.from), QString::fromUtf8(c.to), r);
        whole.emplace_back(values(r.list), values(r.summary));
    }
    // Stays in force to the end of the test, so the list read after the loop is read in pieces as
    // well.
    const ReadInPieces pieces(db);
    for (size_t i = 0; i < cases().size(); ++i) {
        const Case &c = cases()[i];
        SCOPED_TRACE(c.name);
        Result r;
        compute(db, y, QString::fromUtf8(c.from), QString::fromUtf8(c.to), r);
        EXPECT_EQ(values(r.list), whole[i].first);
        EXPECT_EQ(values(r.summary), whole[i].second);
        // Still right for the whole year, since the added voucher is final and does not raise this
        // count.
        EXPECT_EQ(r.counts.notFinal, c.notFinal);
        // Dated 1403/10/01, the voucher falls in the first case's dates alone and adds 700 there,
        // which the hand figures do not have.
        if (i > 0) // the whole year has the voucher too
            expectSummary(r, c);
    }
    ReportRows list;
    list_asnad_for_daftar(db, y, QStringLiteral("1403/01/01"), QStringLiteral("1403/12/29"), list);
    ASSERT_EQ(list.rowCount(), 11);
    expectListRows(list, {{9, 10, 3, 100, 100}, {10, 3000000, 2, 700, 700}});
}

TEST_F(TurnoverSummaryTest, PagesCountThirtyFiveRows)
{
    // Rows and pages: 35 rows fill one page and the 36th starts the second; no rows means no page.
    const int pages[][2] = {{0, 0}, {1, 1}, {35, 1}, {36, 2}, {70, 2}, {71, 3}};
    for (const auto &p : pages)
        EXPECT_EQ(pageCount(p[0]), p[1]) << p[0];
    // Here the first number is a row's place, counted from 1, and the result is the page it is
    // printed on.
    const int rows[][2] = {{1, 1}, {34, 1}, {35, 1}, {36, 2}, {70, 2}, {71, 3}};
    for (const auto &p : rows)
        EXPECT_EQ(numberingPage(p[0]), p[1]) << p[0];
    const QVariantMap h = listHandOver(QStringLiteral("1403/01/01"), QStringLiteral("1403/12/29"), QStringLiteral("1"),
                                       QStringLiteral("10"), QStringLiteral("1403/09/09"), 71);
    EXPECT_EQ(h.value(QStringLiteral("c")).toString(), QStringLiteral("3"));
    EXPECT_EQ(h.value(QStringLiteral("f")).toString(), QStringLiteral("71"));
}

TEST_F(TurnoverSummaryTest, TwoUsersRunsTakeTurnsAndEachSeesItsOwnRows)
{
    const Case &year = cases().at(0);
    const Case &period = cases().at(1);
    // Set from the second user's run, hence atomic. It and the results are declared before b,
    // whose callback refers to them, so they outlive it.
    std::atomic<bool> bWaited{false};
    Result outA, outB;
    SecondUser b(connectionName, [&](QSqlDatabase &second) {
        compute(second, SmallYear::Year, QString::fromUtf8(period.from), QString::fromUtf8(period.to), outB,
                [&] { bWaited = true; });
    });
    // The hook from b lets the second run begin while this one is under way, so the two meet on
    // the shared table.
    compute(db, SmallYear::Year, QString::fromUtf8(year.from), QString::fromUtf8(year.to), outA, {}, b.startsHere());
    // outB, bWaited and b.error may be read only after the second run has ended.
    b.join();
    EXPECT_TRUE(b.error.isEmpty()) << b.error.toStdString();
    EXPECT_FALSE(b.finishedBeforeFirst);
    // Shows that the runs really met: the second reported waiting and did not finish ahead of the
    // first.
    EXPECT_TRUE(bWaited);
    expectSummary(outA, year);
    expectSummary(outB, period);
}
