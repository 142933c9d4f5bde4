#pragma once
// The list of financial statements: their codes and names, read only, with a
// navigator over the rows. A new window is made at each use of its menu item
// and deleted when closed.

#include "windows/inquiry/LedgerWindow.h"

class QToolButton;

class TForm_list_sorathaye_mali : public LedgerWindow {
    Q_OBJECT
public:
    explicit TForm_list_sorathaye_mali(QWidget *parent = nullptr);

    LedgerGrid *DBGrid1 = nullptr;
    QWidget *DBNavigator1 = nullptr; // first, prior, next, last
};
