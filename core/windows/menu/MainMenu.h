#pragma once
// The full main menu MainMenu1 and the fixed toolbar of the main window.
// Every item is a QAction (or a QMenu for submenus) whose objectName is the
// item's component name ("N60"); access rights and the menu tree find items
// by that name. A submenu's QMenu and its menuAction() both carry the name.
//
// What an item does is settled by the dispatch table below: it opens a
// window by its instance name through FormRegistry (shown, or modal), runs a
// command that a subsystem registered under the item's name (MenuCommands),
// shows the next-update message, or does nothing. An item whose window or
// command nobody offers when the menu is built is disabled.

#include "windows/menu/MenuIds.h"

#include <QString>
#include <QVector>

class QMenuBar;
class QWidget;

enum class MenuItemKind {
    Submenu,
    Show,       // the window, without waiting
    Modal,      // the window, waiting until it is closed
    Command,    // a registered command (parameters, or work of its own)
    NextUpdate, // only the next-update message
    Nothing,    // no work behind it
};

struct MenuItemDef {
    const char *name;   // a MenuId constant
    const char *parent; // nullptr: an item of the menu bar
    MenuItemKind kind;
    const char *form; // instance name for Show and Modal
    const char *shortcut;
    const char16_t *caption;

    QString itemName() const { return QString::fromLatin1(name); }
    QString formName() const { return form ? QString::fromLatin1(form) : QString(); }
    QString captionText() const { return QString::fromUtf16(caption); }
};

/// Every designed item in menu order.
const QVector<MenuItemDef> &MainMenuItems();
const MenuItemDef *FindMainMenuItem(const QString &name);
/// The caption of a designed item.
QString MainMenuCaption(const QString &name);

/// Whether the item's window or command is offered now.
bool MenuItemAvailable(const MenuItemDef &item);

/// Registers the commands the core runs itself (about box, exit, the
/// building-complex tables, the price-list access code, the turnover
/// summary's work table, the active sessions, the calculator, the transfer
/// panel) and the core's windows. Done once; CreateMainMenu1 calls it.
void RegisterCoreMenuCommands();

/// Runs an item's command as its menu item or toolbar button would.
/// Returns false when nothing could be run.
bool RunMenuCommand(QWidget *owner, const QString &name, const QString &caption = {});

/// Builds MainMenu1 with every item, caption, shortcut and command.
QMenuBar *CreateMainMenu1(QWidget *owner);
/// Fills the fixed toolbar tab (TabSheet1 of the owner's PageControl1).
void CreateToolbar(QWidget *owner);
