#pragma once
// Text, number and date helpers shared by every window: one form of the two
// letters that Persian and Arabic keyboards type differently, digit grouping
// of amounts, zero-padded codes, and the checks and typing aids of Jalali
// date fields.
//
// Digit grouping always uses "," and the decimal point ".", whatever the
// locale: amounts are stored and compared in that form.

#include "ui/InputRules.h"

#include <QObject>
#include <QString>
#include <Qt>

class QLineEdit;
class QWidget;

/// The thousands separator and decimal separator of amount fields.
inline constexpr QChar ThousandSeparator = u',';
inline constexpr QChar DecimalSeparator = u'.';

/// Persian keheh becomes the Arabic kaf and Farsi yeh the Arabic yeh, so that
/// stored and typed texts compare equal whichever keyboard was used. Blanks
/// after the last replaced letter are dropped; a text without either letter
/// comes back unchanged.
QString NormalizeKafYeh(const QString &text);

/// Deletes thousands separators, the first one each time, at most
/// length / 3 times. A normally grouped number loses all of them.
QString RemoveThousandSeparators(const QString &text);

/// Regroups a number while it is typed: "12,34567" -> "1,234,567",
/// "-1234.50" -> "-1,234.50"; the part from the decimal point or an exponent
/// "E" on stays as typed. With `group` off the separators are only removed.
QString FormatNumberInput(const QString &text, bool group);
/// The same for a control: a line edit's caret is also put at the end.
QString FormatNumberInput(const QString &text, bool group, QWidget *control);

/// "," before every group of three characters from the right: "1234567" ->
/// "1,234,567". Every character counts (no sign or decimal handling).
QString InsertCommas(const QString &text);

/// Digits grouped by thousands with the sign behind them: "-1234" ->
/// "1,234-". Callers pass whole numbers; an empty text stays empty.
QString GroupDigits(const QString &number);

/// "0" in front until the text is `width` characters long.
QString PadWithZeros(const QString &text, int width);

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

/// Key-down handling shared by the date fields: when the field holds exactly
/// 4 or 7 characters and the key is not Backspace, "/" is appended and the
/// key becomes End (the typed character lands after the separator); then
/// Insert puts the session's date into the field. Works on line edits and
/// editable combo boxes; other controls are left alone.
void DateFieldKeyDown(QWidget *control, int &key, Qt::KeyboardModifiers shift);

/// Gives a line edit its kind in one call: the key filter of the kind (every
/// digit form read as Latin) and its typing aids. Code and Number take
/// `width` as their most characters when it is given; Date takes ten
/// characters and the aids of DateFieldFilter; Amount regroups its digits
/// through NumberInputFormatter. Text leaves the field free.
void SetFieldKind(QLineEdit *field, FieldKind kind, int width = 0);

/// An event filter that gives a line edit or an editable combo box the date
/// typing aids of DateFieldKeyDown, and the key filter of a date field.
/// Owned by the field.
class DateFieldFilter : public QObject {
    Q_OBJECT
public:
    /// Installs the filter on the field; returns it (owned by the field).
    static DateFieldFilter *install(QWidget *field);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit DateFieldFilter(QObject *parent) : QObject(parent) {}
};

/// Makes a line edit an amount field: it takes only what an amount is
/// written with, its digits are regrouped by FormatNumberInput while the
/// user types, and the caret stays behind the same character it followed.
/// Owned by the field.
class NumberInputFormatter : public QObject {
    Q_OBJECT
public:
    static NumberInputFormatter *install(QLineEdit *field, bool group = true);

private:
    NumberInputFormatter(QLineEdit *field, bool group);
    void reformat(const QString &typed);

    QLineEdit *m_field;
    bool m_group;
};
