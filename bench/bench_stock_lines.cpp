// Benchmark of stock-document line entry: an issue line saved with its
// negative-stock control (the item's year replayed by date inside the
// line's transaction, under the item's lock), for an item that already has
// 2,000 lines in the year among 20,000 lines of other items. Prints the
// median and slowest save, the bound and the ratio; exits non-zero when
// the median is over the bound (10 ms on SQLite, 20 ms on PostgreSQL).
//
//   bench_stock_lines                 SQLite file /tmp/lodrin_bench.db (made anew)
//   --sqlite FILE                     another SQLite file (made anew)
//   --postgres                        database lodrin_bench_stock on PGHOST, PGPORT, PGUSER
//   --runs N                          lines saved (default 50)

#include "BenchSupport.h"
#include "documents/StockDocuments.h"
#include "documents/StockLines.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

namespace {

const QString Year = QStringLiteral("1403");
constexpr qint64 Item = 1000001;

using Bench::say;

QString date(int i)
{
    return QStringLiteral("1403/%1/%2")
        .arg(1 + i % 6, 2, 10, QLatin1Char('0'))
        .arg(1 + i % 28, 2, 10, QLatin1Char('0'));
}

void generate(const QSqlDatabase &db)
{
    for (const char *table : {"inout", "list_inout", "kala", "inout_setting", "anbar", "mojodi_error"})
        Db::exec(db, QStringLiteral("DELETE FROM ") + QLatin1String(table));
    TransactionGuard tx(db);
    Db::exec(db, QStringLiteral("INSERT INTO anbar (code, name) VALUES (1, 'انبار')"));
    Db::exec(
        db,
        QStringLiteral("INSERT INTO inout_setting (anbar, code, name, coefficient, type, type_price, tafsily) VALUES "
                       "(1, 11, 'رسيد', 1, 0, 0, ?), (1, 31, 'حواله', -1, 0, 0, ?)"),
        {false, false});
    Db::BulkWriter items(db, QStringLiteral("kala"), Bench::columns("r_year, anbar, code, name, fqty, eqty"));
    for (int i = 0; i < 11; ++i)
        items.add({Year, 1, Item + i, QStringLiteral("کالا %1").arg(i), 1000000.0, 1000000.0});
    items.finish();
    Db::BulkWriter heads(db, QStringLiteral("list_inout"),
                         Bench::columns("r_year, anbar, type, sanad_no, r_date, flag"));
    Db::BulkWriter lines(
        db, QStringLiteral("inout"),
        Bench::columns("r_year, anbar, type, sanad_no, radif, r_date, code, tedad, fi, mablagh_kol, flag"));
    // 2,200 documents of ten lines: each holds one line of each of the 11
    // items but the first document's own, so the measured item has 2,000.
    int number[2] = {0, 0};
    for (int d = 0; d < 2000; ++d) {
        const int type = d % 2 ? 31 : 11;
        const int n = ++number[d % 2];
        const QString on = date(d);
        heads.add({Year, 1, type, n, on, 1});
        for (int r = 0; r < 11; ++r)
            lines.add({Year, 1, type, n, r + 1, on, Item + r, 1.0, qlonglong(10000000), qlonglong(10000000), 1});
    }
    heads.finish();
    lines.finish();
    Db::exec(db,
             QStringLiteral(
                 "INSERT INTO list_inout (r_year, anbar, type, sanad_no, r_date, flag) VALUES (?, 1, 31, ?, ?, 1)"),
             {Year, number[1] + 1, QStringLiteral("1403/07/01")});
    tx.commit();
}

} // namespace

int main(int argc, char **argv)
{
    return Bench::run(
        argc, argv, "bench_stock_lines [--sqlite FILE | --postgres] [--runs N]", {.runs = 50}, [](Bench::Options &o) {
            const QString pgName = QStringLiteral("lodrin_bench_stock");
            if (!o.postgres)
                QFile::remove(o.file);
            QSqlDatabase db = Bench::open(o, pgName, true);
            say(QStringLiteral("bench_stock_lines on %1").arg(Bench::where(o, pgName)));
            say(QStringLiteral("  generating 22,000 stock lines (2,000 of the measured item)..."));
            generate(db);
            const StockDocuments::TypeConfig issue = StockDocuments::loadType(db, 1, 31);
            const int document = StockDocuments::lastNumber(db, Year, 1, 31);
            std::vector<double> ms;
            for (int i = 0; i < o.runs; ++i) {
                StockLines::LineInput in;
                in.key = {Year, 1, 31, document};
                in.date = QStringLiteral("1403/07/01");
                in.itemCode = QString::number(Item);
                in.quantity = QStringLiteral("1");
                in.price = QStringLiteral("1,000");
                in.user = QStringLiteral("1");
                StockLines::Saved saved;
                ms.push_back(Bench::timed([&] { saved = StockLines::saveLine(db, issue, in, true); }) * 1000);
                if (saved.outcome != StockLines::Outcome::Saved) {
                    say(QStringLiteral("  the line was not saved"));
                    return 1;
                }
            }
            const double bound = o.postgres ? 20 : 10;
            const double median = Bench::median(ms);
            say(QStringLiteral(
                    "  issue line saved with its negative-stock control: %1 ms median, %2 ms slowest of %3 (bound %4 ms, ratio %5)")
                    .arg(median, 0, 'f', 2)
                    .arg(*std::max_element(ms.begin(), ms.end()), 0, 'f', 2)
                    .arg(o.runs)
                    .arg(bound, 0, 'f', 0)
                    .arg(median / bound, 0, 'f', 2));
            return median > bound ? 1 : 0;
        });
}
