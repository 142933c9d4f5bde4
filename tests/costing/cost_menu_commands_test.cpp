/*
 * Drives the cost menu by item code and checks which windows open and with which titles, figures
 * and files. Some commands open a window modally at once, some show the main window's month panel
 * and wait for Enter, and some prepare the period window, whose button then opens the report.
 * Windows come from a shared registry and are reused, so several tests open one repeatedly to
 * catch a title left over from the previous use. Checks on an open modal window run in the
 * callback given to answeringModals. Session, settings, data modules and current directory are
 * shared by the process and are put back afterwards.
 */
#include "cost_reports_fixture.h"
#include "SourcePath.h"

#include "CostTexts.h"
#include "Money.h"
#include "ReportRows.h"
#include "Session.h"
#include "Settings.h"
#include "Unit_bank_hesabdari.h"
#include "WorkbookCheck.h"
#include "budgets/BudgetTexts.h"
#include "reports/CostReportTexts.h"
#include "rights/AccessRights.h"
#include "windows/CostingForms.h"
#include "windows/FormRegistry.h"
#include "windows/Unit_main_hesabdari.h"
#include "windows/Unit_tashim_sarbar.h"
#include "windows/budgets/BudgetForms.h"
#include "windows/budgets/Unit_bodjeh.h"
#include "windows/budgets/Unit_bodjeh_frosh.h"
#include "windows/budgets/Unit_time_gabele_jazb.h"
#include "windows/menu/MainMenu.h"
#include "windows/menu/MenuCommands.h"
#include "windows/allocation/AllocationForms.h"
#include "windows/reports/CostReportForms.h"
#include "windows/reports/Unit_mogayeseh_bodjeh.h"
#include "windows/reports/Unit_price_advari.h"
#include "windows/reports/Unit_report_hazineh.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>

namespace {

class CostMenuTest : public CostReportTest {
protected:
    void SetUp() override
    {
        CostReportTest::SetUp();
        // Both copies are taken before the first change, so that TearDown can restore exactly what
        // was there.
        saved = Session();
        savedSettings = Settings::current();
        Session().fiscalYear = Year;
        Session().fiscalYearTitle = QStringLiteral("سال 1403");
        Session().userCode = QStringLiteral("12345");
        Session().userGrade = 0;
        Session().todayDate = QStringLiteral("1403/08/15");
        module = new Tbank;
        module->useConnection(db);
        setDataModules(module, new Tbank_sanati(module));
        // Registration is repeated for each test because TearDown resets the registry.
        RegisterBudgetForms();
        RegisterCostingForms();
        RegisterAllocationForms();
        RegisterCostReportForms();
        Settings::setCurrentValue(QStringLiteral("markaze_hazineh"), Group);
        unit(1, QStringLiteral("عدد"));
        // The year starts at calendar month 7, which is position 1. Month 12 is then position 6,
        // month 1 position 7 and month 6 position 12; the period limits and position figures in
        // the tests follow from this.
        months(7);
        centre(101, QStringLiteral("ساخت"), 3);
        account(QStringLiteral("8101"), QStringLiteral("دستمزد"), 3, 1);
    }
    void TearDown() override
    {
        // The order matters: the windows go while the data modules still exist, and the global
        // module pointers are cleared before the module is deleted, so none is left pointing at
        // freed memory.
        main.reset();
        FormRegistry::reset();
        setDataModules(nullptr, nullptr);
        delete module;
        Settings::setCurrent(savedSettings);
        Session() = saved;
        CostReportTest::TearDown();
    }
    /// The main window with the year's months in its month list.
    TForm_main &mainWindow()
    {
        // The window is built on first use, so tests that need no month panel do without it. Its
        // month list is filled once, in the order of the year's positions, and later calls return
        // the same window.
        if (!main) {
            main = std::make_unique<TForm_main>();
            bank_sanati()->openMonths(db, Year);
            for (int r = 0; r < bank_sanati()->month.rowCount(); ++r)
                main->monthCombo()->addItem(bank_sanati()->month.value(r, QStringLiteral("name")).toString());
        }
        return *main;
    }
    // sendEvent delivers straight to the widget and returns only once the key is handled. The
    // widget needs no focus, and a modal window opened by the key runs inside this call.
    static void key(QWidget *w, int k)
    {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
    }
    static bool run(const char *item) { return RunMenuCommand(nullptr, QLatin1String(item)); }
    void refuseFirstOperation(const QString &formCode)
    {
        // The row is written for opcode 12345, the session's user code. The grade is raised to 1
        // as well, because at grade 0 the refusing row has no effect.
        Session().userGrade = 1;
        Db::exec(db, QStringLiteral("INSERT INTO OpAccess (opcode, ocode, lcode, flag) VALUES (12345, ?, 1, ?)"),
                 {formCode + QStringLiteral("11"), false});
    }
    // The registry hands back the same window on each call within a test, so a mode set by run()
    // is still there when press() uses it.
    TForm_price_advari *period() { return FormRegistry::get<TForm_price_advari>(QStringLiteral("Form_price_advari")); }
    /// Presses the period window's button for a month and count; returns
    /// the modal windows met.
    QStringList press(const QString &month, const QString &count, const std::function<void(QWidget *)> &seen = {})
    {
        TForm_price_advari *w = period();
        // The list is filled before the month is chosen: on a combo box that is not editable,
        // setCurrentText selects only a text already in the list.
        w->fillMonths();
        w->ComboBox2->setCurrentText(month);
        w->Edit1->setText(count);
        return answeringModals([w] { w->BitBtn1Click(); }, seen);
    }

    // Built by mainWindow() and destroyed first in TearDown; it stays null in tests that never ask
    // for it.
    std::unique_ptr<TForm_main> main;
    // Owned by the fixture: created in SetUp and deleted in TearDown, after the global pointer to
    // it has been cleared.
    Tbank *module = nullptr;
    SessionContext saved;
    Settings savedSettings;
};

TEST_F(CostMenuTest, EveryCostItemOfTheseWindowsIsOffered)
{
    // Each item must both exist in the menu table and be available; ASSERT_NE stops before a null
    // definition is dereferenced.
    for (const char *item : {"N25", "N31", "N43", "N97", "N98", "N99", "N100", "N101", "N102", "N52", "N54",
                             "N61", "N88", "N34", "N35", "N36", "N37", "N38",  "N57",  "N21",  "N22", "N23",
                             "N27", "N28", "N32", "N53", "N41", "N46", "N55",  "N56",  "N39"}) {
        const MenuItemDef *def = FindMainMenuItem(QLatin1String(item));
        ASSERT_NE(def, nullptr) << item;
        EXPECT_TRUE(MenuItemAvailable(*def)) << item;
    }
    for (const char *name : {"Form_price_advari", "Form_report_hazineh", "Form_mogayeseh_bodjeh"})
        EXPECT_TRUE(FormRegistry::has(QLatin1String(name))) << name;
    // The two consumption reports wait until they are closed.
    EXPECT_EQ(answeringModals([] { run("N31"); }), QStringList{QStringLiteral("Form_report_masrafi_mavad_bodjeh")});
    EXPECT_EQ(answeringModals([] { run("N43"); }), QStringList{QStringLiteral("Form_mavad_masrafi_dar_mahsool")});
}

TEST_F(CostMenuTest, ASecondMonthlyCommandOverwritesTheFirstAndEnterRunsIt)
{
    TForm_main &m = mainWindow();
    ASSERT_TRUE(run("N34"));
    EXPECT_EQ(m.monthMode()->text(), QStringLiteral("1"));
    EXPECT_FALSE(m.monthPanel()->isHidden());
    // No month has been chosen yet, so the panel still waits with mode 1. The second command
    // replaces it with mode 2, and Enter then opens only the second command's window.
    ASSERT_TRUE(run("N35"));
    EXPECT_EQ(m.monthMode()->text(), QStringLiteral("2"));
    m.monthCombo()->setCurrentText(monthName(11));
    QString title;
    const QStringList met =
        answeringModals([&] { key(m.monthCombo(), Qt::Key_Return); }, [&](QWidget *w) { title = w->windowTitle(); });
    EXPECT_EQ(met, QStringList{QStringLiteral("Form_bodjeh")});
    EXPECT_EQ(title, BudgetText::CentreMonthTitle + monthName(11));
    // The window receives the calendar month number, 11, and not its position in the year, which
    // would be 5.
    EXPECT_EQ(FormRegistry::get<TForm_bodjeh>(QStringLiteral("Form_bodjeh"))->Label11->text(), QStringLiteral("11"));
    EXPECT_TRUE(m.monthPanel()->isHidden());
}

TEST_F(CostMenuTest, EscapeAndAnUnknownModeOnlyHideTheMonthPanel)
{
    TForm_main &m = mainWindow();
    run("N36");
    QStringList met = answeringModals([&] { key(m.monthCombo(), Qt::Key_Escape); });
    EXPECT_TRUE(met.isEmpty());
    EXPECT_TRUE(m.monthPanel()->isHidden());
    // Mode 9 belongs to no command. Enter must still hide the panel, but no window may open.
    m.showMonthPanel(QStringLiteral("9"));
    met = answeringModals([&] { key(m.monthCombo(), Qt::Key_Enter); });
    EXPECT_TRUE(met.isEmpty());
    EXPECT_TRUE(m.monthPanel()->isHidden());
}

TEST_F(CostMenuTest, TheProductionBudgetAndAMonthsStatisticsRestoreTheirOwnTitles)
{
    TForm_main &m = mainWindow();
    auto *w = FormRegistry::get<TForm_time_gabele_jazb>(QStringLiteral("Form_time_gabele_jazb"));
    struct Seen {
        QString title, time, code;
    };
    // Copies the labels while the window is open, since the next opening rewrites them. The
    // callback holds a reference to its Seen, so that object has to outlive the answeringModals
    // call.
    auto capture = [&](Seen &s) {
        return [&s, w](QWidget *) { s = {w->Label2->text(), w->Label8->text(), w->code_form->text()}; };
    };
    Seen budget, month, budgetAgain;
    // The same window is opened as budget, as month and as budget again. The third opening shows
    // that the month's title, time caption and form code do not stay behind.
    answeringModals([&] { run("N28"); }, capture(budget));
    run("N34");
    m.monthCombo()->setCurrentText(monthName(9));
    answeringModals([&] { key(m.monthCombo(), Qt::Key_Return); }, capture(month));
    answeringModals([&] { run("N28"); }, capture(budgetAgain));
    EXPECT_EQ(budget.title, BudgetText::ProductionBudgetTitle);
    EXPECT_EQ(budget.time, BudgetText::BudgetedTime);
    EXPECT_EQ(month.title, BudgetText::ProductionMonthTitle + monthName(9));
    EXPECT_EQ(month.time, BudgetText::TimeUsed);
    EXPECT_EQ(month.code, QStringLiteral("1023"));
    EXPECT_EQ(budgetAgain.title, budget.title);
    EXPECT_EQ(budgetAgain.time, budget.time);
    EXPECT_EQ(budgetAgain.code, QStringLiteral("1016"));
}

TEST_F(CostMenuTest, APeriodPastTheYearOrACountBelowOneComputesNothing)
{
    // months(7): calendar month 5 is position 11, month 4 position 10.
    QTemporaryDir folder;
    const QString cwd = QDir::currentPath();
    // The calculation leaves sq.sql in the current directory, so a temporary folder is made
    // current and the file's presence tells whether anything was computed.
    QDir::setCurrent(folder.path());
    run("N100");
    EXPECT_TRUE(period()->isVisible());
    // Month 5 is position 11, so three months would end at 13, past the year's 12. The other cases
    // start at position 10, which leaves room, and fail on the count alone: "0", "00" and an empty
    // text are all below one.
    for (const auto &[month, count] : {std::pair{5, "3"}, std::pair{4, "0"}, std::pair{4, "00"}, std::pair{4, ""}}) {
        // Cleared for each case, so that last() cannot find the message of the case before.
        messages().shown.clear();
        const QStringList met = press(monthName(month), QLatin1String(count));
        EXPECT_TRUE(met.isEmpty()) << count;
        EXPECT_EQ(messages().last(), CostReportText::OutOfYear) << count;
    }
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("sq.sql"))));
    // Positions 10, 11 and 12 just fit, so this is the longest period that can start at month 4.
    const QStringList met = press(monthName(4), QStringLiteral("3"));
    // The directory is put back before the checks, and before the temporary folder is removed at
    // the end of the test.
    QDir::setCurrent(cwd);
    EXPECT_EQ(met, QStringList{QStringLiteral("Form_report_hazineh")});
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("sq.sql"))));
}

TEST_F(CostMenuTest, TheActualCostReportOpensOverThePeriodWindowUnderItsItemsCaption)
{
    QTemporaryDir folder;
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(folder.path());
    // Month 11 is position 5, so the three months asked for below are 11, 12 and 1, and this line
    // of 70 falls inside them.
    line(QStringLiteral("8101"), QStringLiteral("00101"), QStringLiteral("1403/11/01"), 70);
    run("N102");
    EXPECT_EQ(period()->Label4->text(), QStringLiteral("hazineh"));
    EXPECT_EQ(period()->Label5->text(), QStringLiteral("3"));
    auto *report = FormRegistry::get<TForm_report_hazineh>(QStringLiteral("Form_report_hazineh"));
    // Visibility has to be noted while the report is open; after press() returns it would say
    // nothing about the time the report was showing.
    bool periodOpen = false;
    const QStringList met =
        press(monthName(11), QStringLiteral("3"), [&](QWidget *) { periodOpen = period()->isVisible(); });
    QDir::setCurrent(cwd);
    EXPECT_EQ(met, QStringList{QStringLiteral("Form_report_hazineh")});
    EXPECT_TRUE(periodOpen);
    EXPECT_EQ(report->windowTitle(), MainMenuCaption(QStringLiteral("N102")));
    ASSERT_EQ(report->hazineh.rowCount(), 1);
    // The centre's code is part of the column name, c_00101. The stored value is a raw amount, so
    // it goes through Money before being compared with 70 rials.
    EXPECT_EQ(Money::fromRaw(Db::toInt64(report->hazineh.value(0, QStringLiteral("c_00101")))), Money::fromRials(70));
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("sq.sql"))));

    // Another item while the window is open: the next press runs its mode.
    run("N88");
    const QStringList next = press(monthName(11), QStringLiteral("2"));
    EXPECT_EQ(next, QStringList{QStringLiteral("Form_mogayeseh_bodjeh")});
    // Here the period window is gone once the comparison has been shown, whereas for the actual
    // cost report it stays open underneath.
    EXPECT_FALSE(period()->isVisible());
}

TEST_F(CostMenuTest, TheBudgetReportTakesItsItemsCaptionAndARefusedExportWritesNothing)
{
    approve(QStringLiteral("8101"), QStringLiteral("00101"), 500);
    auto *report = FormRegistry::get<TForm_report_hazineh>(QStringLiteral("Form_report_hazineh"));
    // This item does not pass through the period window: run() itself opens the report and returns
    // when it is closed.
    const QStringList met = answeringModals([] { run("N99"); });
    EXPECT_EQ(met, QStringList{QStringLiteral("Form_report_hazineh")});
    EXPECT_EQ(report->windowTitle(), QStringLiteral("هزينه هاي بودجه شده مراکز توليدي"));
    EXPECT_EQ(report->hazineh.headerData(2, Qt::Horizontal).toString(), QStringLiteral("00101"));

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("report.xlsx"));
    refuseFirstOperation(report->formCode());
    // A refused export returns an empty path; a successful one returns the path it wrote.
    EXPECT_TRUE(report->BitBtn1Click(path).isEmpty());
    EXPECT_EQ(messages().last(), AccessRefusedMessage());
    EXPECT_FALSE(QFile::exists(path));
    // The refusing row is still in the table. Going back to grade 0 is enough for the same export
    // to go through.
    Session().userGrade = 0;
    EXPECT_EQ(report->BitBtn1Click(path), path);
    EXPECT_GT(QFileInfo(path).size(), 0);
}

TEST_F(CostMenuTest, TheBudgetComparisonShowsEachCentreAndPrintsToPdf)
{
    centre(102, QStringLiteral("بسته بندي"), 3, 2);
    // The yearly budget is spread evenly over twelve months, so three months of 1,200,000 give
    // 300,000 and three months of 2,400,000 give 600,000.
    approve(QStringLiteral("8101"), QStringLiteral("00101"), 1200000);
    approve(QStringLiteral("8101"), QStringLiteral("00102"), 2400000);
    line(QStringLiteral("8101"), QStringLiteral("00101"), QStringLiteral("1403/12/01"), 350000);
    line(QStringLiteral("8101"), QStringLiteral("00102"), QStringLiteral("1403/01/01"), 10);
    // Month 2 is position 8, one past the period of positions 5 to 7, so these 1000 must not
    // appear in the second centre's actual cost of 10.
    line(QStringLiteral("8101"), QStringLiteral("00102"), QStringLiteral("1403/02/01"), 1000);
    run("N88");
    TForm_mogayeseh_bodjeh *w = nullptr;
    const QString title =
        QStringLiteral(" مقايسه هزينه مراکز هزينه با بودجه از ماه ") + monthName(11) + QStringLiteral(" براي 3 ماه ");
    QStringList labels;
    press(monthName(11), QStringLiteral("3"), [&](QWidget *front) {
        // The cast gives null for any other window. The callback then returns without touching it,
        // and ASSERT_NE after the press reports the failure.
        w = qobject_cast<TForm_mogayeseh_bodjeh *>(front);
        if (!w)
            return;
        labels << w->windowTitle() << w->Label9->text() << w->Label12->text()
               << w->dastmozd.value(0, QStringLiteral("type_enheraf")).toString();
    });
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(labels,
              (QStringList{title, QStringLiteral("300,000"), QStringLiteral("350,000"), QStringLiteral("مساعد")}));
    // Another centre: its own budget and the months 11, 12 and 1 again.
    w->ComboBox1->setCurrentIndex(1);
    w->ComboBox1Change();
    EXPECT_EQ(w->Label2->text(), QStringLiteral("00102"));
    EXPECT_EQ(w->Label9->text(), QStringLiteral("600,000"));
    EXPECT_EQ(w->Label12->text(), QStringLiteral("10"));
    EXPECT_EQ(w->dastmozd.value(0, QStringLiteral("type_enheraf")).toString(), QStringLiteral("نا مساعد"));
    // the wages grid read back from its workbook: the account's code as
    // typed, the budget, actual cost and deviation below zero as amounts
    const XlsxReadback book = WorkbookCheck::exported(messages(), [&] { w->Button1Click(); });
    // Where no workbook can be read back, these checks are skipped and the test goes on to
    // printing.
    if (book.available) {
        EXPECT_EQ(WorkbookCheck::expectGrid(book, w->DBGrid1), 3);
        EXPECT_FALSE(book.isNumber(QStringLiteral("A5")));
        EXPECT_EQ(book.text(QStringLiteral("A5")), QStringLiteral("8101"));
        // The deviation is actual minus budget: 10 - 600,000 = -599,990.
        EXPECT_EQ(book.text(QStringLiteral("E5")), QStringLiteral("-599990"));
    }

    QTemporaryDir folder;
    const QString cwd = QDir::currentPath();
    const QDir shipped = ShippedReports();
    // The report definition is copied into the folder that is made current for printing.
    // ASSERT_TRUE stops here if the copy fails, before the directory has been changed.
    ASSERT_TRUE(QFile::copy(shipped.filePath(QStringLiteral("mogayeseh_bodjeh.rav")),
                            folder.filePath(QStringLiteral("mogayeseh_bodjeh.rav"))));
    QDir::setCurrent(folder.path());
    const QString pdf = folder.filePath(QStringLiteral("mogayeseh.pdf"));
    w->setOutput(ReportOutput::pdf(pdf));
    const bool printed = w->BitBtn1Click();
    // Put back right after printing, so a failed check below cannot leave later tests in a folder
    // that is about to be deleted.
    QDir::setCurrent(cwd);
    EXPECT_TRUE(printed) << messages().texts().join(u'\n').toStdString();
    EXPECT_GT(QFileInfo(pdf).size(), 0);
    // Printing leaves its heading texts in a row under the user's code: the title, the centre with
    // its code, and the fiscal year's title.
    EXPECT_EQ(value(QStringLiteral("SELECT a FROM entegal WHERE personel = 12345")).toString(), title);
    EXPECT_EQ(value(QStringLiteral("SELECT b FROM entegal WHERE personel = 12345")).toString(),
              QStringLiteral("بسته بندي 00102"));
    EXPECT_EQ(value(QStringLiteral("SELECT c FROM entegal WHERE personel = 12345")).toString(),
              QStringLiteral("سال 1403"));
}

TEST_F(CostMenuTest, PeriodModesHandOverToTheBudgetWindowsWithTitlesAsTyped)
{
    struct Case {
        const char *item;
        const char *window;
        QString title;
    } cases[] = {
        {"N54", "Form_masrafi_mavad_dar_markaz_hazineh", BudgetText::ConsumptionRangeTitle},
        {"N61", "Form_bodjeh_frosh", BudgetText::SalesRangeTitle},
        {"N52", "Form_tashim_sarbar", CostReportText::RatioTitle},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item);
        run(c.item);
        QString shownTitle;
        // The count is typed as "02" to show that the title repeats it unchanged instead of
        // printing it as a number.
        const QStringList met = press(monthName(8), QStringLiteral("02"), [&](QWidget *front) {
            // The three windows are of different classes, so the title label is found by object
            // name. A window without it gives an empty title and a failed comparison rather than a
            // crash.
            auto *label = front->findChild<QLabel *>(QStringLiteral("Label1"));
            shownTitle = label ? label->text() : QString();
        });
        EXPECT_EQ(met, QStringList{QLatin1String(c.window)});
        EXPECT_FALSE(period()->isVisible());
        if (QLatin1String(c.item) == QLatin1String("N52"))
            EXPECT_EQ(shownTitle, c.title);
        else
            EXPECT_EQ(shownTitle, c.title + monthName(8) + QStringLiteral(" براي 02 ماه "));
    }
    // The month label holds a position in the year: calendar month 8 is position 2 when the year
    // starts at 7.
    EXPECT_EQ(FormRegistry::get<TForm_tashim_sarbar>(QStringLiteral("Form_tashim_sarbar"))->month->text(),
              QStringLiteral("2"));
}

TEST_F(CostMenuTest, TheAllocationTablesCarryTheCaptionOfTheirOwnItem)
{
    TForm_main &m = mainWindow();
    auto *table = FormRegistry::get<TForm_tashim_sarbar>(QStringLiteral("Form_tashim_sarbar"));
    QStringList titles;
    auto title = [&](QWidget *) { titles << table->Label1->text() + QLatin1Char('|') + table->month->text(); };
    // N25 opens the table without a period, so the month label is still empty here. After N53 has
    // set it to 3 for month 9, N25 leaves that figure standing but brings back its own title. N41
    // takes month 12 from the panel, which is position 6.
    answeringModals([] { run("N25"); }, title);
    run("N53");
    press(monthName(9), QStringLiteral("2"), title);
    answeringModals([] { run("N25"); }, title);
    run("N41");
    m.monthCombo()->setCurrentText(monthName(12));
    answeringModals([&] { key(m.monthCombo(), Qt::Key_Return); }, title);
    EXPECT_EQ(titles,
              (QStringList{CostReportText::RatioTitle + QStringLiteral("|"),
                           MainMenuCaption(QStringLiteral("N53")) + QStringLiteral("|3"),
                           CostReportText::RatioTitle + QStringLiteral("|3"),
                           MainMenuCaption(QStringLiteral("N41")) + QStringLiteral("|6")}));
}

// The period's allocation table: Persian headings over the columns the cost
// price reads by name, no stray month figure, every column in view, and a
// way out from the keyboard and by a button.
TEST_F(CostMenuTest, TheAllocationTableIsHeadedInPersianAndClosesLikeTheOtherReports)
{
    auto *table = FormRegistry::get<TForm_tashim_sarbar>(QStringLiteral("Form_tashim_sarbar"));
    ASSERT_NE(table, nullptr);
    bool seen = false;
    run("N53");
    press(monthName(9), QStringLiteral("2"), [&](QWidget *) {
        // The checks run only if the window opens, so this flag is tested afterwards; otherwise a
        // window that never appeared would pass.
        seen = true;
        QAbstractItemModel *model = table->DBGrid1->model();
        ASSERT_NE(model, nullptr);
        QStringList headings;
        for (int c = 0; c < model->columnCount(); ++c)
            headings << model->headerData(c, Qt::Horizontal).toString();
        for (const char *field :
             {"code", "markaz_hazineh", "dastmozd_mostaghim", "sarbar_mostaghim", "sarbar_kadamati"})
            EXPECT_FALSE(headings.contains(QLatin1String(field))) << field;
        EXPECT_EQ(headings.mid(0, 4),
                  (QStringList{QStringLiteral("کد واحد"), QStringLiteral("شرح واحد"), QStringLiteral("دستمزد مستقيم"),
                               QStringLiteral("سربارمستقيم")}));
        EXPECT_EQ(headings.last(), QStringLiteral("کل سربار خدماتي جذب شده"));
        EXPECT_FALSE(table->month->isVisible());
        EXPECT_EQ(table->Label1->accessibleName(), MainMenuCaption(QStringLiteral("N53")));
        // the total column is in view unless the screen is narrower than the table
        const int last = model->columnCount() - 1;
        // The position is relative to the visible area and negative when the column starts left of
        // it. The column counts as in view only if its right edge fits too.
        const int at = table->DBGrid1->columnViewportPosition(last);
        const bool inView = at >= 0 && at + table->DBGrid1->columnWidth(last) <= table->DBGrid1->viewport()->width();
        EXPECT_TRUE(inView || table->width() >= table->screen()->availableGeometry().width());
        EXPECT_TRUE(table->BitBtn2->isVisible());
        EXPECT_EQ(table->BitBtn2->text(), QStringLiteral("بازگشت"));
        // A picture of the table is saved only when this variable names a folder; the checks do
        // not depend on it.
        if (const QByteArray dir = qgetenv("LODRIN_GRAB_DIR"); !dir.isEmpty())
            table->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/tashim_sarbar_n53.png"));
        // The key goes to the grid rather than to the window, because that is where the focus is
        // while the table is being read.
        key(table->DBGrid1, Qt::Key_Escape);
        EXPECT_FALSE(table->isVisible());
    });
    EXPECT_TRUE(seen);
    // The button closes it too.
    seen = false;
    answeringModals([] { run("N25"); },
                    [&](QWidget *) {
                        seen = true;
                        table->BitBtn2->click();
                        EXPECT_FALSE(table->isVisible());
                    });
    EXPECT_TRUE(seen);
}

} // namespace
