/*
 * Sends every message and question through one replaceable service, and turns exceptions thrown by
 * an action into messages. The free functions reach the service through instance(), which falls
 * back to logging when none is installed. For database errors, runAction passes the engine's own
 * wording to the sink or log and shows the user a Persian reason picked by matching that wording.
 * The service, the open message keys and the sink are process-wide state.
 */
#include "ui/MessageService.h"

#include "db/Database.h"
#include "db/DataLink.h"

#include <QDebug>
#include <QSet>

namespace {
std::unique_ptr<MessageService> &slot()
{
    // Built on first use, so it is ready even when called while other static objects are being
    // constructed.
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
    // Also true after install() was given null: the next message creates the logging service
    // again.
    if (!s)
        s = std::make_unique<LogMessageService>();
    return *s;
}

std::unique_ptr<MessageService> MessageService::install(std::unique_ptr<MessageService> service)
{
    // The old service is moved out before the slot is overwritten, since plain assignment would
    // destroy it. The caller now owns it and can install it again later; it is null when nothing
    // was in the slot.
    auto old = std::move(slot());
    slot() = std::move(service);
    return old;
}

void RecordingMessageService::show(Kind kind, const QString &text, const QString &) { shown.append({kind, text}); }

bool RecordingMessageService::ask(const QString &text, const QString &)
{
    shown.append({Kind::Question, text});
    // Prepared answers are used up from the front. With answers {true, false}, the third question
    // gets defaultAnswer.
    return answers.isEmpty() ? defaultAnswer : answers.takeFirst();
}

bool RecordingMessageService::askText(const QString &, const QString &prompt, QString &value, bool)
{
    shown.append({Kind::Question, prompt});
    // Having no prepared text counts as a cancelled prompt: the result is false and value keeps
    // what the caller put in it.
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

void ShowMessage(const QString &text) { MessageService::instance().show(MessageService::Kind::Information, text, {}); }

void ShowWarning(const QString &text, const QString &title)
{
    MessageService::instance().show(MessageService::Kind::Warning, text, title);
}

void ShowError(const QString &text, const QString &title)
{
    MessageService::instance().show(MessageService::Kind::Error, text, title);
}

bool AskYesNo(const QString &text, const QString &title) { return MessageService::instance().ask(text, title); }

void ShowMessageOnce(const QString &key, MessageService::Kind kind, const QString &text)
{
    // "Once" means once at a time: a repeat is dropped only while the message with the same key is
    // still in show(), for example when show() runs an event loop that triggers it again. After
    // that the key is free and the message can appear again.
    if (openKeys().contains(key))
        return;
    openKeys().insert(key);
    // Releasing in a destructor frees the key even if show() throws; otherwise that message would
    // stay suppressed until the program ends.
    struct Release {
        QString key;
        ~Release() { openKeys().remove(key); }
    } release{key};
    MessageService::instance().show(kind, text, {});
}

namespace {

EngineTextSink &engineSink()
{
    static EngineTextSink sink;
    return sink;
}

bool mentions(const QString &text, std::initializer_list<const char *> parts)
{
    for (const char *p : parts)
        if (text.contains(QLatin1String(p), Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace

EngineTextSink SetEngineTextSink(EngineTextSink sink)
{
    EngineTextSink old = std::move(engineSink());
    engineSink() = std::move(sink);
    return old;
}

void LogEngineText(const QString &text, const QString &statement)
{
    // An empty sink means none is set, so the text goes to the log instead of being lost.
    if (const EngineTextSink &sink = engineSink())
        sink(text, statement);
    else
        qWarning().noquote() << text << statement;
}

namespace {

// Added by DbErrorMessage and stripped by DbErrorReason, so both depend on this exact text,
// including the trailing space.
const QString NotDone = QStringLiteral("عمليات انجام نشد: ");

/// What failed, in Persian, for an engine's own text.
QString engineReason(const QString &text)
{
    // SQLite's and PostgreSQL's own wording of the failures a user can meet.
    if (mentions(text, {"file is not a database", "malformed", "file is encrypted", "not a database"}))
        return QStringLiteral("فايل بانک اطلاعاتي خراب است يا بانک اطلاعاتي اين برنامه نيست");
    // The first matching test wins, so order matters when a text fits several. "UNIQUE constraint
    // failed: t.id" stops here and is reported as a duplicate row.
    if (mentions(text, {"unique constraint", "duplicate key"}))
        return QStringLiteral("رديفي با همين شماره يا کد قبلا در بانک اطلاعاتي ثبت شده است");
    if (mentions(text, {"not null constraint", "violates not-null"}))
        return QStringLiteral("مقداري که بانک اطلاعاتي لازم دارد خالي مانده است");
    if (mentions(text, {"foreign key", "check constraint"}))
        return QStringLiteral("مقداري با قواعد بانک اطلاعاتي نمي خواند");
    if (mentions(text, {"no such table", "no such column", "does not exist"}))
        return QStringLiteral("ساختار بانک اطلاعاتي با اين نسخه برنامه نمي خواند");
    if (mentions(text,
                 {"database is locked", "database table is locked", "busy", "could not obtain lock",
                  "deadlock detected", "could not serialize", "lock timeout"}))
        return QStringLiteral("بانک اطلاعاتي در دست کاربر ديگري است؛ کمي بعد دوباره امتحان کنيد");
    if (mentions(text, {"readonly", "read-only", "permission denied"}))
        return QStringLiteral("اجازه نوشتن در بانک اطلاعاتي داده نشده است");
    if (mentions(text, {"disk is full", "no space left", "disk i/o error"}))
        return QStringLiteral("ديسک بانک اطلاعاتي پر است يا خطا داد");
    // Unrecognised wording gets this general reason, so the engine's raw text does not reach the
    // user.
    return QStringLiteral("بانک اطلاعاتي خطا داد");
}

} // namespace

// Gives the reason without the "not done" prefix, for callers that build their own sentence around
// it. Text that is not the engine's is kept as written, apart from that prefix if it starts with
// it.
QString DbErrorReason(const DbError &error)
{
    if (error.isEngineText())
        return engineReason(error.text());
    const QString text = error.text();
    return text.startsWith(NotDone) ? text.mid(NotDone.size()) : text;
}

QString DbErrorMessage(const DbError &error)
{
    return error.isEngineText() ? NotDone + engineReason(error.text()) : error.text();
}

// Returns true only when the action ran to its end; a caught failure has already been shown when
// false comes back. A FieldError is caught as a UserError and its field name is not used, so code
// that wants to move the focus must catch it inside the action. Handlers are tried in order, so
// std::exception stays last, where it cannot take a more specific type derived from it. Anything
// thrown that fits none of them passes on to the caller.
bool runAction(const std::function<void()> &action)
{
    try {
        action();
        return true;
    } catch (const UserError &e) {
        MessageService::instance().show(e.kind(), e.message(), {});
    } catch (const DbError &e) {
        // The message shown next holds only the Persian reason, so the original text and its
        // statement are recorded here first.
        if (e.isEngineText())
            LogEngineText(e.text(), e.statement());
        MessageService::instance().show(MessageService::Kind::Error, DbErrorMessage(e), {});
    } catch (const DataLinkError &e) {
        MessageService::instance().show(MessageService::Kind::Error, e.message(), {});
    } catch (const std::exception &e) {
        // An internal failure's text is for the log; the user reads Persian.
        LogEngineText(QString::fromLocal8Bit(e.what()), QString());
        MessageService::instance().show(MessageService::Kind::Error,
                                        QStringLiteral("عمليات انجام نشد: خطاي داخلي برنامه"), {});
    }
    return false;
}
