/*
 * Lists, stores and deletes the rows of kalasanati, each addressed by year and code. Saving first
 * turns the typed texts into numbers, then looks for an existing row, and only then writes, so
 * refused input leaves the table as it was. The functions keep no state between calls: the
 * connection and the year are passed in each time.
 */
#include "Products.h"

#include "BudgetTexts.h"
#include "DataSet.h"
#include "Lookups.h"
#include "Figures.h"
#include "ProductionBudget.h"
#include "QueryExec.h"
#include "db/Database.h"
#include "ui/MessageService.h"

namespace Products {

void open(DataSet &products, const QSqlDatabase &db, const QString &year)
{
    OpenQuery(products, db, QStringLiteral("SELECT * FROM kalasanati WHERE r_year = ? ORDER BY code"), {year.toInt()});
}

Saved save(const QSqlDatabase &db, const QString &year, const Entry &e, bool editExisting)
{
    if (e.code.trimmed().isEmpty() || e.name.trimmed().isEmpty() || e.standardTime.trimmed().isEmpty())
        throw UserError(BudgetText::Complete);
    // A code that does not read as digits gets the same message as a blank one.
    const std::optional<qint64> code = BudgetLookups::digitsCode(e.code);
    if (!code)
        throw UserError(BudgetText::Complete);
    const double standardTime =
        ProductionBudget::readStandardTime(e.standardTime, BudgetText::StandardTime.trimmed(), BudgetText::Complete);
    const std::optional<Quantity> opening = Figures::optionalQuantity(e.opening, BudgetText::OpeningStock);
    const std::optional<int> unit = BudgetLookups::unitByName(db, e.unitName);
    if (!unit)
        throw UserError(BudgetText::UnitWrong);
    // No opening stock is stored as a NULL of type double, which keeps it apart from an entered 0.
    const QVariant openingValue = opening ? opening->toDb() : QVariant(QMetaType(QMetaType::Double));
    const QString name = e.name.left(100);

    // An invalid value means that no row came back; the selected constant 1 is never NULL, so a
    // row that exists cannot be mistaken for a missing one.
    const bool exists =
        Db::scalar(db, QStringLiteral("SELECT 1 FROM kalasanati WHERE r_year = ? AND code = ?"), {year.toInt(), *code})
            .isValid();
    if (exists) {
        if (!editExisting)
            return Saved::Declined;
        Db::exec(
            db,
            QStringLiteral(
                "UPDATE kalasanati SET name = ?, timeEstandard = ?, unit = ?, fqty = ? WHERE r_year = ? AND code = ?"),
            {name, standardTime, *unit, openingValue, year.toInt(), *code});
        return Saved::Replaced;
    }
    // Unit comes before standard time here but after it in the UPDATE, so the two bind lists are
    // not interchangeable.
    Db::exec(db,
             QStringLiteral(
                 "INSERT INTO kalasanati (r_year, code, name, unit, timeEstandard, fqty) VALUES (?, ?, ?, ?, ?, ?)"),
             {year.toInt(), *code, name, *unit, standardTime, openingValue});
    return Saved::Added;
}

void remove(const QSqlDatabase &db, const QString &year, qint64 code)
{
    Db::exec(db, QStringLiteral("DELETE FROM kalasanati WHERE r_year = ? AND code = ?"), {year.toInt(), code});
}

} // namespace Products
