// Benchmark of the weighbridge tickets: a sale posted into a day's voucher
// of 5,000 lines, the list of every ticket, and the per-party summary with
// both measures, on 100,000 tickets over three years (500 parties, 20
// products). Prints each figure, its bound and the ratio between them;
// exits non-zero when one is over.
//
//   bench_weighbridge                   SQLite file /tmp/lodrin_bench_weighbridge.db
//   bench_weighbridge --sqlite FILE     another SQLite file
//   bench_weighbridge --postgres        PostgreSQL database lodrin_bench_weighbridge
//                                       on the server of PGHOST, PGPORT and PGUSER
//   --runs N                            runs (median shown; 3, the posting 20)
//
// The tickets are generated again at each start.

#include "BenchSupport.h"
#include "DayVoucher.h"
#include "DataSet.h"
#include "Settings.h"
#include "ui/MessageService.h"
#include "vouchers/VoucherService.h"
#include "weighbridge/TicketReports.h"
#include "weighbridge/Tickets.h"

#include <QCoreApplication>
#include <cstdio>
#include <vector>

namespace {

// Fills a database with generated weighbridge tickets, times three operations on it and turns the
// comparison with their bounds into the exit code. The settings and accounts come first, because
// the posting relies on both, then the tickets, then a large voucher for the sale to be posted
// into. Year, User and Day tie the steps together: the generated rows, the voucher, the posted
// ticket and the queries all use them. The posting runs before the list and the summary, so those
// two read the tickets as it left them.
const QString Year = QStringLiteral("1403");
const QString User = QStringLiteral("10001");
const QString Day = QStringLiteral("1403/06/01");
constexpr int Tickets = 100000;
constexpr int Parties = 500;
constexpr int Products = 20;

// Starts from the current settings and replaces only the keys set here, and nothing takes effect
// until setCurrent. The values must agree with generate(): groups 2, 6 and 7 are the ones it gives
// to parties, the driver and products, and the five account codes are the ones it inserts into
// moein.
void settings()
{
    Settings s = Settings::current();
    s.setValue(QStringLiteral("hagighi"), QStringLiteral("2"));
    s.setValue(QStringLiteral("drivertafgroup"), 6);
    s.setValue(QStringLiteral("mahsooltafsilygroup"), 7);
    s.setValue(QStringLiteral("sandogh"), QStringLiteral("1101"));
    s.setValue(QStringLiteral("takhfifforosh"), QStringLiteral("6201"));
    s.setValue(QStringLiteral("hesabdaryafti"), QStringLiteral("1201"));
    s.setValue(QStringLiteral("forosh"), QStringLiteral("6101"));
    s.setValue(QStringLiteral("taxdaryafti"), QStringLiteral("2301"));
    Settings::setCurrent(s);
}

// Empties five tables in whichever database was opened before filling them, so a file passed with
// --sqlite should be one kept for the benchmark. The rows depend only on the loop counters, so
// every start measures the same data.
void generate(const QSqlDatabase &db)
{
    TransactionGuard tx(db);
    for (const char *t : {"baskool", "mas_doc", "list_asnad", "accountent", "moein"})
        Db::exec(db, QStringLiteral("DELETE FROM ") + QString::fromLatin1(t));
    // Only the year being posted to gets these subsidiary accounts, while the detail accounts
    // below are written for all three years because the tickets span them.
    for (const char *code : {"1101", "1201", "2301", "6101", "6201"})
        Db::exec(db, QStringLiteral("INSERT INTO moein (r_year, code, moein) VALUES (?, ?, ?)"),
                 {Year, QString::fromLatin1(code), QStringLiteral("معین")});
    {
        Db::BulkWriter w(db, QStringLiteral("accountent"), Bench::columns("code, r_year, name, tafgroup"));
        for (const QString &year : {QStringLiteral("1401"), QStringLiteral("1402"), Year}) {
            for (int p = 0; p < Parties; ++p)
                w.add({2000 + p, year, QStringLiteral("طرف حساب %1").arg(p), QStringLiteral("2")});
            for (int k = 0; k < Products; ++k)
                w.add({7000 + k, year, QStringLiteral("محصول %1").arg(k), QStringLiteral("7")});
            w.add({6000, year, QStringLiteral("راننده"), QStringLiteral("6")});
        }
        w.finish();
    }
    {
        Db::BulkWriter w(db, QStringLiteral("baskool"),
                         Bench::columns("r_year, Sn, typeinout, r_date, flag, drivercode, drivername, driverlastName, "
                                        "carNo, wk, WP, w, kalaCode, kala, fi, price, taxpercent, TotalPrice, "
                                        "coustomerCode, coustomerName, userP, priceDaryafti, tafsil"));
        // The counter decides every field. For i = 2 the year is 1403, the ticket number 1, the
        // party 2002, the product 7000, the net weight 1002 and the price 1002 * 50 = 50,100
        // rials. Dividing by 3 for the number while the year cycles by 3 keeps numbers unique and
        // consecutive within each year.
        for (int i = 0; i < Tickets; ++i) {
            const int year = 1401 + i % 3;
            const int party = 2000 + i % Parties;
            const int product = 7000 + (i / 7) % Products;
            const double net = 1000 + i % 900;
            // The net weight is a whole number from 1000 to 1899, so the cast drops nothing.
            const Money price = Money::fromRials(static_cast<qint64>(net) * 50);
            // Values are matched to the column list above by position, so a column added there
            // needs its value at the same place here. Days stop at 28, which exists in every
            // month.
            w.add({year,
                   i / 3 + 1,
                   i % 5 == 4 ? 1 : 0,
                   QStringLiteral("%1/%2/%3")
                       .arg(year)
                       .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                       .arg(1 + i % 28, 2, 10, QLatin1Char('0')),
                   1,
                   6000,
                   QStringLiteral("راننده"),
                   QStringLiteral("یک"),
                   QStringLiteral("12ب%1").arg(i % 999),
                   8000.0,
                   8000.0 + net,
                   net,
                   product,
                   QStringLiteral("محصول %1").arg(product - 7000),
                   Money::fromRials(50).toDb(),
                   price.toDb(),
                   9.0,
                   Weighbridge::totalOf(price, 9).toDb(),
                   party,
                   QStringLiteral("طرف"),
                   User,
                   price.toDb(),
                   party});
        }
        w.finish();
    }
    // A day's voucher of 5,000 lines.
    Bench::appendDayVoucher(db, User, Year, Day, QStringLiteral("1201"), QStringLiteral("6101"));
    // The ticket to post: a sale of the year on that day.
    Db::exec(db, QStringLiteral("UPDATE baskool SET r_date = ?, typeinout = 0 WHERE r_year = 1403 AND Sn = 1"), {Day});
    // The commit has to come before the next statement, since PostgreSQL refuses VACUUM inside a
    // transaction block. Refreshing the statistics after the bulk load lets the planner choose its
    // plans from the real table sizes.
    tx.commit();
    Db::exec(db, Db::isPostgres(db) ? QStringLiteral("VACUUM ANALYZE baskool") : QStringLiteral("ANALYZE"));
}

} // namespace

int main(int argc, char **argv)
{
    return Bench::run(
        argc, argv, "usage: bench_weighbridge [--sqlite FILE | --postgres] [--runs N]",
        {.file = QStringLiteral("/tmp/lodrin_bench_weighbridge.db")}, [](Bench::Options &o) {
            QSqlDatabase db = Bench::openAndSay(o, QStringLiteral("lodrin_bench_weighbridge"));
            settings();
            generate(db);
            std::printf(
                "generated %d tickets over three years, %d parties, %d products, a day's voucher of 5,000 lines\n",
                Tickets, Parties, Products);
            int over = 0;
            // The comparison is strict, so a figure exactly on its bound passes. For example,
            // 0.004 s against 0.005 s prints a ratio of 0.80 and leaves the count alone, while
            // 0.006 s prints 1.20 and adds one.
            auto report = [&over](const char *what, double seconds, double bound) {
                std::printf("%-52s %8.4f s  bound %.3f s  ratio %.2f\n", what, seconds, bound, seconds / bound);
                if (seconds > bound)
                    ++over;
            };

            // The ticket is loaded once, outside the timing, so the posting figure leaves out the
            // cost of reading it. Number 1 of this year is the ticket generate() moved to Day.
            Weighbridge::TicketEditor editor(db, Year, User);
            if (!editor.load(1))
                throw UserError(QStringLiteral("no ticket 1"));
            // The figures are text with thousands separators, and they agree with each other:
            // 9,005 - 8,000 = 1,005 net, times 50 makes 50,250. The driver, customer and product
            // codes are among those generate() created. Change one figure and the ones derived
            // from it must follow.
            Weighbridge::PostFields f;
            f.type = Weighbridge::Sale;
            f.unitPrice = QStringLiteral("50");
            f.emptyWeight = QStringLiteral("8,000");
            f.fullWeight = QStringLiteral("9,005");
            f.productCode = QStringLiteral("7001");
            f.productName = QStringLiteral("محصول 1");
            f.percent = QStringLiteral("9");
            f.price = QStringLiteral("50,250");
            f.received = QStringLiteral("20,000");
            f.discount = QStringLiteral("250");
            f.net = QStringLiteral("1,005");
            f.driverCode = QStringLiteral("6000");
            f.customerCode = QStringLiteral("2001");
            std::vector<double> times;
            // A single posting lasts only milliseconds, so it gets at least 20 runs for a steadier
            // median: the default of 3 becomes 20, while --runs 50 stays 50.
            const int postRuns = std::max(20, o.runs);
            for (int i = 0; i < postRuns; ++i)
                times.push_back(Bench::timed([&] { editor.post(f, Day); }));
            // The voucher number is read back from the editor after the postings, so the count is
            // of the voucher the ticket really went into.
            const int lines =
                Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM mas_doc WHERE r_year = '1403' AND sanad_no = ?"),
                           {editor.value(QStringLiteral("sanadmali")).toInt()})
                    .toInt();
            std::printf("the day's voucher holds %d lines after %d postings of the sale\n", lines, postRuns);
            report("a sale posted into a day's voucher of 5,000 lines", Bench::median(times),
                   o.postgres ? 0.010 : 0.005);

            // The timings are cleared before each new measurement, otherwise the median would mix
            // in those of the previous one.
            times.clear();
            DataSet list;
            for (int i = 0; i < o.runs; ++i)
                times.push_back(Bench::timed([&] { Weighbridge::openList(list, db, Year, {}); }));
            std::printf("the list holds %d tickets\n", list.rowCount());
            report("the list of all tickets", Bench::median(times), 1.0);

            times.clear();
            Weighbridge::SummaryFilter s;
            s.amount = true;
            Weighbridge::Summary summary;
            // The result is assigned to a variable outside the lambda so its size can be printed
            // afterwards; replacing the previous result is therefore part of the measured time.
            for (int i = 0; i < o.runs; ++i)
                times.push_back(Bench::timed([&] { summary = Weighbridge::summary(db, Year, s); }));
            std::printf("the summary has %lld parties and %lld columns\n", static_cast<long long>(summary.rows.size()),
                        static_cast<long long>(summary.titles().size()));
            report("the per-party summary with both measures", Bench::median(times), 0.5);
            // The exit code is decided only after all three figures are printed, so one slow
            // figure does not hide the others.
            return over == 0 ? 0 : 1;
        });
}
