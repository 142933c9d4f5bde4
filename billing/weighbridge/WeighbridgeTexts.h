#pragma once
// Captions and messages of the weighbridge tickets, their list and the
// per-party summary.

#include <QString>

namespace WeighbridgeText {

inline const QString CaptionTicket = QStringLiteral("قبض باسکول");
inline const QString CaptionList = QStringLiteral("گزارشگیری از قبوض باسکول");
inline const QString TitleList = QStringLiteral("گزارشگیری از توزینهای انجام شده");
inline const QString CaptionSummary = QStringLiteral("خلاصه عملیات انجام شده برای هر تفصیل در قسمت توزین");

// Operations (typeinout 0, 1, 2) and the list's fourth choice.
inline const QString SaleName = QStringLiteral("فروش");
inline const QString PurchaseName = QStringLiteral("خرید");
inline const QString WeighingName = QStringLiteral("توزین");
inline const QString AllName = QStringLiteral("همه");
inline const QString Unknown = QStringLiteral("نامشخص");

// Modes of the ticket window.
inline const QString ModeNew = QStringLiteral("جدید");
inline const QString ModeEdit = QStringLiteral("ویرایش");
inline const QString ModeSearch = QStringLiteral("جستجو");

inline const QString AskCreate = QStringLiteral("ایجاد قبض باسکول مورد تایید است؟");
inline const QString DetailFirst = QStringLiteral("باید ابتدا این تفصیل ایجاد گردد");
/// A new person's full name is a detail account already.
QString NameExists(qint64 code);
/// A typed code that is a detail account of the group but not a person yet.
QString DetailWithoutPerson(const QString &name);

// The captions that name a refused figure of the posting.
inline const QString UnitPriceCaption = QStringLiteral("فی");
inline const QString EmptyWeightCaption = QStringLiteral("وزن خالی");
inline const QString FullWeightCaption = QStringLiteral("وزن پر");
inline const QString NetWeightCaption = QStringLiteral("وزن خالص");
inline const QString ProductCodeCaption = QStringLiteral("کد محصول");
inline const QString PercentCaption = QStringLiteral("درصد مالیات");
inline const QString PriceCaption = QStringLiteral("مبلغ");
inline const QString DiscountCaption = QStringLiteral("تخفیف");
inline const QString ReceivedCaption = QStringLiteral("دریافتی");
inline const QString PaidCaption = QStringLiteral("پرداختی");
inline const QString FromDateCaption = QStringLiteral("از تاریخ");
inline const QString ToDateCaption = QStringLiteral("تا تاریخ");
inline const QString ReceivedFromCaption = QStringLiteral("دریافتی از");
inline const QString ReceivedToCaption = QStringLiteral("دریافتی تا");

// Descriptions of the voucher lines and heads.
inline const QString SaleHead = QStringLiteral(" بابت تاریخ ");
inline const QString PurchaseHead = QStringLiteral("بابت تاریخ ");
/// Refusal of a posting into a confirmed or final voucher.
inline const QString VoucherClosed = QStringLiteral("سند این قبض تایید شده است");

// Summary columns.
inline const QString ColDetail = QStringLiteral("تفصیل");
inline const QString ColName = QStringLiteral("شرح");
inline const QString QuantitySuffix = QStringLiteral(" مقداری ");
inline const QString AmountSuffix = QStringLiteral(" ریالی ");
inline const QString TotalQuantity = QStringLiteral("جمع کل مقداری");
inline const QString TotalAmount = QStringLiteral("جمع کل ریالی");

} // namespace WeighbridgeText
