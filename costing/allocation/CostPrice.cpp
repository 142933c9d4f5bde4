/*
 * Prices one unit of a product in one centre by adding its formulation's materials to the centre's
 * wages, direct overhead and received service overhead, the last three spread by centre hours and
 * absorbed by unit time. The small SQL readers in the unnamed namespace feed both the
 * single-period calculation and the budget-against-actual comparison, which differ in roundings
 * and in the months they count. Results go back into time_jazb.fi and mavad_masrafi.fi, from which
 * later calculations read the price of a semi-finished component, so components have to be priced
 * before the products that contain them. The product tree only reads, while the break-even
 * calculation replaces one user's chart rows.
 */
#include "CostPrice.h"

#include "Allocation.h"
#include "CostDeviation.h"
#include "DataSet.h"
#include "Figures.h"
#include "budgets/ProductionBudget.h"
#include "db/Database.h"
#include "helpers/FormulaCondition.h"
#include "ui/MessageService.h"
#include "windows/allocation/CostPriceTexts.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <cmath>
#include <functional>
#include <limits>

namespace CostPrice {

QString noProductionText() { return QStringLiteral("عدم توليد "); }

QString noBreakEvenText() { return QStringLiteral("نقطه سربه سر وجود ندارد"); }

QList<CostMonths::Month> Period::months() const
{
    // The empty list is the signal for the year's budget: centreTime answers it by summing
    // time_bodjeh instead of month columns. A count below 1 is raised to 1, so a monthly period
    // asks for at least its first month.
    if (isBudget())
        return {};
    return CostMonths::range(position, code, std::max(count, 1));
}

namespace {

// ---- rounding -----------------------------------------------------------------

qint64 toInt(long double v)
{
    // The range is tested before the cast because converting an out-of-range or non-finite
    // floating value to an integer is undefined in C++. The rounding helpers below pass through
    // here, so an excessive amount or a division that gave infinity ends in MoneyOverflow instead
    // of a garbage price.
    if (!std::isfinite(static_cast<double>(v)) || v > static_cast<long double>(std::numeric_limits<qint64>::max()) ||
        v < static_cast<long double>(std::numeric_limits<qint64>::min()))
        throw MoneyOverflow();
    return static_cast<qint64>(v);
}

/// Whole rials, half to even (the program's own rounding).
Money rialsEven(long double rials) { return Money::fromRials(toInt(std::nearbyint(rials))); }

/// Whole rials, half away from zero (as the database's round).
Money rialsAway(long double rials) { return Money::fromRials(toInt(std::round(rials))); }

/// Four decimals, half to even.
Money fourEven(long double rials) { return Money::fromRaw(toInt(std::nearbyint(rials * Money::Scale))); }

double decimalsEven(double v, int decimals) { return ProductionBudget::roundHalfEven(v, decimals); }

// Arithmetic leaves Money here and returns through one of the rounding helpers, so each place that
// converts back chooses its rounding explicitly.
long double rialsOf(Money m) { return static_cast<long double>(m.raw()) / Money::Scale; }

// Null and invalid both count as zero, so an unfilled month or quantity drops out of a sum.
// Callers that need to tell null from zero have to look at the QVariant itself.
double num(const QVariant &v) { return v.isNull() || !v.isValid() ? 0.0 : v.toDouble(); }

Money money(const QVariant &v) { return v.isNull() || !v.isValid() ? Money() : Money::fromDb(v); }

int findRow(const DataSet &ds, const QString &product, const QString &centre)
{
    // Both keys are compared because the same product may stand in several centres. The first
    // match wins, and -1 makes both price calculations return with computed still false.
    for (int r = 0; r < ds.rowCount(); ++r)
        if (ds.value(r, QStringLiteral("code")).toString() == product &&
            ds.value(r, QStringLiteral("markaz_hazineh")).toString() == centre)
            return r;
    return -1;
}

// Month 3 becomes "03". The padding is needed because the codes are compared as text with the two
// characters that substr takes from a date.
QString monthCode(int code) { return QStringLiteral("%1").arg(code, 2, 10, QLatin1Char('0')); }

// The CASE puts rows without a priority last regardless of how the database sorts nulls, and the
// centre code breaks ties so that the chosen row is stable. The component subquery in the
// comparison spells out the same order and must stay in step with it.
const QString PriorityOrder = QStringLiteral("CASE WHEN olaviat IS NULL THEN 1 ELSE 0 END, olaviat, markaz_hazineh");

/// The product's first production-budget row's outputs by position.
QList<double> firstRowOutputs(const QSqlDatabase &db, const QString &year, const QString &product)
{
    // Twelve zeros are prepared first, so a product without a budget row looks like one made in no
    // month. Index 0 is position 1, which is why callers subtract 1 from a month's position.
    QList<double> out(12, 0.0);
    QSqlQuery q =
        Db::exec(db,
                 QStringLiteral("SELECT tolid1, tolid2, tolid3, tolid4, tolid5, tolid6, tolid7, tolid8, tolid9, "
                                "tolid10, tolid11, tolid12 FROM time_jazb WHERE r_year = ? AND code = ? ORDER BY ") +
                     PriorityOrder,
                 {year, product});
    if (q.next())
        for (int k = 0; k < 12; ++k)
            out[k] = num(q.value(k));
    return out;
}

struct RawLine {
    int lineNo = 0;
    QString kind, code, name;
    QVariant unit;
    Money fi, fiVagei;
    double meghdar = 0, pert = 0;
};

/// A shown line (of the cost price or of the comparison) with what its
/// formulation line gives it.
template <class Shown> Shown shownLine(const RawLine &l)
{
    Shown line;
    line.lineNo = l.lineNo;
    line.kind = l.kind;
    line.code = l.code;
    line.name = l.name;
    line.unit = l.unit;
    line.fi = l.fi;
    line.meghdar = l.meghdar;
    line.pert = l.pert;
    return line;
}

// Prices are returned as stored at the moment of the call. The comparison relies on this: it calls
// once to find the material lines and again after its updates, so that the second list carries the
// new prices. Null prices and quantities arrive as zero, while the unit stays a QVariant and keeps
// its null.
QList<RawLine> linesOf(const QSqlDatabase &db, const QString &year, const QString &product)
{
    QList<RawLine> out;
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT line_no, type_kala, code, name, vahed, fi, meghdar, pert, fi_vagei "
                                          "FROM mavad_masrafi WHERE r_year = ? AND code_mahsool = ? ORDER BY line_no"),
                           {year, product});
    while (q.next()) {
        RawLine l;
        l.lineNo = q.value(0).toInt();
        l.kind = q.value(1).toString();
        l.code = q.value(2).toString();
        l.name = q.value(3).toString();
        l.unit = q.value(4);
        l.fi = money(q.value(5));
        l.meghdar = num(q.value(6));
        l.pert = num(q.value(7));
        l.fiVagei = money(q.value(8));
        out.append(l);
    }
    return out;
}

/// The centre's consumption rows: material -> m1..m12 (null kept).
QHash<QString, QVariantList> consumptionOf(const QSqlDatabase &db, const QString &year, const QString &centre)
{
    // Keyed by material code, so if a code came back twice the later row would replace the earlier
    // one, not add to it. The year is bound as an integer for this table and as text for time_jazb
    // and mavad_masrafi.
    QHash<QString, QVariantList> out;
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT code, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11, m12 FROM "
                                          "masrafi_mavad_dar_markaze_hazineh WHERE r_year = ? AND markaz_hazineh = ?"),
                           {year.toInt(), centre});
    while (q.next()) {
        QVariantList m;
        for (int k = 0; k < 12; ++k)
            m << q.value(1 + k);
        out.insert(q.value(0).toString(), m);
    }
    return out;
}

/// madeh_dar_markaz_hazineh of every material in the centre for the
/// positions, added up: one grouped query.
QHash<QString, double> standardOf(const QSqlDatabase &db, const QString &year, const QString &centre,
                                  const QList<int> &positions)
{
    QHash<QString, double> out;
    if (positions.isEmpty())
        return out;
    // One sum is built from the chosen month columns, each wrapped in COALESCE because a single
    // null would turn the whole sum null. With outputs of 100 and 50 in two months and a quantity
    // of 2 plus waste 0.1, a product adds 150 x 2.1 = 315 to the material's standard. The empty
    // list is turned away earlier since it would leave nothing between the brackets.
    QStringList terms;
    for (int p : positions)
        terms << QStringLiteral("COALESCE(t.%1, 0)").arg(CostMonths::column(QStringLiteral("tolid"), p));
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT f.code, SUM((%1) * (COALESCE(f.meghdar, 0) + COALESCE(f.pert, 0))) "
                                          "FROM time_jazb t JOIN mavad_masrafi f ON f.r_year = t.r_year AND "
                                          "f.code_mahsool = t.code WHERE t.r_year = ? AND t.markaz_hazineh = ? "
                                          "GROUP BY f.code")
                               .arg(terms.join(QLatin1String(" + "))),
                           {year, centre});
    while (q.next())
        out.insert(q.value(0).toString(), num(q.value(1)));
    return out;
}

double centreTime(const QSqlDatabase &db, const QString &year, const QString &centre,
                  const QList<CostMonths::Month> &months)
{
    // Without months the hours are the year's budget; otherwise they are the sum of the timeN
    // columns of those months over all products of the centre. A result of zero, also given when
    // no row matches, is what callers treat as no production.
    QString expr = QStringLiteral("time_bodjeh");
    if (!months.isEmpty()) {
        QStringList terms;
        for (const CostMonths::Month &m : months)
            terms << QStringLiteral("COALESCE(%1, 0)").arg(CostMonths::column(QStringLiteral("time"), m.position));
        expr = terms.join(QLatin1String(" + "));
    }
    return num(Db::scalar(
        db, QStringLiteral("SELECT SUM(%1) FROM time_jazb WHERE r_year = ? AND markaz_hazineh = ?").arg(expr),
        {year, centre}));
}

/// Management costs of statement -1, rows 1 to 4.
std::array<Money, 4> managementCosts(const QSqlDatabase &db, const QString &year, bool budget, const QList<int> &codes)
{
    std::array<Money, 4> out{};
    QSqlQuery rows = Db::exec(db,
                              QStringLiteral("SELECT radif, formol FROM rize_sorat_mali WHERE code_sorat_mali = -1 "
                                             "ORDER BY radif"));
    // The formulas are copied out first and the sums run afterwards, so no other query is issued
    // while this one is still being read.
    QList<std::pair<int, QString>> formulas;
    while (rows.next())
        formulas.append({rows.value(0).toInt(), rows.value(1).toString()});
    for (const auto &[radif, formula] : formulas) {
        // a row whose formula names no account adds nothing (not every line of the year)
        if (radif < 1 || radif > 4)
            continue;
        const QString x = FormulaToSqlCondition(formula, budget ? QStringLiteral("code") : QStringLiteral("moein"));
        if (x.isEmpty())
            continue;
        QVariant sum;
        // The budget side adds the approved amounts of bodjeh_tolid, while the actual side takes
        // debit less credit from the documents. FormulaToSqlCondition is given the account column
        // that fits: code for the budget, moein for the documents. Its text is appended directly
        // after the WHERE clause, so it must continue that clause.
        if (budget) {
            sum = Db::scalar(db,
                             QStringLiteral("SELECT %1 FROM bodjeh_tolid WHERE r_year = ?")
                                     .arg(Db::sumMoney(QStringLiteral("mosavab"))) +
                                 x,
                             {year.toInt()});
        } else {
            // No month with output means no management cost. Going on would also leave the IN
            // lists below without a single placeholder.
            if (codes.isEmpty())
                continue;
            QVariantList binds{year};
            QStringList texts;
            for (int c : codes)
                texts << monthCode(c);
            for (const QString &t : texts)
                binds << t;
            // The month list is bound a second time because the condition holds two IN lists. A
            // document with date_eslah is counted in the month of that date and one without it in
            // the month of r_date, so each document is tested against exactly one date. The order
            // of binds is year, months, months.
            for (const QString &t : texts)
                binds << t;
            sum = Db::scalar(
                db,
                QStringLiteral("SELECT %1 - %2 FROM mas_doc WHERE type_sanad <> 98 AND type_sanad <> 99 AND "
                               "r_year = ?")
                        .arg(Db::sumMoney(QStringLiteral("bedehkar")), Db::sumMoney(QStringLiteral("bestankar"))) +
                    x +
                    QStringLiteral(" AND ((substr(r_date, 6, 2) IN (%1) AND date_eslah IS NULL) OR "
                                   "(substr(date_eslah, 6, 2) IN (%1) AND date_eslah IS NOT NULL))")
                        .arg(Db::placeholders(texts.size())),
                binds);
        }
        // Row numbers 1 to 4 land in slots 0 to 3. A skipped row leaves its slot at zero, so the
        // total can be added up without further checks.
        out[radif - 1] = Money::fromRaw(Db::toInt64(sum));
    }
    return out;
}

} // namespace

double madeh_dar_markaz_hazineh(const QSqlDatabase &db, int position, const QString &material, const QString &centre,
                                const QString &year)
{
    // An unknown position gives an empty column name, which would make broken SQL in standardOf,
    // so it ends here with 0. The query covers the entire centre and one material is picked from
    // it; for many materials a single call of standardOf is cheaper.
    if (CostMonths::column(QStringLiteral("tolid"), position).isEmpty())
        return 0;
    return standardOf(db, year, centre, {position}).value(material, 0.0);
}

Result ComputeProductCostPrice(const QSqlDatabase &db, const QString &year, const Period &period,
                               const QString &product, const QString &centre, const DataSet &products,
                               const DataSet &table)
{
    Result r;
    const int row = findRow(products, product, centre);
    if (row < 0)
        return r;
    r.output = num(products.value(row, QStringLiteral("tolid")));
    // Written as a negated comparison so that a value that is not a number is refused along with
    // zero and negatives. The output is already set on return, but computed stays false, and that
    // flag is what callers have to test.
    if (!(r.output > 0))
        return r;
    r.computed = true;
    r.productTime = num(products.value(row, QStringLiteral("time_bodjeh")));
    r.absorbable = ProductionBudget::times(products.value(row, QStringLiteral("time_bodjeh")),
                                           products.value(row, QStringLiteral("tolid")),
                                           products.value(row, QStringLiteral("time_unit")))
                       .absorbable;
    // The first row of the centre supplies the three costs. If the table has no such row they stay
    // zero and the price consists of materials alone.
    for (int t = 0; t < table.rowCount(); ++t) {
        if (table.value(t, QStringLiteral("code")).toString() != centre)
            continue;
        r.wages = money(table.value(t, QStringLiteral("dastmozd_mostaghim")));
        r.overhead = money(table.value(t, QStringLiteral("sarbar_mostaghim")));
        r.service = money(table.value(t, QStringLiteral("sarbar_kadamati")));
        break;
    }
    const QList<CostMonths::Month> months = period.months();
    r.centreTime = centreTime(db, year, centre, months);

    // the months of the period in which the product was made
    QList<int> made;
    // Two parallel lists describe the same months: positions choose the numbered columns, calendar
    // codes choose the documents by date. Only months with output enter consumption, standard,
    // man-hours and management costs, whereas the centre's hours above cover the whole period.
    QList<int> madeCodes;
    if (!period.isBudget()) {
        const QList<double> outputs = firstRowOutputs(db, year, product);
        for (const CostMonths::Month &m : months)
            if (outputs.at(m.position - 1) > 0) {
                made << m.position;
                madeCodes << m.code;
            }
    }

    // the formulation lines and the material value
    const QList<RawLine> raw = linesOf(db, year, product);
    const QHash<QString, QVariantList> used =
        period.isBudget() ? QHash<QString, QVariantList>() : consumptionOf(db, year, centre);
    const QHash<QString, double> standard =
        period.isBudget() ? QHash<QString, double>() : standardOf(db, year, centre, made);
    const qint64 wholeOutput = static_cast<qint64>(std::nearbyint(r.output));
    Money running;
    for (const RawLine &l : raw) {
        Line line = shownLine<Line>(l);
        double x = 0, y = 0;
        if (!period.isBudget() && used.contains(l.code)) {
            // x is what the centre really used of the material in the made months and y what its
            // products should have used, so x / y scales this product's planned quantity. With x =
            // 220, y = 210, quantity 2 and waste 0.1 the real use per unit is 2.2: per_v becomes
            // 0.2 and enheraf 0.1. Consumption is known per centre, not per product, hence the
            // proportional split.
            const QVariantList m = used.value(l.code);
            for (int p : made)
                x += num(m.at(p - 1));
            y = standard.value(l.code, 0.0);
        }
        const long double fi = rialsOf(l.fi);
        if (period.isBudget()) {
            line.per_v = 0;
            // The shown amount and the running total are rounded differently on purpose of
            // matching separate rules: half to even for the line, half away from zero for the sum.
            // A price of 5 with quantity 0.5 gives 2.5, shown as 2 but added as 3, so the material
            // value need not equal the sum of the shown lines.
            line.mab = rialsEven(static_cast<long double>(l.pert + l.meghdar) * fi);
            running += rialsAway(fi * static_cast<long double>(l.meghdar + l.pert));
        } else {
            line.per_v = y != 0 ? decimalsEven((x / y) * (l.meghdar + l.pert) - l.meghdar, 4) : -l.meghdar - l.pert;
            line.mab = rialsEven(static_cast<long double>(line.per_v + l.meghdar) * fi);
            // For months the total keeps four decimals after every addition and becomes whole
            // rials only once, after the loop. Rounding each line to whole rials here would change
            // the material value.
            running = fourEven(rialsOf(running) + fi * static_cast<long double>(l.meghdar + line.per_v));
        }
        line.masraf_bodjeh = decimalsEven(l.meghdar + l.pert, 4);
        line.enheraf =
            y != 0 ? decimalsEven((x / y) * (l.meghdar + l.pert) - l.meghdar - l.pert, 4) : -l.meghdar - l.pert;
        // the output with a fraction counts as its nearest whole number (half to even)
        line.masrafi_qty = (l.meghdar + l.pert + line.enheraf) * static_cast<double>(wholeOutput);
        line.masrafi_riali = fourEven(static_cast<long double>(line.masrafi_qty) * fi);
        r.lines.append(line);
    }
    r.material = period.isBudget() ? running : rialsEven(rialsOf(running));

    // Leaving here protects the divisions by the centre's hours and comes before the transaction,
    // so prices stored earlier remain. The lines and the material value are already filled in.
    if (!(r.centreTime > 0)) {
        r.noProduction = true;
        return r;
    }
    const long double h = r.centreTime;
    const long double a = r.absorbable;
    const std::array<Money, 3> costs{r.wages, r.overhead, r.service};
    for (int i = 0; i < 3; ++i) {
        r.rates[i] = rialsEven(rialsOf(costs[i]) / h);
        r.perUnit[i] = rialsEven(a * rialsOf(costs[i]) / h);
    }
    // The three costs are added before the one rounding, so the price can differ from the material
    // plus the three perUnit figures. If each share were 10.4, they would show as 10, 10 and 10,
    // while the price takes 31.2 as 31.
    r.costPrice = r.material + rialsEven(a * rialsOf(r.service + r.overhead + r.wages) / h);

    r.management = managementCosts(db, year, period.isBudget(), madeCodes);
    for (const Money &m : r.management)
        r.managementTotal += m;

    // total production time
    if (period.isBudget()) {
        r.productionTime = static_cast<qint64>(std::nearbyint(
            num(Db::scalar(db, QStringLiteral("SELECT SUM(time_bodjeh) FROM time_jazb WHERE r_year = ?"), {year}))));
    } else {
        // The leading 0 keeps the expression valid when the product was made in none of the
        // months; total man-hours are then zero and the share is left at zero instead of dividing
        // by it.
        QStringList terms{QStringLiteral("0")};
        for (int p : made)
            terms << QStringLiteral("COALESCE(%1, 0)").arg(CostMonths::column(QStringLiteral("time"), p));
        const QString expr = terms.join(QLatin1String(" + "));
        const double total =
            num(Db::scalar(db, QStringLiteral("SELECT SUM(%1) FROM time_jazb WHERE r_year = ?").arg(expr), {year}));
        r.productionTime = static_cast<qint64>(std::nearbyint(total));
        // man-hours: the product's first row and all rows
        const double mine = num(
            Db::scalar(db,
                       QStringLiteral("SELECT %1 FROM time_jazb WHERE r_year = ? AND code = ? ORDER BY ").arg(expr) +
                           PriorityOrder,
                       {year, product}));
        r.manHours = static_cast<qint64>(std::nearbyint(mine));
        r.totalManHours = static_cast<qint64>(std::nearbyint(total));
        r.share = Money();
        if (*r.totalManHours != 0)
            r.share = rialsEven(rialsOf(r.managementTotal) * static_cast<long double>(*r.manHours) /
                                static_cast<long double>(*r.totalManHours));
        r.sharePerUnit = rialsEven(rialsOf(*r.share) / static_cast<long double>(r.output));
        r.costPriceWithShare = r.costPrice + *r.sharePerUnit;
    }

    // Both copies of the price change in one transaction so that the product's own row and the
    // formulations using it agree. What is stored is the price without the management share. The
    // second update has no parent product in its condition, so it reaches each formulation of the
    // year that holds this code as a component.
    TransactionGuard tx(db);
    Db::exec(db, QStringLiteral("UPDATE time_jazb SET fi = ? WHERE r_year = ? AND code = ? AND markaz_hazineh = ?"),
             {r.costPrice.toDb(), year, product, centre});
    Db::exec(db, QStringLiteral("UPDATE mavad_masrafi SET fi = ? WHERE r_year = ? AND code = ? AND type_kala = '0'"),
             {r.costPrice.toDb(), year, product});
    tx.commit();
    return r;
}

QList<TreeNode> productTree(const QSqlDatabase &db, const QString &year, const DataSet &products)
{
    struct Component {
        QString kind, code, name;
    };
    // The year's formulations are loaded with one query and grouped by product, so the recursion
    // below works in memory. Within a product the lines keep their line_no order.
    QHash<QString, QList<Component>> formulation;
    QSqlQuery q =
        Db::exec(db,
                 QStringLiteral("SELECT code_mahsool, type_kala, code, name FROM mavad_masrafi WHERE r_year = ? "
                                "ORDER BY code_mahsool, line_no"),
                 {year});
    while (q.next())
        formulation[q.value(0).toString()].append(
            {q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});

    // Held in a std::function because the lambda has to call itself by name. The chain contains
    // the products from the root down to the current node and is shared by reference through all
    // levels.
    std::function<QList<TreeNode>(const QString &, QSet<QString> &)> childrenOf = [&](const QString &product,
                                                                                      QSet<QString> &chain) {
        QList<TreeNode> out;
        for (const Component &c : formulation.value(product)) {
            TreeNode node{QLatin1Char('<') + c.name + QLatin1Char('>') + c.code, {}};
            if (c.kind == QLatin1String("0") && !chain.contains(c.code)) {
                // The code is in the chain only while its own branch is being built. If A contains
                // B and C and both contain D, D opens under each; if D contains A, that A stays a
                // leaf. Without the removal the second D would stay closed, and without the test a
                // circular formulation would recurse forever.
                chain.insert(c.code);
                node.children = childrenOf(c.code, chain);
                chain.remove(c.code);
            }
            out.append(node);
        }
        return out;
    };
    QList<TreeNode> roots;
    for (int r = 0; r < products.rowCount(); ++r) {
        const QString code = products.value(r, QStringLiteral("code")).toString();
        QSet<QString> chain{code};
        roots.append({QLatin1Char('<') + products.value(r, QStringLiteral("name")).toString() + QLatin1Char('>') + code,
                      childrenOf(code, chain)});
    }
    return roots;
}

QString fixedCostText(const Result &r)
{
    if (!r.computed || r.noProduction)
        return {};
    // Built from the per-unit costs already rounded to whole rials, so it agrees with the figures
    // shown rather than with the cost price. Per-unit costs of 10, 10 and 10 at an output of 100
    // give 3,000.
    const Money perUnit = r.perUnit[0] + r.perUnit[1] + r.perUnit[2];
    return fourEven(static_cast<long double>(r.output) * rialsOf(perUnit)).toGroupedString();
}

BreakEven computeBreakEven(const QSqlDatabase &db, qint64 userCode, const QString &product, const QString &fixedCost,
                           const QString &variableCost, const QString &salePrice)
{
    // The variable cost is read before the other two fields, so when several are unreadable this
    // one is reported first.
    const Money v = Figures::amount(variableCost, CostPriceText::VariableCost);
    return computeBreakEven(db, userCode, product, fixedCost, v, salePrice);
}

BreakEven computeBreakEven(const QSqlDatabase &db, qint64 userCode, const QString &product, const QString &fixedCost,
                           Money variableCost, const QString &salePrice)
{
    const Money f = Figures::amount(fixedCost, CostPriceText::FixedCost.trimmed());
    const Money price = Figures::amountOrZeroIfBlank(salePrice, CostPriceText::SalePrice);

    BreakEven out;
    TransactionGuard tx(db);
    // The old points go even when no break-even exists, so the chart cannot keep showing those of
    // an earlier calculation. The condition is the user alone: points of any other product of that
    // user are removed too.
    Db::exec(db, QStringLiteral("DELETE FROM sarbesar WHERE personal = ?"), {userCode});
    // With a price equal to or below the variable cost no quantity recovers the fixed cost, and
    // the division below would give infinity or a negative quantity.
    if (price > variableCost) {
        out.exists = true;
        const long double b = rialsOf(f) / rialsOf(price - variableCost);
        // Rounded to hundreds, half to even: 250 becomes 200 and 350 becomes 400. A multiple of
        // 100 divides by 5 without remainder, so the step is exact.
        out.quantity = static_cast<double>(std::nearbyint(b / 100) * 100);
        const qint64 step = static_cast<qint64>(out.quantity / 5);
        Db::BulkWriter w(db, QStringLiteral("sarbesar"),
                         {QStringLiteral("personal"), QStringLiteral("code"), QStringLiteral("tolid"),
                          QStringLiteral("hazineh"), QStringLiteral("forosh")});
        // Nine points run from zero to 1.6 times the break-even quantity, which is itself the
        // point with i = 5. A fixed cost of 1,000,000, a price of 150 and a variable cost of 100
        // give 20,000 units and a step of 4,000; at that point cost and revenue are both
        // 3,000,000, and the last point is at 32,000.
        for (int i = 0; i <= 8; ++i) {
            const qint64 qty = i * step;
            Point p;
            p.quantity = static_cast<double>(qty);
            p.cost = fourEven(rialsOf(f) + rialsOf(variableCost) * qty).toDouble();
            p.revenue = fourEven(rialsOf(price) * qty).toDouble();
            out.points.append(p);
            w.add({userCode, product, p.quantity, p.cost, p.revenue});
        }
        w.finish();
    }
    tx.commit();
    return out;
}

// ---- budget against actual ------------------------------------------------------

Comparison ComputeBudgetAndActualCostPrice(const QSqlDatabase &db, const QString &year, const Period &period,
                                           const QString &product, const QString &centre, const DataSet &products)
{
    Comparison c;
    const int row = findRow(products, product, centre);
    if (row < 0)
        return c;
    c.computed = true;
    const QList<CostMonths::Month> months = period.months();
    const int count = static_cast<int>(months.size());
    const double yearOutput = num(products.value(row, QStringLiteral("tolid")));
    const double yearTime = num(products.value(row, QStringLiteral("time_bodjeh")));
    // Only these two panel figures are scaled to the range: a yearly output of 1,200 over three
    // months shows 300. The budget's unit price is worked out further down from the year's own
    // costs, hours and output, so no scaling enters it.
    c.budget.output = yearOutput / 12 * count;
    c.budget.time = yearTime / 12 * count;
    c.actual.output = num(products.value(row, QStringLiteral("tolid_vegei")));
    c.actual.time = num(products.value(row, QStringLiteral("time_vagei")));

    QStringList codes;
    for (const CostMonths::Month &m : months)
        codes << monthCode(m.code);

    // the centre's budget and actual wages, direct overhead and service overhead
    const QString rounded = QStringLiteral("(%1 + CASE WHEN %1 < 0 THEN -5000 ELSE 5000 END) / 10000 * 10000");
    {
        QSqlQuery q = Db::exec(
            db,
            QStringLiteral(
                "SELECT m.type_hazineh, %1 FROM bodjeh_tolid b JOIN j1 c ON c.r_year = b.r_year AND "
                "c.markaz_hazineh = b.markaz_hazineh JOIN moein m ON m.r_year = ? AND m.code = b.code AND "
                "m.type_moein = c.type_moein WHERE b.r_year = ? AND b.markaz_hazineh = ? AND m.type_hazineh IN (1, 2) "
                "GROUP BY m.type_hazineh")
                .arg(Db::sumMoney(rounded.arg(QStringLiteral("COALESCE(b.mosavab, 0)")))),
            {year, year.toInt(), centre});
        while (q.next())
            (q.value(0).toInt() == 1 ? c.budget.wages : c.budget.overhead) = Money::fromRaw(Db::toInt64(q.value(1)));
    }
    {
        QVariantList binds{year, centre};
        for (const QString &t : codes)
            binds << t;
        const QString x = QStringLiteral("(COALESCE(d.bedehkar, 0) - COALESCE(d.bestankar, 0))");
        QSqlQuery q =
            Db::exec(db,
                     QStringLiteral("SELECT m.type_hazineh, %1 FROM mas_doc d JOIN moein m ON m.r_year = d.r_year "
                                    "AND m.code = d.moein WHERE d.r_year = ? AND d.tafsily = ? AND "
                                    "d.type_sanad <> 98 AND d.type_sanad <> 99 AND m.type_hazineh IN (1, 2) AND "
                                    "substr(d.r_date, 6, 2) IN (%2) GROUP BY m.type_hazineh")
                         .arg(Db::sumMoney(rounded.arg(x)), Db::placeholders(codes.size())),
                     binds);
        while (q.next())
            (q.value(0).toInt() == 1 ? c.actual.wages : c.actual.overhead) = Money::fromRaw(Db::toInt64(q.value(1)));
    }
    // Adds what other centres sent to this one, leaving out amounts it sent to itself and senders
    // whose type_tashim is 0 in j1. The table name is the only difference between budget (j3) and
    // actual (j33), so one query keeps the two comparable.
    const auto received = [&](const QString &table) {
        return Money::fromRaw(Db::toInt64(Db::scalar(
            db,
            QStringLiteral(
                "SELECT %1 FROM %2 WHERE r_year = ? AND markaz_hazineh = ? AND markaz_hazineh_ersal_konandeh <> ? "
                "AND markaz_hazineh_ersal_konandeh IN (SELECT markaz_hazineh FROM j1 WHERE r_year = ? AND "
                "type_tashim <> 0)")
                .arg(Db::sumMoney(rounded.arg(QStringLiteral("mablag"))), table),
            {year.toInt(), centre, centre, year.toInt()})));
    };
    c.budget.service = received(QStringLiteral("j3"));
    c.actual.service = received(QStringLiteral("j33"));
    c.budget.centreTime = centreTime(db, year, centre, {});
    c.actual.centreTime = centreTime(db, year, centre, months);

    // Opened before the price updates because the lines are read back from the table below; the
    // updated formulation and the resulting cost prices are committed together.
    TransactionGuard tx(db);
    // the product's formulation priced for both sides
    const QHash<QString, Money> weighted = Allocation::periodPrices(
        db, year, {period.position, period.code}, period.count, Allocation::EmptyFirstMonth::AsOneWithoutRows);
    Db::exec(
        db,
        QStringLiteral(
            "UPDATE mavad_masrafi SET "
            "fi = (SELECT b.price FROM bodjeh_mavad b WHERE b.r_year = mavad_masrafi.r_year AND b.code = mavad_masrafi.code), "
            "vahed = (SELECT b.vahed FROM bodjeh_mavad b WHERE b.r_year = mavad_masrafi.r_year AND b.code = mavad_masrafi.code) "
            "WHERE r_year = ? AND code_mahsool = ? AND type_kala = '1'"),
        {year, product});
    for (const RawLine &l : linesOf(db, year, product)) {
        if (l.kind != QLatin1String("1"))
            continue;
        Db::exec(db,
                 QStringLiteral(
                     "UPDATE mavad_masrafi SET fi_vagei = ? WHERE r_year = ? AND code_mahsool = ? AND line_no = ?"),
                 {weighted.contains(l.code) ? weighted.value(l.code).toDb() : QVariant(), year, product, l.lineNo});
    }
    // A semi-finished component has no purchase price, so its unit and both prices are copied from
    // its own first row in time_jazb. They are whatever was last calculated for it, which makes
    // the order of calculation matter across products.
    const QString component =
        QStringLiteral("(SELECT t.%1 FROM time_jazb t WHERE t.r_year = mavad_masrafi.r_year AND "
                       "t.code = mavad_masrafi.code ORDER BY CASE WHEN t.olaviat IS NULL THEN 1 ELSE 0 END, "
                       "t.olaviat, t.markaz_hazineh LIMIT 1)");
    Db::exec(db,
             QStringLiteral("UPDATE mavad_masrafi SET fi_vagei = %1, fi = %2, vahed = %3 WHERE r_year = ? AND "
                            "code_mahsool = ? AND type_kala = '0'")
                 .arg(component.arg(QStringLiteral("fi_vagei")), component.arg(QStringLiteral("fi")),
                      component.arg(QStringLiteral("vahed"))),
             {year, product});

    // the lines
    const QHash<QString, QVariantList> used = consumptionOf(db, year, centre);
    QList<int> positions;
    for (const CostMonths::Month &m : months)
        positions << m.position;
    const QHash<QString, double> standard = standardOf(db, year, centre, positions);
    const double actualOutput = c.actual.output;
    const qint64 wholeActual = static_cast<qint64>(std::nearbyint(actualOutput));
    Money budgetMaterial;
    long double actualMaterial = 0;
    // The lines are read again here, since the updates above have just changed their prices. An
    // earlier list would still carry the old ones.
    for (const RawLine &l : linesOf(db, year, product)) {
        ComparisonLine line = shownLine<ComparisonLine>(l);
        line.fi_vagei = l.fiVagei;
        // A material without a consumption row keeps x = 0 and y = 1, so the ratio is a defined
        // zero and the actual use is nothing. A standard of zero, by contrast, skips the division
        // and leaves the actual quantity and amount at their zero defaults.
        double x = 0, y = 1;
        if (used.contains(l.code)) {
            const QVariantList m = used.value(l.code);
            double sum = 0;
            for (int p : positions)
                sum += num(m.at(p - 1));
            x = std::nearbyint(sum);
            y = standard.value(l.code, 0.0);
        }
        const long double fi = rialsOf(l.fi);
        line.mab = rialsEven(static_cast<long double>(l.pert + l.meghdar) * fi);
        budgetMaterial += rialsAway(fi * static_cast<long double>(l.meghdar + l.pert));
        line.meghdar_masrafi_bodjeh = decimalsEven(l.meghdar + l.pert, 3);
        if (actualOutput != 0 && y != 0) {
            line.meghdar_masrafi_vagei = decimalsEven((x / y) * (l.pert + l.meghdar), 3);
            // The amount uses the unrounded ratio, not the three-decimal quantity shown beside it,
            // so multiplying the shown quantity by the price can give a slightly different result.
            line.mab_v = rialsEven(static_cast<long double>(x / y) * (l.pert + l.meghdar) * rialsOf(l.fiVagei));
        }
        // Positive when more was used than budgeted. With 2.2 actual against 2.1 budgeted the
        // deviation is 0.1; at a budget price of 1,000 and an actual output of 100 it is worth
        // 10,000. Valuing it at the budget price keeps price changes out of the quantity
        // deviation.
        line.zayeat = decimalsEven(line.meghdar_masrafi_vagei - line.meghdar_masrafi_bodjeh, 4);
        line.enheraf = rialsEven(static_cast<long double>(line.zayeat) * fi * static_cast<long double>(wholeActual));
        line.type_enheraf = CostDeviation::label(line.enheraf);
        actualMaterial += rialsOf(line.mab_v);
        c.lines.append(line);
    }
    c.budget.material = budgetMaterial;
    c.actual.material = rialsEven(actualMaterial);

    if (!(c.budget.centreTime > 0)) {
        c.budget.noProduction = true;
        c.actual.noProduction = true;
        tx.commit(); // the formulation's prices stay updated, as before the figures
        return c;
    }
    // Applies the same absorption to either side, so budget and actual differ only in their
    // inputs. The costs, the hours and the material must already be in the Side. The absorbable
    // time is set before the check on hours and is therefore present even for a side without
    // production.
    const auto side = [](Side &s, const QVariant &timeBodjeh, const QVariant &tolid, const QVariant &timeUnit) {
        s.absorbable = ProductionBudget::times(timeBodjeh, tolid, timeUnit).absorbable;
        if (!(s.centreTime > 0)) {
            s.noProduction = true;
            return;
        }
        const long double h = s.centreTime;
        const long double a = s.absorbable;
        const std::array<Money, 3> costs{s.wages, s.overhead, s.service};
        for (int i = 0; i < 3; ++i) {
            s.rates[i] = rialsEven(rialsOf(costs[i]) / h);
            s.perUnit[i] = rialsEven(a * rialsOf(costs[i]) / h);
        }
        s.costPrice = s.material + rialsEven(a * rialsOf(s.service + s.overhead + s.wages) / h);
    };
    side(c.budget, products.value(row, QStringLiteral("time_bodjeh")), products.value(row, QStringLiteral("tolid")),
         products.value(row, QStringLiteral("time_unit")));
    side(c.actual, products.value(row, QStringLiteral("time_vagei")),
         products.value(row, QStringLiteral("tolid_vegei")), products.value(row, QStringLiteral("time_unit")));
    Db::exec(db, QStringLiteral("UPDATE time_jazb SET fi = ? WHERE r_year = ? AND code = ? AND markaz_hazineh = ?"),
             {c.budget.costPrice.toDb(), year, product, centre});
    // Without actual hours the actual cost price was never calculated and is still zero; writing
    // it would wipe out the stored fi_vagei. The budget price needs no such test, since a centre
    // without budget hours has already returned.
    if (!c.actual.noProduction)
        Db::exec(
            db,
            QStringLiteral("UPDATE time_jazb SET fi_vagei = ? WHERE r_year = ? AND code = ? AND markaz_hazineh = ?"),
            {c.actual.costPrice.toDb(), year, product, centre});
    tx.commit();
    return c;
}

} // namespace CostPrice
