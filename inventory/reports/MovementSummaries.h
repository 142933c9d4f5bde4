#pragma once
// Item movement summaries: quantities of the ticked document types item by
// item, spread over one column per detail account or per month; and the
// three-column control of one salesman's documents. Grouped queries are
// pivoted here; column titles are set on the result, never used in SQL.

#include "ReportRows.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace MovementSummary {

struct Request {
    QString year;
    int warehouse = 0;
    QList<int> types;         // ticked types; none: every sum is null
    QString fromDate, toDate; // detail-account summary: empty adds no bound
};

/// Rows: every distinct item code and line description of the year's lines
/// of the warehouse (within the dates); fields "code", "sharh", one per
/// detail account met on the ticked lines ("t0", "t1", … titled with the
/// account's name, or its code when it has none), and "total". A cell sums
/// the item's quantities of the ticked types, null when there are none.
void byDetailAccount(ReportRows &into, const QSqlDatabase &db, const Request &request);

/// The same over the months of the year that have a position, in calendar
/// code order (fields "m0", "m1", …, titled with the month's name or its
/// number); a
/// line counts in the month whose calendar code equals characters 6-7 of
/// its date. The dates of the request are not used.
void byMonth(ReportRows &into, const QSqlDatabase &db, const Request &request);

struct ControlRequest {
    QString year;
    int warehouse = 0;
    QString salesman;         // detail account code as typed
    QList<int> first, second; // the types of "ستون1" and "ستون2"
    bool add = false;         // "+" in "ستون 3"; otherwise "-"
    QString title1 = QStringLiteral("وارده"), title2 = QStringLiteral("صادره"), title3 = QStringLiteral("مانده");
};
/// One row per item of the warehouse and year: "code", "name", "c1", "c2"
/// (the salesman's quantities of each column's types, null when none) and
/// "c3" = c1 -/+ c2 with a missing side counted 0. A column without types
/// is refused.
void salesmanControl(ReportRows &into, const QSqlDatabase &db, const ControlRequest &request);

} // namespace MovementSummary
