#pragma once
// A grid written to an .xlsx workbook as it is shown: its visible columns in
// their order and its rows not hidden (see helpers/ExcelExport.h).

#include "helpers/ExcelExport.h"

class QTableView;
class QWidget;

/// The grid's visible columns and rows under four heading rows: the first
/// heading in A1 and the right heading above the last column; the second
/// heading in A2, the fiscal year above the last column and the title merged
/// between them (these three only with more than two columns); a band in row
/// 3; the column titles in row 4; the rows from row 5. Returns the file
/// written, empty when nothing was written.
QString ExportGridToExcel(QTableView *grid, QWidget *owner, const QString &firstHeading, const QString &secondHeading,
                          const QString &title, const QString &rightHeading, const QString &filePath = {});
