/*
 * Borrows the inventory windows' database connection and builds the dated heading for workbooks.
 */
#include "BillingWindows.h"

#include "Session.h"
#include "windows/InventoryWindows.h"

namespace BillingWindows {

QSqlDatabase db() { return InventoryWindows::db(); }

QString dateHeading() { return QStringLiteral(" تاريخ :") + GetToday(); }

} // namespace BillingWindows
