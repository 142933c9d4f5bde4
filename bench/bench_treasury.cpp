// Benchmark of receipts and the liquidity report on a generated year of
// 1,000,000 voucher lines: a day's voucher of 5,000 lines, and 200,000 lines
// on the four treasury subsidiaries over 200 bank accounts. Times the save
// and posting of a four-line receipt (cash, deposit, cheque and the payer's
// credit) into that day's voucher, its repost, and the liquidity report.
// The receipt's lines must balance and be exactly four after each repost.
// Prints each figure, its bound and the ratio between them; exits non-zero
// when a figure is over its bound or a result is wrong.
//
//   bench_treasury [--sqlite FILE | --postgres] [--runs N]
//
// The year is generated once per database and reused while it is whole.

#include "BenchSupport.h"

#include "Settings.h"
#include "treasury/Liquidity.h"
#include "treasury/TreasuryDocuments.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <cstdio>

namespace {

// Sets up one database with a known year, then measures saves and reads against it. settings()
// comes first, because the liquidity report picks its accounts from the current settings and
// generate() writes lines on the same codes. generate() fills the tables when generated() finds
// the counts off. After that main() saves new receipts, posts the last of them again and reads the
// report; only the calls themselves are inside the clock, and the rows are checked outside it. The
// counters `over` and `wrong` together decide the exit code.
const QString Year = QStringLiteral("1403");
const QString User = QStringLiteral("1");
// Date of the 5,000-line voucher and of the receipts alike. The two must stay equal, or the
// receipts would no longer be posted into that voucher.
const QString Day = QStringLiteral("1403/06/15");
constexpr int Lines = 1'000'000;
constexpr int DayLines = 5'000;
// Limit on the treasury index k in generate(), where one line in five is a candidate: 1,000,000 /
// 5 = 200,000.
constexpr int TreasuryLines = 200'000;
constexpr int Banks = 200;
constexpr int LinesPerVoucher = 100;

using Bench::say;

// Pads a detail code with zeros to five characters, the form the lines hold: 1001 becomes "01001"
// and 7 becomes "00007".
QString detail(int code) { return QStringLiteral("%1").arg(code, 5, 10, QLatin1Char('0')); }

// Changes a copy of the current settings and puts it back as a whole. The codes 1110, 1120, 2120
// and 1130 must match the treasury[] array in generate(), and 6 and 3 the groups given there to
// the banks and to detail 20; a code changed on one side alone leaves the report or the receipt
// without its accounts.
void settings()
{
    Settings s = Settings::current();
    const QList<QPair<const char *, const char *>> values = {
        {"bank", "6"},
        {"personal", "3"},
        {"paygiri", "1104"},
        {"sandoghDaryaft", "1101"},
        {"bankDaryaft", "1110"},
        {"asnadDaryaft", "1130"},
        {"hesabDaryaft", "1104"},
        {"daryafti", "1110"},
        {"dar_rah", "1120"},
        {"asnad_pardakhtani", "2120"},
        {"dar_jaryane_vosol", "1130"},
    };
    for (const auto &[column, value] : values)
        s.setValue(QLatin1String(column), QLatin1String(value));
    Settings::setCurrent(s);
}

// Both counts must match exactly, so a year with missing lines or with lines too many is made
// again. The banks are recognised by group 6, the one generate() gives them.
bool generated(const QSqlDatabase &db)
{
    return Db::toInt64(Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM mas_doc WHERE r_year = ?"), {Year})) ==
        Lines &&
        Db::toInt64(Db::scalar(db,
                               QStringLiteral("SELECT COUNT(*) FROM accountent WHERE r_year = ? AND tafgroup = '6'"),
                               {Year})) == Banks;
}

void generate(const QSqlDatabase &db)
{
    // The tables are emptied for all years, not just for this one, so the database must hold
    // nothing but the benchmark's data.
    for (const char *t :
         {"mas_doc", "list_asnad", "accountent", "moein", "tafsily_for_moein", "daryaft", "Pardakht", "TreeHesabyear"})
        Db::exec(db, QStringLiteral("DELETE FROM ") + QLatin1String(t));
    // The fixed seed gives the same amounts, accounts and due dates at each generation, which
    // keeps figures comparable between databases. Adding or moving a call to it changes everything
    // drawn afterwards.
    QRandomGenerator random(1403);
    // The line table's own indexes are dropped while the year is written and
    // made again afterwards: a million rows go in far faster that way.
    QStringList indexes;
    {
        // Indexes that back a key are left out, since they can't be dropped on their own:
        // PostgreSQL's by the pkey suffix, SQLite's automatic ones by their NULL sql.
        QSqlQuery q =
            Db::exec(db,
                     Db::isPostgres(db) ? QStringLiteral("SELECT indexname, indexdef FROM pg_indexes WHERE tablename = "
                                                         "'mas_doc' AND indexname NOT LIKE '%pkey'")
                                        : QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND "
                                                         "tbl_name = 'mas_doc' AND sql IS NOT NULL"));
        QStringList names;
        while (q.next()) {
            names << q.value(0).toString();
            indexes << q.value(1).toString();
        }
        // The names are collected and the query closed before the first DROP, because SQLite
        // refuses to drop an index while a SELECT is still open on the same connection.
        q.finish();
        for (const QString &name : names)
            Db::exec(db, QStringLiteral("DROP INDEX ") + name);
    }
    TransactionGuard tx(db);
    Db::exec(db,
             QStringLiteral(
                 "INSERT INTO moein (r_year, code, moein, daryaft, pardakht) VALUES (?, '1104', 'مشتريان', ?, ?)"),
             {Year, true, false});
    // Lets subsidiary 1104 take details of group 2 at level 1. The payer, detail 10, is written
    // with that group below, so the receipt's credit line has a valid account.
    Db::exec(db,
             QStringLiteral("INSERT INTO tafsily_for_moein (r_year, moein, sath, tafsily) VALUES (?, '1104', 1, 2)"),
             {Year.toInt()});
    {
        // Banks get the codes 1001 to 1200. Details 10 and 20 are the party and the staff member
        // the receipt in main() refers to, so their codes must not change alone.
        Db::BulkWriter details(db, QStringLiteral("accountent"), Bench::columns("r_year, code, name, tafgroup"));
        for (int b = 0; b < Banks; ++b)
            details.add({Year, 1001 + b, QStringLiteral("بانک %1").arg(b), QStringLiteral("6")});
        details.add({Year, 10, QStringLiteral("مشتري"), QStringLiteral("2")});
        details.add({Year, 20, QStringLiteral("صندوقدار"), QStringLiteral("3")});
        details.finish();
    }
    // The day's voucher and the ordinary ones: 1 + 995,000 / 100 = 9,951.
    const int vouchers = 1 + (Lines - DayLines) / LinesPerVoucher;
    {
        Db::BulkWriter heads(db, QStringLiteral("list_asnad"),
                             Bench::columns("r_year, sanad_no, flag, r_date, type_sanad"));
        // The day's voucher has number 2; its flag 2 and type 1 are repeated on its lines below,
        // and head and lines have to agree.
        heads.add({Year, 2, QStringLiteral("2"), Day, 1});
        // Spreads the vouchers evenly over day indexes 0 to 335: v = 1 gives 336 / 9,951 = 0 and
        // the last, v = 9,950, gives 335.
        for (int v = 1; v < vouchers; ++v)
            heads.add({Year, 2 + v, QStringLiteral("1"), Bench::dayOfYear(v * 336 / vouchers), 0});
        heads.finish();
    }
    Db::BulkWriter lines(db, QStringLiteral("mas_doc"),
                         Bench::columns("r_year, sanad_no, radif, r_date, tafsily, moein, name, bedehkar, bestankar, "
                                        "most_no, flag, type_sanad, sarresid, atf1, id"));
    const char *treasury[] = {"1110", "1120", "2120", "1130"};
    qint64 id = 0;
    // A NULL that still has the string type, for columns a line leaves open.
    const QVariant none(QMetaType(QMetaType::QString));
    for (int i = 0; i < Lines; ++i) {
        const bool day = i < DayLines;
        const int voucher = day ? 2 : 3 + (i - DayLines) / LinesPerVoucher;
        const int radif = day ? i + 1 : (i - DayLines) % LinesPerVoucher + 1;
        // The same formula as for the heads, with voucher - 2 in place of v, so a line carries the
        // date of its head.
        const QString date = day ? Day : Bench::dayOfYear((voucher - 2) * 336 / vouchers);
        const bool debit = radif % 2;
        // From 1,000 to 1,000,999 rials. Amounts are drawn singly, so these vouchers don't
        // balance; check() looks at the receipts' lines alone.
        const qint64 amount = 1000 + random.bounded(1'000'000);
        QString moein, tafsily;
        QVariant reference = none, due = none, tag = none;
        // The day's lines stay out of the treasury accounts, so k starts at 1,000.
        if (!day && i % 5 == 0 && i / 5 < TreasuryLines) {
            const int k = i / 5;
            moein = QLatin1String(treasury[k % 4]);
            // The subsidiary changes with each k and the bank with every fourth. For k = 1,000
            // that is 1110 with bank 1001 + 250 % 200 = 1051, written "01051"; k = 1,001 is 1120
            // on the same bank.
            tafsily = detail(1001 + (k / 4) % Banks);
            if (k % 4) {
                // Due items: half of them cleared by a later line of the same reference.
                reference = QStringLiteral("C%1").arg(k / 8);
                if (debit)
                    due = Bench::dayOfYear(random.bounded(336));
            }
        } else {
            // Subsidiaries 3000 to 4999 lie outside the treasury codes, so these lines are bulk
            // that the report has to pass over.
            moein = QStringLiteral("%1").arg(3000 + random.bounded(2000));
            tafsily = detail(random.bounded(20000));
            // A tag other than "Daryaft", so the clean-up in main() leaves the day's lines in
            // place.
            if (day)
                tag = QStringLiteral("Inout31");
        }
        // The values follow the column list given to the writer by position. One side gets the
        // amount and the other a zero, not NULL.
        lines.add({Year, voucher, radif, date, tafsily, moein, QStringLiteral("شرح"),
                   debit ? Money::fromRials(amount).toDb() : Money().toDb(),
                   debit ? Money().toDb() : Money::fromRials(amount).toDb(), reference,
                   day ? QStringLiteral("2") : QStringLiteral("1"), day ? 1 : 0, due, tag, ++id});
    }
    lines.finish();
    tx.commit();
    for (const QString &index : indexes)
        Db::exec(db, index);
}

} // namespace

int main(int argc, char **argv)
{
    return Bench::run(
        argc, argv, "bench_treasury [--sqlite FILE | --postgres] [--runs N]",
        {.file = QStringLiteral("/tmp/lodrin_bench_treasury.db")}, [](Bench::Options &o) {
            // Fewer than 20 runs are raised to 20, which also keeps the vectors of times from
            // being empty.
            o.runs = qMax(o.runs, 20);
            QSqlDatabase db = Bench::open(o, QStringLiteral("lodrin_bench_treasury"), true);
            say(QStringLiteral("bench_treasury on %1").arg(Bench::where(o, QStringLiteral("lodrin_bench_treasury"))));
            settings();
            if (!generated(db)) {
                say(QStringLiteral("generating the year ..."));
                say(QStringLiteral("generated in %1 s").arg(Bench::timed([&] { generate(db); }), 0, 'f', 1));
            }
            Db::exec(db, QStringLiteral("DELETE FROM daryaft"));
            Db::exec(db, QStringLiteral("DELETE FROM mas_doc WHERE atf1 LIKE 'Daryaft%'"));
            // PostgreSQL as its autovacuum leaves a settled year: statistics and the
            // visibility map that lets the report read its covering index alone.
            if (Db::isPostgres(db))
                Db::exec(db, QStringLiteral("VACUUM ANALYZE"));

            int over = 0;
            int wrong = 0;
            // Takes seconds and prints milliseconds. Only the median is held against the bound, so
            // one slow run shows up as the slowest without failing: a median of 0.004 s against
            // 0.005 s is a ratio of 0.80. An empty vector must not be passed, as the maximum is
            // dereferenced.
            auto report = [&](const QString &what, const std::vector<double> &times, double bound) {
                const double m = Bench::median(times);
                const double worst = *std::max_element(times.begin(), times.end());
                const double ratio = m / bound;
                if (ratio > 1)
                    ++over;
                say(QStringLiteral("%1: median %2 ms, slowest %3 ms over %4 runs (bound %5 ms, ratio %6)")
                        .arg(what)
                        .arg(m * 1000, 0, 'f', 2)
                        .arg(worst * 1000, 0, 'f', 2)
                        .arg(times.size())
                        .arg(bound * 1000, 0, 'f', 0)
                        .arg(ratio, 0, 'f', 2));
            };

            Treasury::Documents receipts(db, Treasury::Kind::Receipt, Year, User);
            Treasury::Entry e;
            e.serial = QStringLiteral("1");
            e.date = Day;
            e.party = QStringLiteral("10");
            e.purpose = QStringLiteral("فروش");
            e.subsidiary = QStringLiteral("1104");
            e.subsidiaryName = QStringLiteral("مشتريان");
            // Cash, deposit and cheque add up to 6,000,000, which the payer's single credit line
            // has to match.
            e.cash = QStringLiteral("1,000,000");
            e.staff = QStringLiteral("20");
            e.bank = QStringLiteral("2,000,000");
            e.bankName = QStringLiteral("بانک 7");
            e.bankReference = QStringLiteral("F-1");
            e.cheque = QStringLiteral("3,000,000");
            e.chequeNumber = QStringLiteral("778899");
            e.dueDate = QStringLiteral("1403/08/01");
            const bool yes = true; // the questions answered before the timed saves
            // Finds a receipt's lines by its tag. A repost that added lines instead of replacing
            // them would show 8 here, and one that lost them 0. The message also appears when four
            // lines are there but their sides differ.
            auto check = [&](qint64 serial) {
                const QString tag = QStringLiteral("Daryaft%1").arg(serial);
                QSqlQuery q = Db::exec(
                    db,
                    QStringLiteral("SELECT COUNT(*), SUM(bedehkar), SUM(bestankar) FROM mas_doc WHERE r_year = ? "
                                   "AND atf1 = ?"),
                    {Year, tag});
                q.next();
                if (q.value(0).toInt() != 4 || Db::toInt64(q.value(1)) != Db::toInt64(q.value(2))) {
                    ++wrong;
                    say(QStringLiteral("wrong: %1 has %2 lines").arg(tag).arg(q.value(0).toInt()));
                }
            };
            std::vector<double> saves, reposts;
            qint64 last = 0;
            // Receipts aren't removed between runs, so each save adds another one to the same
            // voucher; its serial comes from the save's result, not from the entry.
            for (int r = 0; r < o.runs; ++r) {
                Treasury::Saved saved;
                saves.push_back(Bench::timed([&] {
                    saved = receipts.save(Treasury::Mode::New, e, QStringLiteral("1403/01/01"),
                                          QStringLiteral("1403/12/30"), yes);
                }));
                check(saved.serial);
                last = saved.serial;
            }
            // The last saved receipt as if reopened: the same entry under its real serial, so that
            // Mode::None posts it again.
            Treasury::Entry shown = e;
            shown.serial = QString::number(last);
            for (int r = 0; r < o.runs; ++r) {
                reposts.push_back(Bench::timed([&] {
                    receipts.save(Treasury::Mode::None, shown, QStringLiteral("1403/01/01"),
                                  QStringLiteral("1403/12/30"), yes);
                }));
                check(last);
            }
            const double postBound = o.postgres ? 0.010 : 0.005;
            report(QStringLiteral("four-line receipt saved and posted into a 5,000-line day's voucher"), saves,
                   postBound);
            report(QStringLiteral("the same receipt posted again"), reposts, postBound);

            std::vector<double> liquidity;
            int rows = 0;
            // At most five runs, as one report takes far longer than a save. `rows` keeps the
            // count of the last run only.
            for (int r = 0; r < qMin(o.runs, 5); ++r)
                liquidity.push_back(Bench::timed([&] {
                    rows = Liquidity::report(db, Year, QStringLiteral("1403/04/01"), QStringLiteral("1403/09/30"),
                                             Liquidity::Accounts::fromSettings(), false)
                               .size();
                }));
            // One row is expected for each bank account, since every bank has generated lines.
            if (rows != Banks) {
                ++wrong;
                say(QStringLiteral("wrong: the report has %1 rows").arg(rows));
            }
            report(QStringLiteral("liquidity report over 200 bank accounts and 200,000 treasury lines"), liquidity,
                   0.3);
            db = QSqlDatabase();
            Db::close(QStringLiteral("bench"));
            return over || wrong ? 1 : 0;
        });
}
