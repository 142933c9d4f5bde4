/*
 * Converts between QDate and the ten-character Jalali text, and supplies Persian day and month
 * names. Conversions and calendar questions go through one shared QCalendar, built on first use.
 * Bad input to toDate() and the name functions gives an empty result, not an exception.
 */
#include "JalaliDate.h"

#include <QCalendar>
#include <QRegularExpression>

namespace Jalali {

static const QCalendar &calendar()
{
    static const QCalendar cal(QCalendar::System::Jalali);
    return cal;
}

Parts parts(const QDate &date)
{
    const QCalendar::YearMonthDay ymd = calendar().partsFromDate(date);
    return {ymd.year, ymd.month, ymd.day};
}

QString fromDate(const QDate &date)
{
    const Parts p = parts(date);
    return QStringLiteral("%1/%2/%3")
        .arg(p.year, 4, 10, QLatin1Char('0'))
        .arg(p.month, 2, 10, QLatin1Char('0'))
        .arg(p.day, 2, 10, QLatin1Char('0'));
}

std::optional<QDate> toDate(const QString &text)
{
    // The fixed widths refuse "1403/1/5", and \d here matches Latin digits only, so other digit
    // forms must be converted first.
    static const QRegularExpression re(QStringLiteral("^(\\d{4})/(\\d{2})/(\\d{2})$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const int y = m.captured(1).toInt();
    const int mo = m.captured(2).toInt();
    const int d = m.captured(3).toInt();
    // The pattern lets "1403/07/31" through, but month 7 has 30 days, so it is refused here.
    if (!calendar().isDateValid(y, mo, d))
        return std::nullopt;
    return calendar().dateFromParts(y, mo, d);
}

bool isLeapYear(int year) { return calendar().isLeapYear(year); }

// QCalendar takes the month before the year, the reverse of this function.
int daysInMonth(int year, int month) { return calendar().daysInMonth(month, year); }

QString dayName(const QDate &date)
{
    // Qt numbers Monday 1 .. Sunday 7
    static const char16_t *names[] = {u"دوشنبه", u"سه شنبه", u"چهارشنبه", u"پنجشنبه", u"جمعه", u"شنبه", u"یکشنبه"};
    const int dow = date.dayOfWeek();
    // dayOfWeek() is 0 for an invalid date.
    if (dow < 1 || dow > 7)
        return {};
    return QString::fromUtf16(names[dow - 1]);
}

QString monthName(int month)
{
    static const char16_t *names[] = {u"فروردین", u"اردیبهشت", u"خرداد", u"تیر", u"مرداد", u"شهریور",
                                      u"مهر",     u"آبان",     u"آذر",   u"دی",  u"بهمن",  u"اسفند"};
    if (month < 1 || month > 12)
        return {};
    return QString::fromUtf16(names[month - 1]);
}

} // namespace Jalali
