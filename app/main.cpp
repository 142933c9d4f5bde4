// The main program: one process, one window thread. The program folder is
// the current folder: data-link files, preferences, report templates and the
// query log are found there.

#include "ProgramSetup.h"
#include "windows/Unit_main_hesabdari.h"
#include "windows/keyboard/KeyboardLayout.h"
#include "windows/ui/BoxMessageService.h"
#include "windows/ui/InputRuleFilter.h"
#include "windows/ui/WindowRoles.h"
#include "windows/ui/ProgramApplication.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QTranslator>

int main(int argc, char *argv[])
{
    ProgramApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("LodrinAccountingSoftWare"));
    QApplication::setLayoutDirection(Qt::RightToLeft);
    ApplyProgramLocale();
    // Messages and questions as right-to-left boxes.
    MessageService::install(std::make_unique<BoxMessageService>());

    // Persian texts of Qt's own dialogs and buttons.
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::Persian), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtTranslator);
    ApplyProgramFont(app);
    // Right-to-left fields take the Persian keyboard layout when entered.
    KeyboardLayout::installFocusSwitcher(&app);
    // Digits of every form, Enter on buttons and Escape in windows alike in
    // every window.
    InputRules::Install(&app);
    // Windows shown modally say they are dialogs.
    WindowRoles::Install();

    // Each subsystem offers its windows and menu commands to the main menu.
    RegisterProgramWindows();

    TForm_main window;
    if (window.FormCreate()) {
        // Without a window manager "maximized" means nothing: start with the
        // whole screen.
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            window.setGeometry(screen->availableGeometry());
        window.showMaximized();
    }
    return app.exec();
}
