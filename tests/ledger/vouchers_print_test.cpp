// The voucher print: the hand-over row and the template laid out over the
// voucher, written to PDF and to text.

#include "vouchers_fixture.h"
#include "SourcePath.h"

#include "helpers/NumberToStr.h"
#include "helpers/TextHelpers.h"
#include "windows/vouchers/VoucherPrinting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace Vouchers;

// Checks how a voucher's lines are split into pages, what the hand-over row holds and what reaches
// the printed PDF and text. The fixture moves the working directory to the reports folder for each
// of its tests and puts it back afterwards, while voucher() enters the sample voucher the tests
// print. The page arithmetic needs no voucher, so it runs without the fixture.
class VoucherPrintTest : public VoucherTest {
protected:
    void SetUp() override
    {
        VoucherTest::SetUp();
        // The working directory belongs to the whole process, so it is saved before the change;
        // otherwise later tests would start in the reports folder.
        m_previous = QDir::currentPath();
        // Templates are read from the program's folder.
        QDir::setCurrent(QFileInfo(TestSourceFile(__FILE__)).dir().absoluteFilePath(QStringLiteral("../../reports")));
    }
    void TearDown() override
    {
        QDir::setCurrent(m_previous);
        VoucherTest::TearDown();
    }
    // Lines alternate, debit first, so only an even count balances: 26 gives 13 a side, 25 leaves
    // one debit of 1,250,000 over.
    int voucher(int lineCount)
    {
        VoucherEntry e(context());
        const int n = e.appendHead(0, QStringLiteral("1402/05/10"), TypeOrdinary, QStringLiteral("خريد کالا; نقدي"));
        for (int i = 0; i < lineCount; ++i)
            e.saveLine(input(n, i % 2 ? QStringLiteral("2101") : QStringLiteral("1101"), QStringLiteral("1,250,000"),
                             i % 2 ? Side::Credit : Side::Debit, i % 2 ? QStringLiteral("12") : QString()));
        return n;
    }

private:
    QString m_previous;
};

TEST(VoucherPrintPages, TwentyFourLinesAPage)
{
    // A part page counts as a whole one: 24 lines fill one page, the 25th opens a second, and no
    // lines give no page.
    for (const auto &[lines, pages] : {std::pair{0, 0}, {1, 1}, {24, 1}, {25, 2}, {48, 2}, {49, 3}})
        EXPECT_EQ(PrintedPages(lines), pages) << lines;
}

TEST_F(VoucherPrintTest, HandOverRowCarriesTheVoucher)
{
    // Code 7 is the personel the row is looked up by below, and this name must come back in column
    // z.
    Db::exec(
        db, QStringLiteral("INSERT INTO accountent (code, r_year, name, tafgroup) VALUES (7, '1402', 'حسابدار', '1')"));
    const int n = voucher(25);
    const PrintHandOver h = WritePrintHandOver(db, Year, n, User);
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT a, b, z, c, f FROM entegal WHERE personel = 7"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QString::number(n));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("1402/05/10"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("حسابدار"));
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("2"));
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("25"));
    EXPECT_EQ(h.c, QStringLiteral("2"));
    // printing again rewrites the same row
    WritePrintHandOver(db, Year, n, User);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM entegal")), 1);
}

TEST_F(VoucherPrintTest, PrintsToPdfAndText)
{
    const int n = voucher(26);
    const ReportDocument doc =
        BuildVoucherPrint(db, Year, n, User, QStringLiteral("شرکت نمونه"), QStringLiteral("1402/05/11"));
    EXPECT_EQ(doc.pageCount(), 2); // 24 lines a page

    // Declared before the files, so they are closed before the folder is removed.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("sanad.pdf"));
    const QString txt = dir.filePath(QStringLiteral("sanad.txt"));
    EXPECT_TRUE(PrintVoucher(db, Year, n, User, ReportOutput::pdf(pdf)));
    EXPECT_TRUE(PrintVoucher(db, Year, n, User, ReportOutput::text(txt)));
    QFile p(pdf);
    ASSERT_TRUE(p.open(QIODevice::ReadOnly));
    EXPECT_TRUE(p.read(5).startsWith("%PDF"));
    QFile t(txt);
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(t.readAll());
    EXPECT_TRUE(text.contains(NormalizeKafYeh(QStringLiteral("خريد کالا; نقدي")))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("16,250,000"))); // 13 lines of 1,250,000 a side
    EXPECT_TRUE(text.contains(AmountToWords(QStringLiteral("16250000"))));
    EXPECT_TRUE(text.contains(QStringLiteral("علي")));
    // This must come before the refused print, so that the message found at the end can only be
    // from that refusal.
    EXPECT_TRUE(recorder().shown.isEmpty()) << recorder().last().toStdString();

    // a voucher that is not there is refused with its message
    EXPECT_FALSE(PrintVoucher(db, Year, 999, User, ReportOutput::text(txt)));
    EXPECT_FALSE(recorder().shown.isEmpty());
}
