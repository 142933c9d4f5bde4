/*
 * Validates and stores warehouses, and deletes those nothing refers to. save runs its checks and
 * the duplicate test before it opens a transaction, so a refused or Declined call has written
 * nothing. remove relies on inUse, which looks for the warehouse's code in the tables that refer
 * to it.
 */
#include "Warehouses.h"

#include "FigureFields.h"
#include "InventoryMessages.h"
#include "InventoryTexts.h"
#include "db/Database.h"
#include "ui/MessageService.h"

namespace Warehouses {

Saved save(const QSqlDatabase &db, const Input &input, bool replaceExisting)
{
    if (input.code.trimmed().isEmpty() || input.name.trimmed().isEmpty())
        throw UserError(InventoryText::WarehouseIncomplete);
    const std::optional<qint64> typed = FigureFields::wholeNumber(input.code);
    if (!typed || *typed < 1 || *typed > 9)
        throw UserError(InventoryText::WarehouseCodeRange);
    const qint64 code = *typed;
    const QVariantList accounts = MasterValues::accounts(input.accounts);
    const bool exists = Db::scalar(db, QStringLiteral("SELECT 1 FROM anbar WHERE code = ?"), {code}).isValid();
    if (exists && !replaceExisting)
        return Saved::Declined;

    const QString name = input.name.left(100);
    TransactionGuard tx(db);
    // The order follows the placeholders of both statements: name, storekeeper flag, price type,
    // then the five accounts, which << appends one by one. The code is added last for the UPDATE's
    // WHERE and first for the INSERT, so a new column must take the same position in this list and
    // in both statements.
    QVariantList values = {name, input.accountantIsStorekeeper, input.priceType};
    values << accounts;
    // Looked up again inside the transaction to choose the statement: a warehouse deleted since
    // the first look-up is inserted, where an UPDATE would change no row.
    if (Db::scalar(db, QStringLiteral("SELECT 1 FROM anbar WHERE code = ?"), {code}).isValid()) {
        values << code;
        Db::exec(db,
                 QStringLiteral("UPDATE anbar SET name = ?, anbardar_is_acconting = ?, price_type = ?, moeinbes = ?, "
                                "moeinbed7 = ?, moeinbed8 = ?, moeinbed9 = ?, moeinBedVaredeh = ? WHERE code = ?"),
                 values);
    } else {
        values.prepend(code);
        Db::exec(
            db,
            QStringLiteral("INSERT INTO anbar (code, name, anbardar_is_acconting, price_type, moeinbes, moeinbed7, "
                           "moeinbed8, moeinbed9, moeinBedVaredeh) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            values);
    }
    tx.commit();
    return exists ? Saved::Replaced : Saved::Added;
}

bool inUse(const QSqlDatabase &db, int code)
{
    for (const char *table : {"kala_group", "kala", "inout_setting", "list_inout"}) {
        // A table name cannot be a bound parameter, so it is put into the text from the fixed list
        // above; only the code is bound.
        const QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE anbar = ? LIMIT 1").arg(QLatin1String(table));
        if (Db::scalar(db, sql, {code}).isValid())
            return true;
    }
    return false;
}

void remove(const QSqlDatabase &db, int code)
{
    TransactionGuard tx(db);
    // Checked in the same transaction as the delete; the throw leaves before the DELETE runs.
    if (inUse(db, code))
        throw UserError(InventoryText::WarehouseInUse);
    Db::exec(db, QStringLiteral("DELETE FROM anbar WHERE code = ?"), {code});
    tx.commit();
}

QString name(const QSqlDatabase &db, int code)
{
    return Db::scalar(db, QStringLiteral("SELECT name FROM anbar WHERE code = ?"), {code}).toString();
}

} // namespace Warehouses
