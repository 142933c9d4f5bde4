// Benchmark of the follow-up list and of the transfer from another
// installation on the fiscal year that bench_reports generates (1,000,000
// lines over 20,000 detail accounts; run bench_reports first with the same
// database). Prints each figure, its bound and the ratio between them.
//
//   bench_followup                      SQLite file /tmp/lodrin_bench.db
//   bench_followup --sqlite FILE        another SQLite file
//   bench_followup --postgres           PostgreSQL database lodrin_bench on
//                                       the server of PGHOST, PGPORT and PGUSER
//   --runs N                            runs of the follow-up (median shown; 3)
//
// The follow-up writes the rows of user 1 in `sms`. The transfer reads a
// source of 1,000 marked vouchers of ten lines (the SQLite file FILE-source,
// or the PostgreSQL database lodrin_bench_source, made afresh each run) and
// copies them into the year, whose voucher numbers are all taken; the
// copies are deleted afterwards, so the year is put back.

#include "BenchSupport.h"
#include "followup/FollowUp.h"
#include "transfer/Transfer.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlQuery>
#include <cstdio>

namespace {

const QString Year = QStringLiteral("1403");
constexpr int SourceVouchers = 1000;
constexpr int LinesPerVoucher = 10;

void report(const char *name, double seconds, double bound, const QString &note)
{
    std::printf("%-48s %7.3f s  bound %5.2f s  ratio %4.2f  (%s)\n", name, seconds, bound, seconds / bound,
                qPrintable(note));
    std::fflush(stdout);
}

QSqlDatabase openSource(const Bench::Options &o)
{
    const QString name = QStringLiteral("lodrin_bench_source");
    Bench::Options s = o;
    if (o.postgres) {
        const QString host = qEnvironmentVariable("PGHOST", QStringLiteral("127.0.0.1"));
        const int port = qEnvironmentVariableIntValue("PGPORT") > 0 ? qEnvironmentVariableIntValue("PGPORT") : 5432;
        const QString user = qEnvironmentVariable("PGUSER", QStringLiteral("postgres"));
        {
            QSqlDatabase admin =
                Db::open(DataLink::postgres(host, port, QStringLiteral("postgres"), user), QStringLiteral("admin"));
            Db::exec(admin, QStringLiteral("DROP DATABASE IF EXISTS ") + name);
            Db::exec(admin, QStringLiteral("CREATE DATABASE ") + name);
        }
        Db::close(QStringLiteral("admin"));
        QSqlDatabase db = Db::open(DataLink::postgres(host, port, name, user), QStringLiteral("source"));
        Migrator::apply(db);
        return db;
    }
    const QString file = o.file + QStringLiteral("-source");
    QFile::remove(file);
    QSqlDatabase db = Db::open(DataLink::sqlite(file), QStringLiteral("source"));
    Migrator::apply(db);
    return db;
}

void fillSource(const QSqlDatabase &source)
{
    TransactionGuard tx(source);
    Db::BulkWriter heads(source, QStringLiteral("list_asnad"),
                         Bench::columns("r_year, sanad_no, flag, r_date, type_sanad"));
    Db::BulkWriter lines(source, QStringLiteral("mas_doc"),
                         Bench::columns("r_year, sanad_no, radif, r_date, moein, tafsily, tafsily2, tafsily3, name, "
                                        "bedehkar, bestankar, flag, type_sanad, T220, id"));
    qint64 id = 0;
    for (int v = 1; v <= SourceVouchers; ++v) {
        heads.add({Year, v, QStringLiteral("2"), QStringLiteral("1403/05/01"), 0});
        for (int r = 1; r <= LinesPerVoucher; ++r) {
            const bool debit = r <= LinesPerVoucher / 2;
            lines.add({Year, v, r, QStringLiteral("1403/05/01"), QStringLiteral("1001"),
                       QString::number(10000 + (v * 7 + r) % 40), QStringLiteral("00000"), QStringLiteral("00000"),
                       QStringLiteral("سطر منتقل شده %1").arg(r), debit ? qint64(1000000) : qint64(0),
                       debit ? qint64(0) : qint64(1000000), QStringLiteral("2"), 0, 1, ++id});
        }
    }
    heads.finish();
    lines.finish();
    tx.commit();
}

} // namespace

int main(int argc, char **argv)
{
    return Bench::run(
        argc, argv, "usage: bench_followup [--sqlite FILE | --postgres] [--runs N]", {}, [](Bench::Options &o) {
            bool over = false;
            QSqlDatabase db;
            if (!Bench::openGeneratedYear(o, db))
                return 1;

            // Every subsidiary account that carries detail accounts: the list
            // reaches all 20,000 of them.
            QStringList moeins;
            {
                QSqlQuery q = Db::exec(
                    db,
                    QStringLiteral("SELECT DISTINCT moein FROM tafsily_for_moein WHERE r_year = 1403 ORDER BY moein"));
                while (q.next())
                    moeins << q.value(0).toString();
            }
            FollowUp::Criteria c{moeins.join(QLatin1Char(',')), QStringLiteral("0"), FollowUp::Side::Any, {}, {}};
            std::vector<double> times;
            int listed = 0;
            for (int r = 0; r < o.runs; ++r)
                times.push_back(Bench::timed([&] {
                    listed =
                        int(FollowUp::prepare(db, Year, QStringLiteral("1"), c, QStringLiteral("1403/12/29")).size());
                }));
            const double prepare = Bench::median(times);
            report("follow-up: prepare over every detail account", prepare, 1.0,
                   QStringLiteral("%1 subsidiaries, %2 persons listed").arg(moeins.size()).arg(listed));
            over = over || prepare > 1.0;

            QSqlDatabase source = openSource(o);
            fillSource(source);
            const int largest =
                Db::scalar(db, QStringLiteral("SELECT MAX(sanad_no) FROM list_asnad WHERE r_year = '1403'")).toInt();
            Transfer::Result result;
            const double transfer =
                Bench::timed([&] { result = Transfer::run(db, source, Year, QStringLiteral("1")); });
            report("transfer: 1,000 marked vouchers of ten lines", transfer, 20.0,
                   QStringLiteral("%1 vouchers, %2 log lines").arg(result.vouchers).arg(result.log.size()));
            over = over || transfer > 20.0;
            {
                TransactionGuard tx(db);
                Db::exec(db, QStringLiteral("DELETE FROM mas_doc WHERE r_year = '1403' AND sanad_no > ?"), {largest});
                Db::exec(db, QStringLiteral("DELETE FROM list_asnad WHERE r_year = '1403' AND sanad_no > ?"),
                         {largest});
                Db::exec(db, QStringLiteral("DELETE FROM transfer_source WHERE r_year = '1403' AND local_number > ?"),
                         {largest});
                tx.commit();
            }
            source = QSqlDatabase();
            Db::close(QStringLiteral("source"));
            return over ? 1 : 0;
        });
}
