/*
 * Turns one static table of items into the main menu, and a second list of button groups into the
 * toolbar, with both leading to RunMenuCommand by item name. RunMenuCommand prefers a handler
 * registered in MenuCommands and otherwise goes by the item's kind, opening windows through
 * FormRegistry. MenuItemAvailable follows the same preference when it decides whether an entry is
 * enabled. Commands therefore have to be registered before the menu or toolbar is built, because
 * the enabled state is worked out during building. In the table a submenu has to stand before its
 * children, since the menu is made in a single pass.
 */
#include "windows/menu/MainMenu.h"

#include "windows/FormRegistry.h"
#include "Settings.h"
#include "Unit_bank_hesabdari.h"
#include "windows/about/Unit_about.h"
#include "windows/backup/BackupCommands.h"
#include "windows/users/UserWindows.h"
#include "db/Database.h"
#include "windows/helpers/GridHelpers.h"
#include "launch/Launch.h"
#include "windows/menu/MenuCommands.h"
#include "windows/settings/Unit_setting.h"
#include "ui/InputRules.h"
#include "ui/MessageService.h"

#include <QDialog>
#include <QEventLoop>
#include <QFrame>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

using K = MenuItemKind;
namespace M = MenuId;

// The designed menu, in menu order: name, parent, kind, window, shortcut,
// caption.
const MenuItemDef kItems[] = {
    {M::Records, nullptr, K::Submenu, nullptr, nullptr, u"ثبت اطلاعات حسابداري    "},
    {M::VoucherEntry, M::Records, K::Modal, "Form_new_sanad", "Ctrl+N", u"صدور سند"},
    {M::VoucherReview, M::Records, K::Command, nullptr, "Ctrl+R", u"رسيدگي اسناد"},
    {M::DeletedVoucherRestore, M::Records, K::Command, nullptr, nullptr, u"برگشت اسناد حذف شده"},
    {M::ConfirmAllVouchers, M::Records, K::Command, nullptr, nullptr, u"تایید کردن اسناد بصورت کلی"},
    {M::FinalRegistration, M::Records, K::Show, "Form_sabte_ghatei_asnad", nullptr, u"ثبت قطعي اسناد"},
    {M::VoucherNumberList, M::Records, K::Show, "form_list_asnad_koli", nullptr, u"ليست کلي شماره گذاري اسناد"},
    {M::VoucherSearch, M::Records, K::Command, nullptr, "Ctrl+S", u"جستجوي سند"},
    {M::LedgerTables, M::Records, K::Submenu, nullptr, nullptr, u"جداول سيستم"},
    {M::GeneralAccounts, M::LedgerTables, K::Show, "Form_sarfasle_kol", "Ctrl+K", u"سرفصل حسابهاي کل"},
    {M::SubsidiaryAccounts, M::LedgerTables, K::Show, "Form_sarfasle_moein", "Ctrl+M", u"سرفصل حسابهاي معين"},
    {M::DetailGroups, M::LedgerTables, K::Show, "form_tafsily_group", nullptr, u"ليست گروه تفصيلي"},
    {M::DetailAccounts, M::LedgerTables, K::Command, nullptr, "Ctrl+T", u"فهرست حسابهاي تفصيلي"},
    {M::Persons, M::LedgerTables, K::Show, "formAcc", nullptr, u"ثبت مشخصات اشخاص حقيقي و حقوقي"},
    {M::AccountHeadingsPrint, M::LedgerTables, K::Nothing, nullptr, nullptr, u"چاپ سرفصل حسابهاي کل و معين"},
    {M::VoucherTypes, M::LedgerTables, K::Show, "Form_type_sanad", nullptr, u"ثبت انواع سند"},
    {M::VoucherImportExport, M::Records, K::Submenu, nullptr, nullptr, u"جذب و انتقال سند"},
    {M::DosVoucherImport, M::VoucherImportExport, K::Nothing, nullptr, nullptr, u"جذب سند از سيستم DOS"},
    {M::VoucherTransfer, M::VoucherImportExport, K::Command, nullptr, nullptr, u"(انتقال سند   --( غير از وضعيت صدور"},
    {M::VoucherMerge, M::VoucherImportExport, K::Show, "Form_talfig", nullptr, u"تلفيق اسناد"},
    {M::WindowsVoucherImport, M::VoucherImportExport, K::Nothing, nullptr, nullptr, u"جذب سند از سيستم ويندوز"},
    {M::ComplexVouchers, M::Records, K::Submenu, nullptr, nullptr, u"اسناد ادواری مجتمع های  تجاری ، اداری و مسکونی"},
    {M::ComplexPeriodicVoucher, M::ComplexVouchers, K::Command, nullptr, nullptr, u"صدور سند ادواری"},
    {M::ComplexData, M::ComplexVouchers, K::Command, nullptr, nullptr, u"ثبت اطلاعات"},

    {M::LedgerViews, nullptr, K::Submenu, nullptr, nullptr, u"   مشاهده حسابداري   "},
    {M::GeneralAccountView, M::LedgerViews, K::Modal, "Form_hesab_kol", "Ctrl+Alt+K", u"حساب کل"},
    {M::DetailAccountView, M::LedgerViews, K::Show, "Form_list_tafsily", "Ctrl+Alt+T", u"حساب تفصيلي"},
    {M::VoucherView, M::LedgerViews, K::Command, nullptr, "Ctrl+Alt+S", u"مشاهده اسناد"},
    {M::InformationSearch, M::LedgerViews, K::Show, "Form_moshahedeh_etelaate", nullptr, u"جستجو در اطلاعات"},
    {M::Search, M::LedgerViews, K::Show, "Form_serch", "F1", u"جستجو"},
    {M::AccountAnalysis, M::LedgerViews, K::Modal, "Form_analiz_hesabha", nullptr, u"آناليز حسابها"},
    {M::FollowUpList, M::LedgerViews, K::Command, nullptr, "Ctrl+Alt+P", u"ليست پيگيري ها"},
    {M::DayCountReports, M::LedgerViews, K::Submenu, nullptr, nullptr, u"گزارش هاي روز شمار"},
    {M::DayCountReportDefinitions, M::DayCountReports, K::Show, "Form_calenderReport", nullptr,
     u"ثبت گزارشهاي روزشمار"},
    {M::DayCountReportDetails, M::DayCountReports, K::Show, "Form_subcalenderReport", nullptr,
     u"ثبت ريز گزارشهاي روز شمار"},
    {M::CustomerRelations, M::LedgerViews, K::Command, nullptr, "F5", u"مدیریت ارتباط با مشتری"},
    {M::PayableFollowUps, M::LedgerViews, K::Command, nullptr, nullptr, u"لیست پیگیری اسناد پرداختنی"},
    {M::ReceivableFollowUps, M::LedgerViews, K::Command, nullptr, nullptr, u"لیست پیگیری اسناد دریافتنی"},

    {M::LedgerReports, nullptr, K::Submenu, nullptr, nullptr, u"   گزارشات حسابداري   "},
    {M::AccountCard, M::LedgerReports, K::Show, "Form_print_hesab", nullptr, u"کارت حساب"},
    {M::SubsidiaryCard, M::LedgerReports, K::Show, "Form_kart_moin", nullptr, u"کارت معين"},
    {M::DetailCard, M::LedgerReports, K::Show, "Form_kart_tafzil", nullptr, u"کارت تفصيلي"},
    {M::LegalBooks, M::LedgerReports, K::Submenu, nullptr, nullptr, u"گزارشهاي مورد نياز جهت ثبت دفاتر قانوني"},
    {M::TurnoverSummary, M::LegalBooks, K::Command, nullptr, nullptr, u"خلاصه گردش حساب کل"},
    {M::Journal, M::LegalBooks, K::Command, nullptr, nullptr, u"دفتر روزنامه"},
    {M::GeneralLedgerBook, M::LegalBooks, K::Command, nullptr, nullptr, u"دفتر کل"},
    {M::TrialBalances, M::LedgerReports, K::Submenu, nullptr, nullptr, u"تراز حسابها"},
    {M::GeneralTrialBalance, M::TrialBalances, K::Command, nullptr, nullptr, u"تراز کل"},
    {M::SubsidiaryTrialBalance, M::TrialBalances, K::Command, nullptr, nullptr, u"تراز معين"},
    {M::DetailTrialBalance, M::TrialBalances, K::Show, "Form_teraze_tafsily", nullptr, u"تراز تفصيلي"},
    {M::LiquidityReports, M::LedgerReports, K::Submenu, nullptr, nullptr, u"گزارشات نقدينگي"},
    {M::LiquidityReport, M::LiquidityReports, K::Modal, "Form_gozaresh_nagdinegi", nullptr, u"گزارش نقدينگي"},
    {M::ReceiptDetails, M::LiquidityReports, K::Command, nullptr, nullptr, u"ريز دريافتي ها"},
    {M::PaymentDetails, M::LiquidityReports, K::Command, nullptr, nullptr, u"ريز پرداختي ها"},
    {M::FundsInTransit, M::LiquidityReports, K::Command, nullptr, nullptr, u"ريز وجوه در راه"},
    {M::PayableDocuments, M::LiquidityReports, K::Command, nullptr, nullptr, u"ريز اسناد پرداختني"},
    {M::DocumentsInCollection, M::LiquidityReports, K::Command, nullptr, nullptr, u"ريز اسناد در جريان وصول"},
    {M::FinancialStatements, M::LedgerReports, K::Submenu, nullptr, nullptr, u"صورتهاي مالي"},
    {M::StatementList, M::FinancialStatements, K::Command, nullptr, nullptr, u"ليست صورتهاي مالي"},
    {M::StatementFormulas, M::FinancialStatements, K::Command, nullptr, nullptr, u"تعريف فرمول براي صورتهاي مالي"},
    {M::StatementView, M::FinancialStatements, K::Show, "Form_sorat_mali", nullptr, u"مشاهده صورتهاي مالي"},

    {M::CostAccounting, nullptr, K::Submenu, nullptr, nullptr, u"   حسابداري صنعتي   "},
    {M::StandardCost, M::CostAccounting, K::Submenu, nullptr, nullptr, u"بهاي تمام شده استاندارد - بودجه"},
    {M::ProducedGoods, M::StandardCost, K::Show, "Form_mahsoolat_tolidi", nullptr, u"1-ليست محصولات توليدي"},
    {M::CostCentres, M::StandardCost, K::Command, nullptr, nullptr, u"2-تعريف مراکز هزينه و نوع تسهيم"},
    {M::ProductionBudget, M::StandardCost, K::Command, nullptr, nullptr, u"3-ثبت بودجه توليد"},
    {M::MaterialBudget, M::StandardCost, K::Command, nullptr, nullptr, u"4-ثبت بودجه مواد مصرفي - قيمت واحد"},
    {M::ProductFormulas, M::StandardCost, K::Show, "Form_formolasion", nullptr, u"5-ثبت فرمولاسيون محصولات"},
    {M::ExpenseAccounts, M::StandardCost, K::Show, "Form_sarfasle_moein", nullptr, u"6-تنظيمات حسابهاي معين -هزينه ها"},
    {M::CostCentreBudget, M::StandardCost, K::Command, nullptr, nullptr, u"7-ثبت بودجه مراکز هزينه"},
    {M::OverheadShares, M::StandardCost, K::Command, nullptr, nullptr,
     u"8-ثبت مقادير تسهيم هزينه سربار در مراکز هزينه"},
    {M::SalesBudget, M::StandardCost, K::Command, nullptr, nullptr, u"9-بودجه فروش"},
    {M::BudgetedProductCost, M::StandardCost, K::Command, nullptr, nullptr,
     u"قيمت تمام شده محصولات توليدي - مطابق بودجه"},
    {M::BudgetReports, M::StandardCost, K::Submenu, nullptr, nullptr, u"گزارش ها"},
    {M::AllocationRatios, M::BudgetReports, K::Command, nullptr, nullptr, u"گزارش نسبتهاي تسهيم"},
    {M::BudgetAllocationTable, M::BudgetReports, K::Command, nullptr, nullptr,
     u"محاسبه سربار و نمايش جدول   تسهيم يک طرفه  واحدها"},
    {M::BudgetedMaterialUse, M::BudgetReports, K::Show, "Form_report_masrafi_mavad_bodjeh", nullptr,
     u"مصرفي مواد اوليه طبق بودجه"},
    {M::MaterialUseInProducts, M::BudgetReports, K::Show, "Form_mavad_masrafi_dar_mahsool", nullptr,
     u"مصرفي مواد در محصولات"},
    {M::BudgetedAdministrativeCosts, M::BudgetReports, K::Command, nullptr, nullptr,
     u"هزينه هاي بودجه شده اداري تشکيلاتي"},
    {M::BudgetedServiceCosts, M::BudgetReports, K::Command, nullptr, nullptr, u"هزينه هاي بودجه شده خدماتي"},
    {M::BudgetedProductionCosts, M::BudgetReports, K::Command, nullptr, nullptr, u"هزينه هاي بودجه شده مراکز توليدي"},
    {M::MonthlyCost, M::CostAccounting, K::Submenu, nullptr, nullptr, u"جذب هزينه هاي توليد - ماهيانه"},
    {M::ProductionFigures, M::MonthlyCost, K::Command, nullptr, nullptr, u"ثبت آمار توليدات"},
    {M::RecordedCentreCosts, M::MonthlyCost, K::Command, nullptr, nullptr, u"نمايش هزينه ثبت شده در مراکز هزينه"},
    {M::AverageMaterialPrices, M::MonthlyCost, K::Command, nullptr, nullptr, u"ثبت قيمت ميانگين مواد مصرفي"},
    {M::MonthlyOverheadShares, M::MonthlyCost, K::Command, nullptr, nullptr, u"ثبت مقادير تسهيم سربار در مراکز هزينه"},
    {M::CentreMaterialUse, M::MonthlyCost, K::Command, nullptr, nullptr, u"ثبت مواد اوليه مصرفي در مراکز هزينه"},
    {M::MonthlyProductCost, M::MonthlyCost, K::Command, nullptr, nullptr, u"قيمت تمام شده ماهانه محصولات توليدي"},
    {M::OtherMonthly, M::MonthlyCost, K::Submenu, nullptr, nullptr, u"ساير عمليات ماهانه"},
    {M::MonthlyAllocationTable, M::OtherMonthly, K::Command, nullptr, nullptr,
     u"محاسبه سربار و نمايش جدول   تسهيم يک طرفه  واحدها"},
    {M::SalesFigures, M::OtherMonthly, K::Command, nullptr, nullptr, u"ثبت آمار فروش"},
    {M::PeriodicCostReports, M::CostAccounting, K::Submenu, nullptr, nullptr, u"گزارشات ادواري"},
    {M::ProductCostReport, M::PeriodicCostReports, K::Command, nullptr, nullptr, u"قيمت تمام شده "},
    {M::AllocationBases, M::PeriodicCostReports, K::Command, nullptr, nullptr, u"جدول مباني تسهيم سربار "},
    {M::AllocationTable, M::PeriodicCostReports, K::Command, nullptr, nullptr, u"جدول تسهيم سربار يک طرفه "},
    {M::CentreMaterialUseReport, M::PeriodicCostReports, K::Command, nullptr, nullptr,
     u"گزارش مصرفي مواد در مراکز هزينه"},
    {M::BudgetVersusActualCost, M::PeriodicCostReports, K::Command, nullptr, nullptr,
     u"مقايسه قيمت تمام شده بودجه شده با واقعي"},
    {M::Variances, M::PeriodicCostReports, K::Command, nullptr, nullptr, u"انحرافات"},
    {M::SalesReport, M::PeriodicCostReports, K::Command, nullptr, nullptr, u"گزارش ميزان فروش "},
    {M::CentreBudgetVersusActual, M::PeriodicCostReports, K::Command, nullptr, nullptr,
     u"مقايسه هزينه هاي بودجه شده با واقعي براي مراکز هزينه"},
    {M::ActualAdministrativeCosts, M::PeriodicCostReports, K::Command, nullptr, nullptr, u"هزينه واقعي اداري تشکيلاتي"},
    {M::ActualServiceCosts, M::PeriodicCostReports, K::Command, nullptr, nullptr, u"هزينه واقعي مراکز خدماتي"},
    {M::ActualProductionCosts, M::PeriodicCostReports, K::Command, nullptr, nullptr, u"هزينه واقعي مراکز  توليدي"},
    {M::CostTables, M::CostAccounting, K::Submenu, nullptr, nullptr, u"جداول سيستم"},
    {M::CostUnits, M::CostTables, K::Modal, "Form_vahed_shomaresh", nullptr, u"واحدهاي شمارش"},

    {M::Production, nullptr, K::Submenu, nullptr, nullptr, u"آمار تولید"},
    {M::ProducedItems, M::Production, K::Modal, "FormAmarTolid", nullptr, u"ثبت محصولات تولیدی"},
    {M::ConsignedMaterialReceipts, M::Production, K::Show, "FormMavadvaredehAmani", nullptr,
     u"ثبت ورود مواد اولیه امانی"},
    {M::ProductionReports, M::Production, K::Show, "FormReportMahsoolatTolidi", nullptr, u"گزارشات تولید"},
    {M::ProductionMaterialReports, M::Production, K::Show, "FormReportMavadMMasrafiDarMahsoolatTolidi", nullptr,
     u"گزارشات مواد اولیه مصرفی "},
    {M::PeriodMaterialUse, M::Production, K::Show, "FormReportAmarMavadMMasrafi", nullptr,
     u"مواد اولیه مصرفی در دوره زمانی مشخص"},
    {M::ConsignedMaterialControl, M::Production, K::Show, "FormcontrolMavadAmani", nullptr,
     u"کنترل مواد امانی ارسالی مشتریان"},
    {M::PeriodProduction, M::Production, K::Show, "FormReportAmarTolidat", nullptr,
     u"محصولات تولیدات در دوره زمانی مشخص"},
    {M::DetailMaterialUse, M::Production, K::Show, "FormMavadMasrafiForTafsil", nullptr,
     u"لیست کنترلی مواد اولیه مصرفی برای هر تفصیل"},

    {M::Inventory, nullptr, K::Submenu, nullptr, nullptr, u"  انبارداري   "},
    {M::InventoryBase, M::Inventory, K::Submenu, nullptr, nullptr, u"اطلاعات پايه"},
    {M::CountingUnits, M::InventoryBase, K::Show, "Form_vahed_shomaresh", nullptr, u"واحد شمارش"},
    {M::Warehouses, M::InventoryBase, K::Show, "Form_anbar_new", nullptr, u"تعريف انبار"},
    {M::PriceListImport, M::InventoryBase, K::Command, nullptr, nullptr, u"بروز رسانی اقلام از سایت انجمن پلموز"},

    {M::Sales, nullptr, K::Submenu, nullptr, nullptr, u"بازرگاني و فروش"},
    {M::ProForma, M::Sales, K::NextUpdate, nullptr, nullptr, u"پيش فاکتور"},
    {M::ShippingPermit, M::Sales, K::NextUpdate, nullptr, nullptr, u"مجوز حمل"},
    {M::SalesInvoice, M::Sales, K::Command, nullptr, nullptr, u"فاکتور فروش"},
    {M::SalesReports, M::Sales, K::Submenu, nullptr, nullptr, u"گزارشات فروش"},
    {M::CombinedSalesReport, M::SalesReports, K::Show, "FormFactorReportTalfighi", nullptr, u"گزارش تلفیقی از فروش"},
    {M::SalesPerDetail, M::SalesReports, K::NextUpdate, nullptr, nullptr, u"ميزان فروش به هر تفصيل"},
    {M::MoreSalesReports, M::SalesReports, K::NextUpdate, nullptr, nullptr, u"..."},
    {M::SalesSettings, M::Sales, K::Show, "FormFactorSetting", nullptr, u"تنظیمات فروش"},

    {M::Utilities, nullptr, K::Submenu, nullptr, nullptr, u"    نيازمنديها    "},
    {M::PasswordChange, M::Utilities, K::Show, "Form_pasword_change", nullptr, u"تغيير رمز عبور"},
    {M::FiscalYearSwitch, M::Utilities, K::Command, nullptr, nullptr, u"تغيير سال مالي"},
    {M::SystemAdministration, M::Utilities, K::Submenu, nullptr, nullptr, u"مديريت سيستم"},
    {M::Users, M::SystemAdministration, K::Show, "Form_operator", nullptr, u"تنظيمات کاربران"},
    {M::AccessGrades, M::SystemAdministration, K::Show, "form_accessGrade", nullptr, u"تعريف سطوح دسترسي"},
    {M::ActiveUsers, M::SystemAdministration, K::Command, nullptr, nullptr, u"ليست کاربران فعال نرم افزار"},
    {M::Backup, M::SystemAdministration, K::Command, nullptr, nullptr, u"گرفتن فايل پشتيبان"},
    {M::Restore, M::SystemAdministration, K::Command, nullptr, nullptr, u"بازيابي فايل پشتيباني"},
    {M::Companies, M::SystemAdministration, K::Show, "Form_company", nullptr, u"تنظیمات شرکت و دوره مالی"},
    {M::OpeningVoucher, M::SystemAdministration, K::Modal, "Form_sanad_eftetahieh", nullptr,
     u"ايجاد سند افتتاحيه در سال مالي بعد"},
    {M::AccountCorrection, M::SystemAdministration, K::Command, nullptr, nullptr, u"اصلاح حسابها"},
    {M::ShowToolbar, M::SystemAdministration, K::Command, nullptr, nullptr, u"نمایش نوار ابزار"},
    {M::TransparentBackground, M::SystemAdministration, K::Command, nullptr, nullptr, u"پس زمینه شفاف"},
    {M::Settings, M::Utilities, K::Show, "Form_setting", nullptr, u"تنظيمات"},
    {M::DataTransfer, M::Utilities, K::NextUpdate, nullptr, nullptr, u"انتقال اطلاعات"},
    {M::TextMessages, M::Utilities, K::Nothing, nullptr, nullptr, u"ارسال اس ام اس"},

    {M::Help, nullptr, K::Submenu, nullptr, nullptr, u"   راهنما   "},
    {M::About, M::Help, K::Command, nullptr, "Ctrl+Del", u"درباره"},

    {M::Exit, nullptr, K::Command, nullptr, nullptr, u"   خروج   "},

    {M::Tools, nullptr, K::Submenu, nullptr, nullptr, u"ابزارهای آماده"},
    {M::WeighbridgeTicket, M::Tools, K::Command, nullptr, nullptr, u"قبض باسکول"},
    {M::TreasuryReceipt, M::Tools, K::Command, nullptr, nullptr, u"ثبت دریافتی"},
    {M::TreasuryPayment, M::Tools, K::Command, nullptr, nullptr, u"ثبت پرداخت"},
    {M::WeighingReport, M::Tools, K::Command, nullptr, nullptr, u"گزارشگیری از توزین های انجام شده"},
    {M::WeighingPerDetail, M::Tools, K::Show, "FormBaskooltDarTafsil", nullptr,
     u"خلاصه توزینهای انجام شده برای هر تفصیل طی دوره زمانی"},
    {M::Calculator, M::Tools, K::Command, nullptr, "F12", u"ماشین حساب"},

    {M::Assets, nullptr, K::Submenu, nullptr, nullptr, u"  دارایی ها"},
    {M::AssetCards, M::Assets, K::Show, "FormAmval", nullptr, u"ثبت و ویرایش کارت دارایی"},
    {M::Depreciation, M::Assets, K::Command, nullptr, nullptr, u"محاسبات"},
    {M::AssetReports, M::Assets, K::Submenu, nullptr, nullptr, u"گزارشگیری"},
    {M::AssetList, M::AssetReports, K::Show, "FormAmvalList", nullptr, u"لیست دارایی ها"},
};

// The fixed toolbar: panel, button, caption and the item whose command it runs.
struct ToolbarButton {
    // Becomes the button's object name, by which other code can find it.
    const char *button;
    const char16_t *caption;
    // Looked up in the menu table for the enabled state and passed to RunMenuCommand on a click,
    // so it has to match an item's name there.
    const char *item;
};
// One captioned group; groups and their buttons are laid out in the order in which they are
// listed.
struct ToolbarPanel {
    const char *name;
    const char16_t *caption;
    QVector<ToolbarButton> buttons;
};

// The list is built on the first call and shared by later ones, so the reference stays valid while
// the program runs.
const QVector<ToolbarPanel> &toolbarPanels()
{
    static const QVector<ToolbarPanel> panels = {
        {"sPanel1",
         u"ثبتها",
         {{"sBitBtn3", u"صدور سند", MenuId::VoucherEntry},
          {"sBitBtn4", u"رسيدگي اسناد", MenuId::VoucherReview},
          {"sBitBtn6", u"ليست اسناد", MenuId::VoucherNumberList},
          {"sBitBtn13", u"دریافت", MenuId::TreasuryReceipt},
          {"sBitBtn14", u"پرداخت", MenuId::TreasuryPayment}}},
        {"sPanel2",
         u"ترازها",
         {{"sBitBtn7", u"تراز کل", MenuId::GeneralTrialBalance},
          {"sBitBtn8", u"تراز معين", MenuId::SubsidiaryTrialBalance},
          {"sBitBtn9", u"تراز تفصيل", MenuId::DetailTrialBalance}}},
        {"sPanel3",
         u"کارت حسابها",
         {{"sBitBtn10", u"کارت حساب", MenuId::AccountCard},
          {"sBitBtn11", u"کارت تفصيل", MenuId::DetailCard},
          {"sBitBtn12", u"کارت معين", MenuId::SubsidiaryCard}}},
    };
    return panels;
}

// A narrow string that its user decodes with fromUtf8, so the compiler has to store it as UTF-8.
const char *const kAccessCodeTitle = "حسابداري تندرل سيستم";

// Shows a window and waits until it is hidden again.
void showModal(QWidget *w)
{
    // A QDialog brings its own modal loop; the rest of the function imitates that for plain
    // windows.
    if (auto *dialog = qobject_cast<QDialog *>(w)) {
        dialog->exec();
        return;
    }
    // The window comes from the registry and may be opened another way next time:
    // Form_vahed_shomaresh, for one, is Modal under CostUnits but Show under CountingUnits. The
    // old modality is kept so that it can be put back after the wait.
    const Qt::WindowModality before = w->windowModality();
    // Has to come before show(), because a change of modality takes no effect on a window that is
    // already visible.
    w->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    // Only overrides a virtual method and has no signals or slots, so it can be a local struct
    // without Q_OBJECT.
    struct Watcher : QObject {
        QEventLoop *loop;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Hide || e->type() == QEvent::Close)
                loop->quit();
            // False lets the window handle the event as usual; the watcher only listens.
            return false;
        }
    } watcher;
    watcher.loop = &loop;
    w->installEventFilter(&watcher);
    // A window that is destroyed while it is open must end the wait as well, or the caller could
    // stay blocked in the loop.
    QObject::connect(w, &QObject::destroyed, &loop, &QEventLoop::quit);
    // Turns null by itself when the window is deleted, which the raw pointer would not show after
    // the loop.
    QPointer<QWidget> guard(w);
    w->show();
    w->raise();
    w->activateWindow();
    // Blocks the caller here while events are still processed; the loop and the watcher live on
    // this stack frame until then.
    loop.exec();
    if (guard) {
        guard->removeEventFilter(&watcher);
        guard->setWindowModality(before);
    }
}

// Opens a registered window and brings it to the front, which also serves a window that is already
// open behind others. A name for which the registry gives no window ends silently, so a caller
// that has to report success asks FormRegistry::has first, as RunMenuCommand does.
void showWindow(const QString &formName, bool modal)
{
    QWidget *w = FormRegistry::form(formName);
    if (!w)
        return;
    if (modal) {
        showModal(w);
        return;
    }
    w->show();
    w->raise();
    w->activateWindow();
}

// Without a bank, or with one that is not connected, the result is a default QSqlDatabase, so
// callers test isValid() before they query.
QSqlDatabase sharedDb() { return bank() && bank()->isConnected() ? bank()->connection() : QSqlDatabase(); }

// The building-complex tables: made on the first use of their item, whose
// window then opens from the next use on.
struct ComplexTable {
    // The name probed for existence; the statement in create has to make a table of exactly this
    // name, or the probe would fail again on the next use.
    const char *table;
    // The registry name of the window that works on the table.
    const char *form;
    const char *create;
};
// The order counts: the commands pick their entry by index, 0 for ComplexPeriodicVoucher and 1 for
// ComplexData.
const ComplexTable kComplexTables[] = {
    {"DunkaroSetting", "FormDunkaroSetting",
     "CREATE TABLE DunkaroSetting (r_year INTEGER NOT NULL, daramadcharge INTEGER NULL, daramadEjareh INTEGER NULL, "
     "bedehkaran INTEGER NULL, bedehkariVahedKhali INTEGER NULL, PRIMARY KEY (r_year))"},
    {"Dunkaro", "FormDunkaro",
     "CREATE TABLE Dunkaro (r_year INTEGER NOT NULL, tabagheh INTEGER NOT NULL, vahed VARCHAR(50) NOT NULL, "
     "tafsilMalek INTEGER NULL, sharhMalek VARCHAR(100), tafsilMostajer INTEGER NULL, sharhMostajer VARCHAR(100), "
     "Datestart VARCHAR(10), DateEnd VARCHAR(10), Ejareh BIGINT NULL, sharg BIGINT NULL, "
     "PRIMARY KEY (r_year, tabagheh, vahed))"},
};

void runComplexCommand(const ComplexTable &t)
{
    const QSqlDatabase db = sharedDb();
    if (!db.isValid())
        return;
    // Existence is asked of the database on each use and not remembered, so a table made meanwhile
    // from another workstation is found too.
    if (Db::tableExists(db, QLatin1String(t.table))) {
        showWindow(QLatin1String(t.form), false);
        return;
    }
    bank()->execCommand(QLatin1String(t.create));
}

// With a connection the code comes from the setting row with the lowest k. The locally saved
// settings are read only when there is no connection; a missing row does not lead to them.
QString storedAccessCode()
{
    const QSqlDatabase db = sharedDb();
    if (db.isValid())
        return Db::scalar(db, QStringLiteral("SELECT access_code FROM setting ORDER BY k")).toString();
    return Settings::saved().text(QStringLiteral("access_code"));
}

// The transfer panel of the voucher transfer item: a destination and a voucher range; its button
// has no work behind it yet.
class TransferPanel : public QFrame {
public:
    // Builds the panel once, as a hidden child of the work area; open() places and shows it. The
    // close button only hides it, so the typed values are still there at the next opening.
    explicit TransferPanel(QWidget *parent) : QFrame(parent)
    {
        setObjectName(QStringLiteral("Panel7"));
        setFrameShape(QFrame::StyledPanel);
        setAutoFillBackground(true);
        auto *layout = new QVBoxLayout(this);
        auto *head = new QHBoxLayout;
        auto *title = new QLabel(QStringLiteral("انتقال سند"), this);
        QFont f = title->font();
        f.setBold(true);
        title->setFont(f);
        auto *close = new QPushButton(QStringLiteral("X"), this);
        close->setObjectName(QStringLiteral("SpeedButton1"));
        close->setFixedWidth(28);
        connect(close, &QPushButton::clicked, this, &QWidget::hide);
        head->addWidget(title, 1);
        head->addWidget(close);
        layout->addLayout(head);
        auto *row = new QHBoxLayout;
        m_from = addEdit(row, "Edit3", QStringLiteral("از سند"));
        m_to = addEdit(row, "Edit4", QStringLiteral("تا سند"));
        layout->addLayout(row);
        m_path = new QLineEdit(this);
        m_path->setObjectName(QStringLiteral("Edit2"));
        // Paths are written from left to right even though the rest of the window reads from right
        // to left.
        m_path->setLayoutDirection(Qt::LeftToRight);
        m_path->setToolTip(QStringLiteral("مثال   F: يا     F:\\hesabdari"));
        m_path->setPlaceholderText(m_path->toolTip());
        // This field has no label and so is not made by addEdit; it needs its own filter to take
        // part in the Enter and Escape handling.
        m_path->installEventFilter(this);
        layout->addWidget(m_path);
        m_button = new QPushButton(QStringLiteral("انتقال سند"), this);
        m_button->setObjectName(QStringLiteral("Button2"));
        layout->addWidget(m_button);
        resize(360, 150);
        hide();
    }

    // Placed anew at each opening, because the area may have been resized since. The panel is
    // centred across, with a third of the free height above it: in an area of 1000 by 700 the
    // panel of 360 by 150 goes to x = 640 / 2 = 320 and y = 550 / 3 = 183. In an area lower than
    // the panel the height difference is negative, and qMax holds y at 0 so that the title row
    // stays visible.
    void open()
    {
        QWidget *area = parentWidget();
        move((area->width() - width()) / 2, qMax(0, (area->height() - height()) / 3));
        show();
        raise();
        // Starts the Enter chain of eventFilter at its first field.
        m_from->setFocus();
    }

protected:
    // Receives the events of the three edits, the only widgets it is installed on. Escape hides
    // the panel and Enter moves on; both are consumed, and other keys reach the edit unchanged.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QFrame::eventFilter(watched, event);
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Escape) {
            hide();
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The chain runs from m_from to m_to, then m_path, then m_button; the last branch
            // stands for m_path, the one edit left. The casts give the branches one common type,
            // which the conditional operator needs. A new filtered field needs its own branch
            // here, or Enter in it would jump straight to the button.
            QWidget *next = watched == m_from ? static_cast<QWidget *>(m_to)
                : watched == m_to             ? static_cast<QWidget *>(m_path)
                                              : static_cast<QWidget *>(m_button);
            next->setFocus();
            return true;
        }
        return QFrame::eventFilter(watched, event);
    }

private:
    // Makes a labelled number field at the end of the row and hooks it to the filter. The stretch
    // of 1 gives the spare width to the edit and not to the label; the panel owns both.
    QLineEdit *addEdit(QHBoxLayout *row, const char *name, const QString &label)
    {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        edit->installEventFilter(this);
        row->addWidget(new QLabel(label, this));
        row->addWidget(edit, 1);
        return edit;
    }

    QLineEdit *m_from = nullptr;
    QLineEdit *m_to = nullptr;
    QLineEdit *m_path = nullptr;
    QPushButton *m_button = nullptr;
};

// In a main window the central widget is used, so that a panel placed in it does not cover the
// menu bar. An owner that is no QMainWindow, or has no central widget, serves as the area itself.
QWidget *workArea(QWidget *owner)
{
    if (auto *main = qobject_cast<QMainWindow *>(owner); main && main->centralWidget())
        return main->centralWidget();
    return owner;
}

// Keeps one panel per work area: the object name finds the one made earlier, and only when there
// is none is a new one created, owned by the area. Without an owner there is nowhere to put it, so
// nothing happens.
void openTransferPanel(QWidget *owner)
{
    if (!owner)
        return;
    QWidget *area = workArea(owner);
    auto *panel = area->findChild<QFrame *>(QStringLiteral("Panel7"));
    if (!panel)
        panel = new TransferPanel(area);
    // TransferPanel has no Q_OBJECT, so findChild looks for a QFrame and dynamic_cast tells the
    // real type, which qobject_cast could not. Another frame that bears the same name is just
    // shown and raised where it stands.
    if (auto *tp = dynamic_cast<TransferPanel *>(panel)) {
        tp->open();
    } else {
        panel->show();
        panel->raise();
    }
}

} // namespace

// The array is copied once into a vector that is not changed afterwards, so the pointers
// FindMainMenuItem hands out stay valid while the program runs.
const QVector<MenuItemDef> &MainMenuItems()
{
    static const QVector<MenuItemDef> all(std::begin(kItems), std::end(kItems));
    return all;
}

// Searches the table from the start without regard to case and returns null for an unknown name.
// The table is short and lookups happen per click or while building, so a plain scan is enough.
const MenuItemDef *FindMainMenuItem(const QString &name)
{
    for (const MenuItemDef &s : MainMenuItems())
        if (name.compare(QLatin1String(s.name), Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

// Compares names exactly, case included, and gives an empty string when none matches.
QString MainMenuCaption(const QString &name)
{
    for (const MenuItemDef &item : kItems)
        if (name == QLatin1String(item.name))
            return item.captionText();
    return {};
}

// Tells whether choosing the item would lead anywhere, by the same precedence as RunMenuCommand.
// Keep the two in step: a kind that gains a new way of running there needs the matching test here,
// or its entry would be enabled wrongly.
bool MenuItemAvailable(const MenuItemDef &item)
{
    const QString name = item.itemName();
    switch (item.kind) {
    case MenuItemKind::Submenu:
    case MenuItemKind::NextUpdate:
    case MenuItemKind::Nothing:
        // These kinds depend on no window or handler: a submenu just opens, NextUpdate shows a
        // message and Nothing accepts the click without effect.
        return true;
    case MenuItemKind::Show:
    case MenuItemKind::Modal:
        // A registered handler replaces the plain opening of the window, so its own condition
        // decides; the window's registration counts only when there is no handler.
        return MenuCommands::has(name) ? MenuCommands::isAvailable(name) : FormRegistry::has(item.formName());
    case MenuItemKind::Command:
        return MenuCommands::isAvailable(name);
    }
    // The kinds listed above have all returned, so this answers only for a kind that was added
    // without a case.
    return false;
}

// Registers the windows and default handlers that the menu needs. Both CreateMainMenu1 and
// CreateToolbar call it, so whatever is added here has to bear being registered more than once.
void RegisterCoreMenuCommands()
{
    RegisterCoreSettingsWindows();
    BackupCommands::registerCommands();
    RegisterUserWindows();
    using MenuCommands::registerDefault;
    // Yields a check to be run later and not a result, so a window registered after this point
    // still counts when availability is asked. The lambda keeps only the pointer, so the argument
    // has to be lasting text such as a literal.
    auto hasForm = [](const char *form) { return [form] { return FormRegistry::has(QLatin1String(form)); }; };

    registerDefault(MenuId::About, [](const MenuCommandContext &c) { ShowAbout(c.owner); });
    // Closes the top-level window that holds the owner instead of quitting the application, so the
    // window's own close handling runs and can still refuse.
    registerDefault(MenuId::Exit, [](const MenuCommandContext &c) {
        if (c.owner)
            c.owner->window()->close();
    });
    registerDefault(MenuId::Calculator, [](const MenuCommandContext &) { StartCalculator(); });
    registerDefault(MenuId::VoucherTransfer, [](const MenuCommandContext &c) { openTransferPanel(c.owner); });
    registerDefault(
        MenuId::ComplexPeriodicVoucher, [](const MenuCommandContext &) { runComplexCommand(kComplexTables[0]); },
        hasForm("FormDunkaroSetting"));
    registerDefault(
        MenuId::ComplexData, [](const MenuCommandContext &) { runComplexCommand(kComplexTables[1]); },
        hasForm("FormDunkaro"));
    // The table is emptied before the window is shown, so that the window does not start on rows
    // from an earlier run. Without a connection only the emptying is skipped; the window opens all
    // the same.
    registerDefault(
        MenuId::TurnoverSummary,
        [](const MenuCommandContext &) {
            // The turnover summary starts from an empty work table, shared by
            // every workstation.
            if (bank() && bank()->isConnected())
                bank()->emptyTurnoverSummary();
            showWindow(QStringLiteral("Form_kolase_gozaresh_kol"), false);
        },
        hasForm("Form_kolase_gozaresh_kol"));
    registerDefault(
        MenuId::ActiveUsers,
        [](const MenuCommandContext &) {
            if (bank() && bank()->isConnected()) {
                // The dataset is shared and may still be open from an earlier visit; then its rows
                // are read again, and otherwise it is opened with its query. Either way this
                // happens before the window appears, so that the list shows who is active now.
                if (bank()->pi_on.isOpen())
                    bank()->readAgain(bank()->pi_on);
                else
                    bank()->pi_on.open(bank()->connection(), QStringLiteral("SELECT * FROM pi_on"));
            }
            showWindow(QStringLiteral("Form_active_user"), false);
        },
        hasForm("Form_active_user"));
    registerDefault(
        MenuId::PriceListImport,
        [](const MenuCommandContext &) {
            // The price-list import opens only for the access code of the
            // settings; a wrong code is ignored without a message.
            QString typed;
            // A false answer ends the command before the stored code is read or the window is
            // created.
            if (!MessageService::instance().askText(QString::fromUtf8(kAccessCodeTitle),
                                                    QStringLiteral("رمز را وارد نمایید"), typed, true))
                return;
            // The stored code is fetched at each attempt, so a change made in the settings holds
            // from the next prompt on.
            if (InputRules::SameCode(typed, storedAccessCode()))
                showWindow(QStringLiteral("FormPelmoz"), false);
        },
        hasForm("FormPelmoz"));
}

// Runs an item by name for the menu, the toolbar or other callers, and returns whether something
// took it. A registered handler reports its own result; an opened window, the next-update message
// and a Nothing item count as run. False is left for an unknown name, a window that is not
// registered, and a Submenu or Command without a handler.
bool RunMenuCommand(QWidget *owner, const QString &name, const QString &caption)
{
    const MenuItemDef *item = FindMainMenuItem(name);
    // A caption from the caller wins over the one in the table: the toolbar's button for
    // TreasuryReceipt, for example, passes on its own shorter text.
    MenuCommandContext context{name, caption.isEmpty() ? MainMenuCaption(name) : caption, owner};
    // Lives outside the lambda, which writes to it by reference, and stays false unless one of the
    // branches sets it.
    bool ran = false;
    runAction([&] {
        // Asked before the table entry is tested, so a registered name runs even when the menu has
        // no such item, and a Show or Modal item with a handler does not open its window directly.
        if (MenuCommands::has(name)) {
            ran = MenuCommands::run(name, context);
            return;
        }
        if (!item)
            return;
        switch (item->kind) {
        case MenuItemKind::Show:
        case MenuItemKind::Modal:
            // showWindow gives no sign when the window is missing, so the test here is what makes
            // the result reliable.
            if (FormRegistry::has(item->formName())) {
                showWindow(item->formName(), item->kind == MenuItemKind::Modal);
                ran = true;
            }
            break;
        case MenuItemKind::NextUpdate:
            ShowNextUpdateMessage();
            ran = true;
            break;
        case MenuItemKind::Nothing:
            ran = true;
            break;
        case MenuItemKind::Submenu:
        case MenuItemKind::Command:
            break;
        }
    });
    return ran;
}

// Makes the menu bar in one pass over the table. Actions and submenus belong to the bar or to
// their parent menu, and each carries its item name as object name, so other code can find them
// with findChild.
QMenuBar *CreateMainMenu1(QWidget *owner)
{
    RegisterCoreMenuCommands();
    auto *bar = new QMenuBar(owner);
    bar->setObjectName(QStringLiteral("MainMenu1"));
    // Submenus made so far, by item name; children look up their parent here.
    QHash<QString, QMenu *> menus;
    // The actions hold this guard instead of the bare pointer, so a click passes null and not a
    // dangling owner once the owner is gone.
    QPointer<QWidget> guard(owner);
    for (const MenuItemDef &item : MainMenuItems()) {
        const QString name = item.itemName();
        const QString caption = MainMenuCaption(name);
        // A null parent means the top level. VoucherEntry finds the Records menu made one row
        // earlier, while Exit has no parent and becomes an action on the bar itself. A parent
        // listed after its child would not be found, and the child would land on the bar.
        QMenu *parent = item.parent ? menus.value(QLatin1String(item.parent)) : nullptr;
        QAction *action = nullptr;
        if (item.kind == MenuItemKind::Submenu) {
            QMenu *menu = parent ? parent->addMenu(caption) : bar->addMenu(caption);
            menu->setObjectName(name);
            menu->setLayoutDirection(Qt::RightToLeft);
            menus.insert(name, menu);
            // A submenu is enabled and named through its menu action, so the steps after the
            // branches work alike for both sorts of entry.
            action = menu->menuAction();
        } else {
            action = parent ? parent->addAction(caption) : bar->addAction(caption);
            // With the bar as context the connection ends together with it. Name and caption are
            // captured by value, because the loop's own strings are gone by the time of the click.
            QObject::connect(action, &QAction::triggered, bar,
                             [guard, name, caption] { RunMenuCommand(guard.data(), name, caption); });
        }
        action->setObjectName(name);
        if (item.shortcut)
            action->setShortcut(QKeySequence(QString::fromLatin1(item.shortcut)));
        // Worked out once while building; a window or handler registered later does not change the
        // entry by itself.
        action->setEnabled(MenuItemAvailable(item));
    }
    // The toolbar item starts with its check mark; the sales budget is not
    // shown.
    for (const char *checkable : {MenuId::ShowToolbar, MenuId::TransparentBackground}) {
        // findChild searches through the nested menus, so it reaches items deep in the tree. The
        // result is used without a test, so both names have to stay in the table.
        QAction *a = bar->findChild<QAction *>(QLatin1String(checkable));
        a->setCheckable(true);
        // Wrapped in QLatin1String to compare the text; two bare char pointers would be compared
        // by address.
        a->setChecked(QLatin1String(checkable) == QLatin1String(MenuId::ShowToolbar));
    }
    // Hidden and not dropped from the table, so FindMainMenuItem and RunMenuCommand still know the
    // item. The lookup relies on the row being there.
    bar->findChild<QAction *>(QLatin1String(MenuId::SalesBudget))->setVisible(false);
    return bar;
}

// Fills the sheet TabSheet1 inside PageControl1 with the button groups. Without an owner, or with
// either of the two absent, only the commands are registered and no button is made, so the tab
// pages have to exist before the call.
void CreateToolbar(QWidget *owner)
{
    RegisterCoreMenuCommands();
    auto *pages = owner ? owner->findChild<QTabWidget *>(QStringLiteral("PageControl1")) : nullptr;
    QWidget *sheet = pages ? pages->findChild<QWidget *>(QStringLiteral("TabSheet1")) : nullptr;
    if (!sheet)
        return;
    auto *row = qobject_cast<QHBoxLayout *>(sheet->layout());
    if (!row) {
        // A widget holds one layout at a time, and a new one is not installed while another is in
        // place, so a layout of a different type has to go first. Deleting it leaves the child
        // widgets alone, and with no layout at all the delete does nothing.
        delete sheet->layout();
        row = new QHBoxLayout(sheet);
        row->setContentsMargins(2, 2, 2, 2);
        row->setSpacing(6);
    }
    QPointer<QWidget> guard(owner);
    for (const ToolbarPanel &p : toolbarPanels()) {
        auto *panel = new QFrame(sheet);
        panel->setObjectName(QLatin1String(p.name));
        panel->setFrameShape(QFrame::StyledPanel);
        auto *layout = new QVBoxLayout(panel);
        layout->setContentsMargins(4, 2, 4, 4);
        layout->setSpacing(3);
        auto *label = new QLabel(QString::fromUtf16(p.caption), panel);
        label->setAlignment(Qt::AlignCenter);
        // A label does not paint its own background by default; without this the palette colour
        // set below would not show.
        label->setAutoFillBackground(true);
        QPalette pal = label->palette();
        pal.setColor(QPalette::Window, QColor(0xBB, 0xBA, 0xFF)); // 16759739 as BGR
        label->setPalette(pal);
        layout->addWidget(label);
        auto *buttons = new QHBoxLayout;
        buttons->setSpacing(4);
        for (const ToolbarButton &b : p.buttons) {
            auto *button = new QPushButton(QString::fromUtf16(b.caption), panel);
            button->setObjectName(QLatin1String(b.button));
            // Short captions get a common width and long ones are not cut: a size hint of 70 gives
            // 96, one of 120 stays 120.
            button->setMinimumWidth(qMax(96, button->sizeHint().width()));
            const QString item = QLatin1String(b.item);
            // Uses the rule of the menu entry, so button and item start out enabled or disabled
            // alike.
            if (const MenuItemDef *def = FindMainMenuItem(item))
                button->setEnabled(MenuItemAvailable(*def));
            // The text is read at the click, so a caption changed later is the one passed on.
            // Capturing the bare button pointer works because the panel is both its parent and the
            // connection's context, so both end together.
            QObject::connect(button, &QPushButton::clicked, panel,
                             [guard, item, button] { RunMenuCommand(guard.data(), item, button->text()); });
            buttons->addWidget(button);
        }
        layout->addLayout(buttons);
        row->addWidget(panel);
    }
    // Takes up the remaining width, so the panels stay side by side at the start of the row
    // instead of being spread over it.
    row->addStretch(1);
}
