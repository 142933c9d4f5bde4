/*
 * Drives the production entry window and the production report windows as a user would, through
 * keys, field texts and button clicks, and checks the labels, messages, tables and output files
 * that result. The windows come from FormRegistry, which SetUp fills after putting the session,
 * settings and accounts in place. The entry window moves between an idle state, a head being
 * entered and line entry, and much of the checking concerns which panels and fields each state
 * shows. The report windows must list their rows before they print or export.
 */
#include "ModuleWindowsTest.h"
#include "production_fixture.h"
#include "SourcePath.h"

#include "KeyInput.h"
#include "Session.h"
#include "Settings.h"
#include "WorkbookCheck.h"
#include "Unit_bank_hesabdari.h"
#include "windows/FormRegistry.h"
#include "windows/accounts/DetailCodeField.h"
#include "windows/production/ProductionForms.h"
#include "windows/production/ProductionReportWindows.h"
#include "windows/inquiry/LedgerWindow.h"
#include "windows/production/Unit_AmarTolid.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

namespace PS = ProductionSheets;

class ProductionWindowsTest : public ModuleWindowsTest<ProductionTest> {
protected:
    void SetUp() override
    {
        ModuleWindowsTest::SetUp();
        Session().userCode = QStringLiteral("7");
        Session().todayDate = QStringLiteral("1403/08/15");
        // Taken before the values below are changed, so that TearDown can put back the settings as
        // they were found.
        savedSettings = Settings::current();
        Settings::setCurrentValue(QStringLiteral("mahsooltafsilygroup"), 5);
        Settings::setCurrentValue(QStringLiteral("hagighi"), QStringLiteral("3"));
        Settings::setCurrentValue(QStringLiteral("mavadtafsilygroup"), 6);
        attachDataModules(false);
        RegisterProductionForms();
        // The three accounts sit in the detail groups set above: 5 for products, 3 for parties and
        // 6 for materials.
        account(105, QStringLiteral("نان"), Year, QStringLiteral("5"));
        account(201, QStringLiteral("مشتری یک"), Year, QStringLiteral("3"));
        account(301, QStringLiteral("آرد"), Year, QStringLiteral("6"));
    }
    // The settings are restored after the base class has finished its own clean-up, so that
    // clean-up still runs under the test's settings.
    void TearDown() override
    {
        ModuleWindowsTest::TearDown();
        Settings::setCurrent(savedSettings);
    }
    Settings savedSettings;
};

TEST_F(ProductionWindowsTest, AClerkEntersASheetWithARatePerThousandAndCannotEditAMissingOne)
{
    auto *w = FormRegistry::get<TFormAmarTolid>(QStringLiteral("FormAmarTolid"));
    ASSERT_NE(w, nullptr);
    // isVisibleTo(w) tells whether the panel would show if the window did, so the check does not
    // depend on the window being on screen.
    EXPECT_FALSE(w->Panel2->isVisibleTo(w));
    PressKey(w->Edit1, Qt::Key_Insert);
    EXPECT_EQ(w->Label13->text(), QStringLiteral("جدید"));
    EXPECT_EQ(w->Edit1->text(), QStringLiteral("1"));
    EXPECT_FALSE(w->Panel3->isVisibleTo(w));
    w->Edit2->setText(QStringLiteral("1403/02/01"));
    w->Edit3->setText(QStringLiteral("105"));
    // setText does not emit editingFinished, so the look-up that follows a typed code is run by
    // hand. It supplies the product name that is later stored with the head.
    w->product->lookUp();
    w->Edit4->setText(QStringLiteral("201"));
    w->party->lookUp();
    // A quantity of 0 can be read as a number but is not positive, so the head is refused and
    // nothing is stored.
    w->Edit5->setText(QStringLiteral("0"));
    PressKey(w->Edit7, Qt::Key_Return);
    EXPECT_EQ(messages().texts(), QStringList({PS::AskCreate, PS::MessageNotPositive}));
    EXPECT_FALSE(PS::head(db, Y, 1).has_value());

    // Only the quantity is corrected. The date, product and party must have survived the refusal
    // for this second attempt to succeed.
    w->Edit5->setText(QStringLiteral("400"));
    PressKey(w->Edit7, Qt::Key_Return);
    ASSERT_TRUE(PS::head(db, Y, 1).has_value());
    EXPECT_EQ(PS::head(db, Y, 1)->productName, QStringLiteral("نان"));
    // The line panel appears once the head is stored, since a line needs an existing sheet to
    // belong to.
    EXPECT_TRUE(w->Panel2->isVisibleTo(w));
    w->Edit6->setText(QStringLiteral("301"));
    w->material->lookUp();
    // The closing "=" turns the typed rate into a quantity for the 400 produced: 25 * 400 / 1000 =
    // 10.
    TypeText(w->Edit8, QStringLiteral("25="));
    EXPECT_EQ(w->Edit8->text(), QStringLiteral("10"));
    w->BitBtn1->click();
    EXPECT_DOUBLE_EQ(PS::total(db, Y, 1).toDouble(), 10);
    // The label shows the total of the sheet's lines, which is 10 after this first line.
    EXPECT_EQ(w->Label15->text(), QStringLiteral("10"));

    // F2 on a number that has no sheet is refused; nothing enters edit mode.
    PressKey(w->Edit6, Qt::Key_Escape);
    // Drops the messages of the entry steps, so the next comparison sees just what F2 causes.
    messages().shown.clear();
    w->Edit1->setText(QStringLiteral("7"));
    PressKey(w->Edit1, Qt::Key_F2);
    EXPECT_EQ(messages().texts(), QStringList({PS::MessageNoSheet}));
    EXPECT_TRUE(w->Label13->text().isEmpty());
    // Home goes to the smallest stored number and loads that sheet, replacing the 7 typed before.
    PressKey(w->Edit1, Qt::Key_Home);
    EXPECT_EQ(w->Edit1->text(), QStringLiteral("1"));
    EXPECT_EQ(w->Edit2->text(), QStringLiteral("1403/02/01"));
}

TEST_F(ProductionWindowsTest, AnAbandonedHeadLeavesTheWindowIdleWithItsCommandsAndOpensIdleAgain)
{
    auto *w = FormRegistry::get<TFormAmarTolid>(QStringLiteral("FormAmarTolid"));
    ASSERT_NE(w, nullptr);
    // The window has to be shown here because the checks below use isVisible, which is false for
    // the children of a hidden window.
    w->show();
    // Describes the idle state: no mode text, the command panel and its buttons visible, the line
    // panel hidden, and the head fields read-only and empty. Edit1 is left out of the field check
    // because it holds the sheet number. The trace text names the step at which a check failed.
    const auto idle = [w](const char *when) {
        SCOPED_TRACE(when);
        EXPECT_TRUE(w->Label13->text().isEmpty());
        EXPECT_TRUE(w->Panel3->isVisible());
        for (QPushButton *b : {w->BitBtn6, w->BitBtn5, w->BitBtn3, w->BitBtn4})
            EXPECT_TRUE(b->isVisible()) << b->objectName().toStdString();
        EXPECT_FALSE(w->Panel2->isVisible());
        for (QLineEdit *e : {w->Edit2, w->Edit3, w->Edit4, w->Edit5, w->Edit7}) {
            EXPECT_TRUE(e->isReadOnly()) << e->objectName().toStdString();
            EXPECT_TRUE(e->text().isEmpty()) << e->objectName().toStdString();
        }
    };
    PressKey(w->Edit1, Qt::Key_Insert);
    w->Edit2->setText(QStringLiteral("1403/02/01"));
    w->Edit3->setText(QStringLiteral("999")); // no such product
    w->product->lookUp();
    w->Edit4->setText(QStringLiteral("201"));
    w->party->lookUp();
    w->Edit5->setText(QStringLiteral("400"));
    PressKey(w->Edit7, Qt::Key_Return);
    EXPECT_EQ(messages().texts(), QStringList({PS::AskCreate, PS::MessageProduct}));
    // The refused head leaves the window in its new-sheet mode, with the commands still hidden.
    // Without this the idle check after Escape would prove nothing.
    ASSERT_FALSE(w->Panel3->isVisible());

    PressKey(w->Edit1, Qt::Key_Escape); // leaves the mode
    idle("after Escape");
    EXPECT_TRUE(w->isVisible());
    PressKey(w->Edit1, Qt::Key_Escape); // closes
    EXPECT_FALSE(w->isVisible());
    // The same window object is shown again, so anything left over from the abandoned head would
    // still be there.
    w->show();
    idle("opened again");
    EXPECT_FALSE(PS::head(db, Y, 1).has_value());

    // Closed in the middle of a head, it opens idle as well.
    PressKey(w->Edit1, Qt::Key_Insert);
    // Text in the last head field must not survive closing; the idle check expects Edit7 to be
    // empty and read-only again.
    w->Edit7->setText(QStringLiteral("نيمه کاره"));
    w->close();
    w->show();
    idle("closed while new");
    // Saves a picture of the idle window when the variable names a folder. Pending events are
    // processed first so that the layout is settled before the grab.
    if (const QByteArray dir = qgetenv("LODRIN_GRAB_DIR"); !dir.isEmpty()) {
        QCoreApplication::processEvents();
        w->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/amar_tolid_idle.png"));
    }
    w->close();
}

TEST_F(ProductionWindowsTest, ThePeriodReportPrintsToPdfWithItsHandOverRow)
{
    const qint64 n = sheet(105, 201, QStringLiteral("1403/02/01"), 400);
    PS::addLine(db, Y, n, 301, QStringLiteral("آرد"), Quantity::fromDouble(10));
    QTemporaryDir folder;
    const QString cwd = QDir::currentPath();
    const QDir shipped = ShippedReports();
    // Both report templates are copied into the temporary folder, which then becomes the current
    // directory and also receives the PDF files.
    for (const QString &f : {QStringLiteral("mavadAmar.rav"), QStringLiteral("TolidatAmar.rav")})
        ASSERT_TRUE(QFile::copy(shipped.filePath(f), folder.filePath(f)));
    QDir::setCurrent(folder.path());

    for (const QString &name :
         {QStringLiteral("FormReportAmarMavadMMasrafi"), QStringLiteral("FormReportAmarTolidat")}) {
        auto *w = qobject_cast<ProductionReportWindow *>(FormRegistry::form(name));
        ASSERT_NE(w, nullptr);
        // The party's code and name are filled in directly, without a look-up. The code narrows
        // the list, and the name ends up in the printed filter text.
        w->edit(ProductionReportWindow::Role::Party)->setText(QStringLiteral("201"));
        w->nameLabel(ProductionReportWindow::Role::Party)->setText(QStringLiteral("مشتری یک"));
        w->BitBtn1->click();
        EXPECT_EQ(w->result().rowCount(), 1) << name.toStdString();
        const QString pdf = folder.filePath(name + QStringLiteral(".pdf"));
        w->setOutput(ReportOutput::pdf(pdf));
        EXPECT_TRUE(w->print()) << messages().texts().join(u'\n').toStdString();
        EXPECT_GT(QFileInfo(pdf).size(), 0);
        // The hand-over row belongs to user 7, the session's user code. No dates were entered, so
        // b11 has no period text, and COALESCE makes a null compare equal to an empty string.
        EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT COALESCE(b11, '') FROM entegal WHERE personel = 7")).toString(),
                  QString());
        EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT b12 FROM entegal WHERE personel = 7")).toString(),
                  QStringLiteral(" برای تفصیل مشتری یک"));
    }
    // Leaves the temporary folder before it is deleted at the end of the test.
    QDir::setCurrent(cwd);
}

TEST_F(ProductionWindowsTest, PeriodReportWorkbooksHoldTheFiguresAsStored)
{
    // a product of 1.2345 made with 7.0001 of a material
    const qint64 n = sheet(105, 201, QStringLiteral("1403/02/01"), 1.2345);
    PS::addLine(db, Y, n, 301, QStringLiteral("آرد"), Quantity::fromDouble(7.0001));
    Session().fiscalYearTitle = QStringLiteral("1405"); // the year's code is another
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    // Sends whatever is written below the home directory to a temporary folder for the length of
    // the test.
    qputenv("HOME", home.path().toUtf8());
    for (const QString &name :
         {QStringLiteral("FormReportAmarMavadMMasrafi"), QStringLiteral("FormReportAmarTolidat")}) {
        SCOPED_TRACE(name.toStdString());
        auto *w = qobject_cast<ProductionReportWindow *>(FormRegistry::form(name));
        ASSERT_NE(w, nullptr);
        w->BitBtn1->click();
        ASSERT_EQ(w->result().rowCount(), 1);
        // toExcel returns the path of the workbook it wrote, which is read back and compared with
        // the grid.
        const XlsxReadback book = readXlsx(w->toExcel());
        if (!book.available)
            GTEST_SKIP() << "unzip is missing";
        EXPECT_EQ(WorkbookCheck::expectGrid(book, w->DBGrid1), 1); // the quantity
    }
    qputenv("HOME", oldHome);
}

} // namespace

// Before anything is listed, "خروجي جدول در Excel" says that the grid has
// no column to send, as every other window does.
TEST_F(ProductionWindowsTest, AnExportBeforeAnyListSaysThereIsNoColumn)
{
    for (const QString &name :
         {QStringLiteral("FormReportMahsoolatTolidi"), QStringLiteral("FormReportMavadMMasrafiDarMahsoolatTolidi")}) {
        SCOPED_TRACE(name.toStdString());
        auto *w = qobject_cast<ProductionReportWindow *>(FormRegistry::form(name));
        ASSERT_NE(w, nullptr);
        // Cleared for each window, so the comparison below sees one window's message and not the
        // previous one's as well.
        messages().clear();
        // An empty path is how toExcel reports that no workbook was written.
        EXPECT_TRUE(w->toExcel().isEmpty());
        EXPECT_EQ(messages().texts(), QStringList{QStringLiteral("جدول ستوني براي ارسال به اکسل ندارد")});
    }
}
