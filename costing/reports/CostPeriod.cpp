/*
 * Turns a month name and a typed count into a Period that lies inside the fiscal year, or throws
 * the same out-of-year refusal for a bad count, an unknown name or a period that is too long.
 */
#include "CostPeriod.h"

#include "Figures.h"
#include "CostReportTexts.h"
#include "ui/InputRules.h"
#include "db/Database.h"
#include "ui/MessageService.h"

namespace CostPeriod {

namespace {
[[noreturn]] void refuse() { throw UserError(CostReportText::OutOfYear); }

// A whole number of at least 1, or 0 for anything else (refused by the caller).
int wholeCount(const QString &typed)
{
    const std::optional<qint64> n = Figures::tryWhole(typed, {}, Figures::Sign::Positive, nullptr);
    // The upper limit makes the cast to int lossless and keeps the later sum of position and count
    // far from overflow.
    return n && *n <= 9999 ? static_cast<int>(*n) : 0;
}
} // namespace

QList<Month> monthsOfYear(const QSqlDatabase &db, const QString &year)
{
    QList<Month> months;
    QSqlQuery q =
        Db::exec(db, QStringLiteral("SELECT name, no_month, code FROM month WHERE r_year = ? ORDER BY no_month"),
                 {year.toInt()});
    while (q.next())
        months.append({q.value(0).toString(), q.value(1).toInt(), q.value(2).toInt()});
    return months;
}

QString Period::title(const QString &prefix) const
{
    return prefix + first.name + CostReportText::TitleFor + countText + CostReportText::TitleMonths;
}

Month find(const QList<Month> &months, const QString &name)
{
    // The name must match exactly, and the first match is taken.
    for (const Month &m : months)
        if (m.name == name)
            return m;
    refuse();
}

Period check(const QList<Month> &months, const QString &monthName, const QString &countText)
{
    const int count = wholeCount(countText);
    if (count < 1)
        refuse();
    const Month first = find(months, monthName);
    // The number of months stands for the last position. In a year of 12, three months from
    // position 10 end at 10 + 3 - 1 = 12 and pass; four would end at 13 and are refused.
    if (first.position < 1 || first.position + count - 1 > months.size())
        refuse();
    return {first, count, countText};
}

Period check(const QSqlDatabase &db, const QString &year, const QString &monthName, const QString &countText)
{
    return check(monthsOfYear(db, year), monthName, countText);
}

} // namespace CostPeriod
