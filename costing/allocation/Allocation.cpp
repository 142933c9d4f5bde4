/*
 * Spreads the cost of sending centres over the centres that absorb it, one sender after another,
 * and prepares the cost-price data that builds on the result. Each run takes a RunGuard, reads
 * senders, quantities and own costs, lets stepDown compute the rows in memory, stores them through
 * replaceRows in j3 (the actual side of the two-sided run in j33) and only then opens the views
 * the caller asked for. The commit comes last, so views and stored rows belong to one transaction.
 * Amounts are computed as raw integers, 10000 to the unit. Period prices are worked out apart, as
 * averages weighted by consumption.
 */
#include "Allocation.h"

#include "DataSet.h"
#include "QueryExec.h"
#include "db/Database.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>
#include <limits>

namespace Allocation {

namespace {

const QString TitleBasis = QStringLiteral("مبناي تسهيم");
// The fixed columns of the year's allocation table, as its grid is headed.
const QString TitleCode = QStringLiteral("کد واحد");
const QString TitleName = QStringLiteral("شرح واحد");
const QString TitleWages = QStringLiteral("دستمزد مستقيم");
const QString TitleOverhead = QStringLiteral("سربارمستقيم");
const QString TitleReceived = QStringLiteral("کل سربار خدماتي جذب شده");

// Actual takes the quantities of the chosen months, m1 to m12; Budget takes the year's quantity in
// meghdar and needs no months.
enum class Side { Actual, Budget };
// Decides in openTable the names of the fixed columns and whether a missing figure reads 0 or
// stays null.
enum class Layout { Period, YearBudgetPeriod, YearTable, TwoSided };

// ---- exact rounding of raw ten-thousandths ----------------------------------

qint64 roundAway(qint64 raw, int decimals) { return Money::fromRaw(raw).roundedHalfAwayFromZero(decimals).raw(); }

// The product of two raw values soon passes 64 bits: 10 million units times 10 billion is 1e11 x
// 1e14 = 1e25 in raw terms, while qint64 ends near 9.2e18.
__extension__ typedef __int128 Wide;

// q x T / Q on raw values, kept to four decimals half to even.
qint64 share(qint64 q, qint64 total, qint64 quantityTotal)
{
    // Without a positive total quantity there is nothing to divide by, so each receiver of that
    // sender gets 0.
    if (quantityTotal <= 0)
        return 0;
    const Wide num = static_cast<Wide>(q) * total;
    const Wide den = quantityTotal;
    Wide quot = num / den;
    const Wide rem = num % den;
    if (rem != 0) {
        const bool negative = (num < 0);
        // Integer division cuts towards zero and the remainder takes the sign of num, hence the
        // absolute value here and the signed step below. With Q = 10, a product of 25 leaves 2
        // rest 5, an exact half on an even 2, and stays 2; 35 leaves 3 rest 5 and goes to 4; -35
        // goes to -4.
        const Wide twice = (rem < 0 ? -rem : rem) * 2;
        if (twice > den || (twice == den && (quot % 2 != 0)))
            quot += negative ? -1 : 1;
    }
    // Checked while still wide, because narrowing first would silently change the value.
    if (quot > std::numeric_limits<qint64>::max() || quot < std::numeric_limits<qint64>::min())
        throw MoneyOverflow();
    return static_cast<qint64>(quot);
}

QString orderByPriority(const QString &alias)
{
    // Centres without a priority first, as the database of the original
    // installations ordered them; ties by code so that a run is repeatable.
    const QString p = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    // Gives only the sort terms: the caller writes ORDER BY in front and the tie-breaking code
    // behind. Alias "c" yields c.olaviat, an empty alias the bare column.
    return QStringLiteral("CASE WHEN %1olaviat IS NULL THEN 0 ELSE 1 END, %1olaviat").arg(p);
}

// The whole-unit rounding of a raw amount expression, half away from zero.
QString roundedSql(const QString &x)
{
    // Relies on integer division cutting towards zero: 15000 (1.5) becomes 20000 / 10000 * 10000 =
    // 20000, 14999 becomes 10000, and -15000 becomes -20000. The expression is inserted twice, so
    // it must not contain a bound "?". A null stays null and is skipped by SUM.
    return QStringLiteral("((%1) + CASE WHEN (%1) < 0 THEN -5000 ELSE 5000 END) / 10000 * 10000").arg(x);
}

QList<CostMonths::Month> monthsOf(CostMonths::Month first, int count)
{
    // A count of 0 or less is read as one month.
    return CostMonths::range(first.position, first.code, std::max(count, 1));
}

// ---- inputs ------------------------------------------------------------------

struct CentreFigures {
    // The step-down starts from this sum, while the two figures below only go to the table. They
    // can differ: two wage lines of 1.4 give own 2.8 but wages 1 + 1 = 2.
    Money own;      // exact
    QVariant wages; // rounded lines summed, null when none
    QVariant overhead;
};
using Figures = QHash<QString, CentreFigures>;

void addFigure(CentreFigures &f, const QVariant &type, qint64 exact, qint64 rounded)
{
    // Every cost type counts in own, even a null one; only types 1 and 2 go on to a column of
    // their own.
    f.own += Money::fromRaw(exact);
    if (type.isNull())
        return;
    const int t = static_cast<int>(Db::toInt64(type));
    if (t != 1 && t != 2)
        return;
    QVariant &cell = t == 1 ? f.wages : f.overhead;
    // The cell stays null until a first amount arrives, so a centre without such lines can be told
    // from one whose lines add up to 0.
    cell = QVariant::fromValue<qlonglong>(Db::addSums(cell.isNull() ? 0 : cell.toLongLong(), rounded));
}

/// The rows (centre, cost type, exact sum, sum of rounded amounts) of a
/// grouped query, added up per centre.
Figures readFigures(const QSqlDatabase &db, const QString &sql, const QVariantList &binds)
{
    Figures out;
    try {
        QSqlQuery q = Db::exec(db, sql, binds);
        while (q.next())
            addFigure(out[q.value(0).toString()], q.value(1), Db::toInt64(q.value(2)), Db::toInt64(q.value(3)));
    } catch (const DbError &e) {
        Db::rethrowSumOverflow(e);
    }
    return out;
}

/// One grouped query: every centre's actual own cost in the months, with
/// its wages and overhead of lines rounded one by one.
Figures actualFigures(const QSqlDatabase &db, const QString &year, const QList<CostMonths::Month> &months)
{
    QStringList marks;
    // The values follow the marks in the SQL: the year as text for mas_doc, the year as a number
    // for j1, then one value a month. The tables keep r_year in these two forms, so each query has
    // to bind the form its table uses.
    QVariantList binds{year, year.toInt()};
    for (const CostMonths::Month &m : months) {
        marks << QStringLiteral("?");
        // Padded to two digits to match what substr cuts out of the date: code 3 is compared as
        // "03".
        binds << QStringLiteral("%1").arg(m.code, 2, 10, QLatin1Char('0'));
    }
    // Each side is made 0 when null, since one null would turn the whole difference null and SUM
    // would drop the line.
    const QString x = QStringLiteral("COALESCE(d.bedehkar, 0) - COALESCE(d.bestankar, 0)");
    // A line belongs to the month of its r_date, or of its date_eslah as soon as sanad_eslah is
    // filled in. Lines of type_sanad 98 and 99 are left out, and so are accounts whose
    // type_hazineh is neither 1 nor 2. Grouping by centre and type gives up to two rows a centre,
    // which readFigures adds together.
    const QString sql =
        QStringLiteral("SELECT d.tafsily, m.type_hazineh, SUM(%1), SUM(%2) "
                       "FROM mas_doc d JOIN moein m ON m.r_year = d.r_year AND m.code = d.moein "
                       "WHERE d.r_year = ? AND d.tafsily IN (SELECT markaz_hazineh FROM j1 WHERE r_year = ?) "
                       "AND d.type_sanad <> 98 AND d.type_sanad <> 99 AND m.type_hazineh IN (1, 2) "
                       "AND (CASE WHEN d.sanad_eslah IS NULL THEN substr(d.r_date, 6, 2) "
                       "ELSE substr(d.date_eslah, 6, 2) END) IN (%3) "
                       "GROUP BY d.tafsily, m.type_hazineh")
            .arg(x, roundedSql(x), marks.join(QLatin1String(", ")));
    return readFigures(db, sql, binds);
}

/// One grouped query: every centre's approved budget on the accounts of its
/// own type, with the wages and overhead of amounts rounded one by one.
Figures budgetFigures(const QSqlDatabase &db, const QString &year)
{
    // A budget row counts only if its account has the type_moein that j1 gives the centre; others
    // drop out at the join. Unlike the actual side there is no filter on type_hazineh, so other
    // types still count in own. The first mark is moein's year as text, the second bodjeh_tolid's
    // as a number.
    const QString sql =
        QStringLiteral("SELECT b.markaz_hazineh, m.type_hazineh, SUM(COALESCE(b.mosavab, 0)), SUM(%1) "
                       "FROM bodjeh_tolid b JOIN j1 c ON c.r_year = b.r_year AND c.markaz_hazineh = b.markaz_hazineh "
                       "JOIN moein m ON m.r_year = ? AND m.code = b.code AND m.type_moein = c.type_moein "
                       "WHERE b.r_year = ? GROUP BY b.markaz_hazineh, m.type_hazineh")
            .arg(roundedSql(QStringLiteral("COALESCE(b.mosavab, 0)")));
    return readFigures(db, sql, {year, year.toInt()});
}

QStringList sendersOf(const QSqlDatabase &db, const QString &year)
{
    // The order of this list is the order in which stepDown closes the centres, so it affects the
    // amounts and not just the display. A centre whose type_tashim is 0 or null is no sender, as
    // null <> 0 is not true in SQL.
    QStringList out;
    QSqlQuery q =
        Db::exec(db,
                 QStringLiteral("SELECT markaz_hazineh FROM j1 WHERE r_year = ? AND type_tashim <> 0 ORDER BY ") +
                     orderByPriority({}) + QStringLiteral(", markaz_hazineh"),
                 {year.toInt()});
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// One j4 row of a sender. m[0] holds column m1, so a month position is always lowered by one
// before it is used as an index; null quantities arrive here as 0.
struct Quantity {
    QString absorber;
    qint64 meghdar = 0;
    qint64 m[12] = {};
};
using Quantities = QHash<QString, QList<Quantity>>;

Quantities quantitiesOf(const QSqlDatabase &db, const QString &year)
{
    // The whole year is read at once and grouped by sender, which spares a query per sender. The
    // sort fixes the order of the absorbers in each list, and with it the order of the rows
    // stepDown produces.
    Quantities out;
    QSqlQuery q =
        Db::exec(db,
                 QStringLiteral("SELECT markaz_hazineh, markaz_hazineh_jazb_konandeh, meghdar, m1, m2, m3, m4, m5, "
                                "m6, m7, m8, m9, m10, m11, m12 FROM j4 WHERE r_year = ? "
                                "ORDER BY markaz_hazineh, ") +
                     orderByPriority({}) + QStringLiteral(", markaz_hazineh_jazb_konandeh"),
                 {year.toInt()});
    while (q.next()) {
        Quantity row;
        row.absorber = q.value(1).toString();
        row.meghdar = q.value(2).isNull() ? 0 : Db::toInt64(q.value(2));
        // The first three selected fields are sender, absorber and meghdar, so m1 is field 3. Keep
        // the select list and these indexes in step.
        for (int k = 0; k < 12; ++k)
            row.m[k] = q.value(3 + k).isNull() ? 0 : Db::toInt64(q.value(3 + k));
        out[q.value(0).toString()].append(row);
    }
    return out;
}

// ---- the step-down -----------------------------------------------------------

struct SideSpec {
    Side side = Side::Actual;
    QList<CostMonths::Month> months; // actual side
    int decimals = 0;                // of T's rows and Q's month sums
};

qint64 quantityOf(const Quantity &row, const SideSpec &spec)
{
    // The budget side ignores the months altogether. On the actual side each position must lie
    // between 1 and 12, which CostMonths::range caps at the top only.
    if (spec.side == Side::Budget)
        return row.meghdar;
    qint64 q = 0;
    for (const CostMonths::Month &m : spec.months)
        q += row.m[m.position - 1];
    return q;
}

qint64 quantityTotal(const QList<Quantity> &rows, const SideSpec &spec)
{
    if (spec.side == Side::Budget) {
        qint64 sum = 0;
        for (const Quantity &r : rows)
            sum += r.meghdar;
        return roundAway(sum, 0);
    }
    // Each month's sum is rounded before it is added. Two months of 1.4 at 0 decimals make 1 + 1 =
    // 2, where rounding the sum of 2.8 would make 3. This total is the divisor of every share, so
    // moving the rounding changes the allocated amounts.
    qint64 total = 0;
    for (const CostMonths::Month &m : spec.months) {
        qint64 sum = 0;
        for (const Quantity &r : rows)
            sum += r.m[m.position - 1];
        total += roundAway(sum, spec.decimals);
    }
    return total;
}

// Each sender first gets a row for its own cost, then passes on all it has gathered. Say A owns
// 100 and sends to B and C by quantities 1 and 3, and B owns 50. A gives B 100 x 1 / 4 = 25 and C
// 75; B then spreads 50 + 25 = 75. An amount sent to a centre already handled is recorded but not
// passed on again, so absorbers have to come later in the list. Own costs of centres that send
// nothing make no row.
QList<Row> stepDown(const QStringList &senders, const Quantities &quantities, const Figures &figures,
                    const SideSpec &spec, const std::function<void(int)> &onSender)
{
    QList<Row> rows;
    QHash<QString, qint64> received; // per receiver: its rows, each rounded, added
    for (int i = 0; i < senders.size(); ++i) {
        const QString &c = senders.at(i);
        if (onSender)
            onSender(i + 1);
        const Money own = figures.value(c).own;
        rows.append({c, c, own});
        // The row keeps the exact amount while the running sum takes the rounded one: at 0
        // decimals an own cost of 10.6 is stored as 10.6 but spread as 11.
        received[c] = Db::addSums(received.value(c), roundAway(own.raw(), spec.decimals));
        const QList<Quantity> mine = quantities.value(c);
        const qint64 total = quantityTotal(mine, spec);
        // Copied once, after the own cost is in and before any share is given, so that all shares
        // of this sender are taken from the same sum.
        const qint64 t = received.value(c);
        for (const Quantity &r : mine) {
            const Money amount = Money::fromRaw(share(quantityOf(r, spec), t, total));
            rows.append({r.absorber, c, amount});
            received[r.absorber] = Db::addSums(received.value(r.absorber), roundAway(amount.raw(), spec.decimals));
        }
    }
    return rows;
}

// Clears the year's rows before writing the new ones, so a repeated run does not add to the old
// result, and an empty list leaves the year empty. Both steps rely on the transaction of the
// calling run.
void replaceRows(const QSqlDatabase &db, const QString &table, const QString &year, const QList<Row> &rows)
{
    // table is "j3" or "j33", never typed
    Db::exec(db, QStringLiteral("DELETE FROM %1 WHERE r_year = ?").arg(table), {year.toInt()});
    Db::BulkWriter w(db, table,
                     {QStringLiteral("r_year"), QStringLiteral("markaz_hazineh"),
                      QStringLiteral("markaz_hazineh_ersal_konandeh"), QStringLiteral("mablag")});
    for (const Row &r : rows)
        w.add({year.toInt(), r.receiver, r.sender, r.amount.toDb()});
    w.finish();
}

// ---- the allocation table ----------------------------------------------------

QHash<qint64, QString> centreNames(const QSqlDatabase &db, const QString &year)
{
    // Keyed by number because centre codes are text elsewhere: "0012" and "12" find the same name.
    // If a code occurs twice, the row read last gives the name.
    QHash<qint64, QString> out;
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT code, name FROM accountent WHERE r_year = ?"), {year});
    while (q.next())
        out.insert(Db::toInt64(q.value(0)), q.value(1).toString());
    return out;
}

// A sender's code becomes a quoted column name in openTable, where it cannot be bound as a value.
// One to five ASCII digits pass; an empty text, "12a" and Persian digits do not.
bool isCode(const QString &code)
{
    if (code.isEmpty() || code.size() > 5)
        return false;
    return std::all_of(code.begin(), code.end(), [](QChar ch) { return ch >= u'0' && ch <= u'9'; });
}

// Builds one statement with a row for each centre of the year. j1 is joined on the left to the
// bound figures, the name of the basis and a pivot of the source table, so a centre that received
// nothing still appears. The rows must already be in the source table when this is called.
void openTable(DataSet &table, const QSqlDatabase &db, const QString &year, const QString &source, Layout layout,
               const QStringList &senders, const Figures &figures, bool log)
{
    // Only these two layouts turn missing wages, overhead and sender amounts into 0; the others
    // leave them null. The received total is 0 instead of null in every layout.
    const bool zeros = layout == Layout::YearBudgetPeriod || layout == Layout::YearTable;
    const auto cell = [zeros](const QString &e) { return zeros ? QStringLiteral("COALESCE(%1, 0)").arg(e) : e; };

    // The centres' fixed figures, bound row by row.
    const QHash<qint64, QString> names = centreNames(db, year);
    QVariantList binds;
    QStringList values;
    {
        QSqlQuery q = Db::exec(db, QStringLiteral("SELECT markaz_hazineh FROM j1 WHERE r_year = ?"), {year.toInt()});
        while (q.next()) {
            const QString code = q.value(0).toString();
            const CentreFigures f = figures.value(code);
            // The casts fix the types of the four columns, which a bare parameter or a column of
            // nulls would leave open.
            values << QStringLiteral("(CAST(? AS VARCHAR(5)), CAST(? AS VARCHAR(100)), CAST(? AS BIGINT), "
                                     "CAST(? AS BIGINT))");
            binds << code << names.value(code.toLongLong()) << f.wages << f.overhead;
        }
    }
    // VALUES needs at least one row, so a year without centres uses a select of the same four
    // typed columns that returns nothing. column1 to column4 are the names PostgreSQL gives the
    // columns of a VALUES list.
    const QString fixed = values.isEmpty()
        ? QStringLiteral("SELECT CAST(NULL AS VARCHAR(5)) AS fc, CAST(NULL AS VARCHAR(100)) AS fn, "
                         "CAST(NULL AS BIGINT) AS fw, CAST(NULL AS BIGINT) AS fo FROM j1 WHERE 1 = 0")
        : QStringLiteral("SELECT column1 AS fc, column2 AS fn, column3 AS fw, column4 AS fo FROM (VALUES %1) v")
              .arg(values.join(QLatin1String(", ")));

    // A column a sender: what each receiver got from it. What a centre
    // sends itself is left out once, by the grouped reading's condition,
    // not tested again in every column.
    QStringList senderCols;
    QStringList pivot;
    QVariantList pivotBinds;
    for (const QString &s : senders) {
        if (!isCode(s))
            continue; // a centre code is digits; anything else cannot be a column
        // The conditional sum gathers what one sender gave to each receiver. The inner name
        // carries an "s", so sender 12 is s12 in the pivot and plain 12 in the finished table.
        pivot << QStringLiteral("CAST(SUM(%1) FILTER (WHERE markaz_hazineh_ersal_konandeh = ?) AS BIGINT) AS \"s%2\"")
                     .arg(roundedSql(QStringLiteral("mablag")), s);
        pivotBinds << s;
        senderCols << cell(QStringLiteral("s.\"s%1\"").arg(s)) + QStringLiteral(" AS \"%1\"").arg(s);
    }
    // Rounds each amount before adding, as the sender columns do, so the total agrees with what is
    // shown: 10.4 and 20.4 show as 10 and 20 with a total of 30, not 31.
    pivot << QStringLiteral("CAST(SUM(%1) AS BIGINT) AS total").arg(roundedSql(QStringLiteral("mablag")));

    QStringList cols;
    QString wagesCol, overheadCol, totalCol;
    switch (layout) {
    case Layout::Period:
    case Layout::YearBudgetPeriod:
        // Mind the names here: the field markaz_hazineh holds the centre's name, and its code is
        // in the field code.
        cols << QStringLiteral("c.markaz_hazineh AS code") << QStringLiteral("f.fn AS markaz_hazineh");
        wagesCol = QStringLiteral("dastmozd_mostaghim");
        overheadCol = QStringLiteral("sarbar_mostaghim");
        totalCol = QStringLiteral("sarbar_kadamati");
        break;
    case Layout::YearTable:
        cols << QStringLiteral("c.olaviat AS \"رديف\"") << QStringLiteral("c.markaz_hazineh AS \"%1\"").arg(TitleCode)
             << QStringLiteral("f.fn AS \"%1\"").arg(TitleName);
        wagesCol = TitleWages;
        overheadCol = TitleOverhead;
        totalCol = TitleReceived;
        break;
    case Layout::TwoSided:
        cols << QStringLiteral("c.markaz_hazineh AS \"%1\"").arg(TitleCode)
             << QStringLiteral("f.fn AS \"%1\"").arg(TitleName);
        wagesCol = TitleWages;
        overheadCol = TitleOverhead;
        totalCol = QStringLiteral("جمع کل سربار خدماتي");
        break;
    }
    cols << cell(QStringLiteral("f.fw")) + QStringLiteral(" AS \"%1\"").arg(wagesCol)
         << cell(QStringLiteral("f.fo")) + QStringLiteral(" AS \"%1\"").arg(overheadCol)
         << QStringLiteral("b.name AS \"%1\"").arg(TitleBasis);
    cols << senderCols;
    cols << QStringLiteral("COALESCE(s.total, 0) AS \"%1\"").arg(totalCol);

    const QString sql =
        QStringLiteral("SELECT %1 FROM j1 c LEFT JOIN (%2) f ON f.fc = c.markaz_hazineh "
                       "LEFT JOIN mabnaye_tashim b ON b.code = c.type_tashim "
                       "LEFT JOIN (SELECT markaz_hazineh AS rc, %3 FROM %4 WHERE r_year = ? AND markaz_hazineh <> "
                       "markaz_hazineh_ersal_konandeh GROUP BY markaz_hazineh) s "
                       "ON s.rc = c.markaz_hazineh WHERE c.r_year = ? ORDER BY %5, c.markaz_hazineh")
            .arg(cols.join(QLatin1String(", ")), fixed, pivot.join(QLatin1String(", ")), source,
                 orderByPriority(QStringLiteral("c")));
    // The values have to follow the marks through the finished text: the VALUES rows first, then a
    // code for each pivot column, the source table's year and last j1's year. Moving a join in the
    // SQL means moving its values here.
    QVariantList all = binds;
    all << pivotBinds << year.toInt() << year.toInt();

    QStringList money{wagesCol, overheadCol, totalCol};
    money << senders;
    table.setMoneyFields(money);
    // The period and year-budget tables keep the field names the cost price
    // reads them by; their grid is headed as the year's table is.
    if (layout == Layout::Period || layout == Layout::YearBudgetPeriod) {
        table.setTitle(QStringLiteral("code"), TitleCode);
        table.setTitle(QStringLiteral("markaz_hazineh"), TitleName);
        table.setTitle(wagesCol, TitleWages);
        table.setTitle(overheadCol, TitleOverhead);
        table.setTitle(totalCol, TitleReceived);
    }
    if (log)
        OpenQuery(table, db, sql, all);
    else
        table.open(db, sql, all);
}

// ---- cost-price inputs -------------------------------------------------------

QString sumOf(const QString &family, const QList<CostMonths::Month> &months)
{
    // For "time" and positions 3 and 4 this gives "(COALESCE(time3, 0) + COALESCE(time4, 0))". The
    // list must hold at least one month, or the brackets stay empty and the SQL is invalid.
    QStringList terms;
    for (const CostMonths::Month &m : months)
        terms << QStringLiteral("COALESCE(%1, 0)").arg(CostMonths::column(family, m.position));
    return QStringLiteral("(") + terms.join(QLatin1String(" + ")) + QStringLiteral(")");
}

const QString ProductTail = QStringLiteral(
    "time_unit, fi, vahed, mojodi_aval_doreh, frosh_pishbini_shodeh, price_sale, olaviat, moein_flow_work, moein_anbar_qty");

QString productOrder()
{
    // Begins with a space because it is appended directly to a WHERE clause.
    return QStringLiteral(" ORDER BY ") + orderByPriority({}) + QStringLiteral(", code, markaz_hazineh");
}

void openPeriodProducts(DataSet &products, const QSqlDatabase &db, const QString &year,
                        const QList<CostMonths::Month> &months)
{
    // The months' sums are handed out under the names time_bodjeh and tolid, the same fields the
    // one-month query gives, so a reader need not know which run filled the view. Products without
    // output in the period are left out.
    const QString time = sumOf(QStringLiteral("time"), months);
    const QString output = sumOf(QStringLiteral("tolid"), months);
    OpenQuery(products, db,
              QStringLiteral("SELECT r_year, code, name, markaz_hazineh, %1 AS time_bodjeh, %2 AS tolid, %3 "
                             "FROM time_jazb WHERE r_year = ? AND %2 <> 0")
                      .arg(time, output, ProductTail) +
                  productOrder(),
              {year});
}

void openMonthProducts(DataSet &products, const QSqlDatabase &db, const QString &year, CostMonths::Month month)
{
    // Takes the month's columns as they are, without COALESCE: a null output fails the <> 0 test
    // and drops the product, while a null time is passed on as null.
    const QString time = CostMonths::column(QStringLiteral("time"), month.position);
    const QString output = CostMonths::column(QStringLiteral("tolid"), month.position);
    OpenQuery(products, db,
              QStringLiteral("SELECT r_year, code, name, markaz_hazineh, %1 AS time_bodjeh, %2 AS tolid, %3 "
                             "FROM time_jazb WHERE r_year = ? AND %2 <> 0")
                      .arg(time, output, ProductTail) +
                  productOrder(),
              {year});
}

void openMaterials(DataSet &materials, const QSqlDatabase &db, const QString &year, const QString &priceExpr)
{
    // priceExpr is written into the statement, so it must be a column name or expression built in
    // code; the result is always called price.
    OpenQuery(materials, db,
              QStringLiteral("SELECT r_year, code, name, vahed, %1 AS price, moein_flow_work, moein_anbar_qty "
                             "FROM bodjeh_mavad WHERE r_year = ? ORDER BY code")
                  .arg(priceExpr),
              {year});
}

void setPrices(DataSet &materials, const QString &field, const QHash<QString, Money> &prices)
{
    // A code that is missing from prices gets 0, the value of an empty Money, and so loses the
    // price it was read with.
    for (int row = 0; row < materials.rowCount(); ++row)
        materials.setValue(row, field,
                           QVariant::fromValue<qlonglong>(
                               prices.value(materials.value(row, QStringLiteral("code")).toString()).raw()));
}

void openKinds(DataSet &kinds, const QSqlDatabase &db)
{
    OpenQuery(kinds, db, QStringLiteral("SELECT * FROM type_kala ORDER BY code"));
}

/// The formulation's raw materials priced by `priceExpr` of their budget
/// row (b.price, COALESCE(b.fiN, 0)) with its unit, and the semi-finished
/// components given the unit of their production-budget row (the row of
/// the lowest priority, then the lowest centre code, when a component is
/// budgeted in several centres).
void updateFormulation(const QSqlDatabase &db, const QString &year, const QString &priceExpr)
{
    // A material without a budget row gets a null price and unit, because the subquery finds
    // nothing. That holds for COALESCE(b.fi3, 0) too: the 0 only replaces an empty price in a row
    // that exists.
    Db::exec(db,
             QStringLiteral("UPDATE mavad_masrafi SET "
                            "fi = (SELECT %1 FROM bodjeh_mavad b WHERE b.r_year = mavad_masrafi.r_year AND "
                            "b.code = mavad_masrafi.code), "
                            "vahed = (SELECT b.vahed FROM bodjeh_mavad b WHERE b.r_year = mavad_masrafi.r_year AND "
                            "b.code = mavad_masrafi.code) "
                            "WHERE r_year = ? AND type_kala = '1'")
                 .arg(priceExpr),
             {year});
    // Components without a priority come last here, the reverse of orderByPriority, so a row with
    // a priority wins the LIMIT 1.
    Db::exec(db,
             QStringLiteral("UPDATE mavad_masrafi SET vahed = (SELECT t.vahed FROM time_jazb t WHERE "
                            "t.r_year = mavad_masrafi.r_year AND t.code = mavad_masrafi.code ORDER BY "
                            "CASE WHEN t.olaviat IS NULL THEN 1 ELSE 0 END, t.olaviat, t.markaz_hazineh LIMIT 1) "
                            "WHERE r_year = ? AND type_kala = '0'"),
             {year});
}

// Held as a local variable for the length of a run. The year is part of the lock's name, so runs
// of different years do not wait for each other.
struct RunGuard {
    explicit RunGuard(const QSqlDatabase &db, const QString &year)
        : tx(db),
          // PostgreSQL: a run's readings are of a few thousand rows each,
          // which one process reads sooner than it starts parallel workers.
          serial(db, {"max_parallel_workers_per_gather = 0"})
    {
        // one run of a year at a time, whatever the workstation
        tx.lockNumbering(QStringLiteral("allocation/") + year);
    }
    // Declared before serial on purpose: members are built in this order and destroyed in reverse,
    // so the settings live inside the transaction.
    TransactionGuard tx;
    PostgresSettings serial;
};

std::function<void(int)> reporter(const Progress &progress, int total)
{
    // Without a callback an empty function is returned, which stepDown tests before calling. With
    // one, the call comes as a sender is begun: the first of 8 reports 1 of 8.
    if (!progress)
        return {};
    return [progress, total](int done) { progress(done, total); };
}

/// The actual side of a period's run, inside its guard: the senders, the
/// step-down of the months' figures (rows and month sums to `decimals`)
/// into j3, and the table view.
void actualStepDown(Outcome &out, const QSqlDatabase &db, const QString &year, const QList<CostMonths::Month> &months,
                    int decimals, const Views &views, const Progress &progress)
{
    out.senders = sendersOf(db, year);
    const Figures figures = actualFigures(db, year, months);
    out.rows = stepDown(out.senders, quantitiesOf(db, year), figures, {Side::Actual, months, decimals},
                        reporter(progress, static_cast<int>(out.senders.size())));
    // Has to precede openTable, which reads the amounts back from j3 and not from out.rows.
    replaceRows(db, QStringLiteral("j3"), year, out.rows);
    if (views.table)
        openTable(*views.table, db, year, QStringLiteral("j3"), Layout::Period, out.senders, figures, true);
}

} // namespace

// ---- the runs ------------------------------------------------------------------

Outcome AllocateOverheadForPeriod(const QSqlDatabase &db, const QString &year, CostMonths::Month first, int count,
                                  const Views &views, const InRun &inRun, const Progress &progress)
{
    const QList<CostMonths::Month> months = monthsOf(first, count);
    RunGuard guard(db, year);
    Outcome out;
    actualStepDown(out, db, year, months, 0, views, progress);
    if (views.products)
        openPeriodProducts(*views.products, db, year, months);
    if (views.materials) {
        // Opened with the budget price first; setPrices then overwrites that field with the
        // average weighted by the months' consumption. A material whose first month has no
        // consumption counts that month with weight 1.
        openMaterials(*views.materials, db, year, QStringLiteral("price"));
        setPrices(*views.materials, QStringLiteral("price"),
                  periodPrices(db, year, first, count, EmptyFirstMonth::AsOneWhenEmpty));
    }
    if (views.kinds)
        openKinds(*views.kinds, db);
    // The formulation lines take the budget price, not the weighted one of the materials view.
    updateFormulation(db, year, QStringLiteral("b.price"));
    // Called after j3, the views and the formulation are done but before the commit, so the
    // callback works on this run's results, and an exception from it keeps the commit from being
    // reached.
    if (inRun)
        inRun(db);
    guard.tx.commit();
    return out;
}

Outcome AllocateOverheadBudgetAndActual(const QSqlDatabase &db, const QString &year, CostMonths::Month first, int count,
                                        const Views &views, const Progress &progress)
{
    const QList<CostMonths::Month> months = monthsOf(first, count);
    RunGuard guard(db, year);
    Outcome out;
    out.senders = sendersOf(db, year);
    // Read once and used by both sides: the budget pass takes meghdar, the actual pass the months'
    // columns.
    const Quantities quantities = quantitiesOf(db, year);
    const Figures budget = budgetFigures(db, year);
    const Figures actual = actualFigures(db, year, months);
    // The two sides read only their own table, so side by side comes to
    // one side after the other.
    out.rows = stepDown(out.senders, quantities, budget, {Side::Budget, {}, 0},
                        reporter(progress, static_cast<int>(out.senders.size())));
    // No progress is reported for this pass; the caller's count runs through the senders once,
    // during the budget pass.
    out.actual = stepDown(out.senders, quantities, actual, {Side::Actual, months, 0}, {});
    replaceRows(db, QStringLiteral("j3"), year, out.rows);
    replaceRows(db, QStringLiteral("j33"), year, out.actual);
    if (views.table)
        openTable(*views.table, db, year, QStringLiteral("j3"), Layout::TwoSided, out.senders, budget, false);
    if (views.actualTable)
        openTable(*views.actualTable, db, year, QStringLiteral("j33"), Layout::TwoSided, out.senders, actual, false);
    // Products without output are kept here, unlike in the other runs, which filter on tolid.
    if (views.products)
        OpenQuery(*views.products, db, QStringLiteral("SELECT * FROM time_jazb WHERE r_year = ?") + productOrder(),
                  {year});
    if (views.kinds)
        openKinds(*views.kinds, db);
    // Sets the year's time_bodjeh and tolid beside the months' sums as time_vagei and tolid_vegei,
    // so each row carries both sides of the comparison.
    if (views.comparisonProducts)
        OpenQuery(*views.comparisonProducts, db,
                  QStringLiteral("SELECT r_year, code, name, markaz_hazineh, time_bodjeh, %1 AS time_vagei, tolid, "
                                 "%2 AS tolid_vegei, time_unit, fi, vahed, mojodi_aval_doreh, frosh_pishbini_shodeh, "
                                 "price_sale, olaviat, fi_vagei FROM time_jazb WHERE r_year = ?")
                          .arg(sumOf(QStringLiteral("time"), months), sumOf(QStringLiteral("tolid"), months)) +
                      productOrder(),
                  {year});
    if (views.comparisonMaterials) {
        // price is selected twice so that price_vagei exists as a field; setPrices then fills it
        // with the period's weighted price while price keeps the budget figure.
        OpenQuery(*views.comparisonMaterials, db,
                  QStringLiteral("SELECT r_year, code, name, vahed, price, price AS price_vagei FROM bodjeh_mavad "
                                 "WHERE r_year = ? ORDER BY code"),
                  {year});
        setPrices(*views.comparisonMaterials, QStringLiteral("price_vagei"),
                  periodPrices(db, year, first, count, EmptyFirstMonth::AsOneWhenEmpty));
    }
    guard.tx.commit();
    return out;
}

Outcome AllocateOverheadForMonth(const QSqlDatabase &db, const QString &year, CostMonths::Month month,
                                 const Views &views, const Progress &progress)
{
    const QList<CostMonths::Month> months{month};
    const QString price = CostMonths::column(QStringLiteral("fi"), month.position);
    // column answers empty for a position outside 1 to 12. Stopping here, before the guard, means
    // no lock is taken and nothing is written.
    if (price.isEmpty())
        throw std::out_of_range("month position");
    RunGuard guard(db, year);
    Outcome out;
    // The month run carries amounts forward with two decimals where the period run uses whole
    // units: a received 10.456 is passed on as 10.46, not 10.
    actualStepDown(out, db, year, months, 2, views, progress);
    if (views.products)
        openMonthProducts(*views.products, db, year, month);
    if (views.materials)
        openMaterials(*views.materials, db, year, price);
    if (views.kinds)
        openKinds(*views.kinds, db);
    // An empty price of the month is stored as 0, so only materials without any budget row end up
    // null.
    updateFormulation(db, year, QStringLiteral("COALESCE(b.%1, 0)").arg(price));
    guard.tx.commit();
    return out;
}

Outcome AllocateOverheadForYearBudget(const QSqlDatabase &db, const QString &year, YearCommand command,
                                      const Views &views)
{
    RunGuard guard(db, year);
    Outcome out;
    out.senders = sendersOf(db, year);
    const Figures figures = budgetFigures(db, year);
    // The budget side needs no months: the year's quantities divide the year's approved amounts.
    out.rows = stepDown(out.senders, quantitiesOf(db, year), figures, {Side::Budget, {}, 0}, {});
    replaceRows(db, QStringLiteral("j3"), year, out.rows);
    if (views.table)
        openTable(*views.table, db, year, QStringLiteral("j3"),
                  command == YearCommand::AllocationTable ? Layout::YearTable : Layout::YearBudgetPeriod, out.senders,
                  figures, true);
    // The AllocationTable command ends with j3 and its table; only the cost price opens the other
    // views and rewrites the formulation.
    if (command == YearCommand::CostPrice) {
        if (views.products)
            OpenQuery(*views.products, db,
                      QStringLiteral("SELECT * FROM time_jazb WHERE r_year = ? AND tolid <> 0") + productOrder(),
                      {year});
        if (views.materials)
            OpenQuery(*views.materials, db, QStringLiteral("SELECT * FROM bodjeh_mavad WHERE r_year = ? ORDER BY code"),
                      {year});
        if (views.kinds)
            openKinds(*views.kinds, db);
        updateFormulation(db, year, QStringLiteral("b.price"));
    }
    guard.tx.commit();
    return out;
}

// ---- period prices -------------------------------------------------------------

QHash<QString, Money> periodPrices(const QSqlDatabase &db, const QString &year, CostMonths::Month first, int count,
                                   EmptyFirstMonth emptyFirst)
{
    // Averages the monthly prices fi by the consumption m of the same months. With prices 100 and
    // 130 and consumption 2 and 1 the result is (200 + 130) / 3 = 110.
    const QList<CostMonths::Month> months = monthsOf(first, count);
    QStringList sums;
    QStringList prices;
    for (const CostMonths::Month &m : months) {
        sums << QStringLiteral("SUM(%1)").arg(CostMonths::column(QStringLiteral("m"), m.position));
        prices << CostMonths::column(QStringLiteral("fi"), m.position);
    }
    struct Use {
        QVariantList months;
        // Tells a material without any consumption row from one whose sums are null;
        // AsOneWithoutRows depends on that difference.
        bool rows = false;
    };
    QHash<QString, Use> used;
    {
        QSqlQuery q = Db::exec(db,
                               QStringLiteral("SELECT code, %1 FROM masrafi_mavad_dar_markaze_hazineh WHERE r_year = ? "
                                              "GROUP BY code")
                                   .arg(sums.join(QLatin1String(", "))),
                               {year.toInt()});
        while (q.next()) {
            Use &u = used[q.value(0).toString()];
            u.rows = true;
            for (int i = 0; i < months.size(); ++i)
                u.months << q.value(1 + i);
        }
    }
    QHash<QString, Money> out;
    // The result has an entry for each code in bodjeh_mavad; consumption of a code not found there
    // is ignored.
    QSqlQuery q = Db::exec(
        db, QStringLiteral("SELECT code, %1 FROM bodjeh_mavad WHERE r_year = ?").arg(prices.join(QLatin1String(", "))),
        {year});
    while (q.next()) {
        const QString code = q.value(0).toString();
        const Use u = used.value(code);
        long double num = 0;
        long double den = 0;
        for (int i = 0; i < months.size(); ++i) {
            const QVariant v = u.rows ? u.months.at(i) : QVariant();
            double w = v.isNull() ? 0.0 : v.toDouble();
            // Only the first month can get the substitute weight. For a material never consumed,
            // AsOneWhenEmpty makes the first month's price the result, whereas AsZero leaves every
            // weight at 0 and the price too. AsOneWithoutRows does the same as the former, but not
            // for a material that has rows with an empty first month. A stored 0 is not null and
            // keeps its weight of 0.
            if (i == 0 && v.isNull()) {
                if (emptyFirst == EmptyFirstMonth::AsOneWhenEmpty ||
                    (emptyFirst == EmptyFirstMonth::AsOneWithoutRows && !u.rows))
                    w = 1.0;
            }
            const QVariant p = q.value(1 + i);
            // A missing price counts as 0 but its month still weighs in: 100 and null with
            // consumption 1 each average to 50.
            const qint64 price = p.isNull() ? 0 : Db::toInt64(p);
            num += static_cast<long double>(price) * w;
            den += w;
        }
        // A period whose consumption adds up to 0 has no weighted price: 0.
        const long double raw = den == 0 ? 0.0L : std::nearbyint(num / den);
        // Tested before the cast, since converting a floating value outside the range of qint64 is
        // undefined.
        if (raw > static_cast<long double>(std::numeric_limits<qint64>::max()) ||
            raw < static_cast<long double>(std::numeric_limits<qint64>::min()))
            throw MoneyOverflow();
        out.insert(code, Money::fromRaw(static_cast<qint64>(raw)));
    }
    return out;
}

void writePeriodPrices(const QSqlDatabase &db, const QString &year, CostMonths::Month first, int count)
{
    // AsZero gives a material without consumption the price 0. The prices are complete before the
    // transaction opens, so an overflow there leaves mavad_masrafi as it was.
    const QHash<QString, Money> prices = periodPrices(db, year, first, count, EmptyFirstMonth::AsZero);
    TransactionGuard tx(db);
    // A line whose material has no budget row gets an empty price.
    Db::exec(db, QStringLiteral("UPDATE mavad_masrafi SET fi = NULL WHERE r_year = ? AND type_kala = '1'"), {year});
    // One update for each budgeted material. After the clearing above, null means that there is no
    // budget row, and 0 can mean that no consumption was found to weigh by.
    for (auto it = prices.cbegin(); it != prices.cend(); ++it)
        Db::execCached(
            db, QStringLiteral("UPDATE mavad_masrafi SET fi = ? WHERE r_year = ? AND type_kala = '1' AND code = ?"),
            {it.value().toDb(), year, it.key()});
    tx.commit();
}

} // namespace Allocation
