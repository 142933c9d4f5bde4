/*
 * Builds the menu bar and toolbar on a bare window, triggers their items by name and checks what
 * follows. An item's work comes from MenuCommands or FormRegistry, so a test registers its handler
 * or form first and builds the menu afterwards. Both registries and the message recorder are
 * shared by the whole process, which is why tests clear the messages and take back what they
 * registered. The database tests also install a global data module, through which the commands
 * reach the test database.
 */
#include "windows/FormRegistry.h"
#include "Settings.h"
#include "TestDatabase.h"
#include "Unit_bank_hesabdari.h"
#include "windows/menu/MainMenu.h"
#include "windows/menu/MenuCommands.h"
#include "ui/MessageService.h"
#include "windows/about/Unit_about.h"

#include <QAccessible>
#include <QAction>
#include <QPointer>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>

namespace {

RecordingMessageService &messages() { return static_cast<RecordingMessageService &>(MessageService::instance()); }

// A main window as far as the menu needs one: the page control with its
// first tab.
struct Shell {
    QMainWindow window;
    QTabWidget *pages = nullptr;
    Shell()
    {
        // The page control and its sheet are children of the window and are deleted with it.
        pages = new QTabWidget(&window);
        pages->setObjectName("PageControl1");
        auto *sheet = new QWidget(pages);
        sheet->setObjectName("TabSheet1");
        pages->addTab(sheet, "عمومی");
        window.setCentralWidget(pages);
    }
};

// Searches all descendants, so items deep in submenus are found too. The callers use the result
// without a null check, so the name has to exist in the bar.
QAction *item(QMenuBar *bar, const char *name) { return bar->findChild<QAction *>(QLatin1String(name)); }

} // namespace

TEST(MainMenu, EveryItemIsBuiltUnderItsNameWithItsCaptionPlaceAndShortcut)
{
    Shell shell;
    // Declared after the shell and therefore destroyed before it. In the other order a bar that is
    // a child of the window would be deleted twice.
    std::unique_ptr<QMenuBar> bar(CreateMainMenu1(&shell.window));
    EXPECT_EQ(bar->objectName(), "MainMenu1");
    int count = 0;
    for (const MenuItemDef &def : MainMenuItems()) {
        const QString name = def.itemName();
        // A submenu and its action carry the same object name; searching for QAction alone keeps
        // the menu out of the result. A size of 2 would mean that two items share a name.
        const QList<QAction *> found = bar->findChildren<QAction *>(name);
        ASSERT_EQ(found.size(), 1) << def.name;
        QAction *a = found.first();
        EXPECT_FALSE(MainMenuCaption(name).isEmpty()) << def.name;
        EXPECT_EQ(a->text(), MainMenuCaption(name)) << def.name;
        if (def.kind == MenuItemKind::Submenu) {
            EXPECT_EQ(a->menu()->objectName(), name);
        }
        // The item sits in its parent's menu (or on the bar).
        QMenu *parent = def.parent ? bar->findChild<QMenu *>(QLatin1String(def.parent)) : nullptr;
        const QList<QAction *> siblings = parent ? parent->actions() : bar->actions();
        EXPECT_TRUE(siblings.contains(a)) << def.name;
        ++count;
    }
    // The loop checks just what the table lists, so an entry dropped from the table would pass it
    // unnoticed. The fixed total catches that.
    EXPECT_EQ(count, 160);
    // Captions are compared to the letter: the trailing spaces here and the oddly placed brackets
    // below belong to the text. The literals also pin the wording, which the loop reads from
    // MainMenuCaption() itself.
    EXPECT_EQ(item(bar.get(), "N59")->text(), "ثبت اطلاعات حسابداري    ");
    EXPECT_EQ(item(bar.get(), "N3")->text(), "(انتقال سند   --( غير از وضعيت صدور");
    EXPECT_EQ(item(bar.get(), "N66")->parent(), bar->findChild<QMenu *>("N65"));

    const std::pair<const char *, const char *> shortcuts[] = {
        {"N60", "Ctrl+N"},      {"N62", "Ctrl+R"},     {"N95", "Ctrl+S"},     {"N66", "Ctrl+K"},     {"N67", "Ctrl+M"},
        {"N69", "Ctrl+T"},      {"N71", "Ctrl+Alt+K"}, {"N72", "Ctrl+Alt+T"}, {"N73", "Ctrl+Alt+S"}, {"N83", "F1"},
        {"N121", "Ctrl+Alt+P"}, {"N149", "F5"},        {"N51", "Ctrl+Del"},   {"N145", "F12"}};
    for (const auto &[name, keys] : shortcuts)
        EXPECT_EQ(item(bar.get(), name)->shortcut(), QKeySequence(QString::fromLatin1(keys))) << name;
    EXPECT_TRUE(item(bar.get(), "N130")->isChecked());
    EXPECT_FALSE(item(bar.get(), "N131")->isChecked());
    // QAction keeps its own visibility flag, so this is false because the item is hidden and not
    // because the window was never shown.
    EXPECT_FALSE(item(bar.get(), "N32")->isVisible());
}

TEST(MainMenu, ItemsWithoutTheirWindowOrCommandAreDisabledUntilOneIsOffered)
{
    Shell shell;
    {
        std::unique_ptr<QMenuBar> bar(CreateMainMenu1(&shell.window));
        // Nothing is registered for these names at this point. A registration left behind by an
        // earlier test would enable its item and fail this check.
        for (const char *missing : {"N60", "N62", "N85", "N141", "N150", "N154", "N82", "N157"})
            EXPECT_FALSE(item(bar.get(), missing)->isEnabled()) << missing;
        // The core's own windows and commands, and the items that only talk.
        for (const char *offered : {"N49", "N14", "N51", "N48", "N145", "N3", "N123", "N93", "N77", "N59", "N109"})
            EXPECT_TRUE(item(bar.get(), offered)->isEnabled()) << offered;
        // Building the menu does not create the toolbar buttons; they appear with CreateToolbar().
        EXPECT_FALSE(shell.window.findChild<QPushButton *>("sBitBtn3"));
        CreateToolbar(&shell.window);
        EXPECT_FALSE(shell.window.findChild<QPushButton *>("sBitBtn3")->isEnabled());
        EXPECT_FALSE(shell.window.findChild<QPushButton *>("sBitBtn13")->isEnabled());
    }
    // A later subsystem offers a window and a command with parameters.
    int shown = 0;
    MenuCommands::registerCommand("N85", [&](const MenuCommandContext &c) {
        ++shown;
        EXPECT_EQ(c.caption, "تراز کل");
    });
    MenuCommands::registerCommand("N141", [&](const MenuCommandContext &c) {
        ++shown;
        EXPECT_EQ(c.caption, "دریافت"); // the button's own text
    });
    // The registrations come before this second build, so the new bar and toolbar find both
    // commands when they are created.
    Shell later;
    std::unique_ptr<QMenuBar> bar(CreateMainMenu1(&later.window));
    CreateToolbar(&later.window);
    EXPECT_TRUE(item(bar.get(), "N85")->isEnabled());
    item(bar.get(), "N85")->trigger();
    // The button runs the command of N141 but hands over its own text as the caption. Neither
    // click() nor trigger() does anything on a disabled control, so the count of 2 also proves
    // that both were enabled.
    later.window.findChild<QPushButton *>("sBitBtn13")->click();
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(later.window.findChild<QPushButton *>("sBitBtn7")->isEnabled());
    // Both handlers capture the local counter by reference and must be gone before this test
    // returns.
    MenuCommands::unregisterCommand("N85");
    MenuCommands::unregisterCommand("N141");
}

TEST(MainMenu, ItemsWithoutWorkShowTheNextUpdateMessage)
{
    Shell shell;
    std::unique_ptr<QMenuBar> bar(CreateMainMenu1(&shell.window));
    for (const char *name : {"N123", "N124", "N127", "N128", "N93"}) {
        // Cleared in each round, so the comparison with a one-element list also rules out a second
        // message from the same item.
        messages().clear();
        item(bar.get(), name)->trigger();
        EXPECT_EQ(messages().texts(), QStringList{"در بروز رساني بعدي اين قسمت تکميل ميگردد"}) << name;
    }
    messages().clear();
    // These items are enabled but silent: triggering them must not even bring up the next-update
    // message.
    for (const char *name : {"N77", "N2", "N5", "N119"})
        item(bar.get(), name)->trigger();
    EXPECT_TRUE(messages().texts().isEmpty());
}

TEST(MainMenu, GeneratedItemNamesAreReadBackIntoWarehouseTypeAndReport)
{
    // A name splits into a family and digits, and the longer family wins: N502003 belongs to N502,
    // although it also starts with N50. For N218 the first digit is the warehouse and the rest the
    // type, so N218312 gives 3 and 12. N502 keeps "02" as its argument but yields warehouse 2,
    // while the zeros in N502003 are dropped from both. The N10311 names carry an argument and no
    // warehouse.
    struct Case {
        const char *name, *family, *argument, *warehouse, *type;
    } cases[] = {
        {"N218312", "N218", "3", "3", "12"}, {"N217945", "N217", "9", "9", "45"},  {"N361", "N36", "1", "1", ""},
        {"N502", "N50", "02", "2", ""},      {"N502003", "N502", "3", "3", ""},    {"N504007", "N504", "7", "7", ""},
        {"N3504", "N350", "4", "4", ""},     {"N3715", "N371", "5", "5", ""},      {"N5216", "N521", "6", "6", ""},
        {"N526", "N52", "6", "6", ""},       {"N808", "N80", "8", "8", ""},        {"N823", "N82", "3", "3", ""},
        {"N103117", "N10311", "7", "", ""},  {"N1031123", "N10311", "23", "", ""},
    };
    for (const Case &c : cases) {
        const auto parsed = ParseGeneratedName(QLatin1String(c.name));
        ASSERT_TRUE(parsed.has_value()) << c.name;
        EXPECT_EQ(parsed->family, QLatin1String(c.family)) << c.name;
        EXPECT_EQ(parsed->argument, QLatin1String(c.argument)) << c.name;
        EXPECT_EQ(parsed->warehouse, QLatin1String(c.warehouse)) << c.name;
        EXPECT_EQ(parsed->type, QLatin1String(c.type)) << c.name;
    }
    // Refused names include ones that merely look close: X218312 has the wrong first letter and
    // N21a312 a letter among its digits.
    for (const char *designed : {"N60", "N400", "N40", "N5003", "N14", "X218312", "N21a312"})
        EXPECT_FALSE(ParseGeneratedName(QLatin1String(designed)).has_value()) << designed;

    // A name that parses well is still unavailable until a handler for its family exists. One
    // handler serves the whole family and learns the warehouse and type from the command it
    // receives.
    EXPECT_FALSE(GeneratedCommandAvailable("N218312"));
    GeneratedCommand got;
    MenuCommands::registerFamily("N218", [&](const GeneratedCommand &c) { got = c; });
    EXPECT_TRUE(GeneratedCommandAvailable("N218312"));
    EXPECT_TRUE(RunGeneratedCommand(nullptr, "N218312", "رسيد خريد"));
    EXPECT_EQ(got.type, "12");
    EXPECT_EQ(got.caption, "رسيد خريد");
    MenuCommands::unregisterFamily("N218");
}

// Puts a Tbank on the test connection and makes it the global data module. The base class is set
// up first because the module needs its connection. Teardown runs the other way: the global
// pointer is cleared before the module is deleted, and the module goes before the base class is
// torn down.
class MainMenuDbTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        module = std::make_unique<Tbank>();
        module->useConnection(db);
        setDataModules(module.get(), nullptr);
        messages().clear();
    }
    void TearDown() override
    {
        setDataModules(nullptr, nullptr);
        module.reset();
        DbTest::TearDown();
    }
    std::unique_ptr<Tbank> module;
};

TEST_F(MainMenuDbTest, PriceListImportAsksForTheAccessCodeOfTheSettings)
{
    int opened = 0;
    // Registered before the menu is built, which is what makes N150 enabled here.
    FormRegistry::registerForm("FormPelmoz", [&] {
        ++opened;
        return new QWidget;
    });
    Shell shell;
    std::unique_ptr<QMenuBar> bar(CreateMainMenu1(&shell.window));
    QAction *n150 = item(bar.get(), "N150");
    ASSERT_TRUE(n150->isEnabled());
    auto &m = messages();
    m.textAnswers = {"12345"}; // wrong: ignored without a message
    n150->trigger();
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(m.texts(), QStringList{"رمز را وارد نمایید"}); // the question, and nothing after it
    m.textAnswers = {"36079945831"};                         // the shipped code
    n150->trigger();
    EXPECT_EQ(opened, 1);
    // The code changes while the menu already exists. The old answer then fails and the new one
    // works, so the setting is read at each trigger and not kept from the build.
    Db::exec(db, "UPDATE setting SET access_code = '777'");
    // The form exists from the first success on, so visibility now tells whether a code was
    // accepted. It has to be hidden before each further try, or the check would pass on the
    // previous result.
    FormRegistry::existing("FormPelmoz")->hide();
    m.textAnswers = {"36079945831"};
    n150->trigger();
    EXPECT_FALSE(FormRegistry::existing("FormPelmoz")->isVisible());
    m.textAnswers = {"777"};
    n150->trigger();
    EXPECT_TRUE(FormRegistry::existing("FormPelmoz")->isVisible());
    // the code in Persian or Arabic-Indic digits reads as the same code
    for (const char *typed : {"\u06F7\u06F7\u06F7", "\u0667\u0667\u0667"}) {
        FormRegistry::existing("FormPelmoz")->hide();
        m.textAnswers = {QString::fromUtf8(typed)};
        n150->trigger();
        EXPECT_TRUE(FormRegistry::existing("FormPelmoz")->isVisible()) << typed;
    }
    // The creator function refers to the local counter, so it must not be run after this test
    // ends.
    FormRegistry::reset();
}

TEST_F(MainMenuDbTest, BuildingComplexItemsMakeTheirTableFirstAndOpenTheWindowAfter)
{
    FormRegistry::registerForm("FormDunkaro", [] { return new QWidget; });
    Shell shell;
    std::unique_ptr<QMenuBar> bar(CreateMainMenu1(&shell.window));
    ASSERT_FALSE(Db::tableExists(db, "Dunkaro"));
    // The first trigger finds no table, creates it and opens nothing; it takes a second trigger to
    // bring up the window.
    item(bar.get(), "N155")->trigger();
    EXPECT_TRUE(Db::tableExists(db, "Dunkaro"));
    EXPECT_FALSE(FormRegistry::existing("FormDunkaro"));
    // The insert names columns the new table must have. The Ejareh value 15000000000 lies beyond
    // 2147483647, the largest 32-bit integer.
    Db::exec(db, "INSERT INTO Dunkaro (r_year, tabagheh, vahed, Ejareh) VALUES (1354, 1, 'A', 15000000000)");
    item(bar.get(), "N155")->trigger();
    ASSERT_TRUE(FormRegistry::existing("FormDunkaro"));
    EXPECT_TRUE(FormRegistry::existing("FormDunkaro")->isVisible());
    FormRegistry::reset();
}

TEST_F(MainMenuDbTest, TurnoverSummaryEmptiesItsWorkTableBeforeItOpens)
{
    FormRegistry::registerForm("Form_kolase_gozaresh_kol", [] { return new QWidget; });
    // Gives the table a row to lose; a count of 0 on a table that started empty would prove
    // nothing.
    Db::exec(db, "INSERT INTO kol_movaghat (code) VALUES ('11')");
    Shell shell;
    std::unique_ptr<QMenuBar> bar(CreateMainMenu1(&shell.window));
    item(bar.get(), "N82")->trigger();
    EXPECT_EQ(Db::scalar(db, "SELECT COUNT(*) FROM kol_movaghat").toInt(), 0);
    EXPECT_TRUE(FormRegistry::existing("Form_kolase_gozaresh_kol")->isVisible());
    FormRegistry::reset();
}

TEST(MainMenu, AboutBoxTellsAScreenReaderWhatItShows)
{
    RegisterCoreMenuCommands();
    // Runs the command by name without a menu or parent window, so the core commands have to be
    // registered first.
    ASSERT_TRUE(RunMenuCommand(nullptr, QStringLiteral("N51")));
    QPointer<TForm_about> box = TForm_about::openBox();
    ASSERT_NE(box, nullptr);
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(box.data());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("سیستم جامع حسابداری لودرین"));
    EXPECT_TRUE(a->text(QAccessible::Description).contains(QStringLiteral("ورژن 9,2,0,2")));
    // The box stays open after the command, so the test deletes it. The QPointer becomes null with
    // it.
    delete box.data();
}

TEST(MainMenu, NoGeneratedItemTakesTheNameOrRightOfADesignedOne)
{
    // A generated name is a family prefix and digits; a designed name that
    // read so would share its right code with a warehouse's or a report's
    // item ("N80" is the detail card, "N80" + warehouse a valuation).
    for (const MenuItemDef &def : MainMenuItems()) {
        const QString name = def.itemName();
        EXPECT_FALSE(ParseGeneratedName(name).has_value()) << def.name;
        for (const char *family : MenuFamily::All) {
            const QString prefix = QLatin1String(family);
            // A designed name may equal a family prefix, as "N80" does. It has to be skipped,
            // because all_of() is true for the empty rest. "N808" would leave "8" and fail.
            if (name.size() <= prefix.size() || !name.startsWith(prefix))
                continue;
            const QString rest = name.mid(prefix.size());
            EXPECT_FALSE(std::all_of(rest.begin(), rest.end(), [](QChar c) { return c.isDigit(); }))
                << def.name << " reads as " << family << " + " << rest.toStdString();
        }
    }
}
