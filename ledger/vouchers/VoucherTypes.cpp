/*
 * Keeps the list of voucher types in the type_sanad table and shields the built-in ones from
 * change. Bad input is refused with a UserError before the table is written. Accepted changes run
 * in a transaction that announces the change first, then writes, and commits last.
 */
#include "vouchers/VoucherTypes.h"

#include "ChangeNotices.h"
#include "db/Database.h"
#include "helpers/TextHelpers.h"
#include "ui/InputRules.h"
#include "ui/MessageService.h"
#include "vouchers/VoucherService.h"
#include "vouchers/VoucherTexts.h"

namespace VoucherTypes {

bool isReserved(int code)
{
    return code == Vouchers::TypeOrdinary || code == Vouchers::TypeSubLedger || code == Vouchers::TypeOpening ||
        code == Vouchers::TypeClosing;
}

void save(const QSqlDatabase &db, const QString &code, const QString &text)
{
    if (code.trimmed().isEmpty() || text.trimmed().isEmpty())
        throw UserError(VoucherText::TypesIncomplete);
    bool ok = false;
    const QString digits = InputRules::LatinDigits(code.trimmed());
    const int c = digits.toInt(&ok);
    // toInt alone accepts a sign, as in "+5" or "-5", so the digit test is needed as well; ok is
    // also false when the number overflows an int.
    if (!ok || !IsLatinDigits(digits))
        throw UserError(VoucherText::TypesCodeIncorrect);
    // Compared as a number, so "098" is refused just like "98".
    if (isReserved(c))
        throw UserError(VoucherText::TypesReserved);
    // Text beyond 50 characters is cut without a message.
    const QString sharh = NormalizeKafYeh(text.trimmed()).left(50);
    TransactionGuard tx(db);
    Changes::announce(db, {.what = Changes::What::VoucherTypes});
    Db::exec(db,
             QStringLiteral("INSERT INTO type_sanad (code, sharh) VALUES (?, ?) "
                            "ON CONFLICT (code) DO UPDATE SET sharh = excluded.sharh"),
             {c, sharh});
    tx.commit();
}

void checkRemovable(const QSqlDatabase &db, int code)
{
    if (isReserved(code))
        throw UserError(VoucherText::TypesReserved);
    if (Db::scalar(db, QStringLiteral("SELECT 1 FROM list_asnad WHERE type_sanad = ? LIMIT 1"), {code}).isValid())
        throw UserError(VoucherText::TypesInUse);
}

void remove(const QSqlDatabase &db, int code)
{
    TransactionGuard tx(db);
    Changes::announce(db, {.what = Changes::What::VoucherTypes});
    // Lock, check and delete share one transaction, because a voucher may have taken the type
    // since an earlier checkRemovable.
    tx.lockNumbering(QStringLiteral("type_sanad"));
    checkRemovable(db, code);
    Db::exec(db, QStringLiteral("DELETE FROM type_sanad WHERE code = ?"), {code});
    tx.commit();
}

QString description(const QSqlDatabase &db, int code)
{
    return Db::scalar(db, QStringLiteral("SELECT sharh FROM type_sanad WHERE code = ?"), {code}).toString();
}

} // namespace VoucherTypes
