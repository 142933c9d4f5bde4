/*
 * Gives the window registry a factory for each voucher window, so registering builds no window;
 * each lambda creates a new one without a parent when called.
 */
#include "windows/vouchers/LedgerVoucherForms.h"

#include "windows/FormRegistry.h"
#include "windows/vouchers/Unit_list_asnad_koli.h"
#include "windows/vouchers/Unit_new_sanad.h"
#include "windows/vouchers/Unit_type_sanad.h"

void RegisterLedgerVoucherForms()
{
    FormRegistry::registerForm(QStringLiteral("Form_new_sanad"), [] { return new TForm_new_sanad; });
    FormRegistry::registerForm(QStringLiteral("Form_type_sanad"), [] { return new TForm_type_sanad; });
    FormRegistry::registerForm(QStringLiteral("form_list_asnad_koli"), [] { return new Tform_list_asnad_koli; });
}
