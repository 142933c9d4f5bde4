#pragma once
// The form code a window keeps, and the access checks of its controls
// (see rights/AccessRights.h).

#include "rights/AccessRights.h"

class QWidget;

/// The form code of a window, registering it on first use within the run
/// (the code is kept on the window, as its Hint was). `variant` is appended
/// to the name for windows opened in variants (a warehouse code, a mode):
/// each variant keeps its own code, and the one asked for last becomes the
/// window's current code.
QString FormCode(QWidget *form, const QString &variant = {}, const QString &variantCaption = {});
/// CheckAccess for a control of a window: its objectName and text, under the
/// window's current form code (the variant it was last opened in).
bool CheckAccess(QWidget *form, const QString &operationName, const QString &operationCaption);
