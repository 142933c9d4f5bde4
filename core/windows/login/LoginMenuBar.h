#pragma once
// The generated menu items and toolbar tabs of the login, built from the
// data read by login/LoginMenus.h.

#include "login/LoginMenus.h"
#include "login/LoginRules.h"
#include "windows/menu/MenuIds.h"

class QAction;
class QMenuBar;
class QTabWidget;
class QWidget;

/// The submenus that receive the generated items; made at the end of the
/// menu bar when the menu lacks them.
constexpr const char *WarehouseMenuName = MenuId::Inventory;
constexpr const char *DayCountMenuName = MenuId::DayCountReports;

/// Adds the warehouse submenus under the inventory menu.
void BuildWarehouseMenus(QMenuBar *menu, const LoginMenuData &data, const GeneratedItemHandler &command);
/// Adds one item per day-count report (MenuFamily::DayCountReport + code)
/// under the day-count menu.
void BuildDayCountItems(QMenuBar *menu, const LoginMenuData &data, const GeneratedItemHandler &command);
/// Adds the day-count tab and one tab per warehouse the user may use to the
/// page control; buttons exist only for reachable items. Call after the
/// menu rights have been applied.
void BuildToolbarTabs(QTabWidget *pages, QMenuBar *menu, const LoginMenuData &data,
                      const GeneratedItemHandler &command);
/// Gives the fixed toolbar buttons (sBitBtn3 .. sBitBtn12) under `root` the
/// state of the menu items whose commands they run.
void ApplyFixedToolbarStates(QWidget *root, QMenuBar *menu);

namespace LoginRules {

/// commitLogin with the menu tree rebuilt from the menu in the same
/// transaction.
WorkstationSessions::Registration commitLogin(const QSqlDatabase &db, const WorkstationIdentity &workstation,
                                              const QString &todayDate, const QString &userCode,
                                              const QString &yearTitle, QMenuBar *menu);

} // namespace LoginRules
