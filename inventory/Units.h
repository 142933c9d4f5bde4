#pragma once
// Units of measure (`vahed`), one list for the whole database. A unit that
// an item of any year uses is not deleted.

#include <QSqlDatabase>
#include <QString>

namespace Units {

enum class Saved { Added, Replaced, Declined };

/// The next free code: the largest plus one, 1 for an empty list.
int nextCode(const QSqlDatabase &db);
/// "ثبت": both filled, the code a whole number; an existing code's name is
/// replaced only with `replaceExisting` (Declined and nothing written
/// otherwise: the window asks UnitsConfirmEdit and saves again). Throws
/// UserError.
Saved save(const QSqlDatabase &db, const QString &code, const QString &name, bool replaceExisting);
/// Refuses a unit in use (UserError), else deletes it.
void remove(const QSqlDatabase &db, int code);
/// The unit's name, empty when there is none.
QString name(const QSqlDatabase &db, int code);

} // namespace Units
