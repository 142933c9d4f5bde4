#pragma once
// The label of a deviation in the budget comparisons (actual minus budget):
// above 0 the result is favourable, 0 none, below 0 unfavourable. The labels
// are kept as the printed comparisons have always carried them.

#include "Money.h"

#include <QString>

namespace CostDeviation {

QString label(Money actualMinusBudget);

} // namespace CostDeviation
