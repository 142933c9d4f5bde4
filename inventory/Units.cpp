/*
 * Keeps the unit list: proposes codes, adds or renames units, deletes unused ones and looks up
 * names. save and remove throw UserError before their write when they refuse, and commit their
 * TransactionGuard as the last step. A caller that gets Declined can call save again with
 * replaceExisting set.
 */
#include "Units.h"

#include "FigureFields.h"
#include "InventoryMessages.h"
#include "InventoryTexts.h"
#include "MasterValues.h"
#include "db/Database.h"
#include "ui/MessageService.h"

namespace Units {

int nextCode(const QSqlDatabase &db)
{
    // MAX over an empty table is NULL and NULL + 1 stays NULL, which COALESCE turns into 1. Gaps
    // are not filled: codes 1, 2 and 7 give 8.
    return static_cast<int>(
        Db::toInt64(Db::scalar(db, QStringLiteral("SELECT COALESCE(MAX(code) + 1, 1) FROM vahed"))));
}

Saved save(const QSqlDatabase &db, const QString &codeText, const QString &nameText, bool replaceExisting)
{
    if (codeText.trimmed().isEmpty() || nameText.trimmed().isEmpty())
        throw UserError(InventoryText::UnitsIncomplete);
    const std::optional<qint64> typed = FigureFields::wholeNumber(codeText);
    // The upper limit is the largest 32-bit int, the type in which nextCode, remove and name
    // handle a code.
    if (!typed || *typed > 2147483647)
        throw UserError(InventoryText::UnitCodeNotNumber);
    const qint64 code = *typed;
    const bool exists = Db::scalar(db, QStringLiteral("SELECT 1 FROM vahed WHERE code = ?"), {code}).isValid();
    if (exists && !replaceExisting)
        return Saved::Declined;
    const QString name = nameText.left(50);
    TransactionGuard tx(db);
    // One statement inserts or renames, which needs code to be unique in vahed. The result
    // returned below comes from the look-up made before the transaction.
    Db::exec(db,
             QStringLiteral("INSERT INTO vahed (code, name) VALUES (?, ?) ON CONFLICT (code) DO UPDATE SET name = "
                            "excluded.name"),
             {code, name});
    tx.commit();
    return exists ? Saved::Replaced : Saved::Added;
}

void remove(const QSqlDatabase &db, int code)
{
    TransactionGuard tx(db);
    if (Db::scalar(db, QStringLiteral("SELECT 1 FROM kala WHERE vahed = ? LIMIT 1"), {code}).isValid())
        throw UserError(InventoryText::UnitInUse);
    Db::exec(db, QStringLiteral("DELETE FROM vahed WHERE code = ?"), {code});
    tx.commit();
}

QString name(const QSqlDatabase &db, int code)
{
    return Db::scalar(db, QStringLiteral("SELECT name FROM vahed WHERE code = ?"), {code}).toString();
}

} // namespace Units
