// The period cost reports on the allocation benchmark's cost year of
// 1,000,000 voucher lines: the actual cost report of the producing type (70
// centres, 100 accounts) over 12 months, its workbook, and one producing
// centre's budget comparison. Prints each figure, its bound and the ratio.

#include "BenchSupport.h"
#include "CostingYear.h"
#include "ReportRows.h"
#include "reports/BudgetComparison.h"
#include "reports/CostReport.h"

#include <QCoreApplication>
#include <QTemporaryDir>

// Opens the shared cost year, builds one report table and the general account names once, then
// hands four closures to Bench::runCases, which gives back how many went over their bounds. The
// closures capture the database, table and folder by reference, so they must run while this scope
// is alive. Each returns the size of its result as an int. The exit code is 0 only when no case
// was over.
int main(int argc, char **argv)
{
    return Bench::run(
        argc, argv, "usage: bench_cost_reports [--sqlite FILE | --postgres] [--runs N]", {}, [](Bench::Options &o) {
            QSqlDatabase db = CostingYear::open(o);
            const QString year = CostingYear::YearText;
            constexpr int Producing = 3;
            const QString centre = CostingYear::producer(5);
            QTemporaryDir dir;
            ReportRows table;
            // Filled before the cases start, so the workbook case times the writing of the file
            // and not the computing of its rows.
            CostReport::BuildActualCostTable(table, db, year, Producing, 1, 12);
            const auto generals = CostReport::generalAccountNames(db, year);
            // Counts up with each workbook written, giving cost1.xlsx, cost2.xlsx and so on, so no
            // run writes over the file of an earlier one.
            int file = 0;
            const std::vector<Bench::Case> cases = {
                {"actual cost report, 70 centres x 100 accounts, 12 months", 1.0,
                 [&] {
                     // A new row set for each run, so nothing is left over from the run before.
                     ReportRows rows;
                     CostReport::BuildActualCostTable(rows, db, year, Producing, 1, 12);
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
                 [&] { return int(BudgetComparison::compute(db, year, centre, 10, 3).lines.size()); }},
                {"one centre's budget comparison, 12 months", 0.2,
                 [&] { return int(BudgetComparison::compute(db, year, centre, 1, 12).lines.size()); }},
            };
            const int over = Bench::runCases(cases, o.runs);
            return over == 0 ? 0 : 1;
        });
}
