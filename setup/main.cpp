// install_Tondrel: installs LodrinAccountingSoftWare from the installation
// folder it lies in. Without arguments it shows its windows; with --install
// it installs from the command line (see CommandLine.h).

#include "CommandLine.h"
#include "windows/SetupForms.h"
#include "windows/Unit_asli.h"
#include "windows/ui/BoxMessageService.h"
#include "windows/ui/InputRuleFilter.h"
#include "windows/ui/WindowRoles.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QTimer>
#include <QTranslator>

int main(int argc, char *argv[])
{
    if (Setup::wantsCommandLine(argc, argv)) {
        QCoreApplication app(argc, argv);
        return Setup::runCommandLine(QCoreApplication::arguments(), QCoreApplication::applicationDirPath());
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("install_Tondrel"));
    QApplication::setLayoutDirection(Qt::RightToLeft);
    MessageService::install(std::make_unique<BoxMessageService>());
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::Persian), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtTranslator);
    app.setFont(Setup::SetupFont());
    // Digits, Enter on buttons and Escape alike in every window.
    InputRules::Install(&app);
    // Windows shown modally say they are dialogs.
    WindowRoles::Install();

    // Everything is found from the installer's own folder.
    Setup::CreateSetupForms(QCoreApplication::applicationDirPath());
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        Setup::Form_asli->setGeometry(screen->geometry());
    Setup::Form_asli->showMaximized();
    Setup::Form_asli->Timer1->start();
    const int code = app.exec();
    Setup::DestroySetupForms();
    return code;
}
