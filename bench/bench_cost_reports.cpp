// The period cost reports on a generated year of 1,000,000 voucher lines
// over 100 cost centres (70 production, 20 service, 10 administrative) and
// 300 cost accounts (100 of each centre type): the actual cost report of
// the production type over 12 months, its workbook, and one production
// centre's budget comparison. Prints each figure, its bound and the ratio.

#include "BenchSupport.h"
#include "ReportRows.h"
#include "reports/BudgetComparison.h"
#include "reports/CostReport.h"

#include <QCoreApplication>
#include <QTemporaryDir>

namespace {

constexpr int Year = 1403;
constexpr int Lines = 1000000;
constexpr int LinesPerVoucher = 20;
constexpr int Production = 70, Service = 20, Administrative = 10;
constexpr int Centres = Production + Service + Administrative;
constexpr int AccountsPerType = 100;

// Centre i: production first, then service, then administrative.
int typeOfCentre(int i) { return i < Production ? 3 : i < Production + Service ? 2 : 5; }
QString centre(int i) { return QStringLiteral("%1").arg(70001 + i, 5, 10, QLatin1Char('0')); }
int typeIndex(int type) { return type == 3 ? 0 : type == 2 ? 1 : 2; }
// Accounts of a type: general accounts 81.., 82.., 83.. with two own digits.
QString account(int type, int k)
{
    const int general = 81 + typeIndex(type) * 3 + k / 34;
    return QStringLiteral("%1%2").arg(general).arg(k % 34 + 10, 2, 10, QLatin1Char('0'));
}
QString dateOf(int i, int month) { return QStringLiteral("1403/%1/%2").arg(month, 2, 10, QLatin1Char('0')).arg(1 + i % 28, 2, 10, QLatin1Char('0')); }

void generate(const QSqlDatabase &db)
{
    if (Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM mas_doc WHERE r_year = '1403'")).toInt() == Lines)
        return;
    std::printf("generating %d voucher lines ...\n", Lines);
    TransactionGuard tx(db);
    for (const char *table : {"mas_doc", "j1", "moein", "kol", "bodjeh_tolid"})
        Db::exec(db, QStringLiteral("DELETE FROM ") + QLatin1String(table));
    Db::exec(db, QStringLiteral("DELETE FROM accountent WHERE code >= 70001 AND code <= 70100"));
    {
        Db::BulkWriter names(db, QStringLiteral("accountent"),
                             {QStringLiteral("code"), QStringLiteral("r_year"), QStringLiteral("name"), QStringLiteral("tafgroup")});
        Db::BulkWriter j1(db, QStringLiteral("j1"),
                          {QStringLiteral("r_year"), QStringLiteral("markaz_hazineh"), QStringLiteral("type_tashim"),
                           QStringLiteral("olaviat"), QStringLiteral("type_moein")});
        for (int i = 0; i < Centres; ++i) {
            names.add({70001 + i, QStringLiteral("1403"), QStringLiteral("مرکز هزينه %1").arg(i + 1), QStringLiteral("4")});
            j1.add({Year, centre(i), typeOfCentre(i) == 3 ? 0 : 1, i + 1, typeOfCentre(i)});
        }
        names.finish();
        j1.finish();
    }
    {
        Db::BulkWriter kol(db, QStringLiteral("kol"), {QStringLiteral("r_year"), QStringLiteral("code"), QStringLiteral("kol")});
        for (int g = 81; g <= 89; ++g)
            kol.add({QStringLiteral("1403"), QString::number(g), QStringLiteral("بهاي تمام شده %1").arg(g)});
        kol.finish();
        Db::BulkWriter moein(db, QStringLiteral("moein"),
                             {QStringLiteral("r_year"), QStringLiteral("code"), QStringLiteral("moein"), QStringLiteral("type_moein"),
                              QStringLiteral("type_hazineh")});
        Db::BulkWriter budget(db, QStringLiteral("bodjeh_tolid"),
                              {QStringLiteral("r_year"), QStringLiteral("code"), QStringLiteral("markaz_hazineh"), QStringLiteral("mosavab")});
        for (int type : {3, 2, 5})
            for (int k = 0; k < AccountsPerType; ++k) {
                moein.add({QStringLiteral("1403"), account(type, k), QStringLiteral("هزينه %1").arg(k), type, 1 + k % 2});
                for (int i = 0; i < Centres; ++i)
                    if (typeOfCentre(i) == type && (i + k) % 3 == 0)
                        budget.add({Year, account(type, k), centre(i), qint64(1200000 + k * 1000) * 10000});
            }
        moein.finish();
        budget.finish();
    }
    Db::BulkWriter lines(db, QStringLiteral("mas_doc"),
                         {QStringLiteral("r_year"), QStringLiteral("sanad_no"), QStringLiteral("radif"), QStringLiteral("r_date"),
                          QStringLiteral("tafsily"), QStringLiteral("moein"), QStringLiteral("bedehkar"), QStringLiteral("bestankar"),
                          QStringLiteral("flag"), QStringLiteral("type_sanad"), QStringLiteral("sanad_eslah"),
                          QStringLiteral("date_eslah"), QStringLiteral("id")});
    const QVariant noNumber(QMetaType(QMetaType::Int));
    const QVariant noText(QMetaType(QMetaType::QString));
    for (int n = 0; n < Lines; ++n) {
        const int voucher = n / LinesPerVoucher + 2;
        const int month = 1 + voucher % 12;
        const int c = (n * 7919) % Centres;
        const int type = typeOfCentre(c);
        const bool corrected = n % 20 == 0;
        const qint64 amount = qint64(1000 + n % 997) * 10000;
        lines.add({QStringLiteral("1403"), voucher, n % LinesPerVoucher + 1, dateOf(n, month), centre(c),
                   account(type, (n / 3) % AccountsPerType), n % 2 ? amount : 0, n % 2 ? 0 : amount / 3, QStringLiteral("2"),
                   voucher == 2 ? 98 : 1, corrected ? QVariant(voucher) : noNumber,
                   corrected ? QVariant(dateOf(n, 1 + (month + 1) % 12)) : noText, qint64(n + 1)});
    }
    lines.finish();
    tx.commit();
    // As the server's statistics would stand on a database in use.
    Db::exec(db, Db::isPostgres(db) ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Bench::Options o;
    if (!Bench::parseArguments(app.arguments(), o, "usage: bench_cost_reports [--sqlite FILE | --postgres] [--runs N]"))
        return 2;
    try {
        QSqlDatabase db = Bench::open(o, QStringLiteral("lodrin_bench_cost_reports"), true);
        std::printf("database: %s\n", qPrintable(Bench::where(o, QStringLiteral("lodrin_bench_cost_reports"))));
        generate(db);
        const QString year = QString::number(Year);
        QTemporaryDir dir;
        ReportRows table;
        CostReport::BuildActualCostTable(table, db, year, 3, 1, 12);
        const auto generals = CostReport::generalAccountNames(db, year);
        struct Case {
            const char *name;
            double bound;
            std::function<int()> run;
        };
        int file = 0;
        const std::vector<Case> cases = {
            {"actual cost report, 70 centres x 100 accounts, 12 months", 1.0,
             [&] {
                 ReportRows rows;
                 CostReport::BuildActualCostTable(rows, db, year, 3, 1, 12);
                 return rows.rowCount();
             }},
            {"its workbook with the subtotal rows", 1.0,
             [&] {
                 CostReport::writeWorkbook(dir.filePath(QStringLiteral("cost%1.xlsx").arg(++file)), table,
                                           {QStringLiteral("شرکت"), QString(), QStringLiteral("هزينه واقعي"),
                                            QStringLiteral("1403/12/29"), year},
                                           generals);
                 return table.rowCount();
             }},
            {"one centre's budget comparison, 3 months", 0.2,
             [&] { return int(BudgetComparison::compute(db, year, centre(5), 11, 3).lines.size()); }},
            {"one centre's budget comparison, 12 months", 0.2,
             [&] { return int(BudgetComparison::compute(db, year, centre(5), 1, 12).lines.size()); }},
        };
        int over = 0;
        for (const Case &c : cases) {
            std::vector<double> times;
            int rows = 0;
            for (int i = 0; i < o.runs; ++i)
                times.push_back(Bench::timed([&] { rows = c.run(); }));
            const double t = Bench::median(times);
            std::printf("%-58s %7.3f s  bound %.1f s  ratio %.2f  (%d rows)\n", c.name, t, c.bound, t / c.bound, rows);
            if (t > c.bound)
                ++over;
        }
        return over == 0 ? 0 : 1;
    } catch (const DbError &e) {
        std::printf("database error: %s\n", qPrintable(e.text()));
        return 1;
    }
}
