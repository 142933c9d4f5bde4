/*
 * Turns a grid into the column and row lists that ExportRowsToExcel writes, so hidden columns and
 * rows stay out of the workbook and moved columns keep the places they have on screen.
 */
#include "windows/helpers/GridExport.h"

#include "windows/helpers/GridHelpers.h"

#include <QAbstractItemModel>
#include <QTableView>

QString ExportGridToExcel(QTableView *grid, QWidget *owner, const QString &firstHeading, const QString &secondHeading,
                          const QString &title, const QString &rightHeading, const QString &filePath)
{
    Q_UNUSED(owner);
    QAbstractItemModel *model = grid ? grid->model() : nullptr;
    if (!model)
        return ExportRowsToExcel(nullptr, {}, {}, firstHeading, secondHeading, title, rightHeading, filePath);
    const QList<int> columns = VisibleGridColumns(grid);
    if (columns.isEmpty())
        return ExportRowsToExcel(model, columns, {}, firstHeading, secondHeading, title, rightHeading, filePath);
    // A model that loads lazily counts just the rows fetched so far, so fetching must finish
    // before rowCount is read.
    while (model->canFetchMore({}))
        model->fetchMore({});
    QList<int> rows;
    for (int r = 0; r < model->rowCount(); ++r)
        if (!grid->isRowHidden(r))
            rows.append(r);
    return ExportRowsToExcel(model, columns, rows, firstHeading, secondHeading, title, rightHeading, filePath);
}
