// The report hand-over row: values cut to their columns, the row created
// when missing, other columns kept, names outside the table refused.

#include "HandOver.h"
#include "Money.h"
#include "ReportRows.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>
#include <stdexcept>

class HandOverTest : public DbTest {};

TEST_F(HandOverTest, ValuesAreCutToTheirColumnsAndOtherColumnsStay)
{
    const QString long300 = QString(400, QChar(0x0628));
    HandOver::write(db, 42,
                    {{QStringLiteral("a"), long300},
                     {QStringLiteral("b"), long300},
                     {QStringLiteral("b21"), long300},
                     {QStringLiteral("b20"), QStringLiteral("سال")}});
    HandOver::write(db, 42, {{QStringLiteral("c"), QStringLiteral("x")}});
    ReportRows row;
    HandOver::read(db, 42, row);
    ASSERT_EQ(row.rowCount(), 1);
    EXPECT_EQ(row.value(0, QStringLiteral("a")).toString().size(), 100);
    EXPECT_EQ(row.value(0, QStringLiteral("b")).toString().size(), 50);
    EXPECT_EQ(row.value(0, QStringLiteral("b21")).toString().size(), 300);
    EXPECT_EQ(row.value(0, QStringLiteral("b20")).toString(), QStringLiteral("سال"));
    EXPECT_EQ(row.value(0, QStringLiteral("c")).toString(), QStringLiteral("x"));
    EXPECT_EQ(HandOver::columnWidth(QStringLiteral("b19")), 50);
    EXPECT_EQ(HandOver::columnWidth(QStringLiteral("b22")), 0);
    EXPECT_EQ(HandOver::columnWidth(QStringLiteral("ac")), 50);
    EXPECT_THROW(HandOver::write(db, 42, {{QStringLiteral("personel"), 1}}), std::invalid_argument);
    EXPECT_THROW(HandOver::write(db, 42, {{QStringLiteral("a = a; --"), 1}}), std::invalid_argument);
}

// A computed report's grid shows each amount as stored: a fraction of a rial
// where there is one, grouped, nothing for an empty cell.
TEST(ReportRowsDisplay, AmountsAsStored)
{
    ReportRows rows;
    rows.reset({QStringLiteral("fi"), QStringLiteral("mablagh")});
    rows.setMoneyFields({QStringLiteral("fi"), QStringLiteral("mablagh")});
    const int r = rows.appendRow();
    rows.setValue(r, 0, Money::parse(QStringLiteral("1250.25"))->toDb());
    rows.setValue(r, 1, QVariant());
    EXPECT_EQ(rows.data(rows.index(r, 0)).toString(), QStringLiteral("1,250.25"));
    EXPECT_FALSE(rows.data(rows.index(r, 1)).isValid());
    rows.setValue(r, 0, Money::fromRials(3751).toDb());
    EXPECT_EQ(rows.data(rows.index(r, 0)).toString(), QStringLiteral("3,751"));
}
