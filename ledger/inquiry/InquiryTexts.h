/*
 * Holds the captions, column headings and messages of the inquiry windows as shared constants. The
 * AccountInquiry functions pair these headings with field names given separately, so a text here
 * is what the user sees and not a key for finding data.
 */
#pragma once
// Texts of the account inquiry windows.
// Kept character for character as the program shows them (the mixed forms
// of kaf and yeh are intended). Generated; do not retype.

#include <QString>

namespace InquiryTexts {

inline const QString CaptionKol = QStringLiteral("حساب کل");
inline const QString CaptionMoein = QStringLiteral("حساب معين");
inline const QString CaptionTafsily = QStringLiteral("حساب تفصيلي");
inline const QString CaptionTafsily2 = QStringLiteral("حساب تفصيلي سطح 2");
inline const QString CaptionTafsily3 = QStringLiteral("حساب تفصيلي سطح 3");
// Mixes Arabic yeh with Persian kaf, so a search or comparison written with the other letter forms
// will not match it.
inline const QString CaptionLines = QStringLiteral("مشاهده رديف اسناد براي يک معين و تفصيل");
inline const QString BtnPrint = QStringLiteral("چاپ");
inline const QString BtnAccountCard = QStringLiteral("کارت حساب");
// The leading space is part of the text.
inline const QString DateHeading = QStringLiteral(" تاريخ :");
inline const QString OpSendToExcel = QStringLiteral("ارسال به اکسل");
inline const QString ColCode = QStringLiteral("شماره");
// Heads the name column at the general, subsidiary and detail levels alike, so a change here shows
// in all of them.
inline const QString ColAccountName = QStringLiteral("شرح حساب");
inline const QString ColDebit = QStringLiteral("بدهکار");
inline const QString ColCredit = QStringLiteral("بستانکار");
inline const QString ColDebitBalance = QStringLiteral("مانده بدهکار");
inline const QString ColCreditBalance = QStringLiteral("مانده بستانکار");
inline const QString ColNature = QStringLiteral("ماهیت حساب");
inline const QString MsgDefineNatures = QStringLiteral("ماهیت حسابهای کل را تعریف نمایید");
inline const QString ColQtyIn = QStringLiteral("مقدار وارده");
inline const QString ColQtyOut = QStringLiteral("مقدار صادره");
// Used for both the signed money balance and the quantity balance; in the second and third detail
// levels both columns carry this heading.
inline const QString ColBalance = QStringLiteral("مانده");
inline const QString ColDueDate = QStringLiteral("سررسيد");
inline const QString ColExpiry = QStringLiteral("تاريخ انقضاء");
inline const QString HeadTotalDebit = QStringLiteral("جمع کل بدهکار");
inline const QString HeadTotalCredit = QStringLiteral("جمع کل بستانکار");
inline const QString HeadQtyDebit = QStringLiteral("مقداري بدهکار");
inline const QString HeadQtyCredit = QStringLiteral("مقداري بستانکار");
inline const QString HeadQtyBalance = QStringLiteral(" مقداري مانده");
inline const QString CaptionLevel2 = QStringLiteral("تفضيل سطح 2");
inline const QString CaptionLevel3 = QStringLiteral("تفضيل سطح 3");
inline const QString ColDate = QStringLiteral("تاريخ");
// Heads the field `name` of the voucher lines, which holds the line's description there and not an
// account's name.
inline const QString ColDescription = QStringLiteral("شرح");
inline const QString ColVoucherNo = QStringLiteral("شماره سند");
inline const QString ColReference = QStringLiteral("شماره مستندات");
inline const QString ColVoucherLine = QStringLiteral("رديف سند");
// sideText returns this or SideDebit, the latter also when both sums are equal.
inline const QString SideCredit = QStringLiteral("بس");
inline const QString SideDebit = QStringLiteral("بد");
inline const QString QtyIn = QStringLiteral("وارده");
inline const QString QtyOut = QStringLiteral("صادره");
inline const QString QtyStock = QStringLiteral("موجودي");
inline const QString UnitPriceIn = QStringLiteral("في وارده");
inline const QString UnitPriceOut = QStringLiteral("في صادره");
inline const QString SearchCode = QStringLiteral("کد حساب");
inline const QString LabelMoein = QStringLiteral("معين");
inline const QString LabelTafsil = QStringLiteral("تفصيل");

} // namespace InquiryTexts
