/*
 * Connects the two follow-up windows to the application by registering a factory for each under a
 * name and three menu commands that open them, so RegisterFollowUpForms() has to run before those
 * commands or names can be used.
 */
#include "windows/followup/FollowUpForms.h"

#include "Settings.h"
#include "windows/FormRegistry.h"
#include "windows/followup/UnitListPaygiriAsnad.h"
#include "windows/followup/Unit_paygiri.h"
#include "windows/menu/MenuCommands.h"

#include <QLineEdit>

void RegisterFollowUpForms()
{
    // The names given here must match the strings passed to FormRegistry::get() when the windows
    // are opened.
    FormRegistry::registerForm(QStringLiteral("Form_paygiri"), [] { return new TForm_paygiri; });
    FormRegistry::registerForm(QStringLiteral("FormListPaygiriAsnad"), [] { return new TFormListPaygiriAsnad; });

    MenuCommands::registerCommand(MenuId::FollowUpList, [](const MenuCommandContext &) {
        auto *form = FormRegistry::get<TForm_paygiri>(QStringLiteral("Form_paygiri"));
        if (!form)
            return;
        // Each opening puts the configured subsidiary accounts back in the field, replacing what
        // was typed there before.
        form->sEdit1->setText(Settings::current().text(QStringLiteral("paygiri")));
        form->show();
        form->raise();
        form->activateWindow();
    });
    MenuCommands::registerCommand(MenuId::PayableFollowUps, [](const MenuCommandContext &) {
        ShowDocumentFollowUp(QStringLiteral("لیست پیگیری اسناد پرداختنی"), QStringLiteral("Pardakhtani"),
                             Settings::current().text(QStringLiteral("asnadPardakht")));
    });
    MenuCommands::registerCommand(MenuId::ReceivableFollowUps, [](const MenuCommandContext &) {
        ShowDocumentFollowUp(QStringLiteral("لیست پیگیری اسناد دریافتنی"), QStringLiteral("Daryaftani"),
                             Settings::current().text(QStringLiteral("asnadDaryaft")));
    });
}
