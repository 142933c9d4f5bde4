#pragma once
// Item groups (`kala_group`) per fiscal year and warehouse. A group's code
// (10 to 99) is the first two digits of its items' codes; its five accounts
// are the second step of the item -> group -> warehouse fallback. A group
// that items of its year and warehouse still use is not deleted.

#include "MasterValues.h"

#include <QSqlDatabase>
#include <QString>

namespace ItemGroups {

struct Input {
    QString year;      // fiscal year code
    int warehouse = 0; // the window's warehouse
    QString code;
    QString name;
    MasterValues::AccountTexts accounts;
};

enum class Saved { Added, Replaced, Declined };

/// The Insert key's proposal: the largest group code of the whole table plus
/// one, 1 for an empty table.
int nextCode(const QSqlDatabase &db);
/// The question asked before a group is replaced.
QString duplicateQuestion(const QString &code, const QString &storedName);
/// The question asked before a group is deleted.
QString deleteQuestion(const QString &code, const QString &name);
/// "ثبت": the warehouse exists, code and name filled, the code a number of
/// two digits, the accounts whole numbers; an existing code of the year and
/// warehouse is replaced only with `replaceExisting` (Declined and nothing
/// written otherwise: the window asks replaceQuestion() and saves again).
/// The name is stored after NormalizeKafYeh. Throws UserError.
Saved save(const QSqlDatabase &db, const Input &input, bool replaceExisting);
/// duplicateQuestion() for the stored group of the input's code, year and
/// warehouse; empty when there is none.
QString replaceQuestion(const QSqlDatabase &db, const Input &input);
/// Refuses a group whose items exist (UserError), else deletes it.
void remove(const QSqlDatabase &db, const QString &year, int warehouse, int code);

} // namespace ItemGroups
