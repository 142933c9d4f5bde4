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
#include "stock_fixture.h"
#include "windows/FormRegistry.h"
#include "windows/InventoryForms.h"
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
#include <QCoreApplication>

namespace {

class StockWindowsTest : public ModuleWindowsTest<StockTest> {
protected:
    void SetUp() override
    {
        ModuleWindowsTest::SetUp();
        openYear(QStringLiteral("1403/06/01"));
        RegisterInventoryForms();
        attachDataModules();
        standardTypes();
        group(1, 21);
        item(1, 2100001, QStringLiteral("پيچ"));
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
    EXPECT_DOUBLE_EQ(itemValue(2100001, QStringLiteral("eqty")).toDouble(), 13);
    ASSERT_EQ(list->items.rowCount(), 1);
    auto *figure = list->findChild<QLabel *>(QStringLiteral("lt11"));
    ASSERT_TRUE(figure);
    EXPECT_EQ(figure->text(), QStringLiteral("5 عدد"));
    EXPECT_EQ(list->findChild<QLabel *>(QStringLiteral("lr31"))->text(), QStringLiteral("600  ريال"));
    EXPECT_FALSE(list->findChild<QLabel *>(QStringLiteral("chgr1_12"))->isVisibleTo(list)); // no line of the type

    list->BitBtn2->click(); // "کاردکس ريالي"
    auto *card = FormRegistry::get<TForm_kartex>(QStringLiteral("Form_kartex"));
    ASSERT_TRUE(card);
    card->Timer1Timer();
    EXPECT_TRUE(card->valuesShown());
    EXPECT_EQ(card->lines.rowCount(), 2);
    EXPECT_DOUBLE_EQ(card->lines.value(1, QStringLiteral("mojodi")).toDouble(), 13);

    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(list->findChild<QLabel *>(QStringLiteral("lt31")), &release);
    card->Timer1Timer();
    EXPECT_EQ(card->lines.rowCount(), 1);
    EXPECT_TRUE(card->valuesShown()); // a per-type card keeps the last visibility
    list->BitBtn1->click();
    card->Timer1Timer();
    EXPECT_FALSE(card->valuesShown());
}

TEST_F(StockWindowsTest, SummaryBuildsForTheYearAndOpensTheCardOfItsVariant)
{
    ASSERT_TRUE(RunGeneratedCommand(nullptr, QStringLiteral("N503001"), QStringLiteral("خلاصه کاردکس کالا")));
    auto *w = FormRegistry::get<TFormKolasehKartex>(QStringLiteral("FormKolasehKartex"));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Edit1->text(), QStringLiteral("2100001"));
    EXPECT_EQ(w->Edit4->text(), QStringLiteral("1403/01/01"));
    EXPECT_EQ(w->Edit3->text(), QStringLiteral("1403/06/01"));
    w->BitBtn1->click();
    ASSERT_EQ(w->list.rowCount(), 1);
    EXPECT_FALSE(w->BitBtn3->isHidden());
    w->Edit3->setText(QStringLiteral("1403/05/01")); // a changed filter closes the list
    EXPECT_TRUE(w->BitBtn3->isHidden());
    EXPECT_EQ(w->list.rowCount(), 0);
    w->BitBtn1->click();
    w->BitBtn3->click();
    auto *card = FormRegistry::get<TForm_kartex>(QStringLiteral("Form_kartex"));
    ASSERT_TRUE(card);
    card->Timer1Timer();
    EXPECT_FALSE(card->valuesShown());
    EXPECT_EQ(card->lines.rowCount(), 2);
}

TEST_F(StockWindowsTest, LineReportPrintsItsSubtotalsToPdf)
{
    const QDir shipped(QFileInfo(TestSourceFile(__FILE__)).dir().absoluteFilePath(QStringLiteral("../../reports")));
    QTemporaryDir folder;
    for (const QString &f : shipped.entryList({QStringLiteral("report_anbar_*.rav")}))
        QFile::copy(shipped.filePath(f), folder.filePath(f));
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(folder.path());
    ASSERT_TRUE(RunGeneratedCommand(nullptr, QStringLiteral("N511"), QStringLiteral("گزارشگيري تلفيقي از انبار")));
    auto *w = FormRegistry::get<TForm_report_talphighi_anbar>(QStringLiteral("Form_report_talphighi_anbar"));
    ASSERT_TRUE(w);
    ASSERT_EQ(w->receipts.size(), 2); // 11 and 12; 15 (outside stock) is listed with the issues
    for (QCheckBox *c : w->receipts + w->issues)
        c->setChecked(true);
    w->CheckBox1->setChecked(true);
    messages().shown.clear();
    w->BitBtn1Click(); // no key ticked
    ASSERT_EQ(messages().shown.size(), 1);
    w->sortBoxes.value(CombinedReport::Key::Date)->setChecked(true);
    EXPECT_EQ(w->rankLabels.value(CombinedReport::Key::Date)->text(), QStringLiteral("1"));
    const QString pdf = folder.filePath(QStringLiteral("r.pdf"));
    w->setOutput(ReportOutput::pdf(pdf));
    w->BitBtn1Click();
    EXPECT_TRUE(QFileInfo(pdf).size() > 0);
    EXPECT_EQ(w->lines.rowCount(), 2);
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT h FROM entegal WHERE personel = 12345")).toString(),
              QStringLiteral("تاريخ"));
    QDir::setCurrent(cwd);
}

TEST_F(StockWindowsTest, TemplatesLayOutTheirDatasets)
{
    const QDir shipped(QFileInfo(TestSourceFile(__FILE__)).dir().absoluteFilePath(QStringLiteral("../../reports")));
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
    CardSummary::build(summary, db,
                       {Year, 1, QStringLiteral("1"), QStringLiteral("99999999"), QStringLiteral("1403/01/01"),
                        QStringLiteral("1403/12/30"), QStringLiteral("1403/01/01"), false});
    entegal.reset({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"),
                   QStringLiteral("e"), QStringLiteral("f"), QStringLiteral("g"), QStringLiteral("h"),
                   QStringLiteral("b11")});
    entegal.appendRow();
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

} // namespace
