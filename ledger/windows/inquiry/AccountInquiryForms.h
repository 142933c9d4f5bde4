#pragma once
// The windows of the account inquiry, offered through the window registry,
// and the protocols other windows use to reach them.
//
// Instance names: Form_hesab_kol, Form_hesab_moein,
// Form_hesab_tafsily_for_moein, form_hesab_tafsil2y_for_moein,
// form_hesab_tafsil3y_for_moein, Form_mas_doc_for_moein_tafsily.

#include <QString>
#include <functional>

/// Registers the factories of the windows above; main() calls it once
/// (RegisterReportingForms does it too).
void RegisterAccountInquiryForms();

/// ShowAccountLines: opens the voucher lines of one account path with their
/// totals. Empty detail codes end the path. `modal` waits until the window
/// is closed (within the inquiry); the voucher window and the detail-account
/// inquiry open it without waiting.
void ShowAccountLines(const QString &moein, const QString &tafsily1, const QString &tafsily2, const QString &tafsily3,
                      bool modal = false);

/// PrintAccountCard as the lines window calls it: the card of an account
/// path (subsidiary code and five-digit detail code) over the fiscal year,
/// printed at once or shown for the user. The reports library provides it
/// (RegisterReportingForms); until then the two buttons of the lines window
/// do nothing.
using PrintAccountCardFn = std::function<void(const QString &path, bool printAtOnce)>;
void SetPrintAccountCard(PrintAccountCardFn print);
PrintAccountCardFn PrintAccountCardHandler();
