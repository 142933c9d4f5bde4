/*
 * Holds the fixed Persian wording of the budget windows as shared string constants, grouped by
 * window. Being inline, each constant is one object for the whole program however many sources
 * include it. Some are more than labels: the budget and formulation code passes column names from
 * here into its number checks, so an error can name the field, and throws two of the messages as
 * user errors. Spaces at the ends of a text belong to it, since several are beginnings to which a
 * value is added.
 */
#pragma once
// Texts of the budget, product, formulation, consumption and sales windows,
// exactly as the program shows them (they mix Arabic and Persian forms of
// yeh and kaf on purpose).

#include <QString>

namespace BudgetText {
// centre budgets
inline const QString CentreBudgetTitle = QStringLiteral(" ثبت بودجه مراکز هزينه ");
// Ends in "for month" and a space, so a month added after it stands apart from the title. Trimming
// the text would run the two together.
inline const QString CentreMonthTitle = QStringLiteral(" نمايش هزينه ثبت شده در مراکز هزينه براي ماه ");
// The two tab names are the plain words for wages and overhead, the account kinds 1 and 2 of the
// centre budgets. The totals further down use longer wording, "direct wages" and "direct
// overhead", so the pairs are not interchangeable.
inline const QString TabWages = QStringLiteral("دستمزد");
inline const QString TabOverhead = QStringLiteral("سربار");
inline const QString AccountNo = QStringLiteral("شماره حساب");
inline const QString AccountName = QStringLiteral("شرح حساب");
// Also the field name that CentreBudgets::setApproved gives to the amount check, so a change here
// alters the error text as well as the label. The wording states the currency, rial.
inline const QString BudgetAmount = QStringLiteral("مبلغ بودجه به ريال");
inline const QString TotalWages = QStringLiteral("دستمزد مستقيم");
inline const QString TotalOverhead = QStringLiteral("سربار مستقيم");
inline const QString TotalAll = QStringLiteral("جمع  کل");
inline const QString BeforePostCaption = QStringLiteral("ثبت هزينه پيش بيني شده");
inline const QString Export = QStringLiteral("انتقال جدول به نرم افزار Excel  ");
// Ends in the colon with no space after it, unlike the month titles, so a date added directly
// touches the colon.
inline const QString DateText = QStringLiteral(" تاريخ :");

// material budget
inline const QString MaterialBudgetTitle = QStringLiteral(" بودجه مواد مصرفي ");
inline const QString MaterialMonthTitle = QStringLiteral(" قيمت مواد اوليه در ماه ");
inline const QString MaterialCode = QStringLiteral("کد کالا");
inline const QString MaterialName = QStringLiteral("شرح کالا");
inline const QString UnitOfMeasure = QStringLiteral("واحد اندازه گيري");
inline const QString Price = QStringLiteral("قيمت");
// This is the rate for one unit, while Price above is the general word for price. Both belong to
// the material windows, so check which one a column means before sharing them.
inline const QString UnitPrice = QStringLiteral("في");
// This text and the next name subsidiary accounts, one for work in process and one for material
// stock. They label account columns, not quantities.
inline const QString WorkInProcess = QStringLiteral("معين کار در جريان");
inline const QString MaterialStock = QStringLiteral("معين موجودي مواد");
inline const QString ChooseUnit = QStringLiteral("واحد شمارش را از ليست انتخاب نماييد");
inline const QString FillAll = QStringLiteral("اطلاعات را کامل وارد نماييد");
inline const QString AskEditRow = QStringLiteral("ويرايش رديف مورد تاييد است");
// First half of a two-part message: no new row can be added in this form. UseBudgetForm carries
// the second half and sends the user to the material budget form. The long run of leading spaces
// is part of the text and shifts it when shown.
inline const QString NoNewRowHere = QStringLiteral("                     امکان ثبت رديف جديد در اين فرم وجود ندارد");
inline const QString UseBudgetForm =
    QStringLiteral("در صورت نياز از فرم ثبت بودجه مواد اوليه مصرفي اين کار را انجام دهيد");
// The wording only asks for a correct goods code; it does not tell the user that digits are
// expected.
inline const QString MaterialCodeNotDigits = QStringLiteral("کد کالا را صحيح وارد نماييد");
inline const QString AskDelete = QStringLiteral("حذف مورد تاييد مي باشد");
// If used as an Excel worksheet name, this must stay within 31 characters and contain no colon,
// slash, question mark, asterisk or square bracket. The same holds for ProductionSheet.
inline const QString MaterialsSheet = QStringLiteral("بودجه مواد");
inline const QString Save = QStringLiteral("ثبت");
inline const QString Delete = QStringLiteral("حذف");
inline const QString Back = QStringLiteral("بازگشت");

// products
inline const QString ProductsCaption = QStringLiteral("ليست محصولات نيمه ساخته و ساخته شده");
inline const QString Code = QStringLiteral("کد");
inline const QString Description = QStringLiteral("شرح");
inline const QString StandardTime = QStringLiteral("زمان استاندارد توليد يک واحد ");
inline const QString CountingUnit = QStringLiteral("واحد شمارش");
inline const QString OpeningStock = QStringLiteral("موجودي اول دوره");
inline const QString StandardTimeColumn = QStringLiteral("زمان توليد (استاندارد)يک واحد محصول");
// Formulation throws this when a quantity or waste is blank or does not have the form of a number,
// so the wording must suit both cases. A number that is refused for its size or sign gets a
// different error, which names the column.
inline const QString Complete = QStringLiteral("اطلاعات را کامل نماييد");
inline const QString UnitWrong = QStringLiteral("واحد شمارش را صحيح وارد نماييد");
inline const QString AskEdit = QStringLiteral("ويرايش مورد تاييد مي باشد");

// production budget
inline const QString ProductionBudgetTitle = QStringLiteral(" ثبت بودجه توليد ");
inline const QString ProductionMonthTitle = QStringLiteral(" ثبت آمار توليدات در ماه ");
inline const QString BudgetedTime = QStringLiteral("زمان بودجه شده");
inline const QString AvailableOutput = QStringLiteral("توليد قابل دسترس");
inline const QString TimeUsed = QStringLiteral("زمان مصرفي");
inline const QString OutputAmount = QStringLiteral("ميزان توليد");
inline const QString Priority = QStringLiteral("اولويت");
inline const QString ProductCode = QStringLiteral("کد محصول");
inline const QString ProductName = QStringLiteral("شرح محصول");
inline const QString ProducingCentre = QStringLiteral("مرکز هزينه توليد کننده");
inline const QString UnitBuildTime = QStringLiteral("زمان ساخت واحد - استاندارد");
inline const QString ActualTimeUsed = QStringLiteral("زمان مصرفي واقعي");
// Idle time, idle time per unit and absorbable time match the columns that time_jazbCalcFields
// works out, so these headings describe derived figures and not typed ones.
inline const QString IdleTime = QStringLiteral("زمان بلا استفاده");
inline const QString IdleTimePerUnit = QStringLiteral("زمان بلااستفاده واحد");
inline const QString AbsorbableTime = QStringLiteral("زمان قابل جذب");
inline const QString ProductStock = QStringLiteral("معين موحودي انبار");
// Formulation throws this for the product and for the component alike, so the text speaks of "the
// goods" and cannot tell the user which of the two was wrong.
inline const QString ProductWrong = QStringLiteral("کالا را صحيح وارد نماييد");
inline const QString ChooseCentre = QStringLiteral("مرکز هزينه را از ليست انتخاب نماييد");
inline const QString StandardTimeWrong = QStringLiteral("زمان جذب استاندارد را صحيح وارد نماييد");
// Says in a single text what the material window splits in two: rows cannot be added here, and the
// budget menu is the place for it.
inline const QString NoNewBudgetRow =
    QStringLiteral("امکان افزودن رديف وجود ندارد درصورت نياز از منوي بودجه استفاده شود");
// Promises at most six decimals. If the accepted precision changes, this hint has to change with
// it.
inline const QString StandardTimeHint = QStringLiteral("حداکثر 6 رقم اعشار");
inline const QString ProductionSheet = QStringLiteral("بودجه توليد");
// In a Qt button or menu text the ampersand makes the next letter the keyboard mnemonic and is not
// itself displayed.
inline const QString Help = QStringLiteral("&راهنما");
// Help1 to Help6 are one running text cut into lines. Help1 runs on into Help2, Help3 into Help4
// and Help5 into Help6, so they must be shown in this order and translated or reworded in pairs.
inline const QString Help1 =
    QStringLiteral("در اين فرم بايد مشخص نماييد که از هر محصول در کدام مرکز هزينه در طي چند ساعت");
inline const QString Help2 = QStringLiteral("کار چه ميزان توليد پيش بيني شده است.");
inline const QString Help3 =
    QStringLiteral("در ستون اولويت  مشخص مينماييد در محاسبه بهاي تمام شده اولويت محاسبه با کدام محصول");
inline const QString Help4 = QStringLiteral("مي باشد.");
inline const QString Help5 =
    QStringLiteral("در صورتي که کالا در ليست وجود ندارد با فشردن کليد Inser در خانه کد محصول فرم");
inline const QString Help6 = QStringLiteral("ثبت محصولات توليدي را ميتوانيد مشاهده نماييد.");

// formulation
inline const QString FormulationCaption = QStringLiteral("فرمولاسيون محصولات");
// The names in the sharh_type_kala column of the formula lines come from the table type_kala, not
// from this text or the next, so rewording these leaves that column as it was.
inline const QString SemiFinished = QStringLiteral("نيمه ساخته");
inline const QString RawMaterial = QStringLiteral("ماده اوليه");
// Formulation passes this and Waste to its quantity check as the column to name in an error. The
// shorter Quantity below is a separate text and plays no part there.
inline const QString QuantityUsed = QStringLiteral("مقدار مصرفي");
inline const QString Waste = QStringLiteral("ضايعات");
inline const QString DeleteLine = QStringLiteral("حذف رديف");
inline const QString Row = QStringLiteral("رديف");
inline const QString Kind = QStringLiteral("نوع");
inline const QString Quantity = QStringLiteral("مقدار");

// consumption
inline const QString ConsumptionCaption = QStringLiteral("مصرفي مواد در مرکز هزينه");
inline const QString ConsumptionMonthTitle = QStringLiteral(" ثبت مواد مصرفي در مراکز هزينه براي ماه ");
// Ends in "from month" and a space, so the first month of the range is expected right after it.
inline const QString ConsumptionRangeTitle = QStringLiteral(" مصرفي مواد در مراکز هزينه از ماه ");
inline const QString ConsumedCode = QStringLiteral("کد ماده مصرفي");
inline const QString ConsumedName = QStringLiteral("شرح ماده مصرفي");
inline const QString CentreCode = QStringLiteral("کد مرکز هزينه");
inline const QString CentreName = QStringLiteral("شرح مرکز هزينه");
inline const QString Consumed = QStringLiteral("مقدار مصرف");
inline const QString BudgetReportCaption = QStringLiteral("مصرفي مواد اوليه طبق بودجه");
inline const QString Amount = QStringLiteral("مبلغ");
inline const QString ExportExcel = QStringLiteral("خروجي جدول در EXcel");
inline const QString InProductsCaption = QStringLiteral("مواد مصرفي در محصول");
inline const QString RawCode = QStringLiteral("کد ماده اوليه");
inline const QString RawName = QStringLiteral("شرح ماده اوليه");
inline const QString StandardUse = QStringLiteral("مصرفي استاندارد");
inline const QString StandardWaste = QStringLiteral("ضايعات استاندارد");
inline const QString TotalStandardUse = QStringLiteral("کل مصرفي استاندارد");
inline const QString TotalStandardWaste = QStringLiteral("کل ضايعات استاندارد");
inline const QString GrandTotalUse = QStringLiteral("جمع کل مصرفي ");

// sales
inline const QString SalesCaption = QStringLiteral("بودجه فروش");
inline const QString SalesMonthTitle = QStringLiteral("ثبت آمار فروش ماه ");
inline const QString SalesRangeTitle = QStringLiteral("گزارش ميزان فروش از ماه  ");
// Has a space on both sides, as Months does, so that it can stand between two values.
// SalesRangeTitle, a month, this text, a number and Months read as "from month 3 for 2 months".
inline const QString For = QStringLiteral(" براي ");
inline const QString Months = QStringLiteral(" ماه ");
inline const QString SalesPostCaption = QStringLiteral("ثبت آمار فروش");
// Output and sales come in three wordings: forecast, during the month, and the bare words for a
// range of months. Choose the pair that fits the period shown.
inline const QString ForecastOutput = QStringLiteral("توليد پيش بيني شده");
inline const QString ForecastSales = QStringLiteral("فروش پيش بيني شده");
inline const QString MonthOutput = QStringLiteral("توليد طي ماه");
inline const QString MonthSales = QStringLiteral("فروش طي ماه");
inline const QString RangeOutput = QStringLiteral("توليد");
inline const QString RangeSales = QStringLiteral("فروش");
inline const QString RialValue = QStringLiteral("ارزش ريالي");
} // namespace BudgetText
