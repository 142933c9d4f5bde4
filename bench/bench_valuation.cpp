// Benchmark of the stock valuation on a generated warehouse year: 5,000
// items, 20,000 documents and 200,000 lines (half of them issues). Times the
// check, the run with its voucher and the undo of that run, and the
// confirmation of a 100-line document into a day's voucher of 5,000 lines.
// The run's voucher must balance and carry exactly the value of the issues.
// Prints each figure, its bound and the ratio between them; exits non-zero
// when a figure is over its bound or a result is wrong.
//
//   bench_valuation [--sqlite FILE | --postgres] [--runs N]
//
// The year is generated afresh on each start.

#include "BenchSupport.h"
#include "DayVoucher.h"

#include "valuation/StockConfirmation.h"
#include "valuation/Valuation.h"
#include "vouchers/VoucherService.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Fills two warehouses and measures a different job on each. On warehouse 1 each round goes
// through preparation, check, run and undo in that order; the undo lets the next round start from
// the same state and use the same voucher number. The run's voucher is compared with issueValue(),
// which adds up the issues from the unit costs stored on their lines. On warehouse 2 one document
// is confirmed and recalled in turn. A wrong result ends the program at once, while a figure over
// its bound is counted and reported at the end.
const QString Year = QStringLiteral("1403");
const QString User = QStringLiteral("1");
// Documents times LinesPerDocument gives the 200,000 lines, so each item has 40 of them.
constexpr int Items = 5000;
constexpr int Documents = 20000; // half receipts, half issues
constexpr int LinesPerDocument = 10;
// Number given to the run's voucher in every round. It can be used again because the undo comes
// before the next run.
constexpr int VoucherNumber = 900000;

using Bench::say;

void generate(const QSqlDatabase &db)
{
    // Whole tables are emptied, whatever the year or warehouse, so the database must belong to the
    // benchmark alone.
    for (const char *t : {"inout", "list_inout", "kala", "kala_group", "inout_setting", "anbar", "mas_doc",
                          "list_asnad", "error", "TreeHesabyear"})
        Db::exec(db, QStringLiteral("DELETE FROM ") + QLatin1String(t));
    TransactionGuard tx(db);
    // Warehouse 1 holds the year to be valued. Warehouse 2 has just the document to be confirmed,
    // which keeps that document out of the valuation.
    Db::exec(
        db,
        QStringLiteral("INSERT INTO anbar (code, name, moeinbes, moeinbed7, moeinbed8, moeinbed9, moeinBedVaredeh) "
                       "VALUES (1, 'مرکزي', 1301, 8101, 8201, 8301, 2101)"));
    Db::exec(
        db,
        QStringLiteral("INSERT INTO anbar (code, name, moeinbes, moeinbed7, moeinbed8, moeinbed9, moeinBedVaredeh) "
                       "VALUES (2, 'فرعي', 1301, 8101, 8201, 8301, 2101)"));
    // Both warehouses get the same two document types: 11 with coefficient 1, debiting 1301 and
    // crediting 2101, and 31 with coefficient -1, debiting 8101 and crediting 1301. Both sides use
    // the same formula, so a document's posting balances.
    for (int w : {1, 2}) {
        Db::exec(
            db,
            QStringLiteral("INSERT INTO inout_setting (anbar, code, name, type, coefficient, type_price, moeinbed1, "
                           "formolbed1, taf1bed1, moeinbes1, formolbes1, taf1bes1) VALUES (?, 11, 'رسيد', 0, 1, 0, "
                           "1301, 'mablagh_kol', 'k', 2101, 'mablagh_kol', 't')"),
            {w});
        Db::exec(
            db,
            QStringLiteral("INSERT INTO inout_setting (anbar, code, name, type, coefficient, type_price, moeinbed1, "
                           "formolbed1, moeinbes1, formolbes1) VALUES (?, 31, 'حواله', 0, -1, -1, 8101, "
                           "'mablagh_kol', 1301, 'mablagh_kol')"),
            {w});
    }
    Db::exec(db, QStringLiteral("INSERT INTO kala_group (r_year, anbar, code, name) VALUES (1403, 1, 10, 'گروه')"));
    {
        Db::BulkWriter items(db, QStringLiteral("kala"),
                             Bench::columns("r_year, anbar, code, name, tafsil, fqty, famt"));
        // Each item starts with 10,000 units worth 997 to 1,003 rials apiece. Its 40 lines take
        // out 3.5 units each at the most, 140 in all, so the issues can't exhaust the stock and
        // block the run.
        for (int i = 0; i < Items; ++i)
            items.add({Year, 1, 1000001LL + i, QStringLiteral("کالا %1").arg(i), 100 + i % 1000, 10000.0,
                       Money::fromRials(10000LL * (997 + i % 7)).toDb()});
        items.finish();
    }
    // Heads and lines are written side by side, and both writers are finished before the commit.
    Db::BulkWriter heads(db, QStringLiteral("list_inout"),
                         Bench::columns("r_year, anbar, type, sanad_no, r_date, flag"));
    Db::BulkWriter lines(db, QStringLiteral("inout"),
                         Bench::columns("r_year, anbar, type, sanad_no, radif, r_date, code, sharh, tedad, fi, "
                                        "mablagh_kol, mablaghG, moein, moeinbes, flag"));
    int lineNo = 0;
    for (int d = 0; d < Documents; ++d) {
        const bool receipt = d % 2 == 0;
        const int type = receipt ? 11 : 31;
        // Receipts and issues are numbered separately from 1 to 10,000: d = 0 is receipt 1 and d =
        // 1 is issue 1. The type keeps them apart.
        const int number = d / 2 + 1;
        // Dates rise with d over day indexes 0 to 335, so numbers and dates run in the same order
        // within each type.
        const QString date = Bench::dayOfYear(d * 336 / Documents);
        heads.add({Year, 1, type, number, date, 2});
        for (int r = 1; r <= LinesPerDocument; ++r) {
            // Two lines in a row share an item, so a ten-line document has five items, each twice.
            // After 10,000 lines the items start over.
            const qint64 item = 1000001LL + (lineNo++ / 2) % Items;
            // Receipts have whole quantities from 3 to 6. Issues go from 1 to 3.5, with halves on
            // odd lines, so that rounding of the line value is exercised.
            const double qty = receipt ? 3 + r % 4 : 1 + r % 3 + 0.5 * (r % 2);
            const qint64 fi = 900 + (number * 7 + r) % 300;
            const Money amount = Money::fromRials(fi).multipliedHalfEven(qty);
            // Issues are written with NULL price and amounts, since their cost is what the run has
            // to find. The NULLs have an integer type to suit the money columns.
            lines.add({Year, 1, type, number, r, date, item, QStringLiteral("شرح"), qty,
                       receipt ? Money::fromRials(fi).toDb() : QVariant(QMetaType(QMetaType::LongLong)),
                       receipt ? amount.toDb() : QVariant(QMetaType(QMetaType::LongLong)),
                       receipt ? amount.toDb() : QVariant(QMetaType(QMetaType::LongLong)), 8101, 1301, 1});
        }
    }
    heads.finish();
    lines.finish();
    // A day's voucher of 5,000 lines and a 100-line document of warehouse 2.
    Bench::appendDayVoucher(db, User, Year, QStringLiteral("1403/06/01"), QStringLiteral("1301"),
                            QStringLiteral("2101"), QStringLiteral("2"));
    Db::exec(
        db,
        QStringLiteral("INSERT INTO kala (r_year, anbar, code, name, tafsil) VALUES ('1403', 2, 1000001, 'کالا', 5)"));
    Db::exec(db,
             QStringLiteral("INSERT INTO list_inout (r_year, anbar, type, sanad_no, r_date, flag) VALUES "
                            "('1403', 2, 11, 1, '1403/06/01', 1)"));
    // 100 lines of 2 units at 50 rials, 100 rials each and 10,000 in all. So few rows need no bulk
    // writer.
    for (int r = 1; r <= 100; ++r)
        Db::exec(
            db,
            QStringLiteral("INSERT INTO inout (r_year, anbar, type, sanad_no, radif, r_date, code, sharh, tedad, fi, "
                           "mablagh_kol, tafsil, flag) VALUES ('1403', 2, 11, 1, ?, '1403/06/01', 1000001, 'شرح', "
                           "2, ?, ?, '00007', 1)"),
            {r, Money::fromRials(50).toDb(), Money::fromRials(100).toDb()});
    tx.commit();
}

/// The value of the run's issues: each quantity times its unit cost, rounded.
Money issueValue(const QSqlDatabase &db)
{
    Money total;
    // Type 31 is the only one above 29 here. Lines are generated with flag 1, so those with flag 3
    // are the ones the run has handled; before a run or after its undo the sum would be zero.
    QSqlQuery q =
        Db::exec(db, QStringLiteral("SELECT tedad, fig FROM inout WHERE anbar = 1 AND type > 29 AND flag = 3"));
    // Each line is rounded before it is added, as in the voucher. Two lines of 2.5 units at 999
    // rials give 2,498 each, 4,996 together, where rounding their sum once would give 4,995.
    while (q.next())
        total += Valuation::lineValue(q.value(0).toDouble(), Money::fromDb(q.value(1)));
    return total;
}

} // namespace

int main(int argc, char **argv)
{
    return Bench::run(
        argc, argv, "bench_valuation [--sqlite FILE | --postgres] [--runs N]",
        {.file = QStringLiteral("/tmp/lodrin_bench_valuation.db")}, [](Bench::Options &o) {
            QSqlDatabase db = Bench::open(o, QStringLiteral("lodrin_bench_valuation"), true);
            say(QStringLiteral("bench_valuation on ") + Bench::where(o, QStringLiteral("lodrin_bench_valuation")));
            const double genTime = Bench::timed([&] { generate(db); });
            say(QStringLiteral("generated %1 items, %2 documents, %3 lines in %4 s")
                    .arg(Items)
                    .arg(Documents)
                    .arg(Documents * LinesPerDocument)
                    .arg(genTime, 0, 'f', 1));
            // The engine's bare grouped sum over the year's lines: what one reading
            // of them costs on this machine now, to judge the figures against load.
            auto bare = [&] {
                return Bench::timed([&] {
                    QSqlQuery q =
                        Db::exec(db,
                                 QStringLiteral("SELECT code, SUM(tedad), SUM(mablagh_kol) FROM inout WHERE r_year = ? "
                                                "AND anbar = 1 GROUP BY code"),
                                 {Year});
                    // The rows are read to the end although nothing is done with them, because
                    // SQLite computes a result as it is fetched and the time would otherwise be
                    // too short.
                    while (q.next()) {
                    }
                });
            };
            say(QStringLiteral("bare grouped sum of the year's lines: %1 s").arg(bare(), 0, 'f', 3));
            int over = 0;
            // Takes one figure in seconds, here always a median. A ratio of exactly 1 still
            // passes.
            auto report = [&](const QString &what, double seconds, double bound) {
                const double ratio = seconds / bound;
                if (ratio > 1)
                    ++over;
                say(QStringLiteral("%1: %2 s (bound %3 s, ratio %4)")
                        .arg(what)
                        .arg(seconds, 0, 'f', 3)
                        .arg(bound)
                        .arg(ratio, 0, 'f', 2));
            };
            const double runBound = o.postgres ? 6.0 : 3.0;
            // Folder handed to the undo for its copies; it is deleted with its contents when this
            // object goes out of scope.
            QTemporaryDir copies;
            std::vector<double> preparations, checks, runs, undos;
            for (int i = 0; i < o.runs; ++i) {
                Valuation::Run run(db, User, Year, 1);
                // Each run is undone, so each check starts with the first preparation.
                preparations.push_back(Bench::timed([&] { run.firstPreparation(); }));
                // Must come after the preparation and before ready(), which is asked for the
                // outcome of this check.
                checks.push_back(Bench::timed([&] { run.check(QStringLiteral("1403/12/29")); }));
                // Leaves at once, as a run on a blocked year would give no figure worth comparing.
                if (!run.ready()) {
                    say(QStringLiteral("the check found what blocks the run"));
                    return 1;
                }
                Valuation::RunResult result;
                runs.push_back(Bench::timed([&] {
                    result =
                        run.run(VoucherNumber, QStringLiteral("بد"), QStringLiteral("بس"), QStringLiteral("عنوان"));
                }));
                if (!result.done) {
                    say(QStringLiteral("the run did not finish: %1 wrong issues").arg(result.wrongIssues.size()));
                    return 1;
                }
                const Vouchers::Totals t = Vouchers::VoucherService(db, User).totals(Year, VoucherNumber);
                const Money value = issueValue(db);
                // Equal sides alone would not show a wrong cost, since the same mistake could
                // stand on both. The comparison with the issues' value catches that.
                if (t.debit != t.credit || t.debit != value) {
                    say(QStringLiteral("voucher %1 / %2 against the issues' value %3")
                            .arg(t.debit.toPlainString(), t.credit.toPlainString(), value.toPlainString()));
                    return 1;
                }
                if (i == 0)
                    say(QStringLiteral("voucher: %1 lines, %2 rials each side, equal to the issues' value")
                            .arg(t.lines)
                            .arg(t.debit.toGroupedString()));
                // Has to succeed for the next round: it frees the voucher number and gives the
                // issues back to be valued again.
                Valuation::Undo undo(db, User, Year, 1);
                undos.push_back(Bench::timed([&] {
                    undo.undo(VoucherNumber, copies.path(), QStringLiteral("1403/01/01"), QStringLiteral("1403/12/30"));
                }));
            }
            // Printed without a bound, so a slow preparation doesn't affect the exit code.
            say(QStringLiteral("first preparation (once a year, before the first check): %1 s")
                    .arg(Bench::median(preparations), 0, 'f', 3));
            report(QStringLiteral("check of 200,000 lines"), Bench::median(checks), 1.0);
            report(QStringLiteral("run with its voucher"), Bench::median(runs), runBound);
            report(QStringLiteral("undo of the run"), Bench::median(undos), runBound);

            std::vector<double> confirms;
            StockConfirmation::Confirmation c(db, User);
            for (int i = 0; i < o.runs; ++i) {
                // The braces name the document by year, warehouse, type and number: document 1 of
                // type 11 in warehouse 2.
                confirms.push_back(Bench::timed([&] { c.confirm({Year, 2, 11, 1}, {}); }));
                // Recalled outside the clock, so that the next round finds the document
                // unconfirmed and the day's voucher at its former length.
                c.recall({Year, 2, 11, 1});
            }
            report(QStringLiteral("100-line document into a day's voucher of 5,000 lines"), Bench::median(confirms),
                   o.postgres ? 0.1 : 0.05);
            // Read a second time to compare with the first: if the two differ much, the machine's
            // load changed in between and the figures should be read with care.
            say(QStringLiteral("bare grouped sum of the year's lines, again: %1 s").arg(bare(), 0, 'f', 3));
            return over ? 1 : 0;
        });
}
