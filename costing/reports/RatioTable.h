#pragma once
// The allocation-ratio table: one row per cost centre of the year in
// ascending priority with its priority, code, name and allocation basis,
// then one column per sending centre (an allocation basis other than 0, in
// ascending priority) titled with the sender's code, holding the quantity of
// the sender's basis that the row's centre absorbs: over a period the sum of
// the period's monthly quantities, for the year the budget quantities each
// rounded to whole units. 0 where there is none and in the sender's own row.

#include "CostMonths.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

class DataSet;

namespace RatioTable {

/// The period's table (months by position).
void openForPeriod(DataSet &table, const QSqlDatabase &db, const QString &year, const QList<CostMonths::Month> &months);
/// The year's budget table.
void openForYear(DataSet &table, const QSqlDatabase &db, const QString &year);

} // namespace RatioTable
