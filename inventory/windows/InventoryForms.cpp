#include "InventoryForms.h"

#include "OperationConfirmation.h"
#include "Unit_anbar_new.h"
#include "Unit_bank_anbardari.h"
#include "Unit_inout_setting.h"
#include "Unit_kala.h"
#include "Unit_kala_group.h"
#include "UnitBarghasht_ghaymat_gozri.h"
#include "Unit_ghaymat_gozri.h"
#include "Unit_list_error.h"
#include "Unit_formulmahsool.h"
#include "Unit_operation.h"
#include "Unit_order.h"
#include "Unit_price_standard_kala.h"
#include "Unit_vahed_shomaresh.h"
#include "OperationAids.h"
#include "Unit_ControlVisitor.h"
#include "Unit_KalaInoutDarTafsil.h"
#include "Unit_KolasehKartex.h"
#include "Unit_Pelmoz.h"
#include "Unit_kartex.h"
#include "Unit_list_kala.h"
#include "Unit_report_talphighi_1_inout.h"
#include "Unit_report_talphighi_anbar.h"
#include "Unit_report_talphighi_kala.h"
#include "windows/CostingForms.h"
#include "windows/FormRegistry.h"
#include "windows/menu/MenuCommands.h"

void RegisterInventoryForms()
{
    RegisterCostingForms();
    InstallInventoryDataModule();
    FormRegistry::registerForm(QStringLiteral("Form_anbar_new"), [] { return new TForm_anbar_new; });
    FormRegistry::registerForm(QStringLiteral("Form_vahed_shomaresh"), [] { return new TForm_vahed_shomaresh; });
    FormRegistry::registerForm(QStringLiteral("Form_kala_group"), [] { return new TForm_kala_group; });
    FormRegistry::registerForm(QStringLiteral("Form_kala"), [] { return new TForm_kala; });
    FormRegistry::registerForm(QStringLiteral("Form_inout_setting"), [] { return new TForm_inout_setting; });
    FormRegistry::registerForm(QStringLiteral("Form_ghaymat_gozri"), [] { return new TForm_ghaymat_gozri; });
    FormRegistry::registerForm(QStringLiteral("Form_list_error"), [] { return new TForm_list_error; });
    FormRegistry::registerForm(QStringLiteral("FormBarghasht_ghaymat_gozri"),
                               [] { return new TFormBarghasht_ghaymat_gozri; });

    // The per-warehouse items of the login's menus: the warehouse is the
    // item's last digit.
    MenuCommands::registerFamily(MenuFamily::ItemGroups, [](const GeneratedCommand &c) {
        if (auto *w = FormRegistry::get<TForm_kala_group>(QStringLiteral("Form_kala_group")))
            w->open(c.warehouse.toInt(), c.caption);
    });
    MenuCommands::registerFamily(MenuFamily::Items, [](const GeneratedCommand &c) {
        if (auto *w = FormRegistry::get<TForm_kala>(QStringLiteral("Form_kala")))
            w->open(c.warehouse.toInt(), c.caption);
    });
    FormRegistry::registerForm(QStringLiteral("Form_operation"), [] {
        auto *w = new TForm_operation;
        InstallLineEntryAids(w); // look-ups, the offered price, live amounts
        WireStockConfirmation(w);
        return w;
    });
    // Stock documents: the item's name ends in the warehouse and the type.
    for (const char *family : {MenuFamily::ReceiptDocument, MenuFamily::IssueDocument})
        MenuCommands::registerFamily(QLatin1String(family), [](const GeneratedCommand &c) {
            if (auto *w = FormRegistry::get<TForm_operation>(QStringLiteral("Form_operation")))
                w->openFor(c.warehouse.toInt(), c.type.toInt(), c.caption);
        });
    FormRegistry::registerForm(QStringLiteral("Form_order"), [] { return new TForm_order; });
    MenuCommands::registerFamily(MenuFamily::PurchaseRequest, [](const GeneratedCommand &c) {
        if (auto *w = FormRegistry::get<TForm_order>(QStringLiteral("Form_order")))
            w->open(c.warehouse.toInt(), c.caption);
    });
    FormRegistry::registerForm(QStringLiteral("Form_price_standard_kala"),
                               [] { return new TForm_price_standard_kala; });
    MenuCommands::registerFamily(MenuFamily::SalePrices, [](const GeneratedCommand &c) {
        if (auto *w = FormRegistry::get<TForm_price_standard_kala>(QStringLiteral("Form_price_standard_kala")))
            w->open(c.warehouse.toInt(), c.caption);
    });
    FormRegistry::registerForm(QStringLiteral("Form_formulmahsool"), [] { return new TForm_formulmahsool; });
    MenuCommands::registerFamily(MenuFamily::ProductFormula, [](const GeneratedCommand &c) {
        if (auto *w = FormRegistry::get<TForm_formulmahsool>(QStringLiteral("Form_formulmahsool")))
            w->open(c.warehouse.toInt(), c.caption);
    });
    MenuCommands::registerFamily(MenuFamily::InOutSettings, [](const GeneratedCommand &c) {
        if (auto *w = FormRegistry::get<TForm_inout_setting>(QStringLiteral("Form_inout_setting")))
            w->open(c.warehouse.toInt(), c.caption);
    });

    // Stock reports: the stock list and card, the combined reports, the
    // movement summaries, the stock-card summary and the price-list import.
    FormRegistry::registerForm(QStringLiteral("Form_list_kala"), [] { return new TForm_list_kala; });
    FormRegistry::registerForm(QStringLiteral("Form_kartex"), [] { return new TForm_kartex; });
    FormRegistry::registerForm(QStringLiteral("Form_report_talphighi_anbar"),
                               [] { return new TForm_report_talphighi_anbar; });
    FormRegistry::registerForm(QStringLiteral("Form_report_talphighi_1_inout"),
                               [] { return new TForm_report_talphighi_1_inout; });
    FormRegistry::registerForm(QStringLiteral("Form_report_talphighi_kala"),
                               [] { return new TForm_report_talphighi_kala; });
    FormRegistry::registerForm(QStringLiteral("FormKalaInoutDarTafsil"), [] { return new TFormKalaInoutDarTafsil; });
    FormRegistry::registerForm(QStringLiteral("FormKalaInoutDarmonth"), [] { return new TFormKalaInoutDarmonth; });
    FormRegistry::registerForm(QStringLiteral("FormControlVisitor"), [] { return new TFormControlVisitor; });
    FormRegistry::registerForm(QStringLiteral("FormKolasehKartex"), [] { return new TFormKolasehKartex; });
    FormRegistry::registerForm(QStringLiteral("FormPelmoz"), [] { return new TFormPelmoz; });
    const QList<std::pair<const char *, const char *>> reports{
        {MenuFamily::ItemList, "Form_list_kala"},
        {MenuFamily::CombinedInOut, "Form_report_talphighi_anbar"},
        {MenuFamily::CombinedOneKind, "Form_report_talphighi_1_inout"},
        {MenuFamily::CombinedItems, "Form_report_talphighi_kala"},
        {MenuFamily::PeriodicPerDetail, "FormKalaInoutDarTafsil"},
        {MenuFamily::Periodic, "FormKalaInoutDarmonth"},
        {MenuFamily::ThreeColumnControl, "FormControlVisitor"}};
    for (const auto &[family, form] : reports) {
        const QString name = QString::fromLatin1(form);
        MenuCommands::registerFamily(QString::fromLatin1(family), [name](const GeneratedCommand &c) {
            if (auto *w = FormRegistry::get<StockWindow>(name))
                w->open(c.warehouse.toInt(), c.caption);
        });
    }
    for (const char *family : {MenuFamily::CardSummary, MenuFamily::CardSummaryValues}) {
        const bool values = QLatin1String(family) == QLatin1String(MenuFamily::CardSummaryValues);
        MenuCommands::registerFamily(QString::fromLatin1(family), [values](const GeneratedCommand &c) {
            if (auto *w = FormRegistry::get<TFormKolasehKartex>(QStringLiteral("FormKolasehKartex")))
                w->openVariant(c.warehouse.toInt(), c.caption, values);
        });
    }
    // Valuation of the warehouse's issues and the undo of its latest run.
    MenuCommands::registerFamily(MenuFamily::Valuation, [](const GeneratedCommand &c) {
        if (auto *w = FormRegistry::get<TForm_ghaymat_gozri>(QStringLiteral("Form_ghaymat_gozri")))
            w->open(c.warehouse.toInt(), c.caption);
    });
    MenuCommands::registerFamily(MenuFamily::ValuationUndo, [](const GeneratedCommand &c) {
        if (auto *w = FormRegistry::get<TFormBarghasht_ghaymat_gozri>(QStringLiteral("FormBarghasht_ghaymat_gozri")))
            w->open(c.warehouse.toInt(), c.caption);
    });
}
