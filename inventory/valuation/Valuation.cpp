/*
 * Values the stock issues of one warehouse and year at a running average cost, posts their value
 * as a voucher and can take the latest such run back. A check records its findings and keeps the
 * list of unvalued lines; the run works on that kept list, after making sure inside its
 * transaction that the database still agrees with it. Results are gathered in two temporary tables
 * and then joined into the lines, document heads and items in single statements. The undo finds a
 * run's lines by the voucher number stored on them and applies the opposite amounts. First
 * preparation, run and undo take the same lock, so they wait for each other.
 */
#include "valuation/Valuation.h"

#include "accounts/AccountCodes.h"
#include "db/Database.h"
#include "ui/MessageService.h"
#include "valuation/StockConfirmation.h"
#include "valuation/ValuationTexts.h"
#include "vouchers/VoucherEntry.h"
#include "vouchers/VoucherService.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QSqlQuery>
#include <cmath>
#include <limits>
#include <set>

namespace Valuation {

namespace {

// Scaling a 64-bit raw amount by the four decimal places can pass the 64-bit range, so divisions
// are done in 128 bits. The __extension__ prefix keeps pedantic builds from warning about the
// type.
__extension__ typedef __int128 Int128;

/// num ÷ den rounded half to even (den > 0, num >= 0).
Int128 divideHalfEven(Int128 num, Int128 den)
{
    // With both operands non-negative, q is the floor and r alone decides the rounding. 5 ÷ 2
    // gives q = 2 and an exact half, and as 2 is even it stays 2; 7 ÷ 2 gives q = 3, also an exact
    // half, and goes up to 4.
    Int128 q = num / den;
    const Int128 r = num % den;
    if (r * 2 > den || (r * 2 == den && q % 2 != 0))
        ++q;
    return q;
}

/// amount ÷ quantity in ten-thousandths, halves to even (0 for a zero
/// quantity); `wholeRials` gives whole rials (as the raw value) instead.
Money quotient(Money amount, Quantity quantity, bool wholeRials = false)
{
    if (quantity.isZero())
        return Money();
    // Both are fixed points of four places: a / q = amount.raw / quantity.raw.
    Int128 num = amount.raw() < 0 ? -static_cast<Int128>(amount.raw()) : static_cast<Int128>(amount.raw());
    // The division needs non-negative operands, so signs are taken off here and put back at the
    // end. The value is widened before it is negated, because the smallest 64-bit number has no
    // positive 64-bit counterpart.
    const Int128 den = quantity.raw() < 0 ? -static_cast<Int128>(quantity.raw()) : static_cast<Int128>(quantity.raw());
    // The factors of the two raw values cancel out, leaving plain rials; multiplying by the scale
    // first brings the four decimals back. 100 rials over 3 is 1000000 / 30000, which gives 33, or
    // 333333 (33.3333) with the scaling.
    if (!wholeRials)
        num *= Quantity::Scale;
    const Int128 r = divideHalfEven(num, den);
    // Tested on the 128-bit magnitude, before the cast below could wrap it into a wrong amount.
    if (r > std::numeric_limits<qint64>::max())
        throw MoneyOverflow();
    // The result is negative when exactly one operand is. As the rounding was done on the
    // magnitude, -100 ÷ 3 is the exact mirror of 100 ÷ 3.
    return Money::fromRaw(static_cast<qint64>((amount.raw() < 0) != quantity.isNegative() ? -r : r));
}

// Blank text and the "no detail" code both come back empty, so callers have a single test for
// "nothing given".
QString detailText(const QVariant &v)
{
    const QString t = v.toString().trimmed();
    if (t.isEmpty())
        return {};
    const QString d = AccountCodes::detailText(t);
    return d == Vouchers::NoDetail ? QString() : d;
}

/// The lines a run values up to a date, item by item in date order; one
/// date and type in the order of their documents.
QVector<StockLine> linesToValue(const QSqlDatabase &db, const QString &year, int warehouse, const QString &date)
{
    // The order is part of the contract: the run closes an item as soon as the code changes, and
    // the comparison before a run goes by position. Within a day the lower type codes come first,
    // so receipts are added before issues are taken off. Types with coefficient 0 in this
    // warehouse are left out, as are lines already at flag 3.
    QVector<StockLine> lines;
    // Read without the driver's values (a year holds hundreds of thousands
    // of lines), each cell converted as Quantity::fromDb and Money::fromDb
    // would convert the driver's value.
    Db::Reader q(db,
                 QStringLiteral("SELECT type, sanad_no, radif, r_date, code, sharh, tedad, mablaghG, moein, "
                                "moeinbes, tafsilkala FROM inout WHERE r_year = ? AND anbar = ? AND flag < 3 "
                                "AND r_date <= ? AND type NOT IN (SELECT code FROM inout_setting WHERE "
                                "anbar = ? AND coefficient = 0) ORDER BY code, r_date, type, sanad_no, radif"),
                 {year, warehouse, date, warehouse});
    // The year's few hundred dates are kept once and shared by the lines.
    QHash<QByteArray, QString> dates;
    while (q.next()) {
        StockLine l;
        l.type = q.toInt(0);
        l.number = q.toInt(1);
        l.radif = q.toInt(2);
        const QByteArrayView day = q.utf8(3);
        if (!day.isNull()) {
            // The lookup wraps the reader's bytes without copying them. A date met for the first
            // time is copied by toByteArray, since the key has to outlive the current row.
            auto it = dates.constFind(QByteArray::fromRawData(day.data(), day.size()));
            if (it == dates.cend())
                it = dates.insert(day.toByteArray(), QString::fromUtf8(day));
            l.date = *it;
        }
        l.code = q.toInt64(4);
        l.description = q.toString(5);
        // A null quantity leaves the default, so such a line moves no stock.
        if (!q.isNull(6))
            l.quantity = Quantity::fromDouble(q.toDouble(6));
        // This is the valuation amount, not the document's own total. First preparation copies the
        // total into it for receipts and for types whose type_price is -1.
        l.amount = Money::fromDb(q.integerValue(7));
        l.debit = q.toInt64(8);
        l.credit = q.toInt64(9);
        l.itemDetail = q.isNull(10) ? QString() : q.toString(10).trimmed();
        lines.append(std::move(l));
    }
    return lines;
}

// Compares what can change the result of a run. The description is left out on purpose of the
// comparison's scope: it appears in messages alone, so a reworded line does not make the list
// stale.
bool sameLine(const StockLine &a, const StockLine &b)
{
    return a.type == b.type && a.number == b.number && a.radif == b.radif && a.date == b.date && a.code == b.code &&
        a.quantity == b.quantity && a.amount == b.amount && a.debit == b.debit && a.credit == b.credit &&
        a.itemDetail == b.itemDetail;
}

/// Whether the documents up to the date are still as the check found them:
/// every one confirmed (none recalled or new and unconfirmed) and the lines
/// to value the same, with the same quantities, amounts and accounts. On
/// PostgreSQL the heads stay locked until the run ends, so that a recall
/// or confirmation of another workstation waits for it.
bool documentsUnchanged(const QSqlDatabase &db, const QString &year, int warehouse, const QString &date,
                        const QVector<StockLine> &checked)
{
    QSqlQuery heads =
        Db::exec(db,
                 QStringLiteral("SELECT flag FROM list_inout WHERE r_year = ? AND anbar = ? AND r_date <= ? "
                                "AND (flag IS NULL OR flag < 3)") +
                     (Db::isPostgres(db) ? QStringLiteral(" FOR UPDATE") : QString()),
                 {year, warehouse, date});
    // A null flag counts as unconfirmed, like 0 or 1. When no head matches, the answer stays true
    // and the comparison of the lines decides.
    bool confirmed = true;
    while (heads.next())
        if (heads.value(0).isNull() || heads.value(0).toInt() < 2)
            confirmed = false;
    heads.finish();
    if (!confirmed)
        return false;
    const QVector<StockLine> now = linesToValue(db, year, warehouse, date);
    // Equal sizes are needed before the loop, which reads both lists at the same index.
    if (now.size() != checked.size())
        return false;
    for (qsizetype i = 0; i < now.size(); ++i)
        if (!sameLine(now.at(i), checked.at(i)))
            return false;
    return true;
}

/// The issue types the run values and the kind of each type of the
/// warehouse (1: other).
struct Types {
    QSet<int> valued;
    QHash<int, int> kind;
    QHash<int, int> pricing; // type_price of the warehouse's types
};

// Builds the sets that decide how an issue is treated. A code is valued when its coefficient is
// negative in this warehouse, or when a row of whichever warehouse gives it a type_price other
// than -1. The set can therefore hold codes below 30, which is why callers test the type's range
// as well. Kind and pricing come from this warehouse's rows alone, with null read as 0.
Types typesOf(const QSqlDatabase &db, int warehouse)
{
    Types t;
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT anbar, code, coefficient, type_price, type FROM inout_setting"));
    while (q.next()) {
        const int anbar = q.value(0).toInt();
        const int code = q.value(1).toInt();
        const bool issue = !q.value(2).isNull() && q.value(2).toInt() < 0;
        const bool notSystem = !q.value(3).isNull() && q.value(3).toInt() != -1;
        if ((anbar == warehouse && issue) || notSystem)
            t.valued.insert(code);
        if (anbar == warehouse) {
            t.kind.insert(code, q.value(4).isNull() ? 0 : q.value(4).toInt());
            t.pricing.insert(code, q.value(3).isNull() ? 0 : q.value(3).toInt());
        }
    }
    return t;
}

/// The work tables of a run: its lines and its items.
void prepareWorkTables(const QSqlDatabase &db)
{
    // Temporary tables live as long as the connection, so a second operation finds them already
    // there, possibly with rows; hence IF NOT EXISTS and the deletes that follow. The primary keys
    // make a line or item written twice fail instead of being applied twice by the joins.
    Db::exec(db,
             QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS valuation_lines (type INTEGER, sanad_no INTEGER, "
                            "radif INTEGER, fig BIGINT, mablaghG BIGINT, PRIMARY KEY (type, sanad_no, radif))"));
    Db::exec(db,
             QStringLiteral(
                 "CREATE TEMP TABLE IF NOT EXISTS valuation_items (code BIGINT PRIMARY KEY, eqtyave DOUBLE PRECISION, "
                 "eamtave BIGINT, fiave BIGINT, o1 BIGINT, o2 BIGINT)"));
    Db::exec(db, QStringLiteral("DELETE FROM valuation_lines"));
    Db::exec(db, QStringLiteral("DELETE FROM valuation_items"));
}

void clearWorkTables(const QSqlDatabase &db)
{
    Db::exec(db, QStringLiteral("DELETE FROM valuation_lines"));
    Db::exec(db, QStringLiteral("DELETE FROM valuation_items"));
}

// A null that still carries the 64-bit integer type. The run writes it for lines whose cost it
// does not set, and COALESCE in the update then keeps the stored value.
QVariant nullMoney() { return QVariant(QMetaType(QMetaType::LongLong)); }

// Rows for the error table are positional: the check and the run must both supply their eight
// values in exactly this order.
const QStringList ErrorColumns = {QStringLiteral("anbar"), QStringLiteral("type"), QStringLiteral("sanad_no"),
                                  QStringLiteral("radif"), QStringLiteral("code"), QStringLiteral("kala"),
                                  QStringLiteral("note"),  QStringLiteral("error")};

} // namespace

// Whatever changes the running averages must lock with this same key. It contains year and
// warehouse, so work on another warehouse or year does not wait.
QString lockKey(const QString &year, int warehouse)
{
    return QStringLiteral("valuation:%1:%2").arg(year).arg(warehouse);
}

// The quotient comes back as whole rials held in the raw value, and fromRials turns that into a
// proper amount: 100 rials over 3 pieces gives raw 33, then 33 rials.
Money unitCost(Money amount, Quantity quantity) { return Money::fromRials(quotient(amount, quantity, true).raw()); }

// Gives the value of a line in whole rials, the figure that goes into vouchers and item totals.
// For 2.5 pieces at 33 rials, raw 33 times 2.5 is 82.5, which rounds to the even 82 and becomes 82
// rials.
Money lineValue(Quantity quantity, Money unit)
{
    // The unit cost in whole rials as raw units: the product's raw value is
    // then the value in rials, rounded half to even by the multiplication.
    return Money::fromRials(Money::fromRaw(unit.wholeRials()).multipliedHalfEven(quantity.toDouble()).raw());
}

// The quantity becomes a fixed point number of four places first, so callers holding doubles get
// the same rounding as the run.
Money unitCost(Money amount, double quantity) { return unitCost(amount, Quantity::fromDouble(quantity)); }

Money lineValue(double quantity, Money unit) { return lineValue(Quantity::fromDouble(quantity), unit); }

// ---- the run ---------------------------------------------------------------

Run::Run(const QSqlDatabase &db, const QString &userCode, const QString &year, int warehouse)
    : m_db(db),
      m_user(userCode),
      m_year(year),
      m_warehouse(warehouse)
{}

// Sets the running quantity and amount of the items back to their opening figures and gives the
// lines their starting costs. It does this only while no issue of the year is valued; afterwards
// the running figures contain the results of runs and a reset would lose them, so it returns false
// and writes nothing.
bool Run::firstPreparation()
{
    const qint64 valued = Db::toInt64(Db::scalar(
        m_db, QStringLiteral("SELECT COUNT(*) FROM inout WHERE anbar = ? AND r_year = ? AND type > 30 AND flag = 3"),
        {m_warehouse, m_year}));
    if (valued != 0)
        return false;
    TransactionGuard tx(m_db);
    tx.lockNumbering(lockKey(m_year, m_warehouse));
    // fiAve is cleared here because the division below skips items whose quantity is zero; they
    // keep this 0.
    Db::exec(m_db,
             QStringLiteral("UPDATE kala SET eqtyAve = fqty, eamtAve = famt, fiAve = 0 WHERE anbar = ? AND r_year = ?"),
             {m_warehouse, m_year});
    // fiAve = eamtAve / eqtyAve to four decimals, computed here with the
    // program's rounding and written in one statement.
    prepareWorkTables(m_db);
    {
        // The item work table is shared with the run and the undo. Here just code and fiave matter
        // to the update, and the two issue totals are filled with 0.
        Db::BulkWriter rows(m_db, QStringLiteral("valuation_items"),
                            {QStringLiteral("code"), QStringLiteral("eqtyave"), QStringLiteral("eamtave"),
                             QStringLiteral("fiave"), QStringLiteral("o1"), QStringLiteral("o2")});
        QSqlQuery q = Db::exec(m_db,
                               QStringLiteral("SELECT code, eqtyAve, eamtAve FROM kala WHERE anbar = ? AND r_year = ? "
                                              "AND eqtyAve <> 0"),
                               {m_warehouse, m_year});
        // The rows are collected before they are written, so the query is finished when the writer
        // starts using the connection.
        QVector<QVariantList> read;
        while (q.next())
            read.append({q.value(0), q.value(1), q.value(2),
                         quotient(Money::fromDb(q.value(2)), Quantity::fromDb(q.value(1))).toDb(), 0, 0});
        q.finish();
        for (const QVariantList &r : read)
            rows.add(r);
        rows.finish();
    }
    Db::exec(m_db,
             QStringLiteral("UPDATE kala SET fiAve = v.fiave FROM valuation_items v WHERE kala.anbar = ? AND "
                            "kala.r_year = ? AND kala.code = v.code"),
             {m_warehouse, m_year});
    clearWorkTables(m_db);
    // The valuation reads mablaghG, so receipts and the types with type_price -1 need their
    // document price and total copied over before a check lists the lines.
    Db::exec(
        m_db,
        QStringLiteral("UPDATE inout SET mablaghG = mablagh_kol, fig = fi WHERE anbar = ? AND r_year = ? AND "
                       "(type < 30 OR type IN (SELECT code FROM inout_setting WHERE anbar = ? AND type_price = -1))"),
        {m_warehouse, m_year, m_warehouse});
    tx.commit();
    return true;
}

// Besides being a count, this serves as a marker of change: a run raises it and an undo lowers it,
// so a different number than at the check means the kept list can no longer be used.
qint64 Run::valuedLines() const
{
    return Db::toInt64(
        Db::scalar(m_db, QStringLiteral("SELECT COUNT(*) FROM inout WHERE r_year = ? AND anbar = ? AND flag = 3"),
                   {m_year, m_warehouse}));
}

// The error table has no year column, so findings of the warehouse go whatever year they came
// from.
void Run::clearErrors() { Db::exec(m_db, QStringLiteral("DELETE FROM error WHERE anbar = ?"), {m_warehouse}); }

QString Run::description(const QString &date) const
{
    const QString name =
        Db::scalar(m_db, QStringLiteral("SELECT name FROM anbar WHERE code = ?"), {m_warehouse}).toString();
    return ValuationText::UsageText + name + ValuationText::UpTo + date;
}

// Problems found are counted and written to the error table, not thrown, so one check reports
// everything at once. Lines with findings still enter the list to value.
Counters Run::check(const QString &d)
{
    // The old result is dropped before anything can fail. If a query below throws, no list from an
    // earlier date is left marked as checked.
    m_checked = false;
    m_counters = {};
    m_lines.clear();
    m_date = d;
    // Clearing and rewriting the findings belong together: if the check fails halfway, the
    // rollback brings the previous findings back.
    TransactionGuard tx(m_db);
    clearErrors();
    // Rows are written once every query is read: a query's rows are not
    // read while another statement runs on the connection.
    QVector<QVariantList> errorRows;
    {
        QSqlQuery q =
            Db::exec(m_db,
                     // Each item with a quantity and no amount is looked up
                     // among its own lines (by the item-date index), not
                     // the year's lines gathered first.
                     QStringLiteral("SELECT code, name FROM kala k WHERE r_year = ? AND anbar = ? AND fqty <> 0 "
                                    "AND COALESCE(famt, 0) = 0 AND EXISTS (SELECT 1 FROM inout i WHERE "
                                    "i.r_year = ? AND i.anbar = ? AND i.code = k.code AND i.r_date <= ? AND "
                                    "i.flag < 3) ORDER BY code"),
                     {m_year, m_warehouse, m_year, m_warehouse, d});
        while (q.next()) {
            ++m_counters.noOpening;
            // The finding concerns an item and no document, so type, document number and line are
            // written as 0. The name is cut to 100 characters.
            errorRows.append({m_warehouse, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                              QString::number(Db::toInt64(q.value(0))), q.value(1).toString().left(100),
                              ValuationText::NoOpeningAmount, int(ItemOrAccount)});
        }
    }
    {
        // Looks at receipts whose unit price or total is null or zero. Left like that, they would
        // add quantity without amount and pull down the average cost of the issues after them.
        QSqlQuery q =
            Db::exec(m_db,
                     QStringLiteral("SELECT type, sanad_no, radif, code, sharh FROM inout WHERE r_year = ? AND "
                                    "anbar = ? AND r_date <= ? AND (COALESCE(fi, 0) = 0 OR "
                                    "COALESCE(mablagh_kol, 0) = 0) AND type < 30 AND flag < 3 "
                                    "ORDER BY type, sanad_no, radif"),
                     {m_year, m_warehouse, d});
        while (q.next()) {
            ++m_counters.notPriced;
            errorRows.append({m_warehouse, q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                              q.value(3).isNull() ? QString() : QString::number(Db::toInt64(q.value(3))),
                              q.value(4).toString(), ValuationText::NotPriced, int(NotPriced)});
        }
    }
    {
        // One finding per document, taken from the heads; a null flag counts as not confirmed. The
        // run refuses to start its work if such a document exists up to the date.
        QSqlQuery q =
            Db::exec(m_db,
                     QStringLiteral("SELECT type, sanad_no FROM list_inout WHERE r_year = ? AND anbar = ? AND "
                                    "r_date <= ? AND (flag < 2 OR flag IS NULL) ORDER BY type, sanad_no"),
                     {m_year, m_warehouse, d});
        while (q.next()) {
            ++m_counters.notConfirmed;
            errorRows.append({m_warehouse, q.value(0).toString(), q.value(1).toString(), QStringLiteral("0"),
                              QStringLiteral("0"), QStringLiteral("0"), ValuationText::NotConfirmed,
                              int(NotConfirmed)});
        }
    }
    {
        Db::BulkWriter errors(m_db, QStringLiteral("error"), ErrorColumns);
        for (const QVariantList &row : errorRows)
            errors.add(row);
        errors.finish();
    }
    // Read before the commit, in the same transaction as the findings above.
    m_lines = linesToValue(m_db, m_year, m_warehouse, d);
    tx.commit();
    m_counters.lines = m_lines.size();
    // Kept for the run, which compares it again once it holds the lock. The checked mark is set
    // last, so an exception before it leaves the object unchecked.
    m_valuedAtCheck = valuedLines();
    m_checked = true;
    return m_counters;
}

// Accepts a positive whole number that fits an int and is not in use in the year; the range is
// tested before the narrowing cast. This does not reserve the number, so the run still has to deal
// with it being taken in the meantime.
int Run::checkVoucherNumber(const QString &typed) const
{
    const std::optional<qint64> n = Figures::tryWhole(typed, QString(), Figures::Sign::Positive, nullptr);
    if (!n || *n > std::numeric_limits<int>::max())
        throw UserError(ValuationText::VoucherNumberInvalid);
    if (Vouchers::VoucherService(m_db, m_user).exists(m_year, int(*n)))
        throw UserError(ValuationText::VoucherNumberUsed);
    return int(*n);
}

// Walks the checked lines in order, keeping quantity and amount of the current item, and writes
// nothing to the real tables until the whole walk has succeeded. A result with done still false
// means nothing was valued: either the object was not ready or some issues were wrong, which
// wrongIssues then lists. Stale data and a used voucher number are thrown as UserError.
RunResult Run::run(int number, const QString &debitText, const QString &creditText, const QString &title,
                   const Progress &progress)
{
    RunResult result;
    checkVoucherNumber(QString::number(number));
    // This happens before the transaction opens, so the old findings stay deleted even if the run
    // is rolled back later.
    clearErrors();
    if (!ready())
        return result;

    Vouchers::VoucherService vouchers(m_db, m_user);
    TransactionGuard tx(m_db);
    // The lock comes before both staleness tests; tested earlier, another run could still finish
    // between the test and the lock.
    tx.lockNumbering(lockKey(m_year, m_warehouse));
    // A run or undo of the warehouse since the check (waited for above)
    // makes the list stale.
    if (valuedLines() != m_valuedAtCheck)
        throw UserError(ValuationText::ListStale);
    // Documents recalled, edited or confirmed by another workstation since
    // the check make the list stale as well.
    if (!documentsUnchanged(m_db, m_year, m_warehouse, m_date, m_lines))
        throw UserError(ValuationText::DocumentsChanged);
    prepareWorkTables(m_db);
    const Types types = typesOf(m_db, m_warehouse);

    struct ItemState {
        bool found = false;
        Quantity qty;
        Money amt;
        QString detail;
        QString name;
    };
    // The items are read once into memory, sparing a query per item. Their figures are where the
    // previous run, undo or first preparation left them, and this run continues from there.
    QHash<qint64, ItemState> items;
    {
        QSqlQuery q = Db::exec(
            m_db, QStringLiteral("SELECT code, eqtyAve, eamtAve, tafsil FROM kala WHERE anbar = ? AND r_year = ?"),
            {m_warehouse, m_year});
        while (q.next()) {
            ItemState s;
            s.found = true;
            s.qty = Quantity::fromDb(q.value(1));
            s.amt = Money::fromDb(q.value(2));
            s.detail = detailText(q.value(3));
            items.insert(Db::toInt64(q.value(0)), s);
        }
    }

    Db::BulkWriter errors(m_db, QStringLiteral("error"), ErrorColumns);
    Db::BulkWriter lineRows(m_db, QStringLiteral("valuation_lines"),
                            {QStringLiteral("type"), QStringLiteral("sanad_no"), QStringLiteral("radif"),
                             QStringLiteral("fig"), QStringLiteral("mablaghG")});
    Db::BulkWriter itemRows(m_db, QStringLiteral("valuation_items"),
                            {QStringLiteral("code"), QStringLiteral("eqtyave"), QStringLiteral("eamtave"),
                             QStringLiteral("fiave"), QStringLiteral("o1"), QStringLiteral("o2")});

    // Voucher lines merged per account and detail, in the order they were
    // first met; each gets the next provisional number.
    QVector<Vouchers::Line> voucherLines;
    // Each side has its own map from "account|detail" to an index in voucherLines, so an account
    // that is both debited and credited gets two lines. Indexes are stored, not pointers, because
    // the vector may move its elements as it grows.
    QHash<QString, int> debitAt, creditAt;
    auto post = [&](QHash<QString, int> &at, qint64 account, const QString &detail, Money x, bool debit,
                    const StockLine &l) {
        // A line without an account is posted under an empty one, not skipped, so debit and credit
        // stay equal.
        const QString moein = account ? StockConfirmation::ledgerAccount(account) : QString();
        const QString key = moein + QLatin1Char('|') + detail;
        const auto found = at.constFind(key);
        if (found != at.constEnd()) {
            // A known key just adds to its line: values of 82 and 50 on the same account and
            // detail end as one line of 132. Its document number remains that of the first stock
            // line.
            Vouchers::Line &v = voucherLines[*found];
            (debit ? v.debit : v.credit) += x;
            return;
        }
        Vouchers::Line v;
        v.radif = voucherLines.size() + 1;
        v.date = m_date;
        v.moein = moein;
        v.tafsily = detail;
        v.name = debit ? debitText : creditText;
        (debit ? v.debit : v.credit) = x;
        v.mostNo = QString::number(l.number);
        v.flag = Vouchers::FlagIssued;
        v.type = Vouchers::TypeSubLedger;
        // The size before the append is the index the new line is about to get, so the map must be
        // filled first.
        at.insert(key, voucherLines.size());
        voucherLines.append(v);
    };

    qint64 current = 0;
    bool started = false;
    Quantity qty;
    Money amt, unit, o1, o2;
    QString detail = Vouchers::NoDetail;
    // Writes the closing figures of the current item. The started flag covers the call before the
    // first item and the one after an empty list.
    auto store = [&]() {
        if (!started)
            return;
        itemRows.add(
            {QVariant::fromValue<qlonglong>(current), qty.toDb(), amt.toDb(), unit.toDb(), o1.toDb(), o2.toDb()});
    };
    // Loads the item's running figures and forgets everything of the previous item. A code missing
    // from the item table starts from zero; its row is still written to the work table but matches
    // nothing in the item update.
    auto start = [&](const StockLine &l) {
        current = l.code;
        started = true;
        qty = Quantity();
        amt = unit = o1 = o2 = Money();
        detail = Vouchers::NoDetail;
        const auto it = items.constFind(l.code);
        if (it != items.constEnd()) {
            qty = it->qty;
            amt = it->amt;
            if (!it->detail.isEmpty())
                detail = it->detail;
            else
                errors.add({m_warehouse, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                            QString::number(l.code), l.description, ValuationText::NoItemDetail, int(ItemOrAccount)});
            if (!qty.isZero())
                unit = unitCost(amt, qty);
        }
    };

    const int total = m_lines.size();
    for (int i = 0; i < total; ++i) {
        const StockLine &l = m_lines.at(i);
        // Reports the first line, then every thousandth after it, and the last: for 2500 lines
        // that is 1, 1001, 2001 and 2500.
        if (progress && (i % 1000 == 0 || i + 1 == total))
            progress(i + 1, total);
        // Works because the list is sorted by code. Were one item's lines scattered, it would
        // start again from its stored figures and its second row would break the work table's key.
        if (!started || l.code != current) {
            store();
            start(l);
        }
        // A detail given on a line replaces the item's own and stays in force for the item's
        // following lines until another line brings a new one.
        if (!l.itemDetail.isEmpty()) {
            const QString d = detailText(l.itemDetail);
            if (!d.isEmpty())
                detail = d;
        }
        // Both stay null for receipts and for issues that are not valued, whose stored cost must
        // survive the update.
        QVariant fig = nullMoney(), cost = nullMoney();
        if (l.type > 29 && types.valued.contains(l.type)) {
            // The quantity tested is the one before this line is taken off. Above zero the unit
            // cost is worked out afresh; at exactly zero the unit of the previous step is kept.
            // Below zero there is no meaningful average, so the issue is noted and the walk goes
            // on, which lets the user see all such issues together.
            if (qty > Quantity()) {
                unit = unitCost(amt, qty);
            } else if (qty.isNegative()) {
                unit = Money();
                result.wrongIssues << QString::number(l.code) + QStringLiteral("  ") + l.description +
                        QStringLiteral("  ") + l.date + QStringLiteral("  ") + qty.toPlainString();
            }
            // Two roundings are kept apart. With 100 rials for 3 pieces the unit is 33; issuing
            // 2.5 takes 82.5 off the stock amount, while voucher and issue totals get x = 82. What
            // remains is 17.5 rials for 0.5 piece, so the next issue costs 35 each.
            const Money lineCost = unit.multipliedHalfEven(l.quantity.toDouble());
            qty -= l.quantity;
            amt -= lineCost;
            const Money x = lineValue(l.quantity, unit);
            (types.kind.value(l.type) == 1 ? o2 : o1) += x;
            // A missing account does not stop the run; it is recorded and counted. A line lacking
            // both accounts counts twice.
            if (!l.debit) {
                errors.add({m_warehouse, QString::number(l.type), QString::number(l.number), QString::number(l.radif),
                            QString::number(l.code), l.description, ValuationText::NoLineDebit, int(ItemOrAccount)});
                ++result.rowsWithoutAccount;
            }
            if (!l.credit) {
                errors.add({m_warehouse, QString::number(l.type), QString::number(l.number), QString::number(l.radif),
                            QString::number(l.code), l.description, ValuationText::NoLineCredit, int(ItemOrAccount)});
                ++result.rowsWithoutAccount;
            }
            fig = unit.toDb();
            cost = lineCost.toDb();
            // Both sides get the same x and the same detail, which keeps the voucher balanced.
            post(debitAt, l.debit, detail, x, true, l);
            post(creditAt, l.credit, detail, x, false, l);
        } else if (l.type > 29) {
            // An issue that is not valued leaves the stock with the amount it already carries. It
            // can still move the average, so the unit is worked out again.
            qty -= l.quantity;
            amt -= l.amount;
            unit = !qty.isZero() ? unitCost(amt, qty) : Money();
        } else {
            // A receipt brings in its own amount, and the average follows at once. If the quantity
            // comes to exactly zero, the unit is 0.
            qty += l.quantity;
            amt += l.amount;
            unit = !qty.isZero() ? unitCost(amt, qty) : Money();
        }
        // Every line is written, even with null costs: the update below marks exactly the lines
        // found in this table as valued and compares their number with the total.
        lineRows.add({l.type, l.number, l.radif, fig, cost});
    }
    // The loop stores an item when the next one begins, so the last item has to be stored here.
    store();

    // Tested before any real table is touched. The list from the check is kept, and the wrong
    // issues reach the caller through the result.
    if (!result.wrongIssues.isEmpty())
        return result; // the guard rolls everything back

    // The work tables must be complete before the statements below join them.
    errors.finish();
    lineRows.finish();
    itemRows.finish();

    // The lines: cost, state and run; a line another run valued meanwhile
    // makes the list stale.
    const int changed = Db::execCount(
        m_db,
        QStringLiteral(
            "UPDATE inout SET fig = COALESCE(v.fig, inout.fig), mablaghG = COALESCE(v.mablaghG, "
            "inout.mablaghG), sanad_g = ?, flag = 3, personal_sabt = ?, date_sanad = ? FROM valuation_lines v "
            "WHERE inout.r_year = ? AND inout.anbar = ? AND inout.type = v.type AND inout.sanad_no = "
            "v.sanad_no AND inout.radif = v.radif AND inout.flag < 3"),
        {number, m_user, m_date, m_year, m_warehouse});
    // The update skips lines already at flag 3. If 500 lines were checked and 499 changed, one was
    // valued elsewhere, and the exception rolls the other 499 back.
    if (changed != total)
        throw UserError(ValuationText::ListStale);
    // A head is marked as soon as one of its lines is in this run. The voucher number stored here
    // and on the lines is what the undo later searches by.
    Db::exec(m_db,
             QStringLiteral("UPDATE list_inout SET flag = 3, personal_sanad = ?, date_sanad = ?, sanad_g = ? WHERE "
                            "anbar = ? AND r_year = ? AND EXISTS (SELECT 1 FROM valuation_lines v WHERE v.type = "
                            "list_inout.type AND v.sanad_no = list_inout.sanad_no)"),
             {m_user, m_date, number, m_warehouse, m_year});
    // The averages are replaced, the totals are adjusted. An issue value of 82 in o1 raises o1amt
    // by 82 and lowers eamt by 82; COALESCE lets items with null totals start from 0.
    Db::exec(m_db,
             QStringLiteral("UPDATE kala SET eqtyAve = v.eqtyave, eamtAve = v.eamtave, fiAve = v.fiave, "
                            "o1amt = COALESCE(kala.o1amt, 0) + v.o1, o2amt = COALESCE(kala.o2amt, 0) + v.o2, "
                            "eamt = COALESCE(kala.eamt, 0) - v.o1 - v.o2 FROM valuation_items v "
                            "WHERE kala.anbar = ? AND kala.r_year = ? AND kala.code = v.code"),
             {m_warehouse, m_year});

    Vouchers::Head head;
    head.year = m_year;
    head.number = number;
    head.flag = Vouchers::FlagIssued;
    head.date = m_date;
    head.createdBy = m_user;
    head.finalDate = QStringLiteral("");
    head.type = Vouchers::TypeSubLedger;
    head.description = title;
    // The number was free at the start of the run but may have been used since. The exception is
    // turned into the same message as the early test, and leaving the function rolls back the
    // valuation too.
    try {
        vouchers.appendVoucher(head, voucherLines);
    } catch (const Vouchers::NumberTaken &) {
        throw UserError(ValuationText::VoucherNumberUsed);
    }
    vouchers.renumber(m_year, number);
    clearWorkTables(m_db);
    tx.commit();
    result.done = true;
    result.voucherLines = voucherLines.size();
    // The list is used up, since its lines are now at flag 3. This follows the commit, so a run
    // that throws keeps its list.
    m_checked = false;
    m_lines.clear();
    m_date.clear();
    return result;
}

// ---- the undo --------------------------------------------------------------

Undo::Undo(const QSqlDatabase &db, const QString &userCode, const QString &year, int warehouse)
    : m_db(db),
      m_user(userCode),
      m_year(year),
      m_warehouse(warehouse)
{}

// Runs are read from the document heads, since no separate table of them is used here. Null and 0
// voucher numbers belong to no run.
QVector<RunEntry> Undo::runs() const
{
    QVector<RunEntry> out;
    QSqlQuery q = Db::exec(m_db,
                           QStringLiteral("SELECT DISTINCT sanad_g, date_sanad FROM list_inout WHERE r_year = ? AND "
                                          "anbar = ? AND flag = 3 AND sanad_g IS NOT NULL AND sanad_g <> 0 "
                                          "ORDER BY date_sanad, sanad_g"),
                           {m_year, m_warehouse});
    while (q.next())
        out.append({q.value(0).toInt(), q.value(1).toString()});
    return out;
}

// "Latest" means the highest valuation date and, within one date, the highest voucher number, as
// the list is sorted that way; the time at which a run was made plays no part.
std::optional<RunEntry> Undo::latest() const
{
    const QVector<RunEntry> all = runs();
    if (all.isEmpty())
        return std::nullopt;
    return all.last();
}

// Reverses a run by adding back what it took and taking off what it added, then returns its lines
// and documents to flag 2. The stored averages already include every run, so taking back an
// earlier one would leave later runs resting on costs that no longer hold.
UndoResult Undo::undo(int number, const QString &copyFolder, const QString &yearStart, const QString &yearEnd,
                      const Progress &progress)
{
    UndoResult result;
    TransactionGuard tx(m_db);
    tx.lockNumbering(lockKey(m_year, m_warehouse));
    // The window offered the run it read when it opened; another
    // workstation may have valued a later one (or taken this one back)
    // since. Only the latest run is taken back.
    const std::optional<RunEntry> last = latest();
    // An empty list of runs ends here as well. The test is made under the lock, so the answer
    // cannot be changed by another run or undo that takes it.
    if (!last || last->number != number)
        throw UserError(ValuationText::UndoNotLatest);
    prepareWorkTables(m_db);
    const Types types = typesOf(m_db, m_warehouse);

    // The change to apply to one item. Quantity and amount already have the undo's sign, whereas
    // o1 and o2 hold the value the run added and are negated when written.
    struct Delta {
        Quantity qty;
        Money amt, o1, o2;
    };
    QMap<qint64, Delta> deltas;
    QSet<int> zeroed;                        // issue types whose costs the undo empties
    std::set<std::pair<int, int>> documents; // the run's documents: type, number
    {
        QSqlQuery q =
            Db::exec(m_db,
                     QStringLiteral("SELECT type, code, tedad, mablaghG, fig, sanad_no FROM inout WHERE r_year = ? "
                                    "AND anbar = ? AND sanad_g = ?"),
                     {m_year, m_warehouse, number});
        while (q.next()) {
            ++result.lines;
            const int type = q.value(0).toInt();
            documents.insert({type, q.value(5).toInt()});
            Delta &d = deltas[Db::toInt64(q.value(1))];
            const Quantity tedad = Quantity::fromDb(q.value(2));
            const Money cost = Money::fromDb(q.value(3));
            // These signs are the opposite of the run's. In the example of 2.5 pieces issued at
            // 33, the stock of 0.5 piece and 17.5 rials gets 2.5 and 82.5 back and is again 3
            // pieces and 100 rials.
            if (type < 30) {
                d.amt -= cost;
                d.qty -= tedad;
            } else {
                d.amt += cost;
                d.qty += tedad;
                // The whole-rial value is not stored per line, so it is computed again from the
                // stored unit cost. It must use the same function as the run, or the totals would
                // not return to their former figures.
                if (types.valued.contains(type)) {
                    // The value the run added to the issue totals.
                    const Money x = lineValue(tedad, Money::fromDb(q.value(4)));
                    (types.kind.value(type) == 1 ? d.o2 : d.o1) += x;
                }
                // Types with type_price -1 keep their cost, which comes from the document and not
                // from a run. A type with no setting in this warehouse falls back to -1 and keeps
                // its cost too.
                if (types.pricing.value(type, -1) != -1)
                    zeroed.insert(type);
            }
        }
    }
    if (progress)
        progress(result.lines, result.lines);
    {
        Db::BulkWriter itemRows(m_db, QStringLiteral("valuation_items"),
                                {QStringLiteral("code"), QStringLiteral("eqtyave"), QStringLiteral("eamtave"),
                                 QStringLiteral("fiave"), QStringLiteral("o1"), QStringLiteral("o2")});
        QSqlQuery q =
            Db::exec(m_db, QStringLiteral("SELECT code, eqtyAve, eamtAve FROM kala WHERE anbar = ? AND r_year = ?"),
                     {m_warehouse, m_year});
        QVector<QVariantList> read;
        while (q.next()) {
            // Items the run did not touch are passed over, and codes that are missing from the
            // item table get no row.
            const auto it = deltas.constFind(Db::toInt64(q.value(0)));
            if (it == deltas.constEnd())
                continue;
            const Quantity qty = Quantity::fromDb(q.value(1)) + it->qty;
            const Money amt = Money::fromDb(q.value(2)) + it->amt;
            // Four decimals: the unit cost in whole rials of the amount
            // written in ten-thousandths.
            read.append(
                {q.value(0), qty.toDb(), amt.toDb(), quotient(amt, qty).toDb(), (-it->o1).toDb(), (-it->o2).toDb()});
        }
        q.finish();
        for (const QVariantList &r : read)
            itemRows.add(r);
        itemRows.finish();
    }
    // The documents of the run, then its lines.
    {
        // The line table is reused to hold documents: one row each, with 0 as line number and no
        // costs. The set has already removed repeats, which the primary key would reject.
        Db::BulkWriter docRows(m_db, QStringLiteral("valuation_lines"),
                               {QStringLiteral("type"), QStringLiteral("sanad_no"), QStringLiteral("radif")});
        for (const auto &[type, doc] : documents)
            docRows.add({type, doc, 0});
        docRows.finish();
    }
    Db::exec(m_db,
             QStringLiteral("UPDATE list_inout SET flag = 2, personal_sanad = NULL, date_sanad = NULL, sanad_g = NULL "
                            "WHERE anbar = ? AND r_year = ? AND EXISTS (SELECT 1 FROM valuation_lines v WHERE v.type = "
                            "list_inout.type AND v.sanad_no = list_inout.sanad_no)"),
             {m_warehouse, m_year});
    QString zeroList;
    QVariantList zeroBinds;
    for (const int t : zeroed) {
        zeroList += zeroList.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
        zeroBinds << t;
    }
    // An empty IN list is not valid SQL on every database, so with no types to empty the condition
    // becomes one that is always false and both costs are kept.
    const QString zeroCase =
        zeroed.isEmpty() ? QStringLiteral("0 = 1") : QStringLiteral("type IN (") + zeroList + QStringLiteral(")");
    // The condition appears twice in the statement, so its values are bound twice, ahead of year,
    // warehouse and number. This also clears the voucher number the lines were found by, so it has
    // to come after they were read.
    Db::exec(
        m_db,
        QStringLiteral("UPDATE inout SET fig = CASE WHEN ") + zeroCase +
            QStringLiteral(" THEN 0 ELSE fig END, "
                           "mablaghG = CASE WHEN ") +
            zeroCase +
            QStringLiteral(" THEN 0 ELSE mablaghG END, "
                           "flag = 2, sanad_g = NULL, personal_sabt = NULL, date_sanad = NULL WHERE r_year = ? AND "
                           "anbar = ? AND sanad_g = ?"),
        zeroBinds + zeroBinds + QVariantList{m_year, m_warehouse, number});
    // The same statement as in the run, fed with negated totals: with o1 = -82, o1amt falls by 82
    // and eamt rises by 82.
    Db::exec(m_db,
             QStringLiteral("UPDATE kala SET eqtyAve = v.eqtyave, eamtAve = v.eamtave, fiAve = v.fiave, "
                            "o1amt = COALESCE(kala.o1amt, 0) + v.o1, o2amt = COALESCE(kala.o2amt, 0) + v.o2, "
                            "eamt = COALESCE(kala.eamt, 0) - v.o1 - v.o2 FROM valuation_items v "
                            "WHERE kala.anbar = ? AND kala.r_year = ? AND kala.code = v.code"),
             {m_warehouse, m_year});
    clearWorkTables(m_db);

    // The run's voucher: deleted while issued, else left to the ledger.
    Vouchers::VoucherService vouchers(m_db, m_user);
    // With no voucher under the number there is nothing to do and neither result flag is set. If
    // the deletion is refused with a UserError, the undo of the stock still goes through and the
    // caller learns that the voucher stays; another kind of exception leaves the function and
    // rolls everything back.
    if (const auto flag = vouchers.flagOf(m_year, number)) {
        if (*flag == Vouchers::FlagIssued) {
            try {
                Vouchers::EntryContext ctx{m_db, m_year, m_user, yearStart, yearEnd};
                Vouchers::VoucherEntry(ctx).deleteVoucher(number, copyFolder);
                result.voucherDeleted = true;
            } catch (const UserError &) {
                result.voucherStays = true;
            }
        } else {
            result.voucherStays = true;
        }
    }
    tx.commit();
    return result;
}

} // namespace Valuation
