// The reports that declare their columns once, read back three ways for one
// row at the edges (a general account 08, its subsidiary 0801, detail
// account 00012, amounts of 987,654,321,098.0001 and 99,999,999,999,999.9999
// rials and 1,234.5678): the grid as painted, the workbook as written and the
// print as pdftotext reads it hold the same figures, codes and dates.

#include "../ledger/inquiry_fixture.h"
#include "Money.h"
#include "ReportColumns.h"
#include "ReportFolderTest.h"
#include "Session.h"
#include "WorkbookCheck.h"
#include "windows/FormRegistry.h"
#include "windows/Unit_analiz_hesabha.h"
#include "windows/Unit_kart_moin.h"
#include "windows/Unit_kart_tafzil.h"
#include "windows/Unit_print_hesab.h"
#include "windows/Unit_teraze_kol.h"
#include "windows/Unit_teraze_tafsily.h"
#include "windows/inquiry/LedgerWindow.h"
#include "windows/inquiry/Unit_hesab_kol.h"
#include "windows/inquiry/Unit_hesab_moein.h"
#include "windows/inquiry/Unit_hesab_tafsily_for_moein.h"
#include "windows/inquiry/Unit_mas_doc_for_moein_tafsily.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString Year = SmallYear::Year;
const QString EdgeDate = QStringLiteral("1403/09/09");
// in ten-thousandths of a rial
const qint64 Large = 9876543210980001;     // 987,654,321,098.0001
const qint64 Largest = 999999999999999999; // 99,999,999,999,999.9999
const qint64 Fraction = 12345678;          // 1,234.5678

class ColumnReadBackTest : public ReportFolderTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        SmallYear::fill(db);
        Db::exec(db, QStringLiteral("INSERT INTO kol (r_year, code, kol, mahiat) VALUES (?, '08', ?, 2)"),
                 {Year, QStringLiteral("دارايي هشت")});
        Db::exec(db, QStringLiteral("INSERT INTO moein (r_year, code, moein) VALUES (?, '0801', ?)"),
                 {Year, QStringLiteral("زير حساب هشت")});
        Db::exec(db, QStringLiteral("INSERT INTO accountent (code, r_year, name) VALUES (12, ?, ?)"),
                 {Year, QStringLiteral("شخص دوازده")});
        SmallYear::addHead(db, Year, 10, EdgeDate, 2, 0);
        line(1, QStringLiteral("0801"), QStringLiteral("00012"), Large, 0);
        line(2, QStringLiteral("0801"), QStringLiteral("00012"), Largest, 0);
        line(3, QStringLiteral("0801"), QStringLiteral("00012"), 0, Fraction);
        line(4, QStringLiteral("5101"), QStringLiteral("00000"), 0, Large + Largest - Fraction);
        Db::exec(db, QStringLiteral("INSERT INTO entegal (personel) VALUES (7)"));
        SessionContext &s = startSession();
        s.fiscalYearTitle = QStringLiteral("سال 1403");
        s.fiscalYearStart = SmallYear::Start;
        s.fiscalYearEnd = SmallYear::End;
        s.companyRecord = company(QStringLiteral("شرکت"));
        enterProgramFolder();
    }
    void line(int radif, const QString &moein, const QString &tafsily, qint64 debit, qint64 credit)
    {
        Db::exec(db,
                 QStringLiteral("INSERT INTO mas_doc (r_year, sanad_no, radif, r_date, tafsily, moein, name, bedehkar, "
                                "bestankar, most_no, flag, type_sanad, tafsily2, tafsily3, id) "
                                "VALUES (?, 10, ?, ?, ?, ?, ?, ?, ?, 'R90', '2', 0, '00000', '00000', ?)"),
                 {Year, radif, EdgeDate, tafsily, moein, QStringLiteral("رديف %1").arg(radif),
                  QVariant::fromValue<qlonglong>(debit), QVariant::fromValue<qlonglong>(credit), 1000 + radif});
        TestDb::settleLineGroups(db);
    }

    QString pdf(const QString &name) const { return m_out.filePath(name + QStringLiteral(".pdf")); }

    /// The words of a PDF as pdftotext reads them, the direction marks dropped.
    static QString pdfWords(const QString &path)
    {
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        EXPECT_FALSE(tool.isEmpty()) << "pdftotext is missing (poppler-utils; scripts/deps.sh installs it)";
        QProcess p;
        p.start(tool, {path, QStringLiteral("-")});
        p.waitForFinished(60000);
        QString text = QString::fromUtf8(p.readAllStandardOutput());
        text.remove(QRegularExpression(QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}\\x{2066}-\\x{2069}]")));
        return text;
    }

    /// The grid's row whose `field` shows `key`: the painted text of every
    /// declared figure, code and date of it, compared with the workbook's
    /// row of that key and found in the print's text. Returns how many
    /// cells were compared.
    static int expectSameRow(QTableView *grid, const XlsxReadback &book, const QString &printed, const QString &field,
                             const QString &key)
    {
        const QAbstractItemModel *model = grid->model();
        const QList<int> columns = VisibleGridColumns(grid);
        int keyColumn = -1;
        for (int k = 0; k < columns.size(); ++k)
            if (GridColumnField(model, columns[k]).compare(field, Qt::CaseInsensitive) == 0)
                keyColumn = k;
        EXPECT_GE(keyColumn, 0) << field.toStdString();
        if (keyColumn < 0)
            return 0;
        int row = -1;
        for (int r = 0; r < model->rowCount() && row < 0; ++r)
            if (model->index(r, columns[keyColumn]).data(Qt::AccessibleTextRole).toString() == key)
                row = r;
        EXPECT_GE(row, 0) << key.toStdString();
        if (row < 0)
            return 0;
        // the workbook's row: the titles in row 4, the grid's rows not
        // hidden from row 5
        int sheetRow = 5;
        for (int r = 0; r < row; ++r)
            sheetRow += grid->isRowHidden(r) ? 0 : 1;
        int compared = 0;
        for (int k = 0; k < columns.size(); ++k) {
            const QModelIndex index = model->index(row, columns[k]);
            const auto kind =
                FigureKind(WorkbookCheck::stored(index)
                               .model()
                               ->headerData(WorkbookCheck::stored(index).column(), Qt::Horizontal, FigureKindRole)
                               .toInt());
            const QString shown = index.data(Qt::AccessibleTextRole).toString();
            const QString cell = Xlsx::Workbook::columnName(k) + QString::number(sheetRow);
            SCOPED_TRACE((GridColumnField(model, columns[k]) + QStringLiteral(": ") + shown + QStringLiteral(" / ") +
                          book.text(cell))
                             .toStdString());
            if (shown.isEmpty())
                continue;
            switch (kind) {
            case FigureKind::Amount: {
                // a number in rials, as near as a workbook's number holds
                // it (fifteen or sixteen digits)
                EXPECT_TRUE(book.isNumber(cell));
                const std::optional<Money> amount = Money::parse(QString(shown).remove(u','));
                if (!amount) {
                    ADD_FAILURE() << "not an amount";
                    continue;
                }
                const double rials = amount->toDouble();
                EXPECT_NEAR(book.text(cell).toDouble(), rials, qMax(0.00005, qAbs(rials) * 1e-15));
                break;
            }
            case FigureKind::Code:
            case FigureKind::Date:
                EXPECT_FALSE(book.isNumber(cell));
                EXPECT_EQ(book.text(cell), shown);
                break;
            default:
                continue;
            }
            EXPECT_TRUE(printed.contains(shown)) << printed.toStdString();
            ++compared;
        }
        return compared;
    }

    void TearDown() override
    {
        // LODRIN_SHOTS keeps the prints for a look at the pages
        if (const QString keep = qEnvironmentVariable("LODRIN_SHOTS"); !keep.isEmpty())
            for (const QString &f : QDir(m_out.path()).entryList({QStringLiteral("*.pdf")}))
                QFile::copy(m_out.filePath(f), QDir(keep).filePath(f));
        ReportFolderTest::TearDown();
    }

    QTemporaryDir m_out;
};

// The subsidiary trial balance: general 08 and subsidiary 0801 with their
// zeros, the turnover of 100,987,654,321,098 rials.
TEST_F(ColumnReadBackTest, SubsidiaryTrialBalanceGridWorkbookAndPrintAgree)
{
    auto *form = FormRegistry::get<TForm_teraze_kol>(QStringLiteral("Form_teraze_kol"));
    ASSERT_NE(form, nullptr);
    form->setMode(QStringLiteral("تراز معين"), QStringLiteral("2"));
    form->Edit2->setText(SmallYear::End);
    form->Edit3->setText(QStringLiteral("01"));
    form->Edit4->setText(QStringLiteral("99"));
    form->setOutput(ReportOutput::pdf(pdf(QStringLiteral("trazmoein4"))));
    ASSERT_TRUE(runAction([&] { form->BitBtn1Click(); })) << messages().last().toStdString();
    const QString printed = pdfWords(pdf(QStringLiteral("trazmoein4")));
    const XlsxReadback book = WorkbookCheck::exported(messages(), [&] { form->Button1Click(); });
    if (!book.available)
        GTEST_SKIP() << "unzip is missing";
    // hesab and code, the turnover and the balance by their sides
    EXPECT_EQ(expectSameRow(form->DBGrid1, book, printed, QStringLiteral("code"), QStringLiteral("0801")), 6);
    EXPECT_TRUE(printed.contains(QStringLiteral("100,987,654,321,098"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("حساب کل 08"))) << printed.toStdString();
    EXPECT_FALSE(printed.contains(QStringLiteral("حساب کل 8 "))) << printed.toStdString();
    form->close();
}

// The account analysis of 0801/00012: each line's date, detail code and
// amounts, and the open balance printed whole with its marks.
TEST_F(ColumnReadBackTest, AccountAnalysisGridWorkbookAndPrintAgree)
{
    auto *form = FormRegistry::get<TForm_analiz_hesabha>(QStringLiteral("Form_analiz_hesabha"));
    ASSERT_NE(form, nullptr);
    form->moein->setText(QStringLiteral("0801"));
    form->tafsily->setText(QStringLiteral("00012"));
    form->Edit2->setText(SmallYear::Start);
    form->Edit3->setText(SmallYear::End);
    ASSERT_TRUE(runAction([&] { form->BitBtn2Click(); })) << messages().last().toStdString();
    ASSERT_EQ(form->Q.rowCount(), 3);
    form->setOutput(ReportOutput::pdf(pdf(QStringLiteral("analysis"))));
    ASSERT_TRUE(runAction([&] { form->print(form->BitBtn5, AccountAnalysis::Items::All); }))
        << messages().last().toStdString();
    const QString printed = pdfWords(pdf(QStringLiteral("analysis")));
    const XlsxReadback book = WorkbookCheck::exported(messages(), [&] { form->Button1Click(); });
    if (!book.available)
        GTEST_SKIP() << "unzip is missing";
    for (const char *amount : {"987,654,321,098.0001", "99,999,999,999,999.9999", "1,234.5678"}) {
        SCOPED_TRACE(amount);
        // the row of the amount, by its debit or credit cell
        const QString field = QLatin1String(amount) == QLatin1String("1,234.5678") ? QStringLiteral("bestankar")
                                                                                   : QStringLiteral("bedehkar");
        // detail code, both amounts, reference and date
        EXPECT_EQ(expectSameRow(form->DBGrid1, book, printed, field, QString::fromLatin1(amount)), 5);
    }
    if (const QString keep = qEnvironmentVariable("LODRIN_SHOTS"); !keep.isEmpty()) {
        form->show();
        form->resize(1200, 420);
        form->grab().save(QDir(keep).filePath(QStringLiteral("analysis_window.png")));
    }
    // the balance of the open items: 100,987,654,319,863.4322
    EXPECT_TRUE(printed.contains(QStringLiteral("100,987,654,319,863.4322"))) << printed.toStdString();
    form->close();
}

// The account card heads the path of 0801 and 00012 with its zeros and its
// name, and prints every line's whole date.
TEST_F(ColumnReadBackTest, AccountCardPrintsThePathWithItsZerosAndWholeDates)
{
    auto *form = FormRegistry::get<TForm_print_hesab>(QStringLiteral("Form_print_hesab"));
    ASSERT_NE(form, nullptr);
    form->Edit3->setText(QStringLiteral("080100000"));
    form->Edit4->setText(QStringLiteral("080199999"));
    form->Edit1->setText(SmallYear::Start);
    form->Edit2->setText(SmallYear::End);
    form->setOutput(ReportOutput::pdf(pdf(QStringLiteral("card"))));
    ASSERT_TRUE(runAction([&] { form->BitBtn1Click(); })) << messages().last().toStdString();
    const QString printed = pdfWords(pdf(QStringLiteral("card")));
    for (const char *whole : {"080100012", "زير حساب هشت شخص دوازده", "1403/09/09", "987,654,321,098.0001",
                              "99,999,999,999,999.9999", "1,234.5678"})
        EXPECT_TRUE(printed.contains(QString::fromUtf8(whole))) << whole << "\n" << printed.toStdString();
    EXPECT_FALSE(printed.contains(QStringLiteral("1403/09/…"))) << printed.toStdString();
    form->close();
}

// The subsidiary card of 0801 and the detail card of 00012 head the account
// with its zeros, print the other code of each line with its zeros and its
// whole date, and total the debit and credit columns (never the running
// balance) of the account.
TEST_F(ColumnReadBackTest, SubsidiaryAndDetailCardsPrintCodesDatesAndTotals)
{
    struct Case {
        const char *form, *from, *to, *heading, *other;
    };
    const Case cases[] = {{"Form_kart_moin", "0801", "0801", "حساب معين 0801", "00012"},
                          {"Form_kart_tafzil", "00012", "00012", "حساب تفصيلي 00012", "0801"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.form);
        const QString name = QString::fromLatin1(c.form);
        RangeCardWindow *form = name == QLatin1String("Form_kart_moin")
            ? static_cast<RangeCardWindow *>(FormRegistry::get<TForm_kart_moin>(name))
            : FormRegistry::get<TForm_kart_tafzil>(name);
        ASSERT_NE(form, nullptr);
        form->Edit1->setText(QString::fromLatin1(c.from));
        form->Edit2->setText(QString::fromLatin1(c.to));
        form->Edit3->setText(SmallYear::Start);
        form->Edit4->setText(SmallYear::End);
        form->setOutput(ReportOutput::pdf(pdf(name)));
        ASSERT_TRUE(runAction([&] { form->BitBtn1Click(); })) << messages().last().toStdString();
        const QString printed = pdfWords(pdf(name));
        // the lines' whole rials, and the account's totals with their places
        for (const char *whole : {c.heading, c.other, "1403/09/09", "987,654,321,098", "100,000,000,000,000", "1,235",
                                  "100,987,654,321,098", "1,234.5678"})
            EXPECT_TRUE(printed.contains(QString::fromUtf8(whole))) << whole << "\n" << printed.toStdString();
        form->close();
    }
}

// The detail trial balance of 0801/00012 in four columns: the subsidiary
// heading and the detail code with their zeros, the turnover and the
// balance with their fractions, on the row, under the account and in all.
TEST_F(ColumnReadBackTest, DetailTrialBalancePrintsCodesAndTotals)
{
    auto *form = FormRegistry::get<TForm_teraze_tafsily>(QStringLiteral("Form_teraze_tafsily"));
    ASSERT_NE(form, nullptr);
    form->RadioButton9->click();
    form->RadioButton1->click();
    form->Edit7->setText(QStringLiteral("12"));
    form->Edit8->setText(QStringLiteral("12"));
    form->Edit3->setText(QStringLiteral("0801"));
    form->Edit4->setText(QStringLiteral("0801"));
    form->Edit1->setText(SmallYear::Start);
    form->Edit2->setText(SmallYear::End);
    form->setOutput(ReportOutput::pdf(pdf(QStringLiteral("traztafsily"))));
    ASSERT_TRUE(runAction([&] { form->BitBtn1Click(); })) << messages().last().toStdString();
    const QString printed = pdfWords(pdf(QStringLiteral("traztafsily")));
    for (const char *code : {"معين 0801", "00012"})
        EXPECT_TRUE(printed.contains(QString::fromUtf8(code))) << code << "\n" << printed.toStdString();
    for (const char *amount : {"100,987,654,321,098", "1,234.5678", "100,987,654,319,863.4322"})
        EXPECT_EQ(printed.count(QString::fromLatin1(amount)), 3) << amount << "\n" << printed.toStdString();
    form->close();
}

// The account inquiry's general, subsidiary and detail levels and the lines
// of 0801/00012: the row of 08, 0801 and 00012 shows its code with its zeros
// and its debit of 100,987,654,321,098 rials, the line of the largest debit
// its date whole; the workbook holds the code or the date as text and the
// debit as a number.
TEST_F(ColumnReadBackTest, InquiryGridsAndWorkbooksAgree)
{
    TForm_hesab_kol general;
    general.show();
    TForm_hesab_moein subsidiaries;
    subsidiaries.mahiat->setText(QStringLiteral("2"));
    subsidiaries.Edit1->setText(QStringLiteral("08"));
    subsidiaries.Label4->setText(QStringLiteral("1"));
    subsidiaries.show();
    TForm_hesab_tafsily_for_moein details;
    details.mahiat->setText(QStringLiteral("2"));
    details.Edit1->setText(QStringLiteral("0801"));
    details.Label4->setText(QStringLiteral("1"));
    details.show();
    TForm_mas_doc_for_moein_tafsily lines;
    lines.Edit1->setText(QStringLiteral("0801"));
    lines.Edit2->setText(QStringLiteral("00012"));
    lines.Label4->setText(QStringLiteral("1"));
    lines.show();
    const QString turnover = QStringLiteral("100,987,654,321,098");
    const struct {
        const char *shot;
        LedgerGrid *grid;
        std::function<void()> excel;
        QString keyField, key, debitField, debit, first;
        double debitRials;
    } cases[] = {
        {"08", general.DBGrid1, [&] { general.Button1Click(); }, QStringLiteral("code"), QStringLiteral("08"),
         QStringLiteral("bed"), turnover, QStringLiteral("08"), 100987654321098.0},
        {"0801", subsidiaries.DBGrid1, [&] { subsidiaries.Button1Click(); }, QStringLiteral("code"),
         QStringLiteral("0801"), QStringLiteral("bed"), turnover, QStringLiteral("0801"), 100987654321098.0},
        {"00012", details.DBGrid1, [&] { details.Button1Click(); }, QStringLiteral("code"), QStringLiteral("00012"),
         QStringLiteral("bed"), turnover, QStringLiteral("00012"), 100987654321098.0},
        {"lines", lines.DBGrid1, [&] { lines.Button1Click(); }, QStringLiteral("radif"), QStringLiteral("2"),
         QStringLiteral("bedehkar"), QStringLiteral("99,999,999,999,999.9999"), EdgeDate, 99999999999999.9999},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shot);
        // the grid's model keeps the data set's columns
        const QAbstractItemModel *model = c.grid->model();
        const int key = c.grid->dataSet()->fieldIndex(c.keyField);
        int row = -1;
        for (int r = 0; r < model->rowCount(); ++r)
            if (model->index(r, key).data(Qt::AccessibleTextRole).toString() == c.key)
                row = r;
        ASSERT_GE(row, 0);
        EXPECT_EQ(
            model->index(row, c.grid->dataSet()->fieldIndex(c.debitField)).data(Qt::AccessibleTextRole).toString(),
            c.debit);
        const XlsxReadback book = WorkbookCheck::exported(messages(), c.excel);
        if (!book.available)
            GTEST_SKIP() << "unzip is missing";
        // the code or date, then the name, then the debit: the titles in
        // row 4, the rows from row 5
        const QString sheetRow = QString::number(5 + row);
        EXPECT_FALSE(book.isNumber(QStringLiteral("A") + sheetRow));
        EXPECT_EQ(book.text(QStringLiteral("A") + sheetRow), c.first);
        EXPECT_TRUE(book.isNumber(QStringLiteral("C") + sheetRow));
        EXPECT_NEAR(book.text(QStringLiteral("C") + sheetRow).toDouble(), c.debitRials, 0.02);
        if (const QString keep = qEnvironmentVariable("LODRIN_SHOTS"); !keep.isEmpty())
            c.grid->window()->grab().save(
                QDir(keep).filePath(QStringLiteral("inquiry_%1.png").arg(QLatin1String(c.shot))));
    }
}

// Before anything is listed, the analysis' Excel button says that the grid
// has no column to send.
TEST_F(ColumnReadBackTest, AnAnalysisExportBeforeAnyListSaysThereIsNoColumn)
{
    auto *form = FormRegistry::get<TForm_analiz_hesabha>(QStringLiteral("Form_analiz_hesabha"));
    ASSERT_NE(form, nullptr);
    messages().clear();
    EXPECT_TRUE(runAction([&] { form->Button1Click(); }));
    EXPECT_EQ(messages().texts(), QStringList{QStringLiteral("جدول ستوني براي ارسال به اکسل ندارد")});
    form->close();
}

} // namespace
