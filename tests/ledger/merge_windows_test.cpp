// What only the windows do: the find command's panel on the main window and
// its messages, and the detail-account inquiry loading on its hand-over.

#include "vouchers_fixture.h"

#include "LedgerWindowsTest.h"
#include "Session.h"
#include "Settings.h"
#include "WorkbookCheck.h"
#include "Unit_bank_hesabdari.h"
#include "vouchers/VoucherSearch.h"
#include "windows/FormRegistry.h"
#include "windows/inquiry/Unit_hesab_moein_for_tafsily.h"
#include "windows/kit/PopupPanel.h"
#include "windows/vouchers/Unit_sanad_eftetahieh.h"
#include "windows/vouchers/VoucherMergeForms.h"
#include "windows/vouchers/VoucherSearchPanels.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTableView>

using namespace Vouchers;

class MergeWindowsTest : public LedgerWindowsTest<VoucherTest> {
protected:
    void registerForms() override { RegisterVoucherMergeForms(); }
    // Appends a voucher of two lines: the debit on the given account and the same amount in credit
    // on 1101, without a detail account. Since each line has one side only, a later update can
    // pick the line by `bedehkar <> 0` or `bestankar <> 0`.
    void voucher(int number, const QString &flag, const QString &moein, const QString &tafsily, qint64 debit)
    {
        const Head h = newHead(number, flag);
        Line a;
        a.moein = moein;
        a.tafsily = tafsily;
        // `debit` is in whole rials, so a fraction can only be put in afterwards by SQL.
        a.debit = Money::fromRials(debit);
        Line b;
        b.moein = QStringLiteral("1101");
        b.credit = Money::fromRials(debit);
        VoucherService(db, User).appendVoucher(h, {a, b});
    }
};

TEST_F(MergeWindowsTest, FindShowsItsPanelOrItsMessage)
{
    voucher(4, FlagTemporary, QStringLiteral("1102"), QStringLiteral("00012"), 10);
    QWidget owner;
    owner.resize(800, 600);
    struct Case {
        QString typed;
        QString message; // empty: the panel shows the voucher
    };
    // A Persian digit finds voucher 4 as a Latin one would; 9 is a number without a voucher, and
    // "4;" is no number at all, so the two failures have different messages.
    for (const Case &c :
         {Case{QStringLiteral("۴"), {}}, Case{QStringLiteral("9"), SearchText::notFound(Isolate(QStringLiteral("9")))},
          Case{QStringLiteral("4;"), SearchText::BadNumber}}) {
        // Clearing comes before the answer is set, so the texts checked below are those of this
        // search.
        recorder().clear();
        recorder().textAnswers = {c.typed};
        FindVoucher(&owner);
        auto *panel = owner.findChild<Kit::PopupPanel *>(QStringLiteral("Panel13"));
        // The panel must exist after a failed search as well, as its hidden state is checked then.
        ASSERT_TRUE(panel);
        if (c.message.isEmpty()) {
            EXPECT_EQ(recorder().texts(), QStringList{SearchText::FindPrompt}); // the question only
            // The test never shows `owner`, so `isVisible()` would say little about a child of it;
            // `isHidden()` tells the panel's own state.
            EXPECT_FALSE(panel->isHidden());
            ASSERT_EQ(panel->grid()->model()->rowCount(), 1);
            EXPECT_EQ(panel->grid()->model()->index(0, 1).data().toString(), QStringLiteral("4"));
            EXPECT_EQ(panel->grid()->model()->index(0, 3).data().toString(), QStringLiteral("موقت"));
            // Hidden again for the next cases: left open, the panel would fail their check
            // although their own search had not shown it.
            panel->hide();
        } else {
            EXPECT_EQ(recorder().last(), c.message);
            EXPECT_TRUE(panel->isHidden());
        }
    }
}

TEST_F(MergeWindowsTest, DetailInquiryLoadsOnItsHandOver)
{
    voucher(4, FlagTemporary, QStringLiteral("1102"), QStringLiteral("00012"), 10);
    // An issued voucher on another subsidiary: 2101 must stay out, which leaves one row.
    voucher(5, FlagIssued, QStringLiteral("2101"), QStringLiteral("00012"), 10);
    // The detail account is handed over as "12", while the lines hold "00012".
    ShowDetailAccountMoeins(QStringLiteral("12"), QStringLiteral("علي"));
    // The form is fetched only after the hand-over and the test never loads it, so its rows show
    // that the hand-over did.
    auto *form = FormRegistry::get<TForm_hesab_moein_for_tafsily>(QStringLiteral("Form_hesab_moein_for_tafsily"));
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->Label4->text(), QStringLiteral("2"));
    ASSERT_EQ(form->DBGrid1->model()->rowCount(), 1);
    EXPECT_EQ(form->DBGrid1->model()->index(0, 0).data().toString(), QStringLiteral("1102"));
    form->close();
}

TEST_F(MergeWindowsTest, DetailInquiryWorkbookHoldsTheWholeAmounts)
{
    // detail 12 owes near 10^14 rials with its fraction on one subsidiary and
    // 1,250.25 on another
    voucher(4, FlagTemporary, QStringLiteral("1102"), QStringLiteral("00012"), 10);
    voucher(5, FlagTemporary, QStringLiteral("2101"), QStringLiteral("00012"), 10);
    // Changes the debit line alone; the line on 1101 keeps its 10 rials, which does not matter
    // here because it has no detail account.
    Db::exec(db, QStringLiteral("UPDATE mas_doc SET bedehkar = ? WHERE sanad_no = 4 AND bedehkar <> 0"),
             {qlonglong(987654321098765000)});
    Db::exec(db, QStringLiteral("UPDATE mas_doc SET bedehkar = ? WHERE sanad_no = 5 AND bedehkar <> 0"),
             {qlonglong(12502500)});
    const QString title = Session().fiscalYearTitle;
    Session().fiscalYearTitle = QStringLiteral("1405"); // the year's code is another
    ShowDetailAccountMoeins(QStringLiteral("12"), QStringLiteral("علي"));
    auto *form = FormRegistry::get<TForm_hesab_moein_for_tafsily>(QStringLiteral("Form_hesab_moein_for_tafsily"));
    ASSERT_TRUE(form);
    ASSERT_EQ(form->DBGrid1->model()->rowCount(), 2);
    // The click is passed as a function, and the workbook that comes of it is read back and
    // returned.
    const XlsxReadback book = WorkbookCheck::exported(recorder(), [&] { form->Button1->click(); });
    if (!book.available)
        GTEST_SKIP() << "unzip is missing";
    EXPECT_EQ(WorkbookCheck::expectGrid(book, form->DBGrid1), 2 * 4); // the four amounts of each
    const QStringList numbers = WorkbookCheck::numbers(book);
    // On 1102 the amount stands twice, as the debit sum and as the debit balance. 2101 has credit
    // nature, so its balance is -1250.25 and the plain figure is looked for without a count.
    EXPECT_EQ(numbers.count(QStringLiteral("98765432109876.5")), 2);
    EXPECT_TRUE(numbers.contains(QStringLiteral("1250.25")));
    Session().fiscalYearTitle = title;
    form->close();
}

TEST_F(MergeWindowsTest, OpeningVoucherWorkbookHoldsTheWholeAmounts)
{
    // a permanent account owing near 10^14 rials with its fraction against
    // another of the same general account
    Db::exec(db, QStringLiteral("UPDATE kol SET TYPE_KOL = 2 WHERE code = '11'"));
    // The credit goes to 1101, so both lines fall under general account 11, the one changed above.
    voucher(4, FlagTemporary, QStringLiteral("1102"), QStringLiteral("00012"), 10);
    Db::exec(db, QStringLiteral("UPDATE mas_doc SET bedehkar = ? WHERE sanad_no = 4 AND bedehkar <> 0"),
             {qlonglong(987654321098765000)});
    // Both sides get the same amount, so this voucher still balances after the updates.
    Db::exec(db, QStringLiteral("UPDATE mas_doc SET bestankar = ? WHERE sanad_no = 4 AND bestankar <> 0"),
             {qlonglong(987654321098765000)});
    const QString title = Session().fiscalYearTitle;
    Session().fiscalYearTitle = QStringLiteral("1405"); // the year's code is another
    auto *form = FormRegistry::get<TForm_sanad_eftetahieh>(QStringLiteral("Form_sanad_eftetahieh"));
    ASSERT_TRUE(form);
    // There is no hand-over in this test, so the form is loaded by hand before its rows are
    // counted.
    form->load();
    ASSERT_EQ(form->DBGrid1->model()->rowCount(), 2);
    const XlsxReadback book = WorkbookCheck::exported(recorder(), [&] { form->Button1->click(); });
    if (!book.available)
        GTEST_SKIP() << "unzip is missing";
    EXPECT_EQ(WorkbookCheck::expectGrid(book, form->DBGrid1), 2 * 2); // debit and credit of each
    const QStringList numbers = WorkbookCheck::numbers(book);
    // Once as the debit of 1102 and once as the credit of 1101.
    EXPECT_EQ(numbers.count(QStringLiteral("98765432109876.5")), 2);
    Session().fiscalYearTitle = title;
    form->close();
}
