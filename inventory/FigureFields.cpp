/*
 * Turns typed text into quantities, amounts and whole numbers, and does the rounding arithmetic
 * between them. Text that is no number is refused here with the form's own message; what passes
 * goes on to Figures, which applies the sign and field rules. The arithmetic works on raw
 * fixed-point integers in 128 bits, so that range is checked only on the final result.
 */
#include "FigureFields.h"

#include "ReportRows.h"

#include "ui/MessageService.h"

#include <limits>

namespace FigureFields {

namespace {

/// Whether the reading's form of the text is a number at all: a sign, then
/// digits with at most one decimal mark.
bool looksLikeNumber(const QString &text)
{
    // Either '.' or '/' serves as the decimal mark, but only once: "12/5" and ".5" pass, "1.2.3"
    // does not. A lone sign or mark fails because no digit was seen.
    const QString plain = Figures::normalized(text);
    qsizetype i = 0;
    if (!plain.isEmpty() && (plain.at(0) == u'-' || plain.at(0) == u'+'))
        i = 1;
    bool digit = false, mark = false;
    for (; i < plain.size(); ++i) {
        const QChar c = plain.at(i);
        if (c == u'.' || c == u'/') {
            if (mark)
                return false;
            mark = true;
        } else if (c >= u'0' && c <= u'9') {
            digit = true;
        } else {
            return false;
        }
    }
    return digit;
}

} // namespace

Quantity quantity(const QString &text, const QString &field, Figures::Sign sign, const QString &notNumber)
{
    if (!looksLikeNumber(text))
        throw UserError(notNumber);
    return Figures::quantity(text, field, sign);
}

Money amount(const QString &text, const QString &field, Figures::Sign sign, const QString &notNumber, bool blankIsZero)
{
    // Must come before the number check, which would refuse blank text for having no digit.
    if (blankIsZero && Figures::isBlank(text))
        return Money();
    if (!looksLikeNumber(text))
        throw UserError(notNumber);
    return Figures::amount(text, field, sign);
}

std::optional<qint64> wholeNumber(const QString &text)
{
    return Figures::tryWhole(text, QString(), Figures::Sign::NonNegative, nullptr);
}

Money perUnit(Money amount, Quantity quantity, int decimals)
{
    __extension__ typedef __int128 Int128;
    if (quantity.isZero())
        return Money();
    // Works on magnitudes and puts the sign back at the end, so negative figures round like
    // positive ones. With 0 decimals, 10 / 4 gives q = 2 and an exact tie, and stays at the even
    // 2; 14 / 4 gives 3 and a tie, and becomes 4.
    Int128 num = amount.raw() < 0 ? -Int128(amount.raw()) : Int128(amount.raw());
    const Int128 den = quantity.raw() < 0 ? -Int128(quantity.raw()) : Int128(quantity.raw());
    // Both are four-place fixed points: amount / quantity = num / den.
    if (decimals > 0)
        num *= Quantity::Scale;
    Int128 q = num / den;
    const Int128 r = num % den;
    if (r * 2 > den || (r * 2 == den && q % 2 != 0))
        ++q;
    if (decimals == 0)
        q *= Money::Scale;
    if (q > std::numeric_limits<qint64>::max())
        throw MoneyOverflow();
    return Money::fromRaw(static_cast<qint64>((amount.raw() < 0) != quantity.isNegative() ? -q : q));
}

QVariant cell(Quantity q) { return QVariant(q.toPlainString()); }

void showQuantities(ReportRows &rows)
{
    for (const ReportColumns::Column &column : rows.declared().columns()) {
        if (column.holds != FigureKind::Quantity)
            continue;
        const int c = rows.fieldIndex(column.field);
        for (int r = 0; r < rows.rowCount(); ++r) {
            const QVariant v = rows.value(r, c);
            if (!v.isNull())
                rows.setValue(r, c, cell(Quantity::fromDb(v)));
        }
    }
}

Quantity product(Quantity a, Quantity b)
{
    __extension__ typedef __int128 Int128;
    // The raw product carries the scale twice, so one division by Scale restores it.
    const Int128 p = Int128(a.raw()) * Int128(b.raw());
    const Int128 half = Quantity::Scale / 2;
    const Int128 r = p >= 0 ? (p + half) / Quantity::Scale : -((-p + half) / Quantity::Scale);
    if (r > std::numeric_limits<qint64>::max() || r < std::numeric_limits<qint64>::min())
        throw UserError(QStringLiteral("مقدار بزرگتر از حدي است که برنامه نگه مي دارد"));
    return Quantity::fromRaw(static_cast<qint64>(r));
}

} // namespace FigureFields
