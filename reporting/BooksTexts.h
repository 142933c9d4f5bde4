/*
 * Holds fixed Persian captions, headings, button labels, warnings and page carry texts as inline
 * constants, so that the files including it share one object per text. Nothing is computed here: a
 * text that needs a number or a name gets it from the code that shows it.
 */
#pragma once
// Texts of the turnover summary, the legal books and the balance correction,
// kept character for character as the program shows them (the mixed forms
// of kaf and yeh and the blanks around the carry texts are intended).

#include <QString>

namespace BooksTexts {

// The yeh is written U+064A and the kaf U+06A9, so a search typed with another form of either
// letter does not find the text.
inline const QString TitleKolase = QStringLiteral("صورت خلاصه گردش حساب هاي کل جهت ثبت دفاتر قانوني");
inline const QString FromDate = QStringLiteral("از تاريخ");
inline const QString ToDate = QStringLiteral("لغايت");
inline const QString FromVoucher = QStringLiteral("از سند");
inline const QString ToVoucher = QStringLiteral("تا سند");
inline const QString BtnCompute = QStringLiteral("محاسبه و نمايش");
inline const QString TabSummary = QStringLiteral("   صورت خلاصه گردش حسابهاي کل   ");
inline const QString ColCode = QStringLiteral("شماره حساب");
inline const QString ColName = QStringLiteral("شرح حساب");
// This heading and the next carry the unit in parentheses; ColDebit and ColCredit are the same
// words without it.
inline const QString ColDebitRials = QStringLiteral("بدهکار(ريال)");
inline const QString ColCreditRials = QStringLiteral("بستانکار(ريال)");
inline const QString TabNumbering = QStringLiteral("    ليست شمار گذاري اسناد   ");
inline const QString ColFinalNo = QStringLiteral("سند قطعي");
inline const QString ColTempNo = QStringLiteral("سند موقت");
inline const QString ColDate = QStringLiteral("تاريخ");
inline const QString ColLines = QStringLiteral("تعداد رديف");
inline const QString ColMaker = QStringLiteral("تنظيم کننده");
inline const QString ColState = QStringLiteral("وضعيت");
inline const QString ColDebit = QStringLiteral("بدهکار");
inline const QString ColCredit = QStringLiteral("بستانکار");
inline const QString WarnNoBooks = QStringLiteral("امکان ثبت دفتر وجود ندارد");
// There is no %1 in this text, so arg() would not put the count in; it has to be joined on.
inline const QString WarnNotFinal = QStringLiteral("تعداد سند غير قطعي در اين رنج زماني");
inline const QString BtnPrintSummary = QStringLiteral("چاپ خلاصه گردش حساب کل");
inline const QString BtnPrintNumbering = QStringLiteral("چاپ ليست شماره گذاري اسناد");
inline const QString BtnPrintLines = QStringLiteral("چاپ ريز اسناد");
inline const QString BtnExcel = QStringLiteral("خروجي اکسل");
inline const QString StateIssued = QStringLiteral("صدور");
inline const QString StateTemporary = QStringLiteral("موقت");
inline const QString StateConfirmed = QStringLiteral("تاييد");
inline const QString StateFinal = QStringLiteral("قطعي");
// Same words as BtnPrintSummary without the leading verb, so a change of wording touches both.
inline const QString ExcelSummary = QStringLiteral("خلاصه گردش حساب کل");
inline const QString ExcelNumbering = QStringLiteral("ليست شماره گذاري اسناد");
inline const QString Journal = QStringLiteral("دفتر روزنامه");
inline const QString Ledger = QStringLiteral("دفتر کل");
inline const QString GranularityLines = QStringLiteral("ريز اسناد");
inline const QString GranularitySubsidiary = QStringLiteral("خلاصه براي حساب معين");
inline const QString GranularityGeneral = QStringLiteral("خلاصه براي حساب کل");
// Short forms of the two sides, not interchangeable with the full words of ColDebit and ColCredit.
inline const QString SideDebit = QStringLiteral("بد");
inline const QString SideCredit = QStringLiteral("بس");
inline const QString BtnPrepare = QStringLiteral("آماده سازي");
// Ends in two blanks where LedgerCarryTo ends in one, so the journal's and the ledger's texts
// cannot replace each other.
inline const QString JournalCarryTo = QStringLiteral(" نقل به صفحه  ");
inline const QString JournalCarryFrom = QStringLiteral(" نقل از صفحه  ");
// Equals "0" followed by JournalCarryFrom, blanks included.
inline const QString JournalOpening = QStringLiteral("0 نقل از صفحه  ");
inline const QString LedgerTitle = QStringLiteral(" حساب ");
// Differs from LedgerCarryFrom only by having no blanks at its ends; trimming would make the two
// equal.
inline const QString LedgerFirstCarryFrom = QStringLiteral("نقل از صفحه");
inline const QString LedgerCarryTo = QStringLiteral(" نقل به صفحه ");
inline const QString LedgerCarryFrom = QStringLiteral(" نقل از صفحه ");
inline const QString CorrectAccounts = QStringLiteral("اصلاح حسابها");

// Shown while a run waits for another user's run of the same tables.
inline const QString WaitingForOtherUser = QStringLiteral("در انتظار پايان کار کاربر ديگر ...");

} // namespace BooksTexts
