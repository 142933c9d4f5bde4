#include "BillingForms.h"

#include "BillingWindows.h"
#include "Session.h"
#include "UnitAmval.h"
#include "UnitAmvalList.h"
#include "Unit_Dunkaro.h"
#include "Unit_DunkaroSetting.h"
#include "assets/Depreciation.h"
#include "ui/MessageService.h"
#include "windows/FormRegistry.h"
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
    FormRegistry::registerForm(QStringLiteral("FormBaskool"), [] { return new TFormBaskool; });
    FormRegistry::registerForm(QStringLiteral("FormReportBaskool"), [] { return new TFormReportBaskool; });
    FormRegistry::registerForm(QStringLiteral("FormBaskooltDarTafsil"), [] { return new TFormBaskooltDarTafsil; });
    MenuCommands::registerCommand(QStringLiteral("N140"), [](const MenuCommandContext &) {
        if (auto *w = FormRegistry::get<TFormBaskool>(QStringLiteral("FormBaskool")))
            w->open();
    });
    MenuCommands::registerCommand(QStringLiteral("N143"), [](const MenuCommandContext &) {
        if (auto *w = FormRegistry::get<TFormReportBaskool>(QStringLiteral("FormReportBaskool"))) {
            w->fillOperators();
            w->show();
            w->raise();
            w->activateWindow();
        }
    });
}
