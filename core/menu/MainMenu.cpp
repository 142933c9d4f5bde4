/*
 * Builds a menu bar owned by the main window, with an exit command named N48 that closes that
 * window.
 */
#include "menu/MainMenu.h"

#include "Unit_main_hesabdari.h"

#include <QMenuBar>

QMenuBar *CreateMainMenu1(TForm_main *owner)
{
    auto *bar = new QMenuBar(owner);
    bar->setObjectName(QStringLiteral("MainMenu1"));
    QAction *exit = bar->addAction(QStringLiteral("   خروج   "));
    exit->setObjectName(QStringLiteral("N48"));
    QObject::connect(exit, &QAction::triggered, owner, &QWidget::close);
    return bar;
}

void CreateToolbar(TForm_main *)
{
}
