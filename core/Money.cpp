/*
 * Implements money as a 64-bit count of ten-thousandths of a rial, with rounding, scaling by a
 * factor, arithmetic and printing. Results that leave the 64-bit range throw MoneyOverflow instead
 * of wrapping. Rounding to fewer decimals goes through roundTo() on integers, and a factor through
 * multiplyExact() in 128 bits, so neither depends on binary fractions. Typed text is read by
 * Figures::tryAmount(), while fromDb() reads cells that already hold the raw count.
 */
#include "Money.h"

#include "Figures.h"

#include <QByteArray>
#include <QLocale>

#include <cmath>
#include <limits>

namespace {

__extension__ typedef __int128 Int128;

qint64 pow10(int n)
{
    qint64 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// Rounds raw to a multiple of unit.
qint64 roundTo(qint64 raw, qint64 unit, bool halfEven)
{
    if (unit <= 1)
        return raw;
    qint64 q = raw / unit;
    qint64 r = raw % unit; // same sign as raw
    const qint64 twice = (r < 0 ? -r : r) * 2;
    // With unit 100, raw 12350 is a tie: q is 123, odd, so both modes give 12400. Raw 12450 goes
    // to 12400 under half-even and to 12500 otherwise.
    bool up = false;
    if (twice > unit)
        up = true;
    else if (twice == unit)
        up = halfEven ? (q % 2 != 0) : true;
    if (up)
        q += raw < 0 ? -1 : 1;
    qint64 result = 0;
    // Rounding away from zero near the limits can leave the range, so the product is checked.
    if (__builtin_mul_overflow(q, unit, &result))
        throw MoneyOverflow();
    return result;
}

qint64 roundLongDouble(long double v, bool halfEven)
{
    long double r;
    if (halfEven) {
        r = std::nearbyint(v); // current rounding mode: to nearest, ties to even
    } else {
        r = std::round(v);
    }
    // Written as a negated range so that NaN, which fails both comparisons, throws as well.
    if (!(r >= static_cast<long double>(std::numeric_limits<qint64>::min()) &&
          r <= static_cast<long double>(std::numeric_limits<qint64>::max())))
        throw MoneyOverflow();
    return static_cast<qint64>(r);
}

// raw × factor rounded to a whole raw amount. The factor is taken as the
// decimal it was typed as (its shortest text, 0.3 and not 0.299999...), so
// the product is exact in 128 bits and only the final rounding decides.
qint64 multiplyExact(qint64 raw, double factor, bool halfEven)
{
    if (!std::isfinite(factor))
        throw MoneyOverflow();
    if (raw == 0 || factor == 0)
        return 0;
    // "d.ddddde±x": at most 17 significant digits.
    const QByteArray text = QByteArray::number(factor, 'e', QLocale::FloatingPointShortest);
    const qsizetype e = text.indexOf('e');
    const int exponent = text.mid(e + 1).toInt();
    // A factor of 0.25 comes as "2.5e-01": digits is 25, fractionDigits 1 and scale -2. Raw 10
    // then gives 250 over 100, a tie, which half-even rounds to 2 and half-away to 3.
    Int128 digits = 0;
    int fractionDigits = 0;
    bool negative = false;
    bool afterPoint = false;
    for (qsizetype i = 0; i < e; ++i) {
        const char c = text.at(i);
        if (c == '-')
            negative = true;
        else if (c == '.')
            afterPoint = true;
        else {
            digits = digits * 10 + (c - '0');
            if (afterPoint)
                ++fractionDigits;
        }
    }
    // factor = ±digits × 10^scale
    int scale = exponent - fractionDigits;
    Int128 product = static_cast<Int128>(raw) * digits; // < 2^63 × 10^17 < 2^120
    if (negative)
        product = -product;
    constexpr Int128 Limit = static_cast<Int128>(std::numeric_limits<qint64>::max());
    // The check before each step keeps the product within 128 bits. Since it is not zero, it can
    // only grow, so throwing early refuses nothing that would have fitted.
    for (; scale > 0; --scale) {
        if (product > Limit || product < -Limit - 1)
            throw MoneyOverflow();
        product *= 10;
    }
    if (scale < 0) {
        // |product| < 2^120 < 10^37: dividing by 10^37 or more leaves less
        // than a half, so zero.
        if (scale < -37)
            return 0;
        // At most 10^37 here, which fits in 128 bits, as does the doubled remainder.
        Int128 unit = 1;
        for (int i = 0; i < -scale; ++i)
            unit *= 10;
        Int128 q = product / unit;
        const Int128 r = product % unit; // same sign as product
        const Int128 twice = (r < 0 ? -r : r) * 2;
        bool up = twice > unit;
        if (twice == unit)
            up = halfEven ? (q % 2 != 0) : true;
        if (up)
            q += product < 0 ? -1 : 1;
        product = q;
    }
    if (product > Limit || product < -Limit - 1)
        throw MoneyOverflow();
    return static_cast<qint64>(product);
}

} // namespace

Money Money::fromRials(qint64 rials)
{
    qint64 raw = 0;
    if (__builtin_mul_overflow(rials, Scale, &raw))
        throw MoneyOverflow();
    return Money(raw);
}

Money Money::fromDouble(double rials) { return Money(roundLongDouble(static_cast<long double>(rials) * Scale, false)); }

std::optional<Money> Money::parse(const QString &input)
{
    // Any sign is accepted; blank or unreadable text gives nullopt with no reason.
    return Figures::tryAmount(input, QString(), Figures::Sign::Any, nullptr);
}

Money Money::fromDb(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return Money();
    bool ok = false;
    const qint64 n = value.toLongLong(&ok);
    // The integer is already the raw count, so nothing is scaled: 12500 is 1.25 rials.
    if (ok)
        return Money(n);
    const QString s = value.toString();
    const qint64 m = s.toLongLong(&ok);
    if (ok)
        return Money(m);
    // Reached by text such as "12500.5", which rounds to raw 12501.
    return Money(roundLongDouble(static_cast<long double>(s.toDouble()), false));
}

Money Money::roundedHalfEven(int decimals) const
{
    // Two decimals give unit 100; four give unit 1, which leaves the amount unchanged. Values
    // outside 0 to 4 are clamped.
    return Money(roundTo(m_raw, pow10(4 - qBound(0, decimals, 4)), true));
}

Money Money::roundedHalfAwayFromZero(int decimals) const
{
    return Money(roundTo(m_raw, pow10(4 - qBound(0, decimals, 4)), false));
}

Money Money::multipliedHalfEven(double factor) const { return Money(multiplyExact(m_raw, factor, true)); }

Money Money::multipliedHalfAwayFromZero(double factor) const { return Money(multiplyExact(m_raw, factor, false)); }

Money Money::operator-() const
{
    // The minimum has no positive counterpart in 64 bits.
    if (m_raw == std::numeric_limits<qint64>::min())
        throw MoneyOverflow();
    return Money(-m_raw);
}

Money Money::operator+(Money o) const
{
    qint64 r = 0;
    if (__builtin_add_overflow(m_raw, o.m_raw, &r))
        throw MoneyOverflow();
    return Money(r);
}

Money Money::operator-(Money o) const
{
    qint64 r = 0;
    if (__builtin_sub_overflow(m_raw, o.m_raw, &r))
        throw MoneyOverflow();
    return Money(r);
}

Money Money::operator*(qint64 n) const
{
    qint64 r = 0;
    if (__builtin_mul_overflow(m_raw, n, &r))
        throw MoneyOverflow();
    return Money(r);
}

static QString fractionPart(qint64 absRaw)
{
    qint64 frac = absRaw % Money::Scale;
    if (frac == 0)
        return {};
    // Padding keeps the place value: a remainder of 5 becomes "0005", while 2500 is trimmed to
    // "25".
    QString f = QStringLiteral("%1").arg(frac, 4, 10, QLatin1Char('0'));
    while (f.endsWith(QLatin1Char('0')))
        f.chop(1);
    return QLatin1Char('.') + f;
}

QString Money::toPlainString() const
{
    const bool neg = m_raw < 0;
    // unsigned arithmetic keeps the minimum value printable
    const quint64 absRaw = neg ? quint64(0) - quint64(m_raw) : quint64(m_raw);
    QString s = QString::number(absRaw / Scale) + fractionPart(qint64(absRaw % Scale));
    return neg ? QLatin1Char('-') + s : s;
}

QString Money::toGroupedString() const
{
    const bool neg = m_raw < 0;
    const quint64 absRaw = neg ? quint64(0) - quint64(m_raw) : quint64(m_raw);
    QString digits = QString::number(absRaw / Scale);
    // Working from the right keeps the positions still to come valid: "1234567" gets a comma at 4,
    // then at 1.
    for (int i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(','));
    QString s = digits + fractionPart(qint64(absRaw % Scale));
    return neg ? QLatin1Char('-') + s : s;
}
