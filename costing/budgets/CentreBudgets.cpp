/*
 * Reads and stores the amounts of a cost centre by account: approved budgets from bodjeh_tolid and
 * net debits from the ledger table mas_doc. The line and total functions take the centre's type as
 * an argument, so a caller needs it beforehand, for instance from centreType. The year is bound as
 * a number for j1 and bodjeh_tolid but as text for moein and mas_doc, which is why one statement
 * may bind it in both forms.
 */
#include "CentreBudgets.h"

#include "BudgetTexts.h"
#include "Figures.h"
#include "db/Database.h"

#include <stdexcept>

namespace CentreBudgets {

namespace {

// Keeps "no amount" apart from an amount of zero: a null column gives an empty optional, a stored
// 0 gives Money of 0.
std::optional<Money> amountOf(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return Money::fromRaw(Db::toInt64(v));
}

QString monthText(int calendarMonth)
{
    if (calendarMonth < 1 || calendarMonth > 12)
        throw std::out_of_range("calendar month");
    // Pads to two digits because the query compares text: month 3 becomes "03", which equals
    // characters 6 and 7 of a date laid out like 1402/03/15. A bare "3" would match nothing.
    return QStringLiteral("%1").arg(calendarMonth, 2, 10, QLatin1Char('0'));
}

QList<Line> lines(const QSqlDatabase &db, const QString &sql, const QVariantList &binds)
{
    QList<Line> out;
    QSqlQuery q = Db::exec(db, sql, binds);
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toString(), amountOf(q.value(2))});
    return out;
}

Money sumOf(const QSqlDatabase &db, const QString &sql, const QVariantList &binds)
{
    return Money::fromRaw(Db::toInt64(Db::scalar(db, sql, binds)));
}

// The net debit of the year's voucher lines of the centre in the month.
const QString MonthSum = QStringLiteral("SELECT SUM(d.bedehkar - d.bestankar) FROM mas_doc d WHERE d.r_year = ? "
                                        "AND d.tafsily = ? AND SUBSTR(d.r_date, 6, 2) = ? ");

} // namespace

int centreType(const QSqlDatabase &db, const QString &year, const QString &centre)
{
    const QVariant t =
        Db::scalar(db, QStringLiteral("SELECT type_moein FROM j1 WHERE r_year = ? AND markaz_hazineh = ?"),
                   {year.toInt(), centre});
    // A centre without a row and a row with a null type both give 0.
    return t.isValid() && !t.isNull() ? t.toInt() : 0;
}

QList<Line> budgetLines(const QSqlDatabase &db, const QString &year, const QString &centre, int type, Kind kind)
{
    // The year and centre of the budget are tested in the join condition, so an account with no
    // budget row still appears, with an empty amount. Tested in WHERE, they would drop such
    // accounts.
    return lines(db,
                 QStringLiteral("SELECT m.code, m.moein, b.mosavab FROM moein m LEFT JOIN bodjeh_tolid b "
                                "ON b.r_year = ? AND b.code = m.code AND b.markaz_hazineh = ? "
                                "WHERE m.type_moein = ? AND m.type_hazineh = ? AND m.r_year = ? ORDER BY m.code"),
                 {year.toInt(), centre, type, static_cast<int>(kind), year});
}

QList<Line> monthLines(const QSqlDatabase &db, const QString &year, const QString &centre, int type, Kind kind,
                       int calendarMonth)
{
    // The sum is a subquery in the select list, so its year, centre and month are bound before the
    // type, kind and year of the outer query. With no matching voucher lines SUM is null and the
    // amount stays empty.
    return lines(db,
                 QStringLiteral("SELECT m.code, m.moein, (") + MonthSum +
                     QStringLiteral("AND d.moein = m.code) FROM moein m WHERE m.type_moein = ? AND m.type_hazineh = ? "
                                    "AND m.r_year = ? ORDER BY m.code"),
                 {year, centre, monthText(calendarMonth), type, static_cast<int>(kind), year});
}

Totals budgetTotals(const QSqlDatabase &db, const QString &year, const QString &centre, int type)
{
    const QString sql = QStringLiteral("SELECT SUM(b.mosavab) FROM moein m JOIN bodjeh_tolid b ON b.r_year = ? "
                                       "AND b.code = m.code AND b.markaz_hazineh = ? "
                                       "WHERE m.type_moein = ? AND m.r_year = ?");
    const QVariantList binds{year.toInt(), centre, type, year};
    Totals t;
    t.wages = sumOf(db, sql + QStringLiteral(" AND m.type_hazineh = 1"), binds);
    t.overhead = sumOf(db, sql + QStringLiteral(" AND m.type_hazineh = 2"), binds);
    // Runs without a kind filter, so accounts of a kind other than 1 and 2 count too, and this
    // total may differ from wages plus overhead.
    t.all = sumOf(db, sql, binds);
    return t;
}

Totals monthTotals(const QSqlDatabase &db, const QString &year, const QString &centre, int type, int calendarMonth)
{
    // The text stops inside the subquery; each call below adds its kind test and the closing
    // bracket. Unlike budgetTotals, the overall sum here is limited to kinds 1 and 2.
    const QString sql = MonthSum +
        QStringLiteral("AND d.moein IN (SELECT m.code FROM moein m WHERE m.type_moein = ? "
                       "AND m.r_year = ? AND m.type_hazineh ");
    const QVariantList binds{year, centre, monthText(calendarMonth), type, year};
    Totals t;
    t.wages = sumOf(db, sql + QStringLiteral("= 1)"), binds);
    t.overhead = sumOf(db, sql + QStringLiteral("= 2)"), binds);
    t.all = sumOf(db, sql + QStringLiteral("IN (1, 2))"), binds);
    return t;
}

void setApproved(const QSqlDatabase &db, const QString &year, const QString &account, const QString &centre,
                 std::optional<Money> amount)
{
    // No amount is written as a typed null, so the row stays in the table with an empty mosavab
    // and is not deleted.
    const QVariant value = amount ? QVariant(amount->toDb()) : QVariant(QMetaType(QMetaType::LongLong));
    TransactionGuard tx(db);
    // ON CONFLICT needs a unique key over exactly these three columns; without it the database
    // rejects the statement.
    Db::exec(db,
             QStringLiteral("INSERT INTO bodjeh_tolid (r_year, code, markaz_hazineh, mosavab) VALUES (?, ?, ?, ?) "
                            "ON CONFLICT (r_year, code, markaz_hazineh) DO UPDATE SET mosavab = excluded.mosavab"),
             {year.toInt(), account, centre, value});
    tx.commit();
}

} // namespace CentreBudgets

namespace CentreBudgets {

std::optional<Money> setApproved(const QSqlDatabase &db, const QString &year, const QString &account,
                                 const QString &centre, const QString &typed)
{
    // The text is read before anything is written, so a refused amount leaves the table untouched.
    // The result is an optional Money, which makes the next call pick the overload that writes,
    // not this one again.
    const std::optional<Money> amount = Figures::optionalAmount(typed, BudgetText::BudgetAmount);
    setApproved(db, year, account, centre, amount);
    return amount;
}

} // namespace CentreBudgets
