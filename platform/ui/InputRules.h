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
//
// This header holds what rules need without a widget (the kinds and the digit
// forms); the filter, the validator and the marks on fields are in
// windows/ui/InputRuleFilter.h.

#include <QString>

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

/// True when the text holds a Persian or Arabic-Indic digit.
bool HasOtherDigits(const QString &text);

/// True when a typed code (an access code asked in a secret box, which keeps
/// its digits as typed) is the stored one: blanks around either are ignored
/// and a digit of any form is that digit. An empty stored code matches
/// nothing.
bool SameCode(const QString &typed, const QString &stored);

} // namespace InputRules
