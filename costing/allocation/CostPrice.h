#pragma once
// The unit cost price of a product made in a producing centre: its
// materials by the formulation plus the centre's direct wages, direct
// overhead and received service overhead, absorbed by the time a unit
// takes; for a month or a range of months also the product's share of the
// management costs. The budget-against-actual comparison sets the year's
// budget cost price beside the actual one of a range of months. The
// break-even chart's points of a product. Each computation writes in one
// transaction; the program's own roundings are half to even, the sums the
// database rounds line by line half away from zero.

#include "CostMonths.h"
#include "Money.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <array>
#include <optional>

class DataSet;

namespace CostPrice {

/// "عدم توليد ": shown in place of the figures when the centre has no time.
QString noProductionText();
/// "نقطه سربه سر وجود ندارد".
QString noBreakEvenText();

/// The period a cost price covers: position 0 for the year's budget, else
/// the first month's position and calendar code and the number of months.
struct Period {
    int position = 0;
    int code = 0;
    int count = 1;
    bool isBudget() const { return position == 0; }
    QList<CostMonths::Month> months() const;
};

/// Standard consumption of a material in a centre in the month at a
/// position: over the centre's products, the month's output times the
/// quantity plus waste of the material's formulation lines; 0 when none.
double madeh_dar_markaz_hazineh(const QSqlDatabase &db, int position, const QString &material, const QString &centre,
                                const QString &year);

/// A formulation line with its calculated fields.
struct Line {
    int lineNo = 0;
    QString kind; // type_kala
    QString code;
    QString name;
    QVariant unit;
    Money fi;
    double meghdar = 0;
    double pert = 0;
    double per_v = 0;
    double masraf_bodjeh = 0;
    double enheraf = 0;
    Money mab;
    double masrafi_qty = 0;
    Money masrafi_riali;
};

struct Result {
    bool computed = false;     // false: no such row, or no output; nothing changed
    bool noProduction = false; // the centre has no time: "عدم توليد " and nothing written
    double output = 0;         // "ميزان توليد"
    double productTime = 0;    // "ساعت کار"
    Money wages, overhead, service;
    double centreTime = 0;
    double absorbable = 0;          // time_jazb of the row
    Money material;                 // "ارزش مواد مصرفي"
    std::array<Money, 3> rates{};   // wages, direct overhead, service overhead per hour
    std::array<Money, 3> perUnit{}; // the same per unit
    Money costPrice;                // "جمع کل"
    // management costs: budget and month or range alike
    std::array<Money, 4> management{};
    Money managementTotal;
    qint64 productionTime = 0; // "کل ساعت کار توليد"
    // month or range only (empty for the budget)
    std::optional<qint64> manHours;      // "نفرساعت اين محصول"
    std::optional<qint64> totalManHours; // "نفرساعت کل توليد"
    std::optional<Money> share;          // of the management costs
    std::optional<Money> sharePerUnit;
    std::optional<Money> costPriceWithShare;
    QList<Line> lines;
};

/// ComputeProductCostPrice for product and centre from the products of the
/// period (`products`, the run's time_jazb) and the allocation table (`table`,
/// qj3). Writes the cost price into the production budget row and into every
/// formulation line that uses the product as a semi-finished component.
Result ComputeProductCostPrice(const QSqlDatabase &db, const QString &year, const Period &period,
                               const QString &product, const QString &centre, const DataSet &products,
                               const DataSet &table);

/// The product tree: every product row a root "<name>code", under it the
/// lines of its formulation, under a semi-finished line that product's own,
/// to any depth; a product met again in its own chain is shown and not
/// opened again.
struct TreeNode {
    QString text;
    QList<TreeNode> children;
};
QList<TreeNode> productTree(const QSqlDatabase &db, const QString &year, const DataSet &products);

struct Point {
    double quantity = 0;
    double cost = 0;
    double revenue = 0;
};
struct BreakEven {
    bool exists = false; // false: "نقطه سربه سر وجود ندارد", no points
    double quantity = 0; // rounded to hundreds
    QList<Point> points;
};
/// "محاسبه و نمايش": the fixed cost and the sale price as typed (grouped
/// digits allowed; an empty price is 0), the variable cost per unit. A fixed
/// cost or price that does not read, is negative or too large is refused
/// naming its field (FieldError) before anything is deleted. Replaces the
/// user's sarbesar rows in one transaction.
BreakEven computeBreakEven(const QSqlDatabase &db, qint64 userCode, const QString &product, const QString &fixedCost,
                           Money variableCost, const QString &salePrice);
/// The same with the variable cost as typed, read and refused as the others.
BreakEven computeBreakEven(const QSqlDatabase &db, qint64 userCode, const QString &product, const QString &fixedCost,
                           const QString &variableCost, const QString &salePrice);
/// The fixed cost shown on the break-even tab: the output times the three
/// per-unit costs, to four decimals; empty without a computed price.
QString fixedCostText(const Result &r);

// ---- budget against actual --------------------------------------------------

struct ComparisonLine {
    int lineNo = 0;
    QString kind, code, name;
    QVariant unit;
    Money fi, fi_vagei;
    double meghdar = 0, pert = 0;
    Money mab;                         // budget amount per unit
    double meghdar_masrafi_bodjeh = 0; // three decimals
    double meghdar_masrafi_vagei = 0;
    Money mab_v;
    double zayeat = 0;    // quantity deviation, four decimals
    Money enheraf;        // rial deviation
    QString type_enheraf; // CostDeviation::label
};

struct Side {
    double output = 0, time = 0; // shown in the cost panel
    Money wages, overhead, service;
    double centreTime = 0;
    double absorbable = 0;
    Money material;
    std::array<Money, 3> rates{};
    std::array<Money, 3> perUnit{};
    Money costPrice;
    bool noProduction = false; // "عدم توليد "
};

struct Comparison {
    bool computed = false;
    Side budget;
    Side actual;
    QList<ComparisonLine> lines;
};

/// ComputeBudgetAndActualCostPrice for a product's row in a centre of the
/// comparison window's time_jazb (`products`) over the range. Updates the
/// product's formulation lines, then writes the budget cost price into the
/// row's fi and the actual one into fi_vagei, in one transaction. A centre
/// without budget time writes nothing; one without actual time keeps fi_vagei.
/// The budget column shows the year's output and time / 12 x the number of
/// months.
Comparison ComputeBudgetAndActualCostPrice(const QSqlDatabase &db, const QString &year, const Period &period,
                                           const QString &product, const QString &centre, const DataSet &products);

} // namespace CostPrice
