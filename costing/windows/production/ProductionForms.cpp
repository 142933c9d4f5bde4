/*
 * Gives FormRegistry a name and a factory for each production window, so a window is built when
 * its factory is called and not when it is registered.
 */
#include "windows/production/ProductionForms.h"

#include "windows/FormRegistry.h"
#include "windows/production/ProductionReportWindows.h"
#include "windows/production/Unit_AmarTolid.h"
#include "windows/production/Unit_MavadvaredehAmani.h"

// The report windows repeat their registered name as the instance name in their Spec, so a renamed
// window has to be changed in both places. The factories pass no parent, which leaves the new
// window without a Qt owner at that point.
void RegisterProductionForms()
{
    FormRegistry::registerForm(QStringLiteral("FormAmarTolid"), [] { return new TFormAmarTolid; });
    FormRegistry::registerForm(QStringLiteral("FormMavadvaredehAmani"), [] { return new TFormMavadvaredehAmani; });
    FormRegistry::registerForm(QStringLiteral("FormcontrolMavadAmani"), [] { return new TFormcontrolMavadAmani; });
    FormRegistry::registerForm(QStringLiteral("FormMavadMasrafiForTafsil"),
                               [] { return new TFormMavadMasrafiForTafsil; });
    FormRegistry::registerForm(QStringLiteral("FormReportMahsoolatTolidi"),
                               [] { return new TFormReportMahsoolatTolidi; });
    FormRegistry::registerForm(QStringLiteral("FormReportMavadMMasrafiDarMahsoolatTolidi"),
                               [] { return new TFormReportMavadMMasrafiDarMahsoolatTolidi; });
    FormRegistry::registerForm(QStringLiteral("FormReportAmarMavadMMasrafi"),
                               [] { return new TFormReportAmarMavadMMasrafi; });
    FormRegistry::registerForm(QStringLiteral("FormReportAmarTolidat"), [] { return new TFormReportAmarTolidat; });
}
