#pragma once
// The active-workstations window "ليست کاربران فعال نرم افزار": the session
// rows of pi_on, switched-off rows in red; its pop-up menu switches a
// workstation off or on or deletes its row, never this workstation's own.
// The start shows as a Jalali date and time, the key on one line.
// The menu acts on the row under the cursor when it opened, by its key,
// whatever the heartbeat reloads meanwhile.

#include "windows/kit/KitWindow.h"

#include <QString>

class DataSet;
class QMenu;
class QTableView;

class TForm_active_user : public KitWindow {
    Q_OBJECT
public:
    explicit TForm_active_user(QWidget *parent = nullptr);

    QTableView *DBGrid1() const { return m_grid; }
    QMenu *PopupMenu1() const { return m_menu; }

    /// The key of the row the menu acts on: the grid's row when the menu
    /// was opened (or, without a menu, the current row).
    QString menuRowKey() const { return m_menuKey; }
    /// Takes the row as the one the menu acts on.
    void takeRowForMenu(int row);

    void N1Click(); // switch off
    void N2Click(); // switch on
    void N3Click(); // delete

    /// This workstation's key.
    static QString ownKey();
    /// A stored start as the grid shows it: "1405/09/24 10:20:30" (Jalali
    /// date, then the time), from a timestamp or its "yyyy-MM-dd HH:mm:ss"
    /// text alike; anything else as it is.
    static QString startText(const QVariant &stored);
    /// A key as the grid shows it: its lines (name, addresses) on one line.
    static QString keyText(const QString &key);

private:
    DataSet &rows() const;
    void arrangeColumns();
    void reload();

    QTableView *m_grid = nullptr;
    QMenu *m_menu = nullptr;
    QString m_menuKey;
};
