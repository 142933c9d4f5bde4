#include "ui/MessageService.h"

#include "db/Database.h"
#include "db/DataLink.h"

#include <QDebug>
#include <QSet>

namespace {
std::unique_ptr<MessageService> &slot()
{
    static std::unique_ptr<MessageService> service;
    return service;
}

QSet<QString> &openKeys()
{
    static QSet<QString> keys;
    return keys;
}
// What a program without windows does with messages: writes them to the
// log and answers No; it never waits on anyone.
class LogMessageService : public MessageService {
public:
    void show(Kind, const QString &text, const QString &) override { qWarning().noquote() << text; }
    bool ask(const QString &text, const QString &) override
    {
        qWarning().noquote() << text;
        return false;
    }
    bool askText(const QString &, const QString &prompt, QString &, bool) override
    {
        qWarning().noquote() << prompt;
        return false;
    }
};
} // namespace

MessageService &MessageService::instance()
{
    auto &s = slot();
    if (!s)
        s = std::make_unique<LogMessageService>();
    return *s;
}

std::unique_ptr<MessageService> MessageService::install(std::unique_ptr<MessageService> service)
{
    auto old = std::move(slot());
    slot() = std::move(service);
    return old;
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
