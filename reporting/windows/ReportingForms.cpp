/*
 * Registers a factory for each ledger report window under its instance name, then calls the
 * registration of the neighbouring groups of forms. Two menu commands open the trial balance, both
 * through one helper that fetches the shared window and gives it its caption and mode.
 */
#include "ReportingForms.h"

#include "windows/FormRegistry.h"
#include "ReportingTexts.h"
#include "SearchForms.h"
#include "LegalBooksPanel.h"
#include "Unit_kart_moin.h"
#include "Unit_kolase_gozaresh_kol.h"
#include "Unit_kart_tafzil.h"
#include "Unit_print_hesab.h"
#include "Unit_teraze_kol.h"
#include "Unit_teraze_tafsily.h"
#include "windows/inquiry/AccountInquiryForms.h"
#include "windows/menu/MenuCommands.h"
#include "statements/StatementForms.h"

namespace {

void showTrialBalance(const QString &caption, const QString &mode)
{
    auto *form = FormRegistry::get<TForm_teraze_kol>(QStringLiteral("Form_teraze_kol"));
    if (!form)
        return;
    // Both commands fetch the same instance name, so caption and mode are set at each opening; a
    // window left open by the other command would otherwise keep its settings.
    form->setMode(caption, mode);
    form->show();
    // For a window that is already visible show() changes nothing; these two calls bring it to the
    // front.
    form->raise();
    form->activateWindow();
}

} // namespace

void RegisterReportingForms()
{
    FormRegistry::registerForm(QStringLiteral("Form_teraze_kol"), [] { return new TForm_teraze_kol; });
    FormRegistry::registerForm(QStringLiteral("Form_teraze_tafsily"), [] { return new TForm_teraze_tafsily; });
    FormRegistry::registerForm(QStringLiteral("Form_print_hesab"), [] { return new TForm_print_hesab; });
    FormRegistry::registerForm(QStringLiteral("Form_kart_moin"), [] { return new TForm_kart_moin; });
    FormRegistry::registerForm(QStringLiteral("Form_kart_tafzil"), [] { return new TForm_kart_tafzil; });
    FormRegistry::registerForm(QStringLiteral("Form_kolase_gozaresh_kol"),
                               [] { return new TForm_kolase_gozaresh_kol; });
    RegisterLegalBooksCommands();
    RegisterAccountInquiryForms();
    RegisterStatementForms();
    RegisterSearchForms();
    // Passes the function itself, so the inquiry windows can print a card without knowing the
    // class of the print window.
    SetPrintAccountCard(&PrintAccountCard);
    // The trial balance opens in the mode of the item (or toolbar button)
    // used: "1" general accounts, "2" subsidiary accounts.
    MenuCommands::registerCommand(MenuId::GeneralTrialBalance, [](const MenuCommandContext &) {
        showTrialBalance(ReportingTexts::TitleTrazKol, QStringLiteral("1"));
    });
    MenuCommands::registerCommand(MenuId::SubsidiaryTrialBalance, [](const MenuCommandContext &) {
        showTrialBalance(ReportingTexts::TitleTrazMoein, QStringLiteral("2"));
    });
}
