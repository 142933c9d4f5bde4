#pragma once
// What the billing windows share: the shared connection and the date line
// of their workbooks.

#include <QSqlDatabase>
#include <QString>

namespace BillingWindows {
/// The shared connection.
QSqlDatabase db();
/// " تاريخ :" followed by today's date.
QString dateHeading();
} // namespace BillingWindows
