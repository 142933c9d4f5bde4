/*
 * Drives the budget windows through their own widgets on a small database and reads the outcome
 * from the cells and captions, from the tables and from exported workbooks. A window is fetched by
 * name from FormRegistry and put into a yearly, monthly or range mode by its setUp, which settles
 * its captions, form code and editable cells; the rows it should show are written before that
 * call. Setting a cell's text stands for a user's edit and is expected to reach the table at once.
 * The session, the access rows and the recorded messages are shared state: a refused right changes
 * what the next edit does, and refusals and workbook paths are read from the last message. A final
 * test checks the figure formatting without any window.
 */
#include "ModuleWindowsTest.h"
#include "Money.h"
#include "Session.h"
#include "Settings.h"
#include "WorkbookCheck.h"
#include "Unit_bank_hesabdari.h"
#include "budget_fixture.h"
#include "budgets/BudgetTexts.h"
#include "rights/AccessRights.h"
#include "windows/FormRegistry.h"
#include "windows/budgets/BudgetForms.h"
#include "windows/budgets/BudgetGrid.h"
#include "windows/budgets/MaterialUseWindow.h"
#include "windows/budgets/Unit_bodjeh.h"
#include "windows/budgets/Unit_bodjeh_frosh.h"
#include "windows/budgets/Unit_bodjeh_mavad.h"
#include "windows/budgets/Unit_masrafi_mavad_dar_markaz_hazineh.h"
#include "windows/budgets/Unit_time_gabele_jazb.h"
#include "windows/menu/MenuCommands.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace BudgetText;

namespace {

// Fixture with one unit, one cost centre and one wage account, enough for the centre budget window
// to show exactly one wage row. Tests add their own products and materials.
class BudgetWindowsTest : public ModuleWindowsTest<BudgetTest> {
protected:
    void SetUp() override
    {
        ModuleWindowsTest::SetUp();
        Session().userCode = QStringLiteral("12345");
        // With grade 0 the edits go through without any access rows. refuseFirstOperation raises
        // the grade to 1 to bring the rights check into play.
        Session().userGrade = 0;
        RegisterBudgetForms();
        attachDataModules();
        // This must name the same detail group that centre() writes its accounts into, so that the
        // windows find the centre.
        Settings::setCurrentValue(QStringLiteral("markaze_hazineh"), Group);
        unit(1, QStringLiteral("عدد"));
        // centre() pads the code to five digits for j1, so centre 101 appears as '00101' in the
        // queries and rows of these tests.
        centre(101, QStringLiteral("توليد"), 3);
        // The account's type_moein 3 is the same as the centre's type given above; keep the two
        // equal when changing either.
        Db::exec(
            db,
            QStringLiteral(
                "INSERT INTO moein (r_year, code, moein, type_moein, type_hazineh) VALUES (?, '8101', 'دستمزد', 3, 1)"),
            {Year});
    }
    /// The user may not do the window's first operation (code 11).
    void refuseFirstOperation(const QString &formCode)
    {
        // The opcode 12345 in the row below has to match the session's user code from SetUp. Call
        // this after the window's setUp, because the form code that the row is keyed on can change
        // with the mode.
        Session().userGrade = 1;
        Db::exec(db, QStringLiteral("INSERT INTO OpAccess (opcode, ocode, lcode, flag) VALUES (12345, ?, 1, ?)"),
                 {formCode + QStringLiteral("11"), false});
    }
    // A cell without an item counts as not editable, so tests that expect a locked cell also check
    // the row count or the cell's text where its presence matters.
    static bool editable(QTableWidget *grid, int row, int column)
    {
        return grid->item(row, column) && (grid->item(row, column)->flags() & Qt::ItemIsEditable);
    }
    template <class W> W *window(const char *name) { return FormRegistry::get<W>(QLatin1String(name)); }
};

TEST_F(BudgetWindowsTest, EveryWindowAndCommandIsOffered)
{
    // The name is streamed into each expectation, so one run lists all the missing windows and not
    // just the first.
    for (const char *name : {"Form_bodjeh", "Form_bodjeh_mavad", "Form_mahsoolat_tolidi", "Form_time_gabele_jazb",
                             "Form_formolasion", "Form_masrafi_mavad_dar_markaz_hazineh",
                             "Form_report_masrafi_mavad_bodjeh", "Form_mavad_masrafi_dar_mahsool", "Form_bodjeh_frosh"})
        EXPECT_TRUE(FormRegistry::has(QLatin1String(name))) << name;
    for (const char *item : {"N21", "N27", "N28", "N32"})
        EXPECT_TRUE(MenuCommands::has(QLatin1String(item))) << item;
}

TEST_F(BudgetWindowsTest, CentreBudgetStoresEditsAndShowsAMonthReadOnly)
{
    auto *w = window<TForm_bodjeh>("Form_bodjeh");
    w->setUp(false, CentreBudgetTitle, 0);
    ASSERT_EQ(w->dastmozd->rowCount(), 1);
    ASSERT_TRUE(editable(w->dastmozd, 0, 2));
    EXPECT_FALSE(editable(w->dastmozd, 0, 0));
    // setText fires the table's change signal just as typing does, so the window's own save path
    // runs. No save button is pressed before the database is read.
    w->dastmozd->item(0, 2)->setText(QStringLiteral("1,500"));
    // Both sides are compared as Money, which keeps the scale of the stored value out of the test.
    EXPECT_EQ(Money::fromDb(value(QStringLiteral("SELECT mosavab FROM bodjeh_tolid WHERE markaz_hazineh = '00101'"))),
              Money::fromRials(1500));
    EXPECT_EQ(w->sum_kol->text(), QStringLiteral("1,500"));
    // Each total sits by its own caption, clear of the next one.
    w->show();
    // Positions are final only after the show and layout events have been handled, so they are
    // processed before any geometry is read.
    QApplication::processEvents();
    // Horizontal distance whichever widget comes first: spans 10 to 59 and 80 to 120 give 80 - 59
    // = 21, and overlapping ones give a negative result. geometry() is relative to the parent, so
    // both widgets need the same one.
    const auto gap = [](const QWidget *a, const QWidget *b) {
        const QRect ra = a->geometry(), rb = b->geometry();
        return std::max(ra.left() - rb.right(), rb.left() - ra.right());
    };
    const auto caption = [w](const char *name) { return w->findChild<QLabel *>(QLatin1String(name)); };
    EXPECT_LT(gap(w->sum_dastmozd, caption("Label4")), gap(w->sum_dastmozd, caption("Label5")));
    EXPECT_LT(gap(w->sum_sarbar, caption("Label5")), gap(w->sum_sarbar, caption("Label6")));
    if (const QByteArray dir = qgetenv("LODRIN_GRAB_DIR"); !dir.isEmpty())
        w->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/bodjeh.png"));
    w->close();

    // The same window is reopened for month 4. The 1,500 entered above belongs to the year's
    // budget, so the month's cell must be empty as well as locked.
    w->setUp(true, CentreMonthTitle + QStringLiteral("تير"), 4);
    EXPECT_EQ(w->Label11->text(), QStringLiteral("04"));
    EXPECT_EQ(w->windowTitle(), CentreMonthTitle + QStringLiteral("تير"));
    ASSERT_EQ(w->dastmozd->rowCount(), 1);
    EXPECT_FALSE(editable(w->dastmozd, 0, 2));
    EXPECT_TRUE(w->dastmozd->item(0, 2)->text().isEmpty());
}

TEST_F(BudgetWindowsTest, ARefusedRightCancelsTheBudgetEdit)
{
    auto *w = window<TForm_bodjeh>("Form_bodjeh");
    w->setUp(false, CentreBudgetTitle, 0);
    // The right is withdrawn after the window is open, so the refusal has to come from a check
    // made at the edit itself.
    refuseFirstOperation(w->formCode());
    w->dastmozd->item(0, 2)->setText(QStringLiteral("900"));
    EXPECT_EQ(messages().last(), AccessRefusedMessage());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM bodjeh_tolid")), 0);
    // Pending events run first, so that a restore of the cell which the window queues during the
    // edit has taken place before the cell is read.
    QApplication::processEvents();
    EXPECT_TRUE(w->dastmozd->item(0, 2)->text().isEmpty());
}

TEST_F(BudgetWindowsTest, MaterialAndProductionWindowsTakeTheirModeFromTheSetUp)
{
    auto *m = window<TForm_bodjeh_mavad>("Form_bodjeh_mavad");
    // This window and the production one take the month first, with 0 meaning the yearly budget;
    // the centre window above takes a flag, the title and then the month.
    m->setUp(5, MaterialMonthTitle + QStringLiteral("مرداد"));
    EXPECT_EQ(m->code_form->text(), QStringLiteral("1026"));
    EXPECT_TRUE(m->Button2->isHidden());
    const QString monthCode = m->formCode();
    m->setUp(0, MaterialBudgetTitle);
    EXPECT_EQ(m->code_form->text(), QStringLiteral("1020"));
    EXPECT_FALSE(m->Button2->isHidden());
    // Access rows are keyed on the form code, so distinct codes let the month and the budget be
    // granted separately.
    EXPECT_NE(m->formCode(), monthCode);

    auto *p = window<TForm_time_gabele_jazb>("Form_time_gabele_jazb");
    p->setUp(2, ProductionMonthTitle + QStringLiteral("ارديبهشت"));
    EXPECT_TRUE(p->Edit4->isHidden());
    EXPECT_TRUE(p->Button2->isHidden());
    EXPECT_EQ(p->code_form->text(), QStringLiteral("1023"));
    EXPECT_EQ(p->Label8->text(), TimeUsed);
    EXPECT_EQ(p->DBGrid1->horizontalHeaderItem(6)->text(), OutputAmount);
    // announced as shown: the month's captions, not the budget's
    EXPECT_EQ(p->Label2->accessibleName(), p->Label2->text());
    EXPECT_EQ(p->Label8->accessibleName(), TimeUsed);
    EXPECT_EQ(p->Edit6->accessibleName(), TimeUsed);
    EXPECT_EQ(p->Edit7->accessibleName(), OutputAmount);
    // Going back to the budget in the same window shows that the month's captions, hidden fields
    // and form code do not linger.
    p->setUp(0, ProductionBudgetTitle);
    EXPECT_EQ(p->Edit7->accessibleName(), AvailableOutput);
    EXPECT_FALSE(p->Edit4->isHidden());
    EXPECT_EQ(p->code_form->text(), QStringLiteral("1016"));
    EXPECT_EQ(p->DBGrid1->horizontalHeaderItem(5)->text(), BudgetedTime);
}

TEST_F(BudgetWindowsTest, SalesMonthEditsItsSalesOnlyBehindItsRight)
{
    budgetRow(QStringLiteral("500"), QStringLiteral("00101"), 10.0, 100.0);
    auto *w = window<TForm_bodjeh_frosh>("Form_bodjeh_frosh");
    w->setUp(QStringLiteral("mahaneh"), SalesMonthTitle + QStringLiteral("خرداد"), 3, 0, QStringLiteral("1027"));
    ASSERT_EQ(w->DBGrid1->rowCount(), 1);
    EXPECT_FALSE(editable(w->DBGrid1, 0, 4)); // the month's opening stock is computed
    EXPECT_FALSE(editable(w->DBGrid1, 0, 2));
    ASSERT_TRUE(editable(w->DBGrid1, 0, 5));
    w->DBGrid1->item(0, 5)->setText(QStringLiteral("7"));
    // The edit goes to month 3's own column, sa3, while the year's sales forecast stays null as
    // the next line checks.
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT sa3 FROM time_jazb")).toDouble(), 7);
    EXPECT_TRUE(value(QStringLiteral("SELECT frosh_pishbini_shodeh FROM time_jazb")).isNull());

    refuseFirstOperation(w->formCode());
    // Work left over from the accepted edit is finished before the next one, and the item is then
    // fetched anew because the grid may have been refilled.
    QApplication::processEvents();
    w->DBGrid1->item(0, 5)->setText(QStringLiteral("9"));
    EXPECT_EQ(messages().last(), AccessRefusedMessage());
    // The 7 of the accepted edit is still stored, so the refused 9 never reached the table.
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT sa3 FROM time_jazb")).toDouble(), 7);

    w->setUp(QStringLiteral("frosh_advari"), SalesRangeTitle, 1, 3, QString());
    EXPECT_EQ(w->code_form->text(), QStringLiteral("1027"));
    EXPECT_FALSE(editable(w->DBGrid1, 0, 5));
}

TEST_F(BudgetWindowsTest, ConsumptionOfAMonthIsEditedAndARangesSumIsNot)
{
    material(QStringLiteral("1201"), QStringLiteral("ورق"));
    Db::exec(db,
             QStringLiteral("INSERT INTO masrafi_mavad_dar_markaze_hazineh (r_year, code, markaz_hazineh, m2, m3) "
                            "VALUES (?, '1201', '00101', 4, 5)"),
             {Year.toInt()});
    auto *w = window<TForm_masrafi_mavad_dar_markaz_hazineh>("Form_masrafi_mavad_dar_markaz_hazineh");
    w->setUp(ConsumptionRangeTitle, 2, 2);
    ASSERT_EQ(w->DBGrid1->rowCount(), 1); // no row for a new consumption
    // 4 of month 2 plus 5 of month 3. A sum over several months has no single column to be written
    // back to, so the cell is locked.
    EXPECT_EQ(w->DBGrid1->item(0, 4)->text(), QStringLiteral("9"));
    EXPECT_FALSE(editable(w->DBGrid1, 0, 4));

    w->setUp(ConsumptionMonthTitle, 3, 0);
    EXPECT_EQ(w->code_form->text(), QStringLiteral("1025"));
    // One row more than in the range view: a single month also offers an empty row for entering a
    // new consumption.
    ASSERT_EQ(w->DBGrid1->rowCount(), 2);
    EXPECT_EQ(w->DBGrid1->item(0, 1)->text(), QStringLiteral("ورق"));
    ASSERT_TRUE(editable(w->DBGrid1, 0, 4));
    w->DBGrid1->item(0, 4)->setText(QStringLiteral("6"));
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT m3 FROM masrafi_mavad_dar_markaze_hazineh")).toDouble(), 6);
    // The neighbouring month must keep its 4, which shows that only the opened month's column is
    // updated.
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT m2 FROM masrafi_mavad_dar_markaze_hazineh")).toDouble(), 4);
}

// The production budget shows a time at the places it is stored with (a
// standard time of six places, the actual time worked out from it) and its
// output grouped; its workbook writes the priority and the times as numbers.
TEST_F(BudgetWindowsTest, ProductionBudgetTimesKeepTheirPlacesAndOutputsAreGrouped)
{
    budgetRow(QStringLiteral("1001"), QStringLiteral("00101"), 10);
    budgetRow(QStringLiteral("1002"), QStringLiteral("00101"), 50000);
    // This sets priority 3 on both rows, so the statement raising product 1002 to 4 has to come
    // after it. The distinct priorities put 1001 in grid row 0 and 1002 in row 1.
    Db::exec(db, QStringLiteral("UPDATE time_jazb SET time_unit = 1.234568, olaviat = 3 WHERE r_year = ?"), {Year});
    Db::exec(db, QStringLiteral("UPDATE time_jazb SET olaviat = 4 WHERE code = '1002'"));
    auto *p = window<TForm_time_gabele_jazb>("Form_time_gabele_jazb");
    p->setUp(0, ProductionBudgetTitle);
    ASSERT_EQ(p->DBGrid1->rowCount(), 2);
    EXPECT_EQ(p->DBGrid1->item(0, 7)->text(), QStringLiteral("1.234568")); // the standard time
    EXPECT_EQ(p->DBGrid1->item(0, 8)->text(), QStringLiteral("12.34568")); // x 10
    EXPECT_EQ(p->DBGrid1->item(1, 6)->text(), QStringLiteral("50,000"));   // the output
    const XlsxReadback book = WorkbookCheck::exported(messages(), [&] { p->Button3->click(); });
    if (!book.available)
        GTEST_SKIP() << "unzip is missing";
    // The first grid row lands on sheet row 5 and grid column 0 on A, so H5 and I5 are the two
    // times of product 1001 and G6 is the output of 1002.
    for (const char *cell : {"A5", "H5", "I5", "G6"})
        EXPECT_TRUE(book.isNumber(QLatin1String(cell))) << cell << " " << book.text(QLatin1String(cell)).toStdString();
    EXPECT_EQ(book.text(QStringLiteral("A5")), QStringLiteral("3"));
    EXPECT_EQ(book.text(QStringLiteral("H5")), QStringLiteral("1.234568"));
    // The grid shows 50,000, but the workbook cell holds the bare number, so the separator must
    // not be carried over.
    EXPECT_EQ(book.text(QStringLiteral("G6")), QStringLiteral("50000"));
}

TEST_F(BudgetWindowsTest, BudgetWorkbooksHoldTheFiguresAsStored)
{
    // a centre's budget near 10^14 rials with its fraction; a material used
    // 1.2345 and 2 over a range of months
    auto *budget = window<TForm_bodjeh>("Form_bodjeh");
    budget->setUp(false, CentreBudgetTitle, 0);
    ASSERT_EQ(budget->dastmozd->rowCount(), 1);
    // The figure has 15 significant digits, about as many as a double keeps exactly in decimal, so
    // any rounding on the way to the workbook would show.
    budget->dastmozd->item(0, 2)->setText(QStringLiteral("98,765,432,109,876.5"));
    material(QStringLiteral("1201"), QStringLiteral("ورق"));
    Db::exec(db,
             QStringLiteral("INSERT INTO masrafi_mavad_dar_markaze_hazineh (r_year, code, markaz_hazineh, m2, m3) "
                            "VALUES (?, '1201', '00101', 1.2345, 2)"),
             {Year.toInt()});
    auto *use = window<TForm_masrafi_mavad_dar_markaz_hazineh>("Form_masrafi_mavad_dar_markaz_hazineh");
    use->setUp(ConsumptionRangeTitle, 2, 2);
    ASSERT_EQ(use->DBGrid1->rowCount(), 1);
    // a material's budget price of 1,250.25
    Db::exec(db, QStringLiteral("UPDATE bodjeh_mavad SET price = ? WHERE r_year = ? AND code = '1201'"),
             {Money::parse(QStringLiteral("1250.25"))->toDb(), Year});
    // Unlike the other two windows, the report is filled by reload, which therefore has to follow
    // the price update.
    auto *report = window<TForm_report_masrafi_mavad_bodjeh>("Form_report_masrafi_mavad_bodjeh");
    report->reload();
    ASSERT_EQ(report->q.rowCount(), 1);

    Session().fiscalYearTitle = QStringLiteral("1405"); // the year's code is another
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", home.path().toUtf8());
    // One row for each workbook: the button that exports it, the grid it must match, a figure to
    // look for and the exact number of figures expectGrid should count. The consumption figure is
    // 1.2345 + 2 = 3.2345.
    const struct {
        QPushButton *button;
        QTableView *grid;
        const char *figure; // a figure of the first row
        int figures;
    } books[] = {{budget->BitBtn1, budget->dastmozd, "98765432109876.5", 1},
                 {use->BitBtn1, use->DBGrid1, "3.2345", 1},
                 {report->BitBtn1, report->DBGrid1, "1250.25", 3}};
    for (const auto &b : books) {
        SCOPED_TRACE(b.figure);
        messages().clear();
        b.button->click();
        ASSERT_FALSE(messages().shown.isEmpty());
        const XlsxReadback book = readXlsx(WorkbookCheck::shownPath(messages().last()));
        if (!book.available)
            GTEST_SKIP() << "unzip is missing";
        EXPECT_EQ(WorkbookCheck::expectGrid(book, b.grid), b.figures);
        EXPECT_TRUE(book.isNumber(QStringLiteral("A5"))); // the code
        bool found = false;
        // The figure's column differs from window to window, so the whole of sheet row 5 is
        // searched. Matching on a trailing 5 would also accept row 15, but each of these grids was
        // asserted to hold a single row.
        for (const QString &cell : book.cells.keys())
            found = found || (cell.endsWith(QLatin1String("5")) && book.text(cell) == QLatin1String(b.figure));
        EXPECT_TRUE(found);
    }
    qputenv("HOME", oldHome);
}

} // namespace

// A product of fractions shows as the figure it stands for, never with the
// noise of its last binary digits nor with an exponent.
TEST(BudgetGridText, FiguresShowWithoutBinaryNoise)
{
    // 0.1 + 0.2 is 0.30000000000000004 in binary floating point and must read 0.3, while the
    // 15-digit whole number must keep all its digits without an exponent. An integer and a plain
    // text are included because the value arrives as a QVariant and need not be a double.
    const struct {
        QVariant value;
        const char *shown;
    } cases[] = {{1.234568 * 10, "12.34568"},
                 {0.1 + 0.2, "0.3"},
                 {0.0001, "0.0001"},
                 {-2.5, "-2.5"},
                 {123456789012345.0, "123456789012345"},
                 {0.0, "0"},
                 {qlonglong(12), "12"},
                 {QStringLiteral("abc"), "abc"}};
    for (const auto &c : cases)
        EXPECT_EQ(BudgetGrid::FigureText(c.value), QString::fromUtf8(c.shown)) << c.shown;
}
