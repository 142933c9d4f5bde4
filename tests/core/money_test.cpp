/*
 * Checks an amount type that stores a 64-bit count of ten-thousandths, so 1 is raw 10000. Tables
 * of cases compare raw values, which keeps floating point out of the expected results. They cover
 * parsing, the two rounding rules, multiplication by a rate and the edges of the range, where an
 * exception must replace a wrapped value.
 */
#include "Money.h"

#include <gtest/gtest.h>
#include <limits>

TEST(Money, ParsesAndPrints)
{
    struct Case {
        const char16_t *text;
        // The text times 10000: -1234.5 becomes -12345000. Persian digits are read too, but
        // printing gives Latin ones.
        qint64 raw;
        const char *grouped;
    } cases[] = {
        {u"0", 0, "0"},
        {u"1,234,567", 12345670000LL, "1,234,567"},
        {u"-1234.5", -12345000LL, "-1,234.5"},
        {u"۱۲۳۴", 12340000LL, "1,234"},
        {u"0.0001", 1, "0.0001"},
        {u"922337203685477.5807", std::numeric_limits<qint64>::max(), "922,337,203,685,477.5807"},
    };
    for (const auto &c : cases) {
        const auto m = Money::parse(QString::fromUtf16(c.text));
        ASSERT_TRUE(m.has_value()) << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(m->raw(), c.raw);
        EXPECT_EQ(m->toGroupedString(), QString::fromLatin1(c.grouped));
    }
    // Five decimals are refused, not rounded. The last text is whole but exceeds the largest
    // amount, 922337203685477.5807.
    for (const char16_t *bad : {u"", u"-", u"12a", u"1.23456", u"1.2.3", u"922337203685478"})
        EXPECT_FALSE(Money::parse(QString::fromUtf16(bad)).has_value()) << QString::fromUtf16(bad).toStdString();
}

TEST(Money, RoundsBothWaysByName)
{
    // The rules differ at exact halves: 2.5 goes to 2 or 3, while 3.5 goes to 4 under both. Raw
    // 24999 lies just below the half and goes down either way.
    struct Case {
        qint64 raw;
        qint64 even;
        qint64 away;
    } cases[] = {
        {25000, 20000, 30000},    // 2.5
        {35000, 40000, 40000},    // 3.5
        {-25000, -20000, -30000}, // -2.5
        {24999, 20000, 20000},    {25001, 30000, 30000}, {-15000, -20000, -20000},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Money::fromRaw(c.raw).roundedHalfEven().raw(), c.even) << c.raw;
        EXPECT_EQ(Money::fromRaw(c.raw).roundedHalfAwayFromZero().raw(), c.away) << c.raw;
    }
    // With two decimals kept the step is 100. Raw 12350 lies midway between 12300 and 12400, and
    // 124 is the even one.
    EXPECT_EQ(Money::fromRaw(12350).roundedHalfEven(2).raw(), 12400);
    // 3 × 0.5 is 1.5, kept as raw 15000: the product is rounded to four decimals, not to whole
    // units.
    EXPECT_EQ(Money::fromRials(3).multipliedHalfEven(0.5).raw(), 15000);
}

TEST(Money, OverflowIsAnErrorNotAWrongAmount)
{
    const Money max = Money::fromRaw(std::numeric_limits<qint64>::max());
    EXPECT_THROW(max + Money::fromRaw(1), MoneyOverflow);
    EXPECT_THROW(Money::fromRaw(std::numeric_limits<qint64>::min()) - Money::fromRaw(1), MoneyOverflow);
    // Scaling by 10000 makes this about ten times the largest raw value.
    EXPECT_THROW(Money::fromRials(std::numeric_limits<qint64>::max() / 1000), MoneyOverflow);
    // The maximum ends in .5807, so it would round up to a whole number that no longer fits.
    EXPECT_THROW(max.roundedHalfAwayFromZero(), MoneyOverflow);
}

TEST(Money, MultipliesExactlyByARate)
{
    // The rate counts as the decimal it was typed as; only the last rounding
    // decides, half to even or half away from zero.
    struct Case {
        // Raw 100015 × 0.3 is 30004.5, a true half, giving 30004 or 30005. The double 0.3 is
        // slightly less than 0.3, so its exact binary product would fall below the half and give
        // 30004 both ways.
        qint64 raw;
        double factor;
        qint64 even;
        qint64 away;
    } cases[] = {
        {100005, 0.3, 30002, 30002}, // 10.0005 × 0.3 = 3.00015
        {100015, 0.3, 30004, 30005}, // 3.00045
        {-100005, 0.3, -30002, -30002},
        {-100015, 0.3, -30004, -30005},
        {100015, -0.3, -30004, -30005},
        {5, 0.5, 2, 3},  // 0.00025
        {15, 0.5, 8, 8}, // 0.00075
        {-5, 0.5, -2, -3},
        {1, 1e-30, 0, 0},
        {12345, 1e4, 123450000, 123450000},
        {10000, 1.1, 11000, 11000},
        {std::numeric_limits<qint64>::max(), 1.0, std::numeric_limits<qint64>::max(),
         std::numeric_limits<qint64>::max()},
        {std::numeric_limits<qint64>::min(), 0.5, std::numeric_limits<qint64>::min() / 2,
         std::numeric_limits<qint64>::min() / 2},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Money::fromRaw(c.raw).multipliedHalfEven(c.factor).raw(), c.even) << c.raw << " x " << c.factor;
        EXPECT_EQ(Money::fromRaw(c.raw).multipliedHalfAwayFromZero(c.factor).raw(), c.away)
            << c.raw << " x " << c.factor;
    }
    const Money max = Money::fromRaw(std::numeric_limits<qint64>::max());
    EXPECT_THROW(max.multipliedHalfEven(1.0000001), MoneyOverflow);
    // The negated minimum is one more than the maximum.
    EXPECT_THROW(Money::fromRaw(std::numeric_limits<qint64>::min()).multipliedHalfEven(-1), MoneyOverflow);
    EXPECT_THROW(Money::fromRials(1).multipliedHalfEven(1e300), MoneyOverflow);
    // NaN has no amount to round to and is reported with the same exception.
    EXPECT_THROW(Money::fromRials(1).multipliedHalfAwayFromZero(std::numeric_limits<double>::quiet_NaN()),
                 MoneyOverflow);
}
