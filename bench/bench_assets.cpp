// Benchmark of the fixed-asset register and the building complex: the
// depreciation run over 20,000 cards, the asset list with three criteria,
// and the complex's charge voucher of 2,000 units. Prints each figure, its
// bound and the ratio between them; exits non-zero when one is over.
//
//   bench_assets                   SQLite file /tmp/lodrin_bench_assets.db
//   bench_assets --sqlite FILE     another SQLite file
//   bench_assets --postgres        PostgreSQL database lodrin_bench_assets on
//                                  the server of PGHOST, PGPORT and PGUSER
//   --runs N                       runs (median shown; 3)
//
// The cards and units are generated again at each start.

#include "BenchSupport.h"
#include "DataSet.h"
#include "assets/AssetList.h"
#include "assets/Depreciation.h"
#include "complex/ComplexVoucher.h"
#include "ui/MessageService.h"

#include <QCoreApplication>
#include <cstdio>
#include <vector>

namespace {

// The year as text. The inserts into amval and Dunkaro and the first DELETE write it as the number
// 1403, and the dates in main() repeat it, so all of them change together.
const QString Year = QStringLiteral("1403");
constexpr int Cards = 20000;
constexpr int Units = 2000;

// Brings the database to the same starting state at each start: the year's cards, vouchers and
// accounts are deleted, then cards, units and four accounts are written. The deletes hit whichever
// database the options name, so it must not be one whose year 1403 is still needed.
void generate(const QSqlDatabase &db)
{
    Db::exec(db, QStringLiteral("DELETE FROM amval WHERE r_year = 1403"));
    Db::exec(db, QStringLiteral("DELETE FROM mas_doc WHERE r_year = '1403'"));
    Db::exec(db, QStringLiteral("DELETE FROM list_asnad WHERE r_year = '1403'"));
    Db::exec(db, QStringLiteral("DELETE FROM moein WHERE r_year = '1403'"));
    // Dropping both tables first lets the plain CREATE TABLE statements succeed on a database an
    // earlier start has filled. DunkaroSetting is left without rows here; the charge request in
    // main() carries its accounts itself.
    Db::exec(db, QStringLiteral("DROP TABLE IF EXISTS Dunkaro"));
    Db::exec(db, QStringLiteral("DROP TABLE IF EXISTS DunkaroSetting"));
    Db::exec(db,
             QStringLiteral("CREATE TABLE DunkaroSetting (r_year INTEGER NOT NULL, daramadcharge INTEGER NULL, "
                            "daramadEjareh INTEGER NULL, bedehkaran INTEGER NULL, bedehkariVahedKhali INTEGER NULL, "
                            "PRIMARY KEY (r_year))"));
    Db::exec(
        db,
        QStringLiteral("CREATE TABLE Dunkaro (r_year INTEGER NOT NULL, tabagheh INTEGER NOT NULL, vahed VARCHAR(50) "
                       "NOT NULL, tafsilMalek INTEGER NULL, sharhMalek VARCHAR(100), tafsilMostajer INTEGER NULL, "
                       "sharhMostajer VARCHAR(100), Datestart VARCHAR(10), DateEnd VARCHAR(10), Ejareh BIGINT NULL, "
                       "sharg BIGINT NULL, PRIMARY KEY (r_year, tabagheh, vahed))"));
    // The same four codes go into the charge request's accounts in main(); change them in both
    // places.
    for (const char *code : {"1101", "1102", "6101", "6102"})
        Db::exec(db, QStringLiteral("INSERT INTO moein (r_year, code, moein) VALUES (?, ?, ?)"),
                 {Year, QString::fromLatin1(code), QStringLiteral("معین")});
    {
        Db::BulkWriter w(db, QStringLiteral("amval"),
                         Bench::columns("r_year, Rno, kalaCode, pelak, name, Vazeiat, EstehlakType, Nerkh, Price, "
                                        "EstehlakAnbashtehAvalDoreh, DateBahrehBardari, MarkazHazineh, "
                                        "EstehlahTayeDoreh"));
        // The remainders spread the cards over the list's criteria. Cost centre 7 gets cards 7,
        // 47, 87 and so on, 500 in all, each with Vazeiat 1 because i % 10 is then 7. From card
        // 5407 on, 365 of them have a Price above 1,200,000 rials.
        for (int i = 1; i <= Cards; ++i)
            w.add({1403, i, QString::number(10000 + i % 500), QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0')),
                   QStringLiteral("دارایی %1").arg(i), i % 10 == 0 ? 3 : 1, i % 2, 2.5 + i % 7,
                   Money::fromRials(1'000'000 + i * 37).toDb(), Money::fromRials(i * 11).toDb(),
                   QStringLiteral("1400/%1/01").arg(1 + i % 12, 2, 10, QLatin1Char('0')), i % 40, 0});
        w.finish();
    }
    {
        Db::BulkWriter w(db, QStringLiteral("Dunkaro"),
                         Bench::columns("r_year, tabagheh, vahed, tafsilMalek, tafsilMostajer, Ejareh, sharg"));
        // A null that still carries the integer type, for the units without a detail code.
        const QVariant none(QMetaType(QMetaType::Int));
        // Twenty units to each tabagheh keep the primary key unique: unit 45 becomes tabagheh 2,
        // vahed 5. It gets tafsilMalek 145 and, being odd, no tafsilMostajer; unit 1 has neither,
        // unit 6 both.
        for (int i = 0; i < Units; ++i)
            w.add({1403, i / 20, QString::number(i % 20), i % 3 == 0 ? QVariant(100 + i) : none,
                   i % 2 == 0 ? QVariant(5000 + i) : none, Money::fromRials(5'000'000).toDb(),
                   Money::fromRials(800'000 + i).toDb()});
        w.finish();
    }
    // Refreshes the planner's statistics after the bulk load. PostgreSQL refuses VACUUM inside a
    // transaction block, so generate() must not be called within one.
    Db::exec(db, Db::isPostgres(db) ? QStringLiteral("VACUUM ANALYZE amval") : QStringLiteral("ANALYZE"));
}

} // namespace

int main(int argc, char **argv)
{
    return Bench::run(
        argc, argv, "usage: bench_assets [--sqlite FILE | --postgres] [--runs N]",
        {.file = QStringLiteral("/tmp/lodrin_bench_assets.db")}, [](Bench::Options &o) {
            QSqlDatabase db = Bench::openAndSay(o, QStringLiteral("lodrin_bench_assets"));
            generate(db);
            std::printf("generated %d asset cards and %d units\n", Cards, Units);
            int over = 0;
            // Counts a figure only when it is strictly above its bound: 0.25 s against 0.2 s gives
            // ratio 1.25 and counts, exactly 0.2 s does not.
            auto report = [&over](const char *what, double seconds, double bound) {
                std::printf("%-52s %7.3f s  bound %.1f s  ratio %.2f\n", what, seconds, bound, seconds / bound);
                if (seconds > bound)
                    ++over;
            };
            std::vector<double> times;
            // The cards are not generated again between runs, so each later run starts from what
            // the one before left in the database. With an even number of runs median() takes the
            // upper middle time, so --runs 2 reports the slower one.
            for (int i = 0; i < o.runs; ++i)
                times.push_back(Bench::timed([&] { Depreciation::run(db, Year, QStringLiteral("1403/06/01")); }));
            report("depreciation run over 20,000 cards", Bench::median(times), 1.0);

            // The vector is shared by the three figures; without clearing it the depreciation
            // times would enter this median.
            times.clear();
            AssetList::Criteria c;
            c.costCentre = QStringLiteral("7");
            c.fromCost = QStringLiteral("1,200,000");
            c.stateName = QStringLiteral("در حال بهره برداري");
            // Declared outside the loop, so the runs reopen one data set and its destruction is
            // not timed.
            DataSet list;
            for (int i = 0; i < o.runs; ++i)
                times.push_back(Bench::timed([&] { AssetList::open(list, db, Year, c, AssetList::Order::Name); }));
            report("asset list with three criteria", Bench::median(times), 0.2);

            times.clear();
            ComplexVoucher::Request r;
            r.mode = ComplexVoucher::Mode::Charge;
            r.accounts = {QStringLiteral("1101"), QStringLiteral("1102"), QStringLiteral("6101"),
                          QStringLiteral("6102")};
            r.description = QStringLiteral("شارژ");
            // Lies between the first and last day of the year that are passed to issue() below.
            r.date = QStringLiteral("1403/02/01");
            // Each run issues the same request again on the same database, without removing
            // anything in between.
            for (int i = 0; i < o.runs; ++i)
                times.push_back(Bench::timed([&] {
                    ComplexVoucher::issue(db, Year, QStringLiteral("bench"), QStringLiteral("1403/01/01"),
                                          QStringLiteral("1403/12/29"), r);
                }));
            report("charge voucher of 2,000 units", Bench::median(times), 0.5);
            return over == 0 ? 0 : 1;
        });
}
