#pragma once
// The period of the periodic cost reports: a first month of the fiscal year,
// chosen by its name from the year's months, and a number of months. The
// count is read as a whole number of at least 1 before anything else is
// done with it, and the period must end inside the year.

#include "CostMonths.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace CostPeriod {

struct Month {
    QString name;
    int position = 0; // no_month
    int code = 0;     // calendar code
};

/// The months of the year in position order.
QList<Month> monthsOfYear(const QSqlDatabase &db, const QString &year);

struct Period {
    Month first;
    int count = 0;
    QString countText; // the count as typed, for the titles
    /// The months of the period by position and calendar code.
    QList<CostMonths::Month> months() const { return CostMonths::range(first.position, first.code, count); }
    CostMonths::Month start() const { return {first.position, first.code}; }
    /// prefix + month name + " براي " + count as typed + " ماه ".
    QString title(const QString &prefix) const;
};

/// The period of `countText` months from the month named `monthName`.
/// Refused with "گزارشگيري خارج از رنج سال مالي ممکن نمي باشد" (UserError)
/// when the count is not a whole number of at least 1 (digits of any form),
/// when the name is none of the year's months, or when the period runs past
/// the year's last month.
Period check(const QList<Month> &months, const QString &monthName, const QString &countText);
Period check(const QSqlDatabase &db, const QString &year, const QString &monthName, const QString &countText);

/// The month of the year named `name`; refused like check() when none is.
Month find(const QList<Month> &months, const QString &name);

} // namespace CostPeriod
