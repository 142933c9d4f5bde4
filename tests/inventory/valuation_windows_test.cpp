// What only the valuation and undo windows do: the opener, the voucher
// panel shown after a clean check and hidden again when the date changes,
// the list of rows without account opened after a run, and the undo
// window's latest run and its confirmation.

#include "ModuleWindowsTest.h"
#include "Session.h"
#include "WorkbookCheck.h"
#include "Unit_bank_hesabdari.h"
#include "valuation_fixture.h"
#include "valuation/ValuationTexts.h"
#include "windows/FormRegistry.h"
#include "windows/InventoryForms.h"
#include "windows/UnitBarghasht_ghaymat_gozri.h"
#include "windows/Unit_operation.h"
#include "windows/Unit_ghaymat_gozri.h"
#include "windows/Unit_list_error.h"
#include "windows/menu/MenuCommands.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Drives the windows as a user would, on a tiny stock, and compares their fields, the messages
// shown and the database tables. The fixture opens the year, fills the session, registers the
// forms and stores one item, 2 for 10 rials, with one confirmed issue of 1. A test then opens a
// window, by menu command or from FormRegistry, types into its edits and calls the button handlers
// directly. State passes between windows through the database: the run marks lines with flag 3 and
// leaves rows in the error table, which the list window shows and the undo window's run is read
// back against.
class ValuationWindowsTest : public ModuleWindowsTest<StockDocumentTest> {
protected:
    void SetUp() override
    {
        // The base comes first: the calls below need the database and the session it prepares.
        ModuleWindowsTest::SetUp();
        openYear(QStringLiteral("1403/01/31"));
        Session().userCode = User;
        Session().currentDirectory = folder.path();
        Session().fiscalYearTitle = QStringLiteral("1403");
        RegisterInventoryForms();
        attachDataModules();
        stockItem(1000001, 501, 2, 10);
        document(31, 1, QStringLiteral("1403/01/02"), 2);
        stockLine(31, 1, 1, 1000001, 1, 0, 0);
        // Has no WHERE, so it must follow stockLine to reach the issue. With the credit side set
        // and the debit side left empty, a run still succeeds but reports exactly one line.
        Db::exec(db, QStringLiteral("UPDATE inout SET moeinbes = 1301")); // no debit account
    }
    // Removed with its contents when the fixture is destroyed, so files the windows write do not
    // outlive the test.
    QTemporaryDir folder;
};

TEST_F(ValuationWindowsTest, ACleanCheckOffersTheRunAndAnotherDateTakesTheOfferBack)
{
    // A leftover from an earlier check; opening the window must clear it, as the count of 0 below
    // shows.
    Db::exec(db, QStringLiteral("INSERT INTO error (anbar, note, error) VALUES (1, 'old', 0)"));
    ASSERT_TRUE(RunGeneratedCommand(nullptr, QStringLiteral("N801"), QStringLiteral("قيمت گذاري انبار مرکزي")));
    auto *w = FormRegistry::get<TForm_ghaymat_gozri>(QStringLiteral("Form_ghaymat_gozri"));
    ASSERT_TRUE(w);
    w->show();
    QApplication::setActiveWindow(w);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->warehouse(), 1);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("قيمت گذاري انبار مرکزي"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM error")), 0);
    w->DateEdit1->setText(QStringLiteral("1403/01/31"));
    w->BitBtn1Click();
    EXPECT_TRUE(messages().texts().contains(ValuationText::FirstPreparation));
    // The one issue, dated 1403/01/02, lies within the date.
    EXPECT_EQ(w->Edit5->text(), QStringLiteral("1"));
    ASSERT_FALSE(w->Panel1->isHidden());
    EXPECT_EQ(w->Edit6->text(), QStringLiteral(" مصرف از انبار مرکزي لغايت 1403/01/31"));
    // Another date: the panel goes until the next check.
    w->DateEdit1->setText(QStringLiteral("1403/01/01"));
    EXPECT_TRUE(w->Panel1->isHidden());
    // The handler is called directly although its panel is hidden, so it must itself decline to
    // run without a valid check.
    w->BitBtn2Click();
    EXPECT_EQ(vouchers(), 0);

    // A used number is refused; the run then lists its lines without account.
    w->DateEdit1->setText(QStringLiteral("1403/01/31"));
    w->BitBtn1Click();
    // Number 7 is taken only after the check. The refusal leaves that check usable: number 8 then
    // runs without another one.
    Db::exec(db,
             QStringLiteral("INSERT INTO list_asnad (r_year, sanad_no, flag, r_date, type_sanad) VALUES ('1403', 7, "
                            "'2', '1403/01/01', 0)"));
    w->Edit8->setText(QStringLiteral("7"));
    w->BitBtn2Click();
    EXPECT_EQ(messages().last(), ValuationText::VoucherNumberUsed);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inout WHERE flag = 3")), 0);
    w->Edit8->setText(QStringLiteral("8"));
    w->BitBtn2Click();
    EXPECT_TRUE(messages().texts().contains(ValuationText::RunDone));
    EXPECT_TRUE(w->Panel1->isHidden());
    EXPECT_TRUE(w->DateEdit1->text().isEmpty());
    // Looked up among the existing windows, because the run itself must have opened the list.
    auto *list = qobject_cast<TForm_list_error *>(FormRegistry::existing(QStringLiteral("Form_list_error")));
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->isVisible());
    ASSERT_EQ(list->rows().rowCount(), 1);
    EXPECT_EQ(list->rows().value(0, QStringLiteral("note")).toString(), ValuationText::NoLineDebit);
    EXPECT_EQ(list->rows().value(0, QStringLiteral("type_name")).toString(), QStringLiteral("حواله مصرف"));
    list->close();
    w->close();

    // The undo window offers run 8, asks first, and takes it back.
    ASSERT_TRUE(RunGeneratedCommand(nullptr, QStringLiteral("N821"), QStringLiteral("برگشت انبار مرکزي")));
    auto *u = FormRegistry::get<TFormBarghasht_ghaymat_gozri>(QStringLiteral("FormBarghasht_ghaymat_gozri"));
    ASSERT_TRUE(u);
    u->refresh();
    EXPECT_EQ(u->Edit1->text(), QStringLiteral("8"));
    EXPECT_FALSE(u->BitBtn2->isHidden());
    // The answer is set before the click that asks for it. A refusal leaves the issue valued,
    // still at flag 3; the second click, answered yes, takes it back.
    answer({false});
    u->BitBtn2Click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inout WHERE flag = 3")), 1);
    answer({true});
    u->BitBtn2Click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inout WHERE flag = 3")), 0);
    EXPECT_TRUE(messages().texts().contains(ValuationText::UndoDone));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM list_asnad WHERE sanad_no = 8")), 0);
    // Run 8 was the only one, so nothing is left to offer.
    EXPECT_TRUE(u->BitBtn2->isHidden());
    EXPECT_TRUE(u->Edit1->text().isEmpty());
    u->close();
}

TEST_F(ValuationWindowsTest, TheDocumentWindowsButtonConfirmsAndRecallsTheDocumentShown)
{
    document(11, 1, QStringLiteral("1403/01/05"), 1);
    stockLine(11, 1, 1, 1000001, 2, 150, 300, QStringLiteral("9"));
    // The command opens the window for receipts, type 11, matching the document stored above at
    // flag 1, not yet confirmed.
    ASSERT_TRUE(RunGeneratedCommand(nullptr, QStringLiteral("N218111"), QStringLiteral("رسيد خريد")));
    auto *w = FormRegistry::get<TForm_operation>(QStringLiteral("Form_operation"));
    ASSERT_TRUE(w);
    w->show();
    QApplication::setActiveWindow(w);
    QCoreApplication::processEvents();
    w->Edit1->setText(QStringLiteral("1"));
    w->namayesh();
    // Hint carries the state of the document shown, and the button acts on it: 1 confirms, 2
    // recalls.
    ASSERT_EQ(w->BitBtn10->property("Hint").toString(), QStringLiteral("1"));
    w->BitBtn10Click();
    EXPECT_EQ(flagOf(11, 1), 2);
    EXPECT_EQ(vouchers(), 1);
    // The single receipt line gives two voucher lines, found by the type in atf1.
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM mas_doc WHERE atf1 = 'Inout11' AND most_no = '1' AND note = '1'")),
        2);
    // Shown again as confirmed: the same button now recalls.
    ASSERT_EQ(w->BitBtn10->property("Hint").toString(), QStringLiteral("2"));
    w->BitBtn10Click();
    EXPECT_EQ(flagOf(11, 1), 1);
    // The recall removes the voucher along with the confirmation.
    EXPECT_EQ(vouchers(), 0);
    w->close();
}

} // namespace

namespace {

TEST_F(ValuationWindowsTest, TheErrorListWorkbookHoldsItsNumbersAsNumbers)
{
    // The numbers go in as text, and the second row has no type, so the export is tried on a row
    // without a type name too.
    Db::exec(
        db,
        QStringLiteral("INSERT INTO error (anbar, type, sanad_no, radif, code, kala, note, error) VALUES "
                       "(1, '31', '12', '3', '1000001', 'پيچ', ?, 1), (1, NULL, '7', '1', '1000002', 'مهره', ?, 2)"),
        {ValuationText::NoLineDebit, ValuationText::NoLineDebit});
    auto *list = FormRegistry::get<TForm_list_error>(QStringLiteral("Form_list_error"));
    ASSERT_TRUE(list);
    // With nullopt both rows are listed, though their error classes are 1 and 2.
    list->open(1, std::nullopt);
    ASSERT_EQ(list->rows().rowCount(), 2);
    // Emptied so that the last message is the export's own, from which the workbook's path is
    // read.
    messages().clear();
    const QByteArray oldHome = qgetenv("HOME");
    // Sends what is saved under the home directory to the temporary folder. HOME is put back right
    // after the click, before an ASSERT can leave the test early and pass the changed value on to
    // later ones.
    qputenv("HOME", folder.path().toUtf8());
    list->BitBtn1Click();
    qputenv("HOME", oldHome);
    ASSERT_FALSE(messages().shown.isEmpty());
    const XlsxReadback book = readXlsx(WorkbookCheck::shownPath(messages().last()));
    // Reading the workbook back needs unzip; by now the export has run and shown its message.
    if (!book.available)
        GTEST_SKIP() << "unzip is missing";
    WorkbookCheck::expectGrid(book, list->DBGrid1);
    // the type's name first, then the document, the line and the item, as numbers
    EXPECT_EQ(book.text(QStringLiteral("A4")), QStringLiteral("نوع سند"));
    // Row 4 holds the headings and the data starts at row 5: B5 is document 12, B6 document 7 of
    // the row without type.
    for (const char *cell : {"B5", "C5", "E5", "B6"}) {
        EXPECT_TRUE(book.isNumber(QString::fromLatin1(cell))) << cell;
    }
    EXPECT_EQ(book.text(QStringLiteral("B5")), QStringLiteral("12"));
    list->close();
}

} // namespace
