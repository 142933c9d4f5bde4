#pragma once
// What an administrator does to the session rows of pi_on: switch a
// workstation off (its next login is refused), switch it on again, or delete
// its row. No workstation switches off or deletes its own row. Rows are
// named by their key (pi_no), compared as whole texts.

#include <QSqlDatabase>
#include <QString>

namespace ActiveWorkstations {

enum class Outcome { Done, OwnRow };

/// Switches the row off; OwnRow (nothing changed) when it is `ownKey`.
Outcome switchOff(const QSqlDatabase &db, const QString &key, const QString &ownKey);
/// Switches the row on (one's own row too).
void switchOn(const QSqlDatabase &db, const QString &key);
/// Deletes the row; OwnRow (nothing changed) when it is `ownKey`.
Outcome remove(const QSqlDatabase &db, const QString &key, const QString &ownKey);

} // namespace ActiveWorkstations
