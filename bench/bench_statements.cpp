// Benchmark of the financial statements: a statement of 40 rows with 100
// account terms over the year that bench_reports generates (1,000,000 lines
// over 2,000 subsidiary accounts) and a copy of it as the year before.
// Prints the figure, its bound and the ratio between them.
//
//   bench_statements                   SQLite file /tmp/lodrin_bench.db
//   bench_statements --sqlite FILE     another SQLite file
//   bench_statements --postgres        PostgreSQL database lodrin_bench on the
//                                      server of PGHOST, PGPORT and PGUSER
//   --runs N                           runs (median shown; 3)
//
// Run bench_reports on the same database first: it generates the year. The
// copy as the year before is made once and kept.

#include "BenchSupport.h"
#include "statements/FinancialStatements.h"

#include <QCoreApplication>
#include <cstdio>
#include <vector>

namespace {

constexpr int StatementCode = 1;

void copyLastYear(const QSqlDatabase &db)
{
    if (Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM r_year WHERE r_year = 1402")).toInt() > 0)
        return;
    std::printf("copying the year as 1402 (once) ...\n");
    std::fflush(stdout);
    TransactionGuard guard(db);
    Db::exec(db,
             QStringLiteral("INSERT INTO r_year (r_year, CoId, sharh, start_date, end_date) "
                            "VALUES (1402, 1, 'سال مالي 1402', '1402/01/01', '1402/12/29')"));
    // SQLite keeps each line's state group beside its state (PostgreSQL
    // computes it): it is copied with the state.
    const QString group = Db::isPostgres(db) ? QString() : QStringLiteral(", state_group");
    Db::exec(db,
             QStringLiteral(
                 "INSERT INTO mas_doc (r_year, sanad_no, radif, r_date, tafsily, moein, bedehkar, bestankar, flag, "
                 "type_sanad, id%1) SELECT '1402', sanad_no, radif, '1402' || substr(r_date, 5), tafsily, moein, "
                 "bedehkar, bestankar, flag, type_sanad, id + 100000000%1 FROM mas_doc WHERE r_year = '1403'")
                 .arg(group));
    guard.commit();
    Db::exec(db, Db::isPostgres(db) ? QStringLiteral("VACUUM ANALYZE mas_doc") : QStringLiteral("ANALYZE"));
    Bench::writeOut(db);
}

// 30 account rows of three or four terms (100 in all) over general and
// subsidiary accounts of both halves, and 10 rows adding up earlier rows.
void defineStatement(const QSqlDatabase &db)
{
    TransactionGuard guard(db);
    Db::exec(db, QStringLiteral("DELETE FROM rize_sorat_mali WHERE code_sorat_mali = ?"), {StatementCode});
    int terms = 0;
    for (int r = 1; r <= 40; ++r) {
        QString formula;
        const bool accounts = r <= 30;
        if (accounts) {
            const int count = r <= 10 ? 4 : 3;
            for (int t = 0; t < count; ++t, ++terms) {
                const int general = 10 + (r + t * 7) % 40;
                formula += t == 0
                    ? QString::number(general) + QStringLiteral("+")
                    : QStringLiteral("%1%2").arg(general * 100 + 1 + (r * 3 + t) % 50).arg(t % 2 ? u'-' : u'+');
            }
        } else {
            formula = QStringLiteral("%1+%2+%3-").arg(r - 30).arg(r - 28).arg(r - 20);
        }
        Db::exec(
            db,
            QStringLiteral(
                "INSERT INTO rize_sorat_mali (code_sorat_mali, radif, name, zarib, formol, r_right, r_left, sum_radif) "
                "VALUES (?,?,?,1,?,?,?,?)"),
            {StatementCode, r, QStringLiteral("رديف %1").arg(r), formula, r % 2 == 1, r % 2 == 0, accounts});
    }
    guard.commit();
    std::printf("statement: 40 rows, %d account terms\n", terms);
}

} // namespace

int main(int argc, char **argv)
{
    return Bench::run(
        argc, argv, "usage: bench_statements [--sqlite FILE | --postgres] [--runs N]", {}, [](Bench::Options &o) {
            const int runs = o.runs;
            QSqlDatabase db = Bench::open(o);
            std::printf("database: %s\n", qPrintable(Bench::where(o)));
            if (Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM mas_doc WHERE r_year = '1403'")).toInt() == 0) {
                std::printf("no generated year: run bench_reports on this database first\n");
                return 1;
            }
            copyLastYear(db);
            defineStatement(db);
            const FinancialStatements::Request request{StatementCode, QStringLiteral("1403"), QStringLiteral("1402"),
                                                       QStringLiteral("bench")};
            std::vector<double> times;
            qsizetype lines = 0;
            for (int i = 0; i < runs; ++i)
                times.push_back(Bench::timed([&] { lines = FinancialStatements::compute(db, request).size(); }));
            const double m = Bench::median(times);
            const double bound = 1.0;
            std::printf("%-52s %7.3f s  bound %.1f s  ratio %.2f  (%lld lines)\n",
                        "statement of 40 rows, this year and last year", m, bound, m / bound,
                        static_cast<long long>(lines));
            return m <= bound ? 0 : 1;
        });
}
