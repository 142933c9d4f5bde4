/*
 * Does the arithmetic and lookups behind entering one document line. The live totals, lineAmount
 * and grandTotal, answer nullopt while a box does not read, whereas discountPercent and taxPercent
 * use the throwing side of the same arithmetic and return a full PercentEntry. suggestPrice
 * derives a unit price from a rule over earlier lines or from a price table. The remaining
 * functions look up or search items, detail accounts and reference documents, with bound values
 * and text escaped for LIKE.
 */
#include "LineEntryAids.h"

#include "Figures.h"
#include "ReportInput.h"
#include "documents/DocumentTexts.h"
#include "db/Database.h"
#include "helpers/TextHelpers.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <cmath>
#include <limits>

namespace LineEntry {

namespace {

// The captions of the line panel's figures.
const QString QuantityField = QStringLiteral("تعداد");
const QString PriceField = QStringLiteral("في");
const QString DiscountField = QStringLiteral("تخفيف");
const QString TaxField = QStringLiteral("ماليات");

// Rebuilds the amount from its count of whole rials, so what is left has no decimals.
Money whole(Money m) { return Money::fromRaw(m.wholeRials() * Money::Scale); }

/// A figure of the live amounts: blank as 0 where allowed, nullopt when it
/// does not read.
std::optional<Money> liveAmount(const QString &typed, bool blankIsZero = true)
{
    // A blank discount, tax or cost means none, but the price is read with blankIsZero off, so a
    // line without a price has no amount yet.
    if (blankIsZero && Figures::isBlank(typed))
        return Money();
    return Figures::tryAmount(typed, QString(), Figures::Sign::NonNegative, nullptr);
}

Money gross(Quantity quantity, Money price) { return price.multipliedHalfEven(quantity.toDouble()); }

// Used by the percentage entries. It passes the captions, so that a figure that does not read can
// be named to the user, while lineAmount passes empty ones.
Money grossTyped(const QString &quantity, const QString &price)
{
    return gross(Figures::quantity(quantity, QuantityField), Figures::amount(price, PriceField));
}

/// The percentage before the "%": at most four decimals, not negative.
Quantity readPercent(const QString &typed, const QString &field)
{
    // The sign is removed wherever it stands, so "9%", "%9" and "9" read the same.
    QString t = typed;
    t.remove(QLatin1Char('%'));
    t.remove(QChar(0x066A)); // Arabic percent sign
    return Figures::quantity(t, field);
}

/// m × p / 100, truncated to four places (the callers keep whole rials).
Money percentOf(Money m, Quantity p)
{
    // The product of two raw values can pass 64 bits long before the result does, so it is formed
    // in 128. For 9 percent p.raw() is 90000, and a raw amount of 2000000 gives 180000000000 /
    // 1000000 = 180000.
    __extension__ typedef __int128 Int128;
    const Int128 r = Int128(m.raw()) * p.raw() / (Int128(Quantity::Scale) * 100);
    // The check must come before the cast, which would otherwise cut the value down silently.
    if (r > std::numeric_limits<qint64>::max() || r < std::numeric_limits<qint64>::min())
        throw MoneyOverflow();
    return Money::fromRaw(static_cast<qint64>(r));
}

} // namespace

// Computes quantity × price - discount + tax + other costs and rounds once at the end, half to
// even. 3 × 1000 with discount 200, tax 90 and costs 10 gives 2900. An overflow is answered like
// an unreadable box, with nullopt, so callers need no handler.
std::optional<Money> lineAmount(const QString &quantity, const QString &price, const QString &discount,
                                const QString &tax, const QString &otherCosts)
{
    const auto q = Figures::tryQuantity(quantity, QString(), Figures::Sign::NonNegative, nullptr);
    const auto fi = liveAmount(price, false);
    const auto d = liveAmount(discount), t = liveAmount(tax), o = liveAmount(otherCosts);
    if (!q || !fi || !d || !t || !o)
        return std::nullopt;
    try {
        return (gross(*q, *fi) - *d + *t + *o).roundedHalfEven();
    } catch (const MoneyOverflow &) {
        return std::nullopt;
    }
}

// For 2 × 1000 at 10 percent the discount is 200 and the amount 1800. Tax and other costs are not
// part of this amount. MoneyOverflow is not caught here, unlike in lineAmount, so the caller has
// to expect it.
PercentEntry discountPercent(const QString &quantity, const QString &price, const QString &percent)
{
    const Quantity p = readPercent(percent, DiscountField);
    PercentEntry e;
    const Money g = grossTyped(quantity, price);
    e.discount = whole(percentOf(g, p));
    e.amount = whole(g - e.discount);
    e.hint = p.toPlainString() + QLatin1Char('%');
    return e;
}

// The tax is taken on what remains after the discount: 2000 less 200 at 9 percent gives a tax of
// 162 and an amount of 1962. A blank discount counts as 0. The discount is returned as read,
// without being cut to whole rials.
PercentEntry taxPercent(const QString &quantity, const QString &price, const QString &discount, const QString &percent)
{
    const Quantity p = readPercent(percent, TaxField);
    PercentEntry e;
    e.discount = Figures::amountOrZeroIfBlank(discount, DiscountField);
    const Money net = grossTyped(quantity, price) - e.discount;
    e.tax = whole(percentOf(net, p));
    e.amount = whole(net + e.tax);
    e.hint = p.toPlainString() + QLatin1Char('%');
    return e;
}

// Here all three boxes may be blank and then count as 0. Costs are added and the discount taken
// off: 1800 + 100 - 50 gives 1850.
std::optional<Money> grandTotal(const QString &lineAmounts, const QString &otherCosts, const QString &discount)
{
    const auto a = liveAmount(lineAmounts), o = liveAmount(otherCosts), d = liveAmount(discount);
    if (!a || !o || !d)
        return std::nullopt;
    try {
        return (*a + *o - *d).roundedHalfEven();
    } catch (const MoneyOverflow &) {
        return std::nullopt;
    }
}

// Uses the rule in inout_setting when it is complete, and the price table otherwise. nullopt means
// there is no price to suggest, while a Money of zero is an answer in its own right; the rule
// branch does not fall through to the price table.
std::optional<Money> suggestPrice(const QSqlDatabase &db, const QString &year, int warehouse, int type, qint64 item,
                                  int saleType)
{
    // The number becomes part of column names such as typeprice2 and price2, which cannot be
    // bound, so it has to be one that exists.
    if (saleType < 1 || saleType > 3)
        return std::nullopt;
    const QString n = QString::number(saleType);
    const QVariantList setting = Db::rowCached(
        db,
        QStringLiteral("SELECT typeprice%1, percent%1, tafgroup%1 FROM inout_setting WHERE anbar = ? AND code = ?")
            .arg(n),
        {warehouse, type});
    const QVariant itemCode = QVariant::fromValue<qlonglong>(item);
    // A rule needs its kind, its percentage and a list of types that is not blank. If one is
    // missing, the price table decides.
    const bool ruled = !setting.isEmpty() && !setting.at(0).isNull() && !setting.at(1).isNull() &&
        !setting.at(2).isNull() && !setting.at(2).toString().trimmed().isEmpty();
    if (ruled) {
        QList<int> types;
        // The list may be quoted, as in "'1','2'", which gives 1 and 2. Parts that are not numbers
        // are passed over.
        for (const QString &part : setting.at(2).toString().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            bool ok = false;
            const int t = part.trimmed().remove(QLatin1Char('\'')).toInt(&ok);
            if (ok)
                types << t;
        }
        // Rule 0 takes the average price, 1 the highest and 2 that of the latest line. A different
        // number gives a price of zero.
        const int rule = setting.at(0).toInt();
        const double markup = setting.at(1).toDouble();
        if (rule < 0 || rule > 2)
            return Money();
        Money basis;
        if (!types.isEmpty()) {
            QStringList marks;
            QVariantList binds;
            for (int t : types) {
                marks << QStringLiteral("?");
                binds << t;
            }
            // The types are bound first because their placeholders come first in the statement.
            binds << year << warehouse << itemCode;
            const QString where = QStringLiteral(" FROM inout WHERE type IN (") + marks.join(QStringLiteral(", ")) +
                QStringLiteral(") AND r_year = ? AND anbar = ? AND code = ?");
            QVariant v;
            if (rule == 0)
                v = Db::scalar(db, QStringLiteral("SELECT AVG(fi)") + where, binds);
            else if (rule == 1)
                v = Db::scalar(db, QStringLiteral("SELECT MAX(fi)") + where, binds);
            else
                v = Db::scalar(db,
                               QStringLiteral("SELECT fi") + where +
                                   QStringLiteral(" ORDER BY r_date DESC, sanad_no DESC, radif DESC LIMIT 1"),
                               binds);
            // The column holds raw units, and an average can fall between two of them, so it is
            // rounded to the nearest. With no matching line the result is null and the basis stays
            // zero.
            if (v.isValid() && !v.isNull())
                basis = Money::fromRaw(qint64(std::llround(v.toDouble())));
        }
        // Also reached when the lines found carry a zero price. The fallback is the opening unit
        // cost: an opening amount of 5000 for a quantity of 4 gives 1250. An opening quantity of
        // zero or null is left out, as it cannot be divided by.
        if (basis.isZero()) {
            const QVariantList opening = Db::rowCached(
                db, QStringLiteral("SELECT fqty, famt FROM kala WHERE r_year = ? AND anbar = ? AND code = ?"),
                {year, warehouse, itemCode});
            if (!opening.isEmpty() && !opening.at(0).isNull() && opening.at(0).toDouble() != 0)
                basis =
                    Money::fromDb(opening.at(1)).multipliedHalfEven(1.0 / opening.at(0).toDouble()).roundedHalfEven();
        }
        // The markup is a percentage on top: 20 turns 1000 into 1200, and a negative one lowers
        // the price.
        return basis.multipliedHalfEven((100.0 + markup) / 100.0).roundedHalfEven();
    }
    const QVariant price = Db::scalar(
        db,
        QStringLiteral("SELECT price%1 FROM price_kala WHERE r_year = ? AND code = ? AND anbar = ? AND type = ?")
            .arg(n),
        {year.toInt(), itemCode, warehouse, type});
    if (!price.isValid() || price.isNull())
        return std::nullopt;
    return Money::fromDb(price);
}

// When the item is not found, the ItemInfo comes back as constructed, so callers test exists
// before using the rest. A missing unit is replaced by a fixed text, but stock and opening figures
// are handed on as read, nulls included.
ItemInfo lookupItem(const QSqlDatabase &db, const QString &year, int warehouse, qint64 code)
{
    ItemInfo info;
    const QVariantList row = Db::rowCached(
        db,
        QStringLiteral(
            "SELECT k.name, v.name, k.eqty, k.fqty, k.famt FROM kala k LEFT JOIN vahed v ON v.code = k.vahed "
            "WHERE k.r_year = ? AND k.anbar = ? AND k.code = ?"),
        {year, warehouse, QVariant::fromValue<qlonglong>(code)});
    if (row.isEmpty())
        return info;
    info.exists = true;
    info.name = row.at(0).toString();
    info.unitName = row.at(1).isNull() ? DocumentText::UnitUndefined : row.at(1).toString();
    info.stock = row.at(2);
    info.fqty = row.at(3);
    info.famt = row.at(4);
    return info;
}

// The typed text may stand anywhere in the name, and an empty text matches every item that has a
// name. The percent signs are put on after escaping, so they remain wildcards.
void searchItems(ReportRows &into, const QSqlDatabase &db, const QString &year, int warehouse, const QString &text)
{
    into.reset({QStringLiteral("code"), QStringLiteral("name")});
    into.setTitle(QStringLiteral("code"), QStringLiteral("کد"));
    into.setTitle(QStringLiteral("name"), QStringLiteral("شرح"));
    QSqlQuery q =
        Db::exec(db,
                 QStringLiteral("SELECT code, name FROM kala WHERE r_year = ? AND name LIKE ? ESCAPE '\\' "
                                "AND anbar = ? ORDER BY code"),
                 {year, QStringLiteral("%") + Db::escapeLike(NormalizeKafYeh(text)) + QStringLiteral("%"), warehouse});
    into.beginAppend();
    into.appendQuery(q);
    into.endAppend();
}

// Keeps groups of a single character: "'1', '23', ,4" gives 1 and 4, as the two-character part and
// the blank one are dropped.
QStringList parseGroups(const QString &groups)
{
    QStringList out;
    for (QString part : groups.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        part = part.trimmed().remove(QLatin1Char('\''));
        if (!part.isEmpty() && part.size() <= 1)
            out << part;
    }
    return out;
}

namespace {
// Appends its values to binds, so the caller must already have added those for the placeholders
// ahead of the IN list. An empty list would leave the parentheses empty, which is why callers
// check for it first.
QString groupMarks(const QStringList &groups, QVariantList &binds)
{
    QStringList marks;
    for (const QString &g : groups) {
        marks << QStringLiteral("?");
        binds << g;
    }
    return marks.join(QStringLiteral(", "));
}
} // namespace

// A code that is not a number, or an empty group list, gives an invalid QVariant without asking
// the database. latinDigits runs first because the code is then parsed with toLongLong.
QVariant lookupDetail(const QSqlDatabase &db, const QString &year, const QString &code, const QStringList &groups)
{
    bool ok = false;
    const qint64 c = ReportInput::latinDigits(code).toLongLong(&ok);
    if (!ok || groups.isEmpty())
        return {};
    QVariantList binds{year, c};
    const QString marks = groupMarks(groups, binds);
    const QVariant v = Db::scalar(db,
                                  QStringLiteral("SELECT name FROM accountent WHERE r_year = ? AND code = ? "
                                                 "AND tafgroup IN (") +
                                      marks + QLatin1Char(')'),
                                  binds);
    return v.isValid() ? v : QVariant();
}

void searchDetails(ReportRows &into, const QSqlDatabase &db, const QString &year, const QString &text,
                   const QStringList &groups)
{
    // The columns are set up before the check on groups, so a search without groups still leaves a
    // grid with its two titled columns.
    into.reset({QStringLiteral("code"), QStringLiteral("name")});
    into.setTitle(QStringLiteral("code"), QStringLiteral("کد"));
    into.setTitle(QStringLiteral("name"), QStringLiteral("شرح"));
    if (groups.isEmpty())
        return;
    QVariantList binds{year, QStringLiteral("%") + Db::escapeLike(NormalizeKafYeh(text)) + QStringLiteral("%")};
    const QString marks = groupMarks(groups, binds);
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT code, name FROM accountent WHERE r_year = ? AND name LIKE ? "
                                          "ESCAPE '\\' AND tafgroup IN (") +
                               marks + QStringLiteral(") ORDER BY code"),
                           binds);
    into.beginAppend();
    into.appendQuery(q);
    into.endAppend();
}

// The reference code picks the source: negative means there is none and leaves into untouched, 0
// lists purchase requests, and a positive code lists lines of that document type. True says that a
// source applies, even when it yields no rows.
bool referenceRows(ReportRows &into, const QSqlDatabase &db, const QString &year, int warehouse, int referenceCode,
                   qint64 item)
{
    if (referenceCode < 0)
        return false;
    const QVariant code = QVariant::fromValue<qlonglong>(item);
    if (referenceCode == 0) {
        into.reset(
            {QStringLiteral("r_no"), QStringLiteral("tedad_taeid_shodeh"), QStringLiteral("tedad_kharidari_shodeh")});
        into.setTitle(QStringLiteral("r_no"), QStringLiteral("شماره درخواست"));
        into.setTitle(QStringLiteral("tedad_taeid_shodeh"), QStringLiteral("تعداد تاييد شده"));
        into.setTitle(QStringLiteral("tedad_kharidari_shodeh"), QStringLiteral("تعداد خريداري شده"));
        // Lists requests that are not yet fully bought, with a null bought quantity taken as 0: 10
        // approved and 4 bought is listed, 10 and 10 is not. The item code is bound as text here
        // but as a number in the query on inout below.
        QSqlQuery q = Db::exec(
            db,
            QStringLiteral(
                "SELECT r_no, tedad_taeid_shodeh, tedad_kharidari_shodeh FROM t_order WHERE r_year = ? AND anbar = ? "
                "AND code = ? AND tedad_taeid_shodeh > COALESCE(tedad_kharidari_shodeh, 0) ORDER BY r_no"),
            {year.toInt(), warehouse, QString::number(item)});
        into.beginAppend();
        into.appendQuery(q);
        into.endAppend();
        return true;
    }
    // The fields differ from those of the requests above, so each branch resets the rows to its
    // own columns before appending.
    into.reset({QStringLiteral("sanad_no"), QStringLiteral("tedad")});
    into.setTitle(QStringLiteral("sanad_no"), QStringLiteral("شماره سند"));
    into.setTitle(QStringLiteral("tedad"), QStringLiteral("تعداد"));
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT sanad_no, tedad FROM inout WHERE r_year = ? AND anbar = ? "
                                          "AND code = ? AND type = ? ORDER BY sanad_no, radif"),
                           {year, warehouse, code, referenceCode});
    into.beginAppend();
    into.appendQuery(q);
    into.endAppend();
    return true;
}

} // namespace LineEntry
