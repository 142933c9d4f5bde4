/*
 * Turns names and codes from the budget windows into the keys the tables use, keeping no state
 * between calls. A blank or unknown name gives no value rather than an error, so the caller
 * chooses the refusal. Centre codes pass through digitsCode, so that text and integer forms of a
 * code meet as numbers.
 */
#include "Lookups.h"

#include "CostCentres.h"
#include "ui/InputRules.h"
#include "db/Database.h"

namespace BudgetLookups {

std::optional<int> unitByName(const QSqlDatabase &db, const QString &name)
{
    if (name.trimmed().isEmpty())
        return std::nullopt;
    const QVariant code = Db::scalar(db, QStringLiteral("SELECT MIN(code) FROM vahed WHERE name = ?"), {name});
    // MIN without GROUP BY returns one row even when nothing matches, so an unknown name arrives
    // here as a null.
    if (!code.isValid() || code.isNull())
        return std::nullopt;
    return static_cast<int>(Db::toInt64(code));
}

std::optional<QString> centreByName(const QSqlDatabase &db, const QString &year, const QString &group,
                                    const QString &name)
{
    if (name.trimmed().isEmpty())
        return std::nullopt;
    const QVariant code = Db::scalar(
        db, QStringLiteral("SELECT MIN(code) FROM accountent WHERE r_year = ? AND tafgroup = ? AND name = ?"),
        {year, group, name});
    if (!code.isValid() || code.isNull())
        return std::nullopt;
    return CostCentres::centreCode(Db::toInt64(code));
}

QList<Centre> centres(const QSqlDatabase &db, const QString &year, int type)
{
    const QHash<qint64, QString> names = CostCentres::centreNames(db, year);
    QList<Centre> out;
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT markaz_hazineh, type_moein FROM j1 WHERE r_year = ? "
                                          "ORDER BY olaviat, markaz_hazineh"),
                           {year.toInt()});
    while (q.next()) {
        Centre c;
        c.code = q.value(0).toString();
        c.type = q.value(1).isNull() ? 0 : q.value(1).toInt();
        // A null type was read as 0, so such a centre is listed only when no filter is asked for.
        if (type != 0 && c.type != type)
            continue;
        const std::optional<qint64> number = digitsCode(c.code);
        c.name = number ? names.value(*number) : QString();
        out.append(c);
    }
    return out;
}

std::optional<qint64> digitsCode(const QString &text)
{
    const QString latin = InputRules::LatinDigits(text.trimmed());
    if (latin.isEmpty() || latin.size() > 14)
        return std::nullopt;
    for (QChar c : latin)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    // At most 14 digits get here, so the conversion cannot overflow; leading zeros vanish, 00123
    // becoming 123.
    return latin.toLongLong();
}

} // namespace BudgetLookups
