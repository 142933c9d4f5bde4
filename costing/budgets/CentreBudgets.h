#pragma once
// Approved wage and overhead budgets of the cost centres (`bodjeh_tolid`):
// per year, subsidiary account and centre one approved amount. A centre's
// accounts are the subsidiary accounts of its centre type (moein.type_moein)
// with type_hazineh 1 (direct wages) or 2 (overhead). The same accounts,
// for a calendar month, show their net debit on the centre in the ledger.

#include "Money.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace CentreBudgets {

enum class Kind { Wages = 1, Overhead = 2 };

struct Line {
    QString code; // subsidiary account
    QString name;
    std::optional<Money> amount; // empty when none
};

/// The centre's type in j1 of the year (0 when it has none).
int centreType(const QSqlDatabase &db, const QString &year, const QString &centre);

/// The accounts of the centre's type and kind with the centre's approved
/// amounts, by account code.
QList<Line> budgetLines(const QSqlDatabase &db, const QString &year, const QString &centre, int type, Kind kind);
/// The same accounts with their net debit (debit less credit) on the centre
/// over the year's voucher lines dated in the calendar month (1 to 12);
/// empty for an account without lines.
QList<Line> monthLines(const QSqlDatabase &db, const QString &year, const QString &centre, int type, Kind kind,
                       int calendarMonth);

struct Totals {
    Money wages;
    Money overhead;
    Money all;
};
/// Approved amounts: wages, overhead, and every account of the type
/// whatever its kind.
Totals budgetTotals(const QSqlDatabase &db, const QString &year, const QString &centre, int type);
/// Ledger amounts of the month: wages, overhead and both together.
Totals monthTotals(const QSqlDatabase &db, const QString &year, const QString &centre, int type, int calendarMonth);

/// Stores the approved amount of an account for the centre: the one row of
/// (year, account, centre) is updated, or added when there is none; one
/// transaction.
void setApproved(const QSqlDatabase &db, const QString &year, const QString &account, const QString &centre,
                 std::optional<Money> amount);
/// The same for the typed amount: blank stores none; an amount that does not
/// read, is negative or too large is refused naming the field (FieldError)
/// and nothing is written. Returns the amount stored.
std::optional<Money> setApproved(const QSqlDatabase &db, const QString &year, const QString &account,
                                 const QString &centre, const QString &typed);

} // namespace CentreBudgets
