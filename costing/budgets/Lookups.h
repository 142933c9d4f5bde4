#pragma once
// The look-ups the budget windows share: a unit of measure by its name, a
// cost centre by its name among the cost-centre detail accounts of a year,
// and the conversions between the integer and text columns that hold the
// same codes (accountent.code is an integer, centres are five-digit text;
// product codes are integers in kalasanati and text elsewhere).

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace BudgetLookups {

/// The unit whose name is `name` (the first by code), nothing when none.
std::optional<int> unitByName(const QSqlDatabase &db, const QString &name);

/// The five-digit centre code of the detail account of the cost-centre
/// group `group` named `name` in the year, nothing when none.
std::optional<QString> centreByName(const QSqlDatabase &db, const QString &year, const QString &group,
                                    const QString &name);

struct Centre {
    QString code; // five-digit text
    QString name;
    int type = 0;
};
/// The year's centres of j1 by priority with their names; only those of
/// `type` when it is not 0.
QList<Centre> centres(const QSqlDatabase &db, const QString &year, int type = 0);

/// A typed code of digits (Persian or Arabic digits read too) as its
/// number; nothing for anything else or more than 14 digits.
std::optional<qint64> digitsCode(const QString &text);

} // namespace BudgetLookups
