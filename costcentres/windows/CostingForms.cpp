/*
 * Makes the cost-centre windows known to the program by name and ties two menu commands to them.
 * The registry receives functions that create a window, so registering builds none; a command
 * fetches its window by the same name and opens it.
 */
#include "CostingForms.h"

#include "CostDataModule.h"
#include "CostTexts.h"
#include "Unit_edit_mabani_tashim_sarbar.h"
#include "Unit_sabt_magadir_tashim_sarbar.h"
#include "Unit_tashim_sarbar.h"
#include "windows/FormRegistry.h"
#include "windows/menu/MenuCommands.h"

void RegisterCostingForms()
{
    // Adds the hook that gives j1 and j4 their look-ups, which the windows registered below
    // display.
    CostDataModule::install();
    FormRegistry::registerForm(QStringLiteral("Form_edit_mabani_tashim_sarbar"),
                               [] { return new TForm_edit_mabani_tashim_sarbar; });
    FormRegistry::registerForm(QStringLiteral("Form_sabt_magadir_tashim_sarbar"),
                               [] { return new TForm_sabt_magadir_tashim_sarbar; });
    FormRegistry::registerForm(QStringLiteral("Form_tashim_sarbar"), [] { return new TForm_tashim_sarbar; });

    // The year's centres, modally.
    MenuCommands::registerCommand(MenuId::CostCentres, [](const MenuCommandContext &) {
        // The name must match the registered one; when no window comes back the command does
        // nothing.
        if (auto *w =
                FormRegistry::get<TForm_edit_mabani_tashim_sarbar>(QStringLiteral("Form_edit_mabani_tashim_sarbar")))
            w->openForYear();
    });
    // The year's budgeted allocation quantities, modally.
    MenuCommands::registerCommand(MenuId::OverheadShares, [](const MenuCommandContext &) {
        if (auto *w =
                FormRegistry::get<TForm_sabt_magadir_tashim_sarbar>(QStringLiteral("Form_sabt_magadir_tashim_sarbar")))
            w->openFor(CostText::YearTitle, QStringLiteral("0"), QStringLiteral("1019"));
    });
}
