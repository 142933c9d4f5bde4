/*
 * Folds Persian letters to their Arabic forms, groups digits and checks Jalali dates. The public
 * functions are mostly thin wrappers around a few private helpers: one grouping loop serves all
 * the number functions, and one date check serves both ValidateDate and DateValidationMessage, so
 * the two cannot disagree. Apart from ValidateDate, which may show a message, the functions only
 * compute a result from their arguments.
 */
#include "helpers/TextHelpers.h"

#include "JalaliDate.h"
#include "Session.h"
#include "ui/MessageService.h"

// Namespace-level constants are private to their file by default; the extern declarations in the
// included header make these four visible to other files.
const QString DateMessageEmpty = QStringLiteral("تاريخ را وارد نمائيد");
const QString DateMessageFormat = QStringLiteral("تاريخ را تصحيح کنيد");
const QString DateMessageMonth = QStringLiteral("تاريخ  بي اعتبار است   ماه را تصحيح کنيد");
const QString DateMessageDay = QStringLiteral("تاريخ  بي اعتبار است   روز را تصحيح نمائيد");

namespace {

constexpr QChar PersianKeheh = u'\u06A9';
constexpr QChar ArabicKaf = u'\u0643';
constexpr QChar FarsiYeh = u'\u06CC';
constexpr QChar ArabicYeh = u'\u064A';

bool isBlank(QChar c) { return c.unicode() <= 32; }

bool hasNonBlank(QStringView text)
{
    for (const QChar c : text)
        if (!isBlank(c))
            return true;
    return false;
}

// One pass of the fold: every `from` becomes `to`; what follows the last
// occurrence is kept only when it holds more than blanks.
QString replaceLetter(const QString &text, QChar from, QChar to)
{
    QString out;
    out.reserve(text.size());
    qsizetype pos = 0;
    for (qsizetype i = text.indexOf(from); i >= 0; i = text.indexOf(from, pos)) {
        out += QStringView(text).mid(pos, i - pos);
        out += to;
        pos = i + 1;
    }
    const QStringView rest = QStringView(text).mid(pos);
    // "علی" followed by blanks loses them, because only blanks follow the replaced letter. When
    // other letters follow it, the whole rest is kept, trailing blanks included.
    if (hasNonBlank(rest))
        out += rest;
    return out;
}

// Groups every character of `digits` by three from the right.
QString grouped(QStringView digits)
{
    QString out;
    out.reserve(digits.size() + digits.size() / 3);
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A comma goes in where the characters left are a multiple of three: with 7 characters
        // before index 1 and index 4. The i > 0 test keeps "123456" from starting with one.
        if (i > 0 && (n - i) % 3 == 0)
            out += ThousandSeparator;
        out += digits[i];
    }
    return out;
}

bool isAsciiDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// An empty message means the date is sound; the kind matters only when there is a message.
struct DateCheck {
    QString message;
    MessageService::Kind kind = MessageService::Kind::Error;
};

DateCheck checkDate(const QString &date)
{
    using Kind = MessageService::Kind;
    if (date.isEmpty())
        return {DateMessageEmpty, Kind::Question};
    // The length is tested first, because at(4) and at(7) must not reach past the end of a short
    // text.
    if (date.size() < 8 || date.at(4) != u'/' || date.at(7) != u'/')
        return {DateMessageFormat, Kind::Error};
    if (date.size() != 10)
        return {DateMessageFormat, Kind::Error};
    const QStringView view(date);
    if (!isAsciiDigits(view.mid(0, 4)))
        return {DateMessageFormat, Kind::Error};
    const QStringView monthText = view.mid(5, 2);
    // toInt alone would accept a sign, so "+1" would pass as month 1. Text that is not digits
    // becomes 0 and fails the range test.
    const int month = isAsciiDigits(monthText) ? monthText.toInt() : 0;
    if (month < 1 || month > 12)
        return {DateMessageMonth, Kind::Error};
    const QStringView dayText = view.mid(8, 2);
    const int day = isAsciiDigits(dayText) ? dayText.toInt() : 0;
    // Months 1 to 6 have 31 days and 7 to 12 have 30, except that the twelfth has 29 outside leap
    // years.
    int lastDay = month <= 6 ? 31 : 30;
    if (month == 12 && !Jalali::isLeapYear(view.mid(0, 4).toInt()))
        lastDay = 29;
    if (day < 1 || day > lastDay)
        return {DateMessageDay, Kind::Error};
    return {};
}

} // namespace

QString NormalizeKafYeh(const QString &text)
{
    // Needed for the result too: replaceLetter would turn a text of blanks alone into an empty
    // one.
    if (!text.contains(PersianKeheh) && !text.contains(FarsiYeh))
        return text;
    return replaceLetter(replaceLetter(text, PersianKeheh, ArabicKaf), FarsiYeh, ArabicYeh);
}

QString RemoveThousandSeparators(const QString &text)
{
    QString out = text;
    // Enough for normal grouping, where n separators need at least 4n + 1 characters: "1,234,567"
    // has 9 characters, allowing 3 removals for 2 separators.
    const qsizetype times = text.size() / 3;
    for (qsizetype i = 0; i < times; ++i) {
        const qsizetype at = out.indexOf(ThousandSeparator);
        if (at < 0)
            break;
        out.remove(at, 1);
    }
    return out;
}

QString FormatNumberInput(const QString &text, bool group)
{
    // the Persian thousands mark goes as "," does; the Persian decimal mark
    // ends the whole part as "." does
    const QString plain = RemoveThousandSeparators(text).remove(QChar(0x066C));
    // The sign is left out of the grouping, otherwise "-123" would become "-,123".
    qsizetype start = 0;
    if (!plain.isEmpty() && (plain.at(0) == u'+' || plain.at(0) == u'-'))
        start = 1;
    qsizetype end = plain.size();
    for (qsizetype i = start; i < plain.size(); ++i) {
        const QChar c = plain.at(i);
        if (c == DecimalSeparator || c == QChar(0x066B) || c == u'E' || c == u'e') {
            end = i;
            break;
        }
    }
    // For "-1234.50" start is 1 and end is 5, so "1234" is grouped and ".50" is put back
    // untouched. Nothing is validated here; other characters are grouped like digits.
    const QStringView integer = QStringView(plain).mid(start, end - start);
    const QString body = group ? grouped(integer) : integer.toString();
    return plain.left(start) + body + plain.mid(end);
}

QString InsertCommas(const QString &text) { return grouped(text); }

QString GroupDigits(const QString &number)
{
    if (number.startsWith(u'-'))
        return grouped(QStringView(number).mid(1)) + u'-';
    return grouped(number);
}

QString PadWithZeros(const QString &text, int width)
{
    // A text that is already longer is never cut.
    if (text.size() >= width)
        return text;
    return QString(width - text.size(), u'0') + text;
}

bool IsLatinDigits(const QString &text) { return isAsciiDigits(text); }

QString RemoveSpaces(const QString &text)
{
    QString out = text;
    out.remove(u' ');
    return out;
}

QString DateValidationMessage(const QString &date) { return checkDate(date).message; }

bool ValidateDate(const QString &date)
{
    const DateCheck check = checkDate(date);
    if (check.message.isEmpty())
        return true;
    // The kind differs by failure: an empty date is shown as a question, the others as errors.
    MessageService::instance().show(check.kind, check.message, QString());
    return false;
}
