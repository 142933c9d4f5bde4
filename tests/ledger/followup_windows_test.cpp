// What only the follow-up windows do: the missing subsidiary refused at the
// prepare, the replacement's question, and the tracking list opened by its
// menu protocol.

#include "vouchers_fixture.h"

#include "LedgerWindowsTest.h"
#include "windows/followup/FollowUpForms.h"
#include "windows/followup/UnitListPaygiriAsnad.h"
#include "windows/followup/Unit_paygiri.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

#include "WorkbookCheck.h"

using namespace Vouchers;

// These tests drive the follow-up windows by filling their fields, calling their actions or
// clicking their buttons, and then reading the grids, the database and the written workbooks.
// Messages and questions go to a recorder, which keeps the texts and supplies the answers, so no
// dialog waits for a user. The windows take the user, the day and the year's title from the shared
// Session, which each test sets before preparing a list.
class FollowUpWindowsTest : public LedgerWindowsTest<VoucherTest> {
protected:
    void registerForms() override { RegisterFollowUpForms(); }
    // Writes the whole voucher at once, so a number can be used only once in a test. No date is
    // passed; the fixture's own, 1402/02/02, is what the tracking test reads back.
    void post(int number, const QString &moein, const QString &tafsily, qint64 debit, qint64 credit,
              const QString &ref = {})
    {
        VoucherService s(db, User);
        Line l = amountLine(moein, tafsily, debit, credit);
        if (!ref.isEmpty())
            l.mostNo = ref;
        s.appendVoucher(newHead(number, FlagTemporary), {l});
    }
};

TEST_F(FollowUpWindowsTest, PrepareAsksForTheSubsidiaryAndTheReplacementIsConfirmed)
{
    Session().userCode = User;
    // The session outlives the test, so the old day is kept and put back at the end.
    const QString today = Session().todayDate;
    Session().todayDate = QStringLiteral("1402/12/29");
    post(2, QStringLiteral("1102"), QStringLiteral("00012"), 900, 0);
    auto *form = FormRegistry::get<TForm_paygiri>(QStringLiteral("Form_paygiri"));
    ASSERT_TRUE(form);
    form->prepare();
    EXPECT_EQ(recorder().texts(), QStringList{FollowUp::Text::NoMoein});
    EXPECT_EQ(form->DBGrid1->model()->rowCount(), 0);

    // Drops the refusal just checked, so that it does not mix with later messages.
    recorder().clear();
    form->sEdit1->setText(QStringLiteral("1102"));
    // An emptied limit is filled in by prepare as 0, and the date field takes the session's day.
    form->sEdit2->clear();
    form->prepare();
    EXPECT_EQ(form->sEdit2->text(), QStringLiteral("0"));
    EXPECT_EQ(form->sEdit3->text(), QStringLiteral("1402/12/29"));
    ASSERT_EQ(form->DBGrid1->model()->rowCount(), 1);
    EXPECT_EQ(form->DBGrid1->model()->index(0, 2).data().toString(), QStringLiteral("12"));

    form->Edit2->setText(QStringLiteral("13"));
    // Answers the question with no: the line of 12 must stay as it is. The second round answers
    // yes and the same line moves to 13.
    recorder().answers = {false};
    form->replaceChosen();
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM mas_doc WHERE tafsily = '00012'")).toInt(), 1);
    recorder().answers = {true};
    form->replaceChosen();
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM mas_doc WHERE tafsily = '00013'")).toInt(), 1);
    delete form;
    Session().todayDate = today;
}

TEST_F(FollowUpWindowsTest, TrackingListShowsTheClearingDate)
{
    post(2, QStringLiteral("1102"), QStringLiteral("00012"), 5000000, 0, QStringLiteral("123"));
    post(3, QStringLiteral("1102"), QStringLiteral("00012"), 0, 5000000, QStringLiteral("123"));
    // Opens the list as the menu does, for receivables on 1102: the debit of voucher 2 is the
    // cheque and the credit of voucher 3 its clearing, so one row is expected.
    ShowDocumentFollowUp(QStringLiteral("لیست پیگیری اسناد دریافتنی"), QStringLiteral("Daryaftani"),
                         QStringLiteral("1102"));
    auto *form = FormRegistry::get<TFormListPaygiriAsnad>(QStringLiteral("FormListPaygiriAsnad"));
    ASSERT_TRUE(form);
    form->clearedOptions[1]->setChecked(true);
    form->prepare();
    ASSERT_EQ(form->rows().size(), 1);
    EXPECT_EQ(form->DBGrid2->model()->index(0, 8).data().toString(), QStringLiteral("1402/02/02"));
    EXPECT_EQ(form->DBGrid2->model()->index(0, 7).data().toString(), QStringLiteral("3"));
    form->close();
}

TEST_F(FollowUpWindowsTest, FollowUpWorkbooksHoldTheWholeAmountsAsNumbers)
{
    // Detail 12: a cheque of 987,654,321,098.25 rials, the whole figure in
    // the balances and in the cheque list.
    Session().userCode = User;
    const QString today = Session().todayDate;
    Session().todayDate = QStringLiteral("1402/12/29");
    const QString title = Session().fiscalYearTitle;
    Session().fiscalYearTitle = QStringLiteral("1405"); // the year's code is another
    post(2, QStringLiteral("1102"), QStringLiteral("00012"), 1, 0, QStringLiteral("123"));
    // Amounts are stored in ten-thousandths of a rial, so 9876543210982500 is 987,654,321,098.25.
    // post() takes whole rials only, hence the direct update.
    Db::exec(db, QStringLiteral("UPDATE mas_doc SET bedehkar = ? WHERE sanad_no = 2"), {qlonglong(9876543210982500)});
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    // Points the home directory at a temporary one, so that files saved there vanish with the
    // test.
    qputenv("HOME", home.path().toUtf8());
    // The path of the workbook is taken from the message shown after the click, so older messages
    // are cleared first. If the workbook cannot be unpacked, the comparison with the grid is left
    // out.
    auto written = [&](QAbstractButton *button, QTableView *grid) {
        recorder().clear();
        button->click();
        EXPECT_FALSE(recorder().shown.isEmpty());
        const XlsxReadback book =
            readXlsx(WorkbookCheck::shownPath(recorder().shown.isEmpty() ? QString() : recorder().last()));
        if (book.available)
            WorkbookCheck::expectGrid(book, grid);
        return book;
    };

    auto *form = FormRegistry::get<TForm_paygiri>(QStringLiteral("Form_paygiri"));
    ASSERT_TRUE(form);
    form->sEdit1->setText(QStringLiteral("1102"));
    form->prepare();
    ASSERT_EQ(form->DBGrid1->model()->rowCount(), 1);
    const XlsxReadback balances = written(form->Button1, form->DBGrid1);
    ShowDocumentFollowUp(QStringLiteral("لیست پیگیری اسناد دریافتنی"), QStringLiteral("Daryaftani"),
                         QStringLiteral("1102"));
    auto *list = FormRegistry::get<TFormListPaygiriAsnad>(QStringLiteral("FormListPaygiriAsnad"));
    ASSERT_TRUE(list);
    list->prepare();
    ASSERT_EQ(list->rows().size(), 1);
    const XlsxReadback cheques = written(list->Button1, list->DBGrid2);
    qputenv("HOME", oldHome);
    if (!balances.available)
        GTEST_SKIP() << "unzip is missing";
    // Collects only the cells typed as numbers; an amount written as text would not be found.
    auto numbers = [](const XlsxReadback &book) {
        QStringList out;
        for (auto c = book.cells.cbegin(); c != book.cells.cend(); ++c)
            if (book.isNumber(c.key()))
                out << c.value();
        return out;
    };
    // With no credit, the balance equals the debit, so the figure has to appear exactly twice.
    EXPECT_EQ(numbers(balances).count(QStringLiteral("987654321098.25")), 2); // debit and balance
    EXPECT_TRUE(numbers(cheques).contains(QStringLiteral("987654321098.25")));
    delete form;
    list->close();
    Session().todayDate = today;
    Session().fiscalYearTitle = title;
}
