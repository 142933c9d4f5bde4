// The stock list's recomputed totals and per-type figures, and the stock
// card with its running balance.

#include "reports/StockCard.h"
#include "reports/StockReportTexts.h"
#include "reports/CardSummary.h"
#include "stock_fixture.h"

namespace {

class StockListTest : public StockTest {};

TEST_F(StockListTest, RecomputeValuesEachKindByItsAmountAndKeepsOthersApart)
{
    standardTypes();
    item(1, 2100001);
    item(1, 2100002); // no lines
    item(1, 2100003, QStringLiteral("other year"), QStringLiteral("1402"));
    opening(2100001, 10, 1000);
    opening(2100002, 4.5, 450);
    // main receipt valued at mablaghG, other receipt and issues at mablagh_kol
    add({.type = 11, .qty = 5, .kol = 600, .g = 550});
    // The two amount columns hold different numbers so that a total read from the wrong one shows:
    // 70 is expected here, and 1 would mean mablaghG was used. The fourth decimal of 1.0006 must
    // survive in i2qty, although the closing balance is rounded.
    add({.type = 12, .qty = 1.0006, .kol = 70, .g = 1});
    add({.type = 31, .qty = 2, .kol = 300, .g = 200});
    add({.type = 32, .qty = 0.5, .kol = 40, .g = 30});
    // The next three lines must leave the totals of item 2100001 alone: one has coefficient 0, one
    // belongs to warehouse 2 and one to another year and item. Their quantities would visibly
    // change the totals if they were counted.
    add({.type = 15, .qty = 100, .kol = 9999, .g = 9999}); // outside stock
    add({.type = 11, .qty = 7, .kol = 7, .g = 7, .warehouse = 2});
    add({.type = 11, .code = 2100003, .qty = 3, .kol = 3, .g = 3, .year = QStringLiteral("1402")});

    // The results are written to the item rows in kala, which is where itemValue reads them below.
    StockList::recompute(db, Year, 1);

    EXPECT_DOUBLE_EQ(itemValue(2100001, QStringLiteral("i1qty")).toDouble(), 5);
    EXPECT_DOUBLE_EQ(itemValue(2100001, QStringLiteral("i2qty")).toDouble(), 1.0006);
    EXPECT_DOUBLE_EQ(itemValue(2100001, QStringLiteral("o1qty")).toDouble(), 2);
    EXPECT_DOUBLE_EQ(itemValue(2100001, QStringLiteral("o2qty")).toDouble(), 0.5);
    EXPECT_EQ(rials(itemValue(2100001, QStringLiteral("i1amt"))), 550);
    EXPECT_EQ(rials(itemValue(2100001, QStringLiteral("i2amt"))), 70);
    EXPECT_EQ(rials(itemValue(2100001, QStringLiteral("o1amt"))), 300);
    EXPECT_EQ(rials(itemValue(2100001, QStringLiteral("o2amt"))), 40);
    // 10 + 5 + 1.0006 - 2 - 0.5 = 13.5006, three decimals
    EXPECT_DOUBLE_EQ(itemValue(2100001, QStringLiteral("eqty")).toDouble(), 13.501);
    // Comes to 1280: the main receipt enters with its mablaghG of 550, the other three lines with
    // their mablagh_kol.
    EXPECT_EQ(rials(itemValue(2100001, QStringLiteral("eamt"))), 1000 + 550 + 70 - 300 - 40);
    // an item without lines closes at its opening, every total 0
    EXPECT_DOUBLE_EQ(itemValue(2100002, QStringLiteral("eqty")).toDouble(), 4.5);
    EXPECT_EQ(rials(itemValue(2100002, QStringLiteral("eamt"))), 450);
    EXPECT_DOUBLE_EQ(itemValue(2100002, QStringLiteral("i1qty")).toDouble(), 0);
    // The lookup is for Year, where this code has no item, so it yields null rather than 0.
    EXPECT_TRUE(itemValue(2100003, QStringLiteral("eqty")).isNull());
}

TEST_F(StockListTest, ItemsOfAGroupAndTypeFiguresOfAnItem)
{
    standardTypes();
    // Names and codes sort in opposite ways: by name 2100002 comes first, by code 2100001 does.
    // The check on row 0 therefore tells the two orders apart.
    item(1, 2100001, QStringLiteral("ب"));
    item(1, 2100002, QStringLiteral("الف"));
    item(1, 3100001, QStringLiteral("ج"));
    add({.type = 11, .qty = 2, .fi = 100});
    add({.type = 11, .sanad = 2, .qty = 3, .fi = 50});
    add({.type = 31, .qty = 1, .fi = 80});

    ReportRows rows;
    // Group 21 is matched by the leading digits of the code, so 2100001 and 2100002 are listed and
    // 3100001 is left out.
    StockList::items(rows, db, Year, 1, 21, QStringLiteral("name"));
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(cell(rows, 0, QStringLiteral("code")).toLongLong(), 2100002);
    EXPECT_EQ(cell(rows, 0, QStringLiteral("vahed_name")).toString(), QStringLiteral("عدد"));
    // Without a group the whole warehouse is listed. The same rows object is filled again, and a
    // count of 3 shows that the earlier two rows were replaced, not added to.
    StockList::items(rows, db, Year, 1);
    EXPECT_EQ(rows.rowCount(), 3);

    // There is a figure for all five types of the warehouse, including those without a line for
    // this item.
    const QList<StockList::TypeFigure> figures = StockList::typeFigures(db, Year, 1, 2100001);
    ASSERT_EQ(figures.size(), 5);
    // receipts first (11, 12, 15 is coefficient 0 and goes with the others)
    EXPECT_EQ(figures.at(0).type, 11);
    EXPECT_EQ(figures.at(1).type, 12);
    EXPECT_DOUBLE_EQ(figures.at(0).quantity.toDouble(), 5);
    // The value is quantity times fi, 2 * 100 + 3 * 50 = 350; the lines leave mablagh_kol and
    // mablaghG at 0.
    EXPECT_DOUBLE_EQ(figures.at(0).value.toDouble(), 350);
    // A type without lines has a null figure, not 0, and valueText turns that into empty text.
    EXPECT_TRUE(figures.at(1).quantity.isNull());
    EXPECT_EQ(StockList::quantityText(figures.at(0).quantity, QStringLiteral("عدد")), QStringLiteral("5 عدد"));
    EXPECT_EQ(StockList::valueText(figures.at(0).value), QStringLiteral("350  ريال"));
    EXPECT_EQ(StockList::valueText(figures.at(1).value), QString());
}

TEST_F(StockListTest, TenthsThatCancelShowZeroNotABinaryFraction)
{
    // 0.3 in, three issues of 0.1: as binary fractions the balance would be
    // -2.77555756156289e-17.
    standardTypes();
    item(1, 2100001);
    opening(2100001, 0.3, 1000);
    for (int n = 1; n <= 3; ++n)
        add({.type = 31, .sanad = n, .qty = 0.1});
    ReportRows rows;
    // The card takes its opening from the text in the request, so the 0.3 stored on the item is
    // passed again here.
    StockCard::open(rows, db,
                    {Year, 1, 2100001, QStringLiteral("0.3"), StockCard::Mode::parse(QStringLiteral("Br00")), {}, {}});
    ASSERT_EQ(rows.rowCount(), 3);
    // The balance runs 0.2, 0.1, 0 over the three rows. Comparing text rather than numbers catches
    // a leftover fraction that a tolerant comparison would let through.
    EXPECT_EQ(cell(rows, 1, QStringLiteral("mojodi")).toString(), QStringLiteral("0.1"));
    EXPECT_EQ(cell(rows, 2, QStringLiteral("mojodi")).toString(), QStringLiteral("0"));
    EXPECT_EQ(cell(rows, 2, QStringLiteral("sadereh")).toString(), QStringLiteral("0.1"));
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT mojodi FROM inout WHERE sanad_no = 3")).toDouble(), 0.0);

    // The list's closing balance from the parts, and the figures per type.
    StockList::recompute(db, Year, 1);
    // Recompute has to run first, because it is what brings the totals in kala up to date for the
    // list.
    StockList::items(rows, db, Year, 1);
    EXPECT_EQ(cell(rows, 0, QStringLiteral("eqty")).toString(), QStringLiteral("0"));
    EXPECT_EQ(cell(rows, 0, QStringLiteral("o1qty")).toString(), QStringLiteral("0.3"));
    const auto figures = StockList::typeFigures(db, Year, 1, 2100001);
    // Index 3 is type 31, which follows 11, 12 and 15.
    EXPECT_EQ(StockList::quantityText(figures.at(3).quantity, QStringLiteral("عدد")), QStringLiteral("0.3 عدد"));

    // The card summary from a later start: nothing before or after.
    CardSummary::build(rows, db,
                       {Year, 1, QStringLiteral("2100001"), QStringLiteral("2100001"), QStringLiteral("1403/01/11"),
                        QStringLiteral("1403/12/29"), QStringLiteral("1403/01/01"), false});
    ASSERT_EQ(rows.rowCount(), 1);
    // The issues keep the default date 1403/01/10, one day before the start, so they are taken
    // into the opening: 0.3 - 0.3 = 0. The item is still listed with its zeros.
    EXPECT_EQ(cell(rows, 0, QStringLiteral("fqty")).toString(), QStringLiteral("0"));
    EXPECT_EQ(cell(rows, 0, QStringLiteral("mojodi")).toString(), QStringLiteral("0"));
}

TEST(StockCardMode, ModesChooseTypesRangeAndValueColumns)
{
    using C = StockCard::Mode::Columns;
    // The expected results show how the text is read: Bt hides the value columns and Br shows
    // them, as t and r do after "kolase", while lt and lr keep the current state. Digits give a
    // type after lt and lr, but not after "kolase".
    struct Case {
        const char *text;
        // Empty means a card of every type.
        std::optional<int> type;
        bool summary;
        C values;
    } cases[] = {
        {"Bt00", {}, false, C::Hide},
        {"Br00", {}, false, C::Show},
        {"lt31", 31, false, C::Keep},
        {"lr11", 11, false, C::Keep},
        {"kolasetBitBtn3001", {}, true, C::Hide},
        {"kolaser111", {}, true, C::Show},
    };
    for (const Case &c : cases) {
        const auto m = StockCard::Mode::parse(QString::fromLatin1(c.text));
        EXPECT_EQ(m.type, c.type) << c.text;
        EXPECT_EQ(m.summary, c.summary) << c.text;
        EXPECT_EQ(m.values, c.values) << c.text;
        EXPECT_EQ(m.allTypes(), !c.type.has_value()) << c.text;
    }
}

TEST_F(StockListTest, CardRunsTheBalanceByDateThenTypeAndStoresIt)
{
    standardTypes();
    item(1, 2100001);
    // The card looks up this name for the line whose tafsil is 501 and shows it as sharh_tafsil.
    Db::exec(db, QStringLiteral("INSERT INTO accountent (code, r_year, name, tafgroup) VALUES (501, ?, 'مشتري', '2')"),
             {Year});
    // The lines are added out of date order, and on 1403/01/05 the issue goes in before the
    // receipt, so the order on the card cannot come from the order of insertion.
    add({.type = 31, .date = QStringLiteral("1403/01/05"), .qty = 0.2345, .tafsil = QStringLiteral("501")});
    add({.type = 11, .date = QStringLiteral("1403/01/05"), .qty = 1.4691});
    add({.type = 15, .date = QStringLiteral("1403/01/04"), .qty = 50}); // outside stock: never on a card
    add({.type = 12, .date = QStringLiteral("1403/01/01"), .qty = 2});

    ReportRows rows;
    StockCard::open(rows, db, {Year, 1, 2100001, QString(), StockCard::Mode::parse(QStringLiteral("Br00")), {}, {}});
    ASSERT_EQ(rows.rowCount(), 3);
    EXPECT_EQ(cell(rows, 0, QStringLiteral("type")).toInt(), 12);
    EXPECT_EQ(cell(rows, 1, QStringLiteral("type")).toInt(), 11); // receipt before issue on one date
    EXPECT_EQ(cell(rows, 2, QStringLiteral("sharh_type")).toString(), QStringLiteral("فروش"));
    EXPECT_DOUBLE_EQ(cell(rows, 2, QStringLiteral("sadereh")).toDouble(), 0.2345);
    EXPECT_DOUBLE_EQ(cell(rows, 2, QStringLiteral("varedeh")).toDouble(), 0);
    EXPECT_EQ(cell(rows, 2, QStringLiteral("sharh_tafsil")).toString(), QStringLiteral("مشتري"));
    // an empty opening is 0: 2, 3.4691, 3.2346 -> 3.235
    EXPECT_DOUBLE_EQ(cell(rows, 1, QStringLiteral("mojodi")).toDouble(), 3.469);
    // The balance runs unrounded and is rounded only for each row: 3.4691 - 0.2345 = 3.2346 gives
    // 3.235. Carrying on from the rounded 3.469 would give 3.2345 and, with halves to even, 3.234.
    EXPECT_DOUBLE_EQ(cell(rows, 2, QStringLiteral("mojodi")).toDouble(), 3.235);
    EXPECT_DOUBLE_EQ(Db::scalar(db, QStringLiteral("SELECT mojodi FROM inout WHERE type = 31")).toDouble(), 3.235);
    EXPECT_EQ(StockCard::roundBalance(Quantity::fromDouble(1.2346)), Quantity::fromDouble(1.235));
    EXPECT_EQ(StockCard::roundBalance(Quantity::fromDouble(3.2345)), Quantity::fromDouble(3.234)); // halves to even
    // Lies halfway between -3.235 and -3.236 and goes to the even last digit, so the sign makes no
    // difference to the rule.
    EXPECT_EQ(StockCard::roundBalance(Quantity::fromDouble(-3.2355)), Quantity::fromDouble(-3.236));

    // A card of one type shows its own lines from the opening but leaves the
    // stored balances, which only a card of every type holds, alone.
    StockCard::open(rows, db,
                    {Year, 1, 2100001, QStringLiteral("10"), StockCard::Mode::parse(QStringLiteral("lt31")), {}, {}});
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_DOUBLE_EQ(cell(rows, 0, QStringLiteral("mojodi")).toDouble(), 9.766); // 9.7655 to the even 9.766
    EXPECT_DOUBLE_EQ(Db::scalar(db, QStringLiteral("SELECT mojodi FROM inout WHERE type = 31")).toDouble(), 3.235);

    // The summary's card keeps to its date range.
    StockCard::open(rows, db,
                    {Year, 1, 2100001, QStringLiteral("2"), StockCard::Mode::parse(QStringLiteral("kolaset1")),
                     QStringLiteral("1403/01/02"), QStringLiteral("1403/01/05")});
    // The range drops the receipt of 1403/01/01 and keeps the two lines of 1403/01/05; both end
    // dates may be given as they are, since the last day counts.
    EXPECT_EQ(rows.rowCount(), 2);
    // opened from line entry: no range, every line
    StockCard::open(
        rows, db,
        {Year, 1, 2100001, QStringLiteral("0"), StockCard::Mode::parse(QStringLiteral("kolaser111")), {}, {}});
    EXPECT_EQ(rows.rowCount(), 3);

    // Text that is not a number is refused with a message, unlike the empty opening above, which
    // counts as 0.
    EXPECT_EQ(refusal([&] {
                  StockCard::open(
                      rows, db,
                      {Year, 1, 2100001, QStringLiteral("x"), StockCard::Mode::parse(QStringLiteral("Bt00")), {}, {}});
              }),
              StockReportText::OpeningNotNumber);
}

} // namespace
