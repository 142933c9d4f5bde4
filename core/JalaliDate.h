#pragma once
// Jalali (Solar Hijri) dates as the program stores them: ten characters
// "1403/01/15". Conversions go through QCalendar's Jalali calendar.

#include <QDate>
#include <QString>
#include <optional>

namespace Jalali {

/// "yyyy/mm/dd" of a Gregorian date.
QString fromDate(const QDate &date);
/// The Gregorian date of a stored Jalali text; nullopt when it is not a
/// well-formed, existing Jalali date.
std::optional<QDate> toDate(const QString &text);
/// Year, month and day of a date in the Jalali calendar.
struct Parts {
    int year = 0;
    int month = 0;
    int day = 0;
};
Parts parts(const QDate &date);
bool isLeapYear(int year);
int daysInMonth(int year, int month);
/// Persian name of the weekday ("شنبه" ... "جمعه").
QString dayName(const QDate &date);
/// Persian name of a Jalali month 1..12.
QString monthName(int month);

} // namespace Jalali
