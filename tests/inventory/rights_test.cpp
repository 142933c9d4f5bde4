/*
 * Uses one window object for two warehouses and checks that a refusal stored under one form code
 * leaves the other alone. The fixture signs a user in through the process-wide Session and binds a
 * data module to the test database; TearDown undoes both. CheckAccess is given no warehouse, so
 * the test calls FormCode before a check to select which warehouse the window stands for.
 */
#include "Session.h"
#include "Unit_bank_hesabdari.h"
#include "inventory_fixture.h"
#include "rights/AccessRights.h"
#include "windows/rights/FormAccess.h"

#include <QWidget>

namespace {

class VariantRights : public InventoryTest {
protected:
    void SetUp() override
    {
        InventoryTest::SetUp();
        module = new Tbank;
        module->useConnection(db);
        setDataModules(module, nullptr);
        // This copy is taken before the user is changed, so TearDown can hand later tests the
        // Session they expect.
        saved = Session();
        Session().userCode = QStringLiteral("12345");
        Session().userGrade = 1;
    }
    void TearDown() override
    {
        Session() = saved;
        // The shared pointers are cleared before the module is deleted, so they never point at a
        // freed object.
        setDataModules(nullptr, nullptr);
        delete module;
        InventoryTest::TearDown();
    }
    Tbank *module = nullptr;
    SessionContext saved;
};

// A window opened for warehouse 1 and then for warehouse 2 asks the rights
// of the warehouse it shows, each registered as a form of its own.
TEST_F(VariantRights, EachWarehouseOfAWindowHasItsOwnRights)
{
    QWidget window;
    window.setObjectName(QStringLiteral("Form_kala_group"));
    const QString first = FormCode(&window, QStringLiteral("1"), QStringLiteral("گروه کالا 1"));
    const QString second = FormCode(&window, QStringLiteral("2"), QStringLiteral("گروه کالا 2"));
    EXPECT_NE(first, second);
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM FormList WHERE name IN ('Form_kala_group1', 'Form_kala_group2')")),
        2);

    // The user may not save in warehouse 2 (the form's first operation, 11).
    Db::exec(db, QStringLiteral("INSERT INTO OpAccess (opcode, ocode, lcode, flag) VALUES (12345, ?, 1, ?)"),
             {second + QStringLiteral("11"), false});
    EXPECT_FALSE(CheckAccess(&window, QStringLiteral("BitBtn1"), QStringLiteral("ثبت")));
    EXPECT_EQ(messages().last(), AccessRefusedMessage());
    // Returns the same code as before and also switches the window back to warehouse 1 for the
    // next check.
    EXPECT_EQ(FormCode(&window, QStringLiteral("1")), first);
    EXPECT_TRUE(CheckAccess(&window, QStringLiteral("BitBtn1"), QStringLiteral("ثبت")));
    EXPECT_EQ(FormCode(&window, QStringLiteral("2")), second);
    EXPECT_FALSE(CheckAccess(&window, QStringLiteral("BitBtn1"), QStringLiteral("ثبت")));
}

} // namespace
