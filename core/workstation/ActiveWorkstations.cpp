/*
 * Changes rows of pi_on by their key. Switching off and removing compare the key with the caller's
 * own first and return OwnRow without touching the table; a key that matches no row still gives
 * Done.
 */
#include "workstation/ActiveWorkstations.h"

#include "db/Database.h"

namespace ActiveWorkstations {

Outcome switchOff(const QSqlDatabase &db, const QString &key, const QString &ownKey)
{
    if (key == ownKey)
        return Outcome::OwnRow;
    Db::exec(db, QStringLiteral("UPDATE pi_on SET active = ? WHERE pi_no = ?"), {false, key});
    return Outcome::Done;
}

void switchOn(const QSqlDatabase &db, const QString &key)
{
    Db::exec(db, QStringLiteral("UPDATE pi_on SET active = ? WHERE pi_no = ?"), {true, key});
}

Outcome remove(const QSqlDatabase &db, const QString &key, const QString &ownKey)
{
    if (key == ownKey)
        return Outcome::OwnRow;
    Db::exec(db, QStringLiteral("DELETE FROM pi_on WHERE pi_no = ?"), {key});
    return Outcome::Done;
}

} // namespace ActiveWorkstations
