#pragma once
// The windows of the ledger reports, offered to the main menu through the
// window registry and its commands.
//
// Instance names: Form_teraze_kol (menu items N85 "تراز کل" and N86
// "تراز معين" open it in their mode), Form_teraze_tafsily, Form_print_hesab,
// Form_kart_moin, Form_kart_tafzil, Form_kolase_gozaresh_kol (N82); the legal
// books' panel and prints (N113, N115) and the balance correction (N112); and
// the account inquiry's windows (RegisterAccountInquiryForms), whose lines
// window prints its account card through Form_print_hesab.

/// Registers all of the above; main() calls it once.
void RegisterReportingForms();
