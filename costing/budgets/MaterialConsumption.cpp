/*
 * Works out how much of each material the budget needs and keeps the monthly consumption per
 * centre. The budgeted side is calculated on demand: outputs sums the products' output,
 * consumption multiplies it into the formulation lines, and masrafi_mavad, budgetConsumption and
 * the report all rest on that pair. The monthly side reads and writes stored rows, one per
 * material and centre, with a column for each month. Quantities are summed as doubles on the
 * budgeted side, so small binary rounding differences are possible.
 */
#include "MaterialConsumption.h"

#include "BudgetTexts.h"
#include "CostMonths.h"
#include "DataSet.h"
#include "Lookups.h"
#include "Figures.h"
#include "Money.h"
#include "QueryExec.h"
#include "db/Database.h"
#include "ui/MessageService.h"

#include <stdexcept>

namespace MaterialConsumption {

namespace {

// The budgeted output of each product of the year: the sum over its centres.
QHash<qint64, Quantity> outputs(const QSqlDatabase &db, const QString &year)
{
    QHash<qint64, Quantity> out;
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT code, tolid FROM time_jazb WHERE r_year = ?"), {year});
    while (q.next())
        if (const std::optional<qint64> code = BudgetLookups::digitsCode(q.value(0).toString()))
            out[*code] += Quantity::fromDb(q.value(1));
    return out;
}

// Runs the formulation lines against the outputs, which are loaded once up front rather than
// queried per line. The condition is appended to the WHERE clause as SQL text, so it must start
// with AND and carry its values in binds, in the order of its markers after the year.
QHash<qint64, double> consumption(const QSqlDatabase &db, const QString &year, const QString &condition,
                                  const QVariantList &binds)
{
    const QHash<qint64, Quantity> output = outputs(db, year);
    QHash<qint64, double> out;
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT code_mahsool, code, meghdar, pert FROM mavad_masrafi "
                                          "WHERE r_year = ? AND type_kala = '1'") +
                               condition,
                           QVariantList{year} + binds);
    while (q.next()) {
        const std::optional<qint64> product = BudgetLookups::digitsCode(q.value(0).toString());
        const std::optional<qint64> material = BudgetLookups::digitsCode(q.value(1).toString());
        if (!product || !material)
            continue;
        const Quantity perUnit = Quantity::fromDb(q.value(2)) + Quantity::fromDb(q.value(3));
        // Several lines of one material add up. With outputs of 100 and 50 in two centres,
        // quantity 2 and waste 0.5, a line adds 150 x 2.5 = 375.
        out[*material] += output.value(*product).toDouble() * perUnit.toDouble();
    }
    return out;
}

// Gives the month's quantity column, throwing for a position that has none, so that an empty name
// never reaches the SQL built by the callers.
QString column(int position)
{
    QString c = CostMonths::column(QStringLiteral("m"), position);
    if (c.isEmpty())
        throw std::out_of_range("consumption position");
    return c;
}

const QString RowsOf =
    QStringLiteral(" FROM masrafi_mavad_dar_markaze_hazineh WHERE r_year = ? ORDER BY code, markaz_hazineh");

} // namespace

double masrafi_mavad(const QSqlDatabase &db, const QString &year, const QString &material)
{
    const std::optional<qint64> code = BudgetLookups::digitsCode(material);
    if (!code)
        return 0;
    // The hash yields 0.0 for a missing key, which covers a material without formulation lines.
    return consumption(db, year, QStringLiteral(" AND code = ?"), {QString::number(*code)}).value(*code);
}

QHash<qint64, double> budgetConsumption(const QSqlDatabase &db, const QString &year)
{
    return consumption(db, year, QString(), {});
}

void openBudgetReport(DataSet &report, const QSqlDatabase &db, const QString &year)
{
    report.setMoneyFields({QStringLiteral("price"), QStringLiteral("mablagh")});
    report.setFieldKind({QStringLiteral("code")}, FigureKind::Number);
    report.setFieldKind({QStringLiteral("meghdar")}, FigureKind::Quantity);
    // The year is captured by copy, so the function stays valid if the data set runs it after this
    // call has returned.
    report.setCalculatedFields({QStringLiteral("meghdar"), QStringLiteral("mablagh")}, [year](DataSet &ds) {
        if (ds.rowCount() == 0)
            return;
        // One pass for all materials; calling masrafi_mavad per row would read the outputs and the
        // formulation again for each material.
        const QHash<qint64, double> used = budgetConsumption(ds.database(), year);
        for (int row = 0; row < ds.rowCount(); ++row) {
            const std::optional<qint64> code =
                BudgetLookups::digitsCode(ds.value(row, QStringLiteral("code")).toString());
            const double quantity = code ? used.value(*code) : 0.0;
            ds.setValue(row, QStringLiteral("meghdar"), quantity);
            const QVariant price = ds.value(row, QStringLiteral("price"));
            // A material without a price still shows its quantity, but its amount is not set,
            // which keeps an unknown price apart from a zero amount.
            if (!price.isNull())
                ds.setValue(row, QStringLiteral("mablagh"), Money::fromDb(price).multipliedHalfEven(quantity).toDb());
        }
    });
    OpenQuery(report, db, QStringLiteral("SELECT code, name, price FROM bodjeh_mavad WHERE r_year = ? ORDER BY code"),
              {year});
}

void openInProducts(DataSet &view, const QSqlDatabase &db, const QString &year)
{
    // the stored figures; the products of two of them are written as they come
    view.setFieldKind({QStringLiteral("code"), QStringLiteral("code_mahsool")}, FigureKind::Number);
    view.setFieldKind({QStringLiteral("tolid"), QStringLiteral("meghdar"), QStringLiteral("pert")},
                      FigureKind::Quantity);
    // Output is summed per product before the join; joining time_jazb directly would repeat a
    // formulation line for each centre of its product. The left join keeps lines whose product has
    // no budget row, with output 0. Both kinds of component are listed. For output 100, quantity 2
    // and waste 0.5 the totals are 200, 50 and 250.
    OpenQuery(view, db,
              QStringLiteral(
                  "SELECT m.code, m.name, m.code_mahsool, COALESCE(t.tolid, 0) AS tolid, m.meghdar, m.pert, "
                  "COALESCE(t.tolid, 0) * COALESCE(m.meghdar, 0) AS masraf_estandard, "
                  "COALESCE(t.tolid, 0) * COALESCE(m.pert, 0) AS pert_estandard, "
                  "COALESCE(t.tolid, 0) * COALESCE(m.meghdar, 0) + COALESCE(t.tolid, 0) * COALESCE(m.pert, 0) AS tot "
                  "FROM mavad_masrafi m LEFT JOIN (SELECT code, SUM(tolid) AS tolid FROM time_jazb "
                  "WHERE r_year = ? GROUP BY code) t ON t.code = m.code_mahsool "
                  "WHERE m.r_year = ? ORDER BY m.code, m.code_mahsool, m.line_no"),
              {year, year});
}

// An empty month stays null here, whereas openRange turns it into 0.
void openMonth(DataSet &rows, const QSqlDatabase &db, const QString &year, int position)
{
    OpenQuery(rows, db,
              QStringLiteral("SELECT r_year, code, markaz_hazineh, %1 AS meghdar").arg(column(position)) + RowsOf,
              {year.toInt()});
}

void openRange(DataSet &rows, const QSqlDatabase &db, const QString &year, int position, int count)
{
    const QList<CostMonths::Month> months = CostMonths::range(position, 1, count);
    if (months.isEmpty())
        throw std::out_of_range("consumption range");
    QStringList terms;
    for (const CostMonths::Month &m : months)
        terms << QStringLiteral("COALESCE(%1, 0)").arg(column(m.position));
    // The sum takes the same alias as the single month, so both views present the same fields.
    OpenQuery(rows, db,
              QStringLiteral("SELECT r_year, code, markaz_hazineh, %1 AS meghdar").arg(terms.join(QLatin1Char('+'))) +
                  RowsOf,
              {year.toInt()});
}

// The column and the quantity are resolved before any SQL runs, so a bad position or an unreadable
// figure writes nothing. The old key decides the path: both parts empty means insert, anything
// else means update.
void post(const QSqlDatabase &db, const QString &year, int position, const Key &old, const Key &row,
          const QString &quantityText)
{
    const QString c = column(position);
    const std::optional<Quantity> typed = Figures::optionalQuantity(quantityText, BudgetText::Consumed);
    // A typed null clears the cell, which differs from storing a zero.
    const QVariant quantity = typed ? typed->toDb() : QVariant(QMetaType(QMetaType::Double));
    if (old.material.isEmpty() && old.centre.isEmpty())
        Db::exec(
            db,
            QStringLiteral(
                "INSERT INTO masrafi_mavad_dar_markaze_hazineh (r_year, code, markaz_hazineh, %1) VALUES (?, ?, ?, ?)")
                .arg(c),
            {year.toInt(), row.material, row.centre, quantity});
    else
        Db::exec(db,
                 QStringLiteral("UPDATE masrafi_mavad_dar_markaze_hazineh SET code = ?, markaz_hazineh = ?, %1 = ? "
                                "WHERE r_year = ? AND code = ? AND markaz_hazineh = ?")
                     .arg(c),
                 {row.material, row.centre, quantity, year.toInt(), old.material, old.centre});
}

// Deletes the row with the quantities of all its months, not just the month on view.
void remove(const QSqlDatabase &db, const QString &year, const Key &row)
{
    Db::exec(db,
             QStringLiteral(
                 "DELETE FROM masrafi_mavad_dar_markaze_hazineh WHERE r_year = ? AND code = ? AND markaz_hazineh = ?"),
             {year.toInt(), row.material, row.centre});
}

} // namespace MaterialConsumption
