/*
 * Parses and computes voucher formulas made of numbers, column names, + - * / and parentheses.
 * Parser is a recursive descent: sum() calls product(), which calls factor(), which reads a
 * number, a column or a parenthesised sum. isValid() runs it without values to check the grammar,
 * and evaluate() runs it with values. Results stay exact fractions through the whole formula, so
 * rounding happens once, at the end of evaluate(). A failure at any depth leaves as Error, which
 * isValid() turns into false and evaluate() lets through to its caller.
 */
#include "TemplateFormula.h"

#include <limits>

namespace TemplateFormula {

namespace {

__extension__ typedef __int128 Int;

// Signed overflow is undefined in C++, so the product is tested by the builtin and an Error is
// thrown in place of a wrong amount.
Int checkedMul(Int a, Int b)
{
    Int r;
    if (__builtin_mul_overflow(a, b, &r))
        throw Error("overflow");
    return r;
}

Int checkedAdd(Int a, Int b)
{
    Int r;
    if (__builtin_add_overflow(a, b, &r))
        throw Error("overflow");
    return r;
}

Int absolute(Int a) { return a < 0 ? -a : a; }

// Euclid's method on absolute values. gcd(0, d) is d, which lets make() reduce every zero to 0/1.
Int gcd(Int a, Int b)
{
    a = absolute(a);
    b = absolute(b);
    while (b != 0) {
        const Int t = a % b;
        a = b;
        b = t;
    }
    return a;
}

// An exact fraction, kept reduced with a positive denominator.
struct Fraction {
    Int num = 0;
    Int den = 1;

    // The sign is moved to the numerator before reducing: 6/-4 becomes -6/4 and then -3/2. The
    // rounding in evaluate() relies on the positive denominator.
    static Fraction make(Int n, Int d)
    {
        if (d == 0)
            throw Error("division by zero");
        if (d < 0) {
            n = -n;
            d = -d;
        }
        const Int g = gcd(n, d);
        if (g > 1) {
            n /= g;
            d /= g;
        }
        return {n, d};
    }
    Fraction operator+(const Fraction &o) const
    {
        // Uses the least common denominator to keep the numbers small: for 1/4 + 1/6, g is 2, l is
        // 12 and the sum is (3 + 2)/12 = 5/12.
        const Int g = gcd(den, o.den);
        const Int l = checkedMul(den / g, o.den);
        return make(checkedAdd(checkedMul(num, l / den), checkedMul(o.num, l / o.den)), l);
    }
    Fraction operator-() const { return {-num, den}; }
    Fraction operator*(const Fraction &o) const
    {
        // Cancels across the two fractions before multiplying, so that large amounts overflow
        // later: 2/3 * 9/4 becomes 1/1 * 3/2.
        const Int g1 = gcd(num, o.den) > 0 ? gcd(num, o.den) : 1;
        const Int g2 = gcd(o.num, den) > 0 ? gcd(o.num, den) : 1;
        return make(checkedMul(num / g1, o.num / g2), checkedMul(den / g2, o.den / g1));
    }
    Fraction operator/(const Fraction &o) const
    {
        if (o.num == 0)
            throw Error("division by zero");
        return *this * make(o.den, o.num);
    }
};

QString latinDigits(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        if (u >= 0x06F0 && u <= 0x06F9)
            c = QChar(u'0' + (u - 0x06F0));
        else if (u >= 0x0660 && u <= 0x0669)
            c = QChar(u'0' + (u - 0x0660));
    }
    return out;
}

class Parser {
public:
    // Without values the parser only checks the grammar and computes nothing.
    Parser(const QString &text, const QHash<QString, Money> *values)
        : m_text(latinDigits(text)),
          m_values(values),
          m_checkOnly(values == nullptr)
    {}

    Fraction parse()
    {
        skipBlanks();
        // A blank formula is valid and gives 0/1.
        if (atEnd())
            return {};
        Fraction f = sum();
        skipBlanks();
        // sum() stops at the first character it cannot use, so this test is what refuses "1 2" or
        // a stray ")".
        if (!atEnd())
            throw Error("unexpected text");
        return f;
    }

private:
    bool atEnd() const { return m_pos >= m_text.size(); }
    // At the end it gives a null character, which matches no operator, digit or letter, so callers
    // need no end test of their own.
    QChar peek() const { return atEnd() ? QChar() : m_text.at(m_pos); }
    void skipBlanks()
    {
        while (!atEnd() && m_text.at(m_pos).isSpace())
            ++m_pos;
    }
    bool take(QChar c)
    {
        skipBlanks();
        if (peek() == c) {
            ++m_pos;
            return true;
        }
        return false;
    }

    // The loop folds from the left, so 10-3-2 is 5 and not 9. In a check both operands are still
    // parsed, but nothing is computed with them.
    Fraction sum()
    {
        Fraction f = product();
        for (;;) {
            if (take(u'+')) {
                const Fraction g = product();
                f = m_checkOnly ? f : f + g;
            } else if (take(u'-')) {
                const Fraction g = product();
                f = m_checkOnly ? f : f + -g;
            } else
                return f;
        }
    }
    Fraction product()
    {
        Fraction f = factor();
        for (;;) {
            if (take(u'*')) {
                const Fraction g = factor();
                f = m_checkOnly ? f : f * g;
            } else if (take(u'/')) {
                const Fraction g = factor();
                f = m_checkOnly ? f : f / g;
            } else
                return f;
        }
    }
    // A sign belongs to the operand right after it, so "2*-3" reads and "-2*3" negates the 2
    // first.
    Fraction factor()
    {
        if (take(u'+'))
            return factor();
        if (take(u'-'))
            return -factor();
        if (take(u'(')) {
            // Counts the parentheses open at this point, and the 101st level is refused, which
            // bounds the recursion through them.
            if (++m_depth > 100)
                throw Error("nested too deep");
            Fraction f = sum();
            if (!take(u')'))
                throw Error("missing )");
            --m_depth;
            return f;
        }
        skipBlanks();
        const QChar c = peek();
        if (c >= u'0' && c <= u'9')
            return number();
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))
            return column();
        throw Error("operand expected");
    }
    // Digits gather in `num` while `den` grows by ten for each one after the point: "12.50" is
    // 1250/100, reduced to 25/2. "5." is refused, and a second point ends the number. In a check
    // the digits are only stepped over, so their count cannot overflow.
    Fraction number()
    {
        Int num = 0;
        Int den = 1;
        bool fraction = false;
        bool digitAfterPoint = false;
        while (!atEnd()) {
            const QChar c = peek();
            if (c >= u'0' && c <= u'9' && m_checkOnly) {
                digitAfterPoint = fraction;
            } else if (c >= u'0' && c <= u'9') {
                num = checkedAdd(checkedMul(num, 10), c.unicode() - u'0');
                if (fraction) {
                    den = checkedMul(den, 10);
                    digitAfterPoint = true;
                }
            } else if (c == u'.' && !fraction) {
                fraction = true;
            } else {
                break;
            }
            ++m_pos;
        }
        if (fraction && !digitAfterPoint)
            throw Error("digits expected after the point");
        return m_checkOnly ? Fraction{} : Fraction::make(num, den);
    }
    Fraction column()
    {
        const qsizetype start = m_pos;
        while (!atEnd() && (peek().isLetterOrNumber() || peek() == u'_') && peek().unicode() < 128)
            ++m_pos;
        // The whole word is taken before comparing, so "fig" is not read as "fi" with a letter
        // left over. The value is looked up under the spelling in Columns(), whatever case was
        // typed, and a column missing from the hash counts as a default Money.
        const QString word = m_text.mid(start, m_pos - start);
        for (const QString &name : Columns()) {
            if (name.compare(word, Qt::CaseInsensitive) == 0) {
                const Money m = m_checkOnly ? Money() : m_values->value(name);
                return Fraction::make(m.raw(), Money::Scale);
            }
        }
        throw Error("unknown column");
    }

    QString m_text;
    const QHash<QString, Money> *m_values;
    bool m_checkOnly;
    qsizetype m_pos = 0;
    int m_depth = 0;
};

} // namespace

const QStringList &Columns()
{
    static const QStringList columns = {QStringLiteral("tedad"),        QStringLiteral("fi"),
                                        QStringLiteral("takhfif"),      QStringLiteral("maliat"),
                                        QStringLiteral("sayerHazineh"), QStringLiteral("mablagh_kol"),
                                        QStringLiteral("fig"),          QStringLiteral("mablaghG")};
    return columns;
}

// Since nothing is computed, "1/0" is valid here, while evaluate() throws on it.
bool isValid(const QString &formula)
{
    try {
        Parser(formula, nullptr).parse();
        return true;
    } catch (const Error &) {
        return false;
    }
}

Money evaluate(const QString &formula, const QHash<QString, Money> &values)
{
    const Fraction f = Parser(formula, &values).parse();
    // Round num/den to four decimals, halves to even.
    const Int scaled = checkedMul(f.num, Money::Scale);
    // Division truncates toward zero, and the remainder decides the last step. 0.00015 is 3/20000,
    // scaled 30000/20000: q is 1 with a tie, and being odd it goes to 2; 0.00005 ties at 0 and
    // stays. The step takes its sign from `scaled`, because q can be 0 for a small negative value.
    Int q = scaled / f.den;
    const Int r = scaled % f.den;
    const Int twice = checkedMul(absolute(r), 2);
    if (twice > f.den || (twice == f.den && (q % 2) != 0))
        q += scaled < 0 ? -1 : 1;
    // Tested while still in 128 bits, since the cast below would otherwise cut the value silently.
    if (q > std::numeric_limits<qint64>::max() || q < std::numeric_limits<qint64>::min())
        throw Error("overflow");
    return Money::fromRaw(static_cast<qint64>(q));
}

} // namespace TemplateFormula
