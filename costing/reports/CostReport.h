#pragma once
// The cost report by account and centre: for the centres of one type (2
// service, 3 production, 5 administrative) the cost of every subsidiary
// account of that type in each centre, as budgeted for the year or as booked
// over a range of months. Rows are the accounts in code order, columns the
// centres in code order after "کد" and "حساب". The workbook lays the table
// out under the company's headings with a "=sum(...)" subtotal row after the
// accounts of each general account.

#include "CostMonths.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

class ReportRows;
namespace Xlsx {
class Workbook;
}

namespace CostReport {

/// The statement of a report and its values, as written to "sq.sql".
struct Statement {
    QString sql;
    QVariantList binds;
};

/// Actual costs of `count` months from the calendar month `firstCode`: per
/// account and centre the net debit (bedehkar - bestankar) of the year's
/// voucher lines in every state with a voucher type below 98, in the month
/// of the correction date for a line that carries a correction voucher,
/// else of its date. Centre columns are titled with the code, a space and
/// the name; a centre without lines on an account shows an empty cell. One
/// grouped query; returns it.
Statement BuildActualCostTable(ReportRows &into, const QSqlDatabase &db, const QString &year, int centreType,
                               int firstCode, int count);

/// Budgeted costs: the approved amounts of the year (bodjeh_tolid.mosavab),
/// centre columns titled with the code alone, empty where none is approved.
/// One grouped query.
void namayesh_hazineh(ReportRows &into, const QSqlDatabase &db, const QString &year, int centreType);

/// Writes a statement with its values to a file like the query log; a file
/// that cannot be written is passed over.
void writeStatementFile(const QString &path, const Statement &statement);

struct Headings {
    QString company;    // A1
    QString lastName;   // A2
    QString caption;    // the report's title, merged from B2
    QString today;      // after " تاريخ :" above the last column
    QString fiscalYear; // after " سال مالي: " below it
};

/// The names of the year's general accounts by code.
QHash<QString, QString> generalAccountNames(const QSqlDatabase &db, const QString &year);

/// Lays the table out on the workbook's sheet (set right to left):
/// headings in rows 1-3 (the date, year and title only with more than two
/// columns), column titles in row 4, the accounts from row 5, and after the
/// accounts of each general account (the first two characters of the code)
/// a row with that code, its name and "=sum(<col><first>:<col><last>)" under
/// every centre. Codes and names are written as text, amounts as numbers.
/// Throws Xlsx::XlsxError when a cell cannot be written.
void layOut(Xlsx::Workbook &book, const ReportRows &table, const Headings &headings,
            const QHash<QString, QString> &generalNames);
/// The same into a new workbook at `path`, written whole; throws
/// Xlsx::XlsxError when it cannot be.
void writeWorkbook(const QString &path, const ReportRows &table, const Headings &headings,
                   const QHash<QString, QString> &generalNames);

} // namespace CostReport
