/*
 * Turns an account formula into a piece of SQL in two passes. The text is first cut into lexemes;
 * FormulaToSqlCondition then walks them, remembers the sign last seen and hands each code or range
 * with that sign to a ConditionBuilder. The builder gathers included and excluded terms in two
 * strings and joins them at the end. Unreadable input leaves by an exception, so a partial
 * condition is never returned.
 */
#include "helpers/FormulaCondition.h"

#include "ui/MessageService.h"

#include <QRegularExpression>
#include <stdexcept>

namespace {

const QString FormulaError = QStringLiteral("فرمول «%1» قابل استفاده نيست: %2");
const QString BadCharacter = QStringLiteral("نويسه «%1» در فرمول مجاز نيست");
const QString UnsignedCode = QStringLiteral("پيش از کد %1 علامت + يا - نيامده است");
const QString ParenWithoutSign = QStringLiteral("پيش از پرانتز علامت + يا - لازم است");
const QString BadRange = QStringLiteral("بازه بايد به شکل +(کد->کد) يا -(کد->کد) نوشته شود");

[[noreturn]] void fail(const QString &formula, const QString &reason)
{
    // Both values go into one arg call: with chained calls, a "%2" inside the formula text would
    // itself be replaced by the reason.
    throw UserError(FormulaError.arg(Isolate(formula), reason), MessageService::Kind::Error);
}

enum class Token { Number, Plus, Minus, Open, Close, Arrow };

struct Lexeme {
    Token token;
    // Kept as text so that leading zeros survive: 0101 is compared as '0101'.
    QString digits; // for Number
};

// A separator also ends a code: "+11 01" scans as the codes 11 and 01, and 01 is then refused
// because no sign precedes it.
bool isSeparator(QChar c) { return c == u',' || c.unicode() <= 32 || c.isSpace(); }

QList<Lexeme> scan(const QString &formula)
{
    QList<Lexeme> out;
    for (qsizetype i = 0; i < formula.size(); ++i) {
        const QChar c = formula.at(i);
        // Only ASCII digits form a code; Persian digits end in the bad character error below.
        if (c >= u'0' && c <= u'9') {
            const qsizetype start = i;
            while (i + 1 < formula.size() && formula.at(i + 1) >= u'0' && formula.at(i + 1) <= u'9')
                ++i;
            out.append({Token::Number, formula.mid(start, i - start + 1)});
        } else if (c == u'+') {
            out.append({Token::Plus, {}});
        } else if (c == u'-' && i + 1 < formula.size() && formula.at(i + 1) == u'>') {
            // Tested before the plain minus, otherwise "->" would scan as a minus and its ">"
            // would be refused.
            out.append({Token::Arrow, {}});
            ++i;
        } else if (c == u'-') {
            out.append({Token::Minus, {}});
        } else if (c == u'(') {
            out.append({Token::Open, {}});
        } else if (c == u')') {
            out.append({Token::Close, {}});
        } else if (!isSeparator(c)) {
            fail(formula, BadCharacter.arg(Isolate(QString(c))));
        }
    }
    return out;
}

class ConditionBuilder {
public:
    explicit ConditionBuilder(const QString &column) : m_column(column) {}

    // Included terms are joined with "or" and excluded ones with "and", since an account has to
    // equal one included code but differ from every excluded one.
    void single(bool include, const QString &code)
    {
        QString &part = include ? m_included : m_excluded;
        const bool first = part.isEmpty();
        if (include) {
            if (isShort(code))
                part += (first ? QStringLiteral(" ") : QStringLiteral(" or ")) + general() + u'=' + quoted(code);
            else
                part += (first ? QStringLiteral("  ") : QStringLiteral(" or ")) + m_column + u'=' + quoted(code);
        } else {
            part += (first ? QStringLiteral("  ") : QStringLiteral(" and ")) + compared(code) + QStringLiteral("<>") +
                quoted(code);
        }
    }

    void range(bool include, const QString &low, const QString &high)
    {
        QString &part = include ? m_included : m_excluded;
        const bool first = part.isEmpty();
        if (include)
            part += first ? QStringLiteral("(") : QStringLiteral(" or(");
        else
            part += first ? QStringLiteral(" not(") : QStringLiteral(" and not(");
        // Each bound picks its comparison by its own length: +(11->1299) on moein gives
        // substr(moein,1,2)>='11' and moein<='1299'.
        part += QStringLiteral("  ") + compared(low) + QStringLiteral(">=") + quoted(low);
        part += QStringLiteral(" and ") + compared(high) + QStringLiteral("<=") + quoted(high) + u')';
    }

    // The text starts with " and", so it has to follow an existing condition. Exclusion wins over
    // inclusion: "+11 -1103" on moein selects the accounts starting with 11 except 1103.
    QString result() const
    {
        QString out;
        if (!m_included.isEmpty())
            out += QStringLiteral(" and(") + m_included + u')';
        if (!m_excluded.isEmpty())
            out += QStringLiteral(" and(") + m_excluded + u')';
        return out;
    }

private:
    static bool isShort(const QString &code) { return code.size() <= 2; }
    static QString quoted(const QString &code) { return u'\'' + code + u'\''; }
    QString general() const { return QStringLiteral("substr(") + m_column + QStringLiteral(",1,2)"); }
    QString compared(const QString &code) const { return isShort(code) ? general() : m_column; }

    QString m_column;
    QString m_included;
    QString m_excluded;
};

} // namespace

QString FormulaToSqlCondition(const QString &formula, const QString &column)
{
    static const QRegularExpression plainColumn(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
    // The column name is pasted into the SQL unquoted, so it is checked before the formula is even
    // scanned.
    if (!plainColumn.match(column).hasMatch())
        throw std::invalid_argument("FormulaToSqlCondition: not a plain column name");

    const QList<Lexeme> lexemes = scan(formula);
    ConditionBuilder builder(column);
    // Each code or range uses up its sign: "+1101 1102" fails at 1102. Of two signs in a row the
    // later one counts.
    enum class Sign { None, Plus, Minus } sign = Sign::None;
    for (qsizetype i = 0; i < lexemes.size(); ++i) {
        const Lexeme &lx = lexemes.at(i);
        switch (lx.token) {
        case Token::Plus:
            sign = Sign::Plus;
            break;
        case Token::Minus:
            sign = Sign::Minus;
            break;
        case Token::Number:
            if (sign == Sign::None)
                fail(formula, UnsignedCode.arg(Isolate(lx.digits)));
            builder.single(sign == Sign::Plus, lx.digits);
            sign = Sign::None;
            break;
        // The length test stands first in the shape check below, so that the at() calls after it
        // stay inside the list.
        case Token::Open: {
            if (sign == Sign::None)
                fail(formula, ParenWithoutSign);
            // exactly: code -> code )
            if (i + 4 >= lexemes.size() || lexemes.at(i + 1).token != Token::Number ||
                lexemes.at(i + 2).token != Token::Arrow || lexemes.at(i + 3).token != Token::Number ||
                lexemes.at(i + 4).token != Token::Close)
                fail(formula, BadRange);
            builder.range(sign == Sign::Plus, lexemes.at(i + 1).digits, lexemes.at(i + 3).digits);
            sign = Sign::None;
            // Lands on the closing parenthesis, and the loop's own step then moves past it.
            i += 4;
            break;
        }
        // A well-formed range consumes its arrow and closing parenthesis above, so one that
        // arrives here is stray.
        case Token::Close:
        case Token::Arrow:
            fail(formula, BadRange);
        }
    }
    return builder.result();
}
