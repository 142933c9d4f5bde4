// The program as main() sets it up: every subsystem's windows offered to the
// main menu, the locale the grids format numbers with, and the windows built
// at start under the program's pixel-sized font.

#include "ProgramSetup.h"

#include "windows/FormRegistry.h"
#include "windows/Unit_main_hesabdari.h"
#include "windows/company/Unit_company.h"
#include "windows/menu/MainMenu.h"
#include "windows/rights/MenuRights.h"
#include "windows/settings/Unit_setting.h"

#include <QApplication>
#include <QLocale>
#include <QMenuBar>
#include <QSet>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Items whose window or command is built. Every other item that needs one
// (inventory, treasury and billing, cost accounting, production, assets,
// and the core and ledger windows not built yet) stays disabled.
const char *const kBuilt[] = {
    "N60",  "N62",  "N63",  "N76",  "N66",  "N67",  "N68",  "N69",  "N129", "N3",   "N71",  "N73",  "N83",  "N75",
    "N79",  "N80",  "N85",  "N86",  "N87",  "N117", "N45",  "N14",  "N49",  "N51",  "N48",  "N145", "N82",  "N112",
    "N113", "N115", "N107", "N108", "N33",  "N22",  "N23",  "N44",  "N58",  "N96",  "N109", "N91",  "N92",  "N130",
    "N131", "N89",  "N90",  "N94",  "N4",   "N29",  "N72",  "N95",  "N132", "N146", "N78",  "N6",   "N110", "N111",
    "N114", "N28",  "N27",  "N116", "N21",  "N31",  "N43",  "N121", "N161", "N162", "N120", "N149", "N154", "N155",
    "N157", "N158", "N160", "N134", "N135", "N136", "N137", "N147", "N138", "N148", "N139", "N150", "N24",  "N30",
    "N141", "N142", "N8",   "N9",   "N10",  "N11",  "N12",  "N13",  "N140", "N143", "N144", "N125", "N151", "N152",
    "N25",  "N97",  "N98",  "N99",  "N100", "N101", "N102", "N52",  "N54",  "N61",  "N88",  "N34",  "N35",  "N36",
    "N37",  "N38",  "N57",  "N53",  "N41",  "N46",  "N55",  "N56",  "N39",
};

} // namespace

TEST(Program, EveryItemWhoseWindowIsBuiltIsOfferedToTheHighestGrade)
{
    RegisterProgramWindows();
    TForm_main main; // registers the year panel's command
    std::unique_ptr<QMenuBar> bar(CreateMainMenu1(&main));
    QSet<QString> built;
    for (const char *name : kBuilt)
        built.insert(QLatin1String(name));

    for (const MenuItemDef &def : MainMenuItems()) {
        const QString name = def.itemName();
        QAction *action = FindMenuItem(bar.get(), name);
        ASSERT_NE(action, nullptr) << def.name;
        const bool needsWork =
            def.kind == MenuItemKind::Show || def.kind == MenuItemKind::Modal || def.kind == MenuItemKind::Command;
        if (!needsWork) {
            EXPECT_TRUE(action->isEnabled()) << def.name;
            continue;
        }
        // A grade-0 user keeps every item the menu enables: what is enabled
        // here is what that user can reach.
        EXPECT_EQ(IsMenuItemReachable(bar.get(), action), built.contains(name)) << def.name;
        // A window that is offered is never left behind a disabled item.
        if (!def.formName().isEmpty() && FormRegistry::has(def.formName())) {
            EXPECT_TRUE(action->isEnabled()) << def.name << " " << def.form;
        }
    }
}

TEST(Program, GridsShowNumbersInLatinDigitsWithoutTheLocalesSeparators)
{
    const QLocale before;
    ApplyProgramLocale();
    QTableView grid;
    QStyledItemDelegate delegate;
    struct Case {
        QVariant value;
        const char *shown;
    } cases[] = {
        {QVariant(5), "5"},           // a line number
        {QVariant(1101), "1101"},     // a code held as a number
        {QVariant(qint64(98)), "98"}, // a voucher type
        {QVariant(2.5), "2.5"},       // a quantity
    };
    for (const Case &c : cases)
        EXPECT_EQ(delegate.displayText(c.value, grid.locale()), QString::fromUtf8(c.shown)) << c.shown;
    QLocale::setDefault(before);
}

TEST(Program, WindowsBuiltAtStartWarnNothingUnderThePixelSizedFont)
{
    const QFont before = QApplication::font();
    QFont font(before);
    font.setPixelSize(15);
    QApplication::setFont(font);
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
            if (type != QtDebugMsg && text.contains(QLatin1String("QFont")))
                warnings << text;
        });
    {
        TForm_setting settings;
        TForm_company company;
        EXPECT_GT(settings.findChild<QWidget *>(QStringLiteral("Label1"))->font().pixelSize(), 15);
    }
    qInstallMessageHandler(previous);
    QApplication::setFont(before);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}
