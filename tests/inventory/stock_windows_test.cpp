// The stock report windows as the menu opens them: the list recomputes and
// its figures open the card, the card's mode sets its value columns, the
// stock-card summary opens its card and the report templates lay out.

#include "ModuleWindowsTest.h"
#include "Session.h"
#include "SourcePath.h"
#include "Unit_bank_anbardari.h"
#include "Unit_bank_hesabdari.h"
#include "report/ReportEngine.h"
#include "reports/CardSummary.h"
#include "reports/CombinedReports.h"
#include "WorkbookCheck.h"
#include "../platform/report_support.h"
#include "stock_fixture.h"
#include "windows/FormRegistry.h"
#include "windows/InventoryForms.h"
#include "windows/Unit_ControlVisitor.h"
#include "windows/Unit_KalaInoutDarTafsil.h"
#include "windows/Unit_KolasehKartex.h"
#include "windows/Unit_kartex.h"
#include "windows/Unit_list_kala.h"
#include "windows/Unit_report_talphighi_anbar.h"
#include "windows/menu/MenuCommands.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QStandardPaths>
#include <QCoreApplication>
#include <tuple>

namespace {

// Puts the stock helpers under the window test base, so a test can write documents and then open
// the windows on the same database. Its tests build on one item in warehouse 1 with an opening,
// one receipt and one issue.
class StockWindowsTest : public ModuleWindowsTest<StockTest> {
protected:
    void SetUp() override
    {
        // The base must be set up first, because the year, the data modules and the inserts below
        // work on what it prepares.
        ModuleWindowsTest::SetUp();
        openYear(QStringLiteral("1403/06/01"));
        // Registered before a menu command runs, so that the tests can find the opened windows by
        // name in FormRegistry.
        RegisterInventoryForms();
        attachDataModules();
        standardTypes();
        group(1, 21);
        item(1, 2100001, QStringLiteral("پيچ"));
        // With the two lines below the item closes at 10 + 5 - 2 = 13. The receipt and the issue
        // have different dates, types and amounts, and several tests rely on these exact figures.
        opening(2100001, 10, 1000);
        add({.type = 11, .date = QStringLiteral("1403/02/01"), .qty = 5, .fi = 100, .kol = 500, .g = 500});
        add({.type = 31, .date = QStringLiteral("1403/03/01"), .qty = 2, .fi = 300, .kol = 600, .g = 200});
    }
};

TEST_F(StockWindowsTest, ListRecomputesAndItsFiguresOpenTheCardOfTheirType)
{
    ASSERT_TRUE(RunGeneratedCommand(nullptr, QStringLiteral("N501"), QStringLiteral("ليست موجودي")));
    auto *list = FormRegistry::get<TForm_list_kala>(QStringLiteral("Form_list_kala"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->warehouse(), 1);
    // The test never calls recompute; the 13 is in the table because opening the list window did
    // it.
    EXPECT_DOUBLE_EQ(itemValue(2100001, QStringLiteral("eqty")).toDouble(), 13);
    ASSERT_EQ(list->items.rowCount(), 1);
    // The figure labels are named in the same form as the card modes: lt with a type code holds
    // that type's quantity and lr its value.
    auto *figure = list->findChild<QLabel *>(QStringLiteral("lt11"));
    ASSERT_TRUE(figure);
    EXPECT_EQ(figure->text(), QStringLiteral("5 عدد"));
    // Two units at 300 make 600; the 200 in mablaghG plays no part.
    EXPECT_EQ(list->findChild<QLabel *>(QStringLiteral("lr31"))->text(), QStringLiteral("600  ريال"));
    // isVisibleTo asks whether the label would show if the list did, so the answer does not depend
    // on the window being on screen.
    EXPECT_FALSE(list->findChild<QLabel *>(QStringLiteral("chgr1_12"))->isVisibleTo(list)); // no line of the type

    list->BitBtn2->click(); // "کاردکس ريالي"
    auto *card = FormRegistry::get<TForm_kartex>(QStringLiteral("Form_kartex"));
    ASSERT_TRUE(card);
    // The test runs the card's timer handler itself instead of waiting for the event loop, and
    // does so after each opening before it reads the lines.
    card->Timer1Timer();
    EXPECT_TRUE(card->valuesShown());
    EXPECT_EQ(card->lines.rowCount(), 2);
    // The list passes its opening on to the card, so the balance runs 10, 15, 13. Without the
    // opening the last row would show 3.
    EXPECT_DOUBLE_EQ(card->lines.value(1, QStringLiteral("mojodi")).toDouble(), 13);

    // A label has no click(), so a left button release is sent to it. sendEvent handles the event
    // before it returns and does not take ownership, which allows an event on the stack.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(list->findChild<QLabel *>(QStringLiteral("lt31")), &release);
    card->Timer1Timer();
    EXPECT_EQ(card->lines.rowCount(), 1);
    EXPECT_TRUE(card->valuesShown()); // a per-type card keeps the last visibility
    // The list's other button opens a card of every type with the values hidden, which changes the
    // state that the card of one type had kept.
    list->BitBtn1->click();
    card->Timer1Timer();
    EXPECT_FALSE(card->valuesShown());
}

TEST_F(StockWindowsTest, SummaryBuildsForTheYearAndOpensTheCardOfItsVariant)
{
    ASSERT_TRUE(RunGeneratedCommand(nullptr, QStringLiteral("N503001"), QStringLiteral("خلاصه کاردکس کالا")));
    auto *w = FormRegistry::get<TFormKolasehKartex>(QStringLiteral("FormKolasehKartex"));
    ASSERT_TRUE(w);
    // The window fills its own filter: the code of the only item, the first day of the year and
    // the date the year was opened with in SetUp.
    EXPECT_EQ(w->Edit1->text(), QStringLiteral("2100001"));
    EXPECT_EQ(w->Edit4->text(), QStringLiteral("1403/01/01"));
    EXPECT_EQ(w->Edit3->text(), QStringLiteral("1403/06/01"));
    w->BitBtn1->click();
    ASSERT_EQ(w->list.rowCount(), 1);
    // isHidden reports the button's own state, so it works without the window being shown.
    EXPECT_FALSE(w->BitBtn3->isHidden());
    w->Edit3->setText(QStringLiteral("1403/05/01")); // a changed filter closes the list
    EXPECT_TRUE(w->BitBtn3->isHidden());
    EXPECT_EQ(w->list.rowCount(), 0);
    // The summary must be built again, since changing the date emptied the list and hid the button
    // that opens the card.
    w->BitBtn1->click();
    w->BitBtn3->click();
    auto *card = FormRegistry::get<TForm_kartex>(QStringLiteral("Form_kartex"));
    ASSERT_TRUE(card);
    card->Timer1Timer();
    // The variant opened from this menu command gives a card without values; its two lines of
    // 1403/02/01 and 1403/03/01 both fall before the new end date.
    EXPECT_FALSE(card->valuesShown());
    EXPECT_EQ(card->lines.rowCount(), 2);
}

TEST_F(StockWindowsTest, LineReportPrintsItsSubtotalsToPdf)
{
    // The templates are located from this source file, so the test does not depend on the
    // directory it is started in.
    const QDir shipped(QFileInfo(TestSourceFile(__FILE__)).dir().absoluteFilePath(QStringLiteral("../../reports")));
    QTemporaryDir folder;
    // The line report runs with the temporary folder as current directory, so the templates it
    // needs are copied there first.
    for (const QString &f : shipped.entryList({QStringLiteral("report_anbar_*.rav")}))
        QFile::copy(shipped.filePath(f), folder.filePath(f));
    // The current directory belongs to the whole process, so the old one is kept to be put back at
    // the end.
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(folder.path());
    ASSERT_TRUE(RunGeneratedCommand(nullptr, QStringLiteral("N511"), QStringLiteral("گزارشگيري تلفيقي از انبار")));
    auto *w = FormRegistry::get<TForm_report_talphighi_anbar>(QStringLiteral("Form_report_talphighi_anbar"));
    ASSERT_TRUE(w);
    ASSERT_EQ(w->receipts.size(), 2); // 11 and 12; 15 (outside stock) is listed with the issues
    // Ticks every type of the warehouse, although lines exist for 11 and 31 alone; this is why two
    // rows are expected below.
    for (QCheckBox *c : w->receipts + w->issues)
        c->setChecked(true);
    w->CheckBox1->setChecked(true);
    // Earlier messages are dropped so that the count after the next call covers that call alone.
    messages().shown.clear();
    // Without a sort key the window shows one message. The later run, with a key ticked, gets
    // through to the output.
    w->BitBtn1Click(); // no key ticked
    ASSERT_EQ(messages().shown.size(), 1);
    w->sortBoxes.value(CombinedReport::Key::Date)->setChecked(true);
    // The label shows the rank of a key in the sort order; the first key ticked gets 1.
    EXPECT_EQ(w->rankLabels.value(CombinedReport::Key::Date)->text(), QStringLiteral("1"));
    const QString pdf = folder.filePath(QStringLiteral("r.pdf"));
    // The output has to be set before the run, so that the report goes to this file.
    w->setOutput(ReportOutput::pdf(pdf));
    w->BitBtn1Click();
    // The size is 0 for a missing file as well as for an empty one, so this covers both.
    EXPECT_TRUE(QFileInfo(pdf).size() > 0);
    EXPECT_EQ(w->lines.rowCount(), 2);
    // The report's heading data is kept in entegal under the user's code, and h holds the title of
    // the chosen sort key.
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT h FROM entegal WHERE personel = 12345")).toString(),
              QStringLiteral("تاريخ"));
    // Done before the temporary folder goes out of scope, so the process is not left in a removed
    // directory.
    QDir::setCurrent(cwd);
}

TEST_F(StockWindowsTest, TemplatesLayOutTheirDatasets)
{
    const QDir shipped(QFileInfo(TestSourceFile(__FILE__)).dir().absoluteFilePath(QStringLiteral("../../reports")));
    // These are filled once and then shared by the templates below, which only read them.
    ReportRows lines, items, summary, entegal;
    CombinedReport::LineRequest r;
    r.year = Year;
    r.warehouse = 1;
    r.types = {11, 31};
    r.keys = {CombinedReport::Key::Date};
    r.subtotals = true;
    CombinedReport::openLines(lines, db, r);
    CombinedReport::ItemRequest ir;
    ir.year = Year;
    ir.warehouse = 1;
    CombinedReport::openItems(items, db, ir);
    // The code range is wide enough to take in any item the fixture creates, and the dates cover
    // the whole year.
    CardSummary::build(summary, db,
                       {Year, 1, QStringLiteral("1"), QStringLiteral("99999999"), QStringLiteral("1403/01/01"),
                        QStringLiteral("1403/12/30"), QStringLiteral("1403/01/01"), false});
    // The heading dataset has its columns and a single row without values, so the templates are
    // also laid out with blank headings.
    entegal.reset({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"),
                   QStringLiteral("e"), QStringLiteral("f"), QStringLiteral("g"), QStringLiteral("h"),
                   QStringLiteral("b11")});
    entegal.appendRow();
    // Pairs each template with the dataset name it asks for. The same combined lines are served
    // under two names, with and without the _1.
    const struct {
        const char *file, *dataset;
        const ReportRows *rows;
    } cases[] = {
        {"report_anbar_ditail.rav", "p_ditail_report_anbar", &lines},
        {"report_anbar_master_ditail.rav", "p_ditail_report_anbar", &lines},
        {"report_anbar_ditai_1l.rav", "p_ditail_report_anbar_1", &lines},
        {"report_anbar_master_ditail_1.rav", "p_ditail_report_anbar_1", &lines},
        {"report_talphighi_kala.rav", "p_report_talphighi_kala", &items},
        {"Project_kolase_list_kartex.rav", "p_list_kartex", &summary},
        {"Project_kolase_list_kartex_riali.rav", "p_list_kartex", &summary},
    };
    for (const auto &c : cases) {
        // A refusal is recorded as a failure with the template's name, and the loop goes on, so
        // one bad template does not hide the state of the others.
        try {
            const ReportDocument doc = ReportEngine::build(
                shipped.filePath(QString::fromLatin1(c.file)), {},
                {{QString::fromLatin1(c.dataset), c.rows}, {QStringLiteral("p_entegal"), &entegal}});
            EXPECT_GE(doc.pages.size(), 1) << c.file;
        } catch (const UserError &e) {
            ADD_FAILURE() << c.file << ": " << e.message().toStdString();
        }
    }
}

TEST_F(StockWindowsTest, EveryStockWorkbookHoldsTheFiguresAsStored)
{
    // A year known as 1405 under another code; a long name; an opening of
    // 25,344,491.352 rials and 10.5 units; a receipt of 1.2345 units at
    // 1,250.25 worth 987,654,321,098 rials and valued at 10^12 (its income
    // -12,345,678,902); an issue of 30.0001 that takes the stock below zero.
    Session().fiscalYearTitle = QStringLiteral("1405");
    const QString name = QString(QStringLiteral("پيچ و مهره فولادي گالوانيزه ")).repeated(3).trimmed();
    // The name must be longer than 50 characters, because the line below gets it cut to 50. Only
    // then does finding the whole name in the workbook prove that it came from the item and not
    // from the line's sharh.
    ASSERT_GT(name.size(), 50);
    // Money columns hold ten-thousandths of a rial: 253444913520 / 10000 = 25,344,491.352.
    Db::exec(db, QStringLiteral("UPDATE kala SET name = ?, fqty = 10.5, famt = ? WHERE r_year = ? AND code = 2100001"),
             {name, qlonglong(253444913520), Year});
    add({.type = 11, .sanad = 2, .date = QStringLiteral("1403/04/01"), .qty = 1.2345});
    // The amounts are written directly because Line takes whole rials and cannot express 1,250.25.
    // In ten-thousandths, 12502500 is 1,250.25, 9876543210980000 is 987,654,321,098 and
    // 10000000000000000 is 10^12.
    Db::exec(db,
             QStringLiteral("UPDATE inout SET fi = ?, fig = ?, mablagh_kol = ?, mablaghG = ?, sharh = ? "
                            "WHERE type = 11 AND sanad_no = 2"),
             {qlonglong(12502500), qlonglong(12502500), qlonglong(9876543210980000), qlonglong(10000000000000000),
              name.left(50)});
    add({.type = 31, .sanad = 2, .date = QStringLiteral("1403/04/02"), .qty = 30.0001, .fi = 7, .kol = 7, .g = 7});

    QTemporaryDir home;
    // The environment is shared by the whole process, so the old HOME is kept while the exports
    // run with a temporary one.
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", home.path().toUtf8());
    // Runs one export, takes the path of the workbook from the last message it showed and reads
    // that file back. Messages are cleared first so that a path from an earlier export cannot be
    // picked up, and last() is not called on an empty list.
    auto written = [&](const std::function<void()> &run) {
        messages().clear();
        run();
        EXPECT_FALSE(messages().shown.isEmpty());
        const QString path = WorkbookCheck::shownPath(messages().shown.isEmpty() ? QString() : messages().last());
        EXPECT_TRUE(path.endsWith(QStringLiteral(".xlsx"))) << path.toStdString();
        return readXlsx(path);
    };

    ASSERT_TRUE(RunGeneratedCommand(nullptr, QStringLiteral("N501"), QStringLiteral("ليست موجودي")));
    auto *list = FormRegistry::get<TForm_list_kala>(QStringLiteral("Form_list_kala"));
    ASSERT_TRUE(list);
    const XlsxReadback items = written([&] { list->BitBtn3->click(); });
    // Reading a workbook back needs the unzip program; where it is missing the test is skipped
    // rather than failed.
    if (!items.available)
        GTEST_SKIP() << "unzip is missing";
    EXPECT_EQ(WorkbookCheck::expectGrid(items, list->DBGrid1), 12); // no other receipt or issue
    // the row read back: the code heard as painted and written a number,
    // the closing below zero in brackets, a value of thirteen digits whole
    for (const auto &[field, cell, heard, written] :
         {std::tuple{"code", "A5", "2,100,001", "2100001"}, std::tuple{"eqty", "D5", "(15.266)", "-15.266"},
          std::tuple{"eamt", "E5", "1,000,025,344,384.352", "1000025344384.352"}}) {
        SCOPED_TRACE(field);
        // The model column is found by field name, while the sheet cell is fixed, so the two must
        // be changed together if the grid's columns move.
        const QModelIndex at = list->DBGrid1->model()->index(0, list->items.fieldIndex(QLatin1String(field)));
        EXPECT_EQ(at.data(Qt::AccessibleTextRole).toString(), QLatin1String(heard));
        EXPECT_TRUE(items.isNumber(QLatin1String(cell)));
        EXPECT_EQ(items.text(QLatin1String(cell)), QLatin1String(written));
    }

    list->BitBtn2->click(); // the rial card
    auto *card = FormRegistry::get<TForm_kartex>(QStringLiteral("Form_kartex"));
    ASSERT_TRUE(card);
    card->Timer1Timer();
    ASSERT_EQ(card->lines.rowCount(), 4);
    // From 10.5 the card runs 15.5, 13.5, 14.7345 and -15.2656 before rounding, so only the last
    // of the four rows is negative.
    EXPECT_LT(card->lines.value(3, QStringLiteral("mojodi")).toDouble(), 0);
    const XlsxReadback lines = written([&] { card->BitBtn1->click(); });
    EXPECT_GE(WorkbookCheck::expectGrid(lines, card->DBGrid1), 4 * 3 + 2 * 5);
    // the receipt of 1.2345 (sheet row 7) and the issue below zero (row 8)
    // read back: its date as text, its number and figures as numbers
    for (const auto &[row, field, cell, heard, written] :
         {std::tuple{2, "r_date", "D7", "1403/04/01", ""}, std::tuple{2, "sanad_no", "B7", "2", "2"},
          std::tuple{2, "varedeh", "E7", "1.2345", "1.2345"},
          std::tuple{2, "mablagh_kol", "N7", "987,654,321,098", "987654321098"},
          std::tuple{2, "fi", "L7", "1,250.25", "1250.25"}, std::tuple{3, "mojodi", "G8", "-15.266", "-15.266"}}) {
        SCOPED_TRACE(field);
        const QModelIndex at = card->DBGrid1->model()->index(row, card->lines.fieldIndex(QLatin1String(field)));
        EXPECT_EQ(at.data(Qt::AccessibleTextRole).toString(), QLatin1String(heard));
        // Tests the first character: an empty string means the cell is not a number, and the next
        // check then compares it with the heard text.
        EXPECT_EQ(lines.isNumber(QLatin1String(cell)), *written != 0);
        EXPECT_EQ(lines.text(QLatin1String(cell)), QLatin1String(*written ? written : heard));
    }

    ASSERT_TRUE(RunGeneratedCommand(nullptr, QStringLiteral("N503001"), QStringLiteral("خلاصه کاردکس کالا")));
    auto *summary = FormRegistry::get<TFormKolasehKartex>(QStringLiteral("FormKolasehKartex"));
    ASSERT_TRUE(summary);
    summary->openVariant(1, QStringLiteral("خلاصه کاردکس کالا ریالی"), true);
    summary->Edit3->setText(QStringLiteral("1403/12/29"));
    summary->BitBtn1->click();
    ASSERT_EQ(summary->list.rowCount(), 1);
    EXPECT_EQ(WorkbookCheck::expectGrid(written([&] { summary->BitBtn5->click(); }), summary->DBGrid1), 10);

    ASSERT_TRUE(RunGeneratedCommand(nullptr, QStringLiteral("N511"), QStringLiteral("گزارشگيري تلفيقي از انبار")));
    auto *report = FormRegistry::get<TForm_report_talphighi_anbar>(QStringLiteral("Form_report_talphighi_anbar"));
    ASSERT_TRUE(report);
    for (QCheckBox *c : report->receipts + report->issues)
        c->setChecked(true);
    report->sortBoxes.value(CombinedReport::Key::Code)->setChecked(true);
    report->CheckBox1->setChecked(true);
    const XlsxReadback combined = written([&] { report->BitBtn2Click(); });
    qputenv("HOME", oldHome);
    // The four lines are two receipts and two issues, one of each from SetUp and from this test.
    ASSERT_EQ(report->lines.rowCount(), 4);
    EXPECT_EQ(combined.text(QStringLiteral("L2")), QStringLiteral(" سال مالي: 1405"));
    // the receipt of 1.2345 at 1,250.25: its whole name, its figures as stored
    int row = 5;
    // Looks for document number 2 in column C of rows 5 to 8. All lines have the same item code,
    // so the sort key does not set them apart, and the issue of 30.0001 is number 2 as well. The
    // checks below therefore need the receipt to come first; with no match, row ends at 9.
    while (row < 9 && combined.text(QStringLiteral("C%1").arg(row)) != QStringLiteral("2"))
        ++row;
    const QString at = QString::number(row);
    EXPECT_EQ(combined.text(QStringLiteral("E") + at), name);
    // Column K is the receipt's mablaghG and L is mablagh_kol less mablaghG: 987,654,321,098 -
    // 1,000,000,000,000 = -12,345,678,902.
    for (const auto &[column, figure] :
         QList<std::pair<QString, QString>>{{QStringLiteral("F"), QStringLiteral("1.2345")},
                                            {QStringLiteral("G"), QStringLiteral("1250.25")},
                                            {QStringLiteral("H"), QStringLiteral("987654321098")},
                                            {QStringLiteral("K"), QStringLiteral("1000000000000")},
                                            {QStringLiteral("L"), QStringLiteral("-12345678902")}}) {
        EXPECT_TRUE(combined.isNumber(column + at)) << column.toStdString();
        EXPECT_EQ(combined.text(column + at), figure) << column.toStdString();
    }
    EXPECT_TRUE(combined.isNumber(QStringLiteral("C") + at)); // the document number, a number

    // the three-column control of one salesman: receipts less issues
    Db::exec(db, QStringLiteral("UPDATE inout SET tafsil = '501' WHERE type IN (11, 31)"));
    ASSERT_TRUE(RunGeneratedCommand(nullptr, QStringLiteral("N5211"), QStringLiteral("گزارش سه ستونه کنترلی")));
    auto *control = FormRegistry::get<TFormControlVisitor>(QStringLiteral("FormControlVisitor"));
    ASSERT_TRUE(control);
    control->Edit1->setText(QStringLiteral("501"));
    control->Label5->setText(QStringLiteral("ویزیتور"));
    for (auto [edit, title] : {std::pair{control->Edit2, "ورود"}, {control->Edit3, "خروج"}, {control->Edit4, "مانده"}})
        edit->setText(QString::fromUtf8(title));
    // Ticks type 11 in the first group and 31 in the second, and clears every other box, whatever
    // the window had ticked on opening.
    for (QCheckBox *c : control->first + control->second)
        c->setChecked(c->objectName() == QLatin1String("chgr1_11") || c->objectName() == QLatin1String("chgr2_31"));
    // HOME was put back after the combined report, so it has to be redirected again for this last
    // export.
    qputenv("HOME", home.path().toUtf8());
    const XlsxReadback controlBook = written([&] { control->BitBtn1Click(); });
    qputenv("HOME", oldHome);
    ASSERT_EQ(control->result.rowCount(), 1);
    EXPECT_EQ(WorkbookCheck::expectGrid(controlBook, control->DBGrid1), 3);
    // Receipts of 6.2345 less issues of 32.0001 make -25.7656. The opening of 10.5 is not part of
    // it, and four decimals are kept, unlike in the closing balance.
    EXPECT_EQ(controlBook.text(QStringLiteral("E5")), QStringLiteral("-25.7656")); // 5 + 1.2345 less 2 + 30.0001
}

// The periodic report writes its quantities as numbers, and a screen reader
// hears a quantity cell as it is painted, grouped.
TEST_F(StockWindowsTest, PeriodicQuantitiesAreNumbersReadAsPainted)
{
    // Together with the receipt of 5 from SetUp this makes 2475.1358, which is large enough to
    // need a thousands separator and has four decimals to keep.
    add({.type = 11, .sanad = 2, .date = QStringLiteral("1403/04/01"), .qty = 2470.1358});
    ASSERT_TRUE(
        RunGeneratedCommand(nullptr, QStringLiteral("N502001"), QStringLiteral("ورود یا خروج اقلام بصورت ادواری")));
    auto *w = FormRegistry::get<TFormKalaInoutDarmonth>(QStringLiteral("FormKalaInoutDarmonth"));
    ASSERT_TRUE(w);
    // Only receipts are ticked, so the issue of 2 does not reduce the total.
    for (QCheckBox *c : w->receipts)
        c->setChecked(true);
    w->BitBtn1Click();
    ASSERT_EQ(w->rows.rowCount(), 1);
    const QModelIndex total = w->DBGrid1->model()->index(0, w->rows.fieldIndex(QStringLiteral("total")));
    EXPECT_EQ(total.data(Qt::AccessibleTextRole).toString(), QStringLiteral("2,475.1358"));
    Session().fiscalYearTitle = QStringLiteral("1403");
    const XlsxReadback book = WorkbookCheck::exported(messages(), [&] { w->BitBtn2->click(); });
    if (!book.available)
        GTEST_SKIP() << "unzip is missing";
    EXPECT_GE(WorkbookCheck::expectGrid(book, w->DBGrid1), 1); // the total, and the months the year has
    // The workbook must hold the plain number; the comma belongs to the painted and spoken text
    // alone.
    EXPECT_TRUE(WorkbookCheck::numbers(book).contains(QStringLiteral("2475.1358")));
    w->close();
}

// The combined reports sum what adds up: never a unit price, and quantities
// only where the lines go one way; the grid, the workbook and the print
// read the same declaration.
TEST_F(StockWindowsTest, CombinedReportsSumOnlyWhatAddsUp)
{
    const QString shipped = QFileInfo(TestSourceFile(__FILE__))
                                .dir()
                                .absoluteFilePath(QStringLiteral("../../reports/report_anbar_ditail.rav"));
    const auto entegal =
        ReportTest::table({"a", "g", "h"}, {{QStringLiteral("شرکت"), QStringLiteral("1403/06/01"), QString()}});
    // Receipts mixed with an issue give no meaningful quantity total, so none is expected. Issues
    // alone total 2 and receipts alone 5, both from the lines of SetUp; type 32 has no lines and
    // does not prevent the sum.
    const struct {
        QList<int> types;
        bool quantitiesSum;
        const char *total; // of the quantities
    } cases[] = {{{11, 12, 31}, false, nullptr}, {{31, 32}, true, "2"}, {{11}, true, "5"}};
    for (const auto &c : cases) {
        // The number of types is 3, 2 and 1, so it is enough to tell which case failed.
        SCOPED_TRACE(c.types.size());
        CombinedReport::LineRequest r;
        r.year = Year;
        r.warehouse = 1;
        r.types = c.types;
        ReportRows rows;
        CombinedReport::openLines(rows, db, r);
        // Reads from the column header whether the field is declared as one to be summed, the
        // declaration that the printed footer is then checked against.
        const auto sums = [&](const char *field) {
            return rows.headerData(rows.fieldIndex(QLatin1String(field)), Qt::Horizontal, ReportColumns::SumsRole)
                .toBool();
        };
        EXPECT_FALSE(sums("fi"));
        EXPECT_FALSE(sums("fig"));
        EXPECT_TRUE(sums("mablagh_kol"));
        EXPECT_EQ(sums("tedad"), c.quantitiesSum);
        const ReportDocument doc = ReportEngine::build(
            shipped, {},
            {{QStringLiteral("p_ditail_report_anbar"), &rows}, {QStringLiteral("p_entegal"), entegal.get()}});
        // Takes the page's texts from the grand total label onwards, so index 0 is the label and
        // the totals follow in column order.
        const QStringList footer =
            ReportTest::pageTexts(doc, 0).mid(ReportTest::pageTexts(doc, 0).indexOf(QStringLiteral("جمع کل")));
        // Stops the test before at() could be called past the end of a short footer.
        ASSERT_GE(footer.size(), 4);
        // A column that is not summed prints empty text in the footer, not a 0.
        EXPECT_EQ(footer.at(1), c.total ? QString::fromLatin1(c.total) : QString()); // the quantities
        EXPECT_EQ(footer.at(2), QString());                                          // the unit prices
    }
}

} // namespace
