/*
 * Checks the production report queries against a few sheets whose sums can be worked out by hand.
 * The report functions take a year and a filter but no connection: they return SQL with its bind
 * values, which rows() or PR::total then runs. SetUp stores three sheets in the reported year and
 * one in 1402, so a query that lost its year condition would give plainly wrong figures. The
 * expected lists rely on the sheets being created in order, since their numbers 1, 2 and 3 are
 * compared too.
 */
#include "production_fixture.h"

#include "production/ProductionReports.h"

namespace {

namespace PR = ProductionReports;
namespace PS = ProductionSheets;

class ProductionReportsTest : public ProductionTest {
protected:
    void SetUp() override
    {
        ProductionTest::SetUp();
        account(105, QStringLiteral("نان"));
        account(201, QStringLiteral("مشتری یک"));
        // A second name for party 201 in another year. The expected rows show the name stored
        // under Year, and each sheet once, so the join must neither pick this name nor double a
        // row.
        account(201, QStringLiteral("نام کهنه"), QStringLiteral("1401"));
        account(301, QStringLiteral("آرد"));
        // A material whose account is only in other years: the latest one names it.
        account(302, QStringLiteral("شکر قدیم"), QStringLiteral("1400"));
        account(302, QStringLiteral("شکر"), QStringLiteral("1402"));
        const qint64 a = sheet(105, 201, QStringLiteral("1403/01/15"), 400);
        // Product 106 and party 202 get no account, which is what brings out the error text in
        // place of a name. The product name stored with the sheet does not stand in for it.
        const qint64 b = sheet(106, 202, QStringLiteral("1403/02/10"), 100);
        const qint64 c = sheet(105, 201, QStringLiteral("1403/02/20"), 50);
        PS::addLine(db, Y, a, 301, QStringLiteral("آرد"), Quantity::fromDouble(10));
        PS::addLine(db, Y, a, 302, QStringLiteral("شکر"), Quantity::fromDouble(2));
        PS::addLine(db, Y, b, 301, QStringLiteral("آرد"), Quantity::fromDouble(5));
        PS::addLine(db, Y, c, 302, QStringLiteral("شکر"), Quantity::fromDouble(1));
        // Numbered 1 within 1402, the same number as sheet a, so the lines of a sheet must be
        // matched on year as well as number. Its 9999 would swamp the sums expected below.
        const qint64 old = sheet(105, 201, QStringLiteral("1402/01/15"), 9999, 1402);
        PS::addLine(db, 1402, old, 301, QStringLiteral("آرد"), Quantity::fromDouble(9999));
    }
    // Runs a built query and joins the chosen columns of each row with "|", in the order the query
    // returns them. Doubles go through QString::number, so 400.0 reads "400" and the texts do not
    // depend on the driver's own formatting.
    QStringList rows(const PR::Query &q, const QList<int> &columns) const
    {
        QSqlQuery r = Db::exec(db, q.sql, q.binds);
        QStringList out;
        while (r.next()) {
            QStringList cells;
            for (int c : columns)
                cells << (r.value(c).typeId() == QMetaType::Double ? QString::number(r.value(c).toDouble())
                                                                   : r.value(c).toString());
            out << cells.join(u'|');
        }
        return out;
    }
};

TEST_F(ProductionReportsTest, ReportsCoverTheYearWithNamesFromOneJoin)
{
    // sheets: r_date, code, sharh, tafsil, moshtari, qty, Rno
    EXPECT_EQ(rows(PR::sheets(Y, {}, PR::SheetOrder::Date), {0, 1, 2, 3, 4, 5, 6}),
              QStringList({QStringLiteral("1403/01/15|105|نان|201|مشتری یک|400|1"),
                           QStringLiteral("1403/02/10|106|***خطا***|202|***خطا***|100|2"),
                           QStringLiteral("1403/02/20|105|نان|201|مشتری یک|50|3")}));
    // Party 201 owns sheets 1 and 3 and party 202 owns sheet 2, so ordering by party moves 3 ahead
    // of 2.
    EXPECT_EQ(rows(PR::sheets(Y, {}, PR::SheetOrder::Party), {6}), QStringList({"1", "3", "2"}));
    EXPECT_DOUBLE_EQ(PR::total(db, PR::sheetsTotal(Y, {})), 550);
    EXPECT_EQ(rows(PR::sheetLines(Y, 1), {0, 1, 2}),
              QStringList({QStringLiteral("301|آرد|10"), QStringLiteral("302|شکر|2")}));

    // lines: code, mahsool, codemadeh, madeh, tafsil, moshtari, qty, r_date, Rno
    EXPECT_EQ(rows(PR::lines(Y, {}, PR::LineOrder::Material), {2, 3, 6, 8}),
              QStringList({QStringLiteral("301|آرد|10|1"), QStringLiteral("301|آرد|5|2"), QStringLiteral("302|شکر|2|1"),
                           QStringLiteral("302|شکر|1|3")}));
    EXPECT_DOUBLE_EQ(PR::total(db, PR::linesTotal(Y, {})), 18);

    EXPECT_EQ(rows(PR::materialsInPeriod(Y, {}), {0, 1, 2}),
              QStringList({QStringLiteral("301|آرد|15"), QStringLiteral("302|شکر|3")}));
    // Product 105 adds up its two sheets, 400 + 50 = 450. The error text here has blanks around
    // it, unlike the one in the sheet list.
    EXPECT_EQ(rows(PR::productsInPeriod(Y, {}), {0, 1, 2}),
              QStringList({QStringLiteral("105|نان|450"), QStringLiteral("106| *** خطا *** |100")}));
}

TEST_F(ProductionReportsTest, FiltersNarrowEveryReportAndTheirTextsFollowTheFilledFields)
{
    PR::Filter month;
    month.from = QStringLiteral("1403/01/01");
    month.to = QStringLiteral("1403/01/31");
    EXPECT_EQ(rows(PR::materialsInPeriod(Y, month), {0, 2}),
              QStringList({QStringLiteral("301|10"), QStringLiteral("302|2")}));

    PR::Filter f;
    // Persian digits must find the same party as 201 in Latin digits.
    f.party = QStringLiteral("۲۰۱");
    f.material = QStringLiteral("302");
    f.product = QStringLiteral("105");
    // Sheets 1 and 3 match the party and product. The material then keeps their 302 lines, 2 + 1 =
    // 3, and drops the flour line of sheet 1.
    EXPECT_EQ(rows(PR::materialsInPeriod(Y, f), {0, 2}), QStringList({QStringLiteral("302|3")}));
    EXPECT_EQ(rows(PR::lines(Y, f, PR::LineOrder::Number), {8}), QStringList({"1", "3"}));
    EXPECT_DOUBLE_EQ(PR::total(db, PR::linesTotal(Y, f)), 3);
    // Products in a period ignore the product and material fields.
    EXPECT_EQ(rows(PR::productsInPeriod(Y, f), {0, 2}), QStringList({QStringLiteral("105|450")}));
    EXPECT_EQ(rows(PR::sheets(Y, f, PR::SheetOrder::Number), {6}), QStringList({"1", "3"}));

    EXPECT_EQ(PR::periodText({}), QString());
    EXPECT_EQ(PR::periodText(month), QStringLiteral(" از تاریخ 1403/01/01 لغایت 1403/01/31"));
    EXPECT_EQ(PR::filterText(f, PR::Codes::ProductPartyMaterial, QStringLiteral("م"), QStringLiteral("ن"),
                             QStringLiteral("ش")),
              QStringLiteral(" برای تفصیل م در محصول ن برای ماده ش"));
    // The same filled filter and names as above, yet the code set limits the text to the party.
    EXPECT_EQ(PR::filterText(f, PR::Codes::Party, QStringLiteral("م"), QStringLiteral("ن"), QStringLiteral("ش")),
              QStringLiteral(" برای تفصیل م"));
}

TEST_F(ProductionReportsTest, AQuoteOrAnUnsoundValueInAFilterIsRefusedBeforeAnyStatement)
{
    // Each row spoils one field of the filter and leaves the other four empty, so a refusal can
    // come from that field alone. The second date fails because month 7 of the Persian calendar
    // has 30 days.
    const struct {
        PR::Filter filter;
    } cases[] = {
        {{QStringLiteral("1403/01/01' OR '1'='1"), {}, {}, {}, {}}},
        {{{}, QStringLiteral("1403/07/31"), {}, {}, {}}},
        {{{}, {}, QStringLiteral("105'"), {}, {}}},
        {{{}, {}, {}, QStringLiteral("1 OR 1=1"), {}}},
        {{{}, {}, {}, {}, QStringLiteral("abc")}},
    };
    for (const auto &c : cases) {
        // An empty refusal text would mean the filter was accepted. The refusal has to come while
        // the query is being built, as no connection is passed in.
        const QString refused = refusal([&] { PR::lines(Y, c.filter, PR::LineOrder::Date); });
        EXPECT_FALSE(refused.isEmpty());
        EXPECT_FALSE(refusal([&] { PR::materialsInPeriod(Y, c.filter); }).isEmpty());
    }
    // Typed values are bound, never pasted: blanks around a date do no harm.
    PR::Filter f;
    f.from = QStringLiteral(" 1403/02/01 ");
    EXPECT_EQ(rows(PR::sheets(Y, f, PR::SheetOrder::Date), {6}), QStringList({"2", "3"}));
}

} // namespace
