// The step-down allocation runs: the textbook case on both sides, the edge
// cases of the algorithm, the exact roundings, the periods, the allocation
// tables and the formulation updates, and a run that fails.

#include "CostCentres.h"
#include "CostTexts.h"
#include "DataSet.h"
#include "Figures.h"
#include "allocation/Allocation.h"
#include "allocation_fixture.h"

#include <QSqlQuery>
#include <functional>

using namespace Allocation;

namespace {
// The first number is the position within the financial year, the second the calendar month. Here
// they agree; a year that starts in another month makes them differ, as {10, 11} does below.
const CostMonths::Month Farvardin{1, 1};
}

// Adds the worked example and the table readers to the shared fixture. The runs are called
// directly by the tests, which compare the stored rows through rows() and the returned tables
// through cell().
class AllocationRuns : public AllocationTest {
protected:
    // Power (1) by kWh to maintenance (2), machining (3) and assembly (4);
    // maintenance by hours to machining and assembly.
    void textbook()
    {
        // The arguments after the code are basis, priority and centre type. Priorities 1 and 2
        // make power send before maintenance, so that maintenance passes on what it got from
        // power; basis 0 makes the last two pure receivers.
        centre(1, 6, 1, 2, QStringLiteral("نيروگاه"));
        centre(2, 1, 2, 2, QStringLiteral("تعميرات"));
        centre(3, 0, 3, 3, QStringLiteral("ماشينکاري"));
        centre(4, 0, 4, 3, QStringLiteral("مونتاژ"));
        // Power's quantities add up to 100000, giving shares of 20, 50 and 30 percent;
        // maintenance's 400 hours split 75 to 25. Month 1 repeats the year's figures so that the
        // budget run and a one-month period must reach the same result.
        quantity(1, 2, 20000, {{1, 20000}});
        quantity(1, 3, 50000, {{1, 50000}});
        quantity(1, 4, 30000, {{1, 30000}});
        quantity(2, 3, 300, {{1, 300}});
        quantity(2, 4, 100, {{1, 100}});
    }
    static QVariant cell(const DataSet &t, const QString &centre, const QString &field)
    {
        // Looks in the first two columns because the year's table opens with a row number and has
        // the centre code second, while the period's table has the code first.
        for (int r = 0; r < t.rowCount(); ++r)
            if (t.value(r, 0).toString() == centre || t.value(r, 1).toString() == centre)
                return t.value(r, field);
        // A text and not an empty QVariant, so that a missing row cannot pass a check that a cell
        // is null.
        return QVariant(QStringLiteral("no row"));
    }
    static qint64 rials(const QVariant &v) { return Money::fromDb(v).wholeRials(); }
};

// Runs the same example through the year budget, the period and the combined command. The approved
// budgets equal the voucher lines, so one list of expected rows serves all three.
TEST_F(AllocationRuns, TextbookStepDownOnTheBudgetAndOnTheActualSide)
{
    textbook();
    approved(1, Overhead, 40000);
    approved(2, Wages, 20000);
    approved(2, Overhead, 40000);
    line(1, Overhead, QStringLiteral("1403/01/10"), 40000);
    line(2, Wages, QStringLiteral("1403/01/11"), 20000);
    line(2, Overhead, QStringLiteral("1403/01/12"), 40000);
    // Power sends its 40000 as 8000, 20000 and 12000. Maintenance then sends 60000 + 8000 = 68000,
    // split into 51000 and 17000. A row with the same centre on both sides holds its own cost
    // alone: 2<2 is 60000, without the 8000 received. The list follows the order of rows(): sender
    // first, then receiver.
    const QStringList expected{QStringLiteral("1<1=40000"), QStringLiteral("2<1=8000"),  QStringLiteral("3<1=20000"),
                               QStringLiteral("4<1=12000"), QStringLiteral("2<2=60000"), QStringLiteral("3<2=51000"),
                               QStringLiteral("4<2=17000")};

    DataSet table;
    AllocateOverheadForYearBudget(db, Year, YearCommand::AllocationTable, {.table = &table});
    EXPECT_EQ(rows(), expected);
    EXPECT_EQ(
        table.fieldNames().mid(0, 6),
        (QStringList{QStringLiteral("رديف"), QStringLiteral("کد واحد"), QStringLiteral("شرح واحد"),
                     QStringLiteral("دستمزد مستقيم"), QStringLiteral("سربارمستقيم"), QStringLiteral("مبناي تسهيم")}));
    // After the six fixed columns comes one for each sender, named by its code, and then the total
    // received.
    EXPECT_EQ(
        table.fieldNames().mid(6),
        (QStringList{QStringLiteral("00001"), QStringLiteral("00002"), QStringLiteral("کل سربار خدماتي جذب شده")}));
    ASSERT_EQ(table.rowCount(), 4);
    // 20000 from power and 51000 from maintenance. With the 29000 of assembly this makes 100000,
    // the whole own cost of both senders, so nothing is lost on the way.
    EXPECT_EQ(rials(cell(table, code(3), QStringLiteral("کل سربار خدماتي جذب شده"))), 71000);
    EXPECT_EQ(rials(cell(table, code(4), QStringLiteral("کل سربار خدماتي جذب شده"))), 29000);
    EXPECT_EQ(rials(cell(table, code(2), QStringLiteral("دستمزد مستقيم"))), 20000);
    // the year's table shows 0 where nothing was received, and nothing in a centre's own column
    EXPECT_EQ(cell(table, code(1), QStringLiteral("00002")).toLongLong(), 0);
    EXPECT_EQ(cell(table, code(1), QStringLiteral("00001")).toLongLong(), 0);
    EXPECT_EQ(cell(table, code(3), QStringLiteral("دستمزد مستقيم")).toLongLong(), 0);

    DataSet period;
    // Runs on the j3 rows left by the budget run. The comparison below also shows that a run
    // replaces the year's rows, as added ones would appear twice.
    const Outcome out = AllocateOverheadForPeriod(db, Year, Farvardin, 1, {.table = &period});
    // The senders come back in the order of their priorities; centres 3 and 4 have basis 0 and are
    // not among them.
    EXPECT_EQ(out.senders, (QStringList{code(1), code(2)}));
    EXPECT_EQ(rows(), expected);
    EXPECT_EQ(
        period.fieldNames().mid(0, 5),
        (QStringList{QStringLiteral("code"), QStringLiteral("markaz_hazineh"), QStringLiteral("dastmozd_mostaghim"),
                     QStringLiteral("sarbar_mostaghim"), QStringLiteral("مبناي تسهيم")}));
    EXPECT_EQ(period.fieldNames().last(), QStringLiteral("sarbar_kadamati"));
    EXPECT_EQ(rials(cell(period, code(3), QStringLiteral("sarbar_kadamati"))), 71000);
    EXPECT_EQ(cell(period, code(3), QStringLiteral("markaz_hazineh")).toString(), QStringLiteral("ماشينکاري"));
    EXPECT_EQ(cell(period, code(1), QStringLiteral("مبناي تسهيم")).toString(),
              QStringLiteral("کيلووات ساعت برق مصرفي"));
    // the period's table leaves empty what nobody sent and what no line holds
    EXPECT_TRUE(cell(period, code(1), QStringLiteral("00002")).isNull());
    EXPECT_TRUE(cell(period, code(3), QStringLiteral("dastmozd_mostaghim")).isNull());
    // The total is a number even where the single sender cells are empty, so a reader of this
    // column gets 0 and not NULL.
    EXPECT_EQ(rials(cell(period, code(1), QStringLiteral("sarbar_kadamati"))), 0);

    DataSet budgetTable, actualTable;
    // One call fills j3 and j33. With equal inputs on both sides the two tables must hold the same
    // rows.
    const Outcome both =
        AllocateOverheadBudgetAndActual(db, Year, Farvardin, 1, {.table = &budgetTable, .actualTable = &actualTable});
    EXPECT_EQ(rows(QStringLiteral("j3")), expected);
    EXPECT_EQ(rows(QStringLiteral("j33")), expected);
    EXPECT_EQ(both.actual, both.rows);
    // The combined command heads its total column differently from both single runs; code that
    // looks the column up by name has to know which run made the table.
    EXPECT_EQ(budgetTable.fieldNames().last(), QStringLiteral("جمع کل سربار خدماتي"));
    EXPECT_EQ(rials(cell(actualTable, code(4), QStringLiteral("جمع کل سربار خدماتي"))), 29000);
}

// Each case is a small set of centres with the exact rows it must leave in j3. They pin down the
// order of sending, the division when quantities are missing or zero, and the rounding at each
// stage.
TEST_F(AllocationRuns, EdgeCasesOfTheStepDown)
{
    struct Case {
        const char *what;
        std::function<void(AllocationRuns &)> setUp;
        QStringList expected;
    };
    const QList<Case> cases{
        {"no centre has an allocation basis", [](AllocationRuns &t) { t.centre(1, 0, 1); }, {}},
        {"a sender without quantity rows writes only its own cost",
         [](AllocationRuns &t) {
             // There is no receiver and so no total quantity to divide by; the cost of 500 stays
             // in the centre's own row.
             t.centre(1, 1, 1);
             t.approved(1, Overhead, 500);
         },
         {QStringLiteral("1<1=500")}},
        {"quantities all zero give rows of 0",
         [](AllocationRuns &t) {
             t.centre(1, 1, 1);
             t.centre(2, 0, 2);
             t.centre(3, 0, 3);
             // The quantities total 0, so no share can be computed by dividing. The receivers
             // still get their rows, each with 0, and the 500 remains visible only as the sender's
             // own cost.
             t.quantity(1, 2, 0);
             t.quantity(1, 3, 0);
             t.approved(1, Overhead, 500);
         },
         {QStringLiteral("1<1=500"), QStringLiteral("2<1=0"), QStringLiteral("3<1=0")}},
        {"a sender absorbing itself writes a second own row that adds to nothing",
         [](AllocationRuns &t) {
             t.centre(1, 1, 1);
             t.centre(2, 1, 2);
             // Centre 1 sends 100 over a total of 2: 50 to itself and 50 to centre 2, which sends
             // its 50 back. The 50 it sent itself does not raise what it distributes. The two rows
             // 1<1 differ only in amount, and rows() puts the smaller one first.
             t.quantity(1, 1, 1);
             t.quantity(1, 2, 1);
             t.quantity(2, 1, 1);
             t.approved(1, Overhead, 100);
         },
         {QStringLiteral("1<1=50"), QStringLiteral("1<1=100"), QStringLiteral("2<1=50"), QStringLiteral("1<2=50"),
          QStringLiteral("2<2=0")}},
        {"what a later sender gives back stays with the earlier one",
         [](AllocationRuns &t) {
             t.centre(1, 1, 1);
             t.centre(2, 1, 2);
             t.centre(3, 0, 3);
             t.quantity(1, 2, 1);
             t.quantity(1, 3, 1);
             // Centre 2 sends its own 300 plus the 500 received, 800 in all: a quarter, 200, back
             // to centre 1 and 600 to centre 3. Centre 1 has already sent by then, so its 200 goes
             // no further and its rows for 2 and 3 stay at 500.
             t.quantity(2, 1, 1);
             t.quantity(2, 3, 3);
             t.approved(1, Overhead, 1000);
             t.approved(2, Overhead, 300);
         },
         {QStringLiteral("1<1=1000"), QStringLiteral("2<1=500"), QStringLiteral("3<1=500"), QStringLiteral("1<2=200"),
          QStringLiteral("2<2=300"), QStringLiteral("3<2=600")}},
        {"a negative own cost is spread like a positive one",
         [](AllocationRuns &t) {
             t.centre(1, 1, 1);
             t.centre(2, 0, 2);
             t.centre(3, 0, 3);
             // The total is 4, so -1000 splits into -250 and -750; the sign carries through the
             // shares.
             t.quantity(1, 2, 1);
             t.quantity(1, 3, 3);
             t.approved(1, Overhead, -1000);
         },
         {QStringLiteral("1<1=-1000"), QStringLiteral("2<1=-250"), QStringLiteral("3<1=-750")}},
        // 1 x 1 / 32 = 0.03125 keeps four decimals half to even: 0.0312;
        // 31 / 32 = 0.96875 goes to 0.9688
        {"a share ties at the fifth decimal",
         [](AllocationRuns &t) {
             t.centre(1, 1, 1);
             t.centre(2, 0, 2);
             t.centre(3, 0, 3);
             t.quantity(1, 2, 1);
             t.quantity(1, 3, 31);
             // The tie is visible only because the two shares round in opposite directions: 0.0312
             // + 0.9688 is still exactly 1.
             t.approved(1, Overhead, 1);
         },
         {QStringLiteral("1<1=1"), QStringLiteral("2<1=0.0312"), QStringLiteral("3<1=0.9688")}},
        // centre 2 receives 2.5 and sends T = 3 (half away from zero), not 2
        {"a row of T ties at the half",
         [](AllocationRuns &t) {
             t.centre(1, 1, 1);
             t.centre(2, 1, 2);
             t.centre(3, 0, 3);
             t.quantity(1, 2, 1);
             t.quantity(1, 3, 1);
             // Only T is rounded to whole rials, not the row received. Centre 3 therefore ends
             // with 2.5 + 3 = 5.5 from a cost of 5; the difference is not settled back.
             t.quantity(2, 3, 1);
             t.approved(1, Overhead, 5);
         },
         {QStringLiteral("1<1=5"), QStringLiteral("2<1=2.5"), QStringLiteral("3<1=2.5"), QStringLiteral("2<2=0"),
          QStringLiteral("3<2=3")}},
        // Q adds 0.5 + 0.5 rounded: 1 + 1 = 2 per month sum, not 1
        {"Q adds quantities rounded per month sum",
         [](AllocationRuns &t) {
             t.centre(1, 1, 1);
             t.centre(2, 0, 2);
             // The single quantity counts as 1 in the total after rounding but as 0.5 in the
             // share, so 0.5 x 100 / 1 = 50 arrives, half of the cost.
             t.quantity(1, 2, 0.5);
             t.approved(1, Overhead, 100);
         },
         {QStringLiteral("1<1=100"), QStringLiteral("2<1=50")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The framework has already set the fixture up once for the whole test. Closing it and
        // starting again gives each case fresh data, which it needs because the cases reuse the
        // centre codes 1 to 3. The last case is closed by the framework.
        TearDown();
        SetUp();
        // a row of another year stays whatever the run
        Db::exec(db,
                 QStringLiteral("INSERT INTO j3 (r_year, markaz_hazineh, markaz_hazineh_ersal_konandeh, mablag) "
                                "VALUES (1402, '00009', '00009', 1)"));
        c.setUp(*this);
        AllocateOverheadForYearBudget(db, Year, YearCommand::AllocationTable, {});
        EXPECT_EQ(rows(), c.expected);
        // rows() reads the current year only, so the 1402 row needs its own count to show that a
        // run clears no other year.
        EXPECT_EQ(Db::toInt64(Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM j3 WHERE r_year = 1402"))), 1);
    }
}

// Each voucher line has its own decimal place, so the digits of the result tell which lines were
// counted.
TEST_F(AllocationRuns, ActualOwnCostsFollowTheMonthsOfThePeriod)
{
    centre(1, 1, 1);
    centre(2, 0, 2, 3);
    // Quantities are stored by position (10, 11, 12), while voucher lines are chosen by calendar
    // month (11, 12, 1). The year's own quantity is 0, so a run that read meghdar instead of the
    // months would send nothing.
    quantity(1, 2, 0, {{10, 1}, {11, 1}, {12, 1}});
    // a period of three months from position 10, calendar month 11: months 11, 12 and 1
    line(1, Overhead, QStringLiteral("1403/11/05"), 1);
    line(1, Overhead, QStringLiteral("1403/12/05"), 10);
    line(1, Wages, QStringLiteral("1403/01/05"), 100);
    line(1, Overhead, QStringLiteral("1403/10/30"), 1000);  // before the period
    line(1, Overhead, QStringLiteral("1403/02/01"), 10000); // after it
    // dated inside but corrected outside: out; dated outside but corrected inside: in
    line(1, Overhead, QStringLiteral("1403/11/06"), 100000, 0, QStringLiteral("1403/03/01"));
    line(1, Overhead, QStringLiteral("1403/05/06"), 1000000, 0, QStringLiteral("1403/12/01"));
    // opening and closing vouchers and accounts outside wages and overhead are left out
    line(1, Overhead, QStringLiteral("1403/11/07"), 20000000, 98);
    line(1, Overhead, QStringLiteral("1403/11/07"), 30000000, 99);
    line(1, QStringLiteral("1101"), QStringLiteral("1403/11/07"), 40000000);
    line(1, Overhead, QStringLiteral("1403/12/20"), -1); // credits count against

    AllocateOverheadForPeriod(db, Year, {10, 11}, 3, {});
    // 1 + 10 + 100 + 1000000 - 1 = 1000110. The only receiver takes the full amount, since its
    // three units are the whole total.
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("1<1=1000110"), QStringLiteral("2<1=1000110")}));
}

// The year budget rounds T to whole rials; the month run keeps two decimals. The amounts here are
// so small that rounding to whole units would change every share.
TEST_F(AllocationRuns, MonthRunKeepsTwoDecimalsInTAndQ)
{
    centre(1, 1, 1);
    centre(2, 1, 2);
    centre(3, 0, 3, 3);
    centre(4, 0, 4, 3);
    // T of 1: 1.005 to two decimals, 1.01; its shares 0.3367 and 0.6733;
    // T of 2: 0.3367 to two decimals, 0.34
    quantity(1, 2, 0, {{4, 1}});
    quantity(1, 3, 0, {{4, 2}});
    quantity(2, 3, 0, {{4, 0.25}});
    quantity(2, 4, 0, {{4, 0.255}}); // Q = 0.505 to two decimals: 0.51
    // The own row keeps the exact 1.005; only the amount sent on is rounded to 1.01.
    line(1, Overhead, QStringLiteral("1403/04/01"), 1.005);
    AllocateOverheadForMonth(db, Year, {4, 4}, {});
    // 0.25 x 0.34 / 0.51 = 0.16666.. -> 0.1667; 0.255 x 0.34 / 0.51 = 0.17
    EXPECT_EQ(rows(),
              (QStringList{QStringLiteral("1<1=1.005"), QStringLiteral("2<1=0.3367"), QStringLiteral("3<1=0.6733"),
                           QStringLiteral("2<2=0"), QStringLiteral("3<2=0.1667"), QStringLiteral("4<2=0.17")}));
}

// A run that throws must leave j3 as the last successful run wrote it, with neither missing nor
// mixed rows.
TEST_F(AllocationRuns, AFailedRunLeavesThePreviousResultWhole)
{
    textbook();
    approved(1, Overhead, 40000);
    AllocateOverheadForYearBudget(db, Year, YearCommand::AllocationTable, {});
    const QStringList before = rows();
    ASSERT_FALSE(before.isEmpty());
    // Differs from the budget of 40000 on purpose: had the failed run left its own rows behind,
    // they would show other amounts than those in before.
    line(1, Overhead, QStringLiteral("1403/01/10"), 7);
    EXPECT_THROW(AllocateOverheadForPeriod(db, Year, Farvardin, 1, {},
                                           [](const QSqlDatabase &c) {
                                               // The hook writes once through the connection it is
                                               // given and then throws, so the run fails with work
                                               // already done on the database.
                                               Db::exec(c, QStringLiteral("UPDATE mavad_masrafi SET fi = 1"));
                                               throw DbError(QStringLiteral("cut"));
                                           }),
                 DbError);
    EXPECT_EQ(rows(), before);
}

// Follows the tables a run returns beside the allocation and the prices and units it writes into
// mavad_masrafi. The calls build on each other: each later one overwrites the fi left by the one
// before.
TEST_F(AllocationRuns, InputsAndFormulationOfTheRuns)
{
    textbook();
    // products: 100 made in machining and assembly (units 5 and 7), 200 in assembly only in month 2
    Db::exec(
        db,
        QStringLiteral("INSERT INTO time_jazb (r_year, code, name, markaz_hazineh, time_bodjeh, tolid, vahed, olaviat, "
                       "time1, tolid1, time2, tolid2) VALUES (?, '100', 'الف', ?, 50, 10, 5, 2, 4, 2, 6, 3)"),
        {Year, code(3)});
    Db::exec(
        db,
        QStringLiteral("INSERT INTO time_jazb (r_year, code, name, markaz_hazineh, time_bodjeh, tolid, vahed, olaviat, "
                       "time1, tolid1) VALUES (?, '100', 'الف', ?, 50, 10, 7, 1, 1, 1)"),
        {Year, code(4)});
    Db::exec(
        db,
        QStringLiteral("INSERT INTO time_jazb (r_year, code, name, markaz_hazineh, time_bodjeh, tolid, vahed, olaviat, "
                       "time2, tolid2) VALUES (?, '200', 'ب', ?, 0, 0, 1, 3, 8, 4)"),
        {Year, code(4)});
    // Prices are bound as stored values with four decimals: 1000000 is 100 rials, and the two
    // months are 200 and 400. The budget price differs from both months and from their average, so
    // each check shows which source was used.
    Db::exec(db,
             QStringLiteral("INSERT INTO bodjeh_mavad (r_year, code, name, vahed, price, fi1, fi2) VALUES "
                            "(?, '7', 'آهن', 3, 1000000, 2000000, 4000000)"),
             {Year});
    Db::exec(db,
             QStringLiteral(
                 "INSERT INTO bodjeh_mavad (r_year, code, name, vahed, price) VALUES (?, '8', 'رنگ', 3, 5000000)"),
             {Year});
    Db::exec(db,
             QStringLiteral("INSERT INTO masrafi_mavad_dar_markaze_hazineh (r_year, code, markaz_hazineh, m1, m2) "
                            "VALUES (?, '7', ?, 1, 3)"),
             {Year.toInt(), code(3)});
    // material 8 used in month 1 and 2 with 0 each: a total of 0
    Db::exec(db,
             QStringLiteral("INSERT INTO masrafi_mavad_dar_markaze_hazineh (r_year, code, markaz_hazineh, m1, m2) "
                            "VALUES (?, '8', ?, 0, 0)"),
             {Year.toInt(), code(3)});
    const auto formulation = [&](const QString &product, int lineNo, const QString &kind, const QString &component) {
        Db::exec(db,
                 QStringLiteral("INSERT INTO mavad_masrafi (r_year, code_mahsool, line_no, type_kala, code, meghdar) "
                                "VALUES (?, ?, ?, ?, ?, 1)"),
                 {Year, product, lineNo, kind, component});
    };
    formulation(QStringLiteral("200"), 1, QStringLiteral("1"), QStringLiteral("7"));
    formulation(QStringLiteral("200"), 2, QStringLiteral("0"), QStringLiteral("100"));
    formulation(QStringLiteral("200"), 3, QStringLiteral("1"), QStringLiteral("9")); // no budget row
    const auto fi = [&](int lineNo) {
        return Db::scalar(
            db,
            QStringLiteral("SELECT fi FROM mavad_masrafi WHERE r_year = ? AND code_mahsool = '200' AND line_no = ?"),
            {Year, lineNo});
    };

    DataSet products, materials, kinds;
    AllocateOverheadForPeriod(db, Year, Farvardin, 2,
                              {.products = &products, .materials = &materials, .kinds = &kinds});
    // every product with an output in the period, the period's sums as time_bodjeh and tolid
    ASSERT_EQ(products.rowCount(), 3);
    EXPECT_EQ(products.value(0, QStringLiteral("markaz_hazineh")).toString(), code(4)); // priority 1 first
    // The row of product 100 in machining: times 4 + 6 and outputs 2 + 3. The stored budget values
    // 50 and 10 must not appear here.
    EXPECT_DOUBLE_EQ(products.value(1, QStringLiteral("time_bodjeh")).toDouble(), 10);
    EXPECT_DOUBLE_EQ(products.value(1, QStringLiteral("tolid")).toDouble(), 5);
    // weighted: (200 x 1 + 400 x 3) / 4 = 350; a total consumption of 0 gives 0
    EXPECT_EQ(Money::fromDb(materials.value(0, QStringLiteral("price"))), Money::fromRials(350));
    EXPECT_EQ(Money::fromDb(materials.value(1, QStringLiteral("price"))), Money());
    EXPECT_EQ(kinds.rowCount(), 2);
    // raw materials take the budget unit price, or nothing without a budget row
    EXPECT_EQ(Money::fromDb(fi(1)), Money::fromRials(100));
    EXPECT_TRUE(fi(3).isNull());
    // a component budgeted in two centres takes the unit of its row of lowest priority
    EXPECT_EQ(Db::toInt64(Db::scalar(db,
                                     QStringLiteral("SELECT vahed FROM mavad_masrafi WHERE r_year = ? AND line_no = 2 "
                                                    "AND code_mahsool = '200'"),
                                     {Year})),
              7);

    AllocateOverheadForMonth(db, Year, {2, 2}, {.products = &products, .materials = &materials});
    // Assembly made product 100 only in month 1, so its row drops out and two remain.
    ASSERT_EQ(products.rowCount(), 2);
    EXPECT_EQ(Money::fromDb(materials.value(0, QStringLiteral("price"))), Money::fromRials(400));
    // Unlike the period run, the month run writes the month's own price into the formulation: 400
    // replaces the earlier 100.
    EXPECT_EQ(Money::fromDb(fi(1)), Money::fromRials(400));

    // the price mode: the weighted price with an empty first month as 0
    writePeriodPrices(db, Year, Farvardin, 2);
    EXPECT_EQ(Money::fromDb(fi(1)), Money::fromRials(350));
    EXPECT_TRUE(fi(3).isNull());
}

// The three rules differ only in the weight of a first month without consumption. Material 7 has a
// consumption row with that month empty, material 8 has no row at all; together they tell the
// rules apart.
TEST_F(AllocationRuns, EmptyFirstMonthOfTheWeightedPrice)
{
    Db::exec(
        db,
        QStringLiteral(
            "INSERT INTO bodjeh_mavad (r_year, code, name, vahed, fi3, fi4) VALUES (?, '7', 'آهن', 3, 30000, 50000)"),
        {Year});
    Db::exec(
        db,
        QStringLiteral(
            "INSERT INTO bodjeh_mavad (r_year, code, name, vahed, fi3, fi4) VALUES (?, '8', 'رنگ', 3, 30000, 50000)"),
        {Year});
    // 7 has rows but nothing in month 3, 3 units in month 4; 8 has no rows
    Db::exec(
        db,
        QStringLiteral(
            "INSERT INTO masrafi_mavad_dar_markaze_hazineh (r_year, code, markaz_hazineh, m4) VALUES (?, '7', '00001', 3)"),
        {Year.toInt()});
    // One rule with the price in rials it must give for each of the two materials.
    struct Case {
        EmptyFirstMonth rule;
        double seven, eight;
    };
    // (3 x 1 + 5 x 3) / 4 = 4.5, 5 without the first month; 3 for 8 when its first month weighs 1
    for (const Case &c : {Case{EmptyFirstMonth::AsOneWhenEmpty, 4.5, 3}, Case{EmptyFirstMonth::AsOneWithoutRows, 5, 3},
                          Case{EmptyFirstMonth::AsZero, 5, 0}}) {
        // With AsOneWithoutRows, material 7 has a row, so month 3 weighs 0 and 5 x 3 / 3 = 5.
        // Material 8 has none, so its first month weighs 1 and gives 3. With AsZero its weights
        // add up to 0 and the price is 0, not an error.
        const QHash<QString, Money> prices = periodPrices(db, Year, {3, 3}, 2, c.rule);
        EXPECT_EQ(prices.value(QStringLiteral("7")), Money::fromDouble(c.seven));
        EXPECT_EQ(prices.value(QStringLiteral("8")), Money::fromDouble(c.eight));
    }
}

// Uses the setQuantity call that takes typed text. A refusal must name its own reason and leave
// both quantity columns as they were.
TEST_F(AllocationRuns, ATypedAllocationQuantityIsReadExactlyOrRefusedWithNothingWritten)
{
    centre(1, 6, 1);
    centre(2, 0, 2);
    quantity(1, 2, 7, {{3, 4}});
    const auto cells = [this] {
        QSqlQuery q = Db::exec(db, QStringLiteral("SELECT meghdar, m3 FROM j4 WHERE r_year = ?"), {Year.toInt()});
        // Minus one in both places stands for no row, so a deleted row cannot be mistaken for
        // unchanged quantities.
        return q.next() ? std::pair{Db::toInt64(q.value(0)), Db::toInt64(q.value(1))}
                        : std::pair{qint64(-1), qint64(-1)};
    };
    const QString field = CostText::Quantity;
    struct Case {
        const char *typed;
        QString message;
    } refused[] = {
        {"", Figures::MessageBlank.arg(field)},
        {"۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹", Figures::MessageTooLarge.arg(field)},
        {"-۳", Figures::MessageNegative.arg(field)},
        {"سه", Figures::MessageUnreadable.arg(field, Isolate(QStringLiteral("سه")))},
        {"2.00005", Figures::MessageDecimals.arg(field).arg(4)},
    };
    // Mode 0 writes meghdar and mode 3 writes m3. Both must refuse alike, and cells() reads both
    // columns so that a write to the wrong one is noticed too.
    for (const int mode : {0, 3})
        for (const Case &c : refused) {
            SCOPED_TRACE(std::string(c.typed) + " mode " + std::to_string(mode));
            try {
                CostCentres::setQuantity(db, Year, code(1), code(2), mode, QString::fromUtf8(c.typed));
                // Reached only when the text was accepted; without this line a missing refusal
                // would go unnoticed here.
                ADD_FAILURE() << "stored";
            } catch (const UserError &e) {
                EXPECT_EQ(e.message(), c.message);
            }
            EXPECT_EQ(cells(), (std::pair{raw(7), raw(4)}));
        }
    // Persian digits and the Persian decimal and thousands marks read exactly.
    CostCentres::setQuantity(db, Year, code(1), code(2), 3, QStringLiteral("۲٫۵"));
    // Written after the month's value: the final check finds 2.5 still in m3, so storing the
    // year's quantity leaves the month alone.
    CostCentres::setQuantity(db, Year, code(1), code(2), 0, QStringLiteral("۱۰٬۰۱۰"));
    EXPECT_EQ(cells(), (std::pair{raw(10010), raw(2.5)}));
}

TEST(CentrePriority, ATypedPriorityIsAWholeNumberOrRefused)
{
    EXPECT_EQ(CostCentres::priority(QStringLiteral("۳")), QVariant(3));
    // Blank text is accepted as no priority and gives NULL, unlike a blank quantity, which is
    // refused.
    EXPECT_TRUE(CostCentres::priority(QStringLiteral(" ")).isNull());
    // A sign, a word, a fraction and a number beyond the 32-bit range: each must throw and not be
    // cut down to a usable integer.
    for (const char *typed : {"-1", "سه", "1.5", "99999999999"})
        EXPECT_THROW(CostCentres::priority(QString::fromUtf8(typed)), UserError) << typed;
}
