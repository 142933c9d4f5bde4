/*
 * Watches key presses and input-method commits for the whole application. Other digit forms reach
 * text fields as Latin ones, a plain Enter clicks the button that receives it, and a plain Escape
 * closes a dialog-like window. Enter and Escape are first offered to their target as a copy, and
 * the rule acts only if nothing there takes it. Digit handling follows two dynamic properties on
 * the field, its kind and its wish to keep digits as typed. The validator covers text that arrives
 * by other ways, such as pasting.
 */
#include "windows/ui/InputRuleFilter.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QRadioButton>

namespace {

const char *const KindProperty = "lodrinFieldKind";
const char *const KeepDigitsProperty = "lodrinKeepTypedDigits";

// The widget whose kind and choice of digits rule a key sent to `w`: a
// spin box's or combo box's own line edit speaks for it.
const QWidget *fieldOf(const QWidget *w)
{
    if (auto *combo = qobject_cast<const QComboBox *>(w))
        return combo->lineEdit() ? static_cast<const QWidget *>(combo->lineEdit()) : w;
    if (auto *spin = qobject_cast<const QAbstractSpinBox *>(w)) {
        // QAbstractSpinBox keeps its lineEdit() protected, so the edit is looked up among the
        // direct children.
        if (auto *edit = spin->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly))
            return edit;
    }
    return w;
}

bool takesText(const QWidget *w)
{
    if (qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w))
        return true;
    auto *combo = qobject_cast<const QComboBox *>(w);
    return combo && combo->isEditable();
}

// The keypad modifier is ignored because the keypad's Enter carries it.
bool isPlainKey(const QKeyEvent *key) { return (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier; }

// Windows that Escape closes: dialogs and tool windows, not the main
// window and not pop-ups, which close themselves.
bool closesOnEscape(const QWidget *w)
{
    if (!w->isWindow() || qobject_cast<const QMainWindow *>(w))
        return false;
    switch (w->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Tool:
        return true;
    default:
        return false;
    }
}

bool isSign(QChar c) { return c == u'-' || c == u'+'; }
bool isGroupSeparator(QChar c) { return c == u',' || c == QChar(0x066C); }
bool isDecimalSeparator(QChar c) { return c == u'.' || c == u'/' || c == QChar(0x066B); }

} // namespace

namespace InputRules {

FieldKind KindOf(const QWidget *field)
{
    const QVariant v = field ? field->property(KindProperty) : QVariant();
    return v.isValid() ? static_cast<FieldKind>(v.toInt()) : FieldKind::Text;
}

void MarkKind(QWidget *field, FieldKind kind)
{
    field->setProperty(KindProperty, static_cast<int>(kind));
    // An invalid QVariant removes the property, so a field that becomes a digit kind loses an
    // earlier request to keep typed digits.
    if (TakesDigits(kind))
        field->setProperty(KeepDigitsProperty, QVariant());
}

void KeepTypedDigits(QWidget *field, bool keep)
{
    // The kind is read from the inner edit of a combo or spin box, not from the outer widget. Only
    // keep = true is refused here; clearing the mark works for every kind.
    if (keep && TakesDigits(KindOf(fieldOf(field))))
        return;
    field->setProperty(KeepDigitsProperty, keep ? QVariant(true) : QVariant());
}

bool KeepsTypedDigits(const QWidget *field)
{
    const QWidget *edit = fieldOf(field);
    if (TakesDigits(KindOf(edit)))
        return false;
    // A secret is kept as typed: a password set with one digit form is
    // asked for with the same keys.
    if (auto *line = qobject_cast<const QLineEdit *>(edit); line && line->echoMode() != QLineEdit::Normal)
        return true;
    // The mark counts on either the outer widget or its inner edit, so callers may set it on
    // whichever they hold.
    return field->property(KeepDigitsProperty).toBool() || edit->property(KeepDigitsProperty).toBool();
}

void Install(QCoreApplication *app)
{
    // The application owns the filter as its child, and that child is also the sign that the rule
    // is installed.
    if (app->findChild<InputRuleFilter *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    app->installEventFilter(new InputRuleFilter(app));
}

} // namespace InputRules

// ---- kinds -----------------------------------------------------------------

FieldKindValidator::FieldKindValidator(FieldKind kind, QObject *parent) : QValidator(parent), m_kind(kind) {}

void FieldKindValidator::fixup(QString &input) const { input = InputRules::LatinDigits(input); }

QValidator::State FieldKindValidator::validate(QString &input, int &pos) const
{
    // Every digit in its Latin form; blanks around digits of a code, number
    // or date (as pasted) go.
    QString text = InputRules::LatinDigits(input);
    if (m_kind == FieldKind::Code || m_kind == FieldKind::Number || m_kind == FieldKind::Date) {
        // Runs backwards so that a removal does not shift characters still to be checked. The
        // cursor moves back for each blank before it: "1 2 3" with pos 5 becomes "123" with pos 3.
        for (qsizetype i = text.size() - 1; i >= 0; --i) {
            if (text.at(i).isSpace()) {
                text.remove(i, 1);
                if (i < pos)
                    --pos;
            }
        }
    }
    input = text;
    bool decimal = false;
    int separators = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c >= u'0' && c <= u'9')
            continue;
        switch (m_kind) {
        case FieldKind::Text:
            break;
        case FieldKind::Code:
        case FieldKind::Number:
            return Invalid;
        // Only the characters and slashes are checked, not whether the date exists. "1402/01/"
        // passes so that a date can be typed from left to right, while "1402//" and a third slash
        // are refused.
        case FieldKind::Date:
            // "yyyy/mm/dd": two separators at most, never side by side (the
            // date aids type them for the user)
            if (c != u'/' || ++separators > 2 || (i > 0 && text.at(i - 1) == u'/'))
                return Invalid;
            break;
        case FieldKind::Amount:
            // A sign may stand first or last, and group separators only before the decimal mark:
            // "-1,250.5" and "120-" pass, "1.5,0" and "1.5/2" do not. The size of the groups is
            // not checked.
            if (isSign(c) && (i == 0 || i == text.size() - 1))
                break;
            if (isGroupSeparator(c) && !decimal)
                break;
            if (isDecimalSeparator(c) && !decimal) {
                decimal = true;
                break;
            }
            return Invalid;
        }
    }
    // Empty text gets here too, so a required field needs its own check.
    return Acceptable;
}

// ---- the application-wide rule -------------------------------------------

bool InputRuleFilter::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::InputMethod)
        return false;
    if (!watched->isWidgetType())
        return false;
    auto *receiver = static_cast<QWidget *>(watched);

    // The offered copy passes through this filter again, and once more for each parent Qt tries
    // when the target ignores it. It is recognised by address, so the Enter and Escape rules do
    // not start over on it.
    if (event == m_offer) {
        // The copy being offered stops at its target.
        if (receiver == m_offerTarget)
            return false;
        m_offerLeft = true;
        return true;
    }

    if (type == QEvent::InputMethod) {
        auto *im = static_cast<QInputMethodEvent *>(event);
        if (!InputRules::HasOtherDigits(im->commitString()) || !takesText(receiver) ||
            InputRules::KeepsTypedDigits(receiver))
            return false;
        // Only the committed text is converted; the preedit text is still being composed and goes
        // on unchanged. The new event comes back through this filter but holds no other digits, so
        // it is not converted twice.
        QInputMethodEvent latin(im->preeditString(), im->attributes());
        latin.setCommitString(InputRules::LatinDigits(im->commitString()), im->replacementStart(),
                              im->replacementLength());
        QCoreApplication::sendEvent(receiver, &latin);
        return true;
    }

    auto *key = static_cast<QKeyEvent *>(event);
    if (retypeDigits(receiver, key))
        return true;
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && isPlainKey(key)) {
        // Check boxes and radio buttons are left out: Enter goes on to them as usual and does not
        // toggle them.
        auto *button = qobject_cast<QAbstractButton *>(receiver);
        if (button && !qobject_cast<QCheckBox *>(button) && !qobject_cast<QRadioButton *>(button))
            return enterOnButton(button, key);
        return false;
    }
    if (key->key() == Qt::Key_Escape && isPlainKey(key) && closesOnEscape(receiver))
        return escapeInWindow(receiver, key);
    return false;
}

bool InputRuleFilter::retypeDigits(QWidget *receiver, QKeyEvent *key)
{
    if (!InputRules::HasOtherDigits(key->text()) || !takesText(receiver) || InputRules::KeepsTypedDigits(receiver))
        return false;
    const QString text = InputRules::LatinDigits(key->text());
    // A single digit also gets the matching key code, so handlers that look at key() see it: "۵"
    // has value 5 and becomes Qt::Key_5. Longer text keeps the original code.
    const int digit = text.size() == 1 ? InputRules::DigitValue(text.at(0)) : -1;
    const int code = digit >= 0 ? Qt::Key_0 + digit : key->key();
    QKeyEvent latin(key->type(), code, key->modifiers(), key->nativeScanCode(), key->nativeVirtualKey(),
                    key->nativeModifiers(), text, key->isAutoRepeat(), key->count());
    QCoreApplication::sendEvent(receiver, &latin);
    // The Latin key went its whole way; the original goes no further.
    key->accept();
    return true;
}

bool InputRuleFilter::enterOnButton(QAbstractButton *button, QKeyEvent *key)
{
    // A push button that already clicks itself on Enter, such as an auto-default one, accepts the
    // copy and so is not clicked twice. If handling the key deleted the button, offer() returns
    // true and the pointer is not used again.
    if (offer(button, key))
        return true;
    key->accept();
    if (button->isEnabled() && button->isVisible())
        button->click();
    // The key is used up even when the button is disabled or hidden, so it does not go on to a
    // dialog's default button.
    return true;
}

bool InputRuleFilter::escapeInWindow(QWidget *window, QKeyEvent *key)
{
    // The fields on the way had their turn; the window has it now.
    if (offer(window, key))
        return true;
    key->accept();
    // A close handler may refuse; the key counts as used either way.
    window->close();
    return true;
}

bool InputRuleFilter::offer(QWidget *target, const QKeyEvent *key)
{
    QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->nativeScanCode(), key->nativeVirtualKey(),
                   key->nativeModifiers(), key->text(), key->isAutoRepeat(), key->count());
    // Offers nest when the target's handling runs an event loop.
    const QEvent *outerOffer = m_offer;
    QWidget *outerTarget = m_offerTarget;
    const bool outerLeft = m_offerLeft;
    // Points to a local object, so the outer values must be put back before this method returns.
    m_offer = &copy;
    m_offerTarget = target;
    m_offerLeft = false;
    QPointer<QWidget> guard(target);
    QCoreApplication::sendEvent(target, &copy);
    // Acceptance alone proves nothing: Qt marks a key accepted before each delivery, and the
    // filter stops the copy at a parent without ignoring it. m_offerLeft tells that case from a
    // key the target really took.
    const bool taken = copy.isAccepted() && !m_offerLeft;
    m_offer = outerOffer;
    m_offerTarget = outerTarget;
    m_offerLeft = outerLeft;
    // A target gone while handling the key has used it.
    return taken || !guard;
}
