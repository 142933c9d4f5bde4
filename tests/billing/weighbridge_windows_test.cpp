/*
 * Drives the weighbridge ticket, list and summary windows as a clerk would, by filling boxes and
 * calling their button methods, then checks what the windows show against what the database, the
 * PDFs and the workbooks hold. A shared fixture supplies the session dates, accounts, settings and
 * a temporary working folder that every test starts from, and puts the session and the working
 * directory back afterwards. In the ticket tests the order is fixed: open, activate, start a new
 * ticket, fill the head, save it, and only then enter weights, product and price and post. The
 * list and summary tests skip the ticket window and insert their rows straight into the table.
 * Printing blocks on a modal preview, so its handling has to be queued before the click that opens
 * it.
 */
#include "Figures.h"
#include "LedgerWindowsTest.h"
#include "SourcePath.h"
#include "WorkbookCheck.h"
#include "billing_fixture.h"
#include "windows/BillingForms.h"
#include "windows/accounts/DetailCodeField.h"
#include "windows/menu/MenuCommands.h"
#include "windows/report/RunReport.h"
#include "windows/weighbridge/Unit_Baskool.h"
#include "windows/weighbridge/Unit_BaskooltDarTafsil.h"
#include "windows/weighbridge/Unit_ReportBaskool.h"
#include "weighbridge/WeighbridgeTexts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Fixture for the tests below. It changes process-wide state (session, working directory,
// settings), so whatever a new test alters beyond what TearDown restores has to be put back by
// that test.
class WeighbridgeWindows : public LedgerWindowsTest<BillingTest> {
protected:
    void SetUp() override
    {
        // The session and the directory are recorded before anything here or in the base class
        // changes them; taken later, TearDown would restore the test's own values.
        savedSession = Session();
        cwd = QDir::currentPath();
        LedgerWindowsTest<BillingTest>::SetUp();
        Session().todayDate = QStringLiteral("1403/05/10");
        Session().fiscalYearStart = QStringLiteral("1403/01/01");
        Session().fiscalYearEnd = QStringLiteral("1403/12/29");
        // The groups tie in with the settings in registerForms: 6 is the driver group there, and
        // its ftafno of 600 is the code the first test expects for the first new driver. Group 2
        // holds the customer.
        Db::exec(
            db,
            QStringLiteral(
                "INSERT INTO tafgroup (code, name, ftafno) VALUES ('6', 'رانندگان', '600'), ('2', 'اشخاص', '200')"));
        // Code 700 sits in group 7, which mahsooltafsilygroup names as the product group, and 200
        // is the party. The tests type both codes into the ticket.
        detail(700, QStringLiteral("7"), QStringLiteral("شن"));
        detail(200, QStringLiteral("2"), QStringLiteral("مشتری"));
        // These are the same four codes that registerForms assigns to the cash, receivable, sales
        // and tax settings. Change one place and the other must follow, or posting has no account
        // to go to.
        for (const char *code : {"1101", "1201", "2301", "6101"})
            subsidiary(QString::fromLatin1(code));
        // The program's folder with the shipped templates.
        const QDir shipped(QFileInfo(TestSourceFile(__FILE__)).dir().absoluteFilePath(QStringLiteral("../../reports")));
        // The templates are found relative to this source file, so moving it to another depth
        // breaks the path. They are copied so that a test works on its own set and leaves the
        // shipped ones alone.
        for (const char *name : {"baskool.rav", "baskoolstandard.rav", "baskoolreport.rav"})
            QFile::copy(shipped.filePath(QString::fromLatin1(name)), folder.filePath(QString::fromLatin1(name)));
        // Relative paths now resolve inside the temporary folder, where the templates were just
        // copied.
        QDir::setCurrent(folder.path());
    }
    void TearDown() override
    {
        // The folder is deleted when the fixture is destroyed, after TearDown, so the process has
        // to leave it first.
        QDir::setCurrent(cwd);
        LedgerWindowsTest<BillingTest>::TearDown();
        // The session goes back last, so the base class still tears down under the session the
        // test ran with.
        Session() = savedSession;
    }
    void registerForms() override
    {
        // The values are changed on a local object and take effect only through setCurrent, which
        // comes before RegisterBillingForms so that they are in place by the time the forms are
        // registered.
        Settings s = Settings::current();
        s.setValue(QStringLiteral("hagighi"), QStringLiteral("2"));
        s.setValue(QStringLiteral("drivertafgroup"), 6);
        s.setValue(QStringLiteral("mahsooltafsilygroup"), 7);
        // A new ticket starts with this rate: the first test expects 9 in box 26.
        s.setValue(QStringLiteral("tax"), 9);
        s.setValue(QStringLiteral("paygiri"), QStringLiteral("1201"));
        s.setValue(QStringLiteral("sandogh"), QStringLiteral("1101"));
        s.setValue(QStringLiteral("hesabdaryafti"), QStringLiteral("1201"));
        s.setValue(QStringLiteral("forosh"), QStringLiteral("6101"));
        s.setValue(QStringLiteral("taxdaryafti"), QStringLiteral("2301"));
        Settings::setCurrent(s);
        RegisterBillingForms();
    }
    // sendEvent delivers synchronously, so the window's activation handling has finished when this
    // returns, and no real window focus is needed. The tests call it after opening a form and
    // before reading boxes it fills.
    static void activate(QWidget *w)
    {
        QEvent e(QEvent::WindowActivate);
        QApplication::sendEvent(w, &e);
    }
    /// Saves the next report preview as a PDF and closes it.
    void printToPdf(const QString &path)
    {
        // The zero timer does not fire here but in the event loop of the modal preview, while the
        // posting or printing call is still blocked in it; reject() then lets that call return.
        // One call serves one preview, so it must be repeated before each click. If some other
        // window is modal when it fires, the cast gives null and nothing is saved or closed. The
        // path is captured by value because the lambda outlives this call.
        QTimer::singleShot(0, [path] {
            if (auto *preview = qobject_cast<ReportPreview *>(QApplication::activeModalWidget())) {
                preview->saveAs(ReportOutput::Kind::Pdf, path);
                preview->reject();
            }
        });
    }
    // Reads one column of ticket number 1, the only ticket the posting tests create. The column
    // name is joined into the SQL as it stands, so pass literal column names only.
    QVariant stored(const QString &column)
    {
        return Db::scalar(db, QStringLiteral("SELECT ") + column + QStringLiteral(" FROM baskool WHERE Sn = 1"));
    }

    // A full copy, so TearDown undoes any field a test changes, such as fiscalYearTitle in the
    // last test.
    SessionContext savedSession;
    QString cwd;
    // GoogleTest builds a new fixture for each test, so no PDF or workbook carries over from one
    // test to the next.
    QTemporaryDir folder;
};

// Follows one ticket through its whole life: new, weighed, priced, posted twice, edited, then
// turned into weighing only. Each stage builds on the row the previous one left, so the steps
// can't be reordered.
TEST_F(WeighbridgeWindows, ATicketFromItsHeadToItsVoucherAndBackToWeighingOnly)
{
    const QString today = Session().todayDate;
    auto *w = FormRegistry::get<TFormBaskool>(QStringLiteral("FormBaskool"));
    ASSERT_TRUE(w);
    w->open(false);
    activate(w);
    // The combo offers the product detail created in SetUp.
    EXPECT_EQ(w->ComboBox1->currentText(), QStringLiteral("شن"));
    EXPECT_EQ(w->edit(2)->text(), today);

    w->BitBtn1Click();
    EXPECT_EQ(w->mode(), QStringLiteral("جدید"));
    EXPECT_EQ(w->edit(1)->text(), QStringLiteral("1"));
    EXPECT_EQ(w->Label43->text(), QStringLiteral("صدور"));
    EXPECT_EQ(w->edit(26)->text(), QStringLiteral("9"));
    // Index 0 is a sale; after posting, the entegal row is expected to say so in its z column.
    w->ComboBox3->setCurrentIndex(0);
    w->edit(4)->setText(QStringLiteral("رضا"));
    w->edit(5)->setText(QStringLiteral("کریمی"));
    w->edit(7)->setText(QStringLiteral("12ب345"));
    w->edit(17)->setText(QStringLiteral("200"));
    w->saveHead();
    EXPECT_EQ(w->edit(3)->text(), QStringLiteral("600")); // the new driver's detail code
    // The plate typed in box 7 is kept in the email column of the driver's account.
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT email FROM acc WHERE code = 600")).toString(),
              QStringLiteral("12ب345"));
    // Saving the head swaps which part can be edited: the weights open and the driver's code
    // locks.
    ASSERT_TRUE(w->edit(10)->isEnabled());
    EXPECT_FALSE(w->edit(3)->isEnabled());

    // Weighings entered in new mode are stamped now.
    w->edit(10)->setText(QStringLiteral("1,000"));
    EXPECT_EQ(w->edit(9)->text(), today);
    // Only the length is checked, as the time depends on when the test runs; five characters is
    // the form of "07:00".
    EXPECT_EQ(w->edit(8)->text().size(), 5);
    w->edit(14)->setText(QStringLiteral("1,010"));
    EXPECT_EQ(w->edit(11)->text(), QStringLiteral("10"));
    // No button was pressed since the weight was typed, so this shows that the change of text
    // itself writes the row.
    EXPECT_EQ(stored(QStringLiteral("WP")).toDouble(), 1010.0);
    EXPECT_EQ(stored(QStringLiteral("Dp")).toString(), today);
    EXPECT_EQ(stored(QStringLiteral("userP")).toString(), stored(QStringLiteral("usetk")).toString());
    w->edit(21)->setText(QStringLiteral("700"));
    // Setting the text only fills the box; the lookup is what resolves code 700 and stores it on
    // the ticket.
    w->product->lookUp();
    EXPECT_EQ(stored(QStringLiteral("kalaCode")).toInt(), 700);
    w->edit(23)->setText(QStringLiteral("100.5"));
    w->edit(26)->setText(QStringLiteral("10"));
    // Net 10 x 100.5 = 1,005. Tax at 10 percent is 100.5, which would make 1,105.5; the expected
    // total leaves the half rial out, and the stored total has to agree with the shown one.
    EXPECT_EQ(w->edit(24)->text(), QStringLiteral("1,005"));
    EXPECT_EQ(w->edit(27)->text(), QStringLiteral("1,105")); // not 1,106
    EXPECT_EQ(Money::fromDb(stored(QStringLiteral("TotalPrice"))), Money::fromRials(1105));

    // Showing the ticket again stamps and writes nothing.
    Db::exec(db, QStringLiteral("UPDATE baskool SET TK = '07:00', TP = '07:30'"));
    w->namayesh();
    EXPECT_EQ(w->edit(8)->text(), QStringLiteral("07:00"));
    EXPECT_EQ(stored(QStringLiteral("TK")).toString(), QStringLiteral("07:00"));
    EXPECT_EQ(stored(QStringLiteral("TP")).toString(), QStringLiteral("07:30"));

    // Posted and printed, then posted again: one set of lines.
    const QString pdf = folder.filePath(QStringLiteral("ticket.pdf"));
    // Each post opens its own preview, hence the printToPdf inside the loop.
    for (int run = 0; run < 2; ++run) {
        printToPdf(pdf);
        w->BitBtn2Click();
    }
    EXPECT_GT(QFileInfo(pdf).size(), 0);
    EXPECT_EQ(stored(QStringLiteral("sanadmali")).toInt(), 2);
    EXPECT_EQ(w->Label43->text(), QStringLiteral("موقت"));
    // Three lines after two posts: the second post has to replace the first one's lines, otherwise
    // there would be six. The lines are tied to the ticket by atf1 and by its number in most_no.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM mas_doc WHERE atf1 = 'Baskool' AND most_no = '1'")), 3);
    // Debits and credits must cancel out over the whole voucher, tax included.
    EXPECT_EQ(Db::toInt64(Db::scalar(db, QStringLiteral("SELECT SUM(bedehkar) - SUM(bestankar) FROM mas_doc"))), 0);
    EXPECT_FALSE(w->edit(10)->isEnabled());
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT z FROM entegal")).toString(), QStringLiteral("فروش"));

    // Edited, Enter through the head (the driver looked up again): the
    // weighings keep their stamps, times and dates both.
    Db::exec(db, QStringLiteral("UPDATE baskool SET TK = '05:00', DK = '1403/02/01', TP = '06:00', Dp = '1403/03/01'"));
    w->namayesh();
    w->BitBtn5Click();
    EXPECT_EQ(w->mode(), QStringLiteral("ویرایش"));
    w->driver->lookUp();
    EXPECT_EQ(w->edit(8)->text(), QStringLiteral("05:00"));
    w->saveHead();
    ASSERT_TRUE(w->edit(14)->isEnabled());
    // In edit mode a corrected weight is stored but not stamped: WP moves to 1,020 while wk and
    // all four stamps stay.
    w->edit(14)->setText(QStringLiteral("1,020"));
    EXPECT_EQ(stored(QStringLiteral("WP")).toDouble(), 1020.0);
    EXPECT_EQ(stored(QStringLiteral("wk")).toDouble(), 1000.0);
    for (const auto &[column, value] :
         {std::pair{"TK", "05:00"}, {"DK", "1403/02/01"}, {"TP", "06:00"}, {"Dp", "1403/03/01"}})
        EXPECT_EQ(stored(QLatin1String(column)).toString(), QLatin1String(value)) << column;

    // Made weighing only: the lines, the voucher and its number go.
    w->Endedit2();
    w->BitBtn5Click();
    w->ComboBox3->setCurrentIndex(2);
    // isVisibleTo asks whether the box would show if the window did, so the result reflects the
    // box's own hiding and not the state of the window.
    EXPECT_FALSE(w->edit(17)->isVisibleTo(w));
    w->saveHead();
    printToPdf(pdf);
    // The same button that posted the sale now has to take the earlier posting back, since a
    // weighing-only ticket carries no voucher.
    w->BitBtn2Click();
    EXPECT_TRUE(stored(QStringLiteral("sanadmali")).isNull());
    EXPECT_EQ(w->Label43->text(), QStringLiteral("صدور"));
    EXPECT_EQ(w->edit(29)->text(), QString());
    // No filter is needed: the only voucher in this database came from this ticket, so both tables
    // must be empty.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM mas_doc")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM list_asnad")), 0);
}

// Tries three unusable prices in turn on one ticket. Each must give exactly one message naming the
// right field, and none may leave a voucher behind.
TEST_F(WeighbridgeWindows, AUnitPriceBeyondAnAmountIsRefusedInPersianAtThePostAndNothingIsPosted)
{
    auto *w = FormRegistry::get<TFormBaskool>(QStringLiteral("FormBaskool"));
    ASSERT_TRUE(w);
    w->open(false);
    activate(w);
    w->BitBtn1Click();
    w->ComboBox3->setCurrentIndex(0);
    w->edit(4)->setText(QStringLiteral("رضا"));
    w->edit(5)->setText(QStringLiteral("کریمی"));
    w->edit(17)->setText(QStringLiteral("200"));
    w->saveHead();
    ASSERT_TRUE(w->edit(10)->isEnabled());
    // Persian thousands marks: the weights read exactly.
    w->edit(10)->setText(QStringLiteral("۱۰٬۰۰۰"));
    w->edit(14)->setText(QStringLiteral("۱۰٬۰۱۰"));
    EXPECT_EQ(w->edit(11)->text(), QStringLiteral("10"));
    EXPECT_EQ(stored(QStringLiteral("WP")).toDouble(), 10010.0);
    w->edit(21)->setText(QStringLiteral("700"));
    w->product->lookUp();

    // While typed, a figure that does not fit computes nothing and asks
    // nothing; the post refuses it by name.
    messages().clear();
    w->edit(23)->setText(QStringLiteral("۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹"));
    EXPECT_EQ(w->edit(24)->text(), QString());
    EXPECT_TRUE(messages().texts().isEmpty());
    // No printToPdf comes before these posts: a refused post is expected to stop before any
    // preview opens.
    w->BitBtn2Click();
    EXPECT_EQ(messages().texts(), QStringList{Figures::MessageTooLarge.arg(WeighbridgeText::UnitPriceCaption)});
    // A unit price that fits but whose amount does not.
    messages().clear();
    // Stored amounts count ten thousandths of a rial in 64 bits. 10^14 rials is 10^18 and fits,
    // but times the net of 10 it is 10^19, above the limit of about 9.2 x 10^18. So the message
    // names the price, not the unit price.
    w->edit(23)->setText(QStringLiteral("100,000,000,000,000"));
    EXPECT_EQ(w->edit(24)->text(), QString());
    w->BitBtn2Click();
    EXPECT_EQ(messages().texts(), QStringList{Figures::MessageTooLarge.arg(WeighbridgeText::PriceCaption)});
    messages().clear();
    w->edit(23)->setText(QStringLiteral("-۱۰۰"));
    w->BitBtn2Click();
    EXPECT_EQ(messages().texts(), QStringList{Figures::MessageNegative.arg(WeighbridgeText::UnitPriceCaption)});
    // Checked once, after all three refusals, so a line left by any of them would be found.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM mas_doc")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM list_asnad")), 0);
    EXPECT_TRUE(stored(QStringLiteral("sanadmali")).isNull());
    w->close();
}

// Keeps the shown net weight, which is rounded, apart from the exact one that the amount is worked
// out from.
TEST_F(WeighbridgeWindows, AWeightWithDecimalsPostsTheAmountOfTheExactNetWeight)
{
    auto *w = FormRegistry::get<TFormBaskool>(QStringLiteral("FormBaskool"));
    ASSERT_TRUE(w);
    w->open(false);
    activate(w);
    w->BitBtn1Click();
    w->ComboBox3->setCurrentIndex(0);
    w->edit(4)->setText(QStringLiteral("رضا"));
    w->edit(5)->setText(QStringLiteral("کریمی"));
    w->edit(17)->setText(QStringLiteral("200"));
    w->saveHead();
    ASSERT_TRUE(w->edit(10)->isEnabled());
    // The Persian decimal mark is read here: 20,000 - 2.5 = 19,997.5, shown as 19,998.
    w->edit(10)->setText(QStringLiteral("۲٫۵"));
    w->edit(14)->setText(QStringLiteral("۲۰۰۰۰"));
    EXPECT_EQ(w->edit(11)->text(), QStringLiteral("19,998")); // shown rounded
    EXPECT_EQ(w->edit(16)->text(), QString());                // no standard weight, no standard net
    EXPECT_EQ(stored(QStringLiteral("wss")).toDouble(), 0.0);
    w->edit(21)->setText(QStringLiteral("700"));
    w->product->lookUp();

    // No unit price: the post says so and writes nothing.
    messages().clear();
    w->BitBtn2Click();
    EXPECT_EQ(messages().texts(), QStringList{Figures::MessageBlank.arg(WeighbridgeText::UnitPriceCaption)});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM mas_doc")), 0);

    w->edit(23)->setText(QStringLiteral("۱۰۰"));
    EXPECT_EQ(w->edit(24)->text(), QStringLiteral("1,999,750")); // 19,997.5 x 100
    EXPECT_EQ(Money::fromDb(stored(QStringLiteral("price"))), Money::fromRials(1999750));
    EXPECT_EQ(stored(QStringLiteral("w")).toDouble(), 19997.5);
    // An empty weight that leaves the rounded net as it was still moves the amount.
    w->edit(10)->setText(QStringLiteral("2.4"));
    EXPECT_EQ(w->edit(11)->text(), QStringLiteral("19,998"));
    EXPECT_EQ(w->edit(24)->text(), QStringLiteral("1,999,760"));
    // The standard net uses the same empty weight: 10,500 - 2.4 = 10,497.6, shown as 10,498. It
    // must not affect the price, which the posted figure below confirms.
    w->edit(15)->setText(QStringLiteral("10,500"));
    EXPECT_EQ(w->edit(16)->text(), QStringLiteral("10,498"));

    const QString pdf = folder.filePath(QStringLiteral("ticket.pdf"));
    printToPdf(pdf);
    w->BitBtn2Click();
    // 6101 is the forosh account from the settings; its credit is the amount before tax.
    EXPECT_EQ(Money::fromDb(Db::scalar(db, QStringLiteral("SELECT bestankar FROM mas_doc WHERE moein = '6101'"))),
              Money::fromRials(1999760));
    // Optional: with the variable set, a picture of the window is saved to that folder. It has no
    // bearing on the result.
    if (const QByteArray dir = qgetenv("LODRIN_GRAB_DIR"); !dir.isEmpty())
        w->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/baskool.png"));
    w->close();
}

// Both tickets belong to party 200 but differ in type, 0 for a sale and 1 for a purchase, which is
// what lets the list and the summary be told apart by their row counts and totals.
TEST_F(WeighbridgeWindows, TheListAndTheSummaryFromTheMenu)
{
    Db::exec(
        db,
        QStringLiteral("INSERT INTO baskool (r_year, Sn, typeinout, r_date, tafsil, drivername, kalaCode, kala, w, "
                       "TotalPrice, carNo) VALUES (1403, 1, 0, '1403/02/01', 200, 'رضا', 700, 'شن', 10, ?, 'A'), "
                       "(1403, 2, 1, '1403/02/02', 200, 'رضا', 700, 'شن', 4, ?, 'B')"),
        {Money::fromRials(1000).toDb(), Money::fromRials(40).toDb()});
    ASSERT_TRUE(MenuCommands::run(QStringLiteral("N143"), {QStringLiteral("N143"), {}, nullptr}));
    auto *list = FormRegistry::get<TFormReportBaskool>(QStringLiteral("FormReportBaskool"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->ComboBox2->currentText(), QString());
    // The empty choice is the last entry of the combo, not a missing selection, which would give
    // index -1.
    EXPECT_EQ(list->ComboBox2->currentIndex(), list->ComboBox2->count() - 1);
    list->ComboBox1->setCurrentIndex(1);
    EXPECT_EQ(list->Label3->text(), QStringLiteral("فروشنده"));
    // Index 3 takes in every type, so both the sale and the purchase are listed.
    list->ComboBox1->setCurrentIndex(3);
    list->BitBtn1Click();
    ASSERT_EQ(list->tickets.rowCount(), 2);
    EXPECT_EQ(list->tickets.headerData(list->tickets.fieldIndex(QStringLiteral("w")), Qt::Horizontal).toString(),
              QStringLiteral("وزن خالص"));
    {
        // the net weight grouped like every quantity, painted and announced alike
        Db::exec(db, QStringLiteral("UPDATE baskool SET w = 19997.5 WHERE Sn = 1"));
        // The model holds the rows of the last query, so the changed weight shows only after the
        // button is pressed again.
        list->BitBtn1Click();
        // Read through the grid's own model, since that is where the display formatting is seen.
        // Row 0 is expected to be ticket 1.
        const QModelIndex net = list->DBGrid1->model()->index(0, list->tickets.fieldIndex(QStringLiteral("w")));
        EXPECT_EQ(net.data().toString(), QStringLiteral("19,997.5"));
        EXPECT_EQ(net.data(Qt::AccessibleTextRole).toString(), QStringLiteral("19,997.5"));
        // Puts the weight back to 10, so the printed list and the summary work on the original
        // rows.
        Db::exec(db, QStringLiteral("UPDATE baskool SET w = 10 WHERE Sn = 1"));
        list->BitBtn1Click();
    }
    const QString pdf = folder.filePath(QStringLiteral("list.pdf"));
    printToPdf(pdf);
    list->BitBtn2Click();
    EXPECT_GT(QFileInfo(pdf).size(), 0);
    // The two trailing spaces are part of the expected text.
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT b21 FROM entegal")).toString(), QStringLiteral("کل قبضها  "));

    auto *summary = FormRegistry::get<TFormBaskooltDarTafsil>(QStringLiteral("FormBaskooltDarTafsil"));
    ASSERT_TRUE(summary);
    activate(summary);
    // The period runs from the start of the fiscal year to today, which covers both tickets'
    // dates.
    EXPECT_EQ(summary->Edit3->text(), QStringLiteral("1403/01/01"));
    EXPECT_EQ(summary->Edit4->text(), Session().todayDate);
    summary->CheckBox2->setChecked(true);
    summary->BitBtn1Click();
    // One row per party: both tickets are for 200.
    ASSERT_EQ(summary->model.rowCount(), 1);
    EXPECT_EQ(summary->model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("شن مقداری "));
    EXPECT_EQ(summary->model.data(summary->model.index(0, 1)).toString(), QStringLiteral("مشتری"));
    // Only the sale counts here. With the purchase of 40 added or deducted it would read 1,040 or
    // 960.
    EXPECT_EQ(summary->model.data(summary->model.index(0, 3)).toString(), QStringLiteral("1,000"));
}

// Exports both grids and reads the files back, with figures long enough that rounding on the way
// to the workbook would show.
TEST_F(WeighbridgeWindows, TheListAndTheSummaryWorkbooksHoldTheFiguresAsStored)
{
    // a sale of 1.2345 at 1,250.25 worth near 10^14 rials with its fraction,
    // another of 7.0001 worth near 10^12, a purchase with a discount
    const struct {
        // The money fields are in stored units, ten thousand to the rial: 12502500 is 1,250.25,
        // and the first total is 98,765,432,109,876.5.
        int sn, type;
        const char *weight;
        qint64 fi, total, discount;
    } tickets[] = {
        {1, 0, "1.2345", 12502500, 987654321098765000, 0},
        {2, 0, "7.0001", 0, 9876543210982500, 0},
        {3, 1, "12.5", 5, 625000, 12502500},
    };
    // The values bind in the order of the question marks, so a column added to the statement needs
    // its value at the same place. The totals are set freely and don't follow from weight and
    // price. The driver's name is repeated five times to give the grid a long text.
    for (const auto &t : tickets)
        Db::exec(db,
                 QStringLiteral("INSERT INTO baskool (r_year, Sn, typeinout, r_date, tafsil, drivername, kalaCode, "
                                "kala, w, fi, TotalPrice, Takhfif, sanadmali) VALUES (1403, ?, ?, '1403/02/01', 200, "
                                "?, 700, 'شن', ?, ?, ?, ?, ?)"),
                 {t.sn, t.type, QString(QStringLiteral("رضا کريمي ")).repeated(5).trimmed(),
                  QString::fromLatin1(t.weight).toDouble(), qlonglong(t.fi), qlonglong(t.total), qlonglong(t.discount),
                  100 + t.sn});
    Session().fiscalYearTitle = QStringLiteral("1405"); // the year's code is another
    const QByteArray oldHome = qgetenv("HOME");
    // Files that an export puts under the home folder land in the temporary folder instead.
    qputenv("HOME", folder.path().toUtf8());
    // Runs one export, takes the file's path from the last message shown, and compares the
    // workbook with the grid. It returns the workbook and the number of figures compared. The grid
    // must still show what was exported when the comparison runs.
    auto written = [&](const std::function<void()> &run, QTableView *grid) {
        messages().clear();
        run();
        EXPECT_FALSE(messages().shown.isEmpty());
        // EXPECT does not stop the lambda, and ASSERT can't be used in one that returns a value,
        // so the case of no message is handled again here with an empty path.
        const XlsxReadback book =
            readXlsx(WorkbookCheck::shownPath(messages().shown.isEmpty() ? QString() : messages().last()));
        // The count is 0 when the workbook can't be read, so callers should look at available
        // before trusting it.
        return std::pair{book, book.available ? WorkbookCheck::expectGrid(book, grid) : 0};
    };

    ASSERT_TRUE(MenuCommands::run(QStringLiteral("N143"), {QStringLiteral("N143"), {}, nullptr}));
    auto *list = FormRegistry::get<TFormReportBaskool>(QStringLiteral("FormReportBaskool"));
    ASSERT_TRUE(list);
    list->ComboBox1->setCurrentIndex(3);
    list->BitBtn1Click();
    ASSERT_EQ(list->tickets.rowCount(), 3);
    const auto [listBook, listFigures] = written([&] { list->BitBtn3Click(); }, list->DBGrid1);
    if (!listBook.available)
        GTEST_SKIP() << "unzip is missing";
    EXPECT_GE(listFigures, 3 + 3 + 2); // weights, totals, prices and discounts that are there

    auto *summary = FormRegistry::get<TFormBaskooltDarTafsil>(QStringLiteral("FormBaskooltDarTafsil"));
    ASSERT_TRUE(summary);
    activate(summary);
    summary->CheckBox2->setChecked(true);
    summary->BitBtn1Click();
    ASSERT_EQ(summary->model.rowCount(), 1);
    const auto [book, figures] = written([&] { summary->Button1Click(); }, summary->DBGrid1);
    // One party row, so few figures; an exact count catches a number that was written as text or
    // left out.
    EXPECT_EQ(figures, 4);
    // the product's and the total's sums, whole
    EXPECT_EQ(book.text(QStringLiteral("C5")), QStringLiteral("8.2346"));
    EXPECT_EQ(book.text(QStringLiteral("D5")), QStringLiteral("99753086430974.75"));
    EXPECT_TRUE(book.isNumber(QStringLiteral("A5"))); // the party's code
    qputenv("HOME", oldHome);
}

} // namespace
