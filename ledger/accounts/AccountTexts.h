/*
 * Holds the captions, column titles and messages as inline constants, so each text is a single
 * object shared by the sources that include it. They are built during static initialization, so
 * static objects elsewhere should not count on them being ready. Spaces, punctuation and letter
 * forms belong to the values: some texts are halves of a longer message, and others end where a
 * value is to follow.
 */
#pragma once
// Texts of the chart-of-accounts windows, kept character for character as
// the program shows them (the mixed forms of kaf and yeh are intended).
// Generated; do not retype.

#include <QString>

namespace AccountTexts {

inline const QString CaptionKol = QStringLiteral("سرفصل حساب هاي کل");
inline const QString GroupNature = QStringLiteral("ماهيت حساب");
// The Option texts and Nature1 to Nature5 describe the same five natures, but from the second on
// the word order is reversed. Comparing a text of one set with the other therefore matches for the
// first nature only.
inline const QString Nature1Option = QStringLiteral("فاقد ماهيت");
inline const QString Nature2Option = QStringLiteral("طي دوره بدهکار");
inline const QString Nature3Option = QStringLiteral("طي دوره بستانکار");
inline const QString Nature4Option = QStringLiteral("پايان دوره بدهکار");
inline const QString Nature5Option = QStringLiteral("پايان دوره بستانکار");
// The counterparts of the Option texts, number for number; a nature added or reworded in one set
// needs the same change in the other.
inline const QString Nature1 = QStringLiteral("فاقد ماهيت");
inline const QString Nature2 = QStringLiteral("بدهکار طي دوره");
inline const QString Nature3 = QStringLiteral("بستانکار طي دوره");
inline const QString Nature4 = QStringLiteral("بدهکار پايان دوره");
inline const QString Nature5 = QStringLiteral("بستانکار پايان دوره");
inline const QString BtnSave = QStringLiteral("ثبت");
inline const QString BtnDelete = QStringLiteral("حذف");
// The key name is part of the caption, after four spaces. BtnReturnGroup has five, so the two are
// different strings.
inline const QString BtnReturn = QStringLiteral("بازگشت    Esc");
inline const QString ColKol = QStringLiteral("کل");
inline const QString ColSharh = QStringLiteral("شرح");
inline const QString ColTypeName = QStringLiteral("نوع حساب");
inline const QString ColNature = QStringLiteral("ماهيت");
inline const QString MsgFillIn = QStringLiteral("اطلاعات را تکميل نماييد");
// This text and the next must stay above MsgEditExisting, which copies both at start-up and joins
// them with a line break. Rewording either one changes the combined question too.
inline const QString MsgDuplicateCode = QStringLiteral("کد تکراري مي باشد");
inline const QString MsgEditIt = QStringLiteral("آيا تصميم به ويرايش آن را داريد");
/// The question a window asks before an account or group of an existing code
/// is saved over.
inline const QString MsgEditExisting = MsgDuplicateCode + QLatin1Char('\n') + MsgEditIt;
inline const QString MsgDeleteKolQuestion = QStringLiteral("آيا تصميم به حذف کل زير را داريد");
// The first half of a refusal: it says that subsidiaries exist, and the next text says to delete
// them first. The blank at the end is part of the string.
inline const QString MsgKolHasMoein = QStringLiteral("براي اين حساب کل ، معين ثبت شده مي باشد ");
inline const QString MsgKolHasMoein2 = QStringLiteral("جهت حذف ابتدا معين ها را حذف نموده و سپس اقدام نماييد");
inline const QString CaptionMoein = QStringLiteral("سرفصل حساب هاي  معين");
inline const QString SarresidDarad = QStringLiteral("سررسيددارد");
inline const QString ColMoein = QStringLiteral("معين");
inline const QString ColAtf = QStringLiteral("عطف");
inline const QString ColExpenseKind = QStringLiteral("نوع هزينه");
inline const QString LabelAtf1 = QStringLiteral("عطف1");
inline const QString LabelAtf2 = QStringLiteral("عطف2");
inline const QString LabelQty = QStringLiteral("کميت");
inline const QString CheckDueDates = QStringLiteral("سررسيد دار مي باشد");
inline const QString CheckExpiry = QStringLiteral("تاريخ انقضا دارد");
inline const QString CheckMatching = QStringLiteral("کنترل وجود عطف باتوجه به ماهيت حساب");
// Written with the Persian yeh, while most neighbouring texts use the Arabic one. The letters look
// alike but have different code points, so a plain text comparison or search treats them as
// different.
inline const QString CheckDaryaft = QStringLiteral("دریافت");
inline const QString CheckPardakht = QStringLiteral("پرداخت");
inline const QString LabelTypeMoein = QStringLiteral("نوع حساب");
inline const QString LabelExpenseKind = QStringLiteral("نوع هزينه");
// The three page titles spell the word for detail with a different letter from CaptionGroups and
// CaptionDetails, so a search for one spelling misses the other.
inline const QString PageLevel1 = QStringLiteral("سطح تفضيل 1");
inline const QString PageLevel2 = QStringLiteral("سطح تفضيل 2");
inline const QString PageLevel3 = QStringLiteral("سطح تفضيل 3");
// The statement that goes with the question in MsgRegisterIt. The leading blanks are part of the
// text, and trimming them would shift it where it is shown.
inline const QString MsgKolNotRegistered = QStringLiteral("    کل وارده ثبت نشده است");
inline const QString MsgRegisterIt = QStringLiteral("آيا تصميم به ثبت آن را داريد");
inline const QString MsgWrongTypeMoein = QStringLiteral("نوع حساب را صحيح انتخاب نماييد");
inline const QString MsgWrongExpenseKind = QStringLiteral("نوع هزينه را صحيح انتخاب نماييد");
inline const QString MsgKolMissing = QStringLiteral("کل مورد نظر وجود ندارد");
inline const QString MsgMoeinHasVouchers =
    QStringLiteral("امکان حذف به دليل وجود سند ثبت شده براي اين معين وجود ندارد");
inline const QString MsgDeleteMoeinQuestion = QStringLiteral("حذف معين مورد تاييد مي باشد");
inline const QString CaptionGroups = QStringLiteral("ليست گروه تفصيلي ها ");
inline const QString CaptionDetails = QStringLiteral("فهرست حسابهاي تفصيلي");
// The from and to captions exist in three forms: joined here, with a space in ColGroupFrom and
// ColGroupTo, and with a space and a colon in LabelRangeFrom and LabelRangeTo. They cannot stand
// in for one another in a comparison.
inline const QString LabelFrom = QStringLiteral("ازشماره");
inline const QString LabelTo = QStringLiteral("تاشماره");
inline const QString BtnReturnGroup = QStringLiteral("بازگشت     Esc");
inline const QString ColGroupCode = QStringLiteral("شماره");
inline const QString ColGroupFrom = QStringLiteral("از شماره");
inline const QString ColGroupTo = QStringLiteral("تا شماره");
inline const QString LabelGroup = QStringLiteral("گروه تفضيل");
inline const QString LabelDetailCode = QStringLiteral("شماره تفصيلي");
inline const QString LabelDetailName = QStringLiteral("شرح تفصيلي");
inline const QString LabelRangeFrom = QStringLiteral("از شماره:");
inline const QString LabelRangeTo = QStringLiteral("تا شماره:");
// The first half of a sentence that LabelLastUsed2 closes with its verb and full stop; the number
// belongs between them, so the two have to be reworded together.
inline const QString LabelLastUsed = QStringLiteral("آخرين شماره وارد شده");
inline const QString LabelLastUsed2 = QStringLiteral("مي باشد.");
inline const QString ColDetailCode = QStringLiteral("شماره تفصيلي");
inline const QString ColDetailName = QStringLiteral("شرح تفضيل");
// AccountSearch::search sets this and the next text as the column titles of a detail search. The
// code title ends in a blank, which code looking a column up by title has to include.
inline const QString ColSearchDetailCode = QStringLiteral("کد تفصيل ");
inline const QString ColSearchDetailName = QStringLiteral("شرح تفصيل");
inline const QString BtnExcel = QStringLiteral("خروجي جدول در EXcel");
// The wording covers a start above the end, not equal numbers, so a range of a single number does
// not fit this message.
inline const QString MsgFromAboveTo = QStringLiteral("شماره ابتدا بزرگتر از انتها مي باشد");
inline const QString MsgRangeOverlap = QStringLiteral("شماره ابتدا يا انتها در ساير رديفها تداخل دارد");
inline const QString MsgDeleteGroupQuestion = QStringLiteral("گروه تفصيلي مورد نظر حذف گردد");
inline const QString MsgWrongGroup = QStringLiteral("گروه تفصيلي را صحيح انتخاب کنيد");
// The refusal continues in MsgGroupChangeRefused2, which tells the user to delete the detail
// account first and then register it again.
inline const QString MsgGroupChangeRefused =
    QStringLiteral("                   شما مجاز به تغيير گروه تفصيلي نمي باشيد");
inline const QString MsgGroupChangeRefused2 =
    QStringLiteral("در صورت نياز  ابتدا اين تفصيل را حذف نموده و سپس اقدام به ثبت نماييد");
inline const QString MsgOutsideRange = QStringLiteral("شماره در رنج گروه تفصيلي وجود ندارد");
inline const QString MsgDuplicateName = QStringLiteral("رکوردي قبلا دقيقا با اين شرح تفصيل ثبت شده است");
inline const QString MsgDeleteDetailQuestion = QStringLiteral("حذف تفصيل مورد تاييد مي باشد");
inline const QString MsgDeleteDone = QStringLiteral("حذف انجام شد");
inline const QString MsgDetailHasVouchers = QStringLiteral("به دليل ثبت سند براي اين تفصيل امکان حذف وجود ندارد");
inline const QString ExcelDateCaption = QStringLiteral(" تاريخ :");
inline const QString CaptionSearch = QStringLiteral("جستجو");
inline const QString CaptionVoucherView = QStringLiteral("رسيدگي به اسناد");
inline const QString TitleVoucherView = QStringLiteral("ریز سند");
inline const QString GroupSearchBy = QStringLiteral("جستجو بر اساس");
inline const QString RadioMoein = QStringLiteral("معين");
inline const QString RadioTafsily = QStringLiteral("تفضيل");
// The subsidiary counterparts of ColSearchDetailCode and ColSearchDetailName, chosen by the kind
// of search.
inline const QString ColSearchMoeinCode = QStringLiteral("حساب");
inline const QString ColSearchMoeinName = QStringLiteral("شرح حساب");
// voucherExportQuery takes its line number title from here, its description from ColSharh and its
// amounts from ColBedehkar and ColBestankar. A change to these constants therefore shows up in the
// export as well.
inline const QString ColRadif = QStringLiteral("رديف");
inline const QString ColTafsily = QStringLiteral("تفضيلي");
inline const QString ColBedehkar = QStringLiteral("بدهکار");
inline const QString ColBestankar = QStringLiteral("بستانکار");
// This label and the next two end in a colon and a space, so a value can be appended directly.
inline const QString LabelTafsilyName = QStringLiteral("تفضيلي: ");
inline const QString LabelMoeinName = QStringLiteral("معين: ");
inline const QString LabelDocuments = QStringLiteral("مستندات: ");
// Both total labels end in an equals sign with no space after it; an appended amount follows
// immediately.
inline const QString LabelTotalDebit = QStringLiteral("کل بدهکار=");
inline const QString LabelTotalCredit = QStringLiteral("کل بستانکار=");
inline const QString StateTemporary = QStringLiteral("موقت");
inline const QString StateConfirmed = QStringLiteral("تاييد");
// The voucher export takes its number, date, account and documents titles from the Xls texts, and
// the remaining four from the Col texts.
inline const QString XlsVoucherNo = QStringLiteral("شماره سند");
inline const QString XlsDate = QStringLiteral("تاريخ");
inline const QString XlsRadif = QStringLiteral("رديف");
inline const QString XlsAccount = QStringLiteral("حساب");
inline const QString XlsDescription = QStringLiteral("شرح سند");
inline const QString XlsDebit = QStringLiteral("بدهکار");
inline const QString XlsCredit = QStringLiteral("بستانکار");
inline const QString XlsDocuments = QStringLiteral("مستندات");

} // namespace AccountTexts
