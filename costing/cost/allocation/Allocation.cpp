/*
 * Defines the allocation entry points with bodies that do no work: they leave their unnamed
 * parameters unread, run no SQL, report no progress, and return a default-constructed Outcome or
 * an empty hash of prices, while writePeriodPrices returns without writing anything.
 */
#include "Allocation.h"

namespace Allocation {

Outcome AllocateOverheadForPeriod(const QSqlDatabase &, const QString &, CostMonths::Month, int, const Views &,
                                  const InRun &, const Progress &)
{
    return {};
}

Outcome AllocateOverheadBudgetAndActual(const QSqlDatabase &, const QString &, CostMonths::Month, int, const Views &,
                                        const Progress &)
{
    return {};
}

Outcome AllocateOverheadForMonth(const QSqlDatabase &, const QString &, CostMonths::Month, const Views &,
                                 const Progress &)
{
    return {};
}

Outcome AllocateOverheadForYearBudget(const QSqlDatabase &, const QString &, YearCommand, const Views &)
{
    return {};
}

QHash<QString, Money> periodPrices(const QSqlDatabase &, const QString &, CostMonths::Month, int)
{
    return {};
}

void writePeriodPrices(const QSqlDatabase &, const QString &, CostMonths::Month, int) {}

} // namespace Allocation
