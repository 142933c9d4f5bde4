#pragma once
// The voucher windows, offered to the main menu through the window registry:
// Form_new_sanad (voucher entry; ShowVoucher), Form_type_sanad (voucher
// types), form_list_asnad_koli (numbering list).

/// Registers the factories; main() calls it once.
void RegisterLedgerVoucherForms();
