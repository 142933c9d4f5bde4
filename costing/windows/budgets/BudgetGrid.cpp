/*
 * Fills table grids from a data set by a column list and turns stored values into cell text. Make
 * sets up the columns and Fill writes the rows, so both must be given the same list in the same
 * order. Fill and SetText block the grid's signals, which leaves its change signals to mean edits
 * from elsewhere, such as the user's.
 */
#include "BudgetGrid.h"

#include "DataSet.h"
#include "db/Database.h"
#include "Figures.h"
#include "Money.h"
#include "windows/kit/Controls.h"

#include <QComboBox>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QTableWidget>
#include <algorithm>
#include <cmath>

namespace BudgetGrid {

// Values that are not floating point pass through as their own text.
QString FigureText(const QVariant &value)
{
    if (value.typeId() != QMetaType::Double && value.typeId() != QMetaType::Float)
        return value.toString();
    const double d = value.toDouble();
    // Zero and non-finite values leave here because the digit count below needs a finite
    // logarithm.
    if (d == 0 || !std::isfinite(d))
        return d == 0 ? QStringLiteral("0") : value.toString();
    // Counts the digits before the point and gives the rest of the fifteen to the fraction. For
    // 12.34568 the logarithm is about 1.09, so whole is 2 and 13 decimals are written, then
    // trimmed to "12.34568". For 0.00123 whole is -2, giving 17 decimals.
    const int whole = int(std::floor(std::log10(std::fabs(d)))) + 1;
    QString text = QString::number(d, 'f', std::clamp(15 - whole, 0, 20));
    // Zeros are cut only behind a point, so 1200 written without decimals keeps its own.
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    // A tiny negative such as -1e-30 is trimmed down to "-0".
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

QTableWidget *Make(QWidget *parent, const QString &name, const QList<Column> &columns)
{
    auto *grid = Kit::Named(new QTableWidget(parent), name);
    grid->setColumnCount(columns.size());
    QStringList titles;
    for (const Column &c : columns)
        titles << c.title;
    grid->setHorizontalHeaderLabels(titles);
    // what each column holds, for the workbook: money as the rials the cell shows
    for (int c = 0; c < columns.size(); ++c) {
        // The money flag wins over the column's own kind.
        const FigureKind kind = columns.at(c).money ? FigureKind::RialsText : columns.at(c).kind;
        if (kind != FigureKind::Unknown)
            grid->model()->setHeaderData(c, Qt::Horizontal, int(kind), FigureKindRole);
    }
    grid->verticalHeader()->hide();
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

void Fill(QTableWidget *grid, const DataSet &rows, const QList<Column> &columns, bool readOnly)
{
    // Without this each setItem would look like an edit to whoever listens for changes.
    const QSignalBlocker block(grid);
    const int current = grid->currentRow();
    grid->setRowCount(rows.rowCount());
    for (int r = 0; r < rows.rowCount(); ++r)
        for (int c = 0; c < columns.size(); ++c) {
            const QVariant v = rows.value(r, columns.at(c).field);
            bool figure = false; // a quantity: a sum of stored figures shown grouped, to its four places
            // Text that is no number leaves `figure` false and goes to FigureText instead of being
            // converted. Nulls are tested before money, so a missing amount stays blank rather
            // than becoming zero.
            if (columns.at(c).kind == FigureKind::Quantity)
                v.toDouble(&figure);
            QString text;
            if (v.isNull() || !v.isValid())
                text.clear();
            else if (columns.at(c).money)
                text = Money::fromDb(v).toGroupedString();
            else if (figure)
                text = Quantity::fromDb(v).toGroupedString();
            else
                text = FigureText(v);
            auto *item = new QTableWidgetItem(text);
            if (readOnly || !columns.at(c).editable)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            grid->setItem(r, c, item);
        }
    // Returns to the row the user was on, unless the new data has fewer rows.
    if (current >= 0 && current < grid->rowCount())
        grid->setCurrentCell(current, 0);
}

QString Text(const QTableWidget *grid, int row, int column)
{
    const QTableWidgetItem *item = grid->item(row, column);
    return item ? item->text() : QString();
}

// Lets a change handler correct a cell without calling itself again.
void SetText(QTableWidget *grid, int row, int column, const QString &text)
{
    const QSignalBlocker block(grid);
    if (QTableWidgetItem *item = grid->item(row, column))
        item->setText(text);
    else
        grid->setItem(row, column, new QTableWidgetItem(text));
}

// The names are read when the editor opens, so a changed list takes effect at the next edit.
QWidget *NameListDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *box = new QComboBox(parent);
    box->addItems(names);
    return box;
}

// A text missing from the names gives index -1, and the box opens with nothing chosen.
void NameListDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *box = static_cast<QComboBox *>(editor);
    box->setCurrentIndex(box->findText(index.data().toString()));
}

void NameListDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    model->setData(index, static_cast<QComboBox *>(editor)->currentText());
}

} // namespace BudgetGrid
