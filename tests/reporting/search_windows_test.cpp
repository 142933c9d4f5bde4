// The windows of the advanced search, the account analysis and the
// day-count reports over the small year: a search by subsidiary range and
// description printed to PDF, the hidden edit mode's refusal, a pairing
// printed with its open balance, and a day-count report opened from its
// menu family with its drill-down into the result window.

#include "../ledger/inquiry_fixture.h"
#include "DayCount.h"
#include "Session.h"
#include "WorkbookCheck.h"
#include "ReportFolderTest.h"
#include "Unit_bank_hesabdari.h"
#include "windows/FormRegistry.h"
#include "windows/ReportingForms.h"
#include "windows/Unit_analiz_hesabha.h"
#include "windows/Unit_calenderReport.h"
#include "windows/Unit_list_moshahedeh_etelaate.h"
#include "windows/Unit_moshahedeh_etelaate.h"
#include "windows/menu/MenuCommands.h"
#include "ui/MessageService.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each test fills its own small year and then drives the windows through their slots. The checks
// read the database, the shared result set in m_bank and the files in m_folder, not just what the
// widgets show.
class SearchWindowsTest : public ReportFolderTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first because SmallYear writes its vouchers through db.
        DbTest::SetUp();
        SmallYear::fill(db);
        // The day-count tests write the same company number into r_year.CoId, so the two values
        // have to change together.
        startSession().companyId = 1;
        enterProgramFolder();
    }
    // Give each print in a test its own name, or a file left by an earlier print would satisfy the
    // check of a later one.
    QString pdf(const char *name) const
    {
        return m_folder.filePath(QString::fromLatin1(name) + QStringLiteral(".pdf"));
    }
    // A missing file has size 0 and so counts as not written. The 1000-byte floor also turns down
    // a file that was created but holds next to nothing.
    static bool written(const QString &path) { return QFileInfo(path).size() > 1000; }
};

} // namespace

TEST_F(SearchWindowsTest, SearchFindsPrintsAndKeepsTheEditModeShut)
{
    auto *form = FormRegistry::get<TForm_moshahedeh_etelaate>(QStringLiteral("Form_moshahedeh_etelaate"));
    ASSERT_NE(form, nullptr);
    // The range takes in both subsidiaries and the description narrows it to voucher 3, which has
    // one line on each; that gives the two rows expected below.
    form->from[VoucherSearch::Moein]->setText(QStringLiteral("1101"));
    form->to[VoucherSearch::Moein]->setText(QStringLiteral("1102"));
    form->Edit17->setText(QStringLiteral("شرح 3"));
    // This field is filled so that the last check of the test can show it outliving the reset,
    // while the subsidiary field is emptied.
    form->from[VoucherSearch::Tafsily2]->setText(QStringLiteral("00000"));
    // The streamed text is evaluated only when the assertion fails, so messages().last() is not
    // touched on a good run.
    ASSERT_TRUE(runAction([&] { form->BitBtn1Click(); })) << messages().last().toStdString();
    EXPECT_EQ(m_bank->q.rowCount(), 2); // 3/1 on 1101, 3/2 on 1102

    // The result window shows the rows the search left in m_bank->q, which is why the column
    // checks further down look up their indexes there.
    auto *result = FormRegistry::get<TForm_list_moshahedeh_etelaate>(QStringLiteral("Form_list_moshahedeh_etelaate"));
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->isVisible());
    result->setOutput(ReportOutput::pdf(pdf("search")));
    EXPECT_TRUE(runAction([&] { result->BitBtn2Click(); })) << messages().last().toStdString();
    EXPECT_TRUE(written(pdf("search")));

    // A wrong code: nothing changes and nothing but the question is shown.
    messages().clear();
    // The answer has to be queued before the click, since Panel1Click asks its question at once.
    // The list was cleared just before, so texts() holds what this click showed and nothing
    // earlier.
    messages().textAnswers = {QStringLiteral("123")};
    result->Panel1Click();
    EXPECT_FALSE(result->editing());
    EXPECT_EQ(messages().texts(), QStringList{QStringLiteral("رمز را وارد نمایید")}); // the question alone
    // The code typed in Persian digits opens the grid; the line id stays hidden.
    messages().textAnswers = {QStringLiteral("۳۶۰۷۹۹۴۵۸۳۱")};
    result->Panel1Click();
    EXPECT_TRUE(result->editing());
    // fieldIndex gives a negative number for an absent field, so the index is checked before the
    // grid is asked about it. The visible row number column then shows that the grid hides the id
    // in particular, not its columns at large.
    const int idColumn = m_bank->q.fieldIndex(VoucherSearch::Alias::LineId);
    ASSERT_GE(idColumn, 0);
    EXPECT_TRUE(result->DBGrid1->isColumnHidden(idColumn));
    EXPECT_FALSE(result->DBGrid1->isColumnHidden(m_bank->q.fieldIndex(VoucherSearch::Alias::Radif)));
    result->close();

    // "جديد" keeps the detail 2 row.
    form->BitBtn2Click();
    EXPECT_TRUE(form->from[VoucherSearch::Moein]->text().isEmpty());
    EXPECT_EQ(form->from[VoucherSearch::Tafsily2]->text(), QStringLiteral("00000"));
}

TEST_F(SearchWindowsTest, AnalysisPairsAndPrintsTheOpenBalance)
{
    auto *form = FormRegistry::get<TForm_analiz_hesabha>(QStringLiteral("Form_analiz_hesabha"));
    ASSERT_NE(form, nullptr);
    // A cheque and its clearing under one reference.
    Db::exec(db,
             QStringLiteral(
                 "UPDATE mas_doc SET most_no = 'CH1' WHERE r_year = '1403' AND moein = '1101' AND sanad_no IN (3, 6)"));
    // Amounts are stored in ten-thousandths: 3000000 is 300, the same figure as the debit of
    // voucher 3 on 1101. With equal amounts and one reference the two lines can form a pair.
    Db::exec(
        db,
        QStringLiteral("UPDATE mas_doc SET bestankar = 3000000 WHERE r_year = '1403' AND sanad_no = 6 AND radif = 2"));
    form->moein->setText(QStringLiteral("1101"));
    form->Edit2->setText(SmallYear::Start);
    form->Edit3->setText(SmallYear::End);
    ASSERT_TRUE(runAction([&] { form->BitBtn1Click(); })) << messages().last().toStdString();
    // Both lines of the pair carry the pair number in mas_doc.kind, so one pair numbered 1 makes a
    // count of two.
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM mas_doc WHERE kind = 1")).toInt(), 2);
    {
        // The grid draws a pair number as stored and an open line's empty
        // "کد " cell empty, not as pair 0.
        QAbstractItemModel *model = form->DBGrid1->model();
        auto *painter = qobject_cast<QStyledItemDelegate *>(form->DBGrid1->itemDelegate());
        ASSERT_NE(painter, nullptr);
        const int kind = form->Q.fieldIndex(QStringLiteral("kind"));
        int open = 0, paired = 0;
        for (int r = 0; r < model->rowCount(); ++r) {
            // displayText is asked directly because the delegate, not the model, decides what is
            // drawn; the model's value alone would not show how an open line looks.
            const QString shown = painter->displayText(model->data(model->index(r, kind)), QLocale());
            if (form->Q.value(r, QStringLiteral("kind")).isNull()) {
                EXPECT_EQ(shown, QString()) << r;
                ++open;
            } else {
                EXPECT_EQ(shown, QStringLiteral("1")) << r;
                ++paired;
            }
        }
        // Without this count the loop would pass even if no open line had been listed and the
        // empty-cell check had never run.
        EXPECT_GT(open, 0);
        EXPECT_EQ(paired, 2);
    }
    form->setOutput(ReportOutput::pdf(pdf("open")));
    // Printing the open items also leaves their balance in column f of the entegal row for
    // personel 7, here 1000 - 400 = 600. The paired 300 on either side stays out of it.
    ASSERT_TRUE(runAction([&] { form->print(form->BitBtn3, AccountAnalysis::Items::Open); }))
        << messages().last().toStdString();
    EXPECT_TRUE(written(pdf("open")));
    // 1000 debit, 400 credit stay open.
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT f FROM entegal WHERE personel = 7")).toString(),
              QStringLiteral("600"));

    // With no subsidiary given the action is refused, and the pairing stored earlier has to
    // survive that refusal: the count is still two.
    form->moein->clear();
    EXPECT_FALSE(runAction([&] { form->BitBtn2Click(); }));
    EXPECT_EQ(messages().last(), AccountAnalysis::NeedSubsidiary);
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM mas_doc WHERE kind = 1")).toInt(), 2);
}

TEST_F(SearchWindowsTest, DayCountOpensFromItsItemAndDrillsDown)
{
    Db::exec(db, QStringLiteral("UPDATE r_year SET CoId = 1"));
    // The calendar shows one row for each month, so these twelve records are what the row count of
    // 12 below rests on.
    for (int m = 1; m <= 12; ++m)
        Db::exec(db, QStringLiteral("INSERT INTO month (r_year, code, name, no_month) VALUES (1403, ?, ?, ?)"),
                 {m, QStringLiteral("ماه %1").arg(m), m});
    DayCount::saveDefinition(db, QStringLiteral("4"), QStringLiteral("سررسيدها"), 2);
    // The definition's one line takes subsidiary 1101, the account of the voucher line that is
    // given a due date next.
    DayCount::saveLine(db, 4, QStringLiteral("1"), QStringLiteral("صندوق"), QStringLiteral("1101"), 3);
    // Due next year.
    Db::exec(db,
             QStringLiteral(
                 "UPDATE mas_doc SET sarresid = '1404/02/05' WHERE r_year = '1403' AND sanad_no = 3 AND radif = 1"));

    ASSERT_TRUE(RunGeneratedCommand(nullptr, QStringLiteral("N103114"), QStringLiteral("سررسيدها")));
    auto *form = FormRegistry::get<TForm_calander>(QStringLiteral("Form_calander"));
    ASSERT_NE(form, nullptr);
    activate(form);
    EXPECT_EQ(form->shownYear(), 1403);
    // The button moves the window one year on, from 1403 to 1404. The voucher belongs to 1403 but
    // falls due in 1404, so its amount is looked for after this step.
    form->BitBtn1->click();
    EXPECT_EQ(form->shownYear(), 1404);
    EXPECT_EQ(form->sLabel2->text(), QStringLiteral("1404"));
    ASSERT_EQ(form->calandar.rowCount(), 12);
    // The last 31 columns are the days, so columnCount() - 31 is day 1 and four more is day 5.
    // With 33 columns, for example, day 1 is column 2 and day 5 is column 6. Row 1 is the second
    // month.
    const int day5 = form->calandar.columnCount() - 31 + 4;
    EXPECT_EQ(form->calandar.item(1, day5)->text(), QStringLiteral("300"));

    // Drilling into a cell refills m_bank->q with the lines behind its figure and opens the same
    // result window the search uses; one voucher line makes up this 300.
    form->drill(form->calandar.index(1, day5));
    auto *result = FormRegistry::get<TForm_list_moshahedeh_etelaate>(QStringLiteral("Form_list_moshahedeh_etelaate"));
    EXPECT_TRUE(result->isVisible());
    EXPECT_EQ(m_bank->q.rowCount(), 1);
}

namespace {

TEST_F(SearchWindowsTest, DayCountAndAnalysisWorkbooksHoldTheFiguresAsStored)
{
    Db::exec(db, QStringLiteral("UPDATE r_year SET CoId = 1"));
    for (int m = 1; m <= 12; ++m)
        Db::exec(db, QStringLiteral("INSERT INTO month (r_year, code, name, no_month) VALUES (1403, ?, ?, ?)"),
                 {m, QStringLiteral("ماه %1").arg(m), m});
    DayCount::saveDefinition(db, QStringLiteral("4"), QStringLiteral("سررسيدها"), 2);
    DayCount::saveLine(db, 4, QStringLiteral("1"), QStringLiteral("صندوق"), QStringLiteral("1101"), 3);
    // a line near 10^14 rials with its fraction, another of a fraction of a rial
    Db::exec(db,
             QStringLiteral("UPDATE mas_doc SET sarresid = '1403/02/05', bedehkar = 987654321098765000, "
                            "bestankar = 0 WHERE r_year = '1403' AND sanad_no = 3 AND radif = 1"));
    // In ten-thousandths this is 1250.25, and the debit set above is 98765432109876.5. A workbook
    // that rounded its figures or cut their fractions would differ from the grid.
    Db::exec(db,
             QStringLiteral("UPDATE mas_doc SET bestankar = 12502500 WHERE r_year = '1403' AND moein = '1101' AND "
                            "bestankar <> 0"));
    const QString oldTitle = Session().fiscalYearTitle;
    Session().fiscalYearTitle = QStringLiteral("1405"); // the year's code is another
    const QByteArray oldHome = qgetenv("HOME");
    // The environment belongs to the whole process, so the old value is kept for putting back
    // after the exports.
    qputenv("HOME", m_folder.path().toUtf8());
    // Runs one export and compares its workbook with the grid. The messages are cleared first
    // because the path is taken from the last one shown. The result pairs whether the workbook
    // could be read with the number of figures compared, which is 0 when it could not.
    auto written = [&](const std::function<void()> &run, QTableView *grid) {
        messages().clear();
        run();
        EXPECT_FALSE(messages().shown.isEmpty());
        const XlsxReadback book =
            readXlsx(WorkbookCheck::shownPath(messages().shown.isEmpty() ? QString() : messages().last()));
        return std::pair{book.available, book.available ? WorkbookCheck::expectGrid(book, grid) : 0};
    };

    ASSERT_TRUE(RunGeneratedCommand(nullptr, QStringLiteral("N103114"), QStringLiteral("سررسيدها")));
    auto *calendar = FormRegistry::get<TForm_calander>(QStringLiteral("Form_calander"));
    ASSERT_NE(calendar, nullptr);
    activate(calendar);
    ASSERT_EQ(calendar->calandar.rowCount(), 12);
    const auto [calendarRead, calendarFigures] = written([&] { calendar->sBitBtn1Click(); }, calendar->DBGrid1);
    if (!calendarRead)
        GTEST_SKIP() << "unzip is missing";
    EXPECT_GE(calendarFigures, 12);

    auto *analysis = FormRegistry::get<TForm_analiz_hesabha>(QStringLiteral("Form_analiz_hesabha"));
    ASSERT_NE(analysis, nullptr);
    analysis->moein->setText(QStringLiteral("1101"));
    analysis->Edit2->setText(SmallYear::Start);
    analysis->Edit3->setText(SmallYear::End);
    ASSERT_TRUE(runAction([&] { analysis->BitBtn1Click(); })) << messages().last().toStdString();
    ASSERT_GT(analysis->Q.rowCount(), 1);
    // At least one figure for each listed line must have been compared, so a workbook that lacked
    // rows could not pass on the strength of a few cells.
    EXPECT_GE(written([&] { analysis->Button1Click(); }, analysis->DBGrid1).second, analysis->Q.rowCount());
    qputenv("HOME", oldHome);
    Session().fiscalYearTitle = oldTitle;
}

} // namespace
