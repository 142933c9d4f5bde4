/*
 * Does the month arithmetic and column naming without any database access, answering bad input
 * with an empty or zero result.
 */
#include "CostMonths.h"

namespace CostMonths {

QList<Month> range(int position, int code, int count)
{
    QList<Month> months;
    for (int i = 0; i < count && position + i <= 12; ++i) {
        int c = code + i;
        // Position 8 with code 11 and count 4 gives codes 11, 12, 1, 2.
        while (c > 12)
            c -= 12;
        months.append({position + i, c});
    }
    return months;
}

QString column(const QString &family, int position)
{
    static const QStringList families{QStringLiteral("m"),  QStringLiteral("time"), QStringLiteral("tolid"),
                                      QStringLiteral("fi"), QStringLiteral("sa"),   QStringLiteral("ps")};
    if (position < 1 || position > 12 || !families.contains(family))
        return {};
    return family + QString::number(position);
}

int codeOfDate(const QString &date)
{
    const QString month = date.mid(5, 2);
    // "1403/13/01" and a text too short both end as 0.
    bool ok = month.size() == 2;
    const int code = ok ? month.toInt(&ok) : 0;
    return ok && code >= 1 && code <= 12 ? code : 0;
}

} // namespace CostMonths
