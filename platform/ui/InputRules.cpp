/*
 * Folds Persian (U+06F0-06F9) and Arabic-Indic (U+0660-0669) digits to Latin ones, so code
 * comparison sees a single digit form.
 */
#include "ui/InputRules.h"

namespace InputRules {

bool HasOtherDigits(const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x06F0 && u <= 0x06F9) || (u >= 0x0660 && u <= 0x0669))
            return true;
    }
    return false;
}

int DigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= 0x06F0 && u <= 0x06F9)
        return u - 0x06F0;
    if (u >= 0x0660 && u <= 0x0669)
        return u - 0x0660;
    return -1;
}

QString LatinDigits(const QString &text)
{
    if (!HasOtherDigits(text))
        return text;
    // Works on a copy, replacing one character by one, so length and positions stay the same:
    // "۱۲/a" becomes "12/a".
    QString out = text;
    for (QChar &c : out) {
        const int d = DigitValue(c);
        if (d >= 0)
            c = QChar(u'0' + d);
    }
    return out;
}

bool TakesDigits(FieldKind kind) { return kind != FieldKind::Text; }

bool SameCode(const QString &typed, const QString &stored)
{
    // The emptiness test runs after trimming, so a stored code of blanks matches nothing, not even
    // a blank entry.
    const QString code = LatinDigits(stored.trimmed());
    return !code.isEmpty() && LatinDigits(typed.trimmed()) == code;
}

} // namespace InputRules
