// Sums past the money type's range: a year whose general account 51 takes
// ten lines of the largest amount a line may carry over its two
// subsidiaries. Each subsidiary's sum fits in 64 bits, the general account's
// does not. Every report that adds such sums refuses the run with one
// message and leaves the stored rows as they were.

#include "../ledger/inquiry_fixture.h"
#include "AccountCards.h"
#include "DataSet.h"
#include "DetailTrialBalance.h"
#include "TestDatabase.h"
#include "TrialBalance.h"
#include "control/VoucherReview.h"
#include "inquiry/AccountInquiry.h"
#include "ui/MessageService.h"
#include "vouchers/VoucherProcedures.h"
#include "vouchers/VoucherService.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>
#include <limits>
#include <gtest/gtest.h>

namespace {

const qint64 Largest = 99'999'999'999'999; // rials, the most a line may carry
const QString Date = QStringLiteral("1403/02/01");

class SumOverflowTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        Db::exec(
            db,
            QStringLiteral("INSERT INTO r_year (r_year, sharh, start_date, end_date, CoId) VALUES (1403, ?, ?, ?, 1)"),
            {QStringLiteral("سال 1403"), SmallYear::Start, SmallYear::End});
        Db::exec(db, QStringLiteral("INSERT INTO kol (r_year, code, kol, mahiat) VALUES (?, '51', ?, 2)"),
                 {SmallYear::Year, QStringLiteral("هزينه ها")});
        for (const char *m : {"5101", "5102"})
            Db::exec(db, QStringLiteral("INSERT INTO moein (r_year, code, moein) VALUES (?,?,?)"),
                     {SmallYear::Year, QString::fromLatin1(m), QStringLiteral("هزينه")});
        Db::exec(db, QStringLiteral("INSERT INTO accountent (code, r_year, name) VALUES (10001, ?, ?)"),
                 {SmallYear::Year, QStringLiteral("علي احمدي")});
        // One voucher of ten debit lines, five on each subsidiary, all on
        // detail account 10001.
        SmallYear::addHead(db, SmallYear::Year, 1, Date, 2, 0);
        for (int radif = 1; radif <= 10; ++radif)
            SmallYear::addLine(db, SmallYear::Year, 1, radif, Date, 2, 0,
                               radif % 2 ? QStringLiteral("5101") : QStringLiteral("5102"), QStringLiteral("10001"),
                               Largest, 0);
    }

    // The action is refused with the one message (not a database error, not
    // a wrong figure).
    void expectRefused(const std::function<void()> &action, const char *what)
    {
        SCOPED_TRACE(what);
        try {
            action();
            ADD_FAILURE() << "ran without a word";
        } catch (const UserError &e) {
            EXPECT_EQ(e.message(), Db::sumTooLargeMessage());
        } catch (const std::exception &e) {
            ADD_FAILURE() << "failed otherwise: " << e.what();
        }
    }

    QStringList rowsOf(const QString &sql) { return TestDb::rowsAsText(db, sql); }
};

} // namespace

TEST_F(SumOverflowTest, TrialBalancesRefuseAndKeepTheStoredRows)
{
    // The user's rows of an earlier run stay as they were.
    Db::exec(db, QStringLiteral("INSERT INTO kol_ (personal, code, kol, bede) VALUES (7, 51, 'earlier', 10000)"));
    Db::exec(db, QStringLiteral("INSERT INTO moein_ (personal, code, moein, bede) VALUES (7, 5101, 'earlier', 10000)"));
    const QString kolRows = QStringLiteral("SELECT code, kol, bede, bese FROM kol_ ORDER BY personal, code");
    const QString moeinRows = QStringLiteral("SELECT code, moein, bede, bese FROM moein_ ORDER BY personal, code");
    const QStringList kolBefore = rowsOf(kolRows), moeinBefore = rowsOf(moeinRows);
    for (int mode : {1, 2}) {
        for (TrialBalance::Layout layout :
             {TrialBalance::Layout::Four, TrialBalance::Layout::Six, TrialBalance::Layout::Eight}) {
            TrialBalance::Input in;
            in.mode = mode;
            in.layout = layout;
            in.fromDate = QStringLiteral("1403/01/15");
            in.toDate = SmallYear::End;
            in.fromKol = QStringLiteral("11");
            in.toKol = QStringLiteral("99");
            const TrialBalance::Request r = TrialBalance::check(in, SmallYear::Year, 7, SmallYear::Start);
            expectRefused([&] { TrialBalance::mohasebeh(db, r); },
                          QStringLiteral("mode %1, %2 columns").arg(mode).arg(int(layout)).toUtf8().constData());
            EXPECT_EQ(rowsOf(kolRows), kolBefore);
            EXPECT_EQ(rowsOf(moeinRows), moeinBefore);
        }
    }
}

TEST_F(SumOverflowTest, DetailTrialBalanceRefusesAndKeepsTheYearsRows)
{
    // Five more lines on 5101/10001 later in the year: that path's debit is
    // past the range in one column (four columns), or only once its two
    // periods are added (six and eight columns).
    SmallYear::addHead(db, SmallYear::Year, 2, QStringLiteral("1403/08/01"), 2, 0);
    for (int radif = 1; radif <= 5; ++radif)
        SmallYear::addLine(db, SmallYear::Year, 2, radif, QStringLiteral("1403/08/01"), 2, 0, QStringLiteral("5101"),
                           QStringLiteral("10001"), Largest, 0);
    Db::exec(db,
             QStringLiteral("INSERT INTO tafsily (r_year, code, bedehkar, bestankar, flag, bed_1, m_bed) "
                            "VALUES ('1403', '510210001', 0, 0, FALSE, 10000, 10000)"));
    const QString stored =
        QStringLiteral("SELECT code, bed_1, bes_1, bed_2, bes_2, bed_eft, m_bed, m_bes FROM tafsily ORDER BY code");
    const QStringList before = rowsOf(stored);
    for (DetailTrialBalance::Layout layout :
         {DetailTrialBalance::Layout::Four, DetailTrialBalance::Layout::Six, DetailTrialBalance::Layout::Eight}) {
        DetailTrialBalance::Input in;
        in.layout = layout;
        in.period = DetailTrialBalance::Period::ToDate;
        in.fromDate = QStringLiteral("1403/06/01");
        in.toDate = SmallYear::End;
        in.fromMoein = QStringLiteral("1001");
        in.toMoein = QStringLiteral("9999");
        in.fromDetail = QStringLiteral("0");
        in.toDetail = QStringLiteral("99999");
        const DetailTrialBalance::Request r = DetailTrialBalance::check(in, SmallYear::Year, SmallYear::Start);
        DetailTrialBalance::Datasets out;
        expectRefused([&] { DetailTrialBalance::compute(db, r, out); },
                      QStringLiteral("%1 columns").arg(int(layout)).toUtf8().constData());
        EXPECT_EQ(rowsOf(stored), before);
    }
}

TEST_F(SumOverflowTest, CardsAndTheInquiryRefuse)
{
    ReportRows rows;
    const QString y = SmallYear::Year;
    // The detail card runs its balance over both subsidiaries; from a later
    // date the database sums what it brings forward.
    expectRefused(
        [&] {
            AccountCards::print_tafsil(rows, db, y, QStringLiteral("10001"), QStringLiteral("10001"), SmallYear::Start,
                                       SmallYear::End, QStringLiteral("D"), SmallYear::Start);
        },
        "detail card, running balance");
    expectRefused(
        [&] {
            AccountCards::print_tafsil(rows, db, y, QStringLiteral("10001"), QStringLiteral("10001"),
                                       QStringLiteral("1403/03/01"), SmallYear::End, QStringLiteral("D"), QVariant());
        },
        "detail card, brought forward");
    expectRefused(
        [&] {
            AccountCards::q_tafsily(rows, db, y, QStringLiteral("00000"), QStringLiteral("99999"), SmallYear::Start,
                                    SmallYear::End);
        },
        "detail accounts' movement");
    // A subsidiary's card fits.
    AccountCards::print_moein(rows, db, y, QStringLiteral("5101"), QStringLiteral("5101"), SmallYear::Start,
                              SmallYear::End, QStringLiteral("D"), SmallYear::Start);
    EXPECT_EQ(Db::toInt64(rows.value(rows.rowCount() - 1, QStringLiteral("mandeh"))), SmallYear::rials(Largest) * 5);

    expectRefused([&] { AccountInquiry::generalSums(db, y); }, "general sums");
    DataSet kol;
    expectRefused([&] { AccountInquiry::openGeneralLevel(kol, db, y); }, "general level");
}

TEST_F(SumOverflowTest, VoucherTotalsRefuse)
{
    const QString y = SmallYear::Year;
    expectRefused([&] { Vouchers::VoucherService(db, QStringLiteral("7")).totals(y, 1); }, "totals");
    expectRefused([&] { sum_sanad_sodoor(db, y, 1, QStringLiteral("1")); }, "sum_sanad_sodoor");
    expectRefused([&] { sum_mas_doc_for_sanad_sodor(db, y, 1); }, "sum_mas_doc_for_sanad_sodor");
    expectRefused([&] { VoucherReview(db, y).totals(1); }, "review totals");
    EXPECT_EQ(Vouchers::VoucherService(db, QStringLiteral("7")).accountSums(y, QStringLiteral("5101")).debit.raw(),
              SmallYear::rials(Largest) * 5);
}

TEST(SumReadBack, ValuesBeyondSixtyFourBitsRefuseInsteadOfWrapping)
{
    // How a sum may come back: an integer, PostgreSQL's numeric as text, or
    // SQLite's floating point once an addition left the integers.
    const qint64 max = std::numeric_limits<qint64>::max();
    EXPECT_EQ(Db::toInt64(QVariant::fromValue<qlonglong>(max)), max);
    EXPECT_EQ(Db::toInt64(QStringLiteral("9223372036854775807")), max);
    EXPECT_EQ(Db::toInt64(QStringLiteral("-120000.0000")), -120000);
    EXPECT_EQ(Db::toInt64(QVariant(1.5e18)), 1'500'000'000'000'000'000LL);
    EXPECT_EQ(Db::toInt64(QVariant()), 0);
    for (const QVariant &v :
         {QVariant(QStringLiteral("9999999999999999999900000")), QVariant(QStringLiteral("-9223372036854775809")),
          QVariant(1e19), QVariant(-1e19), QVariant(9223372036854775808.0)}) {
        SCOPED_TRACE(v.toString().toStdString());
        try {
            Db::toInt64(v);
            ADD_FAILURE() << "read as a number";
        } catch (const UserError &e) {
            EXPECT_EQ(e.message(), Db::sumTooLargeMessage());
        }
    }
}
