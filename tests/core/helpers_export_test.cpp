// Grid and query workbooks read back from the .xlsx, and launching without a
// desktop.

#include "../platform/xlsx_readback.h"
#include "DataSet.h"
#include "Figures.h"
#include "Money.h"
#include "Session.h"
#include "TestDatabase.h"
#include "windows/helpers/GridExport.h"
#include "windows/helpers/GridHelpers.h"
#include "launch/Launch.h"
#include "ui/MessageService.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QIdentityProxyModel>
#include <QSortFilterProxyModel>
#include <QStandardPaths>
#include <QHeaderView>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Tests that look at the last message clear the recorder first, since it is shared and keeps what
// earlier steps reported.
RecordingMessageService &recorder() { return static_cast<RecordingMessageService &>(MessageService::instance()); }

// Supplies two lines of one voucher for the workbooks, which most tests below export and read
// back. The fiscal year belongs to the shared session, so it is saved before the change and put
// back afterwards.
class ExportTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        savedYear = Session().fiscalYear;
        Session().fiscalYear = QStringLiteral("1403");
        const QString insert =
            QStringLiteral("INSERT INTO mas_doc (r_year, sanad_no, radif, moein, tafsily, name, bedehkar, bestankar) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        // 15000000 ten-thousandths are 1500 rials, the figure expected in the sheet.
        Db::exec(db, insert,
                 {QStringLiteral("1403"), 7, 1, QStringLiteral("1101"), QStringLiteral("00012"),
                  QStringLiteral("\u0634\u0631\u062D"), qlonglong(15000000), qlonglong(0)});
        // The null debit and the credit of -1.2345 rials cover an empty cell and a negative
        // fraction.
        Db::exec(db, insert,
                 {QStringLiteral("1403"), 7, 2, QStringLiteral("2101"), QStringLiteral("00000"), QStringLiteral("x"),
                  QVariant(), qlonglong(-12345)});
    }
    // Runs after a skipped or failed test as well, so the year set in SetUp does not leak into
    // later tests.
    void TearDown() override
    {
        Session().fiscalYear = savedYear;
        DbTest::TearDown();
    }

    // Names both amount fields even when a test selects one or neither, so a money field absent
    // from the query must be harmless. The order by radif fixes which line lands in which sheet
    // row.
    void open(DataSet &ds, const QString &columns, const QString &where = QStringLiteral("1=1"))
    {
        ds.setMoneyFields({QStringLiteral("bedehkar"), QStringLiteral("bestankar")});
        ds.open(db,
                QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM mas_doc WHERE ") + where +
                    QStringLiteral(" ORDER BY radif"));
    }

    QTemporaryDir dir;
    QString savedYear;
};

} // namespace

TEST(Launch, StartsNothingWithoutADesktop)
{
    ASSERT_FALSE(CanLaunchPrograms()); // the tests run offscreen
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.xlsx"));
    // The file really exists, so the refusal below cannot be put down to a missing file.
    QFile(file).open(QIODevice::WriteOnly);
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(LaunchFile(file));
    EXPECT_FALSE(LaunchFile(QStringLiteral("calc.exe")));
    EXPECT_FALSE(LaunchFile(QStringLiteral("; rm -rf /tmp/x")));
    // The limit covers all three calls together: each refusal has to come back at once and not
    // wait for a program.
    EXPECT_LT(timer.elapsed(), 1000);
}

TEST(Launch, TheCalculatorIsTheDesktopsOrAMessageInPersian)
{
    QTemporaryDir bin;
    const QByteArray path = qgetenv("PATH");
    // The search path now holds one empty folder, so a calculator installed on the machine cannot
    // be found. The variable belongs to the whole process and is put back at the end.
    qputenv("PATH", QFile::encodeName(bin.path()));
    recorder().clear();
    EXPECT_TRUE(CalculatorProgram().isEmpty());
    StartCalculator();
    EXPECT_EQ(recorder().last(), NoCalculatorMessage);

    QFile calculator(bin.filePath(QStringLiteral("galculator")));
    ASSERT_TRUE(calculator.open(QIODevice::WriteOnly));
    calculator.write("#!/bin/sh\n");
    calculator.close();
    // Makes the script executable by its owner, so that it can pass for a program in the search
    // path.
    calculator.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    // The same call returned nothing a moment ago, so the search must be made afresh each time and
    // its result not remembered.
    EXPECT_EQ(CalculatorProgram(), calculator.fileName());
    StartCalculator(); // found, but there is no desktop to show it on
    // The message is a template, so the comparison covers the part before its placeholder.
    EXPECT_TRUE(
        recorder().last().startsWith(CalculatorNotStartedMessage.left(CalculatorNotStartedMessage.indexOf(u'%'))))
        << recorder().last().toStdString();
    qputenv("PATH", path);
}

TEST_F(ExportTest, GridWithTwoColumnsHasNoTitleBlock)
{
    DataSet ds;
    open(ds, QStringLiteral("moein, name, bedehkar"));
    QTableView grid;
    grid.setModel(&ds);
    // Hiding the name leaves two visible columns, and the amount moves up into column B.
    grid.setColumnHidden(1, true);
    recorder().clear();
    const QString path =
        ExportGridToExcel(&grid, nullptr, QStringLiteral("Co"), QStringLiteral("Last"), QStringLiteral("Title"),
                          QStringLiteral(" date"), dir.filePath(QStringLiteral("two.xlsx")));
    ASSERT_EQ(path, dir.filePath(QStringLiteral("two.xlsx")));
    // no desktop: the file's place is reported instead of opening it
    EXPECT_TRUE(recorder().last().contains(QFileInfo(path).fileName())) << recorder().last().toStdString();

    const XlsxReadback back = readXlsx(path);
    if (!back.available)
        GTEST_SKIP() << "unzip is not installed";
    EXPECT_TRUE(back.rightToLeft);
    EXPECT_EQ(back.text(QStringLiteral("A1")), QStringLiteral("Co"));
    EXPECT_EQ(back.text(QStringLiteral("A2")), QStringLiteral("Last"));
    // The wide grid below puts the title from B to the column before the last, and the date and
    // year in the last one. With B as the last column there is no room between, so the cells
    // beside the first two headings stay empty.
    EXPECT_FALSE(back.cells.contains(QStringLiteral("B1")));
    EXPECT_FALSE(back.cells.contains(QStringLiteral("B2")));
    EXPECT_EQ(back.merges, QStringList{QStringLiteral("A3:B3")});
    // Column titles stand in row 4 below the merged row 3, and data begins in row 5. The later
    // grid tests count on the same layout.
    EXPECT_EQ(back.text(QStringLiteral("A4")), QStringLiteral("moein"));
    EXPECT_EQ(back.text(QStringLiteral("B4")), QStringLiteral("bedehkar"));
    EXPECT_EQ(back.text(QStringLiteral("A5")), QStringLiteral("1101"));
    EXPECT_FALSE(back.isNumber(QStringLiteral("A5"))); // codes stay text
    EXPECT_TRUE(back.isNumber(QStringLiteral("B5")));  // amounts are numbers, in rials
    EXPECT_EQ(back.text(QStringLiteral("B5")), QStringLiteral("1500"));
    EXPECT_FALSE(back.cells.contains(QStringLiteral("B6"))); // a null amount stays empty
    // Two lines fill rows 5 and 6, so nothing may follow in row 7.
    EXPECT_FALSE(back.cells.contains(QStringLiteral("A7")));
}

TEST_F(ExportTest, WideGridPutsHeadingsAboveTheLastColumn)
{
    QStringList columns;
    // One more column than the alphabet has letters, so the last one must be addressed as AA. Each
    // repeats radif under its own name, which makes the value in any column predictable.
    for (int i = 1; i <= 27; ++i)
        columns << QStringLiteral("radif AS c%1").arg(i);
    DataSet ds;
    open(ds, columns.join(QStringLiteral(", ")));
    QTableView grid;
    grid.setModel(&ds);
    const QString path =
        ExportGridToExcel(&grid, nullptr, QStringLiteral("Co"), QStringLiteral("Last"), QStringLiteral("Title"),
                          QStringLiteral(" date"), dir.filePath(QStringLiteral("wide.xlsx")));
    ASSERT_FALSE(path.isEmpty());
    const XlsxReadback back = readXlsx(path);
    if (!back.available)
        GTEST_SKIP() << "unzip is not installed";
    EXPECT_EQ(back.text(QStringLiteral("AA1")), QStringLiteral(" date"));
    // No separate title is set for the year here, so the heading falls back on the year itself.
    EXPECT_EQ(back.text(QStringLiteral("AA2")), QStringLiteral(" سال مالي: 1403"));
    EXPECT_EQ(back.text(QStringLiteral("B2")), QStringLiteral("Title"));
    // The merge stops at Z because A2 holds the second heading and AA2 the year.
    EXPECT_TRUE(back.merges.contains(QStringLiteral("B2:Z2")));
    EXPECT_TRUE(back.merges.contains(QStringLiteral("A3:AA3")));
    EXPECT_EQ(back.text(QStringLiteral("AA4")), QStringLiteral("c27"));
    EXPECT_EQ(back.text(QStringLiteral("AA6")), QStringLiteral("2"));
    EXPECT_TRUE(back.isNumber(QStringLiteral("AA6")));
}

// A review grid's model: amounts are edited as the rials text they show.
class RialsEditing : public QIdentityProxyModel {
public:
    // Stands between the data set and the exporter to change what editing returns. An exporter
    // that took this text for stored ten-thousandths would scale it again and write 0.15 where
    // 1500 is due.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::EditRole)
            return QIdentityProxyModel::data(index, Qt::DisplayRole).toString().remove(u',');
        return QIdentityProxyModel::data(index, role);
    }
};

TEST_F(ExportTest, AmountsBehindProxiesAreWrittenAsStored)
{
    DataSet ds;
    open(ds, QStringLiteral("radif, bedehkar, bestankar"));
    RialsEditing editing;
    editing.setSourceModel(&ds);
    // Sorting downwards puts radif 2 in sheet row 5 and radif 1 in row 6, so the exporter must map
    // each row back to its source.
    QSortFilterProxyModel sorted; // rows and columns in another order than the data set's
    sorted.setSourceModel(&editing);
    sorted.sort(0, Qt::DescendingOrder);
    QTableView grid;
    grid.setModel(&sorted);
    // Moves bestankar to the front, so the sheet reads bestankar, radif, bedehkar. The columns
    // must follow the order on screen and not that of the model.
    grid.horizontalHeader()->moveSection(2, 0);
    const QString path =
        ExportGridToExcel(&grid, nullptr, QStringLiteral("Co"), QStringLiteral("Last"), QStringLiteral("Title"),
                          QStringLiteral(" date"), dir.filePath(QStringLiteral("review.xlsx")));
    ASSERT_FALSE(path.isEmpty());
    const XlsxReadback back = readXlsx(path);
    if (!back.available)
        GTEST_SKIP() << "unzip is not installed";
    EXPECT_EQ(back.text(QStringLiteral("A4")), QStringLiteral("bestankar"));
    const struct {
        const char *cell;
        const char *value; // empty: no cell
    } cases[] = {{"A5", "-1.2345"}, {"B5", "2"}, {"C5", ""}, {"A6", "0"}, {"B6", "1"}, {"C6", "1500"}};
    for (const auto &c : cases) {
        const QString cell = QLatin1String(c.cell);
        // The null debit of the second line must leave no cell at all, while the zero credit of
        // the first is written as 0.
        if (*c.value == 0) {
            EXPECT_FALSE(back.cells.contains(cell)) << c.cell;
            continue;
        }
        EXPECT_TRUE(back.isNumber(cell)) << c.cell;
        EXPECT_DOUBLE_EQ(back.text(cell).toDouble(), QByteArray(c.value).toDouble()) << c.cell;
    }
}

TEST_F(ExportTest, EveryFigureIsWrittenAsTheNumberStoredUnderTheYearTheUserKnows)
{
    // Amounts in ten-thousandths near 10^12 to 10^14 rials, with fractions
    // and below zero; quantities of four decimals and amounts of rials kept
    // as text; document numbers; a long Persian name.
    const struct {
        qlonglong amount; // ten-thousandths
        const char *quantity, *rials;
        qlonglong number;
    } rows[] = {
        {9876543210980000, "10", "2000000", 17},
        {10000000000000000, "0", "-800000", 18},
        {-123456789020000, "-0.0001", "-1250.25", 19},
        {253444913520, "1234567.8901", "98765432109876", 20},
        {12502500, "0.5", "0.0001", 21},
        {1000000000000000000, "", "", 22},
    };
    QStringList selects;
    QVariantList binds;
    const QString name = QString(QStringLiteral("شرکت بازرگاني و توليدي ")).repeated(4);
    for (const auto &r : rows) {
        // Each row becomes a SELECT of its own with five placeholders, and the values are appended
        // in the same order. The casts give every column a definite type, which a bare placeholder
        // does not have.
        selects << QStringLiteral("SELECT CAST(? AS BIGINT) AS mablagh, CAST(? AS VARCHAR(20)) AS tedad, "
                                  "CAST(? AS VARCHAR(20)) AS riali, CAST(? AS BIGINT) AS shomareh, "
                                  "CAST(? AS VARCHAR(200)) AS sharh");
        binds << r.amount << QString::fromLatin1(r.quantity) << QString::fromLatin1(r.rials) << r.number << name;
    }
    DataSet ds;
    ds.setMoneyFields({QStringLiteral("mablagh")});
    // Quantities and rials arrive as text, so the data set has to be told what they are for the
    // sheet to receive numbers. The rials text is not scaled: 2000000 stays 2000000.
    ds.setFieldKind({QStringLiteral("tedad")}, FigureKind::Quantity);
    ds.setFieldKind({QStringLiteral("riali")}, FigureKind::RialsText);
    ds.setFieldKind({QStringLiteral("shomareh")}, FigureKind::Number);
    const QList<std::pair<const char *, const char *>> titles{
        {"mablagh", "مبلغ"}, {"tedad", "تعداد"}, {"riali", "سال جاري"}, {"shomareh", "سند"}, {"sharh", "شرح"}};
    for (const auto &[field, title] : titles)
        ds.setTitle(QString::fromLatin1(field), QString::fromUtf8(title));
    // Sorts by the fourth column, the document number. Those rise from 17 to 22 in the order of
    // the array, so data row r can be compared with entry r; a new entry must keep them rising.
    ds.open(db, selects.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ORDER BY 4"), binds);
    ASSERT_EQ(ds.rowCount(), int(std::size(rows)));
    QSortFilterProxyModel sorted; // through a proxy, as the grids show them
    sorted.setSourceModel(&ds);
    QTableView grid;
    grid.setModel(&sorted);

    // Code and title differ on purpose, so the heading shows which of the two was used.
    Session().fiscalYear = QStringLiteral("1354"); // the year's code; the user knows it as 1405
    Session().fiscalYearTitle = QStringLiteral("1405");
    const QString path =
        ExportGridToExcel(&grid, nullptr, QStringLiteral("Co"), QStringLiteral("Last"), QStringLiteral("Title"),
                          QStringLiteral(" date"), dir.filePath(QStringLiteral("figures.xlsx")));
    // Cleared before the first check that can leave the test, because TearDown restores the year
    // but not its title.
    Session().fiscalYearTitle.clear();
    ASSERT_FALSE(path.isEmpty());
    const XlsxReadback back = readXlsx(path);
    if (!back.available)
        GTEST_SKIP() << "unzip is not installed";
    EXPECT_EQ(back.text(QStringLiteral("E2")), QStringLiteral(" سال مالي: 1405"));
    for (int r = 0; r < int(std::size(rows)); ++r) {
        const QString row = QString::number(r + 5);
        SCOPED_TRACE(r);
        EXPECT_TRUE(back.isNumber(QStringLiteral("A") + row));
        // A cell that cannot be read as money counts as zero and fails the comparison, where
        // dereferencing an empty result would be undefined.
        EXPECT_EQ(Money::parse(back.text(QStringLiteral("A") + row)).value_or(Money()).raw(), rows[r].amount);
        if (*rows[r].quantity == 0) {
            EXPECT_FALSE(back.cells.contains(QStringLiteral("B") + row)); // blank figures stay empty
            EXPECT_FALSE(back.cells.contains(QStringLiteral("C") + row));
        } else {
            EXPECT_TRUE(back.isNumber(QStringLiteral("B") + row));
            // Both sides go through the same reading, so a difference in spelling does not matter,
            // and the sign is left open for -0.0001.
            EXPECT_EQ(Figures::quantity(back.text(QStringLiteral("B") + row), {}, Figures::Sign::Any),
                      Figures::quantity(QString::fromLatin1(rows[r].quantity), {}, Figures::Sign::Any));
            EXPECT_TRUE(back.isNumber(QStringLiteral("C") + row));
            EXPECT_EQ(Money::parse(back.text(QStringLiteral("C") + row)),
                      Money::parse(QString::fromLatin1(rows[r].rials)));
        }
        EXPECT_TRUE(back.isNumber(QStringLiteral("D") + row));
        EXPECT_EQ(back.text(QStringLiteral("D") + row).toLongLong(), rows[r].number);
        EXPECT_EQ(back.text(QStringLiteral("E") + row), name); // whole
    }
    // Whole figures grouped, fractions shown to their last place.
    EXPECT_TRUE(back.styles.contains(QStringLiteral("#,##0.00##")));
    // This pattern shows one to four decimals, the one before it two to four.
    EXPECT_TRUE(back.styles.contains(QStringLiteral("#,##0.0###")));
}

TEST_F(ExportTest, EmptyGridGivesHeadingsOnly)
{
    DataSet ds;
    // The condition lets no row through, but the query still supplies its columns for the
    // headings.
    open(ds, QStringLiteral("moein, name, bedehkar"), QStringLiteral("1=0"));
    QTableView grid;
    grid.setModel(&ds);
    const QString path =
        ExportGridToExcel(&grid, nullptr, QStringLiteral("Co"), QStringLiteral("Last"), QStringLiteral("Title"),
                          QStringLiteral(" date"), dir.filePath(QStringLiteral("empty.xlsx")));
    ASSERT_FALSE(path.isEmpty());
    const XlsxReadback back = readXlsx(path);
    if (!back.available)
        GTEST_SKIP() << "unzip is not installed";
    EXPECT_EQ(back.text(QStringLiteral("C4")), QStringLiteral("bedehkar"));
    // Dropping one character leaves the row number, which works because the three columns have
    // single-letter names.
    for (const QString &cell : back.cells.keys())
        EXPECT_LE(cell.mid(1).toInt(), 4) << cell.toStdString();
}

TEST_F(ExportTest, QueryWorkbookAndFailures)
{
    DataSet ds;
    // The title is given before the query is opened and must survive the opening to appear as the
    // heading.
    ds.setTitle(QStringLiteral("moein"), QStringLiteral("معين"));
    open(ds, QStringLiteral("moein, tafsily, bestankar"));
    const QString path = ExportQueryToExcel(&ds, nullptr, dir.filePath(QStringLiteral("query.xlsx")));
    ASSERT_FALSE(path.isEmpty());
    const XlsxReadback back = readXlsx(path);
    // Does not skip the test when the workbook cannot be read, because the failure case below
    // needs no reading. In this layout the headings are in row 1 and the data starts in row 2.
    if (back.available) {
        EXPECT_TRUE(back.rightToLeft);
        EXPECT_EQ(back.text(QStringLiteral("A1")), QStringLiteral("معين")); // the title the field is given
        EXPECT_EQ(back.text(QStringLiteral("B2")), QStringLiteral("00012"));
        EXPECT_TRUE(back.isNumber(QStringLiteral("C3")));
        EXPECT_DOUBLE_EQ(back.text(QStringLiteral("C3")).toDouble(), -1.2345);
    }

    // a folder that does not exist: the failure is shown, nothing thrown
    recorder().clear();
    EXPECT_TRUE(ExportQueryToExcel(&ds, nullptr, dir.filePath(QStringLiteral("no/such/q.xlsx"))).isEmpty());
    // Exactly one message may be shown, and the empty path is the caller's sign that no workbook
    // was written.
    ASSERT_EQ(recorder().shown.size(), 1);
    EXPECT_EQ(recorder().shown.first().kind, MessageService::Kind::Error);
}

TEST(ExcelExportPath, NeverReusesAFileAndKeepsTheTitleInItsFolder)
{
    // Sends standard locations to test folders, so the export does not touch the user's own. The
    // switch holds for the whole process and is turned off at the end.
    QStandardPaths::setTestModeEnabled(true);
    const QString first = ExcelExportPath(QStringLiteral("../a/b\\c:d"));
    const QString folder = QFileInfo(first).absolutePath();
    EXPECT_FALSE(QFileInfo(first).fileName().contains(u'/'));
    EXPECT_TRUE(first.endsWith(QStringLiteral(".xlsx")));
    // Creating the file takes the name, so the second call with the same title must find another
    // one in the same folder.
    QFile(first).open(QIODevice::WriteOnly);
    const QString second = ExcelExportPath(QStringLiteral("../a/b\\c:d"));
    EXPECT_NE(first, second);
    EXPECT_EQ(QFileInfo(second).absolutePath(), folder);
    QFile::remove(first);
    QStandardPaths::setTestModeEnabled(false);
}
