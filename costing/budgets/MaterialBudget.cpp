/*
 * Lists and edits the budget materials of a year, where one row carries the year's price and the
 * monthly ones and a position picks the column. Column names are spliced into the SQL, so they
 * come from priceColumn, which returns a known name or throws; typed values are bound. Both open
 * functions share one field list and alias their price expression to the same name, so a reader of
 * the data set need not know which was used.
 */
#include "MaterialBudget.h"

#include "BudgetTexts.h"
#include "CostMonths.h"
#include "DataSet.h"
#include "Lookups.h"
#include "Figures.h"
#include "QueryExec.h"
#include "db/Database.h"
#include "ui/InputRules.h"
#include "ui/MessageService.h"

#include <stdexcept>

namespace MaterialBudget {

QString priceColumn(int position)
{
    if (position == 0)
        return QStringLiteral("price");
    QString column = CostMonths::column(QStringLiteral("fi"), position);
    if (column.isEmpty())
        throw std::out_of_range("price position");
    return column;
}

namespace {
// The marker takes either a plain column or a whole expression; the alias keeps the field name the
// same for both.
const QString Fields = QStringLiteral("r_year, code, name, vahed, %1 AS price, moein_flow_work, moein_anbar_qty "
                                      "FROM bodjeh_mavad WHERE r_year = ? ORDER BY code");
}

void open(DataSet &materials, const QSqlDatabase &db, const QString &year, int position)
{
    OpenQuery(materials, db, QStringLiteral("SELECT ") + Fields.arg(priceColumn(position)), {year});
}

void openAverage(DataSet &materials, const QSqlDatabase &db, const QString &year, int position, int count)
{
    // An empty range is refused here, which also keeps the divisor below from being zero.
    const QList<CostMonths::Month> months = CostMonths::range(position, 1, count);
    if (months.isEmpty())
        throw std::out_of_range("price range");
    QStringList terms;
    // Without COALESCE one empty month would make the whole sum null. The month still counts in
    // the divisor: 100, empty and 200 average to 100 over three months.
    for (const CostMonths::Month &m : months)
        terms << QStringLiteral("COALESCE(%1, 0)").arg(priceColumn(m.position));
    OpenQuery(materials, db,
              QStringLiteral("SELECT ") +
                  Fields.arg(QStringLiteral("(%1) / %2").arg(terms.join(QLatin1Char('+'))).arg(months.size())),
              {year});
}

// Checks everything before the first write, so a refusal leaves the table as it was. The unit,
// name and price are required in a month's mode too, although only the price is written there.
Saved save(const QSqlDatabase &db, const QString &year, int position, const Entry &e, bool editExisting)
{
    const QString column = priceColumn(position);
    const std::optional<int> unit = BudgetLookups::unitByName(db, e.unitName);
    if (!unit)
        throw UserError(BudgetText::ChooseUnit);
    if (e.code.trimmed().isEmpty() || e.name.trimmed().isEmpty() || e.price.trimmed().isEmpty())
        throw UserError(BudgetText::FillAll);
    const std::optional<qint64> number = BudgetLookups::digitsCode(e.code);
    if (!number)
        throw UserError(BudgetText::MaterialCodeNotDigits);
    const Money price = Figures::amount(e.price, BudgetText::UnitPrice);
    // The code is stored as typed but with Latin digits, so leading zeros stay; the number above
    // serves only as a check.
    const QString code = InputRules::LatinDigits(e.code.trimmed());
    const QString name = e.name.left(50);

    const bool exists =
        Db::scalar(db, QStringLiteral("SELECT 1 FROM bodjeh_mavad WHERE r_year = ? AND code = ?"), {year, code})
            .isValid();
    if (exists) {
        // Declined comes after all the checks, so the entry has already proved valid when the
        // caller repeats the call with editExisting set.
        if (!editExisting)
            return Saved::Declined;
        TransactionGuard tx(db);
        if (position == 0)
            Db::exec(
                db,
                QStringLiteral("UPDATE bodjeh_mavad SET name = ?, vahed = ?, price = ? WHERE r_year = ? AND code = ?"),
                {name, *unit, price.toDb(), year, code});
        else
            Db::exec(db, QStringLiteral("UPDATE bodjeh_mavad SET %1 = ? WHERE r_year = ? AND code = ?").arg(column),
                     {price.toDb(), year, code});
        tx.commit();
        return Saved::Replaced;
    }
    // A month's mode fills only a monthly column, so a new row needs the year's mode, whose insert
    // below sets the yearly price.
    if (position != 0)
        throw UserError(BudgetText::NoNewRowHere + QStringLiteral("\n") + BudgetText::UseBudgetForm);
    Db::exec(db, QStringLiteral("INSERT INTO bodjeh_mavad (r_year, code, name, vahed, price) VALUES (?, ?, ?, ?, ?)"),
             {year, code, name, *unit, price.toDb()});
    return Saved::Added;
}

void remove(const QSqlDatabase &db, const QString &year, const QString &code)
{
    Db::exec(db, QStringLiteral("DELETE FROM bodjeh_mavad WHERE r_year = ? AND code = ?"), {year, code});
}

void setAccounts(const QSqlDatabase &db, const QString &year, const QString &code, const QString &flowWork,
                 const QString &stockAccount)
{
    Db::exec(db,
             QStringLiteral(
                 "UPDATE bodjeh_mavad SET moein_flow_work = ?, moein_anbar_qty = ? WHERE r_year = ? AND code = ?"),
             {flowWork.left(20), stockAccount.left(20), year, code});
}

} // namespace MaterialBudget
