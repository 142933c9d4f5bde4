/*
 * Fills in the derived columns of the budget datasets and opens two of them on request. install
 * hands setUp to the cost data module, and setUp gives the datasets their money fields and
 * callbacks. A callback works on the rows already in its dataset: it reads their codes or figures,
 * looks names up through the dataset's own database where needed, and writes the results back into
 * the same rows.
 */
#include "BudgetDataModule.h"

#include "CostCentres.h"
#include "CostDataModule.h"
#include "DataSet.h"
#include "Lookups.h"
#include "ProductionBudget.h"
#include "QueryExec.h"
#include "Unit_bank_hesabdari.h"
#include "db/Database.h"

#include <QHash>

namespace BudgetDataModule {

namespace {

using CostCentres::namesByCode;

// The name tables are keyed by number while a row may hold its code as text, so the code goes
// through digitsCode first. A null code, a code that gives no number and a number absent from the
// table all end in an empty name.
QString byNumber(const QHash<qint64, QString> &table, const QVariant &code)
{
    if (!code.isValid() || code.isNull())
        return {};
    const std::optional<qint64> n = BudgetLookups::digitsCode(code.toString());
    return n ? table.value(*n) : QString();
}

} // namespace

void time_jazbCalcFields(DataSet &ds)
{
    for (int row = 0; row < ds.rowCount(); ++row) {
        // One call yields all four figures, so the columns written below rest on the same three
        // inputs.
        const ProductionBudget::Times t =
            ProductionBudget::times(ds.value(row, QStringLiteral("time_bodjeh")),
                                    ds.value(row, QStringLiteral("tolid")), ds.value(row, QStringLiteral("time_unit")));
        ds.setValue(row, QStringLiteral("time_masrafi"), t.used);
        ds.setValue(row, QStringLiteral("time_blaestefadeh"), t.idle);
        ds.setValue(row, QStringLiteral("time_blaestefadeh_vahed"), t.idlePerUnit);
        ds.setValue(row, QStringLiteral("time_jazb"), t.absorbable);
    }
}

void setUp(Tbank_sanati &module)
{
    module.bodjeh_tolid.setMoneyFields({QStringLiteral("mosavab")});
    module.bodjeh_mavad.setMoneyFields({QStringLiteral("price")});
    module.bodjeh_mavad.setCalculatedFields({QStringLiteral("sharh_vahed")}, [](DataSet &ds) {
        if (ds.rowCount() == 0)
            return;
        // The unit names are read once for the whole set, not once per row.
        const auto units = namesByCode(ds.database(), QStringLiteral("SELECT code, name FROM vahed"));
        for (int row = 0; row < ds.rowCount(); ++row)
            ds.setValue(row, QStringLiteral("sharh_vahed"), byNumber(units, ds.value(row, QStringLiteral("vahed"))));
    });
    module.time_jazb.setMoneyFields({QStringLiteral("fi"), QStringLiteral("price_sale")});
    module.time_jazb.setCalculatedFields({QStringLiteral("time_masrafi"), QStringLiteral("time_blaestefadeh"),
                                          QStringLiteral("time_blaestefadeh_vahed"), QStringLiteral("time_jazb")},
                                         time_jazbCalcFields);
    module.masrafi_mavad_dar_markaz_hazineh.setCalculatedFields(
        {QStringLiteral("sharh_madeh"), QStringLiteral("sharh_markaz")}, [](DataSet &ds) {
            if (ds.rowCount() == 0)
                return;
            // The first row's year serves the whole set, so rows of different years must not be
            // opened together. The check above guarantees that row 0 exists.
            const QString year = ds.value(0, QStringLiteral("r_year")).toString();
            const auto materials = namesByCode(
                ds.database(), QStringLiteral("SELECT code, name FROM bodjeh_mavad WHERE r_year = ?"), {year});
            const auto centres = CostCentres::centreNames(ds.database(), year);
            for (int row = 0; row < ds.rowCount(); ++row) {
                ds.setValue(row, QStringLiteral("sharh_madeh"),
                            byNumber(materials, ds.value(row, QStringLiteral("code"))));
                ds.setValue(row, QStringLiteral("sharh_markaz"),
                            byNumber(centres, ds.value(row, QStringLiteral("markaz_hazineh"))));
            }
        });
}

void install()
{
    static bool installed = false;
    CostDataModule::addSetUp(installed, setUp);
}

void openApproved(Tbank_sanati &module, const QSqlDatabase &db, const QString &year)
{
    // The year is bound as a number. toInt gives 0 for text that is no number, and the query then
    // asks for year 0.
    OpenQuery(module.bodjeh_tolid, db, QStringLiteral("SELECT * FROM bodjeh_tolid WHERE r_year = ?"), {year.toInt()});
}

void openKinds(Tbank_sanati &module, const QSqlDatabase &db)
{
    OpenQuery(module.type_kala, db, QStringLiteral("SELECT * FROM type_kala ORDER BY code"));
}

} // namespace BudgetDataModule
