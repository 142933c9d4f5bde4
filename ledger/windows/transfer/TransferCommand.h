#pragma once
// The transfer from another installation at login: asked after the access
// check, run over a second connection from "Source.udl" in `folder`, with
// the main window's two gauges, its log in "Source.txt".

#include <QString>

class QWidget;

/// Runs the transfer when the user may (the operation of `accessOwner`, the
/// main window when null) and says yes. Returns true when it ran to its end.
bool ImportFromDifrentDatabase(const QString &folder, QWidget *accessOwner = nullptr);

/// Fills the login's hook with the transfer.
void RegisterTransferHook();
