// Report outputs (PDF, RTF, the preview's save buttons), the messages of
// RunReport for templates that are missing or wrong, and the example of the
// template format's description.

#include "windows/report/RunReport.h"
#include "SourcePath.h"
#include "report_support.h"
#include "ui/MessageService.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace ReportTest;

namespace {

// Runs the report path from template file to finished output: RunReport writes PDF, RTF, text or
// HTML, ReportPreview shows a built document and saves it, and ReportEngine::build supplies the
// page count the outputs are compared with. RunReport tells of failure by returning false and by a
// message, which the tests read through messages(). That function casts the one MessageService
// instance, so a RecordingMessageService must be installed before it is used. Its list is shared
// by the tests and is therefore cleared before a call whose messages are checked.
RecordingMessageService &messages() { return static_cast<RecordingMessageService &>(MessageService::instance()); }

// A file that cannot be opened gives an empty array, so the checks for its opening bytes fail
// rather than the read.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Asks pdfinfo when it is installed, waiting up to a minute, and otherwise counts page objects in
// the raw bytes. Output without a page count gives -1, which matches no document's count.
int pdfPages(const QString &path)
{
    if (!QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty()) {
        QProcess p;
        p.start(QStringLiteral("pdfinfo"), {path});
        p.waitForFinished(60000);
        const auto m =
            QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(p.readAllStandardOutput()));
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }
    // no pdfinfo: count the page objects
    const QString raw = QString::fromLatin1(readAll(path));
    // The look-ahead leaves out /Type /Pages, the nodes of the page tree, which would otherwise be
    // counted as pages. Latin-1 maps each byte to one character, so the binary parts of the file
    // survive the conversion.
    return int(raw.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))));
}

// The summary's first cell is 140 wide, the 20 + 25 + 95 of the first three columns, which puts
// the total under the amounts.
const char *kListTemplate = R"(<report title="فهرست اسناد" size="10">
  <page size="A4" margins="10"/>
  <title height="12"><text size="14" bold="true" align="center">{CompanyName}</text></title>
  <data dataset="p_q">
    <columnHeader border="all" fill="#e6e6e6" bold="true" align="center">
      <text width="20">سند</text><text width="25">تاریخ</text><text width="95">شرح</text><text>مبلغ (ریال)</text>
    </columnHeader>
    <row border="all">
      <text width="20" align="center" field="sanad_no"/><text width="25" align="center" field="r_date"/>
      <text width="95" field="sharh"/><text field="bedehkar" format="money"/>
    </row>
  </data>
  <summary bold="true"><text width="140">جمع کل {count} ردیف</text><text>{sum:bedehkar|money}</text></summary>
  <pageFooter><text align="center">صفحه {PageNumber} از {PageCount}</text></pageFooter>
</report>)";

// Row 1 is dated 1402/02/02 and row 12 1402/01/13: month and day are remainders plus one, so they
// stay within 1 to 12 and 1 to 28. i is widened before the multiplication, as 2 * 1234567890
// already exceeds a 32-bit int. The amount of row 1 prints as 123,456.789.
std::unique_ptr<QStandardItemModel> vouchers(int n)
{
    QList<QVariantList> rows;
    for (int i = 1; i <= n; ++i)
        rows.append({i,
                     QStringLiteral("1402/%1/%2")
                         .arg(i % 12 + 1, 2, 10, QLatin1Char('0'))
                         .arg(i % 28 + 1, 2, 10, QLatin1Char('0')),
                     QStringLiteral("پرداخت قبض برق و گاز شعبه مرکزی - ردیف %1").arg(i), qlonglong(i) * 1234567890});
    return table({"sanad_no", "r_date", "sharh", "bedehkar"}, rows);
}

} // namespace

TEST(ReportOutput, LongListToPdfHasEveryPage)
{
    QTemporaryDir dir;
    // Setting the variable keeps the folder with the PDF for viewing; otherwise it is deleted when
    // dir goes out of scope.
    if (qEnvironmentVariableIsSet("LODRIN_KEEP_REPORT_OUTPUT"))
        dir.setAutoRemove(false);
    writeTemplate(dir, QStringLiteral("list.rav"), QString::fromUtf8(kListTemplate));
    const auto rows = vouchers(2500);
    const QVariantMap values{{"CompanyName", QStringLiteral("شرکت بازرگانی نمونه")}};
    const ReportDatasets sets{{"p_q", rows.get()}};

    const ReportDocument doc = ReportEngine::build(dir.filePath(QStringLiteral("list.rav")), values, sets);
    ASSERT_GT(doc.pageCount(), 20);
    const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
    messages().clear();
    ASSERT_TRUE(RunReport(dir.filePath(QStringLiteral("list.rav")), values, sets, ReportOutput::pdf(pdf)));
    EXPECT_TRUE(messages().shown.isEmpty());
    EXPECT_TRUE(readAll(pdf).startsWith("%PDF-"));
    EXPECT_EQ(pdfPages(pdf), doc.pageCount());
    if (!dir.autoRemove())
        std::cout << "report output kept in " << dir.path().toStdString() << std::endl;
}

TEST(ReportOutput, RtfIsPlainValidRtfWithUnicodeEscapes)
{
    QTemporaryDir dir;
    writeTemplate(dir, QStringLiteral("list.rav"), QString::fromUtf8(kListTemplate));
    const auto rows = vouchers(60);
    const QString path = dir.filePath(QStringLiteral("list.rtf"));
    ASSERT_TRUE(RunReport(dir.filePath(QStringLiteral("list.rav")),
                          {{"CompanyName", QStringLiteral("شرکت {آزمایشی}\\ نمونه")}}, {{"p_q", rows.get()}},
                          ReportOutput::rtf(path)));
    const QByteArray rtf = readAll(path);
    ASSERT_TRUE(rtf.startsWith("{\\rtf1"));
    // The first byte opens a group, so depth is 0 again only when the outermost group closes.
    // After that nothing but white space may follow.
    int depth = 0;
    bool negative = false;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        const char c = rtf.at(i);
        ASSERT_GT(static_cast<unsigned char>(c), 0);
        ASSERT_LT(static_cast<unsigned char>(c), 128) << "only ASCII in RTF";
        // Skipping the second byte also keeps an escaped backslash from being read as the start of
        // another escape before a real brace.
        if (c == '\\') {
            ++i; // an escaped brace or backslash does not count
            continue;
        }
        depth += c == '{' ? 1 : c == '}' ? -1 : 0;
        negative = negative || depth < 0;
        if (depth == 0 && i + 1 < rtf.size()) {
            ASSERT_EQ(rtf.mid(i + 1).trimmed(), QByteArray()) << "text after the closing brace";
        }
    }
    EXPECT_FALSE(negative);
    EXPECT_EQ(depth, 0);
    // "صفحه" and the company name with its braces and backslash escaped
    EXPECT_TRUE(rtf.contains("\\u1589?\\u1601?\\u1581?\\u1607?"));
    EXPECT_TRUE(rtf.contains("\\{\\u1570?\\u1586?\\u1605?\\u1575?\\u1740?\\u1588?\\u1740?\\}\\\\ "));
    EXPECT_TRUE(rtf.contains("\\rtlrow"));
    EXPECT_TRUE(rtf.contains("\\rtlpar"));
    // One break between two pages, so one fewer than the pages of the same list built anew.
    EXPECT_EQ(
        rtf.count("\\page\\par"),
        ReportEngine::build(dir.filePath(QStringLiteral("list.rav")), {{"CompanyName", ""}}, {{"p_q", rows.get()}})
                .pageCount() -
            1);
}

TEST(ReportOutput, ProblemsAreReportedInPersianWithoutACrash)
{
    QTemporaryDir dir;
    const auto rows = vouchers(3);
    struct Case {
        const char *name;
        const char *xml; // nullptr: no file
        const char *message;
    };
    // Each template has one mistake, and the misspelt names are intended. The last four are
    // well-formed but do not fit the data: the one dataset is p_q, with sanad_no, r_date, sharh
    // and bedehkar, and the one value is CompanyName. The messages may be fragments, as the check
    // looks for them inside the full text.
    const Case cases[] = {
        {"missing.rav", nullptr, "قالب گزارش «missing.rav» در پوشه برنامه پیدا نشد."},
        {"broken.rav", "<report><data dataset=\"p_q\"><row>", "ساختار فایل درست نیست"},
        {"root.rav", "<raport/>", "عنصر اصلی قالب باید «report» باشد."},
        {"element.rav", "<report><tilte/></report>", "عنصر «tilte» اینجا جایی ندارد."},
        {"attribute.rav", "<report><summary hieght=\"5\"/></report>", "ویژگی «hieght» در عنصر «summary» شناخته نیست."},
        {"number.rav", "<report><summary height=\"پنج\"/></report>", "مقدار «پنج» برای ویژگی «height» عدد درستی نیست."},
        {"norow.rav", "<report><data dataset=\"p_q\"/></report>", "بخش داده «p_q» عنصر «row» ندارد."},
        {"brace.rav", "<report><summary><text>{CompanyName</text></summary></report>", "آکولاد «{» بسته نشده است"},
        {"format.rav", "<report><summary><text>{x|rial}</text></summary></report>",
         "جای‌نگهدار «{x|rial}» درست نیست."},
        {"dataset.rav", "<report><data dataset=\"p_mas_doc\"><row/></data></report>",
         "داده «p_mas_doc» به گزارش داده نشده است."},
        {"field.rav", "<report><summary><text>{p_q.bedehkar_kol}</text></summary></report>",
         "داده «p_q» فیلد «bedehkar_kol» ندارد."},
        {"value.rav", "<report><summary><text>{CompanyNmae}</text></summary></report>",
         "«{CompanyNmae}» نه فیلدی از داده‌هاست"},
        {"group.rav", "<report><data dataset=\"p_q\"><group field=\"hesab\"/><row/></data></report>",
         "فیلد «hesab» را که گروه‌بندی"},
    };
    // The working folder belongs to the whole process, so it is kept and put back for the tests
    // that follow.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path()); // templates are looked up in the program folder
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.xml)
            writeTemplate(dir, QLatin1String(c.name), QString::fromUtf8(c.xml));
        messages().clear();
        const QString out = dir.filePath(QStringLiteral("out.txt"));
        EXPECT_FALSE(
            RunReport(QLatin1String(c.name), {{"CompanyName", "x"}}, {{"p_q", rows.get()}}, ReportOutput::text(out)));
        // One mistake, one message: clear() above removed those of the case before.
        ASSERT_EQ(messages().shown.size(), 1);
        EXPECT_EQ(messages().shown.first().kind, MessageService::Kind::Error);
        EXPECT_TRUE(messages().last().contains(QString::fromUtf8(c.message))) << messages().last().toStdString();
        EXPECT_TRUE(messages().last().contains(QLatin1String(c.name)));
        EXPECT_FALSE(QFileInfo::exists(out)); // nothing half-written
    }
    QDir::setCurrent(previous);

    // a file that cannot be written
    writeTemplate(dir, QStringLiteral("ok.rav"), QStringLiteral("<report><summary><text>x</text></summary></report>"));
    messages().clear();
    // The template is valid and the target folder does not exist, so this failure comes from
    // writing the output.
    EXPECT_FALSE(RunReport(dir.filePath(QStringLiteral("ok.rav")), {}, {},
                           ReportOutput::html(dir.filePath(QStringLiteral("no/such/folder/a.html")))));
    EXPECT_TRUE(messages().last().startsWith(QStringLiteral("فایل «"))) << messages().last().toStdString();
}

TEST(ReportOutput, PreviewOffersPrintAndTheFileFormats)
{
    QTemporaryDir dir;
    writeTemplate(dir, QStringLiteral("list.rav"), QString::fromUtf8(kListTemplate));
    const auto rows = vouchers(100);
    ReportPreview preview(
        ReportEngine::build(dir.filePath(QStringLiteral("list.rav")), {{"CompanyName", "x"}}, {{"p_q", rows.get()}}));
    EXPECT_EQ(preview.layoutDirection(), Qt::RightToLeft);
    const QList<QPair<const char *, const char *>> actions = {
        {"actionPrint", "چاپ"},         {"actionSavePdf", "ذخیره PDF"},  {"actionSaveHtml", "ذخیره HTML"},
        {"actionSaveRtf", "ذخیره RTF"}, {"actionSaveText", "ذخیره متن"}, {"actionClose", "بستن"},
    };
    for (const auto &[name, caption] : actions) {
        // Actions are found by object name, so these names must stay even when a caption changes.
        const auto *a = preview.findChild<QAction *>(QLatin1String(name));
        ASSERT_NE(a, nullptr) << name;
        EXPECT_EQ(a->text(), QString::fromUtf8(caption));
    }
    EXPECT_EQ(preview.findChild<QLabel *>(QStringLiteral("pageLabel"))->text(),
              QStringLiteral("صفحه 1 از %1").arg(preview.document().pageCount()));

    const QString text = dir.filePath(QStringLiteral("list.txt"));
    ASSERT_TRUE(preview.saveAs(ReportOutput::Kind::Text, text));
    const QByteArray bytes = readAll(text);
    // The UTF-8 byte order mark, by which text viewers recognise the encoding.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(QString::fromUtf8(bytes).contains(QStringLiteral("پرداخت قبض برق و گاز شعبه مرکزی - ردیف 100")));
    ASSERT_TRUE(preview.saveAs(ReportOutput::Kind::Html, dir.filePath(QStringLiteral("list.html"))));
    EXPECT_TRUE(readAll(dir.filePath(QStringLiteral("list.html"))).contains("<html dir=\"rtl\""));
}

TEST(ReportOutput, ExampleOfTheFormatDescriptionRuns)
{
    // The description is found from the place of this source file, so moving either one breaks the
    // test.
    const QString readme = QFileInfo(TestSourceFile(__FILE__))
                               .absoluteDir()
                               .filePath(QStringLiteral("../../platform/report/README-format.md"));
    const QString md = QString::fromUtf8(readAll(readme));
    // Takes the first xml block of the description. The dot has to match line breaks as the block
    // spans several lines, and the lazy group stops at the first closing fence.
    const auto m =
        QRegularExpression(QStringLiteral("```xml\\n(.*?)```"), QRegularExpression::DotMatchesEverythingOption)
            .match(md);
    ASSERT_TRUE(m.hasMatch()) << readme.toStdString();

    // Three entries in two accounts. The field names here and the dataset names below have to
    // include those the example in the description uses, so a change there has to be made here
    // too.
    const auto lines =
        table({"hesab", "sanad_no", "r_date", "name", "bedehkar", "bestankar"},
              {{"110100001", 1, "1402/01/05", "افتتاحیه", qlonglong(50000000000), 0},
               {"110100001", 7, "1402/02/11", "خرید کالا طبق فاکتور شماره ۱۲", 0, qlonglong(12500000000)},
               {"210300004", 7, "1402/02/11", "بستانکار بابت خرید", 0, qlonglong(3000000000)}});
    const auto accounts = table({"code", "name"}, {{"110100001", "صندوق مرکزی"}, {"210300004", "شرکت پخش البرز"}});
    ReportEngine engine(Report::Template::parse(m.captured(1).toUtf8(), QStringLiteral("print_hesab.rav")));
    engine.setValues({{"CompanyName", QStringLiteral("شرکت نمونه")},
                      {"FromDate", "1402/01/01"},
                      {"ToDate", "1402/12/29"},
                      {"Today", "1402/12/29"}});
    engine.setDatasets({{"lines", lines.get()}, {"accounts", accounts.get()}});
    const ReportDocument doc = engine.run();
    ASSERT_EQ(doc.pageCount(), 1);
    const QStringList texts = pageTexts(doc, 0);
    EXPECT_TRUE(texts.contains(QStringLiteral("کارت حساب از تاریخ 1402/01/01 تا تاریخ 1402/12/29")));
    EXPECT_TRUE(texts.contains(QStringLiteral("حساب 110100001 - صندوق مرکزی")));
    for (const Report::PlacedBand &band : doc.pages.first().bands) {
        for (const Report::Cell &cell : band.cells) {
            EXPECT_GT(cell.rect.width(), 5) << cell.text.toStdString(); // every item has room on its line
            EXPECT_GE(cell.rect.left() + 1e-6, doc.margins.left());
            EXPECT_LE(cell.rect.right(), doc.paperSize.width() - doc.margins.right() + 1e-6);
        }
    }
    EXPECT_TRUE(texts.contains(QStringLiteral("جمع حساب (2 ردیف)")));
    EXPECT_TRUE(texts.contains(QStringLiteral("5,000,000")));
    // Both credits together: 12500000000 + 3000000000 = 15500000000 ten-thousandths.
    EXPECT_TRUE(texts.contains(QStringLiteral("1,550,000")));
}
