// Benchmark of the advanced search, the account analysis and the day-count
// reports on the fiscal year that bench_reports generates (1,000,000 lines;
// run bench_reports first with the same database). Prints each figure, its
// bound and the ratio between them.
//
//   bench_search                      SQLite file /tmp/lodrin_bench.db
//   bench_search --sqlite FILE        another SQLite file
//   bench_search --postgres           PostgreSQL database lodrin_bench on the
//                                     server of PGHOST, PGPORT and PGUSER
//   --runs N                          runs of each figure (median shown; 3)
//
// The analysis writes pair numbers on the busy account's lines and the
// day-count run writes its definition 900 and the work rows of user 1. The
// generated lines of the busy account never offset each other, so the
// pairing is also timed on an account of 25,000 offsetting pairs (50,000
// lines added to the year's vouchers for the run and deleted after it).

#include "AccountAnalysis.h"
#include "DataSet.h"
#include "DayCount.h"
#include "VoucherSearch.h"
#include "BenchSupport.h"

#include <QCoreApplication>
#include <cstdio>
#include <functional>
#include <utility>

namespace {

const QString Year = QStringLiteral("1403");
const QString PairedAccount = QStringLiteral("1999");
constexpr int Pairs = 25000;

void removePairedLines(const QSqlDatabase &db)
{
    Db::exec(db, QStringLiteral("DELETE FROM mas_doc WHERE r_year = ? AND moein = ?"), {Year, PairedAccount});
}

// Two lines a voucher (row numbers 901 and 902, never used by the generated
// year), one debit and one credit of the same amount under one reference.
void addPairedLines(const QSqlDatabase &db)
{
    TransactionGuard tx(db);
    removePairedLines(db);
    Db::BulkWriter w(db, QStringLiteral("mas_doc"),
                     Bench::columns("r_year, sanad_no, radif, r_date, tafsily, moein, name, bedehkar, bestankar, "
                                    "most_no, flag, type_sanad, id"));
    for (int k = 0; k < Pairs; ++k) {
        const int voucher = 1 + k * 4;
        const qint64 amount = qint64(1000 + k % 9000) * 10000;
        const QString reference = QStringLiteral("P%1").arg(k, 5, 10, QLatin1Char('0'));
        for (int side = 0; side < 2; ++side)
            w.add({Year, voucher, 901 + side, QStringLiteral("1403/06/15"), QStringLiteral("00000"), PairedAccount,
                   QStringLiteral("چک %1").arg(k), side == 0 ? amount : 0, side == 0 ? 0 : amount, reference,
                   QStringLiteral("4"), 0, 5000001 + k * 2 + side});
    }
    w.finish();
    tx.commit();
}

} // namespace

int main(int argc, char **argv)
{
    return Bench::run(
        argc, argv, "usage: bench_search [--sqlite FILE | --postgres] [--runs N]", {}, [](Bench::Options &o) {
            const int runs = o.runs;
            int over = 0;
            QSqlDatabase db;
            if (!Bench::openGeneratedYear(o, db))
                return 1;

            // A day-count report of five lines by voucher date, and the year's months.
            {
                TransactionGuard tx(db);
                if (Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM month WHERE r_year = 1403")).toInt() == 0)
                    for (int m = 1; m <= 12; ++m)
                        Db::exec(
                            db,
                            QStringLiteral("INSERT INTO month (r_year, code, name, no_month) VALUES (1403, ?, ?, ?)"),
                            {m, QStringLiteral("ماه %1").arg(m), m});
                tx.commit();
            }
            DayCount::deleteDefinition(db, 900);
            DayCount::saveDefinition(db, QStringLiteral("900"), QStringLiteral("روزشمار آزمون"), 1);
            for (int i = 1; i <= 5; ++i)
                DayCount::saveLine(db, 900, QString::number(i), QStringLiteral("سطر %1").arg(i),
                                   QString::number(1000 + i), 3);

            struct Figure {
                const char *name;
                double bound;
                std::function<QString()> run;
                std::function<void()> before = {}; // untimed, before each run
            };
            const AccountAnalysis::Filter busy{
                QStringLiteral("1001"), {}, QStringLiteral("1403/01/01"), QStringLiteral("1403/12/29")};
            const AccountAnalysis::Filter paired{
                PairedAccount, {}, QStringLiteral("1403/01/01"), QStringLiteral("1403/12/29")};
            bool pairedLinesAdded = false;
            const QList<Figure> figures = {
                {"search: subsidiary range 1010-1019", 0.3,
                 [&] {
                     VoucherSearch::Criteria c;
                     c.from[VoucherSearch::Moein] = QStringLiteral("1010");
                     c.to[VoucherSearch::Moein] = QStringLiteral("1019");
                     DataSet rows;
                     VoucherSearch::open(rows, db, Year, VoucherSearch::build(db, Year, c));
                     return QStringLiteral("%1 lines").arg(rows.rowCount());
                 }},
                {"analysis: list of account 1001", 0.5,
                 [&] {
                     DataSet q;
                     AccountAnalysis::list(q, db, Year, busy);
                     return QStringLiteral("%1 lines").arg(q.rowCount());
                 }},
                {"analysis: automatic pairing of account 1001", 2.0,
                 [&] {
                     DataSet q;
                     return QStringLiteral("%1 pairs").arg(AccountAnalysis::autoPair(q, db, Year, busy));
                 }},
                // For information: the bound above is the generated account's
                // (whose lines never offset); here every line is written.
                {"analysis: automatic pairing, 25,000 pairs", 0.0,
                 [&] {
                     DataSet q;
                     return QStringLiteral("%1 pairs").arg(AccountAnalysis::autoPair(q, db, Year, paired));
                 },
                 // the lines added before the first run; each run pairs lines that carry no pair yet
                 [&] {
                     if (!std::exchange(pairedLinesAdded, true))
                         addPairedLines(db);
                     Db::exec(db, QStringLiteral("UPDATE mas_doc SET kind = NULL WHERE r_year = ? AND moein = ?"),
                              {Year, PairedAccount});
                 }},
                {"day-count: five lines, horizontal", 1.0,
                 [&] {
                     const DayCount::Grid g = DayCount::compute(db, {1, 1, Year, 900, 1403, true});
                     return QStringLiteral("%1 rows").arg(g.rows.size());
                 }},
                {"day-count: five lines, vertical", 1.0,
                 [&] {
                     const DayCount::Grid g = DayCount::compute(db, {1, 1, Year, 900, 1403, false});
                     return QStringLiteral("%1 rows").arg(g.rows.size());
                 }},
            };
            for (const Figure &f : figures) {
                std::vector<double> times;
                QString note;
                for (int r = 0; r < runs; ++r) {
                    if (f.before)
                        f.before();
                    times.push_back(Bench::timed([&] { note = f.run(); }));
                }
                const double m = Bench::median(times);
                if (f.bound > 0)
                    std::printf("%-48s %7.3f s  bound %5.2f s  ratio %4.2f  (%s)\n", f.name, m, f.bound, m / f.bound,
                                qPrintable(note));
                else
                    std::printf("%-48s %7.3f s  (for information; %s)\n", f.name, m, qPrintable(note));
                std::fflush(stdout);
                if (f.bound > 0 && m > f.bound)
                    ++over;
            }
            removePairedLines(db);
            return over == 0 ? 0 : 1;
        });
}
