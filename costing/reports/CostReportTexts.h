/*
 * Holds the Persian interface texts as namespace-scope constants, so windows and tables that use
 * the same wording share one definition. Some are whole labels, others are fragments whose outer
 * spaces separate them from the numbers or names joined to them, so trimming one runs words
 * together. Several names, such as For, Total and Print, also exist in CostPriceText; with
 * using-directives for both namespaces in one scope, such a name is ambiguous unless it is
 * qualified.
 */
#pragma once
// Texts of the period window, the cost report and the budget comparison,
// exactly as the program shows them (they mix Arabic and Persian forms of
// yeh and kaf on purpose).

#include <QString>

namespace CostReportText {
// the period window
inline const QString PeriodCaption = QStringLiteral("قيمت تمام شده دوره اي");
inline const QString FromMonth = QStringLiteral("از ماه");
// Only a trailing space here, as for a label that starts with this word. TitleFor below has a
// space on both sides for use inside a title, and CostPriceText::For matches TitleFor, not this
// one.
inline const QString For = QStringLiteral("براي ");
inline const QString Month = QStringLiteral("ماه");
inline const QString ComputeAndShow = QStringLiteral("محاسبه و نمايش");
inline const QString OutOfYear = QStringLiteral("گزارشگيري خارج از رنج سال مالي ممکن نمي باشد");
inline const QString TitleFor = QStringLiteral(" براي ");
inline const QString TitleMonths = QStringLiteral(" ماه ");
inline const QString RatioTitle = QStringLiteral("گزارش نسبتهاي تسهيم");
inline const QString PriceTitle = QStringLiteral(" قيمت تمام شده محصولات از ماه ");
inline const QString ComparisonTitle = QStringLiteral(" مقايسه قيمت تمام شده بودجه با واقعي از ماه ");
inline const QString DeviationTitle = QStringLiteral(" انحرافات از ماه ");
inline const QString BudgetComparisonTitle = QStringLiteral(" مقايسه هزينه مراکز هزينه با بودجه از ماه ");

// the main window's month panel and monthly titles
inline const QString ChooseMonth = QStringLiteral("ماه را انتخاب کنيد");
inline const QString MonthPriceTitle = QStringLiteral(" قيمت تمام شده محصولات در ماه ");
inline const QString YearPriceTitle = QStringLiteral(" قيمت تمام شده محصولات  ");
// The same wording is kept as CostPriceText::AllocationReportTitle; a change to one has to be
// repeated in the other.
inline const QString YearTableTitle = QStringLiteral("گزارش تسهيم يک طرفه واحدها");

// the allocation-ratio table
inline const QString Priority = QStringLiteral("اولويت");
inline const QString UnitCode = QStringLiteral("کد واحد");
inline const QString UnitName = QStringLiteral("شرح واحد");
inline const QString Basis = QStringLiteral("مبناي تسهيم");

// the cost report
inline const QString Code = QStringLiteral("کد");
inline const QString Account = QStringLiteral("حساب");
inline const QString ToExcel = QStringLiteral("انتقال جدول به نرم افزار Excel  ");
inline const QString DateHeading = QStringLiteral(" تاريخ :");
inline const QString YearHeading = QStringLiteral(" سال مالي: ");
// %1 and %2 are filled with arg() and stand on lines of their own, so both must stay in the text.
inline const QString WorkbookFailed = QStringLiteral("ساختن فايل اکسل ممکن نشد:\n%1\n%2");

// the budget comparison
inline const QString WagesTab = QStringLiteral("       دستمزد مستقيم       ");
inline const QString OverheadTab = QStringLiteral("         سربار مستقيم         ");
inline const QString Budget = QStringLiteral("بودجه");
inline const QString Actual = QStringLiteral("واقعي");
inline const QString Wages = QStringLiteral("دستمزد");
inline const QString Overhead = QStringLiteral("سربار");
inline const QString Total = QStringLiteral("جمع  کل");
inline const QString Print = QStringLiteral("چاپ");
inline const QString GridToExcel = QStringLiteral("خروجي جدول در EXcel");
inline const QString AccountCode = QStringLiteral("کد حساب");
inline const QString AccountName = QStringLiteral("شرح حساب");
// Same wording as Budget above, and ActualCost repeats Actual. They are separate names, so a
// column title can change without touching the other uses.
inline const QString BudgetOfPeriod = QStringLiteral("بودجه");
inline const QString ActualCost = QStringLiteral("واقعي");
inline const QString Deviation = QStringLiteral("انحراف");
inline const QString DeviationKind = QStringLiteral("نوع انحراف");
inline const QString CentreLabel = QStringLiteral("مرکز هزينه");
} // namespace CostReportText
