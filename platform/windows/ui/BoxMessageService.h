#pragma once
// The message service of the program's windows: right-to-left boxes with
// Persian buttons, installed at start.

#include "ui/MessageService.h"

/// Shows message boxes with QMessageBox.
class BoxMessageService : public MessageService {
public:
    void show(Kind kind, const QString &text, const QString &title) override;
    bool ask(const QString &text, const QString &title) override;
    bool askText(const QString &title, const QString &prompt, QString &value, bool secret) override;
};
