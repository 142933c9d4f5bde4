/*
 * Turns typed text and stored cells into exact 64-bit fixed-point figures, and implements the
 * arithmetic and printing of Quantity. Typed numbers run through normalized(), then readFixed()
 * for the digits and signFailure() for the sign; readRaw() joins these steps and turns a failure
 * into a message. The try functions hand that message back through a pointer, while their throwing
 * counterparts pass it to orRefuse(), which raises a FieldError. Dates take a separate path
 * through DateValidationMessage(). Stored cells are sorted by type first and can fall back to the
 * same text reading. No state is kept between calls.
 */
#include "Figures.h"

#include "helpers/TextHelpers.h"
#include "ui/InputRules.h"
#include "ui/MessageService.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Figures {

const QString MessageUnreadable = QStringLiteral("%1 عدد درستي نيست: %2");
const QString MessageTooLarge = QStringLiteral("%1 بزرگتر از حدي است که برنامه نگه مي دارد");
const QString MessageNegative = QStringLiteral("%1 نمي تواند منفي باشد");
const QString MessageNotPositive = QStringLiteral("%1 بايد بزرگتر از صفر باشد");
const QString MessageDecimals = QStringLiteral("%1 بيش از %2 رقم اعشار دارد");
const QString MessageBlank = QStringLiteral("%1 را وارد نمائيد");
const QString MessageDate = QStringLiteral("%1: %2");

namespace {

enum class Failure { None, Blank, Unreadable, TooLarge, Decimals, Negative, NotPositive };

QString refusal(Failure f, const QString &field, const QString &typed, int decimals)
{
    switch (f) {
    case Failure::None:
        break;
    case Failure::Blank:
        return MessageBlank.arg(field);
    case Failure::Unreadable:
        // The two-argument arg() fills both places in one pass, so a "%1" inside the typed text is
        // shown as typed and not replaced.
        return MessageUnreadable.arg(field, Isolate(typed.trimmed()));
    case Failure::TooLarge:
        return MessageTooLarge.arg(field);
    case Failure::Decimals:
        return MessageDecimals.arg(field).arg(decimals);
    case Failure::Negative:
        return MessageNegative.arg(field);
    case Failure::NotPositive:
        return MessageNotPositive.arg(field);
    }
    return {};
}

// Judges the scaled value, so "-0" counts as zero: NonNegative accepts it and Positive refuses it
// as NotPositive. A value below zero gives Negative under both rules.
Failure signFailure(qint64 raw, Sign sign)
{
    if (sign != Sign::Any && raw < 0)
        return Failure::Negative;
    if (sign == Sign::Positive && raw == 0)
        return Failure::NotPositive;
    return Failure::None;
}

// Reads a normalized figure into a fixed point of `decimals` places.
Failure readFixed(const QString &plain, int decimals, qint64 &raw)
{
    if (plain.isEmpty())
        return Failure::Blank;
    qsizetype i = 0;
    bool negative = false;
    if (plain.at(0) == u'-' || plain.at(0) == u'+') {
        negative = plain.at(0) == u'-';
        i = 1;
    }
    // 128 bits leave room for the extra digit the loop may take past the qint64 limit and for the
    // scaling by powers of ten that follows.
    __extension__ typedef __int128 Int128;
    Int128 value = 0;
    int fraction = -1; // digits after the mark; -1 before it
    bool anyDigit = false;
    bool tooLarge = false;
    for (; i < plain.size(); ++i) {
        const QChar c = plain.at(i);
        if (c == u'.' || c == u'/') { // "/" is the decimal mark of many Persian keyboards
            if (fraction >= 0)
                return Failure::Unreadable;
            fraction = 0;
            continue;
        }
        if (c < u'0' || c > u'9')
            return Failure::Unreadable;
        anyDigit = true;
        if (fraction >= 0) {
            // With four places, "1.23450" passes because its fifth digit is zero, while "1.23456"
            // fails. A skipped zero never enters value.
            if (++fraction > decimals) {
                if (c != u'0') // trailing zeros past the places are harmless
                    return Failure::Decimals;
                continue;
            }
        }
        // Digits stop being added once value has passed the limit, which bounds it, but the loop
        // goes on so that a later bad character is still reported as Unreadable.
        if (value > Int128(std::numeric_limits<qint64>::max()))
            tooLarge = true;
        else
            value = value * 10 + (c.unicode() - u'0');
    }
    if (!anyDigit)
        return Failure::Unreadable;
    // Pads the figure to full scale: with four places, "12.5" arrives as 125 with one fraction
    // digit, so three rounds make it 125000. With no mark, fraction is -1 and all the places are
    // padded.
    for (int f = fraction < 0 ? 0 : std::min(fraction, decimals); f < decimals; ++f)
        value *= 10;
    if (tooLarge || value > Int128(std::numeric_limits<qint64>::max()))
        return Failure::TooLarge;
    // The magnitude is at most the qint64 maximum here, so negating it cannot overflow; the one
    // lower value, the qint64 minimum, is refused above as TooLarge.
    raw = negative ? -qint64(value) : qint64(value);
    return Failure::None;
}

// The callers pass error both as the target of the try function and as this reference. It is read
// only in the body, after the arguments are evaluated, so it holds the message whatever their
// order.
template <typename T> std::optional<T> orRefuse(std::optional<T> value, const QString &error)
{
    if (!value)
        throw FieldError(error, QString());
    return value;
}

constexpr int Places = 4;

} // namespace

QString normalized(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const int d = InputRules::DigitValue(c);
        if (d >= 0) {
            out += QChar(u'0' + d);
            continue;
        }
        switch (c.unicode()) {
        case u',':
        case 0x066C: // Arabic thousands separator
        case 0x060C: // Arabic comma
        case 0x200C: // zero-width non-joiner
        case 0x200E:
        case 0x200F:
        case 0x2066:
        case 0x2067:
        case 0x2068:
        case 0x2069:
            break;
        case 0x066B: // Arabic decimal separator
        case 0x2396:
            out += u'.';
            break;
        case 0x2212: // minus sign
            out += u'-';
            break;
        default:
            // Spaces vanish anywhere in the text, so "12 500" reads as 12500; other characters,
            // "/" and letters included, are left for readFixed() to judge.
            if (!c.isSpace())
                out += c;
        }
    }
    return out;
}

// Looks at white space only. A lone "," is not blank here, so the optional readers pass it on, and
// it is then refused as Blank once normalized() has emptied it.
bool isBlank(const QString &text) { return text.trimmed().isEmpty(); }

namespace {

// The fixed point of `decimals` places of a typed figure, or the refusal.
std::optional<qint64> readRaw(const QString &text, int decimals, const QString &field, Sign sign, QString *error)
{
    qint64 raw = 0;
    Failure f = readFixed(normalized(text), decimals, raw);
    // A whole number has no places to speak of, so "2.5" is called unreadable instead of having
    // more than 0 decimals. "2.0" still reads as 2.
    if (f == Failure::Decimals && decimals == 0)
        f = Failure::Unreadable;
    if (f == Failure::None)
        f = signFailure(raw, sign);
    if (f != Failure::None) {
        if (error)
            *error = refusal(f, field, text, decimals);
        return std::nullopt;
    }
    return raw;
}

} // namespace

std::optional<Money> tryAmount(const QString &text, const QString &field, Sign sign, QString *error)
{
    const auto raw = readRaw(text, Places, field, sign, error);
    return raw ? std::optional<Money>(Money::fromRaw(*raw)) : std::nullopt;
}

std::optional<Quantity> tryQuantity(const QString &text, const QString &field, Sign sign, QString *error)
{
    const auto raw = readRaw(text, Quantity::Decimals, field, sign, error);
    return raw ? std::optional<Quantity>(Quantity::fromRaw(*raw)) : std::nullopt;
}

std::optional<qint64> tryWhole(const QString &text, const QString &field, Sign sign, QString *error)
{
    return readRaw(text, 0, field, sign, error);
}

std::optional<QString> tryDate(const QString &text, const QString &field, QString *error)
{
    const QString latin = InputRules::LatinDigits(text.trimmed());
    const QString wrong = DateValidationMessage(latin);
    if (!wrong.isEmpty()) {
        if (error)
            *error = latin.isEmpty() ? MessageBlank.arg(field) : MessageDate.arg(field, wrong);
        return std::nullopt;
    }
    return latin;
}

Money amount(const QString &text, const QString &field, Sign sign)
{
    QString error;
    return *orRefuse(tryAmount(text, field, sign, &error), error);
}

std::optional<Money> optionalAmount(const QString &text, const QString &field, Sign sign)
{
    if (isBlank(text))
        return std::nullopt;
    return amount(text, field, sign);
}

Money amountOrZeroIfBlank(const QString &text, const QString &field, Sign sign)
{
    // The sign rule is applied to typed text only: blank gives zero even under Sign::Positive.
    return optionalAmount(text, field, sign).value_or(Money());
}

Quantity quantity(const QString &text, const QString &field, Sign sign)
{
    QString error;
    return *orRefuse(tryQuantity(text, field, sign, &error), error);
}

std::optional<Quantity> optionalQuantity(const QString &text, const QString &field, Sign sign)
{
    if (isBlank(text))
        return std::nullopt;
    return quantity(text, field, sign);
}

Quantity quantityOrZeroIfBlank(const QString &text, const QString &field, Sign sign)
{
    return optionalQuantity(text, field, sign).value_or(Quantity());
}

qint64 whole(const QString &text, const QString &field, Sign sign)
{
    QString error;
    return *orRefuse(tryWhole(text, field, sign, &error), error);
}

std::optional<qint64> optionalWhole(const QString &text, const QString &field, Sign sign)
{
    if (isBlank(text))
        return std::nullopt;
    return whole(text, field, sign);
}

QString date(const QString &text, const QString &field)
{
    QString error;
    return *orRefuse(tryDate(text, field, &error), error);
}

QString optionalDate(const QString &text, const QString &field)
{
    if (isBlank(text))
        return QString();
    return date(text, field);
}

std::optional<Money> tryStoredAmount(const QVariant &cell, const QString &field, Sign sign, QString *error)
{
    if (cell.isNull() || !cell.isValid())
        return Money();
    switch (cell.metaType().id()) {
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Int:
    case QMetaType::UInt: {
        bool ok = false;
        const qint64 raw = cell.toLongLong(&ok);
        if (!ok) {
            if (error)
                *error = MessageTooLarge.arg(field);
            return std::nullopt;
        }
        const Failure f = signFailure(raw, sign);
        if (f != Failure::None) {
            if (error)
                *error = refusal(f, field, QString(), Places);
            return std::nullopt;
        }
        return Money::fromRaw(raw);
    }
    default:
        break;
    }
    // Text or a floating-point cell: an integer of ten-thousandths as the
    // money columns hold it.
    const QString text =
        cell.metaType().id() == QMetaType::Double ? QString::number(cell.toDouble(), 'f', 0) : cell.toString();
    const auto raw = tryWhole(text, field, sign, error);
    if (!raw)
        return std::nullopt;
    // A double such as 12500.5 was rounded when its text was made, so comparing back finds the
    // lost fraction and refuses it.
    if (cell.metaType().id() == QMetaType::Double && double(*raw) != cell.toDouble()) {
        if (error)
            *error = MessageUnreadable.arg(field, Isolate(cell.toString()));
        return std::nullopt;
    }
    return Money::fromRaw(*raw);
}

std::optional<Quantity> tryStoredQuantity(const QVariant &cell, const QString &field, Sign sign, QString *error)
{
    if (cell.isNull() || !cell.isValid())
        return Quantity();
    const int type = cell.metaType().id();
    if (type == QMetaType::Double || type == QMetaType::Float) {
        const double d = cell.toDouble();
        // The bound lies just under the qint64 maximum of about 9.22e18, so fromDouble() below
        // cannot throw and the refusal goes through error like the others here.
        if (!std::isfinite(d) || std::fabs(d) * Quantity::Scale >= 9.2e18) {
            if (error)
                *error = MessageTooLarge.arg(field);
            return std::nullopt;
        }
        // 0.1 + 0.2 is stored a little above 0.3, becomes raw 3000 and passes; 1.23456 becomes raw
        // 12346, differs by 0.00004 and is refused. Past a million, the relative part of the
        // tolerance takes over from 1e-9.
        const Quantity q = Quantity::fromDouble(d);
        // A cell holding more than four decimals is refused, not rounded;
        // only the binary noise of a stored double is let through.
        if (std::fabs(double(q.raw()) / Quantity::Scale - d) > std::max(1e-9, std::fabs(d) * 1e-15)) {
            if (error)
                *error = refusal(Failure::Decimals, field, QString(), Quantity::Decimals);
            return std::nullopt;
        }
        const Failure f = signFailure(q.raw(), sign);
        if (f != Failure::None) {
            if (error)
                *error = refusal(f, field, QString(), Quantity::Decimals);
            return std::nullopt;
        }
        return q;
    }
    // An integer cell is read as whole units: 5 gives raw 50000, while tryStoredAmount() takes an
    // integer 5 as raw 5.
    return tryQuantity(cell.toString(), field, sign, error);
}

} // namespace Figures

// ---- Quantity -------------------------------------------------------------

namespace {

[[noreturn]] void quantityOverflow()
{
    throw UserError(QStringLiteral("مقدار بزرگتر از حدي است که برنامه نگه مي دارد"));
}

QString groupedDigits(const QString &digits)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A comma goes where the number of digits left is a multiple of three: "1234567" gets one
        // before 2 and one before 5. The input must carry no sign.
        if (i > 0 && (n - i) % 3 == 0)
            out += u',';
        out += digits.at(i);
    }
    return out;
}

// Splits the magnitude into units and a padded fraction, then trims the zeros: raw -199975000 is
// 19997 and "5000", which prints as "-19,997.5" when grouped.
QString quantityText(qint64 raw, bool grouped)
{
    const bool negative = raw < 0;
    // Subtracting in unsigned arithmetic gives the right magnitude even for the qint64 minimum,
    // which has no positive counterpart.
    const quint64 magnitude = negative ? quint64(0) - quint64(raw) : quint64(raw);
    const QString whole = QString::number(magnitude / Quantity::Scale);
    QString fraction = QStringLiteral("%1").arg(magnitude % Quantity::Scale, Quantity::Decimals, 10, QLatin1Char('0'));
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    QString out = grouped ? groupedDigits(whole) : whole;
    if (!fraction.isEmpty())
        out += u'.' + fraction;
    return negative ? u'-' + out : out;
}

} // namespace

Quantity Quantity::fromWhole(qint64 units)
{
    qint64 raw = 0;
    if (__builtin_mul_overflow(units, Scale, &raw))
        quantityOverflow();
    return Quantity(raw);
}

Quantity Quantity::fromDouble(double units)
{
    const long double scaled = std::round(static_cast<long double>(units) * Scale);
    // The range is tested before the cast because converting an out-of-range floating value to an
    // integer is undefined.
    if (!std::isfinite(units) ||
        !(scaled >= static_cast<long double>(std::numeric_limits<qint64>::min()) &&
          scaled <= static_cast<long double>(std::numeric_limits<qint64>::max())))
        quantityOverflow();
    return Quantity(static_cast<qint64>(scaled));
}

Quantity Quantity::fromDb(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return Quantity();
    return fromDouble(value.toDouble());
}

Quantity Quantity::operator-() const
{
    if (m_raw == std::numeric_limits<qint64>::min())
        quantityOverflow();
    return Quantity(-m_raw);
}

Quantity Quantity::operator+(Quantity o) const
{
    qint64 r = 0;
    if (__builtin_add_overflow(m_raw, o.m_raw, &r))
        quantityOverflow();
    return Quantity(r);
}

Quantity Quantity::operator-(Quantity o) const
{
    qint64 r = 0;
    if (__builtin_sub_overflow(m_raw, o.m_raw, &r))
        quantityOverflow();
    return Quantity(r);
}

QString Quantity::toPlainString() const { return quantityText(m_raw, false); }

QString Quantity::toGroupedString() const { return quantityText(m_raw, true); }

namespace Figures {

QString shownQuantity(const QVariant &stored)
{
    if (stored.isNull())
        return {};
    if (stored.typeId() == QMetaType::QString || stored.typeId() == QMetaType::QByteArray) {
        const QString text = stored.toString();
        if (text.trimmed().isEmpty())
            return {};
        const std::optional<Quantity> q = tryQuantity(text, QString(), Sign::Any, nullptr);
        return q ? q->toGroupedString() : text;
    }
    // The conversion is tried first since fromDb() has no way to report a cell that is not a
    // number; such a cell is shown as its text.
    bool ok = false;
    stored.toDouble(&ok);
    return ok ? Quantity::fromDb(stored).toGroupedString() : stored.toString();
}

} // namespace Figures
