// The windows of the turnover summary and the legal books over the small
// year: the summary's computation, warning, prints and Excel export; the
// books' panel on a main window, its journal print and the ledger print it
// enables; and the balance correction from the menu.

#include "BooksTexts.h"
#include "SourcePath.h"
#include "KeyInput.h"
#include "books_fixture.h"
#include "windows/FormRegistry.h"
#include "windows/LegalBooksPanel.h"
#include "windows/ReportingForms.h"
#include "windows/Unit_kolase_gozaresh_kol.h"
#include "windows/main/ProgressGauges.h"
#include "windows/menu/MenuCommands.h"
#include "Session.h"
#include "WorkbookCheck.h"
#include "TestDatabase.h"
#include "Unit_bank_hesabdari.h"
#include "ui/MessageService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlField>
#include <QTableView>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Drives the reporting forms and menu commands as a user would, by filling edits, clicking buttons
// and pressing keys, then checks the widgets, the database and the written files. The fixture sets
// up the data module, session and working folder that the forms share as global state, and
// TearDown puts the earlier session and folder back. Messages are recorded and read through
// messages(), whose cast holds only if the test program has installed a RecordingMessageService.
// Prints leave values in the entegal row of user 7, which a later print can overwrite, so the
// tests read them in step with the prints.
RecordingMessageService &messages() { return static_cast<RecordingMessageService &>(MessageService::instance()); }

// A main window with its first gauge, handed to the runs as the main window
// hands them its own.
class GaugedMain : public QMainWindow, public ProgressGauges {
public:
    // Stays null until a test creates the bar; the widget it is created in owns it.
    QProgressBar *first = nullptr;
    // Numbers other than 1 give null, so a caller has to cope with a gauge that is not there.
    QProgressBar *progressGauge(int n) override { return n == 1 ? first : nullptr; }
};

class BooksWindowsTest : public YearTest<BooksYear::fill> {
protected:
    // The order matters: the database has to be open before the data module takes its connection,
    // and the session and current folder are saved before they are replaced.
    void SetUp() override
    {
        YearTest::SetUp();
        m_bank = new Tbank;
        m_bank->useConnection(db);
        setDataModules(m_bank, nullptr);
        // A copy of the whole session, taken before the reference below starts to change the live
        // one.
        m_session = Session();
        SessionContext &s = Session();
        s.fiscalYear = SmallYear::Year;
        s.fiscalYearStart = SmallYear::Start;
        s.fiscalYearEnd = SmallYear::End;
        s.todayDate = QStringLiteral("1403/08/15");
        // The same number that entegal() looks for in the personel column.
        s.userCode = QStringLiteral("7");
        QSqlRecord company;
        company.append(QSqlField(QStringLiteral("name"), QMetaType(QMetaType::QString)));
        company.append(QSqlField(QStringLiteral("last_name"), QMetaType(QMetaType::QString)));
        company.setValue(0, QStringLiteral("شرکت نمونه"));
        company.setValue(1, QStringLiteral("سهامي خاص"));
        s.companyRecord = company;
        // Drops forms left by an earlier test, which could still hold its data module, before the
        // reporting forms are registered again.
        FormRegistry::reset();
        RegisterReportingForms();
        m_cwd = QDir::currentPath();
        CopyShippedReports(QStringLiteral("*.rav"), m_folder.path());
        // The templates were copied here, so a relative path finds them without touching the
        // source folder.
        QDir::setCurrent(m_folder.path());
        messages().clear();
    }
    // Forms go first, while the data module they may use still exists. The current folder is moved
    // back before m_folder deletes itself, as some systems refuse to remove a folder in use.
    void TearDown() override
    {
        FormRegistry::reset();
        QDir::setCurrent(m_cwd);
        // Cleared before the delete so that the global pointer does not outlive the object.
        setDataModules(nullptr, nullptr);
        delete m_bank;
        Session() = m_session;
        DbTest::TearDown();
    }
    // Without the variable the files go to m_out and vanish with the fixture.
    QString pdf(const QString &name) const
    {
        // LODRIN_SHOTS keeps the files for a look at the pages.
        const QString keep = qEnvironmentVariable("LODRIN_SHOTS");
        return (keep.isEmpty() ? m_out.path() : keep) + QLatin1Char('/') + name + QStringLiteral(".pdf");
    }
    // A missing file has size 0 in Qt, so this one test covers both a print that wrote nothing and
    // one that left a mere stub.
    static bool written(const QString &path) { return QFileInfo(path).size() > 1000; }
    // Reads one column of the user's row as text. The column name is put into the statement, so it
    // has to come from the tests themselves.
    QString entegal(const char *column)
    {
        return Db::scalar(db,
                          QStringLiteral("SELECT %1 FROM entegal WHERE personel = 7").arg(QString::fromLatin1(column)))
            .toString();
    }

    Tbank *m_bank = nullptr;
    SessionContext m_session;
    QString m_cwd;
    QTemporaryDir m_folder;
    QTemporaryDir m_out;
};

} // namespace

TEST_F(BooksWindowsTest, TurnoverSummaryWorkbooksHoldTheFiguresAsStored)
{
    // voucher 10 near 10^14 rials with its fractions, balanced
    const struct {
        int radif;
        const char *column;
        qint64 raw;
    } lines[] = {{1, "bedehkar", 987654321098765000}, {2, "bestankar", 12502500}, {3, "bestankar", 987654321086262500}};
    for (const auto &l : lines)
        Db::exec(db,
                 QStringLiteral("UPDATE mas_doc SET %1 = ? WHERE r_year = ? AND sanad_no = 10 AND radif = ?")
                     .arg(QLatin1String(l.column)),
                 {qlonglong(l.raw), SmallYear::Year, l.radif});
    const QString oldTitle = Session().fiscalYearTitle;
    Session().fiscalYearTitle = QStringLiteral("1405"); // the year's code is another
    auto *form = FormRegistry::get<TForm_kolase_gozaresh_kol>(QStringLiteral("Form_kolase_gozaresh_kol"));
    ASSERT_NE(form, nullptr);
    form->Edit3->setText(QStringLiteral("1403/01/01"));
    form->Edit4->setText(QStringLiteral("1403/12/29"));
    form->BitBtn3->click();
    // One row for each of the ten vouchers.
    ASSERT_EQ(form->DBGrid2->model()->rowCount(), 10);
    // Each export returns the path it wrote, which lets one loop check both workbooks.
    const std::pair<const char *, std::function<QString(const QString &)>> books[] = {
        {"summary", [&](const QString &path) { return form->exportSummary(path); }},
        {"numbering", [&](const QString &path) { return form->exportNumbering(path); }}};
    for (const auto &[name, write] : books) {
        SCOPED_TRACE(name);
        const QString path = m_out.filePath(QString::fromLatin1(name) + QStringLiteral(".xlsx"));
        ASSERT_EQ(write(path), path);
        const XlsxReadback book = readXlsx(path);
        // The workbook can only be read back with unzip; the skip leaves the test here, and
        // TearDown then restores the session title.
        if (!book.available)
            GTEST_SKIP() << "unzip is missing";
        QTableView *grid = QLatin1String(name) == QLatin1String("summary") ? form->DBGrid1 : form->DBGrid2;
        // For ten rows the result has to reach 2 * 10 - 2 = 18, so a check that came back with 0
        // would not pass.
        EXPECT_GE(WorkbookCheck::expectGrid(book, grid), 2 * grid->model()->rowCount() - 2);
    }
    Session().fiscalYearTitle = oldTitle;
    form->close();
}

TEST_F(BooksWindowsTest, TurnoverSummaryComputesWarnsPrintsAndExports)
{
    auto *form = FormRegistry::get<TForm_kolase_gozaresh_kol>(QStringLiteral("Form_kolase_gozaresh_kol"));
    ASSERT_NE(form, nullptr);
    // Dates are checked first.
    const struct {
        const char *from, *to, *message;
    } refused[] = {{"", "1403/12/29", "تاريخ را وارد نمائيد"}, {"1403/01/01", "1403/1/01", "تاريخ را تصحيح کنيد"}};
    for (const auto &r : refused) {
        messages().clear();
        form->Edit3->setText(QString::fromUtf8(r.from));
        form->Edit4->setText(QString::fromUtf8(r.to));
        // Starts as true, so the check below fails if compute() never gets to return its answer.
        bool computed = true;
        // A refused date is an ordinary outcome: compute() shows the message and returns false,
        // and the action itself still counts as completed.
        EXPECT_TRUE(runAction([&] { computed = form->compute(); }));
        EXPECT_FALSE(computed);
        ASSERT_FALSE(messages().shown.isEmpty());
        EXPECT_EQ(messages().last(), QString::fromUtf8(r.message));
    }

    form->Edit3->setText(QStringLiteral("1403/01/01"));
    form->Edit4->setText(QStringLiteral("1403/12/29"));
    form->BitBtn3->click();
    // The computation fills in the first and last voucher numbers it found between the two dates.
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("1"));
    EXPECT_EQ(form->Edit2->text(), QStringLiteral("10"));
    // isHidden gives the panel's own state, which holds even when the window is not on the screen.
    EXPECT_FALSE(form->Panel4->isHidden());
    EXPECT_EQ(form->Label12->text(), QStringLiteral("7"));
    // Equal totals without the issued voucher 4. They match the tree's general accounts: debits of
    // 1970 + 450 + 500 + 200 make 3120.
    EXPECT_EQ(form->Label6->text(), QStringLiteral("3,120"));
    EXPECT_EQ(form->Label7->text(), QStringLiteral("3,120"));
    EXPECT_EQ(form->DBGrid1->model()->rowCount(), 10);
    EXPECT_EQ(form->DBGrid2->model()->rowCount(), 10);
    // The column is found by its field name, so the check survives a change in the order of the
    // columns.
    EXPECT_EQ(form->DBGrid1->model()
                  ->headerData(form->result.summary.fieldIndex(QStringLiteral("bestankar")), Qt::Horizontal)
                  .toString(),
              BooksTexts::ColCreditRials);

    const std::pair<const char *, std::function<void()>> prints[] = {{"kolaseh", [&] { form->printSummary(); }},
                                                                     {"numbering", [&] { form->printNumbering(); }},
                                                                     {"lines", [&] { form->printLines(); }}};
    for (const auto &[name, print] : prints) {
        SCOPED_TRACE(name);
        form->setOutput(ReportOutput::pdf(pdf(QString::fromLatin1(name))));
        EXPECT_TRUE(runAction(print)) << messages().last().toStdString();
        EXPECT_TRUE(written(pdf(QString::fromLatin1(name))));
    }
    // Read straight after the lines print, the last in the loop. It is 3,120 plus the 999 of
    // voucher 4.
    EXPECT_EQ(entegal("d"), QStringLiteral("4,119")); // every state: voucher 4 counts
    // Printed again because the lines print came after it and may have changed the shared row.
    form->printNumbering();
    EXPECT_EQ(entegal("c"), QStringLiteral("1"));
    EXPECT_EQ(entegal("f"), QStringLiteral("10"));
    if (qEnvironmentVariableIsSet("LODRIN_SHOTS")) {
        form->show();
        form->grab().save(
            pdf(QStringLiteral("summary_window")).replace(QStringLiteral(".pdf"), QStringLiteral(".png")));
    }
    const QString xlsx = m_out.filePath(QStringLiteral("summary.xlsx"));
    EXPECT_EQ(form->exportSummary(xlsx), xlsx);
    EXPECT_GT(QFileInfo(xlsx).size(), 1000);

    // A range of final vouchers only: no warning.
    form->Edit3->setText(QStringLiteral("1403/08/01"));
    form->Edit4->setText(QStringLiteral("1403/12/29"));
    // Voucher 10 is the one voucher from this date on, and it is final. The warning shown by the
    // first computation has to be taken away, not just left unset.
    form->BitBtn3->click();
    EXPECT_TRUE(form->Panel4->isHidden());
    form->close();
}

TEST_F(BooksWindowsTest, BooksPanelPreparesPrintsAndEnablesTheLedger)
{
    GaugedMain main;
    auto *central = new QWidget(&main);
    auto *layout = new QVBoxLayout(central);
    // The same bar is reached in two ways, through progressGauge(1) and by its object name.
    auto *gauge = main.first = new QProgressBar(central);
    gauge->setObjectName(QStringLiteral("sGauge1"));
    layout->addWidget(gauge);
    main.setCentralWidget(central);
    QAction *n115 = main.menuBar()->addAction(BooksTexts::Ledger);
    n115->setObjectName(QStringLiteral("N115"));
    // Starts disabled so that the check after the journal print proves that the print enabled it.
    n115->setEnabled(false);
    main.resize(800, 600);
    // Small pages, eight lines for the journal and six for the ledger, make the few lines of the
    // year spread over several.
    Db::exec(db, QStringLiteral("UPDATE setting SET pagedaftarroznameh = 8, pagedaftarkol = 6"));

    ASSERT_TRUE(MenuCommands::run(QStringLiteral("N113"), {QStringLiteral("N113"), QString(), &main}));
    // The menu command builds the panel on the given window, so it is looked up by object name.
    auto *panel = main.findChild<TLegalBooksPanel *>(QStringLiteral("sPanel11"));
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->isHidden());
    // The date keys: "/" typed for the user, Escape hides the panel.
    TypeText(panel->sEdit1, QStringLiteral("14030601"));
    EXPECT_EQ(panel->sEdit1->text(), QStringLiteral("1403/06/01"));
    PressKey(panel->sEdit2, Qt::Key_Escape);
    EXPECT_TRUE(panel->isHidden());
    // Opening it again brings back the same panel with its first date kept; only the second is set
    // below, and the journal still starts at 1403/06/01.
    ASSERT_TRUE(MenuCommands::run(QStringLiteral("N113"), {QStringLiteral("N113"), QString(), &main}));
    panel->sEdit2->setText(QStringLiteral("1403/12/29"));
    if (qEnvironmentVariableIsSet("LODRIN_SHOTS")) {
        main.show();
        main.grab().save(pdf(QStringLiteral("books_panel")).replace(QStringLiteral(".pdf"), QStringLiteral(".png")));
    }
    // The output is chosen before the click, since the button prints at once.
    panel->setOutput(ReportOutput::pdf(pdf(QStringLiteral("journal"))));
    panel->sBitBtn1->click();
    EXPECT_TRUE(written(pdf(QStringLiteral("journal")))) << messages().last().toStdString();
    // A finished print leaves the window ready for the next step: panel and gauge hidden, ledger
    // command enabled.
    EXPECT_TRUE(panel->isHidden());
    EXPECT_TRUE(n115->isEnabled());
    EXPECT_TRUE(gauge->isHidden());
    EXPECT_EQ(entegal("o"), QStringLiteral("شرکت نمونه"));
    EXPECT_EQ(entegal("b"), QStringLiteral("1403/06/01"));
    // Pages 2 to 4 of eight-line pages hold lines of the period's vouchers.
    EXPECT_EQ(panel->journal.pages.rowCount(), 3);

    panel->setOutput(ReportOutput::pdf(pdf(QStringLiteral("ledger"))));
    // The ledger runs from the menu with the panel still hidden and takes its output from that
    // panel.
    ASSERT_TRUE(MenuCommands::run(QStringLiteral("N115"), {QStringLiteral("N115"), QString(), &main}));
    EXPECT_TRUE(written(pdf(QStringLiteral("ledger")))) << messages().last().toStdString();
    // Unlike the journal, the ledger has as many printed pages as the highest page number stored.
    EXPECT_EQ(panel->ledger.pages.rowCount(),
              Db::scalar(db, QStringLiteral("SELECT MAX(page) FROM daftar_kol")).toInt());
}

TEST_F(BooksWindowsTest, BalanceCorrectionFromTheMenu)
{
    // A plain window without ProgressGauges, so the command also has to work where there is no
    // gauge to move.
    QMainWindow main;
    Db::exec(db, QStringLiteral("UPDATE moein SET bedehkar = 0 WHERE code = '1101'"));
    ASSERT_TRUE(MenuCommands::run(QStringLiteral("N112"), {QStringLiteral("N112"), QString(), &main}));
    // Back to 1000 + 300 + 100, computed from the lines and not from the zero stored above.
    EXPECT_EQ(Db::toInt64(
                  Db::scalar(db, QStringLiteral("SELECT bedehkar FROM moein WHERE r_year = '1403' AND code = '1101'"))),
              SmallYear::rials(1400));
    // The tree is rebuilt by the same command; the credit of 60 on an account of debit nature
    // shows in parentheses.
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT bed2 FROM TreeHesabyear WHERE child = '0601'")).toString(),
              QStringLiteral("(60)"));
}
