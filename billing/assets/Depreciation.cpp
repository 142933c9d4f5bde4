/*
 * Computes the year's depreciation of the asset cards whose state has mohasebeh = 1 and writes it
 * back with the date of the run. yearDepreciation() works out one card in 128-bit integers: the
 * rate is turned into a decimal, the factors are gathered into one numerator and one denominator,
 * and a single division rounds to whole rials. run() first reads and computes all of these cards,
 * noting those it cannot handle, and starts writing only when there are none. Reading and writing
 * share one transaction.
 */
#include "Depreciation.h"

#include "BillingTexts.h"
#include "db/Database.h"
#include "ui/MessageService.h"

#include <QByteArray>
#include <QList>
#include <QLocale>
#include <QSqlQuery>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Depreciation {

namespace {

__extension__ typedef __int128 Int128;

constexpr qint64 MaxRials = std::numeric_limits<qint64>::max() / Money::Scale;

// A rate as the decimal it was typed as: digits × 10^exponent (shortest
// text of the double, so 2.5 and not 2.4999...).
struct Decimal {
    Int128 digits = 0;
    int exponent = 0;
};

// 2.5 is printed as 2.5e+00, giving digits 25, one fraction digit and exponent 0 - 1 = -1; 20 is
// printed as 2e+01, giving digits 2 and exponent 1.
Decimal decimalOf(double v)
{
    const QByteArray text = QByteArray::number(v, 'e', QLocale::FloatingPointShortest);
    const qsizetype e = text.indexOf('e');
    Decimal d;
    int fraction = 0;
    bool after = false;
    for (qsizetype i = 0; i < e; ++i) {
        const char c = text.at(i);
        if (c == '.')
            after = true;
        else if (c >= '0' && c <= '9') {
            d.digits = d.digits * 10 + (c - '0');
            if (after)
                ++fraction;
        }
    }
    d.exponent = text.mid(e + 1).toInt() - fraction;
    return d;
}

Int128 pow10(int n)
{
    Int128 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// An amount times days times up to 17 rate digits can exceed 128 bits; the overflow becomes a
// MoneyOverflow, which run() reports by card number.
Int128 multiply(Int128 a, Int128 b)
{
    Int128 r = 0;
    if (__builtin_mul_overflow(a, b, &r))
        throw MoneyOverflow();
    return r;
}

// numerator ÷ denominator (denominator > 0) to the nearest whole, halves to
// the even neighbour.
Int128 divideHalfEven(Int128 numerator, Int128 denominator)
{
    // C++ division cuts toward zero and the remainder takes the numerator's sign, hence the
    // magnitude and the step away from zero. 5 ÷ 2 stays at the even 2, 7 ÷ 2 goes from 3 to 4,
    // and -7 ÷ 2 from -3 to -4.
    Int128 q = numerator / denominator;
    const Int128 r = numerator % denominator;
    const Int128 twice = (r < 0 ? -r : r) * 2;
    if (twice > denominator || (twice == denominator && q % 2 != 0))
        q += numerator < 0 ? -1 : 1;
    return q;
}

} // namespace

// Days left in a 365-day Jalali year after month m, with six months of 31 days, five of 30 and a
// last of 29. Month 1 gives 334, month 6 gives 359 - 180 = 179 and month 11 gives 29.
int daysAfterMonth(int m)
{
    if (m < 6)
        return 365 - 31 * m;
    if (m < 12)
        return 359 - 30 * m;
    return 0;
}

// Reads the two digits after the year and its separator, so 1402/07/15 gives 7. Blank or shorter
// text gives nullopt.
std::optional<int> monthOf(const QString &date)
{
    if (date.size() < 7)
        return std::nullopt;
    const QChar a = date.at(5), b = date.at(6);
    if (!a.isDigit() || !b.isDigit())
        return std::nullopt;
    return a.digitValue() * 10 + b.digitValue();
}

// Methods other than 0 and 1 start from a depreciation of 0. An exact write-off is held back by
// one rial: price 1000, opening 900 and a computed 100 give 99.
Money yearDepreciation(int month, const QVariant &method, const QVariant &rate, Money price, Money opening)
{
    const int kind = method.isNull() ? 0 : method.toInt();
    const double r = rate.isNull() ? 0.0 : rate.toDouble();
    Money d;
    if (kind == 0 || kind == 1) {
        // NaN ends up here too, as r > 0 is false for it. No division by a zero rate takes place.
        if (!(r > 0) || !std::isfinite(r)) {
            d = Money::fromRials(-1);
        } else {
            const Int128 days = daysAfterMonth(month);
            const Decimal rd = decimalOf(r);
            // D in raw units = base × days × [rate or 1/rate] ÷ 365 [÷ 100],
            // rounded to whole rials: one exact division.
            Int128 numerator = 0;
            Int128 denominator = static_cast<Int128>(365) * Money::Scale;
            // Method 0 takes the rate as a life in years: 36,500 rials, rate 5 and month 6 give
            // 36,500 × 179 ÷ (365 × 5) = 3,580. The rate is a divisor, so a negative exponent
            // moves its power of ten to the numerator.
            if (kind == 0) {
                numerator = multiply(static_cast<Int128>(price.raw()), days);
                denominator = multiply(denominator, rd.digits);
                if (rd.exponent >= 0)
                    denominator = multiply(denominator, pow10(rd.exponent));
                else
                    numerator = multiply(numerator, pow10(-rd.exponent));
            } else {
                // Method 1 takes the rate as a percentage of what is left after the opening
                // depreciation: 36,500 rials left, rate 25 and month 6 give 36,500 × 179 × 25 ÷
                // (365 × 100) = 4,475.
                numerator = multiply(multiply(static_cast<Int128>((price - opening).raw()), days), rd.digits);
                denominator *= 100;
                if (rd.exponent >= 0)
                    numerator = multiply(numerator, pow10(rd.exponent));
                else
                    denominator = multiply(denominator, pow10(-rd.exponent));
            }
            const Int128 rials = divideHalfEven(numerator, denominator);
            if (rials > Int128(MaxRials) || rials < -Int128(MaxRials))
                throw MoneyOverflow();
            d = Money::fromRials(static_cast<qint64>(rials));
        }
    }
    // A card is never written off to nothing: one rial of book value stays.
    if ((price - opening - d).isZero())
        d -= Money::fromRials(1);
    return d;
}

int run(const QSqlDatabase &db, const QString &year, const QString &today,
        const std::function<void(int, int)> &progress)
{
    // The cards are read inside the run's transaction and held by it (SQLite:
    // the write lock; PostgreSQL: the rows read), so that a card another
    // workstation changes meanwhile is not written over with a figure of its
    // earlier state. Everything is computed first: a card that cannot be
    // computed refuses the run before anything is written.
    TransactionGuard tx(db);
    QVector<QPair<int, Money>> results;
    QList<int> withoutMonth;
    std::optional<int> tooLarge;
    {
        QSqlQuery q = Db::exec(db,
                               QStringLiteral("SELECT Rno, DateBahrehBardari, EstehlakType, Nerkh, Price, "
                                              "EstehlakAnbashtehAvalDoreh FROM amval WHERE r_year = ? AND Vazeiat IN "
                                              "(SELECT code FROM amvalVazeiat WHERE mohasebeh = 1) ORDER BY Rno") +
                                   (Db::isPostgres(db) ? QStringLiteral(" FOR UPDATE OF amval") : QString()),
                               {year.toInt()});
        q.setForwardOnly(true);
        while (q.next()) {
            const int number = q.value(0).toInt();
            const auto month = monthOf(q.value(1).toString());
            // Such cards are gathered rather than refused at once, so one message can name them
            // all.
            if (!month) {
                withoutMonth << number;
                continue;
            }
            try {
                results.append({number,
                                yearDepreciation(*month, q.value(2), q.value(3), Money::fromDb(q.value(4)),
                                                 Money::fromDb(q.value(5)))});
            } catch (const MoneyOverflow &) {
                if (!tooLarge)
                    tooLarge = number;
            }
        }
    }
    if (!withoutMonth.isEmpty())
        throw UserError(BillingText::CardsWithoutMonth(withoutMonth));
    if (tooLarge)
        throw UserError(BillingText::CardTooLarge(*tooLarge));

    const int count = static_cast<int>(results.size());
    if (progress)
        progress(0, count);
    const QVariant y = year.toInt();
    if (Db::isPostgres(db)) {
        // Batches of rows per statement, each batch size prepared once.
        constexpr int Batch = 500;
        // 600 cards make batches of 500 and 100, so a run needs at most two different statement
        // texts.
        for (int from = 0; from < count; from += Batch) {
            const int n = std::min(Batch, count - from);
            QStringList rows;
            QVariantList binds{today};
            for (int i = 0; i < n; ++i) {
                // The casts fix the column types of the VALUES list, which bare placeholders leave
                // open; v.rno is matched against the card number.
                rows << QStringLiteral("(CAST(? AS INTEGER), CAST(? AS BIGINT))");
                binds << results.at(from + i).first << results.at(from + i).second.toDb();
            }
            binds << y;
            Db::execCached(db,
                           QStringLiteral("UPDATE amval SET EstehlahTayeDoreh = v.d, DateMohasebehEstehlak = ? "
                                          "FROM (VALUES %1) AS v(rno, d) WHERE amval.r_year = ? AND amval.Rno = v.rno")
                               .arg(rows.join(QStringLiteral(", "))),
                           binds);
            if (progress)
                progress(from + n, count);
        }
    } else {
        for (int i = 0; i < count; ++i) {
            Db::execCached(db,
                           QStringLiteral("UPDATE amval SET EstehlahTayeDoreh = ?, DateMohasebehEstehlak = ? "
                                          "WHERE r_year = ? AND Rno = ?"),
                           {results.at(i).second.toDb(), today, y, results.at(i).first});
            // Progress is passed on after each 256 cards and after the last: 600 cards report 256,
            // 512 and 600.
            if (progress && (i % 256 == 255 || i + 1 == count))
                progress(i + 1, count);
        }
    }
    tx.commit();
    return count;
}

} // namespace Depreciation
