// The report windows over the small year: every template of the trial
// balances and cards laid out to PDF from the window's own action, the
// hand-over row, the refusal of a bad entry before anything runs, the
// defaults and switches of the windows, the name search of the range cards,
// the Excel export, and the inquiry's windows.

#include "../ledger/inquiry_fixture.h"
#include "windows/FormRegistry.h"
#include "KeyInput.h"
#include "windows/ReportingForms.h"
#include "Session.h"
#include "ReportFolderTest.h"
#include "Unit_bank_hesabdari.h"
#include "windows/Unit_kart_moin.h"
#include "windows/Unit_kart_tafzil.h"
#include "windows/Unit_print_hesab.h"
#include "windows/Unit_teraze_kol.h"
#include "windows/Unit_teraze_tafsily.h"
#include "windows/inquiry/AccountInquiryForms.h"
#include "windows/inquiry/Unit_hesab_kol.h"
#include "windows/inquiry/Unit_mas_doc_for_moein_tafsily.h"
#include "windows/menu/MenuCommands.h"
#include "ui/MessageService.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QEvent>
#include <QPushButton>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlField>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "WorkbookCheck.h"

namespace {

// Drives the report windows the way a user does and checks what comes out: files, rows of the data
// sets and the hand-over row. SetUp fills the small year, starts a session whose year bounds and
// titles the windows take up, and enters the program folder. A test then gets a window by name
// from FormRegistry, sets its fields, chooses an output with setOutput and runs the action through
// runAction, whose false result and messages tell of a refusal. Output files go to a temporary
// folder of the test object, so one test does not see the files of another.
class ReportWindowsTest : public ReportFolderTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        SmallYear::fill(db);
        // The hand-over row for personel 7 is there from the start. Its z holds a marker that the
        // trial balance must leave alone, so a print that replaced the row instead of updating it
        // would lose the x.
        Db::exec(db, QStringLiteral("INSERT INTO entegal (personel, z) VALUES (7, 'x')"));
        SessionContext &s = startSession();
        s.fiscalYearTitle = QStringLiteral("سال 1403");
        s.fiscalYearStart = SmallYear::Start;
        s.fiscalYearEnd = SmallYear::End;
        s.companyRecord = company(QStringLiteral("شرکت"));
        enterProgramFolder();
    }
    QString pdf(const QString &name) const { return m_out.filePath(name + QStringLiteral(".pdf")); }
    // QFileInfo gives size 0 for a missing file, so this fails for a report never written as well
    // as for one that is nearly empty.
    static bool written(const QString &path) { return QFileInfo(path).size() > 1000; }
    QString entegal(const char *column)
    {
        return Db::scalar(db,
                          QStringLiteral("SELECT %1 FROM entegal WHERE personel = 7").arg(QString::fromLatin1(column)))
            .toString();
    }

    QTemporaryDir m_out;
};

} // namespace

TEST_F(ReportWindowsTest, TrialBalancePrintsEveryLayoutOfBothModes)
{
    auto *form = FormRegistry::get<TForm_teraze_kol>(QStringLiteral("Form_teraze_kol"));
    ASSERT_NE(form, nullptr);
    for (const QString &mode : {QStringLiteral("1"), QStringLiteral("2")}) {
        // The menu command works on the same window that FormRegistry returned above, so the mode
        // it set can be read from form. N85 gives mode 1 and N86 mode 2.
        ASSERT_TRUE(MenuCommands::run(mode == QLatin1String("1") ? QStringLiteral("N85") : QStringLiteral("N86"), {}));
        EXPECT_EQ(form->mode(), mode);
        activate(form);
        for (QRadioButton *layout : {form->RadioButton1, form->RadioButton2, form->RadioButton3}) {
            layout->click();
            // Typed after the click, because the choice of layout also acts on Edit1, as the next
            // test shows.
            form->Edit1->setText(QStringLiteral("1403/04/01"));
            const QString name = QStringLiteral("tb%1_%2").arg(mode, layout->objectName());
            SCOPED_TRACE(name.toStdString());
            form->setOutput(ReportOutput::pdf(pdf(name)));
            EXPECT_TRUE(runAction([&] { form->BitBtn1Click(); })) << messages().last().toStdString();
            EXPECT_TRUE(written(pdf(name)));
        }
        EXPECT_EQ(form->moein.rowCount(), mode == QLatin1String("2") ? 6 : 0);
    }
    form->close();
    // The row keeps what the last print handed over: the end date that the window filled in by
    // itself, the year title of the session, and the from date typed in the loop.
    EXPECT_EQ(entegal("a"), QStringLiteral("منتهي به : 1403/08/15"));
    EXPECT_EQ(entegal("b20"), QStringLiteral(" سال مالي: سال 1403"));
    EXPECT_EQ(entegal("m"), QStringLiteral("1403/04/01"));
    EXPECT_EQ(entegal("z"), QStringLiteral("x")); // other columns stay
}

TEST_F(ReportWindowsTest, TrialBalanceDefaultsSwitchesAndRefusals)
{
    auto *form = FormRegistry::get<TForm_teraze_kol>(QStringLiteral("Form_teraze_kol"));
    form->setMode(QStringLiteral("تراز معين"), QStringLiteral("2"));
    form->show();
    activate(form);
    // Registered for access rights under its name and the mode digit.
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT caption FROM FormList WHERE name = 'Form_teraze_kol2'")).toString(),
              QStringLiteral("تراز معين"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("تراز معين"));
    EXPECT_EQ(form->Edit1->text(), SmallYear::Start);
    EXPECT_EQ(form->Edit2->text(), QStringLiteral("1403/08/15"));
    EXPECT_EQ(form->Edit3->text(), QStringLiteral("11"));
    EXPECT_EQ(form->Edit4->text(), QStringLiteral("99"));
    EXPECT_FALSE(form->Edit1->isEnabled());

    // With RadioButton4 chosen first, the click on the eight-column layout has something to undo:
    // it moves the choice to RadioButton5 and locks RadioButton4.
    form->RadioButton4->setChecked(true);
    form->RadioButton3->click(); // eight columns: the opening voucher stays apart
    EXPECT_TRUE(form->RadioButton5->isChecked());
    EXPECT_FALSE(form->RadioButton4->isEnabled());
    EXPECT_TRUE(form->Edit1->isEnabled());

    // A bad exclusion list stops the action before anything is written.
    form->Edit5->setText(QStringLiteral("3) or (1=1"));
    // The text closes a bracket and adds a condition, so it is no list of voucher numbers. The
    // message has to name the field, and the empty kol_ shows that the check ran before the report
    // stored its rows.
    EXPECT_FALSE(runAction([&] { form->BitBtn1Click(); }));
    EXPECT_TRUE(messages().last().contains(QStringLiteral("به استثنا اسناد")));
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM kol_")).toInt(), 0);
    form->close();
}

TEST_F(ReportWindowsTest, TrialBalanceExportsToExcel)
{
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    // HOME points to a temporary folder while the export runs. It is put back before the first
    // ASSERT that follows the export, since a failing ASSERT leaves the test at once and would
    // keep the changed value for later tests.
    qputenv("HOME", home.path().toUtf8());
    auto *form = FormRegistry::get<TForm_teraze_kol>(QStringLiteral("Form_teraze_kol"));
    form->setMode(QStringLiteral("تراز معين"), QStringLiteral("2"));
    form->Edit2->setText(SmallYear::End);
    form->Edit3->setText(QStringLiteral("11"));
    form->Edit4->setText(QStringLiteral("99"));
    EXPECT_TRUE(runAction([&] { form->Button1Click(); }));
    qputenv("HOME", oldHome);
    // Without a desktop the path of the workbook is shown.
    ASSERT_FALSE(messages().shown.isEmpty());
    const QString shown = messages().last();
    // The path is shown isolated from the right-to-left sentence.
    const QString path =
        shown.mid(shown.indexOf(QLatin1Char('\n')) + 1).trimmed().remove(QChar(0x2068)).remove(QChar(0x2069));
    EXPECT_TRUE(path.endsWith(QStringLiteral(".xlsx"))) << shown.toStdString();
    EXPECT_GT(QFileInfo(path).size(), 1000);
    EXPECT_EQ(form->DBGrid1->model()->rowCount(), 6);
    // The columns of the four-column print under its titles, the amounts in
    // rials as stored, the year as the user knows it.
    const XlsxReadback book = readXlsx(path);
    if (!book.available)
        GTEST_SKIP() << "unzip is missing";
    QStringList titles;
    // The titles stand in row 4. Reading on to H, one column past the last, and expecting an empty
    // text there shows that no eighth column was written.
    for (const char *column : {"A", "B", "C", "D", "E", "F", "G", "H"})
        titles << book.text(QLatin1String(column) + QStringLiteral("4"));
    EXPECT_EQ(titles,
              (QStringList{QStringLiteral("حساب کل"), QStringLiteral("کد"), QStringLiteral("شرح حساب"),
                           QStringLiteral("گردش از ابتداي سال بدهکار"), QStringLiteral("گردش از ابتداي سال بستانکار"),
                           QStringLiteral("مانده بدهکار"), QStringLiteral("مانده بستانکار"), QString()}));
    // Counts the amounts that are not null in the four money columns. expectGrid has to report the
    // same number, so a cell it passed over would show up as a difference. The count must also be
    // above 0, or two empty sides would agree.
    int figures = 0;
    for (int r = 0; r < form->moein.rowCount(); ++r)
        for (const char *f : {"bedt", "best", "bedm", "besm"})
            figures += form->moein.value(r, QLatin1String(f)).isNull() ? 0 : 1;
    EXPECT_GT(figures, 0);
    EXPECT_EQ(WorkbookCheck::expectGrid(book, form->DBGrid1), figures);
    EXPECT_EQ(book.text(QStringLiteral("G2")), QStringLiteral(" سال مالي: سال 1403"));
}

TEST_F(ReportWindowsTest, DetailTrialBalancePrintsEveryTemplate)
{
    auto *form = FormRegistry::get<TForm_teraze_tafsily>(QStringLiteral("Form_teraze_tafsily"));
    form->Edit7->setText(QStringLiteral("0"));
    form->Edit8->setText(QStringLiteral("99999"));
    form->Edit3->setText(QStringLiteral("1001"));
    form->Edit4->setText(QStringLiteral("9999"));
    // Two groupings with three layouts give six PDFs, each named after both buttons so that none
    // overwrites another.
    for (QRadioButton *grouping : {form->RadioButton9, form->RadioButton10})
        for (QRadioButton *layout : {form->RadioButton1, form->RadioButton2, form->RadioButton3}) {
            grouping->click();
            layout->click();
            form->Edit1->setText(QStringLiteral("1403/04/01"));
            form->Edit2->setText(SmallYear::End);
            const QString name = grouping->objectName() + layout->objectName();
            SCOPED_TRACE(name.toStdString());
            form->setOutput(ReportOutput::pdf(pdf(name)));
            EXPECT_TRUE(runAction([&] { form->BitBtn1Click(); })) << messages().last().toStdString();
            EXPECT_TRUE(written(pdf(name)));
        }
    EXPECT_EQ(entegal("k"), QString()); // eight columns last
    // The day before the from date: 1403/04/01 less one day is 1403/03/31, as the third month of
    // the Persian year has 31 days.
    EXPECT_EQ(entegal("j"), QStringLiteral("1403/03/31"));

    // Up to a voucher: the to-date follows the voucher number.
    form->RadioButton1->click();
    form->RadioButton8->click();
    EXPECT_TRUE(form->Edit6->isEnabled());
    // Voucher 3 is dated 1403/03/15, and typing its number replaces the year end that the loop
    // left in Edit2.
    form->Edit6->setText(QStringLiteral("3"));
    EXPECT_EQ(form->Edit2->text(), QStringLiteral("1403/03/15"));
}

TEST_F(ReportWindowsTest, CardsPrintContinuousAndOneAccountAPage)
{
    auto *hesab = FormRegistry::get<TForm_print_hesab>(QStringLiteral("Form_print_hesab"));
    auto *moein = FormRegistry::get<TForm_kart_moin>(QStringLiteral("Form_kart_moin"));
    auto *tafzil = FormRegistry::get<TForm_kart_tafzil>(QStringLiteral("Form_kart_tafzil"));
    // The path is the four-digit subsidiary code followed by the five-digit detail code. 1101 with
    // 00000 up to 2101 with 99999 therefore takes in the details of both end accounts.
    hesab->Edit3->setText(QStringLiteral("110100000"));
    hesab->Edit4->setText(QStringLiteral("210199999"));
    hesab->Edit1->setText(SmallYear::Start);
    hesab->Edit2->setText(SmallYear::End);
    moein->Edit1->setText(QStringLiteral("1101"));
    moein->Edit2->setText(QStringLiteral("5101"));
    tafzil->Edit1->setText(QStringLiteral("12"));
    tafzil->Edit2->setText(QStringLiteral("30001"));
    for (RangeCardWindow *w : {static_cast<RangeCardWindow *>(moein), static_cast<RangeCardWindow *>(tafzil)}) {
        // In these two windows the dates are Edit3 and Edit4 and the codes Edit1 and Edit2. In
        // hesab it is the other way round, so the fields cannot be set in one loop for the three.
        w->Edit3->setText(QStringLiteral("1403/03/01"));
        w->Edit4->setText(SmallYear::End);
    }
    // Ties a window to its continuous button, its one-account-a-page button and its print action,
    // so the three cards go through one loop. setOutput is reached through the common base
    // ReportWindow.
    struct Run {
        ReportWindow *form;
        QRadioButton *continuous, *separate;
        std::function<void()> action;
        const char *name;
    };
    const Run runs[] = {
        {hesab, hesab->RadioButton1, hesab->RadioButton2, [&] { hesab->BitBtn1Click(); }, "hesab"},
        {moein, moein->RadioButton1, moein->RadioButton2, [&] { moein->BitBtn1Click(); }, "moein"},
        {tafzil, tafzil->RadioButton1, tafzil->RadioButton2, [&] { tafzil->BitBtn1Click(); }, "tafzil"}};
    for (const Run &r : runs)
        for (QRadioButton *kind : {r.continuous, r.separate}) {
            kind->setChecked(true);
            const QString name = QString::fromLatin1(r.name) + kind->objectName();
            SCOPED_TRACE(name.toStdString());
            r.form->setOutput(ReportOutput::pdf(pdf(name)));
            EXPECT_TRUE(runAction(r.action)) << messages().last().toStdString();
            EXPECT_TRUE(written(pdf(name)));
        }
    EXPECT_EQ(hesab->entegal.value(0, QStringLiteral("b")).toString(), SmallYear::Start);
    // "12" is detail account 00012 for the card and for its pair list.
    EXPECT_EQ(tafzil->print.value(0, QStringLiteral("tafsily")).toString(), QStringLiteral("10001"));
    // As text, 12 would sort after 10001 and shut it out. As the number it is the low end of the
    // range, so 10001 is the first account printed and three pairs are listed.
    EXPECT_EQ(tafzil->pairs.rowCount(), 3);
    // The due-date order is the reference order.
    moein->RadioButton7->setChecked(true);
    EXPECT_EQ(moein->index(), QStringLiteral("M"));
}

TEST_F(ReportWindowsTest, SubsidiaryCardShowsTheAccountsBalanceGrouped)
{
    // 1101 ends the year at 850 + 1,249,150 = 1,250,000 rials.
    SmallYear::addHead(db, SmallYear::Year, 10, QStringLiteral("1403/08/01"), 2, 0);
    // The debit on 1101 and the credit on 4101 are equal, so the added voucher balances. The seven
    // digits of the resulting balance need two separators.
    SmallYear::addLine(db, SmallYear::Year, 10, 1, QStringLiteral("1403/08/01"), 2, 0, QStringLiteral("1101"),
                       QStringLiteral("00000"), 1249150, 0);
    SmallYear::addLine(db, SmallYear::Year, 10, 2, QStringLiteral("1403/08/01"), 2, 0, QStringLiteral("4101"),
                       QStringLiteral("00000"), 0, 1249150);
    auto *moein = FormRegistry::get<TForm_kart_moin>(QStringLiteral("Form_kart_moin"));
    moein->Edit1->setText(QStringLiteral("1101"));
    moein->Edit2->setText(QStringLiteral("1101"));
    moein->Edit3->setText(SmallYear::Start);
    moein->Edit4->setText(SmallYear::End);
    for (QRadioButton *kind : {moein->RadioButton1, moein->RadioButton2}) {
        kind->setChecked(true);
        SCOPED_TRACE(kind->objectName().toStdString());
        const QString path = m_out.filePath(kind->objectName() + QStringLiteral(".txt"));
        moein->setOutput(ReportOutput::text(path));
        ASSERT_TRUE(runAction([&] { moein->BitBtn1Click(); })) << messages().last().toStdString();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        EXPECT_TRUE(text.contains(QStringLiteral("1,250,000"))) << text.toStdString();
        // Both checks are needed: the grouped figure could be present while another place prints
        // the same balance without separators.
        EXPECT_FALSE(text.contains(QStringLiteral("1250000")));
    }
}

TEST_F(ReportWindowsTest, NameSearchOpensAPickListUnderTheField)
{
    auto *form = FormRegistry::get<TForm_kart_moin>(QStringLiteral("Form_kart_moin"));
    form->Edit1->setText(QStringLiteral("1101"));
    // fieldLeft is called by hand in place of moving the focus. A code gets its account name shown
    // in Label6, while a text that is not a code starts the name search.
    form->fieldLeft(form->Edit1);
    EXPECT_EQ(form->Label6->text(), QStringLiteral("صندوق"));
    form->Edit2->setText(QStringLiteral("حسابهاي   دريافتني"));
    form->fieldLeft(form->Edit2);
    EXPECT_FALSE(form->Panel4->isHidden());
    ASSERT_EQ(form->q.rowCount(), 1);
    // Taking the row writes its code, 1102, over the typed name and closes the list.
    form->pickChosen();
    EXPECT_TRUE(form->Panel4->isHidden());
    EXPECT_EQ(form->Edit2->text(), QStringLiteral("1102"));
    // Wildcards typed are only letters.
    form->Edit2->setText(QStringLiteral("%"));
    form->fieldLeft(form->Edit2);
    EXPECT_EQ(form->q.rowCount(), 0);
}

TEST_F(ReportWindowsTest, LinesWindowTotalsStoresCellsAndPrintsItsCard)
{
    auto *kol = FormRegistry::get<TForm_hesab_kol>(QStringLiteral("Form_hesab_kol"));
    kol->reload();
    EXPECT_EQ(kol->kol.rowCount(), 6);

    ShowAccountLines(QStringLiteral("1102"), QStringLiteral("10001"), {}, {});
    auto *lines = FormRegistry::get<TForm_mas_doc_for_moein_tafsily>(QStringLiteral("Form_mas_doc_for_moein_tafsily"));
    ASSERT_EQ(lines->lines.rowCount(), 2);
    // A debit of 500 less a credit of 300 leaves 200, and the side shown is the debit one.
    EXPECT_EQ(lines->bed->text(), QStringLiteral("500"));
    EXPECT_EQ(lines->bes->text(), QStringLiteral("300"));
    EXPECT_EQ(lines->tashkis->text(), QStringLiteral("بد"));
    EXPECT_EQ(lines->mandeh->text(), QStringLiteral("200"));
    EXPECT_FALSE(lines->Panel2->isHidden()); // 1102 is kept in quantities
    EXPECT_EQ(lines->priceIn->text(), QStringLiteral("100"));

    // A corrected quantity is stored when the line is left.
    auto *model = lines->DBGrid1->model();
    const int column = lines->lines.fieldIndex(QStringLiteral("qty_bed"));
    // setData changes the row in the grid's model. The table gets the value when the grid moves to
    // another row, which is why moveTo comes before the SELECT.
    ASSERT_TRUE(model->setData(model->index(0, column), QStringLiteral("6")));
    lines->DBGrid1->moveTo(1);
    EXPECT_DOUBLE_EQ(
        Db::scalar(db,
                   QStringLiteral("SELECT qty_bed FROM mas_doc WHERE r_year = '1403' AND sanad_no = 2 AND radif = 1"))
            .toDouble(),
        6);
    EXPECT_EQ(lines->qtyIn->text(), QStringLiteral("6"));

    // The card of the path over the whole year, printed at once.
    auto *card = FormRegistry::get<TForm_print_hesab>(QStringLiteral("Form_print_hesab"));
    // The output is chosen on the card window beforehand, because the button on the lines window
    // prints through it.
    card->setOutput(ReportOutput::pdf(pdf(QStringLiteral("card"))));
    lines->BitBtn1->click();
    EXPECT_TRUE(written(pdf(QStringLiteral("card"))));
    // 1102 and 10001 are joined to the nine-digit path that the card's own code fields use.
    EXPECT_EQ(card->Edit3->text(), QStringLiteral("110210001"));
    EXPECT_EQ(card->Edit2->text(), SmallYear::End);
    lines->close();
}

TEST_F(ReportWindowsTest, DigitFieldsFilterKeysAndTheKeyboardRunsAndClosesTheWindows)
{
    // "تا تاريخ" and the codes of the trial balance take their characters
    // only, in any digit form.
    auto *kol = FormRegistry::get<TForm_teraze_kol>(QStringLiteral("Form_teraze_kol"));
    kol->setMode(QStringLiteral("تراز معين"), QStringLiteral("2"));
    kol->show();
    activate(kol);
    // The default filled in earlier is cleared first, or the typed characters would be added to
    // it. From the typed text the letters a and b are dropped, the Persian and Arabic digits
    // become Latin and the slashes stay.
    kol->Edit2->clear();
    TypeText(kol->Edit2, QStringLiteral("۱۴۰۳/ab۰۶/٣١"));
    EXPECT_EQ(kol->Edit2->text(), QStringLiteral("1403/06/31"));
    kol->Edit3->clear();
    TypeText(kol->Edit3, QStringLiteral("x۱٢"));
    EXPECT_EQ(kol->Edit3->text(), QStringLiteral("12"));
    kol->close();

    // The detail trial balance: Enter on "نمايش" runs it, Escape closes it.
    auto *form = FormRegistry::get<TForm_teraze_tafsily>(QStringLiteral("Form_teraze_tafsily"));
    form->show();
    activate(form);
    form->Edit7->setText(QStringLiteral("0"));
    form->Edit8->setText(QStringLiteral("99999"));
    form->Edit3->setText(QStringLiteral("1001"));
    form->Edit4->setText(QStringLiteral("9999"));
    form->Edit1->setText(QStringLiteral("1403/04/01"));
    form->Edit2->setText(SmallYear::End);
    form->setOutput(ReportOutput::pdf(pdf(QStringLiteral("enter"))));
    // The key is sent to the button itself and no slot is called, so the PDF proves that Enter
    // alone starts the report.
    PressKey(form->BitBtn1, Qt::Key_Return);
    EXPECT_TRUE(written(pdf(QStringLiteral("enter")))) << messages().last().toStdString();
    PressKey(form->BitBtn1, Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
}
