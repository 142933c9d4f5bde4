#pragma once
// The cost data module's datasets of cost centres: j1 of a year with its
// look-ups (makaz_tashim, the basis name; sharh_markaz_hazineh, the
// centre's detail-account name; sharh_type_moein, the type name), a
// sender's j4 rows with the mode's column as `meghdar`, the allocation
// bases and the units of measure. They live on bank_sanati (core); this
// library gives them their look-ups and statements.

#include <QSqlDatabase>
#include <QString>

class DataSet;
class Tbank_sanati;

namespace CostDataModule {

/// Adds the look-ups of j1 to a module (once per module).
void setUp(Tbank_sanati &module);
/// Adds the start-up hook that sets up bank_sanati when it is made.
void install();
/// Adds a start-up hook that runs `setUp` on bank_sanati when it is made,
/// unless `installed` says it was added already (then sets it).
void addSetUp(bool &installed, void (*setUp)(Tbank_sanati &));

/// "select * from j1 where r_year=" year " order by olaviat".
void openCentres(Tbank_sanati &module, const QSqlDatabase &db, const QString &year);
/// The senders only (an allocation basis other than 0), by priority.
void openSenders(Tbank_sanati &module, const QSqlDatabase &db, const QString &year);
/// A sender's rows with the mode's column as `meghdar`, by priority, with
/// the absorber's name as `sharh_markaz_hazineh`.
void openSenderRows(Tbank_sanati &module, const QSqlDatabase &db, const QString &year, const QString &sender, int mode);
void openBases(Tbank_sanati &module, const QSqlDatabase &db);
void openUnits(Tbank_sanati &module, const QSqlDatabase &db);

} // namespace CostDataModule
