// Benchmark of the sales invoices: on a year of 20,000 invoices with
// 200,000 lines, a 20-line invoice posted into a day's voucher of 5,000
// lines and posted again, and the combined sales report with every filter
// empty (buyer columns on, all rows read) and with a date and a buyer range.
// Prints each figure, its bound and the ratio between them; exits non-zero
// when one is over.
//
//   bench_invoices                 SQLite file /tmp/lodrin_bench_invoices.db
//   bench_invoices --sqlite FILE   another SQLite file
//   bench_invoices --postgres      PostgreSQL database lodrin_bench_invoices
//                                  on the server of PGHOST, PGPORT and PGUSER
//   --runs N                       runs (median shown; 5)
//
// The year is generated again at each start.

#include "BenchSupport.h"
#include "ReportRows.h"
#include "Settings.h"
#include "invoices/InvoicePosting.h"
#include "invoices/SalesReport.h"
#include "ui/MessageService.h"
#include "vouchers/VoucherService.h"

#include <QCoreApplication>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

// Generates a year of invoices from plain arithmetic on the invoice number, so each start has the
// same data, then times posting and reporting on it. The generated rows, the settings and the
// day's voucher must be in place before the first invoice is posted. Each posting run adds one new
// invoice outside the timing and posts it twice, once for each figure. The reports run last, over
// the generated invoices and the ones just added. A shared counter of figures over their bound
// decides the exit code.
const QString Year = QStringLiteral("1403");
constexpr int Invoices = 20000;
constexpr int LinesPerInvoice = 10;
constexpr int Buyers = 2000;
constexpr int DayLines = 5000;
// Date of the large voucher and of the invoices posted into it. No generated invoice falls on it:
// month 06 needs i % 12 = 5, so i % 4 = 1, while day 15 needs i % 28 = 14, so i % 4 = 2.
const QString Day = QStringLiteral("1403/06/15");

// Spreads the invoices over 84 dates, the least common multiple of 12 and 28. Invoice 1 gets
// 1403/02/02 and invoice 12 gets 1403/01/13. Days stop at 28, so they exist in every month, and
// the zero padding makes text order the same as date order.
QString dateOf(int i)
{
    return QStringLiteral("1403/%1/%2")
        .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
        .arg(1 + i % 28, 2, 10, QLatin1Char('0'));
}

// Empties the tables first, so a database kept from an earlier start can be filled again with the
// same numbers. The accounts and settings come before the bulk rows, and the statistics last.
void generate(const QSqlDatabase &db)
{
    for (const char *t : {"factor", "listfactor", "mas_doc", "list_asnad", "moein", "accountent"})
        Db::exec(db, QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
    const QStringList accounts = {QStringLiteral("1301"), QStringLiteral("6201"), QStringLiteral("6202"),
                                  QStringLiteral("6101"), QStringLiteral("6102"), QStringLiteral("2401"),
                                  QStringLiteral("1302"), QStringLiteral("2402")};
    // Runs parallel to the accounts above: entry i names the setting that receives account i, so
    // both lists must keep the same length and order. For example, Daramad gets 6101.
    const QStringList columns = {QStringLiteral("hesabdaryafti"),
                                 QStringLiteral("takfifDaramad"),
                                 QStringLiteral("takhfifforosh"),
                                 QStringLiteral("Daramad"),
                                 QStringLiteral("forosh"),
                                 QStringLiteral("taxdaryafti"),
                                 QStringLiteral("bedehkarSayerHazinehhaFactor"),
                                 QStringLiteral("bestankarSayerHazinehhaFactor")};
    // A local copy; the values set below take effect only through setCurrent.
    Settings s = Settings::current();
    for (int i = 0; i < accounts.size(); ++i) {
        Db::exec(db, QStringLiteral("INSERT INTO moein (r_year, code, moein) VALUES (?, ?, ?)"),
                 {Year, accounts[i], QStringLiteral("معین")});
        s.setValue(columns[i], accounts[i]);
    }
    // The same group, 2, that the buyers get as their tafgroup below.
    s.setValue(QStringLiteral("hagighi"), QStringLiteral("2"));
    Settings::setCurrent(s);
    TransactionGuard tx(db);
    {
        Db::BulkWriter w(db, QStringLiteral("accountent"), Bench::columns("code, r_year, name, tafgroup"));
        for (int i = 1; i <= Buyers; ++i)
            w.add({10000 + i, Year, QStringLiteral("خریدار %1").arg(i), QStringLiteral("2")});
        w.finish();
    }
    {
        Db::BulkWriter h(db, QStringLiteral("listfactor"),
                         Bench::columns("r_year, Rno, R_date, tafsil, name, lastname, typeForosh, flag"));
        // The buyer code wraps within 10001 to 12000, the codes inserted above: invoice 1999 gets
        // 12000 and invoice 2000 gets 10001. Each buyer ends up with ten invoices.
        for (int i = 1; i <= Invoices; ++i)
            h.add({1403, i, dateOf(i), 10001 + i % Buyers, QStringLiteral("نام"), QStringLiteral("خانوادگی"), 1, 1});
        h.finish();
    }
    {
        Db::BulkWriter l(db, QStringLiteral("factor"),
                         Bench::columns("r_year, Rno, radif, r_date, code, sharh, tedad, fi, price, takfif, Tax, "
                                        "TotalPrice, tafsil, unit, anbar, tafsilkala, note1"));
        for (int i = 1; i <= Invoices; ++i)
            for (int r = 1; r <= LinesPerInvoice; ++r) {
                const Money fi = Money::fromRials(1000 + r);
                l.add({1403, i, r, dateOf(i), QString::number(1100000 + (i * 7 + r) % 3000), QStringLiteral("کالا"),
                       2.0, fi.toDb(), (fi * 2).toDb(), Money::fromRials(10).toDb(), Money::fromRials(20).toDb(),
                       (fi * 2 + Money::fromRials(10)).toDb(), 10001 + i % Buyers, QStringLiteral("عدد"),
                       r == 1 ? QStringLiteral("خدمات") : QStringLiteral("انبار"), 500 + r, QString::number(i % 97)});
            }
        l.finish();
    }
    {
        // The day's voucher of 5,000 lines.
        Db::exec(
            db,
            QStringLiteral(
                "INSERT INTO list_asnad (r_year, sanad_no, type_sanad, flag, r_date, sharh) VALUES (?, 2, 1, '2', ?, ?)"),
            {Year, Day, QStringLiteral("بابت ") + Day});
        // The lines are appended to voucher 2, whose head was inserted just above, inside the same
        // open transaction.
        Vouchers::VoucherService v(db, QStringLiteral("bench"));
        QVector<Vouchers::Line> lines;
        for (int i = 0; i < DayLines; ++i) {
            Vouchers::Line l;
            // Even lines debit account 1301 and odd lines credit 6101 with the same 100 rials, so
            // the voucher balances at 250,000 on each side.
            l.moein = accounts[i % 2 == 0 ? 0 : 3];
            (i % 2 == 0 ? l.debit : l.credit) = Money::fromRials(100);
            l.name = QStringLiteral("سطر");
            l.sourceTag = QStringLiteral("Daryaft%1").arg(i / 2);
            lines << l;
        }
        v.appendLines(Year, 2, lines);
    }
    tx.commit();
    // Gives the query planner statistics on the new rows. It has to follow the commit, because
    // PostgreSQL refuses VACUUM inside a transaction block.
    Db::exec(db, Db::isPostgres(db) ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"));
}

/// A 20-line invoice of the day (number Invoices + k).
int dayInvoice(const QSqlDatabase &db, int k)
{
    // Starts above the generated numbers, so k must be at least 1: k = 1 gives 20001.
    const int n = Invoices + k;
    Db::exec(
        db,
        QStringLiteral(
            "INSERT INTO listfactor (r_year, Rno, R_date, tafsil, name, lastname, flag) VALUES (1403, ?, ?, 10001, 'a', 'b', 1)"),
        {n, Day});
    for (int r = 1; r <= 20; ++r)
        Db::exec(
            db,
            QStringLiteral(
                "INSERT INTO factor (r_year, Rno, radif, r_date, code, sharh, tedad, fi, price, takfif, Tax, "
                "TotalPrice, tafsil, anbar, tafsilkala) VALUES (1403, ?, ?, ?, ?, 'x', 1, ?, ?, ?, ?, ?, 10001, ?, 501)"),
            {n, r, Day, QString::number(r), Money::fromRials(1000).toDb(), Money::fromRials(1000).toDb(),
             Money::fromRials(10).toDb(), Money::fromRials(30).toDb(), Money::fromRials(1020).toDb(),
             r % 2 ? QStringLiteral("خدمات") : QStringLiteral("انبار")});
    return n;
}

} // namespace

int main(int argc, char **argv)
{
    return Bench::run(
        argc, argv, "usage: bench_invoices [--sqlite FILE | --postgres] [--runs N]",
        {.runs = 5, .file = QStringLiteral("/tmp/lodrin_bench_invoices.db")}, [](Bench::Options &o) {
            QSqlDatabase db = Bench::openAndSay(o, QStringLiteral("lodrin_bench_invoices"));
            generate(db);
            std::printf("generated %d invoices with %d lines, a day's voucher of %d lines\n", Invoices,
                        Invoices * LinesPerInvoice, DayLines);
            int over = 0;
            auto report = [&over](const char *what, double seconds, double bound) {
                std::printf("%-58s %8.4f s  bound %.3f s  ratio %.2f\n", what, seconds, bound, seconds / bound);
                if (seconds > bound)
                    ++over;
            };
            const double postBound = o.postgres ? 0.030 : 0.015;
            std::vector<double> first, again;
            for (int i = 0; i < o.runs; ++i) {
                // Each run needs an invoice not posted before; otherwise the first figure would
                // measure a repeated posting too. Its rows are inserted outside the timed calls.
                const int n = dayInvoice(db, i + 1);
                first.push_back(Bench::timed([&] { InvoicePosting::post(db, Year, QStringLiteral("10001"), n, {}); }));
                again.push_back(Bench::timed([&] { InvoicePosting::post(db, Year, QStringLiteral("10001"), n, {}); }));
            }
            report("20-line invoice posted into a day's voucher of 5,000 lines", Bench::median(first), postBound);
            report("the same invoice posted again", Bench::median(again), postBound);

            std::vector<double> times;
            InvoiceNotes::Columns notes;
            notes[0] = {QStringLiteral("بارنامه"), QStringLiteral("N")};
            int rows = 0;
            double cpu = 0;
            for (int i = 0; i < o.runs; ++i) {
                ReportRows set;
                // Counts the processor time of this process only: SQLite's work is included, a
                // PostgreSQL server's is not.
                const std::clock_t c0 = std::clock();
                times.push_back(Bench::timed([&] { SalesReport::run(set, db, Year, SalesReport::Request(), notes); }));
                cpu = double(std::clock() - c0) / CLOCKS_PER_SEC;
                rows = set.rowCount();
            }
            std::printf("(%d rows; processor time of the last run %.3f s)\n", rows, cpu);
            report("combined report, every filter empty, buyer columns on", Bench::median(times), 1.0);
            // Drops the times of the unfiltered report, which would otherwise enter the median of
            // the filtered one.
            times.clear();
            SalesReport::Request r;
            // Of the generated dates only 1403/03/03 and 1403/03/07 lie in this range, since month
            // 03 needs i % 4 = 2. The invoices added for posting are dated outside it.
            r.date = {QStringLiteral("1403/03/01"), QStringLiteral("1403/03/10")};
            r.buyer = {QStringLiteral("10100"), QStringLiteral("10300")};
            for (int i = 0; i < o.runs; ++i) {
                ReportRows set;
                times.push_back(Bench::timed([&] { SalesReport::run(set, db, Year, r, notes); }));
                rows = set.rowCount();
            }
            std::printf("(%d rows)\n", rows);
            report("combined report with a date range and a buyer range", Bench::median(times), 0.2);
            return over == 0 ? 0 : 1;
        });
}
