#pragma once
// Captions and messages of receipts, payments, the liquidity report and the
// treasury lists.

#include <QString>

namespace TreasuryText {

// Receipts and payments.
inline const QString CaptionReceipt = QStringLiteral("ثبت دریافت");
inline const QString CaptionPayment = QStringLiteral("ثبت پرداخت");
inline const QString ModeNew = QStringLiteral("جدید");
inline const QString ModeSearch = QStringLiteral("جستجو");
inline const QString ModeEdit = QStringLiteral("ویرایش");
inline const QString Incomplete = QStringLiteral("اطلاعت راکامل نمایید");
inline const QString DateOutOfYear = QStringLiteral("تاريخ در رنج سال مالي قرار ندارد");
inline const QString WrongParty = QStringLiteral("کد تفصیل پرداخت کننده را صحیح وارد نمایید");
inline const QString WrongBank = QStringLiteral("شماره حساب بانکی را صحیح وارد نمایید");
inline const QString AskNew = QStringLiteral("ثبت اطلاعات مورد تاییداست");
inline const QString AskEdit = QStringLiteral("ویرایش اطلاعات مورد تاییداست");
inline const QString NotSavedYet = QStringLiteral("سند مورد نظر تا بحال ثبت نشده است");
inline const QString NoSuchSerial = QStringLiteral("شماره مورد نظر وجود ندارد");
// The captions that name a refused figure.
inline const QString CashCaption = QStringLiteral("مبلغ نقد");
inline const QString DepositCaption = QStringLiteral("مبلغ واریز به حساب بانکی");
inline const QString ChequeCaption = QStringLiteral("مبلغ چک");
inline const QString ChequeNowCaption = QStringLiteral("مبلغ چک روز");
inline const QString ChequeLaterCaption = QStringLiteral("مبلغ چک مدت دار");
inline const QString DueDateCaption = QStringLiteral("تاریخ سررسید چک");
/// A repost or an edit of a document whose voucher is confirmed or final.
inline const QString VoucherClosed = QStringLiteral("سند حسابداری این برگه تایید یا قطعی شده است و تغییر آن ممکن نیست");
/// A posting line needs a subsidiary account that the settings leave empty.
QString SettingMissing(const QString &tab, const QString &caption);

// The liquidity report and the treasury lists.
inline const QString CaptionLiquidity = QStringLiteral("گزارشات نقدينگي");
inline const QString FromDateHeading = QStringLiteral(" از تاريخ ");
inline const QString ToDateHeading = QStringLiteral(" لغايت تاريخ ");
/// The title of a treasury list of kind 1 to 5 (empty for another kind).
QString ListTitle(int kind);

} // namespace TreasuryText
