/*
 * Names the sign of a money difference in Persian, with exact equality as its own case.
 */
#include "CostDeviation.h"

namespace CostDeviation {

QString label(Money actualMinusBudget)
{
    if (actualMinusBudget > Money())
        return QStringLiteral("مساعد");
    if (actualMinusBudget == Money())
        return QStringLiteral("ندارد");
    return QStringLiteral("نا مساعد");
}

} // namespace CostDeviation
