/*
 * Makes the budget windows reachable by name and from the menu. Registration stores a factory for
 * each window and, for four of them, a menu action that fetches the window by name and calls its
 * opening method. No window is built while registering.
 */
#include "BudgetForms.h"

#include "MaterialUseWindow.h"
#include "Unit_bodjeh.h"
#include "Unit_bodjeh_frosh.h"
#include "Unit_bodjeh_mavad.h"
#include "Unit_formolasion.h"
#include "Unit_mahsoolat_tolidi.h"
#include "Unit_masrafi_mavad_dar_markaz_hazineh.h"
#include "Unit_time_gabele_jazb.h"
#include "budgets/BudgetDataModule.h"
#include "windows/FormRegistry.h"
#include "windows/menu/MenuCommands.h"

namespace {
// The name is the key under which the registry later finds the factory; W is created when the
// factory runs.
template <class W> void form(const char *name)
{
    FormRegistry::registerForm(QLatin1String(name), [] { return new W; });
}

// Looks the window up when the command is chosen, not now, and does nothing if the registry
// returns null. The name must equal the one given to form() for the same class.
template <class W> void command(const char *item, const char *window, void (W::*open)())
{
    // Kept as a QString because the stored action outlives this call.
    const QString name = QLatin1String(window);
    MenuCommands::registerCommand(QLatin1String(item), [name, open](const MenuCommandContext &) {
        if (W *w = FormRegistry::get<W>(name))
            (w->*open)();
    });
}
} // namespace

// The data module is installed before any window or command that could use it is registered.
void RegisterBudgetForms()
{
    BudgetDataModule::install();
    form<TForm_bodjeh>("Form_bodjeh");
    form<TForm_bodjeh_mavad>("Form_bodjeh_mavad");
    form<TForm_mahsoolat_tolidi>("Form_mahsoolat_tolidi");
    form<TForm_time_gabele_jazb>("Form_time_gabele_jazb");
    form<TForm_formolasion>("Form_formolasion");
    form<TForm_masrafi_mavad_dar_markaz_hazineh>("Form_masrafi_mavad_dar_markaz_hazineh");
    form<TForm_report_masrafi_mavad_bodjeh>("Form_report_masrafi_mavad_bodjeh");
    form<TForm_mavad_masrafi_dar_mahsool>("Form_mavad_masrafi_dar_mahsool");
    form<TForm_bodjeh_frosh>("Form_bodjeh_frosh");

    // The commands that set up a window for the year and show it.
    command<TForm_bodjeh>(MenuId::CostCentreBudget, "Form_bodjeh", &TForm_bodjeh::openForBudget);
    command<TForm_bodjeh_mavad>(MenuId::MaterialBudget, "Form_bodjeh_mavad", &TForm_bodjeh_mavad::openForBudget);
    command<TForm_time_gabele_jazb>(MenuId::ProductionBudget, "Form_time_gabele_jazb",
                                    &TForm_time_gabele_jazb::openForBudget);
    command<TForm_bodjeh_frosh>(MenuId::SalesBudget, "Form_bodjeh_frosh", &TForm_bodjeh_frosh::openForBudget);
}
