#pragma once
// Product formulas (`formulaMahsool`): the materials one unit of a product
// of a warehouse consumes, each from its own warehouse; one row per product
// and material code.

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace ProductFormulas {

struct Input {
    int warehouse = 0;         // the product's
    QString product;           // typed code
    QString productName;       // shown name (empty: not found)
    int materialWarehouse = 0; // 0: none chosen
    QString material;
    QString materialName;
    QString quantity;
};
enum class Saved { Added, Replaced, Declined };
/// "ثبت": product, material and warehouse checked in order; a material the
/// product has is replaced only with `replaceExisting` (Declined and nothing
/// written otherwise: the window asks FormulaReplaceQuestion and saves
/// again). Throws UserError.
Saved save(const QSqlDatabase &db, const Input &input, bool replaceExisting);
void remove(const QSqlDatabase &db, int warehouse, qint64 product, qint64 material);

/// An item's name in a year and warehouse (empty when missing).
QString itemName(const QSqlDatabase &db, const QString &year, int warehouse, const QString &code);

} // namespace ProductFormulas
