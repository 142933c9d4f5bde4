/*
 * Gathers the wording of the statement windows, their column heads, buttons and refusals as inline
 * constants, so that every source file including it shares one object per text. Most are shown as
 * they stand; those with %1, %2 or %3 are patterns to be filled with arg().
 */
#pragma once
// Texts of the financial statements, kept character for character as the
// program shows them (the mixed forms of kaf and yeh are intended).

#include <QString>

namespace StatementTexts {

// Windows.
inline const QString CaptionList = QStringLiteral("ليست صورتهاي مالي");
inline const QString CaptionRows = QStringLiteral("تعريف فرمول براي صورتهاي مالي");
inline const QString CaptionStatement = QStringLiteral("صورت مالي");
// Spelled with the Persian kaf, while the yeh in the texts around it is the Arabic letter. A
// comparison with typed text fails unless both sides are brought to the same letters first.
inline const QString ColCode = QStringLiteral("کد");
inline const QString ColStatementName = QStringLiteral("شرح صورت مالي");
inline const QString Radif = QStringLiteral("رديف");
inline const QString Sharh = QStringLiteral("شرح");
inline const QString Formula = QStringLiteral("فرمول");
inline const QString Zarib = QStringLiteral("ضريب");
inline const QString RightSide = QStringLiteral("سمت راست");
inline const QString LeftSide = QStringLiteral("سمت چپ");
inline const QString FromAccounts = QStringLiteral("فرمول از حسابهاي کل و معين مي باشد");
inline const QString FromRowSum = QStringLiteral("از جمع رديف محاسبه ميشود");
inline const QString SaveRow = QStringLiteral("ثبت رديف");
inline const QString DeleteRow = QStringLiteral("حذف رديف");
inline const QString ConfirmDeleteRow = QStringLiteral("حذف رديف مورد تاييد مي باشد");
inline const QString EndingAt = QStringLiteral("منتهي به");
inline const QString LastYearWhole = QStringLiteral("سال گذشته به صورت کامل نمايش داده شود");
inline const QString Compute = QStringLiteral("محاسبه و نمايش");
inline const QString ExcelButton = QStringLiteral("خروجي جدول در EXcel");
inline const QString PrintButton = QStringLiteral("چاپ");
inline const QString ColAccount = QStringLiteral("شرح حساب");
inline const QString ColThisYear = QStringLiteral("امسال");
inline const QString ColLastYear = QStringLiteral("سال گذشته");
inline const QString DateHeading = QStringLiteral(" تاريخ :");
// Unlike EndingAt, this ends in a colon and a blank, so a date can be appended directly.
inline const QString HandEndingAt = QStringLiteral("منتهي به: ");

// Refusals of formulas (our own wording).
inline const QString BadFormula = QStringLiteral("فرمول «%1» قابل ثبت نيست: %2");
// %1 is the row number, %2 its formula, %3 the reason. Filling all three in one arg(a, b, c) call
// keeps a percent sequence inside the formula from being taken for a placeholder.
inline const QString BadRow = QStringLiteral("رديف %1 صورت مالي با فرمول «%2» قابل محاسبه نيست: %3");
inline const QString StartsWithOperator = QStringLiteral("فرمول نبايد با علامت + يا - شروع شود.");
inline const QString TwoOperators = QStringLiteral("دو علامت + يا - پشت سر هم آمده است.");
// %1 names the field, %2 is the limit and %3 the length typed, for example 300 and 312.
inline const QString FormulaTooLong =
    QStringLiteral("«%1» حداکثر %2 حرف مي پذيرد؛ فرمول وارد شده %3 حرف دارد و ثبت نشد.");
inline const QString NotDigits = QStringLiteral("جمله هاي فرمول فقط رقم و علامت + يا - مي پذيرند؛ «%1» مجاز نيست.");

} // namespace StatementTexts
