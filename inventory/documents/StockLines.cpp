/*
 * Writes, edits, deletes and marks the lines of a stock document and keeps the item's running
 * totals in `kala` in step with them. Saving and deleting open a transaction, take the item's
 * lock, let control_mojodi judge the stock where the type calls for it, and only then write. The
 * contents of a line go through post(), which recomputes the amount that moveTotals() then needs.
 * Saving one line can also draw on a purchase request, issue a formula's materials and add an
 * automatic receipt, all within the line's own transaction. A refusal for negative stock leaves
 * that transaction uncommitted and afterwards fills `mojodi_error`, which openNegativeStock reads.
 * The remaining functions supply lines, looked-up names and print values for display.
 */
#include "documents/StockLines.h"

#include "DataSet.h"
#include "FigureFields.h"
#include "Money.h"
#include "QueryExec.h"
#include "documents/DocumentTexts.h"
#include "db/Database.h"
#include "helpers/TextHelpers.h"
#include "ui/InputRules.h"
#include "ui/MessageService.h"

#include <QSet>
#include <QSqlQuery>
#include <QVector>
#include <cmath>

using namespace DocumentText;
using StockDocuments::detailCode;
using StockDocuments::detailName;

namespace StockLines {

namespace {

// The key covers one item in one warehouse and year, so work on other items does not wait. Year
// 1403, warehouse 2, item 15 gives "stock:1403:2:15". Saving, deleting and editing must build the
// same text, or they would not exclude each other.
QString itemLockKey(const QString &year, int warehouse, qint64 code)
{
    return QStringLiteral("stock:%1:%2:%3").arg(year).arg(warehouse).arg(code);
}

// Numbers run per year, warehouse and type, and so does the key: "list_inout:1403:2:31". Two
// writers that number the same series have to lock the same text.
QString numberingKey(const QString &year, int warehouse, int type)
{
    return QStringLiteral("list_inout:%1:%2:%3").arg(year).arg(warehouse).arg(type);
}

// The captions of the line panel's figures.
const QString QuantityField = QStringLiteral("تعداد");
const QString PriceField = QStringLiteral("في");
const QString DiscountField = QStringLiteral("تخفيف");
const QString TaxField = QStringLiteral("ماليات");
const QString OtherCostsField = QStringLiteral("سایر هزینه ها");

/// The running-total columns a type moves: {qty, amt, sign}; sign 0 none.
struct TotalsPair {
    // Column names of `kala`. They are put into the SQL text itself, not bound, so they may only
    // be the literals chosen in totalsPair().
    QString qty, amt;
    // Also the direction of the end balance: 1 raises `eqty` and `eamt`, -1 lowers them.
    int sign = 0;
};
// The coefficient picks the "i" or the "o" columns and the kind picks 1 or 2. Coefficient -1 with
// kind 1 gives `o2qty`, `o2amt` and sign -1.
TotalsPair totalsPair(const TypeConfig &t)
{
    if (t.coefficient == 1)
        return t.kind == 0 ? TotalsPair{QStringLiteral("i1qty"), QStringLiteral("i1amt"), 1}
                           : TotalsPair{QStringLiteral("i2qty"), QStringLiteral("i2amt"), 1};
    if (t.coefficient == -1)
        return t.kind == 0 ? TotalsPair{QStringLiteral("o1qty"), QStringLiteral("o1amt"), -1}
                           : TotalsPair{QStringLiteral("o2qty"), QStringLiteral("o2amt"), -1};
    // Coefficient 0 ends here with sign 0, which makes moveTotals() return without a write.
    return {};
}

/// A quantity total computed in a statement, written as the four-place
/// decimal it stands for: the floating-point columns add 0.1 three times to
/// 0.30000000000000004, and a running total must read back as 0.3.
QString exactQuantity(const QSqlDatabase &db, const QString &expr)
{
    // PostgreSQL rounds to a number of places only for NUMERIC, hence the cast there and back to
    // the column's floating type.
    if (Db::isPostgres(db))
        return QStringLiteral("CAST(ROUND(CAST(%1 AS NUMERIC), 4) AS DOUBLE PRECISION)").arg(expr);
    return QStringLiteral("ROUND(%1, 4)").arg(expr);
}

/// Moves the item's pair and end balance by a quantity and an amount
/// (both as the line has them; `direction` -1 takes them back).
void moveTotals(const QSqlDatabase &db, const TypeConfig &t, const QString &year, qint64 code, Quantity quantity,
                qint64 amount, int direction)
{
    const TotalsPair p = totalsPair(t);
    if (p.sign == 0)
        return;
    // The pair grows by what the line holds, whichever way the type works; the sign only concerns
    // the end balance. An issue of 5 for 200 adds 5 to `o1qty` and 200 to `o1amt`, and takes 5
    // from `eqty` and 200 from `eamt`. Direction -1 reverses all four.
    const Quantity q = direction < 0 ? -quantity : quantity;
    const qint64 a = amount * direction;
    // The binds follow the question marks of the finished text: the pair's quantity, its amount,
    // the end quantity, the end amount. %3 and %4 each carry one question mark, so moving a part
    // of the SET list means moving its bind too.
    Db::execCached(db,
                   QStringLiteral("UPDATE kala SET %1 = %3, %2 = COALESCE(%2, 0) + ?, "
                                  "eqty = %4, eamt = COALESCE(eamt, 0) + ? "
                                  "WHERE r_year = ? AND anbar = ? AND code = ?")
                       .arg(p.qty, p.amt, exactQuantity(db, QStringLiteral("COALESCE(%1, 0) + ?").arg(p.qty)),
                            exactQuantity(db, QStringLiteral("COALESCE(eqty, 0) + ?"))),
                   {q.toDb(), QVariant::fromValue<qlonglong>(a), (p.sign < 0 ? -q : q).toDb(),
                    QVariant::fromValue<qlonglong>(a * p.sign), year, t.warehouse, code});
}

/// A stored line as the one write path sees it.
struct LineRow {
    DocKey key;
    // The line's place in its document, counted from 1. With the document key it identifies the
    // row that post() rewrites.
    int radif = 0;
    QString date;
    qint64 code = 0;
    QString sharh;
    Quantity quantity;
    QString tafsil;
    // What a blank reference field is stored as.
    QString reference = QStringLiteral("0");
    // Raw money, as lineAmount() takes and returns it.
    qint64 fi = 0, discount = 0, tax = 0, otherCosts = 0;
    QString note;
    std::array<QString, 6> notes;
    // Null when unmarked; setMark() writes 1 here.
    QVariant mark; // T220
    QString user;
    bool priced = true; // fi and the amounts are written (automatic lines have none)
    // set by post()
    qint64 amount = 0;
};

// The order is tied to the bind list in post(). `flag`, the twentieth column, has no bind: the
// VALUES text holds a literal 1 at that place.
const QString LineColumns = QStringLiteral(
    "r_year, anbar, type, sanad_no, radif, r_date, code, sharh, tedad, tafsil, reference_code, fi, takhfif, maliat, "
    "sayerHazineh, mablagh_kol, fig, mablaghG, mandeh, flag, personal_sabt, note, k1, k2, k3, k4, k5, k6, T220");

/// The write of a line (the dataset's post): the amount is recomputed and,
/// on receipts and on lines that add to stock or are priced by valuation,
/// the valuation cost and value follow it. Inserts a new line or rewrites a
/// stored one.
void post(const QSqlDatabase &db, const TypeConfig &t, LineRow &row, bool insert)
{
    // The amount is left in the row for the caller, who passes it, or its difference from the
    // stored one, to moveTotals(). Calling moveTotals() before post() would move an outdated
    // amount.
    row.amount = lineAmount(row.fi, row.quantity, row.discount, row.tax, row.otherCosts);
    // The line's own type counts here, not the type in the configuration. A line of type 31 with
    // coefficient -1 and price rule 0 gets null in `fig` and `mablaghG`.
    const bool valued = row.key.type < 30 || t.coefficient == 1 || t.priceRule == -1;
    // An unpriced line stores null, not 0. readLine() tells the two apart by a null `fi`, so a
    // later rewrite keeps the line unpriced.
    auto money = [&](qint64 v) { return row.priced ? QVariant::fromValue<qlonglong>(v) : QVariant(); };
    const QVariant fig = valued ? money(row.fi) : QVariant();
    const QVariant value = valued ? money(row.amount) : QVariant();
    // Starts as the whole quantity of the line. It is written on insert only; the rewrite below
    // does not touch the column.
    const QVariant mandeh = (t.coefficient == 1 || t.priceRule == -1) ? row.quantity.toDb() : QVariant();
    QVariantList notes;
    for (const QString &n : row.notes)
        notes << NormalizeKafYeh(n).left(200);
    if (insert) {
        Db::execCached(
            db,
            QStringLiteral("INSERT INTO inout (") + LineColumns +
                QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, "
                               "?, ?, ?, ?)"),
            QVariantList{row.key.year,
                         row.key.warehouse,
                         row.key.type,
                         row.key.number,
                         row.radif,
                         row.date,
                         row.code,
                         row.sharh.left(50),
                         row.quantity.toDb(),
                         row.tafsil.left(50),
                         row.reference.left(10),
                         money(row.fi),
                         money(row.discount),
                         money(row.tax),
                         money(row.otherCosts),
                         money(row.amount),
                         fig,
                         value,
                         mandeh,
                         row.user,
                         NormalizeKafYeh(row.note).left(200)} +
                notes + QVariantList{row.mark});
        return;
    }
    // Quantity, item, date, reference, discount and tax are not in this statement. A caller who
    // changed them in the row would get an amount that no longer fits the stored figures.
    Db::execCached(
        db,
        QStringLiteral("UPDATE inout SET fi = ?, sayerHazineh = ?, mablagh_kol = ?, fig = ?, mablaghG = ?, note = ?, "
                       "k1 = ?, k2 = ?, k3 = ?, k4 = ?, k5 = ?, k6 = ?, T220 = ? "
                       "WHERE r_year = ? AND anbar = ? AND type = ? AND sanad_no = ? AND radif = ?"),
        QVariantList{money(row.fi), money(row.otherCosts), money(row.amount), fig, value,
                     NormalizeKafYeh(row.note).left(200)} +
            notes + QVariantList{row.mark, row.key.year, row.key.warehouse, row.key.type, row.key.number, row.radif});
}

// Returns nothing when the document has no such line; callers treat that as nothing to do. The
// indexes used below follow the order of the SELECT list.
std::optional<LineRow> readLine(const QSqlDatabase &db, const DocKey &key, int radif)
{
    QSqlQuery q = Db::exec(
        db,
        QStringLiteral("SELECT r_date, code, sharh, tedad, tafsil, reference_code, fi, takhfif, maliat, "
                       "sayerHazineh, note, k1, k2, k3, k4, k5, k6, T220, personal_sabt, mablagh_kol "
                       "FROM inout WHERE r_year = ? AND anbar = ? AND type = ? AND sanad_no = ? AND radif = ?"),
        {key.year, key.warehouse, key.type, key.number, radif});
    if (!q.next())
        return std::nullopt;
    auto s = [&](int i) { return q.value(i).isNull() ? QString() : q.value(i).toString(); };
    LineRow r;
    r.key = key;
    r.radif = radif;
    r.date = s(0);
    r.code = Db::toInt64(q.value(1));
    r.sharh = s(2);
    r.quantity = Quantity::fromDb(q.value(3));
    r.tafsil = s(4);
    r.reference = s(5);
    // A null price marks a line that was written without prices, such as an automatic receipt or a
    // material issue.
    r.priced = !q.value(6).isNull();
    r.fi = Money::fromDb(q.value(6)).raw();
    r.discount = Money::fromDb(q.value(7)).raw();
    r.tax = Money::fromDb(q.value(8)).raw();
    r.otherCosts = Money::fromDb(q.value(9)).raw();
    r.note = s(10);
    for (int i = 0; i < 6; ++i)
        r.notes[static_cast<size_t>(i)] = s(11 + i);
    r.mark = q.value(17).isNull() ? QVariant() : QVariant(q.value(17).toInt());
    r.user = s(18);
    // The stored amount, not a recomputed one. deleteLine() takes exactly this back from the
    // totals, and editLine() and setMark() measure their difference against it.
    r.amount = Money::fromDb(q.value(19)).raw();
    return r;
}

// Throws for states 2 and 3. State 1 passes, and so does a document without a head, whose state is
// null.
void requireIssued(const QSqlDatabase &db, const DocKey &key)
{
    const QVariant state = StockDocuments::headState(db, key);
    if (state.isValid() && state.toInt() == 2)
        throw UserError(EditConfirmed);
    if (state.isValid() && state.toInt() == 3)
        throw UserError(EditFinal);
}

// One above the largest line number, or 1 for a document without lines. deleteLine() closes the
// gap it makes, so the next number follows directly on the last line.
int nextRadif(const QSqlDatabase &db, const DocKey &k)
{
    return Db::scalarCached(
               db,
               QStringLiteral("SELECT COALESCE(MAX(radif), 0) + 1 FROM inout WHERE r_year = ? AND anbar = ? AND "
                              "type = ? AND sanad_no = ?"),
               {k.year, k.warehouse, k.type, k.number})
        .toInt();
}

// The head of a document that saveLine() makes by itself: state 1, detail 10000 and empty notes.
// It belongs in the transaction in which takeNumber() gave the number.
void appendHead(const QSqlDatabase &db, const DocKey &k, const QString &date, const QString &user)
{
    Db::execCached(
        db,
        QStringLiteral("INSERT INTO list_inout (r_year, anbar, type, sanad_no, r_date, tafsil, k1, k2, k3, k4, k5, k6, "
                       "flag, personal_sabt) VALUES (?, ?, ?, ?, ?, '10000', '', '', '', '', '', '', 1, ?)"),
        {k.year, k.warehouse, k.type, k.number, date, user});
}

// The lock comes before the read; the other way round, two writers could read the same last number
// and both use it. A last number of 7 gives 8, and an empty series gives 1. The number is not
// stored here, so the caller has to write the head before it commits.
int takeNumber(TransactionGuard &tx, const QSqlDatabase &db, const QString &year, int warehouse, int type)
{
    tx.lockNumbering(numberingKey(year, warehouse, type));
    return StockDocuments::lastNumber(db, year, warehouse, type) + 1;
}

// "12" gives 12, while "12/3" or "A7" gives nothing. Lines whose reference is no number skip the
// check against the referenced document and the purchase request.
std::optional<int> referenceNumber(const QString &reference)
{
    bool ok = false;
    const int n = reference.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

} // namespace

qint64 lineAmount(qint64 fi, Quantity quantity, qint64 discount, qint64 tax, qint64 otherCosts)
{
    return (Money::fromRaw(fi).multipliedHalfEven(quantity.toDouble()) - Money::fromRaw(discount) +
            Money::fromRaw(tax) + Money::fromRaw(otherCosts))
        .raw();
}

// Tells whether the stock would fall below zero at any point of the year: 1 if so, otherwise 0.
// Operation 1 tries out a new issue; any other value, such as the 3 deleteLine() passes, tries out
// the removal of the stored line named by number, type and `radif`. Take an opening of 10, an
// issue of 6 on day 5 and a receipt of 4 on day 8. A new issue of 5 on day 3 gives balances 5, -1
// and 3 and is refused, although the year would end above zero.
int control_mojodi(const QSqlDatabase &db, const QString &year, int warehouse, int number, int radif,
                   const QString &date, int type, qint64 code, Quantity quantity, int reference, int operation,
                   qint64 user, bool writeList)
{
    Q_UNUSED(reference);
    // The lowest stock over the year, the operation applied: one row back
    // from the item's lines read in date order through their index.
    const bool adding = operation == 1;
    // The opening quantity has no row in `inout`, so it is added to the lowest running sum
    // afterwards. In the example above the sums are -5, -11 and -7, and 10 - 11 gives -1.
    const Quantity opening = Quantity::fromDb(
        Db::scalarCached(db, QStringLiteral("SELECT fqty FROM kala WHERE r_year = ? AND anbar = ? AND code = ?"),
                         {year, warehouse, code}));
    // Each line counts with its type's coefficient; without a setting, types below 30 add and the
    // others take. The NOT condition leaves out the line to be removed. When adding, its type is
    // bound as -1, which matches no document type, so nothing is left out. The UNION row is the
    // new issue as a negative quantity, or 0 on removal. Dates compare as text, so their text
    // order must be their date order. Within one date the lower type comes first, so a receipt of
    // the same day covers an issue.
    const QVariant lowest = Db::scalarCached(
        db,
        QStringLiteral(
            "SELECT MIN(bal) FROM (SELECT SUM(q) OVER (ORDER BY r_date, type, sanad_no, radif ROWS UNBOUNDED PRECEDING) "
            "AS bal FROM (SELECT i.r_date, i.type, i.sanad_no, i.radif, i.tedad * COALESCE(s.coefficient, "
            "CASE WHEN i.type < 30 THEN 1 ELSE -1 END) AS q FROM inout i LEFT JOIN inout_setting s ON "
            "s.anbar = i.anbar AND s.code = i.type WHERE i.r_year = ? AND i.anbar = ? AND i.code = ? AND "
            "NOT (i.type = ? AND i.sanad_no = ? AND i.radif = ?) "
            "UNION ALL SELECT CAST(? AS VARCHAR(10)), CAST(? AS INTEGER), CAST(? AS INTEGER), CAST(? AS INTEGER), "
            "CAST(? AS DOUBLE PRECISION)) m) r"),
        {year, warehouse, code, adding ? -1 : type, number, radif, date, type, number, radif,
         (adding ? -quantity : Quantity()).toDb()});
    // The running sum is read as the four-place decimal it stands for: a
    // stock that reaches exactly zero is zero, not a hair below it.
    const int error = !lowest.isNull() && (opening + Quantity::fromDb(lowest)).isNegative() ? 1 : 0;
    // Without the list this is a pure read, which lets saveLine() and deleteLine() call it inside
    // their own transaction. With the list it opens a transaction itself.
    if (!writeList)
        return error;

    // The same fallback as the CASE in the query above: a null or absent coefficient counts as 1
    // below type 30 and as -1 from there on. If the two differed, the list would show other
    // balances than the ones judged.
    QHash<int, int> coefficients;
    {
        QSqlQuery q =
            Db::exec(db, QStringLiteral("SELECT code, coefficient FROM inout_setting WHERE anbar = ?"), {warehouse});
        while (q.next())
            coefficients.insert(q.value(0).toInt(),
                                q.value(1).isNull() ? (q.value(0).toInt() < 30 ? 1 : -1) : q.value(1).toInt());
    }
    auto sign = [&](int t) { return coefficients.value(t, t < 30 ? 1 : -1); };

    struct Move {
        int type, number, radif;
        QString date;
        // One of the two is zero: a line goes into `in` or `out` by the sign of its type.
        Quantity in, out;
    };
    QVector<Move> moves;
    // The new line is entered as an outflow, matching the negative quantity that the query gives
    // it.
    const Move added{type, number, radif, date, Quantity(), quantity};
    // On a removal there is no new line to fit in, so it counts as placed from the start.
    bool addedPlaced = !adding;
    // The same order as the ORDER BY of the query below. The two must stay alike, or the new line
    // would be inserted at a wrong place and the balances around it would be off.
    auto before = [](const Move &a, const QString &d, int t, int n, int r) {
        if (a.date != d)
            return a.date < d;
        if (a.type != t)
            return a.type < t;
        if (a.number != n)
            return a.number < n;
        return a.radif < r;
    };
    QSqlQuery q =
        Db::exec(db,
                 QStringLiteral("SELECT type, sanad_no, radif, r_date, tedad FROM inout WHERE r_year = ? AND anbar = ? "
                                "AND code = ? ORDER BY r_date, type, sanad_no, radif"),
                 {year, warehouse, code});
    while (q.next()) {
        const int t = q.value(0).toInt();
        const int s = sign(t);
        // A type with coefficient 0 does not move stock, so its lines do not appear in the list.
        if (s == 0)
            continue;
        const int n = q.value(1).toInt();
        const int r = q.value(2).toInt();
        // On a removal the list shows the year as it would be without this line.
        if (!adding && t == type && n == number && r == radif)
            continue;
        const QString d = q.value(3).toString();
        // The first stored line that does not come before the new one marks its place, so the new
        // line goes in just ahead of it.
        if (!addedPlaced && !before(Move{t, n, r, d, Quantity(), Quantity()}, date, type, number, radif)) {
            moves.append(added);
            addedPlaced = true;
        }
        const Quantity qty = Quantity::fromDb(q.value(4));
        moves.append(s > 0 ? Move{t, n, r, d, qty, Quantity()} : Move{t, n, r, d, Quantity(), qty});
    }
    // Reached when the new issue comes after all the listed lines, or when there are none.
    if (!addedPlaced)
        moves.append(added);

    // Each user has one list. The old one is deleted and the new one written in the same
    // transaction, so a failure in between does not leave a half list.
    TransactionGuard tx(db);
    Db::exec(db, QStringLiteral("DELETE FROM mojodi_error WHERE personal = ?"), {user});
    Db::BulkWriter w(db, QStringLiteral("mojodi_error"),
                     {QStringLiteral("personal"), QStringLiteral("type_"), QStringLiteral("sanad_no"),
                      QStringLiteral("radif"), QStringLiteral("r_date"), QStringLiteral("v"), QStringLiteral("s"),
                      QStringLiteral("m")});
    // Each row gets the balance after its move, starting from the opening quantity, so the place
    // where the stock turns negative can be read off.
    Quantity stock = opening;
    for (const Move &m : moves) {
        stock += m.in - m.out;
        w.add({user, m.type, m.number, m.radif, m.date, m.in.toDb(), m.out.toDb(), stock.toDb()});
    }
    w.finish();
    tx.commit();
    return error;
}

// Stores a new line with everything that hangs on it, or nothing. Wrong input throws UserError. A
// doubtful reference returns Declined with a question, and calling again with `referenceConfirmed`
// true gets past it. An issue that would make the stock negative returns NegativeStock. Otherwise
// the result carries the line number and the numbers of the documents made along with it.
Saved saveLine(const QSqlDatabase &db, const TypeConfig &type, const LineInput &in, bool referenceConfirmed)
{
    const DocKey &key = in.key;
    const std::optional<qint64> typedCode = FigureFields::wholeNumber(in.itemCode);
    const qint64 code = typedCode.value_or(0);
    // Text that is no whole number and a code without a row both leave an invalid value here and
    // end in the same message.
    const QVariant itemName = typedCode
        ? Db::scalarCached(db, QStringLiteral("SELECT name FROM kala WHERE r_year = ? AND anbar = ? AND code = ?"),
                           {key.year, key.warehouse, code})
        : QVariant();
    if (!itemName.isValid())
        throw UserError(ItemWrong);
    const Quantity quantity =
        FigureFields::quantity(in.quantity, QuantityField, Figures::Sign::NonNegative, QuantityWrong);
    LineRow row;
    row.key = key;
    row.date = in.date;
    row.code = code;
    row.sharh = itemName.toString();
    row.quantity = quantity;
    // Without shown prices the figures stay 0 and the typed texts are not read; `priced` becomes
    // false further down, so the columns are stored as null.
    if (type.showsPrices()) {
        row.fi = FigureFields::amount(in.price, PriceField, Figures::Sign::NonNegative, PriceWrong).raw();
        using Figures::amountOrZeroIfBlank;
        // A figure the type does not use is stored as 0, whatever the field holds.
        row.discount = type.discount ? amountOrZeroIfBlank(in.discount, DiscountField).raw() : 0;
        row.tax = type.tax ? amountOrZeroIfBlank(in.tax, TaxField).raw() : 0;
        row.otherCosts = type.otherCosts ? amountOrZeroIfBlank(in.otherCosts, OtherCostsField).raw() : 0;
        // The amount must fit before anything is written.
        row.amount = lineAmount(row.fi, row.quantity, row.discount, row.tax, row.otherCosts);
    }
    if (type.showsLineDetail() && detailName(db, key.year, in.lineDetail, type.detailGroups).isEmpty())
        throw UserError(LineDetailWrong);
    // Digits are turned into Latin ones because referenceNumber() reads the text with toInt(),
    // which does not take Persian digits.
    row.reference =
        in.reference.trimmed().isEmpty() ? QStringLiteral("0") : InputRules::LatinDigits(in.reference.trimmed());
    // The detail comes from the head when the type shows it there, otherwise from the line's
    // field. A typed 12 is stored as "00012".
    row.tafsil = detailCode(type.showsHeadDetail() ? in.counterparty : in.lineDetail);
    row.note = in.note;
    row.notes = in.notes;
    row.user = in.user;
    const std::optional<int> reference = referenceNumber(row.reference);

    // A reference to another type's document that lacks the item asks
    // before anything is written.
    if (type.showsReference() && type.referenceValue() > 0 && reference) {
        // The search stays within this document's year and warehouse, and only the type comes from
        // the reference setting. One line with the item is enough; the quantity is not compared.
        const int found =
            Db::scalar(db,
                       QStringLiteral("SELECT COUNT(*) FROM inout WHERE r_year = ? AND anbar = ? AND type = ? AND "
                                      "sanad_no = ? AND code = ?"),
                       {key.year, key.warehouse, type.referenceValue(), *reference, code})
                .toInt();
        if (found == 0 && !referenceConfirmed) {
            Saved declined;
            declined.outcome = Outcome::Declined;
            declined.question = ReferenceQuestion(type.referenceName, row.reference);
            return declined;
        }
    }

    // Types with an automatic receipt are not checked, because the receipt written below brings in
    // the same quantity on the same date. Types with coefficient 0 do not move stock at all.
    const bool controlled = type.isIssue() && type.coefficient != 0 && type.inputType == 0;
    const qint64 user = in.user.toLongLong();
    Saved saved;
    bool negative = false;
    {
        // The lock comes before the check. With 5 in stock and two issues of 4 at the same time,
        // both would otherwise see 5 and pass, and the stock would end at -3. A refusal, or a
        // throw further down, leaves this block without a commit.
        TransactionGuard tx(db);
        tx.lockNumbering(itemLockKey(key.year, key.warehouse, code));
        row.radif = nextRadif(db, key);
        if (controlled &&
            control_mojodi(db, key.year, key.warehouse, key.number, row.radif, in.date, key.type, code, row.quantity,
                           reference.value_or(0), 1, user, false) > 0) {
            negative = true;
        } else {
            if (type.showsReference() && type.referenceValue() == 0 && reference) {
                // Takes the first line of the request for this item that still has something open.
                // The quantity is not spread over several request lines.
                QSqlQuery q =
                    Db::exec(db,
                             QStringLiteral("SELECT radif, tedad_taeid_shodeh, tedad_kharidari_shodeh FROM t_order "
                                            "WHERE r_year = ? AND anbar = ? AND r_no = ? AND code = ? AND "
                                            "tedad_taeid_shodeh > COALESCE(tedad_kharidari_shodeh, 0) ORDER BY radif"),
                             {key.year.toInt(), key.warehouse, *reference, QString::number(code)});
                if (!q.next())
                    throw UserError(RequestMissing);
                const int requestLine = q.value(0).toInt();
                // With 10 in `tedad_taeid_shodeh` and 4 in `tedad_kharidari_shodeh`, 6 are left: a
                // line of 6 passes and one of 7 is refused.
                const Quantity left = Quantity::fromDb(q.value(1)) - Quantity::fromDb(q.value(2));
                if (left < row.quantity)
                    throw UserError(RequestExceeded);
                // Names the request line found above, so other lines of the request with the same
                // item stay as they are.
                Db::exec(db,
                         QStringLiteral("UPDATE t_order SET tedad_kharidari_shodeh = %1 "
                                        "WHERE r_year = ? AND anbar = ? AND r_no = ? AND radif = ?")
                             .arg(exactQuantity(db, QStringLiteral("COALESCE(tedad_kharidari_shodeh, 0) + ?"))),
                         {row.quantity.toDb(), key.year.toInt(), key.warehouse, *reference, requestLine});
            }
            // The formula is looked up by the item being stored and its warehouse, and each row
            // names a material, its warehouse and the quantity for one unit.
            if (type.outputMavad != 0) {
                QSqlQuery f = Db::exec(
                    db,
                    QStringLiteral("SELECT AnbarMavad, codeMavad, qty FROM formulaMahsool WHERE CodeMahsool = ? "
                                   "AND anbarMahsool = ? ORDER BY codeMavad"),
                    {code, key.warehouse});
                struct Material {
                    int warehouse;
                    qint64 code;
                    Quantity qty;
                };
                QVector<Material> materials;
                while (f.next())
                    materials.append({f.value(0).toInt(), Db::toInt64(f.value(1)), Quantity::fromDb(f.value(2))});
                // A product without a formula gets no issue document, and no number is used up for
                // it.
                if (!materials.isEmpty()) {
                    const int wh = materials.first().warehouse;
                    // The number comes from the material warehouse's own series, which need not be
                    // the warehouse of the document being stored.
                    const DocKey issue{key.year, wh, type.outputMavad,
                                       takeNumber(tx, db, key.year, wh, type.outputMavad)};
                    appendHead(db, issue, in.date, in.user);
                    int n = 0;
                    for (const Material &m : materials) {
                        LineRow line;
                        line.key = issue;
                        line.radif = ++n;
                        line.date = in.date;
                        line.code = m.code;
                        line.sharh = QString::number(m.code);
                        // The formula's quantity for one unit times the quantity of the line: 0.5
                        // per unit for 20 units issues 10.
                        line.quantity = FigureFields::product(m.qty, row.quantity);
                        line.tafsil = QStringLiteral("10000");
                        line.user = in.user;
                        line.priced = false;
                        // The copy makes post() treat the line as a plain issue. With coefficient
                        // -1 and price rule 0 it leaves `mandeh` null, and for an issue type it
                        // leaves the valuation columns null too.
                        TypeConfig issueType = type;
                        issueType.type = type.outputMavad;
                        issueType.warehouse = wh;
                        issueType.coefficient = -1;
                        issueType.priceRule = 0;
                        post(db, issueType, line, true);
                        // The totals are written directly rather than through moveTotals(): the
                        // line has no amount, so only the first issue quantity and the end
                        // quantity change.
                        Db::execCached(
                            db,
                            QStringLiteral(
                                "UPDATE kala SET o1qty = %1, eqty = %2 WHERE r_year = ? AND anbar = ? AND code = ?")
                                .arg(exactQuantity(db, QStringLiteral("COALESCE(o1qty, 0) + ?")),
                                     exactQuantity(db, QStringLiteral("COALESCE(eqty, 0) - ?"))),
                            {line.quantity.toDb(), line.quantity.toDb(), key.year, wh, m.code});
                    }
                    saved.materialIssue = issue.number;
                }
            }
            // The automatic receipt stands in the same warehouse and holds one line: the same
            // item, date and quantity, without prices.
            if (type.inputType != 0) {
                const DocKey receipt{key.year, key.warehouse, type.inputType,
                                     takeNumber(tx, db, key.year, key.warehouse, type.inputType)};
                appendHead(db, receipt, in.date, in.user);
                LineRow line;
                line.key = receipt;
                line.radif = 1;
                line.date = in.date;
                line.code = code;
                line.sharh = row.sharh;
                line.quantity = row.quantity;
                line.tafsil = QStringLiteral("10000");
                line.user = in.user;
                line.priced = false;
                // Coefficient 1 makes post() fill `mandeh` with the quantity, although the money
                // columns stay null.
                TypeConfig receiptType = type;
                receiptType.type = type.inputType;
                receiptType.coefficient = 1;
                post(db, receiptType, line, true);
                // Coefficient 0 leaves stock alone, and then the receipt must not move it either.
                // With coefficient -1 and a quantity of 8, `eqty` rises by 8 here and moveTotals()
                // takes the 8 off again, so the end quantity is unchanged while both sides show
                // the movement.
                if (type.coefficient != 0)
                    Db::execCached(
                        db,
                        QStringLiteral(
                            "UPDATE kala SET i1qty = %1, eqty = %2 WHERE r_year = ? AND anbar = ? AND code = ?")
                            .arg(exactQuantity(db, QStringLiteral("COALESCE(i1qty, 0) + ?")),
                                 exactQuantity(db, QStringLiteral("COALESCE(eqty, 0) + ?"))),
                        {row.quantity.toDb(), row.quantity.toDb(), key.year, key.warehouse, code});
                saved.automaticReceipt = receipt.number;
            }
            row.priced = type.showsPrices();
            // post() comes first because it sets the amount that moveTotals() adds.
            post(db, type, row, true);
            moveTotals(db, type, key.year, code, row.quantity, row.amount, 1);
            tx.commit();
            saved.radif = row.radif;
        }
    }
    // The list is written after the block, since inside it the rows would be lost along with the
    // refused line. The line number is read again because the lock is no longer held.
    if (negative) {
        control_mojodi(db, key.year, key.warehouse, key.number, nextRadif(db, key), in.date, key.type, code,
                       row.quantity, reference.value_or(0), 1, user, true);
        Saved refused;
        refused.outcome = Outcome::NegativeStock;
        return refused;
    }
    return saved;
}

// True when the document is not the last of its type and would be left without lines. Only the
// last document can be deleted or reused while empty, so an empty one in the middle would stay.
// With 9 as the last number, the only line of document 7 may not go, but that of document 9 may.
bool deleteLeavesEmptyMiddle(const QSqlDatabase &db, const DocKey &key)
{
    return key.number != StockDocuments::lastNumber(db, key.year, key.warehouse, key.type) &&
        StockDocuments::lineCount(db, key) <= 1;
}

// Throws when the document would become an empty one in the middle, or when its state is 2 or 3. A
// line that no longer exists counts as deleted. NegativeStock means nothing was removed and the
// reasons are in `mojodi_error`.
Deleted deleteLine(const QSqlDatabase &db, const TypeConfig &type, const DocKey &key, int radif, const QString &user)
{
    if (deleteLeavesEmptyMiddle(db, key))
        throw UserError(MiddleWithoutLines);
    requireIssued(db, key);
    // The line is read ahead of the lock because its item code is part of the lock's key.
    std::optional<LineRow> line = readLine(db, key, radif);
    if (!line)
        return Deleted::Deleted;
    bool negative = false;
    {
        TransactionGuard tx(db);
        tx.lockNumbering(itemLockKey(key.year, key.warehouse, line->code));
        // Only the removal of a receipt line can lower the stock; removing an issue line gives
        // stock back and needs no check.
        if (!type.isIssue() &&
            control_mojodi(db, key.year, key.warehouse, key.number, radif, line->date, key.type, line->code,
                           line->quantity, 0, 3, user.toLongLong(), false) > 0) {
            negative = true;
        } else {
            // Gives back to the purchase request the quantity that saveLine() had counted as
            // taken.
            const std::optional<int> reference = referenceNumber(line->reference);
            if (type.showsReference() && type.referenceValue() == 0 && reference)
                Db::exec(
                    db,
                    QStringLiteral("UPDATE t_order SET tedad_kharidari_shodeh = %1 "
                                   "WHERE r_year = ? AND anbar = ? AND r_no = ? AND code = ?")
                        .arg(exactQuantity(db, QStringLiteral("COALESCE(tedad_kharidari_shodeh, 0) - ?"))),
                    {line->quantity.toDb(), key.year.toInt(), key.warehouse, *reference, QString::number(line->code)});
            // Uses the stored quantity and amount, so the totals lose exactly what the line holds.
            moveTotals(db, type, key.year, line->code, line->quantity, line->amount, -1);
            Db::exec(
                db,
                QStringLiteral(
                    "DELETE FROM inout WHERE r_year = ? AND anbar = ? AND type = ? AND sanad_no = ? AND radif = ?"),
                {key.year, key.warehouse, key.type, key.number, radif});
            // The end balance is derived afresh from the opening and the four totals. This has to
            // follow moveTotals(), which brings the type's pair up to date. Opening 10, first
            // receipts 20, first issues 6 and the other two at 0 give 24.
            Db::exec(db,
                     QStringLiteral("UPDATE kala SET eqty = %1, eamt = COALESCE(famt, 0) + COALESCE(i1amt, 0) + "
                                    "COALESCE(i2amt, 0) - COALESCE(o1amt, 0) - COALESCE(o2amt, 0) "
                                    "WHERE r_year = ? AND anbar = ? AND code = ?")
                         .arg(exactQuantity(db,
                                            QStringLiteral("COALESCE(fqty, 0) + COALESCE(i1qty, 0) + "
                                                           "COALESCE(i2qty, 0) - COALESCE(o1qty, 0) - "
                                                           "COALESCE(o2qty, 0)"))),
                     {key.year, key.warehouse, line->code});
            QList<int> later;
            QSqlQuery q =
                Db::exec(db,
                         QStringLiteral("SELECT radif FROM inout WHERE r_year = ? AND anbar = ? AND type = ? AND "
                                        "sanad_no = ? AND radif > ? ORDER BY radif"),
                         {key.year, key.warehouse, key.type, key.number, radif});
            while (q.next())
                later << q.value(0).toInt();
            for (int r : later)
                Db::execCached(
                    db,
                    QStringLiteral("UPDATE inout SET radif = ? WHERE r_year = ? AND anbar = ? AND type = ? AND "
                                   "sanad_no = ? AND radif = ?"),
                    {r - 1, key.year, key.warehouse, key.type, key.number, r});
            tx.commit();
        }
    }
    // As in saveLine(), the list is written once the refused transaction has ended.
    if (negative) {
        control_mojodi(db, key.year, key.warehouse, key.number, radif, line->date, key.type, line->code, line->quantity,
                       0, 3, user.toLongLong(), true);
        return Deleted::NegativeStock;
    }
    return Deleted::Deleted;
}

// The positions matter to editLine(): 0 and 1 are money, 2 is the line note, 3 to 8 are notes 1 to
// 6. A new or moved column needs a change there too.
const QStringList &editableColumns()
{
    static const QStringList columns = {QStringLiteral("fi"), QStringLiteral("sayerHazineh"), QStringLiteral("note"),
                                        QStringLiteral("k1"), QStringLiteral("k2"),           QStringLiteral("k3"),
                                        QStringLiteral("k4"), QStringLiteral("k5"),           QStringLiteral("k6")};
    return columns;
}

// Changes one field of a stored line and moves the amount totals by the difference. A column
// outside editableColumns() and a missing line are passed over silently; an unreadable figure or a
// document in state 2 or 3 throws.
void editLine(const QSqlDatabase &db, const TypeConfig &type, const DocKey &key, int radif, const QString &column,
              const QString &text)
{
    const int which = int(editableColumns().indexOf(column));
    if (which < 0)
        return;
    // The figure is read before anything is locked or written; blank is 0.
    std::optional<Money> value;
    if (which <= 1)
        value = FigureFields::amount(
            text, which == 0 ? PriceField : OtherCostsField, Figures::Sign::NonNegative,
            which == 0 ? PriceWrong : Figures::MessageUnreadable.arg(OtherCostsField, Isolate(text.trimmed())), true);
    TransactionGuard tx(db);
    requireIssued(db, key);
    std::optional<LineRow> line = readLine(db, key, radif);
    if (!line)
        return;
    tx.lockNumbering(itemLockKey(key.year, key.warehouse, line->code));
    const qint64 before = line->amount;
    if (which <= 1) {
        (which == 0 ? line->fi : line->otherCosts) = value->raw();
        // A line stored without prices becomes a priced one with its first figure, and post() then
        // fills the money columns that were null.
        line->priced = true;
    } else if (which == 2) {
        line->note = text;
    } else {
        // `k1` is at position 3 of the column list and is note 0 in the array.
        line->notes[static_cast<size_t>(which - 3)] = text;
    }
    post(db, type, *line, false);
    // The quantity cannot change here, so it moves by zero. An amount going from 500 to 650 adds
    // 150 to the type's total, and on an issue it takes 150 from `eamt`.
    if (line->amount != before)
        moveTotals(db, type, key.year, line->code, Quantity(), line->amount - before, 1);
    tx.commit();
}

// Sets or clears the mark of one line or of the whole document in one transaction. `radif` is used
// only by the single variants.
void setMark(const QSqlDatabase &db, const DocKey &key, Mark mark, int radif)
{
    const bool select = mark == Mark::Select || mark == Mark::SelectAll;
    const bool single = mark == Mark::Select || mark == Mark::Deselect;
    TransactionGuard tx(db);
    QList<int> lines;
    if (single) {
        lines << radif;
    } else {
        QSqlQuery q = Db::exec(
            db,
            QStringLiteral("SELECT radif FROM inout WHERE r_year = ? AND anbar = ? AND type = ? AND sanad_no = ? "
                           "ORDER BY radif"),
            {key.year, key.warehouse, key.type, key.number});
        while (q.next())
            lines << q.value(0).toInt();
    }
    // post() rewrites the valuation columns as well and needs the type's coefficient and price
    // rule to decide on them.
    const TypeConfig type = StockDocuments::loadType(db, key.warehouse, key.type);
    for (int r : lines) {
        std::optional<LineRow> line = readLine(db, key, r);
        if (!line)
            continue;
        const bool empty = !line->mark.isValid() || line->mark.isNull();
        // Selecting fills an empty mark, and deselecting clears only a mark of 1. A line with
        // another value, or one already as wanted, is left without a write.
        if (select && empty)
            line->mark = 1;
        else if (!select && !empty && line->mark.toInt() == 1)
            line->mark = QVariant();
        else
            continue;
        // The stored amount stays: a mark is no price change.
        const qint64 stored = line->amount;
        post(db, type, *line, false);
        // post() computes the amount anew from the line's figures. Where that differs from the
        // stored one, the totals follow by the difference, so they keep matching the lines.
        if (line->amount != stored)
            moveTotals(db, type, key.year, line->code, Quantity(), line->amount - stored, 1);
    }
    tx.commit();
}

// The display values of a document's lines that are not stored in them, keyed by line number. The
// left joins keep a line whose item or unit is missing; its texts are then empty.
QHash<int, QVariantMap> calculated(const QSqlDatabase &db, const DocKey &key)
{
    QHash<int, QVariantMap> out;
    QSet<qint64> details;
    QHash<int, QString> lineDetail;
    QSqlQuery q =
        Db::exec(db,
                 QStringLiteral("SELECT i.radif, i.tafsil, i.fi, i.tedad, i.takhfif, k.name, k.tafsil, v.name "
                                "FROM inout i LEFT JOIN kala k ON k.r_year = i.r_year AND k.anbar = i.anbar AND "
                                "k.code = i.code LEFT JOIN vahed v ON v.code = k.vahed "
                                "WHERE i.r_year = ? AND i.anbar = ? AND i.type = ? AND i.sanad_no = ?"),
                 {key.year, key.warehouse, key.type, key.number});
    while (q.next()) {
        const int radif = q.value(0).toInt();
        QVariantMap m;
        const Money fi = Money::fromDb(q.value(2));
        // Price times quantity alone. With 3 units at 1,000 and a discount of 200, `mablaghkol` is
        // 3,000 and `mablagh` is 2,800. Tax and other costs enter neither.
        const Money gross = fi.multipliedHalfEven(Quantity::fromDb(q.value(3)).toDouble());
        m.insert(QStringLiteral("mablaghkol"), gross.roundedHalfEven().toDb());
        m.insert(QStringLiteral("mablagh"), (gross - Money::fromDb(q.value(4))).roundedHalfEven().toDb());
        m.insert(QStringLiteral("sharh_kala"), q.value(5).isNull() ? QString() : q.value(5).toString());
        m.insert(QStringLiteral("tafsilkala"), q.value(6).isNull() ? QString() : q.value(6).toString());
        m.insert(QStringLiteral("vahed"), q.value(7).isNull() ? QString() : q.value(7).toString());
        // Put in empty first, so the entry exists even when the detail is no number.
        m.insert(QStringLiteral("sharh_tafsil"), QString());
        out.insert(radif, m);
        bool ok = false;
        // Details are stored as padded text such as "00012" but looked up as numbers. Turning both
        // sides into "12" lets them meet in the name table.
        const qint64 d = q.value(1).toString().trimmed().toLongLong(&ok);
        if (ok) {
            details.insert(d);
            lineDetail.insert(radif, QString::number(d));
        }
    }
    // With no numeric detail the IN list would be empty, which is not valid SQL. One query serves
    // all the lines, and the set holds a repeated detail once.
    if (!details.isEmpty()) {
        QHash<QString, QString> names;
        QVariantList binds = {key.year};
        QStringList marks;
        for (qint64 d : details) {
            binds << d;
            marks << QStringLiteral("?");
        }
        QSqlQuery n = Db::exec(db,
                               QStringLiteral("SELECT code, name FROM accountent WHERE r_year = ? AND code IN (") +
                                   marks.join(QStringLiteral(", ")) + QStringLiteral(")"),
                               binds);
        while (n.next())
            names.insert(QString::number(Db::toInt64(n.value(0))), n.value(1).toString());
        // A code without an account gives an empty name.
        for (auto it = lineDetail.cbegin(); it != lineDetail.cend(); ++it)
            out[it.key()].insert(QStringLiteral("sharh_tafsil"), names.value(it.value()));
    }
    return out;
}

// With `none` the condition matches no row, but the data set still gets the same columns, so
// whatever is bound to them keeps working.
void openLines(DataSet &into, const QSqlDatabase &db, const DocKey &key, bool none)
{
    const QString lines = QStringLiteral(
        "SELECT T220, radif, code, tafsil, reference_code, tedad, fi, takhfif, maliat, sayerHazineh, "
        "mablagh_kol, sanad_m, fig, mablaghG, sanad_g, note, moein, moeinbes, k1, k2, k3, k4, k5, k6 FROM inout ");
    if (none)
        OpenQuery(into, db, lines + QStringLiteral("WHERE 1 = 0"));
    else
        OpenQuery(into, db,
                  lines + QStringLiteral("WHERE anbar = ? AND r_year = ? AND sanad_no = ? AND type = ? ORDER BY radif"),
                  {key.warehouse, key.year, key.number, key.type});
}

// What the panel shows for an item code. `found` tells an unknown item from a known one; an item
// without a unit name gets the text for an undefined unit.
ShownItem shownItem(const QSqlDatabase &db, const QString &year, int warehouse, qint64 code)
{
    ShownItem item;
    QSqlQuery q =
        Db::exec(db,
                 QStringLiteral("SELECT k.name, k.eqty, v.name FROM kala k LEFT JOIN vahed v ON v.code = k.vahed "
                                "WHERE k.r_year = ? AND k.anbar = ? AND k.code = ?"),
                 {year, warehouse, QVariant::fromValue<qlonglong>(code)});
    if (!q.next())
        return item;
    item.found = true;
    item.name = q.value(0).toString();
    item.stock = q.value(1);
    item.unit = q.value(2).isNull() ? UnitUndefined : q.value(2).toString();
    return item;
}

// Shows the list control_mojodi last wrote for this user. The warehouse only serves to find the
// type names and does not filter the rows. The order is that of the calculation, so the balances
// read as a running column.
void openNegativeStock(DataSet &into, const QSqlDatabase &db, int warehouse, qint64 user)
{
    OpenQuery(into, db,
              QStringLiteral("SELECT s.name AS sharh, e.sanad_no, e.radif, e.r_date, e.v, e.s, e.m FROM mojodi_error e "
                             "LEFT JOIN inout_setting s ON s.anbar = ? AND s.code = e.type_ WHERE e.personal = ? "
                             "ORDER BY e.r_date, e.type_, e.sanad_no, e.radif"),
              {warehouse, QVariant::fromValue<qlonglong>(user)});
}

QVariantMap printHandOver(const PrintInput &in)
{
    QVariantMap m;
    // "انبار مرکزي" heads as it is; "مرکزي" as "انبار مرکزي"
    static const QString Warehouse = QStringLiteral("انبار");
    const QString name = in.warehouseName.trimmed();
    // The word has to stand alone at the start: either it is the whole name or a space follows it.
    // The length is compared first, so the character after it is not read when there is none.
    const bool named = NormalizeKafYeh(name).startsWith(NormalizeKafYeh(Warehouse)) &&
        (name.size() == Warehouse.size() || name.at(Warehouse.size()).isSpace());
    m.insert(QStringLiteral("a"), named ? name : Warehouse + u' ' + in.warehouseName);
    m.insert(QStringLiteral("b"), in.typeCaption);
    m.insert(QStringLiteral("c"), in.number);
    m.insert(QStringLiteral("d"), in.counterpartyShown ? QStringLiteral("تفصيل: ") + in.counterparty : QString());
    m.insert(QStringLiteral("e"), in.date);
    // The two arrays run in parallel: the caption of the first note goes under "f" and its text
    // under "m". "l" is left out because the sum below uses it.
    const char *captions[] = {"f", "g", "h", "i", "j", "k"};
    const char *texts[] = {"m", "n", "o", "p", "q", "r"};
    for (int i = 0; i < 6; ++i) {
        const bool shown = in.noteShown[static_cast<size_t>(i)];
        // A hidden note still gets its two entries, as empty texts, so the set of keys is the same
        // for each document.
        m.insert(QLatin1String(captions[i]),
                 shown ? QStringLiteral(":") + in.noteCaptions[static_cast<size_t>(i)] : QString());
        m.insert(QLatin1String(texts[i]), shown ? in.notes[static_cast<size_t>(i)] : QString());
    }
    m.insert(QStringLiteral("z"), in.lineNoteCaption);
    // A blank sum and a sum of "0" print as nothing, and the currency word goes with the figure.
    const bool hasSum = in.sum.trimmed() != QStringLiteral("0") && !in.sum.trimmed().isEmpty();
    m.insert(QStringLiteral("l"), hasSum ? in.sum : QString());
    m.insert(QStringLiteral("b21"), hasSum ? QStringLiteral("   ريال   ") : QString());
    m.insert(QStringLiteral("b19"), in.saleType);
    return m;
}

QString printTemplate(const TypeConfig &type)
{
    return type.invoiceStyle ? QStringLiteral("inoutFactor.rav") : QStringLiteral("inout.rav");
}

} // namespace StockLines
