#pragma once
// The stock-card summary: for a range of item codes and dates, each item's
// opening at the start of the range, its receipts, adjustments and issues
// within it, its closing balance and its last receipt and issue dates; and
// the copy of a whole year's figures back into the items.

#include "ReportRows.h"

#include <QSqlDatabase>
#include <QString>
#include <utility>

namespace CardSummary {

struct Request {
    QString year;
    int warehouse = 0;
    QString fromCode, toCode; // as typed
    QString fromDate, toDate; // as typed
    QString yearStart;        // the fiscal year's start date
    bool movingOnly = true;   // "تنها رديفهاي داراي گردش"
};

/// The list, in code order, with the fields code, name, vahed (the unit's
/// name), fqty, famt, varedeh, varedeh_amt, tadil, sadereh, sadereh_amt,
/// forosh_amt, mojodi, mojodi_riali, date_input, date_output and c. Empty
/// or unreadable codes or dates are refused with a message.
void build(ReportRows &into, const QSqlDatabase &db, const Request &request);

/// The first and the largest item code of the year and warehouse (null
/// when it has no item).
std::pair<QVariant, QVariant> codeBounds(const QSqlDatabase &db, const QString &year, int warehouse);

/// "اصلاح موجودي": the figures of the whole year (from its start to its end
/// date, every item of the warehouse) into the items, receipts and issues
/// of main and other types kept apart so that the end balance stays the
/// opening plus its parts. Refused for any other range; written once
/// `confirmed` (the window asks CopyQuestion after the range check: without
/// it only the check runs), in one transaction. Returns the number of items
/// written (0 without `confirmed`).
int copyToItems(const QSqlDatabase &db, const QString &year, int warehouse, const QString &fromDate,
                const QString &toDate, const QString &yearStart, const QString &yearEnd, bool confirmed);

} // namespace CardSummary
