/*
 * Gives line edits and editable combo boxes their typing aids. SetFieldKind chooses by kind: dates
 * and amounts go to installers that set the key filter themselves, the other kinds get it from
 * applyKind. Date keys pass an event filter before the field sees them, so a separator is in place
 * when the typed character arrives, while amounts are regrouped after the edit. The filter and the
 * formatter are children of their field and go with it.
 */
#include "windows/helpers/TextFields.h"

#include "Session.h"
#include "windows/ui/InputRuleFilter.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

// Null means there is no text to type into, as in a combo box that is not editable; callers then
// leave the control alone.
QLineEdit *editOf(QWidget *control)
{
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        return edit;
    if (auto *combo = qobject_cast<QComboBox *>(control))
        return combo->isEditable() ? combo->lineEdit() : nullptr;
    return nullptr;
}

// The key filter of a kind on a line edit.
void applyKind(QLineEdit *edit, FieldKind kind)
{
    InputRules::MarkKind(edit, kind);
    // Only a FieldKindValidator is taken off again, so another validator on the field stays when
    // the new kind takes no digits.
    if (InputRules::TakesDigits(kind))
        edit->setValidator(new FieldKindValidator(kind, edit));
    else if (qobject_cast<const FieldKindValidator *>(edit->validator()))
        edit->setValidator(nullptr);
}

// Without this test, pressing Shift on a four-character date would already add the separator.
bool isModifierOnly(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_unknown:
    case 0:
        return true;
    default:
        return false;
    }
}

} // namespace

QString FormatNumberInput(const QString &text, bool group, QWidget *control)
{
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        edit->end(false);
    return FormatNumberInput(text, group);
}

void DateFieldKeyDown(QWidget *control, int &key, Qt::KeyboardModifiers shift)
{
    Q_UNUSED(shift);
    QLineEdit *edit = editOf(control);
    if (!edit)
        return;
    const qsizetype length = edit->text().size();
    // The length is the one before the key acts: with "1403" in the field, typing 0 first makes
    // "1403/", then the 0 lands behind it as "1403/0".
    if ((length == 4 || length == 7) && key != Qt::Key_Backspace && !isModifierOnly(key)) {
        edit->end(false);
        edit->insert(QStringLiteral("/"));
        key = Qt::Key_End;
    }
    // Tests the changed key: at 4 or 7 characters Insert has become End above, so the date is not
    // filled in.
    if (key == Qt::Key_Insert)
        edit->setText(GetToday());
}

void SetFieldKind(QLineEdit *field, FieldKind kind, int width)
{
    switch (kind) {
    case FieldKind::Date:
        field->setMaxLength(10);
        DateFieldFilter::install(field);
        return;
    case FieldKind::Amount:
        NumberInputFormatter::install(field);
        return;
    case FieldKind::Code:
    case FieldKind::Number:
        if (width > 0)
            field->setMaxLength(width);
        break;
    case FieldKind::Text:
        break;
    }
    applyKind(field, kind);
}

DateFieldFilter *DateFieldFilter::install(QWidget *field)
{
    if (QLineEdit *edit = editOf(field))
        applyKind(edit, FieldKind::Date);
    auto *filter = new DateFieldFilter(field);
    field->installEventFilter(filter);
    return filter;
}

bool DateFieldFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *control = qobject_cast<QWidget *>(watched);
    if (!editOf(control))
        return false;
    auto *keyEvent = static_cast<QKeyEvent *>(event);
    const int original = keyEvent->key();
    int key = original;
    DateFieldKeyDown(control, key, keyEvent->modifiers());
    if (original == Qt::Key_Insert)
        return true; // handled: today's date, or End after a separator
    if (key != original) {
        // The caret is at the end, behind the new separator: a key that types
        // something goes on and lands there; a moving key has become End.
        return keyEvent->text().isEmpty();
    }
    return false;
}

NumberInputFormatter *NumberInputFormatter::install(QLineEdit *field, bool group)
{
    return new NumberInputFormatter(field, group);
}

NumberInputFormatter::NumberInputFormatter(QLineEdit *field, bool group)
    : QObject(field),
      m_field(field),
      m_group(group)
{
    applyKind(field, FieldKind::Amount);
    // textEdited fires only for the user's edits, so the setText in reformat does not start it
    // again.
    connect(field, &QLineEdit::textEdited, this, &NumberInputFormatter::reformat);
}

void NumberInputFormatter::reformat(const QString &typed)
{
    const QString formatted = FormatNumberInput(typed, m_group);
    if (formatted == typed)
        return;
    // Keep the caret behind the same typed character: count the characters
    // other than separators in front of it.
    int significant = 0;
    // Read before setText, which moves the caret to the end.
    const int cursor = m_field->cursorPosition();
    for (int i = 0; i < cursor && i < typed.size(); ++i)
        if (typed.at(i) != ThousandSeparator && typed.at(i) != QChar(0x066C)) // both go
            ++significant;
    m_field->setText(formatted);
    int position = 0;
    // If "1234" becomes "1,234" with the caret behind the 2, two characters are counted; the walk
    // passes the 1, the separator and the 2, and stops at position 3.
    while (position < formatted.size() && significant > 0) {
        if (formatted.at(position) != ThousandSeparator)
            --significant;
        ++position;
    }
    m_field->setCursorPosition(position);
}
