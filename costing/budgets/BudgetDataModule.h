#pragma once
// The budget datasets of the cost data module bank_sanati: bodjeh_tolid
// (the year's approved amounts), bodjeh_mavad (materials with the mode's
// price as `price` and the unit's name sharh_vahed), time_jazb with its
// calculated times (time_jazbCalcFields), type_kala, and the consumption
// rows masrafi_mavad_dar_markaz_hazineh with the material's name
// sharh_madeh and the centre's name sharh_markaz.

#include <QSqlDatabase>
#include <QString>

class DataSet;
class Tbank_sanati;

namespace BudgetDataModule {

/// Gives the module's budget datasets their calculated fields.
void setUp(Tbank_sanati &module);
/// Adds the start-up hook that sets up bank_sanati when it is made.
void install();

/// time_jazbCalcFields: time_masrafi, time_blaestefadeh,
/// time_blaestefadeh_vahed and time_jazb of every row from its
/// time_bodjeh, tolid and time_unit.
void time_jazbCalcFields(DataSet &budget);

/// "select * from bodjeh_tolid where r_year=" year.
void openApproved(Tbank_sanati &module, const QSqlDatabase &db, const QString &year);
void openKinds(Tbank_sanati &module, const QSqlDatabase &db);

} // namespace BudgetDataModule
