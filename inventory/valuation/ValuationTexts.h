#pragma once
// Texts of the stock-document confirmation, the weighted-average valuation
// and its undo.

#include "ui/MessageService.h"

#include <QString>

namespace ValuationText {
// Confirmation and its voucher.
inline const QString DocumentFinal = QStringLiteral("سند قطعي شده مي باشد");
inline const QString NoDebitAccount = QStringLiteral("معین بدهکار تعریف نشده است");
inline const QString NoCreditAccount = QStringLiteral("معین بستانکار تعریف نشده است");
inline const QString NoDebitFormula = QStringLiteral("فرمول محاسبه مبلغ بدهکار تعریف نشده است");
inline const QString NoCreditFormula = QStringLiteral("فرمول محاسبه مبلغ بستانکار تعریف نشده است");
inline const QString VoucherClosedForPosting = QStringLiteral("شما مجاز به ثبت مجدد سند مالی  نمی باشید");
inline const QString VoucherClosedForRecall = QStringLiteral("باتوجه به تایید شدن سند حسابداری واخواهی مقدور نمی باشد");
inline const QString DayVoucherDescription = QStringLiteral("بابت تاریخ ");
inline const QString Quantity = QStringLiteral(" مقدار ");
inline const QString Price = QStringLiteral(" فی ");
inline const QString DiscountLine = QStringLiteral("بابت تخفیف فاکتور");
inline const QString OtherCostsLine = QStringLiteral("بابت سایر هزینه ها فاکتور");
inline const QString ConfirmCaption = QStringLiteral("تاييد و واخواهي");
inline const QString TypeMissing = QStringLiteral("حالت ورود و خروج اين سند تعريف نشده است");
/// A stored template formula outside the grammar.
inline QString FormulaInvalid(const QString &formula)
{
    return QStringLiteral("فرمول ") + Isolate(formula) + QStringLiteral(" صحيح نمي باشد و سند مالي صادر نمي گردد");
}
/// A formula that cannot be computed for one line (a division by zero, an
/// amount beyond the money type).
inline QString FormulaNotComputable(const QString &formula, int radif)
{
    return QStringLiteral("فرمول ") + Isolate(formula) + QStringLiteral(" براي رديف ") +
        Isolate(QString::number(radif)) +
        QStringLiteral(" قابل محاسبه نمي باشد (تقسيم بر صفر يا مبلغ بيش از حد) و سند مالي صادر نمي گردد");
}

// Valuation.
inline const QString FormCaption = QStringLiteral("قيمت گذاري و صدور سند صادره انبار");
inline const QString ErrorListCaption = QStringLiteral("ليست خطا");
inline const QString FirstPreparation = QStringLiteral("تنظیمات مربوط به اول دوره انجام شد");
inline const QString NoOpeningAmount = QStringLiteral("ريالي اول دوره ثبت نشده");
inline const QString NotPriced = QStringLiteral("قيمت گذاري نشده");
inline const QString NotConfirmed = QStringLiteral("تاييد نشده");
inline const QString NoItemDetail = QStringLiteral("تفصیل کالا تعریف نشده است");
inline const QString NoLineDebit = QStringLiteral("معین بدهکار  تعریف نشده است");
inline const QString NoLineCredit = QStringLiteral("معین بستانکار  تعریف نشده است");
inline const QString UsageText = QStringLiteral(" مصرف از انبار ");
inline const QString UpTo = QStringLiteral(" لغايت ");
inline const QString RunFailed = QStringLiteral("به علت وجود خطا قیمت گذاری با شکست روبرو گردید") + QChar(u'\n') +
    QStringLiteral("برای مشاهده لیست خطا ها ، قسمت خروج اشتباه را کلیک کنید");
inline const QString RunDone = QStringLiteral("ارزش گزاری اقلام صادره به اتمام رسید");
inline const QString VoucherNumberUsed = QStringLiteral("اين شماره سند مالي قبلا استفاده شده است");
inline const QString VoucherNumberInvalid = QStringLiteral("شماره سند مالي را صحيح وارد نماييد");
inline const QString DocumentsChanged = QStringLiteral(
    "اسناد اين انبار پس از کنترل و آماده سازي توسط کاربر ديگري واخواهي، ويرايش يا تاييد شده است؛ قيمت گذاري انجام "
    "نشد. کنترل و آماده سازي را دوباره اجرا نماييد");
inline const QString ListStale = QStringLiteral(
    "رديف هاي اين انبار در همين زمان توسط کاربر ديگري قيمت گذاري شد؛ کنترل و آماده سازي را دوباره اجرا نماييد");

// Undo.
inline const QString UndoCaption = QStringLiteral("برگشت آخرين سند صادره انبار");
inline const QString UndoDone = QStringLiteral("برگشت آخرین سند ارزش گذاری اقلام انجام گردید");
inline const QString UndoQuestion = QStringLiteral("آيا برگشت آخرين سند صادره انبار انجام شود؟");
inline const QString UndoNotLatest = QStringLiteral(
    "اين سند ديگر آخرين سند صادره اين انبار نيست (کاربر ديگري پس از آن قيمت گذاري يا برگشت انجام داده است)؛ "
    "برگشت انجام نشد. پنجره را دوباره باز نماييد");
inline const QString UndoVoucherStays =
    QStringLiteral("سند مالي اين قيمت گذاري صادر شده نيست و حذف نگرديد؛ آن را در دفتر اصلاح نماييد");
} // namespace ValuationText
