#pragma once
// The chart-of-accounts windows of the ledger, offered to the main menu
// through the window registry.
//
// Instance names: Form_sarfasle_kol, Form_sarfasle_moein,
// form_tafsily_group, Form_fehreste_hesabhaye_tafsily, Form_serch,
// Form_rize_yek_sanad.

/// Registers the factories of the windows above and the main menu's
/// detail-account list (N69); main() calls it once.
void RegisterLedgerAccountForms();
