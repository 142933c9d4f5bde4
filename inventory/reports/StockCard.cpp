/*
 * Builds the stock list and the stock card from the document lines in `inout`. For the list,
 * recompute sums the lines per item and stores movements and closing figures in `kala`; items then
 * shows those stored figures, so they are as fresh as the last recompute, while typeFigures sums
 * one item's lines directly. For the card, open loads one item's lines in order, carries a balance
 * through them from the caller's opening, fills the columns its query does not deliver and, when
 * the mode names no single type, writes the balances back to `inout`.
 */
#include "StockCard.h"

#include "FigureFields.h"
#include "Money.h"
#include "StockReportTexts.h"
#include "db/Database.h"
#include "ui/MessageService.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>

namespace {

/// A quantity rounded to three decimals, halves away from zero.
Quantity roundedAway3(Quantity q)
{
    // Clearing the last digit of raw leaves three decimals. The remainder takes the sign of raw,
    // so each sign has its own branch: 12345 leaves 5 and becomes 12350 (1.235), -12345 leaves -5
    // and becomes -12350.
    const qint64 raw = q.raw();
    const qint64 r = raw % 10;
    qint64 base = raw - r;
    if (r >= 5)
        base += 10;
    else if (r <= -5)
        base -= 10;
    return Quantity::fromRaw(base);
}

} // namespace

namespace StockList {

// The field names must match the columns and aliases of the SELECT in items(); `vahed_name` exists
// only as an alias there.
ReportColumns::Declaration itemColumns()
{
    constexpr bool adds = ReportColumns::Sums;
    return {{"code", "کد کالا", FigureKind::Number},
            {"name", "شرح کالا"},
            {"vahed_name", "واحد شمارش"},
            {"eqty", "تعدادي موجودي", FigureKind::Quantity, adds},
            {"eamt", "ريالي موجودي", FigureKind::Amount, adds},
            {"fqty", "اول دوره  تعدادی", FigureKind::Quantity, adds},
            {"famt", "اول دوره ریالی", FigureKind::Amount, adds},
            {"i1qty", "وارده تعدادی", FigureKind::Quantity, adds},
            {"i1amt", "وارده ریالی", FigureKind::Amount, adds},
            {"i2qty", "سایر وارده تعدادی", FigureKind::Quantity, adds},
            {"i2amt", "سایر وارده ریالی", FigureKind::Amount, adds},
            {"o1qty", "صادره تعدادی", FigureKind::Quantity, adds},
            {"o1amt", "صادره ریالی", FigureKind::Amount, adds},
            {"o2qty", "سایر صادره تعدادی", FigureKind::Quantity, adds},
            {"o2amt", "سایر صادره ریالی", FigureKind::Amount, adds}};
}

// Works in two passes: one grouped query gathers the movements of all items, then each `kala` row
// is rewritten from its own opening plus those movements. An item without lines is rewritten too,
// with zero movements, so totals of lines since deleted do not linger.
void recompute(const QSqlDatabase &db, const QString &year, int warehouse)
{
    // The array order is shared by the slot calculation and by the placeholders of the UPDATE;
    // changing it in one place would store figures in the wrong columns.
    struct Parts {
        Quantity qty[4]; // i1 i2 o1 o2
        qint64 amt[4] = {0, 0, 0, 0};
    };
    QHash<qint64, Parts> parts;
    // kind 0 main, 1 other; a type with neither (null) counts nowhere, as
    // the two "in" lists of the totals leave it out.
    QSqlQuery q = Db::exec(
        db,
        QStringLiteral("SELECT i.code, CASE WHEN s.type = 0 THEN 0 ELSE 1 END AS kind, s.coefficient, "
                       "SUM(i.tedad), %1, %2 "
                       "FROM inout i JOIN inout_setting s ON s.anbar = i.anbar AND s.code = i.type "
                       "WHERE i.r_year = ? AND i.anbar = ? AND s.coefficient IN (1, -1) AND s.type IS NOT NULL "
                       "GROUP BY i.code, CASE WHEN s.type = 0 THEN 0 ELSE 1 END, s.coefficient")
            .arg(Db::sumMoney(QStringLiteral("i.mablaghG")), Db::sumMoney(QStringLiteral("i.mablagh_kol"))),
        {year, warehouse});
    while (q.next()) {
        const qint64 code = Db::toInt64(q.value(0));
        const int kind = q.value(1).toInt();
        const int coefficient = q.value(2).toInt();
        // Coefficient 1 leads to slots 0 and 1, coefficient -1 to 2 and 3. A type with coefficient
        // -1 and a nonzero s.type gets 2 + 1 = 3, the other issues.
        const int slot = (coefficient == 1 ? 0 : 2) + kind;
        Parts &p = parts[code];
        // The query groups by item, kind and coefficient, so a slot is met at most once per item;
        // that is why the amount below can be assigned rather than added.
        p.qty[slot] += Quantity::fromDb(q.value(3));
        // main receipts at the valuation amount, the rest at the document amount
        p.amt[slot] = Db::toInt64(slot == 0 ? q.value(4) : q.value(5));
    }

    TransactionGuard tx(db);
    QSqlQuery items = Db::exec(db, QStringLiteral("SELECT code, fqty, famt FROM kala WHERE r_year = ? AND anbar = ?"),
                               {year, warehouse});
    struct Row {
        qint64 code;
        Quantity fqty;
        qint64 famt;
    };
    // The items are read into memory first, so the loop that updates `kala` is not stepping
    // through a result of the same table.
    QList<Row> rows;
    while (items.next())
        rows.append({Db::toInt64(items.value(0)), Quantity::fromDb(items.value(1)), Db::toInt64(items.value(2))});
    const QString update = QStringLiteral(
        "UPDATE kala SET i1qty = ?, i2qty = ?, o1qty = ?, o2qty = ?, i1amt = ?, i2amt = ?, o1amt = ?, o2amt = ?, "
        "eqty = ?, eamt = ? WHERE r_year = ? AND anbar = ? AND code = ?");
    for (const Row &r : rows) {
        const Parts p = parts.value(r.code);
        // An item absent from the hash yields zeros here. With opening 10, receipts 5 and 1 and
        // issues 4 and 2 the closing is 10; rounding comes once, after the whole sum.
        const Quantity eqty = roundedAway3(r.fqty + p.qty[0] + p.qty[1] - p.qty[2] - p.qty[3]);
        qint64 eamt = Db::addSums(r.famt, Db::addSums(p.amt[0], p.amt[1]));
        eamt = Db::subtractSums(Db::subtractSums(eamt, p.amt[2]), p.amt[3]);
        // Only the two closing figures are rounded; the eight movement figures are stored as
        // summed.
        const Money closing = Money::fromRaw(eamt).roundedHalfAwayFromZero(3);
        QVariantList binds;
        // The binds follow the placeholders: four quantities, four amounts, the closing pair, then
        // the key.
        for (const Quantity &d : p.qty)
            binds << d.toDb();
        for (qint64 a : p.amt)
            binds << QVariant::fromValue<qlonglong>(a);
        binds << eqty.toDb() << closing.toDb() << year << warehouse << QVariant::fromValue<qlonglong>(r.code);
        Db::execCached(db, update, binds);
    }
    tx.commit();
}

void items(ReportRows &into, const QSqlDatabase &db, const QString &year, int warehouse, std::optional<int> group,
           const QString &order)
{
    // The column name is joined into the SQL text, since a placeholder cannot stand for a column;
    // this check limits it to the two known names.
    if (order != QLatin1String("code") && order != QLatin1String("name"))
        throw std::invalid_argument("stock list order");
    QString sql =
        QStringLiteral("SELECT k.code, k.name, v.name AS vahed_name, k.eqty, k.eamt, k.fqty, k.famt, k.i1qty, k.i1amt, "
                       "k.i2qty, k.i2amt, k.o1qty, k.o1amt, k.o2qty, k.o2amt, k.vahed FROM kala k "
                       "LEFT JOIN vahed v ON v.code = k.vahed WHERE k.r_year = ? AND k.anbar = ?");
    QVariantList binds{year, warehouse};
    // The group is the first two digits of the item code, compared as text: group 12 keeps item
    // 120045.
    if (group) {
        sql += QStringLiteral(" AND SUBSTR(CAST(k.code AS VARCHAR(20)), 1, 2) = ?");
        binds << QString::number(*group);
    }
    // Items with equal names are ordered by code, so the list comes out in the same order each
    // time.
    sql += QStringLiteral(" ORDER BY k.") + order +
        (order == QLatin1String("name") ? QStringLiteral(", k.code") : QString());
    // vahed: the unit's code, never shown
    into.declare(itemColumns(), {QStringLiteral("vahed")});
    QSqlQuery q = Db::exec(db, sql, binds);
    into.beginAppend();
    into.appendQuery(q);
    FigureFields::showQuantities(into);
    into.endAppend();
}

// Starts from the warehouse's types and fills in the sums afterwards, so a type without lines for
// the item still appears, with null figures.
QList<TypeFigure> typeFigures(const QSqlDatabase &db, const QString &year, int warehouse, qint64 item)
{
    QList<TypeFigure> figures;
    QSqlQuery types = Db::exec(db,
                               QStringLiteral("SELECT code, name, coefficient FROM inout_setting WHERE anbar = ? "
                                              "ORDER BY CASE WHEN coefficient = 1 THEN 0 ELSE 1 END, code"),
                               {warehouse});
    while (types.next())
        figures.append({types.value(0).toInt(), types.value(1).toString(), types.value(2).toInt(), {}, {}});
    QSqlQuery sums =
        Db::exec(db,
                 QStringLiteral(
                     "SELECT type, SUM(tedad), SUM(tedad * fi) FROM inout WHERE anbar = ? AND code = ? AND r_year = ? "
                     "GROUP BY type"),
                 {warehouse, QVariant::fromValue<qlonglong>(item), year});
    while (sums.next()) {
        const int type = sums.value(0).toInt();
        // A sum whose type has no row in `inout_setting` matches nothing here and is left out.
        for (TypeFigure &f : figures) {
            if (f.type != type)
                continue;
            if (!sums.value(1).isNull())
                f.quantity = FigureFields::cell(Quantity::fromDb(sums.value(1)));
            // `fi` is stored as a scaled integer, so the product is divided by Money::Scale to
            // come back to rials.
            if (!sums.value(2).isNull())
                f.value = sums.value(2).toDouble() / Money::Scale;
        }
    }
    return figures;
}

QString quantityText(const QVariant &quantity, const QString &unitName)
{
    if (quantity.isNull())
        return {};
    return Quantity::fromDb(quantity).toGroupedString() + QLatin1Char(' ') + unitName;
}

// Expects rials as typeFigures delivers them, already divided by the scale, and passes through
// Money to round and group the digits.
QString valueText(const QVariant &value)
{
    if (value.isNull())
        return {};
    return Money::fromDouble(value.toDouble()).roundedHalfAwayFromZero().toGroupedString() + QStringLiteral("  ريال");
}

} // namespace StockList

namespace StockCard {

// `varedeh`, `sadereh` and `sharh_tafsil` are not in the SELECT of open(), which fills them row by
// row. Prices and the running balance carry no sum, as adding them up would mean nothing.
ReportColumns::Declaration lineColumns()
{
    constexpr bool adds = ReportColumns::Sums;
    return {{"sharh_type", "عمليات"},
            {"sanad_no", "سند", FigureKind::Number},
            {"radif", "رديف", FigureKind::Number},
            {"r_date", "تاريخ", FigureKind::Date},
            {"varedeh", "وارده", FigureKind::Quantity, adds},
            {"sadereh", "صادره", FigureKind::Quantity, adds},
            {"mojodi", "موجودی", FigureKind::Quantity}, // a running balance
            {"tafsil", "تفصيل", FigureKind::Code},
            {"reference_code", "عطف", FigureKind::Code},
            {"fig", "فی ", FigureKind::Amount},
            {"mablaghG", "ارزش ریالی", FigureKind::Amount, adds},
            {"fi", "في خرید یا فروش", FigureKind::Amount},
            {"sayerHazineh", "سایر هزینه ها ی خرید", FigureKind::Amount, adds},
            {"mablagh_kol", "مبلغ کل خرید یا فروش", FigureKind::Amount, adds},
            {"sharh_tafsil", "شرح تفصيل"}};
}

// A summary mode returns before the type is read, so it has no type and allTypes() holds for it.
// Otherwise the text from the third character on is the type: "lt12" gives 12, while "Bt00" gives
// 0 and so no type. Text that is not a number there also means all types.
Mode Mode::parse(const QString &text)
{
    Mode m;
    m.text = text;
    if (text.startsWith(QLatin1String("kolase"))) {
        m.summary = true;
        if (text.startsWith(QLatin1String("kolaser")))
            m.values = Columns::Show;
        else if (text.startsWith(QLatin1String("kolaset")))
            m.values = Columns::Hide;
        return m;
    }
    if (text == QLatin1String("Br00"))
        m.values = Columns::Show;
    else if (text == QLatin1String("Bt00"))
        m.values = Columns::Hide;
    bool ok = false;
    const int type = text.mid(2).toInt(&ok);
    if (ok && type != 0)
        m.type = type;
    return m;
}

Quantity roundBalance(Quantity value)
{
    // Division truncates toward zero, so q and r share the sign of raw. Raw 12345 gives q 1234,
    // even, and stays 1.234; 12355 gives 1235, odd, and becomes 1.236. The list's roundedAway3
    // would turn 12345 into 1.235, so the two are not interchangeable.
    const qint64 raw = value.raw();
    qint64 q = raw / 10;
    const qint64 r = raw % 10;
    // halves to even
    if (r > 5 || (r == 5 && q % 2 != 0))
        ++q;
    else if (r < -5 || (r == -5 && q % 2 != 0))
        --q;
    return Quantity::fromRaw(q * 10);
}

void open(ReportRows &into, const QSqlDatabase &db, const Request &request)
{
    // The opening the opener passes: blank is 0, a negative opening is a
    // stock below zero and reads as one.
    Quantity balance = FigureFields::quantity(
        Figures::isBlank(request.openingQuantity) ? QStringLiteral("0") : request.openingQuantity,
        StockReportText::OpeningCaption, Figures::Sign::Any, StockReportText::OpeningNotNumber);
    QString sql = QStringLiteral(
        "SELECT s.name AS sharh_type, i.sanad_no, i.radif, i.r_date, i.code, i.sharh, i.tedad, i.mojodi, i.tafsil, "
        "i.reference_code, i.fig, i.mablaghG, i.fi, i.sayerHazineh, i.mablagh_kol, i.type, i.r_year, i.anbar "
        "FROM inout i LEFT JOIN inout_setting s ON s.anbar = i.anbar AND s.code = i.type "
        "WHERE i.anbar = ? AND i.r_year = ? AND i.code = ? "
        "AND i.type NOT IN (SELECT code FROM inout_setting WHERE anbar = ? AND coefficient = 0)");
    // The warehouse is bound twice, once for the lines and once for the subquery on types. Each
    // optional condition below appends its SQL and its bind together, which keeps the positional
    // placeholders aligned.
    QVariantList binds{request.warehouse, request.year, QVariant::fromValue<qlonglong>(request.item),
                       request.warehouse};
    if (request.mode.type) {
        sql += QStringLiteral(" AND i.type = ?");
        binds << *request.mode.type;
    }
    if (request.mode.summary && !request.toDate.isEmpty()) {
        sql += QStringLiteral(" AND i.r_date <= ?");
        binds << request.toDate;
    }
    if (request.mode.summary && !request.fromDate.isEmpty()) {
        sql += QStringLiteral(" AND i.r_date >= ?");
        binds << request.fromDate;
    }
    // The balance depends on this order. Within a day receipts, with types below 20, come before
    // issues, so goods received and issued on one day do not make the balance dip first.
    sql += QStringLiteral(" ORDER BY i.r_date, i.type, i.sanad_no, i.radif");

    // code, sharh and type: the line's own, never shown; tedad: its
    // quantity, receipt or issue, shown as one of the two
    into.declare(lineColumns(),
                 {QStringLiteral("code"), QStringLiteral("sharh"), QStringLiteral("type"), QStringLiteral("tedad")});
    // `tedad` is not among the declared columns, so its kind has to be set separately.
    into.setFieldKind({QStringLiteral("tedad")}, FigureKind::Quantity);
    QSqlQuery q = Db::exec(db, sql, binds);
    into.beginAppend();
    into.appendQuery(q);
    into.endAppend();

    const int cType = into.fieldIndex(QStringLiteral("type"));
    const int cQty = into.fieldIndex(QStringLiteral("tedad"));
    const int cIn = into.fieldIndex(QStringLiteral("varedeh"));
    const int cOut = into.fieldIndex(QStringLiteral("sadereh"));
    const int cBalance = into.fieldIndex(QStringLiteral("mojodi"));
    const int cTafsil = into.fieldIndex(QStringLiteral("tafsil"));
    const int cName = into.fieldIndex(QStringLiteral("sharh_tafsil"));
    // Holds the rounded balances by row index for the write-back, since the cells carry them in
    // display form.
    QVector<Quantity> balances;
    balances.reserve(into.rowCount());
    // Caches names by detail code, so an account is looked up once however many lines use it. A
    // code that is not a number caches a null name and runs no query.
    QHash<QString, QVariant> names;
    const QString nameSql = QStringLiteral("SELECT name FROM accountent WHERE r_year = ? AND code = ?");
    for (int r = 0; r < into.rowCount(); ++r) {
        const int type = into.value(r, cType).toInt();
        const Quantity qty = Quantity::fromDb(into.value(r, cQty));
        into.setValue(r, cQty, FigureFields::cell(qty));
        // The split goes by type number, not by the coefficient recompute uses: below 20 fills the
        // receipt column, 20 and above the issue column.
        into.setValue(r, cIn, FigureFields::cell(type < 20 ? qty : Quantity()));
        into.setValue(r, cOut, FigureFields::cell(type >= 20 ? qty : Quantity()));
        // The unrounded balance is carried on and only a copy is rounded, so rounding errors do
        // not build up. From zero, two receipts of 0.0004 show 0.000 and then 0.001; carrying the
        // rounded value would stay at 0.
        balance += type <= 19 ? qty : -qty;
        const Quantity shown = roundBalance(balance);
        balances.append(shown);
        into.setValue(r, cBalance, FigureFields::cell(shown));
        const QString tafsil = into.value(r, cTafsil).toString().trimmed();
        if (!tafsil.isEmpty()) {
            auto it = names.find(tafsil);
            if (it == names.end()) {
                bool ok = false;
                const qint64 code = tafsil.toLongLong(&ok);
                it = names.insert(tafsil, ok ? Db::scalarCached(db, nameSql, {request.year, code}) : QVariant());
            }
            into.setValue(r, cName, *it);
        }
    }

    if (request.mode.allTypes() && into.rowCount() > 0) {
        // Only a card over every type holds the item's own running balance.
        TransactionGuard tx(db);
        const int cNo = into.fieldIndex(QStringLiteral("sanad_no"));
        const int cRadif = into.fieldIndex(QStringLiteral("radif"));
        if (Db::isPostgres(db)) {
            // Batches of lines per statement: one round trip each.
            constexpr int Batch = 250;
            for (int first = 0; first < into.rowCount(); first += Batch) {
                // The last batch may be shorter: 600 lines go as 250, 250 and 100.
                const int n = std::min(Batch, into.rowCount() - first);
                QStringList rows;
                QVariantList binds{request.year, request.warehouse};
                for (int r = first; r < first + n; ++r) {
                    // PostgreSQL would take untyped placeholders in a VALUES list as text, and the
                    // comparison with the integer keys would then fail; hence the casts.
                    rows << QStringLiteral(
                        "(CAST(? AS INTEGER), CAST(? AS INTEGER), CAST(? AS INTEGER), CAST(? AS DOUBLE PRECISION))");
                    binds << into.value(r, cType) << into.value(r, cNo) << into.value(r, cRadif)
                          << balances.at(r).toDb();
                }
                Db::execCached(
                    db,
                    QStringLiteral("UPDATE inout AS i SET mojodi = v.m FROM (VALUES ") +
                        rows.join(QStringLiteral(", ")) +
                        QStringLiteral(") AS v(t, s, r, m) WHERE i.r_year = ? AND i.anbar = ? AND i.code = ? "
                                       "AND i.type = v.t AND i.sanad_no = v.s AND i.radif = v.r"),
                    QVariantList(binds.mid(2))
                        << binds.at(0) << binds.at(1) << QVariant::fromValue<qlonglong>(request.item));
            }
        } else {
            // Other engines run one cached statement per line, inside the same transaction.
            const QString update = QStringLiteral(
                "UPDATE inout SET mojodi = ? WHERE r_year = ? AND anbar = ? AND type = ? AND sanad_no = ? AND radif = ?");
            for (int r = 0; r < into.rowCount(); ++r)
                Db::execCached(db, update,
                               {balances.at(r).toDb(), request.year, request.warehouse, into.value(r, cType),
                                into.value(r, cNo), into.value(r, cRadif)});
        }
        tx.commit();
    }
    // The cells were changed after endAppend(), so the change is announced once here, after the
    // balances are stored.
    into.notifyChanged();
}

} // namespace StockCard
