/*
 * Registers factories for the six account inquiry windows by instance name, opens the voucher
 * lines of one account path, and holds the hook that prints an account card. Windows are passed
 * parameters through their edits and a flag label, so a caller fills these in before the window is
 * shown or loaded. The print hook is kept here so that the lines window can call it without
 * depending on the code that supplies it.
 */
#include "AccountInquiryForms.h"

#include "windows/FormRegistry.h"
#include "Unit_hesab_kol.h"
#include "Unit_hesab_moein.h"
#include "Unit_hesab_tafsil2y_for_moein.h"
#include "Unit_hesab_tafsil3y_for_moein.h"
#include "Unit_hesab_tafsily_for_moein.h"
#include "Unit_mas_doc_for_moein_tafsily.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

namespace {
// The static inside the function is built on first use, so the handler can be set or read at any
// stage of start-up. Until one is set it is empty, and calling an empty std::function throws, so
// callers must test it first.
PrintAccountCardFn &printHandler()
{
    static PrintAccountCardFn fn;
    return fn;
}
} // namespace

void RegisterAccountInquiryForms()
{
    // The name must match the one given to FormRegistry::get letter for letter, including the
    // mixed "Form_" and "form_" prefixes.
    FormRegistry::registerForm(QStringLiteral("Form_hesab_kol"), [] { return new TForm_hesab_kol; });
    FormRegistry::registerForm(QStringLiteral("Form_hesab_moein"), [] { return new TForm_hesab_moein; });
    FormRegistry::registerForm(QStringLiteral("Form_hesab_tafsily_for_moein"),
                               [] { return new TForm_hesab_tafsily_for_moein; });
    FormRegistry::registerForm(QStringLiteral("form_hesab_tafsil2y_for_moein"),
                               [] { return new Tform_hesab_tafsil2y_for_moein; });
    FormRegistry::registerForm(QStringLiteral("form_hesab_tafsil3y_for_moein"),
                               [] { return new Tform_hesab_tafsil3y_for_moein; });
    FormRegistry::registerForm(QStringLiteral("Form_mas_doc_for_moein_tafsily"),
                               [] { return new TForm_mas_doc_for_moein_tafsily; });
}

void ShowAccountLines(const QString &moein, const QString &tafsily1, const QString &tafsily2, const QString &tafsily3,
                      bool modal)
{
    auto *form = FormRegistry::get<TForm_mas_doc_for_moein_tafsily>(QStringLiteral("Form_mas_doc_for_moein_tafsily"));
    if (!form)
        return;
    form->Edit1->setText(moein);
    form->Edit2->setText(tafsily1);
    form->Edit3->setText(tafsily2);
    form->Edit4->setText(tafsily3);
    form->Label4->setText(QStringLiteral("1"));
    // show() on a window already visible sends no show event, so the new path has to be loaded by
    // a direct call.
    if (form->isVisible()) {
        form->load();
        form->raise();
        form->activateWindow();
        return;
    }
    // A window opened from a modal one must be modal too to take input.
    if (modal || QApplication::activeModalWidget()) {
        form->execModal();
        return;
    }
    form->show();
    form->raise();
    form->activateWindow();
}

void SetPrintAccountCard(PrintAccountCardFn print) { printHandler() = std::move(print); }

PrintAccountCardFn PrintAccountCardHandler() { return printHandler(); }
