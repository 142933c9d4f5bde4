#pragma once
// The windows of voucher merge, the opening voucher of the next year and the
// detail-account inquiry, offered through the window registry, and the
// voucher search commands of the main window.
//
// Instance names: Form_talfig, Form_sanad_eftetahieh, Form_list_tafsily,
// Form_hesab_moein_for_tafsily.

/// Registers the factories and the commands N95, N132 and N146; main() calls it once.
void RegisterVoucherMergeForms();
