/*
 * Pins down the formula language through tables of formula text and expected outcome. One table
 * covers syntax alone, one computes against a fixed line of column values, and the last demands an
 * exception. A formula can pass the syntax check and still fail when computed, so the two are
 * tested apart.
 */
#include "TemplateFormula.h"

#include <gtest/gtest.h>

namespace {

// The text must parse, since the result is dereferenced unchecked.
Money m(const char *text) { return *Money::parse(QString::fromLatin1(text)); }

TEST(TemplateFormula, GrammarAcceptsWhatDocumentsUseAndNothingElse)
{
    struct Case {
        const char *formula;
        bool valid;
    } cases[] = {
        {"", true},
        {"   ", true},
        {"tedad*fi", true},
        {"TEDAD * Fi - takhfif + maliat + sayerHazineh", true},
        {"(tedad*fi-takhfif)*1.09", true},
        {"-fi/(tedad-tedad)", true}, // a division by zero is the line's, not the grammar's
        {"tedad*fi/100", true},
        {"۲*fi", true},
        {"tedad*", false},
        {"tedad fi", false},
        {"(tedad*fi", false},
        {"tedad*fi)", false},
        {"price*tedad", false},
        {"1.", false},
        {"fi; DROP TABLE kala", false},
        {"fi||'x'", false},
        {"code", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TemplateFormula::isValid(QString::fromUtf8(c.formula)), c.valid) << c.formula;
}

TEST(TemplateFormula, EvaluatesExactlyAndRoundsOnceHalfToEven)
{
    const QHash<QString, Money> line = {{QStringLiteral("tedad"), m("3")},
                                        {QStringLiteral("fi"), m("1000.3333")},
                                        {QStringLiteral("takhfif"), m("0.0001")},
                                        {QStringLiteral("maliat"), m("90")}};
    struct Case {
        const char *formula;
        const char *expected;
    } cases[] = {
        {"", "0"},
        {"tedad*fi", "3000.9999"},
        {"tedad*fi-takhfif+maliat", "3090.9998"},
        {"sayerHazineh", "0"},   // a column the line lacks counts as 0
        {"fi/3*3", "1000.3333"}, // exact: no rounding between steps
        {"1/3", "0.3333"},
        {"2/3", "0.6667"},
        {"0.00005", "0"}, // half to even at the fourth decimal
        {"0.00015", "0.0002"},
        {"-0.00015", "-0.0002"},
        {"-(tedad-1)*-fi", "2000.6666"},
    };
    // The third case runs 3000.9999 - 0.0001 + 90 = 3090.9998; the last, -(3 - 1) * -1000.3333,
    // needs a unary minus accepted right after an operator.
    for (const Case &c : cases)
        EXPECT_EQ(TemplateFormula::evaluate(QString::fromUtf8(c.formula), line), m(c.expected)) << c.formula;
}

TEST(TemplateFormula, RefusesWhatCannotBeComputed)
{
    const QHash<QString, Money> line = {{QStringLiteral("tedad"), m("0")}, {QStringLiteral("fi"), m("5")}};
    // Zero divisors from a column and from a subexpression, a dangling operator and a product too
    // large to hold all surface as the same Error type.
    for (const char *f : {"fi/tedad", "fi*", "922337203685477*922337203685477", "fi/(1-1)"})
        EXPECT_THROW(TemplateFormula::evaluate(QString::fromUtf8(f), line), TemplateFormula::Error) << f;
}

} // namespace
