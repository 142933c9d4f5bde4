/*
 * Binds the name of each chart-of-accounts window to a lambda that constructs it, and the main
 * menu's detail-account entry to ShowDetailAccounts with a default request.
 */
#include "LedgerAccountForms.h"

#include "windows/FormRegistry.h"
#include "Unit_fehreste_hesabhaye_tafsily.h"
#include "Unit_rize_yek_sanad.h"
#include "Unit_sarfasle_kol.h"
#include "Unit_sarfasle_moein.h"
#include "Unit_serch.h"
#include "Unit_tafsily_group.h"
#include "windows/menu/MenuCommands.h"

void RegisterLedgerAccountForms()
{
    // The names are lookup keys: PickDetailAccount, ShowDetailAccounts and ShowOneVoucher ask the
    // registry for their window by the same literal, so a key changed here has to be changed there
    // too.
    FormRegistry::registerForm(QStringLiteral("Form_sarfasle_kol"), [] { return new TForm_sarfasle_kol; });
    FormRegistry::registerForm(QStringLiteral("Form_sarfasle_moein"), [] { return new TForm_sarfasle_moein; });
    FormRegistry::registerForm(QStringLiteral("form_tafsily_group"), [] { return new Tform_tafsily_group; });
    FormRegistry::registerForm(QStringLiteral("Form_fehreste_hesabhaye_tafsily"),
                               [] { return new TForm_fehreste_hesabhaye_tafsily; });
    FormRegistry::registerForm(QStringLiteral("Form_serch"), [] { return new TForm_serch; });
    FormRegistry::registerForm(QStringLiteral("Form_rize_yek_sanad"), [] { return new TForm_rize_yek_sanad; });

    // The main menu's detail-account list: every group offered, the tag
    // "main", nothing written back.
    MenuCommands::registerCommand(MenuId::DetailAccounts, [](const MenuCommandContext &) { ShowDetailAccounts({}); });
}
