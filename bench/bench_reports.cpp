// Benchmark of the ledger reports on a fiscal year of real size: 100,000
// vouchers with 1,000,000 lines over 2,000 subsidiary accounts and 20,000
// detail accounts (or a smaller year of 10,000 vouchers, 100,000 lines). Prints each figure, its bound and the ratio between them,
// and, beside the engine's bare grouped sum over the same lines timed in the
// same run (per subsidiary account, or per account path for the detail trial
// balance), the report's ratio to that sum and the bound of that ratio; the
// trial balances also beside the plainest grouped sum per subsidiary account
// (every line of the year, no state read). A ratio is the median of each
// run's report to the sum timed just before it. Exits non-zero when a
// figure or a ratio is over its bound.
//
//   bench_reports                      SQLite file /tmp/lodrin_bench.db
//   bench_reports --sqlite FILE        another SQLite file
//   bench_reports --postgres           PostgreSQL database lodrin_bench on the
//                                      server of PGHOST, PGPORT and PGUSER
//   --lines 100000                     the smaller year (SQLite file
//                                      /tmp/lodrin_bench_100k.db, PostgreSQL
//                                      database lodrin_bench_100k): the
//                                      trial balances only
//   --regenerate                       make the year again even when present
//   --runs N                           runs of each report (median shown; 5)
//   --only TEXT                        the figures whose name holds TEXT
//   --checksum                         also prints a checksum of the rows
//                                      of each report (timed with them), to
//                                      compare the rows of two builds
//
// The year is generated once and kept; later runs reuse it.

#include "AccountCards.h"
#include "DataSet.h"
#include "DetailTrialBalance.h"
#include "TrialBalance.h"
#include "BenchSupport.h"
#include "inquiry/AccountInquiry.h"
#include "inquiry/LedgerSql.h"
#include "JalaliDate.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>

namespace {

int Vouchers = 100000; // or 10,000 for the smaller year
constexpr int LinesPerVoucher = 10;
constexpr int GeneralAccounts = 40;        // 10 .. 49
constexpr int SubsidiariesPerGeneral = 50; // 2,000 subsidiary accounts
constexpr int DetailAccounts = 20000;      // 10000 .. 29999
const QString Year = QStringLiteral("1403");
const QString BusyAccount = QStringLiteral("1001"); // one line in every other voucher: 50,000 lines in the big year

QString subsidiaryCode(int s)
{
    return QString::number((10 + s / SubsidiariesPerGeneral) * 100 + s % SubsidiariesPerGeneral + 1);
}

// Seven subsidiary accounts in ten take detail accounts, each from a
// window of forty: about 56,000 account paths.
bool takesDetail(int s) { return s % 10 < 7; }
int detailBase(int s) { return 10000 + (s * 10) % (DetailAccounts - 40); }

void say(const char *text)
{
    std::printf("%s\n", text);
    std::fflush(stdout);
}

// Runs `rows` rows through multi-row INSERT statements.
class BulkInsert {
public:
    BulkInsert(const QSqlDatabase &db, const QString &head, int columns, int rowsPerStatement)
        : m_db(db),
          m_head(head),
          m_columns(columns),
          m_per(rowsPerStatement)
    {}
    ~BulkInsert() { flush(); }
    void add(const QVariantList &row)
    {
        m_pending += row;
        if (++m_count == m_per)
            flush();
    }
    void flush()
    {
        if (m_count == 0)
            return;
        if (m_count != m_preparedFor) {
            QStringList marks;
            const QString one = QLatin1Char('(') + QStringList(m_columns, QStringLiteral("?")).join(QLatin1Char(',')) +
                QLatin1Char(')');
            for (int i = 0; i < m_count; ++i)
                marks << one;
            m_query = QSqlQuery(m_db);
            if (!m_query.prepare(m_head + marks.join(QLatin1Char(','))))
                throw DbError(QStringLiteral("prepare failed"));
            m_preparedFor = m_count;
        }
        for (int i = 0; i < m_pending.size(); ++i)
            m_query.bindValue(i, m_pending.at(i));
        if (!m_query.exec())
            throw DbError(QStringLiteral("insert failed"), m_head);
        m_pending.clear();
        m_count = 0;
    }

private:
    QSqlDatabase m_db;
    QString m_head;
    int m_columns, m_per;
    QVariantList m_pending;
    int m_count = 0;
    int m_preparedFor = -1;
    QSqlQuery m_query;
};

void generate(const QSqlDatabase &db)
{
    say("generating the year (once) ...");
    QElapsedTimer t;
    t.start();
    // Inserts land all over the line table's indexes: with SQLite's default
    // page cache of 2 MB most of them would read and write pages again.
    if (!Db::isPostgres(db))
        Db::exec(db, QStringLiteral("PRAGMA cache_size = -1048576"));
    // Emptied whole (PostgreSQL would otherwise keep the old rows' space).
    for (const char *table :
         {"mas_doc", "list_asnad", "kol", "moein", "accountent", "tafsily", "tafsily_for_moein", "r_year"})
        Db::exec(db,
                 (Db::isPostgres(db) ? QStringLiteral("TRUNCATE TABLE %1") : QStringLiteral("DELETE FROM %1"))
                     .arg(QString::fromLatin1(table)));

    const QDate first = *Jalali::toDate(QStringLiteral("1403/01/01"));
    const QString end =
        Jalali::toDate(QStringLiteral("1403/12/30")) ? QStringLiteral("1403/12/30") : QStringLiteral("1403/12/29");
    const int days = int(first.daysTo(*Jalali::toDate(end))) + 1;
    Db::exec(db,
             QStringLiteral(
                 "INSERT INTO r_year (r_year, CoId, sharh, start_date, end_date) VALUES (1403, 1, ?, '1403/01/01', ?)"),
             {QStringLiteral("سال مالي 1403"), end});

    TransactionGuard guard(db);
    {
        BulkInsert kol(db, QStringLiteral("INSERT INTO kol (r_year, code, kol, mahiat) VALUES "), 4, 100);
        for (int k = 0; k < GeneralAccounts; ++k)
            kol.add({Year, QString::number(10 + k), QStringLiteral("حساب کل %1").arg(10 + k), k % 5 + 1});
        BulkInsert moein(db, QStringLiteral("INSERT INTO moein (r_year, code, moein) VALUES "), 3, 500);
        BulkInsert levels(db, QStringLiteral("INSERT INTO tafsily_for_moein (moein, sath, tafsily, r_year) VALUES "), 4,
                          500);
        for (int s = 0; s < GeneralAccounts * SubsidiariesPerGeneral; ++s) {
            moein.add({Year, subsidiaryCode(s), QStringLiteral("حساب معين %1").arg(subsidiaryCode(s))});
            if (takesDetail(s))
                levels.add({subsidiaryCode(s), 1, 1, 1403});
        }
        BulkInsert detail(db, QStringLiteral("INSERT INTO accountent (code, r_year, name, tafgroup) VALUES "), 4, 500);
        for (int d = 0; d < DetailAccounts; ++d)
            detail.add({10000 + d, Year, QStringLiteral("حساب تفصيلي %1").arg(10000 + d), QStringLiteral("1")});
    }

    std::mt19937_64 rnd(1403);
    auto below = [&](qint64 n) { return qint64(rnd() % quint64(n)); };
    BulkInsert heads(
        db, QStringLiteral("INSERT INTO list_asnad (r_year, sanad_no, flag, r_date, type_sanad, sharh) VALUES "), 6,
        500);
    // SQLite keeps each line's state group beside its state, as the line
    // writer gives it; PostgreSQL computes it.
    const bool withGroup = !Db::isPostgres(db);
    BulkInsert lines(
        db,
        QStringLiteral(
            "INSERT INTO mas_doc (r_year, sanad_no, radif, r_date, tafsily, moein, name, bedehkar, bestankar, "
            "most_no, flag, type_sanad, tafsily2, tafsily3, qty_bed, qty_bes, id%1) VALUES ")
            .arg(withGroup ? QStringLiteral(", state_group") : QString()),
        withGroup ? 18 : 17, 500);
    const int subsidiaries = GeneralAccounts * SubsidiariesPerGeneral;
    qint64 id = 0;
    for (int v = 1; v <= Vouchers; ++v) {
        const QString date = Jalali::fromDate(first.addDays(qint64(v - 1) * days / Vouchers));
        // A few issued vouchers at the end of the year, none of them on the busy
        // account, which therefore has 50,000 lines past the issued state.
        const int flag = v == Vouchers || v <= Vouchers / 10 * 8 ? 4
            : v <= Vouchers / 20 * 19                            ? 3
            : (v <= Vouchers / 100 * 99 || v % 2 == 1)           ? 2
                                                                 : 1;
        const int type = v == 1 ? 98 : v == Vouchers ? 99 : (v % 3 == 0 ? 1 : 0);
        heads.add({Year, v, QString::number(flag), date, type, QStringLiteral("سند %1").arg(v)});
        qint64 debits[5];
        qint64 total = 0;
        for (qint64 &d : debits) {
            d = (1 + below(10000000)) * 10000;
            total += d;
        }
        qint64 left = total;
        for (int r = 0; r < LinesPerVoucher; ++r) {
            const bool debit = r < 5;
            int s = 1 + int(below(subsidiaries - 1));
            if (r == 0 && v % 2 == 1)
                s = 0; // the busy account
            const QString tafsily =
                takesDetail(s) ? QString::number(detailBase(s) + int(below(40))) : QStringLiteral("00000");
            qint64 amount = debit ? debits[r] : (r == LinesPerVoucher - 1 ? left : total / 5);
            if (!debit)
                left -= amount;
            const bool qty = s % 50 == 3;
            QVariantList row{Year,
                             v,
                             r + 1,
                             date,
                             tafsily,
                             subsidiaryCode(s),
                             QStringLiteral("شرح رديف %1 سند %2").arg(r + 1).arg(v),
                             QVariant::fromValue<qlonglong>(debit ? amount : 0),
                             QVariant::fromValue<qlonglong>(debit ? 0 : amount),
                             QStringLiteral("R%1").arg(below(1000000)),
                             QString::number(flag),
                             type,
                             QStringLiteral("00000"),
                             QStringLiteral("00000"),
                             qty && debit ? QVariant(double(1 + below(100))) : QVariant(0.0),
                             qty && !debit ? QVariant(double(1 + below(100))) : QVariant(0.0),
                             ++id};
            if (withGroup)
                row << (flag == 4 ? 2 : flag >= 2 ? 1 : 0);
            lines.add(row);
        }
        if (v % 10000 == 0 || v == Vouchers) {
            std::printf("  %d vouchers\n", v);
            std::fflush(stdout);
        }
    }
    heads.flush();
    lines.flush();
    // The year's account paths, as the database keeps them.
    Db::exec(
        db,
        QStringLiteral("INSERT INTO tafsily (r_year, code, bedehkar, bestankar, flag) "
                       "SELECT DISTINCT r_year, moein || tafsily, 0, 0, FALSE FROM mas_doc WHERE r_year = '1403'"));
    guard.commit();
    // What the server's own maintenance does to a table this size.
    Db::exec(db, Db::isPostgres(db) ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"));
    if (!Db::isPostgres(db))
        Db::exec(db, QStringLiteral("PRAGMA cache_size = -2000")); // back to the default for the reports
    Bench::writeOut(db);
    std::printf("generated in %.1f s\n", t.elapsed() / 1000.0);
}

bool present(const QSqlDatabase &db)
{
    return Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM mas_doc WHERE r_year = '1403'")).toInt() ==
        Vouchers * LinesPerVoucher &&
        Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM list_asnad WHERE r_year = '1403'")).toInt() == Vouchers;
}

struct Figure {
    QString name;
    double bound;
    std::function<QString()> run; // returns a short note (rows)
    double ratioBound = 0;        // to the bare grouped sum; 0: not compared, below 0: shown without a bound
    bool perPath = false;         // compared with the sum per account path
    double plainBound = 0;        // to the plainest grouped sum; as ratioBound
};

using Bench::median;
using Bench::timed;

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Bench::Options o;
    // Five runs: a ratio of two timings taken beside busy processes moves
    // more from run to run than a single timing does.
    o.runs = 5;
    bool regenerate = false;
    bool checksum = false;
    QString only;
    const auto own = [&](const QStringList &args, int &i) {
        if (args[i] == QLatin1String("--regenerate"))
            regenerate = true;
        else if (args[i] == QLatin1String("--checksum"))
            checksum = true;
        else if (args[i] == QLatin1String("--only") && i + 1 < args.size())
            only = args[++i];
        else if (args[i] == QLatin1String("--lines") && i + 1 < args.size() && args[i + 1] == QLatin1String("100000")) {
            Vouchers = 10000;
            ++i;
        } else
            return false;
        return true;
    };
    if (!Bench::parseArguments(
            app.arguments(), o,
            "usage: bench_reports [--sqlite FILE | --postgres] [--lines 100000] [--regenerate] [--runs N] [--only TEXT] "
            "[--checksum]",
            true, own))
        return 2;
    const int runs = o.runs;
    const bool small = Vouchers < 100000;
    if (!o.fileGiven && small)
        o.file = QStringLiteral("/tmp/lodrin_bench_100k.db");
    const QString pgName = small ? QStringLiteral("lodrin_bench_100k") : QStringLiteral("lodrin_bench");

    try {
        QSqlDatabase db = Bench::open(o, pgName, true);
        std::printf("database: %s, %d lines\n", qPrintable(Bench::where(o, pgName)), Vouchers * LinesPerVoucher);
        if (regenerate || !present(db))
            generate(db);

        const QString start = QStringLiteral("1403/01/01");
        const QString end =
            Db::scalar(db, QStringLiteral("SELECT end_date FROM r_year WHERE r_year = 1403")).toString();
        const qint64 user = 1;
        // The checksum of the rows of the report run last.
        QString rowsChecksum;
        const auto sumRows = [&](std::initializer_list<const QAbstractItemModel *> sets) {
            if (!checksum)
                return;
            QCryptographicHash hash(QCryptographicHash::Sha1);
            qint64 rows = 0;
            for (const QAbstractItemModel *set : sets) {
                for (int i = 0; i < set->rowCount(); ++i, ++rows)
                    for (int c = 0; c < set->columnCount(); ++c)
                        hash.addData((set->data(set->index(i, c)).toString() + QLatin1Char('\t')).toUtf8());
                hash.addData(QByteArrayView("\n"));
            }
            rowsChecksum =
                QStringLiteral("%1 (%2 rows)").arg(QString::fromLatin1(hash.result().toHex().left(16))).arg(rows);
        };
        auto trial = [&](int mode) {
            TrialBalance::Input in;
            in.mode = mode;
            in.fromDate = start;
            in.toDate = end;
            in.fromKol = QStringLiteral("10");
            in.toKol = QStringLiteral("49");
            const TrialBalance::Request r = TrialBalance::check(in, Year, user, start);
            DataSet kol, moein;
            TrialBalance::mohasebeh(db, r, {}, [&] {
                TrialBalance::openKolRows(kol, db, user);
                if (mode == 2)
                    TrialBalance::openMoeinRows(moein, db, user);
            });
            sumRows({&kol, &moein});
            return QStringLiteral("%1 general, %2 subsidiary rows").arg(kol.rowCount()).arg(moein.rowCount());
        };
        auto detailTrial = [&](DetailTrialBalance::Layout layout) {
            DetailTrialBalance::Input in;
            in.layout = layout;
            in.fromDate = QStringLiteral("1403/07/01");
            in.toDate = end;
            in.fromMoein = QStringLiteral("1001");
            in.toMoein = QStringLiteral("9999");
            in.fromDetail = QStringLiteral("00000");
            in.toDetail = QStringLiteral("99999");
            DetailTrialBalance::Datasets out;
            const int n = DetailTrialBalance::compute(db, DetailTrialBalance::check(in, Year, start), out);
            sumRows({&out.m, &out.a, &out.rows});
            return QStringLiteral("%1 paths").arg(n);
        };
        // The smaller year: the trial balances against their sums; the
        // writing of the work rows weighs more there.
        const QList<Figure> smallFigures = {
            {QStringLiteral("general trial balance, four columns"), 1.0, [&] { return trial(1); }, -1, false, -1},
            {QStringLiteral("subsidiary trial balance, four columns"), 1.5, [&] { return trial(2); }, 3.0, false, -1},
        };
        const QList<Figure> figures = small
            ? smallFigures
            : QList<Figure>{
                  {QStringLiteral("general trial balance, four columns"), 1.0, [&] { return trial(1); }, 1.3, false,
                   1.3},
                  {QStringLiteral("subsidiary trial balance, four columns"), 1.5, [&] { return trial(2); }, 1.5, false,
                   1.5},
                  {QStringLiteral("detail trial balance, four columns"), 3.0,
                   [&] { return detailTrial(DetailTrialBalance::Layout::Four); }, 3.0, true},
                  {QStringLiteral("detail trial balance, eight columns"), 3.0,
                   [&] { return detailTrial(DetailTrialBalance::Layout::Eight); }, 3.0, true},
                  {QStringLiteral("card of subsidiary account 1001"), 0.5,
                   [&] {
                       ReportRows rows;
                       AccountCards::print_moein(rows, db, Year, BusyAccount, BusyAccount, start, end,
                                                 QStringLiteral("D"), AccountCards::startParameter(start, start));
                       return QStringLiteral("%1 lines").arg(rows.rowCount());
                   }},
                  {QStringLiteral("account inquiry, general level"), 0.5,
                   [&] {
                       DataSet kol;
                       AccountInquiry::openGeneralLevel(kol, db, Year);
                       return QStringLiteral("%1 accounts").arg(kol.rowCount());
                   }},
              };
        // The engine's bare grouped sums over the lines the reports count,
        // every row read: per subsidiary account and per account path. Each
        // run of a report compared with one follows a run of its sum, so
        // that both see the same load of the machine.
        auto bareSum = [&](const QString &groups) {
            QSqlQuery q = Db::exec(db,
                                   QStringLiteral("SELECT %1, %2, %3 FROM mas_doc WHERE r_year = ? AND %4 GROUP BY %1")
                                       .arg(groups, Db::sumMoney(QStringLiteral("bedehkar")),
                                            Db::sumMoney(QStringLiteral("bestankar")), LedgerSql::pastIssued()),
                                   {Year});
            while (q.next()) {
            }
        };
        // The plainest grouped sum: every line of the year, no state read.
        auto plainSum = [&] {
            QSqlQuery q = Db::exec(
                db,
                QStringLiteral(
                    "SELECT moein, SUM(bedehkar), SUM(bestankar) FROM mas_doc WHERE r_year = ? GROUP BY moein"),
                {Year});
            while (q.next()) {
            }
        };
        std::printf("\n%-42s %9s %7s %7s %9s %9s %7s %9s %9s %7s  %s\n", "report", "seconds", "bound", "ratio", "sum s",
                    "to sum", "bound", "plain s", "to plain", "bound", "result");
        bool allWithin = true;
        // The ratio is the median of each run's report to the sum run just
        // before it, the two timed under the same load of the machine.
        const auto ratioColumns = [&](const std::vector<double> &times, const std::vector<double> &sums, double bound) {
            if (bound == 0)
                return QStringLiteral("%1 %2 %3").arg(QString(), 9).arg(QString(), 9).arg(QString(), 7);
            std::vector<double> ratios;
            for (std::size_t i = 0; i < times.size(); ++i)
                ratios.push_back(times[i] / sums[i]);
            const double ratio = median(ratios);
            allWithin = allWithin && (bound < 0 || ratio <= bound);
            return QStringLiteral("%1 %2 %3")
                .arg(median(sums), 9, 'f', 3)
                .arg(ratio, 9, 'f', 2)
                .arg(bound < 0 ? QStringLiteral("-") : QString::number(bound, 'f', 2), 7);
        };
        for (const Figure &f : figures) {
            if (!f.name.contains(only))
                continue;
            QString note;
            rowsChecksum.clear();
            std::vector<double> times, sums, plains;
            for (int i = 0; i < runs; ++i) {
                if (f.ratioBound != 0)
                    sums.push_back(timed(
                        [&] { bareSum(f.perPath ? QStringLiteral("moein, tafsily") : QStringLiteral("moein")); }));
                if (f.plainBound != 0)
                    plains.push_back(timed(plainSum));
                times.push_back(timed([&] { note = f.run(); }));
            }
            const double seconds = median(times);
            allWithin = allWithin && seconds < f.bound;
            const QString toSum = ratioColumns(times, sums, f.ratioBound);
            const QString toPlain = ratioColumns(times, plains, f.plainBound);
            std::printf("%-42s %9.3f %7.2f %7.2f %s %s  %s\n", qPrintable(f.name), seconds, f.bound, seconds / f.bound,
                        qPrintable(toSum), qPrintable(toPlain), qPrintable(note));
            if (!rowsChecksum.isEmpty())
                std::printf("  rows checksum %s\n", qPrintable(rowsChecksum));
            std::fflush(stdout);
        }
        std::printf("\n%s\n", allWithin ? "every figure within its bound" : "SOME FIGURES ABOVE THEIR BOUND");
        db = QSqlDatabase();
        Db::close(QStringLiteral("bench"));
        return allWithin ? 0 : 1;
    } catch (const DbError &e) {
        std::fprintf(stderr, "database error: %s\n%s\n", qPrintable(e.text()), qPrintable(e.statement()));
        return 3;
    }
}
