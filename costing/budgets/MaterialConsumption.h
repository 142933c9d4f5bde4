#pragma once
// Material consumption: what the year's budget consumes of each material
// (its formulation lines weighed by the products' budgeted output), the
// consumption-in-products view, and the monthly consumption per centre
// (`masrafi_mavad_dar_markaze_hazineh`), shown for a month or summed over a
// range of months.

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

class DataSet;

namespace MaterialConsumption {

/// The quantity of a material that the year's budget consumes: over the
/// material's formulation lines, the product's budgeted output (the sum of
/// its rows in time_jazb, empty as 0) times quantity plus waste; 0 when
/// the material is in no formulation.
double masrafi_mavad(const QSqlDatabase &db, const QString &year, const QString &material);
/// The same for every material of the year at once, by the material's number.
QHash<qint64, double> budgetConsumption(const QSqlDatabase &db, const QString &year);

/// "مصرفي مواد اوليه طبق بودجه": code, name and price of the year's budget
/// materials with the calculated `meghdar` (masrafi_mavad) and `mablagh`
/// (price times meghdar).
void openBudgetReport(DataSet &report, const QSqlDatabase &db, const QString &year);
/// "مواد مصرفي در محصول": every formulation line of the year by component
/// and product, with the product's budgeted output `tolid` and the totals
/// masraf_estandard, pert_estandard and tot (0 when empty).
void openInProducts(DataSet &view, const QSqlDatabase &db, const QString &year);

/// The year's consumption rows with the month position's quantity as `meghdar`.
void openMonth(DataSet &rows, const QSqlDatabase &db, const QString &year, int position);
/// The same with the sum over `count` positions from `position` (empty as 0).
void openRange(DataSet &rows, const QSqlDatabase &db, const QString &year, int position, int count);

struct Key {
    QString material;
    QString centre;
};
/// Posts a row of the month: a new row (an empty `old`) is added with the
/// quantity in the month's column only; an existing one takes its new
/// material, centre and month quantity. An empty quantity is stored empty;
/// one that does not read is refused (UserError).
void post(const QSqlDatabase &db, const QString &year, int position, const Key &old, const Key &row,
          const QString &quantity);
void remove(const QSqlDatabase &db, const QString &year, const Key &row);

} // namespace MaterialConsumption
