#pragma once
// Budget against actual wages and overheads of one cost centre over a range
// of calendar months: every subsidiary account of the centre's type with its
// budget for the period (the approved amount of the year ÷ 12 × the number
// of months, rounded to whole rials, halves away from zero), its actual cost
// (the net debit of the year's voucher lines of the account on the centre,
// voucher types other than 98 and 99, dated in the period's months) and the
// deviation between them. The approved amounts are read from bodjeh_tolid
// for the centre alone: nothing shared is written, so users comparing
// different centres at once each see their own budget.

#include "CostMonths.h"
#include "Money.h"
#include "ReportColumns.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

class ReportRows;

namespace BudgetComparison {

struct Centre {
    QString code; // j1.markaz_hazineh
    QString name;
    int type = 0;
};
/// The year's centres in ascending priority, with their detail-account names.
QList<Centre> centres(const QSqlDatabase &db, const QString &year);

struct Line {
    QString code;
    QString name;
    int kind = 0;                // type_hazineh: 1 wages, 2 overhead, else other
    std::optional<Money> budget; // empty without an approved amount
    std::optional<Money> actual; // empty without voucher lines
    Money deviation() const;     // actual - budget, empty as 0
    QString deviationLabel() const;
};

struct Totals {
    Money wagesBudget, overheadBudget, allBudget; // Label9, Label8, Label7
    Money wagesActual, overheadActual, allActual; // Label12, Label13, Label14
};

struct Result {
    QList<Line> lines; // every account of the centre's type, by code
    Totals totals;
    QList<Line> wages() const { return kind(1); }
    QList<Line> overhead() const { return kind(2); }
    QList<Line> both() const; // wages and overheads, by code (the print's rows)

private:
    QList<Line> kind(int k) const;
};

/// The budget of a period: approved ÷ 12 × months, whole rials.
Money periodBudget(Money approved, int months);

/// The comparison of a centre of the year (its type from j1) over `count`
/// calendar months from `firstCode` (codes above 12 continue at 1). One
/// query.
Result compute(const QSqlDatabase &db, const QString &year, const QString &centre, int firstCode, int count);

/// The columns of the grids and the print: the account's code and name, its
/// budget, actual cost and deviation (amounts that add up) and the kind of
/// the deviation.
ReportColumns::Declaration columns();

/// Rows for grids and the print, as columns() declares them.
void fillRows(ReportRows &into, const QList<Line> &lines);

} // namespace BudgetComparison
