/*
 * Checks how stored refusals limit what a user can do, from single buttons to the main menu and
 * the toolbar. A right is a row in OpAccess whose code is built from a form and operation number
 * or from a menu item's name. Applying the rights disables menu items, and the menu tree and
 * toolbar tabs are then derived from the state of those items, so rights have to be applied first.
 * Grade 0 bypasses refusals. The later fixture also generates menu items from warehouse and report
 * rows before the rights are applied.
 */
#include "TestDatabase.h"
#include "windows/login/LoginMenuBar.h"
#include "windows/rights/FormAccess.h"
#include "windows/rights/MenuRights.h"

#include "db/Database.h"
#include "ui/MessageService.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

// The cast is unchecked and holds only while the installed message service is the recording one.
RecordingMessageService &messages() { return static_cast<RecordingMessageService &>(MessageService::instance()); }

// Must be all digits: the rights rows store the user as a number, and text that is no number would
// turn into 0.
const QString User = QStringLiteral("12345");

// A row with flag false refuses and one with flag true allows. The code is either form plus
// operation, as "112" and "11" give "11211", or a menu right code such as "99960".
void refuse(const QSqlDatabase &db, const QString &code, bool flag = false, const QString &user = User)
{
    Db::exec(db, QStringLiteral("INSERT INTO OpAccess (opcode, ocode, lcode, flag) VALUES (?, ?, 1, ?)"),
             {user.toLongLong(), code, flag});
}

QMenu *subMenu(QWidget *parent, const QString &name, const QString &caption)
{
    auto *m = new QMenu(caption, parent);
    m->setObjectName(name);
    // A menu and the action that shows it in its parent are separate objects, so both need the
    // name to be found from either side.
    m->menuAction()->setObjectName(name);
    return m;
}

// Without a caption the name doubles as the text, which is enough where a test looks only at
// names.
QAction *item(QMenu *menu, const QString &name, const QString &caption = QString())
{
    QAction *a = menu->addAction(caption.isEmpty() ? name : caption);
    a->setObjectName(name);
    return a;
}

// A small main menu shaped like the designed one.
std::unique_ptr<QMenuBar> designedMenu()
{
    // Holds 18 named items, counting submenus. The expected tree sizes further down follow from
    // this number, so adding an item here changes them.
    auto bar = std::make_unique<QMenuBar>();
    QMenu *n59 = subMenu(bar.get(), QStringLiteral("N59"), QStringLiteral("&ثبت"));
    item(n59, QStringLiteral("N60"));
    item(n59, QStringLiteral("N62"));
    // A separator is an action without a name and must not turn up as a row of the tree.
    n59->addSeparator();
    item(n59, QStringLiteral("N76"));
    bar->addMenu(n59);
    QMenu *n70 = subMenu(bar.get(), QStringLiteral("N70"), QStringLiteral("مشاهده"));
    QMenu *n103 = subMenu(n70, QStringLiteral("N103"), QStringLiteral("گزارش هاي روز شمار"));
    item(n103, QStringLiteral("N110"));
    n70->addMenu(n103);
    item(n70, QStringLiteral("N32"))->setVisible(false); // invisible inside a submenu
    bar->addMenu(n70);
    QMenu *n74 = subMenu(bar.get(), QStringLiteral("N74"), QStringLiteral("گزارشات"));
    item(n74, QStringLiteral("N75"));
    item(n74, QStringLiteral("N79"));
    item(n74, QStringLiteral("N80"));
    bar->addMenu(n74);
    QMenu *n105 = subMenu(bar.get(), QStringLiteral("N105"), QStringLiteral("  انبارداري   "));
    QMenu *n106 = subMenu(n105, QStringLiteral("N106"), QStringLiteral("اطلاعات پايه"));
    item(n106, QStringLiteral("N107"));
    n105->addMenu(n106);
    bar->addMenu(n105);
    // The menu made here has no name yet; the next line names its action through its place as the
    // last one in the bar. N999 is itself visible, so only the hidden parent can keep it out of
    // the tree.
    item(bar->addMenu(QStringLiteral("hidden")), QStringLiteral("N999"));
    bar->actions().last()->setObjectName(QStringLiteral("N998"));
    bar->actions().last()->setVisible(false); // invisible item of the menu bar
    bar->addAction(QStringLiteral("خروج"))->setObjectName(QStringLiteral("N48"));
    return bar;
}

struct TreeRow {
    QString parent;
    QString child;
    int nParent;
    int nChild;
};

// Sorted by the walk number, so position i of the list should hold number i + 1. Each row is also
// checked to belong to the user.
QList<TreeRow> treeRows(const QSqlDatabase &db)
{
    QList<TreeRow> out;
    QSqlQuery q = Db::exec(
        db, QStringLiteral("SELECT parent, child, n_parent, n_child, personal FROM TreeTable ORDER BY n_child"));
    while (q.next()) {
        out << TreeRow{q.value(0).toString(), q.value(1).toString(), q.value(2).toInt(), q.value(3).toInt()};
        EXPECT_EQ(q.value(4).toString(), User);
    }
    return out;
}

} // namespace

using RightsTest = DbTest;

TEST_F(RightsTest, CheckAccessRegistersAndDecidesByTheFirstRow)
{
    messages().clear();
    const QString form = RegisterForm(db, QStringLiteral("Form_company"), QStringLiteral("ثبت شرکتها"));
    // The first form registered gets 112 and the next 113. Registering a known name again returns
    // its old code and only renews the caption.
    EXPECT_EQ(form, QStringLiteral("112"));
    EXPECT_EQ(RegisterForm(db, QStringLiteral("Form_kala"), QStringLiteral("کالا")), QStringLiteral("113"));
    EXPECT_EQ(RegisterForm(db, QStringLiteral("Form_company"), QStringLiteral("عنوان تازه")), QStringLiteral("112"));
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT caption FROM FormList WHERE Fcode = 112")).toString(),
              QStringLiteral("عنوان تازه"));

    // Nobody refused yet: allowed; the operation is registered as 11.
    EXPECT_TRUE(CheckAccess(db, User, 2, form, QStringLiteral("BitBtn1"), QStringLiteral("ثبت")));
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT bcode FROM OperationList WHERE Fcode = 112 AND name = 'BitBtn1'"))
                  .toInt(),
              11);

    // Form 112 and operation 11 joined. The same call that was allowed above must now fail and
    // show one message.
    refuse(db, QStringLiteral("11211"));
    EXPECT_FALSE(CheckAccess(db, User, 2, form, QStringLiteral("BitBtn1"), QStringLiteral("ثبت")));
    EXPECT_EQ(messages().texts(), QStringList{AccessRefusedMessage()});
    EXPECT_EQ(AccessRefusedMessage(), QStringLiteral("سطح دسترسي محدود شده مي باشد"));

    // A senior manager is never refused, and new operations are still registered.
    messages().clear();
    EXPECT_TRUE(CheckAccess(db, User, 0, form, QStringLiteral("BitBtn1"), QStringLiteral("ثبت")));
    // BitBtn2 is seen here for the first time and gets the next number, 12, although the manager's
    // grade makes the answer certain.
    EXPECT_TRUE(CheckAccess(db, User, 0, form, QStringLiteral("BitBtn2"), QStringLiteral("حذف")));
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT bcode FROM OperationList WHERE Fcode = 112 AND name = 'BitBtn2'"))
                  .toInt(),
              12);
    EXPECT_TRUE(messages().texts().isEmpty());

    // A row with flag true is the same as no row; another user is not touched.
    refuse(db, QStringLiteral("11212"), true);
    // The refusal of BitBtn1 is still stored, so this also shows that rights are matched by the
    // full code and not by the form alone.
    EXPECT_TRUE(CheckAccess(db, User, 2, form, QStringLiteral("BitBtn2"), QStringLiteral("حذف")));
    EXPECT_TRUE(CheckAccess(db, QStringLiteral("54321"), 2, form, QStringLiteral("BitBtn1"), QStringLiteral("ثبت")));
    EXPECT_TRUE(messages().texts().isEmpty());
}

TEST_F(RightsTest, RefusedMenuItemsAreDisabledAndLeftOutOfTheTree)
{
    auto bar = designedMenu();
    refuse(db, MenuRightCode(QStringLiteral("N60")));                    // 99960
    refuse(db, QStringLiteral("99962"), true);                           // allowed explicitly
    refuse(db, QStringLiteral("999103"));                                // a whole submenu
    refuse(db, QStringLiteral("999777"));                                // names no item
    refuse(db, QStringLiteral("99976"), false, QStringLiteral("54321")); // another user
    EXPECT_EQ(MenuRightCode(QStringLiteral("N60")), QStringLiteral("99960"));

    // A senior manager keeps everything.
    EXPECT_EQ(ApplyMenuRights(db, bar.get(), User, 0), 0);
    EXPECT_TRUE(FindMenuItem(bar.get(), QStringLiteral("N60"))->isEnabled());

    // The count is of items actually disabled, N60 and N103. The allowing row, the code without an
    // item and the other user's row add nothing.
    EXPECT_EQ(ApplyMenuRights(db, bar.get(), User, 3), 2);
    EXPECT_FALSE(FindMenuItem(bar.get(), QStringLiteral("N60"))->isEnabled());
    EXPECT_TRUE(FindMenuItem(bar.get(), QStringLiteral("N62"))->isEnabled());
    EXPECT_TRUE(FindMenuItem(bar.get(), QStringLiteral("N76"))->isEnabled());
    EXPECT_FALSE(FindMenuItem(bar.get(), QStringLiteral("N103"))->isEnabled());
    // No row names N110. It is out of reach because the submenu above it is disabled, so its own
    // state is not enough to decide.
    EXPECT_FALSE(IsMenuItemReachable(bar.get(), FindMenuItem(bar.get(), QStringLiteral("N110"))));

    // Of the 18 items five drop out: N60, N103 with N110 below it, and N998 with N999 below it.
    EXPECT_EQ(RebuildMenuTree(db, bar.get(), User), 13);
    const QList<TreeRow> rows = treeRows(db);
    QStringList order;
    for (const TreeRow &r : rows)
        order << r.child;
    // Walk order; N60 and N103 (with N110) are missing; the invisible N32
    // inside a submenu is kept, the invisible N998 of the menu bar is not.
    EXPECT_EQ(order,
              (QStringList{QStringLiteral("N59"), QStringLiteral("N62"), QStringLiteral("N76"), QStringLiteral("N70"),
                           QStringLiteral("N32"), QStringLiteral("N74"), QStringLiteral("N75"), QStringLiteral("N79"),
                           QStringLiteral("N80"), QStringLiteral("N105"), QStringLiteral("N106"),
                           QStringLiteral("N107"), QStringLiteral("N48")}));
    for (int i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].nChild, i + 1);
        // A parent is numbered before its children, and top items have parent number 0, so the
        // tree can be filled in one pass.
        EXPECT_LT(rows[i].nParent, rows[i].nChild);
    }
    EXPECT_EQ(rows[0].parent, QStringLiteral("0"));
    EXPECT_EQ(rows[0].nParent, 0);
    EXPECT_EQ(rows[1].parent, QStringLiteral("N59"));
    EXPECT_EQ(rows[1].nParent, 1);
    // Position 11 is N107, two levels deep: the parent is the nearest submenu, not the top menu
    // N105.
    EXPECT_EQ(rows[11].parent, QStringLiteral("N106"));
    // The caption is stored as it stands, with its shortcut mark.
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT name FROM TreeTable WHERE child = 'N59'")).toString(),
              QStringLiteral("&ثبت"));

    // A second login rebuilds from scratch.
    FindMenuItem(bar.get(), QStringLiteral("N60"))->setEnabled(true);
    // One more than before, not 13 added to 14, so the old rows were removed. N60 returns although
    // its refusal is still stored: the tree follows the state of the menu, not the rights table.
    EXPECT_EQ(RebuildMenuTree(db, bar.get(), User), 14);
    EXPECT_EQ(treeRows(db).size(), 14);
}

namespace {

// Builds the generated menu items on top of the designed menu. Rights and tabs are left to
// build(), so a test can add refusals in between.
class LoginMenusTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // This hook is shared by all tests in the process, so it is reset before any item is
        // generated.
        GeneratedItemAvailable() = nullptr; // every generated item offered
        for (const auto &[code, name] :
             {std::pair{1, QStringLiteral("انبار مرکزی")}, std::pair{2, QStringLiteral("انبار دو")},
              std::pair{12, QStringLiteral("بی نام")}})
            Db::exec(db, QStringLiteral("INSERT INTO anbar (code, name) VALUES (?, ?)"), {code, name});
        // Warehouse 1 gets three receipt types, one issue type and the one-digit code 5, which
        // must be skipped. Warehouse 2 has a receipt type only, to cover an empty issues menu.
        const struct {
            int anbar;
            int code;
            const char *name;
        } types[] = {{1, 11, "رسید خرید"},  {1, 12, "رسید برگشتی"}, {1, 13, "رسید انتقالی"},
                     {1, 31, "حواله فروش"}, {1, 5, "خارج از طرح"},  {2, 11, "رسید"}};
        for (const auto &t : types)
            Db::exec(db, QStringLiteral("INSERT INTO inout_setting (anbar, code, name) VALUES (?, ?, ?)"),
                     {t.anbar, t.code, QString::fromUtf8(t.name)});
        Db::exec(db, QStringLiteral("INSERT INTO calenderreport (code, name) VALUES (7, 'فروش روزانه')"));
        Db::exec(db, QStringLiteral("INSERT INTO calenderreport (code, name) VALUES (8, 'خرید روزانه')"));
        bar = designedMenu();
        // The menus and tabs are built from what is read here, so the rows above have to be
        // inserted first.
        data = LoginMenuData::read(db);
        BuildWarehouseMenus(bar.get(), data, command);
        BuildDayCountItems(bar.get(), data, command);
    }
    void build(int grade)
    {
        // Rights come first because the tabs are made from the items' enabled state. Refusals
        // added after this call have no effect on the buttons.
        ApplyMenuRights(db, bar.get(), User, grade);
        BuildToolbarTabs(&pages, bar.get(), data, command);
    }
    QPushButton *button(const QString &name) { return pages.findChild<QPushButton *>(name); }
    bool hasTab(const QString &name) { return pages.findChild<QWidget *>(name) != nullptr; }

    std::unique_ptr<QMenuBar> bar;
    LoginMenuData data;
    QTabWidget pages;
    QStringList used;
    // Records name and caption in one string, so a test can check which item ran, with which text
    // and in what order.
    GeneratedItemHandler command = [this](const QString &name, const QString &caption) {
        used << name + QLatin1Char('|') + caption;
    };
};

} // namespace

TEST_F(LoginMenusTest, WarehouseItemsCarryTheirCodesInTheirNames)
{
    // Only single-digit warehouses and two-digit types get items.
    ASSERT_EQ(data.warehouses.size(), 2);
    // Codes 11, 12 and 13 count as receipts and 31 as an issue; code 5 appears in neither list.
    EXPECT_EQ(data.warehouses[0].receipts.size(), 3);
    EXPECT_EQ(data.warehouses[0].issues.size(), 1);
    for (QAction *a : MenuItems(bar.get()))
        EXPECT_NE(a->text(), QStringLiteral("بی نام")); // warehouse 12 would clash with N401 + 2

    QMenu *n105 = FindSubMenu(bar.get(), QStringLiteral("N105"));
    ASSERT_TRUE(n105);
    EXPECT_EQ(MenuItemName(n105->actions().at(0)), QStringLiteral("N106")); // the designed item first
    EXPECT_EQ(MenuItemName(n105->actions().at(1)), QStringLiteral("N401"));
    EXPECT_EQ(n105->actions().at(1)->text(), QStringLiteral("انبار مرکزی"));

    // The codes are joined without separators: N218, warehouse 1 and type 11 give N218111, while
    // N10311 and report 7 give N103117. Changing the width of a part could make two names equal.
    const struct {
        const char *name;
        const char *parent;
        QString caption;
    } expected[] = {
        {"N4001", "N401", QStringLiteral("ورود کالا به انبار") + QStringLiteral("انبار مرکزی")},
        {"N218111", "N4001", QStringLiteral("رسید خرید")},
        {"N217131", "N4011", QStringLiteral("حواله فروش")},
        {"N361", "N401", QStringLiteral("درخواست خريد")},
        {"N501", "N5001", QStringLiteral("ليست اقلام")},
        {"N501001", "N5001", QStringLiteral("ورود یا خروج اقلام بصورت ادواری برای هر تفصیل")},
        {"N504001", "N5001", QStringLiteral("خلاصه کاردکس کالا ریالی")},
        {"N5211", "N5001", QStringLiteral("گزارش سه ستونه کنترلی")},
        {"N341", "N331", QStringLiteral("گروه کالا")},
        {"N3501", "N331", QStringLiteral(" ثبت بهای  فروش ")},
        {"N3711", "N331", QStringLiteral("ثبت فرمول ساخت - برای محصولات تولیدی")},
        {"N321", "N401", QStringLiteral(" گزارشها ") + QStringLiteral("انبار مرکزی")},
        {"N801", "N8001",
         QStringLiteral("قيمت گذاري اسناد صادره و صدور سند حسابداري انبار") + QStringLiteral("انبار مرکزی")},
        {"N4012", "N402", QStringLiteral("خروج کالا از انبار") + QStringLiteral("انبار دو")},
        {"N10311"
         "7",
         "N103", QStringLiteral("فروش روزانه")},
    };
    for (const auto &e : expected) {
        QAction *a = FindMenuItem(bar.get(), QLatin1String(e.name));
        ASSERT_TRUE(a) << e.name;
        EXPECT_EQ(a->text(), e.caption) << e.name;
        // The parent is checked as well, since an item with the right name could still hang under
        // the wrong submenu.
        EXPECT_EQ(MenuItemName(ParentMenuItem(bar.get(), a)), QLatin1String(e.parent)) << e.name;
    }
    // A warehouse without issue types still has its issues submenu, empty.
    EXPECT_TRUE(FindSubMenu(bar.get(), QStringLiteral("N4012"))->actions().isEmpty());

    // Triggering the menu item must hand the handler its own name and caption.
    FindMenuItem(bar.get(), QStringLiteral("N218112"))->trigger();
    EXPECT_EQ(used, QStringList{QStringLiteral("N218112|رسید برگشتی")});

    // Items whose windows are not built yet stay visibly disabled.
    GeneratedItemAvailable() = [](const QString &name) { return !name.startsWith(QLatin1String("N217")); };
    QMenuBar other;
    // The hook is consulted while the items are built, so it can be cleared right afterwards
    // without changing them. This bar has no designed N105, and the items are still created.
    BuildWarehouseMenus(&other, data, command);
    GeneratedItemAvailable() = nullptr;
    EXPECT_FALSE(FindMenuItem(&other, QStringLiteral("N217131"))->isEnabled());
    EXPECT_TRUE(FindMenuItem(&other, QStringLiteral("N218111"))->isEnabled());
}

TEST_F(LoginMenusTest, ASeniorManagerGetsEveryTabAndButton)
{
    build(0);
    for (const char *tab : {"tabsheetcal", "tabsheeta1", "tabsheeta2"})
        EXPECT_TRUE(hasTab(QLatin1String(tab))) << tab;
    // Receipt buttons from the last type to the first, 110 pixels apart.
    EXPECT_EQ(button(QStringLiteral("sbitbtnain113"))->x(), 5);
    // The place in the row decides the position: 5 + 110 for the second button and 5 + 2 * 110 for
    // the third.
    EXPECT_EQ(button(QStringLiteral("sbitbtnain112"))->x(), 115);
    EXPECT_EQ(button(QStringLiteral("sbitbtnain111"))->x(), 225);
    EXPECT_EQ(button(QStringLiteral("sbitbtnain111"))->width(), 105);
    // The panel ends where a next button would start: three buttons give 5 + 3 * 110 = 335, and
    // the empty panel of warehouse 2 keeps only the 5.
    EXPECT_EQ(pages.findChild<QWidget *>(QStringLiteral("spanelain1"))->width(), 335);
    EXPECT_EQ(pages.findChild<QWidget *>(QStringLiteral("spanelaout2"))->width(), 5);
    for (const char *name : {"sbitbtnaou131", "sbitbtnare501", "sbitbtnare531", "sbitbtnaba341", "sbitbtnaba351",
                             "sbitbtnain211", "sbitbtncal7", "sbitbtncal8"})
        EXPECT_TRUE(button(QLatin1String(name))) << name;
    EXPECT_EQ(button(QStringLiteral("sbitbtncal8"))->x(), 115);
    // Two reports, so 5 + 2 * 110.
    EXPECT_EQ(pages.findChild<QWidget *>(QStringLiteral("spanelcal1"))->width(), 225);

    // A button runs its item's command with its own caption.
    button(QStringLiteral("sbitbtnain112"))->click();
    button(QStringLiteral("sbitbtnare501"))->click();
    button(QStringLiteral("sbitbtncal7"))->click();
    // The button's caption for N501 starts with a space and the menu item's does not, which shows
    // whose text the command receives.
    EXPECT_EQ(used,
              (QStringList{QStringLiteral("N218112|رسید برگشتی"), QStringLiteral("N501| ليست اقلام"),
                           QStringLiteral("N103117|فروش روزانه")}));
}

TEST_F(LoginMenusTest, RefusedItemsTakeTheirButtonsAndTabsWithThem)
{
    refuse(db, QStringLiteral("9992"));      // no: names "N2", no such item
    refuse(db, QStringLiteral("999402"));    // warehouse 2
    refuse(db, QStringLiteral("999218112")); // one receipt type of warehouse 1
    refuse(db, QStringLiteral("999501"));    // the item list of warehouse 1
    refuse(db, QStringLiteral("999103118")); // one day-count report
    refuse(db, QStringLiteral("99974"));     // the reports submenu holding N80
    // All refusals must be stored by now, because this call reads them once and builds the tabs
    // from the result.
    build(4);

    EXPECT_TRUE(hasTab(QStringLiteral("tabsheeta1")));
    // The refused warehouse item N402 costs the whole tab, although nothing inside that warehouse
    // is refused by itself.
    EXPECT_FALSE(hasTab(QStringLiteral("tabsheeta2")));
    EXPECT_FALSE(button(QStringLiteral("sbitbtnain112")));
    EXPECT_EQ(button(QStringLiteral("sbitbtnain113"))->x(), 5);
    // A refused type takes no place in the row, so this button moves from 225 to 115.
    EXPECT_EQ(button(QStringLiteral("sbitbtnain111"))->x(), 115); // moved one place towards the left
    EXPECT_FALSE(button(QStringLiteral("sbitbtnare501")));
    // Refusing one report of the warehouse leaves its neighbours in place.
    EXPECT_TRUE(button(QStringLiteral("sbitbtnare511")));
    // Day-count buttons are made for every report, enabled as their items.
    EXPECT_TRUE(button(QStringLiteral("sbitbtncal7"))->isEnabled());
    // Unlike the receipt buttons, a refused report keeps its button and place and is only
    // disabled.
    EXPECT_FALSE(button(QStringLiteral("sbitbtncal8"))->isEnabled());

    // Fixed buttons follow their items, also when a submenu above is refused.
    QWidget toolbar;
    // Fixed buttons are matched to menu items by object name, so plain buttons with the right
    // names are enough here.
    auto *voucher = new QPushButton(&toolbar);
    voucher->setObjectName(QStringLiteral("sBitBtn3"));
    auto *detailCard = new QPushButton(&toolbar);
    detailCard->setObjectName(QStringLiteral("sBitBtn11"));
    ApplyFixedToolbarStates(&toolbar, bar.get());
    EXPECT_TRUE(voucher->isEnabled());
    // No row names N80 itself; the button goes dark because the submenu N74 above it is refused.
    EXPECT_FALSE(detailCard->isEnabled());
}
