/*
 * Opens the inventory windows through their menu commands, fills their fields and calls their
 * handlers, then compares what the widgets show with what the database holds. The windows depend
 * on shared state, namely the session, the form registry and the data modules, which the fixture
 * sets before a test and puts back afterwards. Entering data follows a fixed path: start a
 * document, store its head, and then save lines, after which grid, footer and totals are checked
 * together. Message boxes are answered and recorded by the fixture, so a reply has to be queued
 * before the action that asks for it.
 */
#include "HandOver.h"
#include "KeyInput.h"
#include "SourcePath.h"
#include "ReportRows.h"
#include "Session.h"
#include "WorkbookCheck.h"
#include "Unit_bank_anbardari.h"
#include "Unit_bank_hesabdari.h"
#include "documents/DocumentTexts.h"
#include "documents/StockLines.h"
#include "inventory_fixture.h"
#include "windows/FormRegistry.h"
#include "windows/InventoryForms.h"
#include "windows/Unit_operation.h"
#include "windows/Unit_order.h"
#include "windows/helpers/GridHelpers.h"
#include "windows/menu/MenuCommands.h"
#include "windows/report/RunReport.h"

#include <QApplication>
#include <tuple>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QRegularExpression>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

namespace {

using namespace DocumentText;

// The main window as the stock document window reaches it: its payment
// button clicked when open to the user.
struct FakeMainWindow : QWidget, TreasuryToolbar {
    // A child of the window, so Qt deletes it together with the window.
    QPushButton *payment = new QPushButton(this);
    // Returns false for another window or a disabled button, which tells the caller that nothing
    // was opened. Otherwise it clicks the real button, so whatever is connected to that button
    // runs just as if the user had pressed it.
    bool openTreasuryWindow(Window which) override
    {
        if (which != Window::Payment || !payment->isEnabled())
            return false;
        payment->click();
        return true;
    }
};

class DocumentWindowsTest : public InventoryTest {
protected:
    // The session is copied before it is changed so that TearDown can restore it. The forms must
    // be registered before a menu command can open one, and the data modules are set up on the
    // test connection before a window is created.
    void SetUp() override
    {
        InventoryTest::SetUp();
        saved = Session();
        Session().fiscalYear = Year;
        Session().fiscalYearStart = QStringLiteral("1403/01/01");
        Session().fiscalYearEnd = QStringLiteral("1403/12/30");
        Session().todayDate = QStringLiteral("1403/02/10");
        Session().userCode = QStringLiteral("12345");
        Session().userGrade = 0;
        RegisterInventoryForms();
        module = new Tbank;
        module->useConnection(db);
        setDataModules(module, new Tbank_sanati(module));
        warehouse(1, QStringLiteral("مرکزي"));
        unit(1, QStringLiteral("عدد"));
        group(1, 10);
        item(1, 1000001, QStringLiteral("پيچ"));
        Db::exec(db,
                 QStringLiteral(
                     "INSERT INTO inout_setting (anbar, code, name, coefficient, type, type_price, tafsily) VALUES "
                     "(1, 11, 'رسيد', 1, 0, 0, ?), (1, 31, 'حواله', -1, 0, 0, ?)"),
                 {false, false});
    }
    // Undone in reverse: the windows go first, then the shared module pointers are cleared, and
    // only then is the module deleted, so that nothing is left pointing at it. The database is
    // closed last because the module works on its connection.
    void TearDown() override
    {
        FormRegistry::reset();
        setDataModules(nullptr, nullptr);
        delete module;
        Session() = saved;
        InventoryTest::TearDown();
    }
    // The commands used here end in the code of the document type: N218111 opens receipts of type
    // 11 and N218131 issues of type 31. The check is an EXPECT because ASSERT can't be used in a
    // function that returns a value; callers test the pointer themselves.
    TForm_operation *open(const char *name, const QString &caption)
    {
        EXPECT_TRUE(RunGeneratedCommand(nullptr, QLatin1String(name), caption));
        return FormRegistry::get<TForm_operation>(QStringLiteral("Form_operation"));
    }
    // Needs a document whose head is already stored. The handler is called directly, so a question
    // raised while saving appears inside this call.
    void enterLine(TForm_operation *w, const QString &qty, const QString &price)
    {
        w->Edit21->setText(QStringLiteral("1000001"));
        w->Edit22->setText(qty);
        w->Edit23->setText(price);
        w->BitBtn1Click();
    }
    // The session as it was before the test, put back in TearDown.
    SessionContext saved;
    Tbank *module = nullptr;
};

// Follows one item through a purchase, its printout and an issue that asks for more than was
// received.
TEST_F(DocumentWindowsTest, AReceiptIsEnteredAnIssueBeyondStockShowsTheListAndTheDocumentPrints)
{
    TForm_operation *w = open("N218111", QStringLiteral("رسيد خريد"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("رسيد خريد"));
    // This button is hidden for receipts and shown for issues, as the second half of the test
    // confirms.
    EXPECT_TRUE(w->BitBtn12->isHidden());
    {
        // "پرداخت" opens the payment window as the main window's toolbar
        // button does, and only while that button is open to the user.
        FakeMainWindow main;
        // The fake window is never handed to the document window; its existence is enough for the
        // button to find it. The enclosing block destroys it before the rest of the test runs.
        QPushButton *payment = main.payment;
        int opened = 0;
        QObject::connect(payment, &QPushButton::clicked, [&] { ++opened; });
        w->BitBtn13->click();
        EXPECT_EQ(opened, 1);
        // With the button disabled the count stays at 1 and the user is told that access is
        // limited.
        payment->setEnabled(false);
        w->BitBtn13->click();
        EXPECT_EQ(opened, 1);
        ASSERT_FALSE(messages().shown.isEmpty());
        EXPECT_EQ(messages().shown.last().text, QStringLiteral("سطح دسترسي محدود شده مي باشد"));
    }
    // Starts a new document: number 1, since none is stored yet, and the session's date of today.
    // Nothing is written until storeHead, which also opens the panel for the lines.
    w->BitBtn4Click();
    EXPECT_EQ(w->Edit1->text(), QStringLiteral("1"));
    EXPECT_EQ(w->Label10->text(), ModeNew);
    EXPECT_EQ(w->Edit17->text(), QStringLiteral("1403/02/10"));
    w->storeHead();
    EXPECT_FALSE(w->linePanel->isHidden());
    enterLine(w, QStringLiteral("5"), QStringLiteral("1,200"));
    EXPECT_EQ(w->t_inout->rowCount(), 1);
    EXPECT_EQ(w->t_inout->value(0, QStringLiteral("sharh_kala")).toString(), QStringLiteral("پيچ"));
    // The footer holds 5 × 1,200 = 6,000. The item field is empty again after saving, ready for
    // the next line.
    EXPECT_EQ(w->Edit10->text(), QStringLiteral("6,000"));
    EXPECT_TRUE(w->Edit21->text().isEmpty());

    // The document prints to PDF through its template.
    const QString templ =
        QFileInfo(TestSourceFile(__FILE__)).dir().absoluteFilePath(QStringLiteral("../../reports/inout.rav"));
    // The printed head travels through the database: it is written under the user's code and read
    // back under the same code into the rows the template uses. The initializer is positional, so
    // a field added to or moved in PrintInput changes what these values mean.
    HandOver::write(db, 12345,
                    StockLines::printHandOver({QStringLiteral("مرکزي"),
                                               w->Label1->text(),
                                               w->Edit1->text(),
                                               w->Edit17->text(),
                                               false,
                                               {},
                                               {},
                                               {},
                                               {},
                                               {},
                                               w->Edit10->text(),
                                               {}}));
    ReportRows entegal(QStringLiteral("p_entegal"));
    HandOver::read(db, 12345, entegal);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("inout.pdf"));
    EXPECT_TRUE(SendReport(
        ReportEngine::build(templ, {{QStringLiteral("CompanyName"), QStringLiteral("شرکت")}},
                            {{QStringLiteral("p_t_inout"), w->t_inout}, {QStringLiteral("p_entegal"), &entegal}}),
        ReportOutput::pdf(pdf)));
    EXPECT_GT(QFileInfo(pdf).size(), 0);

    w = open("N218131", QStringLiteral("حواله"));
    EXPECT_FALSE(w->BitBtn12->isHidden());
    w->BitBtn4Click();
    w->storeHead();
    // Queued before the line is entered, since the question about the shortage is asked while
    // enterLine is still running.
    answer({true});
    enterLine(w, QStringLiteral("6"), QStringLiteral("0"));
    // Six are asked for and five are in stock, so no line is kept and the list is shown instead.
    // Its two rows are the receipt and the refused issue, and the second, where the balance falls
    // to -1, is the one in colour.
    EXPECT_EQ(w->t_inout->rowCount(), 0);
    EXPECT_FALSE(w->negativePanel->isHidden());
    ASSERT_EQ(w->mojodi.rowCount(), 2);
    EXPECT_EQ(w->DBGrid2->model()->index(1, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(0xFF, 0x00, 0x80));
    EXPECT_EQ(w->DBGrid2->model()->index(0, 0).data().toString(), QStringLiteral("رسيد"));
    w->close();
}

// The keys move between stored numbers, not by counting: from 2 the next one down is 5. At either
// end the field stays where it is.
TEST_F(DocumentWindowsTest, TheNumberFieldBrowsesTheDocumentsOfItsWarehouseAndTypeAndStartsTheModes)
{
    // Receipts 1, 2 and 5 of the warehouse; an issue and another year's
    // receipt lie outside what the field browses.
    for (int number : {1, 2, 5})
        Db::exec(
            db,
            QStringLiteral(
                "INSERT INTO list_inout (r_year, anbar, type, sanad_no, r_date, flag) VALUES (?, 1, 11, ?, '1403/02/01', 1)"),
            {Year, number});
    // These two rows would reveal a missing filter: without the type, Down from 2 would stop at 3,
    // and without the year, End would reach 9.
    Db::exec(
        db,
        QStringLiteral(
            "INSERT INTO list_inout (r_year, anbar, type, sanad_no, r_date, flag) VALUES (?, 1, 31, 3, '1403/02/01', 1)"),
        {Year});
    Db::exec(
        db,
        QStringLiteral(
            "INSERT INTO list_inout (r_year, anbar, type, sanad_no, r_date, flag) VALUES ('1402', 1, 11, 9, '1402/02/01', 1)"));
    TForm_operation *w = open("N218111", QStringLiteral("رسيد خريد"));
    ASSERT_NE(w, nullptr);
    // An empty field is a starting point too: Up goes to the last document and Down to the first.
    const struct {
        const char *shown;
        int key;
        const char *reached;
    } cases[] = {
        {"", Qt::Key_Up, "5"},    {"", Qt::Key_Down, "1"}, {"2", Qt::Key_Up, "1"},   {"2", Qt::Key_Down, "5"},
        {"5", Qt::Key_Down, "5"}, {"1", Qt::Key_Up, "1"},  {"2", Qt::Key_Home, "1"}, {"2", Qt::Key_End, "5"},
    };
    for (const auto &c : cases) {
        w->Edit1->setText(QLatin1String(c.shown));
        PressKey(w->Edit1, c.key);
        EXPECT_EQ(w->Edit1->text(), QLatin1String(c.reached)) << c.shown << " " << c.key;
        // The date shows that the document itself was loaded, not merely its number put into the
        // field.
        EXPECT_EQ(w->Edit17->text(), QStringLiteral("1403/02/01")) << c.shown << " " << c.key;
    }
    // F3 switches to searching, for which the number field has to accept typing.
    PressKey(w->Edit1, Qt::Key_F3);
    EXPECT_EQ(w->Label10->text(), ModeSearch);
    EXPECT_FALSE(w->Edit1->isReadOnly());
    // The last document has no lines yet: Insert takes it up again.
    PressKey(w->Edit1, Qt::Key_Insert);
    EXPECT_EQ(w->Label10->text(), ModeEdit);
    EXPECT_EQ(w->Edit1->text(), QStringLiteral("5"));
    // One press of Escape both clears the mode and closes the window.
    PressKey(w->Edit1, Qt::Key_Escape);
    EXPECT_TRUE(w->Label10->text().isEmpty());
    EXPECT_FALSE(w->isVisible());
}

// Whether a cell can be edited depends on the column and on the document's state: the price is
// open while the document is issued, the quantity never in this test.
TEST_F(DocumentWindowsTest, OnlyIssuedDocumentsTakeGridEdits)
{
    TForm_operation *w = open("N218111", QStringLiteral("رسيد خريد"));
    w->BitBtn4Click();
    w->storeHead();
    enterLine(w, QStringLiteral("2"), QStringLiteral("100"));
    const QModelIndex fi = w->t_inout->index(0, w->t_inout->fieldIndex(QStringLiteral("fi")));
    const QModelIndex qty = w->t_inout->index(0, w->t_inout->fieldIndex(QStringLiteral("tedad")));
    EXPECT_TRUE(w->t_inout->flags(fi) & Qt::ItemIsEditable);
    EXPECT_FALSE(w->t_inout->flags(qty) & Qt::ItemIsEditable);
    // Setting the cell stores the price at once. The footer shows 2 × 150 = 300, and the item's
    // total in the database follows with 3000000.
    w->t_inout->setData(fi, QStringLiteral("150"), Qt::EditRole);
    EXPECT_EQ(w->Edit10->text(), QStringLiteral("300"));
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT i1amt FROM kala")).toLongLong(), 3000000);
    Db::exec(db, QStringLiteral("UPDATE list_inout SET flag = 2"));
    // The flag was changed behind the window's back, so the document has to be loaded again before
    // the texts and the edit flags can follow.
    w->namayesh();
    EXPECT_EQ(w->flag->text(), StateConfirmed);
    EXPECT_EQ(w->BitBtn10->text(), Recall);
    EXPECT_FALSE(w->t_inout->flags(fi) & Qt::ItemIsEditable);
    w->close();
}

// Checks the look of the window before any document is loaded, then how the price field reacts to
// typing, and last how amounts with decimals are shown.
TEST_F(DocumentWindowsTest, TheLinesGridShowsItsCaptionsFromTheStartAndTheAmountsAsStored)
{
    // the program's font, sized in pixels
    const QFont programFont = QApplication::font();
    // A font sized in pixels reports a point size of -1, so a title enlarged by way of the point
    // size would fail here. The program's own font is restored right after the window is built,
    // because it is shared by the whole application.
    QFont pixels = programFont;
    pixels.setPixelSize(15);
    QApplication::setFont(pixels);
    TForm_operation *w = open("N218111", QStringLiteral("رسيد خريد"));
    QApplication::setFont(programFont);
    ASSERT_NE(w, nullptr);
    // Before the first document: the document's columns under their captions.
    auto shownTitles = [w] {
        QStringList titles;
        for (int c : VisibleGridColumns(w->DBGrid1))
            titles << w->DBGrid1->model()->headerData(c, Qt::Horizontal).toString();
        return titles;
    };
    const QStringList before = shownTitles();
    EXPECT_TRUE(before.contains(QStringLiteral("تعداد"))) << before.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(before.contains(QStringLiteral("مبلغ کل")));
    // A caption made up of Latin letters, digits and underscores alone would be a raw column name
    // showing through.
    for (const QString &title : before)
        EXPECT_FALSE(QRegularExpression(QStringLiteral("^[A-Za-z_0-9]+$")).match(title).hasMatch())
            << title.toStdString();
    // the title stands at the height of its text
    w->Label1->parentWidget()->layout()->activate();
    EXPECT_GT(w->Label1->font().pixelSize(), 15);
    EXPECT_GE(w->Label1->height(), w->Label1->fontMetrics().height());
    EXPECT_GT(w->Label1->height(), 15);

    w->BitBtn4Click();
    w->storeHead();
    // The price starts as "0", selected when the field is entered, so that
    // what is typed replaces it.
    w->Edit21->setText(QStringLiteral("1000001"));
    w->Edit23->setText(QStringLiteral("0"));
    // The event is sent by hand, so the test does not depend on the window being active. With this
    // focus reason QLineEdit does not select its text by itself, so the selection must come from
    // the window.
    QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(w->Edit23, &in);
    EXPECT_EQ(w->Edit23->selectedText(), QStringLiteral("0"));
    QKeyEvent one(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
    QCoreApplication::sendEvent(w->Edit23, &one);
    EXPECT_EQ(w->Edit23->text(), QStringLiteral("1"));

    // A receipt of 3 at 1,250.25: the grid shows what is stored, as the
    // footer does.
    enterLine(w, QStringLiteral("3"), QStringLiteral("1,250.25"));
    ASSERT_EQ(w->t_inout->rowCount(), 1);
    const QAbstractItemModel *grid = w->DBGrid1->model();
    // Reads the text through the grid's model, as displayed. Three at 1,250.25 make 3,750.75,
    // stored as 37507500.
    auto shown = [&](const char *field) {
        return grid->index(0, w->t_inout->fieldIndex(QLatin1String(field))).data().toString();
    };
    EXPECT_EQ(shown("fi"), QStringLiteral("1,250.25"));
    EXPECT_EQ(shown("mablagh_kol"), QStringLiteral("3,750.75"));
    EXPECT_EQ(w->Edit10->text(), QStringLiteral("3,750.75"));
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT mablagh_kol FROM inout")).toLongLong(), 37507500);
    const QStringList after = shownTitles();
    EXPECT_TRUE(after.contains(QStringLiteral("تعداد")));
    w->close();
}

// The export must carry full figures as numeric cells, even where the grid shows them with
// separators.
TEST_F(DocumentWindowsTest, TheLinesWorkbookHoldsTheFiguresAsStored)
{
    TForm_operation *w = open("N218111", QStringLiteral("رسيد خريد"));
    ASSERT_NE(w, nullptr);
    w->BitBtn4Click();
    w->storeHead();
    // 1.2345 at 1,250.25 (worth a fraction of a rial), 7.0001 at near 10^10
    enterLine(w, QStringLiteral("1.2345"), QStringLiteral("1,250.25"));
    enterLine(w, QStringLiteral("7.0001"), QStringLiteral("9,876,543,210.5"));
    ASSERT_EQ(w->t_inout->rowCount(), 2);
    // The year's title is made to differ from its code so that the two can't be mistaken for each
    // other.
    Session().fiscalYearTitle = QStringLiteral("1405"); // the year's code is another
    QTemporaryDir home;
    // HOME points to a temporary folder while the workbook is written, so the export does not land
    // in the user's own folder, and is set back straight after the call.
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", home.path().toUtf8());
    // Emptied first so that the last message is the one that names the written workbook.
    messages().clear();
    w->BitBtn7Click();
    qputenv("HOME", oldHome);
    ASSERT_FALSE(messages().shown.isEmpty());
    const XlsxReadback book = readXlsx(WorkbookCheck::shownPath(messages().last()));
    if (!book.available)
        GTEST_SKIP() << "unzip is missing";
    // Two lines with a quantity, a price and a total each give at least six numbers to compare.
    EXPECT_GE(WorkbookCheck::expectGrid(book, w->DBGrid1), 2 * 3); // quantities, prices and totals
    // the columns in their order, and the second line read back (sheet row
    // 6): its line number and figures as numbers, as the grid shows them
    const QList<int> columns = VisibleGridColumns(w->DBGrid1);
    QStringList titles;
    for (int c : columns)
        titles << w->DBGrid1->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titles.join(u'|'),
              QStringLiteral("وضعیت|رديف|کد کالا|شرح کالا|تعداد|في|مبلغ کل|سند مالي|ملاحظات|"
                             "تفصیل کالا در حسابداری"));
    // Each entry holds the field, the text given to assistive tools and the cell's content. For
    // the total, 7.0001 × 9,876,543,210.5 is exactly 69,136,790,127.82105, and the stored amount
    // ends at .821.
    for (const auto &[field, heard, written] : {std::tuple{"radif", "2", "2"}, std::tuple{"tedad", "7.0001", "7.0001"},
                                                std::tuple{"fi", "9,876,543,210.5", "9876543210.5"},
                                                std::tuple{"mablagh_kol", "69,136,790,127.821", "69136790127.821"}}) {
        SCOPED_TRACE(field);
        const int column = w->t_inout->fieldIndex(QLatin1String(field));
        // The sheet contains the visible columns alone, so the letter comes from the field's
        // position among those and not from its index in the model.
        const QString cell = Xlsx::Workbook::columnName(int(columns.indexOf(column))) + QStringLiteral("6");
        EXPECT_EQ(w->DBGrid1->model()->index(1, column).data(Qt::AccessibleTextRole).toString(), QLatin1String(heard));
        EXPECT_TRUE(book.isNumber(cell));
        EXPECT_EQ(book.text(cell), QLatin1String(written));
    }
    w->close();
}

// The settings for purchase requests are kept per warehouse. Here only warehouse 2 has them, so
// the command for warehouse 1 counts as handled but ends in a message.
TEST_F(DocumentWindowsTest, PurchaseRequestsOfAWarehouseWithoutSettingsAreToldSo)
{
    Db::exec(db, QStringLiteral("INSERT INTO t_order_setting (anbar, tafgroup, sharh, atf) VALUES (2, '3', 'واحد', ?)"),
             {false});
    ASSERT_TRUE(RunGeneratedCommand(nullptr, QStringLiteral("N361"), QStringLiteral("درخواست خريد")));
    EXPECT_EQ(messages().last(), OrderNoSettings);
    warehouse(2, QStringLiteral("فرعي"));
    ASSERT_TRUE(RunGeneratedCommand(nullptr, QStringLiteral("N362"), QStringLiteral("درخواست خريد")));
    auto *w = FormRegistry::get<TForm_order>(QStringLiteral("Form_order"));
    // The label takes its text from the warehouse's settings, which shows that the row of
    // warehouse 2 was the one loaded.
    EXPECT_EQ(w->Label6->text(), QStringLiteral("واحد"));
    w->insert();
    EXPECT_EQ(w->Edit1->text(), QStringLiteral("2"));
    EXPECT_EQ(w->Label14->text(), ModeNew);
    w->close();
}

} // namespace
