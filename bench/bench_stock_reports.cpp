// Benchmark of the stock reports on a generated year of one warehouse:
// 2,000 items with 100,000 lines of four document types spread over 50
// detail accounts, and an added item of 5,000 lines. Prints each figure,
// its bound and the ratio between them; exits 1 when one is over.
//
//   bench_stock_reports                   SQLite file /tmp/lodrin_bench_stock_reports.db
//   bench_stock_reports --sqlite FILE     another SQLite file
//   bench_stock_reports --postgres        PostgreSQL database lodrin_bench_stock_reports on
//                                         the server of PGHOST, PGPORT and PGUSER
//   --runs N                              runs of each figure (median shown; 3)
//
// The year is generated on the first run and kept. The card run stores the
// running balances of the added item's lines.
#include "Money.h"
#include "ReportRows.h"
#include "reports/CardSummary.h"
#include "reports/CombinedReports.h"
#include "reports/MovementSummaries.h"
#include "reports/StockCard.h"
#include "BenchSupport.h"
#include "ui/MessageService.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

// The year is also written out as a literal in dateOf, in the line count in main and in the date
// bounds of the summary, so changing it here alone would leave them disagreeing.
const QString Year = QStringLiteral("1403");
constexpr int Items = 2000;
constexpr int Lines = 100000;
constexpr int AddedLines = 5000;
constexpr qint64 AddedItem = 9900001;
const int Types[] = {11, 12, 31, 32};

// Treats the year as twelve months of 30 days and wraps after 360: 0 gives 1403/01/01, 359 gives
// 1403/12/30 and 360 gives 1403/01/01 again. Zero padding keeps the text in date order.
QString dateOf(int n)
{
    const int day = n % 360;
    return QStringLiteral("1403/%1/%2")
        .arg(day / 30 + 1, 2, 10, QLatin1Char('0'))
        .arg(day % 30 + 1, 2, 10, QLatin1Char('0'));
}

// Only inserts and deletes nothing, so it expects tables that don't yet hold these rows. One
// transaction spans the whole year, and each writer is finished before the commit.
void generate(const QSqlDatabase &db)
{
    TransactionGuard tx(db);
    Db::exec(db, QStringLiteral("INSERT INTO anbar (code, name) VALUES (1, 'انبار')"));
    Db::exec(db, QStringLiteral("INSERT INTO vahed (code, name) VALUES (1, 'عدد')"));
    // Codes ending in 1 get type 0 and those ending in 2 get type 1; codes below 30 get
    // coefficient 1, the others -1. So 12 is stored with type 1 and coefficient 1, and 31 with
    // type 0 and coefficient -1.
    for (int t : Types)
        Db::exec(
            db,
            QStringLiteral("INSERT INTO inout_setting (anbar, code, name, type, coefficient) VALUES (1, ?, ?, ?, ?)"),
            {t, QStringLiteral("حالت %1").arg(t), t % 10 == 1 ? 0 : 1, t < 30 ? 1 : -1});
    {
        Db::BulkWriter accounts(db, QStringLiteral("accountent"), Bench::columns("code, r_year, name, tafgroup"));
        // Codes 1001 to 1050, the same range that the lines reach with 1001 + n % 50.
        for (int a = 1; a <= 50; ++a)
            accounts.add({1000 + a, Year, QStringLiteral("طرف حساب %1").arg(a), QStringLiteral("2")});
        accounts.finish();
    }
    {
        Db::BulkWriter items(db, QStringLiteral("kala"),
                             Bench::columns("r_year, anbar, code, name, vahed, fqty, famt"));
        // The codes form two blocks, 2100000 to 2100999 and 3101000 to 3101999. The line loop
        // below repeats this formula, and the two must stay equal or lines would point at items
        // that don't exist.
        for (int i = 0; i < Items; ++i)
            items.add({Year, 1, QVariant::fromValue<qlonglong>(2100000 + i + (i / 1000) * 1000000),
                       QStringLiteral("کالا %1").arg(i), 1, 100.0, Money::fromRials(10000).toDb()});
        items.add({Year, 1, QVariant::fromValue<qlonglong>(AddedItem), QStringLiteral("کالاي افزوده"), 1, 0.0,
                   Money().toDb()});
        items.finish();
    }
    Db::BulkWriter lines(db, QStringLiteral("inout"),
                         Bench::columns("r_year, anbar, type, sanad_no, radif, r_date, code, sharh, tedad, tafsil, fi, "
                                        "mablagh_kol, fig, mablaghG, flag"));
    // Derives a whole line from its running number. For n = 9: type 12, voucher 1, row 10, date
    // 1403/01/01, account 1010, price 109 rials, quantity 3, amount 327. Since 280 is a multiple
    // of 10, the ten lines of a voucher number share one date.
    auto add = [&](int n, qint64 code) {
        const int type = Types[n % 4];
        const Money fi = Money::fromRials(100 + n % 50);
        const double qty = 1 + n % 7;
        lines.add({Year, 1, type, n / 10 + 1, n % 10 + 1, dateOf(n / 280), QVariant::fromValue<qlonglong>(code),
                   QStringLiteral("شرح"), qty, QString::number(1001 + n % 50), fi.toDb(),
                   fi.multipliedHalfEven(qty).toDb(), fi.toDb(), fi.multipliedHalfEven(qty).toDb(), 1});
    };
    // Gives each item 50 lines. As 2,000 is a multiple of both 4 and 50, an item keeps the same
    // type, detail account and price throughout; only its quantity and date vary.
    for (int n = 0; n < Lines; ++n) {
        const int i = n % Items;
        add(n, 2100000 + i + (i / 1000) * 1000000);
    }
    // Continuing the numbering keeps voucher and row pairs unique. Consecutive numbers take this
    // item through all four types and 50 accounts. Its dates run from 1403/12/28 to 1403/12/30,
    // then wrap to 1403/01/01 through 1403/01/15, so insertion order is not date order.
    for (int n = Lines; n < Lines + AddedLines; ++n)
        add(n, AddedItem);
    lines.finish();
    tx.commit();
}

} // namespace

int main(int argc, char **argv)
{
    return Bench::run(
        argc, argv, "usage: bench_stock_reports [--sqlite FILE | --postgres] [--runs N]",
        {.file = QStringLiteral("/tmp/lodrin_bench_stock_reports.db")}, [](Bench::Options &o) {
            QSqlDatabase db = Bench::openAndSay(o, QStringLiteral("lodrin_bench_stock_reports"));
            // Fewer than 105,000 lines in the year means it has still to be generated; otherwise
            // the stored year is used again.
            if (Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM inout WHERE r_year = '1403'")).toInt() <
                Lines + AddedLines) {
                std::printf("generating the year...\n");
                std::fflush(stdout);
                // Commits before returning, which the VACUUM below relies on: PostgreSQL refuses
                // it inside a transaction block.
                generate(db);
                // As an office's server has them: the statistics of the year,
                // not left to when the server's background analysis comes by.
                if (Db::isPostgres(db))
                    Db::exec(db, QStringLiteral("VACUUM ANALYZE"));
            }
            struct Figure {
                const char *name;
                // In seconds, and above zero because the measured median is divided by it.
                double bound;
                std::function<void()> run;
            };
            // Shared by the four report figures through their reference captures, so it has to
            // outlive the array. The recompute doesn't use it.
            ReportRows rows;
            const Figure figures[] = {
                {"stock-list recompute of 2,001 items", 1.0, [&] { StockList::recompute(db, Year, 1); }},
                {"card of the added item (5,000 lines, balances stored)", 0.3,
                 [&] {
                     StockCard::open(
                         rows, db,
                         {Year, 1, AddedItem, QString(), StockCard::Mode::parse(QStringLiteral("Br00")), {}, {}});
                 }},
                {"stock-card summary of all items", 1.0,
                 [&] {
                     // The code bounds are wide enough to take in both generated blocks and the
                     // added item.
                     CardSummary::build(rows, db,
                                        {Year, 1, QStringLiteral("1"), QStringLiteral("99999999"),
                                         QStringLiteral("1403/01/01"), QStringLiteral("1403/12/29"),
                                         QStringLiteral("1403/01/01"), false});
                 }},
                {"line report of the year sorted by item and date", 1.0,
                 [&] {
                     CombinedReport::LineRequest r;
                     r.year = Year;
                     r.warehouse = 1;
                     r.types = {11, 12, 31, 32};
                     // The order of the keys is the sort order: item first, then date within the
                     // item.
                     r.keys = {CombinedReport::Key::Code, CombinedReport::Key::Date};
                     r.subtotals = true;
                     CombinedReport::openLines(rows, db, r);
                 }},
                {"summary with 50 detail-account columns", 2.0,
                 [&] {
                     MovementSummary::byDetailAccount(rows, db, {Year, 1, {11, 12, 31, 32}, {}, {}});
                 }},
            };
            int over = 0;
            for (const Figure &f : figures) {
                std::vector<double> times;
                // The first run counts like the others, with no warm-up; with three runs the
                // median keeps one slow run from deciding the figure.
                for (int r = 0; r < o.runs; ++r)
                    times.push_back(Bench::timed(f.run));
                const double t = Bench::median(times);
                const double ratio = t / f.bound;
                // A figure exactly on its bound passes. A median of 0.45 s against 0.3 s gives
                // 1.50 and is marked; a ratio of 1.004 is marked too, though it prints as 1.00.
                if (ratio > 1.0)
                    ++over;
                std::printf("%-58s %8.3f s  bound %5.2f s  ratio %5.2f%s\n", f.name, t, f.bound, ratio,
                            ratio > 1.0 ? "  OVER" : "");
                // Shows each result before the next figure starts, even when the output goes to a
                // pipe or file.
                std::fflush(stdout);
            }
            return over > 0 ? 1 : 0;
        });
}
