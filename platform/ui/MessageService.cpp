#include "ui/MessageService.h"

#include "db/Database.h"
#include "db/DataLink.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>

namespace {
std::unique_ptr<MessageService> &slot()
{
    static std::unique_ptr<MessageService> service;
    return service;
}

QString defaultTitle()
{
    const QString t = QApplication::applicationDisplayName();
    return t.isEmpty() ? QStringLiteral("لودرین") : t;
}

QSet<QString> &openKeys()
{
    static QSet<QString> keys;
    return keys;
}
} // namespace

MessageService &MessageService::instance()
{
    auto &s = slot();
    if (!s)
        s = std::make_unique<BoxMessageService>();
    return *s;
}

std::unique_ptr<MessageService> MessageService::install(std::unique_ptr<MessageService> service)
{
    auto old = std::move(slot());
    slot() = std::move(service);
    return old;
}

void BoxMessageService::show(Kind kind, const QString &text, const QString &title)
{
    QMessageBox box(QApplication::activeWindow());
    box.setLayoutDirection(Qt::RightToLeft);
    box.setWindowTitle(title.isEmpty() ? defaultTitle() : title);
    box.setText(text);
    switch (kind) {
    case Kind::Warning: box.setIcon(QMessageBox::Warning); break;
    case Kind::Error: box.setIcon(QMessageBox::Critical); break;
    case Kind::Question: box.setIcon(QMessageBox::Question); break;
    default: box.setIcon(QMessageBox::Information); break;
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
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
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
    value = dlg.textValue();
    return true;
}

void RecordingMessageService::show(Kind kind, const QString &text, const QString &)
{
    shown.append({kind, text});
}

bool RecordingMessageService::ask(const QString &text, const QString &)
{
    shown.append({Kind::Question, text});
    return answers.isEmpty() ? defaultAnswer : answers.takeFirst();
}

bool RecordingMessageService::askText(const QString &, const QString &prompt, QString &value, bool)
{
    shown.append({Kind::Question, prompt});
    if (textAnswers.isEmpty())
        return false;
    value = textAnswers.takeFirst();
    return true;
}

QStringList RecordingMessageService::texts() const
{
    QStringList out;
    for (const auto &s : shown)
        out << s.text;
    return out;
}

void ShowMessage(const QString &text)
{
    MessageService::instance().show(MessageService::Kind::Information, text, {});
}

void ShowWarning(const QString &text, const QString &title)
{
    MessageService::instance().show(MessageService::Kind::Warning, text, title);
}

void ShowError(const QString &text, const QString &title)
{
    MessageService::instance().show(MessageService::Kind::Error, text, title);
}

bool AskYesNo(const QString &text, const QString &title)
{
    return MessageService::instance().ask(text, title);
}

void ShowMessageOnce(const QString &key, MessageService::Kind kind, const QString &text)
{
    if (openKeys().contains(key))
        return;
    openKeys().insert(key);
    struct Release {
        QString key;
        ~Release() { openKeys().remove(key); }
    } release{key};
    MessageService::instance().show(kind, text, {});
}

bool runAction(const std::function<void()> &action)
{
    try {
        action();
        return true;
    } catch (const UserError &e) {
        MessageService::instance().show(e.kind(), e.message(), {});
    } catch (const DbError &e) {
        MessageService::instance().show(MessageService::Kind::Error, e.text(), {});
    } catch (const DataLinkError &e) {
        MessageService::instance().show(MessageService::Kind::Error, e.message(), {});
    } catch (const std::exception &e) {
        MessageService::instance().show(MessageService::Kind::Error, QString::fromLocal8Bit(e.what()), {});
    }
    return false;
}
