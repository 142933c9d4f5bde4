#pragma once
// Messages of the inventory masters that refuse what the stored data could
// not carry: a warehouse code the menus cannot address, masters still in
// use, values that are not numbers, a reference that names no type, a
// template formula or code list that documents could not use.

#include <QString>

namespace InventoryText {
inline const QString WarehouseCodeRange = QStringLiteral("کد انبار بايد يک رقم از 1 تا 9 باشد");
inline const QString WarehouseInUse =
    QStringLiteral("اين انبار داراي گروه کالا، کالا، حالت ورود و خروج يا سند انبار مي باشد و حذف نمي گردد");
inline const QString UnitCodeNotNumber = QStringLiteral("کد واحد شمارش بايد عدد باشد");
inline const QString UnitInUse = QStringLiteral("اين واحد شمارش در تعريف کالا به کار رفته است و حذف نمي گردد");
inline const QString GroupInUse = QStringLiteral("اين گروه داراي کالا مي باشد و حذف نمي گردد");
inline const QString ItemCodeNotNumber = QStringLiteral("کد کالا بايد عدد و حداکثر 14 رقم باشد");
inline const QString ItemOpeningAmount = QStringLiteral("مبلغ اول دوره را صحيح وارد نماييد");
inline const QString ItemDetailAccount = QStringLiteral("کد تفصيل کالا را صحيح وارد نماييد");
inline const QString ReferenceNotListed = QStringLiteral("حالت عطف را از ليست انتخاب نماييد");
inline const QString PercentNotNumber = QStringLiteral("درصد حالت قيمت گذاري را صحيح وارد نماييد");

/// A subsidiary account typed as something other than a whole number.
inline QString AccountNotInteger(const QString &caption)
{
    return QStringLiteral("حساب معين ") + caption + QStringLiteral(" را به صورت عدد صحيح وارد نماييد");
}
/// A template amount formula outside its grammar.
inline QString FormulaInvalid(const QString &caption)
{
    return QStringLiteral("فرمول ") + caption + QStringLiteral(" صحيح نمي باشد");
}
/// A list of codes that is not whole numbers separated by commas.
inline QString CodeListInvalid(const QString &caption)
{
    return caption + QStringLiteral(": کدها را به صورت عدد و جدا شده با کاما وارد نماييد");
}
} // namespace InventoryText
