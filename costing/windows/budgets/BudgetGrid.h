#pragma once
// The editable grids of the budget windows: a QTableWidget filled from a
// DataSet by a list of columns (field, title, whether it is edited in
// place, whether it holds money), and a drop-down editor for the columns
// that choose a name from a list.

#include "FigureKind.h"
#include <QList>
#include <QPair>
#include <QStringList>
#include <QStyledItemDelegate>

class DataSet;
class QTableWidget;

namespace BudgetGrid {

struct Column {
    QString field;
    QString title;
    bool editable = false;
    bool money = false;
    FigureKind kind = FigureKind::Unknown; ///< for the workbook; money columns are rials
};

/// The text of a stored figure that is not money: a whole number as it is,
/// a fraction to the fifteen significant digits a double holds, so that the
/// noise of a product of fractions is not shown (1.234568 × 10 shows
/// "12.34568"); never with an exponent.
QString FigureText(const QVariant &value);

/// A named grid with the columns' titles, right to left.
QTableWidget *Make(QWidget *parent, const QString &name, const QList<Column> &columns);
/// Fills the grid with the data set's rows; the cells of columns not
/// edited in place are read-only, and so are all when `readOnly`. The
/// grid's signals are blocked meanwhile.
void Fill(QTableWidget *grid, const DataSet &rows, const QList<Column> &columns, bool readOnly = false);
/// The text of a cell, empty when it has none.
QString Text(const QTableWidget *grid, int row, int column);
/// Sets a cell without emitting a change.
void SetText(QTableWidget *grid, int row, int column, const QString &text);

/// Edits a cell with a drop-down of names.
class NameListDelegate : public QStyledItemDelegate {
public:
    explicit NameListDelegate(QObject *parent) : QStyledItemDelegate(parent) {}
    QStringList names;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
};

} // namespace BudgetGrid
