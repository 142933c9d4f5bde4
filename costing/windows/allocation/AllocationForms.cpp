/*
 * Connects the main window's year-budget commands to the allocation and to the windows that show
 * its results. Registration only stores factories and handlers; windows are created and figures
 * computed when a command asks for them. The table command computes first and opens its window
 * only afterwards, on the same shared table.
 */
#include "AllocationForms.h"

#include "CostPriceTexts.h"
#include "Session.h"
#include "Unit_bank_hesabdari.h"
#include "Unit_price_kala.h"
#include "Unit_price_vagei_va_bodjeh.h"
#include "windows/Unit_tashim_sarbar.h"
#include "allocation/AllocationTables.h"
#include "ui/MessageService.h"
#include "windows/FormRegistry.h"
#include "windows/menu/MenuCommands.h"

namespace {

/// N24: the year's budget allocation and its table "تسهيم يک طرفه".
void allocationTable()
{
    Allocation::Views views;
    // The allocation gets a pointer to the shared qj3, which is the table handed to the window
    // below.
    views.table = &Allocation::tables().qj3;
    // When the action reports failure, the window stays closed rather than showing an incomplete
    // table.
    if (!runAction([&] {
            Allocation::AllocateOverheadForYearBudget(bank()->connection(), GetFiscalYear(),
                                                      Allocation::YearCommand::AllocationTable, views);
        }))
        return;
    if (auto *w = FormRegistry::get<TForm_tashim_sarbar>(QStringLiteral("Form_tashim_sarbar")))
        w->openFor(&Allocation::tables().qj3, CostPriceText::AllocationReportTitle, QStringLiteral("0"));
}

} // namespace

void RegisterAllocationForms()
{
    // The registered name must match the one used in the FormRegistry::get call for this window.
    FormRegistry::registerForm(QStringLiteral("Form_price_kala"), [] { return new TForm_price_kala; });
    FormRegistry::registerForm(QStringLiteral("Form_price_vagei_va_bodjeh"),
                               [] { return new TForm_price_vagei_va_bodjeh; });
    MenuCommands::registerCommand(MenuId::BudgetAllocationTable, [](const MenuCommandContext &) { allocationTable(); });
    MenuCommands::registerCommand(MenuId::BudgetedProductCost, [](const MenuCommandContext &) {
        if (auto *w = FormRegistry::get<TForm_price_kala>(QStringLiteral("Form_price_kala")))
            w->openForYearBudget();
    });
}
