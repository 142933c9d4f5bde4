/*
 * Checks how items are numbered, validated, saved and looked up. The fixture prepares two
 * warehouses that share group code 21, so a rule kept per warehouse can be told from a global one.
 * A typical test takes one valid input, changes a field and saves it, then compares the refusal
 * message or reads the row back. A save updates the item if its code, made of group and serial,
 * already exists in the warehouse, and adds it otherwise.
 */
#include "Figures.h"
#include "InventoryMessages.h"
#include "InventoryTexts.h"
#include "Items.h"
#include "inventory_fixture.h"

#include <functional>

namespace {

using namespace InventoryText;

class ItemsTest : public InventoryTest {
protected:
    void SetUp() override
    {
        InventoryTest::SetUp();
        warehouse(1);
        warehouse(2);
        unit(1);
        group(1, 21);
        group(2, 21);
    }
    // A complete input that saves as it stands once it has a serial; groupCodeEdit must agree with
    // group or the prefix check refuses it.
    static Items::Input input(const QString &serial, const QString &name, int warehouse = 1)
    {
        Items::Input in;
        in.year = Year;
        in.warehouse = warehouse;
        in.group = 21;
        in.groupCodeEdit = QStringLiteral("21");
        in.serial = serial;
        in.name = name;
        in.location = QStringLiteral("A1");
        in.openingQuantity = QStringLiteral("4");
        in.openingAmount = QStringLiteral("1,000");
        in.unit = 1;
        return in;
    }
    QVariantList row(qint64 code, int warehouse = 1) const
    {
        // Callers index the result by position: 0 and 1 are the opening, 2 and 3 the closing
        // balance, 4 to 6 the average's quantity, amount and price, 7 the name. A column added in
        // the middle would shift them.
        return Db::rowCached(db,
                             QStringLiteral("SELECT fqty, famt, eqty, eamt, eqtyAve, eamtAve, fiAve, name FROM kala "
                                            "WHERE r_year = ? AND anbar = ? AND code = ?"),
                             {Year, warehouse, code});
    }
};

TEST_F(ItemsTest, SerialIsTheNumericLargestPlusOne)
{
    struct Case {
        QList<qint64> codes;
        const char *expected;
    } cases[] = {
        {{}, "00001"},
        {{217, 2100003}, "00008"},          // 7 beside 00003
        {{2100008, 2100012, 217}, "00013"}, // the text maximum would be 7 and give a duplicate 00008
        {{2200050}, "00001"},               // another group's items do not count
    };
    for (const Case &c : cases) {
        // Rows left from the previous case would raise the maximum.
        Db::exec(db, QStringLiteral("DELETE FROM kala"));
        for (qint64 code : c.codes)
            item(1, code);
        EXPECT_EQ(Items::nextSerial(db, Year, 1, 21), QString::fromLatin1(c.expected)) << c.expected;
    }

    // Automatic numbering saves the proposal.
    const Items::Saved saved = Items::save(db, input(QString(), QStringLiteral("پيچ")), true);
    // The last case left only 2200050, an item of group 22, so group 21 starts again at 00001 and
    // the code is 21 followed by that serial.
    EXPECT_EQ(saved.serial, QStringLiteral("00001"));
    EXPECT_EQ(saved.code, 2100001);
    EXPECT_TRUE(saved.added);
    // Declined: the serial stays empty.
    EXPECT_EQ(refusal([&] { Items::save(db, input(QString(), QStringLiteral("مهره")), false); }), ItemIncomplete);
}

TEST_F(ItemsTest, SaveChecksInOrder)
{
    // Each case changes a sound item of serial 1 named "x".
    const struct {
        std::function<void(Items::Input &)> change;
        QString message;
    } cases[] = {
        {[](auto &in) { in.group = QVariant(); }, ItemGroupWrong},
        {[](auto &in) { in.group = 22; }, ItemGroupWrong},
        {[](auto &in) { in.location.clear(); }, ItemIncomplete},
        {[](auto &in) { in.unit = QVariant(); }, ItemUnit},
        {[](auto &in) { in.groupCodeEdit = QStringLiteral("22"); },
         ItemPrefix + QStringLiteral("\n\n") + ItemPrefixEqual + QStringLiteral("21") + ItemPrefixTail},
        {[](auto &in) { in.openingQuantity = QStringLiteral("چهار"); }, ItemOpeningQty},
        {[](auto &in) { in.minimum = QStringLiteral("1-2x"); }, ItemMin},
        {[](auto &in) { in.reorderLevel = QStringLiteral("?"); }, ItemReorder},
        {[](auto &in) { in.openingAmount = QStringLiteral("12a"); }, ItemOpeningAmount},
        {[](auto &in) { in.accounts[4] = QStringLiteral("1.5"); }, AccountNotInteger(MasterValues::accountCaption(4))},
        {[](auto &in) { in.serial = QStringLiteral("1234567890123"); }, ItemCodeNotNumber},
        // Figures that read but make no sense or do not fit: the reading's
        // message naming the field.
        {[](auto &in) { in.openingQuantity = QStringLiteral("-۵"); },
         Figures::MessageNegative.arg(ItemOpeningQtyCaption)},
        {[](auto &in) { in.openingAmount = QStringLiteral("۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹"); },
         Figures::MessageTooLarge.arg(ItemOpeningAmountCaption)},
        {[](auto &in) { in.openingQuantity = QStringLiteral("0.00001"); },
         Figures::MessageDecimals.arg(ItemOpeningQtyCaption).arg(4)},
    };
    for (const auto &c : cases) {
        // A fresh input keeps one case's change out of the next. Setting group to 22 also leaves
        // groupCodeEdit at 21, yet ItemGroupWrong is expected: the group is checked before the
        // prefix.
        Items::Input in = input(QStringLiteral("1"), QStringLiteral("x"));
        c.change(in);
        EXPECT_EQ(refusal([&] { Items::save(db, in, true); }), c.message) << c.message.toStdString();
    }
    // A refused save must leave no row behind, whichever check stopped it.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kala")), 0);
}

TEST_F(ItemsTest, NameCheckNormalisesTheTypedNameAndIgnoresSpaces)
{
    // Stored names are normalised (Arabic kaf and yeh).
    item(1, 2100001, QStringLiteral("\u067E\u064A\u0686 \u0643\u0648\u0686\u0643"));
    item(2, 2100002, QStringLiteral("مهره"));
    // Typed with the Persian keyboard's kaf and yeh and other spaces.
    const QString typed = QStringLiteral("\u067E\u06CC\u0686  \u06A9 \u0648\u0686\u06A9");
    // Serial 00005 makes this a different item from 2100001, so the names clash although their
    // spaces stand in different places; the message carries the code of the existing item.
    EXPECT_EQ(refusal([&] { Items::save(db, input(QStringLiteral("00005"), typed), true); }),
              ItemNameExists + QStringLiteral("\n") + ItemNameExistsCode + QStringLiteral("2100001"));
    // The item itself, and a name of another warehouse, are no clash.
    EXPECT_EQ(refusal([&] { Items::save(db, input(QStringLiteral("00001"), typed), true); }), QString());
    // An empty string from refusal means the save went through.
    EXPECT_EQ(refusal([&] { Items::save(db, input(QStringLiteral("00003"), QStringLiteral("مهره")), true); }),
              QString());
}

TEST_F(ItemsTest, OpeningResetsTheAverageUntilAnIssueIsValuedThenFreezes)
{
    Items::Input in = input(QStringLiteral("00001"), QStringLiteral("پيچ"));
    in.openingQuantity = QStringLiteral("3");
    in.openingAmount = QStringLiteral("1000");
    Items::save(db, in, true);
    // Movements are written straight into the item's totals, without stock lines: 2 for 500 in and
    // 1 for 100 out. No WHERE is needed, as the table holds one item.
    Db::exec(db, QStringLiteral("UPDATE kala SET i1qty = 2, i1amt = ?, o2qty = 1, o2amt = ?"),
             {Money::fromRials(500).toDb(), Money::fromRials(100).toDb()});
    in.openingQuantity = QStringLiteral("6");
    in.openingAmount = QStringLiteral("2000.5");
    Items::save(db, in, true);
    // The closing amount is 2000.5 + 500 - 100 = 2400.5, while the average columns restart from
    // the opening alone: 2000.5 / 6 = 333.41666..., kept as 333.4167.
    QVariantList r = row(2100001);
    EXPECT_EQ(r.at(0).toDouble(), 6);
    EXPECT_EQ(Money::fromDb(r.at(1)), *Money::parse(QStringLiteral("2000.5")));
    EXPECT_EQ(r.at(2).toDouble(), 7); // 6 + 2 - 1
    EXPECT_EQ(Money::fromDb(r.at(3)), *Money::parse(QStringLiteral("2400.5")));
    EXPECT_EQ(r.at(4).toDouble(), 6);
    EXPECT_EQ(Money::fromDb(r.at(5)), *Money::parse(QStringLiteral("2000.5")));
    EXPECT_EQ(Money::fromDb(r.at(6)), *Money::parse(QStringLiteral("333.4167")));

    // A valued receipt or an unvalued issue does not freeze; a valued issue
    // of another warehouse does not either.
    line(1, 11, 3);
    line(1, 31, 1);
    line(2, 31, 3);
    // The amount stays at 2000.5, so the average price must come out as zero instead of dividing
    // by a zero quantity.
    in.openingQuantity = QStringLiteral("0");
    Items::save(db, in, true);
    EXPECT_EQ(row(2100001).at(0).toDouble(), 0);
    EXPECT_EQ(Money::fromDb(row(2100001).at(6)), Money());
    EXPECT_TRUE(messages().texts().filter(ItemFrozen).isEmpty());

    // A valued issue of the warehouse freezes the opening; the rest is saved.
    line(1, 31, 3);
    in.openingQuantity = QStringLiteral("9");
    in.name = QStringLiteral("پيچ بزرگ");
    // Freezing is not a refusal: save returns normally, shows ItemFrozen and keeps the stored
    // opening of 0 while the new name is written.
    Items::save(db, in, true);
    EXPECT_EQ(messages().last(), ItemFrozen);
    r = row(2100001);
    EXPECT_EQ(r.at(0).toDouble(), 0);
    EXPECT_EQ(r.at(7).toString(), QStringLiteral("پيچ بزرگ"));
    // Changing only the name after valuation shows nothing.
    messages().clear();
    // Equal to the stored opening, so there is no change to hold back. Without the clear above,
    // the earlier ItemFrozen would still be recorded.
    in.openingQuantity = QStringLiteral("0");
    in.name = QStringLiteral("پيچ");
    Items::save(db, in, true);
    EXPECT_TRUE(messages().shown.isEmpty());
}

TEST_F(ItemsTest, LoadedItemSavedUnchangedKeepsItsUnitAndAccounts)
{
    unit(2, QStringLiteral("کيلو"));
    Items::Input in = input(QStringLiteral("00001"), QStringLiteral("پيچ"));
    in.unit = 2;
    in.accounts = {QStringLiteral("101"), QString(), QStringLiteral("0103"), QString(), QStringLiteral("105")};
    in.detailAccount = QStringLiteral("20001");
    Items::save(db, in, true);
    // The second save meets the existing row and updates it, which must not lose the unit or the
    // accounts.
    Items::save(db, in, true);
    const QVariantList r = Db::rowCached(
        db, QStringLiteral("SELECT vahed, moeinbes, moeinbed7, moeinbed8, moeinBedVaredeh, tafsil FROM kala"));
    EXPECT_EQ(r.at(0).toInt(), 2);
    EXPECT_EQ(r.at(1).toInt(), 101);
    // Empty account text is stored as NULL, not 0; 0103 is read as a number and loses its leading
    // zero.
    EXPECT_TRUE(r.at(2).isNull());
    EXPECT_EQ(r.at(3).toInt(), 103);
    EXPECT_EQ(r.at(4).toInt(), 105);
    EXPECT_EQ(r.at(5).toInt(), 20001);
    EXPECT_EQ(Items::lastCode(db, Year, 1, 21).toLongLong(), 2100001);
    // A group without items gives an invalid variant, which a caller can tell from a code.
    EXPECT_FALSE(Items::lastCode(db, Year, 1, 22).isValid());
}

} // namespace
