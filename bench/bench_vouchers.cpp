// Benchmark of voucher entry on a fiscal year that already holds 100,000
// vouchers (1,000,000 lines): saving a ten-line voucher with every check of
// the voucher window (head checks, the numbered head, ten line saves each in
// its own transaction with its checks, renumbering and tree cache, and the
// lock released), saving a 500-line voucher at once, the time the year's
// numbering lock is held for a 200-line voucher, and moving to the next
// issued voucher as the voucher window does (its queries, without drawing).
// Prints each figure, its bound and the ratio between them; exits non-zero
// when a median is over its bound or PostgreSQL, not turned off, is not
// reachable.
//
//   bench_vouchers                 SQLite, then PostgreSQL when reachable
//   --sqlite FILE                  the SQLite file (/tmp/lodrin_bench_vouchers.db)
//   --no-postgres                  SQLite only
//   --regenerate                   make the year again even when present
//   --runs N                       vouchers saved / steps moved (40)
//
// PostgreSQL: database lodrin_bench_vouchers on the server of PGHOST, PGPORT
// and PGUSER. The year is generated once and kept.

#include "BenchSupport.h"
#include "DataSet.h"
#include "Session.h"
#include "Unit_bank_hesabdari.h"
#include "db/DataLink.h"
#include "db/Database.h"
#include "db/Migrator.h"
#include "inquiry/LedgerSql.h"
#include "ui/MessageService.h"
#include "vouchers/VoucherProcedures.h"
#include "vouchers/VoucherEntry.h"
#include "vouchers/VoucherService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

using namespace Vouchers;

namespace {

constexpr int VoucherCount = 100000;
constexpr int FinalCount = 60000; // numbers 1..60000 are final, dated in the first half
const QString Year = QStringLiteral("1402");
const QString SaveDate = QStringLiteral("1402/10/01");

void say(const QString &text)
{
    std::printf("%s\n", text.toUtf8().constData());
    std::fflush(stdout);
}

QString pad(const QString &expr, int width)
{
    return QStringLiteral("substr('%1', 1, %2 - length(CAST(%3 AS VARCHAR(12)))) || CAST(%3 AS VARCHAR(12))")
        .arg(QString(width, QLatin1Char('0')))
        .arg(width)
        .arg(expr);
}

void generate(const QSqlDatabase &db)
{
    say(QStringLiteral("generating the year (once) ..."));
    QElapsedTimer t;
    t.start();
    TransactionGuard tx(db);
    for (const char *table : {"mas_doc", "list_asnad", "kol", "moein", "accountent", "tafgroup", "tafsily_for_moein",
                              "r_year", "TreeHesabyear"})
        Db::exec(db, QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
    Db::exec(db,
             QStringLiteral("INSERT INTO r_year (r_year, CoId, sharh, start_date, end_date) "
                            "VALUES (1402, 1, '1402', '1402/01/01', '1402/12/29')"));
    Db::exec(db, QStringLiteral("INSERT INTO kol (r_year, code, kol, mahiat) VALUES ('1402', '11', 'k11', 2)"));
    Db::exec(db, QStringLiteral("INSERT INTO kol (r_year, code, kol, mahiat) VALUES ('1402', '21', 'k21', 3)"));
    Db::exec(db,
             QStringLiteral("INSERT INTO tafgroup (code, name, ftafno, ltafno) VALUES ('1', 'g', '00001', '09999')"));
    const QString numbers =
        QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < %1) ");
    // 198 subsidiary accounts; those with an odd number take level-1 details
    for (const char *prefix : {"11", "21"})
        Db::exec(
            db,
            QStringLiteral("INSERT INTO moein (r_year, code, moein, mahiat) ") + numbers.arg(99) +
                QStringLiteral("SELECT '1402', '%1' || %2, 'moein ' || CAST(x AS VARCHAR(5)), %3 FROM n")
                    .arg(QLatin1String(prefix), pad(QStringLiteral("x"), 2),
                         QLatin1String(prefix) == QLatin1String("11") ? QStringLiteral("2") : QStringLiteral("3")));
    Db::exec(
        db,
        QStringLiteral(
            "INSERT INTO tafsily_for_moein (moein, sath, tafsily, r_year) "
            "SELECT code, 1, 1, 1402 FROM moein WHERE r_year = '1402' AND CAST(substr(code, 3, 2) AS INTEGER) % 2 = 1"));
    Db::exec(db,
             QStringLiteral("INSERT INTO accountent (code, r_year, name, tafgroup) ") + numbers.arg(5000) +
                 QStringLiteral("SELECT x, '1402', 'tafsil ' || CAST(x AS VARCHAR(5)), '1' FROM n"));
    // heads: final first, then temporary, confirmed and (every fourth) issued
    Db::exec(db,
             QStringLiteral(
                 "INSERT INTO list_asnad (r_year, sanad_no, flag, r_date, personal_sabt, sanad1, type_sanad, sharh) ") +
                 numbers.arg(VoucherCount) +
                 QStringLiteral(
                     "SELECT '1402', x, CASE WHEN x <= %1 THEN '4' WHEN x % 4 = 0 THEN '1' WHEN x % 4 = 1 THEN '2' "
                     "ELSE '3' END, '1402/' || %2 || '/' || %3, '1', CASE WHEN x <= %1 THEN x ELSE NULL END, 0, "
                     "'voucher' FROM n")
                     .arg(FinalCount)
                     .arg(pad(QStringLiteral(
                                  "(CASE WHEN x <= %1 THEN 1 + (x - 1) * 6 / %1 ELSE 7 + (x - %1 - 1) * 3 / %2 END)")
                                  .arg(FinalCount)
                                  .arg(VoucherCount - FinalCount),
                              2),
                          pad(QStringLiteral("1 + x % 28"), 2)));
    // ten lines each: five debit lines on 11xx, five credit lines on 21xx
    const QString sub = QStringLiteral("(1 + (x * 5 + k) % 99)");
    Db::exec(
        db,
        QStringLiteral(
            "INSERT INTO mas_doc (r_year, sanad_no, radif, r_date, tafsily, moein, name, bedehkar, bestankar, "
            "most_no, flag, type_sanad, personal_sabt, tafsily2, tafsily3, checked, id") +
            (Db::isPostgres(db) ? QStringLiteral(") ") : QStringLiteral(", state_group) ")) +
            numbers.arg(VoucherCount) +
            QStringLiteral(
                ", kk(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM kk WHERE k < 10) "
                "SELECT '1402', x, k, h.r_date, CASE WHEN %1 % 2 = 1 THEN %2 ELSE '00000' END, "
                "CASE WHEN k <= 5 THEN '11' ELSE '21' END || %3, 'line', "
                "CASE WHEN k <= 5 THEN k * 10000000 ELSE 0 END, CASE WHEN k > 5 THEN (k - 5) * 10000000 ELSE 0 END, "
                "'0', h.flag, 0, '1', '00000', '00000', FALSE, (x - 1) * 10 + k%4 "
                "FROM n CROSS JOIN kk JOIN list_asnad h ON h.r_year = '1402' AND h.sanad_no = x")
                .arg(sub, pad(QStringLiteral("1 + (x + k) % 5000"), 5), pad(sub, 2),
                     // SQLite keeps each line's state group beside its state
                     // (the line writer gives it); PostgreSQL computes it.
                     Db::isPostgres(db) ? QString()
                                        : QStringLiteral(", ") + LedgerSql::stateGroupOf(QStringLiteral("h.flag"))));
    tx.commit();
    Db::exec(db, QStringLiteral("ANALYZE"));
    say(QStringLiteral("  done in %1 s").arg(t.elapsed() / 1000.0, 0, 'f', 1));
}

// The vouchers earlier runs saved go, so that every run measures the same
// year (it would otherwise grow by some 13,000 lines a run, and the saves
// slow down with it).
void removeSavedVouchers(const QSqlDatabase &db)
{
    {
        TransactionGuard tx(db);
        for (const char *table : {"mas_doc", "list_asnad"})
            Db::exec(db, QStringLiteral("DELETE FROM %1 WHERE r_year = ? AND sanad_no > ?").arg(QLatin1String(table)),
                     {Year, VoucherCount});
        tx.commit();
    }
    if (Db::isPostgres(db))
        Db::exec(db, QStringLiteral("VACUUM ANALYZE mas_doc, list_asnad"));
}

QSqlDatabase openSqlite(const DataLink &link, bool regenerate)
{
    QSqlDatabase db = Db::open(link, QStringLiteral("bench_sqlite"));
    Migrator::apply(db);
    if (regenerate ||
        Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM list_asnad WHERE r_year = '1402'")).toInt() < VoucherCount)
        generate(db);
    else
        removeSavedVouchers(db);
    return db;
}

DataLink postgresLink(const QString &name)
{
    const QString host = qEnvironmentVariable("PGHOST", QStringLiteral("127.0.0.1"));
    const int port = qEnvironmentVariableIntValue("PGPORT") > 0 ? qEnvironmentVariableIntValue("PGPORT") : 5432;
    const QString user = qEnvironmentVariable("PGUSER", QStringLiteral("postgres"));
    return DataLink::postgres(host, port, name, user);
}

QSqlDatabase openPostgres(bool regenerate)
{
    const QString name = QStringLiteral("lodrin_bench_vouchers");
    {
        QSqlDatabase admin = Db::open(postgresLink(QStringLiteral("postgres")), QStringLiteral("bench_admin"));
        if (!Db::scalar(admin, QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {name}).isValid())
            Db::exec(admin, QStringLiteral("CREATE DATABASE lodrin_bench_vouchers"));
    }
    Db::close(QStringLiteral("bench_admin"));
    QSqlDatabase db = Db::open(postgresLink(name), QStringLiteral("bench_pg"));
    Migrator::apply(db);
    if (regenerate ||
        Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM list_asnad WHERE r_year = '1402'")).toInt() < VoucherCount)
        generate(db);
    else
        removeSavedVouchers(db);
    return db;
}

double median(QVector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

int over = 0; // figures whose median is over their bound

void report(const QString &what, const QVector<double> &ms, double bound)
{
    const double m = median(ms);
    if (m > bound)
        ++over;
    const double worst = ms.isEmpty() ? 0 : *std::max_element(ms.begin(), ms.end());
    say(QStringLiteral("  %1: %2 ms median, %3 ms slowest of %4 (bound %5 ms, ratio %6)")
            .arg(what)
            .arg(m, 0, 'f', 2)
            .arg(worst, 0, 'f', 2)
            .arg(ms.size())
            .arg(bound, 0, 'f', 0)
            .arg(m / bound, 0, 'f', 2));
}

LineInput line(int number, int k, int size = 10)
{
    // the first half debit lines (every other one on an account with a
    // detail level), the second half credit lines, balanced
    const int half = size / 2;
    LineInput in;
    in.number = number;
    in.voucherDate = SaveDate;
    const int n = 1 + (number * 3 + k) % 99;
    in.moein = (k <= half ? QStringLiteral("11") : QStringLiteral("21")) +
        QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    if (n % 2 == 1)
        in.detail1 = QString::number(1 + (number * 7 + k) % 5000);
    in.description = QStringLiteral("شرح رديف %1").arg(k);
    in.amount = QStringLiteral("%1,000").arg(k <= half ? k : k - half);
    in.side = k <= half ? Side::Debit : Side::Credit;
    return in;
}

// The voucher-writing service's lines of a voucher as the window hands them
// over: numbered, debit lines first.
QVector<Line> serviceLines(int size)
{
    QVector<Line> lines;
    const int half = size / 2;
    for (int k = 1; k <= size; ++k) {
        Line l;
        l.radif = k;
        const int n = 1 + (k * 3) % 99;
        l.moein = (k <= half ? QStringLiteral("11") : QStringLiteral("21")) +
            QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        if (n % 2 == 1)
            l.tafsily = *detailCode(QString::number(1 + (k * 7) % 5000));
        l.name = QStringLiteral("شرح رديف %1").arg(k);
        (k <= half ? l.debit : l.credit) = Money::fromRials(1000 * (k <= half ? k : k - half));
        lines << l;
    }
    return lines;
}

void run(const QSqlDatabase &db, const DataLink &link, const QString &engine, int runs, double saveBound,
         double longSaveBound, double lockBound, double navigationBound)
{
    say(QStringLiteral("%1: %2 vouchers in the year")
            .arg(engine)
            .arg(Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM list_asnad WHERE r_year = '1402'")).toInt()));
    EntryContext ctx;
    ctx.db = db;
    ctx.year = Year;
    ctx.userCode = QStringLiteral("7");
    ctx.yearStart = QStringLiteral("1402/01/01");
    ctx.yearEnd = QStringLiteral("1402/12/29");

    // a warm-up voucher, then the measured ones: the whole voucher saved at
    // once with every check of the head and of each line
    const auto timeSaves = [&](int lineCount, int measured) {
        QVector<double> times;
        for (int i = 0; i <= measured; ++i) {
            QElapsedTimer t;
            t.start();
            VoucherInput v;
            v.date = SaveDate;
            v.description = QStringLiteral("سند آزمون");
            const int next = new_sanad(db, Year);
            for (int k = 1; k <= lineCount; ++k)
                v.lines << line(next, k, lineCount);
            VoucherEntry(ctx).saveVoucher(v);
            if (i > 0)
                times << t.nsecsElapsed() / 1e6;
        }
        return times;
    };
    report(QStringLiteral("save a ten-line voucher with its checks"), timeSaves(10, runs), saveBound);

    // a long voucher (a stock document's posting, an import) saved at once
    const QVector<double> saveLong = timeSaves(500, std::max(runs / 4, 1));
    report(QStringLiteral("save a 500-line voucher with its checks"), saveLong, longSaveBound);

    // How long every other workstation waits for the year's numbering while
    // a 200-line voucher drawn a new number is saved through the service: a
    // second connection takes the numbering (on SQLite the write lock) again
    // and again, letting it go at once; its longest wait during a save is the
    // time the save held it. SQLite's log is copied into the database file
    // meanwhile, on a thread of its own.
    QVector<double> locked, saved;
    const QVector<Line> lines200 = serviceLines(200);
    VoucherService service(db, ctx.userCode);
    std::atomic<bool> probing{true};
    std::atomic<qint64> longestWait{0};
    QThread *probe = QThread::create([&] {
        const QString name = QStringLiteral("bench_probe");
        {
            QSqlDatabase other = Db::open(link, name);
            while (probing) {
                QElapsedTimer w;
                w.start();
                TransactionGuard g(other);
                g.lockNumbering(QStringLiteral("list_asnad:") + Year);
                const qint64 waited = w.nsecsElapsed();
                g.commit();
                qint64 seen = longestWait;
                while (waited > seen && !longestWait.compare_exchange_weak(seen, waited)) {
                }
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
        }
        Db::close(name);
    });
    probe->start();
    for (int i = 0; i <= runs; ++i) {
        Head h;
        h.year = Year;
        h.date = SaveDate;
        h.description = QStringLiteral("سند آزمون");
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        longestWait = 0;
        QElapsedTimer t;
        t.start();
        service.appendVoucher(h, lines200);
        const double whole = t.nsecsElapsed() / 1e6;
        std::this_thread::sleep_for(std::chrono::milliseconds(3)); // the probe's last wait recorded
        if (i > 0) {
            locked << longestWait / 1e6;
            saved << whole;
        }
    }
    probing = false;
    probe->wait();
    delete probe;
    report(QStringLiteral("numbering lock held for a 200-line voucher"), locked, lockBound);
    say(QStringLiteral(
            "  (the whole save through the service: %1 ms median; on PostgreSQL its lines are written before the lock)")
            .arg(median(saved), 0, 'f', 2));

    // the window's way: the head, then each line saved on its own (one
    // transaction per line, as the user presses "ثبت رديف")
    QVector<double> perLine, whole;
    for (int i = 0; i <= runs / 4; ++i) {
        QElapsedTimer t;
        t.start();
        VoucherEntry e(ctx);
        e.checkManagerLock();
        e.checkHeadDate(SaveDate);
        const int number = e.appendHead(new_sanad(db, Year), SaveDate, TypeOrdinary, QStringLiteral("سند آزمون"));
        for (int k = 1; k <= 10; ++k) {
            QElapsedTimer l;
            l.start();
            e.saveLine(line(number, k));
            if (i > 0)
                perLine << l.nsecsElapsed() / 1e6;
        }
        e.releaseEditLock(number);
        if (i > 0)
            whole << t.nsecsElapsed() / 1e6;
    }
    say(QStringLiteral("  (in the window, line by line: one line %1 ms median, head and ten lines %2 ms median)")
            .arg(median(perLine), 0, 'f', 2)
            .arg(median(whole), 0, 'f', 2));

    // moving to the next issued voucher (Down in the voucher window's number
    // field): the steps the window takes, without drawing it: the next issued
    // number, its head, its lines, its totals and its difference
    Tbank module;
    module.useConnection(db);
    setDataModules(&module, nullptr);
    module.openStartupDatasets();
    Session().fiscalYear = Year;
    Session().userCode = ctx.userCode;
    int shown = *VoucherEntry(ctx).issuedAbove(FinalCount);
    DataSet head, lines;
    QVector<double> moves;
    for (int i = 0; i <= runs; ++i) {
        QElapsedTimer t;
        t.start();
        VoucherEntry e(ctx);
        if (const std::optional<int> next = e.issuedAbove(shown))
            shown = *next;
        head.open(db,
                  QStringLiteral("SELECT l.r_year, l.sanad_no, l.flag, l.r_date, l.personal_sabt, l.sanad1, l.sanad2, "
                                 "l.personal, l.date_gatei_kardan, l.type_sanad, l.sharh, t.sharh AS sharh_type_sanad "
                                 "FROM list_asnad l LEFT JOIN type_sanad t ON t.code = l.type_sanad "
                                 "WHERE l.r_year = ? AND l.sanad_no = ? AND l.flag = ?"),
                  {Year, shown, FlagIssued});
        VoucherEntry::openLines(lines, db, Year, shown, QStringLiteral("radif"));
        VoucherService(db, ctx.userCode).totals(Year, shown);
        sum_mas_doc_for_sanad_sodor(db, Year, shown);
        if (i > 0)
            moves << t.nsecsElapsed() / 1e6;
    }
    say(QStringLiteral("  (moved to voucher %1, %2 lines read)").arg(shown).arg(lines.rowCount()));
    report(QStringLiteral("next issued voucher"), moves, navigationBound);
    setDataModules(nullptr, nullptr);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    MessageService::install(std::make_unique<RecordingMessageService>());
    QString file = QStringLiteral("/tmp/lodrin_bench_vouchers.db");
    bool postgres = true;
    bool regenerate = false;
    int runs = 40;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--sqlite") && i + 1 < args.size())
            file = args[++i];
        else if (args[i] == QLatin1String("--no-postgres"))
            postgres = false;
        else if (args[i] == QLatin1String("--regenerate"))
            regenerate = true;
        else if (args[i] == QLatin1String("--runs") && i + 1 < args.size())
            runs = qMax(1, args[++i].toInt());
    }
    try {
        {
            const DataLink link = DataLink::sqlite(file);
            QSqlDatabase db = openSqlite(link, regenerate);
            say(QStringLiteral("(the database file read into memory first: %1 s)")
                    .arg(Bench::readIntoMemory(file), 0, 'f', 1));
            run(db, link, QStringLiteral("SQLite"), runs, 5, 30, 10, 10);
        }
        Db::close(QStringLiteral("bench_sqlite"));
        if (postgres) {
            QSqlDatabase db;
            try {
                db = openPostgres(regenerate);
            } catch (const DbError &e) {
                say(QStringLiteral("PostgreSQL skipped: %1").arg(e.text()));
                return 1;
            }
            run(db, postgresLink(QStringLiteral("lodrin_bench_vouchers")), QStringLiteral("PostgreSQL"), runs, 10, 60,
                10, 10);
            db = QSqlDatabase();
            Db::close(QStringLiteral("bench_pg"));
        }
    } catch (const DbError &e) {
        say(QStringLiteral("database error: %1\n%2").arg(e.text(), e.statement()));
        return 1;
    } catch (const UserError &e) {
        say(QStringLiteral("refused: %1").arg(e.message()));
        return 1;
    }
    if (over > 0)
        say(QStringLiteral("%1 figure(s) over their bound").arg(over));
    return over > 0 ? 1 : 0;
}
