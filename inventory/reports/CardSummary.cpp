/*
 * Combines the stock movements in inout with the opening figures held in kala, either as rows of a
 * report or as totals written back to the items. Both paths first group the movements into a hash
 * keyed by item code, then walk the item rows and let each pick up its sums. The walk follows
 * kala, so an item without movements gets default sums, while movements whose code has no item row
 * are dropped. build only reads the database; copyToItems updates it and accepts only a span
 * covering the whole year.
 */
#include "CardSummary.h"

#include "FigureFields.h"
#include "Money.h"
#include "ReportInput.h"
#include "StockReportTexts.h"
#include "db/Database.h"
#include "helpers/TextHelpers.h"
#include "ui/MessageService.h"

#include <QHash>
#include <QSqlQuery>
#include <cmath>

namespace CardSummary {

namespace {

// Text that is not a whole number, or a number above fourteen nines, ends in the same message that
// build gives for an empty box.
qint64 codeBox(const QString &typed)
{
    const std::optional<qint64> v = FigureFields::wholeNumber(typed);
    if (!v || *v > 99999999999999)
        throw UserError(StockReportText::CodesAndDatesRequired);
    return *v;
}

// The pre fields cover movements before the range and serve only to carry the opening forward; the
// fields from varedeh on cover the range itself. Amounts stay raw integers here.
struct Sums {
    QVariant dateInput, dateOutput;
    Quantity preIn, preOut;
    qint64 preInAmt = 0, preTadil = 0, preOutAmt = 0;
    Quantity varedeh, sadereh;
    qint64 varedehAmt = 0, tadil = 0, saderehAmt = 0, foroshAmt = 0;
};

QString money(const QString &expr) { return QStringLiteral("CAST(SUM(%1) AS BIGINT)").arg(expr); }

} // namespace

// An aggregate without GROUP BY yields a row even when nothing matches, so a warehouse without
// items gives two nulls from MIN and MAX.
std::pair<QVariant, QVariant> codeBounds(const QSqlDatabase &db, const QString &year, int warehouse)
{
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT MIN(code), MAX(code) FROM kala WHERE r_year = ? AND anbar = ?"),
                           {year, warehouse});
    if (!q.next())
        return {};
    return {q.value(0), q.value(1)};
}

// All input is checked before the report is touched, so a refused request leaves its earlier
// content alone. A first code above the last is not refused; it gives the columns without rows.
void build(ReportRows &into, const QSqlDatabase &db, const Request &request)
{
    if (request.fromCode.trimmed().isEmpty() || request.toCode.trimmed().isEmpty() ||
        request.fromDate.trimmed().isEmpty() || request.toDate.trimmed().isEmpty())
        throw UserError(StockReportText::CodesAndDatesRequired);
    const qint64 fromCode = codeBox(request.fromCode);
    const qint64 toCode = codeBox(request.toCode);
    const QString fromDate = ReportInput::date(request.fromDate, QStringLiteral("از تاريخ"));
    const QString toDate = ReportInput::date(request.toDate, QStringLiteral("تا تاريخ"));
    // The opening in kala holds for the first day of the year, so a range starting there takes it
    // unchanged and ignores the pre sums. yearStart must have the same written form as the result
    // of ReportInput::date.
    const bool storedOpening = fromDate == request.yearStart;

    // "Before" excludes the first day of the range, which counts as within it, so no movement is
    // counted in both. A flag below 1 or null keeps a row out of either sum.
    const QString pre = QStringLiteral("i.flag >= 1 AND i.r_date < ?");
    const QString in = QStringLiteral("i.flag >= 1 AND i.r_date >= ? AND i.r_date <= ?");
    // The two last dates carry neither the flag nor the range condition, so they can lie after the
    // range. Before the range, receipts and issues are told apart by type below or above 30;
    // within it by the coefficient of inout_setting, except the adjustments, which go by type. The
    // left join keeps movements whose type has no setting, but their null coefficient matches
    // neither 1 nor -1.
    const QString sql = QStringLiteral("SELECT i.code, MAX(CASE WHEN i.type < 30 THEN i.r_date END), "
                                       "MAX(CASE WHEN i.type > 30 THEN i.r_date END), "
                                       "SUM(CASE WHEN %1 AND i.type < 30 THEN i.tedad ELSE 0 END), "
                                       "SUM(CASE WHEN %1 AND i.type > 30 THEN i.tedad ELSE 0 END), ")
                            .arg(pre) +
        money(QStringLiteral("CASE WHEN %1 AND i.type < 30 THEN i.mablagh_kol ELSE 0 END").arg(pre)) +
        QStringLiteral(", ") +
        money(QStringLiteral("CASE WHEN %1 AND i.type < 30 THEN i.priceTadil ELSE 0 END").arg(pre)) +
        QStringLiteral(", ") +
        money(QStringLiteral("CASE WHEN %1 AND i.type > 30 THEN i.mablagh_kol ELSE 0 END").arg(pre)) +
        QStringLiteral(", ") +
        QStringLiteral("SUM(CASE WHEN %1 AND s.coefficient = 1 THEN i.tedad ELSE 0 END), ").arg(in) +
        money(QStringLiteral("CASE WHEN %1 AND s.coefficient = 1 THEN i.mablagh_kol ELSE 0 END").arg(in)) +
        QStringLiteral(", ") +
        money(QStringLiteral("CASE WHEN %1 AND i.type < 30 THEN i.priceTadil ELSE 0 END").arg(in)) +
        QStringLiteral(", ") +
        QStringLiteral("SUM(CASE WHEN %1 AND s.coefficient = -1 THEN i.tedad ELSE 0 END), ").arg(in) +
        money(QStringLiteral("CASE WHEN %1 AND s.coefficient = -1 THEN i.mablaghG ELSE 0 END").arg(in)) +
        QStringLiteral(", ") +
        money(QStringLiteral("CASE WHEN %1 AND s.coefficient = -1 THEN i.mablagh_kol ELSE 0 END").arg(in)) +
        QStringLiteral(" FROM inout i LEFT JOIN inout_setting s ON s.anbar = i.anbar AND s.code = i.type "
                       "WHERE i.r_year = ? AND i.anbar = ? AND i.code >= ? AND i.code <= ? GROUP BY i.code");
    // Placeholders are positional: five conditions with one date, six with two, then the four
    // WHERE values, 5 + 12 + 4 = 21. Adding a sum to the SELECT means changing these loops too.
    QVariantList binds;
    for (int n = 0; n < 5; ++n)
        binds << fromDate;
    for (int n = 0; n < 6; ++n)
        binds << fromDate << toDate;
    binds << request.year << request.warehouse << QVariant::fromValue<qlonglong>(fromCode)
          << QVariant::fromValue<qlonglong>(toCode);
    QHash<qint64, Sums> sums;
    QSqlQuery q = Db::exec(db, sql, binds);
    while (q.next()) {
        Sums s;
        s.dateInput = q.value(1);
        s.dateOutput = q.value(2);
        s.preIn = Quantity::fromDb(q.value(3));
        s.preOut = Quantity::fromDb(q.value(4));
        s.preInAmt = Db::toInt64(q.value(5));
        s.preTadil = Db::toInt64(q.value(6));
        s.preOutAmt = Db::toInt64(q.value(7));
        s.varedeh = Quantity::fromDb(q.value(8));
        s.varedehAmt = Db::toInt64(q.value(9));
        s.tadil = Db::toInt64(q.value(10));
        s.sadereh = Quantity::fromDb(q.value(11));
        s.saderehAmt = Db::toInt64(q.value(12));
        s.foroshAmt = Db::toInt64(q.value(13));
        sums.insert(Db::toInt64(q.value(0)), s);
    }

    // c: the item's mark for the window, never shown
    constexpr bool adds = ReportColumns::Sums;
    into.declare({{"code", "کد", FigureKind::Number},
                  {"name", "شرح"},
                  {"vahed", "واحد"},
                  {"fqty", "موجودي اول دوره", FigureKind::Quantity, adds},
                  {"famt", "ريالي اول دوره", FigureKind::Amount, adds},
                  {"varedeh", "وارده", FigureKind::Quantity, adds},
                  {"varedeh_amt", "ريالي وارده", FigureKind::Amount, adds},
                  {"tadil", "تعديلات", FigureKind::Amount, adds},
                  {"sadereh", "صادره", FigureKind::Quantity, adds},
                  {"sadereh_amt", "ريالي صادره", FigureKind::Amount, adds},
                  {"forosh_amt", "بهای فروش", FigureKind::Amount, adds},
                  {"mojodi", "مانده", FigureKind::Quantity, adds},
                  {"mojodi_riali", "ريالي مانده", FigureKind::Amount, adds},
                  {"date_input", "آخرين تاريخ وارده", FigureKind::Date},
                  {"date_output", "آخرين تاريخ صادره", FigureKind::Date}},
                 {QStringLiteral("c")});

    QSqlQuery items =
        Db::exec(db,
                 QStringLiteral(
                     "SELECT k.code, k.name, v.name, k.fqty, k.famt FROM kala k LEFT JOIN vahed v ON v.code = k.vahed "
                     "WHERE k.r_year = ? AND k.anbar = ? AND k.code >= ? AND k.code <= ? ORDER BY k.code"),
                 {request.year, request.warehouse, QVariant::fromValue<qlonglong>(fromCode),
                  QVariant::fromValue<qlonglong>(toCode)});
    into.beginAppend();
    while (items.next()) {
        const qint64 code = Db::toInt64(items.value(0));
        const Sums s = sums.value(code);
        const bool noOpening = items.value(3).isNull();
        Quantity opening = Quantity::fromDb(items.value(3));
        QVariant famt = items.value(4);
        // For any other start the opening is rolled forward: 10 in kala, 5 received and 3 issued
        // before the range give 12. The amount goes the same way with the price adjustments added.
        if (!storedOpening) {
            opening = opening + s.preIn - s.preOut;
            const Money receipts = Money::fromRaw(s.preInAmt).roundedHalfAwayFromZero();
            famt = (Money::fromDb(famt) + receipts + Money::fromRaw(s.preTadil) - Money::fromRaw(s.preOutAmt)).toDb();
        }
        // A null opening stays an empty cell only where the stored figure is shown; a
        // rolled-forward opening is a computed number.
        const QVariant fqty = noOpening && storedOpening ? QVariant() : FigureFields::cell(opening);
        const Quantity mojodi = opening + s.varedeh - s.sadereh;
        // Quantities alone decide: an item with 5 in and 5 out is moving though it ends at zero,
        // while one with only amounts is left out under movingOnly.
        const bool moving = !opening.isZero() || !s.varedeh.isZero() || !s.sadereh.isZero() || !mojodi.isZero();
        if (request.movingOnly && !moving)
            continue;
        // Issues leave the balance at their mablaghG sum; foroshAmt, the same issues at
        // mablagh_kol, is shown but not subtracted.
        const Money closing = (Money::fromDb(famt) + Money::fromRaw(s.varedehAmt) + Money::fromRaw(s.tadil) -
                               Money::fromRaw(s.saderehAmt))
                                  .roundedHalfEven();
        const int r = into.appendRow();
        // Cells are set by position, so this order must match the declared columns, with the
        // hidden c last at index 15.
        const QVariantList values{QVariant::fromValue<qlonglong>(code),
                                  items.value(1),
                                  items.value(2),
                                  fqty,
                                  famt,
                                  FigureFields::cell(s.varedeh),
                                  QVariant::fromValue<qlonglong>(s.varedehAmt),
                                  QVariant::fromValue<qlonglong>(s.tadil),
                                  FigureFields::cell(s.sadereh),
                                  QVariant::fromValue<qlonglong>(s.saderehAmt),
                                  QVariant::fromValue<qlonglong>(s.foroshAmt),
                                  FigureFields::cell(mojodi),
                                  closing.toDb(),
                                  s.dateInput,
                                  s.dateOutput,
                                  QVariant::fromValue<qlonglong>(code)};
        for (int c = 0; c < values.size(); ++c)
            into.setValue(r, c, values.at(c));
    }
    into.endAppend();
}

// The totals are replaced, not added to, so a repeat over the same movements gives the same
// figures. The openings fqty and famt are read but not written.
int copyToItems(const QSqlDatabase &db, const QString &year, int warehouse, const QString &fromDate,
                const QString &toDate, const QString &yearStart, const QString &yearEnd, bool confirmed)
{
    // The start must match exactly, while the end may also lie after the year's end. Dates are
    // compared as text, so they must share a form whose text order is date order.
    if (fromDate != yearStart || toDate < yearEnd)
        throw UserError(StockReportText::CopyWholeYearOnly);
    if (!confirmed)
        return 0;
    struct Parts {
        Quantity qty[4]; // i1 i2 o1 o2
        qint64 amt[4] = {0, 0, 0, 0};
    };
    QHash<qint64, Parts> parts;
    // Receipts at their document amount with their price adjustments, issues
    // at their valuation amount, as the summary counts them; main (type 0)
    // and other kinds apart.
    QSqlQuery q = Db::exec(
        db,
        QStringLiteral(
            "SELECT i.code, CASE WHEN s.type = 0 THEN 0 ELSE 1 END, s.coefficient, SUM(i.tedad), "
            "CAST(SUM(CASE WHEN s.coefficient = 1 THEN COALESCE(i.mablagh_kol, 0) + COALESCE(i.priceTadil, 0) "
            "ELSE COALESCE(i.mablaghG, 0) END) AS BIGINT) "
            "FROM inout i JOIN inout_setting s ON s.anbar = i.anbar AND s.code = i.type "
            "WHERE i.r_year = ? AND i.anbar = ? AND i.flag >= 1 AND i.r_date >= ? AND i.r_date <= ? "
            "AND s.coefficient IN (1, -1) GROUP BY i.code, CASE WHEN s.type = 0 THEN 0 ELSE 1 END, s.coefficient"),
        {year, warehouse, fromDate, toDate});
    while (q.next()) {
        // Receipts take slots 0 and 1, issues 2 and 3. An issue of a kind other than main lands in
        // 2 + 1 = 3, the o2 columns; a null setting type also counts as other.
        const int slot = (q.value(2).toInt() == 1 ? 0 : 2) + q.value(1).toInt();
        Parts &p = parts[Db::toInt64(q.value(0))];
        p.qty[slot] += Quantity::fromDb(q.value(3));
        p.amt[slot] = Db::addSums(p.amt[slot], Db::toInt64(q.value(4)));
    }
    TransactionGuard tx(db);
    QSqlQuery items = Db::exec(db, QStringLiteral("SELECT code, fqty, famt FROM kala WHERE r_year = ? AND anbar = ?"),
                               {year, warehouse});
    // The items are read into a list first, so that kala is not updated while a query is still
    // stepping through it.
    QList<std::tuple<qint64, Quantity, qint64>> rows;
    while (items.next())
        rows.append({Db::toInt64(items.value(0)), Quantity::fromDb(items.value(1)), Db::toInt64(items.value(2))});
    const QString update = QStringLiteral(
        "UPDATE kala SET i1qty = ?, i2qty = ?, o1qty = ?, o2qty = ?, i1amt = ?, i2amt = ?, o1amt = ?, o2amt = ?, "
        "eqty = ?, eamt = ? WHERE r_year = ? AND anbar = ? AND code = ?");
    for (const auto &[code, fqty, famt] : rows) {
        // An item without movements gets zero amounts here, which overwrite whatever its totals
        // held before.
        const Parts p = parts.value(code);
        QVariantList binds;
        for (int n = 0; n < 4; ++n)
            binds << p.qty[n].toDb();
        for (int n = 0; n < 4; ++n)
            binds << QVariant::fromValue<qlonglong>(p.amt[n]);
        // With an opening of 10, receipts of 4 and 1 and issues of 3 and 2, the end quantity is 10
        // + 4 + 1 - 3 - 2 = 10. The amount below follows the same sum.
        const Quantity eqty = fqty + p.qty[0] + p.qty[1] - p.qty[2] - p.qty[3];
        qint64 eamt = Db::addSums(famt, Db::addSums(p.amt[0], p.amt[1]));
        eamt = Db::subtractSums(Db::subtractSums(eamt, p.amt[2]), p.amt[3]);
        binds << eqty.toDb() << QVariant::fromValue<qlonglong>(eamt) << year << warehouse
              << QVariant::fromValue<qlonglong>(code);
        Db::execCached(db, update, binds);
    }
    tx.commit();
    return int(rows.size());
}

} // namespace CardSummary
