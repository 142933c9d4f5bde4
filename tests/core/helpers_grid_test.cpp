// Grid helpers over a data set: columns by field name, the amount painter,
// combo filling, record lines and the text export file.

#include "DataSet.h"
#include "TestDatabase.h"
#include "windows/helpers/GridHelpers.h"
#include "ui/MessageService.h"

#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QSqlQueryModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The cast is unchecked: it holds only while the installed message service is a
// RecordingMessageService.
RecordingMessageService &recorder() { return static_cast<RecordingMessageService &>(MessageService::instance()); }

// Gives each test two vouchers rows: one with a debit-side amount and a name full of characters
// that need escaping, one with a negative amount in the other column.
class GridTest : public DbTest {
protected:
    void SetUp() override
    {
        // The base class comes first, since the inserts need db.
        DbTest::SetUp();
        const QString insert = QStringLiteral(
            "INSERT INTO mas_doc (r_year, sanad_no, radif, moein, tafsily, name, bedehkar, bestankar, checked) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
        // Amounts are stored as whole numbers of ten-thousandths: 15000000 reads as 1500 and, in
        // the next row, -12345 as -1.2345. The other amount of each row is null, which must stay
        // empty and not become 0.
        Db::exec(db, insert,
                 {QStringLiteral("1403"), 1, 1, QStringLiteral("1101"), QStringLiteral("00012"),
                  QStringLiteral("a;b\\c\r\nd"), qlonglong(15000000), QVariant(), true});
        Db::exec(db, insert,
                 {QStringLiteral("1403"), 1, 2, QStringLiteral("2101"), QStringLiteral("00000"),
                  QStringLiteral("\u0634\u0631\u062D"), QVariant(), qlonglong(-12345), false});
    }

    // The select list fixes the column numbers used in the tests, from moein at 0 to checked at 5.
    // The where text is pasted into the SQL; "1=0" gives an open set without rows.
    void open(DataSet &ds, const QString &where = QStringLiteral("1=1"))
    {
        // Named before opening, so that the rows are read with both columns known as money.
        ds.setMoneyFields({QStringLiteral("bedehkar"), QStringLiteral("bestankar")});
        ds.open(db,
                QStringLiteral("SELECT moein, tafsily, name, bedehkar, bestankar, checked FROM mas_doc WHERE ") +
                    where + QStringLiteral(" ORDER BY radif"));
    }
};

} // namespace

// Groups run from the units upwards, and each one except the highest carries a comma: 1234567
// becomes "567,", "234,", "1". The sign is reported in the negative flag and not in a group, and a
// text with a fraction such as 12.5 stays in one piece.
TEST(AmountGroups, CutsAmountsIntoColouredGroups)
{
    const QColor maroon(128, 0, 0), red(255, 0, 0), blue(0, 0, 255), black(0, 0, 0);
    const struct {
        const char *text;
        bool negative;
        QStringList groups;
    } cases[] = {
        {"1234567", false, {"567,", "234,", "1"}},
        {"1,234,567", false, {"567,", "234,", "1"}},
        {"-1000", true, {"000,", "1"}},
        {"5", false, {"5"}},
        {"0", false, {"0"}},
        {"12.5", false, {"12.5"}},
        {"1000000000000", false, {"000,", "000,", "000,", "000,", "1"}},
    };
    for (const auto &c : cases) {
        const AmountLayout layout = AmountGroups(QString::fromLatin1(c.text));
        ASSERT_TRUE(layout.valid) << c.text;
        EXPECT_EQ(layout.negative, c.negative) << c.text;
        QStringList texts;
        for (const AmountGroup &g : layout.groups)
            texts << g.text;
        EXPECT_EQ(texts, c.groups) << c.text;
    }
    // Thirteen digits make five groups, one more than there are colours. The fifth is red again
    // and not maroon, which here marks the units alone.
    const AmountLayout big = AmountGroups(QStringLiteral("1000000000000"));
    const QList<QColor> colours{maroon, red, blue, black, red};
    for (int g = 0; g < 5; ++g)
        EXPECT_EQ(big.groups[g].color, colours[g]) << g;
    EXPECT_FALSE(AmountGroups(QStringLiteral("abc")).valid);
    EXPECT_FALSE(AmountGroups(QString()).valid) << "an empty cell is drawn empty, not as 0";
    EXPECT_FALSE(AmountGroups(QStringLiteral("  ")).valid);

    // The second argument turns the list round: with false the named fields are the amounts, with
    // true they are the exceptions. Names are matched without regard to case, and the comma at the
    // end of the list adds no field.
    const AmountColumnsDelegate listed(QStringLiteral("bedehkar,bestankar,"), false);
    const AmountColumnsDelegate except(QStringLiteral("name,"), true);
    EXPECT_TRUE(listed.isAmountField(QStringLiteral("BEDEHKAR")));
    EXPECT_FALSE(listed.isAmountField(QStringLiteral("name")));
    EXPECT_TRUE(except.isAmountField(QStringLiteral("bedehkar")));
    EXPECT_FALSE(except.isAmountField(QStringLiteral("name")));
}

TEST_F(GridTest, ColumnsByFieldNameAndStripedPainting)
{
    DataSet ds;
    open(ds);
    QTableView grid;
    grid.setModel(&ds);
    grid.resize(700, 200);

    // The upper-case name finds the column "name", and the title is stored in the data set's own
    // header, where the next line reads it.
    SetColumnTitle(&grid, QStringLiteral("NAME"), QStringLiteral("\u0634\u0631\u062D"));
    EXPECT_EQ(ds.headerData(2, Qt::Horizontal).toString(), QStringLiteral("\u0634\u0631\u062D"));
    // A hidden column keeps its number but drops out of VisibleGridColumns.
    SetColumnVisible(&grid, QStringLiteral("checked"), false);
    EXPECT_TRUE(grid.isColumnHidden(5));
    EXPECT_EQ(VisibleGridColumns(&grid), (QList<int>{0, 1, 2, 3, 4}));

    AutoSizeGridColumns(&grid);
    const QFontMetrics metrics(grid.font());
    // Only the part of the name before its line break is measured, and the width may be larger
    // than asked for.
    EXPECT_GE(grid.columnWidth(2), metrics.horizontalAdvance(QStringLiteral("a;b\\c")) + 45);

    DrawAmountColumns(&grid, QStringLiteral("bedehkar,bestankar,"));
    // The grid is painted into an image and read three pixels inside the cell corner, where the
    // background shows. Column 0 is not an amount column, so this also proves that the stripes
    // cover the ordinary columns.
    const QImage image = grid.viewport()->grab().toImage();
    const int x = grid.columnViewportPosition(0) + 3;
    EXPECT_EQ(QColor(image.pixel(x, grid.rowViewportPosition(0) + 3)), QColor(213, 213, 255)); // record 1
    EXPECT_EQ(QColor(image.pixel(x, grid.rowViewportPosition(1) + 3)), QColor(Qt::white));     // record 2
}

// A fifteen-digit amount in a column narrower than it: the column is widened
// to it, again after the rows are read anew; a column the window keeps
// narrow shows a mark where the leading digits would be cut. What is read
// out of a cell is what is painted in it.
TEST_F(GridTest, AnAmountColumnFitsItsLargestAmountAndReadsAsPainted)
{
    // In ten-thousandths again: the first value is 123,456,789,012,345 and the second
    // -12,345,678,902. The row has number 3, apart from the two of the fixture.
    Db::exec(db,
             QStringLiteral("INSERT INTO mas_doc (r_year, sanad_no, radif, moein, tafsily, name, bedehkar, bestankar, "
                            "checked) VALUES ('1403', 1, 3, '1101', '00012', 'x', ?, ?, true)"),
             {qlonglong(1234567890123450000), qlonglong(-123456789020000)});
    DataSet ds;
    ds.setMoneyFields({QStringLiteral("bedehkar"), QStringLiteral("bestankar")});
    // The last two columns are computed. q is not in the painter's list and must appear as 0.0001
    // without an exponent; n is in the list but is no money field, so 2000000 is grouped without
    // being divided.
    const QString sql =
        QStringLiteral("SELECT bedehkar, bestankar, CAST(0.0001 AS DOUBLE PRECISION) AS q, 2000000 AS n "
                       "FROM mas_doc WHERE radif = 3");
    ds.open(db, sql);
    QTableView grid;
    grid.setLayoutDirection(Qt::RightToLeft);
    grid.resize(900, 200);
    grid.setModel(&ds);
    AmountColumnsDelegate *painter = DrawAmountColumns(&grid, QStringLiteral("bedehkar,bestankar,n,"));
    const QFontMetrics metrics(grid.font());
    const QString largest = QStringLiteral("123,456,789,012,345");
    // The first round narrows the column over rows already loaded; the second narrows it and then
    // reads the rows again, so the widening must follow both events.
    for (int round = 0; round < 2; ++round) {
        grid.setColumnWidth(0, 40);
        if (round == 1)
            ds.open(db, sql); // the rows read again
        // Lets posted events run before the width is read, in case the widening waits for the
        // event loop.
        QCoreApplication::processEvents();
        EXPECT_GE(grid.columnWidth(0), metrics.horizontalAdvance(largest) + 6) << round;
    }

    const struct {
        int column;
        const char *painted;
    } cells[] = {{0, "123,456,789,012,345"}, {1, "(12,345,678,902)"}, {2, "0.0001"}, {3, "2,000,000"}};
    // Painter and data set are held to the same literal text, so a change of format in one of them
    // alone is noticed.
    for (const auto &cell : cells) {
        const QModelIndex index = ds.index(0, cell.column);
        EXPECT_EQ(painter->cellText(index), QString::fromUtf8(cell.painted));
        EXPECT_EQ(index.data(Qt::AccessibleTextRole).toString(), QString::fromUtf8(cell.painted));
    }

    // a grid straight over a query model reads out what it paints as well,
    // its selection and cells still those of the query
    QSqlQueryModel query;
    query.setQuery(sql, db);
    QTableView plain;
    plain.setModel(&query);
    // The painter is attached after setModel, and from here on cells are taken from plain.model()
    // and not from query, because the grid need not hold the query model directly any more.
    AmountColumnsDelegate *plainPainter = DrawAmountColumns(&plain, QStringLiteral("bedehkar,bestankar,n,"));
    ASSERT_EQ(plain.model()->rowCount(), 1);
    for (int column = 0; column < 4; ++column) {
        const QModelIndex index = plain.model()->index(0, column);
        // The accessible text follows the painter, while the display value below stays exactly
        // what the query returned.
        EXPECT_EQ(index.data(Qt::AccessibleTextRole).toString(), plainPainter->cellText(index)) << column;
        EXPECT_EQ(index.data(Qt::DisplayRole), query.index(0, column).data(Qt::DisplayRole)) << column;
    }
    EXPECT_EQ(plain.model()->index(0, 3).data(Qt::AccessibleTextRole).toString(), QStringLiteral("2,000,000"));
    // A view's selection must belong to the model the view shows; a selection left on another
    // model would no longer match its cells.
    EXPECT_EQ(plain.selectionModel()->model(), plain.model());
    // and so does a grid over an item model (the calendar of vouchers): a
    // negative amount is heard in the brackets it is painted in
    QStandardItemModel items(1, 1);
    // An item model has no field names, so the header label is the name by which the painter can
    // find the column.
    items.setHorizontalHeaderLabels({QStringLiteral("mablagh")});
    items.setData(items.index(0, 0), QStringLiteral("-1250"));
    QTableView itemGrid;
    itemGrid.setModel(&items);
    DrawAmountColumns(&itemGrid, QStringLiteral("mablagh,"));
    EXPECT_EQ(itemGrid.model()->index(0, 0).data(Qt::AccessibleTextRole).toString(), QStringLiteral("(1,250)"));

    // kept narrow: the units stay, the rest gives way to a mark, never a shorter amount
    const AmountLayout amount = AmountGroups(largest);
    // With ample room the groups are put together again into the full text, commas included.
    const QString whole = ShownAmountText(amount, metrics, 1000);
    EXPECT_EQ(whole, largest);
    // Half the width of the full amount forces a cut.
    const int room = metrics.horizontalAdvance(largest) / 2;
    const QString shown = ShownAmountText(amount, metrics, room);
    EXPECT_TRUE(shown.startsWith(QChar(0x2026))) << shown.toStdString();
    // Behind the mark must stand the exact end of the amount, so digits are lost from the left and
    // the units survive.
    EXPECT_TRUE(largest.endsWith(shown.mid(1))) << shown.toStdString();
    EXPECT_LE(metrics.horizontalAdvance(shown), room);
    // Both brackets are kept even in a quarter of that width, with the mark inside the opening
    // one, so a shortened amount still reads as negative.
    const QString negative = ShownAmountText(AmountGroups(QStringLiteral("-12,345,678,902")), metrics, room / 2);
    EXPECT_TRUE(negative.startsWith(QStringLiteral("(") + QChar(0x2026)) && negative.endsWith(u')'))
        << negative.toStdString();
}

TEST_F(GridTest, FillsComboBoxes)
{
    DataSet ds;
    open(ds);
    // Record numbers start at 0, so this is the second row, 2101.
    ds.moveTo(1);
    QComboBox combo;
    int changes = 0;
    QObject::connect(&combo, &QComboBox::currentIndexChanged, [&] { ++changes; });

    // The last argument decides what is selected after filling: true takes the first entry, 1101,
    // and false the value of the current record, 2101.
    FillComboFromDataSet(&ds, QStringLiteral("moein"), &combo, true);
    EXPECT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.currentText(), QStringLiteral("1101"));
    FillComboFromDataSet(&ds, QStringLiteral("moein"), &combo, false);
    EXPECT_EQ(combo.currentText(), QStringLiteral("2101"));
    EXPECT_EQ(changes, 0);    // filling is not a choice of the user
    EXPECT_EQ(ds.recNo(), 1); // the cursor did not move

    ds.close();
    // A closed data set is opened again by the filling itself.
    FillComboFromDataSet(&ds, QStringLiteral("moein"), &combo, true); // reopened
    EXPECT_EQ(combo.count(), 2);

    DataSet none;
    open(none, QStringLiteral("1=0"));
    // An empty set must also remove the entries of the previous filling and leave nothing
    // selected.
    FillComboFromDataSet(&none, QStringLiteral("moein"), &combo, true);
    EXPECT_EQ(combo.count(), 0);
    EXPECT_EQ(combo.currentIndex(), -1);
    // A null data set has to be tolerated; getting past this call is the whole check.
    FillComboFromDataSet(nullptr, QStringLiteral("moein"), &combo, true);
}

TEST_F(GridTest, RecordLinesSplitBackIntoTheSameFields)
{
    DataSet ds;
    open(ds);
    ds.first();
    const QString line = RecordToLine(ds);
    // Each field ends with a semicolon, the last one too. Inside a field, semicolon and backslash
    // get a backslash in front, and line breaks become the letters \r and \n, so one record stays
    // on one line. The null amount leaves two semicolons side by side.
    EXPECT_EQ(line, QStringLiteral("1101;00012;a\\;b\\\\c\\r\\nd;1500;;True;"));
    // Six fields come back: the final semicolon does not open a seventh, while the empty fifth is
    // kept.
    EXPECT_EQ(LineToFields(line),
              (QStringList{QStringLiteral("1101"), QStringLiteral("00012"), QStringLiteral("a;b\\c\r\nd"),
                           QStringLiteral("1500"), QString(), QStringLiteral("True")}));
    ds.next();
    EXPECT_EQ(RecordToLine(ds), QStringLiteral("2101;00000;\u0634\u0631\u062D;;-1.2345;False;"));

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("07.txt"));
    // The data set stands on its second record here, yet both records are written, so the export
    // starts at the first by itself and runs to the end. The heading goes in front as its own
    // line.
    SaveQueryToTextFile(ds, file, QStringLiteral("head;1;"));
    EXPECT_TRUE(ds.eof());
    QFile written(file);
    // Opened without text mode, so that the \r\n line ends are compared as they are stored.
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(written.readAll()),
              QStringLiteral("head;1;\r\n") + line + QStringLiteral("\r\n") +
                  QStringLiteral("2101;00000;\u0634\u0631\u062D;;-1.2345;False;\r\n"));

    // A missing folder is not created; the failure reaches the caller as UserError.
    EXPECT_THROW(SaveQueryToTextFile(ds, dir.filePath(QStringLiteral("missing/07.txt")), QString()), UserError);
}

TEST(NextUpdateMessage, IsShownThroughTheMessageService)
{
    // The recorder is shared by the tests of the program, so earlier messages are dropped before
    // counting.
    recorder().clear();
    ShowNextUpdateMessage();
    ASSERT_EQ(recorder().shown.size(), 1);
    EXPECT_EQ(recorder().last(), QStringLiteral("در بروز رساني بعدي اين قسمت تکميل ميگردد"));
}

TEST(BalloonTip, ShowsOverTheControlAndIsReplaced)
{
    QWidget control;
    control.resize(100, 30);
    // Called twice on one control: the second tip must replace the first, otherwise two children
    // named BalloonTip would be counted below.
    ShowBalloonTip(&control, 5, QStringLiteral("title"), QStringLiteral("text"), Qt::yellow, Qt::black);
    ShowBalloonTip(&control, 2, QStringLiteral("title"), QStringLiteral("text"), Qt::yellow, Qt::black);
    int balloons = 0;
    for (QObject *child : control.children())
        balloons += child->objectName() == QLatin1String("BalloonTip");
    EXPECT_EQ(balloons, 1);
    // The event is sent directly, so neither a real mouse nor the tooltip delay is involved. The
    // point is the middle of the 100 by 30 control.
    QHelpEvent hover(QEvent::ToolTip, QPoint(50, 15), control.mapToGlobal(QPoint(50, 15)));
    QApplication::sendEvent(&control, &hover);
    // The visible popup is a separate widget from the BalloonTip child and is looked up after
    // hovering.
    QWidget *popup = control.findChild<QWidget *>(QStringLiteral("balloon"));
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&control, &leave);
    // The pointer is used again after the leave event, so the popup must be hidden there and not
    // deleted.
    EXPECT_FALSE(popup->isVisible());
}
