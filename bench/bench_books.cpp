// Benchmark of the turnover summary, the legal books and the balance
// correction on the generated year of bench_reports (100,000 vouchers,
// 1,000,000 lines, 2,000 subsidiary and 20,000 detail accounts). Prints each
// figure (the median of its runs), its bound and the ratio between them.
//
//   bench_books                        SQLite file /tmp/lodrin_bench.db
//   bench_books --sqlite FILE          another SQLite file
//   bench_books --postgres             PostgreSQL database lodrin_bench on the
//                                      server of PGHOST, PGPORT and PGUSER
//
//   --only summary|books|correction    that figure only (with the bare sum)
//   --runs N                           runs of each figure (3)
//
// The year is made by bench_reports; run it first on the same database.

#include "BalanceCorrection.h"
#include "BenchSupport.h"
#include "LegalBooks.h"
#include "TurnoverSummary.h"

#include <QSqlQuery>
#include <list>

namespace {

const QString Year = QStringLiteral("1403");

int over = 0; // figures above their bound

void figure(const char *name, double seconds, double bound, const QString &note)
{
    if (seconds > bound)
        ++over;
    std::printf("%-52s %8.2f s  (bound %5.1f s, ratio %.2f)  %s\n", name, seconds, bound, seconds / bound,
                qPrintable(note));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Bench::Options o;
    QString only;
    const auto onlyArgument = [&](const QStringList &args, int &i) {
        if (args[i] != QLatin1String("--only") || i + 1 >= args.size())
            return false;
        only = args[++i];
        return true;
    };
    if (!Bench::parseArguments(app.arguments(), o,
                               "usage: bench_books [--sqlite FILE | --postgres] [--only summary|books|correction] "
                               "[--runs N]",
                               true, onlyArgument))
        return 2;
    const bool postgres = o.postgres;
    try {
        QSqlDatabase db;
        if (!Bench::openGeneratedYear(o, db))
            return 2;
        std::printf("each figure the median of %d runs\n", o.runs);
        const QString start = QStringLiteral("1403/01/01");
        const QString end =
            Db::scalar(db, QStringLiteral("SELECT end_date FROM r_year WHERE r_year = 1403")).toString();

        // The engine's bare grouped sum over the year's lines, timed in the
        // same run: what one reading of the year costs on this machine now.
        const double bare = Bench::timed([&] {
            QSqlQuery q =
                Db::exec(db,
                         QStringLiteral("SELECT moein, SUM(bedehkar), SUM(bestankar) FROM mas_doc WHERE r_year = ? "
                                        "GROUP BY moein"),
                         {Year});
            while (q.next()) {
            }
        });
        std::printf("%-52s %8.2f s  (for scale: a machine at rest reads it in about 0.2 s)\n",
                    "bare grouped sum of the year", bare);

        const auto wanted = [&](const char *figure) { return only.isEmpty() || only == QLatin1String(figure); };
        if (wanted("summary")) {
            std::list<TurnoverSummary::Result> results; // each run's, let go after the timing
            const double s = Bench::medianOf(
                o.runs, [&] { TurnoverSummary::compute(db, Year, start, end, results.emplace_back()); });
            figure("turnover summary, whole year", s, 1.0,
                   QStringLiteral("%1 rows, %2 vouchers listed")
                       .arg(results.back().summary.rowCount())
                       .arg(results.back().list.rowCount()));
        }

        for (const auto &[g, name, bound] :
             {std::tuple{LegalBooks::Granularity::Lines, "legal books, every line (granularity 0)",
                         postgres ? 30.0 : 20.0},
              std::tuple{LegalBooks::Granularity::General, "legal books, per general account (granularity 2)", 5.0}}) {
            if (!wanted("books"))
                break;
            LegalBooks::Request r;
            r.year = Year;
            r.fromDate = QStringLiteral("1403/12/01"); // the last month is printed
            r.toDate = end;
            r.settings.granularity = g;
            LegalBooks::Outcome books;
            std::list<LegalBooks::Print> prints; // each run's, let go after the timing
            const double t = Bench::medianOf(
                o.runs, [&] { books = LegalBooks::calculateRozname(db, r, {}, {}, &prints.emplace_back()); });
            figure(name, t, bound,
                   QStringLiteral("%1 rows written (%2 journal, %3 ledger), %4 journal pages, %5 rows printed")
                       .arg(books.journalRows + books.ledgerRows)
                       .arg(books.journalRows)
                       .arg(books.ledgerRows)
                       .arg(books.journalPages)
                       .arg(prints.back().rows.rowCount()));
        }

        if (wanted("correction")) {
            BalanceCorrection::Outcome c;
            const double t = Bench::medianOf(o.runs, [&] { c = BalanceCorrection::run(db, Year); });
            figure("balance correction, types agreeing", t, postgres ? 6.0 : 3.0,
                   QStringLiteral("%1 nodes, %2 lines retyped").arg(c.nodes).arg(c.linesRetyped));
        }
    } catch (const std::exception &e) {
        std::printf("failed: %s\n", e.what());
        return 1;
    }
    return over > 0 ? 1 : 0;
}
