/*
 * Maintains the price_kala rows of one year, warehouse and document type: creates missing ones,
 * reads them beside the item's past prices, and writes one of price1 to price3. compute and
 * setPrice only update, so addMissingRows has to create a row before a price can be stored for its
 * item. compute takes the bases worked out by rows, passes them through surcharged and writes the
 * results. The year is bound as text for kala and inout but as a number for price_kala.
 */
#include "documents/StandardPrices.h"

#include "FigureFields.h"
#include "Money.h"
#include "documents/DocumentTexts.h"
#include "db/Database.h"
#include "ui/InputRules.h"
#include "ui/MessageService.h"

#include <QHash>
#include <QSqlQuery>
#include <cmath>
#include <limits>

using namespace DocumentText;

namespace {
const QString PercentField = QStringLiteral("درصد");
}

namespace StandardPrices {

// Null or blank sale types stay in the list as empty strings, so positions 0 to 2 keep matching
// typesale1 to typesale3 even when an earlier one is unused.
QList<PriceType> types(const QSqlDatabase &db, int warehouse)
{
    QList<PriceType> out;
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT code, name, typesale1, typesale2, typesale3 FROM inout_setting "
                                          "WHERE anbar = ? AND factor = ? ORDER BY code"),
                           {warehouse, true});
    while (q.next()) {
        PriceType t;
        t.code = q.value(0).toInt();
        t.name = q.value(1).toString();
        for (int i = 2; i < 5; ++i)
            t.cases << (q.value(i).isNull() ? QString() : q.value(i).toString().trimmed());
        out << t;
    }
    return out;
}

// Items that already have a row are passed over, so prices stored earlier survive a repeated call.
int addMissingRows(const QSqlDatabase &db, int year, int warehouse, int type)
{
    return Db::execCount(
        db,
        QStringLiteral("INSERT INTO price_kala (r_year, anbar, type, code) SELECT ?, anbar, ?, code FROM kala k "
                       "WHERE k.r_year = ? AND k.anbar = ? AND NOT EXISTS (SELECT 1 FROM price_kala p WHERE "
                       "p.r_year = ? AND p.anbar = ? AND p.type = ? AND p.code = k.code)"),
        {year, type, QString::number(year), warehouse, year, warehouse, type});
}

// Gathers the past prices per item first, then joins them to the price rows. The inner join drops
// a price row whose item is not in kala for that year.
QList<Row> rows(const QSqlDatabase &db, int year, int warehouse, int type)
{
    const QString y = QString::number(year);
    struct Seen {
        qint64 sum = 0, count = 0, highest = 0, last = 0;
        bool any = false;
    };
    QHash<qint64, Seen> seen;
    {
        // Newest first: the first price met of an item is its last one.
        QSqlQuery q = Db::exec(db,
                               QStringLiteral("SELECT code, fi FROM inout WHERE type = ? AND r_year = ? AND anbar = ? "
                                              "ORDER BY code, r_date DESC"),
                               {type, y, warehouse});
        while (q.next()) {
            // Null prices count for nothing: read newest first, null, 100 and 300 give last 100,
            // highest 300 and average 200.
            Seen &s = seen[Db::toInt64(q.value(0))];
            if (q.value(1).isNull())
                continue;
            const qint64 fi = Db::toInt64(q.value(1));
            if (!s.any)
                s.last = fi;
            // The first price sets the highest itself instead of being compared with the initial
            // 0.
            s.highest = s.any ? std::max(s.highest, fi) : fi;
            s.sum += fi;
            ++s.count;
            s.any = true;
        }
    }
    QList<Row> out;
    QSqlQuery q =
        Db::exec(db,
                 QStringLiteral("SELECT p.code, k.name, p.price1, p.price2, p.price3, k.famt, k.fqty FROM price_kala p "
                                "JOIN kala k ON k.r_year = ? AND k.anbar = p.anbar AND k.code = p.code "
                                "WHERE p.r_year = ? AND p.anbar = ? AND p.type = ? ORDER BY p.code"),
                 {y, year, warehouse, type});
    while (q.next()) {
        Row r;
        r.code = Db::toInt64(q.value(0));
        r.name = q.value(1).toString();
        for (int i = 0; i < 3; ++i)
            r.prices[i] = Money::fromDb(q.value(2 + i)).raw();
        // The opening amount per unit stands in for a base that comes out as zero, as all three do
        // for an item without past prices.
        const qint64 opening = FigureFields::perUnit(Money::fromDb(q.value(5)), Quantity::fromDb(q.value(6)), 0).raw();
        const Seen s = seen.value(r.code);
        // Without prices the division is skipped; halves round away from zero, so a sum of 5 over
        // 2 gives 3.
        const qint64 average = s.count ? qint64(std::llround(double(s.sum) / double(s.count))) : 0;
        const qint64 found[3] = {average, s.highest, s.last};
        for (int i = 0; i < 3; ++i)
            r.bases[i] = found[i] != 0 ? found[i] : opening;
        out << r;
    }
    return out;
}

// Rounds twice: first to a whole raw unit, then to the price step. A base of 3,600 with 10 percent
// becomes 3,960 and ends as 4,000.
qint64 surcharged(qint64 base, Quantity percent)
{
    // base × (100 + p) / 100 to four places, halves to even, in exact
    // arithmetic: p has four places, so the factor is (10^6 + p.raw) / 10^6.
    __extension__ typedef __int128 Int128;
    const Int128 den = Int128(100) * Quantity::Scale;
    // The product can exceed 64 bits although base and result fit, hence the 128-bit type.
    const Int128 num = Int128(base) * (den + percent.raw());
    const bool negative = num < 0;
    const Int128 magnitude = negative ? -num : num;
    Int128 r = magnitude / den;
    const Int128 left = magnitude % den;
    if (2 * left > den || (2 * left == den && r % 2 != 0))
        ++r;
    // Must come before the narrowing to qint64 below, which would otherwise lose the upper bits.
    if (r > std::numeric_limits<qint64>::max())
        throw MoneyOverflow();
    const qint64 v = negative ? -qint64(r) : qint64(r);
    // The step follows the raised value, not the base: 950 with 10 percent is 1,045, so it rounds
    // by thousands to 1,000.
    const qint64 step = v >= 1000 * Money::Scale ? 1000 * Money::Scale : 100 * Money::Scale;
    qint64 q = v / step;
    // On an exact half the even multiple wins: 2,500 becomes 2,000 and 3,500 becomes 4,000.
    const qint64 rem = v % step;
    if (2 * rem > step || (2 * rem == step && (q % 2) != 0))
        ++q;
    return q * step;
}

int compute(const QSqlDatabase &db, int year, int warehouse, int type, int priceCase, Base base, const QString &percent)
{
    // Parsed before the case is looked at, so a wrong percent is reported even when nothing would
    // be written.
    const Quantity p = FigureFields::quantity(percent, PercentField, Figures::Sign::Any, PercentWrong);
    if (priceCase < 1 || priceCase > 3)
        return 0;
    const QList<Row> all = rows(db, year, warehouse, type);
    TransactionGuard tx(db);
    // A column name cannot be a bound value, so the case goes into the SQL text; the range check
    // above limits it to the three existing columns.
    const QString sql =
        QStringLiteral("UPDATE price_kala SET price%1 = ? WHERE r_year = ? AND anbar = ? AND type = ? AND code = ?")
            .arg(priceCase);
    for (const Row &r : all)
        Db::execCached(
            db, sql,
            {QVariant::fromValue<qlonglong>(surcharged(r.bases[int(base)], p)), year, warehouse, type, r.code});
    // An overflow thrown for one item leaves the loop before this commit.
    tx.commit();
    return int(all.size());
}

// A case outside 1 to 3 returns silently, before the text is parsed. An item without a price row
// stays without one.
void setPrice(const QSqlDatabase &db, int year, int warehouse, int type, qint64 code, int priceCase,
              const QString &text)
{
    if (priceCase < 1 || priceCase > 3)
        return;
    const Money price = FigureFields::amount(text, QStringLiteral("حالت %1").arg(priceCase), Figures::Sign::NonNegative,
                                             PriceWrong, true);
    Db::exec(
        db,
        QStringLiteral("UPDATE price_kala SET price%1 = ? WHERE r_year = ? AND anbar = ? AND type = ? AND code = ?")
            .arg(priceCase),
        {price.toDb(), year, warehouse, type, code});
}

} // namespace StandardPrices
