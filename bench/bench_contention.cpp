// Benchmark of writers on one database: several writer processes, each
// appending ten-line vouchers through the voucher-writing service at once,
// while report processes compute the subsidiary trial balance in a loop.
// Prints, per writer, its longest save with its wait for the year's
// numbering (on SQLite the write lock), per report loop the runs it finished meanwhile, and
// checks that every voucher got a number of its own; exits non-zero when
// the longest wait is over its bound or a voucher or a number is missing.
//
//   bench_contention                 SQLite: four writers, 200 vouchers each
//   --sqlite FILE                    the file (/tmp/lodrin_bench_contention.db), made anew
//   --postgres                       PostgreSQL: eight writers; database
//                                    lodrin_bench_contention on the server of
//                                    PGHOST, PGPORT and PGUSER, made anew
//   --writers N  --vouchers N  --reports N (2)
//
// (Run by itself with --writer TARGET N ID for each writer process and
// --report TARGET ID STOPFILE for each report loop.)

#include "DataSet.h"
#include "TrialBalance.h"
#include "db/DataLink.h"
#include "db/Database.h"
#include "db/Migrator.h"
#include "vouchers/VoucherService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <memory>

using namespace Vouchers;

namespace {

const QString Year = QStringLiteral("1402");
const QString PgDatabase = QStringLiteral("lodrin_bench_contention");

// A target names the database: "sqlite:FILE" or "postgres:" (the server of
// PGHOST, PGPORT and PGUSER).
DataLink linkOf(const QString &target, const QString &database = PgDatabase)
{
    if (target.startsWith(QLatin1String("sqlite:")))
        return DataLink::sqlite(target.mid(7));
    const QString host = qEnvironmentVariable("PGHOST", QStringLiteral("127.0.0.1"));
    const int port = qEnvironmentVariableIntValue("PGPORT") > 0 ? qEnvironmentVariableIntValue("PGPORT") : 5432;
    return DataLink::postgres(host, port, database, qEnvironmentVariable("PGUSER", QStringLiteral("postgres")));
}

// The year with its general and subsidiary accounts, no vouchers.
void setUp(const QString &target)
{
    if (target.startsWith(QLatin1String("sqlite:"))) {
        for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(target.mid(7) + suffix);
    } else {
        {
            QSqlDatabase admin = Db::open(linkOf(target, QStringLiteral("postgres")), QStringLiteral("admin"));
            Db::exec(admin, QStringLiteral("DROP DATABASE IF EXISTS ") + PgDatabase);
            Db::exec(admin, QStringLiteral("CREATE DATABASE ") + PgDatabase);
        }
        Db::close(QStringLiteral("admin"));
    }
    {
        QSqlDatabase db = Db::open(linkOf(target), QStringLiteral("setup"));
        Migrator::apply(db);
        TransactionGuard tx(db);
        Db::exec(db,
                 QStringLiteral("INSERT INTO r_year (r_year, CoId, sharh, start_date, end_date) "
                                "VALUES (1402, 1, '1402', '1402/01/01', '1402/12/29')"));
        for (const QString &kol : {QStringLiteral("11"), QStringLiteral("21")}) {
            Db::exec(db, QStringLiteral("INSERT INTO kol (r_year, code, kol, mahiat) VALUES (?, ?, ?, 1)"),
                     {Year, kol, kol});
            for (int m = 1; m <= 99; ++m) {
                const QString code = kol + QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
                Db::exec(db, QStringLiteral("INSERT INTO moein (r_year, code, moein) VALUES (?, ?, ?)"),
                         {Year, code, code});
            }
        }
        tx.commit();
    }
    Db::close(QStringLiteral("setup"));
}

QVector<Line> voucherLines(int seed)
{
    QVector<Line> lines;
    for (int k = 1; k <= 10; ++k) {
        Line l;
        l.radif = k;
        l.moein = (k <= 5 ? QStringLiteral("11") : QStringLiteral("21")) +
            QStringLiteral("%1").arg(1 + (seed + k) % 99, 2, 10, QLatin1Char('0'));
        l.tafsily = *detailCode(QString::number(1 + (seed * 7 + k) % 5000));
        l.name = QStringLiteral("شرح رديف %1").arg(k);
        (k <= 5 ? l.debit : l.credit) = Money::fromRials(1000 * (k <= 5 ? k : k - 5));
        lines << l;
    }
    return lines;
}

// One writer: prints "longest-save-ms total-ms".
int writer(const QString &target, int vouchers, int id)
{
    double slowest = 0;
    QElapsedTimer all;
    all.start();
    {
        QSqlDatabase db = Db::open(linkOf(target), QStringLiteral("writer"));
        VoucherService service(db, QString::number(id));
        for (int i = 0; i < vouchers; ++i) {
            Head h;
            h.year = Year;
            h.date = QStringLiteral("1402/10/01");
            h.description = QStringLiteral("سند %1").arg(id);
            // The whole save, its wait for the numbering included (an upper
            // bound of the wait: the lines are written before the lock).
            QElapsedTimer t;
            t.start();
            service.appendVoucher(h, voucherLines(id * 1000 + i));
            slowest = std::max(slowest, t.nsecsElapsed() / 1e6);
        }
    }
    Db::close(QStringLiteral("writer"));
    std::printf("%.2f %.2f\n", slowest, all.nsecsElapsed() / 1e6);
    return 0;
}

// One report loop: the subsidiary trial balance of the whole year again and
// again until the stop file appears; prints "runs slowest-ms".
int reportLoop(const QString &target, int id, const QString &stopFile)
{
    int runs = 0;
    double slowest = 0;
    {
        QSqlDatabase db = Db::open(linkOf(target), QStringLiteral("report"));
        TrialBalance::Input in;
        in.mode = 2;
        in.fromDate = QStringLiteral("1402/01/01");
        in.toDate = QStringLiteral("1402/12/29");
        in.fromKol = QStringLiteral("11");
        in.toKol = QStringLiteral("21");
        const TrialBalance::Request r = TrialBalance::check(in, Year, 100 + id, in.fromDate);
        while (!QFile::exists(stopFile)) {
            QElapsedTimer t;
            t.start();
            TrialBalance::mohasebeh(db, r);
            slowest = std::max(slowest, t.nsecsElapsed() / 1e6);
            ++runs;
        }
    }
    Db::close(QStringLiteral("report"));
    std::printf("%d %.2f\n", runs, slowest);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QString file = QStringLiteral("/tmp/lodrin_bench_contention.db");
    bool postgres = false;
    int writers = 0;
    int vouchers = 200;
    int reports = 2;
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--writer") && i + 3 < args.size())
            return writer(args[i + 1], args[i + 2].toInt(), args[i + 3].toInt());
        if (args[i] == QLatin1String("--report") && i + 3 < args.size())
            return reportLoop(args[i + 1], args[i + 2].toInt(), args[i + 3]);
        if (args[i] == QLatin1String("--sqlite") && i + 1 < args.size())
            file = args[++i];
        else if (args[i] == QLatin1String("--postgres"))
            postgres = true;
        else if (args[i] == QLatin1String("--writers") && i + 1 < args.size())
            writers = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--vouchers") && i + 1 < args.size())
            vouchers = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--reports") && i + 1 < args.size())
            reports = std::max(0, args[++i].toInt());
    }
    if (writers == 0)
        writers = postgres ? 8 : 4;
    const double bound = postgres ? 300 : 1000;
    const QString target = postgres ? QStringLiteral("postgres:") : QStringLiteral("sqlite:") + file;
    const QString stopFile =
        (postgres ? QStringLiteral("/tmp/lodrin_bench_contention_pg") : file) + QStringLiteral(".stop");
    try {
        setUp(target);
        QFile::remove(stopFile);
        const auto start = [](const QStringList &arguments) {
            auto p = std::make_unique<QProcess>();
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p->start(QCoreApplication::applicationFilePath(), arguments);
            return p;
        };
        std::vector<std::unique_ptr<QProcess>> loops, processes;
        for (int r = 0; r < reports; ++r)
            loops.push_back(start({QStringLiteral("--report"), target, QString::number(r + 1), stopFile}));
        for (int w = 0; w < writers; ++w)
            processes.push_back(
                start({QStringLiteral("--writer"), target, QString::number(vouchers), QString::number(w + 1)}));
        std::printf("%s: %d writers, %d ten-line vouchers each; %d subsidiary trial balance loops\n",
                    postgres ? "PostgreSQL" : "SQLite", writers, vouchers, reports);
        double worst = 0;
        for (size_t w = 0; w < processes.size(); ++w) {
            processes[w]->waitForFinished(-1);
            const QList<QByteArray> parts = processes[w]->readAllStandardOutput().trimmed().split(' ');
            const double slowest = parts.value(0).toDouble();
            worst = std::max(worst, slowest);
            std::printf("  writer %zu: longest save with its wait %s ms, all its vouchers %s ms\n", w + 1,
                        parts.value(0).constData(), parts.value(1).constData());
        }
        QFile stop(stopFile);
        stop.open(QIODevice::WriteOnly);
        stop.close();
        bool looped = true;
        for (size_t r = 0; r < loops.size(); ++r) {
            loops[r]->waitForFinished(-1);
            const QList<QByteArray> parts = loops[r]->readAllStandardOutput().trimmed().split(' ');
            looped = looped && parts.value(0).toInt() > 1;
            std::printf("  report loop %zu: %s runs meanwhile, slowest %s ms\n", r + 1, parts.value(0).constData(),
                        parts.value(1).constData());
        }
        QFile::remove(stopFile);
        QSqlDatabase db = Db::open(linkOf(target), QStringLiteral("check"));
        const int stored = Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM list_asnad")).toInt();
        const int distinct = Db::scalar(db, QStringLiteral("SELECT COUNT(DISTINCT sanad_no) FROM list_asnad")).toInt();
        const int lines = Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM mas_doc")).toInt();
        std::printf("  %d vouchers stored, %d numbers, %d lines; longest wait %.2f ms (bound %.0f ms, ratio %.2f)\n",
                    stored, distinct, lines, worst, bound, worst / bound);
        db = QSqlDatabase();
        Db::close(QStringLiteral("check"));
        return stored == writers * vouchers && distinct == stored && lines == stored * 10 && looped && worst <= bound
            ? 0
            : 1;
    } catch (const DbError &e) {
        std::printf("database error: %s\n", qPrintable(e.text()));
        return 1;
    }
}
