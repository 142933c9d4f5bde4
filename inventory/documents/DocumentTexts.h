/*
 * Holds the Persian texts that the document code shows or throws, as inline constants with one
 * instance for the whole program. ProductFormulas and PurchaseRequests import the namespace and
 * pass the refusals to UserError, while questions are left to the caller, which acts on the
 * answer. The literals mix the Arabic and the Persian form of yeh, so text typed with the other
 * form does not compare equal; use the constant itself.
 */
#pragma once
// Messages and captions of stock documents, their lines, standard prices,
// product formulas and purchase requests.

#include <QString>

namespace DocumentText {
// the document window
inline const QString OperationCaption = QStringLiteral("فرم عمليات ورود و خروج");
// PurchaseRequests::stateText returns this for flag 1, the only state in which a request's head
// can be saved or the request approved.
inline const QString StateIssued = QStringLiteral("صدور");
// Also the text of flag 2 of a purchase request, which approve sets and recall takes back to 1.
inline const QString StateConfirmed = QStringLiteral("تاييد");
inline const QString StateFinal = QStringLiteral("قطعي");
inline const QString StateUnknown = QStringLiteral("نا مشخص");
inline const QString ModeNew = QStringLiteral("جديد");
inline const QString ModeEdit = QStringLiteral("ويرايش");
inline const QString ModeSearch = QStringLiteral("جستجو");
inline const QString Recall = QStringLiteral("واخواهي");
/// The unit shown beside an item that has none.
inline const QString UnitUndefined = QStringLiteral("تعريف نشده");
inline const QString EditConfirmed = QStringLiteral("شما مجاز به ويرايش سند  تاييد  شده نمي باشيد");
inline const QString EditFinal = QStringLiteral("شما مجاز به ويرايش سند قطعي شده نمي باشيد");
// For purchase requests, checkHead throws this when the date lies before that of the next lower
// number or after that of the next higher one. An equal date passes.
inline const QString DateOrder = QStringLiteral("تاريخ جابجايي دارد");
inline const QString CounterpartyWrong = QStringLiteral("شماره تفضيل را صحيح وارد نماييد");
inline const QString DeleteMiddle = QStringLiteral("حذف سند مياني مقدور نمي باشد");
inline const QString DeleteWithLines = QStringLiteral("حذف سند داراي رديف  مقدور نمي باشد");
inline const QString DeleteQuestion = QStringLiteral("حذف سند مورد تاييد مي باشد؟");
inline const QString StoreHeadCaption = QStringLiteral("ثبت سند");
inline const QString ConfirmCaption = QStringLiteral("تاييد و واخواهي");
// lines
inline const QString ItemWrong = QStringLiteral("کد کالا را صحيح وارد نماييد");
inline const QString QuantityWrong = QStringLiteral("تعداد را صحيح وارد نماييد");
inline const QString PriceWrong = QStringLiteral("في را صحيح وارد نماييد");
inline const QString LineDetailWrong = QStringLiteral("کد تفضيلي را صحيح وارد نماييد");
inline const QString NegativeStockQuestion =
    QStringLiteral("با موجودي منفي روبرو مي شويد\nمشاهده ليست خطا مورد تاييد است");
inline const QString NegativeStockTitle = QStringLiteral("ليست کنترلي موجودي کالاي");
inline const QString RequestMissing = QStringLiteral("در شماره درخواست وارده اين کالا وجود ندارد");
inline const QString RequestExceeded = QStringLiteral("تعداد وارده بيشتر از تعداد باقي مانده اين درخواست مي باشد");
inline const QString MiddleWithoutLines = QStringLiteral("سندهاي مياني نميتوانند فاقد رديف باشند");
inline const QString DeleteLineQuestion = QStringLiteral("حذف رديف مورد تاييد مي باشد؟");
/// The question of a reference to a document that lacks the item.
inline QString ReferenceQuestion(const QString &caption, const QString &reference)
{
    // Builds two lines of text: the first names the field and its value, the second asks whether
    // to save anyway. With caption C and reference 12 the first line contains "C = 12". Both parts
    // are inserted as they are, so the caller passes them ready for display.
    return QStringLiteral("در ") + caption + QStringLiteral(" = ") + reference +
        QStringLiteral("  اين کالا وجود ندارد") + QStringLiteral("\n") + QStringLiteral("ثبت انجام شود؟");
}
// standard prices and formulas
inline const QString PricesCaption = QStringLiteral("ثبت بهاي استاندارد کالا");
inline const QString FormulasCaption = QStringLiteral("ثبت فرمول ساخت محصولات");
inline const QString BaseAverage = QStringLiteral("میانگین بها");
inline const QString BaseHighest = QStringLiteral("بیشترین بها");
inline const QString BaseHighestColumn = QStringLiteral("بیسترین بها");
inline const QString BaseLast = QStringLiteral("آخرین بها");
inline const QString Compute = QStringLiteral("محاسبه گردد.");
// Thrown when the product's shown name is empty, not after a look-up of the code in save itself;
// the same holds for MaterialWrong.
inline const QString ProductWrong = QStringLiteral("کد محصول را صحیح وارد نمایید");
inline const QString MaterialWrong = QStringLiteral("کد ماده اولیه را صحیح وارد نمایید");
// Thrown for a material warehouse of 0 or less, 0 being the value for none chosen.
inline const QString MaterialWarehouseWrong = QStringLiteral("انبار مواد را صحیح انتخاب نمایید");
// To be asked after ProductFormulas::save returned Declined; on yes, save is called again with
// replaceExisting set.
inline const QString FormulaReplaceQuestion = QStringLiteral("ویرایشردیف  موردتاييد مي باشد ");
inline const QString FormulaDeleteQuestion = QStringLiteral("حذف ردیف  موردتاييد مي باشد ");
inline const QString PercentWrong = QStringLiteral("درصد را صحيح وارد نماييد");
inline const QString FormulaQuantityWrong = QStringLiteral("مقدار را صحيح وارد نماييد");
// purchase requests
inline const QString OrderCaption = QStringLiteral("درخواست خريد");
// The text of flag 3 of a purchase request. A request in this state can be neither edited,
// approved nor recalled, since those steps ask for flag 1 or 2.
inline const QString OrderPurchased = QStringLiteral("خريداري شده");
inline const QString OrderNoSettings = QStringLiteral("تنظيمات درخواست خريد براي اين انبار تعريف نشده است");
// Thrown in edit mode also for a number that does not exist, because its state reads as empty and
// not as 1.
inline const QString OrderEditOnlyIssued = QStringLiteral("ويرايش تنها براي اسناد در وصعيت صدور ممکن مي باشد");
inline const QString OrderEditQuestion = QStringLiteral("      ويرايش مورد تاييد است       ");
inline const QString OrderNumberMissing = QStringLiteral("شماره مورد نظر وجود ندارد");
// Covers a missing requester, item or quantity, and a missing reference only where the warehouse's
// setting demands one.
inline const QString OrderIncomplete = QStringLiteral("اطلاعات را کامل کنيد");
inline const QString OrderItemTwice = QStringLiteral("اين کالا در اين درخواست قبلا ثبت شده است");
// deleteLine throws this when the request has fewer than two lines, so the last line cannot be
// deleted.
inline const QString OrderDeleteOnly = QStringLiteral(" امکان حذف براي بيش از يک رديف وجود دارد");
inline const QString OrderApproveOnlyIssued =
    QStringLiteral("عمل تاييد کردن تنها براي اسناد  در وضعيت صدور  مقدور مي باشد");
inline const QString OrderApproveQuestion = QStringLiteral("عمليات تاييد درخواست انجام شود؟");
inline const QString OrderApproveEmpty = QStringLiteral("تاييد براي درخواست فاقد رديف ممکن نيست");
// Shared by recall and setApproved, which both need a request with flag 2.
inline const QString OrderRecallOnlyApproved = QStringLiteral("واخواهي تنها براي درخواستهاي تاييد شده مقدور مي باشد");
inline const QString OrderRecallQuestion = QStringLiteral("عمل واخواهي مورد تاييد است؟");
// Thrown once any line of the request has a tedad_kharidari_shodeh above 0; a single such line
// blocks the recall of the whole request.
inline const QString OrderRecallReceived =
    QStringLiteral("به علت ثبت ورود کالا به انبار براي اين شماره درخواست امکان واخواهي وجود ندارد");
inline const QString OrderQuantityWrong = QStringLiteral("تعداد را صحيح وارد نماييد");
} // namespace DocumentText
