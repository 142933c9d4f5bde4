#pragma once
// Captions and messages of the sales invoices, their note settings and the
// combined sales report.

#include "ui/MessageService.h"

#include <QString>

namespace InvoiceText {

// The invoice window.
inline const QString Caption = QStringLiteral("فاکتور فروش");
inline const QString Title = QStringLiteral("فاکتور فروش کالا و خدمات");
inline const QString ModeNew = QStringLiteral("جدید");
inline const QString ModeEdit = QStringLiteral("ویرایش");
inline const QString ModeSearch = QStringLiteral("جستجو");
inline const QString BtnCreate = QStringLiteral("ایجاد");
inline const QString BtnEdit = QStringLiteral("ویرایش");
inline const QString BtnSearch = QStringLiteral("جستجو");
inline const QString BtnPrint = QStringLiteral("چاپ");
inline const QString Services = QStringLiteral("خدمات");
inline const QString CaptionServiceField = QStringLiteral("شرح خدمات");
inline const QString CaptionItemField = QStringLiteral("کد کالا");
inline const QString BtnSaveLine = QStringLiteral("ثبت ردیف");
inline const QString BtnDeleteLine = QStringLiteral("حذف ردیف");
inline const QString CaptionOtherCosts = QStringLiteral("سایر هزینه ها:");
inline const QString CaptionOtherDetail = QStringLiteral("تفصیل:");
inline const QString CaptionOtherAmount = QStringLiteral("مبلغ:");
inline const QString CaptionGrandTotal = QStringLiteral("جمع کل:");
inline const QString MarkOne = QStringLiteral("انتخاب");
inline const QString UnmarkOne = QStringLiteral("عدم انتخاب");
inline const QString MarkAll = QStringLiteral("انتخاب همه");
inline const QString UnmarkAll = QStringLiteral("عدم انتخاب همه");

// The head.
inline const QString OnlyIssuedEditable = QStringLiteral("تنها سند در وصعیت صدور میتواند ویرایش شود.");
inline const QString InvoiceMissing = QStringLiteral("فاکتور مورد نظر وجود ندارد");
inline const QString DetailMissing = QStringLiteral("باید ابتدا این تفصیل ایجاد گردد");
/// A detail account without a persons-register row.
QString DetailWithoutPerson(const QString &detailName);
/// A new buyer whose full name is already a detail account.
QString PersonExists(const QString &code);
inline const QString BuyerNotPerson = QStringLiteral("شماره تفصیل باید ابتدا در سیستم حسابداری ثبت گردد");
inline const QString DateOutOfYear = QStringLiteral("تاريخ در رنج سال مالي قرار ندارد");
inline const QString Incomplete = QStringLiteral("اطلاعات را تکمیل نمایید");
inline const QString PickSaleType = QStringLiteral("نوع فروش را از لیست انتخاب کنید");
inline const QString AskCreate = QStringLiteral("فاکتور ایجاد شود؟");
inline const QString AskEdit = QStringLiteral("فاکتور  ویرایش شود؟");
inline const QString AskLinkVoucher = QStringLiteral("ثبت شماره سند مالی مورد تایید است؟");
inline const QString VoucherNumberDigits = QStringLiteral("شماره سند مالی باید عدد صحیح باشد");
/// A confirmed or final voucher takes no invoice's lines.
inline QString LinkVoucherClosed(int voucher)
{
    return QStringLiteral("سند مالی شماره ") + Isolate(QString::number(voucher)) +
        QStringLiteral(" تایید یا قطعی شده است و فاکتور به آن متصل نمی شود");
}

// The lines.
inline const QString ItemsInRegister =
    QStringLiteral("کالای مورد نظر باید در انبار انتخاب شده در قسمت ثبت کالا ثبت گردد");
// The captions that name a refused figure of a line.
inline const QString QuantityCaption = QStringLiteral("تعداد");
inline const QString PriceCaption = QStringLiteral("فی");
inline const QString DiscountCaption = QStringLiteral("تخفیف");
inline const QString TaxCaption = QStringLiteral("مالیات");
inline const QString OtherAmountCaption = QStringLiteral("مبلغ سایر هزینه ها");
inline const QString BadCode = QStringLiteral("کد کالا را صحیح وارد نمایید");
inline const QString BadDescription = QStringLiteral("شرح کالا یا خدمات را صحیح وارد نمایید");
inline const QString BadQuantity = QStringLiteral("تعداد را صحیح وارد نمایید");
inline const QString QuantityNotPositive = QStringLiteral("تعداد نمی تواند منفی یا صفر باشد");
inline const QString BadPrice = QStringLiteral("فی را صحیح وارد نمایید");
inline const QString PriceNotPositive = QStringLiteral("فی نمی تواند منفی یا صفر باشد");
inline const QString BadDiscount = QStringLiteral("تخفیف را صحیح وارد نمایید");
inline const QString DiscountNegative = QStringLiteral("تخفیف نمی تواند منفی باشد");
inline const QString BadTax = QStringLiteral("مالیات را صحیح وارد نمایید");
inline const QString TaxNegative = QStringLiteral("مالیات نمی تواند منفی  باشد");
inline const QString OneLineRequired = QStringLiteral("داشتن یک ردیف برای سند الزامی هست");
inline const QString AskDeleteLine = QStringLiteral("حذف ردیف مورد تایید است");
/// A line amount too large for the money type.
inline const QString AmountTooLarge = QStringLiteral("مبلغ ردیف از حد مجاز بیشتر است");
/// A line edited in the grid whose invoice is no longer open for edits.
inline const QString LineMissing = QStringLiteral("ردیف مورد نظر وجود ندارد");

// Posting and printing.
inline const QString VoucherClosed =
    QStringLiteral("سند مالی این فاکتور تایید یا قطعی شده است و فاکتور دوباره ثبت نمی شود");
/// An account the posting needs is not set in the settings.
QString AccountNotSet(const QString &role);
inline const QString BadOtherDetail = QStringLiteral("تفصیل سایر هزینه ها را صحیح وارد نمایید");
inline const QString BadOtherAmount = QStringLiteral("مبلغ سایر هزینه ها را صحیح وارد نمایید");
inline const QString PrintPayTo = QStringLiteral("دروجه : ");

// Note settings.
inline const QString CaptionSettings = QStringLiteral("تنظیمات فاکتور فروش");
inline const QString BtnSaveSettings = QStringLiteral("ثبت تغییرات");
inline const QString CaptionKind = QStringLiteral("نوع");
inline const QString SettingsHelp1 = QStringLiteral("برای تعریف از نوع تاریخ D  و برای انتخاب از گروه های تفصیلیT");
inline const QString SettingsHelp2 = QStringLiteral("و بعد از آن کد گروه تفصیل    مثلا: T1,2,5");
/// "ملاحظات n".
QString NoteCaption(int n);
/// A detail kind that is not "T" and a comma list of group codes.
QString BadDetailKind(int n);

// The combined report.
inline const QString CaptionReport = QStringLiteral("گزارشگیری تلفیقی از فروش");
inline const QString TitleReport = QStringLiteral("گزارشگیری تلفیقی");
inline const QString CaptionReportList = QStringLiteral("لیست گزارشگیری تلفیقی فروش");
inline const QString BtnReport = QStringLiteral("گزارشگیری");
inline const QString BtnExcel = QStringLiteral("خروجي جدول در EXcel");
inline const QString ColNumber = QStringLiteral("شماره فاکتور");
inline const QString ColDate = QStringLiteral("تاریخ");
inline const QString ColItemCode = QStringLiteral("کد کالا");
inline const QString ColItemName = QStringLiteral("شرح کالا");
inline const QString ColBuyerCode = QStringLiteral("تفصیل");
inline const QString ColBuyer = QStringLiteral("خریدار");
inline const QString ColQuantity = QStringLiteral("تعداد");
inline const QString ColPrice = QStringLiteral("فی");
inline const QString ColAmount = QStringLiteral("فی*تعداد");
inline const QString ColDiscount = QStringLiteral("تخفیف");
inline const QString ColTax = QStringLiteral("مالیات");
inline const QString ColTotal = QStringLiteral("مبلغ کل");
inline const QString RowBuyer = QStringLiteral("تفصیل خریدار");
/// "شرح " followed by a note's label.
QString NoteNameTitle(const QString &label);
/// A numeric filter holding other text.
QString FilterNotNumber(const QString &caption);

} // namespace InvoiceText
