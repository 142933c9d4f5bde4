/*
 * Turns stored weighbridge tickets into two reports: a filtered list opened in a data set, and a
 * table of weights and amounts by party and product, served to a Qt item view. Both build SQL text
 * with `?` places, so a condition and its bind must be added in the same order. The list leaves
 * names to a callback that fills calculated columns. The summary fixes its product columns first,
 * sums the tickets in one grouped query and pivots the groups into rows. Row values follow the
 * column order, which the model relies on to find a cell's value.
 */
#include "TicketReports.h"

#include "Figures.h"
#include "DataSet.h"
#include "Tickets.h"
#include "WeighbridgeTexts.h"
#include "db/Database.h"
#include "ui/InputRules.h"
#include "users/UserRules.h"

#include <QMap>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>
#include <limits>

namespace Weighbridge {

using namespace WeighbridgeText;

namespace {

QString typed(const QString &text) { return InputRules::LatinDigits(text).trimmed(); }

/// A date of the filter: blank for none, otherwise a Jalali date read in
/// any digits (refused by name).
QString filterDate(const QString &text, const QString &caption) { return Figures::optionalDate(text, caption); }

/// " AND column = ?" for a typed code; a text that is no code matches nothing.
void codeCondition(QString &sql, QVariantList &binds, const QString &column, const QString &text)
{
    const QString t = typed(text);
    if (t.isEmpty())
        return;
    // The bound is the largest 32-bit int, so the cast below cannot overflow. "12" binds 12, while
    // "abc" or "3000000000" adds a condition that is false for every row, so a mistyped code gives
    // an empty list instead of an unfiltered one.
    const auto code = Figures::tryWhole(t, QString(), Figures::Sign::NonNegative, nullptr);
    if (!code || *code > 2147483647) {
        sql += QStringLiteral(" AND 1 = 0");
        return;
    }
    // The column name goes into the SQL as text, so callers must pass a fixed name and never user
    // input; only the code is bound.
    sql += QStringLiteral(" AND ") + column + QStringLiteral(" = ?");
    binds << static_cast<int>(*code);
}

QString joinedName(const QVariant &first, const QVariant &last)
{
    // The space is added even when a part is empty or null: two nulls give a text of one space.
    return first.toString().trimmed() + QLatin1Char(' ') + last.toString().trimmed();
}

} // namespace

QVector<User> operators(const QSqlDatabase &db)
{
    QVector<User> out;
    for (const UserRules::UserRow &u : UserRules::users(db))
        out.append({u.nacode, u.name()});
    return out;
}

ReportColumns::Declaration listColumns()
{
    using ReportColumns::Hidden;
    using ReportColumns::Sums;
    // `sss`, `driver`, `coustomer` and `username` are the fields that `openList` calculates, so
    // their names must match the ones it registers there.
    return {{"sss", "نوع عملیات"},
            {"Sn", "سریال", FigureKind::Number},
            {"r_date", "تاریخ", FigureKind::Date},
            {"driver", "راننده"},
            {"coustomer", "خریدار"},
            {"carNo", "پلاک خودرو"},
            {"kala", "کالا"},
            {"w", "وزن خالص", FigureKind::Quantity, Sums},
            {"fi", "فی", FigureKind::Amount},
            {"TotalPrice", "مبلغ کل", FigureKind::Amount, Sums},
            {"priceDaryafti", "مبلغ دریافتی", FigureKind::Amount, Sums},
            {"Takhfif", "تخفیف", FigureKind::Amount, Sums},
            {"sanadmali", "سند مالی", FigureKind::Number},
            {"username", "کاربر"},
            {"price", "", FigureKind::Amount, Sums, Hidden},
            {"mandehHesab", "", FigureKind::Amount, false, Hidden},
            {"mandehHesabGhabli", "", FigureKind::Amount, false, Hidden}};
}

void openList(DataSet &into, const QSqlDatabase &db, const QString &year, const ListFilter &f)
{
    // The condition that is always true lets every later one start with " AND", whichever filters
    // are set.
    QString sql = QStringLiteral("SELECT * FROM baskool WHERE 1 = 1");
    QVariantList binds;
    if (f.thisYearOnly) {
        sql += QStringLiteral(" AND r_year = ?");
        binds << year.toInt();
    }
    codeCondition(sql, binds, QStringLiteral("drivercode"), f.driver);
    codeCondition(sql, binds, QStringLiteral("coustomerCode"), f.party);
    codeCondition(sql, binds, QStringLiteral("kalaCode"), f.product);
    // Both dates are read before either is used, so a refused date stops the report before any
    // query runs. The bounds are inclusive.
    const QString from = filterDate(f.from, FromDateCaption);
    const QString to = filterDate(f.to, ToDateCaption);
    if (!from.isEmpty()) {
        sql += QStringLiteral(" AND r_date >= ?");
        binds << from;
    }
    if (!to.isEmpty()) {
        sql += QStringLiteral(" AND r_date <= ?");
        binds << to;
    }
    if (!f.plate.isEmpty()) {
        sql += QStringLiteral(" AND carNo = ?");
        binds << f.plate;
    }
    // An operation outside the range from `Sale` to `Weighing` adds no condition, so tickets of
    // every operation are listed.
    if (f.operation >= Sale && f.operation <= Weighing) {
        sql += QStringLiteral(" AND typeinout = ?");
        binds << f.operation;
    }
    if (f.operatorCode) {
        sql += QStringLiteral(" AND TRIM(userP) = ?");
        // Bound as text because it is compared with the trimmed text of `userP`.
        binds << QString::number(*f.operatorCode);
    }
    // A negative bound is accepted. Once either bound is set, tickets whose `priceDaryafti` is
    // null drop out, since SQL comparisons with null are not true.
    if (const auto m = Figures::optionalAmount(f.receivedFrom, ReceivedFromCaption, Figures::Sign::Any)) {
        sql += QStringLiteral(" AND priceDaryafti >= ?");
        binds << m->toDb();
    }
    if (const auto m = Figures::optionalAmount(f.receivedTo, ReceivedToCaption, Figures::Sign::Any)) {
        sql += QStringLiteral(" AND priceDaryafti <= ?");
        binds << m->toDb();
    }
    sql += QStringLiteral(" ORDER BY r_year, Sn");

    // The users are read once per run, not once per ticket.
    QHash<QString, QString> users;
    // Keyed by the code written as text, the form in which the callback below looks up the trimmed
    // `userP`.
    for (const User &u : operators(db))
        users.insert(QString::number(u.code), u.name);
    into.declare(listColumns());
    into.setCalculatedFields(
        {QStringLiteral("sss"), QStringLiteral("driver"), QStringLiteral("coustomer"), QStringLiteral("username")},
        [users](DataSet &ds) {
            // `users` is captured by value because the callback is handed to the caller's data set
            // and must not refer to a local of this function. The places are looked up once per
            // call and then shared by the column fills.
            const int type = ds.fieldIndex(QStringLiteral("typeinout"));
            const int dn = ds.fieldIndex(QStringLiteral("drivername"));
            const int dl = ds.fieldIndex(QStringLiteral("driverlastName"));
            const int cn = ds.fieldIndex(QStringLiteral("coustomerName"));
            const int cl = ds.fieldIndex(QStringLiteral("coustomerlastName"));
            const int up = ds.fieldIndex(QStringLiteral("userP"));
            // A column at a time by its place: a field found by name for
            // every row of a hundred thousand tickets cost more than the read.
            ds.fillColumn(ds.fieldIndex(QStringLiteral("sss")),
                          [&](int row) { return QVariant(operationName(ds.value(row, type))); });
            ds.fillColumn(ds.fieldIndex(QStringLiteral("driver")),
                          [&](int row) { return QVariant(joinedName(ds.value(row, dn), ds.value(row, dl))); });
            ds.fillColumn(ds.fieldIndex(QStringLiteral("coustomer")),
                          [&](int row) { return QVariant(joinedName(ds.value(row, cn), ds.value(row, cl))); });
            // A ticket whose user code is not among the operators gets an empty name.
            ds.fillColumn(ds.fieldIndex(QStringLiteral("username")),
                          [&](int row) { return QVariant(users.value(ds.value(row, up).toString().trimmed())); });
        });
    into.open(db, sql, binds);
}

QString listHeading(const ListHeading &h)
{
    QString s;
    // The heading is joined from optional parts in a fixed order; an operation other than the
    // three tested here adds no words.
    if (h.operation == Sale)
        s += QStringLiteral("فقط فروش ");
    else if (h.operation == Purchase)
        s += QStringLiteral("فقط خرید ");
    else if (h.operation == 3)
        s += QStringLiteral("کل قبضها  ");
    if (h.driverName)
        s += QStringLiteral(" راننده: ") + *h.driverName;
    if (h.partyName)
        s += QStringLiteral(" خریدار: ") + *h.partyName;
    if (h.productName)
        s += QStringLiteral(" کالای: ") + *h.productName;
    if (!h.from.isEmpty())
        s += QStringLiteral("از تاریخ: ") + h.from;
    if (!h.to.isEmpty())
        s += QStringLiteral(" لغایت: ") + h.to;
    if (!h.operatorName.trimmed().isEmpty())
        s += QStringLiteral(" کاربر: ") + h.operatorName;
    return s;
}

Summary summary(const QSqlDatabase &db, const QString &year, const SummaryFilter &f)
{
    // The date condition is built once and used by both queries, with its binds kept apart because
    // they take a different position in each.
    QString dates;
    QVariantList dateBinds;
    const QString from = filterDate(f.from, FromDateCaption);
    const QString to = filterDate(f.to, ToDateCaption);
    if (!from.isEmpty()) {
        dates += QStringLiteral(" AND r_date >= ?");
        dateBinds << from;
    }
    if (!to.isEmpty()) {
        dates += QStringLiteral(" AND r_date <= ?");
        dateBinds << to;
    }

    Summary out;
    // The product columns: the products of the operation's tickets of the
    // current year in the period, whatever the year choice.
    {
        // The order year, dates, operation follows the `?` places of the query below.
        QVariantList binds{year.toInt()};
        binds << dateBinds << f.operation;
        // Grouping by code alone with `MAX(kala)` gives one column per product even when its
        // tickets carry different names.
        QSqlQuery q = Db::exec(db,
                               QStringLiteral("SELECT kalaCode, MAX(kala) FROM baskool WHERE r_year = ?") + dates +
                                   QStringLiteral(" AND typeinout = ? AND kalaCode IS NOT NULL GROUP BY kalaCode "
                                                  "ORDER BY kalaCode"),
                               binds);
        while (q.next()) {
            const qint64 code = Db::toInt64(q.value(0));
            const QString name = q.value(1).toString().trimmed();
            // A product with a blank name is titled by its code, so code 17 gives "17".
            out.products.append({code, name.isEmpty() ? QString::number(code) : q.value(1).toString()});
        }
    }
    // Every figure adds up over the parties: a party's weights and amounts
    // of a product, and its totals.
    constexpr bool adds = ReportColumns::Sums;
    out.columns = {{"tafsil", ColDetail, FigureKind::Number}, {"name", ColName}};
    // With two products and both figures chosen there are 2 + 4 + 2 = 8 columns: code and name,
    // weight then amount for each product, and the two totals. The rows below must append their
    // values in this same order.
    for (const SummaryProduct &p : out.products) {
        if (f.quantity)
            out.columns.append(
                {QStringLiteral("w%1").arg(p.code), p.title + QuantitySuffix, FigureKind::Quantity, adds});
        if (f.amount)
            out.columns.append(
                {QStringLiteral("a%1").arg(p.code), p.title + AmountSuffix, FigureKind::RialsText, adds});
    }
    out.columns.append({"total_w", TotalQuantity, FigureKind::Quantity, adds});
    out.columns.append({"total_a", TotalAmount, FigureKind::RialsText, adds});

    // Every sum in one grouped query, pivoted below.
    QString sql = QStringLiteral("SELECT b.tafsil, b.kalaCode, b.r_year, SUM(b.w), COUNT(b.w), ") +
        Db::sumMoney(QStringLiteral("b.TotalPrice")) +
        QStringLiteral(", COUNT(b.TotalPrice) FROM baskool b WHERE b.typeinout = ?");
    // Operation, then the year if asked for, then the dates: the order of the places in this
    // query.
    QVariantList binds{f.operation};
    if (f.thisYearOnly) {
        sql += QStringLiteral(" AND b.r_year = ?");
        binds << year.toInt();
    }
    QString bDates = dates;
    // The leading space is part of the match, so " AND r_date >= ?" becomes " AND b.r_date >= ?".
    bDates.replace(QStringLiteral(" r_date"), QStringLiteral(" b.r_date"));
    // The year is in the grouping only so that each party's years are known for the name look-up;
    // the sums of different years are added together below.
    sql += bDates + QStringLiteral(" GROUP BY b.tafsil, b.kalaCode, b.r_year");
    binds << dateBinds;

    // The flags keep "no value stored" apart from a sum of zero: the first leaves the cell null,
    // the second shows a figure.
    struct Sums {
        Quantity weight;
        bool hasWeight = false;
        qint64 amount = 0;
        bool hasAmount = false;
        void add(const Sums &o)
        {
            weight += o.weight;
            hasWeight = hasWeight || o.hasWeight;
            amount = Db::addSums(amount, o.amount);
            hasAmount = hasAmount || o.hasAmount;
        }
    };
    struct Party {
        QVariant code;
        QSet<int> years;
        QHash<qint64, Sums> byProduct;
        Sums total;
    };
    QMap<qint64, Party> parties; // by code; a ticket without a party first
    // The smallest possible key sorts before any other in the map, which puts tickets without a
    // party in the first row.
    const qint64 NoParty = std::numeric_limits<qint64>::min();
    QSqlQuery q = Db::exec(db, sql, binds);
    while (q.next()) {
        const qint64 key = q.value(0).isNull() ? NoParty : Db::toInt64(q.value(0));
        Party &p = parties[key];
        // The raw value is kept instead of the key, so the row without a party has a null code and
        // not the key's number.
        p.code = q.value(0);
        p.years.insert(q.value(2).toInt());
        Sums s;
        // The query's COUNT skips nulls, so zero means that the group has no weight at all and its
        // SUM is null; the sum is then not read.
        s.hasWeight = Db::toInt64(q.value(4)) > 0;
        s.weight = s.hasWeight ? Quantity::fromDb(q.value(3)) : Quantity();
        s.hasAmount = Db::toInt64(q.value(6)) > 0;
        s.amount = Db::toInt64(q.value(5));
        // The total takes every group, including those without a product code. A party with 10 of
        // product 5 and 3 without a product has 10 under product 5 and 13 in total.
        p.total.add(s);
        if (!q.value(1).isNull())
            p.byProduct[Db::toInt64(q.value(1))].add(s);
    }
    // Values are stored as plain ungrouped text, which `SummaryModel::data` parses again for
    // display.
    const auto weight = [](const Sums &s) { return s.hasWeight ? QVariant(s.weight.toPlainString()) : QVariant(); };
    const auto amountOf = [](const Sums &s) {
        return s.hasAmount ? QVariant(Money::fromRaw(s.amount).toPlainString()) : QVariant();
    };
    for (const Party &p : parties) {
        Summary::Row row;
        row.party = p.code;
        // The party's name in the latest year of its tickets that has it.
        QList<int> years(p.years.begin(), p.years.end());
        // Newest first: with tickets in 1402 and 1403, the account of 1403 is asked first and 1402
        // only if that gives no name.
        std::sort(years.begin(), years.end(), std::greater<int>());
        for (int y : years) {
            // Without a party there is no account to look up, and the name stays empty.
            if (p.code.isNull())
                break;
            const QVariant name =
                Db::scalarCached(db, QStringLiteral("SELECT name FROM accountent WHERE r_year = ? AND code = ?"),
                                 {QString::number(y), Db::toInt64(p.code)});
            if (name.isValid() && !name.isNull()) {
                row.name = name.toString();
                break;
            }
        }
        // Walks the product columns, not the party's own products, so a missing product still
        // fills its cell with null and later values keep their place. When all years are included,
        // a product sold only in another year has no column here, yet it counts in the totals.
        for (const SummaryProduct &product : out.products) {
            const auto it = p.byProduct.constFind(product.code);
            const Sums s = it == p.byProduct.constEnd() ? Sums{} : *it;
            if (f.quantity)
                row.values << weight(s);
            if (f.amount)
                row.values << amountOf(s);
        }
        row.values << weight(p.total) << amountOf(p.total);
        out.rows.append(row);
    }
    return out;
}

QStringList Summary::titles() const
{
    QStringList out;
    for (const ReportColumns::Column &c : columns)
        out << c.title;
    return out;
}

// The columns are declared from the member, since the parameter has been moved from by then. Both
// changes sit inside the model reset, so views never read new rows with old columns.
void SummaryModel::setSummary(Summary summary)
{
    beginResetModel();
    m_summary = std::move(summary);
    m_declared.declare(m_summary.columns);
    endResetModel();
}

// The table is flat: a valid parent is a cell, and cells have no children.
int SummaryModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_summary.rows.size(); }

int SummaryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_summary.columns.size());
}

QVariant SummaryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_summary.rows.size())
        return {};
    const Summary::Row &r = m_summary.rows.at(index.row());
    const int c = index.column();
    // The code and name columns keep the view's default alignment; the figures after them are set
    // to the left.
    if (role == Qt::TextAlignmentRole)
        return c < 2 ? QVariant() : QVariant(int(Qt::AlignLeft | Qt::AlignVCenter));
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    if (c == 0)
        return r.party;
    if (c == 1)
        return r.name;
    // Two fixed columns come before the values, so column 4 reads value 2. An index past the end
    // yields a null value, which is returned as it is.
    QVariant v = r.values.value(c - 2);
    // The edit role gets the plain stored text; only the display role goes on to the grouped form.
    if (role == Qt::EditRole || v.isNull())
        return v;
    // The column's declared kind decides whether the text is read as an amount or as a quantity,
    // and negative figures are accepted in both.
    if (m_summary.columns.value(c).holds == FigureKind::RialsText)
        return Figures::amount(v.toString(), QString(), Figures::Sign::Any).toGroupedString();
    return Figures::quantity(v.toString(), QString(), Figures::Sign::Any).toGroupedString();
}

QVariant SummaryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < m_summary.columns.size()) {
        const ReportColumns::Column &c = m_summary.columns.at(section);
        if (role == FigureKindRole)
            return int(c.holds);
        if (role == Qt::DisplayRole)
            return c.title;
        // These roles are answered by the declared columns, looked up by field name and not by
        // section; other roles and the vertical header fall through to the base class.
        if (role == ReportColumns::SumsRole || role == ReportColumns::ShownPlaceRole)
            return m_declared.header(c.field, role);
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace Weighbridge
