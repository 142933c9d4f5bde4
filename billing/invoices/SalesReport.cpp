#include "invoices/SalesReport.h"

#include "Figures.h"
#include "QueryExec.h"
#include "ReportRows.h"
#include "db/Database.h"
#include "invoices/InvoiceTexts.h"
#include "ui/MessageService.h"

namespace SalesReport {

namespace {

using namespace InvoiceText;

QString filled(const QString &t) { return t.trimmed(); }

qint64 wholeFilter(const QString &typed, const QString &caption)
{
    const auto v = Figures::tryWhole(typed, caption, Figures::Sign::NonNegative, nullptr);
    if (!v)
        throw UserError(FilterNotNumber(caption));
    return *v;
}

QVariant quantityFilter(const QString &typed, const QString &caption)
{
    const auto v = Figures::tryQuantity(typed, caption, Figures::Sign::Any, nullptr);
    if (!v)
        throw UserError(FilterNotNumber(caption));
    return v->toDb();
}

QVariant moneyFilter(const QString &typed, const QString &caption)
{
    const auto m = Figures::tryAmount(typed, caption, Figures::Sign::Any, nullptr);
    if (!m)
        throw UserError(FilterNotNumber(caption));
    return m->toDb();
}

struct Builder {
    QString where;
    QVariantList binds;

    void add(const QString &condition, const QVariant &value)
    {
        where += condition;
        binds << value;
    }
    /// A range over a numeric column of its own type.
    template <class Read> void range(const Range &r, const QString &column, const QString &caption, Read read)
    {
        if (!filled(r.from).isEmpty())
            add(QStringLiteral(" AND %1 >= ?").arg(column), read(r.from, caption));
        if (!filled(r.to).isEmpty())
            add(QStringLiteral(" AND %1 <= ?").arg(column), read(r.to, caption));
    }
};

} // namespace

Query build(const QString &year, const Request &r, const InvoiceNotes::Columns &notes)
{
    Query out;
    // Each column once: its expression, then its declaration.
    QStringList select;
    const auto column = [&](const QString &expression, ReportColumns::Column c) {
        select << expression + QStringLiteral(" AS ") + c.field;
        out.columns << std::move(c);
    };
    constexpr bool adds = ReportColumns::Sums;
    column(QStringLiteral("f.Rno"), {"rno", ColNumber, FigureKind::Number});
    column(QStringLiteral("f.r_date"), {"r_date", ColDate, FigureKind::Date});
    if (r.buyerColumns) {
        column(QStringLiteral("h.tafsil"), {"tafsil", ColBuyerCode, FigureKind::Number});
        column(QStringLiteral("a.name"), {"buyer", ColBuyer});
    }
    column(QStringLiteral("f.code"), {"code", ColItemCode, FigureKind::Code});
    column(QStringLiteral("f.sharh"), {"sharh", ColItemName});
    // quantities of different items in different units: never added up
    column(QStringLiteral("f.tedad"), {"tedad", ColQuantity, FigureKind::Quantity});
    if (r.unitPriceColumn)
        column(QStringLiteral("f.fi"), {"fi", ColPrice, FigureKind::Amount});
    if (r.amountColumn)
        column(QStringLiteral("f.price"), {"price", ColAmount, FigureKind::Amount, adds});
    if (r.discountColumn)
        column(QStringLiteral("f.takfif"), {"takfif", ColDiscount, FigureKind::Amount, adds});
    if (r.taxColumn)
        column(QStringLiteral("f.Tax"), {"tax", ColTax, FigureKind::Amount, adds});
    if (r.totalColumn)
        column(QStringLiteral("f.TotalPrice"), {"totalprice", ColTotal, FigureKind::Amount, adds});
    for (int i = 0; i < InvoiceNotes::Count; ++i) {
        const InvoiceNotes::Column &c = notes[i];
        if (!c.used() || !r.notes[i].shown)
            continue;
        const QString label = c.label.trimmed();
        column(QStringLiteral("f.note%1").arg(i + 1), {QStringLiteral("note%1").arg(i + 1), label});
        if (c.kind.trimmed().startsWith(QLatin1Char('T')))
            column(QStringLiteral("f.snote%1").arg(i + 1),
                   {QStringLiteral("snote%1").arg(i + 1), NoteNameTitle(label)});
    }

    Builder b;
    // The buyer's name is a detail account of the year (text year).
    b.binds << year;
    b.where = QStringLiteral(" WHERE f.r_year = ?");
    b.binds << year.toInt();
    const auto whole = [](const QString &t, const QString &caption) { return QVariant(wholeFilter(t, caption)); };
    b.range(r.number, QStringLiteral("f.Rno"), ColNumber, whole);
    // A date range applies to the lines' own date and to the invoice's.
    // The dates are read as Jalali dates (any digits) or refused by name.
    if (!filled(r.date.from).isEmpty()) {
        const QString from = Figures::date(r.date.from, ColDate);
        b.where += QStringLiteral(" AND f.r_date >= ? AND h.R_date >= ?");
        b.binds << from << from;
    }
    if (!filled(r.date.to).isEmpty()) {
        const QString to = Figures::date(r.date.to, ColDate);
        b.where += QStringLiteral(" AND f.r_date <= ? AND h.R_date <= ?");
        b.binds << to << to;
    }
    // Item codes are digits kept as text: compared as numbers by their
    // length first.
    if (!filled(r.code.from).isEmpty()) {
        const QString c = QString::number(wholeFilter(r.code.from, ColItemCode));
        b.where += QStringLiteral(" AND (LENGTH(f.code) > ? OR (LENGTH(f.code) = ? AND f.code >= ?))");
        b.binds << c.size() << c.size() << c;
    }
    if (!filled(r.code.to).isEmpty()) {
        const QString c = QString::number(wholeFilter(r.code.to, ColItemCode));
        b.where += QStringLiteral(" AND (LENGTH(f.code) < ? OR (LENGTH(f.code) = ? AND f.code <= ?))");
        b.binds << c.size() << c.size() << c;
    }
    b.range(r.buyer, QStringLiteral("h.tafsil"), RowBuyer, whole);
    b.range(r.quantity, QStringLiteral("f.tedad"), ColQuantity, quantityFilter);
    b.range(r.unitPrice, QStringLiteral("f.fi"), ColPrice, moneyFilter);
    b.range(r.amount, QStringLiteral("f.price"), ColAmount, moneyFilter);
    b.range(r.discount, QStringLiteral("f.takfif"), ColDiscount, moneyFilter);
    b.range(r.tax, QStringLiteral("f.Tax"), ColTax, moneyFilter);
    b.range(r.total, QStringLiteral("f.TotalPrice"), ColTotal, moneyFilter);
    for (int i = 0; i < InvoiceNotes::Count; ++i) {
        const InvoiceNotes::Column &c = notes[i];
        if (!c.used())
            continue;
        const QString column = QStringLiteral("f.note%1").arg(i + 1);
        const QString kind = c.kind.trimmed();
        const bool ranged =
            kind.startsWith(QLatin1Char('T')) || kind.startsWith(QLatin1Char('N')) || kind.startsWith(QLatin1Char('D'));
        const QString from = r.notes[i].from.trimmed();
        const QString to = r.notes[i].to.trimmed();
        if (ranged) {
            if (!from.isEmpty())
                b.add(QStringLiteral(" AND %1 >= ?").arg(column), from);
            if (!to.isEmpty())
                b.add(QStringLiteral(" AND %1 <= ?").arg(column), to);
        } else if (!from.isEmpty()) {
            b.add(QStringLiteral(" AND %1 LIKE ? ESCAPE '\\'").arg(column),
                  QLatin1Char('%') + Db::escapeLike(from) + QLatin1Char('%'));
        }
    }
    QString order;
    switch (r.order) {
    case Order::Number:
        order = QStringLiteral(" ORDER BY f.Rno, f.radif");
        break;
    case Order::Date:
        order = QStringLiteral(" ORDER BY f.r_date, f.Rno, f.radif");
        break;
    case Order::Code:
        order = QStringLiteral(" ORDER BY f.code, f.Rno, f.radif");
        break;
    case Order::Buyer:
        order = QStringLiteral(" ORDER BY f.tafsil, f.Rno, f.radif");
        break;
    }
    // Lines without a head of the year are left out, as are heads outside
    // the head's own filters. SQLite walks the tables in the order written:
    // the lines in key order (no sort for the default order) unless a buyer
    // range picks the heads first; PostgreSQL plans the join itself.
    const bool headsFirst = !filled(r.buyer.from).isEmpty() || !filled(r.buyer.to).isEmpty();
    out.sql = QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) +
        (headsFirst ? QStringLiteral(" FROM listfactor h CROSS JOIN factor f")
                    : QStringLiteral(" FROM factor f CROSS JOIN listfactor h")) +
        QStringLiteral(" LEFT JOIN accountent a ON a.r_year = ? AND a.code = h.tafsil") + b.where +
        QStringLiteral(" AND h.r_year = f.r_year AND h.Rno = f.Rno") + order;
    out.binds = b.binds;
    return out;
}

void run(ReportRows &into, const QSqlDatabase &db, const QString &year, const Request &request,
         const InvoiceNotes::Columns &notes)
{
    const Query q = build(year, request, notes);
    // A year's invoice lines run to hundreds of thousands: read through the
    // engine's own rows, not a value object per cell. The columns are the
    // statement's, in its order: numbers, amounts and the quantity, the
    // rest texts.
    QVector<int> places;
    QVector<ReportRows::Kind> kinds;
    for (const ReportColumns::Column &c : q.columns) {
        places << int(places.size());
        kinds << (c.holds == FigureKind::Quantity                                      ? ReportRows::Kind::Double
                      : c.holds == FigureKind::Number || c.holds == FigureKind::Amount ? ReportRows::Kind::Integer
                                                                                       : ReportRows::Kind::Text);
    }
    WriteQueryLog(q.sql, q.binds);
    Db::Reader rows(db, q.sql, q.binds);
    into.declare(q.columns);
    into.appendReader(rows, places, kinds);
}

} // namespace SalesReport
