#pragma once
// The one reading of figures that a user typed or a file supplied: amounts,
// quantities, weights, rates, whole numbers and Jalali dates.
//
// A figure is read exactly or refused: a refusal throws FieldError (a
// UserError) with a Persian message that names the field, before anything
// is written. Latin, Persian (۰-۹) and Arabic-Indic (٠-٩) digits read
// alike; "," "٬" (U+066C) and "،" group thousands, "." and "٫" (U+066B) mark
// the decimals, "-" or "−" (U+2212) leads a negative figure where the caller
// allows one. Nothing that does not read becomes 0: "counts as 0" is only
// for an empty cell of a stored row (Money::fromDb, Quantity::fromDb).
//
// Quantity: quantities and weights are exact decimals of four places, as
// amounts are. They are kept in the database's floating-point columns; a
// stored value is read back as the nearest four-place decimal, so sums and
// balances computed from them are exact and a balance that reaches zero is
// zero.

#include "Money.h"
#include "ui/FieldError.h"

#include <QString>
#include <QVariant>
#include <optional>

class Quantity {
public:
    static constexpr qint64 Scale = 10000;
    static constexpr int Decimals = 4;

    constexpr Quantity() = default;
    static constexpr Quantity fromRaw(qint64 raw) { return Quantity(raw); }
    static Quantity fromWhole(qint64 units);
    /// The nearest four-place decimal to a double (half away from zero).
    static Quantity fromDouble(double units);
    /// A stored quantity (a floating-point or integer cell); null is zero.
    static Quantity fromDb(const QVariant &value);

    constexpr qint64 raw() const { return m_raw; }
    /// The value for a floating-point column: the double nearest the decimal.
    double toDouble() const { return static_cast<double>(m_raw) / Scale; }
    QVariant toDb() const { return QVariant(toDouble()); }
    constexpr bool isZero() const { return m_raw == 0; }
    constexpr bool isNegative() const { return m_raw < 0; }

    Quantity operator-() const;
    Quantity operator+(Quantity o) const;
    Quantity operator-(Quantity o) const;
    Quantity &operator+=(Quantity o) { return *this = *this + o; }
    Quantity &operator-=(Quantity o) { return *this = *this - o; }
    constexpr auto operator<=>(const Quantity &) const = default;

    /// "2.5", "-12", "0.0001": no grouping, no exponent, no trailing zeros.
    QString toPlainString() const;
    /// Thousands grouped with ",", fraction only when present.
    QString toGroupedString() const;

private:
    constexpr explicit Quantity(qint64 raw) : m_raw(raw) {}
    qint64 m_raw = 0;
};

Q_DECLARE_METATYPE(Quantity)

namespace Figures {

/// Which signs a field gives a meaning to.
enum class Sign {
    Any,         ///< corrections and balances: negative figures allowed
    NonNegative, ///< zero or more
    Positive,    ///< more than zero
};

/// The typed text as the reader sees it: Latin digits, "." for the decimal
/// mark, thousands marks and blanks removed, "-" for a minus sign.
QString normalized(const QString &text);

/// Whether the text is blank (nothing typed).
bool isBlank(const QString &text);

/// An amount of money: at most four decimals and within what an amount
/// holds. Blank text throws as well; use optionalAmount where blank means
/// "none".
Money amount(const QString &text, const QString &field, Sign sign = Sign::NonNegative);
/// nullopt for blank text, otherwise as amount().
std::optional<Money> optionalAmount(const QString &text, const QString &field, Sign sign = Sign::NonNegative);
/// Blank text as zero, otherwise as amount().
Money amountOrZeroIfBlank(const QString &text, const QString &field, Sign sign = Sign::NonNegative);

/// A quantity, weight or rate of at most four decimals.
Quantity quantity(const QString &text, const QString &field, Sign sign = Sign::NonNegative);
std::optional<Quantity> optionalQuantity(const QString &text, const QString &field, Sign sign = Sign::NonNegative);
Quantity quantityOrZeroIfBlank(const QString &text, const QString &field, Sign sign = Sign::NonNegative);

/// A whole number (codes, counts, serials) that fits 64 bits.
qint64 whole(const QString &text, const QString &field, Sign sign = Sign::NonNegative);
std::optional<qint64> optionalWhole(const QString &text, const QString &field, Sign sign = Sign::NonNegative);

/// A Jalali date "yyyy/mm/dd" that exists (digits of any form); returned
/// with Latin digits.
QString date(const QString &text, const QString &field);
/// Blank text as an empty date, otherwise as date().
QString optionalDate(const QString &text, const QString &field);

/// Reads without throwing: the value, or the Persian refusal in `error`.
std::optional<Money> tryAmount(const QString &text, const QString &field, Sign sign, QString *error);
std::optional<Quantity> tryQuantity(const QString &text, const QString &field, Sign sign, QString *error);
std::optional<qint64> tryWhole(const QString &text, const QString &field, Sign sign, QString *error);
std::optional<QString> tryDate(const QString &text, const QString &field, QString *error);

/// A stored quantity (a number, or the plain text of one) as grids show
/// it: grouped, its fraction as it has one ("19,997.5"). Null or blank is
/// nothing; a text that is no quantity is shown as it is.
QString shownQuantity(const QVariant &stored);

/// The refusal of a stored figure that does not fit its kind (imports and
/// restores read cells with these): an amount cell is an integer of
/// ten-thousandths, text of an amount, or a number that fits; a quantity
/// cell has at most four decimals (a double holding more is refused, not
/// rounded).
std::optional<Money> tryStoredAmount(const QVariant &cell, const QString &field, Sign sign, QString *error);
std::optional<Quantity> tryStoredQuantity(const QVariant &cell, const QString &field, Sign sign, QString *error);

// Texts of the refusals; %1 is the field.
extern const QString MessageUnreadable;  // %1 field, %2 the text as typed
extern const QString MessageTooLarge;    // %1 field
extern const QString MessageNegative;    // %1 field
extern const QString MessageNotPositive; // %1 field
extern const QString MessageDecimals;    // %1 field, %2 the number of decimals allowed
extern const QString MessageBlank;       // %1 field
extern const QString MessageDate;        // %1 field, %2 what is wrong with it

} // namespace Figures
