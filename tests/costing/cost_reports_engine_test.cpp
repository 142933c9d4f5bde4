/*
 * Runs the cost reports on small ledgers and budgets: the choice of a period, the actual and the
 * budget table per centre, the workbook written from a table, the budget comparison of one centre
 * and the ratio table. A test first stores centres and accounts, then approved amounts or voucher
 * lines, and builds the report from the database. The workbook tests go one step further: they
 * write the built rows to a temporary file and read its cells back.
 */
#include "cost_reports_fixture.h"

#include "../platform/xlsx_readback.h"
#include "DataSet.h"
#include "Money.h"
#include "ReportColumns.h"
#include "ReportRows.h"
#include "reports/BudgetComparison.h"
#include "reports/CostPeriod.h"
#include "reports/CostReport.h"
#include "reports/CostReportTexts.h"
#include "reports/RatioTable.h"

#include <QFileInfo>
#include <QTemporaryDir>

namespace {

using CostReportText::OutOfYear;

// Adds to the shared fixture a way to read an amount from a report as text.
class CostReportsEngineTest : public CostReportTest {
protected:
    // An empty cell is shown as "-", so a test can tell a missing amount from a stored zero. Other
    // values are raw Money units and are turned into plain rials.
    QString cell(const ReportRows &rows, int row, const QString &field) const
    {
        const QVariant v = rows.value(row, field);
        return v.isNull() ? QStringLiteral("-") : Money::fromRaw(Db::toInt64(v)).toPlainString();
    }
};

TEST_F(CostReportsEngineTest, APeriodIsAWholeCountOfMonthsInsideTheYear)
{
    // The year starts in calendar month 1, so position and code are the same and m10 has exactly
    // three months left.
    months(1);
    const struct {
        const char *month;
        const char *count;
        int expected; // the count taken, 0 for a refusal
    } cases[] = {
        {"m10", "3", 3}, {"m11", "3", 0},  {"m1", "12", 12}, {"m1", "13", 0}, {"m12", "1", 1},
        {"m5", "0", 0},  {"m5", "-1", 0},  {"m5", "2.5", 0}, {"m5", "", 0},   {"m5", "x", 0},
        {"m5", "۳", 3},  {"m5", " 2 ", 2}, {"zz", "1", 0},
    };
    // The months are read once and handed to every check; the next test uses the overload that
    // reads them itself.
    const auto year = CostPeriod::monthsOfYear(db, Year);
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.month) + " / " + c.count);
        // An expectation inside the callback is reached only if check does not throw. Refused
        // cases expect a count of 0, so one that is wrongly accepted fails here as well as on the
        // message below.
        const QString refused = refusal([&] {
            const CostPeriod::Period p =
                CostPeriod::check(year, QString::fromUtf8(c.month), QString::fromUtf8(c.count));
            EXPECT_EQ(p.count, c.expected);
        });
        // Every refusal gives the same text, whether the count is out of range, a fraction, empty
        // or not a number, or the month is unknown. Persian digits and blanks around the number
        // are accepted.
        EXPECT_EQ(refused, c.expected == 0 ? OutOfYear : QString());
    }
}

TEST_F(CostReportsEngineTest, APeriodFromMonthElevenTakesElevenTwelveAndOne)
{
    // The year starts in month 7, so the range runs past calendar month 12 without leaving the
    // year: positions go on from 5 to 7 while the codes wrap to 1.
    months(7); // position 5 is calendar month 11
    const auto p = CostPeriod::check(db, Year, monthName(11), QStringLiteral("3"));
    EXPECT_EQ(p.first.position, 5);
    const QList<CostMonths::Month> expected{{5, 11}, {6, 12}, {7, 1}};
    EXPECT_EQ(p.months(), expected);
    EXPECT_EQ(p.title(QStringLiteral("T ")), QStringLiteral("T m11 براي 3 ماه "));
}

TEST_F(CostReportsEngineTest, TheActualReportSumsTheTypesAccountsPerCentreOverThePeriod)
{
    centre(101, QStringLiteral("ساخت"), 3);
    centre(102, QStringLiteral("بسته بندي"), 3);
    centre(201, QStringLiteral("اداري"), 5);
    account(QStringLiteral("8101"), QStringLiteral("دستمزد"), 3, 1);
    account(QStringLiteral("8102"), QStringLiteral("سربار"), 3, 2);
    account(QStringLiteral("8301"), QStringLiteral("اداري"), 5, 2);
    const QString a = QStringLiteral("00101"), b = QStringLiteral("00102");
    line(QStringLiteral("8101"), a, QStringLiteral("1403/11/05"), 100);
    line(QStringLiteral("8101"), a, QStringLiteral("1403/12/05"), 20);
    line(QStringLiteral("8101"), a, QStringLiteral("1403/01/05"), -5);
    line(QStringLiteral("8101"), a, QStringLiteral("1403/10/05"), 1000);     // before the period
    line(QStringLiteral("8101"), a, QStringLiteral("1403/02/05"), 1000);     // after it
    line(QStringLiteral("8101"), a, QStringLiteral("1403/11/06"), 1000, 98); // opening voucher
    line(QStringLiteral("8101"), a, QStringLiteral("1403/11/06"), 1000, 99); // closing voucher
    line(QStringLiteral("8101"), a, QStringLiteral("1403/11/06"), 3, 97);
    // The last argument is a correction date, and this report places a line by it when there is
    // one. A line of month 11 corrected to month 9 drops out, and the one of month 9 corrected to
    // month 12 comes in.
    line(QStringLiteral("8101"), a, QStringLiteral("1403/11/07"), 1000, 1,
         QStringLiteral("1403/09/01"));                                                                 // corrected out
    line(QStringLiteral("8101"), a, QStringLiteral("1403/09/07"), 40, 1, QStringLiteral("1403/12/01")); // corrected in
    line(QStringLiteral("8102"), b, QStringLiteral("1403/12/01"), 7);
    line(QStringLiteral("8301"), b, QStringLiteral("1403/12/01"), 1000); // an account of another type
    line(QStringLiteral("8101"), QStringLiteral("00201"), QStringLiteral("1403/12/01"),
         1000); // a centre of another type

    ReportRows rows;
    // Type 3 from calendar month 11 for three months.
    const auto s = CostReport::BuildActualCostTable(rows, db, Year, 3, 11, 3);
    EXPECT_TRUE(s.sql.contains(QStringLiteral("GROUP BY")));
    // Only accounts of type 3 give rows and only centres of type 3 give columns, so 8301 and
    // centre 201 are both absent. The four columns are code, name and the two centres.
    ASSERT_EQ(rows.rowCount(), 2);
    ASSERT_EQ(rows.columnCount(), 4);
    EXPECT_EQ(rows.headerData(0, Qt::Horizontal).toString(), CostReportText::Code);
    EXPECT_EQ(rows.headerData(2, Qt::Horizontal).toString(), QStringLiteral("00101 ساخت"));
    EXPECT_EQ(rows.headerData(3, Qt::Horizontal).toString(), QStringLiteral("00102 بسته بندي"));
    EXPECT_EQ(rows.value(0, QStringLiteral("code")).toString(), QStringLiteral("8101"));
    // 100 + 20 - 5 from the plain lines, 3 from voucher 97 and 40 from the line corrected into the
    // period. Vouchers 98 and 99 are left out, while 97 counts like an ordinary one.
    EXPECT_EQ(cell(rows, 0, QStringLiteral("c_00101")), QStringLiteral("158"));
    // A centre without lines for an account stays empty and does not show 0.
    EXPECT_EQ(cell(rows, 0, QStringLiteral("c_00102")), QStringLiteral("-"));
    EXPECT_EQ(cell(rows, 1, QStringLiteral("c_00101")), QStringLiteral("-"));
    EXPECT_EQ(cell(rows, 1, QStringLiteral("c_00102")), QStringLiteral("7"));
}

TEST_F(CostReportsEngineTest, TheBudgetReportTitlesCentresByCodeAndLeavesUnapprovedCellsEmpty)
{
    centre(101, QStringLiteral("ساخت"), 3);
    centre(102, QStringLiteral("بسته بندي"), 3);
    account(QStringLiteral("8101"), QStringLiteral("دستمزد"), 3, 1);
    approve(QStringLiteral("8101"), QStringLiteral("00102"), 1200);
    ReportRows rows;
    CostReport::namayesh_hazineh(rows, db, Year, 3);
    ASSERT_EQ(rows.rowCount(), 1);
    // The budget table heads a centre with its code alone, where the actual table adds the name.
    EXPECT_EQ(rows.headerData(2, Qt::Horizontal).toString(), QStringLiteral("00101"));
    EXPECT_EQ(cell(rows, 0, QStringLiteral("c_00101")), QStringLiteral("-"));
    // The approved amount of the year is shown whole, not as a share for some months.
    EXPECT_EQ(cell(rows, 0, QStringLiteral("c_00102")), QStringLiteral("1200"));
    // the account's code kept as typed, its name never summed, every
    // centre an amount summed under its general account
    for (const auto &[column, kind, sums] :
         {std::tuple{0, FigureKind::Code, false}, std::tuple{1, FigureKind::Text, false},
          std::tuple{3, FigureKind::Amount, true}}) {
        SCOPED_TRACE(column);
        EXPECT_EQ(rows.headerData(column, Qt::Horizontal, FigureKindRole).toInt(), int(kind));
        EXPECT_EQ(rows.headerData(column, Qt::Horizontal, ReportColumns::SumsRole), QVariant(sums));
        EXPECT_EQ(rows.headerData(column, Qt::Horizontal, ReportColumns::ShownPlaceRole).toInt(), column);
    }

    ReportRows none;
    CostReport::namayesh_hazineh(none, db, Year, 2); // a type without centres or accounts
    // Without centres only the fixed code and name columns are left; the table is still well
    // formed.
    EXPECT_EQ(none.columnCount(), 2);
    EXPECT_EQ(none.rowCount(), 0);
}

TEST_F(CostReportsEngineTest, TheWorkbookSubtotalsEachGeneralAccountWithSumFormulas)
{
    centre(101, QStringLiteral("ساخت"), 3);
    general(QStringLiteral("81"), QStringLiteral("بهاي تمام شده"));
    // The name begins with an equals sign on purpose: a spreadsheet would take it for a formula
    // unless it is written as text.
    general(QStringLiteral("82"), QStringLiteral("=هزينه"));
    for (const char *code : {"8101", "8102", "8201"})
        account(QLatin1String(code), QStringLiteral("حساب ") + QLatin1String(code), 3, 1);
    approve(QStringLiteral("8102"), QStringLiteral("00101"), 50);
    ReportRows rows;
    CostReport::namayesh_hazineh(rows, db, Year, 3);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hazineh.xlsx"));
    CostReport::writeWorkbook(
        path, rows,
        {QStringLiteral("شرکت"), QStringLiteral("نام"), QStringLiteral("عنوان"), QStringLiteral("1403/08/15"), Year},
        CostReport::generalAccountNames(db, Year));
    // Reading the file back needs the unzip tool, so the test is skipped on a machine without it.
    const XlsxReadback x = readXlsx(path);
    if (!x.available)
        GTEST_SKIP() << "unzip is missing";
    EXPECT_EQ(x.text(QStringLiteral("A1")), QStringLiteral("شرکت"));
    // The date and the year stand in the last column, which is C here and AF in the test with
    // thirty centres.
    EXPECT_EQ(x.text(QStringLiteral("C1")), QStringLiteral(" تاريخ :1403/08/15"));
    EXPECT_EQ(x.text(QStringLiteral("C2")), QStringLiteral(" سال مالي: 1403"));
    EXPECT_EQ(x.text(QStringLiteral("B2")), QStringLiteral("عنوان"));
    // Column titles are in row 4 and the accounts start in row 5.
    EXPECT_EQ(x.text(QStringLiteral("C4")), QStringLiteral("00101"));
    EXPECT_EQ(x.text(QStringLiteral("A5")), QStringLiteral("8101"));
    // An account code is written as text, although it consists of digits.
    EXPECT_FALSE(x.isNumber(QStringLiteral("A5")));
    EXPECT_EQ(x.text(QStringLiteral("C6")), QStringLiteral("50"));
    // A subtotal row follows the accounts of each general account: 8101 and 8102 fill rows 5 and
    // 6, so 81 comes in row 7. 8201 and its subtotal 82 take rows 8 and 9.
    EXPECT_EQ(x.text(QStringLiteral("A7")), QStringLiteral("81"));
    EXPECT_EQ(x.text(QStringLiteral("B7")), QStringLiteral("بهاي تمام شده"));
    EXPECT_EQ(x.text(QStringLiteral("A8")), QStringLiteral("8201"));
    EXPECT_EQ(x.text(QStringLiteral("A9")), QStringLiteral("82"));
    EXPECT_EQ(x.text(QStringLiteral("B9")), QStringLiteral("=هزينه")); // a name stays text
    // Nothing follows the last subtotal, so there is no grand total row.
    EXPECT_FALSE(x.cells.contains(QStringLiteral("A10")));
    // The formulas are looked up in the sheet's own XML, where they are stored in f elements.
    const QString sheet = QString::fromUtf8(xlsxPart(path, QStringLiteral("xl/worksheets/sheet1.xml")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("<c r=\"C7\" s=\"")) &&
                sheet.contains(QStringLiteral("<f>sum(C5:C6)</f>")))
        << sheet.toStdString();
    // A general account with a single account still gets a formula over its one row.
    EXPECT_TRUE(sheet.contains(QStringLiteral("<f>sum(C8:C8)</f>")));
}

TEST_F(CostReportsEngineTest, TheWorkbookHoldsEveryAmountAsStored)
{
    // amounts near 10^12 and 10^14 rials with a fraction, a fraction of a
    // rial and one below zero, each read back as the number stored
    centre(101, QStringLiteral("ساخت"), 3);
    // Raw amounts count ten-thousandths of a rial, so 12502500 is 1250.25. The figures have at
    // most 15 significant digits, which a double can hold, so each one has to come back exactly.
    const struct {
        const char *account;
        qint64 raw;
        const char *shown;
    } cases[] = {
        {"8101", 9876543210982500, "987654321098.25"},
        {"8102", 987654321098765000, "98765432109876.5"},
        {"8103", 12502500, "1250.25"},
        {"8104", -12345678902, "-1234567.8902"},
    };
    for (const auto &c : cases) {
        account(QLatin1String(c.account), QStringLiteral("حساب"), 3, 1);
        // The raw number is inserted directly, so the stored amount is exactly the one in the
        // table of cases.
        Db::exec(db,
                 QStringLiteral("INSERT INTO bodjeh_tolid (r_year, code, markaz_hazineh, mosavab) VALUES (?, ?, ?, ?)"),
                 {Year.toInt(), QLatin1String(c.account), QStringLiteral("00101"), qlonglong(c.raw)});
    }
    ReportRows rows;
    CostReport::namayesh_hazineh(rows, db, Year, 3);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("figures.xlsx"));
    CostReport::writeWorkbook(path, rows, {}, {});
    const XlsxReadback x = readXlsx(path);
    if (!x.available)
        GTEST_SKIP() << "unzip is missing";
    for (int i = 0; i < 4; ++i) {
        // All four accounts share the prefix 81, so no subtotal comes between them and they fill
        // rows 5 to 8.
        const QString row = QString::number(5 + i);
        SCOPED_TRACE(cases[i].account);
        EXPECT_EQ(x.text(QStringLiteral("A") + row), QLatin1String(cases[i].account));
        EXPECT_TRUE(x.isNumber(QStringLiteral("C") + row));
        EXPECT_EQ(x.text(QStringLiteral("C") + row), QLatin1String(cases[i].shown));
        // Parsing the cell's text has to lead back to the same raw number. Text that cannot be
        // parsed becomes zero, which matches none of the cases.
        EXPECT_EQ(Money::parse(x.text(QStringLiteral("C") + row)).value_or(Money()).raw(), cases[i].raw);
    }
}

TEST_F(CostReportsEngineTest, TheWorkbookHoldsThirtyCentresWhole)
{
    for (int c = 1; c <= 30; ++c)
        centre(100 + c, QStringLiteral("مرکز %1").arg(c), 2);
    account(QStringLiteral("8101"), QStringLiteral("دستمزد"), 2, 1);
    approve(QStringLiteral("8101"), QStringLiteral("00130"), 9);
    ReportRows rows;
    CostReport::namayesh_hazineh(rows, db, Year, 2);
    // Code and name plus thirty centres. Column 32 is AF, so headings, amounts and formulas all
    // have to get past column Z.
    ASSERT_EQ(rows.columnCount(), 32);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("wide.xlsx"));
    CostReport::writeWorkbook(path, rows, {}, {});
    const XlsxReadback x = readXlsx(path);
    if (!x.available)
        GTEST_SKIP() << "unzip is missing";
    EXPECT_EQ(x.text(QStringLiteral("AF4")), QStringLiteral("00130"));
    EXPECT_EQ(x.text(QStringLiteral("AF5")), QStringLiteral("9"));
    EXPECT_TRUE(x.text(QStringLiteral("AF1")).startsWith(CostReportText::DateHeading));
    EXPECT_TRUE(QString::fromUtf8(xlsxPart(path, QStringLiteral("xl/worksheets/sheet1.xml")))
                    .contains(QStringLiteral("<f>sum(AF5:AF5)</f>")));
}

TEST_F(CostReportsEngineTest, ABudgetComparisonLabelsTheDeviationOfEachAccount)
{
    centre(101, QStringLiteral("ساخت"), 3);
    account(QStringLiteral("8101"), QStringLiteral("دستمزد"), 3, 1);
    account(QStringLiteral("8102"), QStringLiteral("سربار"), 3, 2);
    account(QStringLiteral("8103"), QStringLiteral("سربار ديگر"), 3, 2);
    // The last argument sets the kind: 1 for wages, 2 for overhead, and 0 for an account that is
    // neither.
    account(QStringLiteral("8104"), QStringLiteral("ساير"), 3, 0);
    const QString a = QStringLiteral("00101");
    approve(QStringLiteral("8101"), a, 1200000);
    approve(QStringLiteral("8102"), a, 120);
    approve(QStringLiteral("8104"), a, 1200);
    line(QStringLiteral("8101"), a, QStringLiteral("1403/11/01"), 350000);
    line(QStringLiteral("8102"), a, QStringLiteral("1403/12/01"), 30);
    line(QStringLiteral("8103"), a, QStringLiteral("1403/01/01"), 8);
    line(QStringLiteral("8103"), a, QStringLiteral("1403/10/01"), 1000);                               // outside
    // The comparison goes by the line's own date and ignores the correction date, unlike the
    // actual report. The line stays in month 1, so account 8103 has 8 + 2 = 10.
    line(QStringLiteral("8103"), a, QStringLiteral("1403/01/02"), 2, 1, QStringLiteral("1403/05/01")); // dated inside
    line(QStringLiteral("8103"), a, QStringLiteral("1403/01/03"), 1000, 98);
    line(QStringLiteral("8104"), a, QStringLiteral("1403/11/01"), 5000);

    // Three months from calendar month 11. The budget is 3/12 of the approved year, so 1,200,000
    // becomes 300,000.
    const BudgetComparison::Result r = BudgetComparison::compute(db, Year, a, 11, 3);
    ASSERT_EQ(r.lines.size(), 4);
    const struct {
        const char *budget, *actual, *deviation, *label;
    } expected[] = {
        {"300000", "350000", "50000", "مساعد"},
        {"30", "30", "0", "ندارد"},
        {"-", "10", "10", "مساعد"},
        {"300", "5000", "4700", "مساعد"},
    };
    auto text = [](const std::optional<Money> &m) { return m ? m->toPlainString() : QStringLiteral("-"); };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(text(r.lines.at(i).budget), QString::fromUtf8(expected[i].budget));
        EXPECT_EQ(text(r.lines.at(i).actual), QString::fromUtf8(expected[i].actual));
        EXPECT_EQ(r.lines.at(i).deviation().toPlainString(), QString::fromUtf8(expected[i].deviation));
        EXPECT_EQ(r.lines.at(i).deviationLabel(), QString::fromUtf8(expected[i].label));
    }
    EXPECT_EQ(r.wages().size(), 1);
    EXPECT_EQ(r.overhead().size(), 2);
    // The account of neither kind is among the lines but in none of the three selections.
    EXPECT_EQ(r.both().size(), 3);
    const BudgetComparison::Totals &t = r.totals;
    EXPECT_EQ(t.wagesBudget, Money::fromRials(300000));
    EXPECT_EQ(t.overheadBudget, Money::fromRials(30));
    // 300,000 + 30 + 300, where the last amount belongs to account 8104.
    EXPECT_EQ(t.allBudget, Money::fromRials(300330)); // with the account of neither kind
    EXPECT_EQ(t.wagesActual, Money::fromRials(350000));
    EXPECT_EQ(t.overheadActual, Money::fromRials(40));
    // 350,000 + 40; the 5,000 of account 8104 is not added. The two grand totals thus cover
    // different accounts.
    EXPECT_EQ(t.allActual, Money::fromRials(350040));                                       // without it
    EXPECT_EQ(BudgetComparison::periodBudget(Money::fromRials(1), 6), Money::fromRials(1)); // 0.5 away from zero
    EXPECT_EQ(BudgetComparison::periodBudget(Money::fromRials(-1), 6), Money::fromRials(-1));
}

TEST_F(CostReportsEngineTest, CentresComparedOneAfterAnotherKeepTheirOwnBudgetsAndWriteNothing)
{
    centre(101, QStringLiteral("ساخت"), 3);
    centre(102, QStringLiteral("بسته بندي"), 3, 2);
    account(QStringLiteral("8101"), QStringLiteral("دستمزد"), 3, 1);
    approve(QStringLiteral("8101"), QStringLiteral("00101"), 1200);
    approve(QStringLiteral("8101"), QStringLiteral("00102"), 2400);
    // One account serves both centres, so a budget written into its moein row would carry over
    // from one centre to the next. The mark of 77 shows that no comparison writes there.
    Db::exec(db, QStringLiteral("UPDATE moein SET bodjeh = 77"));
    const auto first = BudgetComparison::compute(db, Year, QStringLiteral("00101"), 1, 12);
    const auto second = BudgetComparison::compute(db, Year, QStringLiteral("00102"), 1, 12);
    // Centre 00101 is computed again after the other one, to show that its 1,200 does not depend
    // on which centre came before. Twelve months take the approved amount whole.
    const auto again = BudgetComparison::compute(db, Year, QStringLiteral("00101"), 1, 12);
    EXPECT_EQ(first.lines.at(0).budget, Money::fromRials(1200));
    EXPECT_EQ(second.lines.at(0).budget, Money::fromRials(2400));
    EXPECT_EQ(again.lines.at(0).budget, Money::fromRials(1200));
    EXPECT_EQ(Db::toInt64(value(QStringLiteral("SELECT bodjeh FROM moein"))), 77);
    const auto centres = BudgetComparison::centres(db, Year);
    ASSERT_EQ(centres.size(), 2);
    EXPECT_EQ(centres.at(0).name, QStringLiteral("ساخت"));
}

TEST_F(CostReportsEngineTest, TheRatioTableSumsEachSendersQuantitiesPerAbsorber)
{
    centre(101, QStringLiteral("خدمات"), 2, 1);
    centre(102, QStringLiteral("ساخت"), 3, 2);
    Db::exec(db, QStringLiteral("UPDATE j1 SET type_tashim = 3 WHERE markaz_hazineh = '00101'"));
    // Quantities are stored in ten-thousandths, so 25000 is 2.5. The year's quantity in meghdar
    // does not equal the sum of the months, which lets the test tell which of them a table was
    // built from. The second row has the centre sending to itself.
    Db::exec(db,
             QStringLiteral(
                 "INSERT INTO j4 (r_year, markaz_hazineh, markaz_hazineh_jazb_konandeh, meghdar, m2, m3, m4) "
                 "VALUES (?, '00101', '00102', 25000, 15000, 20000, 90000), (?, '00101', '00101', 15000, 1, 1, 1)"),
             {Year.toInt(), Year.toInt()});
    DataSet table;
    // The range covers months 2 and 3, so m4 has to stay out.
    RatioTable::openForPeriod(table, db, Year, CostMonths::range(2, 2, 2));
    ASSERT_EQ(table.rowCount(), 2);
    // Four fixed columns and one for the sender 00101. Centre 00102 only absorbs and has a row but
    // no column.
    ASSERT_EQ(table.columnCount(), 5);
    EXPECT_EQ(table.headerData(4, Qt::Horizontal).toString(), QStringLiteral("00101"));
    EXPECT_EQ(table.headerData(0, Qt::Horizontal).toString(), CostReportText::Priority);
    // The quantity a centre sends to itself is shown as 0, although 1.5 is stored for it.
    EXPECT_EQ(table.value(0, 4).toDouble(), 0); // the sender's own row
    // 1.5 + 2 from m2 and m3, kept with its fraction.
    EXPECT_DOUBLE_EQ(table.value(1, 4).toDouble(), 3.5);
    EXPECT_EQ(table.value(1, QStringLiteral("name")).toString(), QStringLiteral("ساخت"));
    // The same table is opened again with the year's figures. They come from meghdar and are
    // rounded to whole numbers, unlike those of a period.
    RatioTable::openForYear(table, db, Year);
    EXPECT_EQ(table.value(1, 4).toDouble(), 3); // 2.5 rounded away from zero
}

} // namespace
