/*
 * Holds wording and nothing else: captions, status lines, grid titles, questions and refusals used
 * by the voucher code. Some constants are whole sentences, while those named as a part, prefix or
 * suffix are fragments to be joined with a number, date or label at run time, so the spaces at
 * their edges belong to the text. The constants are inline, so the source files that include the
 * header share one object per text. VoucherTypes.cpp throws several of them as the message of a
 * UserError.
 */
#pragma once
// Texts of the voucher windows, exactly as the program shows them (they mix
// Arabic and Persian forms of yeh and kaf on purpose). Generated; do not retype.

#include <QString>

namespace VoucherText {
inline const QString FormCaption = QStringLiteral("فرم صدور سند");
inline const QString FormTitle = QStringLiteral("صدور اسناد ");
// The words for four voucher states: issued, temporary, confirmed and final. The filters
// ListIssued to ListFinal repeat the same words, so a changed state name has to be changed there
// too.
inline const QString StateIssued = QStringLiteral("صدور");
inline const QString StateTemporary = QStringLiteral("موقت");
inline const QString StateConfirmed = QStringLiteral("تاييد");
inline const QString StateFinal = QStringLiteral("قطعي");
inline const QString ModeSearch = QStringLiteral("جستجو");
inline const QString ModeEdit = QStringLiteral("ويرايش");
inline const QString ModeNew = QStringLiteral("جديد");
inline const QString DifferenceLabel = QStringLiteral("اختلاف");
// Ends in an equals sign without a space: a total of 1500 joined to it reads "کل بدهکار=1500".
inline const QString TotalDebitPrefix = QStringLiteral("کل بدهکار=");
inline const QString TotalCreditPrefix = QStringLiteral("کل بستانکار=");
// Unlike the two totals above it ends without a separator, so a number joined directly would touch
// the last word.
inline const QString LineCountPrefix = QStringLiteral("تعداد کل ردیف سند");
// The key name at the end is displayed text and binds nothing. If Ins, F3, F4, Esc or F2 changes
// in these captions, the key handling has to change with it.
inline const QString Button1Caption = QStringLiteral("ايجاد   Ins");
inline const QString Button2Caption = QStringLiteral("حذف ");
inline const QString Button3Caption = QStringLiteral("جستجو    F3");
inline const QString Button4Caption = QStringLiteral("ثبت سند   F4");
inline const QString Button5Caption = QStringLiteral("بازگشت   Esc");
inline const QString Button6Caption = QStringLiteral("چاپ سند");
inline const QString Button7Caption = QStringLiteral("ويرايش  F2");
inline const QString HeadSaveCaption = QStringLiteral("ايجاد سرفصل سند");
inline const QString NothingToControl = QStringLiteral("موردي براي کنترل و انتقال يافت نشد");
// Tells the user that the keys written on the buttons at the bottom also work in the voucher
// number box, so it holds only as long as that box handles them.
inline const QString NumberFieldStatus =
    QStringLiteral("کلیه کلیدهای تعریف شده روی دکمه های پایین فرم در خانه شماره سند کار میکند");
inline const QString CalculatorCaption = QStringLiteral("ماشین حساب");
inline const QString VoucherInEditMode = QStringLiteral("سند جاري در مد ويرايش مي باشد");
inline const QString ManagerControlling = QStringLiteral("مدير در حال کنترل و ثبت اطلاعات مي باشد");
inline const QString DuplicateNumber = QStringLiteral("سند تکراري مي باشد");
inline const QString VoucherNotFound = QStringLiteral("سند مورد نظر وجود ندارد");
/// Edit and delete on a voucher that has left the issued state.
inline const QString EditNotIssued = QStringLiteral("ويرايش سندي که از مرحله صدور گذشته است ممکن نمي باشد");
inline const QString DeleteNotIssued = QStringLiteral("حذف سندي که از مرحله صدور گذشته است ممکن نمي باشد");
// The lock message is joined from three parts with a colleague's personnel number after the first,
// as in LockPart1 + "1024" + LockPart2 + LockPart3Edit. Trimming the spaces at the edges would run
// words and number together.
inline const QString LockPart1 = QStringLiteral(" همکار شما به شماره پرسنلي  ");
inline const QString LockPart2 = QStringLiteral(" در حال ويرايش سند مي باشد ");
inline const QString LockPart3Edit =
    QStringLiteral("        لذا تا پايان اين عمليات شما مقدور به ويرايش آن نمي باشيد ");
inline const QString DateOutsideYear = QStringLiteral("تاريخ در رنج سال مالي قرار ندارد");
// The refusal for a voucher placed in the range already made final. The three prefixes below take
// the date, the temporary number and the final number of the last final voucher. Their trailing
// spaces pad them to nearly equal length, so a reworded prefix needs new padding.
inline const QString FinalPart1 = QStringLiteral("شما مجاز به ثبت سند در محدوده اسناد قطعي شده نمي باشيد");
inline const QString FinalDatePrefix = QStringLiteral("تاريخ آخرين سند قطعي شده      ");
inline const QString FinalTempNoPrefix = QStringLiteral("شماره سند موقت آخرين سند قطعي  ");
inline const QString FinalNoPrefix = QStringLiteral("شماره آخرين سند قطعي           ");
inline const QString AskEditVoucher = QStringLiteral("ويرايش سند مورد تاييد است");
inline const QString AskNewVoucher = QStringLiteral("سند جديد ايجاد شود");
// Says that the number was reserved a few moments ago, as happens when two users take numbers at
// once; DuplicateNumber says that the voucher itself is a duplicate.
inline const QString NumberJustTaken = QStringLiteral("اين شماره سند چند لحظه قبل رزرو شد");
inline const QString MoeinLabel = QStringLiteral("معين");
inline const QString Detail1Label = QStringLiteral("تفضيل سطح 1");
inline const QString Detail2Label = QStringLiteral("تفضيل سطح 2");
inline const QString Detail3Label = QStringLiteral("تفضيل سطح 3");
inline const QString DescriptionLabel = QStringLiteral("شرح");
inline const QString AmountLabel = QStringLiteral("مبلغ");
inline const QString Debit = QStringLiteral("بدهکار");
inline const QString Credit = QStringLiteral("بستانکار");
// Says that the supporting sheets are numbered by hand and recorded for follow-up, so this number
// comes from the user.
inline const QString DocumentsSheetHint =
    QStringLiteral("مستندات سند بصورت دستی شماره گذاری شده و برای پیگیری بهتر در سیستم ثبت میشود");
inline const QString ReferenceLabel = QStringLiteral("شماره:");
inline const QString DueDateLabel = QStringLiteral("تاريخ سررسيد");
inline const QString ExpiryLabel = QStringLiteral("تاريخ انقضا");
inline const QString BalanceLabel = QStringLiteral("مانده:");
inline const QString SaveLineCaption = QStringLiteral("ثبت رديف");
inline const QString Button8Caption = QStringLiteral("ثبت اطلاعات سند اصلاحي");
inline const QString CodeTitle = QStringLiteral("کد");
inline const QString TreeViewCaption = QStringLiteral("نمايش درختي");
inline const QString GridViewCaption = QStringLiteral("نمايش جدولي");
inline const QString EditLinePrompt = QStringLiteral("شماره رديف مورد نظر جهت ويرايش را وارد نماييد");
inline const QString ReferenceTitle = QStringLiteral("عطف");
inline const QString DateTitle = QStringLiteral("تاريخ");
inline const QString DueTitle = QStringLiteral("سررسيد");
inline const QString ExpiryTitle = QStringLiteral("انقضا");
inline const QString MoeinCodeTitle = QStringLiteral("شماره حساب معين");
inline const QString AccountNameTitle = QStringLiteral("شرح حساب");
inline const QString VoucherNumberLabel = QStringLiteral("شماره سند");
inline const QString VoucherLineLabel = QStringLiteral("رديف سند");
inline const QString VoucherDateLabel = QStringLiteral("تاريخ سند");
inline const QString SaveCaption = QStringLiteral("ثبت");
inline const QString Image1Hint = QStringLiteral("مشاهده ليست ريز اسناد براي معين و تفضيل وارد شده");
// The words for debit and credit begin with the same letter, so the credit key is the second
// letter of its word: ب from بدهکار, س from بستانکار. The two must stay different for one key to
// pick a side.
inline const QString DebitKey = QStringLiteral("ب");
inline const QString CreditKey = QStringLiteral("س");
inline const QString MoeinStatus =
    QStringLiteral("برای جستجوی سریع قسمتی از شرح حساب مورد نظر رانوشته و کلید F3 را بفشارید");
inline const QString MoeinUndefined = QStringLiteral("معين تعريف شده نمي باشد");
// Opens with the same sentence about F3 as MoeinStatus, then adds that Ins creates a detail
// account. A change to the F3 hint belongs in both.
inline const QString DetailStatus = QStringLiteral(
    "برای جستجوی سریع قسمتی از شرح حساب مورد نظر رانوشته و کلید F3 را بفشارید*** وبرای ایحاد حساب تفصیلی کلید Ins را بفشارید");
inline const QString Image2Hint = QStringLiteral("معين هاي ثبت شده براي اين تفصيل");
inline const QString IncompleteData = QStringLiteral("اطلاعات را کامل وارد کنيد");
// Starts with a space because a field label goes before it: MoeinLabel joined with this suffix
// gives exactly the text of MoeinIncorrect.
inline const QString EnterCorrectlySuffix = QStringLiteral(" را صحيح وارد نماييد");
// Zero is refused along with negative amounts, so the text fits a test for amount <= 0, not < 0.
inline const QString AmountNotPositive = QStringLiteral("مبلغ نمي تواند منفي يا صفر باشد");
inline const QString MoeinIncorrect = QStringLiteral("معين را صحيح وارد نماييد");
// This text and the next three concern a line compared with an earlier entry: amount, due date and
// expiry date have to agree, and the reference number has to be registered already.
inline const QString AmountMismatch = QStringLiteral("مبلغ با ثبت قبلي مطابقت ندارد");
inline const QString ReferenceNotRegistered = QStringLiteral("شماره عطف قبلا ثبت نشده است");
inline const QString DueDateMismatch = QStringLiteral("سررسيد مطابقت ندارد");
inline const QString ExpiryMismatch = QStringLiteral("تاريخ انقضا مطابقت ندارد");
inline const QString LineNotFound = QStringLiteral("رديف مورد نظر وجود ندارد");
inline const QString SwapSidesCaption = QStringLiteral("تغییر ماهیت");
inline const QString LineTitle = QStringLiteral("رديف");
// Written with the Persian yeh, while MoeinLabel has the Arabic one, so a search or comparison for
// one spelling does not find the other.
inline const QString MoeinNumberTitle = QStringLiteral("شماره معین");
inline const QString QtyInTitle = QStringLiteral("مقدار وارده");
inline const QString QtyOutTitle = QStringLiteral("مقدار صادره");
inline const QString DocumentsSheetTitle = QStringLiteral("شماره برگه مستندات");
inline const QString LinkTitle = QStringLiteral("لینک");
inline const QString Detail3ShortTitle = QStringLiteral("تفضيل 3");
inline const QString Detail2ShortTitle = QStringLiteral("تفضيل 2");
inline const QString Detail1NameTitle = QStringLiteral("شرح تفصیل 1");
inline const QString AskDeleteLine = QStringLiteral("حذف رديف مورد تاييد مي باشد");
// Stands in for LockPart3Edit at the end of the lock message. The two differ by one word, so
// merging them would change what is shown.
inline const QString LockPart3Delete =
    QStringLiteral("        لذا تا پايان اين عمليات شما قادر به ويرايش آن نمي باشيد ");
inline const QString AskDeleteVoucher = QStringLiteral("حذف سند مورد تاييد مي باشد");
inline const QString TypesCaption = QStringLiteral("ثبت انواع سند");
inline const QString DeleteCaption = QStringLiteral("حذف");
// Covers a blank code and a blank description alike; VoucherTypes::save throws it before it looks
// at the digits.
inline const QString TypesIncomplete = QStringLiteral("اطلاعات را کامل کنید");
inline const QString TypesCodeIncorrect = QStringLiteral("کد را صحیح وارد نمایید");
// Thrown by save and by checkRemovable, so the wording has to suit a changed description as well
// as a deletion.
inline const QString TypesReserved = QStringLiteral("شما مجاز به تغییر این حالت نمی باشید");
inline const QString TypesInUse = QStringLiteral("به دلیل ثبت سند برای این ردیف حذف ممکن نمی باشد");
inline const QString TypesAskDelete = QStringLiteral("حذف مورد تایید می باشد");
inline const QString ListCaption = QStringLiteral("ليست شماره گذاري اسناد");
inline const QString ListAll = QStringLiteral("نمايش کل اسناد");
inline const QString ListIssued = QStringLiteral("فقط اسناد صدور");
inline const QString ListTemporary = QStringLiteral("فقط اسناد موقت");
inline const QString ListConfirmed = QStringLiteral("فقط اسناد تاييد");
inline const QString ListFinal = QStringLiteral("فقط اسناد قطعي");
// Unlike the four filters above, this one names no state but the vouchers whose debit and credit
// do not balance.
inline const QString ListUnbalanced = QStringLiteral("اسناد تراز نشده");
inline const QString ListNumberTitle = QStringLiteral("شماره ");
inline const QString ListTempNumberTitle = QStringLiteral("شماره سندموقت");
inline const QString ListDescriptionTitle = QStringLiteral("شرح ");
inline const QString ListStateTitle = QStringLiteral("وضعيت");
inline const QString ListTypeTitle = QStringLiteral("نوع سند");
inline const QString ExcelButton = QStringLiteral("خروجي جدول در Excel");
// The leading space separates it from text placed before it, and the date follows the colon.
inline const QString ExcelDatePrefix = QStringLiteral(" تاريخ :");
/// The line a refusal of a posting or recall gains: the closed voucher
/// that holds the document's lines, by its current number.
inline const QString ClosedVoucherPrefix = QStringLiteral("سند حسابداری شماره ");
// Promises that nothing was posted, so it fits only where no posting has been written or all of it
// has been rolled back.
inline const QString KindNotPostable =
    QStringLiteral("اين نوع سند براي ثبت در سند روز تعريف نشده است؛ هيچ چيز ثبت نشد.");
} // namespace VoucherText
