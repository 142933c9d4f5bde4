// The treasury windows: receipt and payment windows opened from their menu
// items with the bank accounts, their save and voucher state; the
// liquidity report and the lists with their access codes per kind; the
// prints on the shipped templates; the toolbar buttons of receipts and
// payments following their menu items.

#include "Figures.h"
#include "LedgerWindowsTest.h"
#include "SourcePath.h"
#include "ReportRows.h"
#include "Session.h"
#include "helpers/TextHelpers.h"
#include "treasury/TreasuryTexts.h"
#include "treasury_fixture.h"
#include "windows/BillingForms.h"
#include "windows/login/LoginMenuBar.h"
#include "windows/menu/MenuCommands.h"
#include "windows/treasury/Unit_gozaresh_nagdinegi.h"
#include "windows/treasury/Unit_rize_daryafti.h"
#include "windows/treasury/Unitdaryaft.h"
#include "windows/treasury/Unitpardakht.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QRadioButton>
#include <QTemporaryDir>

#include "WorkbookCheck.h"
#include "vouchers/VoucherService.h"

namespace {

using namespace TreasuryText;

// Gives each window test a known program: fixed account settings, a session whose year and today
// do not move, and a temporary current folder with the print templates. registerForms sets all
// this up and TearDown puts the session and the current folder back.
class TreasuryWindows : public LedgerWindowsTest<TreasuryTest> {
protected:
    // The steps depend on their order. The session is copied into saved before its dates are
    // overwritten, since TearDown writes that copy back, and the shipped path is made absolute
    // before the current folder changes, so that a relative source path is not resolved inside the
    // temporary folder.
    void registerForms() override
    {
        Settings s = Settings::current();
        // Several of these codes come back in the expectations: hesabDaryaft 1104 is the account a
        // receipt opens with, hesabPardakht 2101 the one a payment opens with, and asnadPardakht
        // 2102 the account credited when a cheque is given. Changing a value here changes what
        // those tests must expect.
        const std::pair<const char *, const char *> values[] = {{"hagighi", "2"},
                                                                {"personal", "3"},
                                                                {"bank", "6"},
                                                                {"paygiri", "1104,2101"},
                                                                {"sandoghDaryaft", "1101"},
                                                                {"bankDaryaft", "1102"},
                                                                {"asnadDaryaft", "1103"},
                                                                {"hesabDaryaft", "1104"},
                                                                {"sandoghPardakht", "1101"},
                                                                {"bankPardakht", "1102"},
                                                                {"asnadPardakht", "2102"},
                                                                {"hesabPardakht", "2101"},
                                                                {"daryafti", "1102"},
                                                                {"dar_rah", "1120"},
                                                                {"asnad_pardakhtani", "2102"},
                                                                {"dar_jaryane_vosol", "1103"}};
        for (const auto &[column, value] : values)
            s.setValue(QLatin1String(column), QLatin1String(value));
        Settings::setCurrent(s);
        saved = Session();
        Session().fiscalYearStart = YearStart;
        Session().fiscalYearEnd = YearEnd;
        // The windows are expected to fill their date boxes with this day, so the tests do not
        // depend on the clock of the machine.
        Session().todayDate = QStringLiteral("1403/02/10");
        RegisterBillingForms();
        // The program folder: the shipped templates, prints to PDF.
        const QDir shipped =
            QFileInfo(TestSourceFile(__FILE__)).dir().absoluteFilePath(QStringLiteral("../../reports"));
        // From here on relative paths resolve inside the temporary folder, so the templates are
        // copied there under their plain file names.
        previous = QDir::currentPath();
        QDir::setCurrent(folder.path());
        for (const char *name : {"daryaft.rav", "pardakht.rav", "gozaresh_nagdinegi.rav", "daryafti.rav"})
            QFile::copy(shipped.absoluteFilePath(QLatin1String(name)), folder.filePath(QLatin1String(name)));
    }
    // Leaves the temporary folder before the fixture is destroyed, because the QTemporaryDir
    // member removes its folder in its destructor. The whole session goes back to the saved copy
    // except fiscalYear: the value it has at the end of the test is carried over, and that is what
    // the base TearDown finds.
    void TearDown() override
    {
        QDir::setCurrent(previous);
        const QString year = Session().fiscalYear;
        Session() = saved;
        Session().fiscalYear = year;
        LedgerWindowsTest<TreasuryTest>::TearDown();
    }
    // Sends the activation event directly, so its handler has run by the time this returns and no
    // window manager is needed. The tests call it before they read default dates, accounts or
    // titles.
    static void activate(QWidget *w)
    {
        QEvent e(QEvent::WindowActivate);
        QApplication::sendEvent(w, &e);
    }
    // True only when the file exists in the temporary folder and starts with the PDF signature. A
    // missing, empty or shorter file gives false, so a print that wrote nothing fails the test.
    bool pdfWritten(const QString &name) const
    {
        QFile f(folder.filePath(name));
        return f.open(QIODevice::ReadOnly) && f.read(4) == "%PDF";
    }
    SessionContext saved;
    QTemporaryDir folder;
    QString previous;
};

// Follows one receipt through its life: opened by its menu command, filled, saved with its
// voucher, printed, found again by key, and at last closed to changes by the state of that
// voucher.
TEST_F(TreasuryWindows, AReceiptFromTheMenuIsSavedPostedPrintedAndFrozenByItsVoucher)
{
    ASSERT_TRUE(MenuCommands::run(QStringLiteral("N141"), {}));
    auto *w = FormRegistry::get<TFormdaryaft>(QStringLiteral("Formdaryaft"));
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), CaptionReceipt);
    // The box shows the bank's name while the detail code travels as item data, so index 1 stands
    // for bank 61. Code that reads the choice needs the data and not the visible text.
    ASSERT_EQ(w->ComboBox1->count(), 2);
    EXPECT_EQ(w->ComboBox1->itemText(1), QStringLiteral("بانک ملت"));
    EXPECT_EQ(w->ComboBox1->itemData(1).toString(), QStringLiteral("61"));
    activate(w);
    EXPECT_EQ(w->Edit2->text(), QStringLiteral("1403/02/10"));
    EXPECT_EQ(w->accountCode(), QStringLiteral("1104")); // the setting's account
    EXPECT_EQ(w->Label18->toolTip(), QStringLiteral("2"));

    // Starting a document proposes number 1 and hides BitBtn1. The mode stays ModeNew until a save
    // succeeds; an empty mode means that no entry is in progress.
    w->newDocument();
    EXPECT_EQ(w->mode(), ModeNew);
    EXPECT_EQ(w->Edit1->text(), QStringLiteral("1"));
    EXPECT_TRUE(w->BitBtn1->isHidden());
    w->Edit4->setText(QStringLiteral("10"));
    w->Edit5->setText(QStringLiteral("قسط"));
    w->Edit7->setText(QStringLiteral("2,500"));
    w->ComboBox1->setCurrentIndex(1);
    w->Edit8->setText(QStringLiteral("F-9"));
    // The save asks its question first and goes on only because the message service of the tests
    // accepts it. It then fills in what the entry did not have: voucher number 2, the party's name
    // and the temporary state. That voucher holds two lines.
    w->BitBtn4Click();
    EXPECT_EQ(messages().texts().value(0), AskNew);
    EXPECT_EQ(w->mode(), QString());
    EXPECT_EQ(w->Edit3->text(), QStringLiteral("2"));
    EXPECT_EQ(w->Label6->text(), QStringLiteral("شرکت الف"));
    EXPECT_EQ(w->Label43->text(), QStringLiteral("موقت"));
    EXPECT_EQ(lines(2).size(), 2);

    // The print carries the amount in words.
    w->setPrintToPdf(folder.filePath(QStringLiteral("daryaft.pdf")));
    w->BitBtn5Click();
    EXPECT_TRUE(pdfWritten(QStringLiteral("daryaft.pdf"))) << messages().last().toStdString();

    // Home and End walk the year's receipts; a confirmed or final voucher
    // hides edit, save and print.
    w->Edit1->clear();
    // The number box was emptied just before, so Home has to find the year's receipt by itself
    // instead of reloading a number that is still shown.
    w->navigate(Qt::Key_Home);
    EXPECT_EQ(w->Edit7->text(), QStringLiteral("2,500"));
    const std::pair<const char *, const char *> states[] = {{"3", "تایید"}, {"4", "قطعی"}};
    for (const auto &[flag, label] : states) {
        // The flag is changed behind the window's back, straight in the voucher's head, so the
        // window can only show it by reading again. That is why namayesh is called in each round
        // before the label and the buttons are checked.
        Db::exec(db, QStringLiteral("UPDATE list_asnad SET flag = ? WHERE sanad_no = 2"), {QLatin1String(flag)});
        w->namayesh();
        EXPECT_EQ(w->Label43->text(), QString::fromUtf8(label));
        EXPECT_TRUE(w->BitBtn3->isHidden() && w->BitBtn4->isHidden() && w->BitBtn5->isHidden());
    }
    w->close();
}

// Each bad figure must stop the save before its question and leave the entry open for correction.
// The same entry is then corrected and saved, which shows that a refusal does not spoil it.
TEST_F(TreasuryWindows, AReceiptWithAFigureThatDoesNotFitOrMakesNoSenseIsRefusedInPersianAndNothingIsStored)
{
    ASSERT_TRUE(MenuCommands::run(QStringLiteral("N141"), {}));
    auto *w = FormRegistry::get<TFormdaryaft>(QStringLiteral("Formdaryaft"));
    ASSERT_TRUE(w);
    activate(w);
    w->newDocument();
    w->Edit4->setText(QStringLiteral("10"));
    w->Edit5->setText(QStringLiteral("قسط"));
    w->staffEdit->setText(QStringLiteral("20"));
    // Each case names the box to spoil, the text typed and the one message expected. The long run
    // of nines is beyond a 64-bit number, so it must be refused as too large and not wrap round to
    // some other amount.
    const struct {
        QLineEdit *edit;
        QString typed, message;
    } cases[] = {
        {w->Edit6, QStringLiteral("۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹"), Figures::MessageTooLarge.arg(CashCaption)},
        {w->Edit6, QStringLiteral("-۵۰۰"), Figures::MessageNegative.arg(CashCaption)},
        {w->Edit9, QStringLiteral("-3,000"), Figures::MessageNegative.arg(ChequeCaption)},
    };
    for (const auto &c : cases) {
        // The cash, cheque and due date boxes are set to sound values in each round because the
        // round before left one of them bad. Only the box of the current case is then wrong, and
        // the message can be laid to it alone.
        w->Edit6->setText(QStringLiteral("1,000"));
        w->Edit9->setText(QStringLiteral("2,000"));
        w->Edit11->setText(QStringLiteral("1403/05/01"));
        c.edit->setText(c.typed);
        messages().clear();
        w->BitBtn4Click();
        EXPECT_EQ(messages().texts(), QStringList{c.message}) << c.typed.toStdString(); // no question asked
        EXPECT_EQ(w->mode(), ModeNew);
    }
    // The last case left a negative cheque amount here. It must be made sound first, or the save
    // would stop at that figure and never reach the date.
    w->Edit9->setText(QStringLiteral("2,000"));
    // Month 13 and day 40 are both impossible, yet a single message is expected and it speaks of
    // the month, so the month is judged before the day.
    w->Edit11->setText(QStringLiteral("۱۴۰۵/۱۳/۴۰"));
    messages().clear();
    w->BitBtn4Click();
    EXPECT_EQ(messages().texts(), QStringList{Figures::MessageDate.arg(DueDateCaption, DateMessageMonth)});
    // The receipt, the voucher head and the voucher lines are counted separately, so a save that
    // stopped halfway would be seen in any of the three tables.
    for (const char *table : {"daryaft", "list_asnad", "mas_doc"})
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table)), 0) << table;

    // Typed in Persian digits and marks, it is stored as typed.
    w->Edit6->setText(QStringLiteral("۱٬۰۰۰"));
    // The date is typed in Persian digits but is expected in Latin digits both in the table and in
    // the box after the save. Stored dates thus keep one form and can be compared as text.
    w->Edit11->setText(QStringLiteral("۱۴۰۳/۰۵/۰۱"));
    w->BitBtn4Click();
    EXPECT_EQ(w->mode(), QString());
    EXPECT_EQ(Money::fromDb(Db::scalar(db, QStringLiteral("SELECT Nprice FROM daryaft"))), Money::fromRials(1000));
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT sarresid FROM daryaft")).toString(), QStringLiteral("1403/05/01"));
    EXPECT_EQ(w->Edit11->text(), QStringLiteral("1403/05/01"));
    w->close();
}

// Covers what differs from a receipt: the boxes built under their own object names, a cheque drawn
// on one of the banks, and the member of staff who must be named before the payment is stored.
TEST_F(TreasuryWindows, APaymentFromTheMenuFillsBothBankBoxesAndRefusesWithoutTheCashPayer)
{
    ASSERT_TRUE(MenuCommands::run(QStringLiteral("N142"), {}));
    auto *w = FormRegistry::get<TFormpardakht>(QStringLiteral("Formpardakht"));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), CaptionPayment);
    ASSERT_TRUE(w->chequeBankBox);
    // The members have readable names while the widgets keep numbered object names. Code that
    // looks a widget up by its object name depends on these exact strings, so renaming a member
    // must not change them.
    EXPECT_EQ(w->chequeBankBox->objectName(), QStringLiteral("ComboBox2"));
    EXPECT_EQ(w->accountBox->objectName(), QStringLiteral("ComboBox3"));
    EXPECT_EQ(w->staffEdit->objectName(), QStringLiteral("Edit12"));
    EXPECT_EQ(w->chequeBankBox->count(), 2);
    activate(w);
    EXPECT_EQ(w->accountCode(), QStringLiteral("2101"));
    w->newDocument();
    w->Edit4->setText(QStringLiteral("10"));
    w->Edit9->setText(QStringLiteral("700"));
    w->chequeBankBox->setCurrentIndex(0);
    w->Edit10->setText(QStringLiteral("0099"));
    w->Edit11->setText(QStringLiteral("1403/07/01"));
    // Everything is filled except staffEdit. The second save succeeds after that one box is
    // filled, which proves that it alone caused the refusal.
    w->BitBtn4Click();
    EXPECT_EQ(messages().last(), Incomplete);
    EXPECT_EQ(w->mode(), ModeNew);
    w->staffEdit->setText(QStringLiteral("20"));
    w->BitBtn4Click();
    EXPECT_EQ(w->mode(), QString());
    // Each string gives line number, account, detail, debit, credit, reference, due date and
    // source. The cheque of 700 credits 2102 under bank 00060, keeping the zeros of reference
    // 0099, and debits 2101 under party 00010. The typed code 10 is padded to five digits, and
    // both sides come to 700.
    EXPECT_EQ(lines(2),
              (QStringList{QStringLiteral("1 2102 00060 0 700 [0099] [1403/07/01] Pardakht1"),
                           QStringLiteral("2 2101 00010 700 0 [1] [null] Pardakht1")}));
    w->setPrintToPdf(folder.filePath(QStringLiteral("pardakht.pdf")));
    w->BitBtn5Click();
    EXPECT_TRUE(pdfWritten(QStringLiteral("pardakht.pdf"))) << messages().last().toStdString();
    w->close();
}

// Stores one receipt of 900 with a bank and then reads it through two windows: the liquidity
// report, where it must count for bank 60, and the detail lists, where it must not appear in list
// 1.
TEST_F(TreasuryWindows, TheLiquidityReportAndTheListsPrintAndEachListKindHasItsOwnRights)
{
    Treasury::Entry r = entry(Treasury::Kind::Receipt);
    r.bank = QStringLiteral("900");
    r.bankName = QStringLiteral("بانک ملی");
    save(Treasury::Kind::Receipt, Treasury::Mode::New, r);

    auto *report = FormRegistry::get<TForm_gozaresh_nagdinegi>(QStringLiteral("Form_gozaresh_nagdinegi"));
    ASSERT_TRUE(report);
    EXPECT_EQ(report->windowTitle(), CaptionLiquidity);
    activate(report);
    EXPECT_EQ(report->Edit1->text(), YearStart);
    EXPECT_EQ(report->Edit2->text(), QStringLiteral("1403/02/10"));
    report->BitBtn2Click();
    ASSERT_EQ(report->result().rowCount(), 1); // with turnover only
    EXPECT_EQ(report->result().value(0, QStringLiteral("code")).toLongLong(), 60);
    EXPECT_EQ(Money::fromDb(report->result().value(0, QStringLiteral("daryafti"))), Money::fromRials(900));
    // With this button checked the report also lists banks without turnover. Bank 61 has none, so
    // the single row of bank 60 becomes two.
    report->RadioButton2->setChecked(true);
    report->BitBtn2Click();
    EXPECT_EQ(report->result().rowCount(), 2);
    report->setPrintToPdf(folder.filePath(QStringLiteral("nagdinegi.pdf")));
    report->BitBtn1Click();
    EXPECT_TRUE(pdfWritten(QStringLiteral("nagdinegi.pdf"))) << messages().last().toStdString();
    // The period printed as heading is kept in column b of entegal, built from the two date boxes.
    // Its spelling and its leading space belong to the expected text.
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT b FROM entegal")).toString(),
              QStringLiteral(" از تاريخ 1403/01/01 لغايت تاريخ 1403/02/10"));

    auto *lists = FormRegistry::get<TForm_rize_daryafti>(QStringLiteral("Form_rize_daryafti"));
    ASSERT_TRUE(lists);
    lists->setPrintToPdf(folder.filePath(QStringLiteral("daryafti.pdf")));
    // Both kinds go through the same window, and the kind is set before activation because the
    // title is read after it. Kind 1 comes last on purpose: the window still holds list 1 when its
    // lines are counted after the loop.
    for (int kind : {2, 1}) {
        lists->setKind(kind);
        activate(lists);
        EXPECT_EQ(lists->Label1->text(), ListTitle(kind));
        lists->BitBtn2Click();
    }
    EXPECT_TRUE(pdfWritten(QStringLiteral("daryafti.pdf"))) << messages().last().toStdString();
    EXPECT_EQ(lists->lines().rowCount(), 0); // a receipt's deposit (type 1) is not in list 1
    // Each kind is its own form for rights, and the button is asked under it.
    const int two =
        Db::scalar(db, QStringLiteral("SELECT Fcode FROM FormList WHERE name = 'Form_rize_daryafti2'")).toInt();
    const int one =
        Db::scalar(db, QStringLiteral("SELECT Fcode FROM FormList WHERE name = 'Form_rize_daryafti1'")).toInt();
    EXPECT_NE(two, one);
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT caption FROM FormList WHERE Fcode = ?"), {two}).toString(),
              ListTitle(2));
    // Exactly one right per kind is expected for the button. None would mean that it is never
    // asked about, two that the same button was registered twice.
    for (int code : {one, two})
        EXPECT_EQ(
            count(QStringLiteral("SELECT COUNT(*) FROM OperationList WHERE Fcode = ? AND name = 'BitBtn2'"), {code}),
            1);
}

// Uses amounts with so many digits that a careless conversion would show, and compares the
// exported workbook with the report's grid and with exact texts.
TEST_F(TreasuryWindows, TheLiquidityWorkbookHoldsEveryFigureAsStoredUnderTheYearTheUserKnows)
{
    // Bank 60, under a long name: 987,654,321,098 received and 10^12 paid,
    // an effective balance of -12,345,678,902. Bank 61: an opening of
    // 1,250.25 and 98,765,432,109,876.5 in transit. The year's code is not
    // the year the user knows.
    Session().fiscalYearTitle = QStringLiteral("1405");
    // The name is repeated three times to make it long and trimmed of its last space. Cell B5 must
    // later hold all of it, so the export may not cut or pad names.
    const QString name = QString(QStringLiteral("بانک تجارت شعبه مرکزي ")).repeated(3).trimmed();
    Db::exec(db, QStringLiteral("UPDATE accountent SET name = ? WHERE r_year = ? AND code = 60"), {name, Year});
    // Appends a voucher with a single line, which is enough here because the report sums lines by
    // account and detail. The detail is padded to five digits, so 60 becomes 00060. The type
    // decides the column: 98 counts as opening, 0 as movement.
    auto voucher = [&](int type, const QString &moein, int detail, Money debit, Money credit) {
        Vouchers::Head h;
        h.year = Year;
        h.date = QStringLiteral("1403/02/01");
        h.type = type;
        Vouchers::Line l;
        l.moein = moein;
        l.tafsily = QStringLiteral("%1").arg(detail, 5, 10, QLatin1Char('0'));
        l.debit = debit;
        l.credit = credit;
        l.mostNo = QStringLiteral("R%1").arg(detail);
        l.dueDate = QStringLiteral("1403/02/05");
        Vouchers::VoucherService(db, User).appendVoucher(h, {l});
    };
    voucher(0, QStringLiteral("1102"), 60, Money::fromRials(987654321098), Money());
    voucher(0, QStringLiteral("1102"), 60, Money(), Money::fromRials(1000000000000));
    // Raw amounts carry four decimals: 12502500 is 1,250.25 rials, and 987654321098765000 in the
    // next call is 98,765,432,109,876.5.
    voucher(98, QStringLiteral("1102"), 61, Money::fromRaw(12502500), Money());
    voucher(0, QStringLiteral("1120"), 61, Money::fromRaw(987654321098765000), Money());

    auto *report = FormRegistry::get<TForm_gozaresh_nagdinegi>(QStringLiteral("Form_gozaresh_nagdinegi"));
    ASSERT_TRUE(report);
    activate(report);
    report->RadioButton2->setChecked(true);
    report->BitBtn2Click();
    ASSERT_EQ(report->result().rowCount(), 2);

    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    // The export finds its target folder through HOME, so it is pointed at a temporary one. It is
    // put back right after the click and before the first assertion, since a failing assertion
    // leaves the test at once and would keep the changed value for later tests.
    qputenv("HOME", home.path().toUtf8());
    messages().clear();
    report->Button1Click();
    qputenv("HOME", oldHome);
    ASSERT_FALSE(messages().shown.isEmpty());
    const QString path = WorkbookCheck::shownPath(messages().last());
    ASSERT_TRUE(path.endsWith(QStringLiteral(".xlsx"))) << path.toStdString();
    const XlsxReadback book = readXlsx(path);
    // Reading the workbook needs an outside tool. The skip stands after the checks of the message
    // and the file name, so those still count on a machine without it.
    if (!book.available)
        GTEST_SKIP() << "unzip is missing";
    // every figure, title and the year against the grid: the opening,
    // received, paid and balance of bank 60, the opening, transit and
    // balance of 61; the columns where no line counts stay empty
    EXPECT_EQ(WorkbookCheck::expectGrid(book, report->DBGrid1), 7);
    EXPECT_EQ(book.text(QStringLiteral("I2")), QStringLiteral(" سال مالي: 1405"));
    // Row 5 is bank 60: 987,654,321,098 less 1,000,000,000,000 gives -12,345,678,902. Row 6 is
    // bank 61: 1,250.25 plus 98,765,432,109,876.5 gives 98,765,432,111,126.75. The figures are
    // compared as text, so a digit lost in a floating-point step would be noticed.
    const QList<std::pair<const char *, const char *>> cells{
        {"A5", "60"},      {"D5", "987654321098"},     {"E5", "1000000000000"},    {"I5", "-12345678902"},
        {"C6", "1250.25"}, {"F6", "98765432109876.5"}, {"I6", "98765432111126.75"}};
    for (const auto &[cell, figure] : cells) {
        // The cell must be a real number and not text that looks like one, or a spreadsheet could
        // not add it up.
        EXPECT_TRUE(book.isNumber(QLatin1String(cell))) << cell;
        EXPECT_EQ(book.text(QLatin1String(cell)), QLatin1String(figure)) << cell;
    }
    EXPECT_EQ(book.text(QStringLiteral("B5")), name);
}

// The counterpart of the receipt that stays out of list 1: here a line appended directly to
// account 1102 must appear in it, and its codes and fraction must reach the paper unchanged.
TEST_F(TreasuryWindows, TheReceivedListPrintsTheLineAsStored)
{
    // a line on the received subsidiary: detail 00060, reference 0060, an
    // amount near 10^12 rials with its fraction
    Vouchers::Head h;
    h.year = Year;
    h.date = QStringLiteral("1403/02/01");
    Vouchers::Line l;
    l.moein = QStringLiteral("1102");
    l.tafsily = QStringLiteral("00060");
    // With four decimals this raw value is 987,654,321,098.5 rials, the form looked for in the
    // printed text.
    l.debit = Money::fromRaw(9876543210985000);
    l.mostNo = QStringLiteral("0060");
    l.dueDate = QStringLiteral("1403/02/05");
    Vouchers::VoucherService(db, User).appendVoucher(h, {l});

    auto *lists = FormRegistry::get<TForm_rize_daryafti>(QStringLiteral("Form_rize_daryafti"));
    ASSERT_TRUE(lists);
    lists->setKind(1);
    activate(lists);
    const QString pdf = folder.filePath(QStringLiteral("received.pdf"));
    lists->setPrintToPdf(pdf);
    lists->BitBtn2Click();
    ASSERT_EQ(lists->lines().rowCount(), 1);
    ASSERT_TRUE(pdfWritten(QStringLiteral("received.pdf"))) << messages().last().toStdString();
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // Only the reading of the page needs the tool. The row count and the PDF signature have been
    // checked by now and hold without it.
    if (tool.isEmpty())
        GTEST_SKIP() << "pdftotext is missing";
    QProcess p;
    p.start(tool, {pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    // Right-to-left pages can carry invisible direction marks between or around the digits. They
    // are removed first, because one of them inside a number or date would make the plain text
    // search fail.
    const QString text = QString::fromUtf8(p.readAllStandardOutput())
                             .remove(QRegularExpression(QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}]")));
    for (const char *shown : {"00060", "0060", "1102", "1403/02/01", "1403/02/05", "987,654,321,098.5"})
        EXPECT_TRUE(text.contains(QLatin1String(shown))) << shown << "\n" << text.toStdString();
}

// Needs no database, only a menu bar and a toolbar built by hand with the object names that tie
// them: sBitBtn13 follows N141 and sBitBtn14 follows N142.
TEST(TreasuryToolbar, ReceiptAndPaymentButtonsFollowTheRightsOfTheirMenuItems)
{
    QMenuBar bar;
    QMenu *sub = bar.addMenu(QStringLiteral("خزانه"));
    sub->menuAction()->setObjectName(QStringLiteral("N104"));
    QAction *receipts = sub->addAction(QStringLiteral("ثبت دریافتی"));
    receipts->setObjectName(QStringLiteral("N141"));
    QAction *payments = sub->addAction(QStringLiteral("ثبت پرداخت"));
    payments->setObjectName(QStringLiteral("N142"));
    receipts->setEnabled(false);
    QWidget toolbar;
    auto *b13 = new QPushButton(&toolbar);
    b13->setObjectName(QStringLiteral("sBitBtn13"));
    auto *b14 = new QPushButton(&toolbar);
    b14->setObjectName(QStringLiteral("sBitBtn14"));
    // Each button starts in the state opposite to its menu item: the receipts button enabled with
    // its item disabled, the payments button the other way round. Both must change, so the test
    // fails if the call only disables, only enables or does nothing.
    b14->setEnabled(false);
    ApplyFixedToolbarStates(&toolbar, &bar);
    EXPECT_FALSE(b13->isEnabled());
    EXPECT_TRUE(b14->isEnabled());
}

} // namespace
