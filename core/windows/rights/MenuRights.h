#pragma once
// Menu rights and the menu tree. A menu item of the main window is a QAction
// (for a submenu, its QMenu's menuAction()) whose objectName is the item's
// name ("N60"); a QMenu may carry the name on itself instead. The rights of
// a menu item are OpAccess rows under the right code "999" followed by the
// item's name without its first character (N60 -> "99960").

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class QAction;
class QMenu;
class QMenuBar;

/// The item's name: the action's objectName, or its submenu's.
QString MenuItemName(const QAction *item);
/// The item's caption as the menu shows it ("&" kept).
QString MenuItemCaption(const QAction *item);
/// Every item of the menu, depth first in menu order (separators left out).
QList<QAction *> MenuItems(const QMenuBar *menu);
/// The item of the menu with that name, or null.
QAction *FindMenuItem(const QMenuBar *menu, const QString &name);
/// The submenu holding an item, null for an item of the menu bar.
QAction *ParentMenuItem(const QMenuBar *menu, const QAction *item);
/// True when the item and every submenu above it are enabled: only then can
/// the user reach it, and only then may a button run the same command.
bool IsMenuItemReachable(const QMenuBar *menu, const QAction *item);
/// The submenu of the menu with that name, or null.
QMenu *FindSubMenu(const QMenuBar *menu, const QString &name);

/// The right code of a menu item ("N60" -> "99960").
QString MenuRightCode(const QString &itemName);

/// The names of the menu items refused to a user: "N" + the code after the
/// "999" of every OpAccess row of the user with flag false.
QStringList RefusedMenuItems(const QSqlDatabase &db, const QString &userCode);
/// Disables the items refused to the user (none for grade 0). Names that
/// match no item are skipped. Returns the number of items disabled.
int ApplyMenuRights(const QSqlDatabase &db, QMenuBar *menu, const QString &userCode, int userGrade);

/// Adds one item (and, below it, every enabled sub-item) to TreeTable.
/// `parent` is the submenu item that holds it, null for an item of the menu
/// bar. Returns true when the item was taken as a visible item of the menu
/// bar. Runs inside RebuildMenuTree's transaction.
bool AddMenuItemToTree(const QSqlDatabase &db, QAction *item, QAction *parent, const QString &userCode);
/// Empties TreeTable and fills it from the enabled items of the menu, in
/// menu order, numbering the nodes 1, 2, 3 ... (one transaction). Returns
/// the number of rows written.
int RebuildMenuTree(const QSqlDatabase &db, QMenuBar *menu, const QString &userCode);
