/*
 * Checks on plain values how a run of months is laid out over a year, which column names may be
 * built for a month, how a date gives its month and how a deviation is worded. A month is a pair:
 * its position in the year, then its calendar code.
 */
#include "CostDeviation.h"
#include "CostMonths.h"

#include <gtest/gtest.h>

using CostMonths::Month;

TEST(CostMonths, ARangeWrapsItsCalendarCodesAndStopsAtTheYearsEnd)
{
    // A year starting in month 4: position 1 is code 4.
    EXPECT_EQ(CostMonths::range(1, 4, 3), (QList<Month>{{1, 4}, {2, 5}, {3, 6}}));
    EXPECT_EQ(CostMonths::range(8, 11, 4), (QList<Month>{{8, 11}, {9, 12}, {10, 1}, {11, 2}}));
    // Position 12 ends the year, so five months asked for from position 11 give only two.
    EXPECT_EQ(CostMonths::range(11, 2, 5), (QList<Month>{{11, 2}, {12, 3}}));
    EXPECT_TRUE(CostMonths::range(3, 3, 0).isEmpty());
}

TEST(CostMonths, ColumnsComeOnlyFromTheFixedFamilies)
{
    EXPECT_EQ(CostMonths::column(QStringLiteral("tolid"), 3), QStringLiteral("tolid3"));
    EXPECT_EQ(CostMonths::column(QStringLiteral("m"), 12), QStringLiteral("m12"));
    EXPECT_TRUE(CostMonths::column(QStringLiteral("m"), 13).isEmpty());
    EXPECT_TRUE(CostMonths::column(QStringLiteral("m"), 0).isEmpty());
    // The family has to match as a whole; text that merely begins with m gives no name.
    EXPECT_TRUE(CostMonths::column(QStringLiteral("m1;drop table j1"), 1).isEmpty());
}

TEST(CostMonths, TheCodeOfADateIsItsMonth)
{
    EXPECT_EQ(CostMonths::codeOfDate(QStringLiteral("1403/07/15")), 7);
    EXPECT_EQ(CostMonths::codeOfDate(QStringLiteral("1403/12/01")), 12);
    // A month written with one digit gives 0, not 1.
    EXPECT_EQ(CostMonths::codeOfDate(QStringLiteral("1403/1")), 0);
    EXPECT_EQ(CostMonths::codeOfDate(QString()), 0);
}

TEST(CostDeviation, TheLabelFollowsTheSignOfActualMinusBudget)
{
    EXPECT_EQ(CostDeviation::label(Money::fromRials(300000)), QStringLiteral("مساعد"));
    EXPECT_EQ(CostDeviation::label(Money()), QStringLiteral("ندارد"));
    EXPECT_EQ(CostDeviation::label(Money::fromRials(-1)), QStringLiteral("نا مساعد"));
}
