/*
 * Gathers the wording of the cost-price windows: menu entries, title fragments, tab captions,
 * column headings and result messages. Each is an inline constant, so all files that include it
 * share one object. They are initialised at program start, so the initialiser of a global in
 * another source file must not depend on them. Leading and trailing spaces belong to the text,
 * since many pieces are joined directly to a number, a name or another piece.
 */
#pragma once
// Texts of the cost-price windows, exactly as the program shows them (they
// mix Arabic and Persian forms of yeh and kaf on purpose). Generated; do not
// retype.

#include <QString>

namespace CostPriceText {
inline const QString MenuYearPrice = QStringLiteral("قيمت تمام شده محصولات توليدي - مطابق بودجه");
inline const QString MenuMonthPrice = QStringLiteral("قيمت تمام شده ماهانه محصولات توليدي");
// Ends in a space, unlike the two menu texts before it, so that more text can follow directly.
inline const QString MenuPeriodPrice = QStringLiteral("قيمت تمام شده ");
// The three titles from here begin with a space and end in one or two, so a month or year can be
// appended without a separator.
inline const QString TitleBudget = QStringLiteral(" قيمت تمام شده محصولات  ");
inline const QString TitleMonth = QStringLiteral(" قيمت تمام شده محصولات در ماه ");
inline const QString TitleFrom = QStringLiteral(" قيمت تمام شده محصولات از ماه ");
// Spaces on both sides, for use between two values; CostReportText::For has none in front, so the
// two are not interchangeable.
inline const QString For = QStringLiteral(" براي ");
inline const QString Months = QStringLiteral(" ماه ");
inline const QString ApprovedHeader = QStringLiteral("چاپ سربرگ مورد تاييد است");
inline const QString ManagementTab = QStringLiteral("      اطلاعات مديريتي      ");
inline const QString Output = QStringLiteral("ميزان توليد");
inline const QString ProductTime = QStringLiteral("ساعت کار");
inline const QString MaterialValue = QStringLiteral("ارزش مواد مصرفي");
inline const QString NoProduction = QStringLiteral("عدم توليد ");
inline const QString Total = QStringLiteral("جمع کل");
// The four headings cover administrative, distribution and sales, financial and other costs.
inline const QString Management1 = QStringLiteral("هزينه هاي اداري تشکيلاتي");
inline const QString Management2 = QStringLiteral("هزينه هاي توزيع و فروش");
inline const QString Management3 = QStringLiteral("هزينه هاي مالي");
inline const QString Management4 = QStringLiteral("ساير هزينه ها");
// Says "the above costs", as do Share, SharePerUnit and CostPriceWithShare. The wording holds only
// while these lines are shown below the four management costs.
inline const QString ManagementTotal = QStringLiteral("جمع کل هزينه هاي فوق");
inline const QString ProductionTime = QStringLiteral("کل ساعت کار توليد");
// Man-hours of this product alone; TotalManHours is the figure for the whole production. The
// labels look alike but must not be exchanged.
inline const QString ManHours = QStringLiteral("نفرساعت اين محصول");
inline const QString Error = QStringLiteral("خطا");
inline const QString TotalManHours = QStringLiteral("نفرساعت کل توليد");
inline const QString Share = QStringLiteral("سهم اين محصول از هزينه هاي فوق");
// The share for one unit of the product, where Share is the amount for the product as a whole.
inline const QString SharePerUnit = QStringLiteral("سهم هرواحد اين محصول از هزينه هاي فوق");
inline const QString CostPriceWithShare = QStringLiteral("قيمت تمام شده با احتساب سهم از هزينه هاي فوق");
inline const QString BreakEvenTab = QStringLiteral("نقطه سربسر");
inline const QString FixedCost = QStringLiteral("هزينه ثابت ");
// Per unit, like SalePrice, whereas FixedCost is a total.
inline const QString VariableCost = QStringLiteral("هزينه متغير براي واحد محصول");
inline const QString ComputeAndShow = QStringLiteral("محاسبه و نمايش");
inline const QString SalePrice = QStringLiteral("بهاي فروش واحد محصول");
// The alternative to BreakEvenIs. With fixed costs to cover, a break-even point exists only if the
// sale price of a unit exceeds its variable cost: fixed 1000, variable 30 and price 50 give 50
// units, while a price of 30 gives none.
inline const QString NoBreakEven = QStringLiteral("نقطه سربه سر وجود ندارد");
// Ends in the equals sign, so the value follows it directly.
inline const QString BreakEvenIs = QStringLiteral("نقطه سربه سر=");
// Spelt with the Persian yeh, while the other cost texts here use the Arabic one. The two look the
// same but do not compare equal, so a search for one spelling misses the other.
inline const QString SeriesCost = QStringLiteral("هزینه");
inline const QString SeriesSales = QStringLiteral("فروش");
inline const QString Copy = QStringLiteral("کپی");
inline const QString Print = QStringLiteral("چاپ");
inline const QString Excel = QStringLiteral("خروجي جدول در Excel");
inline const QString DateText = QStringLiteral(" تاريخ :");
inline const QString HelpButton = QStringLiteral("؟!");
inline const QString HelpTitle = QStringLiteral("حسابدار صنعتي تندرل سيستم");
// First half of a sentence that Help2 completes; the trailing space joins them. Together they tell
// the user that total man-hours and the administrative and sales costs cover only the months in
// which this product was made.
inline const QString Help1 =
    QStringLiteral("لازم به ذکر است که نفر ساعت کل توليد و همچنين هزينه هاي ادادي تشکيلاتي، فروش و... ");
inline const QString Help2 = QStringLiteral("براي ماههايي محاسبه شده که در آن ماهها اين محصول توليد گرديده است ");
inline const QString ConsumptionTab = QStringLiteral("مصرفي مواد");
inline const QString ColKind = QStringLiteral("نوع");
// Also the label and control text of the product code in CostPriceWidgets::makeChoice, so a change
// shows there as well as in column headings.
inline const QString ColCode = QStringLiteral("کد");
inline const QString ColName = QStringLiteral("شرح");
inline const QString ColUnit = QStringLiteral("واحد شمارش");
inline const QString ColRate = QStringLiteral("نرخ");
inline const QString ColQuantity = QStringLiteral("مقدار");
inline const QString ColWaste = QStringLiteral("ضايعات");
inline const QString ColBudgeted = QStringLiteral("مقدار بودجه شده");
inline const QString ColDeviation = QStringLiteral("انحراف واقعي از بودجه");
inline const QString ColAmount = QStringLiteral("مبلغ");
inline const QString ColConsumption = QStringLiteral("مقدار مصرف براي  کل توليد اين محصول");
inline const QString ColConsumptionRials = QStringLiteral("ريالي مصرف");
inline const QString MenuCompare = QStringLiteral("مقايسه قيمت تمام شده بودجه شده با واقعي");
inline const QString MenuDeviations = QStringLiteral("انحرافات");
inline const QString TitleCompare = QStringLiteral(" مقايسه قيمت تمام شده بودجه با واقعي از ماه ");
inline const QString TitleDeviations = QStringLiteral(" انحرافات از ماه ");
inline const QString Budget = QStringLiteral("بودجه");
inline const QString ProductionTimeShort = QStringLiteral("زمان توليد");
inline const QString Actual = QStringLiteral("واقعي");
// Serves makeChoice too, together with CentreName, as the label of the centre boxes.
inline const QString CentreCode = QStringLiteral("کد واحد");
inline const QString CentreName = QStringLiteral("شرح واحد");
inline const QString Basis = QStringLiteral("مبناي تسهيم");
inline const QString MaterialBudget = QStringLiteral("ارزش مواد مصرفي بودجه شده");
inline const QString MaterialActual = QStringLiteral("ارزش مواد مصرفي واقعي");
inline const QString RatesBudget = QStringLiteral("نرخ جذب بودجه شده");
inline const QString RatesActual = QStringLiteral("نرخ جذب واقعي");
inline const QString CostBudget = QStringLiteral("قيمت تمام شده بودجه شده");
inline const QString CostActual = QStringLiteral("قيمت تمام شده واقعي");
// The three possible kinds of a deviation: favourable, none and unfavourable.
inline const QString Favourable = QStringLiteral("مساعد");
inline const QString None = QStringLiteral("ندارد");
inline const QString Unfavourable = QStringLiteral("نا مساعد");
inline const QString GroupMaterial = QStringLiteral("ماده مصرفي");
inline const QString ColItemKind = QStringLiteral("نوع کالا");
// Shorter form of ColUnit.
inline const QString ColUnitShort = QStringLiteral("واحد");
inline const QString GroupBudgeted = QStringLiteral("بودجه شده");
inline const QString ColFi = QStringLiteral("في");
inline const QString ColUse = QStringLiteral("مقدار مصرف");
inline const QString ColItemName = QStringLiteral("شرح کالا");
inline const QString ColBudgetRate = QStringLiteral("نرخ بودجه");
inline const QString ColQtyDeviation = QStringLiteral("انحراف (مقداري)");
inline const QString ColRialDeviation = QStringLiteral("انحراف ( ريالي)");
inline const QString ColUseBudget = QStringLiteral("مصرفي بودجه شده");
inline const QString ColUseActual = QStringLiteral("مصرفي واقعي");
inline const QString ColDeviationKind = QStringLiteral("نوع انحراف");
// Actual minus budgeted, so a positive figure means more was used than planned.
inline const QString FormulaQuantity = QStringLiteral("انحراف مقداري= مقدار مصرفي واقعي - مقدار مصرفي بودجه شده");
// For example, 2.5 used against 2 budgeted is a deviation of 0.5; with an output of 100 and a
// budget rate of 40 it comes to 2000 rials. This is only the explanation shown to the user, so it
// has to be kept in step with the calculation by hand.
inline const QString FormulaRials = QStringLiteral("انحراف ريالي= انحراف مقداري * ميزان توليد واقعي * نرخ بودجه شده");
// Title of the window opened by the year's allocation table command.
inline const QString AllocationReportTitle = QStringLiteral("گزارش تسهيم يک طرفه واحدها");
} // namespace CostPriceText
