// The report hand-over row: values cut to their columns, the row created
// when missing, other columns kept, names outside the table refused.

#include "HandOver.h"
#include "ReportRows.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>
#include <stdexcept>

class HandOverTest : public DbTest {};

TEST_F(HandOverTest, ValuesAreCutToTheirColumnsAndOtherColumnsStay)
{
    const QString long300 = QString(400, QChar(0x0628));
    HandOver::write(db, 42, {{QStringLiteral("a"), long300}, {QStringLiteral("b"), long300}, {QStringLiteral("b21"), long300},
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
