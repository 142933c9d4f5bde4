// The financial-statement windows over the small year and a year before it:
// the menu items, the statement window's year context, halves, computation,
// print to PDF through both templates with the grid plain afterwards, and
// the formula window's save and delete.

#include "../ledger/inquiry_fixture.h"
#include "ReportColumns.h"
#include "Session.h"
#include "ReportFolderTest.h"
#include "Unit_bank_hesabdari.h"
#include "ui/MessageService.h"
#include "windows/FormRegistry.h"
#include "windows/ReportingForms.h"
#include "windows/helpers/GridHelpers.h"
#include "windows/menu/MenuCommands.h"
#include "windows/statements/Unit_riz_sorat_mali.h"
#include "windows/statements/Unit_sorat_mali.h"
#include "statements/StatementTexts.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSqlField>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include "WorkbookCheck.h"

namespace {

// Collects the open windows of one type, hidden ones included. The formula window needs this
// because each use makes another instance, so no single registered one could be asked for. The
// pointers are borrowed and must not be used after their window closes.
template <class T> QList<T *> topLevel()
{
    QList<T *> out;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *t = qobject_cast<T *>(w))
            out << t;
    return out;
}

// Statement 1 is cut down to five known rows over two years, small enough that each expected
// figure can be worked out by hand from the lines set up here.
class StatementWindowsTest : public ReportFolderTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        SmallYear::fill(db);
        Db::exec(
            db,
            QStringLiteral(
                "INSERT INTO r_year (r_year, sharh, start_date, end_date, CoId) VALUES (1402, 'سال 1402', '1402/01/01', '1402/12/29', 1)"));
        // A debit of 30 on 2101, dated before 1402/08/15 so that it falls inside the comparison
        // period. The left half counts credit less debit, so it appears there as -30.
        SmallYear::addLine(db, QStringLiteral("1402"), 1, 1, QStringLiteral("1402/03/01"), 3, 0, QStringLiteral("2101"),
                           QStringLiteral("00000"), 30, 0);
        // Rows already stored under statement 1 would mix with the five below and upset the row
        // counts and the numbering of new rows.
        Db::exec(db, QStringLiteral("DELETE FROM rize_sorat_mali WHERE code_sorat_mali = 1"));
        // In a formula the sign follows its term. 1101+ adds a subsidiary, 21+ a general account
        // and 3+ the result of row 3. Row 1 is a heading without a formula. Rows 1 and 2 stand on
        // the right, rows 3 to 5 on the left.
        const struct {
            int radif;
            const char *name, *formula;
            bool right, left, sum;
        } rows[] = {{1, "دارايي ها", "", true, false, true},
                    {2, "صندوق", "1101+", true, false, true},
                    {3, "بدهي", "21+", false, true, true},
                    {4, "جمع بدهي", "3+", false, true, false},
                    {5, "فروش", "41+", false, true, true}};
        for (const auto &r : rows)
            Db::exec(
                db,
                QStringLiteral(
                    "INSERT INTO rize_sorat_mali (code_sorat_mali, radif, name, zarib, formol, r_right, r_left, sum_radif) "
                    "VALUES (1,?,?,1,?,?,?,?)"),
                {r.radif, QString::fromUtf8(r.name), QString::fromUtf8(r.formula), r.right, r.left, r.sum});
        SessionContext &s = startSession(true);
        s.fiscalYearTitle = QStringLiteral("سال 1403");
        s.fiscalYearStart = SmallYear::Start;
        s.fiscalYearEnd = SmallYear::End;
        s.companyId = 1;
        // The two parts of the company's name are joined with a space in the window's heading,
        // which the first test checks.
        s.companyRecord = company(QStringLiteral("شرکت"), QStringLiteral("نمونه"));
        enterProgramFolder(QStringLiteral("soorat_mali*.rav"));
    }
    // Windows that delete themselves on close are closed before the base class tears down, so none
    // of them lives on without its database or is counted by the next test. Closing defers the
    // deletion, so the loop's list stays valid; windows without the attribute are left alone.
    void TearDown() override
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->testAttribute(Qt::WA_DeleteOnClose))
                w->close();
        ReportFolderTest::TearDown();
    }
    // Reads the data set and not the grid, so the text is the stored value before the delegate
    // formats it. An empty amount comes back as an empty string.
    QString cell(TForm_sorat_mali *form, int row, const char *field)
    {
        return form->q.value(row, QString::fromLatin1(field)).toString();
    }

    QTemporaryDir m_out;
};

} // namespace

TEST_F(StatementWindowsTest, StatementWindowComputesAndPrintsBothTemplates)
{
    ASSERT_FALSE(MenuCommands::has(QStringLiteral("N94"))); // shown through the registry
    auto *form = FormRegistry::get<TForm_sorat_mali>(QStringLiteral("Form_sorat_mali"));
    ASSERT_NE(form, nullptr);
    activate(form);
    EXPECT_EQ(form->Label1->text(), QStringLiteral("شرکت نمونه"));
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("1403/08/15"));
    EXPECT_EQ(form->ComboBox1->currentText(), QStringLiteral("هزينه هاي مديريتي قيمت تمام شده"));
    // The statement is picked by its title, so the test does not depend on the order of the list.
    form->ComboBox1->setCurrentIndex(form->ComboBox1->findText(QStringLiteral("ترازنامه")));
    ASSERT_TRUE(runAction([&] { form->statementChanged(); }));
    // Label1's Hint carries the number of halves, 2 while rows stand on both sides and 1 once all
    // are on the right. Label2's Hint is 1 here, the code the rows were stored under.
    EXPECT_EQ(form->Label1->property("Hint").toString(), QStringLiteral("2"));
    EXPECT_EQ(form->Label2->property("Hint").toString(), QStringLiteral("1"));
    ASSERT_TRUE(runAction([&] { form->BitBtn1Click(); })) << messages().last().toStdString();
    // The halves are set side by side, so the longer one gives the row count: three on the left
    // against two on the right.
    ASSERT_EQ(form->q.rowCount(), 3);
    // Both headings carry the window's date, the second one year earlier: 1403/08/15 gives
    // 1402/08/15.
    EXPECT_EQ(form->q.headerData(form->q.fieldIndex(QStringLiteral("r_year")), Qt::Horizontal).toString(),
              QStringLiteral("سال 1403/08/15"));
    EXPECT_EQ(form->q.headerData(form->q.fieldIndex(QStringLiteral("l_last_year")), Qt::Horizontal).toString(),
              QStringLiteral("سال 1402/08/15"));
    {
        // the declared columns in their order, the formulas hidden; a
        // statement's amounts total one another and are never summed
        QStringList titles;
        for (int c : VisibleGridColumns(form->DBGrid1))
            titles << form->q.headerData(c, Qt::Horizontal).toString();
        EXPECT_EQ(titles,
                  (QStringList{StatementTexts::Radif, StatementTexts::ColAccount, QStringLiteral("سال 1403/08/15"),
                               QStringLiteral("سال 1402/08/15"), StatementTexts::ColAccount,
                               QStringLiteral("سال 1403/08/15"), QStringLiteral("سال 1402/08/15")}));
        EXPECT_TRUE(form->DBGrid1->isColumnHidden(form->q.fieldIndex(QStringLiteral("r_formola"))));
        EXPECT_FALSE(
            form->q.headerData(form->q.fieldIndex(QStringLiteral("r_year")), Qt::Horizontal, ReportColumns::SumsRole)
                .toBool());
    }
    EXPECT_EQ(cell(form, 0, "l_year"), QStringLiteral("-250"));
    EXPECT_EQ(cell(form, 0, "l_last_year"), QStringLiteral("-30"));
    EXPECT_EQ(cell(form, 1, "l_year"), QStringLiteral("-250")); // row 4: row 3 again
    // The right half is shorter: its last line moved down to the third.
    EXPECT_EQ(cell(form, 1, "r_sharh"), QString());
    EXPECT_EQ(cell(form, 2, "r_sharh"), QStringLiteral("صندوق"));
    EXPECT_EQ(cell(form, 2, "r_year"), QStringLiteral("850"));
    {
        // The grid shows an empty stored amount empty, never as "0".
        QAbstractItemModel *model = form->DBGrid1->model();
        auto *painter = qobject_cast<QStyledItemDelegate *>(form->DBGrid1->itemDelegate());
        ASSERT_NE(painter, nullptr);
        int empty = 0;
        // The four amount columns are checked cell by cell. The right half leaves its middle row
        // blank, so there are empty amounts to meet, and the counter proves that they were met.
        for (int r = 0; r < form->q.rowCount(); ++r)
            for (const char *f : {"r_year", "r_last_year", "l_year", "l_last_year"}) {
                const QString shown = painter->displayText(
                    model->data(model->index(r, form->q.fieldIndex(QString::fromLatin1(f)))), QLocale());
                if (cell(form, r, f).isEmpty()) {
                    EXPECT_EQ(shown, QString()) << r << f;
                    EXPECT_FALSE(AmountGroups(shown).valid) << r << f; // the amount painter leaves it empty
                    ++empty;
                } else {
                    EXPECT_FALSE(shown.isEmpty()) << r << f;
                }
            }
        EXPECT_GT(empty, 0);
    }
    // Two halves, then one.
    for (const bool both : {true, false}) {
        if (!both) {
            // Moving all rows to the right leaves a single half, which brings the second template
            // into use. The statement has to be chosen again to count the halves, and computed
            // again because that choice empties the user's lines.
            Db::exec(db, QStringLiteral("UPDATE rize_sorat_mali SET r_right = ?, r_left = ? WHERE code_sorat_mali = 1"),
                     {true, false});
            ASSERT_TRUE(runAction([&] { form->statementChanged(); }));
            EXPECT_EQ(form->Label1->property("Hint").toString(), QStringLiteral("1"));
            ASSERT_TRUE(runAction([&] { form->BitBtn1Click(); }));
        }
        const QString path = m_out.filePath(both ? QStringLiteral("two.pdf") : QStringLiteral("one.pdf"));
        form->setOutput(ReportOutput::pdf(path));
        ASSERT_TRUE(runAction([&] { form->Button2Click(); })) << messages().last().toStdString();
        EXPECT_GT(QFileInfo(path).size(), 1000);
        // With this variable set, the PDF and a picture of the window are kept in that directory
        // for looking at; without it the test's result is the same. QFile::copy does not
        // overwrite, so a PDF from an earlier run stays in place.
        if (const QByteArray dir = qgetenv("LODRIN_GRAB_DIR"); !dir.isEmpty()) {
            QFile::copy(path, QString::fromLocal8Bit(dir) + QStringLiteral("/statement_") + QFileInfo(path).fileName());
            form->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/statement_") + QFileInfo(path).baseName() +
                              QStringLiteral(".png"));
        }
        // Plain values again after the print.
        for (int r = 0; r < form->q.rowCount(); ++r)
            EXPECT_FALSE(cell(form, r, "l_year").contains(u'(') || cell(form, r, "r_year").contains(u'('));
    }
    // The print passes its heading texts through the entegal row of personel 7: the statement's
    // title in a, the closing date in b and the earlier year's heading in c.
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT a FROM entegal WHERE personel = 7")).toString(),
              QStringLiteral("ترازنامه"));
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT b FROM entegal WHERE personel = 7")).toString(),
              QStringLiteral("منتهي به: 1403/08/15"));
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT c FROM entegal WHERE personel = 7")).toString(),
              QStringLiteral("سال 1402/08/15"));
    // Excel: a full computation, then the grid as shown.
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", home.path().toUtf8());
    messages().clear();
    // With the computed rows gone, the export can fill its workbook only by computing the
    // statement itself. All five rows are on the right by now, hence the five lines expected
    // afterwards.
    Db::exec(db, QStringLiteral("DELETE FROM sorat_mali"));
    EXPECT_TRUE(runAction([&] { form->Button1Click(); }));
    qputenv("HOME", oldHome);
    const QString shown = messages().last();
    // The path is what follows the message's first line break, less the invisible direction marks
    // around it. With no line break indexOf gives -1, so mid starts at 0 and the whole message is
    // taken, which then fails the checks below.
    const QString path =
        shown.mid(shown.indexOf(QLatin1Char('\n')) + 1).trimmed().remove(QChar(0x2068)).remove(QChar(0x2069));
    EXPECT_TRUE(path.endsWith(QStringLiteral(".xlsx"))) << shown.toStdString();
    EXPECT_GT(QFileInfo(path).size(), 1000);
    EXPECT_EQ(form->q.rowCount(), 5);
    // The amounts as numbers Excel adds, equal to the rials the window shows.
    if (const XlsxReadback book = readXlsx(path); book.available) {
        // The count must be above zero, or a comparison that found no figures would pass as a
        // match.
        EXPECT_GT(WorkbookCheck::expectGrid(book, form->DBGrid1), 0);
    }
    // The statement change empties the user's lines.
    ASSERT_TRUE(runAction([&] { form->statementChanged(); }));
    EXPECT_EQ(form->q.rowCount(), 0);
}

TEST_F(StatementWindowsTest, FormulaWindowIsNewAtEachUseAndSavesAndDeletesRows)
{
    ASSERT_TRUE(MenuCommands::run(QStringLiteral("N90"), {}));
    ASSERT_TRUE(MenuCommands::run(QStringLiteral("N90"), {}));
    const QList<TForm_riz_sorat_mali *> forms = topLevel<TForm_riz_sorat_mali>();
    // The same menu item run twice gives two windows, where a registered form would have been
    // reused.
    ASSERT_EQ(forms.size(), 2);
    TForm_riz_sorat_mali *form = forms.first();
    ASSERT_EQ(form->ComboBox1->count(), 3);
    // The choice is moved off the first entry before activation, so that the timer's return to it
    // can be seen.
    form->ComboBox1->setCurrentIndex(1);
    activate(form);
    EXPECT_TRUE(form->Timer1->isActive());
    // The timer fires only while events are processed, so the loop pumps them until it stops.
    // Fifty rounds of at least 5 ms, and up to about 25 ms, bound the wait at roughly a quarter to
    // one and a quarter seconds.
    for (int i = 0; i < 50 && form->Timer1->isActive(); ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 20), QThread::msleep(5);
    EXPECT_EQ(form->ComboBox1->currentIndex(), 0); // back to the first statement
    form->ComboBox1->setCurrentIndex(1);
    // Index 1 is the statement whose five rows SetUp stored, so all five must load.
    ASSERT_TRUE(runAction([&] { form->loadRows(); }));
    EXPECT_EQ(form->DBGrid1->model()->rowCount(), 5);
    // the formula column is titled
    const int formula = form->DBGrid1->dataSet()->fieldIndex(QStringLiteral("formol"));
    ASSERT_GE(formula, 0);
    EXPECT_FALSE(form->DBGrid1->isColumnHidden(formula));
    EXPECT_EQ(form->DBGrid1->model()->headerData(formula, Qt::Horizontal).toString(), StatementTexts::Formula);

    form->Edit1->setText(QStringLiteral("2"));
    // Leaving the row number box fetches that row's stored values into the other boxes, ready to
    // be changed.
    form->rowNumberLeft();
    EXPECT_EQ(form->Edit4->text(), QStringLiteral("1101+"));
    form->Edit2->setText(QStringLiteral("نقد"));
    form->Edit4->setText(QStringLiteral("1101+1103+"));
    ASSERT_TRUE(runAction([&] { form->BitBtn1Click(); }));
    EXPECT_TRUE(form->Edit1->text().isEmpty());
    // The number 99 leaves a gap after the five rows. The row is stored under the next number, 6,
    // where the name is looked up further down.
    form->Edit1->setText(QStringLiteral("99"));
    form->Edit2->setText(QStringLiteral("تازه"));
    form->Edit4->setText(QStringLiteral("11++"));
    EXPECT_FALSE(runAction([&] { form->BitBtn1Click(); })); // refused, nothing written
    // A formula longer than the column: the box keeps it whole and the save
    // refuses it; nothing is cut to 300 characters and stored.
    form->Edit4->setText(QStringLiteral("61+").repeated(150));
    // Three characters repeated 150 times make 450, well over the column's 300.
    EXPECT_EQ(form->Edit4->text().size(), 450);
    EXPECT_FALSE(runAction([&] { form->BitBtn1Click(); }));
    EXPECT_FALSE(Db::scalar(db, QStringLiteral("SELECT 1 FROM rize_sorat_mali WHERE formol LIKE '61+%'")).isValid());
    form->Edit4->setText(QStringLiteral("11+"));
    // A refused save leaves the boxes as typed, so correcting the formula alone is enough for this
    // third attempt to store the row.
    ASSERT_TRUE(runAction([&] { form->BitBtn1Click(); }));
    EXPECT_EQ(
        Db::scalar(db, QStringLiteral("SELECT formol FROM rize_sorat_mali WHERE code_sorat_mali = 1 AND radif = 2"))
            .toString(),
        QStringLiteral("1101+1103+"));
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT name FROM rize_sorat_mali WHERE code_sorat_mali = 1 AND radif = 6"))
                  .toString(),
              QStringLiteral("تازه"));
    // Delete the row under the cursor after the question.
    form->DBGrid1->moveTo(5);
    // The answers are used in order: the first delete is declined and leaves six rows, the second
    // is accepted and leaves five. The cursor, counted from 0, stands on the sixth row, the one
    // just added.
    messages().answers = {false, true};
    ASSERT_TRUE(runAction([&] { form->BitBtn2Click(); }));
    EXPECT_EQ(form->DBGrid1->model()->rowCount(), 6);
    ASSERT_TRUE(runAction([&] { form->BitBtn2Click(); }));
    EXPECT_EQ(form->DBGrid1->model()->rowCount(), 5);
    EXPECT_TRUE(
        Db::scalar(db, QStringLiteral("SELECT name FROM rize_sorat_mali WHERE code_sorat_mali = 1 AND radif = 6"))
            .isNull());

    // Formulas read as typed in the right-to-left grid: the sign after the
    // figures stays after them, and the cell reads out the stored text.
    Db::exec(db, QStringLiteral("UPDATE rize_sorat_mali SET formol = '61+' WHERE code_sorat_mali = 1 AND radif = 3"));
    // Two terms, each with its sign behind it, put a sign between figures as well as at the end.
    Db::exec(db, QStringLiteral("UPDATE rize_sorat_mali SET formol = '1-2+' WHERE code_sorat_mali = 1 AND radif = 4"));
    // The rows were changed directly in the database, so the window has to load them again before
    // its cells can be read.
    ASSERT_TRUE(runAction([&] { form->loadRows(); }));
    const QAbstractItemModel *model = form->DBGrid1->model();
    // The delegate is asked for by cell, since a column may have one of its own that differs from
    // the grid's general delegate.
    const QAbstractItemDelegate *painter = form->DBGrid1->itemDelegateForIndex(model->index(2, formula));
    auto *styled = dynamic_cast<const QStyledItemDelegate *>(painter);
    ASSERT_NE(styled, nullptr);
    for (int row : {2, 3}) {
        const QModelIndex cell = model->index(row, formula);
        const QString stored = cell.data(Qt::EditRole).toString();
        EXPECT_EQ(cell.data(Qt::AccessibleTextRole).toString(), stored);
        const QString shown = styled->displayText(cell.data(Qt::DisplayRole), form->DBGrid1->locale());
        // The shown text may differ from the stored one only by the direction isolates around it.
        // In a right-to-left line without them, the last plus sign of 61+ would be drawn to the
        // left of the figures.
        EXPECT_EQ(QString(shown).remove(QChar(0x2066)).remove(QChar(0x2069)), stored);
        // laid out as the grid does, right to left: every character stands
        // to the right of the one typed before it
        QTextLayout layout(shown, form->DBGrid1->font());
        QTextOption direction;
        direction.setTextDirection(Qt::RightToLeft);
        layout.setTextOption(direction);
        layout.beginLayout();
        // A line must be created between beginLayout and endLayout, or the layout has no glyph
        // positions to give.
        layout.createLine();
        layout.endLayout();
        qreal previous = -1;
        // The loop starts at the first stored character, which skips a leading isolate. For 61+
        // behind one mark it visits positions 1 to 3, and x has to grow at each step; starting
        // previous at -1 lets a first glyph at 0 pass.
        for (qsizetype i = shown.indexOf(stored.front()); i < shown.indexOf(stored.front()) + stored.size(); ++i) {
            const QList<QGlyphRun> runs = layout.glyphRuns(int(i), 1);
            ASSERT_FALSE(runs.isEmpty());
            const qreal x = runs.first().positions().first().x();
            EXPECT_GT(x, previous) << stored.toStdString() << " at " << i;
            previous = x;
        }
    }
}
