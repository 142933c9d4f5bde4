/*
 * Hooks the statement windows into the form registry and the menu; registration itself builds no
 * window, since each entry is a lambda that makes one when called.
 */
#include "StatementForms.h"

#include "Unit_bank_hesabdari.h"
#include "Unit_list_sorathaye_mali.h"
#include "Unit_riz_sorat_mali.h"
#include "Unit_sorat_mali.h"
#include "ui/MessageService.h"
#include "windows/FormRegistry.h"
#include "windows/menu/MenuCommands.h"

namespace {

void showNew(QWidget *form)
{
    form->show();
    form->raise();
    form->activateWindow();
}

} // namespace

void RegisterStatementForms()
{
    FormRegistry::registerForm(QStringLiteral("Form_sorat_mali"), [] { return new TForm_sorat_mali; });
    MenuCommands::registerCommand(MenuId::StatementList, [](const MenuCommandContext &) {
        runAction([] { showNew(new TForm_list_sorathaye_mali); });
    });
    MenuCommands::registerCommand(MenuId::StatementFormulas, [](const MenuCommandContext &) {
        runAction([] {
            auto *form = new TForm_riz_sorat_mali;
            // A window never shown is never closed, so its delete-on-close setting cannot free it;
            // a failed fill deletes it here and passes the error on.
            try {
                form->fillStatements();
            } catch (...) {
                delete form;
                throw;
            }
            showNew(form);
        });
    });
}
