#pragma once
// The asset list: the current year's cards by up to nineteen criteria in
// one of eight orders, with the method's and the state's names.

#include "ReportColumns.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

class DataSet;

namespace AssetList {

/// The criteria as typed; a blank one is left out.
struct Criteria {
    QString fromNumber, toNumber;     // Rno
    QString itemCode;                 // kalaCode
    QString fromTag, toTag;           // pelak, as text
    QString name;                     // a part of the name
    QString account;                  // moein
    int method = -1;                  // EstehlakType 0 or 1; -1 any
    QString fromAcquired, toAcquired; // DateEijad
    QString fromInUse, toInUse;       // DateBahrehBardari
    QString fromCost, toCost;         // Price
    QString fromBook, toBook;         // cost − opening − year's depreciation
    QString costCentre;               // MarkazHazineh
    QString custodian;                // tahvilGirandeh
    QString stateName;                // Vazeiat by name; no state named: any
};

/// The orders, in the order of the radio buttons.
enum class Order { Number, ItemCode, Tag, Name, Account, State, CostCentre, Custodian };

struct Query {
    QString sql;
    QVariantList binds;
};
/// The statement: the columns of the grid in its order, then the rest of
/// the card. A number, code or amount criterion that does not read is
/// refused (UserError naming it).
Query build(const QSqlDatabase &db, const QString &year, const Criteria &criteria, Order order);
/// The grid's columns, in order; the statement reads them first.
const ReportColumns::Declaration &columns();
/// Opens the list into the data set, its columns declared.
void open(DataSet &list, const QSqlDatabase &db, const QString &year, const Criteria &criteria, Order order);

} // namespace AssetList
