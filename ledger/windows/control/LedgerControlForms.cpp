/*
 * Makes the three windows available by name through factories that build one when it is asked for,
 * and ties two menu commands to the same review window in different modes.
 */
#include "windows/control/LedgerControlForms.h"

#include "windows/FormRegistry.h"
#include "windows/control/Unit_residegi_asnad.h"
#include "windows/control/Unit_sabte_ghatei_asnad.h"
#include "windows/control/unit_control_asnad_movaghat.h"
#include "windows/menu/MenuCommands.h"

void RegisterLedgerControlForms()
{
    FormRegistry::registerForm(QStringLiteral("Form_control_asnad_movaghat"),
                               [] { return new TForm_control_asnad_movaghat; });
    FormRegistry::registerForm(QStringLiteral("Form_residegi_asnad"), [] { return new TForm_residegi_asnad; });
    FormRegistry::registerForm(QStringLiteral("Form_sabte_ghatei_asnad"), [] { return new TForm_sabte_ghatei_asnad; });

    // The review from the main menu: "R" reviews with its two buttons, "N"
    // only shows the vouchers.
    MenuCommands::registerCommand(MenuId::VoucherReview, [](const MenuCommandContext &) {
        ShowVoucherReview(std::nullopt, QStringLiteral("R"));
    });
    MenuCommands::registerCommand(
        MenuId::VoucherView, [](const MenuCommandContext &) { ShowVoucherReview(std::nullopt, QStringLiteral("N")); });
}
