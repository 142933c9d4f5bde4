#pragma once
// Exact money: ten-thousandths of a rial in a signed 64-bit integer, the same
// fixed point as the database's money columns (stored as BIGINT).
//
// Rounding has two names because the program uses both: the program's own
// rounding of amounts is half to even; rounding done inside a query (and
// therefore anything that must match it) is half away from zero.

#include "ui/MessageService.h"

#include <QString>
#include <QVariant>
#include <compare>
#include <optional>

/// An amount that does not fit what an amount holds: a refusal like any
/// other, shown in Persian by runAction.
class MoneyOverflow : public UserError {
public:
    MoneyOverflow() : UserError(QStringLiteral("مبلغ بزرگتر از حدي است که برنامه نگه مي دارد")) {}
};

class Money {
public:
    static constexpr qint64 Scale = 10000;

    constexpr Money() = default;
    static constexpr Money fromRaw(qint64 raw) { return Money(raw); }
    /// Whole rials; throws MoneyOverflow when they do not fit.
    static Money fromRials(qint64 rials);
    /// The nearest amount to a double (half away from zero at the fourth decimal).
    static Money fromDouble(double rials);
    /// Reads "-1,234,567.25" through the program's one reading of figures
    /// (Figures::tryAmount, any sign). Empty text, stray characters, too
    /// many decimals or a figure out of range give nullopt.
    static std::optional<Money> parse(const QString &text);
    /// Reads a database value (BIGINT of ten-thousandths); null is zero.
    static Money fromDb(const QVariant &value);

    constexpr qint64 raw() const { return m_raw; }
    QVariant toDb() const { return QVariant::fromValue<qlonglong>(m_raw); }
    double toDouble() const { return static_cast<double>(m_raw) / Scale; }
    /// Whole rials, truncated toward zero (use a rounding first when needed).
    constexpr qint64 wholeRials() const { return m_raw / Scale; }
    constexpr bool isZero() const { return m_raw == 0; }
    constexpr bool isNegative() const { return m_raw < 0; }
    constexpr bool hasFraction() const { return m_raw % Scale != 0; }

    /// Rounded to `decimals` places (0 = whole rials).
    Money roundedHalfEven(int decimals = 0) const;
    Money roundedHalfAwayFromZero(int decimals = 0) const;

    /// Multiplies by a quantity or rate and rounds the result to four places
    /// half to even (or half away from zero). The factor counts as the
    /// shortest decimal that reads back as it (0.3, not 0.29999...), and the
    /// product is exact before the rounding; a result that does not fit
    /// throws MoneyOverflow.
    Money multipliedHalfEven(double factor) const;
    Money multipliedHalfAwayFromZero(double factor) const;

    Money operator-() const;
    Money operator+(Money o) const;
    Money operator-(Money o) const;
    Money operator*(qint64 n) const;
    Money &operator+=(Money o) { return *this = *this + o; }
    Money &operator-=(Money o) { return *this = *this - o; }
    constexpr auto operator<=>(const Money &) const = default;
    Money abs() const { return m_raw < 0 ? -*this : *this; }

    /// "1234567" or "-1234567.25": no grouping, fraction only when present.
    QString toPlainString() const;
    /// Digits grouped by thousands with ",", fraction only when present.
    QString toGroupedString() const;

private:
    constexpr explicit Money(qint64 raw) : m_raw(raw) {}
    qint64 m_raw = 0;
};

Q_DECLARE_METATYPE(Money)
