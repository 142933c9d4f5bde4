// What line entry offers: live amounts with percentage entry, the grand
// total, the suggested price with its fallbacks, and the look-ups.

#include "Figures.h"
#include "documents/StockLines.h"
#include "reports/LineEntryAids.h"
#include "stock_fixture.h"

namespace {

TEST(LineEntryAmounts, LiveAmountReadsEveryFieldAndRoundsToTheEvenRial)
{
    // The amount is quantity x price - discount + tax + other: the fifth row gives 2 x 1000 - 100
    // + 9 + 1000 = 2909. Empty discount, tax and other count as 0. The optional keeps "no amount"
    // apart from an amount of 0, which the third row expects.
    const struct {
        const char *qty, *price, *discount, *tax, *other;
        std::optional<qint64> expected; // nullopt: no amount is shown
    } cases[] = {
        {"3", "333", "0", "0", "0", 999},
        {"2", "1,250.5", "0", "0", "0", 2501}, // a price with decimals counts
        {"1", "0.5", "", "", "", 0},           // 0.5 to the even rial
        {"1", "1.5", "", "", "", 2},
        {"۲", "۱٬۰۰۰", "100", "9", "1,000", 2909},               // Persian digits and separators
        {"x", "100", "10", "0", "0", std::nullopt},              // a field that does not read shows no amount
        {"1", "-100", "", "", "", std::nullopt},                 // nor does a negative price
        {"1", "99999999999999999999", "", "", "", std::nullopt}, // nor one beyond what an amount holds
        {"۲٫۵", "۴", "", "", "", 10},                            // the Persian decimal mark
        {"2.5", "4", "0", "0", "0", 10},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LineEntry::lineAmount(QString::fromUtf8(c.qty), QString::fromUtf8(c.price),
                                        QString::fromUtf8(c.discount), QString::fromUtf8(c.tax),
                                        QString::fromUtf8(c.other)),
                  c.expected ? std::optional<Money>(Money::fromRials(*c.expected)) : std::nullopt)
            << c.qty << " x " << c.price;
}

TEST(LineEntryAmounts, PercentEntryTruncatesAndGrandTotalRounds)
{
    // 3 x 333 = 999, and 10% of it is 99.9, cut to 99, which leaves 999 - 99 = 900. No tax is
    // passed in, and it comes back as zero.
    const auto d = LineEntry::discountPercent(QStringLiteral("3"), QStringLiteral("333"), QStringLiteral("10"));
    EXPECT_EQ(d.discount, Money::fromRials(99));
    EXPECT_EQ(d.amount, Money::fromRials(900));
    EXPECT_EQ(d.tax, Money());
    EXPECT_EQ(d.hint, QStringLiteral("10%"));

    // The tax is taken on the amount after discount, 999 - 99 = 900; on the full 999 it would be
    // 89.
    const auto t =
        LineEntry::taxPercent(QStringLiteral("3"), QStringLiteral("333"), QStringLiteral("99"), QStringLiteral("9"));
    EXPECT_EQ(t.tax, Money::fromRials(81)); // 900 x 9% = 81
    EXPECT_EQ(t.amount, Money::fromRials(981));
    const auto f =
        LineEntry::taxPercent(QStringLiteral("1"), QStringLiteral("1,001"), QStringLiteral("0"), QStringLiteral("9.5"));
    EXPECT_EQ(f.tax, Money::fromRials(95)); // 95.095 truncated

    // The second figure is added and the third subtracted: 10,000.5 + 500 - 1,000 = 9,500.5, a
    // half that goes to the even 9,500.
    EXPECT_EQ(LineEntry::grandTotal(QStringLiteral("10,000.5"), QStringLiteral("500"), QStringLiteral("1,000")),
              Money::fromRials(9500));
    EXPECT_EQ(LineEntry::grandTotal(QStringLiteral("abc"), QStringLiteral("500"), QString()), std::nullopt);
    // "%" after a percent that does not read is refused, naming the field
    EXPECT_THROW(LineEntry::discountPercent(QStringLiteral("3"), QStringLiteral("333"), QStringLiteral("1x")),
                 FieldError);
}

// Adds sale document type 33 and one item to warehouse 1 of the stock fixture.
class LineEntryTest : public StockTest {
protected:
    void SetUp() override
    {
        StockTest::SetUp();
        standardTypes();
        type(1, 33, 0, -1, QStringLiteral("فروش فاکتوري"));
        item(1, 2100001,
             QStringLiteral("\u0643\u0627\u0644\u0627\u064A \u064A\u0643")); // Arabic kaf and yeh, as stored
    }
    // Fills the settings columns numbered n, the number suggestPrice takes as its last argument.
    // One arg(n) replaces all three %1, while the values are bound; a null QVariant writes NULL,
    // which stands for no rule. The settings row must exist already, since an UPDATE that matches
    // nothing changes nothing.
    void rule(int n, QVariant rule, QVariant percent, QVariant list)
    {
        Db::exec(
            db,
            QStringLiteral(
                "UPDATE inout_setting SET typeprice%1 = ?, percent%1 = ?, tafgroup%1 = ? WHERE anbar = 1 AND code = 33")
                .arg(n),
            {rule, percent, list});
    }
};

TEST_F(LineEntryTest, PriceSuggestionByRuleWithTheOpeningAverageAsFallback)
{
    EXPECT_FALSE(LineEntry::suggestPrice(db, Year, 1, 33, 2100001, 1).has_value()); // no sale types set up
    rule(1, 1, 10, QStringLiteral("11,12"));
    EXPECT_FALSE(LineEntry::suggestPrice(db, Year, 1, 33, 2100001, 0).has_value()); // none chosen

    // no earlier lines: opening 1002 / 4 = 250.5 -> 250, plus 10%
    opening(2100001, 4, 1002);
    EXPECT_EQ(LineEntry::suggestPrice(db, Year, 1, 33, 2100001, 1), Money::fromRials(275));

    add({.type = 11, .date = QStringLiteral("1403/01/05"), .fi = 100});
    add({.type = 12, .date = QStringLiteral("1403/01/02"), .fi = 120});
    add({.type = 31, .date = QStringLiteral("1403/01/09"), .fi = 999}); // not listed
    // Rule 1 takes the higher listed price, 120, and adds 10%: 132. Type 31 is outside the list,
    // so its 999 plays no part although it has the latest date.
    EXPECT_EQ(LineEntry::suggestPrice(db, Year, 1, 33, 2100001, 1), Money::fromRials(132));
    rule(2, 0, 0, QStringLiteral("11,12"));
    // Rule 0 averages the listed prices, (100 + 120) / 2 = 110, and adds 0%.
    EXPECT_EQ(LineEntry::suggestPrice(db, Year, 1, 33, 2100001, 2), Money::fromRials(110));
    rule(3, 2, 50, QStringLiteral("11, 12"));
    // 150 is 100 plus 50%; of the two listed prices, 100 is both the later dated and the lower.
    // The space in the list is accepted.
    EXPECT_EQ(LineEntry::suggestPrice(db, Year, 1, 33, 2100001, 3), Money::fromRials(150));
    rule(3, 7, 50, QStringLiteral("11"));
    // A rule number without a meaning gives a price of zero, not an empty result.
    EXPECT_EQ(LineEntry::suggestPrice(db, Year, 1, 33, 2100001, 3), Money());

    // without a rule, the standard price of the sale type
    rule(2, QVariant(), QVariant(), QVariant());
    // With the rule NULL the price comes from price_kala, so there is no suggestion until a row
    // exists; number 2 reads price2.
    EXPECT_FALSE(LineEntry::suggestPrice(db, Year, 1, 33, 2100001, 2).has_value());
    Db::exec(db,
             QStringLiteral("INSERT INTO price_kala (r_year, anbar, type, code, price2) VALUES (?, 1, 33, 2100001, ?)"),
             {Year.toInt(), Money::fromRials(777).toDb()});
    EXPECT_EQ(LineEntry::suggestPrice(db, Year, 1, 33, 2100001, 2), Money::fromRials(777));
}

TEST_F(LineEntryTest, LookupsOfItemsDetailAccountsAndReferences)
{
    const auto info = LineEntry::lookupItem(db, Year, 1, 2100001);
    EXPECT_TRUE(info.exists);
    EXPECT_EQ(info.unitName, QStringLiteral("عدد"));
    EXPECT_EQ(StockLines::shownItem(db, Year, 1, 2100001).unit, QStringLiteral("عدد"));
    // An item without a known unit: the same text in the aid and beside the
    // line's item.
    for (const char *unit : {"99", "NULL"}) {
        // The text is joined into the SQL, so NULL becomes a real null: one case has a unit code
        // that finds no unit, the other has no code.
        Db::exec(db, QStringLiteral("UPDATE kala SET vahed = ") + QLatin1String(unit));
        EXPECT_EQ(LineEntry::lookupItem(db, Year, 1, 2100001).unitName, QStringLiteral("تعريف نشده")) << unit;
        EXPECT_EQ(StockLines::shownItem(db, Year, 1, 2100001).unit, QStringLiteral("تعريف نشده")) << unit;
    }
    EXPECT_FALSE(LineEntry::lookupItem(db, Year, 1, 2100009).exists);

    // One object serves all the look-ups below; a search replaces its contents, as the drop from 1
    // row to 0 shows.
    ReportRows rows;
    LineEntry::searchItems(rows, db, Year, 1,
                           QStringLiteral("\u06A9\u0627\u0644\u0627\u06CC")); // typed with Persian letters
    EXPECT_EQ(rows.rowCount(), 1);
    // The sign must be matched as a plain character; as a LIKE wildcard it would find the item.
    LineEntry::searchItems(rows, db, Year, 1, QStringLiteral("%"));
    EXPECT_EQ(rows.rowCount(), 0);

    Db::exec(db,
             QStringLiteral("INSERT INTO accountent (code, r_year, name, tafgroup) VALUES (501, ?, 'علي رضايي', '2'), "
                            "(502, ?, 'علي احمدي', '5')"),
             {Year, Year});
    // Quotes around a group are stripped, so both spellings give plain codes.
    const QStringList groups = LineEntry::parseGroups(QStringLiteral("'2',3"));
    EXPECT_EQ(groups, (QStringList{QStringLiteral("2"), QStringLiteral("3")}));
    EXPECT_EQ(LineEntry::lookupDetail(db, Year, QStringLiteral("501"), groups).toString(), QStringLiteral("علي رضايي"));
    // 502 exists, but its group 5 is not in the list, so it counts as not found.
    EXPECT_TRUE(LineEntry::lookupDetail(db, Year, QStringLiteral("502"), groups).isNull());
    LineEntry::searchDetails(rows, db, Year, QStringLiteral("علي"), groups);
    EXPECT_EQ(rows.rowCount(), 1); // the type's groups only

    add({.type = 11, .sanad = 4, .code = 2100001, .qty = 3});
    add({.type = 11, .sanad = 5, .code = 2100002, .qty = 3});
    EXPECT_TRUE(LineEntry::referenceRows(rows, db, Year, 1, 11, 2100001));
    // Both lines are of type 11, but only sanad_no 4 holds the item asked for.
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.headerData(0, Qt::Horizontal).toString(), QStringLiteral("شماره سند"));
    EXPECT_EQ(cell(rows, 0, QStringLiteral("sanad_no")).toInt(), 4);
    EXPECT_FALSE(LineEntry::referenceRows(rows, db, Year, 1, -1, 2100001));

    // purchase requests still open for the item
    Db::exec(
        db,
        QStringLiteral(
            "INSERT INTO t_order (r_year, anbar, r_no, radif, code, tedad_taeid_shodeh, tedad_kharidari_shodeh) "
            "VALUES (?, 1, 7, 1, '2100001', 5, 2), (?, 1, 8, 1, '2100001', 5, 5), (?, 1, 9, 1, '2100001', 3, NULL)"),
        {Year.toInt(), Year.toInt(), Year.toInt()});
    // Type 0 lists purchase requests instead of stock lines. Request 7 has 5 against 2 and stays
    // open, 8 has 5 against 5 and is left out, and 9 has 3 against NULL, which counts as nothing
    // bought.
    EXPECT_TRUE(LineEntry::referenceRows(rows, db, Year, 1, 0, 2100001));
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(cell(rows, 1, QStringLiteral("r_no")).toInt(), 9);
}

} // namespace
