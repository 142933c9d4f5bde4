#pragma once
// Text, number and date helpers shared by every window: one form of the two
// letters that Persian and Arabic keyboards type differently, digit grouping
// of amounts, zero-padded codes, and the checks of Jalali dates. The typing
// aids of fields are in windows/helpers/TextFields.h.
//
// Digit grouping always uses "," and the decimal point ".", whatever the
// locale: amounts are stored and compared in that form.

#include <QString>

/// The thousands separator and decimal separator of amount fields.
inline constexpr QChar ThousandSeparator = u',';
inline constexpr QChar DecimalSeparator = u'.';

/// Persian keheh becomes the Arabic kaf and Farsi yeh the Arabic yeh, so that
/// stored and typed texts compare equal whichever keyboard was used. Blanks
/// after the last replaced letter are dropped; a text without either letter
/// comes back unchanged.
QString NormalizeKafYeh(const QString &text);

/// Deletes thousands separators, the first one each time, at most
/// length / 3 times. A normally grouped number loses all of them. A typing
/// aid (FormatNumberInput): a figure is read with Figures, never with this.
QString RemoveThousandSeparators(const QString &text);

/// Regroups a number while it is typed: "12,34567" -> "1,234,567",
/// "-1234.50" -> "-1,234.50"; the part from the decimal point or an exponent
/// "E" on stays as typed. With `group` off the separators are only removed.
QString FormatNumberInput(const QString &text, bool group);
/// "," before every group of three characters from the right: "1234567" ->
/// "1,234,567". Every character counts (no sign or decimal handling).
QString InsertCommas(const QString &text);

/// Digits grouped by thousands with the sign behind them: "-1234" ->
/// "1,234-". Callers pass whole numbers; an empty text stays empty.
QString GroupDigits(const QString &number);

/// "0" in front until the text is `width` characters long.
QString PadWithZeros(const QString &text, int width);

/// Whether the text is one or more Latin digits and nothing else (codes and
/// names; a figure is read with Figures).
bool IsLatinDigits(const QString &text);

/// The text without its space characters (other blanks stay).
QString RemoveSpaces(const QString &text);

// Messages of ValidateDate.
extern const QString DateMessageEmpty;  // nothing typed
extern const QString DateMessageFormat; // separators or length wrong, year not digits
extern const QString DateMessageMonth;  // month not 1..12
extern const QString DateMessageDay;    // day not in the month

/// Checks a typed Jalali date "yyyy/mm/dd". The first failure is shown
/// through the message service and false returned; a sound date returns true
/// without a message. The year must be four digits and the day must exist in
/// its month (day 30 of the twelfth month only in a leap year).
bool ValidateDate(const QString &date);
/// The message ValidateDate would show for a date, empty when it is sound.
QString DateValidationMessage(const QString &date);
