/*
 * Reads and edits the sales figures of time_jazb with SQL whose columns depend on the mode.
 * Opening gives the year's, a month's or a range's figures the same four column names, so a list
 * can show them all alike. Posting goes the other way for a single cell: it picks the stored
 * column, reads the typed text and updates one row. Column names are placed in the statement text
 * because a placeholder can only stand for a value; the year, the keys and the figures are bound.
 */
#include "SalesBudget.h"

#include "BudgetTexts.h"
#include "CostMonths.h"
#include "DataSet.h"
#include "Figures.h"
#include "QueryExec.h"
#include "db/Database.h"
#include "ui/MessageService.h"

#include <stdexcept>

namespace SalesBudget {

namespace {

// Throws when there is no column for the position, so that an empty name never reaches the SQL,
// where it would leave a bare "t." behind.
QString monthly(const QString &family, int position)
{
    QString c = CostMonths::column(family, position);
    if (c.isEmpty())
        throw std::out_of_range("sales position");
    return c;
}

// The opening stock at a position: the year's opening plus the output less
// the sales of the positions before it.
QString openingAt(int position)
{
    // With an opening of 100, outputs of 40 and 50 and sales of 30 and 45, position 3 gives 100 +
    // 40 + 50 - 30 - 45 = 115. At position 1 neither loop runs and the year's opening stands
    // alone. Each term has its own COALESCE because a single NULL would turn the whole sum into
    // NULL.
    QString expr = QStringLiteral("COALESCE(t.mojodi_aval_doreh, 0)");
    for (int i = 1; i < position; ++i)
        expr += QStringLiteral(" + COALESCE(t.%1, 0)").arg(monthly(QStringLiteral("tolid"), i));
    for (int i = 1; i < position; ++i)
        expr += QStringLiteral(" - COALESCE(t.%1, 0)").arg(monthly(QStringLiteral("sa"), i));
    return expr;
}

// Position 4 with count 3 adds the columns of positions 4, 5 and 6. A count below 1 would give an
// empty expression, which is why open checks the count first.
QString sumOver(const QString &family, int position, int count)
{
    QStringList terms;
    for (int i = position; i < position + count; ++i)
        terms << QStringLiteral("COALESCE(t.%1, 0)").arg(monthly(family, i));
    return terms.join(QStringLiteral(" + "));
}

} // namespace

void open(DataSet &rows, const QSqlDatabase &db, const QString &year, Mode mode, int position, int count)
{
    QString figures;
    switch (mode) {
    case Mode::Budget:
        figures = QStringLiteral("t.mojodi_aval_doreh, t.tolid, t.frosh_pishbini_shodeh, t.price_sale");
        break;
    // The four texts go into one arg call, which fills the markers in a single pass. Output, sales
    // and value are taken as stored, so an empty month stays NULL here, while a range counts it as
    // 0.
    case Mode::Month:
        figures =
            QStringLiteral("%1 AS mojodi_aval_doreh, t.%2 AS tolid, t.%3 AS frosh_pishbini_shodeh, t.%4 AS price_sale")
                .arg(openingAt(position), monthly(QStringLiteral("tolid"), position),
                     monthly(QStringLiteral("sa"), position), monthly(QStringLiteral("ps"), position));
        break;
    case Mode::Range:
        // The last month of the range may be 12 at most: position 10 with count 3 ends at 12 and
        // passes, position 11 with count 3 would end at 13 and throws.
        if (count < 1 || position + count - 1 > 12)
            throw std::out_of_range("sales range");
        figures =
            QStringLiteral("%1 AS mojodi_aval_doreh, %2 AS tolid, %3 AS frosh_pishbini_shodeh, %4 AS price_sale")
                .arg(openingAt(position), sumOver(QStringLiteral("tolid"), position, count),
                     sumOver(QStringLiteral("sa"), position, count), sumOver(QStringLiteral("ps"), position, count));
        break;
    }
    rows.setMoneyFields({QStringLiteral("price_sale")});
    // Fills the unit's name from its code. The units are read once into a hash for the whole list,
    // not once per row; a NULL unit or a code missing from vahed gives an empty name.
    rows.setCalculatedFields({QStringLiteral("sharh_vahed")}, [](DataSet &ds) {
        if (ds.rowCount() == 0)
            return;
        QHash<qint64, QString> units;
        QSqlQuery u = Db::exec(ds.database(), QStringLiteral("SELECT code, name FROM vahed"));
        while (u.next())
            units.insert(Db::toInt64(u.value(0)), u.value(1).toString());
        for (int row = 0; row < ds.rowCount(); ++row) {
            const QVariant unit = ds.value(row, QStringLiteral("vahed"));
            ds.setValue(row, QStringLiteral("sharh_vahed"), unit.isNull() ? QString() : units.value(Db::toInt64(unit)));
        }
    });
    // The condition names the year's own columns through t, not the aliases of the same name, so a
    // month or a range lists the same rows as the year does, even where its own figures are 0.
    OpenQuery(rows, db,
              QStringLiteral("SELECT t.code, t.name, t.vahed, t.markaz_hazineh, ") + figures +
                  QStringLiteral(" FROM time_jazb t WHERE t.r_year = ? AND COALESCE(t.tolid, 0) + "
                                 "COALESCE(t.mojodi_aval_doreh, 0) > 0 ORDER BY t.olaviat, t.code, t.markaz_hazineh"),
              {year});
}

void post(const QSqlDatabase &db, const QString &year, Mode mode, int position, const QString &product,
          const QString &centre, Field field, const QString &text)
{
    // The column is settled before the text is read, so a figure that cannot be stored throws
    // before any parsing or writing.
    QString column;
    if (mode == Mode::Budget)
        column = field == Field::Opening ? QStringLiteral("mojodi_aval_doreh")
            : field == Field::Sales      ? QStringLiteral("frosh_pishbini_shodeh")
                                         : QStringLiteral("price_sale");
    else if (mode == Mode::Month && field != Field::Opening)
        column = monthly(field == Field::Sales ? QStringLiteral("sa") : QStringLiteral("ps"), position);
    else
        throw std::logic_error("a computed sales figure is not stored");
    // Starts as a typed NULL, which is what gets written when the text holds no figure; clearing a
    // cell therefore clears the column. Values are whole numbers, quantities are doubles.
    QVariant value =
        field == Field::Value ? QVariant(QMetaType(QMetaType::LongLong)) : QVariant(QMetaType(QMetaType::Double));
    if (field == Field::Value) {
        if (const std::optional<Money> amount = Figures::optionalAmount(text, BudgetText::RialValue))
            value = amount->toDb();
    } else {
        const QString caption = field == Field::Opening ? BudgetText::OpeningStock
            : mode == Mode::Budget                      ? BudgetText::ForecastSales
                                                        : BudgetText::MonthSales;
        if (const std::optional<Quantity> q = Figures::optionalQuantity(text, caption))
            value = q->toDb();
    }
    // The centre is part of the key: without it, an edit would change the product's rows in every
    // centre.
    Db::exec(
        db,
        QStringLiteral("UPDATE time_jazb SET %1 = ? WHERE r_year = ? AND code = ? AND markaz_hazineh = ?").arg(column),
        {value, year, product, centre});
}

} // namespace SalesBudget
