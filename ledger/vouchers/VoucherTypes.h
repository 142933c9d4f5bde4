#pragma once
// Voucher types (`type_sanad`): the user adds types, changes their
// descriptions and deletes types no voucher uses. The shipped types 0
// (ordinary), 1 (posted by the sub-ledgers), 98 (opening) and 99 (closing)
// cannot be changed or deleted.

#include <QSqlDatabase>
#include <QString>

namespace VoucherTypes {

bool isReserved(int code);

/// Saves a type: a new code is added, an existing one gets the new
/// description. Throws UserError ("اطلاعات را کامل کنید", "کد را صحیح وارد
/// نمایید", "شما مجاز به تغییر این حالت نمی باشید").
void save(const QSqlDatabase &db, const QString &code, const QString &description);
/// Refuses a reserved type or one that a voucher of any fiscal year carries.
void checkRemovable(const QSqlDatabase &db, int code);
/// Deletes a type after checking it again in the same transaction.
void remove(const QSqlDatabase &db, int code);
/// The description of a type (empty when there is none).
QString description(const QSqlDatabase &db, int code);

} // namespace VoucherTypes
