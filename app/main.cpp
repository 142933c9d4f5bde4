// The main program: one process, one window thread. The program folder is
// the current folder: data-link files, preferences, report templates and the
// query log are found there.

#include "Unit_main_hesabdari.h"
#include "accounts/LedgerAccountForms.h"
#include "control/LedgerControlForms.h"
#include "keyboard/KeyboardLayout.h"
#include "menu/MainMenu.h"
#include "ui/InputRules.h"
#include "ReportingForms.h"
#include "vouchers/LedgerVoucherForms.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QTranslator>

static void applyPersianFont(QApplication &app)
{
    const QStringList preferred = {QStringLiteral("Vazirmatn"), QStringLiteral("Sahel"), QStringLiteral("Nazli"),
                                   QStringLiteral("DejaVu Sans")};
    const QStringList families = QFontDatabase::families();
    for (const QString &f : preferred) {
        if (families.contains(f)) {
            QFont font(f);
            font.setPixelSize(15);
            app.setFont(font);
            return;
        }
    }
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("LodrinAccountingSoftWare"));
    QApplication::setLayoutDirection(Qt::RightToLeft);
    QLocale::setDefault(QLocale(QLocale::Persian, QLocale::Iran));

    // Persian texts of Qt's own dialogs and buttons.
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::Persian), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtTranslator);
    applyPersianFont(app);
    // Right-to-left fields take the Persian keyboard layout when entered.
    KeyboardLayout::installFocusSwitcher(&app);
    // Digits of every form, Enter on buttons and Escape in windows alike in
    // every window.
    InputRules::Install(&app);

    // Each subsystem offers its windows and menu commands to the main menu.
    RegisterCoreMenuCommands();
    RegisterLedgerAccountForms();
    RegisterLedgerVoucherForms();
    RegisterLedgerControlForms();
    RegisterReportingForms();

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
