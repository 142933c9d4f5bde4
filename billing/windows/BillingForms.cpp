#include "BillingForms.h"

#include "BillingWindows.h"
#include "Session.h"
#include "UnitAmval.h"
#include "UnitAmvalList.h"
#include "Unit_Dunkaro.h"
#include "Unit_DunkaroSetting.h"
#include "assets/Depreciation.h"
#include "invoices/Unit_Factor.h"
#include "invoices/Unit_FactorReport.h"
#include "invoices/Unit_FactorSetting.h"
#include "ui/MessageService.h"
#include "windows/FormRegistry.h"
#include "windows/menu/MenuCommands.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QProgressBar>

namespace {

// The depreciation run of the assets menu, its progress on the main
// window's gauge.
void runDepreciation(QWidget *owner)
{
    QProgressBar *gauge = owner ? owner->window()->findChild<QProgressBar *>(QStringLiteral("sGauge1")) : nullptr;
    runAction([&] {
        Depreciation::run(BillingWindows::db(), GetFiscalYear(), GetToday(), [gauge](int position, int count) {
            if (!gauge)
                return;
            gauge->setRange(0, count);
            gauge->setValue(position);
            gauge->show();
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    });
    if (gauge)
        gauge->hide();
}

} // namespace

void RegisterBillingForms()
{
    FormRegistry::registerForm(QStringLiteral("FormDunkaro"), [] { return new TFormDunkaro; });
    FormRegistry::registerForm(QStringLiteral("FormDunkaroSetting"), [] { return new TFormDunkaroSetting; });
    FormRegistry::registerForm(QStringLiteral("FormAmval"), [] { return new TFormAmval; });
    FormRegistry::registerForm(QStringLiteral("FormAmvalList"), [] { return new TFormAmvalList; });
    MenuCommands::registerCommand(QStringLiteral("N158"), [](const MenuCommandContext &c) { runDepreciation(c.owner); });
    FormRegistry::registerForm(QStringLiteral("FormFactor"), [] { return new TFormFactor; });
    FormRegistry::registerForm(QStringLiteral("FormFactorSetting"), [] { return new TFormFactorSetting; });
    FormRegistry::registerForm(QStringLiteral("FormFactorReportTalfighi"), [] { return new TFormFactorReportTalfighi; });
    FormRegistry::registerForm(QStringLiteral("FormlistFactorReport"), [] { return new TFormlistFactorReport; });
    // The sales invoice: the warehouse and sale-type boxes are filled
    // before the window shows.
    MenuCommands::registerCommand(QStringLiteral("N125"), [](const MenuCommandContext &) {
        auto *invoice = FormRegistry::get<TFormFactor>(QStringLiteral("FormFactor"));
        if (!invoice)
            return;
        invoice->fillBoxes();
        invoice->show();
        invoice->raise();
        invoice->activateWindow();
    });
}
