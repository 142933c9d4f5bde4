/*
 * Checks how warehouses, units and item groups are saved, replaced and deleted, and on what
 * grounds they are refused. The tests call save and remove on the fixture's database and read the
 * tables back with SQL to see what was really written. Refusals are caught by refusal, which gives
 * the message text, or an empty string when the call goes through. The last argument of save
 * answers the replace question: with true an existing code is overwritten, with false the call
 * returns Declined and the row stays as it was.
 */
#include "InventoryMessages.h"
#include "InventoryTexts.h"
#include "ItemGroups.h"
#include "Units.h"
#include "Warehouses.h"
#include "inventory_fixture.h"

namespace {

using namespace InventoryText;

class Masters : public InventoryTest {};

// Fills in code and name alone; a test that needs accounts, a price type or flags sets them on the
// returned copy.
Warehouses::Input warehouseInput(const QString &code, const QString &name = QStringLiteral("مرکزي"))
{
    Warehouses::Input in;
    in.code = code;
    in.name = name;
    return in;
}

TEST_F(Masters, WarehouseCodesAreOneDigitAndAccountsWholeNumbers)
{
    // The rows share one database, but only the last two are stored, so no code meets an earlier
    // one. An empty message means the save is accepted.
    struct Case {
        const char *code;
        const char *account;
        QString message;
    } cases[] = {
        {"", "", WarehouseIncomplete},
        {"0", "", WarehouseCodeRange},
        {"10", "", WarehouseCodeRange}, // menus carry one digit
        {"-1", "", WarehouseCodeRange},
        {"a", "", WarehouseCodeRange},
        {"1", "11a", AccountNotInteger(MasterValues::accountCaption(0))},
        {"1", "0101", {}},
        {"۹", "", {}},
    };
    for (const Case &c : cases) {
        Warehouses::Input in = warehouseInput(QString::fromUtf8(c.code));
        in.accounts[0] = QString::fromUtf8(c.account);
        EXPECT_EQ(refusal([&] { Warehouses::save(db, in, true); }), c.message) << c.code << " " << c.account;
    }
    // Codes 1 and 9: the Persian digit nine is read as a number and passes the range check.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM anbar")), 2);
    // "0101" counts as a whole number and is kept as one, so its leading zero is gone.
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT moeinbes FROM anbar WHERE code = 1")).toInt(), 101);
}

TEST_F(Masters, ReplacingAWarehouseAsksAndKeepsItsSalesFlag)
{
    Warehouses::save(db, warehouseInput(QStringLiteral("1")), true);
    // Written straight to the table because neither input below mentions forosh; a replace that
    // rebuilt the whole row would lose it.
    Db::exec(db, QStringLiteral("UPDATE anbar SET forosh = ? WHERE code = 1"), {true});

    EXPECT_EQ(Warehouses::save(db, warehouseInput(QStringLiteral("1"), QStringLiteral("دوم")), false),
              Warehouses::Saved::Declined);
    EXPECT_EQ(Warehouses::name(db, 1), QStringLiteral("مرکزي"));

    Warehouses::Input in = warehouseInput(QStringLiteral("1"), QStringLiteral("دوم"));
    in.accountantIsStorekeeper = false;
    in.priceType = 3;
    EXPECT_EQ(Warehouses::save(db, in, true), Warehouses::Saved::Replaced);
    EXPECT_EQ(Warehouses::name(db, 1), QStringLiteral("دوم"));
    EXPECT_TRUE(Db::toBool(Db::scalar(db, QStringLiteral("SELECT forosh FROM anbar WHERE code = 1"))));
    EXPECT_FALSE(Db::toBool(Db::scalar(db, QStringLiteral("SELECT anbardar_is_acconting FROM anbar WHERE code = 1"))));
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT price_type FROM anbar WHERE code = 1")).toInt(), 3);
}

TEST_F(Masters, MastersInUseAreNotDeleted)
{
    warehouse(1);
    warehouse(2);
    unit(1);
    unit(2);
    group(1, 21);
    group(1, 22);
    // This one item holds warehouse 1, unit 1 and group 21 at once, which the first three refusals
    // depend on.
    item(1, 2100001);

    EXPECT_EQ(refusal([&] { Warehouses::remove(db, 1); }), WarehouseInUse);
    EXPECT_EQ(refusal([&] { Units::remove(db, 1); }), UnitInUse);
    EXPECT_EQ(refusal([&] { ItemGroups::remove(db, Year, 1, 21); }), GroupInUse);
    // A warehouse with only a document type is in use as well.
    Db::exec(db, QStringLiteral("INSERT INTO inout_setting (anbar, code, name, coefficient) VALUES (2, 11, 'x', 1)"));
    EXPECT_EQ(refusal([&] { Warehouses::remove(db, 2); }), WarehouseInUse);
    // A refusal must leave the record in place, so the two rows of each table are still there.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM anbar")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM vahed")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kala_group")), 2);

    // Unused ones go; so does the group of the same code in another year.
    group(1, 21, QStringLiteral("گروه"), QStringLiteral("1402"));
    // Unit 2 and group 22 have no item. Group 21 of 1402 can go although item 2100001 holds group
    // 21 of the current year, because a group is identified by year, warehouse and code together.
    EXPECT_EQ(refusal([&] { Units::remove(db, 2); }), QString());
    EXPECT_EQ(refusal([&] { ItemGroups::remove(db, Year, 1, 22); }), QString());
    EXPECT_EQ(refusal([&] { ItemGroups::remove(db, QStringLiteral("1402"), 1, 21); }), QString());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM vahed")), 1);
    // Three groups less the two removed; the one left is the group in use.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kala_group")), 1);
}

TEST_F(Masters, UnitsNumberCheckAndReplace)
{
    EXPECT_EQ(Units::nextCode(db), 1);
    EXPECT_EQ(refusal([&] { Units::save(db, QStringLiteral("1"), QString(), true); }), UnitsIncomplete);
    EXPECT_EQ(refusal([&] { Units::save(db, QStringLiteral("1x"), QStringLiteral("عدد"), true); }), UnitCodeNotNumber);
    EXPECT_EQ(Units::save(db, QStringLiteral("1"), QStringLiteral("عدد"), true), Units::Saved::Added);
    EXPECT_EQ(Units::nextCode(db), 2);
    EXPECT_EQ(Units::save(db, QStringLiteral("1"), QStringLiteral("کيلو"), false), Units::Saved::Declined);
    EXPECT_EQ(Units::name(db, 1), QStringLiteral("عدد"));
    EXPECT_EQ(Units::save(db, QStringLiteral("1"), QStringLiteral("کيلو"), true), Units::Saved::Replaced);
    EXPECT_EQ(Units::name(db, 1), QStringLiteral("کيلو"));
}

TEST_F(Masters, GroupChecksInOrderAndPerYearAndWarehouse)
{
    EXPECT_EQ(ItemGroups::nextCode(db), 1);
    warehouse(1);
    warehouse(2);
    // The codes 9 and 100 lie just outside the two-digit range 10 to 99. The loop passes true to
    // save, so a refusal here cannot be mistaken for a declined replacement.
    struct Case {
        int warehouse;
        const char *code;
        const char *name;
        QString message;
    } cases[] = {
        {3, "21", "x", GroupWarehouse},       {1, "", "x", GroupIncomplete},
        {1, "21", "", GroupIncomplete},       {1, "1a", "x", GroupCodeNotNumber},
        {1, "9", "x", GroupCodeNotTwoDigits}, {1, "100", "x", GroupCodeNotTwoDigits},
        {1, "1", "x", GroupCodeNotTwoDigits}, // what Insert proposes on an empty table
    };
    for (const Case &c : cases) {
        ItemGroups::Input in{Year, c.warehouse, QString::fromUtf8(c.code), QString::fromUtf8(c.name), {}};
        EXPECT_EQ(refusal([&] { ItemGroups::save(db, in, true); }), c.message) << c.code;
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kala_group")), 0);

    // Persian kaf and yeh are stored as the Arabic letters.
    ItemGroups::Input in{Year, 1, QStringLiteral("21"), QStringLiteral("کی"), {}};
    EXPECT_EQ(ItemGroups::save(db, in, true), ItemGroups::Saved::Added);
    const QString stored = QStringLiteral("\u0643\u064A"); // Arabic kaf and yeh
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT name FROM kala_group")).toString(), stored);
    // The same code in another warehouse or year is a new group.
    EXPECT_EQ(ItemGroups::save(db, {Year, 2, QStringLiteral("21"), QStringLiteral("ب"), {}}, true),
              ItemGroups::Saved::Added);
    EXPECT_EQ(ItemGroups::save(db, {QStringLiteral("1404"), 1, QStringLiteral("21"), QStringLiteral("ب"), {}}, true),
              ItemGroups::Saved::Added);
    // Three rows exist, all with code 21, and the proposal is 21 + 1 = 22: it goes by the code,
    // not by the number of rows, and it takes no year or warehouse.
    EXPECT_EQ(ItemGroups::nextCode(db), 22);

    const ItemGroups::Input again{Year, 1, QStringLiteral("21"), QStringLiteral("ج"), {}};
    EXPECT_EQ(ItemGroups::save(db, again, false), ItemGroups::Saved::Declined);
    // The question quotes the name already stored, not the new one in the input.
    EXPECT_EQ(ItemGroups::replaceQuestion(db, again), ItemGroups::duplicateQuestion(QStringLiteral("21"), stored));
    EXPECT_EQ(ItemGroups::replaceQuestion(db, again),
              QStringLiteral("کد  21 تکراري مي باشد \n\nشرح قبلي =  ") + stored +
                  QStringLiteral("\n\n        ويرايش مورد تاييد است       "));
    // The declined save changed nothing, and the groups of the other warehouse and year have a
    // different name, so exactly one row matches.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kala_group WHERE name = ?"), {stored}), 1);
}

} // namespace
