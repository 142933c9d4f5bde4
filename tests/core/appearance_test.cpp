/*
 * Tests the appearance settings at two levels. The Themes test calls the listing and colour
 * functions directly, with a temporary folder of style sheets. The others start the real main
 * window in its own program folder and check that setting.txt, the appearance tab and the
 * application's palette and style sheet agree. Preferences are read when the window is created and
 * written when it closes, so a test must write the file before start() and read it after close().
 */
#include "ProgramTest.h"

#include "Session.h"
#include "Unit_bank_hesabdari.h"
#include "db/DataLink.h"
#include "ui/MessageService.h"
#include "windows/Unit_main_hesabdari.h"
#include "windows/appearance/AppearanceTab.h"
#include "windows/appearance/Themes.h"
#include "windows/backup/BackupCommands.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// ASSERT_TRUE returns from this helper only, so the calling test goes on after a failed open. The
// file is flushed and closed when f goes out of scope.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// A file that can't be opened gives an empty list. Text ending in a line break gives one extra
// empty entry: "a\r\nb\r\n" becomes "a", "b" and "".
QStringList lines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
}

// The main window in a program folder of its own, with its data-link files
// on the test's database.
class ProgramFolderTest : public ProgramTest {
protected:
    // The base set-up comes first, since the data-link files are written for the database it
    // prepares. They must exist before start() creates the window.
    void SetUp() override
    {
        ProgramTest::SetUp();
        Session().todayDate = QStringLiteral("1403/05/10");
        ExitCleanupState = 0;
        writeDataLink(QStringLiteral("Tondrel.udl"));
        writeDataLink(QStringLiteral("server.udl"));
    }
    // The window goes before the base fixture takes down the database its datasets use. Palette
    // and style sheet belong to the whole application and would otherwise leak into later tests.
    void TearDown() override
    {
        window.reset();
        QApplication::setPalette(QApplication::style()->standardPalette());
        qApp->setStyleSheet(QString());
        ProgramTest::TearDown();
    }
    // Creates the main window as the program does, on the test's database.
    void start()
    {
        // The order is fixed: FormCreate must succeed before the data modules are attached, and
        // the startup datasets are opened through the attached module.
        window = std::make_unique<TForm_main>();
        ASSERT_TRUE(window->FormCreate());
        attachDataModules(window.get())->openStartupDatasets();
    }
    int grades() { return Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM AccessGrade")).toInt(); }
    std::unique_ptr<TForm_main> window;
};

} // namespace

// The list has 10 entries: the folder entry, eight internal themes and Night. run.sh is ignored
// for its extension, and the file named like an internal theme doesn't add a second Topaz.
TEST(Themes, ListsShiftsAndFolderThemes)
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("Night.qss")), "QWidget { background: black; }");
    writeFile(dir.filePath(QStringLiteral("run.sh")), "echo no");
    writeFile(dir.filePath(QStringLiteral("Topaz (internal).qss")), "QWidget { }");
    const QStringList entries = Themes::listEntries(dir.path());
    ASSERT_EQ(entries.size(), 10);
    EXPECT_EQ(entries.first(), QStringLiteral("Skins directory..."));
    EXPECT_EQ(entries.mid(1, 8),
              (QStringList{"Topaz (internal)", "TV-b (internal)", "WMP 2008 (internal)", "Aluminium (internal)",
                           "Garnet (internal)", "Winter2011 (internal)", "iOS4 (internal)", "WEB2 (internal)"}));
    EXPECT_EQ(entries.last(), QStringLiteral("Night"));
    EXPECT_EQ(Themes::styleSheet(dir.path(), QStringLiteral("Night")),
              QStringLiteral("QWidget { background: black; }"));

    // The arguments are saturation, then hue. Red at hue 0 moved by 120 degrees is green; red
    // without saturation keeps its full brightness and becomes white; a turn of 360 changes
    // nothing.
    EXPECT_EQ(Themes::shift(QColor(Qt::red), 0, 120).name(), QColor(Qt::green).name());
    EXPECT_EQ(Themes::shift(QColor(Qt::red), -100, 0).name(), QColor(255, 255, 255).name());
    EXPECT_EQ(Themes::shift(QColor(200, 100, 100), 0, 360).name(), QColor(200, 100, 100).name());
}

TEST_F(ProgramFolderTest, ToolbarTransparencyAndThemeSurviveARestart)
{
    // Five lines: the toolbar is hidden and the background transparent,
    // which switches themes off.
    writeFile(folder.filePath(QStringLiteral("setting.txt")), "Garnet (internal)\r\n40\r\n90\r\n-1\r\nacc\r\n");
    start();
    EXPECT_TRUE(window->PageControl1()->isHidden());
    EXPECT_TRUE(window->transparentBackground());
    AppearanceTab *tab = window->appearanceTab();
    // Themes are off, but the chosen name and both slider values are still loaded, so they can be
    // applied once themes come back.
    EXPECT_FALSE(tab->sCheckBox1()->isChecked());
    EXPECT_EQ(tab->sComboBox1()->currentText(), QStringLiteral("Garnet (internal)"));
    EXPECT_EQ(tab->sScrollBar1()->value(), 40);
    EXPECT_EQ(tab->sScrollBar2()->value(), 90);
    EXPECT_EQ(window->preferences().database, QStringLiteral("acc"));

    // Toolbar shown, background opaque (themes back on): written as "0" and "1".
    window->N130Click();
    window->N131Click();
    EXPECT_FALSE(window->PageControl1()->isHidden());
    EXPECT_TRUE(tab->sCheckBox1()->isChecked());
    // The expected palette is computed from the theme and the 40 and 90 in the file, which shows
    // the loaded values are really applied.
    EXPECT_EQ(QApplication::palette().color(QPalette::Base),
              Themes::palette(*Themes::find(QStringLiteral("Garnet (internal)")), 40, 90).color(QPalette::Base));
    // Closing writes the file. The five lines it began with have grown to seven, the last two
    // holding the toolbar and background states.
    window->close();
    const QStringList written = lines(folder.filePath(QStringLiteral("setting.txt")));
    EXPECT_EQ(written.mid(0, 7), (QStringList{"Garnet (internal)", "40", "90", "-1", "acc", "0", "1"}));

    window.reset();
    // The data modules are held globally, so they are cleared before the second start attaches new
    // ones.
    setDataModules(nullptr, nullptr);
    start();
    EXPECT_FALSE(window->PageControl1()->isHidden());
    EXPECT_FALSE(window->transparentBackground());
    EXPECT_TRUE(window->appearanceTab()->sCheckBox1()->isChecked());
}

// No setting.txt is written here, so the window starts with its default theme, WEB2.
TEST_F(ProgramFolderTest, ChoosingTheFolderEntryAndCancellingKeepsTheTheme)
{
    start();
    AppearanceTab *tab = window->appearanceTab();
    EXPECT_EQ(tab->currentTheme(), QStringLiteral("WEB2 (internal)"));
    auto &chooser = AppearanceTab::chooseFolder();
    const auto saved = chooser;
    QString offered;
    // Replaces the folder dialog. The lambda reads offered at the time of the call: empty means
    // cancelled, and a path set later is returned next time.
    chooser = [&](QWidget *) { return offered; };
    tab->sComboBox1()->setCurrentIndex(0);
    EXPECT_EQ(tab->sComboBox1()->currentText(), QStringLiteral("WEB2 (internal)"));
    // Nine entries are the folder entry and the eight internal themes. A cancelled choice adds
    // nothing.
    EXPECT_EQ(tab->sComboBox1()->count(), 9);

    QTemporaryDir skins;
    writeFile(skins.filePath(QStringLiteral("Paper.qss")), "QWidget { color: #123456; }");
    offered = skins.path();
    // Cancelling had moved the selection back to WEB2, so index 0 is a real change again and the
    // chooser is asked a second time.
    tab->sComboBox1()->setCurrentIndex(0);
    EXPECT_EQ(tab->sComboBox1()->count(), 10);
    tab->sComboBox1()->setCurrentIndex(tab->sComboBox1()->findText(QStringLiteral("Paper")));
    EXPECT_EQ(qApp->styleSheet(), QStringLiteral("QWidget { color: #123456; }"));
    // The hook outlives this test while its lambda refers to a local variable, so it must be put
    // back.
    chooser = saved;
}
