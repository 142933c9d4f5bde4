// Layout of reports: groups and sums, placeholders, paging; and the text and
// HTML writers that follow the layout.

#include "report/ReportEngine.h"
#include "report_support.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace ReportTest;

namespace {

// Builds small item models and templates, runs ReportEngine over them and compares the resulting
// ReportDocument with texts, positions and page counts worked out by hand. A template is parsed
// first, then values and datasets are set, then run lays out the pages; the text and HTML checks
// read that same document. Datasets are passed as bare pointers to models the test owns, so the
// models stay alive through run. Amounts are integers in ten-thousandths of a rial, so 15000
// prints as 1.5.
const char *kCardTemplate = R"(<?xml version="1.0" encoding="UTF-8"?>
<report title="کارت حساب">
  <page size="A4" margins="10"/>
  <title><text align="center" bold="true">{CompanyName} - {{آزمایشی}}</text></title>
  <data dataset="lines">
    <columnHeader border="all">
      <text width="25">حساب</text><text width="70">شرح</text><text width="40">مبلغ</text><text>مقدار</text>
    </columnHeader>
    <group field="hesab">
      <header><text>حساب {hesab} - {accounts.name[code=hesab]} از {head.r_date}</text></header>
      <footer>
        <text width="95">جمع {count} ردیف</text>
        <text width="40">{sum:amount|money}</text>
        <text>{sum:qty|number:2}</text>
      </footer>
    </group>
    <row border="all">
      <text width="25" field="hesab"/>
      <text width="70">{RowNumber}. {sharh}</text>
      <text width="40" field="amount" format="money"/>
      <text>{qty|number}</text>
    </row>
  </data>
  <summary>
    <text width="95">جمع کل: {sum:amount|money}</text>
    <text width="40">{sum:amount|money}</text>
  </summary>
  <pageFooter><text align="center">صفحه {PageNumber} از {PageCount}</text></pageFooter>
</report>
)";

// Two accounts in group order. The accounts table lists 1102 before 1101, so a look-up that took
// the first row instead of the matching code would name the wrong account. One qty is null: it
// counts as a row and adds nothing to the sum.
struct CardData {
    std::unique_ptr<QStandardItemModel> lines =
        table({"hesab", "sharh", "amount", "qty"},
              {
                  {"1101", "فروش نقدی", qlonglong(12345678900000), 1.5},
                  {"1101", "کارمزد", qlonglong(6000), 2.25}, // 0.6 rial: shows 0.6
                  {"1101", "کارمزد", qlonglong(6000), QVariant()},
                  {"1102", "واریز", qlonglong(10000000), 1},
                  {"1102", "برداشت", qlonglong(-25000000), 0},
              });
    std::unique_ptr<QStandardItemModel> accounts = table({"code", "name"}, {{"1102", "بانک ملی"}, {"1101", "صندوق"}});
    std::unique_ptr<QStandardItemModel> head = table({"r_date"}, {{"1402/01/01"}});

    // The pointers stay owned by this struct, so it must outlive any use of them. "Accounts" is
    // capitalised here and lower case in the template: dataset names match without regard to case.
    ReportDatasets sets() const { return {{"lines", lines.get()}, {"Accounts", accounts.get()}, {"head", head.get()}}; }
};

ReportDocument buildCard(const CardData &data)
{
    ReportEngine engine(Report::Template::parse(kCardTemplate, QStringLiteral("card.rav")));
    engine.setValues({{"CompanyName", QStringLiteral("شرکت نمونه")}});
    engine.setDatasets(data.sets());
    return engine.run();
}

} // namespace

TEST(ReportEngine, GroupsSumExactlyAndFillPlaceholders)
{
    CardData data;
    const ReportDocument doc = buildCard(data);
    ASSERT_EQ(doc.pageCount(), 1);
    const QStringList texts = pageTexts(doc, 0);

    EXPECT_TRUE(texts.contains(QStringLiteral("شرکت نمونه - {آزمایشی}")));
    // group header: the field, a look-up in another dataset, the first row of a third
    EXPECT_TRUE(texts.contains(QStringLiteral("حساب 1101 - صندوق از 1402/01/01")));
    EXPECT_TRUE(texts.contains(QStringLiteral("حساب 1102 - بانک ملی از 1402/01/01")));
    // rows: rials grouped, with the fraction stored; the row number restarts in each group
    EXPECT_TRUE(texts.contains(QStringLiteral("1,234,567,890")));
    EXPECT_TRUE(texts.contains(QStringLiteral("2. کارمزد")));
    EXPECT_TRUE(texts.contains(QStringLiteral("1. واریز")));
    EXPECT_TRUE(texts.contains(QStringLiteral("2.25")));
    // group sums are added in ten-thousandths: 1,234,567,890 + 0.6 + 0.6 = ...891.2
    EXPECT_TRUE(texts.contains(QStringLiteral("0.6")));
    EXPECT_TRUE(texts.contains(QStringLiteral("1,234,567,891.2")));
    EXPECT_TRUE(texts.contains(QStringLiteral("جمع 3 ردیف")));
    EXPECT_TRUE(texts.contains(QStringLiteral("3.75")));
    // Account 1102: 10000000 - 25000000 = -15000000, which is -1,500 rials.
    EXPECT_TRUE(texts.contains(QStringLiteral("-1,500")));
    // a negative amount alone in its cell reads left to right; inside Persian text it is embedded
    EXPECT_TRUE(texts.contains(QStringLiteral("1,234,566,391.2")));
    EXPECT_TRUE(texts.contains(QStringLiteral("صفحه 1 از 1")));
    // contains compares whole cells, filter looks inside them, so this finds the total within its
    // caption. Both groups together: 1,234,567,891.2 - 1,500.
    EXPECT_EQ(texts.filter(QStringLiteral("جمع کل: 1,234,566,391.2")).size(), 1);
}

TEST(ReportEngine, TextAndHtmlFollowTheLayoutRightToLeft)
{
    CardData data;
    const ReportDocument doc = buildCard(data);

    const QString text = doc.toText();
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    // the row of the first line: account first (rightmost), then the description, then the amount
    const auto row = std::find_if(lines.begin(), lines.end(),
                                  [](const QString &l) { return l.contains(QStringLiteral("فروش نقدی")); });
    ASSERT_NE(row, lines.end());
    EXPECT_TRUE(row->startsWith(QChar(0x200F))); // shown right to left by text viewers
    // Positions are in stored order, not on screen: in a right-to-left line the lower index stands
    // further right.
    EXPECT_LT(row->indexOf(QStringLiteral("1101")), row->indexOf(QStringLiteral("فروش نقدی")));
    EXPECT_LT(row->indexOf(QStringLiteral("فروش نقدی")), row->indexOf(QStringLiteral("1,234,567,890")));
    EXPECT_TRUE(text.contains(QStringLiteral("1,234,567,891.2")));
    EXPECT_TRUE(text.contains(QStringLiteral("صفحه 1 از 1")));
    EXPECT_FALSE(text.contains(QLatin1Char('\f')));

    const QString html = doc.toHtml();
    EXPECT_TRUE(html.contains(QStringLiteral("<html dir=\"rtl\" lang=\"fa\">")));
    EXPECT_TRUE(html.contains(QStringLiteral("<meta charset=\"utf-8\">")));
    // The lazy group ends at the nearest closing tag, so each match is one table row. The dot does
    // not cross a line break here, so the writer has to keep a row's cells on one line.
    const QRegularExpression tr(QStringLiteral("<tr[^>]*>(.*?)</tr>"));
    QStringList rows;
    for (auto it = tr.globalMatch(html); it.hasNext();)
        rows << it.next().captured(1);
    const QStringList first = rows.filter(QStringLiteral("فروش نقدی"));
    ASSERT_EQ(first.size(), 1);
    EXPECT_LT(first[0].indexOf(QStringLiteral(">1101<")), first[0].indexOf(QStringLiteral("فروش نقدی")));
    // The amount column is 40 wide in the template. Its cell is set left to right, which keeps
    // sign and digits in order, but aligned right.
    EXPECT_TRUE(first[0].contains(QStringLiteral("dir=\"ltr\" style=\"width: 40.00mm; text-align: right;")));
    EXPECT_EQ(rows.filter(QStringLiteral(">1,234,567,891.2<")).size(), 1);
    EXPECT_TRUE(html.contains(QStringLiteral("شرکت نمونه - {آزمایشی}")));
}

// Each paper setting gets its own model, template and document. The page loop checks the order and
// bounds of the bands and marks which rows it met; the totals are compared after it, once every
// page has been read.
TEST(ReportEngine, PagesHoldEveryRowOnceInsideTheMargins)
{
    // several paper settings; thousands of rows with wrapped descriptions
    struct Case {
        const char *page;
        int rows;
    };
    const Case cases[] = {
        {R"(<page size="A4" margins="10"/>)", 3000},
        {R"(<page size="A5" orientation="landscape" margins="8 12 15 12"/>)", 700},
        {R"(<page width="240" height="140" margins="5"/>)", 400},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.page);
        QList<QVariantList> rows;
        qint64 total = 0;
        for (int i = 0; i < c.rows; ++i) {
            // The added 7 makes the first row's amount non-zero. For 3000 rows the total is
            // 55534003500, shown as 5,553,400.35.
            const qint64 amount = qint64(i) * 12345 + 7;
            total += amount;
            // Rows 0, 97, 194 and so on get a text repeated eight times, too long for one line of
            // the 60 mm column; they are what makes a band grow.
            const QString sharh =
                i % 97 == 0 ? QStringLiteral("شرح بلند سطر %1 ").arg(i).repeated(8) : QStringLiteral("سطر %1").arg(i);
            rows.append({i, sharh, amount});
        }
        const auto model = table({"n", "sharh", "amount"}, rows);
        const QString xml = QStringLiteral(R"(<report>%1
            <pageHeader><text>سربرگ - نقل از قبل {sum:amount|money}</text></pageHeader>
            <data dataset="d">
              <columnHeader border="all" fill="#dddddd"><text width="20">ردیف</text><text width="60">شرح</text><text>مبلغ</text></columnHeader>
              <row grow="true" border="all"><text width="20" field="n"/><text width="60" field="sharh"/><text field="amount" format="money"/></row>
            </data>
            <summary><text>جمع {count} ردیف: {sum:amount|money}</text></summary>
            <pageFooter><text align="center">صفحه {PageNumber} از {PageCount}</text></pageFooter>
            </report>)")
                                .arg(QLatin1String(c.page));
        ReportEngine engine(Report::Template::parse(xml.toUtf8(), QStringLiteral("long.rav")));
        engine.setDataset(QStringLiteral("d"), model.get());
        const ReportDocument doc = engine.run();
        ASSERT_GT(doc.pageCount(), 2);

        QVector<int> seen(c.rows, 0);
        bool grew = false;
        for (int p = 0; p < doc.pageCount(); ++p) {
            const auto &bands = doc.pages.at(p).bands;
            ASSERT_GE(bands.size(), 3);
            // header, column header, ..., footer with the page number
            EXPECT_TRUE(bands.first().cells.first().text.startsWith(QStringLiteral("سربرگ")));
            EXPECT_EQ(bands.at(1).cells.first().text, QStringLiteral("ردیف"));
            EXPECT_EQ(bands.last().cells.first().text, QStringLiteral("صفحه %1 از %2").arg(p + 1).arg(doc.pageCount()));
            double previousBottom = 0;
            for (const auto &band : bands) {
                EXPECT_GE(band.top + 1e-6, previousBottom); // bands never overlap
                previousBottom = band.top + band.height;
                for (const auto &cell : band.cells) {
                    EXPECT_GE(cell.rect.top() + 1e-6, doc.margins.top());
                    EXPECT_LE(cell.rect.bottom(), doc.paperSize.height() - doc.margins.bottom() + 1e-6);
                    EXPECT_GE(cell.rect.left() + 1e-6, doc.margins.left());
                    EXPECT_LE(cell.rect.right(), doc.paperSize.width() - doc.margins.right() + 1e-6);
                }
                // Only data rows and column headers have three cells; the page header, summary and
                // footer have one. The marker text then picks the long rows.
                if (band.cells.size() == 3 && band.cells.at(1).text.startsWith(QStringLiteral("شرح بلند"))) {
                    grew = grew || band.height > 8;
                }
                // The column header also has three cells but is filled with #dddddd, while a row's
                // cells have no fill, which equals an invalid QColor.
                if (band.cells.size() == 3 && band.cells.at(0).fill == QColor()) {
                    bool ok = false;
                    const int n = band.cells.at(0).text.toInt(&ok);
                    if (ok)
                        ++seen[n];
                }
            }
        }
        EXPECT_TRUE(grew);
        // A lost row leaves 0 and a repeated one leaves 2 or more, so the number of ones equals
        // the row count only if each row was printed exactly once.
        EXPECT_EQ(seen.count(1), c.rows);
        const QString totalText = Report::formatMoney(total);
        EXPECT_EQ(pageTexts(doc, doc.pageCount() - 1)
                      .filter(QStringLiteral("جمع %1 ردیف: %2").arg(c.rows).arg(totalText))
                      .size(),
                  1);
        // page 2 shows what page 1 carried
        EXPECT_FALSE(pageTexts(doc, 1).first().endsWith(QStringLiteral("از قبل 0")));
        // Form feeds stand between pages, not after the last: three pages give two.
        EXPECT_EQ(doc.toText().count(QLatin1Char('\f')), doc.pageCount() - 1);
    }
}

// 34 rows in three runs of equal acc: 30 of A, 3 of B, 1 of C. The sizes differ so that one group
// overflows a page of 24 rows and the others do not.
TEST(ReportEngine, GroupPagesRowsPerPageAndRepeatedHeaders)
{
    QList<QVariantList> rows;
    for (int i = 0; i < 30; ++i)
        rows.append({"A", i});
    for (int i = 0; i < 3; ++i)
        rows.append({"B", i});
    rows.append({"C", 0});
    const auto model = table({"acc", "n"}, rows);

    const auto run = [&](const QString &data) {
        const QString xml = QStringLiteral("<report><page size=\"A4\"/>%1</report>").arg(data);
        ReportEngine engine(Report::Template::parse(xml.toUtf8(), QStringLiteral("g.rav")));
        engine.setDataset(QStringLiteral("d"), model.get());
        return engine.run();
    };

    // an account a page, with 24 rows a page the long account takes two
    const ReportDocument paged = run(QStringLiteral(
        R"(<data dataset="d" rowsPerPage="24"><group field="acc" newPage="true" repeatHeader="true">
             <header><text>حساب {acc} ({count})</text></header><footer><text>پایان {acc}</text></footer></group>
           <row><text field="n"/></row></data>)"));
    // A takes 24 and 6 rows on two pages, B and C one page each. The loop below reads four pages
    // by index.
    ASSERT_EQ(paged.pageCount(), 4);
    // The header's count is that of the whole group, 30, even on the page where 24 of its rows
    // fit. The closing line of A comes only on its second page.
    const QList<QStringList> expected = {
        {QStringLiteral("حساب A (30)")},
        {QStringLiteral("حساب A (30)"), QStringLiteral("پایان A")},
        {QStringLiteral("حساب B (3)"), QStringLiteral("پایان B")},
        {QStringLiteral("حساب C (1)"), QStringLiteral("پایان C")},
    };
    for (int p = 0; p < 4; ++p) {
        const QStringList t = pageTexts(paged, p);
        QStringList marks = t.filter(QRegularExpression(QStringLiteral("^(حساب|پایان)")));
        EXPECT_EQ(marks, expected.at(p)) << p;
    }
    EXPECT_EQ(pageTexts(paged, 0).size(), 1 + 24);
    // The repeated header, the 6 rows left over from 30 - 24, and the footer.
    EXPECT_EQ(pageTexts(paged, 1).size(), 1 + 6 + 1);

    // without newPage the groups follow each other on one page
    EXPECT_EQ(run(QStringLiteral(R"(<data dataset="d"><group field="acc"><header><text>{acc}</text></header></group>
                                    <row><text field="n"/></row></data>)"))
                  .pageCount(),
              1);
    // 24 rows a page: 24 rows make one page, 25 two (the voucher print counts its pages so)
    for (int n : {24, 25}) {
        QList<QVariantList> r;
        for (int i = 0; i < n; ++i)
            r.append(QVariantList{i});
        const auto m = table({"n"}, r);
        ReportEngine engine(Report::Template::parse(
            "<report><data dataset=\"d\" rowsPerPage=\"24\"><row><text field=\"n\"/></row></data></report>", "v.rav"));
        engine.setDataset(QStringLiteral("d"), m.get());
        // The break comes before the 25th row, not after the 24th, so a full last page leaves no
        // empty one behind.
        EXPECT_EQ(engine.run().pageCount(), n == 24 ? 1 : 2);
    }
}

// The last four digits of raw are the fraction, with its trailing zeros dropped: 12502500 is 1250
// and 2500, shown as 1,250.25. The two limits of qint64 print to the last digit, though the lowest
// one has no positive counterpart in that type.
TEST(ReportEngine, FormatsAmountsAndNumbers)
{
    struct Case {
        qint64 raw;
        const char *text;
    };
    const Case money[] = {
        {0, "0"},
        {4999, "0.4999"},
        {5000, "0.5"}, // a fraction of a rial as stored
        {15000, "1.5"},
        {25000, "2.5"},
        {-15000, "-1.5"},
        {-4000, "-0.4"},
        {12345670000, "1,234,567"},
        {12502500, "1,250.25"},
        {std::numeric_limits<qint64>::max(), "922,337,203,685,477.5807"},
        {std::numeric_limits<qint64>::min(), "-922,337,203,685,477.5808"},
    };
    for (const Case &c : money)
        EXPECT_EQ(Report::formatMoney(c.raw), QLatin1String(c.text)) << c.raw;
    EXPECT_EQ(Report::formatNumber(1234567.125, -1), QStringLiteral("1,234,567.125"));
    EXPECT_EQ(Report::formatNumber(-1234.5, 2), QStringLiteral("-1,234.50"));
    // Rounds to zero, and then the minus sign goes too.
    EXPECT_EQ(Report::formatNumber(-0.0001, 2), QStringLiteral("0.00"));
    EXPECT_EQ(Report::formatNumber(999.0, -1), QStringLiteral("999"));
}

// The columns carry just header texts here, Code and mablagh, and these serve as field names; code
// in the template finds Code. The dataset is D in the template and d in the call.
TEST(ReportEngine, ReadsFieldNamesFromTheHeaderWhenNoRoleIsGiven)
{
    QStandardItemModel model(1, 2);
    model.setHeaderData(0, Qt::Horizontal, QStringLiteral("Code"));
    model.setHeaderData(1, Qt::Horizontal, QStringLiteral("mablagh"));
    model.setData(model.index(0, 0), QStringLiteral("0012"));
    // An amount given as text is formatted as money too: 123456789 is 12345 and 6789. The code has
    // no format and keeps its leading zeros.
    model.setData(model.index(0, 1), QStringLiteral("123456789"));
    ReportEngine engine(Report::Template::parse(
        R"(<report><data dataset="D"><row><text>{code}|{mablagh|money}</text></row></data></report>)", "h.rav"));
    engine.setDataset(QStringLiteral("d"), &model);
    EXPECT_TRUE(pageTexts(engine.run(), 0).contains(QStringLiteral("0012|12,345.6789")));
}
