#pragma once
// What the stock-document window offers while a line is typed: what a code
// means, lists to choose from, a suggested unit price, the live line amount
// with percentage entry of discount and tax, and the document's grand total.
// Nothing here writes to the database.

#include "Money.h"
#include "ReportRows.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <optional>

namespace LineEntry {

// ---- amounts ------------------------------------------------------------

/// quantity × price − discount + tax + other costs, rounded to whole rials
/// (halves to even). Blank discount, tax and other costs count as 0; nullopt
/// while a field holds no figure (Figures' reading: no sign, four decimals)
/// or the amount does not fit, so nothing is shown.
std::optional<Money> lineAmount(const QString &quantity, const QString &price, const QString &discount,
                                const QString &tax, const QString &otherCosts);

struct PercentEntry {
    Money discount; // "%" in the discount field; unchanged by "%" in the tax field
    Money tax;      // 0 after "%" in the discount field
    Money amount;
    QString hint; // the percentage followed by "%"
};
/// "%" typed in the discount field: the number before it is a percentage p;
/// discount = whole part of quantity × price × p / 100, tax 0, amount =
/// whole part of quantity × price minus the discount. A field that does not
/// read is refused (FieldError naming it).
PercentEntry discountPercent(const QString &quantity, const QString &price, const QString &percent);
/// "%" in the tax field: tax = whole part of (quantity × price − discount)
/// × p / 100, amount = whole part of quantity × price − discount + tax.
PercentEntry taxPercent(const QString &quantity, const QString &price, const QString &discount, const QString &percent);

/// The document's grand total: line amounts + other costs − discount, whole
/// rials (halves to even); blank fields count as 0, nullopt while one holds
/// no figure.
std::optional<Money> grandTotal(const QString &lineAmounts, const QString &otherCosts, const QString &discount);

// ---- price suggestion ---------------------------------------------------

/// The price offered for an item on a document of a type with sale types,
/// for the sale type at `saleType` (1 to 3; 0 for none chosen): by the
/// type's rule (0 average, 1 highest, 2 latest price) over the item's lines
/// of the listed types with its markup, the item's opening average when the
/// lines give nothing; without a rule, the item's standard price of that
/// sale type. Null when nothing is offered.
std::optional<Money> suggestPrice(const QSqlDatabase &db, const QString &year, int warehouse, int type, qint64 item,
                                  int saleType);

// ---- look-ups ------------------------------------------------------------

struct ItemInfo {
    bool exists = false;
    QString name;
    QString unitName; // "تعريف نشده" when the item has no known unit
    QVariant stock;   // eqty, null when null
    QVariant fqty, famt;
};
ItemInfo lookupItem(const QSqlDatabase &db, const QString &year, int warehouse, qint64 code);
/// Items whose name holds the text (kaf and yeh made one, LIKE escaped).
void searchItems(ReportRows &into, const QSqlDatabase &db, const QString &year, int warehouse, const QString &text);

/// The detail groups of a field as written on its type ("1,2" or "'1','2'"):
/// the group codes; empty when the text holds none.
QStringList parseGroups(const QString &groups);
/// The name of a detail account of one of the groups; null when none.
QVariant lookupDetail(const QSqlDatabase &db, const QString &year, const QString &code, const QStringList &groups);
void searchDetails(ReportRows &into, const QSqlDatabase &db, const QString &year, const QString &text,
                   const QStringList &groups);

/// The reference list of a line: for reference code 0 the item's open
/// purchase requests, for a code above 0 the documents of that type holding
/// the item. False when the list is to be hidden (a code below 0).
bool referenceRows(ReportRows &into, const QSqlDatabase &db, const QString &year, int warehouse, int referenceCode,
                   qint64 item);

} // namespace LineEntry
