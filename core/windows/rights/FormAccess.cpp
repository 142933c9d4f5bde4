/*
 * Keeps the access-rights codes of a window in two of its dynamic properties, formCodes as a map
 * by variant and formCode for the current one, so a variant already in the map is not registered
 * again.
 */
#include "windows/rights/FormAccess.h"

#include <QVariant>
#include <QVariantMap>
#include <QWidget>

QString FormCode(QWidget *form, const QString &variant, const QString &variantCaption)
{
    QVariantMap codes = form->property("formCodes").toMap();
    QString code = codes.value(variant).toString();
    if (code.isEmpty()) {
        code =
            RegisterForm(form->objectName() + variant, variantCaption.isEmpty() ? form->windowTitle() : variantCaption);
        codes.insert(variant, code);
        form->setProperty("formCodes", codes);
    }
    form->setProperty("formCode", code);
    return code;
}

bool CheckAccess(QWidget *form, const QString &operationName, const QString &operationCaption)
{
    // A window without a current code is registered on the spot, under its default variant.
    const QString current = form->property("formCode").toString();
    return CheckAccess(current.isEmpty() ? FormCode(form) : current, operationName, operationCaption);
}
