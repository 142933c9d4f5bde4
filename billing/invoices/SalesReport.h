#pragma once
// The combined sales report: the year's invoice lines filtered by ranges
// over the invoice, the line and the note columns, with the columns the
// user chose. A filter applies only when its field is filled; numeric
// filters take only numbers (UserError otherwise); every value is bound.

#include "ReportColumns.h"
#include "invoices/InvoiceNotes.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <array>

class ReportRows;

namespace SalesReport {

struct Range {
    QString from, to;
};

struct NoteFilter {
    QString from, to;
    bool shown = false; // its box ticked
};

enum class Order { Number, Date, Code, Buyer };

struct Request {
    Range number, date, code, buyer, quantity, unitPrice, amount, discount, tax, total;
    bool buyerColumns = true;    // CheckBox4
    bool unitPriceColumn = true; // CheckBox6
    bool amountColumn = false;   // CheckBox7
    bool discountColumn = false; // CheckBox8
    bool taxColumn = false;      // CheckBox9
    bool totalColumn = true;     // CheckBox10
    std::array<NoteFilter, InvoiceNotes::Count> notes;
    Order order = Order::Number;
};

struct Query {
    QString sql;
    QVariantList binds;
    ReportColumns::Declaration columns; // the statement's, in its order
};

/// The statement of the report.
Query build(const QString &year, const Request &request, const InvoiceNotes::Columns &notes);
/// Runs it into the rows (the result grid's model), its columns declared.
void run(ReportRows &into, const QSqlDatabase &db, const QString &year, const Request &request,
         const InvoiceNotes::Columns &notes);

} // namespace SalesReport
