#include "windows/rights/FormAccess.h"

#include <QVariant>
#include <QWidget>

QString FormCode(QWidget *form, const QString &variant, const QString &variantCaption)
{
    const QVariant kept = form->property("formCode");
    if (kept.isValid() && !kept.toString().isEmpty())
        return kept.toString();
    const QString code = RegisterForm(form->objectName() + variant,
                                      variantCaption.isEmpty() ? form->windowTitle() : variantCaption);
    form->setProperty("formCode", code);
    return code;
}

bool CheckAccess(QWidget *form, const QString &operationName, const QString &operationCaption)
{
    return CheckAccess(FormCode(form), operationName, operationCaption);
}
