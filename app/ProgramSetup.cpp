/*
 * Prepares the process-wide state the windows rely on: the default locale, the application font
 * and the registrations of the subsystems. main() calls the three functions in that order once the
 * application object exists, and constructs the main window only after the registrations. None of
 * them returns a result.
 */
#include "ProgramSetup.h"

#include "windows/BillingForms.h"
#include "windows/InventoryForms.h"
#include "windows/budgets/BudgetForms.h"
#include "windows/ReportingForms.h"
#include "windows/accounts/LedgerAccountForms.h"
#include "windows/followup/FollowUpForms.h"
#include "windows/persons/PersonSearch.h"
#include "windows/transfer/TransferCommand.h"
#include "windows/control/LedgerControlForms.h"
#include "windows/menu/MainMenu.h"
#include "windows/production/ProductionForms.h"
#include "windows/allocation/AllocationForms.h"
#include "windows/reports/CostReportForms.h"
#include "windows/vouchers/LedgerVoucherForms.h"
#include "windows/vouchers/VoucherMergeForms.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QLocale>

void ApplyProgramLocale()
{
    // The C locale writes Latin digits and no group separators; the widgets
    // stay right to left through the application's layout direction.
    QLocale::setDefault(QLocale::c());
}

void ApplyProgramFont(QApplication &app)
{
    // The order is the preference: with Sahel and DejaVu Sans installed but not Vazirmatn, Sahel
    // is taken. When none is installed, the loop ends without setFont() and the application keeps
    // the font it had.
    const QStringList preferred = {QStringLiteral("Vazirmatn"), QStringLiteral("Sahel"), QStringLiteral("Nazli"),
                                   QStringLiteral("DejaVu Sans")};
    // QFontDatabase needs a living QGuiApplication, so this cannot run before main() has built its
    // application object.
    const QStringList families = QFontDatabase::families();
    for (const QString &f : preferred) {
        if (families.contains(f)) {
            QFont font(f);
            font.setPixelSize(15);
            app.setFont(font);
            return;
        }
    }
}

void RegisterProgramWindows()
{
    RegisterCoreMenuCommands();
    RegisterLedgerAccountForms();
    RegisterLedgerVoucherForms();
    RegisterLedgerControlForms();
    RegisterVoucherMergeForms();
    RegisterReportingForms();
    RegisterInventoryForms();
    RegisterBudgetForms();
    RegisterFollowUpForms();
    RegisterPersonsWindows();
    RegisterTransferHook();
    RegisterBillingForms();
    RegisterProductionForms();
    RegisterAllocationForms();
    RegisterCostReportForms();
}
