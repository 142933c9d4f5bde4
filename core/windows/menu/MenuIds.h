#pragma once
// The names of the main menu's items. An item's name is its QAction's
// objectName, the key of its command in MenuCommands, its node in the menu
// tree and, after "999" in place of the "N", its right code in OpAccess
// ("N60" -> 99960): the strings are stored, so they never change. Code names
// an item by its constant here; docs/FEATURES.md lists each with its caption,
// window, rule and tables.
//
// The login adds items of its own per warehouse and per day-count report:
// their names are a family prefix below followed by the warehouse code (and
// the document type) or the report code. A prefix may read like a designed
// item's name ("N80" + warehouse is a warehouse's valuation, while "N80" is
// the detail card); the two never meet: a generated name is longer than its
// prefix and is never a designed name (the menu's tests hold to that), so
// each item keeps a right code of its own.

namespace MenuId {
inline constexpr char Records[] = "N59";
inline constexpr char VoucherEntry[] = "N60";
inline constexpr char VoucherReview[] = "N62";
inline constexpr char DeletedVoucherRestore[] = "N146";
inline constexpr char ConfirmAllVouchers[] = "N132";
inline constexpr char FinalRegistration[] = "N63";
inline constexpr char VoucherNumberList[] = "N76";
inline constexpr char VoucherSearch[] = "N95";
inline constexpr char LedgerTables[] = "N65";
inline constexpr char GeneralAccounts[] = "N66";
inline constexpr char SubsidiaryAccounts[] = "N67";
inline constexpr char DetailGroups[] = "N68";
inline constexpr char DetailAccounts[] = "N69";
inline constexpr char Persons[] = "N120";
inline constexpr char AccountHeadingsPrint[] = "N77";
inline constexpr char VoucherTypes[] = "N129";
inline constexpr char VoucherImportExport[] = "N64";
inline constexpr char DosVoucherImport[] = "N2";
inline constexpr char VoucherTransfer[] = "N3";
inline constexpr char VoucherMerge[] = "N4";
inline constexpr char WindowsVoucherImport[] = "N5";
inline constexpr char ComplexVouchers[] = "N153";
inline constexpr char ComplexPeriodicVoucher[] = "N154";
inline constexpr char ComplexData[] = "N155";
inline constexpr char LedgerViews[] = "N70";
inline constexpr char GeneralAccountView[] = "N71";
inline constexpr char DetailAccountView[] = "N72";
inline constexpr char VoucherView[] = "N73";
inline constexpr char InformationSearch[] = "N78";
inline constexpr char Search[] = "N83";
inline constexpr char AccountAnalysis[] = "N6";
inline constexpr char FollowUpList[] = "N121";
inline constexpr char DayCountReports[] = "N103";
inline constexpr char DayCountReportDefinitions[] = "N110";
inline constexpr char DayCountReportDetails[] = "N111";
inline constexpr char CustomerRelations[] = "N149";
inline constexpr char PayableFollowUps[] = "N161";
inline constexpr char ReceivableFollowUps[] = "N162";
inline constexpr char LedgerReports[] = "N74";
inline constexpr char AccountCard[] = "N75";
inline constexpr char SubsidiaryCard[] = "N79";
inline constexpr char DetailCard[] = "N80";
inline constexpr char LegalBooks[] = "N81";
inline constexpr char TurnoverSummary[] = "N82";
inline constexpr char Journal[] = "N113";
inline constexpr char GeneralLedgerBook[] = "N115";
inline constexpr char TrialBalances[] = "N84";
inline constexpr char GeneralTrialBalance[] = "N85";
inline constexpr char SubsidiaryTrialBalance[] = "N86";
inline constexpr char DetailTrialBalance[] = "N87";
inline constexpr char LiquidityReports[] = "N7";
inline constexpr char LiquidityReport[] = "N8";
inline constexpr char ReceiptDetails[] = "N9";
inline constexpr char PaymentDetails[] = "N10";
inline constexpr char FundsInTransit[] = "N11";
inline constexpr char PayableDocuments[] = "N12";
inline constexpr char DocumentsInCollection[] = "N13";
inline constexpr char FinancialStatements[] = "N19";
inline constexpr char StatementList[] = "N89";
inline constexpr char StatementFormulas[] = "N90";
inline constexpr char StatementView[] = "N94";
inline constexpr char CostAccounting[] = "N15";
inline constexpr char StandardCost[] = "N16";
inline constexpr char ProducedGoods[] = "N114";
inline constexpr char CostCentres[] = "N22";
inline constexpr char ProductionBudget[] = "N28";
inline constexpr char MaterialBudget[] = "N27";
inline constexpr char ProductFormulas[] = "N116";
inline constexpr char ExpenseAccounts[] = "N117";
inline constexpr char CostCentreBudget[] = "N21";
inline constexpr char OverheadShares[] = "N23";
inline constexpr char SalesBudget[] = "N32";
inline constexpr char BudgetedProductCost[] = "N30";
inline constexpr char BudgetReports[] = "N26";
inline constexpr char AllocationRatios[] = "N25";
inline constexpr char BudgetAllocationTable[] = "N24";
inline constexpr char BudgetedMaterialUse[] = "N31";
inline constexpr char MaterialUseInProducts[] = "N43";
inline constexpr char BudgetedAdministrativeCosts[] = "N97";
inline constexpr char BudgetedServiceCosts[] = "N98";
inline constexpr char BudgetedProductionCosts[] = "N99";
inline constexpr char MonthlyCost[] = "N17";
inline constexpr char ProductionFigures[] = "N34";
inline constexpr char RecordedCentreCosts[] = "N35";
inline constexpr char AverageMaterialPrices[] = "N36";
inline constexpr char MonthlyOverheadShares[] = "N37";
inline constexpr char CentreMaterialUse[] = "N38";
inline constexpr char MonthlyProductCost[] = "N39";
inline constexpr char OtherMonthly[] = "N40";
inline constexpr char MonthlyAllocationTable[] = "N41";
inline constexpr char SalesFigures[] = "N57";
inline constexpr char PeriodicCostReports[] = "N18";
inline constexpr char ProductCostReport[] = "N46";
inline constexpr char AllocationBases[] = "N52";
inline constexpr char AllocationTable[] = "N53";
inline constexpr char CentreMaterialUseReport[] = "N54";
inline constexpr char BudgetVersusActualCost[] = "N55";
inline constexpr char Variances[] = "N56";
inline constexpr char SalesReport[] = "N61";
inline constexpr char CentreBudgetVersusActual[] = "N88";
inline constexpr char ActualAdministrativeCosts[] = "N100";
inline constexpr char ActualServiceCosts[] = "N101";
inline constexpr char ActualProductionCosts[] = "N102";
inline constexpr char CostTables[] = "N20";
inline constexpr char CostUnits[] = "N33";
inline constexpr char Production[] = "N133";
inline constexpr char ProducedItems[] = "N134";
inline constexpr char ConsignedMaterialReceipts[] = "N135";
inline constexpr char ProductionReports[] = "N136";
inline constexpr char ProductionMaterialReports[] = "N137";
inline constexpr char PeriodMaterialUse[] = "N147";
inline constexpr char ConsignedMaterialControl[] = "N138";
inline constexpr char PeriodProduction[] = "N148";
inline constexpr char DetailMaterialUse[] = "N139";
inline constexpr char Inventory[] = "N105";
inline constexpr char InventoryBase[] = "N106";
inline constexpr char CountingUnits[] = "N108";
inline constexpr char Warehouses[] = "N107";
inline constexpr char PriceListImport[] = "N150";
inline constexpr char Sales[] = "N122";
inline constexpr char ProForma[] = "N123";
inline constexpr char ShippingPermit[] = "N124";
inline constexpr char SalesInvoice[] = "N125";
inline constexpr char SalesReports[] = "N126";
inline constexpr char CombinedSalesReport[] = "N151";
inline constexpr char SalesPerDetail[] = "N127";
inline constexpr char MoreSalesReports[] = "N128";
inline constexpr char SalesSettings[] = "N152";
inline constexpr char Utilities[] = "N42";
inline constexpr char PasswordChange[] = "N44";
inline constexpr char FiscalYearSwitch[] = "N45";
inline constexpr char SystemAdministration[] = "N47";
inline constexpr char Users[] = "N58";
inline constexpr char AccessGrades[] = "N96";
inline constexpr char ActiveUsers[] = "N109";
inline constexpr char Backup[] = "N91";
inline constexpr char Restore[] = "N92";
inline constexpr char Companies[] = "N14";
inline constexpr char OpeningVoucher[] = "N29";
inline constexpr char AccountCorrection[] = "N112";
inline constexpr char ShowToolbar[] = "N130";
inline constexpr char TransparentBackground[] = "N131";
inline constexpr char Settings[] = "N49";
inline constexpr char DataTransfer[] = "N93";
inline constexpr char TextMessages[] = "N119";
inline constexpr char Help[] = "N50";
inline constexpr char About[] = "N51";
inline constexpr char Exit[] = "N48";
inline constexpr char Tools[] = "N104";
inline constexpr char WeighbridgeTicket[] = "N140";
inline constexpr char TreasuryReceipt[] = "N141";
inline constexpr char TreasuryPayment[] = "N142";
inline constexpr char WeighingReport[] = "N143";
inline constexpr char WeighingPerDetail[] = "N144";
inline constexpr char Calculator[] = "N145";
inline constexpr char Assets[] = "N156";
inline constexpr char AssetCards[] = "N157";
inline constexpr char Depreciation[] = "N158";
inline constexpr char AssetReports[] = "N159";
inline constexpr char AssetList[] = "N160";
} // namespace MenuId

// Prefixes of the items and submenus the login generates.
namespace MenuFamily {
// per warehouse (+ warehouse code)
inline constexpr char Warehouse[] = "N40";             // submenu of one warehouse
inline constexpr char WarehouseReceipts[] = "N400";    // submenu: goods in
inline constexpr char WarehouseIssues[] = "N401";      // submenu: goods out
inline constexpr char WarehouseReports[] = "N500";     // submenu: stock reports
inline constexpr char WarehouseBase[] = "N33";         // submenu: base data
inline constexpr char WarehouseReportsSpare[] = "N32"; // submenu without items
inline constexpr char WarehouseAccounting[] = "N800";  // submenu: stock accounting
// per warehouse and document type (+ warehouse code + type)
inline constexpr char ReceiptDocument[] = "N218";
inline constexpr char IssueDocument[] = "N217";
// per warehouse (+ warehouse code)
inline constexpr char PurchaseRequest[] = "N36";
inline constexpr char ItemList[] = "N50";
inline constexpr char CombinedInOut[] = "N51";
inline constexpr char CombinedItems[] = "N52";
inline constexpr char CombinedOneKind[] = "N53";
inline constexpr char ThreeColumnControl[] = "N521";
inline constexpr char ItemGroups[] = "N34";
inline constexpr char Items[] = "N35";
inline constexpr char SalePrices[] = "N350";
inline constexpr char InOutSettings[] = "N37";
inline constexpr char ProductFormula[] = "N371";
inline constexpr char Valuation[] = "N80";
inline constexpr char ValuationUndo[] = "N82";
// per warehouse (+ warehouse code in three digits)
inline constexpr char PeriodicPerDetail[] = "N501";
inline constexpr char Periodic[] = "N502";
inline constexpr char CardSummary[] = "N503";
inline constexpr char CardSummaryValues[] = "N504";
// per day-count report (+ report code)
inline constexpr char DayCountReport[] = "N10311";

inline constexpr const char *All[] = {Warehouse,
                                      WarehouseReceipts,
                                      WarehouseIssues,
                                      WarehouseReports,
                                      WarehouseBase,
                                      WarehouseReportsSpare,
                                      WarehouseAccounting,
                                      ReceiptDocument,
                                      IssueDocument,
                                      PurchaseRequest,
                                      ItemList,
                                      CombinedInOut,
                                      CombinedItems,
                                      CombinedOneKind,
                                      ThreeColumnControl,
                                      ItemGroups,
                                      Items,
                                      SalePrices,
                                      InOutSettings,
                                      ProductFormula,
                                      Valuation,
                                      ValuationUndo,
                                      PeriodicPerDetail,
                                      Periodic,
                                      CardSummary,
                                      CardSummaryValues,
                                      DayCountReport};
} // namespace MenuFamily
