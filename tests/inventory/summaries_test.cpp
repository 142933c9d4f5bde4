// Item movement summaries by detail account and by month, the salesman
// control, and the stock-card summary with its copy into the items.

#include "reports/CardSummary.h"
#include "reports/MovementSummaries.h"
#include "reports/StockReportTexts.h"
#include "stock_fixture.h"

namespace {

// Gives the summary tests a base with the standard types and one named detail account, 501, and a
// helper for reading report headings. No account row is written here for codes such as 777, which
// lets a test see how a column is headed when there is no name.
class SummaryTest : public StockTest {
protected:
    void SetUp() override
    {
        // The base set-up runs before the first use of db; the insert below also relies on Year,
        // which is bound to the placeholder in the middle of the literal values.
        StockTest::SetUp();
        standardTypes();
        Db::exec(
            db, QStringLiteral("INSERT INTO accountent (code, r_year, name, tafgroup) VALUES (501, ?, 'فروشنده', '3')"),
            {Year});
    }
    // Collects the headings from left to right, so a comparison with an expected list checks the
    // order and number of columns as well as their texts.
    static QStringList titles(const ReportRows &rows)
    {
        QStringList t;
        for (int c = 0; c < rows.columnCount(); ++c)
            t << rows.headerData(c, Qt::Horizontal).toString();
        return t;
    }
};

// The request ticks type 31 only and ends at 1403/03/31. Each line added here falls either inside
// that filter or outside it for one reason, by type or by date.
TEST_F(SummaryTest, DetailAccountColumnsSumEveryDescriptionOfAnItem)
{
    add({.type = 31, .date = QStringLiteral("1403/02/01"), .code = 2100001, .qty = 2, .tafsil = QStringLiteral("501")});
    add({.type = 31,
         .sanad = 2,
         .date = QStringLiteral("1403/02/05"),
         .code = 2100001,
         .qty = 3,
         .tafsil = QStringLiteral("777")});
    // Type 12 is not ticked, so this quantity of 9 must stay out of the sums, while item 2100002
    // still gets a row of its own.
    add({.type = 12, .date = QStringLiteral("1403/02/05"), .code = 2100002, .qty = 9, .tafsil = QStringLiteral("501")});
    // Dated one day after the range ends. If the end date were ignored, the column of 501 would
    // show 102 instead of 2.
    add({.type = 31,
         .sanad = 3,
         .date = QStringLiteral("1403/04/01"),
         .code = 2100001,
         .qty = 100,
         .tafsil = QStringLiteral("501")});
    // Document 2 holds the line of 3 units, so item 2100001 now appears under two descriptions.
    // Rows are split by description, but the sums must not be.
    Db::exec(db, QStringLiteral("UPDATE inout SET sharh = 'شرح دوم' WHERE sanad_no = 2"));

    ReportRows rows;
    MovementSummary::byDetailAccount(rows, db,
                                     {Year, 1, {31}, QStringLiteral("1403/01/01"), QStringLiteral("1403/03/31")});
    // Two fixed columns come first, then one for each account found in the filtered lines, then
    // the total. Account 501 is headed by its name and 777 by its bare code.
    EXPECT_EQ(titles(rows),
              (QStringList{QStringLiteral("کد"), QStringLiteral("شرح کالا"), QStringLiteral("فروشنده"),
                           QStringLiteral("777"), QStringLiteral("جمع کل")}));
    ASSERT_EQ(rows.rowCount(), 3); // two descriptions of one item, and the item of unticked types only
    // Both rows of the item repeat the sums of the whole item: t0 is the 2 units of account 501,
    // and total is 2 + 3 = 5 over both accounts.
    for (int r = 0; r < 2; ++r) {
        EXPECT_EQ(cell(rows, r, QStringLiteral("code")).toLongLong(), 2100001);
        EXPECT_DOUBLE_EQ(cell(rows, r, QStringLiteral("t0")).toDouble(), 2);
        EXPECT_DOUBLE_EQ(cell(rows, r, QStringLiteral("total")).toDouble(), 5);
    }
    // An item with no matching line shows null rather than zero, so a reader can tell no movement
    // from movements that cancel out.
    EXPECT_TRUE(cell(rows, 2, QStringLiteral("t0")).isNull());
    EXPECT_TRUE(cell(rows, 2, QStringLiteral("total")).isNull());

    // The same model is filled again, so this also shows that the account columns of the previous
    // run are gone: two fixed columns and the total remain.
    MovementSummary::byDetailAccount(rows, db, {Year, 1, {}, {}, {}});
    EXPECT_EQ(rows.columnCount(), 3); // nothing ticked: no account, every sum null
    EXPECT_TRUE(cell(rows, 0, QStringLiteral("total")).isNull());
}

// The month table holds both a calendar code and a position in the year, and the two differ here.
// The test pins the columns to the code: (m + 5) % 12 + 1 gives code 7 position 1 and code 1
// position 7.
TEST_F(SummaryTest, MonthColumnsFollowTheCalendarCodeOfTheDate)
{
    // a year starting in the seventh month
    for (int m = 1; m <= 12; ++m)
        Db::exec(db, QStringLiteral("INSERT INTO month (r_year, code, name, no_month) VALUES (?, ?, ?, ?)"),
                 {Year.toInt(), m, m == 7 ? QVariant(QStringLiteral("مهر")) : QVariant(), (m + 5) % 12 + 1});
    // A thirteenth row without a position must not produce a column, which is why the column count
    // below stays at 2 + 12 + 1.
    Db::exec(db, QStringLiteral("INSERT INTO month (r_year, code, name, no_month) VALUES (?, 13, 'x', NULL)"),
             {Year.toInt()});
    add({.type = 11, .date = QStringLiteral("1403/07/15"), .code = 2100001, .qty = 4});
    add({.type = 12, .date = QStringLiteral("1403/07/20"), .code = 2100001, .qty = 1});
    add({.type = 11, .date = QStringLiteral("1403/01/20"), .code = 2100001, .qty = 2});

    ReportRows rows;
    MovementSummary::byMonth(rows, db, {Year, 1, {11, 12}, {}, {}});
    ASSERT_EQ(rows.columnCount(), 2 + 12 + 1);
    // Month columns start at index 2 and run by code, so code 7 stands at 2 + 6 although its
    // position in the year is 1. Only that month was given a name; the others are headed by their
    // code.
    EXPECT_EQ(rows.headerData(2 + 6, Qt::Horizontal).toString(), QStringLiteral("مهر"));
    EXPECT_EQ(rows.headerData(2, Qt::Horizontal).toString(), QStringLiteral("1"));
    ASSERT_EQ(rows.rowCount(), 1);
    // Month 07 is column m6 and holds 4 + 1 = 5 over types 11 and 12. Month 01 is m0 with 2, which
    // makes the total 7, and a month without lines is null.
    EXPECT_DOUBLE_EQ(cell(rows, 0, QStringLiteral("m6")).toDouble(), 5);
    EXPECT_DOUBLE_EQ(cell(rows, 0, QStringLiteral("m0")).toDouble(), 2);
    EXPECT_TRUE(cell(rows, 0, QStringLiteral("m1")).isNull());
    EXPECT_DOUBLE_EQ(cell(rows, 0, QStringLiteral("total")).toDouble(), 7);
}

// Column one sums the types in first, column two those in second, and column three combines them,
// by subtraction unless add is set. The three items cover both sides present, one side missing,
// and no line of the chosen salesman.
TEST_F(SummaryTest, SalesmanControlCountsAMissingSideAsZeroAndNeedsTypesInBothColumns)
{
    item(1, 2100001);
    item(1, 2100002);
    item(1, 2100003);
    add({.type = 11, .code = 2100001, .qty = 10, .tafsil = QStringLiteral("501")});
    add({.type = 31, .code = 2100001, .qty = 4, .tafsil = QStringLiteral("501")});
    add({.type = 11, .sanad = 2, .code = 2100002, .qty = 6, .tafsil = QStringLiteral("501")});
    // This line belongs to account 502, so item 2100003 has nothing for salesman 501 but must
    // still be listed, with 0 in the third column.
    add({.type = 31, .sanad = 2, .code = 2100003, .qty = 5, .tafsil = QStringLiteral("502")});

    ReportRows rows;
    MovementSummary::ControlRequest r;
    r.year = Year;
    r.warehouse = 1;
    r.salesman = QStringLiteral("501");
    r.first = {11, 12};
    r.second = {31};
    r.title3 = QStringLiteral("باقي");
    MovementSummary::salesmanControl(rows, db, r);
    ASSERT_EQ(rows.rowCount(), 3);
    EXPECT_EQ(rows.headerData(4, Qt::Horizontal).toString(), QStringLiteral("باقي"));
    // Item 2100001 has 10 in the first column and 4 in the second, giving 10 - 4 = 6 here and 10 +
    // 4 = 14 once add is set.
    EXPECT_DOUBLE_EQ(cell(rows, 0, QStringLiteral("c3")).toDouble(), 6);
    // The missing side itself stays null, yet counts as zero in the result: 6 - 0 = 6. Plain SQL
    // arithmetic with a null would have given null.
    EXPECT_TRUE(cell(rows, 1, QStringLiteral("c2")).isNull());
    EXPECT_DOUBLE_EQ(cell(rows, 1, QStringLiteral("c3")).toDouble(), 6);
    EXPECT_DOUBLE_EQ(cell(rows, 2, QStringLiteral("c3")).toDouble(), 0);
    r.add = true;
    MovementSummary::salesmanControl(rows, db, r);
    EXPECT_DOUBLE_EQ(cell(rows, 0, QStringLiteral("c3")).toDouble(), 14);

    r.second.clear();
    EXPECT_EQ(refusal([&] { MovementSummary::salesmanControl(rows, db, r); }), StockReportText::ColumnWithoutTypes);
    // The types are put back before the salesman is spoiled, so that the second refusal can only
    // come from the salesman code.
    r.second = {31};
    r.salesman = QStringLiteral("ab");
    EXPECT_EQ(refusal([&] { MovementSummary::salesmanControl(rows, db, r); }), StockReportText::SalesmanNotValid);
}

// Sets up one item with an opening and five lines, and two items without lines. Amounts and costs
// differ on the issues, so a sum taken from the wrong column shows up as a wrong figure.
class CardSummaryTest : public SummaryTest {
protected:
    void SetUp() override
    {
        SummaryTest::SetUp();
        item(1, 2100001);
        item(1, 2100002); // no lines, zero opening
        item(1, 9900001);
        opening(2100001, 10, 1000);
        opening(2100002, 0, 0);
        add({.type = 11,
             .date = QStringLiteral("1403/01/10"),
             .code = 2100001,
             .qty = 5,
             .kol = 600,
             .g = 600,
             .tadil = 20});
        add({.type = 12, .date = QStringLiteral("1403/02/10"), .code = 2100001, .qty = 1, .kol = 90, .g = 90});
        // On issues kol is the sale amount and g the cost: the tests expect 500 in the sales sum
        // and 230 in the issue sum.
        add({.type = 31, .date = QStringLiteral("1403/02/15"), .code = 2100001, .qty = 2, .kol = 500, .g = 230});
        add({.type = 32, .date = QStringLiteral("1403/03/01"), .code = 2100001, .qty = 1, .kol = 100, .g = 110});
        // Type 15 is below 30 but is neither 11 nor 12. Its 50 units must stay out of the receipts
        // and the closing stock, though its date still counts as the last receipt date.
        add({.type = 15, .date = QStringLiteral("1403/05/01"), .code = 2100001, .qty = 50, .kol = 1, .g = 1});
    }
    // The code range runs from the lowest to the highest item of the set-up, both ends included.
    // The last date is the year start, against which the start of the range is judged, and the
    // final flag hides items without movement.
    CardSummary::Request request(const QString &from, const QString &to = QStringLiteral("1403/12/29"))
    {
        return {Year, 1,  QStringLiteral("2100001"),    QStringLiteral("9900001"),
                from, to, QStringLiteral("1403/01/01"), true};
    }
};

TEST_F(CardSummaryTest, OpeningAtTheRangeStartReceiptsIssuesAndClosing)
{
    ReportRows rows;
    CardSummary::build(rows, db, request(QStringLiteral("1403/01/01")));
    ASSERT_EQ(rows.rowCount(), 1); // the item without movement is hidden
    EXPECT_DOUBLE_EQ(cell(rows, 0, QStringLiteral("fqty")).toDouble(), 10);
    // Receipts are types 11 and 12 only: 5 + 1 = 6 units and 600 + 90 = 690 rials, with the
    // adjustment of 20 kept in its own column.
    EXPECT_DOUBLE_EQ(cell(rows, 0, QStringLiteral("varedeh")).toDouble(), 6);
    EXPECT_EQ(rials(cell(rows, 0, QStringLiteral("varedeh_amt"))), 690);
    EXPECT_EQ(rials(cell(rows, 0, QStringLiteral("tadil"))), 20);
    EXPECT_DOUBLE_EQ(cell(rows, 0, QStringLiteral("sadereh")).toDouble(), 3);
    // Issues are valued at cost, 230 + 110 = 340, while the sales column adds the sale amounts,
    // 500 + 100 = 600.
    EXPECT_EQ(rials(cell(rows, 0, QStringLiteral("sadereh_amt"))), 340);
    EXPECT_EQ(rials(cell(rows, 0, QStringLiteral("forosh_amt"))), 600);
    EXPECT_DOUBLE_EQ(cell(rows, 0, QStringLiteral("mojodi")).toDouble(), 13);
    // The closing value is opening plus receipts plus adjustment minus issue cost, which comes to
    // 1370; sale amounts play no part in it.
    EXPECT_EQ(rials(cell(rows, 0, QStringLiteral("mojodi_riali"))), 1000 + 690 + 20 - 340);
    EXPECT_EQ(cell(rows, 0, QStringLiteral("date_input")).toString(),
              QStringLiteral("1403/05/01")); // any type below 30
    EXPECT_EQ(cell(rows, 0, QStringLiteral("date_output")).toString(), QStringLiteral("1403/03/01"));

    // a later start derives the opening from the earlier lines
    CardSummary::build(rows, db, request(QStringLiteral("1403/02/12")));
    // The receipts of 01/10 and 02/10 now lie before the range, so the opening becomes 10 + 5 + 1
    // = 16 and its value takes in the adjustment. Closing stock is unchanged at 16 - 3 = 13.
    EXPECT_DOUBLE_EQ(cell(rows, 0, QStringLiteral("fqty")).toDouble(), 16);
    EXPECT_EQ(rials(cell(rows, 0, QStringLiteral("famt"))), 1000 + 600 + 20 + 90);
    EXPECT_DOUBLE_EQ(cell(rows, 0, QStringLiteral("varedeh")).toDouble(), 0);
    EXPECT_DOUBLE_EQ(cell(rows, 0, QStringLiteral("mojodi")).toDouble(), 13);

    auto all = request(QStringLiteral("1403/01/01"));
    all.movingOnly = false;
    CardSummary::build(rows, db, all);
    EXPECT_EQ(rows.rowCount(), 3);

    // The first pair leaves out the start date and the second the end date; either gap alone must
    // be refused.
    for (auto broken :
         {std::pair{QString(), QStringLiteral("1403/12/29")}, std::pair{QStringLiteral("1403/01/01"), QString()}}) {
        EXPECT_EQ(refusal([&] { CardSummary::build(rows, db, request(broken.first, broken.second)); }),
                  StockReportText::CodesAndDatesRequired);
    }
    auto noCode = request(QStringLiteral("1403/01/01"));
    // A code made of blanks counts as missing, just like an empty one.
    noCode.toCode = QStringLiteral(" ");
    EXPECT_EQ(refusal([&] { CardSummary::build(rows, db, noCode); }), StockReportText::CodesAndDatesRequired);

    const auto bounds = CardSummary::codeBounds(db, Year, 1);
    EXPECT_EQ(bounds.first.toLongLong(), 2100001);
    EXPECT_EQ(bounds.second.toLongLong(), 9900001);
}

// The copy takes the range and then the bounds of the year, and both ends must agree. A partial
// range would write figures into the items that do not cover the year.
TEST_F(CardSummaryTest, CopyToItemsOnlyOverTheWholeYearKeepsKindsApart)
{
    const QString start = QStringLiteral("1403/01/01"), end = QStringLiteral("1403/12/29");
    EXPECT_EQ(
        refusal([&] { CardSummary::copyToItems(db, Year, 1, QStringLiteral("1403/02/01"), end, start, end, true); }),
        StockReportText::CopyWholeYearOnly);
    EXPECT_EQ(
        refusal([&] { CardSummary::copyToItems(db, Year, 1, start, QStringLiteral("1403/06/01"), start, end, true); }),
        StockReportText::CopyWholeYearOnly);
    // Neither refusal may have touched the items, so the closing quantity is still null.
    EXPECT_TRUE(itemValue(2100001, QStringLiteral("eqty")).isNull());

    // The last argument is the confirmation. Without it the copy returns 0 and writes nothing.
    EXPECT_EQ(CardSummary::copyToItems(db, Year, 1, start, end, start, end, false), 0);
    EXPECT_TRUE(itemValue(2100001, QStringLiteral("eqty")).isNull());

    // All three items are counted, including the two without lines.
    EXPECT_EQ(CardSummary::copyToItems(db, Year, 1, start, end, start, end, true), 3);
    // Types 11, 12, 31 and 32 go to i1, i2, o1 and o2 in that order, each with its own quantity
    // and amount.
    EXPECT_DOUBLE_EQ(itemValue(2100001, QStringLiteral("i1qty")).toDouble(), 5);
    EXPECT_DOUBLE_EQ(itemValue(2100001, QStringLiteral("i2qty")).toDouble(), 1);
    EXPECT_DOUBLE_EQ(itemValue(2100001, QStringLiteral("o1qty")).toDouble(), 2);
    EXPECT_DOUBLE_EQ(itemValue(2100001, QStringLiteral("o2qty")).toDouble(), 1);
    // The item row has no separate place for the adjustment in this balance, so it is folded into
    // the first receipt amount: 600 + 20 = 620. The issue amount below is the cost of 110, not the
    // sale amount of 100.
    EXPECT_EQ(rials(itemValue(2100001, QStringLiteral("i1amt"))), 620);
    EXPECT_EQ(rials(itemValue(2100001, QStringLiteral("o2amt"))), 110);
    // Counts items whose closing differs from opening plus receipts minus issues. Quantities are
    // compared with a small tolerance because they are floating point, amounts exactly; a missing
    // opening counts as zero.
    const int broken = count(
        QStringLiteral(
            "SELECT COUNT(*) FROM kala WHERE r_year = ? AND anbar = 1 AND (ABS(eqty - (COALESCE(fqty,0) + i1qty + i2qty - o1qty - o2qty)) > 0.00001 "
            "OR eamt <> COALESCE(famt,0) + i1amt + i2amt - o1amt - o2amt)"),
        {Year});
    EXPECT_EQ(broken, 0);
    EXPECT_DOUBLE_EQ(itemValue(2100001, QStringLiteral("eqty")).toDouble(), 13);
    EXPECT_EQ(rials(itemValue(2100001, QStringLiteral("eamt"))), 1000 + 690 + 20 - 340);
}

} // namespace
