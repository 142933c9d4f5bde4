#pragma once
// What the inventory windows share: the shared connection, the fiscal year
// switch, and the five account fields of warehouses, groups and items.

#include "MasterValues.h"
#include "windows/kit/Controls.h"
#include "windows/kit/FieldRows.h"

#include <QList>
#include <QSqlDatabase>
#include <functional>

class DataSet;
class QBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QVBoxLayout;
class QWidget;

namespace InventoryWindows {

/// The shared connection.
QSqlDatabase db();
/// Calls `reload` whenever the main window switches the fiscal year.
void onFiscalYearChanged(QWidget *window, const std::function<void()> &reload);
/// The rows of the five account fields, named `firstName` + 0 .. 4 (Edit3 ..
/// Edit7 when the first is 3), in column order.
QList<Kit::Field> accountRows(int firstEdit);
/// The top of a window of one warehouse: its vertical layout, returned,
/// with the centred title (Label1, into `title`) and the hidden label that
/// keeps the warehouse's code (named `warehouseName`, into `warehouse`).
QVBoxLayout *addWarehouseHead(QWidget *window, const QString &caption, QLabel **title, QLabel **warehouse,
                              const QString &warehouseName);
/// The save and delete buttons (BitBtn1, BitBtn2) in a row of their own.
std::pair<QPushButton *, QPushButton *> addSaveAndDelete(QWidget *parent, QBoxLayout *layout);
/// The window's members that hold the lower half of the warehouse and group
/// windows.
struct AccountsAndList {
    QList<QLineEdit *> &accounts;
    QPushButton *&save;
    QPushButton *&remove;
    QTableView *&list;
};
/// That lower half into the members of `into`: the five account fields
/// (Edit3 .. Edit7), the save and delete buttons (BitBtn1, BitBtn2) and the
/// list (DBGrid1) of `rows`, titled with the code, `nameTitle` and the
/// accounts.
void addAccountsAndList(QWidget *window, QVBoxLayout *layout, DataSet &rows, const QString &nameTitle,
                        const AccountsAndList &into);
/// Their keys: Enter goes code, name, the accounts, save; Escape closes
/// from the code and the name.
Kit::Keys masterKeys(QLineEdit *code, QLineEdit *name, const AccountsAndList &lower);
/// The texts of the five account fields.
MasterValues::AccountTexts accountTexts(const QList<QLineEdit *> &fields);
/// Shows stored accounts (null as blank) in the five fields.
void showAccounts(const QList<QLineEdit *> &fields, const QVariantList &values);
/// A value as the text of a field: blank for null.
QString fieldText(const QVariant &value);
/// Brings up a per-warehouse window opened from its menu item: the
/// warehouse code into its hidden label, the item's caption as its title
/// and heading; then `prepare`, when given, before the window is shown.
void showForWarehouse(QWidget *window, QLabel *warehouseLabel, QLabel *heading, int warehouse, const QString &caption,
                      const std::function<void()> &prepare = {});

} // namespace InventoryWindows
