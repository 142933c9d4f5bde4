/*
 * Builds one SQL statement whose column list depends on the data: the sending centres are read
 * first, then each becomes a computed column beside the fixed ones. The two public functions
 * differ only in the SQL expression they supply for the quantity of one j4 row; the shared open()
 * splices it into the statement, binds the values, sets the titles and opens the table. Column s1
 * belongs to the first sender, s2 to the second, so expressions, binds and titles must follow the
 * same list order.
 */
#include "RatioTable.h"

#include "CostReportTexts.h"
#include "DataSet.h"
#include "db/Database.h"

#include <QStringList>

namespace RatioTable {

namespace {

// `quantity` is the expression of one j4 row q; the sum is taken over the
// sender's rows whose absorber is the row's centre j.
void open(DataSet &table, const QSqlDatabase &db, const QString &year, const QString &quantity)
{
    QStringList senders;
    // Same ordering as the rows below, so senders run across in the order in which they run down.
    QSqlQuery s = Db::exec(db,
                           QStringLiteral("SELECT markaz_hazineh FROM j1 WHERE r_year = ? AND type_tashim <> 0 "
                                          "ORDER BY olaviat, markaz_hazineh"),
                           {year.toInt()});
    while (s.next())
        senders << s.value(0).toString();

    QString sql = QStringLiteral("SELECT j.olaviat, j.markaz_hazineh AS code, a.name, b.name AS mabna");
    QVariantList binds;
    for (int i = 0; i < senders.size(); ++i) {
        // The first arg() puts in the quantity expression, the second numbers the column. COALESCE
        // is outside the SUM because a sum over no rows is null, not 0.
        sql += QStringLiteral(", CASE WHEN j.markaz_hazineh = ? THEN 0 ELSE COALESCE((SELECT SUM(%1) FROM j4 q "
                              "WHERE q.r_year = j.r_year AND q.markaz_hazineh = ? "
                              "AND q.markaz_hazineh_jazb_konandeh = j.markaz_hazineh), 0) END AS s%2")
                   .arg(quantity)
                   .arg(i + 1);
        // Placeholders are positional: each column takes its sender twice, once for the own-row
        // test and once for the sum.
        binds << senders.at(i) << senders.at(i);
    }
    sql += QStringLiteral(
        " FROM j1 j LEFT JOIN accountent a ON a.r_year = ? AND a.code = CAST(j.markaz_hazineh AS INTEGER) "
        "LEFT JOIN mabnaye_tashim b ON b.code = j.type_tashim WHERE j.r_year = ? "
        "ORDER BY j.olaviat, j.markaz_hazineh");
    // These two follow the sender values because their placeholders come last in the text.
    // accountent is given the year as text, j1 as a number.
    binds << year << year.toInt();

    using namespace CostReportText;
    table.setTitle(QStringLiteral("olaviat"), Priority);
    table.setTitle(QStringLiteral("code"), UnitCode);
    table.setTitle(QStringLiteral("name"), UnitName);
    table.setTitle(QStringLiteral("mabna"), Basis);
    for (int i = 0; i < senders.size(); ++i)
        table.setTitle(QStringLiteral("s%1").arg(i + 1), senders.at(i));
    table.close();
    table.open(db, sql, binds);
}

} // namespace

void openForPeriod(DataSet &table, const QSqlDatabase &db, const QString &year, const QList<CostMonths::Month> &months)
{
    // Quantities are kept in ten-thousandths.
    QString sum;
    for (const CostMonths::Month &m : months) {
        const QString column = CostMonths::column(QStringLiteral("m"), m.position);
        // A month without a column is left out of the sum.
        if (column.isEmpty())
            continue;
        sum += (sum.isEmpty() ? QString() : QStringLiteral(" + ")) + QStringLiteral("COALESCE(q.%1, 0)").arg(column);
    }
    // With no usable month the statement still needs an expression, so every quantity becomes 0.
    if (sum.isEmpty())
        sum = QStringLiteral("0");
    // The cast comes before the division, so fractions survive: 12500 gives 1.25.
    open(table, db, year, QStringLiteral("CAST(%1 AS DOUBLE PRECISION) / 10000").arg(sum));
}

void openForYear(DataSet &table, const QSqlDatabase &db, const QString &year)
{
    // Rounds halves away from zero by integer division: 14999 gives 1, 15000 gives 2, -15000 gives
    // -2. Each row is rounded before the sum, so two rows of 4000 add up to 0, not 1.
    open(
        table, db, year,
        QStringLiteral("CASE WHEN q.meghdar >= 0 THEN (q.meghdar + 5000) / 10000 ELSE (q.meghdar - 5000) / 10000 END"));
}

} // namespace RatioTable
