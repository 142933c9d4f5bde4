#pragma once
// Captions and messages of the building complex and the fixed-asset register.

#include "Money.h"
#include "vouchers/DayVoucherPosting.h"

#include <QString>
#include <optional>

namespace BillingText {

// Shared.
/// The voucher-state label of a receipt, payment, invoice or ticket:
/// "صدور", "موقت", "تایید", "قطعی".
QString RecordedStateLabel(Vouchers::RecordedState state);
inline const QString Incomplete = QStringLiteral("اطلاعات را کامل نمایید");
inline const QString DateOutOfYear = QStringLiteral("تاريخ در رنج سال مالي قرار ندارد");
/// The rial after an amount in words, as the prints have always written it
/// (Persian yeh, where the word tables keep the Arabic one); the payment's
/// prints keep a blank after it.
inline const QString Rial = QStringLiteral(" ریال");
inline const QString RialWithBlank = QStringLiteral(" ریال ");
/// The amount in words for the prints: AmountToWords of the whole rials
/// followed by `suffix`. Empty for no amount, and for an amount with a
/// fraction of a rial, which the words cannot say (the figure beside them
/// stands alone then).
QString AmountInWords(const std::optional<Money> &amount, const QString &suffix = Rial);

// The complex's unit register.
inline const QString CaptionUnits = QStringLiteral("اطلاعات واحد های مجتمع");
inline const QString AskEdit = QStringLiteral("ویرایش مورد تایید است؟");
inline const QString AskDelete = QStringLiteral("حذف ردیف مورد تایید است");
inline const QString OwnerNotPerson = QStringLiteral("کد مالک در گروه اشخاص سال مالی وجود ندارد");
inline const QString TenantNotPerson = QStringLiteral("کد مستاجر در گروه اشخاص سال مالی وجود ندارد");
inline const QString FloorNotNumber = QStringLiteral("طبقه باید عدد صحیح باشد");
inline const QString AmountNotNumber = QStringLiteral("مبلغ اجاره و شارژ باید عدد باشد");

// The complex's periodic voucher.
inline const QString CaptionVoucher = QStringLiteral("ثبت تنظیمات و صدور سند");
inline const QString VoucherTaken = QStringLiteral("این سند قبلا رزرو شده است");
inline const QString VoucherNumberHint = QStringLiteral("درصورت خالی بودن بصورت خودکار مقدار دهی میگردد");
inline const QString VoucherNumberNotNumber = QStringLiteral("شماره سند باید عدد صحیح باشد");
/// A field's account is not a subsidiary account of the year.
QString NotSubsidiary(const QString &caption);

// The asset card.
inline const QString CaptionAsset = QStringLiteral("دارایی ثابت");
inline const QString CardMissing = QStringLiteral("شماره برگه مورد نظر وجود ندارد");
/// A field changed in the window that another workstation (or the
/// depreciation run) changed too since the card was shown.
inline const QString CardChanged = QStringLiteral("این برگه پس از نمایش، در ایستگاه دیگری تغییر کرده است؛ برگه را "
                                                  "دوباره نمایش دهید و تغییر خود را دوباره وارد کنید.");
inline const QString PickUnit = QStringLiteral("واحد شمارش را از لیست انتخاب نمایید");
inline const QString PickState = QStringLiteral("وضعیت دارایی را از لیست انتخاب نمایید");
inline const QString WrongAssetAccount = QStringLiteral("سرفصل دارایی را صحیح انتخاب نمایید");
inline const QString WrongCostCentre = QStringLiteral("مرکز هزینه را صحیح انتخاب نمایید");
inline const QString WrongCustodian = QStringLiteral("تحویل گیرنده را صحیح انتخاب نمایید");
inline const QString WrongAssetDetail = QStringLiteral("تفصیل دارایی را صحیح انتخاب نمایید");
inline const QString Saved = QStringLiteral("ثبت انجام شد");
inline const QString MethodStraight = QStringLiteral("مستقیم");
inline const QString MethodDeclining = QStringLiteral("نزولی");
inline const QString RateYears = QStringLiteral("سال");
inline const QString RatePercent = QStringLiteral("درصد");
/// A typed number, amount or rate of the card that does not read.
QString NotANumber(const QString &caption);

// The depreciation run and the asset list.
inline const QString CaptionAssetList = QStringLiteral("لیست دارایی ها");
/// The run refused: cards whose in-use date has no month.
QString CardsWithoutMonth(const QList<int> &cards);
/// The run refused: a figure too large for an amount.
QString CardTooLarge(int card);

} // namespace BillingText
