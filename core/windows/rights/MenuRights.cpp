/*
 * Turns the menu bar into a flat list of items, switches off those a user is refused, and writes
 * the menu as a tree into TreeTable. Rights and items meet through the name: MenuRightCode() swaps
 * its first character for the 999 prefix, and RefusedMenuItems() turns stored codes back into
 * names starting with N. RebuildMenuTree() empties the table in a transaction and hands the
 * top-level items to AddMenuItemToTree(), which recurses into their submenus. Lookups walk the
 * menu afresh on each call.
 */
#include "windows/rights/MenuRights.h"

#include "QueryExec.h"
#include "db/Database.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {
const QString RightPrefix = QStringLiteral("999");

// Depth first, each item before its submenu, so FindMenuItem() returns the first match in menu
// order. Separators are dropped.
void collect(const QList<QAction *> &actions, QList<QAction *> &out)
{
    for (QAction *a : actions) {
        if (a->isSeparator())
            continue;
        out << a;
        if (QMenu *sub = a->menu())
            collect(sub->actions(), out);
    }
}
// Whether an item was enabled, whatever its visibility: Qt reports a hidden
// action as disabled, but an invisible item inside a submenu still belongs
// to the tree.
bool enabledAsSet(QAction *a)
{
    if (a->isVisible())
        return a->isEnabled();
    // Making the item visible for a moment lets Qt report its own enabled state; the blocker keeps
    // the action's signals from announcing the flip.
    const QSignalBlocker block(a);
    a->setVisible(true);
    const bool enabled = a->isEnabled();
    a->setVisible(false);
    return enabled;
}

} // namespace

QString MenuItemName(const QAction *item)
{
    if (!item)
        return {};
    if (!item->objectName().isEmpty())
        return item->objectName();
    if (const QMenu *sub = item->menu())
        return sub->objectName();
    return {};
}

QString MenuItemCaption(const QAction *item) { return item ? item->text() : QString(); }

QList<QAction *> MenuItems(const QMenuBar *menu)
{
    QList<QAction *> out;
    if (menu)
        collect(menu->actions(), out);
    return out;
}

QAction *FindMenuItem(const QMenuBar *menu, const QString &name)
{
    if (name.isEmpty())
        return nullptr;
    for (QAction *a : MenuItems(menu))
        if (MenuItemName(a) == name)
            return a;
    return nullptr;
}

QAction *ParentMenuItem(const QMenuBar *menu, const QAction *item)
{
    if (!menu || !item)
        return nullptr;
    for (QAction *a : MenuItems(menu)) {
        if (QMenu *sub = a->menu())
            if (sub->actions().contains(const_cast<QAction *>(item)))
                return a;
    }
    return nullptr;
}

// Climbs from the item to the menu bar and fails at the first disabled level. A hidden item fails
// as well, since Qt reports it as disabled.
bool IsMenuItemReachable(const QMenuBar *menu, const QAction *item)
{
    for (const QAction *a = item; a; a = ParentMenuItem(menu, a))
        if (!a->isEnabled())
            return false;
    return item != nullptr;
}

QMenu *FindSubMenu(const QMenuBar *menu, const QString &name)
{
    QAction *item = FindMenuItem(menu, name);
    return item ? item->menu() : nullptr;
}

// The first character is dropped whatever it is: N149 gives 999149.
QString MenuRightCode(const QString &itemName) { return RightPrefix + itemName.mid(1); }

QStringList RefusedMenuItems(const QSqlDatabase &db, const QString &userCode)
{
    bool ok = false;
    const qlonglong user = userCode.toLongLong(&ok);
    if (!ok)
        return {};
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT ocode FROM OpAccess WHERE opcode = ? AND substr(ocode, 1, 3) = ? "
                                          "AND flag = FALSE"),
                           {user, RightPrefix});
    QStringList names;
    while (q.next()) {
        // The reverse of MenuRightCode(): 999149 gives N149, while a bare 999 carries no item and
        // is passed over.
        const QString code = q.value(0).toString().trimmed();
        if (code.size() > RightPrefix.size())
            names << QStringLiteral("N") + code.mid(RightPrefix.size());
    }
    names.removeDuplicates();
    return names;
}

int ApplyMenuRights(const QSqlDatabase &db, QMenuBar *menu, const QString &userCode, int userGrade)
{
    // Grade 0 is exempt from the refusals. For other grades items are only switched off here,
    // never on, and refused names not found in the menu are not counted.
    if (userGrade == 0 || !menu)
        return 0;
    int disabled = 0;
    for (const QString &name : RefusedMenuItems(db, userCode)) {
        if (QAction *item = FindMenuItem(menu, name)) {
            item->setEnabled(false);
            ++disabled;
        }
    }
    return disabled;
}

bool AddMenuItemToTree(const QSqlDatabase &db, QAction *item, QAction *parent, const QString &userCode)
{
    const QString child = MenuItemName(item);
    if (child.isEmpty())
        return false; // an item without a name can carry no right
    const qlonglong personal = userCode.toLongLong();
    const auto nextNode = [&] {
        // MAX over an empty table is NULL, which COALESCE turns into 1; with 7 as the highest
        // number the next is 8.
        return Db::scalar(db, QStringLiteral("SELECT COALESCE(MAX(n_child) + 1, 1) FROM TreeTable")).toInt();
    };
    const auto exists = [&] {
        return Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM TreeTable WHERE child = ?"), {child}).toInt() > 0;
    };
    bool result = false;
    if (parent) {
        // Inside a submenu the item is added whether or not it is visible.
        const QString parentName = MenuItemName(parent);
        const QString sql = QStringLiteral("SELECT n_child FROM TreeTable WHERE child = ?");
        WriteQueryLog(sql, {parentName});
        const QVariant nParent = Db::scalar(db, sql, {parentName});
        const int nChild = nextNode();
        if (!exists())
            Db::exec(db,
                     QStringLiteral("INSERT INTO TreeTable (parent, child, name, n_parent, n_child, personal) "
                                    "VALUES (?, ?, ?, ?, ?, ?)"),
                     {parentName.left(50), child.left(50), MenuItemCaption(item).left(200),
                      nParent.isValid() ? nParent.toInt() : 0, nChild, personal});
    } else {
        // A hidden top-level item ends here, before the submenu loop, so its whole branch stays
        // out of the table.
        if (!item->isVisible())
            return false;
        const int nChild = nextNode();
        if (!exists())
            Db::exec(db,
                     QStringLiteral("INSERT INTO TreeTable (parent, child, name, n_parent, n_child, personal) "
                                    "VALUES ('0', ?, ?, 0, ?, ?)"),
                     {child.left(50), MenuItemCaption(item).left(200), nChild, personal});
        result = true;
    }
    // Reached even when the item's row already existed, so its sub-items are still visited.
    if (QMenu *sub = item->menu()) {
        for (QAction *a : sub->actions()) {
            if (a->isSeparator() || !enabledAsSet(a))
                continue; // a disabled sub-item is left out with everything below it
            AddMenuItemToTree(db, a, item, userCode);
        }
    }
    return result;
}

int RebuildMenuTree(const QSqlDatabase &db, QMenuBar *menu, const QString &userCode)
{
    TransactionGuard tx(db);
    tx.lockNumbering(QStringLiteral("TreeTable"));
    // Emptying the table restarts the numbering: the first top-level item gets 1 with n_parent 0,
    // and its first sub-item 2 with n_parent 1. The commit comes last, so the deletion and the new
    // rows take effect together.
    Db::exec(db, QStringLiteral("DELETE FROM TreeTable"));
    if (menu) {
        for (QAction *a : menu->actions()) {
            if (!a->isSeparator() && enabledAsSet(a))
                AddMenuItemToTree(db, a, nullptr, userCode);
        }
    }
    const int rows = Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM TreeTable")).toInt();
    tx.commit();
    return rows;
}
