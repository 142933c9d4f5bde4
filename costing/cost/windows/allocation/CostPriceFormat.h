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

} // namespace CostPriceFormat
