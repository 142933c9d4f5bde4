/*
 * Drives the inventory windows through their own widgets on a test database, then checks the
 * stored rows, the window state and the messages. Menu commands open the windows that work on one
 * warehouse, and the form registry hands out the others by name. The fixture seeds warehouses,
 * units and item groups, and the tests rely on those codes and names. A later command can turn an
 * already open window to another warehouse, so a test may keep one pointer while the data behind
 * it changes. Answers to questions have to be queued before the click that asks them.
 */
#include "ModuleWindowsTest.h"
#include "CostTexts.h"
#include "InventoryTexts.h"
#include "FigureKind.h"
#include "Money.h"
#include "Session.h"
#include "Unit_bank_anbardari.h"
#include "Unit_bank_hesabdari.h"
#include "inventory_fixture.h"
#include "rights/AccessRights.h"
#include "windows/FormRegistry.h"
#include "windows/InventoryForms.h"
#include "windows/Unit_anbar_new.h"
#include "windows/Unit_edit_mabani_tashim_sarbar.h"
#include "windows/Unit_inout_setting.h"
#include "windows/Unit_kala.h"
#include "windows/Unit_kala_group.h"
#include "windows/Unit_sabt_magadir_tashim_sarbar.h"
#include "windows/Unit_vahed_shomaresh.h"
#include "windows/menu/MenuCommands.h"

#include <QApplication>
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include "KeyInput.h"
#include <QToolButton>

#include <functional>

namespace {

// Both seeded groups, 21 and 22, belong to warehouse 1. Warehouse 2 starts without groups, and the
// rights test counts on that when it expects no row there.
class InventoryWindowsTest : public ModuleWindowsTest<InventoryTest> {
protected:
    void SetUp() override
    {
        ModuleWindowsTest::SetUp();
        // The rights test writes its OpAccess row for opcode 12345, so this code and that row must
        // stay the same.
        Session().userCode = QStringLiteral("12345");
        // Grade 0 is the default of these tests. The rights test raises it to 1 before it expects
        // a refusal.
        Session().userGrade = 0;
        RegisterInventoryForms();
        attachDataModules();
        warehouse(1, QStringLiteral("مرکزي"));
        warehouse(2, QStringLiteral("فرعي"));
        unit(1, QStringLiteral("عدد"));
        unit(2, QStringLiteral("کيلو"));
        group(1, 21, QStringLiteral("پيچ"));
        group(1, 22, QStringLiteral("مهره"));
    }
    template <class T> static T *window(const char *name) { return FormRegistry::get<T>(QString::fromLatin1(name)); }
};

// Follows one item through the window: defaults, save, reload by serial, and the Insert key on the
// two master boxes. The later steps use the item saved by the earlier ones, so their order
// matters.
TEST_F(InventoryWindowsTest, ItemWindowSavesWhatItShowsAndOpensItsMastersWithInsert)
{
    ASSERT_TRUE(bank_anbardari());
    ASSERT_TRUE(RunGeneratedCommand(nullptr, QStringLiteral("N351"), QStringLiteral(" کالا")));
    TForm_kala *w = window<TForm_kala>("Form_kala");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->warehouse(), 1);
    EXPECT_EQ(w->ComboBox1->currentText(), QStringLiteral("مرکزي"));
    EXPECT_EQ(w->ComboBox2->count(), 2);
    EXPECT_EQ(w->Edit1->text(), QStringLiteral("21"));
    // The caption is listed under the window name with the warehouse number added, Form_kala1, so
    // each warehouse can have its own entry.
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT caption FROM FormList WHERE name = 'Form_kala1'")).toString(),
              QStringLiteral("مرکزي") + InventoryText::ItemsCaptionTail);

    // The unit is picked by its text, not by position. If the name were missing, findText would
    // give -1, no unit would be selected and the check for vahed = 2 would fail.
    w->ComboBox3->setCurrentIndex(w->ComboBox3->findText(QStringLiteral("کيلو")));
    w->Edit2->setText(QStringLiteral("00001"));
    w->Edit3->setText(QStringLiteral("پيچ 6"));
    w->Edit4->setText(QStringLiteral("A1"));
    w->Edit5->setText(QStringLiteral("10"));
    w->Edit6->setText(QStringLiteral("1,500"));
    w->accounts[0]->setText(QStringLiteral("101"));
    w->BitBtn1->click();
    // The stored code joins the group and the serial: 21 and 00001 give 2100001. The unit is
    // stored as its code 2, not as the chosen text or the box index.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kala WHERE code = 2100001 AND vahed = 2 AND moeinbes = 101 "
                                   "AND famt = 15000000")),
              1)
        << messages().texts().join(QLatin1Char('|')).toStdString();
    // A save empties the serial for the next item, while Edit17 shows the full code just written.
    EXPECT_TRUE(w->Edit2->text().isEmpty());
    EXPECT_EQ(w->ComboBox3->currentText(), QStringLiteral("کيلو")); // the unit box stays
    EXPECT_EQ(w->Edit17->text(), QStringLiteral("2100001"));

    // Typing the serial back loads the item.
    w->Edit2->setText(QStringLiteral("00001"));
    // Setting the text from code moves no focus, so the leave handler is called by hand to make
    // the window look the item up.
    w->Edit2Exit();
    EXPECT_EQ(w->Edit3->text(), QStringLiteral("پيچ 6"));
    EXPECT_EQ(w->unitToStore().toInt(), 2);

    // Insert on the group box opens the groups of the same warehouse, on the
    // unit box the units.
    PressKey(w->ComboBox2, Qt::Key_Insert);
    auto *groups = FormRegistry::existing(QStringLiteral("Form_kala_group"));
    ASSERT_TRUE(groups);
    // The cast is unchecked and rests only on the registry name, so the name and the class must be
    // changed together.
    EXPECT_EQ(static_cast<TForm_kala_group *>(groups)->warehouse(), 1);
    EXPECT_TRUE(groups->isVisible());
    PressKey(w->ComboBox3, Qt::Key_Insert);
    ASSERT_TRUE(FormRegistry::existing(QStringLiteral("Form_vahed_shomaresh")));
    EXPECT_TRUE(FormRegistry::existing(QStringLiteral("Form_vahed_shomaresh"))->isVisible());
    w->close();
    groups->close();
}

// One window serves both warehouses, but its form code follows the warehouse. A right refused in
// one must not block the other.
TEST_F(InventoryWindowsTest, EachWarehouseOfTheGroupsWindowAsksItsOwnRights)
{
    Session().userGrade = 1;
    ASSERT_TRUE(RunGeneratedCommand(nullptr, QStringLiteral("N341"), QStringLiteral("گروه کالا")));
    auto *w = window<TForm_kala_group>("Form_kala_group");
    const QString first = w->formCode();
    // The second command reuses the window behind w. Only formCode() changes, which is why the
    // first code is copied before this call.
    ASSERT_TRUE(RunGeneratedCommand(nullptr, QStringLiteral("N342"), QStringLiteral("گروه کالا")));
    const QString second = w->formCode();
    ASSERT_NE(first, second);
    // The refusal is stored under the second warehouse's form code followed by 11. The first
    // warehouse has no such row, and its save further down goes through.
    Db::exec(db, QStringLiteral("INSERT INTO OpAccess (opcode, ocode, lcode, flag) VALUES (12345, ?, 1, ?)"),
             {second + QStringLiteral("11"), false});
    w->Edit1->setText(QStringLiteral("31"));
    w->Edit2->setText(QStringLiteral("ابزار"));
    w->BitBtn1->click();
    EXPECT_EQ(messages().last(), AccessRefusedMessage());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kala_group WHERE anbar = 2")), 0);
    // The same input is saved again after going back to warehouse 1, which shows that the refusal
    // hangs on the form code and not on the user or the values.
    ASSERT_TRUE(RunGeneratedCommand(nullptr, QStringLiteral("N341"), QStringLiteral("گروه کالا")));
    w->Edit1->setText(QStringLiteral("31"));
    w->Edit2->setText(QStringLiteral("ابزار"));
    w->BitBtn1->click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kala_group WHERE anbar = 1 AND code = 31")), 1);
    w->close();
}

TEST_F(InventoryWindowsTest, TemplateTabBoxesExcludeEachOtherAndWordsGoToTheFormula)
{
    Db::exec(db,
             QStringLiteral("INSERT INTO inout_setting (anbar, code, name, coefficient) VALUES (1, 11, 'خريد', 1)"));
    ASSERT_TRUE(RunGeneratedCommand(nullptr, QStringLiteral("N371"), QStringLiteral("تنظيمات")));
    auto *w = window<TForm_inout_setting>("Form_inout_setting");
    ASSERT_EQ(w->DBGrid1->rowCount(), 1);
    // "سيستمي" only for issues.
    EXPECT_FALSE(w->RadioGroup3[2]->isEnabled());
    // Index 1 lists the other kind of type. The seeded row has coefficient 1, so the grid becomes
    // empty here and shows the row again at index 0.
    w->ComboBox1->setCurrentIndex(1);
    EXPECT_TRUE(w->RadioGroup3[2]->isEnabled());
    EXPECT_EQ(w->DBGrid1->rowCount(), 0);
    // Button 2 is chosen while it is enabled. Going back to index 0 disables it, and the choice
    // must fall back to button 0 so that a disabled option is not left selected.
    w->RadioGroup3.check(2);
    w->ComboBox1->setCurrentIndex(0);
    EXPECT_FALSE(w->RadioGroup3[2]->isEnabled());
    EXPECT_EQ(w->RadioGroup3.checked(), 0);
    EXPECT_EQ(w->DBGrid1->rowCount(), 1);
    w->PageControl1->setCurrentIndex(1);
    ASSERT_EQ(w->ComboBox3->count(), 1);
    auto &boxes = w->levelBoxes[0];
    boxes[0]->setChecked(true); // level 1 item
    EXPECT_FALSE(boxes[1]->isEnabled());
    EXPECT_FALSE(boxes[2]->isEnabled());
    EXPECT_TRUE(boxes[3]->isEnabled());
    boxes[3]->setChecked(true); // level 2 place
    // Clearing box 0 frees box 1 again even though box 3 is still ticked. Box 0 is then ticked
    // once more because the save below expects both levels.
    boxes[0]->setChecked(false);
    EXPECT_TRUE(boxes[1]->isEnabled());
    boxes[0]->setChecked(true);

    w->activateWindow();
    // The formula line gets the focus, and pending events are run, before the word buttons are
    // clicked, so that the words land in this line. A click made from code does not move the focus
    // itself.
    w->lineFormulas[0]->setFocus();
    QApplication::processEvents();
    for (const char *word : {"Word1", "Word8", "Word2"})
        w->findChild<QToolButton *>(QString::fromLatin1(word))->click();
    // The three words are joined in click order without blanks: tedad, then *, then fi.
    EXPECT_EQ(w->lineFormulas[0]->text(), QStringLiteral("tedad*fi"));
    w->lineAccounts[0]->setText(QStringLiteral("101"));
    w->BitBtn3->click();
    // Box 0 is stored as 'k' in the first level and box 3 as 't' in the second, in the row that
    // already existed.
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM inout_setting WHERE formolbed1 = 'tedad*fi' AND taf1bed1 = 'k' "
                             "AND taf2bed1 = 't' AND moeinbed1 = 101")),
        1);
    w->close();
}

TEST_F(InventoryWindowsTest, SavingOverAnExistingCodeAsksAndOnlyYesWrites)
{
    Db::exec(db,
             QStringLiteral("INSERT INTO inout_setting (anbar, code, name, coefficient) VALUES (1, 11, 'خريد', 1)"));
    // Each case holds a way to open its window, the code and name to type, the question expected
    // and a query for the stored name. Opening is a function so that a window appears only when
    // its turn comes.
    const struct Case {
        std::function<QWidget *()> open;
        QString code, name, question, stored;
    } cases[] = {
        {[] { return FormRegistry::form(QStringLiteral("Form_anbar_new")); }, QStringLiteral("1"),
         QStringLiteral("انبار نو"), InventoryText::WarehouseDuplicate,
         QStringLiteral("SELECT name FROM anbar WHERE code = 1")},
        {[] { return FormRegistry::form(QStringLiteral("Form_vahed_shomaresh")); }, QStringLiteral("1"),
         QStringLiteral("جعبه"), InventoryText::UnitsConfirmEdit,
         QStringLiteral("SELECT name FROM vahed WHERE code = 1")},
        {[] {
             RunGeneratedCommand(nullptr, QStringLiteral("N371"), QStringLiteral("تنظيمات"));
             return FormRegistry::existing(QStringLiteral("Form_inout_setting"));
         },
         QStringLiteral("11"), QStringLiteral("ورود نو"), InventoryText::TypeDuplicate,
         QStringLiteral("SELECT name FROM inout_setting WHERE anbar = 1 AND code = 11 AND coefficient = 1")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        QWidget *w = c.open();
        ASSERT_TRUE(w);
        w->show();
        const QString before = Db::scalar(db, c.stored).toString();
        // The refusal has to come first. The name in before is read once, and the yes pass
        // overwrites it in the table.
        for (const bool yes : {false, true}) {
            w->findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(c.code);
            w->findChild<QLineEdit *>(QStringLiteral("Edit2"))->setText(c.name);
            messages().shown.clear();
            answer({yes});
            w->findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
            // Comparing the whole list proves that exactly one message appeared, for no as well as
            // for yes.
            EXPECT_EQ(messages().texts(), QStringList{c.question});
            EXPECT_EQ(Db::scalar(db, c.stored).toString(), yes ? c.name : before);
        }
        w->close();
    }
    // The counts equal the seeded ones, so a yes updated the row instead of adding a second one.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM anbar")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM vahed")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inout_setting")), 1);
}

// Checks that loadSenders() rebuilds the window from the priorities in j1 and drops quantities
// that no longer have a receiver.
TEST_F(InventoryWindowsTest, QuantitiesWindowFollowsThePrioritiesEachTimeASenderIsShown)
{
    Db::exec(db,
             QStringLiteral(
                 "INSERT INTO accountent (code, r_year, name, tafgroup) VALUES (1, ?, 'برش', '4'), (2, ?, 'رنگ', '4')"),
             {Year, Year});
    // Centre codes are five-digit text here but plain numbers in accountent: '00001' is matched to
    // code 1. The literal 1403 must equal Year, under which the names were stored.
    Db::exec(db,
             QStringLiteral("INSERT INTO j1 (r_year, markaz_hazineh, type_tashim, olaviat) VALUES "
                            "(1403, '00001', 1, 1), (1403, '00002', 0, 2)"));
    auto *w = window<TForm_sabt_magadir_tashim_sarbar>("Form_sabt_magadir_tashim_sarbar");
    w->Label6->setText(QStringLiteral("0"));
    w->loadSenders();
    ASSERT_EQ(w->ComboBox1->count(), 1);
    EXPECT_EQ(w->Label3->text(), QStringLiteral("برش"));
    ASSERT_EQ(w->DBGrid1->rowCount(), 1);
    EXPECT_EQ(w->DBGrid1->item(0, 2)->text(), QStringLiteral("رنگ"));
    // Changing a cell's text raises the table's change signal, so the quantity reaches j4 without
    // a save button.
    w->DBGrid1->item(0, 3)->setText(QStringLiteral("12.5"));
    EXPECT_EQ(Money::fromDb(Db::scalar(db, QStringLiteral("SELECT meghdar FROM j4"))),
              *Money::parse(QStringLiteral("12.5")));
    // a quantity shown grouped is read back as typed
    w->DBGrid1->item(0, 3)->setText(QStringLiteral("50,000"));
    EXPECT_EQ(Money::fromDb(Db::scalar(db, QStringLiteral("SELECT meghdar FROM j4"))), Money::fromRials(50000));
    w->loadSenders();
    EXPECT_EQ(w->DBGrid1->item(0, 3)->text(), QStringLiteral("50,000"));
    // the centres' window gives its priority to the workbook as a number
    auto *bases = window<TForm_edit_mabani_tashim_sarbar>("Form_edit_mabani_tashim_sarbar");
    EXPECT_EQ(bases->DBGrid1->model()->headerData(2, Qt::Horizontal, FigureKindRole).toInt(), int(FigureKind::Number));
    // With priority 0 centre 2 is no longer a receiver. The next load removes its grid row and
    // also deletes its quantity from j4.
    Db::exec(db, QStringLiteral("UPDATE j1 SET olaviat = 0 WHERE markaz_hazineh = '00002'"));
    w->loadSenders();
    EXPECT_EQ(w->DBGrid1->rowCount(), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM j4")), 0);
}

} // namespace
