/*
 * Maintains the material rows of product formulas and resolves typed item codes to names. save
 * trusts the names in Input as proof that the codes were found, so the caller fills them
 * beforehand, for which itemName serves. The formula rows carry no year, whereas itemName searches
 * the items of one year.
 */
#include "documents/ProductFormulas.h"

#include "FigureFields.h"
#include "documents/DocumentTexts.h"
#include "db/Database.h"
#include "ui/InputRules.h"
#include "ui/MessageService.h"

#include <cmath>

using namespace DocumentText;

namespace ProductFormulas {

QString itemName(const QSqlDatabase &db, const QString &year, int warehouse, const QString &code)
{
    bool ok = false;
    const qint64 c = InputRules::LatinDigits(code.trimmed()).toLongLong(&ok);
    // Empty text or text with other characters than a number ends here without a query, and gives
    // the same empty result as an unknown code.
    if (!ok)
        return {};
    const QVariant v = Db::scalar(
        db, QStringLiteral("SELECT name FROM kala WHERE r_year = ? AND anbar = ? AND code = ?"), {year, warehouse, c});
    return v.isNull() ? QString() : v.toString();
}

Saved save(const QSqlDatabase &db, const Input &in, bool replaceExisting)
{
    if (in.productName.isEmpty())
        throw UserError(ProductWrong);
    if (in.materialName.isEmpty())
        throw UserError(MaterialWrong);
    if (in.materialWarehouse <= 0)
        throw UserError(MaterialWarehouseWrong);
    const QVariant qty =
        FigureFields::quantity(in.quantity, QStringLiteral("مقدار"), Figures::Sign::NonNegative, FormulaQuantityWrong)
            .toDb();
    // Codes may be typed in Persian digits, which toLongLong does not read, so they are turned
    // into Latin ones first.
    const qint64 product = InputRules::LatinDigits(in.product.trimmed()).toLongLong();
    const qint64 material = InputRules::LatinDigits(in.material.trimmed()).toLongLong();
    // The material's warehouse is not part of the key. If a product already takes material 20 from
    // warehouse 1, saving material 20 from warehouse 2 is a replacement that moves the row to
    // warehouse 2, not a second row.
    const bool exists =
        Db::scalar(db,
                   QStringLiteral("SELECT COUNT(*) FROM formulaMahsool WHERE anbarMahsool = ? AND CodeMahsool = ? "
                                  "AND codeMavad = ?"),
                   {in.warehouse, product, material})
            .toInt() > 0;
    if (exists) {
        if (!replaceExisting)
            return Saved::Declined;
        // A single statement does the write in either branch, so no transaction is opened here.
        Db::exec(db,
                 QStringLiteral(
                     "UPDATE formulaMahsool SET AnbarMavad = ?, qty = ? WHERE anbarMahsool = ? AND CodeMahsool = ? "
                     "AND codeMavad = ?"),
                 {in.materialWarehouse, qty, in.warehouse, product, material});
        return Saved::Replaced;
    }
    Db::exec(
        db,
        QStringLiteral(
            "INSERT INTO formulaMahsool (anbarMahsool, CodeMahsool, AnbarMavad, codeMavad, qty) VALUES (?, ?, ?, ?, ?)"),
        {in.warehouse, product, in.materialWarehouse, material, qty});
    return Saved::Added;
}

void remove(const QSqlDatabase &db, int warehouse, qint64 product, qint64 material)
{
    Db::exec(db,
             QStringLiteral("DELETE FROM formulaMahsool WHERE anbarMahsool = ? AND CodeMahsool = ? AND codeMavad = ?"),
             {warehouse, product, material});
}

} // namespace ProductFormulas
