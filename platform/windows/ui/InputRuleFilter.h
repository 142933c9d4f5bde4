#pragma once
// The input rule's widget side: the application-wide filter, the validator
// of field kinds and the kind marked on a field (see ui/InputRules.h).

#include "ui/InputRules.h"

#include <QObject>
#include <QString>
#include <QValidator>

class QCoreApplication;
class QAbstractButton;
class QEvent;
class QKeyEvent;
class QWidget;

namespace InputRules {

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
