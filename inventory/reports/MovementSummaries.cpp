/*
 * Turns grouped quantity sums of the inout table into report rows. The two summaries share one
 * path: base() builds the year and warehouse filter, a query limited to the ticked types fills
 * hashes keyed by item code, and pivot() declares the columns and writes the cells. Their rows
 * come from a second query without the type filter, so an item with no ticked lines still shows,
 * with blank cells. The salesman control skips pivot(): it fills two hashes, one per column, and
 * joins them to the item list of kala.
 */
#include "MovementSummaries.h"

#include "FigureFields.h"
#include "StockReportTexts.h"
#include "db/Database.h"
#include "ui/MessageService.h"

#include <QHash>
#include <QSqlQuery>
#include <tuple>

namespace MovementSummary {

namespace {

// Three values give "?, ?, ?". Zero gives an empty string and so an empty IN list, which is why
// the callers check that there are types before they build the condition.
QString placeholders(int n)
{
    QStringList p;
    for (int i = 0; i < n; ++i)
        p << QStringLiteral("?");
    return p.join(QStringLiteral(", "));
}

QVariantList typeBinds(const QList<int> &types)
{
    QVariantList v;
    for (int t : types)
        v << t;
    return v;
}

// The values in binds follow the order of the question marks in sql, so a condition and its values
// must be appended together.
struct Where {
    QString sql;
    QVariantList binds;
};

// Both date bounds are inclusive, and a bound that is blank after trimming adds no condition. With
// dated false the request's dates are ignored.
Where base(const Request &r, bool dated)
{
    Where w{QStringLiteral("r_year = ? AND anbar = ?"), {r.year, r.warehouse}};
    if (dated && !r.fromDate.trimmed().isEmpty()) {
        w.sql += QStringLiteral(" AND r_date >= ?");
        w.binds << r.fromDate.trimmed();
    }
    if (dated && !r.toDate.trimmed().isEmpty()) {
        w.sql += QStringLiteral(" AND r_date <= ?");
        w.binds << r.toDate.trimmed();
    }
    return w;
}

/// Fills the rows (distinct code and description) and the cells from the
/// sums of (code, column key) pairs.
void pivot(ReportRows &into, const QSqlDatabase &db, const Where &rowsWhere, const QStringList &keys,
           const QStringList &titles, const QString &keyPrefix, const QHash<qint64, QHash<QString, Quantity>> &sums,
           const QHash<qint64, Quantity> &totals)
{
    // the columns: the item, one quantity per key, the total
    ReportColumns::Declaration columns{{"code", "کد", FigureKind::Number}, {"sharh", "شرح کالا"}};
    // Fields are named by position, not by key, so account texts from the data never become field
    // names. Key i sits in column 2 + i, after code and description; the cell loop below relies on
    // this.
    for (int i = 0; i < keys.size(); ++i)
        columns.append({keyPrefix + QString::number(i), titles.at(i), FigureKind::Quantity, ReportColumns::Sums});
    columns.append({"total", "جمع کل", FigureKind::Quantity, ReportColumns::Sums});
    into.declare(columns);

    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT DISTINCT code, sharh FROM inout WHERE ") + rowsWhere.sql +
                               QStringLiteral(" ORDER BY code, sharh"),
                           rowsWhere.binds);
    into.beginAppend();
    while (q.next()) {
        const int r = into.appendRow();
        const qint64 code = Db::toInt64(q.value(0));
        into.setValue(r, 0, q.value(0).isNull() ? QVariant() : QVariant::fromValue<qlonglong>(code));
        into.setValue(r, 1, q.value(1));
        // A line without a code cannot be matched to the sums, so its row keeps only the
        // description.
        if (q.value(0).isNull())
            continue;
        // The sums are held by code alone: two rows with the same code and different descriptions
        // show the same figures.
        const auto row = sums.value(code);
        for (int i = 0; i < keys.size(); ++i) {
            // A missing pair leaves the cell unset, which keeps "no such lines" apart from a sum
            // that came to zero.
            auto it = row.find(keys.at(i));
            if (it != row.end())
                into.setValue(r, 2 + i, FigureFields::cell(*it));
        }
        auto t = totals.find(code);
        if (t != totals.end())
            into.setValue(r, 2 + int(keys.size()), FigureFields::cell(*t));
    }
    into.endAppend();
}

} // namespace

void byDetailAccount(ReportRows &into, const QSqlDatabase &db, const Request &request)
{
    // Kept without the type condition, because pivot() lists the rows from it; the sums use the
    // extended copy below.
    const Where rows = base(request, true);
    QStringList keys, titles;
    QHash<qint64, QHash<QString, Quantity>> sums;
    QHash<qint64, Quantity> totals;
    // Without ticked types no sum is read and no account column arises: the report then has code,
    // description and an empty total.
    if (!request.types.isEmpty()) {
        Where w = rows;
        w.sql += QStringLiteral(" AND type IN (") + placeholders(int(request.types.size())) + QLatin1Char(')');
        w.binds += typeBinds(request.types);
        // Keys are added in the order they are met, so ORDER BY tafsil is what puts the account
        // columns in order.
        QSqlQuery q = Db::exec(db,
                               QStringLiteral("SELECT code, tafsil, SUM(tedad) FROM inout WHERE ") + w.sql +
                                   QStringLiteral(" GROUP BY code, tafsil ORDER BY tafsil"),
                               w.binds);
        // Read whole before the names are looked up: a second statement on
        // the connection must not cut a result still being read.
        QList<std::tuple<QVariant, QVariant, QVariant>> found;
        while (q.next())
            found.append({q.value(0), q.value(1), q.value(2)});
        const QString nameSql = QStringLiteral("SELECT name FROM accountent WHERE r_year = ? AND code = ?");
        for (const auto &[codeValue, tafsilValue, qtyValue] : found) {
            const qint64 code = Db::toInt64(codeValue);
            const Quantity qty = Quantity::fromDb(qtyValue);
            // Added before the account is looked at, so lines without one still count in the
            // total. An item with 5 on no account and 3 on account 12 shows 3 under that account
            // and 8 as total.
            if (!codeValue.isNull() && !qtyValue.isNull())
                totals[code] += qty;
            if (tafsilValue.isNull())
                continue;
            const QString tafsil = tafsilValue.toString();
            // The column is made even when the sum is null, so an account met on a ticked line
            // gets its column although the cell may stay blank.
            if (!keys.contains(tafsil)) {
                keys << tafsil;
                bool ok = false;
                // Accounts are looked up by number. Text that does not parse as one skips the
                // query and serves as its own title, as does an account for which no name is
                // found.
                const qint64 account = tafsil.trimmed().toLongLong(&ok);
                const QVariant name = ok ? Db::scalarCached(db, nameSql, {request.year, account}) : QVariant();
                titles << (name.isNull() ? tafsil : name.toString());
            }
            if (!codeValue.isNull() && !qtyValue.isNull())
                sums[code][tafsil] += qty;
        }
    }
    pivot(into, db, rows, keys, titles, QStringLiteral("t"), sums, totals);
}

void byMonth(ReportRows &into, const QSqlDatabase &db, const Request &request)
{
    const Where rows = base(request, false);
    QStringList keys, titles;
    // The columns come from the month table, not from the lines, so a month without movement still
    // has its column.
    QSqlQuery months = Db::exec(db,
                                QStringLiteral("SELECT code, name FROM month WHERE r_year = ? AND no_month IS NOT NULL "
                                               "ORDER BY code"),
                                {request.year.toInt()});
    while (months.next()) {
        // Padded to two digits to equal the text SUBSTR cuts from the date: month 3 becomes "03",
        // which matches a date like 1402/03/15.
        keys << QStringLiteral("%1").arg(months.value(0).toInt(), 2, 10, QLatin1Char('0'));
        titles << (months.value(1).isNull() ? months.value(0).toString() : months.value(1).toString());
    }
    QHash<qint64, QHash<QString, Quantity>> sums;
    QHash<qint64, Quantity> totals;
    if (!request.types.isEmpty()) {
        Where w = rows;
        w.sql += QStringLiteral(" AND type IN (") + placeholders(int(request.types.size())) + QLatin1Char(')');
        w.binds += typeBinds(request.types);
        QSqlQuery q = Db::exec(db,
                               QStringLiteral("SELECT code, SUBSTR(r_date, 6, 2), SUM(tedad) FROM inout WHERE ") +
                                   w.sql + QStringLiteral(" GROUP BY code, SUBSTR(r_date, 6, 2)"),
                               w.binds);
        while (q.next()) {
            if (q.value(0).isNull() || q.value(2).isNull())
                continue;
            const qint64 code = Db::toInt64(q.value(0));
            const Quantity qty = Quantity::fromDb(q.value(2));
            // The total takes in lines whose month part matches no column, so it can differ from
            // the sum of the month cells shown.
            totals[code] += qty;
            sums[code][q.value(1).toString()] += qty;
        }
    }
    pivot(into, db, rows, keys, titles, QStringLiteral("m"), sums, totals);
}

// All refusals come before declare(), so a refused request leaves the caller's rows as they were.
void salesmanControl(ReportRows &into, const QSqlDatabase &db, const ControlRequest &request)
{
    const std::optional<qint64> typed = FigureFields::wholeNumber(request.salesman);
    if (!typed)
        throw UserError(StockReportText::SalesmanNotValid);
    const qint64 salesman = *typed;
    if (request.first.isEmpty() || request.second.isEmpty())
        throw UserError(StockReportText::ColumnWithoutTypes);
    into.declare({{"code", "کد کالا", FigureKind::Number},
                  {"name", "شرح کالا"},
                  {"c1", request.title1, FigureKind::Quantity, ReportColumns::Sums},
                  {"c2", request.title2, FigureKind::Quantity, ReportColumns::Sums},
                  {"c3", request.title3, FigureKind::Quantity, ReportColumns::Sums}});

    QHash<qint64, Quantity> column[2];
    // Each column has its own query, so a type listed in both first and second counts in both
    // columns.
    for (int c = 0; c < 2; ++c) {
        const QList<int> &types = c == 0 ? request.first : request.second;
        // tafsil is compared as text, so the parsed number is written back as plain digits instead
        // of passing on what was typed.
        QVariantList binds{request.year, request.warehouse, QString::number(salesman)};
        binds += typeBinds(types);
        QSqlQuery q = Db::exec(db,
                               QStringLiteral("SELECT code, SUM(tedad) FROM inout WHERE r_year = ? AND anbar = ? "
                                              "AND tafsil = ? AND type IN (") +
                                   placeholders(int(types.size())) + QStringLiteral(") GROUP BY code"),
                               binds);
        while (q.next())
            if (!q.value(0).isNull() && !q.value(1).isNull())
                column[c].insert(Db::toInt64(q.value(0)), Quantity::fromDb(q.value(1)));
    }
    // The item list decides the rows: an item without movement gets a row, while sums for a code
    // that kala lacks in this year and warehouse are not shown.
    QSqlQuery items =
        Db::exec(db, QStringLiteral("SELECT code, name FROM kala WHERE r_year = ? AND anbar = ? ORDER BY code"),
                 {request.year, request.warehouse});
    into.beginAppend();
    while (items.next()) {
        const int r = into.appendRow();
        const qint64 code = Db::toInt64(items.value(0));
        into.setValue(r, 0, QVariant::fromValue<qlonglong>(code));
        into.setValue(r, 1, items.value(1));
        const auto a = column[0].find(code);
        const auto b = column[1].find(code);
        if (a != column[0].end())
            into.setValue(r, 2, FigureFields::cell(*a));
        if (b != column[1].end())
            into.setValue(r, 3, FigureFields::cell(*b));
        // A missing side stays blank in its own column but counts as 0 here. With 10 in the first
        // column and nothing in the second, "-" gives 10; with both missing the third cell is
        // still set, from 0.
        const Quantity x = a != column[0].end() ? *a : Quantity();
        const Quantity y = b != column[1].end() ? *b : Quantity();
        into.setValue(r, 4, FigureFields::cell(request.add ? x + y : x - y));
    }
    into.endAppend();
}

} // namespace MovementSummary
