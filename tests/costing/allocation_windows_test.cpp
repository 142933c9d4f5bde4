// The cost-price windows on a small year: what the menu offers, the year's
// cost price as the window shows and prints it, the break-even chart, and
// the budget-against-actual view with its deviation print.

#include "ModuleWindowsTest.h"
#include "Session.h"
#include "SourcePath.h"
#include "WorkbookCheck.h"
#include "Unit_bank_hesabdari.h"
#include "allocation/AllocationTables.h"
#include "allocation_fixture.h"
#include "windows/FormRegistry.h"
#include "windows/allocation/AllocationForms.h"
#include "windows/allocation/CostPriceFormat.h"
#include "windows/allocation/CostPriceTexts.h"
#include "windows/allocation/Unit_price_kala.h"
#include "windows/allocation/Unit_price_vagei_va_bodjeh.h"
#include "windows/menu/MenuCommands.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>

using namespace CostPriceText;

namespace {

// Fixture for the cost-price tests: a small year whose figures can be checked by hand, with the
// process working in a temporary folder that holds copies of the report layouts. Month 1 repeats
// the year's hours, output and material price, so the year, month and comparison tests can share
// one set of rows.
class AllocationWindows : public ModuleWindowsTest<AllocationTest> {
protected:
    void SetUp() override
    {
        ModuleWindowsTest::SetUp();
        // This code is also the key under which the tests look up the print row, as in entegal
        // WHERE personel = 7, so changing it means changing those queries.
        Session().userCode = QStringLiteral("7");
        Session().todayDate = QStringLiteral("1403/08/15");
        attachDataModules();
        RegisterAllocationForms();
        // The old directory has to be read before setCurrent below, because TearDown has no other
        // way back to it.
        cwd = QDir::currentPath();
        CopyShippedReports(QStringLiteral("price_mahsool*.rav"), folder.path());
        QDir::setCurrent(folder.path());

        // power (1) serves the production centre 3; product 100: 100 units of
        // 2.5 hours in 1,000 hours, so a unit absorbs 10 hours
        centre(1, 6, 1);
        centre(3, 0, 2, 3, QStringLiteral("ماشينکاري"));
        quantity(1, 3, 1, {{1, 1}});
        // These three amounts make 250,000 + 1,000,000 + 500,000 = 1,750,000. Over the product's
        // 1,000 hours that is 1,750 an hour, and at 10 hours a unit 17,500, the figure behind the
        // totals and the break-even chart.
        approved(1, Overhead, 250000);
        approved(3, QStringLiteral("8102"), 1000000);
        approved(3, QStringLiteral("8202"), 500000);
        Db::exec(db, QStringLiteral("INSERT INTO vahed (code, name) VALUES (1, 'عدد')"));
        // time1 and tolid1 are the first month's hours and output. They equal the budget's 1,000
        // and 100, which the month and deviation tests count on.
        Db::exec(
            db,
            QStringLiteral(
                "INSERT INTO time_jazb (r_year, code, name, markaz_hazineh, time_bodjeh, tolid, time_unit, olaviat, "
                "vahed, time1, tolid1) VALUES (?, '100', 'ميز', ?, 1000, 100, 2.5, 1, 1, 1000, 100)"),
            {Year, code(3)});
        Db::exec(
            db,
            QStringLiteral(
                "INSERT INTO bodjeh_mavad (r_year, code, name, vahed, price, fi1) VALUES (?, '7', 'چوب', 1, ?, ?)"),
            {Year, raw(1000), raw(1000)});
        // A unit needs 2 of the material and 0.5 of waste, so 2.5 in all; at a price of 1,000 this
        // gives the 2,500 expected as material cost.
        Db::exec(db,
                 QStringLiteral(
                     "INSERT INTO mavad_masrafi (r_year, code_mahsool, line_no, type_kala, code, name, meghdar, pert) "
                     "VALUES (?, '100', 1, '1', '7', 'چوب', 2, 0.5)"),
                 {Year});
    }
    void TearDown() override
    {
        // The process must leave the folder before the fixture is destroyed, since QTemporaryDir
        // then removes it and later tests would be left in a directory that no longer exists.
        QDir::setCurrent(cwd);
        ModuleWindowsTest::TearDown();
    }
    // sendEvent delivers the event before it returns, so whatever the window does on activation is
    // finished when the caller reads its fields. No window has to be shown or given focus for
    // this.
    static void activate(QWidget *w)
    {
        QEvent e(QEvent::WindowActivate);
        QCoreApplication::sendEvent(w, &e);
    }
    // A cell without an item reads as an empty string, so a missing figure fails the comparison
    // instead of crashing the run.
    static QString text(QTableWidget *g, int row, int column)
    {
        return g->item(row, column) ? g->item(row, column)->text() : QString();
    }
    QString cwd;
    QTemporaryDir folder;
};

TEST_F(AllocationWindows, MenuOffersTheYearCommandsAndTheWindows)
{
    // These are the same names the other tests pass to FormRegistry::get, so a lost registration
    // is reported here by name and not only as a null window there.
    EXPECT_TRUE(FormRegistry::has(QStringLiteral("Form_price_kala")));
    EXPECT_TRUE(FormRegistry::has(QStringLiteral("Form_price_vagei_va_bodjeh")));
    EXPECT_TRUE(MenuCommands::has(QStringLiteral("N24")));
    EXPECT_TRUE(MenuCommands::has(QStringLiteral("N30")));
}

TEST_F(AllocationWindows, YearCostPriceShownPrintedAndCharted)
{
    // The allocation runs before setUp and activate because the window shows the figures this run
    // leaves behind.
    Allocation::AllocateOverheadForYearBudget(db, Year, Allocation::YearCommand::CostPrice, Allocation::moduleViews());
    auto *w = FormRegistry::get<TForm_price_kala>(QStringLiteral("Form_price_kala"));
    ASSERT_NE(w, nullptr);
    w->setUp({}, TitleBudget);
    activate(w);
    EXPECT_EQ(w->avalin_bar->text(), QStringLiteral("1"));
    EXPECT_EQ(w->ComboBox1->currentText(), QStringLiteral("100"));
    EXPECT_EQ(w->ComboBox4->currentText(), QStringLiteral("ماشينکاري"));
    EXPECT_EQ(w->sharh_vahed->text(), QStringLiteral("عدد"));
    // material 2.5 x 1,000; wages 1,000,000, overhead 500,000 and the power's
    // 250,000 over 1,000 hours at 10 hours a unit: 17,500
    EXPECT_EQ(w->mavad->text(), QStringLiteral("2,500"));
    // 2,500 of material plus 17,500 of wages, overhead and power.
    EXPECT_EQ(w->jam->text(), QStringLiteral("20,000"));
    EXPECT_EQ(text(w->costs, 2, 3), QStringLiteral("2,500"));
    // Columns 5 and 7 trade places between the modes: the year shows 5 and hides 7, while the
    // month test expects the reverse.
    EXPECT_TRUE(w->DBGrid1->isColumnHidden(7));
    EXPECT_FALSE(w->DBGrid1->isColumnHidden(5));
    ASSERT_EQ(w->TreeView1->topLevelItemCount(), 1);
    EXPECT_EQ(w->TreeView1->topLevelItem(0)->text(0), QStringLiteral("<ميز>100"));

    const QString pdf = folder.filePath(QStringLiteral("price.pdf"));
    // Printing goes to a file, so no printer or dialog is involved. The size check shows only that
    // something was written; the content is not compared.
    w->setOutput(ReportOutput::pdf(pdf));
    EXPECT_TRUE(w->BitBtn1Click());
    EXPECT_TRUE(QFileInfo(pdf).size() > 0);
    // The total is held here as formatted text, separator included, in the row of the session's
    // user.
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT m FROM entegal WHERE personel = 7")).toString(),
              QStringLiteral("20,000"));

    // the break-even tab: fixed cost 100 x 17,500, variable 2,500, price 5,000
    w->PageControl1->setCurrentIndex(3);
    EXPECT_EQ(w->Edit1->text(), QStringLiteral("1,750,000"));
    EXPECT_EQ(w->Edit2->text(), QStringLiteral("2,500"));
    // Each unit sold leaves 5,000 - 2,500 = 2,500 towards the fixed cost, and 1,750,000 / 2,500 =
    // 700 units. The price is typed with its separator, so the field must accept grouped input.
    w->Edit3->setText(QStringLiteral("5,000"));
    w->Button3Click();
    EXPECT_EQ(w->Label_sarbesar->text(), BreakEvenIs + QStringLiteral("700"));
    // the axes' labels are grouped as the fields are
    QChart *chart = w->DBChart1->chart();
    // A chart applies its locale to the axis labels only while localizeNumbers is on, so the flag
    // and the locale's grouping are both checked.
    EXPECT_TRUE(chart->localizeNumbers());
    EXPECT_EQ(chart->locale().toString(1570000.0, 'f', 0), QStringLiteral("1,570,000"));
    const QList<QAbstractSeries *> series = w->DBChart1->chart()->series();
    // The count is asserted first because the lines below index into the list. The cast further
    // down is unchecked and relies on the second series being a line series.
    ASSERT_EQ(series.size(), 2);
    EXPECT_EQ(series[0]->name(), QStringLiteral("هزینه"));
    EXPECT_EQ(static_cast<QLineSeries *>(series[1])->count(), 9);
    // Pictures and a copy of the print are saved only when this variable names a folder. Nothing
    // is asserted inside, so results are the same without it.
    if (const QByteArray dir = qgetenv("LODRIN_GRAB_DIR"); !dir.isEmpty()) {
        w->resize(1100, 680);
        w->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/price_kala_breakeven.png"));
        w->PageControl1->setCurrentIndex(0);
        w->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/price_kala.png"));
        QFile::copy(pdf, QString::fromLocal8Bit(dir) + QStringLiteral("/price_kala.pdf"));
    }
}

TEST_F(AllocationWindows, CostPriceWorkbookHoldsTheFiguresAsShown)
{
    Allocation::AllocateOverheadForYearBudget(db, Year, Allocation::YearCommand::CostPrice, Allocation::moduleViews());
    auto *w = FormRegistry::get<TForm_price_kala>(QStringLiteral("Form_price_kala"));
    ASSERT_NE(w, nullptr);
    w->setUp({}, TitleBudget);
    activate(w);
    // With an empty grid the bound below would be 4 x 0 = 0 and would hold for a workbook without
    // any figures.
    ASSERT_GT(w->DBGrid1->rowCount(), 0);
    Session().fiscalYearTitle = QStringLiteral("1405"); // the year's code is another
    const QByteArray oldHome = qgetenv("HOME");
    // Pointing HOME at the temporary folder keeps a workbook saved under the home directory out of
    // the real one. It is put back straight after the click, before any assertion can leave the
    // test early.
    qputenv("HOME", folder.path().toUtf8());
    // The workbook's path is taken from the last message, so older messages are dropped first;
    // otherwise a click that reported nothing could be read as an earlier one.
    messages().clear();
    w->BitBtn2->click();
    qputenv("HOME", oldHome);
    ASSERT_FALSE(messages().shown.isEmpty());
    const XlsxReadback book = readXlsx(WorkbookCheck::shownPath(messages().last()));
    if (!book.available)
        GTEST_SKIP() << "unzip is missing";
    // the rate, quantity, waste, amount, consumption and its rials of each line
    EXPECT_GE(WorkbookCheck::expectGrid(book, w->DBGrid1), 4 * w->DBGrid1->rowCount());
    EXPECT_TRUE(book.isNumber(QStringLiteral("B5"))); // the material's code
}

TEST_F(AllocationWindows, MonthCostPricePrintsWithAndWithoutTheManagementShare)
{
    auto *w = FormRegistry::get<TForm_price_kala>(QStringLiteral("Form_price_kala"));
    ASSERT_NE(w, nullptr);
    // The month's allocation replaces the year command used in the other tests, and again comes
    // before setUp so that the window opens on its result.
    Allocation::AllocateOverheadForMonth(db, Year, {1, 1}, Allocation::moduleViews());
    w->setUp({1, 1, 1}, TitleMonth + QStringLiteral("فروردين"));
    activate(w);
    EXPECT_FALSE(w->DBGrid1->isColumnHidden(7));
    EXPECT_TRUE(w->DBGrid1->isColumnHidden(5));
    // a month's man-hours: the product's 1,000 of 1,000
    EXPECT_EQ(w->management[6]->text(), QStringLiteral("1000"));
    // One window prints twice, with the box clear and then set. The file names differ so that the
    // second size check cannot pass on the file left by the first print.
    for (const bool approved : {false, true}) {
        SCOPED_TRACE(approved);
        w->CheckBox1->setChecked(approved);
        const QString pdf = folder.filePath(approved ? QStringLiteral("modir.pdf") : QStringLiteral("vagei.pdf"));
        w->setOutput(ReportOutput::pdf(pdf));
        EXPECT_TRUE(w->BitBtn1Click());
        EXPECT_TRUE(QFileInfo(pdf).size() > 0);
    }
    // Read after the loop, so this is the state following the print with the box set. The
    // man-hours are stored ungrouped, just as management[6] shows them.
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT b9 FROM entegal WHERE personel = 7")).toString(),
              QStringLiteral("1000"));
}

TEST_F(AllocationWindows, BudgetAgainstActualDeviationsPrint)
{
    // The actual use of material 7 in centre 3 for month 1, to be set against the standard worked
    // out from the product's output.
    Db::exec(
        db,
        QStringLiteral(
            "INSERT INTO masrafi_mavad_dar_markaze_hazineh (r_year, code, markaz_hazineh, m1) VALUES (?, '7', ?, 300)"),
        {Year.toInt(), code(3)});
    auto *w = FormRegistry::get<TForm_price_vagei_va_bodjeh>(QStringLiteral("Form_price_vagei_va_bodjeh"));
    ASSERT_NE(w, nullptr);
    // The run takes the window's own views, so the window has to be fetched before the allocation
    // and not after it.
    Allocation::AllocateOverheadBudgetAndActual(db, Year, {1, 1}, 1, w->views());
    w->setUp({1, 1, 1}, TitleDeviations, TForm_price_vagei_va_bodjeh::View::Deviation);
    activate(w);
    // The window is never shown at this point, so isVisible would be false for both panels.
    // isVisibleTo(w) asks whether a panel would appear if its window did.
    EXPECT_FALSE(w->Panel2->isVisibleTo(w));
    EXPECT_TRUE(w->Panel7->isVisibleTo(w));
    ASSERT_EQ(w->DBGrid4->rowCount(), 1);
    // 300 used against a standard of 100 x 2.5 = 250: 3 per unit against 2.5
    EXPECT_EQ(text(w->DBGrid4, 0, 5), QStringLiteral("0.5"));
    EXPECT_EQ(text(w->DBGrid4, 0, 9), QStringLiteral("مساعد"));
    const QString pdf = folder.filePath(QStringLiteral("enheraf.pdf"));
    w->setOutput(ReportOutput::pdf(pdf));
    EXPECT_TRUE(w->print());
    EXPECT_TRUE(QFileInfo(pdf).size() > 0);
    // From here on the window is only reopened in the comparison view to produce pictures and a
    // second print; no expectation depends on it.
    if (const QByteArray dir = qgetenv("LODRIN_GRAB_DIR"); !dir.isEmpty()) {
        QFile::copy(pdf, QString::fromLocal8Bit(dir) + QStringLiteral("/enheraf.pdf"));
        w->setUp({1, 1, 1}, TitleCompare, TForm_price_vagei_va_bodjeh::View::Comparison);
        activate(w);
        w->resize(1100, 720);
        w->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/price_vagei.png"));
        const QString pdf2 = QString::fromLocal8Bit(dir) + QStringLiteral("/compare.pdf");
        w->setOutput(ReportOutput::pdf(pdf2));
        w->print();
    }
}

TEST_F(AllocationWindows, BudgetAgainstActualOpensOnTheFirstProductByPriority)
{
    // A second product with olaviat 2, behind product 100 with 1, so that the opening choice
    // depends on the priority.
    Db::exec(db,
             QStringLiteral("INSERT INTO time_jazb (r_year, code, name, markaz_hazineh, time_bodjeh, tolid, time_unit, "
                            "olaviat, vahed) VALUES (?, '200', 'صندلي', ?, 500, 50, 2, 2, 1)"),
             {Year, code(3)});
    auto *w = FormRegistry::get<TForm_price_vagei_va_bodjeh>(QStringLiteral("Form_price_vagei_va_bodjeh"));
    ASSERT_NE(w, nullptr);
    Allocation::AllocateOverheadBudgetAndActual(db, Year, {1, 1}, 1, w->views());
    w->setUp({1, 1, 1}, TitleCompare, TForm_price_vagei_va_bodjeh::View::Comparison);
    activate(w);
    ASSERT_EQ(w->ComboBox1->count(), 2);
    EXPECT_EQ(w->ComboBox1->currentText(), QStringLiteral("100"));
    // Choosing the second product and activating again separates a mere return to the window from
    // a new opening, which further down goes back to product 100.
    w->ComboBox1->setCurrentIndex(1);
    activate(w); // back from its print: the product chosen stays
    EXPECT_EQ(w->ComboBox1->currentText(), QStringLiteral("200"));
    EXPECT_EQ(w->ComboBox2->currentText(), QStringLiteral("صندلي"));

    // Opened again for another run: the first product by priority.
    Allocation::AllocateOverheadBudgetAndActual(db, Year, {1, 1}, 1, w->views());
    w->setUp({1, 1, 1}, TitleCompare, TForm_price_vagei_va_bodjeh::View::Comparison);
    activate(w);
    EXPECT_EQ(w->ComboBox1->currentText(), QStringLiteral("100"));
    EXPECT_EQ(w->ComboBox2->currentText(), QStringLiteral("ميز"));
}

// The break-even quantity is grouped as the amounts beside it are.
TEST(CostPriceFormat, GroupedNumberGroupsTheWholePartOnly)
{
    // The cases cover the edges of grouping: 700 is too short for a separator, -1234.5 keeps its
    // sign and fraction around the grouped 1,234, and the three decimals of 999.125 must not be
    // taken for a group.
    const struct {
        double value;
        const char *shown;
    } cases[] = {{700, "700"}, {1570000, "1,570,000"}, {-1234.5, "-1,234.5"}, {999.125, "999.125"}, {0, "0"}};
    for (const auto &c : cases)
        EXPECT_EQ(CostPriceFormat::groupedNumber(c.value), QString::fromLatin1(c.shown)) << c.value;
}

} // namespace
