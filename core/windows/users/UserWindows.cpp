/*
 * Ties four form names to functions that create the matching window. Registering builds no window;
 * each call of such a function returns a new one without a parent, so its caller must take care of
 * it.
 */
#include "windows/users/UserWindows.h"

#include "windows/FormRegistry.h"
#include "windows/users/Unit_accessGrade.h"
#include "windows/users/Unit_active_user.h"
#include "windows/users/Unit_operator.h"
#include "windows/users/Unit_pasword_change.h"

void RegisterUserWindows()
{
    FormRegistry::registerForm(QStringLiteral("Form_operator"), [] { return new TForm_operator; });
    FormRegistry::registerForm(QStringLiteral("form_accessGrade"), [] { return new Tform_accessGrade; });
    FormRegistry::registerForm(QStringLiteral("Form_pasword_change"), [] { return new TForm_pasword_change; });
    FormRegistry::registerForm(QStringLiteral("Form_active_user"), [] { return new TForm_active_user; });
}
