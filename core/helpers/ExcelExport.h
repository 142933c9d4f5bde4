#pragma once
// Rows of models and queries written to .xlsx workbooks (sheet right to left), then
// opened with the desktop's default program. Where no desktop can show the
// file (tests, servers) the path is reported through the message service.
// Amounts and other numbers are written as numbers, codes and texts as text.
// Errors are shown through the message service; the functions never throw.

#include <QList>
#include <QString>
#include <functional>

class DataSet;
namespace Xlsx {
class Workbook;
}
class QAbstractItemModel;
class QModelIndex;
class QWidget;

/// Where an export with this title is written when no path is given: the
/// user's documents folder (the temporary folder when there is none), under
/// the title and the time, never over an existing file.
QString ExcelExportPath(const QString &title);

/// The given columns and rows of a model under four heading rows: the first
/// heading in A1 and the right heading above the last column; the second
/// heading in A2, the fiscal year above the last column and the title merged
/// between them (these three only with more than two columns); a band in row
/// 3; the column titles in row 4; the rows from row 5. Returns the file
/// written, empty when nothing was written. A grid is exported through
/// ExportGridToExcel (windows/helpers/GridExport.h).
QString ExportRowsToExcel(const QAbstractItemModel *model, const QList<int> &columns, const QList<int> &rows,
                          const QString &firstHeading, const QString &secondHeading, const QString &title,
                          const QString &rightHeading, const QString &filePath = {});

/// One cell of a grid as every workbook writes it, by what its column holds
/// (FigureKind.h, read from the model that keeps the value, under the grid's
/// proxies): amounts in rials with their fraction and quantities as numbers
/// with a grouping format, codes as numbers, blank figures as empty cells,
/// texts as the grid shows them. Returns the length of what is shown.
int WriteWorkbookCell(Xlsx::Workbook &book, int row, int column, const QModelIndex &index);

/// The fiscal year as the user knows it (the status bar's), for the head of
/// a workbook.
QString WorkbookFiscalYear();

/// Every field of the data set: the fields' titles (as a grid shows them) in
/// row 1, one row per record from row 2. Returns the file written, empty when nothing was written.
QString ExportQueryToExcel(DataSet *dataset, QWidget *owner, const QString &filePath = {});

/// A workbook of a report's own layout: `write` fills the sheet (set right
/// to left) of a new workbook at `path`, which is then written whole and
/// opened like the exports above; a failure is shown and nothing opens.
/// Returns the file written, empty when nothing was written.
QString ExportWorkbook(const QString &path, const std::function<void(Xlsx::Workbook &)> &write);
