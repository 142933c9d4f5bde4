#pragma once
// The allocation tables the runs open for the windows: qj3 (of j3) and
// qj3_vagei (of j33), kept with the cost data module's other datasets for
// the whole program, and the views of a run on bank_sanati.

#include "DataSet.h"
#include "allocation/Allocation.h"

namespace Allocation {

struct Tables {
    DataSet qj3{QStringLiteral("qj3")};
    DataSet qj3_vagei{QStringLiteral("qj3_vagei")};
};
/// The program's one pair of tables.
Tables &tables();

/// The views of a run on bank_sanati: qj3, qj3_vagei, time_jazb,
/// bodjeh_mavad and type_kala (the two comparison datasets left empty).
Views moduleViews();

} // namespace Allocation
