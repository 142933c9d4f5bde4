// What a reader finds on the pages: the preview shows the pages exactly as
// the PDF has them, and the PDF holds the words as they were typed, so that
// a viewer can find and copy them.

#include "report/ReportDocument.h"
#include "windows/report/RunReport.h"
#include "SourcePath.h"
#include "report_support.h"

#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace ReportTest;

namespace {

// Right-to-left text mixed with digits, punctuation and brackets, a negative
// amount set left to right, a ligature (لا), bold, centred and wrapped text.
const char *kVoucherTemplate = R"(<report title="سند">
  <page size="A5" margins="10"/>
  <title height="12"><text size="14" bold="true" align="center">{CompanyName}</text></title>
  <pageHeader height="8"><text width="60">شماره سند: {SanadNo}</text><text>تاریخ: {Today}</text></pageHeader>
  <data dataset="lines">
    <row grow="true" border="all">
      <text width="70" wrap="true" field="sharh"/><text field="mablagh" format="money"/>
    </row>
    <footer bold="true"><text width="70">(جمع سند {count} ردیف)</text><text>{sum:mablagh|money}</text></footer>
  </data>
</report>)";

ReportDocument voucher(const QTemporaryDir &dir)
{
    const auto lines =
        table({"sharh", "mablagh"},
              {{QStringLiteral("خرید کالا طبق فاکتور شماره ۱۲ از شرکت پخش البرز (تهران)"), qlonglong(125000000000)},
               {QStringLiteral("برگشت از فروش"), qlonglong(-12500000000)}});
    return ReportEngine::build(writeTemplate(dir, QStringLiteral("voucher.rav"), QString::fromUtf8(kVoucherTemplate)),
                               {{"CompanyName", QStringLiteral("شرکت بازرگانی نمونه")},
                                {"SanadNo", 2},
                                {"Today", QStringLiteral("1403/01/15")}},
                               {{"lines", lines.get()}});
}

QString tool(const char *name)
{
    const QString path = QStandardPaths::findExecutable(QLatin1String(name));
    EXPECT_FALSE(path.isEmpty()) << name << " is missing (poppler-utils; scripts/deps.sh installs it)";
    return path;
}

QByteArray run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
}

/// A picture at the resolution of the preview's printer.
class PreviewPicture : public QPicture {
public:
    static constexpr int kDpi = 1200; // QPrinter::HighResolution

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return kDpi;
        default:
            return QPicture::metric(m);
        }
    }
};

/// The page as the preview shows it. The preview window has each page
/// painted on its printer, records that as a picture and plays it back on
/// the screen; this does the same and plays it back at `dpi` on an image of
/// `size`.
QImage previewPage(const ReportDocument &doc, int page, int dpi, QSize size)
{
    PreviewPicture picture;
    {
        QPainter p(&picture);
        doc.paintPage(p, page);
    }
    QImage image(size, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    QPainter p(&image);
    p.scale(double(dpi) / PreviewPicture::kDpi, double(dpi) / PreviewPicture::kDpi);
    p.drawPicture(0, 0, picture);
    return image;
}

/// Blocks of `block` pixels that hold ink, row by row.
struct Ink {
    int width = 0;
    int height = 0;
    QVector<bool> blocks;

    Ink(const QImage &image, int block)
    {
        const QImage g = image.convertToFormat(QImage::Format_Grayscale8);
        width = (g.width() + block - 1) / block;
        height = (g.height() + block - 1) / block;
        blocks.fill(false, width * height);
        for (int y = 0; y < g.height(); ++y) {
            const uchar *line = g.constScanLine(y);
            for (int x = 0; x < g.width(); ++x)
                if (line[x] < 128)
                    blocks[(y / block) * width + x / block] = true;
        }
    }
    bool at(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height && blocks.at(y * width + x); }
    bool near(int x, int y) const
    {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (at(x + dx, y + dy))
                    return true;
        return false;
    }
    int count() const { return int(blocks.count(true)); }
    /// Inked blocks with no ink of `other` on or beside them.
    int strays(const Ink &other) const
    {
        int n = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                n += at(x, y) && !other.near(x, y);
        return n;
    }
};

bool presentationForm(QChar c)
{
    return (c.unicode() >= 0xFB50 && c.unicode() <= 0xFDFF) || (c.unicode() >= 0xFE70 && c.unicode() <= 0xFEFE);
}

} // namespace

TEST(ReportRendering, PdfCarriesTheWordsAsTyped)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("voucher.pdf"));
    voucher(dir).writePdf(pdf);
    const QString pdftotext = tool("pdftotext");
    ASSERT_FALSE(pdftotext.isEmpty());

    QString text = QString::fromUtf8(run(pdftotext, {pdf, QStringLiteral("-")}));
    text.remove(QRegularExpression(
        QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}]"))); // the extractor's direction marks
    for (QChar c : std::as_const(text))
        ASSERT_FALSE(presentationForm(c)) << "a letter in a contextual form: U+" << std::hex << int(c.unicode()) << "\n"
                                          << text.toStdString();
    // whole phrases: the letters of each word and the words of a line in reading order
    for (const char *phrase : {"شرکت بازرگانی نمونه", "شماره سند", "خرید کالا طبق فاکتور", "برگشت از فروش", "جمع سند"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(phrase))) << phrase << "\n" << text.toStdString();
    for (const char *amount : {"12,500,000", "-1,250,000", "11,250,000"})
        EXPECT_TRUE(text.contains(QLatin1String(amount))) << amount << "\n" << text.toStdString();

    // the rewritten file is still whole: its cross-references hold
    const QByteArray info = run(tool("pdfinfo"), {pdf});
    EXPECT_TRUE(info.contains("Pages:           1")) << info.toStdString();
}

TEST(ReportRendering, PreviewShowsThePagesAsThePdfHasThem)
{
    QTemporaryDir dir;
    const ReportDocument doc = voucher(dir);
    const QString pdf = dir.filePath(QStringLiteral("voucher.pdf"));
    doc.writePdf(pdf);
    const QString pdftoppm = tool("pdftoppm");
    ASSERT_FALSE(pdftoppm.isEmpty());
    constexpr int dpi = 150;
    run(pdftoppm,
        {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"), QStringLiteral("-singlefile"), pdf,
         dir.filePath(QStringLiteral("paper"))});
    const QImage paper(dir.filePath(QStringLiteral("paper.pgm")));
    ASSERT_FALSE(paper.isNull());
    const QImage preview = previewPage(doc, 0, dpi, paper.size());

    // Compared in blocks of a third of a millimetre, each allowed to match a
    // neighbour: a word, a digit or a colon set elsewhere on its line shows
    // at once, a glyph rasterised a pixel differently does not.
    const Ink shown(preview, 2);
    const Ink printed(paper, 2);
    ASSERT_GT(printed.count(), 200);
    const int strays = shown.strays(printed) + printed.strays(shown);
    if (strays * 100 > printed.count()) {
        preview.save(dir.filePath(QStringLiteral("preview.png")));
        dir.setAutoRemove(false);
    }
    EXPECT_LE(strays * 100, printed.count())
        << strays << " of " << printed.count() << " inked blocks have no match; pages kept in "
        << dir.path().toStdString();
}

// A total of more digits than its column was drawn for is set smaller until
// it fits: cut at the cell's edge it would lose its leading digits and read
// as another amount. Text keeps its size (a long name is cut as before).
TEST(ReportRendering, AnAmountWiderThanItsColumnIsSetSmallerNotCut)
{
    QImage device(1, 1, QImage::Format_Grayscale8);
    device.setDotsPerMeterX(qRound(PreviewPicture::kDpi / 0.0254));
    device.setDotsPerMeterY(qRound(PreviewPicture::kDpi / 0.0254));
    Report::Cell amount;
    amount.text = QStringLiteral("111,792,507,970");
    amount.bold = true;
    amount.leftToRight = true;
    amount.align = Report::Align::Left;
    const QFont own = Report::reportFont(QString(), amount.size, true);
    const qreal natural = QFontMetricsF(own, &device).horizontalAdvance(amount.text);

    for (const double share : {0.95, 0.7, 0.4}) {
        SCOPED_TRACE(share);
        const QFont f = Report::cellFont(amount, natural * share, &device);
        EXPECT_LT(f.pointSizeF(), own.pointSizeF());
        EXPECT_LE(QFontMetricsF(f, &device).horizontalAdvance(amount.text), natural * share);
        EXPECT_TRUE(f.bold());
    }
    EXPECT_EQ(Report::cellFont(amount, natural * 1.05, &device).pointSizeF(), own.pointSizeF());

    Report::Cell name = amount;
    name.leftToRight = false;
    name.text = QStringLiteral("خرید کالا طبق فاکتور شماره ۱۲ از شرکت پخش البرز");
    EXPECT_EQ(Report::cellFont(name, 10, &device).pointSizeF(), own.pointSizeF());
}

TEST(ReportRendering, FiguresBesideWordsExtractInTheirTypedOrder)
{
    // a statement's amounts handed over as text, negatives in brackets, in
    // right-to-left cells beside words
    const char *xml = R"(<report title="صورت">
  <page size="A5" margins="10"/>
  <data dataset="lines">
    <row height="8" border="bottom">
      <text width="60">{sharh}</text><text width="35" align="left">{year}</text><text align="left">{last}</text>
    </row>
  </data>
</report>)";
    QTemporaryDir dir;
    const auto lines = table(
        {"sharh", "year", "last", "mablagh"},
        {{QStringLiteral("بدهي هاي جاري"), QStringLiteral("(800,000)"), QStringLiteral("2,000,000"), qlonglong(10000)},
         {QStringLiteral("جمع"), QStringLiteral("2,000,000"), QStringLiteral("(1,500)"), qlonglong(10000)},
         {QStringLiteral("فروش"), QStringLiteral("12"), QString(), qlonglong(10000)},
         {QStringLiteral("ساير"), QString(), QStringLiteral("(7)"), qlonglong(10000)},
         {QStringLiteral("جمع (4 رديف)"), QString(), QString(), qlonglong(10000)},
         {QStringLiteral("1 نقل از صفحه"), QString(), QString(), qlonglong(10000)},
         {QStringLiteral("مانده [12] «ب»"), QString(), QString(), qlonglong(10000)},
         // a separator between words and a figure stays where it was typed
         {QStringLiteral("شماره سند: 2"), QString(), QString(), qlonglong(10000)},
         {QStringLiteral("نرخ: 12% سود"), QString(), QString(), qlonglong(10000)},
         {QStringLiteral("ساعت 12:30 و تاريخ 1403/01/15"), QString(), QString(), qlonglong(10000)}});
    const ReportDocument doc = ReportEngine::build(writeTemplate(dir, QStringLiteral("s.rav"), QString::fromUtf8(xml)),
                                                   {}, {{"lines", lines.get()}});
    const QString pdf = dir.filePath(QStringLiteral("s.pdf"));
    doc.writePdf(pdf);
    QString text = QString::fromUtf8(run(tool("pdftotext"), {pdf, QStringLiteral("-")}));
    text.remove(QRegularExpression(QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}\\x{2066}-\\x{2069}]")));
    for (const char *typed :
         {"(800,000)", "2,000,000", "(1,500)", "(7)", "12", "بدهي هاي جاري", "جمع (4 رديف)", "1 نقل از صفحه",
          "مانده [12] «ب»", "شماره سند: 2", "نرخ: 12% سود", "ساعت 12:30 و تاريخ 1403/01/15"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(typed))) << typed << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1String(")("))) << text.toStdString();
}

namespace {

/// The text of a PDF as pdftotext lays it out, the direction marks dropped.
QString pdfText(const ReportDocument &doc, const QTemporaryDir &dir, const QString &name, bool layout)
{
    const QString pdf = dir.filePath(name);
    doc.writePdf(pdf);
    QStringList args{pdf, QStringLiteral("-")};
    if (layout)
        args.prepend(QStringLiteral("-layout"));
    QString text = QString::fromUtf8(run(tool("pdftotext"), args));
    text.remove(QRegularExpression(QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}\\x{2066}-\\x{2069}]")));
    return text;
}

} // namespace

// The shipped invoice and stock document prints, with amounts of twelve to
// fifteen digits in rows that grow for long descriptions: every figure comes
// back whole on one line, and a column of figures ends at one edge.
TEST(ReportRendering, LongFiguresOfTheShippedPrintsStayWholeOnTheirUnits)
{
    QTemporaryDir dir;
    const QString longName =
        QStringLiteral("کالاي بسيار طولاني با نام لاتين Stainless Steel Pipe و شرح دو سطري براي آزمايش چاپ");
    const auto lines = table({"radif", "sharh", "unit", "tedad", "fi", "takfif", "Tax", "TotalPrice"},
                             {{1, longName, QStringLiteral("عدد"), 1234.5678, qlonglong(1234567890120000), qlonglong(0),
                               qlonglong(99999999999999), qlonglong(1234567890120000)},
                              {2, QStringLiteral("پيچ"), QStringLiteral("عدد"), 2.0, qlonglong(10000), qlonglong(0),
                               qlonglong(0), qlonglong(20000)},
                              {3, longName, QStringLiteral("عدد"), 1.0, qlonglong(1234567890120000), qlonglong(0),
                               qlonglong(0), qlonglong(1234567890120000)}});
    const auto head = table({"Rno", "R_date", "sharhtypeForosh", "name", "lastname"},
                            {{7, QStringLiteral("1403/02/10"), QStringLiteral("نقدي"), QStringLiteral("آقاي محمد"),
                              QStringLiteral("رضايي")}});
    const auto phones = table({"m"}, {{QStringLiteral("021-1234")}});
    const ReportDocument invoice =
        ReportEngine::build(ShippedReports().filePath(QStringLiteral("factor1.rav")),
                            {{"CompanyName", QStringLiteral("شرکت")},
                             {"SharhSayerHazinehha", QString()},
                             {"tafsilsayerHazinehha", QString()},
                             {"PriceSayerHazinehha", QString()},
                             {"PriceKol", QStringLiteral("123,456,792,457")},
                             {"PriceKolHoroof", QStringLiteral("يکصد و بيست و سه ميليارد")}},
                            {{"p_factor", lines.get()}, {"p_listfactor", head.get()}, {"p_entegal", phones.get()}});
    const QString text = pdfText(invoice, dir, QStringLiteral("factor1.pdf"), true);
    EXPECT_EQ(text.count(QStringLiteral("123,456,789,012")), 4) << text.toStdString(); // two lines, price and total
    EXPECT_TRUE(text.contains(QStringLiteral("9,999,999,999.9999"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("1,234.5678"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("246,913,578,026"))) << text.toStdString(); // the column's sum
    // units under units: the amount cells of a column all end at its right edge
    for (const Report::PlacedBand &band : invoice.pages.at(0).bands)
        for (const Report::Cell &cell : band.cells)
            if (cell.leftToRight && cell.text.contains(u',')) {
                EXPECT_EQ(cell.align, Report::Align::Right) << cell.text.toStdString();
            }

    const auto stock = table({"radif", "code", "sharh_kala", "vahed", "tedad", "fi", "mablagh_kol", "note"},
                             {{1, QStringLiteral("1001"), longName, QStringLiteral("عدد"), 1.0,
                               qlonglong(999999999999999), qlonglong(999999999999999), QString()}});
    const auto noCaption =
        table({"a", "b", "c", "d", "e", "f", "g", "h", "m", "n", "o", "z", "l", "b21"},
              {{QStringLiteral("انبار مرکزي"), QStringLiteral("رسيد"), 5, QString(), QStringLiteral("1403/02/10"),
                QString(), QString(), QString(), QString(), QString(), QString(), QString(),
                QStringLiteral("99,999,999,999.9999"), QStringLiteral(" ريال ")}});
    const ReportDocument doc = ReportEngine::build(ShippedReports().filePath(QStringLiteral("inout.rav")),
                                                   {{"CompanyName", QStringLiteral("شرکت")}},
                                                   {{"p_t_inout", stock.get()}, {"p_entegal", noCaption.get()}});
    const QString stockText = pdfText(doc, dir, QStringLiteral("inout.pdf"), true);
    EXPECT_EQ(stockText.count(QStringLiteral("99,999,999,999.9999")), 3) << stockText.toStdString();
    // no caption for the line notes: no note column, titled or not
    for (const Report::PlacedBand &band : doc.pages.at(0).bands)
        for (const Report::Cell &cell : band.cells)
            EXPECT_FALSE(cell.borders == Report::AllBorders && cell.text.isEmpty()) << cell.rect.x();
}

// A name wider than its cell is cut inside it and never runs under the
// figure beside it; words and figures come out of the PDF as typed.
TEST(ReportRendering, NamesAreCutInTheirCellsAndMixedTextsExtractAsTyped)
{
    const char *xml = R"(<report title="تراز">
  <page size="A5" margins="10"/>
  <data dataset="lines">
    <row height="8" border="all">
      <text width="30">{name}</text><text width="35" field="mandeh" format="money"/><text>{sharh}</text>
    </row>
  </data>
</report>)";
    QTemporaryDir dir;
    const auto lines =
        table({"name", "mandeh", "sharh"},
              {{QStringLiteral("حساب جاري شرکت بازرگاني آقاي محمد رضايي و شرکا"), qlonglong(-1234567890120000),
                QStringLiteral("سرمايه (Capital) ثبت شده")},
               {QStringLiteral("صندوق"), qlonglong(1000000), QStringLiteral("جمع کل: 123,456,792,457")}});
    const ReportDocument doc = ReportEngine::build(writeTemplate(dir, QStringLiteral("t.rav"), QString::fromUtf8(xml)),
                                                   {}, {{"lines", lines.get()}});
    const QString text = pdfText(doc, dir, QStringLiteral("t.pdf"), false);
    for (const char *typed : {"-123,456,789,012", "سرمايه (Capital) ثبت شده", "جمع کل: 123,456,792,457", "100"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(typed))) << typed << "\n" << text.toStdString();
    EXPECT_TRUE(text.contains(QChar(0x2026))) << text.toStdString(); // the cut name shows its mark
    EXPECT_FALSE(text.contains(QStringLiteral("رضايي"))) << text.toStdString();
}

// A figure with a fraction keeps its units under the units of the whole
// figures of its column, the column's total included; the fraction stands
// to their right.
TEST(ReportRendering, FiguresOfAColumnStandOnTheirUnits)
{
    const char *xml = R"(<report title="تراز">
  <page size="A4" margins="10"/>
  <data dataset="lines">
    <row height="8"><text width="40">{name}</text><text width="60" field="mablagh" format="money"/></row>
    <footer height="8"><text width="40">جمع</text><text width="60">{sum:mablagh|money}</text></footer>
  </data>
</report>)";
    QTemporaryDir dir;
    const auto lines = table({"name", "mablagh"},
                             {{QStringLiteral("الف"), qlonglong(12345678912000)},
                              {QStringLiteral("ب"), qlonglong(10000000)},
                              {QStringLiteral("ج"), qlonglong(-12345000)},
                              {QStringLiteral("د"), qlonglong(12345)}});
    const ReportDocument doc = ReportEngine::build(writeTemplate(dir, QStringLiteral("u.rav"), QString::fromUtf8(xml)),
                                                   {}, {{"lines", lines.get()}});
    const QString text = pdfText(doc, dir, QStringLiteral("u.pdf"), true);
    // the column of each figure's units digit, line by line
    QList<int> units;
    static const QRegularExpression figureRe(QStringLiteral("-?[\\d,]+(\\.\\d+)?"));
    for (const char *figure : {"1,234,567,891.2", "1,000", "-1,234.5", "1.2345", "1,234,567,657.9345"}) {
        const QString f = QString::fromLatin1(figure);
        bool found = false;
        for (const QString &line : text.split(u'\n')) {
            const qsizetype at = line.indexOf(f);
            if (at < 0 || figureRe.match(line, at).captured(0) != f)
                continue;
            const qsizetype dot = f.indexOf(u'.');
            units.append(int(at + (dot < 0 ? f.size() : dot)));
            found = true;
        }
        EXPECT_TRUE(found) << figure << "\n" << text.toStdString();
    }
    ASSERT_FALSE(units.isEmpty());
    for (int u : std::as_const(units))
        EXPECT_EQ(u, units.first()) << text.toStdString();
}

// Only a name or a description is cut to its cell: a date, a code, a
// caption of the template and a figure beside its caption are set smaller
// and come out of the PDF whole; a total over a column declared not to add
// up (a unit price) prints nothing.
TEST(ReportRendering, DatesCodesAndCaptionsAreSetSmallerOnlyNamesAreCut)
{
    const char *xml = R"(<report title="کارت">
  <page size="A5" margins="10"/>
  <data dataset="lines">
    <columnHeader height="6"><text width="6">رديف سند</text><text width="40">شرح</text></columnHeader>
    <row height="8" border="all">
      <text width="9">{r_date}</text><text width="8">{code}</text><text width="16">{name}</text>
      <text width="30">مانده اقلام باز: {balance}</text><text width="20" field="fi" format="money"/>
    </row>
    <footer height="8"><text width="63">جمع</text><text width="20" format="money">{sum:fi}</text>
      <text width="20" format="money">{sum:kol}</text></footer>
  </data>
</report>)";
    QTemporaryDir dir;
    const auto lines = table({"r_date", "code", "name", "balance", "fi", "kol"},
                             {{QStringLiteral("1405/01/15"), QStringLiteral("080100012"),
                               QStringLiteral("حساب جاري شرکت بازرگاني آقاي محمد رضايي و شرکا"),
                               QStringLiteral("(99,999,999,999,999.9999)"), qlonglong(32345678), qlonglong(10000)},
                              {QStringLiteral("1405/12/29"), QStringLiteral("00012"), QStringLiteral("صندوق"),
                               QStringLiteral("1"), qlonglong(10000), qlonglong(10000)}});
    lines->setHeaderData(4, Qt::Horizontal, false, Report::SumsRole);
    lines->setHeaderData(5, Qt::Horizontal, true, Report::SumsRole);
    const ReportDocument doc = ReportEngine::build(writeTemplate(dir, QStringLiteral("c.rav"), QString::fromUtf8(xml)),
                                                   {}, {{"lines", lines.get()}});
    const QString text = pdfText(doc, dir, QStringLiteral("c.pdf"), false);
    for (const char *whole :
         {"1405/01/15", "1405/12/29", "080100012", "00012", "رديف سند", "مانده اقلام باز: (99,999,999,999,999.9999)"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(whole))) << whole << "\n" << text.toStdString();
    EXPECT_TRUE(text.contains(QChar(0x2026))) << text.toStdString(); // the long name is cut
    EXPECT_FALSE(text.contains(QStringLiteral("رضايي"))) << text.toStdString();
    // the unit prices have no total; the amounts have theirs
    const QStringList cells = pageTexts(doc, 0);
    EXPECT_FALSE(cells.contains(QStringLiteral("3,236"))) << cells.join(u'|').toStdString();
    EXPECT_TRUE(cells.contains(QStringLiteral("2"))) << cells.join(u'|').toStdString();
}
