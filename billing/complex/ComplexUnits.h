#pragma once
// The building complex's units (`Dunkaro`), per fiscal year: floor and
// unit, the owner and the tenant (detail accounts of the persons group
// `setting.hagighi`), the lease and the amounts. The table is made by the
// main menu's item of the complex on its first use.

#include "Money.h"

#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>

class DataSet;

namespace ComplexUnits {

/// The fields of the register window, as typed.
struct Input {
    QString floor;  // tabagheh
    QString unit;   // vahed
    QString owner;  // tafsilMalek: a person's detail code, blank for none
    QString tenant; // tafsilMostajer
    QString start;  // Datestart
    QString end;    // DateEnd
    QString rent;   // Ejareh
    QString charge; // sharg
};

enum class Saved { Added, Updated, Declined };

/// The year's units into the register's data set, by floor and unit;
/// empty when the table is missing.
void open(DataSet &units, const QSqlDatabase &db, const QString &year);
/// The name of a person (a detail account of the persons group) by the
/// typed code; empty when the text names none.
QString personName(const QSqlDatabase &db, const QString &year, const QString &typed);
/// "ثبت": floor and unit filled, the lease dates sound, the owner and the
/// tenant persons of the year (or blank), the amounts exact figures, not
/// negative (refused by name otherwise); dates kept in Latin digits; an existing
/// unit is changed only with `editExisting` (Declined and nothing written
/// otherwise: the window asks AskEdit and saves again). The names stored are
/// looked up now from the codes. `shown` is the unit's row as the window
/// read it: an edit of it writes only the fields changed since and refuses
/// (Db::rowChangedMessage) when one of them was changed meanwhile by another
/// workstation. Throws UserError.
Saved save(const QSqlDatabase &db, const QString &year, const Input &input, bool editExisting,
           const QSqlRecord *shown = nullptr);
/// Deletes one unit.
void remove(const QSqlDatabase &db, const QString &year, int floor, const QString &unit);

} // namespace ComplexUnits
