/*
 * Holds the captions, column headings, button labels, questions and refusals of these windows as
 * shared QString constants. Being inline, each is one object for the whole program, however many
 * files include the header. Some are complete messages, which FinalRegistration.cpp throws in a
 * UserError; others are fragments whose outer blanks, colon or equals sign belong to the text.
 * None contains a %1 placeholder, so numbers and dates have to be joined on.
 */
#pragma once
// Texts of the control, review and final-registration windows, exactly as
// the program shows them (they mix Arabic and Persian forms of yeh and kaf
// on purpose). Generated; do not retype.

#include <QString>

namespace ControlText {
inline const QString ControlCaption = QStringLiteral("کنترل و ثبت موقت اسناد");
// The leading blank is part of the label and keeps it apart from text placed before it.
inline const QString VoucherLabel = QStringLiteral(" سند");
inline const QString Unbalanced = QStringLiteral("سند تراز نشده");
inline const QString WrongDetailCaption = QStringLiteral("کد تفضيلي اشتباه");
inline const QString LineCountCaption = QStringLiteral("تعداد کل رديف اسناد");
inline const QString VoucherCountCaption = QStringLiteral("تعداد کل اسناد");
inline const QString WithoutLinesCaption = QStringLiteral("تعداد اسناد فاقد رديف");
// The key named in a label is only text. When a shortcut changes, the label has to be changed with
// it, here and in the review buttons below.
inline const QString ControlListButton = QStringLiteral("ليست کنترل  F2");
inline const QString TemporaryButton = QStringLiteral("ثبت موقت  ");
inline const QString BackButton = QStringLiteral("برگشت");
inline const QString ColVoucherNo = QStringLiteral("شماره سند");
// Spelled with the Arabic yeh, while ColDateHidden uses the Persian one. The two look alike but
// compare as different strings, so one cannot stand in for the other in a lookup by heading.
inline const QString ColDate = QStringLiteral("تاريخ");
inline const QString ColPersonnelNo = QStringLiteral("شماره پرسنلي");
inline const QString ColFullName = QStringLiteral("نام و نام خانوادگي");
inline const QString ErrorListTitle = QStringLiteral("ليست خطاهاي موجود");
inline const QString ColRadif = QStringLiteral("رديف");
inline const QString ColError = QStringLiteral("خطا");
inline const QString NothingToControl = QStringLiteral("موردي براي کنترل و انتقال يافت نشد");
/// The voucher was edited after its control and no longer passes it.
inline const QString ChangedSinceControl =
    QStringLiteral("سند پس از کنترل تغيير کرده و ديگر کنترل را نمي گذراند؛ ثبت موقت انجام نشد. دوباره کنترل نماييد");
inline const QString OtherUserTransferring = QStringLiteral("کاربر ديگري در حال انتقال اطلاعات مي باشد");
// FinalRegistration::finalize throws this when a voucher standing on a number about to be given
// has a holder in `personal`; moving it would change the number under that user's hands.
inline const QString UsersEditing = QStringLiteral("کاربراني در حال ويرايش يا ثبت اسناد مي باشند");
// The leading blanks separate this question from a message joined in front of it, such as
// UsersEditing; trimming them would run the two together.
inline const QString AskShowUsers = QStringLiteral("    آيا ميخواهيد ليست آنها را مشاهده نماييد");
inline const QString WrongDetail = QStringLiteral("شماره تفصيل اشتباه");
inline const QString WrongMoein = QStringLiteral("شماره معين اشتباه");
// Concerns a whole voucher, so unlike WrongDetail and WrongMoein it has no line number to go with
// it. WithoutLinesCaption is the label for the count of such vouchers.
inline const QString WithoutLines = QStringLiteral("سند فاقد رديف");
inline const QString ManagerControlling = QStringLiteral("مدير در حال کنترل و ثبت اطلاعات مي باشد");
inline const QString ReviewCaption = QStringLiteral("رسيدگي به اسناد");
inline const QString ReviewTitle = QStringLiteral("رسيدگي اسناد");
inline const QString ViewTitle = QStringLiteral("مشاهده اسناد");
// Ends in a blank so that a number can follow directly.
inline const QString TempNumberPrefix = QStringLiteral("شماره سند موقت ");
inline const QString ColT220 = QStringLiteral("وضعیت");
inline const QString ColTafsily = QStringLiteral("تفضيلي");
inline const QString ColMoein = QStringLiteral("معين");
inline const QString ColSharh = QStringLiteral("شرح");
inline const QString ColBedehkar = QStringLiteral("بدهکار");
inline const QString ColBestankar = QStringLiteral("بستانکار");
inline const QString ColQtyIn = QStringLiteral("مقدار وارده");
inline const QString ColQtyOut = QStringLiteral("مقدار صادره");
inline const QString ColTafsily2 = QStringLiteral("تفصيل2");
inline const QString ColTafsily3 = QStringLiteral("تفصيل3");
inline const QString ColSarresid = QStringLiteral("سررسید");
inline const QString ColNote = QStringLiteral("مستندات فرعی");
inline const QString ColAtf1 = QStringLiteral("لینک");
// Field names, not a text to show, so they must not be translated. Each name is closed by a comma,
// the last one too: a search for "bed," finds bed and does not stop at bedehkar.
inline const QString AmountFieldList = QStringLiteral("mand,bed,bes,bedehkar,bestankar,");
// The amount follows the equals sign directly; the same holds for the credit total.
inline const QString TotalDebitPrefix = QStringLiteral("کل بدهکار=");
inline const QString TotalCreditPrefix = QStringLiteral("کل بستانکار=");
inline const QString ColDateHidden = QStringLiteral("تاریخ");
inline const QString ColTypeName = QStringLiteral("نوع سند");
inline const QString PrintButton = QStringLiteral("چاپ");
inline const QString ClosePrintMark = QStringLiteral("X");
inline const QString ConfirmButton = QStringLiteral("تاييد   Ins");
inline const QString ReturnButton = QStringLiteral("واخواهي   Del");
inline const QString SearchButton = QStringLiteral("جستجو    F3");
inline const QString ReviewBackButton = QStringLiteral("بازگشت    Esc");
inline const QString ExcelButton = QStringLiteral("خروجي جدول در EXcel");
// In ControlProcedures.cpp the temporary state is flag '2' and the confirmed state flag '3'.
// Queries compare those flags, not these words, so rewording a name here does not affect them.
inline const QString StateTemporary = QStringLiteral("موقت");
inline const QString StateConfirmed = QStringLiteral("تاييد");
inline const QString StateFinal = QStringLiteral("قطعي");
inline const QString VoucherNotFound = QStringLiteral("سند مورد نظر پيدا نشد");
inline const QString ConfirmFinalRefused = QStringLiteral("تاييد سند قطعي شده ممکن نمي باشد");
inline const QString AskConfirm = QStringLiteral("تاييد سند جاري مورد تاييد مي باشد");
inline const QString VoucherMissing = QStringLiteral("سند وجود ندارد");
inline const QString ReturnFinalRefused1 = QStringLiteral("شما امکان واخواهي يک سند قطعي را نداريد");
// Second half of the refusal. Its two leading blanks keep it apart from ReturnFinalRefused1 when
// both are joined without a separator.
inline const QString ReturnFinalRefused2 = QStringLiteral("  درصورت لزوم سند اصلاحي درج نماييد");
// The hidden edit of a line: a final line is never changed, and a line that
// moved or changed state since the window read it is not written.
inline const QString EditFinalRefused = QStringLiteral("ويرايش رديف سند قطعي شده ممکن نمي باشد");
inline const QString LineChangedMeanwhile = QStringLiteral("اين سند در اين فاصله تغيير کرده است؛ دوباره بخوانيد");
inline const QString AskReturn = QStringLiteral("واخواهي سند جاري مورد تاييد مي باشد");
inline const QString MarkOne = QStringLiteral("انتخاب");
inline const QString UnmarkOne = QStringLiteral("عدم انتخاب");
inline const QString MarkAll = QStringLiteral("انتخاب همه");
inline const QString UnmarkAll = QStringLiteral("عدم انتخاب همه");
// The leading blank sets it off from text before it; the colon is the last character, so a date
// joined on follows without a space.
inline const QString ExcelDatePrefix = QStringLiteral(" تاريخ :");
inline const QString AccessCodeTitle = QStringLiteral("حسابداري تندرل سيستم");
inline const QString AccessCodePrompt = QStringLiteral("رمز را وارد نمایید");
inline const QString FinalCaption = QStringLiteral("ثبت قطعي اسناد");
// The day chosen is included, since the queries behind it test r_date <= the date.
inline const QString UpToDayLabel = QStringLiteral("مرتب نمودن اسناد تا پايان روز ");
// FinalRegistration::prepare only reads: it checks that there is something to finalize and returns
// the counts. The new order and numbers are written by finalize.
inline const QString PrepareButton = QStringLiteral("مرتب نمودن");
inline const QString FinalizeButton = QStringLiteral("ثبت قطعي");
inline const QString VoucherListButton = QStringLiteral("ليست اسناد کلي");
// Numbering goes on from this voucher: with 40 as the last final number, the next one given is 41.
// In a year without a final voucher it starts at 1.
inline const QString LastFinalNumber = QStringLiteral("شماره آخرين سند قطعي");
inline const QString LastFinalDate = QStringLiteral("تاريخ آخرين سند قطعي");
inline const QString LastTemporaryNumber = QStringLiteral("شماره آخرين سند موقت");
inline const QString LastTemporaryDate = QStringLiteral("تاريخ آخرين سند موقت");
inline const QString IssuedCount = QStringLiteral("تعداد اسناد در وضعيت صدور");
inline const QString UncontrolledCount = QStringLiteral("تعداد اسناد کنترل نشده");
// Thrown by both prepare and finalize. The second check is needed because another workstation can
// change the confirmed vouchers between the two steps.
inline const QString NothingToFinalize = QStringLiteral("سند براي قطعي شدن وجود ندارد");
inline const QString AskFinalize = QStringLiteral("به قطعي نمودن اسناد اطمينان داريد");
// Holds only once finalize has returned: it commits after all vouchers are renumbered, and an
// error before that ends the run without a commit.
inline const QString FinalizeDone = QStringLiteral("قطعي نمودن اسناد به صورت کامل انجام گرفت");
} // namespace ControlText
