// The combined warehouse reports: typed filters, ranked sort keys, group
// keys for subtotals, the one-type report's head notes, the item report
// and the subtotal workbook.

#include "../platform/xlsx_readback.h"
#include "reports/CombinedReports.h"
#include "reports/StockReportTexts.h"
#include "stock_fixture.h"

#include <QTemporaryDir>

namespace {

using CombinedReport::Key;

// Checks the combined reports by storing a small set of stock lines, opening a report over them
// and reading back its rows or the workbook written from them. SetUp gives each fixture test the
// same four lines; helpers build requests that already carry the year and warehouse 1, and a test
// then adds its own filters and keys. Opening a report fills a ReportRows, which the cell checks
// read and the workbook writer takes as its input. The expected counts, row numbers and sums below
// follow from those four lines, so changing one of them shifts results in several tests.
class CombinedReportTest : public StockTest {
protected:
    void SetUp() override
    {
        // The base set-up and the standard types come first, as the lines stored below refer to
        // types 11, 31 and 32.
        StockTest::SetUp();
        standardTypes();
        // type, document, date, item, quantity, price, amount, valued amount, detail
        line(11, 1, "1403/01/02", 2100002, 2, 100, 200, 200, "9");
        // The higher item code was stored before the lower one within this document, so a report
        // sorted by code must reorder them and cannot pass by returning insertion order.
        line(11, 1, "1403/01/02", 2100001, 1, 150, 150, 150, "9");
        // Amount 300 differs from valued amount 150 here, which lets a check tell the two apart;
        // on the receipts above they are equal.
        line(31, 1, "1403/01/03", 2100001, 1, 300, 300, 150, "10");
        line(32, 4, "1403/02/01", 2100002, 1, 90, 90, 100, "100");
    }
    void line(int type, int sanad, const char *date, qint64 code, double qty, qint64 fi, qint64 kol, qint64 g,
              const char *tafsil)
    {
        add({.type = type,
             .sanad = sanad,
             .date = QString::fromLatin1(date),
             .code = code,
             .qty = qty,
             .fi = fi,
             .kol = kol,
             .g = g,
             .tafsil = QString::fromLatin1(tafsil)});
    }
    // Calling it with no argument ticks all three stored types, while passing empty braces gives
    // an empty list, which means that no type is ticked.
    CombinedReport::LineRequest lines(QList<int> types = {11, 31, 32})
    {
        CombinedReport::LineRequest r;
        r.year = Year;
        r.warehouse = 1;
        r.types = types;
        return r;
    }
    CombinedReport::ItemRequest items() const
    {
        CombinedReport::ItemRequest r;
        r.year = Year;
        r.warehouse = 1;
        return r;
    }
    /// The lines' workbook with a subtotal at each change of the first key.
    QString subtotalWorkbook(const ReportRows &rows)
    {
        // The file name is fixed, so a second call in one test replaces the first workbook.
        // Whatever is needed from the first must be read before calling again.
        const QString path = dir.filePath(QStringLiteral("s.xlsx"));
        CombinedReport::writeSubtotalWorkbook(path, rows, QStringLiteral("c1"),
                                              {QStringLiteral("شرکت"), QStringLiteral("نام"), QStringLiteral("گزارش"),
                                               Year, QStringLiteral("1403/05/05")});
        return path;
    }
    // A directory per test object, removed with its workbooks when the fixture is destroyed.
    QTemporaryDir dir;
};

// Ranks start at 1 and stay without gaps, and 0 means not ticked. Date, Code and Voucher get 1, 2
// and 3; removing Date moves Code to 1 and Voucher to 2, so ordered() can list the keys by rank.
TEST(SortRanks, TickingRanksInOrderAndUntickingMovesHigherRanksDown)
{
    CombinedReport::SortRanks ranks;
    ranks.tick(Key::Date);
    ranks.tick(Key::Code);
    ranks.tick(Key::Voucher);
    EXPECT_EQ(ranks.rank(Key::Code), 2);
    ranks.untick(Key::Date);
    EXPECT_EQ(ranks.rank(Key::Code), 1);
    EXPECT_EQ(ranks.rank(Key::Voucher), 2);
    EXPECT_EQ(ranks.rank(Key::Date), 0);
    EXPECT_EQ(ranks.count(), 2);
    EXPECT_EQ(ranks.ordered(), (QList<Key>{Key::Code, Key::Voucher}));
}

TEST_F(CombinedReportTest, TickedTypesTypedRangesAndKeysShapeTheLines)
{
    ReportRows rows;
    auto r = lines({});
    CombinedReport::openLines(rows, db, r);
    EXPECT_EQ(rows.rowCount(), 0); // no type ticked

    // With every type ticked and Code as the key, the two lines of 2100001 come first, then the
    // two of 2100002.
    r = lines();
    r.keys = {Key::Code};
    CombinedReport::openLines(rows, db, r);
    ASSERT_EQ(rows.rowCount(), 4);
    EXPECT_EQ(cell(rows, 0, QStringLiteral("code")).toLongLong(), 2100001);
    EXPECT_EQ(cell(rows, 0, QStringLiteral("sharh_type")).toString(), QStringLiteral("خريد"));
    EXPECT_EQ(cell(rows, 0, QStringLiteral("c1")).toString(), QStringLiteral("1")); // the document without subtotals
    // The second row is the issue of 2100001, whose amount is 300 and valued amount 150, so 150
    // cannot have come from its amount.
    EXPECT_EQ(rials(cell(rows, 1, QStringLiteral("mm"))), 150);

    // Each case names one range of the request through a pointer to member, so a single loop can
    // fill and test six different filters. Both bounds are inclusive, and an empty bound leaves
    // that side open. The price case 100 to 150 therefore keeps the lines at exactly 100 and 150
    // and drops those at 90 and 300.
    struct Case {
        const char *what;
        CombinedReport::Range CombinedReport::LineRequest::*range;
        const char *from, *to;
        int expected;
    } cases[] = {
        {"dates", &CombinedReport::LineRequest::date, "1403/01/03", "۱۴۰۳/۰۲/۰۱", 2},
        {"codes", &CombinedReport::LineRequest::code, "2100002", "", 2},
        {"detail accounts as numbers, 9 below 10", &CombinedReport::LineRequest::detail, "10", "99", 1},
        {"detail accounts up to 9", &CombinedReport::LineRequest::detail, "", "9", 2},
        {"prices in rials", &CombinedReport::LineRequest::price, "100", "150", 2},
        {"documents", &CombinedReport::LineRequest::document, "2", "", 1},
    };
    // The detail cases depend on numeric comparison. Compared as text, "100" would fall between
    // "10" and "99" and give 2 lines instead of 1, and both "10" and "100" would sort below "9"
    // and give 4 instead of 2. The date case also shows that a bound typed in Persian digits is
    // read like one in Latin digits.
    for (const Case &c : cases) {
        // A fresh request per case keeps the previous case's range from narrowing this one.
        auto filtered = lines();
        (filtered.*c.range) = {QString::fromUtf8(c.from), QString::fromUtf8(c.to)};
        CombinedReport::openLines(rows, db, filtered);
        EXPECT_EQ(rows.rowCount(), c.expected) << c.what;
    }

    // A code that is not a number is refused with the field's own label in front of the message,
    // so the user can see which filter to correct.
    auto bad = lines();
    bad.code.from = QStringLiteral("21x");
    EXPECT_EQ(refusal([&] { CombinedReport::openLines(rows, db, bad); }),
              QStringLiteral("«کد کالا»") + StockReportText::FilterNotNumber);
    bad = lines();
    // Month 13 does not exist, so this bound must be refused rather than compared as text. Only
    // the presence of a message is checked.
    bad.date.to = QStringLiteral("1403/13/01");
    EXPECT_FALSE(refusal([&] { CombinedReport::openLines(rows, db, bad); }).isEmpty());
}

TEST_F(CombinedReportTest, SubtotalsGroupByTheFirstKeyAndNeedOne)
{
    ReportRows rows;
    auto r = lines();
    // Subtotals need a first key to group by. With no key ticked the request is refused instead of
    // being opened ungrouped.
    r.subtotals = true;
    EXPECT_EQ(refusal([&] { CombinedReport::openLines(rows, db, r); }), StockReportText::SubtotalWithoutKey);

    // The first key becomes the group value in c1 and the second orders lines inside the group. On
    // 1403/01/02 item 2100001 must therefore precede 2100002, although it was stored after it.
    r.keys = {Key::Date, Key::Code};
    CombinedReport::openLines(rows, db, r);
    ASSERT_EQ(rows.rowCount(), 4);
    QStringList keys;
    for (int i = 0; i < rows.rowCount(); ++i)
        keys << cell(rows, i, QStringLiteral("c1")).toString() + QLatin1Char(':') +
                cell(rows, i, QStringLiteral("code")).toString();
    EXPECT_EQ(keys,
              (QStringList{QStringLiteral("1403/01/02:2100001"), QStringLiteral("1403/01/02:2100002"),
                           QStringLiteral("1403/01/03:2100001"), QStringLiteral("1403/02/01:2100002")}));

    r.keys = {Key::Voucher}; // no voucher yet: "0" in the lines report
    CombinedReport::openLines(rows, db, r);
    EXPECT_EQ(cell(rows, 0, QStringLiteral("c1")).toString(), QStringLiteral("0"));

    // Grouping by date makes three groups of 2, 1 and 1 lines. With headings in row 4, the lines
    // take rows 5, 6, 8 and 10 and the sums rows 7, 9 and 11.
    r.keys = {Key::Date};
    CombinedReport::openLines(rows, db, r);
    const QString path = subtotalWorkbook(rows);
    const XlsxReadback book = readXlsx(path);
    // Reading the workbook needs an outside tool. Skipping leaves the test here, so none of the
    // workbook checks below run on a machine without it.
    if (!book.available)
        GTEST_SKIP() << "unzip is missing";
    EXPECT_EQ(book.text(QStringLiteral("A4")), QStringLiteral("نوع عمليات"));
    EXPECT_EQ(book.text(QStringLiteral("B5")), QStringLiteral("1403/01/02"));
    // Formulas are checked in the raw sheet XML, since their text and cell ranges are what matters
    // here, not a computed value.
    const QString sheet = QString::fromUtf8(xlsxPart(path, QStringLiteral("xl/worksheets/sheet1.xml")));
    // two lines of the first date (rows 5-6), a sum in row 7; one line per
    // later date with its sum after it, the last sum ending the sheet
    EXPECT_TRUE(sheet.contains(QStringLiteral("<c r=\"F7\"")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("<f>sum(H5:H6)</f>")));
    // no sum of what is no amount: date, document number, code, unit
    // prices; nor of quantities where receipts and issues are listed
    // together
    for (const char *column : {"B", "C", "D", "E", "F", "G", "I", "J"})
        EXPECT_FALSE(sheet.contains(QStringLiteral("<f>sum(") + QLatin1String(column))) << column;
    // The last group holds only row 10, so its range starts and ends on the same row. This shows
    // that the final group is closed although no later change of key follows it.
    EXPECT_TRUE(sheet.contains(QStringLiteral("<f>sum(L10:L10)</f>")));

    // receipts alone: their quantities add up
    r.types = {11, 12};
    // The two stored receipts share one date, so there is one group in rows 5 and 6 and exactly
    // one quantity sum.
    CombinedReport::openLines(rows, db, r);
    const QString receipts =
        QString::fromUtf8(xlsxPart(subtotalWorkbook(rows), QStringLiteral("xl/worksheets/sheet1.xml")));
    EXPECT_TRUE(receipts.contains(QStringLiteral("<f>sum(F5:F6)</f>"))) << receipts.toStdString();
    EXPECT_EQ(receipts.count(QStringLiteral("<f>sum(F")), 1);
}

TEST_F(CombinedReportTest, TheSubtotalWorkbookHoldsTheStoredAmountsAndItsSumsAddThem)
{
    // a receipt of 3 at 1,250.25 and one of 300 on one date
    add({.type = 11, .sanad = 2, .date = QStringLiteral("1403/01/05"), .code = 2100001, .qty = 3});
    // Price and amount get their decimals by SQL: 3 at 1250.25 make 3750.75. The statement matches
    // every line of receipt 2, so it has to run before the second line is added, or that line's
    // 300 would be overwritten as well.
    Db::exec(db,
             QStringLiteral(
                 "UPDATE inout SET fi = ?, mablagh_kol = ?, fig = 0, mablaghG = 0 WHERE type = 11 AND sanad_no = 2"),
             {Money::parse(QStringLiteral("1250.25"))->toDb(), Money::parse(QStringLiteral("3750.75"))->toDb()});
    add({.type = 11,
         .sanad = 2,
         .date = QStringLiteral("1403/01/05"),
         .code = 2100002,
         .qty = 1,
         .fi = 300,
         .kol = 300});
    ReportRows rows;
    // Receipts only: two lines from SetUp on 1403/01/02 and the two added here on 1403/01/05,
    // hence four rows in two groups.
    auto r = lines({11});
    r.subtotals = true;
    r.keys = {Key::Date, Key::Code};
    CombinedReport::openLines(rows, db, r);
    ASSERT_EQ(rows.rowCount(), 4);

    const QString path = subtotalWorkbook(rows);
    const XlsxReadback book = readXlsx(path);
    if (!book.available)
        GTEST_SKIP() << "unzip is missing";
    // rows 5-6 the first date and its sum in 7; rows 8-9 the second date
    // (item 2100001 first) and its sum in 10. G: في, H: مبلغ کل, L: درآمد حاصله.
    EXPECT_EQ(book.text(QStringLiteral("B8")), QStringLiteral("1403/01/05"));
    EXPECT_EQ(book.text(QStringLiteral("G8")), QStringLiteral("1250.25"));
    EXPECT_EQ(book.text(QStringLiteral("H8")), QStringLiteral("3750.75"));
    // The valued amount was set to 0, and this column then shows the whole amount.
    EXPECT_EQ(book.text(QStringLiteral("L8")), QStringLiteral("3750.75"));
    EXPECT_EQ(book.text(QStringLiteral("H9")), QStringLiteral("300"));
    // The amount must be stored as a number, because a spreadsheet's SUM skips text cells in a
    // range and the subtotal would come out too small.
    EXPECT_TRUE(book.isNumber(QStringLiteral("H8")));
    const QString sheet = QString::fromUtf8(xlsxPart(path, QStringLiteral("xl/worksheets/sheet1.xml")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("<f>sum(H8:H9)</f>")));
    // what the sum adds: 4,050.75, shown with its decimals
    EXPECT_DOUBLE_EQ(book.text(QStringLiteral("H8")).toDouble() + book.text(QStringLiteral("H9")).toDouble(), 4050.75);
    EXPECT_TRUE(book.styles.contains(QStringLiteral("#,##0.00##")));

    // without subtotals: the same lines one after another, no sum
    const QString plain = dir.filePath(QStringLiteral("p.xlsx"));
    // The same rows are written again with no group column, into another file. The lines then take
    // rows 5 to 8 without gaps, which moves the decimal line from row 8 to row 7.
    CombinedReport::writeSubtotalWorkbook(
        plain, rows, QString(),
        {QStringLiteral("شرکت"), QStringLiteral("نام"), QStringLiteral("گزارش"), Year, QStringLiteral("1403/05/05")});
    // From here on this name means the workbook read back and hides the fixture's request helper.
    const XlsxReadback lines = readXlsx(plain);
    EXPECT_EQ(lines.text(QStringLiteral("G7")), QStringLiteral("1250.25"));
    EXPECT_EQ(lines.text(QStringLiteral("H7")), QStringLiteral("3750.75"));
    EXPECT_EQ(lines.text(QStringLiteral("H8")), QStringLiteral("300"));
    EXPECT_FALSE(
        QString::fromUtf8(xlsxPart(plain, QStringLiteral("xl/worksheets/sheet1.xml"))).contains(QStringLiteral("<f>")));
}

TEST_F(CombinedReportTest, OneTypeReportFiltersHeadNotesOfThatTypeOnly)
{
    Db::exec(db,
             QStringLiteral(
                 "INSERT INTO list_inout (r_year, anbar, type, sanad_no, k2) VALUES (?, 1, 11, 1, 'بار 50% تخفيف')"),
             {Year});
    // a document of another type with the same number and a matching note
    Db::exec(db,
             QStringLiteral(
                 "INSERT INTO list_inout (r_year, anbar, type, sanad_no, k2) VALUES (?, 1, 31, 1, 'بار 50% تخفيف')"),
             {Year});
    Db::exec(db, QStringLiteral("INSERT INTO list_inout (r_year, anbar, type, sanad_no, k2) VALUES (?, 1, 12, 1, 'x')"),
             {Year});
    // Type 12 needs a line of its own. Otherwise the empty result below would come from having no
    // lines rather than from the note filter.
    add({.type = 12, .sanad = 1, .code = 2100001, .qty = 3});

    ReportRows rows;
    CombinedReport::LineRequest r;
    r.year = Year;
    r.warehouse = 1;
    // Document 1 exists in types 11, 12 and 31, and only the type 12 note lacks "50%". A head
    // matched by number alone would let the notes of the other types bring this line in.
    r.type = 12;
    r.notes[1] = QStringLiteral("50%");
    CombinedReport::openLines(rows, db, r);
    EXPECT_EQ(rows.rowCount(), 0);

    // The same filter now meets the type 11 head, whose document has two lines.
    r.type = 11;
    CombinedReport::openLines(rows, db, r);
    EXPECT_EQ(rows.rowCount(), 2);
    r.notes[1] = QStringLiteral("0%"); // "%" is a character, not a wildcard
    CombinedReport::openLines(rows, db, r);
    EXPECT_EQ(rows.rowCount(), 2);
    // As a pattern, "5_%" would match "50%", with the underscore standing for the 0. No rows means
    // the underscore is taken literally too.
    r.notes[1] = QStringLiteral("5_%");
    CombinedReport::openLines(rows, db, r);
    EXPECT_EQ(rows.rowCount(), 0);

    // The note filter is dropped first so that both lines return and only the grouping is under
    // test.
    r.notes[1].clear();
    r.subtotals = true;
    r.keys = {Key::Note}; // no note: an empty group key in the one-type report
    CombinedReport::openLines(rows, db, r);
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(cell(rows, 0, QStringLiteral("c1")).toString(), QString());
}

TEST_F(CombinedReportTest, ItemReportFiltersNamesWithoutSpacesGroupsAndRanges)
{
    // The stored name has two spaces and the search below splits the word elsewhere. Without
    // spaces both read the same, so the item is found, while the third item, which only shares the
    // first word, is not.
    item(1, 2100001, QStringLiteral("پيچ  گوشتي"));
    item(1, 2100002, QStringLiteral("مهره"));
    item(1, 3500001, QStringLiteral("پيچ سر"));
    opening(2100002, 5, 1000);
    ReportRows rows;
    CombinedReport::ItemRequest r = items();
    r.name = QStringLiteral("پيچ گوش تي");
    CombinedReport::openItems(rows, db, r);
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(cell(rows, 0, QStringLiteral("code")).toLongLong(), 2100001);

    r = items();
    // The group is compared with the leading digits of the item code: 3500001 falls in 35, inside
    // 30 to 99, and the 2100001 and 2100002 items fall in 21, outside it.
    r.group = {QStringLiteral("30"), QStringLiteral("99")};
    CombinedReport::openItems(rows, db, r);
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(cell(rows, 0, QStringLiteral("code")).toLongLong(), 3500001);

    r.group = {};
    // Both ranges must hold together. The opening stock of 5 for 1000 sits exactly on the upper
    // quantity bound and the lower amount bound, and the amount is typed with a thousands comma.
    r.famt = {QStringLiteral("1,000"), {}};
    r.fqty = {QStringLiteral("4.5"), QStringLiteral("5")};
    CombinedReport::openItems(rows, db, r);
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(cell(rows, 0, QStringLiteral("code")).toLongLong(), 2100002);

    r = items();
    // Choosing an order must not drop items: all three remain. Their sequence is not checked.
    r.order = QStringLiteral("location");
    CombinedReport::openItems(rows, db, r);
    EXPECT_EQ(rows.rowCount(), 3);

    // A bound that is not a number is refused here as in the lines report.
    r.i1amt.to = QStringLiteral("abc");
    EXPECT_FALSE(refusal([&] { CombinedReport::openItems(rows, db, r); }).isEmpty());
}

TEST_F(CombinedReportTest, ItemQuantityRangesCompareTheStoredQuantitiesAsTheirFourPlaceDecimals)
{
    item(1, 2100001);
    item(1, 2100002);
    item(1, 2100003);
    // 0.1 issued three times as floating-point sums leave it, and neighbours
    // a unit of the fourth place either side.
    const double summed = 0.1 + 0.1 + 0.1; // 0.30000000000000004
    // Guards the premise: if this sum were not above 0.3 as a double, the cases below would pass
    // without testing any rounding.
    ASSERT_GT(summed, 0.3);
    const std::pair<qint64, double> issued[] = {{2100001, summed}, {2100002, 0.2999}, {2100003, 0.3001}};
    for (const auto &[code, qty] : issued)
        Db::exec(db, QStringLiteral("UPDATE kala SET o1qty = ? WHERE code = ?"), {qty, code});
    // Rounded to four places the sum is 0.3000, so it belongs to 0.3 both as a lower and as an
    // upper bound. Compared raw it would be lost from the first and third cases, being slightly
    // above 0.3. The neighbours 0.2999 and 0.3001 show that the rounding does not widen the range
    // by a unit of the fourth place. The first case is typed with Persian digits and decimal sign.
    const struct {
        const char *from, *to;
        QList<qint64> found;
    } cases[] = {
        {"۰٫۳", "۰٫۳", {2100001}},
        {"0.3", "", {2100001, 2100003}},
        {"", "0.3", {2100001, 2100002}},
        {"0.2999", "0.3001", {2100001, 2100002, 2100003}},
    };
    for (const auto &c : cases) {
        CombinedReport::ItemRequest r = items();
        r.o1qty = {QString::fromUtf8(c.from), QString::fromUtf8(c.to)};
        ReportRows found;
        CombinedReport::openItems(found, db, r);
        QList<qint64> codes;
        for (int i = 0; i < found.rowCount(); ++i)
            codes << cell(found, i, QStringLiteral("code")).toLongLong();
        // Lists are compared in order, so the items must also come out by ascending code.
        EXPECT_EQ(codes, c.found) << c.from << " " << c.to;
    }
}

} // namespace
