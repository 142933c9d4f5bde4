#pragma once
// Budget materials (`bodjeh_mavad`): per year a material's code (digits
// only, since the formulation reads it as a number), name, unit and yearly
// unit price `price`, and the price of each month position in fi1 .. fi12.
// The window edits one price column: the year's (position 0) or a month's.

#include <QSqlDatabase>
#include <QString>

class DataSet;

namespace MaterialBudget {

/// "price" for position 0, "fi1" .. "fi12" for a month position; throws
/// std::out_of_range otherwise.
QString priceColumn(int position);

/// The year's materials by code with the position's price as `price`.
void open(DataSet &materials, const QSqlDatabase &db, const QString &year, int position);
/// The same with the plain average of the range's monthly prices (empty as
/// 0) as `price`.
void openAverage(DataSet &materials, const QSqlDatabase &db, const QString &year, int position, int count);

enum class Saved { Added, Replaced, Declined };

struct Entry {
    QString code;
    QString name;
    QString unitName;
    QString price;
};
/// "ثبت": the unit must be one of the list, every field filled, the code
/// digits and the price an amount. An existing code is edited only with
/// `editExisting` (Declined and nothing written otherwise: the window asks
/// AskEditRow and saves again) (name and unit in the year's mode, the
/// position's price in both);
/// a new code is added in the year's mode and refused in a month's. Throws
/// UserError.
Saved save(const QSqlDatabase &db, const QString &year, int position, const Entry &entry, bool editExisting);

/// Deletes a material of the year.
void remove(const QSqlDatabase &db, const QString &year, const QString &code);

/// The two account notes edited in the list.
void setAccounts(const QSqlDatabase &db, const QString &year, const QString &code, const QString &flowWork,
                 const QString &stockAccount);

} // namespace MaterialBudget
