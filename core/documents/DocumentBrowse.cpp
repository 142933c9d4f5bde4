/*
 * Finds a neighbouring document number by asking the database for a MIN or MAX under the target's
 * year and filter. The four lookups differ only in the aggregate and the bound they hand to one
 * query builder. step chooses among them: it first replaces a move from nothing by the policy's
 * move, then applies the policy's fallback when the lookup finds no number.
 */
#include "DocumentBrowse.h"

#include "db/Database.h"

namespace DocumentBrowse {

namespace {

/// `SELECT MIN|MAX(number) FROM table WHERE year = ? [AND filter = ?]...
/// [AND number < | > ?]`, its binds in order.
std::optional<qint64> extreme(const QSqlDatabase &db, const Target &t, const char *aggregate, const char *beyond,
                              std::optional<qint64> from)
{
    const QLatin1String number(t.number.text());
    QString sql =
        QStringLiteral("SELECT %1(%2) FROM %3 WHERE %4 = ?")
            .arg(QLatin1String(aggregate), number, QLatin1String(t.table.text()), QLatin1String(t.yearColumn.text()));
    // The binds are positional, so each must be added in the same order as its placeholder: year,
    // filter values, then the bound.
    QVariantList binds{t.year};
    for (const Condition &c : t.filter) {
        sql += QStringLiteral(" AND %1 = ?").arg(QLatin1String(c.column.text()));
        binds << c.value;
    }
    if (from) {
        sql += QStringLiteral(" AND %1 %2 ?").arg(number, QLatin1String(beyond));
        binds << *from;
    }
    const QVariant v = Db::scalar(db, sql, binds);
    // MIN and MAX over no rows still give one row, holding NULL; that means no such document.
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return Db::toInt64(v);
}

} // namespace

std::optional<qint64> first(const QSqlDatabase &db, const Target &target)
{
    return extreme(db, target, "MIN", nullptr, std::nullopt);
}

std::optional<qint64> last(const QSqlDatabase &db, const Target &target)
{
    return extreme(db, target, "MAX", nullptr, std::nullopt);
}

std::optional<qint64> before(const QSqlDatabase &db, const Target &target, qint64 number)
{
    return extreme(db, target, "MAX", "<", number);
}

std::optional<qint64> after(const QSqlDatabase &db, const Target &target, qint64 number)
{
    return extreme(db, target, "MIN", ">", number);
}

std::optional<qint64> step(const QSqlDatabase &db, const Target &target, Move move, std::optional<qint64> shown,
                           const Policy &policy)
{
    // With nothing shown, the policy's move replaces the step, so the dereferences of `shown`
    // below are reached only with a number.
    if (!shown && move == Move::Previous)
        move = policy.previousFromNothing;
    else if (!shown && move == Move::Next)
        move = policy.nextFromNothing;
    std::optional<qint64> to;
    if (!shown && (move == Move::Previous || move == Move::Next))
        return std::nullopt; // a policy that moves from nothing by a step
    switch (move) {
    case Move::First:
        return first(db, target);
    case Move::Last:
        return last(db, target);
    case Move::Previous:
        to = before(db, target, *shown);
        break;
    case Move::Next:
        to = after(db, target, *shown);
        break;
    }
    // With documents 3, 5 and 8 and the fallback on, Next from 8 stays at 8, and Previous from 3
    // also goes to 8.
    if (!to && policy.lastWhenNoneBeyond)
        return last(db, target);
    return to;
}

} // namespace DocumentBrowse
