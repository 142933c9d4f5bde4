/*
 * Binds the billing windows and their menu commands to the program's registries.
 * RegisterBillingForms stores a factory under the name of each form and a handler under menu ids;
 * a handler later asks the registry for its window by that same name, loads what the window needs
 * and then shows it. The depreciation command opens no window of its own and reports its progress
 * on the main window. Database, fiscal year and user are read when a command runs, not when it is
 * registered.
 */
#include "BillingForms.h"

#include "BillingWindows.h"
#include "Session.h"
#include "UnitAmval.h"
#include "UnitAmvalList.h"
#include "Unit_Dunkaro.h"
#include "Unit_DunkaroSetting.h"
#include "assets/Depreciation.h"
#include "treasury/TreasuryDocuments.h"
#include "treasury/Unit_gozaresh_nagdinegi.h"
#include "treasury/Unit_rize_daryafti.h"
#include "treasury/Unitdaryaft.h"
#include "treasury/Unitpardakht.h"
#include "invoices/Unit_Factor.h"
#include "invoices/Unit_FactorReport.h"
#include "invoices/Unit_FactorSetting.h"
#include "ui/MessageService.h"
#include "windows/FormRegistry.h"
#include "windows/Unit_main_hesabdari.h"
#include "windows/menu/MenuCommands.h"
#include "weighbridge/Unit_Baskool.h"
#include "weighbridge/Unit_BaskooltDarTafsil.h"
#include "weighbridge/Unit_ReportBaskool.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QProgressBar>

namespace {

// The depreciation run of the assets menu, its progress on the main
// window's gauge.
void runDepreciation(QWidget *owner)
{
    // Without an owner, or when its top-level window is not the main form, the gauge stays null
    // and the depreciation still runs, only without showing progress.
    const auto *main = owner ? qobject_cast<const TForm_main *>(owner->window()) : nullptr;
    QProgressBar *gauge = main ? main->sGauge1() : nullptr;
    runAction([&] {
        Depreciation::run(BillingWindows::db(), GetFiscalYear(), GetToday(), [gauge](int position, int count) {
            if (!gauge)
                return;
            // The range is set before the value because QProgressBar ignores a value outside its
            // range. With a count of 40, position 10 shows as 25%.
            gauge->setRange(0, count);
            gauge->setValue(position);
            gauge->show();
            // The run occupies the GUI thread, so the gauge repaints only if events are processed
            // here. User input is held back until later, which keeps a click from starting another
            // command in the middle of the run.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    });
    if (gauge)
        gauge->hide();
}

// The receipt or payment window with the year's bank accounts in its boxes.
template <class Window> void showTreasuryDocument(const QString &form, Treasury::Kind kind)
{
    // The form name and the Window type must be a pair registered in RegisterBillingForms.
    auto *w = FormRegistry::get<Window>(form);
    if (!w)
        return;
    // The accounts are fetched at every opening, so the boxes follow the fiscal year then in
    // effect.
    runAction([&] {
        w->setBankAccounts(
            Treasury::Documents(BillingWindows::db(), kind, GetFiscalYear(), GetUserCode()).bankAccounts());
    });
    w->show();
    // A window that is already open may lie behind others, and show() alone would not bring it
    // forward.
    w->raise();
    w->activateWindow();
}

} // namespace

void RegisterBillingForms()
{
    FormRegistry::registerForm(QStringLiteral("FormDunkaro"), [] { return new TFormDunkaro; });
    FormRegistry::registerForm(QStringLiteral("FormDunkaroSetting"), [] { return new TFormDunkaroSetting; });
    FormRegistry::registerForm(QStringLiteral("FormAmval"), [] { return new TFormAmval; });
    FormRegistry::registerForm(QStringLiteral("FormAmvalList"), [] { return new TFormAmvalList; });
    MenuCommands::registerCommand(MenuId::Depreciation, [](const MenuCommandContext &c) { runDepreciation(c.owner); });
    FormRegistry::registerForm(QStringLiteral("Formdaryaft"), [] { return new TFormdaryaft; });
    FormRegistry::registerForm(QStringLiteral("Formpardakht"), [] { return new TFormpardakht; });
    FormRegistry::registerForm(QStringLiteral("Form_gozaresh_nagdinegi"), [] { return new TForm_gozaresh_nagdinegi; });
    FormRegistry::registerForm(QStringLiteral("Form_rize_daryafti"), [] { return new TForm_rize_daryafti; });
    MenuCommands::registerCommand(MenuId::TreasuryReceipt, [](const MenuCommandContext &) {
        showTreasuryDocument<TFormdaryaft>(QStringLiteral("Formdaryaft"), Treasury::Kind::Receipt);
    });
    MenuCommands::registerCommand(MenuId::TreasuryPayment, [](const MenuCommandContext &) {
        showTreasuryDocument<TFormpardakht>(QStringLiteral("Formpardakht"), Treasury::Kind::Payment);
    });
    // The order carries meaning: an entry's position plus one is the kind passed to setKind, so a
    // new or moved entry changes what the other commands open.
    const char *const lists[] = {MenuId::ReceiptDetails, MenuId::PaymentDetails, MenuId::FundsInTransit,
                                 MenuId::PayableDocuments, MenuId::DocumentsInCollection};
    // Kinds count from 1 and the array from 0: kind 3 is bound to lists[2], FundsInTransit. The
    // handler captures the kind by value, since it outlives the loop variable.
    for (int kind = 1; kind <= 5; ++kind)
        MenuCommands::registerCommand(lists[kind - 1], [kind](const MenuCommandContext &) {
            if (auto *lists = FormRegistry::get<TForm_rize_daryafti>(QStringLiteral("Form_rize_daryafti"))) {
                // One form serves all five commands, so the kind has to be set before the modal
                // window opens.
                lists->setKind(kind);
                lists->execModal();
            }
        });
    FormRegistry::registerForm(QStringLiteral("FormBaskool"), [] { return new TFormBaskool; });
    FormRegistry::registerForm(QStringLiteral("FormReportBaskool"), [] { return new TFormReportBaskool; });
    FormRegistry::registerForm(QStringLiteral("FormBaskooltDarTafsil"), [] { return new TFormBaskooltDarTafsil; });
    MenuCommands::registerCommand(MenuId::WeighbridgeTicket, [](const MenuCommandContext &) {
        if (auto *w = FormRegistry::get<TFormBaskool>(QStringLiteral("FormBaskool")))
            w->open();
    });
    MenuCommands::registerCommand(MenuId::WeighingReport, [](const MenuCommandContext &) {
        if (auto *w = FormRegistry::get<TFormReportBaskool>(QStringLiteral("FormReportBaskool"))) {
            // The operators are filled in again on each command, before the window is shown.
            w->fillOperators();
            w->show();
            w->raise();
            w->activateWindow();
        }
    });
    FormRegistry::registerForm(QStringLiteral("FormFactor"), [] { return new TFormFactor; });
    FormRegistry::registerForm(QStringLiteral("FormFactorSetting"), [] { return new TFormFactorSetting; });
    FormRegistry::registerForm(QStringLiteral("FormFactorReportTalfighi"),
                               [] { return new TFormFactorReportTalfighi; });
    FormRegistry::registerForm(QStringLiteral("FormlistFactorReport"), [] { return new TFormlistFactorReport; });
    // The sales invoice: the warehouse and sale-type boxes are filled
    // before the window shows.
    MenuCommands::registerCommand(MenuId::SalesInvoice, [](const MenuCommandContext &) {
        auto *invoice = FormRegistry::get<TFormFactor>(QStringLiteral("FormFactor"));
        if (!invoice)
            return;
        invoice->fillBoxes();
        invoice->show();
        invoice->raise();
        invoice->activateWindow();
    });
}
