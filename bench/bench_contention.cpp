// Benchmark of writers on one SQLite file: several writer processes, each
// appending ten-line vouchers through the voucher-writing service at once.
// Prints, per writer, its longest wait for the write lock, and checks that
// every voucher got a number of its own.
//
//   bench_contention                 four writers, 200 vouchers each
//   --sqlite FILE                    the file (/tmp/lodrin_bench_contention.db), made anew
//   --writers N  --vouchers N
//
// (Run by itself with --writer FILE N for each writer process.)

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

QVector<Line> voucherLines(int seed)
{
    QVector<Line> lines;
    for (int k = 1; k <= 10; ++k) {
        Line l;
        l.radif = k;
        l.moein = (k <= 5 ? QStringLiteral("11") : QStringLiteral("21")) + QStringLiteral("%1").arg(1 + (seed + k) % 99, 2, 10, QLatin1Char('0'));
        l.tafsily = *detailCode(QString::number(1 + (seed * 7 + k) % 5000));
        l.name = QStringLiteral("شرح رديف %1").arg(k);
        (k <= 5 ? l.debit : l.credit) = Money::fromRials(1000 * (k <= 5 ? k : k - 5));
        lines << l;
    }
    return lines;
}

// One writer: prints "longest-wait-ms total-ms".
int writer(const QString &file, int vouchers, int id)
{
    double slowest = 0;
    QElapsedTimer all;
    all.start();
    {
        QSqlDatabase db = Db::open(DataLink::sqlite(file), QStringLiteral("writer"));
        VoucherService service(db, QString::number(id));
        for (int i = 0; i < vouchers; ++i) {
            Head h;
            h.year = Year;
            h.date = QStringLiteral("1402/10/01");
            h.description = QStringLiteral("سند %1").arg(id);
            QElapsedTimer t;
            t.start();
            TransactionGuard tx(db); // waits for the write lock
            slowest = std::max(slowest, t.nsecsElapsed() / 1e6);
            service.appendVoucher(h, voucherLines(id * 1000 + i));
            tx.commit();
        }
    }
    Db::close(QStringLiteral("writer"));
    std::printf("%.2f %.2f\n", slowest, all.nsecsElapsed() / 1e6);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QString file = QStringLiteral("/tmp/lodrin_bench_contention.db");
    int writers = 4;
    int vouchers = 200;
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--writer") && i + 3 < args.size())
            return writer(args[i + 1], args[i + 2].toInt(), args[i + 3].toInt());
        if (args[i] == QLatin1String("--sqlite") && i + 1 < args.size())
            file = args[++i];
        else if (args[i] == QLatin1String("--writers") && i + 1 < args.size())
            writers = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--vouchers") && i + 1 < args.size())
            vouchers = std::max(1, args[++i].toInt());
    }
    try {
        for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(file + suffix);
        {
            QSqlDatabase db = Db::open(DataLink::sqlite(file), QStringLiteral("setup"));
            Migrator::apply(db);
        }
        Db::close(QStringLiteral("setup"));

        std::vector<std::unique_ptr<QProcess>> processes;
        for (int w = 0; w < writers; ++w) {
            auto p = std::make_unique<QProcess>();
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--writer"), file, QString::number(vouchers), QString::number(w + 1)});
            processes.push_back(std::move(p));
        }
        std::printf("SQLite: %d writers, %d ten-line vouchers each\n", writers, vouchers);
        double worst = 0;
        for (size_t w = 0; w < processes.size(); ++w) {
            processes[w]->waitForFinished(-1);
            const QList<QByteArray> parts = processes[w]->readAllStandardOutput().trimmed().split(' ');
            const double slowest = parts.value(0).toDouble();
            worst = std::max(worst, slowest);
            std::printf("  writer %zu: longest wait %s ms, all its vouchers %s ms\n", w + 1, parts.value(0).constData(),
                        parts.value(1).constData());
        }
        QSqlDatabase db = Db::open(DataLink::sqlite(file), QStringLiteral("check"));
        const int stored = Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM list_asnad")).toInt();
        const int distinct = Db::scalar(db, QStringLiteral("SELECT COUNT(DISTINCT sanad_no) FROM list_asnad")).toInt();
        std::printf("  %d vouchers stored, %d numbers; longest wait %.2f ms (bound 1000 ms, ratio %.2f)\n", stored,
                    distinct, worst, worst / 1000);
        db = QSqlDatabase();
        Db::close(QStringLiteral("check"));
        return stored == writers * vouchers && distinct == stored ? 0 : 1;
    } catch (const DbError &e) {
        std::printf("database error: %s\n", qPrintable(e.text()));
        return 1;
    }
}
