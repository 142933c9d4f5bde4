/*
 * Builds each box on the stack over the active window and runs it modally, so a call returns only
 * once the user has answered. Messages and questions share a fallback title, while the text prompt
 * shows its title as given. Answers come back as a bool, and typed text through the caller's own
 * string.
 */
#include "windows/ui/BoxMessageService.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace {
QString defaultTitle()
{
    const QString t = QApplication::applicationDisplayName();
    return t.isEmpty() ? QStringLiteral("لودرین") : t;
}
} // namespace

void BoxMessageService::show(Kind kind, const QString &text, const QString &title)
{
    QMessageBox box(QApplication::activeWindow());
    box.setLayoutDirection(Qt::RightToLeft);
    box.setWindowTitle(title.isEmpty() ? defaultTitle() : title);
    box.setText(text);
    switch (kind) {
    case Kind::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case Kind::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case Kind::Question:
        box.setIcon(QMessageBox::Question);
        break;
    default:
        box.setIcon(QMessageBox::Information);
        break;
    }
    QPushButton *ok = box.addButton(QStringLiteral("تایید"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.exec();
}

bool BoxMessageService::ask(const QString &text, const QString &title)
{
    QMessageBox box(QApplication::activeWindow());
    box.setLayoutDirection(Qt::RightToLeft);
    box.setWindowTitle(title.isEmpty() ? defaultTitle() : title);
    box.setIcon(QMessageBox::Question);
    box.setText(text);
    QPushButton *yes = box.addButton(QStringLiteral("بله"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(QStringLiteral("خیر"), QMessageBox::NoRole);
    // No is both the default and the escape button, so a stray Enter, Escape or closing the box
    // counts as a refusal.
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
    // With custom buttons the result of exec() is opaque, so the answer is read from the button
    // clicked.
    return box.clickedButton() == yes;
}

bool BoxMessageService::askText(const QString &title, const QString &prompt, QString &value, bool secret)
{
    QInputDialog dlg(QApplication::activeWindow());
    dlg.setLayoutDirection(Qt::RightToLeft);
    dlg.setWindowTitle(title);
    dlg.setLabelText(prompt);
    dlg.setTextValue(value);
    dlg.setTextEchoMode(secret ? QLineEdit::Password : QLineEdit::Normal);
    dlg.setOkButtonText(QStringLiteral("تایید"));
    dlg.setCancelButtonText(QStringLiteral("انصراف"));
    if (dlg.exec() != QDialog::Accepted)
        return false;
    // Written only on acceptance: after a cancel the caller's text is unchanged. An accepted empty
    // text still returns true.
    value = dlg.textValue();
    return true;
}
