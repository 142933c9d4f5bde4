#pragma once
// The report hand-over row: the user's row of `entegal`, whose text columns
// carry captions and filters to the report templates. Values are cut to
// their column's width (a 100, b21 300, every other column 50 characters),
// so that a long caption never makes the database refuse the row.

#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>

class ReportRows;

namespace HandOver {

/// The width of an entegal text column (0 for a name that is not one).
int columnWidth(const QString &column);
/// The value cut to the column's width.
QString fit(const QString &column, const QString &value);

/// Writes the values into the user's row, creating the row when it is
/// missing; columns not named keep their values. Column names come from the
/// fixed list of entegal's columns; another name throws std::invalid_argument.
void write(const QSqlDatabase &db, qint64 userCode, const QVariantMap &values);

/// Loads the user's row into `into` (named p_entegal for the templates).
void read(const QSqlDatabase &db, qint64 userCode, ReportRows &into);

} // namespace HandOver
