// The step-down allocation and the cost price on a generated cost year of
// 1,000,000 voucher lines (300,000 on 200 centres, 150 senders, 18,675
// allocation quantities): the year-budget run with its table and inputs,
// the 12-month period run, the two-sided run, and one product's cost price
// of 30 lines over 3 months. Prints each figure, its bound and the ratio.

#include "BenchSupport.h"
#include "CostingYear.h"
#include "DataSet.h"
#include "allocation/Allocation.h"
#include "allocation/CostPrice.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    return Bench::run(
        argc, argv, "usage: bench_costing [--sqlite FILE | --postgres] [--runs N]", {}, [](Bench::Options &o) {
            QSqlDatabase db = CostingYear::open(o);
            const QString year = CostingYear::YearText;
            DataSet table, actualTable, products, materials, kinds, compareProducts, compareMaterials;
            Allocation::Views views;
            views.table = &table;
            views.products = &products;
            views.materials = &materials;
            views.kinds = &kinds;
            const std::vector<Bench::Case> cases = {
                {"year-budget run with its table and inputs", 0.5,
                 [&] {
                     return static_cast<int>(
                         Allocation::AllocateOverheadForYearBudget(db, year, Allocation::YearCommand::CostPrice, views)
                             .rows.size());
                 }},
                {"12-month period run with its table and inputs", o.postgres ? 1.0 : 1.5,
                 [&] {
                     return static_cast<int>(
                         Allocation::AllocateOverheadForPeriod(db, year, {1, 1}, 12, views).rows.size());
                 }},
                {"two-sided run, 12 months", 2.5,
                 [&] {
                     Allocation::Views two = views;
                     two.actualTable = &actualTable;
                     two.comparisonProducts = &compareProducts;
                     two.comparisonMaterials = &compareMaterials;
                     const Allocation::Outcome out =
                         Allocation::AllocateOverheadBudgetAndActual(db, year, {1, 1}, 12, two);
                     return static_cast<int>(out.rows.size() + out.actual.size());
                 }},
                {"a cost price, 30 lines, 3 months", 0.05,
                 [&] {
                     const CostPrice::Result r = CostPrice::ComputeProductCostPrice(
                         db, year, {4, 4, 3}, CostingYear::CostedProduct, CostingYear::producer(0), products, table);
                     return static_cast<int>(r.lines.size());
                 },
                 // it reads the inputs of the period run of its months
                 [&] {
                     Allocation::AllocateOverheadForPeriod(db, year, {4, 4}, 3, views);
                 }},
            };
            const int over = Bench::runCases(cases, o.runs);
            return over == 0 ? 0 : 1;
        });
}
