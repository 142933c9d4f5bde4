/*
 * Drives the billing windows as a user would, against a test database. A test inserts its rows
 * with SQL, takes the window from FormRegistry by name, activates it, fills its edits and calls
 * its click handlers. The outcome is then read from three places: the widgets, the recorded
 * messages and the database itself. Rows must be in place before activation, because that is when
 * the windows fill their lists. The last test also reads back an exported workbook and compares it
 * with the grid on screen.
 */
#include "BillingTexts.h"
#include "SourcePath.h"
#include "WorkbookCheck.h"
#include "Money.h"
#include "LedgerWindowsTest.h"
#include "billing_fixture.h"
#include "report/ReportEngine.h"
#include "windows/BillingForms.h"
#include "windows/UnitAmval.h"
#include "windows/UnitAmvalList.h"
#include "windows/Unit_Dunkaro.h"
#include "windows/accounts/DetailCodeField.h"
#include "windows/menu/MenuCommands.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

#include <utility>

namespace {

using namespace BillingText;

class BillingWindowsTest : public LedgerWindowsTest<BillingTest> {
protected:
    // Called by the base fixture. It has to register the forms before a test asks FormRegistry for
    // one by name.
    void registerForms() override
    {
        setDetailGroups();
        RegisterBillingForms();
    }
    // Delivers the activation event directly, so no real window focus is needed. sendEvent is
    // synchronous: whatever the window loads on activation is ready when this returns.
    static void activate(QWidget *w)
    {
        QEvent e(QEvent::WindowActivate);
        QApplication::sendEvent(w, &e);
    }
};

// Follows one card from new to saved to found again. The unit name inserted first must show up in
// ComboBox1 on activation, while no card is open yet.
TEST_F(BillingWindowsTest, AssetCardNewSaveAndSearch)
{
    Db::exec(db, QStringLiteral("INSERT INTO vahed (code, name) VALUES (1, 'عدد')"));
    auto *w = FormRegistry::get<TFormAmval>(QStringLiteral("FormAmval"));
    ASSERT_TRUE(w);
    activate(w);
    EXPECT_EQ(w->ComboBox1->currentText(), QStringLiteral("عدد"));
    EXPECT_FALSE(w->hasCard());

    // The table is still empty, so the new card is offered number 1. That number is only a
    // proposal until the save.
    w->newCard();
    EXPECT_EQ(w->mode(), QStringLiteral("جدید"));
    EXPECT_EQ(w->edit(1)->text(), QStringLiteral("1"));
    w->edit(3)->setText(QStringLiteral("P-7"));
    w->edit(4)->setText(QStringLiteral("لیفتراک"));
    w->edit(16)->setText(QStringLiteral("1,000,000"));
    w->edit(17)->setText(QStringLiteral("200,000"));
    w->edit(19)->setText(QStringLiteral("100,000"));
    // The totals follow the typed figures without a save: 200,000 + 100,000 = 300,000 in edit 20,
    // and 1,000,000 - 300,000 = 700,000 in edit 21. Grouping commas are accepted on input and put
    // back on output.
    EXPECT_EQ(w->edit(20)->text(), QStringLiteral("300,000"));
    EXPECT_EQ(w->edit(21)->text(), QStringLiteral("700,000"));
    w->ComboBox2->setCurrentIndex(1);
    EXPECT_EQ(w->LabelRate->text(), RatePercent);
    // Another workstation takes number 1 before the first save.
    Db::exec(db, QStringLiteral("INSERT INTO amval (r_year, Rno, pelak, name) VALUES (1403, 1, 'X', 'Y')"));
    // Number 1 is taken by now, so the save must move this card to 2 and show the new number
    // instead of failing or overwriting the other row.
    w->BitBtn5Click();
    EXPECT_EQ(messages().last(), Saved);
    EXPECT_EQ(w->edit(1)->text(), QStringLiteral("2"));
    // The stored type is the index chosen in ComboBox2, here 1.
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT EstehlakType FROM amval WHERE Rno = 2")).toInt(), 1);

    messages().clear();
    w->edit(1)->setText(QStringLiteral("9"));
    w->loadNumber(); // outside search: an empty card, silently
    EXPECT_TRUE(messages().shown.isEmpty());
    EXPECT_TRUE(w->edit(4)->text().isEmpty());
    // The same unknown number 9 is an error only after search() has been called; before that it
    // just empties the card. The two calls to loadNumber differ in nothing but this mode.
    w->search();
    w->edit(1)->setText(QStringLiteral("9"));
    w->loadNumber();
    EXPECT_EQ(messages().last(), CardMissing);
    w->edit(1)->setText(QStringLiteral("2"));
    w->loadNumber();
    EXPECT_EQ(w->edit(4)->text(), QStringLiteral("لیفتراک"));
    // The remainder comes back after the card was emptied, so it is restored from the saved card
    // and not left over from typing.
    EXPECT_EQ(w->edit(21)->text(), QStringLiteral("700,000"));
}

// The stored sharhMalek differs on purpose from the name that detail code 10 has now. The window
// must show the current name, so a renamed person appears correctly on old units.
TEST_F(BillingWindowsTest, UnitRegisterShowsTheNamesOfTheCodesNow)
{
    complexTables();
    detail(10, QStringLiteral("2"), QStringLiteral("مالک"));
    Db::exec(
        db,
        QStringLiteral(
            "INSERT INTO Dunkaro (r_year, tabagheh, vahed, tafsilMalek, sharhMalek) VALUES (1403, 2, 'A', 10, 'قدیمی')"));
    auto *w = FormRegistry::get<TFormDunkaro>(QStringLiteral("FormDunkaro"));
    ASSERT_TRUE(w);
    activate(w);
    ASSERT_EQ(w->units.rowCount(), 1);
    // The insert gives no radif, yet the only row of the grid carries 1.
    EXPECT_EQ(w->units.value(0, QStringLiteral("radif")).toInt(), 1);
    w->Edit1->setText(QStringLiteral("2"));
    w->Edit2->setText(QStringLiteral("A"));
    w->namayesh();
    EXPECT_EQ(w->Edit3->text(), QStringLiteral("10"));
    EXPECT_EQ(w->Label11->text(), QStringLiteral("مالک"));
    // The print lays the grid's rows out on the shipped template.
    const QString shipped =
        QFileInfo(TestSourceFile(__FILE__)).dir().absoluteFilePath(QStringLiteral("../../reports/dunkaro.rav"));
    // The report reads its rows from the window's own model, passed by pointer, so the window must
    // outlive the build.
    EXPECT_NO_THROW(ReportEngine::build(shipped,
                                        {{QStringLiteral("CompanyName"), QStringLiteral("شرکت")},
                                         {QStringLiteral("FiscalYear"), Year},
                                         {QStringLiteral("Today"), QStringLiteral("1403/05/01")}},
                                        {{QStringLiteral("dunkaro"), &w->units}}));
    w->Edit3->setText(QStringLiteral("77")); // no such person: refused, nothing changed
    w->BitBtn1Click();
    EXPECT_EQ(messages().last(), OwnerNotPerson);
    // The database is read as well as the message: a refused save must leave the owner at 10.
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT tafsilMalek FROM Dunkaro")).toInt(), 10);
}

// Saves over a unit that already exists, first answering no and then yes. The order matters:
// Ejareh starts out NULL because the insert omits it, and after a yes the check for an untouched
// row could no longer hold.
TEST_F(BillingWindowsTest, SavingAnExistingUnitAsksAndOnlyYesChangesIt)
{
    complexTables();
    detail(10, QStringLiteral("2"), QStringLiteral("مالک"));
    Db::exec(
        db,
        QStringLiteral(
            "INSERT INTO Dunkaro (r_year, tabagheh, vahed, tafsilMalek, sharhMalek) VALUES (1403, 2, 'A', 10, 'مالک')"));
    auto *w = FormRegistry::get<TFormDunkaro>(QStringLiteral("FormDunkaro"));
    ASSERT_TRUE(w);
    activate(w);
    // Widgets are looked up by object name, so renaming one in the form makes findChild return
    // null here.
    const std::pair<const char *, const char *> fields[] = {
        {"Edit1", "2"}, {"Edit2", "A"}, {"Edit3", "10"}, {"Edit7", "1,500,000"}};
    for (const bool yes : {false, true}) {
        // The window empties its fields after each save.
        for (const auto &[name, text] : fields)
            w->findChild<QLineEdit *>(QString::fromLatin1(name))->setText(QString::fromUtf8(text));
        messages().shown.clear();
        answer({yes});
        w->findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
        // The question must be the only text shown, after a yes as well as after a no.
        EXPECT_EQ(messages().texts(), QStringList{AskEdit}) << yes;
        const QVariant rent =
            Db::scalar(db, QStringLiteral("SELECT Ejareh FROM Dunkaro WHERE tabagheh = 2 AND vahed = 'A'"));
        if (yes)
            EXPECT_EQ(Money::fromDb(rent), Money::fromRials(1'500'000));
        else
            EXPECT_TRUE(rent.isNull());
    }
    // Accepting the question updates the row in place; a second row for the same floor and unit
    // would make this 2.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Dunkaro")), 1);
}

// Both cards have the same cost, rate and date and differ in cost centre, 5 and 6, which is what
// the list filter later tells apart.
TEST_F(BillingWindowsTest, AssetListAndTheRunFromTheMenu)
{
    Db::exec(
        db,
        QStringLiteral("INSERT INTO amval (r_year, Rno, pelak, name, Vazeiat, EstehlakType, Nerkh, Price, "
                       "DateBahrehBardari, MarkazHazineh) VALUES (1403, 1, 'P1', 'a', 1, 0, 5, ?, '1398/07/10', 5), "
                       "(1403, 2, 'P2', 'b', 1, 0, 5, ?, '1398/07/10', 6)"),
        {Money::fromRials(12'000'000).toDb(), Money::fromRials(12'000'000).toDb()});
    // Runs the command by its menu name, with no window opened first. The insert leaves
    // EstehlahTayeDoreh out, so the figure read next was written by this run.
    ASSERT_TRUE(MenuCommands::run(QStringLiteral("N158"), {QStringLiteral("N158"), {}, nullptr}));
    EXPECT_EQ(Money::fromDb(Db::scalar(db, QStringLiteral("SELECT EstehlahTayeDoreh FROM amval WHERE Rno = 2"))),
              Money::fromRials(979'726));
    auto *w = FormRegistry::get<TFormAmvalList>(QStringLiteral("FormAmvalList"));
    ASSERT_TRUE(w);
    activate(w);
    EXPECT_EQ(w->ComboBox2->currentText(), QString());
    // Cost centre 6 belongs to card 2 alone, so exactly one row may remain.
    w->edit(16)->setText(QStringLiteral("6"));
    w->BitBtn1Click();
    ASSERT_EQ(w->list.rowCount(), 1);
    EXPECT_EQ(w->list.value(0, QStringLiteral("Rno")).toInt(), 2);
    EXPECT_EQ(w->list.headerData(0, Qt::Horizontal).toString(), QStringLiteral("شماره برگه"));
}

// Checks that export neither rounds nor reformats stored values. The first three bound amounts are
// card 1's cost and its two depreciation figures; the fourth is card 2's cost. Card 2 leaves its
// other optional columns NULL, so empty cells are covered too.
TEST_F(BillingWindowsTest, AssetListWorkbookHoldsTheFiguresAsStored)
{
    // a cost near 10^14 rials with its fraction, depreciation with a fraction
    // of a rial, a rate with decimals
    Db::exec(db,
             QStringLiteral("INSERT INTO amval (r_year, Rno, kalaCode, pelak, name, moein, Vazeiat, EstehlakType, "
                            "Nerkh, Price, EstehlakAnbashtehAvalDoreh, EstehlahTayeDoreh, SanadEijad, "
                            "DateBahrehBardari, MarkazHazineh, tahvilGirandeh) VALUES "
                            "(1403, 1, '07001', 'P1', 'لیفتراک', 120, 1, 0, 12.5, ?, ?, ?, 41, '1398/07/10', 5, 9), "
                            "(1403, 2, '7002', 'P2', 'ساختمان', 121, 1, 1, 7, ?, NULL, NULL, NULL, NULL, 6, NULL)"),
             {Money::parse(QStringLiteral("98765432109876.5"))->toDb(), Money::parse(QStringLiteral("1250.25"))->toDb(),
              Money::parse(QStringLiteral("-0.0001"))->toDb(),
              Money::parse(QStringLiteral("987654321098.7654"))->toDb()});
    const QString oldTitle = Session().fiscalYearTitle;
    // With the title at 1405 and the cards stored under 1403, a list that selected by title would
    // come out empty; two rows are expected below.
    Session().fiscalYearTitle = QStringLiteral("1405"); // the year's code is another
    const QTemporaryDir folder;
    const QByteArray oldHome = qgetenv("HOME");
    // HOME points to a temporary folder during the export and is put back once the workbook has
    // been read. The folder is deleted when the test ends, so the file must be read before that.
    qputenv("HOME", folder.path().toUtf8());
    auto *w = FormRegistry::get<TFormAmvalList>(QStringLiteral("FormAmvalList"));
    ASSERT_TRUE(w);
    activate(w);
    w->BitBtn1Click();
    ASSERT_EQ(w->list.rowCount(), 2);
    messages().clear();
    w->Button1Click();
    ASSERT_FALSE(messages().shown.isEmpty());
    // The path of the workbook is known only from the message the window shows, so that message is
    // asserted to exist first.
    const XlsxReadback book = readXlsx(WorkbookCheck::shownPath(messages().last()));
    qputenv("HOME", oldHome);
    if (!book.available)
        GTEST_SKIP() << "unzip is missing";
    EXPECT_EQ(WorkbookCheck::expectGrid(book, w->DBGrid1), 2 + 1 + 1);
    Session().fiscalYearTitle = oldTitle;
    EXPECT_EQ(book.text(QStringLiteral("A5")), QStringLiteral("1"));
    EXPECT_TRUE(book.isNumber(QStringLiteral("A5"))); // the card's number
    // the item code as typed, its zero in front
    EXPECT_EQ(book.text(QStringLiteral("B5")), QStringLiteral("07001"));
    // As a number cell the code 07001 would turn into 7001, so it must be stored as text.
    EXPECT_FALSE(book.isNumber(QStringLiteral("B5")));
    // the rate as a number with its decimals
    EXPECT_EQ(book.text(QStringLiteral("G5")), QStringLiteral("12.5"));
    EXPECT_TRUE(book.isNumber(QStringLiteral("G5")));
}

} // namespace
