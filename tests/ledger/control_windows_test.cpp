// What only the windows do: the control runs on opening and releases the
// lock when it closes, the review in view mode changes nothing, and the
// final registration reports its end only after the commit.

#include "control_fixture.h"

#include "windows/FormRegistry.h"
#include "KeyInput.h"
#include "MessageWatch.h"
#include "LedgerWindowsTest.h"
#include "Session.h"
#include "Settings.h"
#include "Unit_bank_hesabdari.h"
#include "control/ControlTexts.h"
#include "windows/control/LedgerControlForms.h"
#include "windows/control/Unit_residegi_asnad.h"
#include "windows/control/Unit_sabte_ghatei_asnad.h"
#include "windows/control/unit_control_asnad_movaghat.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTableView>
#include <QTemporaryDir>

#include "WorkbookCheck.h"

using namespace ControlText;

namespace {
// Sends a bare press straight to w and returns once its handler has run, so the checks that follow
// see the result. There is no release and the event carries no text, so this suits keys that act
// as commands, not typing.
void keyClick(QWidget *w, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}
} // namespace

// The voucher helpers and the recorded messages come from the two bases. A window is found by its
// registered name after registerForms, so a form added here must be registered there before form()
// can return it. The pointer is borrowed from the registry: tests check it for null and don't
// delete it.
class ControlWindowsTest : public LedgerWindowsTest<ControlTest> {
protected:
    void registerForms() override { RegisterLedgerControlForms(); }
    template <class T> static T *form(const char *name) { return FormRegistry::get<T>(QLatin1String(name)); }
};

TEST_F(ControlWindowsTest, ControlRunsOnOpeningRegistersAndReleasesTheLock)
{
    voucher(3, QStringLiteral("1"), QStringLiteral("1403/02/01"), pair());
    // A single debit of 10 with no credit can't balance, so this voucher must fail the control,
    // while the pair in voucher 3 passes.
    voucher(4, QStringLiteral("1"), QStringLiteral("1403/02/01"), {{"1101", "00000", 10, 0}});
    auto *control = form<TForm_control_asnad_movaghat>("Form_control_asnad_movaghat");
    ASSERT_TRUE(control);

    // A voucher that fails: the check list is offered, not registration.
    control->setVoucher(4);
    control->show();
    // Lets work queued by show() run before the checks, since the control starts with the opening
    // and not with setVoucher.
    QApplication::processEvents();
    EXPECT_TRUE(control->holdsLock());
    EXPECT_TRUE(control->Button1->isVisible());
    EXPECT_FALSE(control->Button2->isVisible());
    EXPECT_EQ(control->Edit3->text(), QStringLiteral("1"));
    keyClick(control->Edit2, Qt::Key_F2);
    EXPECT_TRUE(control->Panel6->isVisible());
    EXPECT_EQ(control->t_error.rowCount(), 1);
    // The lock is looked up in the database right after reject() returns, so it must be released
    // by the closing itself and not by some later event.
    control->reject();
    EXPECT_FALSE(lockSet(db)) << "closing releases the lock";

    // A sound voucher: registered, the lock released, the next one offered.
    int registered = 0;
    QObject::connect(control, &TForm_control_asnad_movaghat::voucherRegistered, control,
                     [&](int number, int) { registered = number; });
    // The same window object is used again: a new number and a new show() must start a fresh
    // control, with nothing left of the failed run.
    control->setVoucher(3);
    control->show();
    QApplication::processEvents();
    ASSERT_TRUE(control->Button2->isVisible());
    control->Button2->click();
    EXPECT_FALSE(control->isVisible());
    EXPECT_EQ(registered, 3);
    // Voucher 3 has moved from flag 1 to 2, and voucher 4 failed its control and kept flag 1, so 4
    // is the next to offer. An empty optional would fail here too.
    EXPECT_EQ(control->nextIssued(), std::optional<int>(4));
    EXPECT_EQ(headFlag(3), QStringLiteral("2"));
    EXPECT_FALSE(lockSet(db));
}

TEST_F(ControlWindowsTest, OpeningAfterTheServerDroppedTheConnectionReopensIt)
{
    if (!TestDb::usingPostgres())
        GTEST_SKIP() << "SQLite has no server";
    // Stored before the connection is cut, so that the opening has a sound voucher to control.
    voucher(3, QStringLiteral("1"), QStringLiteral("1403/02/01"), pair());
    auto *control = form<TForm_control_asnad_movaghat>("Form_control_asnad_movaghat");
    ASSERT_TRUE(control);
    TestDb::cutConnection(db);
    // Something else (the heartbeat) met the loss first.
    EXPECT_THROW(Db::exec(db, QStringLiteral("SELECT 1")), DbConnectionLost);
    // Earlier messages are dropped so that the empty list expected below speaks for the opening
    // alone: the reconnection must be silent, and still end with the lock held and registration
    // offered.
    messages().clear();
    control->setVoucher(3);
    control->show();
    QApplication::processEvents();
    EXPECT_TRUE(control->holdsLock());
    EXPECT_TRUE(control->Button2->isVisible());
    EXPECT_TRUE(messages().texts().isEmpty()) << messages().last().toStdString();
    control->reject();
}

TEST_F(ControlWindowsTest, ViewModeChangesNothing)
{
    voucher(5, QStringLiteral("2"), QStringLiteral("1403/02/01"), pair());
    Settings::setCurrentValue(QStringLiteral("residegi"), false);
    // The letter picks the mode: N gives the view title and hides Button1, R further down gives
    // the review title and shows it.
    ShowVoucherReview(5, QStringLiteral("N"));
    auto *review = form<TForm_residegi_asnad>("Form_residegi_asnad");
    ASSERT_TRUE(review);
    // Called by hand so that loading doesn't depend on the platform activating the window.
    review->loadOnActivation();
    EXPECT_EQ(review->titr->text(), ViewTitle);
    EXPECT_FALSE(review->Button1->isVisible());
    EXPECT_EQ(review->Edit7->text(), StateTemporary);
    // The ways to change the voucher are tried in a row: the Insert key, the mark action on a
    // selected line, the confirming method itself and the title click. Hiding the button is not
    // enough, because the method is called directly. The database is read after all four, and must
    // still hold flag 2 and no marks.
    keyClick(review->Edit1, Qt::Key_Insert);
    review->DBGrid1->selectRow(0);
    review->N3->trigger();
    review->ConfirmReviewedVoucher();
    // An answer is ready for the prompt, so the hidden mode staying closed can't be put down to a
    // missing reply.
    messages().textAnswers = {QStringLiteral("36079945831")};
    review->titrClick();
    EXPECT_FALSE(review->hiddenMode());
    // An answer left unused in view mode must not be taken by a later prompt.
    messages().textAnswers.clear();
    EXPECT_EQ(headFlag(5), QStringLiteral("2"));
    EXPECT_EQ(marks(5), QStringLiteral("--"));

    // Review mode: Insert confirms after the question, the marks work.
    ShowVoucherReview(5, QStringLiteral("R"));
    EXPECT_EQ(review->titr->text(), ReviewTitle);
    EXPECT_TRUE(review->Button1->isVisible());
    messages().answers = {true};
    // With the question answered yes, the same key that did nothing in view mode now moves the
    // flag from 2 to 3, and the state shown in the window follows.
    keyClick(review->Edit1, Qt::Key_Insert);
    EXPECT_EQ(headFlag(5), QStringLiteral("3"));
    EXPECT_EQ(review->Edit7->text(), StateConfirmed);
    review->N3->trigger();
    EXPECT_EQ(marks(5), QStringLiteral("11"));
    review->close();
}

// The hidden edit mode opens for the access code in any digit form and for
// nothing else, without a word either way.
TEST_F(ControlWindowsTest, HiddenEditOpensForTheCodeInEveryDigitForm)
{
    voucher(5, QStringLiteral("2"), QStringLiteral("1403/02/01"), pair());
    Db::exec(db, QStringLiteral("UPDATE setting SET access_code = '4321'"));
    auto *review = form<TForm_residegi_asnad>("Form_residegi_asnad");
    ASSERT_TRUE(review);
    // The wrong code comes first, while the hidden mode has not yet been opened. The next two look
    // alike but use different characters, Persian digits (U+06F4 for four) and Arabic ones
    // (U+0664), and both must match the stored 4321.
    const struct {
        QString typed;
        bool opens;
    } cases[] = {{QStringLiteral("1234"), false},
                 {QStringLiteral("۴۳۲۱"), true},
                 {QStringLiteral("٤٣٢١"), true},
                 {QStringLiteral("4321"), true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        ShowVoucherReview(5, QStringLiteral("R"));
        review->loadOnActivation();
        messages().clear();
        messages().textAnswers = {c.typed};
        review->titrClick();
        EXPECT_EQ(review->hiddenMode(), c.opens);
        EXPECT_EQ(messages().texts(), QStringList{AccessCodePrompt}) << "the question alone";
        review->close(); // closing leaves the hidden mode
    }
}

// A search that finds nothing leaves no part of the voucher shown before;
// a line of an account without a reference label shows no lone ":".
TEST_F(ControlWindowsTest, ReviewShowsOneVoucherWholeOrNone)
{
    Db::exec(db, QStringLiteral("UPDATE moein SET mdes = NULL WHERE code = '2101'"));
    voucher(5, QStringLiteral("2"), QStringLiteral("1403/02/01"), {{"2101", "00000", 10, 0}, {"1101", "00000", 0, 10}});
    // 4 differs from both voucher numbers used here, 5 and 9, so a 4 still in Label17 after the
    // failed search can only be left from the old voucher.
    Db::exec(db, QStringLiteral("UPDATE list_asnad SET sanad1 = 4 WHERE sanad_no = 5"));
    ShowVoucherReview(5, QStringLiteral("R"));
    auto *review = form<TForm_residegi_asnad>("Form_residegi_asnad");
    ASSERT_TRUE(review);
    review->loadOnActivation();
    ASSERT_EQ(review->sLabel1->text(), QStringLiteral("سند 5"));
    review->DBGrid1->selectRow(0);
    // Makes sure the selected line is the one on 2101, whose label was set to NULL; on the other
    // line the check for a colon would prove nothing.
    EXPECT_EQ(review->t_mas_doc.value(0, QStringLiteral("moein")).toString(), QStringLiteral("2101"));
    EXPECT_FALSE(review->LabelMdes->text().contains(QLatin1Char(':')));

    // F3 starts the search, the number is entered after it, and Return runs it. The number
    // searched for stays in the field even when nothing is found.
    keyClick(review->Edit1, Qt::Key_F3);
    review->Edit1->setText(QStringLiteral("9"));
    keyClick(review->Edit1, Qt::Key_Return);
    EXPECT_EQ(messages().last(), VoucherNotFound);
    EXPECT_EQ(review->Edit1->text(), QStringLiteral("9"));
    for (const QString &shown :
         {review->Edit2->text(), review->Edit3->text(), review->Edit7->text(), review->sLabel1->text()})
        EXPECT_TRUE(shown.isEmpty()) << shown.toStdString();
    EXPECT_FALSE(review->Label17->text().contains(QLatin1Char('4')));
    // The total goes back to a written zero, not to an empty label; it stood for a debit of 10
    // before.
    EXPECT_EQ(review->Label6->text(), TotalDebitPrefix + QStringLiteral("0"));
    EXPECT_EQ(review->t_mas_doc.rowCount(), 0);
    review->close();
}

TEST_F(ControlWindowsTest, ReviewWorkbookHoldsTheShownColumnsAndTheAmountsAsStored)
{
    // A debit of 987,654,321,098.25 rials under a long description, a
    // credit of 10^14; the year known as 1405 under another code.
    voucher(5, QStringLiteral("2"), QStringLiteral("1403/02/01"),
            {{"2101", "00000", 0, 0}, {"1101", "00000", 0, 100000000000000}});
    const QString name = QString(QStringLiteral("تسويه حساب خريد مواد اوليه ")).repeated(3).trimmed();
    // The column holds ten-thousandths of a rial: 9876543210982500 / 10000 = 987654321098.25, the
    // text looked for in the workbook. It replaces the debit of 0 given above.
    Db::exec(db, QStringLiteral("UPDATE mas_doc SET bedehkar = ?, name = ? WHERE sanad_no = 5 AND radif = 1"),
             {qlonglong(9876543210982500), name});
    // The session is shared by the whole process, so the title is kept and put back at the end for
    // the tests that follow.
    const QString savedTitle = Session().fiscalYearTitle;
    Session().fiscalYearTitle = QStringLiteral("1405");
    ShowVoucherReview(5, QStringLiteral("R"));
    auto *review = form<TForm_residegi_asnad>("Form_residegi_asnad");
    ASSERT_TRUE(review);
    review->loadOnActivation();
    ASSERT_EQ(review->t_mas_doc.rowCount(), 2);

    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    // Points the home folder at a temporary one while the workbook is written, and is put back
    // straight after. The folder goes when the test ends, so the workbook is read before that.
    qputenv("HOME", home.path().toUtf8());
    messages().clear();
    review->BitBtn2Click();
    qputenv("HOME", oldHome);
    ASSERT_FALSE(messages().shown.isEmpty());
    // The path is taken from the last message, so the window must name the file it wrote.
    const XlsxReadback book = readXlsx(WorkbookCheck::shownPath(messages().last()));
    if (book.available) {
        EXPECT_GE(WorkbookCheck::expectGrid(book, review->DBGrid1), 3);
        const QStringList values = book.cells.values();
        // Amounts are compared as stored text: the fraction must survive, and 10^14 must not turn
        // into a form such as 1E+14.
        EXPECT_TRUE(values.contains(QStringLiteral("987654321098.25")));
        EXPECT_TRUE(values.contains(QStringLiteral("100000000000000")));
        EXPECT_TRUE(values.contains(name));
    }
    Session().fiscalYearTitle = savedTitle;
    review->close();
}

// The review's "does not exist" box stands over an empty window.
TEST_F(ControlWindowsTest, ReviewNotFoundBoxStandsOverAnEmptyWindow)
{
    voucher(5, QStringLiteral("2"), QStringLiteral("1403/02/01"), {{"2101", "00000", 10, 0}, {"1101", "00000", 0, 10}});
    ShowVoucherReview(5, QStringLiteral("R"));
    auto *review = form<TForm_residegi_asnad>("Form_residegi_asnad");
    ASSERT_TRUE(review);
    review->loadOnActivation();
    ASSERT_EQ(review->sLabel1->text(), QStringLiteral("سند 5"));
    QStringList behindTheBox;
    // The callback runs when the box appears, so it records what stands behind it at that moment
    // and not after it closes. Two empty texts and no rows join to "0"; the old voucher would have
    // left its title and a row count of 2. The one-entry list also proves a single box.
    MessageWatch watch([&](const QString &) {
        behindTheBox << review->Edit2->text() + review->sLabel1->text() + QString::number(review->t_mas_doc.rowCount());
    });
    keyClick(review->Edit1, Qt::Key_F3);
    review->Edit1->setText(QStringLiteral("9"));
    keyClick(review->Edit1, Qt::Key_Return);
    EXPECT_EQ(behindTheBox, QStringList{QStringLiteral("0")});
}

TEST_F(ControlWindowsTest, FinalRegistrationReportsOnlyWhatWasCommitted)
{
    // Voucher 7 is confirmed and dated the 10th, voucher 2 is still temporary and dated the 20th.
    // Up to the 31st one voucher blocks registration; up to the 15th none does.
    voucher(7, QStringLiteral("3"), QStringLiteral("1403/01/10"), pair());
    voucher(2, QStringLiteral("2"), QStringLiteral("1403/01/20"), pair());
    auto *final = form<TForm_sabte_ghatei_asnad>("Form_sabte_ghatei_asnad");
    ASSERT_TRUE(final);
    final->show();
    final->Edit1->setText(QStringLiteral("1403/01/31"));
    final->BitBtn1Click();
    EXPECT_FALSE(final->Panel3->isVisible()) << "a temporary voucher up to the day";
    EXPECT_EQ(final->LabelUncontrolled->text(), QStringLiteral("1"));

    final->Edit1->setText(QStringLiteral("1403/01/15"));
    final->BitBtn1Click();
    ASSERT_TRUE(final->Panel3->isVisible());

    // The day changed after preparing: counted again, refused, nothing said of success.
    final->Edit1->setText(QStringLiteral("1403/01/31"));
    messages().clear();
    // The question is answered yes, so the refusal must come from the new count and not from the
    // user.
    messages().answers = {true};
    final->BitBtn2Click();
    EXPECT_FALSE(messages().texts().contains(FinalizeDone));
    EXPECT_EQ(headFlag(7), QStringLiteral("3"));
    EXPECT_FALSE(final->Panel3->isVisible());

    final->Edit1->setText(QStringLiteral("1403/01/15"));
    // The refusal hid the panel, so the day has to be prepared again before registering.
    final->BitBtn1Click();
    messages().clear();
    messages().answers = {true};
    final->BitBtn2Click();
    EXPECT_EQ(messages().last(), FinalizeDone);
    // Final registration renumbers: voucher 7 is now found under number 1, with flag 4, and the
    // label shows 1 as the last final number.
    EXPECT_EQ(headFlag(1), QStringLiteral("4"));
    EXPECT_EQ(final->Gauge1->value(), final->Gauge1->maximum());
    EXPECT_EQ(final->LabelLastFinalNo->text(), QStringLiteral("1"));
    final->close();
}

TEST_F(ControlWindowsTest, FinalRegistrationRunsAndClosesFromTheKeyboard)
{
    voucher(7, QStringLiteral("3"), QStringLiteral("1403/01/10"), pair());
    voucher(2, QStringLiteral("2"), QStringLiteral("1403/01/20"), pair());
    auto *final = form<TForm_sabte_ghatei_asnad>("Form_sabte_ghatei_asnad");
    ASSERT_TRUE(final);
    final->show();
    // Qt reports a focus widget only within the active window, so the focus check below needs
    // this.
    QApplication::setActiveWindow(final);
    // the day in Persian digits, Enter, "مرتب نمودن", Enter
    final->Edit1->clear();
    TypeText(final->Edit1, QStringLiteral("۱۴۰۳/۰۱/۱۵"));
    // The Persian digits must already be Latin ones in the field, before Enter is pressed.
    EXPECT_EQ(final->Edit1->text(), QStringLiteral("1403/01/15"));
    PressKey(final->Edit1, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), final->BitBtn1);
    PressKey(final->BitBtn1, Qt::Key_Return);
    EXPECT_TRUE(final->Panel3->isVisible()) << messages().last().toStdString();

    // Escape with a button focused closes the window
    final->BitBtn2->setFocus();
    // The key goes to the button, which has no use for it, and must still reach the window.
    PressKey(final->BitBtn2, Qt::Key_Escape);
    EXPECT_FALSE(final->isVisible());
}
