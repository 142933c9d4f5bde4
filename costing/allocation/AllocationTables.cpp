/*
 * Gathers pointers to shared datasets for a run, creating the two tables on first use.
 */
#include "AllocationTables.h"

#include "Unit_bank_hesabdari.h"

namespace Allocation {

Tables &tables()
{
    static Tables t;
    return t;
}

Views moduleViews()
{
    Views v;
    v.table = &tables().qj3;
    v.actualTable = &tables().qj3_vagei;
    // Without the module, these three pointers stay null and the run skips them.
    if (Tbank_sanati *m = bank_sanati()) {
        v.products = &m->time_jazb;
        v.materials = &m->bodjeh_mavad;
        v.kinds = &m->type_kala;
    }
    return v;
}

} // namespace Allocation
