#pragma once
// The control, review and final-registration windows of the ledger, offered
// to the main menu through the window registry.
//
// Instance names: Form_control_asnad_movaghat (opened by the voucher window
// through ShowVoucherControl), Form_residegi_asnad (ShowVoucherReview; the
// menu items N62 "R" and N73 "N"), Form_sabte_ghatei_asnad (N63).

/// Registers the factories of the windows and the commands of the menu
/// items N62 and N73; main() calls it once.
void RegisterLedgerControlForms();
