#pragma once
// Every message box and Yes/No question of the program goes through here.
// The program installs the box service of windows/ui/BoxMessageService.h at
// start (boxes right-to-left with Persian buttons); tests install a recording
// service that answers questions from a script instead of showing boxes.
// Without either (a tool that links the engines alone) messages go to the
// log and questions are answered No.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class MessageService {
public:
    enum class Kind { Information, Warning, Error, Question };

    virtual ~MessageService() = default;

    /// Shows a message; returns when the user has closed it.
    virtual void show(Kind kind, const QString &text, const QString &title) = 0;
    /// Asks a Yes/No question; true for Yes.
    virtual bool ask(const QString &text, const QString &title) = 0;
    /// Asks for a line of text; false when cancelled. `secret` hides typing.
    virtual bool askText(const QString &title, const QString &prompt, QString &value, bool secret) = 0;

    /// The service in use (the log service unless one was installed).
    static MessageService &instance();
    /// Installs a service; the previous one is returned to the caller.
    static std::unique_ptr<MessageService> install(std::unique_ptr<MessageService> service);
};

/// Records what would have been shown; answers questions from a queue
/// (default answer when empty).
class RecordingMessageService : public MessageService {
public:
    struct Shown {
        Kind kind;
        QString text;
    };
    QList<Shown> shown;
    QList<bool> answers;
    bool defaultAnswer = true;
    QStringList textAnswers;

    void show(Kind kind, const QString &text, const QString &title) override;
    bool ask(const QString &text, const QString &title) override;
    bool askText(const QString &title, const QString &prompt, QString &value, bool secret) override;

    QStringList texts() const;
    QString last() const { return shown.isEmpty() ? QString() : shown.last().text; }
    void clear() { shown.clear(); }
};

/// A value inserted into a message (a path, a Latin word, a number, a code)
/// wrapped in direction isolates (FIRST STRONG ISOLATE ... POP DIRECTIONAL
/// ISOLATE), so that it keeps its own direction and the sentence around it
/// stays right to left.
inline QString Isolate(const QString &value) { return QChar(0x2068) + value + QChar(0x2069); }

// Short forms used throughout the program.
void ShowMessage(const QString &text); // information, no title
void ShowWarning(const QString &text, const QString &title = {});
void ShowError(const QString &text, const QString &title = {});
bool AskYesNo(const QString &text, const QString &title = {});

/// Shows a message unless one shown under the same key is still open; for
/// timers, which must never stack boxes.
void ShowMessageOnce(const QString &key, MessageService::Kind kind, const QString &text);

/// A check of the program's rules failed: the message is shown and the
/// action stops. Thrown by rule code, caught by runAction().
class UserError : public std::exception {
public:
    explicit UserError(QString message, MessageService::Kind kind = MessageService::Kind::Information)
        : m_message(std::move(message)),
          m_kind(kind)
    {}
    const QString &message() const { return m_message; }
    MessageService::Kind kind() const { return m_kind; }
    const char *what() const noexcept override { return "UserError"; }

private:
    QString m_message;
    MessageService::Kind m_kind;
};

/// Runs one user action: a UserError shows its message, a database error
/// its Persian message (DbErrorMessage); every transaction guard opened
/// inside has rolled back by then. Returns true when the action finished.
bool runAction(const std::function<void()> &action);

class DbError;

/// The message shown for a database error: the program's own Persian text
/// as it stands; for the engine's text (DbError::isEngineText) a Persian
/// sentence that says what failed, as far as the engine's text tells it.
/// The engine's text itself is not part of it: it goes to LogEngineText.
QString DbErrorMessage(const DbError &error);
/// What failed, as DbErrorMessage says it, without its "عمليات انجام نشد: ".
QString DbErrorReason(const DbError &error);

/// Where the engine's text of a failure goes instead of the user's screen:
/// the query log once the application core has installed its writer (at
/// start-up), the program's log before that. `statement` is the statement
/// that failed, when known.
using EngineTextSink = std::function<void(const QString &text, const QString &statement)>;
/// Installs the writer; an empty one restores the program's log. Returns
/// the previous writer.
EngineTextSink SetEngineTextSink(EngineTextSink sink);
void LogEngineText(const QString &text, const QString &statement = {});
