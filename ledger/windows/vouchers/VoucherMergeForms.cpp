/*
 * Gives the window registry one factory lambda for each form name, then adds the voucher search
 * commands. The lambda makes its window with new when it is called, so registering builds no
 * window, and each call gives a fresh one.
 */
#include "windows/vouchers/VoucherMergeForms.h"

#include "windows/FormRegistry.h"
#include "windows/inquiry/Unit_hesab_moein_for_tafsily.h"
#include "windows/inquiry/Unit_list_tafsily.h"
#include "windows/vouchers/Unit_sanad_eftetahieh.h"
#include "windows/vouchers/Unit_talfig.h"
#include "windows/vouchers/VoucherSearchPanels.h"

void RegisterVoucherMergeForms()
{
    FormRegistry::registerForm(QStringLiteral("Form_talfig"), [] { return new TForm_talfig; });
    FormRegistry::registerForm(QStringLiteral("Form_sanad_eftetahieh"), [] { return new TForm_sanad_eftetahieh; });
    FormRegistry::registerForm(QStringLiteral("Form_list_tafsily"), [] { return new TForm_list_tafsily; });
    FormRegistry::registerForm(QStringLiteral("Form_hesab_moein_for_tafsily"),
                               [] { return new TForm_hesab_moein_for_tafsily; });
    RegisterVoucherSearchCommands();
}
