// The account inquiry's windows as a user sends them to a workbook: every
// figure read back as stored, under the titles the grid shows.

#include "LedgerWindowsTest.h"
#include "Session.h"
#include "WorkbookCheck.h"
#include "inquiry_fixture.h"
#include "ui/MessageService.h"
#include "windows/inquiry/AccountInquiryForms.h"
#include "windows/inquiry/Unit_hesab_kol.h"
#include "windows/inquiry/Unit_hesab_moein.h"
#include "windows/inquiry/Unit_mas_doc_for_moein_tafsily.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Offers the year's code as a class member. The copy is made at program start and relies on
// `SmallYear::Year` being defined earlier, which the include ensures.
class SmallYearTest : public YearTest<> {
protected:
    static inline const QString Year = SmallYear::Year;
};

class InquiryWindowsTest : public LedgerWindowsTest<SmallYearTest> {
protected:
    void registerForms() override { RegisterAccountInquiryForms(); }
};

TEST_F(InquiryWindowsTest, AccountWorkbooksHoldTheFiguresAsStored)
{
    // 1102/10001: a debit near 10^14 rials with its fraction and 1.2345
    // units, a credit of 1,250.25 and 7.0001 units; the cash account's
    // credit near 10^12 takes it below zero; a long name of the detail.
    auto &messages = static_cast<RecordingMessageService &>(MessageService::instance());
    // No year is needed in these conditions, since 1404 has only a voucher 1. Each update changes
    // one side, so vouchers 2, 3 and 9 no longer balance. The large debit reads 98765432109876.5,
    // and its 15 digits are as many as a double is sure to keep.
    Db::exec(db, QStringLiteral("UPDATE mas_doc SET bedehkar = ?, qty_bed = 1.2345 WHERE sanad_no = 2 AND radif = 1"),
             {qlonglong(987654321098765000)});
    Db::exec(db, QStringLiteral("UPDATE mas_doc SET bestankar = ?, qty_bes = 7.0001 WHERE sanad_no = 3 AND radif = 2"),
             {qlonglong(12502500)});
    Db::exec(db, QStringLiteral("UPDATE mas_doc SET bestankar = ? WHERE sanad_no = 9 AND radif = 2"),
             {qlonglong(9876543210982500)});
    Db::exec(db, QStringLiteral("UPDATE accountent SET name = ? WHERE code = 10001"),
             {QString(QStringLiteral("شرکت بازرگاني و توليدي پارس ")).repeated(3).trimmed()});
    const QString title = Session().fiscalYearTitle;
    Session().fiscalYearTitle = QStringLiteral("1405"); // the year's code is another
    // Files written under the home directory go to a temporary one, which is removed when `home`
    // goes out of scope; the workbooks must be read before that.
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", home.path().toUtf8());

    TForm_hesab_kol general;
    general.show();
    TForm_hesab_moein subsidiaries;
    // The fields are filled before `show()`. No call to load follows, yet the grids must have rows
    // when the loop starts.
    subsidiaries.mahiat->setText(QStringLiteral("2"));
    subsidiaries.Edit1->setText(QStringLiteral("11"));
    subsidiaries.Label4->setText(QStringLiteral("1"));
    subsidiaries.show();
    TForm_mas_doc_for_moein_tafsily card;
    card.Edit1->setText(QStringLiteral("1102"));
    card.Edit2->setText(QStringLiteral("10001"));
    card.Label4->setText(QStringLiteral("1"));
    card.show();
    card.setOptionalColumns(false, false, true);

    const struct {
        const char *window;
        QPushButton *button;
        QTableView *grid;
        // A lower bound, counted as rows times figures: four subsidiaries under 11, and two lines,
        // of vouchers 2 and 3, on the card.
        int figures; // at least
    } cases[] = {
        {"general", general.Button1, general.DBGrid1, 4 * 5},
        {"subsidiaries", subsidiaries.Button1, subsidiaries.DBGrid1, 4 * 3},
        {"card", card.Button1, card.DBGrid1, 2 * 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.window);
        ASSERT_GT(c.grid->model()->rowCount(), 0);
        // Cleared before the click so that the last message, from which the path of the workbook
        // is taken, belongs to this window.
        messages.clear();
        c.button->click();
        ASSERT_FALSE(messages.shown.isEmpty());
        const XlsxReadback book = readXlsx(WorkbookCheck::shownPath(messages.last()));
        if (!book.available)
            GTEST_SKIP() << "unzip is missing";
        EXPECT_GE(WorkbookCheck::expectGrid(book, c.grid), c.figures);
    }
    qputenv("HOME", oldHome);
    Session().fiscalYearTitle = title;
}

} // namespace
