#pragma once
// Products (`kalasanati`): the semi-finished and finished products of a
// year with their standard production time per unit, unit and opening stock.

#include <QSqlDatabase>
#include <QString>

class DataSet;

namespace Products {

/// The year's products by code.
void open(DataSet &products, const QSqlDatabase &db, const QString &year);

enum class Saved { Added, Replaced, Declined };

struct Entry {
    QString code;
    QString name;
    QString standardTime;
    QString unitName;
    QString opening; // empty for none
};
/// "ثبت": code, name and standard time filled and numbers (the opening
/// stock too when given), the unit one of the list; an existing code is
/// replaced only with `editExisting` (Declined and nothing written otherwise:
/// the window asks AskEdit and saves again). Throws UserError.
Saved save(const QSqlDatabase &db, const QString &year, const Entry &entry, bool editExisting);

void remove(const QSqlDatabase &db, const QString &year, qint64 code);

} // namespace Products
