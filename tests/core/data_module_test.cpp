/*
 * Splits account balances into a debit and a credit figure by the nature of the account, first as
 * a plain calculation on literal amounts and then on table rows computed from voucher lines. The
 * fixture connects a fresh module to the test database before each test. Rows go in first, a table
 * of the module is opened over them, and the computed fields are then read back by row and name.
 */
#include "Money.h"
#include "TestDatabase.h"
#include "Unit_bank_hesabdari.h"

#include <gtest/gtest.h>

TEST(KolBalance, NatureDecidesTheSideOfTheBalance)
{
    // Null and the unlisted nature 9 fall in with 3 and 5: 30 against 100 with null gives a credit
    // figure of 70, and 100 against 30 with 9 gives -70.
    struct Case {
        int nature; // 0 = null
        qint64 debit, credit, manBed, manBes;
    } cases[] = {
        {1, 100, 30, 70, 0},  {1, 30, 100, 0, 70},  // nature 1 moves a credit balance across
        {2, 30, 100, -70, 0}, {4, 30, 100, -70, 0}, // 2 and 4 stay on the debit side
        {2, 100, 100, 0, 0},  {3, 100, 30, 0, -70}, // 3 and 5 on the credit side, negative when against
        {5, 30, 100, 0, 70},  {0, 30, 100, 0, 70},  {9, 100, 30, 0, -70},
    };
    for (const auto &c : cases) {
        // The 0 becomes an invalid QVariant, so the null case is tested and not an integer nature
        // of 0.
        const QVariant nature = c.nature ? QVariant(c.nature) : QVariant();
        const auto b = Tbank::balanceByNature(c.debit, c.credit, nature);
        EXPECT_EQ(b.manBed, c.manBed) << c.nature << " " << c.debit << " " << c.credit;
        EXPECT_EQ(b.manBes, c.manBes) << c.nature << " " << c.debit << " " << c.credit;
    }
    EXPECT_EQ(Tbank::natureCaption(2), QStringLiteral("بدهکار طي دوره"));
    EXPECT_TRUE(Tbank::natureCaption(7).isEmpty());
}

class DataModuleTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        module.useConnection(db);
    }
    // Takes whole rials and lets Money convert them to the stored form. The year is fixed at 1403,
    // so a table opened for another year would not see these lines.
    void line(int sanad, int radif, const char *moein, qint64 bed, qint64 bes, const char *flag)
    {
        Db::exec(db,
                 QStringLiteral("INSERT INTO mas_doc (r_year, sanad_no, radif, moein, bedehkar, bestankar, flag) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 {QStringLiteral("1403"), sanad, radif, QString::fromLatin1(moein), Money::fromRials(bed).toDb(),
                  Money::fromRials(bes).toDb(), QString::fromLatin1(flag)});
        TestDb::settleLineGroups(db);
    }
    Tbank module;
};

TEST_F(DataModuleTest, GeneralAccountsShowTurnoverPastTheIssuedStateByNature)
{
    for (auto [code, nature] : {std::pair{"11", 2}, std::pair{"21", 1}, std::pair{"31", 3}})
        Db::exec(db, QStringLiteral("INSERT INTO kol (r_year, code, kol, mahiat) VALUES (?, ?, ?, ?)"),
                 {QStringLiteral("1403"), QString::fromLatin1(code), QStringLiteral("حساب"), nature});
    // Lines count towards the account whose code begins their moein: 1101 and 1102 both go to 11,
    // giving debit 500 and credit 900.
    line(1, 1, "1101", 500, 0, "2");
    line(1, 2, "2101", 0, 800, "2");
    line(2, 1, "1102", 0, 900, "4");
    line(2, 2, "2101", 300, 0, "3");
    // If this line counted, the debit of 11 would read 7500 instead of 500.
    line(3, 1, "1101", 7000, 0, "1"); // issued: not counted
    module.T_kol.open(db, QStringLiteral("SELECT * FROM kol WHERE r_year = ? ORDER BY code"), {QStringLiteral("1403")});
    ASSERT_EQ(module.T_kol.rowCount(), 3);

    auto money = [&](int row, const char *f) { return Money::fromDb(module.T_kol.value(row, QString::fromLatin1(f))); };
    // 11, nature 2: debit 500, credit 900 -> stays on the debit side, negative
    EXPECT_EQ(module.T_kol.value(0, QStringLiteral("bed")).toString(), QStringLiteral("500"));
    EXPECT_EQ(module.T_kol.value(0, QStringLiteral("mand")).toString(), QStringLiteral("-400"));
    EXPECT_EQ(money(0, "man_bed"), Money::fromRials(-400));
    EXPECT_EQ(money(0, "man_bes"), Money());
    EXPECT_EQ(module.T_kol.value(0, QStringLiteral("sharhmahiat")).toString(), QStringLiteral("بدهکار طي دوره"));
    // 21, nature 1: credit balance moves to the credit side
    EXPECT_EQ(money(1, "man_bes"), Money::fromRials(500));
    EXPECT_EQ(money(1, "man_bed"), Money());
    // 31 without lines: zeros everywhere
    EXPECT_EQ(module.T_kol.value(2, QStringLiteral("bed")).toString(), QStringLiteral("0"));
    EXPECT_EQ(money(2, "man_bes"), Money());
}

TEST_F(DataModuleTest, CompanyNameAndItsLogoRow)
{
    Db::exec(db, QStringLiteral("INSERT INTO company (CoId, name) VALUES (?, ?)"), {1, QStringLiteral("تندرل")});
    module.t_company.open(db, QStringLiteral("SELECT * FROM company"));
    // The expected text ends in a space that the inserted name does not have, and the comparison
    // is exact.
    EXPECT_EQ(module.t_company.value(0, QStringLiteral("sharh")).toString(), QStringLiteral("تندرل "));
    module.ensureLogoRow(1);
    // The second call must find the row of the first and add nothing, so the count stays 1.
    module.ensureLogoRow(1);
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM arm WHERE no = ?"), {1}).toInt(), 1);
}
