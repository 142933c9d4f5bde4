#pragma once
// The stock list of a warehouse (item totals recomputed from the document
// lines, the per-type figures of one item) and the stock card of one item
// (its lines in date order with the running quantity).

#include "Figures.h"
#include "ReportRows.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <optional>

namespace StockList {

/// The list's columns: the item, its unit's name, the closing, the opening,
/// the receipts and the issues, main and other, each in units and rials.
ReportColumns::Declaration itemColumns();

/// Rewrites i1/i2/o1/o2 and the end balance of every item of the warehouse
/// and year from the lines of every state: main receipts at their valuation
/// amount (mablaghG), other receipts and issues at the document amount
/// (mablagh_kol); types of coefficient 0 count nowhere; eqty and eamt are
/// rounded to three decimals. One transaction.
void recompute(const QSqlDatabase &db, const QString &year, int warehouse);

/// The items of the warehouse and year with the unit's name (`vahed_name`);
/// only those of a group when one is given. Ordered by `order`: "code" or
/// "name" (anything else is refused).
void items(ReportRows &into, const QSqlDatabase &db, const QString &year, int warehouse, std::optional<int> group = {},
           const QString &order = QStringLiteral("code"));

struct TypeFigure {
    int type = 0;
    QString name;
    int coefficient = 0;
    QVariant quantity; // sum of tedad as its plain text, null when the item has no line of the type
    QVariant value;    // sum of tedad * fi in rials (double), null likewise
};
/// The types of the warehouse, receipts (coefficient 1) first then the
/// others, by code, each with the item's quantity and value.
QList<TypeFigure> typeFigures(const QSqlDatabase &db, const QString &year, int warehouse, qint64 item);
/// The figure texts: "<qty> <unit>" and "<value>  ريال"; empty when null.
QString quantityText(const QVariant &quantity, const QString &unitName);
QString valueText(const QVariant &value);

} // namespace StockList

namespace StockCard {

/// The card's mode as its openers name it: "Bt00", "Br00", "lt"/"lr" and a
/// type code, "kolaset…" and "kolaser…".
struct Mode {
    enum class Columns { Hide, Show, Keep };
    QString text;
    std::optional<int> type; // per-type modes
    bool summary = false;    // modes of the stock-card summary: a date range applies
    Columns values = Columns::Keep;
    static Mode parse(const QString &text);
    /// Whether the card lists every type, so its running balances are the
    /// item's own and may be stored.
    bool allTypes() const { return !type.has_value(); }
};

struct Request {
    QString year;
    int warehouse = 0;
    qint64 item = 0;
    QString openingQuantity; // the text the opener passes; empty counts 0
    Mode mode;
    QString fromDate, toDate; // summary modes: the range, both inclusive; an empty end is open
};

/// The card's columns: the line, its receipt, issue and running balance, its
/// detail and reference, and its values (the amounts, which a quantity card
/// hides).
ReportColumns::Declaration lineColumns();

/// Opens the card: the item's lines (types of coefficient 0 left out) by
/// date then type, the type's name, receipts and issues apart, the detail
/// account's name, and the running balance from the opening quantity
/// (receipt types 19 and below add) rounded to three decimals half to even.
/// When the card lists every type the balances are stored into
/// inout.mojodi in one transaction; a per-type card stores nothing. An
/// opening that does not read as a number is refused.
void open(ReportRows &into, const QSqlDatabase &db, const Request &request);

/// The running balance rounded as stored: three decimals, halves to even.
Quantity roundBalance(Quantity value);

} // namespace StockCard
