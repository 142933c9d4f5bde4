/*
 * Sets the approved budget of a cost centre's accounts against their actual cost for a run of
 * months. compute() reads accounts, approved amounts and voucher sums with one statement, scales
 * each approved amount through periodBudget() and adds up the totals on the way. A missing budget
 * or actual stays an empty optional up to the grid, where its cell is left unset, and counts as 0
 * in sums and deviations. fillRows() writes the lines under the columns that columns() declares,
 * so the two must change together.
 */
#include "BudgetComparison.h"

#include "CostCentres.h"
#include "CostDeviation.h"
#include "CostReportTexts.h"
#include "ReportRows.h"
#include "db/Database.h"
#include "inquiry/LedgerSql.h"

#include <QHash>

namespace BudgetComparison {

namespace {
// An approved amount in raw units times the months can exceed 64 bits. The keyword keeps pedantic
// builds from warning about this non-standard type.
__extension__ typedef __int128 Int128;

// NULL is kept apart from a stored 0: the first leaves a cell unset, the second shows a zero.
std::optional<Money> moneyOf(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return Money::fromRaw(Db::toInt64(v));
}
Money orZero(const std::optional<Money> &m) { return m.value_or(Money()); }
} // namespace

QList<Centre> centres(const QSqlDatabase &db, const QString &year)
{
    const QHash<qint64, QString> names = CostCentres::centreNames(db, year);
    QList<Centre> list;
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT markaz_hazineh, type_moein FROM j1 WHERE r_year = ? "
                                          "ORDER BY olaviat, markaz_hazineh"),
                           {year.toInt()});
    while (q.next()) {
        const QString code = q.value(0).toString();
        // Names are keyed by number, so the code is trimmed and converted for the lookup while the
        // list keeps it as stored. A centre without a name gets an empty one.
        list.append({code, names.value(code.trimmed().toLongLong()), q.value(1).toInt()});
    }
    return list;
}

// Positive when more was spent than budgeted: 120 against 100 gives 20. An account with a budget
// and no vouchers gives minus its budget.
Money Line::deviation() const { return orZero(actual) - orZero(budget); }

QString Line::deviationLabel() const { return CostDeviation::label(deviation()); }

QList<Line> Result::kind(int k) const
{
    QList<Line> out;
    for (const Line &l : lines)
        if (l.kind == k)
            out.append(l);
    return out;
}

// One pass keeps wages and overheads mixed in account order; joining wages() and overhead() would
// put one block after the other.
QList<Line> Result::both() const
{
    QList<Line> out;
    for (const Line &l : lines)
        if (l.kind == 1 || l.kind == 2)
            out.append(l);
    return out;
}

Money periodBudget(Money approved, int months)
{
    // approved × months ÷ 12 to whole rials, exactly; halves away from zero.
    const Int128 scaled = static_cast<Int128>(approved.raw()) * months;
    // Dividing by 12 and by the scale in one step means that rounding happens once. For 1000 rials
    // over 7 months, 7000 / 12 gives 583 with a rest of 4 twelfths, and the result is 583.
    const Int128 unit = static_cast<Int128>(12) * Money::Scale;
    Int128 whole = scaled / unit;
    // Integer division cuts towards zero and the rest takes the sign of the amount, hence one test
    // for each sign: 6 rials for one month give 0.5 and become 1, and -6 become -1.
    const Int128 rest = scaled % unit;
    if (rest * 2 >= unit)
        ++whole;
    else if (rest * 2 <= -unit)
        --whole;
    return Money::fromRaw(static_cast<qint64>(whole * Money::Scale));
}

Result compute(const QSqlDatabase &db, const QString &year, const QString &centre, int firstCode, int count)
{
    const QVariant type =
        Db::scalar(db, QStringLiteral("SELECT type_moein FROM j1 WHERE r_year = ? AND markaz_hazineh = ?"),
                   {year.toInt(), centre});
    QString inMonths;
    QVariantList monthBinds;
    for (const CostMonths::Month &m : CostMonths::range(1, firstCode, count)) {
        inMonths += inMonths.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
        // The code is padded to two digits because it is compared with text cut from the date:
        // month 3 must be "03" to match 1402/03/15.
        monthBinds << QStringLiteral("%1").arg(m.code, 2, 10, QLatin1Char('0'));
    }
    // An empty IN list is not valid in common SQL dialects. IN (NULL) matches no row, so the
    // accounts still appear, without actual costs.
    if (inMonths.isEmpty())
        inMonths = QStringLiteral("NULL");
    // The left joins keep accounts that have no approved amount or no vouchers. Voucher lines are
    // summed by account before the join, so they cannot multiply the account rows.
    const QString sql =
        QStringLiteral("SELECT m.code, m.moein, m.type_hazineh, b.mosavab, a.amount FROM moein m "
                       "LEFT JOIN bodjeh_tolid b ON b.r_year = ? AND b.code = m.code AND b.markaz_hazineh = ? "
                       "LEFT JOIN (SELECT d.moein, ") +
        Db::sumMoney(QStringLiteral("d.bedehkar - d.bestankar")) + QStringLiteral(" AS amount FROM mas_doc d") +
        LedgerSql::byDetailAccount(db) +
        QStringLiteral(" WHERE d.r_year = ? AND d.tafsily = ? "
                       "AND d.type_sanad NOT IN (98, 99) AND SUBSTR(d.r_date, 6, 2) IN (") +
        inMonths +
        QStringLiteral(
            ") GROUP BY d.moein) a ON a.moein = m.code WHERE m.r_year = ? AND m.type_moein = ? ORDER BY m.code");
    // The values follow the placeholders from left to right: budget join, voucher subquery, its
    // months, then the account filter. The year is bound as a number for bodjeh_tolid and as text
    // for mas_doc and moein.
    QVariantList binds{year.toInt(), centre, year, centre};
    binds += monthBinds;
    binds << year << (type.isValid() && !type.isNull() ? type.toInt() : 0);

    Result r;
    QSqlQuery q = Db::exec(db, sql, binds);
    while (q.next()) {
        Line l;
        l.code = q.value(0).toString();
        l.name = q.value(1).toString();
        // An account without a kind becomes 0, which places it outside both wages and overheads.
        l.kind = q.value(2).isNull() ? 0 : q.value(2).toInt();
        if (const auto approved = moneyOf(q.value(3)))
            l.budget = periodBudget(*approved, count);
        l.actual = moneyOf(q.value(4));
        r.lines.append(l);
        Totals &t = r.totals;
        const Money budget = orZero(l.budget);
        const Money actual = orZero(l.actual);
        t.allBudget += budget;
        if (l.kind == 1) {
            t.wagesBudget += budget;
            t.wagesActual += actual;
        } else if (l.kind == 2) {
            t.overheadBudget += budget;
            t.overheadActual += actual;
        }
        if (l.kind == 1 || l.kind == 2)
            t.allActual += actual;
    }
    return r;
}

ReportColumns::Declaration columns()
{
    using namespace CostReportText;
    // fillRows() addresses these columns by position, 0 to 5, so a column inserted here shifts the
    // indexes there.
    return {{QStringLiteral("code"), AccountCode, FigureKind::Code},
            {QStringLiteral("moein"), AccountName},
            {QStringLiteral("bodjeh"), BudgetOfPeriod, FigureKind::Amount, ReportColumns::Sums},
            {QStringLiteral("bodjeh_vagei"), ActualCost, FigureKind::Amount, ReportColumns::Sums},
            {QStringLiteral("enheraf"), Deviation, FigureKind::Amount, ReportColumns::Sums},
            {QStringLiteral("type_enheraf"), DeviationKind}};
}

void fillRows(ReportRows &into, const QList<Line> &lines)
{
    into.declare(columns());
    into.beginAppend();
    for (const Line &l : lines) {
        const int row = into.appendRow();
        into.setValue(row, 0, l.code);
        into.setValue(row, 1, l.name);
        // Amounts are passed as raw values.
        if (l.budget)
            into.setValue(row, 2, l.budget->raw());
        if (l.actual)
            into.setValue(row, 3, l.actual->raw());
        into.setValue(row, 4, l.deviation().raw());
        into.setValue(row, 5, l.deviationLabel());
    }
    into.endAppend();
}

} // namespace BudgetComparison
