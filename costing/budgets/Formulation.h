#pragma once
// The formulation of the products (`mavad_masrafi`): for one unit of a
// product, the semi-finished products (kind "0") and budget materials (kind
// "1") it consumes, with quantity and waste. Lines are numbered per product
// (line_no); one component may have several lines.

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

class DataSet;

namespace Formulation {

enum Kind { SemiFinished = 0, RawMaterial = 1 };

struct Component {
    QString code; // digits, as the formulation stores it
    QString name;
    QVariant unit;
};
/// The components a product may use: the year's budget materials, or the
/// year's products other than the product itself; by code.
QList<Component> components(const QSqlDatabase &db, const QString &year, Kind kind, const QString &product);

/// The product's lines by line number, with the calculated row number
/// `radif`, the kind's name `sharh_type_kala` and the unit's name
/// `sharh_vahed`.
void openLines(DataSet &lines, const QSqlDatabase &db, const QString &year, const QString &product);

struct Entry {
    QString product; // product code as typed
    Kind kind = RawMaterial;
    QString component; // component code as shown
    QString quantity;
    QString waste;
};
/// "ثبت": the product must be in the year's production budget and the
/// component among components() ("کالا را صحيح وارد نماييد"), quantity and
/// waste numbers ("اطلاعات را کامل نماييد"). Adds a line with the
/// component's own name and unit. Throws UserError.
void add(const QSqlDatabase &db, const QString &year, const Entry &entry);

void remove(const QSqlDatabase &db, const QString &year, const QString &product, int lineNo);

/// Posts a line's edited quantity and waste (numbers, else UserError).
void setAmounts(const QSqlDatabase &db, const QString &year, const QString &product, int lineNo,
                const QString &quantity, const QString &waste);

} // namespace Formulation
