#pragma once
// The one input rule of the program, kept in one place so that no window can
// forget it:
// - every digit typed into a line edit (also the editors of spin boxes,
//   editable combo boxes and grid cells) arrives as a Latin digit, whether the
//   keyboard gave a Persian (۰-۹), an Arabic-Indic (٠-٩) or a Latin digit;
// - Enter (Return or keypad Enter) on a focused push or tool button presses
//   it, unless the button or its window handles Enter itself;
// - Escape closes the window that holds the focus (a dialog or a tool window,
//   never the main window) when nothing on its way used Escape: an open combo
//   list, a grid editor, a field or window that binds Escape keep theirs.
// The rule is an application-wide event filter installed once at start-up.
//
// Fields that take only digits or dates also filter keys as typed: their
// kind (FieldKind) gives them a validator that refuses other characters and
// reads every digit form as Latin, pasted text included. SetFieldKind in the
// core helpers applies a kind to a field in one call.

#include <QObject>
#include <QString>
#include <QValidator>

class QCoreApplication;
class QAbstractButton;
class QEvent;
class QKeyEvent;
class QWidget;

/// What a line edit takes.
enum class FieldKind {
    Text,   ///< free text (descriptions, names, codes that may also be looked up by a word)
    Code,   ///< digits only, as many as the field's width
    Number, ///< a whole number: digits only
    Amount, ///< an amount: a leading sign, digits, group separators and one decimal separator
    Date,   ///< a Jalali date "yyyy/mm/dd": digits and at most two "/", never side by side
};

namespace InputRules {

/// Persian and Arabic-Indic digits as Latin digits; every other character
/// stays.
QString LatinDigits(const QString &text);
/// The value 0-9 of a Latin, Persian or Arabic-Indic digit, -1 for anything
/// else.
int DigitValue(QChar c);

/// True for the kinds that take digits (every kind but Text).
bool TakesDigits(FieldKind kind);

/// The kind a field was given (Text when none).
FieldKind KindOf(const QWidget *field);
/// Records the kind on the field; SetFieldKind does this with the validator.
void MarkKind(QWidget *field, FieldKind kind);

/// A free-text field that keeps typed Persian and Arabic-Indic digits as
/// typed. Fields of a digit kind never do: for them this does nothing.
void KeepTypedDigits(QWidget *field, bool keep = true);
bool KeepsTypedDigits(const QWidget *field);

/// Installs the rule on the application (once; later calls do nothing).
void Install(QCoreApplication *app);

} // namespace InputRules

/// Validator of a field kind: refuses characters the kind does not take and
/// turns every digit into its Latin form. It never answers Intermediate, so
/// that completeness stays the business of the field's checks (and Enter
/// signals keep coming).
class FieldKindValidator : public QValidator {
    Q_OBJECT
public:
    FieldKindValidator(FieldKind kind, QObject *parent = nullptr);
    FieldKind kind() const { return m_kind; }
    State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;

private:
    FieldKind m_kind;
};

/// The application-wide filter behind InputRules::Install.
class InputRuleFilter : public QObject {
    Q_OBJECT
public:
    explicit InputRuleFilter(QObject *parent = nullptr) : QObject(parent) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool retypeDigits(QWidget *receiver, QKeyEvent *key);
    bool enterOnButton(QAbstractButton *button, QKeyEvent *key);
    bool escapeInWindow(QWidget *window, QKeyEvent *key);
    // Sends a copy of the key to `target` alone (its filters and its own
    // handling, not its parents); true when something there took it.
    bool offer(QWidget *target, const QKeyEvent *key);

    // The copy being offered, and whether it went on past its target.
    const QEvent *m_offer = nullptr;
    QWidget *m_offerTarget = nullptr;
    bool m_offerLeft = false;
};
