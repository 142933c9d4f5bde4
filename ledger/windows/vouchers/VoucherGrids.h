#pragma once
// Grid helpers of the voucher windows.

#include <QList>
#include <QPair>
#include <QString>

class DataSet;
class QTableView;

/// Shows only the listed fields of a data set in the grid, in the listed
/// order and under the listed titles (again after every reload).
void ShowGridFields(QTableView *grid, DataSet &set, const QList<QPair<QString, QString>> &columns);
