#pragma once
// Small pieces the control, review and final-registration windows share:
// key hooks, digit-only boxes, read-only boxes and grids that show chosen
// fields of a data set in a chosen order.

#include <QStringList>
#include <functional>

class DataSet;
class QKeyEvent;
class QLineEdit;
class QTableView;
class QWidget;

namespace ControlUi {

/// Kit::OnKey and Kit::IsEnter.
void OnKey(QWidget *widget, std::function<bool(QKeyEvent *)> handler);
bool IsEnter(const QKeyEvent *event);
/// A line edit that takes digits only (editing keys stay).
void DigitsOnly(QLineEdit *edit, int maxLength = 9);
/// A line edit that shows a value and discards every typed key.
QLineEdit *ShowBox(QWidget *parent, const char *name);
/// A read-only, row-selecting grid.
QTableView *MakeGrid(QWidget *parent, const char *name);
/// Shows the fields of the grid's data set in this order and hides the
/// rest (call after each load: a new statement may bring new columns).
void ShowFields(QTableView *grid, const DataSet *dataset, const QStringList &fields);

} // namespace ControlUi
