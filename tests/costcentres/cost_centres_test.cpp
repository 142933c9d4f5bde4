/*
 * Runs CostCentres and CostDataModule against a test database: the recheck that turns one group's
 * detail accounts into j1 rows, the resync that derives a sender's j4 rows from the priorities in
 * j1, and the removal of a centre. The fixture's helpers write accountent and j1 directly, the
 * calls under test change j1 or j4, and rows() reads j4 back as text. A changed priority reaches
 * j4 only at the next resync.
 */
#include "CostCentres.h"
#include "CostDataModule.h"
#include "Unit_bank_hesabdari.h"
#include "../inventory/inventory_fixture.h"

namespace {

class CostCentresTest : public InventoryTest {
protected:
    void centre(qint64 code, const QString &name, int group = 4)
    {
        Db::exec(db, QStringLiteral("INSERT INTO accountent (code, r_year, name, tafgroup) VALUES (?, ?, ?, ?)"),
                 {code, Year, name, QString::number(group)});
    }
    // The basis is a QVariant so that a case can store NULL, which has to count like 0: such a
    // centre is no sender.
    void j1(const QString &code, QVariant basis, int priority)
    {
        Db::exec(db,
                 QStringLiteral("INSERT INTO j1 (r_year, markaz_hazineh, type_tashim, olaviat) VALUES (?, ?, ?, ?)"),
                 {Year.toInt(), code, basis, priority});
    }
    void setPriority(const QString &code, int priority)
    {
        Db::exec(db, QStringLiteral("UPDATE j1 SET olaviat = ? WHERE markaz_hazineh = ?"), {priority, code});
    }
    /// A sender's rows as "absorber:priority:meghdar:m3".
    QStringList rows(const QString &sender) const
    {
        // NULL comes out as "-" and a stored zero as "0", because the tests must tell an empty
        // column from one holding nothing.
        QStringList out;
        QSqlQuery q =
            Db::exec(db,
                     QStringLiteral("SELECT markaz_hazineh_jazb_konandeh, olaviat, meghdar, m3 FROM j4 "
                                    "WHERE markaz_hazineh = ? ORDER BY olaviat, markaz_hazineh_jazb_konandeh"),
                     {sender});
        while (q.next())
            out << QStringLiteral("%1:%2:%3:%4")
                       .arg(q.value(0).toString(), q.value(1).toString(),
                            q.value(2).isNull() ? QStringLiteral("-") : Money::fromDb(q.value(2)).toPlainString(),
                            q.value(3).isNull() ? QStringLiteral("-") : Money::fromDb(q.value(3)).toPlainString());
        return out;
    }
};

TEST_F(CostCentresTest, RecheckAddsTheGroupsCentresOnce)
{
    centre(10001, QStringLiteral("توليد"));
    centre(123, QStringLiteral("خدمات"));
    // Belongs to group 1, so a recheck of group 4 has to pass it by.
    centre(20001, QStringLiteral("شخص"), 1);
    const CostCentres::Recheck first = CostCentres::recheck(db, Year, QStringLiteral("4"));
    EXPECT_EQ(first.added, 2);
    EXPECT_EQ(first.messages, QStringList({Year + QStringLiteral("\n123"), Year + QStringLiteral("\n10001")}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM j1 WHERE markaz_hazineh = '00123'")), 1);
    const CostCentres::Recheck second = CostCentres::recheck(db, Year, QStringLiteral("4"));
    EXPECT_EQ(second.added, 0);
    EXPECT_EQ(second.messages,
              QStringList({QStringLiteral("===") + Year + QStringLiteral("\n123"),
                           QStringLiteral("===") + Year + QStringLiteral("\n10001")}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM j1")), 2);

    // The centre's name is looked up by value.
    Tbank_sanati module;
    CostDataModule::setUp(module);
    CostDataModule::openCentres(module, db, Year);
    ASSERT_EQ(module.j1.rowCount(), 2);
    // j1 holds the text 00123 while the account was inserted as the number 123; a plain text
    // comparison would find no name.
    EXPECT_EQ(module.j1.value(0, QStringLiteral("sharh_markaz_hazineh")).toString(), QStringLiteral("خدمات"));
}

TEST_F(CostCentresTest, ResyncKeepsASendersRowsToTheLaterCentres)
{
    j1(QStringLiteral("00001"), 0, 1);
    j1(QStringLiteral("00002"), 1, 3); // the sender
    j1(QStringLiteral("00003"), 2, 3); // equal priority: no row
    j1(QStringLiteral("00004"), 0, 4);
    j1(QStringLiteral("00005"), QVariant(), 6);
    EXPECT_EQ(CostCentres::senders(db, Year).size(), 2);

    CostCentres::resync(db, Year, QStringLiteral("00002"), 0);
    EXPECT_EQ(rows(QStringLiteral("00002")),
              QStringList({QStringLiteral("00004:4:0:-"), QStringLiteral("00005:6:0:-")}));
    // This 7 is meant to be lost: 00004 moves ahead of the sender below, which drops its row, and
    // the row made on its return starts again at 0.
    CostCentres::setQuantity(db, Year, QStringLiteral("00002"), QStringLiteral("00004"), 0, Money::fromRials(7));

    // Month mode edits its own column; rows it adds carry an empty meghdar.
    setPriority(QStringLiteral("00001"), 5);
    setPriority(QStringLiteral("00004"), 2);
    setPriority(QStringLiteral("00005"), 1);
    // The others now stand at 5, 2 and 1 against the sender's 3, so 00001 alone comes later and
    // the rows of 00004 and 00005 go.
    CostCentres::resync(db, Year, QStringLiteral("00002"), 3);
    EXPECT_EQ(rows(QStringLiteral("00002")), QStringList({QStringLiteral("00001:5:-:0")}));
    CostCentres::setQuantity(db, Year, QStringLiteral("00002"), QStringLiteral("00001"), 3, Money::fromRials(2));
    setPriority(QStringLiteral("00004"), 9);
    // The row of 00001 is kept with its m3 of 2 and its empty meghdar; only 00004, now at 9, is
    // added.
    CostCentres::resync(db, Year, QStringLiteral("00002"), 0);
    EXPECT_EQ(rows(QStringLiteral("00002")),
              QStringList({QStringLiteral("00001:5:-:2"), QStringLiteral("00004:9:0:-")}));

    // The module's dataset shows the mode's column as meghdar.
    Tbank_sanati module;
    CostDataModule::setUp(module);
    CostDataModule::openSenderRows(module, db, Year, QStringLiteral("00002"), 3);
    ASSERT_EQ(module.j4.rowCount(), 2);
    EXPECT_EQ(Money::fromDb(module.j4.value(0, QStringLiteral("meghdar"))), Money::fromRials(2));
    EXPECT_THROW(CostCentres::quantityColumn(13), std::out_of_range);
}

TEST_F(CostCentresTest, DeletingACentreTakesItsAllocationRowsWithIt)
{
    j1(QStringLiteral("00001"), 1, 1);
    j1(QStringLiteral("00002"), 1, 2);
    j1(QStringLiteral("00003"), 0, 3);
    // The two calls make three rows: 00001 to 00002, 00001 to 00003 and 00002 to 00003. Removing
    // 00002 must take both the row it receives and the row it sends.
    CostCentres::resync(db, Year, QStringLiteral("00001"), 0);
    CostCentres::resync(db, Year, QStringLiteral("00002"), 0);
    ASSERT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM j4")), 3);
    CostCentres::remove(db, Year, QStringLiteral("00002"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM j1")), 2);
    EXPECT_EQ(rows(QStringLiteral("00001")), QStringList({QStringLiteral("00003:3:0:-")}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM j4")), 1);
}

} // namespace
