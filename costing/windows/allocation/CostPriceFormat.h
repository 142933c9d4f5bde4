#pragma once
// How the cost-price windows show a rate or quantity: up to six decimals,
// trailing zeros dropped.

#include <QRegularExpression>
#include <QString>

namespace CostPriceFormat {

inline QString number(double v)
{
    return QString::number(v, 'f', 6).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

/// number() with its whole part grouped in thousands, as amounts are shown.
inline QString groupedNumber(double v)
{
    QString s = number(v);
    const qsizetype start = s.startsWith(QLatin1Char('-')) ? 1 : 0;
    qsizetype point = s.indexOf(QLatin1Char('.'));
    if (point < 0)
        point = s.size();
    for (qsizetype i = point - 3; i > start; i -= 3)
        s.insert(i, QLatin1Char(','));
    return s;
}

} // namespace CostPriceFormat
