// Production statistics on a generated year of 20,000 sheets and 200,000
// material lines (500 materials, 300 parties): the sheets report, both
// period summaries, all the material lines, and one party's consignment
// control across the years. Prints each figure, its bound and the ratio.

#include "BenchSupport.h"
#include "production/ConsignedMaterials.h"
#include "production/ProductionReports.h"

#include <QCoreApplication>

namespace {

constexpr int Year = 1403;
// generate() reuses a stored year when its sheet count equals this number, so a change to the
// other constants alone does not make the data again.
constexpr int Sheets = 20000;
constexpr int LinesPerSheet = 10;
constexpr int Materials = 500;
constexpr int Parties = 300;
constexpr int Products = 100;

// The three code ranges never meet: materials 30000 to 30499, parties 20000 to 20299, products
// 10000 to 10099. The DELETE on accountent in generate() relies on all three lying from 10000 to
// 39999.
qint64 material(int i) { return 30000 + i % Materials; }
qint64 party(int i) { return 20000 + i % Parties; }
qint64 product(int i) { return 10000 + i % Products; }
QString dateOf(int i)
{
    // Days stop at 28, so the date exists in every Jalali month. Zero padding makes text order
    // equal date order. For i = 20000, 20000 % 12 = 8 and 20000 % 28 = 8 give 1403/09/09.
    return QStringLiteral("1403/%1/%2")
        .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
        .arg(1 + i % 28, 2, 10, QLatin1Char('0'));
}

void generate(const QSqlDatabase &db)
{
    if (Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM mahsoolatTolidi WHERE r_year = ?"), {Year}).toInt() ==
        Sheets)
        return;
    std::printf("generating %d sheets and %d lines ...\n", Sheets, Sheets * LinesPerSheet);
    // Deletes and inserts share one transaction, so the sheet count tested above reaches its full
    // value only once everything is committed.
    TransactionGuard tx(db);
    for (const char *table : {"mahsoolatTolidi", "mavadMasrafi", "MavadAvaliehAmani", "TcontrolMavadAmani"})
        Db::exec(db, QStringLiteral("DELETE FROM ") + QLatin1String(table));
    // The accounts are removed by code range only, whatever their year, because the materials
    // below are written under two years.
    Db::exec(db, QStringLiteral("DELETE FROM accountent WHERE code >= 10000 AND code < 40000"));
    {
        Db::BulkWriter w(db, QStringLiteral("accountent"), Bench::columns("code, r_year, name, tafgroup"));
        for (int i = 0; i < Products; ++i)
            w.add({product(i), QStringLiteral("1403"), QStringLiteral("محصول %1").arg(i), QStringLiteral("5")});
        for (int i = 0; i < Parties; ++i)
            w.add({party(i), QStringLiteral("1403"), QStringLiteral("مشتری %1").arg(i), QStringLiteral("3")});
        // Even materials are filed under 1402 and odd ones under 1403, so the sheets of 1403 also
        // use materials whose account row belongs to the year before.
        for (int i = 0; i < Materials; ++i)
            w.add({material(i), i % 2 ? QStringLiteral("1403") : QStringLiteral("1402"),
                   QStringLiteral("ماده %1").arg(i), QStringLiteral("6")});
        w.finish();
    }
    Db::BulkWriter heads(db, QStringLiteral("mahsoolatTolidi"),
                         Bench::columns("Rno, r_year, code, mahsool, tafsil, r_date, qty, note"));
    Db::BulkWriter lines(db, QStringLiteral("mavadMasrafi"),
                         Bench::columns("Rno, radif, r_year, code, codemadeh, sharh, qty, tafsil, r_date"));
    // Both writers stay open through the loop: a sheet and its ten lines share the number s, and
    // the lines repeat its product, party and date. As 100 divides 300, a party's sheets all carry
    // one product: sheets 301 and 601 both give party 20001 and product 10001.
    for (int s = 1; s <= Sheets; ++s) {
        heads.add({s, Year, product(s), QStringLiteral("محصول"), party(s), dateOf(s), 100.0 + s % 50, QString()});
        // The step of 13 keeps the ten materials of a sheet distinct: sheet 1 runs from 30020 (7 +
        // 13) to 30137 (7 + 130).
        for (int r = 1; r <= LinesPerSheet; ++r)
            lines.add({s, r, Year, product(s), material(s * 7 + r * 13), QStringLiteral("ماده"), 1.0 + r, party(s),
                       dateOf(s)});
    }
    heads.finish();
    lines.finish();
    Db::BulkWriter deliveries(db, QStringLiteral("MavadAvaliehAmani"),
                              Bench::columns("r_year, r_date, codeMadehAvalieh, tafsil, baskool, meghdar, oft, note"));
    // Every third delivery goes to the year before, which gives the control across years rows in
    // both.
    for (int i = 0; i < 20000; ++i)
        deliveries.add({i % 3 ? Year : Year - 1, dateOf(i), material(i), party(i * 11), QString::number(i), 500.0, 0.0,
                        QString()});
    deliveries.finish();
    // The commit has to precede the statistics step, since PostgreSQL refuses VACUUM inside a
    // transaction.
    tx.commit();
    // As the server's statistics would stand on a database in use.
    Db::exec(db, Db::isPostgres(db) ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"));
}

// Steps through the whole result, so a timing includes fetching the rows and not just starting the
// query. It also works on SQLite, where QSqlQuery::size() gives -1.
int count(const QSqlDatabase &db, const ProductionReports::Query &q)
{
    QSqlQuery r = Db::exec(db, q.sql, q.binds);
    int n = 0;
    while (r.next())
        ++n;
    return n;
}

} // namespace

int main(int argc, char **argv)
{
    return Bench::run(
        argc, argv, "usage: bench_production [--sqlite FILE | --postgres] [--runs N]", {}, [](Bench::Options &o) {
            QSqlDatabase db = Bench::openAndSay(o, QStringLiteral("lodrin_bench_production"));
            generate(db);
            namespace PR = ProductionReports;
            const PR::Filter all;
            // The busiest party and material pair of the control.
            const qint64 p = party(0);
            // The second sort key settles ties, so each run measures the same material. Party
            // 20000 has ten materials with 14 lines each, and the lowest code, 30113, is taken.
            const QVariant m =
                Db::scalar(db,
                           QStringLiteral("SELECT codemadeh FROM mavadMasrafi WHERE tafsil = ? GROUP BY codemadeh "
                                          "ORDER BY COUNT(*) DESC, codemadeh"),
                           {p});
            // The lambdas capture locals by reference, so the cases must be run before this scope
            // ends.
            const std::vector<Bench::Case> cases = {
                {"sheets report, 20,000 sheets, with its total", 0.5,
                 [&] {
                     PR::total(db, PR::sheetsTotal(Year, all));
                     return count(db, PR::sheets(Year, all, PR::SheetOrder::Date));
                 }},
                {"materials in a period (the year)", 0.5, [&] { return count(db, PR::materialsInPeriod(Year, all)); }},
                {"products in a period (the year)", 0.5, [&] { return count(db, PR::productsInPeriod(Year, all)); }},
                {"all 200,000 material lines, with their total", 2.0,
                 [&] {
                     PR::total(db, PR::linesTotal(Year, all));
                     return count(db, PR::lines(Year, all, PR::LineOrder::Date));
                 }},
                {"one party's consignment control", 0.3,
                 [&] {
                     // The preparation is part of the timed work and is repeated in each run. Its
                     // first number must match the one given to controlQuery.
                     ConsignedMaterials::prepareControl(db, 1, p, Db::toInt64(m));
                     return count(db, ConsignedMaterials::controlQuery(1));
                 }},
            };
            const int over = Bench::runCases(cases, o.runs);
            return over == 0 ? 0 : 1;
        });
}
