// The workbook writer: what it writes reads back from the .xlsx.

#include "xlsx/XlsxWriter.h"
#include "xlsx_readback.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using Xlsx::CellStyle;
using Xlsx::Workbook;

TEST(XlsxWriter, ColumnNames)
{
    // The letters have no zero, so this is not plain base 26: 26 one-letter and 676 two-letter
    // names fill columns 0 to 701, and 702 starts at AAA.
    const struct {
        int column;
        const char *name;
    } cases[] = {{0, "A"}, {25, "Z"}, {26, "AA"}, {51, "AZ"}, {52, "BA"}, {701, "ZZ"}, {702, "AAA"}, {16383, "XFD"}};
    for (const auto &c : cases)
        EXPECT_EQ(Workbook::columnName(c.column), QString::fromLatin1(c.name)) << c.column;
}

TEST(XlsxWriter, WritesCellsMergesAndRightToLeftSheet)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.xlsx"));
    {
        Workbook book(path, QStringLiteral("گزارش"));
        book.setRightToLeft();
        CellStyle bold;
        bold.bold = true;
        book.writeText(0, 0, QStringLiteral("شرکت نمونه"), bold);
        // Row and column count from 0, row first, so this is C2. The fraction .25 is exact in
        // binary, which lets the value come back unchanged.
        book.writeNumber(1, 2, 1234567.25);
        CellStyle amount;
        amount.numberFormat = QStringLiteral("#,##0");
        book.writeNumber(2, 2, -1500, amount);
        book.merge(3, 1, 3, 4, QStringLiteral("عنوان"));
        book.merge(4, 0, 4, 0, QStringLiteral("one cell")); // a one-cell range is a plain cell
        book.writeText(5, 0, QString(40000, u'x'));         // longer than a cell holds
        book.setColumnWidth(0, 30);
        book.setColumnWidthPixels(1, 120);
        book.close();
    }
    ASSERT_TRUE(QFileInfo(path).size() > 0);
    const XlsxReadback back = readXlsx(path);
    if (!back.available)
        GTEST_SKIP() << "unzip is not installed";
    EXPECT_TRUE(back.rightToLeft);
    EXPECT_EQ(back.text(QStringLiteral("A1")), QStringLiteral("شرکت نمونه"));
    EXPECT_FALSE(back.isNumber(QStringLiteral("A1")));
    EXPECT_TRUE(back.isNumber(QStringLiteral("C2")));
    EXPECT_DOUBLE_EQ(back.text(QStringLiteral("C2")).toDouble(), 1234567.25);
    // The cell keeps the bare number; its grouping format is found in the styles part, not in the
    // text.
    EXPECT_EQ(back.text(QStringLiteral("C3")), QStringLiteral("-1500"));
    EXPECT_TRUE(back.styles.contains(QStringLiteral("#,##0")));
    // Row 3, columns 1 to 4 become B4:E4. Comparing the whole list also shows that the one-cell
    // range was not written as a merge.
    EXPECT_EQ(back.merges, QStringList{QStringLiteral("B4:E4")});
    EXPECT_EQ(back.text(QStringLiteral("A5")), QStringLiteral("one cell"));
    // Text that is too long is cut to the limit, not refused.
    EXPECT_EQ(back.text(QStringLiteral("A6")).size(), Workbook::MaxTextLength);
}

TEST(XlsxWriter, FailuresThrowAndLeaveNoFile)
{
    QTemporaryDir dir;
    {
        Workbook book(dir.filePath(QStringLiteral("range.xlsx")));
        // The limits are counts and indexes start at 0, so MaxRows and MaxColumns are the first
        // positions outside the sheet.
        EXPECT_THROW(book.writeText(Workbook::MaxRows, 0, QStringLiteral("x")), Xlsx::XlsxError);
        EXPECT_THROW(book.writeNumber(0, Workbook::MaxColumns, 1), Xlsx::XlsxError);
        // abandoned without close(): nothing is written
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("range.xlsx"))));

    // Neither the constructor nor writing a cell reports the missing folder; the error comes from
    // close(). After that failure the workbook takes no more cells.
    Workbook missingFolder(dir.filePath(QStringLiteral("no/such/folder/book.xlsx")));
    missingFolder.writeText(0, 0, QStringLiteral("x"));
    EXPECT_THROW(missingFolder.close(), Xlsx::XlsxError);
    EXPECT_THROW(missingFolder.writeText(0, 0, QStringLiteral("x")), Xlsx::XlsxError);
}
