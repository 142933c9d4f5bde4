#pragma once
// Grid helpers of the voucher windows.

#include <QList>
#include <functional>
#include <QPair>
#include <QString>

class DataSet;
class QTableView;
class QWidget;

/// Shows only the listed fields of a data set in the grid, in the listed
/// order and under the listed titles (again after every reload).
void ShowGridFields(QTableView *grid, DataSet &set, const QList<QPair<QString, QString>> &columns);

/// The current row of a grid, -1 when there is none.
int CurrentGridRow(const QTableView *view);
/// Makes `row` current (on its first shown column) and scrolls to it; rows
/// outside the grid are ignored.
void SelectGridRow(QTableView *view, int row);
/// True for a text of digits only (blanks around ignored).
bool IsWholeNumber(const QString &text);

/// The lines grid of the voucher window over its lines: the columns in
/// their order, titles and widths (again after every reload), in-place edits
/// of the subsidiary, first detail, description and documents-sheet columns
/// (the subsidiary and the detail picked by name) handed to `commit`, the
/// context menu's "تغییر ماهیت" calling `swap`, and a click on a heading
/// calling `sort` with its column.
QTableView *MakeVoucherLinesGrid(QWidget *parent, DataSet &lines,
                                 std::function<void(int row, const QString &field, const QString &value)> commit,
                                 std::function<void()> swap, std::function<void(const QString &column)> sort);
/// The text under the lines grid for a row: the reference and the
/// documents sheet under their labels, the subsidiary's and the detail's
/// names.
QString VoucherLineInfo(const DataSet &lines, int row);
