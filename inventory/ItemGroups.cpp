/*
 * Checks, stores and deletes the item groups of a fiscal year and warehouse, and builds the
 * questions asked about them. Saving can take two passes: save() without permission to replace
 * returns Declined when the code exists, the caller asks replaceQuestion(), and a second save()
 * with permission overwrites the row. Refusals are thrown as UserError before any row is written.
 */
#include "ItemGroups.h"

#include "FigureFields.h"
#include "InventoryMessages.h"
#include "InventoryTexts.h"
#include "Items.h"
#include "db/Database.h"
#include "helpers/TextHelpers.h"
#include "ui/MessageService.h"

namespace ItemGroups {

int nextCode(const QSqlDatabase &db)
{
    // MAX over an empty table is NULL, and so is NULL + 1, which COALESCE turns into 1.
    return static_cast<int>(
        Db::toInt64(Db::scalar(db, QStringLiteral("SELECT COALESCE(MAX(code) + 1, 1) FROM kala_group"))));
}

QString duplicateQuestion(const QString &code, const QString &storedName)
{
    return InventoryText::GroupDuplicateHead + code + InventoryText::GroupDuplicateMid + QStringLiteral("\n\n") +
        InventoryText::GroupDuplicatePrevious + storedName + QStringLiteral("\n\n") + InventoryText::GroupDuplicateTail;
}

QString deleteQuestion(const QString &code, const QString &name)
{
    return InventoryText::GroupDuplicateHead + code + QStringLiteral("\n\n") + InventoryText::GroupDeleteName + name +
        QStringLiteral("\n\n") + InventoryText::GroupDeleteTail;
}

QString replaceQuestion(const QSqlDatabase &db, const Input &input)
{
    // An unreadable code gives an empty question and no error, because refusing the code is left
    // to save(). The question shows the number as read, not the text as typed.
    const std::optional<qint64> code = FigureFields::wholeNumber(input.code);
    if (!code)
        return {};
    const QVariant stored =
        Db::scalar(db, QStringLiteral("SELECT name FROM kala_group WHERE r_year = ? AND anbar = ? AND code = ?"),
                   {input.year.toInt(), input.warehouse, *code});
    return stored.isValid() ? duplicateQuestion(QString::number(*code), stored.toString()) : QString();
}

Saved save(const QSqlDatabase &db, const Input &input, bool replaceExisting)
{
    if (!Db::scalar(db, QStringLiteral("SELECT 1 FROM anbar WHERE code = ?"), {input.warehouse}).isValid())
        throw UserError(InventoryText::GroupWarehouse);
    if (input.code.trimmed().isEmpty() || input.name.trimmed().isEmpty())
        throw UserError(InventoryText::GroupIncomplete);
    const std::optional<qint64> typed = FigureFields::wholeNumber(input.code);
    if (!typed)
        throw UserError(InventoryText::GroupCodeNotNumber);
    const qint64 code = *typed;
    if (code < 10 || code > 99)
        throw UserError(InventoryText::GroupCodeNotTwoDigits);
    // Converted before the lookup, so bad account text is reported before the user is asked about
    // replacing anything.
    const QVariantList accounts = MasterValues::accounts(input.accounts);
    const int year = input.year.toInt();
    const QVariantList key = {year, input.warehouse, code};
    const QVariant stored =
        Db::scalar(db, QStringLiteral("SELECT name FROM kala_group WHERE r_year = ? AND anbar = ? AND code = ?"), key);
    // Leaves before the transaction starts, so a declined save has written nothing.
    if (stored.isValid() && !replaceExisting)
        return Saved::Declined;

    const QString name = NormalizeKafYeh(input.name).left(50);
    TransactionGuard tx(db);
    QVariantList values = {name};
    // The name, the accounts and the three key values stand in the order of the placeholders in
    // both statements below, so one list serves the UPDATE and the INSERT. A new column has to go
    // into both statements at the same position.
    values << accounts << key;
    const int changed = Db::execCount(db,
                                      QStringLiteral("UPDATE kala_group SET name = ?, moeinbes = ?, moeinbed7 = ?, "
                                                     "moeinbed8 = ?, moeinbed9 = ?, moeinBedVaredeh = ? "
                                                     "WHERE r_year = ? AND anbar = ? AND code = ?"),
                                      values);
    // No row matched the key, so the group is new and is inserted with the same values.
    if (changed == 0)
        Db::exec(db,
                 QStringLiteral("INSERT INTO kala_group (name, moeinbes, moeinbed7, moeinbed8, moeinbed9, "
                                "moeinBedVaredeh, r_year, anbar, code) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 values);
    tx.commit();
    return stored.isValid() ? Saved::Replaced : Saved::Added;
}

void remove(const QSqlDatabase &db, const QString &year, int warehouse, int code)
{
    TransactionGuard tx(db);
    // Checked inside the transaction that deletes; when items exist, the throw comes before both
    // the DELETE and the commit.
    if (Items::groupHasItems(db, year, warehouse, code))
        throw UserError(InventoryText::GroupInUse);
    Db::exec(db, QStringLiteral("DELETE FROM kala_group WHERE r_year = ? AND anbar = ? AND code = ?"),
             {year.toInt(), warehouse, code});
    tx.commit();
}

} // namespace ItemGroups
