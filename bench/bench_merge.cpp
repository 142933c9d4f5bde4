// Benchmark of the opening voucher, the bulk confirmation and the
// detail-account inquiry on the year bench_reports generates (100,000
// vouchers, 1,000,000 lines). Prints each figure, its bound and the ratio;
// exits non-zero when a figure is over its bound. The two lists are the
// median of their runs; the writes, which change the year, are timed once.
//
//   bench_merge                      SQLite file /tmp/lodrin_bench.db
//   bench_merge --sqlite FILE        another SQLite file
//   bench_merge --postgres           PostgreSQL database lodrin_bench on the
//                                    server of PGHOST, PGPORT and PGUSER
//   --runs N                         runs of each list (3)
//
// Run bench_reports on the same database first: it makes the year. This
// program changes the year for its runs (every general account permanent,
// 20,000 vouchers temporary, a next year) and puts it back afterwards. On
// SQLite it also times the planner statistics the program gathers at opening.

#include "BenchSupport.h"
#include "inquiry/DetailInquiry.h"
#include "vouchers/OpeningVoucher.h"
#include "vouchers/VoucherSearch.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <cstdio>
#include <functional>
#include <list>

namespace {

const QString Year = QStringLiteral("1403");
const QString NextYear = QStringLiteral("1404");
constexpr int OpeningNumber = 2;

// The states bench_reports gives its vouchers.
const QString GeneratedFlag =
    QStringLiteral("CASE WHEN sanad_no <= 80000 OR sanad_no = 100000 THEN '4' WHEN sanad_no <= 95000 THEN '3' "
                   "WHEN sanad_no <= 99000 OR sanad_no % 2 = 1 THEN '2' ELSE '1' END");

int over = 0; // figures over their bound

void report(const char *name, double seconds, double bound, const QString &note)
{
    if (seconds > bound)
        ++over;
    std::printf("%-44s %7.3f s  bound %5.1f s  ratio %.2f  (%s)\n", name, seconds, bound, seconds / bound,
                qPrintable(note));
    std::fflush(stdout);
}

void restore(const QSqlDatabase &db)
{
    TransactionGuard tx(db);
    Db::exec(db, QStringLiteral("DELETE FROM mas_doc WHERE r_year = ?"), {NextYear});
    Db::exec(db, QStringLiteral("DELETE FROM list_asnad WHERE r_year = ?"), {NextYear});
    Db::exec(db, QStringLiteral("DELETE FROM TreeHesabyear WHERE r_year = ?"), {NextYear.toInt()});
    Db::exec(db, QStringLiteral("DELETE FROM r_year WHERE r_year = ?"), {NextYear.toInt()});
    Db::exec(db, QStringLiteral("UPDATE kol SET TYPE_KOL = NULL WHERE r_year = ?"), {Year});
    // Only the rows whose state was changed are written back.
    for (const char *table : {"list_asnad", "mas_doc"})
        Db::exec(db,
                 QStringLiteral("UPDATE %1 SET flag = %2 WHERE r_year = ? AND COALESCE(flag, '') <> %2")
                     .arg(QLatin1String(table), GeneratedFlag),
                 {Year});
    tx.commit();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Bench::Options o;
    if (!Bench::parseArguments(app.arguments(), o, "usage: bench_merge [--sqlite FILE | --postgres] [--runs N]"))
        return 2;
    const bool postgres = o.postgres;
    try {
        QSqlDatabase db;
        if (!Bench::openGeneratedYear(o, db))
            return 1;
        restore(db); // a run cut short leaves its changes
        {
            TransactionGuard tx(db);
            Db::exec(db,
                     QStringLiteral("INSERT INTO r_year (r_year, CoId, sharh, start_date, end_date) VALUES (?, 1, ?, "
                                    "'1404/01/01', '1404/12/29')"),
                     {NextYear.toInt(), QStringLiteral("سال مالي 1404")});
            Db::exec(db, QStringLiteral("UPDATE kol SET TYPE_KOL = 2 WHERE r_year = ?"), {Year});
            // 20,000 temporary vouchers: 75,001 to 95,000.
            Db::exec(
                db,
                QStringLiteral(
                    "UPDATE list_asnad SET flag = '2' WHERE r_year = ? AND sanad_no > 75000 AND sanad_no <= 95000"),
                {Year});
            Db::exec(db,
                     QStringLiteral(
                         "UPDATE mas_doc SET flag = '2' WHERE r_year = ? AND sanad_no > 75000 AND sanad_no <= 95000"),
                     {Year});
            Db::exec(
                db,
                QStringLiteral("UPDATE list_asnad SET flag = '3' WHERE r_year = ? AND flag = '2' AND sanad_no > 95000"),
                {Year});
            Db::exec(
                db,
                QStringLiteral("UPDATE mas_doc SET flag = '3' WHERE r_year = ? AND flag = '2' AND sanad_no > 95000"),
                {Year});
            tx.commit();
        }
        // The setup rewrote a quarter of the year's lines at once; an office's
        // temporary vouchers were written over weeks and their old row
        // versions long cleared by the server. Without this the confirmation
        // pays for clearing the setup's 245,000 dead versions from every
        // index of the line table (PostgreSQL).
        Db::exec(db, postgres ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"));

        if (!postgres)
            std::printf("(the database file read into memory first: %.1f s)\n", Bench::readIntoMemory(o.file));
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
        std::printf("%-44s %7.3f s  (for scale: a machine at rest reads it in about %.1f s)\n",
                    "bare grouped sum of the year", bare, postgres ? 0.13 : 0.2);

        std::list<QVector<Vouchers::OpeningRow>> lists; // each run's, let go after the timing
        const double list = Bench::medianOf(o.runs, [&] { lists.push_back(Vouchers::openingRows(db, Year)); });
        const QVector<Vouchers::OpeningRow> rows = lists.back();
        lists.clear();
        report("opening voucher: list", list, 1.0, QStringLiteral("%1 pairs").arg(rows.size()));
        const double write = Bench::timed([&] {
            Vouchers::createOpeningVoucher(
                db, Year, QStringLiteral("1"), rows,
                {QStringLiteral("نقل از سال مالي قبل"), QString::number(OpeningNumber), QStringLiteral("1404/01/01")});
        });
        report("opening voucher: written", write, postgres ? 6.0 : 3.0,
               QStringLiteral("%1 lines")
                   .arg(Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM mas_doc WHERE r_year = ?"), {NextYear})
                            .toInt()));
        const int temporary =
            Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM list_asnad WHERE r_year = ? AND flag = '2'"), {Year})
                .toInt();
        const double confirm = Bench::timed([&] { Vouchers::confirmAllTemporary(db, Year); });
        report("bulk confirmation", confirm, postgres ? 6.0 : 3.0,
               QStringLiteral("%1 temporary vouchers").arg(temporary));
        std::list<QVector<DetailInquiry::MoeinRow>> inquiries;
        const double inquiry =
            Bench::medianOf(o.runs, [&] { inquiries.push_back(DetailInquiry::moeinsOfDetail(db, Year, 10020)); });
        const QVector<DetailInquiry::MoeinRow> &moeins = inquiries.back();
        report("detail-account inquiry: list", inquiry, 0.3,
               QStringLiteral("%1 subsidiary accounts").arg(moeins.size()));
        restore(db);
        if (!postgres) {
            // The statistics the program gathers when it opens a file that
            // has none, against the engine's own ANALYZE of the whole file.
            // The small tables' statistics are gathered again afterwards, for
            // the other programs that read this file.
            const double bareAnalyze = Bench::timed([&] { Db::exec(db, QStringLiteral("ANALYZE")); });
            Db::exec(db, QStringLiteral("DELETE FROM sqlite_stat1"));
            QStringList analysed;
            const double opening = Bench::timed([&] { analysed = Db::refreshPlannerStatistics(db); });
            std::printf("%-44s %7.3f s  (no bound; ANALYZE of the file %.3f s, ratio %.2f; %lld tables)\n",
                        "planner statistics at opening", opening, bareAnalyze, opening / bareAnalyze,
                        static_cast<long long>(analysed.size()));
            Db::exec(db, QStringLiteral("ANALYZE"));
        }
    } catch (const std::exception &e) {
        std::printf("failed: %s\n", e.what());
        return 1;
    }
    return over ? 1 : 0;
}
