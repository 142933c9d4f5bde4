// The product cost price, its break-even points and the budget against
// actual cost price, on small fixtures that show each rule.

#include "DataSet.h"
#include "allocation/Allocation.h"
#include "allocation/CostPrice.h"
#include "allocation_fixture.h"

#include <QSqlQuery>

using namespace CostPrice;

// Tests start from a budget year with two products in centre 3 and add what their rule needs:
// formulation lines, consumption, monthly figures or ledger lines. For a cost price, `products` is
// filled first, by yearProducts or by an allocation run, then the centre's cost table; the
// computation reads both and writes its price back to the database. That is why the tests look at
// the returned result and at the stored rows as well.
class CostPriceTest : public AllocationTest {
protected:
    // Product 100 in centre 3: 100 units of 2.5 hours in 250 hours; product
    // 300 uses the rest of the centre's 1,000 hours.
    void SetUp() override
    {
        // The base goes first, because the rows below are written through its db.
        AllocationTest::SetUp();
        centre(3, 0, 3, 3);
        productRow(QStringLiteral("100"), code(3), 250, 100, 2.5, 1);
        productRow(QStringLiteral("300"), code(3), 750, 10, 1, 2);
    }
    // Time and output are the year's budget figures, and priority becomes olaviat, the order in
    // which yearProducts lists the rows. The month columns are not filled here, so a test of a
    // period has to set timeN and tolidN itself.
    void productRow(const QString &product, const QString &centreCode, double time, double output, double unitTime,
                    int priority)
    {
        Db::exec(
            db,
            QStringLiteral("INSERT INTO time_jazb (r_year, code, name, markaz_hazineh, time_bodjeh, tolid, time_unit, "
                           "olaviat, vahed) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1)"),
            {Year, product, QStringLiteral("محصول ") + product, centreCode, time, output, unitTime, priority});
    }
    // Kind 1 marks a raw material and kind 0 a component that is itself a product and takes its
    // price from that product's cost price. The need per unit is meghdar plus pert, so 0.25 and
    // 0.25 ask for 0.5. The price is converted by raw(), while both quantities are bound as plain
    // numbers.
    void formulationLine(const QString &product, int lineNo, const QString &kind, const QString &component,
                         double fiRials, double meghdar, double pert = 0)
    {
        Db::exec(
            db,
            QStringLiteral("INSERT INTO mavad_masrafi (r_year, code_mahsool, line_no, type_kala, code, name, fi, "
                           "meghdar, pert) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {Year, product, lineNo, kind, component, QStringLiteral("جزء ") + component, raw(fiRials), meghdar, pert});
    }
    /// The allocation table of one centre as the cost price reads it.
    void centreCosts(DataSet &table, double wages, double overhead, double service)
    {
        // The single row is built from bound constants, so a test knows the centre's costs without
        // running an allocation. The casts give each parameter a definite type, and the aliases
        // have to stay the field names of a real allocation table.
        table.open(db,
                   QStringLiteral("SELECT CAST(? AS VARCHAR(5)) AS code, CAST(? AS BIGINT) AS dastmozd_mostaghim, "
                                  "CAST(? AS BIGINT) AS sarbar_mostaghim, CAST(? AS BIGINT) AS sarbar_kadamati"),
                   {code(3), raw(wages), raw(overhead), raw(service)});
    }
    void yearProducts(DataSet &products)
    {
        // Takes the products of the whole year, not just the one being priced, because a centre's
        // time is the sum over its products: without product 300, centre 3 would show 250 hours
        // instead of 1,000.
        products.open(db, QStringLiteral("SELECT * FROM time_jazb WHERE r_year = ? ORDER BY olaviat"), {Year});
    }
    Money stored(const QString &sql, const QVariantList &binds) { return Money::fromDb(Db::scalar(db, sql, binds)); }
};

TEST_F(CostPriceTest, BudgetCostPriceAbsorbsTheCentreCostsByTime)
{
    // the database rounds each line half away from zero: 1.5 x 333.3333 =
    // 499.99995 -> 500; 0.5 x 1001 = 500.5 -> 501 (not 500)
    formulationLine(QStringLiteral("100"), 1, QStringLiteral("1"), QStringLiteral("7"), 333.3333, 1.5);
    formulationLine(QStringLiteral("100"), 2, QStringLiteral("1"), QStringLiteral("8"), 1001, 0.25, 0.25);
    formulationLine(QStringLiteral("900"), 1, QStringLiteral("0"), QStringLiteral("100"), 1, 2); // uses 100
    DataSet products, table;
    yearProducts(products);
    centreCosts(table, 1000000, 500000, 250000);

    // An empty period asks for the year's budget: the output is tolid and the time is time_bodjeh.
    const Result r = ComputeProductCostPrice(db, Year, {}, QStringLiteral("100"), code(3), products, table);
    ASSERT_TRUE(r.computed);
    ASSERT_FALSE(r.noProduction);
    // 250 hours of product 100 plus 750 of product 300.
    EXPECT_DOUBLE_EQ(r.centreTime, 1000);
    EXPECT_DOUBLE_EQ(r.absorbable, 2.5);
    // Each cost is divided by the centre's 1,000 hours, giving wages, overhead and service per
    // hour. One unit takes 2.5 hours, so the 1,000 per hour of wages becomes 2,500 per unit.
    EXPECT_EQ(r.rates, (std::array<Money, 3>{Money::fromRials(1000), Money::fromRials(500), Money::fromRials(250)}));
    EXPECT_EQ(r.perUnit, (std::array<Money, 3>{Money::fromRials(2500), Money::fromRials(1250), Money::fromRials(625)}));
    EXPECT_EQ(r.material, Money::fromRials(500 + 501));
    // Material of 1,001 plus the absorbed 2,500 + 1,250 + 625 = 4,375 gives 5,376.
    EXPECT_EQ(r.costPrice, Money::fromRials(1001 + 4375));
    // written into the budget row and the formulation lines that use the product
    EXPECT_EQ(stored(QStringLiteral("SELECT fi FROM time_jazb WHERE r_year = ? AND code = '100'"), {Year}),
              Money::fromRials(5376));
    // The line of product 900 was stored with a price of 1; pricing product 100 replaces it, so a
    // product priced later picks up the new figure.
    EXPECT_EQ(stored(QStringLiteral("SELECT fi FROM mavad_masrafi WHERE r_year = ? AND code_mahsool = '900'"), {Year}),
              Money::fromRials(5376));
    // The absorbed 4,375 per unit times the budgeted 100 units; material is not part of it.
    EXPECT_EQ(fixedCostText(r), QStringLiteral("437,500"));
}

TEST_F(CostPriceTest, NothingIsWrittenWithoutOutputOrCentreTime)
{
    // 77 is a mark in both product rows. No run below may overwrite it, which the count at the end
    // confirms.
    Db::exec(db, QStringLiteral("UPDATE time_jazb SET fi = 77 WHERE r_year = ?"), {Year});
    DataSet products, table;
    centreCosts(table, 1000000, 0, 0);
    // a centre without time: "عدم توليد " and time_jazb.fi unchanged
    Db::exec(db, QStringLiteral("UPDATE time_jazb SET time_bodjeh = 0 WHERE r_year = ?"), {Year});
    yearProducts(products);
    // The product has a row and an output here, so the result counts as computed, but there is no
    // centre time to divide the costs by. That case is told by noProduction and not by computed.
    Result r = ComputeProductCostPrice(db, Year, {}, QStringLiteral("100"), code(3), products, table);
    EXPECT_TRUE(r.computed);
    EXPECT_TRUE(r.noProduction);
    EXPECT_EQ(noProductionText(), QStringLiteral("عدم توليد "));
    EXPECT_EQ(fixedCostText(r), QString());
    // no row of the product in the centre, and an output of 0
    r = ComputeProductCostPrice(db, Year, {}, QStringLiteral("100"), code(4), products, table);
    EXPECT_FALSE(r.computed);
    // The time is positive again, so the missing output alone decides. Unlike a missing centre
    // time, it leaves computed false.
    Db::exec(db, QStringLiteral("UPDATE time_jazb SET tolid = 0, time_bodjeh = 100 WHERE r_year = ?"), {Year});
    // The rows are read again so that the run sees the updated time and output.
    yearProducts(products);
    r = ComputeProductCostPrice(db, Year, {}, QStringLiteral("100"), code(3), products, table);
    EXPECT_FALSE(r.computed);
    EXPECT_EQ(Db::toInt64(Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM time_jazb WHERE fi = 77"))), 2);
}

TEST_F(CostPriceTest, PeriodCostPriceCountsOnlyTheMonthsTheProductWasMade)
{
    // made in months 11 and 1 of a range 11, 12, 1 (positions 8 to 10)
    Db::exec(db,
             QStringLiteral("UPDATE time_jazb SET time8 = 100, tolid8 = 40, time9 = 50, tolid9 = 0, time10 = 100, "
                            "tolid10 = 60 WHERE r_year = ? AND code = '100'"),
             {Year});
    Db::exec(
        db,
        QStringLiteral("UPDATE time_jazb SET time8 = 300, time9 = 300, time10 = 500 WHERE r_year = ? AND code = '300'"),
        {Year});
    // material 7: 1 + 0.5 waste per unit; consumed 170 in the production months (standard 1.5 x 100 = 150)
    formulationLine(QStringLiteral("100"), 1, QStringLiteral("1"), QStringLiteral("7"), 1000, 1, 0.5);
    // material 8: no consumption rows in the centre: Y = 0
    formulationLine(QStringLiteral("100"), 2, QStringLiteral("1"), QStringLiteral("8"), 10, 2, 1);
    // the period's run prices raw materials at their budget unit price
    Db::exec(db,
             QStringLiteral("INSERT INTO bodjeh_mavad (r_year, code, name, vahed, price) VALUES (?, '7', 'آهن', 1, ?)"),
             {Year, raw(1000)});
    Db::exec(db,
             QStringLiteral("INSERT INTO bodjeh_mavad (r_year, code, name, vahed, price) VALUES (?, '8', 'رنگ', 1, ?)"),
             {Year, raw(10)});
    // m8 and m10 give the 170 consumed. The 1,000 in m9 would show at once if month 12 were
    // counted.
    Db::exec(db,
             QStringLiteral("INSERT INTO masrafi_mavad_dar_markaze_hazineh (r_year, code, markaz_hazineh, m8, m9, m10) "
                            "VALUES (?, '7', ?, 70, 1000, 100)"),
             {Year.toInt(), code(3)});
    // management costs: statement -1 row 1 on account 8501, lines in months 11, 12 and 1;
    // rows without a formula add nothing
    Db::exec(db,
             QStringLiteral("UPDATE rize_sorat_mali SET formol = '+8501' WHERE code_sorat_mali = -1 AND radif = 1"));
    line(5, QStringLiteral("8501"), QStringLiteral("1403/11/10"), 30000);
    line(5, QStringLiteral("8501"), QStringLiteral("1403/12/10"), 999999); // no output in month 12
    line(5, QStringLiteral("8501"), QStringLiteral("1403/01/10"), 20000);
    line(5, QStringLiteral("8501"), QStringLiteral("1403/01/11"), 700, 98); // opening voucher

    DataSet products, table;
    // For a period the product rows come from the allocation run, which therefore has to go before
    // the cost price. It takes the first month as position 8 with code 11 and the count apart; the
    // cost price takes all three together.
    Allocation::AllocateOverheadForPeriod(db, Year, {8, 11}, 3, {.products = &products});
    // With centre costs of zero no wages or overhead are absorbed, so the cost price rests on the
    // material lines.
    centreCosts(table, 0, 0, 0);
    const Result r = ComputeProductCostPrice(db, Year, {8, 11, 3}, QStringLiteral("100"), code(3), products, table);
    ASSERT_TRUE(r.computed);
    EXPECT_DOUBLE_EQ(r.output, 100);
    ASSERT_EQ(r.lines.size(), 2);
    // per_v = 170 / 150 x 1.5 - 1 = 0.7; enheraf = 170 / 150 x 1.5 - 1.5 = 0.2
    EXPECT_DOUBLE_EQ(r.lines[0].per_v, 0.7);
    EXPECT_DOUBLE_EQ(r.lines[0].enheraf, 0.2);
    // The consumption per unit is meghdar + per_v = 1 + 0.7 = 1.7, which over 100 units gives back
    // the 170 consumed. At a price of 1,000 the line adds 1,700 per unit.
    EXPECT_DOUBLE_EQ(r.lines[0].masrafi_qty, 170);
    EXPECT_EQ(r.lines[0].mab, Money::fromRials(1700));
    // Y = 0: per_v = -meghdar - pert, so the line adds -fi x pert
    EXPECT_DOUBLE_EQ(r.lines[1].per_v, -3);
    // The second line has 2 - 3 = -1 per unit at a price of 10, so it lowers the material by 10.
    EXPECT_EQ(r.material, Money::fromRials(1700 - 10));
    // Only the 30,000 of month 11 and the 20,000 of month 1 count; the line of month 12 and the
    // opening voucher are left out.
    EXPECT_EQ(r.management[0], Money::fromRials(50000));
    EXPECT_EQ(r.managementTotal, Money::fromRials(50000));
    // times of the production months only: 100 + 100 of 100, 300 + 500 of 300
    EXPECT_EQ(r.productionTime, 1000);
    // These figures are optional. The fallback is a value the test does not expect, so a missing
    // figure fails the comparison.
    EXPECT_EQ(r.manHours.value_or(-1), 200);
    EXPECT_EQ(r.totalManHours.value_or(-1), 1000);
    // Product 100 has 200 of the 1,000 hours and so bears a fifth of the 50,000. Its 10,000 spread
    // over 100 units adds 100 to each unit's cost price.
    EXPECT_EQ(r.share.value_or(Money()), Money::fromRials(10000));
    EXPECT_EQ(r.sharePerUnit.value_or(Money()), Money::fromRials(100));
    EXPECT_EQ(r.costPriceWithShare.value_or(Money()), r.costPrice + Money::fromRials(100));
}

TEST_F(CostPriceTest, FractionalOutputCountsAsItsNearestWholeNumber)
{
    // `output` is what the row stores and `quantity` the whole number it should count as. 2.5 goes
    // to 2 and 3.5 to 4, so halves go to the even neighbour, unlike the amounts the database
    // rounds away from zero.
    struct Case {
        double output;
        double quantity;
    };
    formulationLine(QStringLiteral("100"), 1, QStringLiteral("1"), QStringLiteral("7"), 10, 2);
    // the budget's deviation is -meghdar - pert, so the consumption is 0 x output; a month shows it
    for (const Case &c : {Case{2.5, 2}, Case{3.5, 4}, Case{7.2, 7}}) {
        SCOPED_TRACE(c.output);
        Db::exec(db, QStringLiteral("UPDATE time_jazb SET tolid1 = ?, time1 = 10 WHERE r_year = ? AND code = '100'"),
                 {c.output, Year});
        // The row of the previous pass has to go first, or its consumption would stand beside the
        // new one.
        Db::exec(db, QStringLiteral("DELETE FROM masrafi_mavad_dar_markaze_hazineh"));
        // standard = output x 2; actual the same: per unit 2, deviation 0
        Db::exec(db,
                 QStringLiteral("INSERT INTO masrafi_mavad_dar_markaze_hazineh (r_year, code, markaz_hazineh, m1) "
                                "VALUES (?, '7', ?, ?)"),
                 {Year.toInt(), code(3), c.output * 2});
        DataSet products, table;
        Allocation::AllocateOverheadForMonth(db, Year, {1, 1}, {.products = &products});
        centreCosts(table, 0, 0, 0);
        const Result r = ComputeProductCostPrice(db, Year, {1, 1, 1}, QStringLiteral("100"), code(3), products, table);
        ASSERT_EQ(r.lines.size(), 1);
        // For an output of 2.5 the consumption of 5 equals the standard, so each unit takes 2. The
        // quantity is then 2 x 2 = 4 and not the 5 that was consumed.
        EXPECT_DOUBLE_EQ(r.lines[0].masrafi_qty, 2 * c.quantity);
    }
}

TEST_F(CostPriceTest, SemiFinishedRateFlowsIntoTheProductsThatUseIt)
{
    // With a time of 0 and a unit time of 0, product 200 adds nothing to the centre's hours and
    // absorbs nothing, so its price comes from its component alone.
    productRow(QStringLiteral("200"), code(3), 0, 10, 0, 3);
    formulationLine(QStringLiteral("100"), 1, QStringLiteral("1"), QStringLiteral("7"), 10, 1);
    formulationLine(QStringLiteral("200"), 1, QStringLiteral("0"), QStringLiteral("100"), 0, 2);
    DataSet products, table;
    yearProducts(products);
    centreCosts(table, 0, 0, 0);
    // The order matters: pricing product 100 writes its 10 into the formulation line of product
    // 200, which is stored with a price of 0. Two units of it then cost 20; priced the other way
    // round, product 200 would still read the 0.
    const Result semi = ComputeProductCostPrice(db, Year, {}, QStringLiteral("100"), code(3), products, table);
    const Result finished = ComputeProductCostPrice(db, Year, {}, QStringLiteral("200"), code(3), products, table);
    EXPECT_EQ(semi.costPrice, Money::fromRials(10));
    EXPECT_EQ(finished.material, Money::fromRials(20));
}

TEST_F(CostPriceTest, ProductTreeStopsAtARepeatedProduct)
{
    formulationLine(QStringLiteral("100"), 1, QStringLiteral("0"), QStringLiteral("300"), 0, 1);
    formulationLine(QStringLiteral("100"), 2, QStringLiteral("1"), QStringLiteral("7"), 0, 1);
    formulationLine(QStringLiteral("300"), 1, QStringLiteral("0"), QStringLiteral("100"), 0, 1); // a cycle
    DataSet products;
    yearProducts(products);
    // Each product of the year becomes a root, so 100 and 300 both head a tree although each is
    // also a component of the other.
    const QList<TreeNode> tree = productTree(db, Year, products);
    ASSERT_EQ(tree.size(), 2);
    // A root takes its name from the product row and a component from its formulation line, hence
    // the two different words before the code.
    EXPECT_EQ(tree[0].text, QStringLiteral("<محصول 100>100"));
    ASSERT_EQ(tree[0].children.size(), 2);
    EXPECT_EQ(tree[0].children[0].text, QStringLiteral("<جزء 300>300"));
    ASSERT_EQ(tree[0].children[0].children.size(), 1);
    EXPECT_EQ(tree[0].children[0].children[0].text, QStringLiteral("<جزء 100>100"));
    // Product 100 is shown again under 300 but not opened a second time, which is what ends the
    // walk through the cycle.
    EXPECT_TRUE(tree[0].children[0].children[0].children.isEmpty());
}

TEST_F(CostPriceTest, BreakEvenPoints)
{
    // Reads back the stored points of user key 7, the key given to each call below, so the table
    // is checked apart from the returned result.
    const auto points = [&] {
        QList<double> out;
        QSqlQuery q = Db::exec(db, QStringLiteral("SELECT tolid FROM sarbesar WHERE personal = 7 ORDER BY tolid"));
        while (q.next())
            out << q.value(0).toDouble();
        return out;
    };
    // F 1,000,000, V 500, R 1,000: B = 2,000, step 400
    BreakEven b = computeBreakEven(db, 7, QStringLiteral("100"), QStringLiteral("1,000,000"), Money::fromRials(500),
                                   QStringLiteral("1000"));
    ASSERT_TRUE(b.exists);
    EXPECT_DOUBLE_EQ(b.quantity, 2000);
    ASSERT_EQ(b.points.size(), 9);
    EXPECT_DOUBLE_EQ(b.points[8].quantity, 3200);
    EXPECT_DOUBLE_EQ(b.points[8].cost, 1000000 + 500 * 3200);
    EXPECT_DOUBLE_EQ(b.points[8].revenue, 1000 * 3200);
    EXPECT_EQ(points().size(), 9);
    // 2,250 rounds to hundreds half to even: 2,200
    b = computeBreakEven(db, 7, QStringLiteral("100"), QStringLiteral("1125000"), Money::fromRials(500),
                         QStringLiteral("1000"));
    EXPECT_DOUBLE_EQ(b.quantity, 2200);
    // under 5: a step of 0 and nine points at 0
    b = computeBreakEven(db, 7, QStringLiteral("100"), QStringLiteral("100"), Money::fromRials(500),
                         QStringLiteral("1000"));
    // There are still nine rows, not 27: each run replaces the points stored before it.
    EXPECT_EQ(points(), QList<double>(9, 0.0));
    // a price equal to the variable cost: no point, the rows gone
    b = computeBreakEven(db, 7, QStringLiteral("100"), QStringLiteral("100"), Money::fromRials(500),
                         QStringLiteral("500"));
    EXPECT_FALSE(b.exists);
    EXPECT_TRUE(points().isEmpty());
    EXPECT_EQ(noBreakEvenText(), QStringLiteral("نقطه سربه سر وجود ندارد"));
    // a fixed cost that is not a number is refused before the rows are deleted
    computeBreakEven(db, 7, QStringLiteral("100"), QStringLiteral("1000000"), Money::fromRials(500),
                     QStringLiteral("1000"));
    EXPECT_THROW(computeBreakEven(db, 7, QStringLiteral("100"), noProductionText(), Money::fromRials(500),
                                  QStringLiteral("1000")),
                 UserError);
    EXPECT_EQ(points().size(), 9);
}

TEST_F(CostPriceTest, BudgetAgainstActualDeviationOfALine)
{
    // the range: position 1 alone, calendar month 3; actual output 1,000 with 1,000 hours in the centre
    Db::exec(db, QStringLiteral("UPDATE time_jazb SET tolid1 = 1000, time1 = 1000 WHERE r_year = ? AND code = '100'"),
             {Year});
    // The budget price and the price of month 1 differ for material 7, which lets the result show
    // which of them values the deviation.
    Db::exec(db,
             QStringLiteral(
                 "INSERT INTO bodjeh_mavad (r_year, code, name, vahed, price, fi1) VALUES (?, '7', 'آهن', 1, ?, ?)"),
             {Year, raw(50000), raw(60000)});
    Db::exec(db,
             QStringLiteral(
                 "INSERT INTO bodjeh_mavad (r_year, code, name, vahed, price, fi1) VALUES (?, '8', 'رنگ', 1, ?, ?)"),
             {Year, raw(100), raw(100)});
    // 0.030 per unit budgeted; 36 consumed against a standard of 1,000 x 0.03 = 30: 0.036 per unit
    formulationLine(QStringLiteral("100"), 1, QStringLiteral("1"), QStringLiteral("7"), 0, 0.03);
    // no consumption rows: X = 0, Y = 1
    formulationLine(QStringLiteral("100"), 2, QStringLiteral("1"), QStringLiteral("8"), 0, 0.5);
    Db::exec(db,
             QStringLiteral("INSERT INTO masrafi_mavad_dar_markaze_hazineh (r_year, code, markaz_hazineh, m1) "
                            "VALUES (?, '7', ?, 36)"),
             {Year.toInt(), code(3)});
    approved(3, QStringLiteral("8102"), 1200000); // wages of a production centre
    // The half rial makes the rounding visible, and the line of month 4 below would add 1 if the
    // range were not kept.
    line(3, QStringLiteral("8102"), QStringLiteral("1403/03/10"), 2000000.5);
    line(3, QStringLiteral("8102"), QStringLiteral("1403/04/10"), 1);

    DataSet compare;
    // One run allocates both the budget and the actual costs and fills the product rows that the
    // comparison reads, so it has to come first.
    Allocation::AllocateOverheadBudgetAndActual(db, Year, {1, 3}, 1, {.comparisonProducts = &compare});
    const Comparison c = ComputeBudgetAndActualCostPrice(db, Year, {1, 3, 1}, QStringLiteral("100"), code(3), compare);
    ASSERT_TRUE(c.computed);
    ASSERT_EQ(c.lines.size(), 2);
    EXPECT_DOUBLE_EQ(c.lines[0].meghdar_masrafi_vagei, 0.036);
    // The waste is the actual use less the budgeted one, 0.036 - 0.03. Over 1,000 units at the
    // budget price of 50,000 it makes 300,000; the month's price of 60,000 would have made
    // 360,000.
    EXPECT_DOUBLE_EQ(c.lines[0].zayeat, 0.006);
    EXPECT_EQ(c.lines[0].fi, Money::fromRials(50000));
    EXPECT_EQ(c.lines[0].enheraf, Money::fromRials(300000));
    EXPECT_EQ(c.lines[0].type_enheraf, QStringLiteral("مساعد"));
    EXPECT_DOUBLE_EQ(c.lines[1].meghdar_masrafi_vagei, 0);
    // Nothing was consumed against a budget of 0.5 per unit, so the deviation is below zero and
    // takes the other label.
    EXPECT_EQ(c.lines[1].type_enheraf, QStringLiteral("نا مساعد"));
    // wages: the budget's 1,200,000 over 1,000 hours; the actual month's line rounded by the database
    EXPECT_EQ(c.budget.wages, Money::fromRials(1200000));
    EXPECT_EQ(c.actual.wages, Money::fromRials(2000001));
    EXPECT_EQ(c.budget.rates[0], Money::fromRials(1200));
    // the budget column: the year's output and time / 12 x the one month (not x its calendar code 3)
    EXPECT_DOUBLE_EQ(c.budget.output, 100.0 / 12);
    EXPECT_DOUBLE_EQ(c.budget.time, 250.0 / 12);
    EXPECT_FALSE(c.actual.noProduction);
    // The actual cost price is stored in fi_vagei, apart from the budget one in fi.
    EXPECT_EQ(Money::fromDb(Db::scalar(
                  db, QStringLiteral("SELECT fi_vagei FROM time_jazb WHERE r_year = ? AND code = '100'"), {Year})),
              c.actual.costPrice);
}

TEST_F(CostPriceTest, NoActualCentreTimeKeepsTheActualCostPrice)
{
    // Both products get an output but no time in month 1, so the centre has no actual hours to
    // divide by. The budget side still has its 1,000.
    Db::exec(db, QStringLiteral("UPDATE time_jazb SET fi_vagei = 77, tolid1 = 10 WHERE r_year = ?"), {Year});
    DataSet compare;
    Allocation::AllocateOverheadBudgetAndActual(db, Year, {1, 1}, 1, {.comparisonProducts = &compare});
    const Comparison c = ComputeBudgetAndActualCostPrice(db, Year, {1, 1, 1}, QStringLiteral("100"), code(3), compare);
    EXPECT_FALSE(c.budget.noProduction);
    EXPECT_TRUE(c.actual.noProduction);
    EXPECT_EQ(Db::toInt64(Db::scalar(
                  db, QStringLiteral("SELECT fi_vagei FROM time_jazb WHERE r_year = ? AND code = '100'"), {Year})),
              77);
    // The two sides are written independently: the budget price is stored even though the actual
    // one is kept at 77.
    EXPECT_EQ(Money::fromDb(
                  Db::scalar(db, QStringLiteral("SELECT fi FROM time_jazb WHERE r_year = ? AND code = '100'"), {Year})),
              c.budget.costPrice);
}
