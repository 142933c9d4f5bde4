/*
 * Registers factories for the search, account analysis and day-count windows, and one command that
 * serves a whole family of day-count menu entries. The command reads the report code from the
 * entry's argument and opens the shared day-count window for it.
 */
#include "SearchForms.h"

#include "Unit_analiz_hesabha.h"
#include "Unit_calenderReport.h"
#include "Unit_list_moshahedeh_etelaate.h"
#include "Unit_moshahedeh_etelaate.h"
#include "windows/FormRegistry.h"
#include "windows/menu/MenuCommands.h"

void RegisterSearchForms()
{
    FormRegistry::registerForm(QStringLiteral("Form_moshahedeh_etelaate"),
                               [] { return new TForm_moshahedeh_etelaate; });
    FormRegistry::registerForm(QStringLiteral("Form_list_moshahedeh_etelaate"),
                               [] { return new TForm_list_moshahedeh_etelaate; });
    FormRegistry::registerForm(QStringLiteral("Form_analiz_hesabha"), [] { return new TForm_analiz_hesabha; });
    FormRegistry::registerForm(QStringLiteral("Form_calenderReport"), [] { return new TForm_calenderReport; });
    FormRegistry::registerForm(QStringLiteral("Form_subcalenderReport"), [] { return new TForm_subcalenderReport; });
    FormRegistry::registerForm(QStringLiteral("Form_calander"), [] { return new TForm_calander; });
    // A day-count item or button: the report code follows the family prefix.
    MenuCommands::registerFamily(MenuFamily::DayCountReport, [](const GeneratedCommand &c) {
        bool ok = false;
        const int code = c.argument.toInt(&ok);
        // An argument that is not a whole number opens nothing: "7" gives code 7, "7a" is ignored.
        if (!ok)
            return;
        auto *form = FormRegistry::get<TForm_calander>(QStringLiteral("Form_calander"));
        if (!form)
            return;
        // Comes before show(): open() only notes the report and marks it pending, and the window's
        // activated() computes it. Shown first, the window could come up still on the previous
        // report.
        form->open(code, c.caption);
        form->show();
        form->raise();
        form->activateWindow();
    });
}
