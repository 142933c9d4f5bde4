/*
 * Holds the Persian wording of the windows as shared constants. Each inline variable is one object
 * for the whole program however many sources include the header, and QStringLiteral lays out its
 * characters at compile time. TrialBalance::check() passes some of these texts to the ReportInput
 * readers as field names, and columns() takes one as a heading, so a change here also shows
 * outside the window's own labels.
 */
#pragma once
// Texts of the card and trial-balance windows.
// Kept character for character as the program shows them (the mixed forms
// of kaf and yeh are intended). Generated; do not retype.

#include <QString>

namespace ReportingTexts {

inline const QString DateHeading = QStringLiteral(" تاريخ :");
inline const QString TitleTrazKol = QStringLiteral("تراز کل");
inline const QString TitleTrazMoein = QStringLiteral("تراز معين");
inline const QString FourColumns = QStringLiteral("چهار ستونه");
inline const QString SixColumns = QStringLiteral("شش ستونه");
// Eight amount columns are four debit and credit pairs: opening voucher, before the period, the
// period, and balance. Six drop the opening pair, and four also drop the one before the period.
inline const QString EightColumns = QStringLiteral("هشت ستونه");
inline const QString WithOpening = QStringLiteral("با سند افتتاحيه");
// With eight columns check() turns this option into WithOpening, because the opening voucher has
// its own pair there.
inline const QString WithoutOpening = QStringLiteral("بدون سند افتتاحيه");
// The one option that keeps lines of type 99, the closing voucher, in the sums; the other two
// filter them out.
inline const QString AfterClosing = QStringLiteral("بعد از بستن حسابها");
inline const QString ExceptVouchers = QStringLiteral("به استثنا اسناد");
// Turnover is a count of lines, not an amount, so an account whose debit and credit cancel out is
// still listed.
inline const QString OnlyWithTurnover = QStringLiteral("تنها حسابهاي داراي گردش");
inline const QString AllAccounts = QStringLiteral("کل حسابها");
inline const QString BtnShow = QStringLiteral("نمايش");
inline const QString BtnExcel = QStringLiteral("خروجي اکسل");
// The spaces at the ends of the Hand texts belong to them; trimming one would run it into whatever
// is joined to it.
inline const QString HandEndingAt = QStringLiteral("منتهي به : ");
inline const QString HandExcept = QStringLiteral(" به استثناء اسناد ");
inline const QString HandFiscalYear = QStringLiteral(" سال مالي: ");
inline const QString HandDate = QStringLiteral(" تاريخ  : ");
inline const QString ByAccount = QStringLiteral("برحسب حساب");
inline const QString ByDetail = QStringLiteral("برحسب تفضيل");
inline const QString TitleTrazTafsily = QStringLiteral("تراز تفصيلي");
inline const QString LatestBalance = QStringLiteral("آخرين تراز");
inline const QString BalanceToDate = QStringLiteral("تراز تا تاريخ");
inline const QString BalanceToVoucher = QStringLiteral("تراز تا سند");
inline const QString FromDetail = QStringLiteral("از تفصيل");
inline const QString ToDetail = QStringLiteral("تا تفصيل");
inline const QString FromMoein = QStringLiteral("از معين");
inline const QString ToMoein = QStringLiteral("تا معين");
// In four columns check() takes the year's start instead of reading this field.
inline const QString FromDate = QStringLiteral("از تاريخ");
inline const QString ToDate = QStringLiteral("تا تاريخ");
inline const QString FromVoucher = QStringLiteral("از سند");
inline const QString ToVoucher = QStringLiteral("تا سند");
inline const QString HandToDate = QStringLiteral("  تا تاريخ   ");
inline const QString HandToVoucherEnd = QStringLiteral("  تا پايان سند ");
inline const QString HandAndVoucherEnd = QStringLiteral(" و پايان سند ");
inline const QString WithLastYear = QStringLiteral("بامانده سال قبل");
inline const QString WithoutLastYear = QStringLiteral("بدون مانده سال قبل");
inline const QString CaptionKartHesab = QStringLiteral("کارت حساب");
inline const QString CaptionKartMoin = QStringLiteral("کارت معين");
inline const QString CaptionKartTafzil = QStringLiteral("کارت تفضيل");
// Spelled with sad, where CaptionKartTafzil has zad; the two are separate texts, as are FromDetail
// and FromTafzil.
inline const QString HeadingKartTafsil = QStringLiteral("کارت تفصيل");
inline const QString FromAccount = QStringLiteral("از حساب");
inline const QString UpTo = QStringLiteral("لغايت");
inline const QString PrintKind = QStringLiteral("نوع چاپ");
inline const QString Continuous = QStringLiteral("پيوسته");
inline const QString Separate = QStringLiteral("مجزا");
inline const QString SortedBy = QStringLiteral("مرتب شده براساس");
inline const QString SortDate = QStringLiteral("تاريخ");
inline const QString SortReference = QStringLiteral("عطف");
inline const QString SortDueDate = QStringLiteral("سررسيد");
inline const QString BtnComputePrint = QStringLiteral("محاسبه و چاپ");
inline const QString BtnReport = QStringLiteral("گزارشگيري");
inline const QString BtnCancel = QStringLiteral("انصراف");
inline const QString FromTafzil = QStringLiteral("از تفضيل");
inline const QString ToTafzil = QStringLiteral("تا تفضيل");
inline const QString Debit = QStringLiteral("بد");
inline const QString Credit = QStringLiteral("بس");
inline const QString ColSharh = QStringLiteral("شرح");
inline const QString ColKod = QStringLiteral("کد");

} // namespace ReportingTexts
