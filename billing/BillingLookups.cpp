/*
 * Turns typed text into whole numbers, subsidiary accounts and detail names, with nullopt as the
 * common answer for input that names nothing, and opens a user's hand-over row.
 */
#include "BillingLookups.h"

#include "DataSet.h"
#include "Figures.h"
#include "accounts/DetailLookup.h"
#include "db/Database.h"
#include "helpers/TextHelpers.h"

namespace BillingLookups {

std::optional<qint64> wholeNumber(const QString &typed)
{
    return Figures::tryWhole(typed, QString(), Figures::Sign::NonNegative, nullptr);
}

std::optional<Subsidiary> subsidiary(const QSqlDatabase &db, const QString &year, const QString &typed)
{
    const auto n = wholeNumber(typed);
    if (!n)
        return std::nullopt;
    // Going through the number drops leading zeros, so "0101" and "101" both become "101" and are
    // searched as "101" and "0101". Should both exist, the descending text order puts "101" first.
    QString code = QString::number(*n);
    // Kept prepared: a posting looks up its accounts one by one.
    const QVariantList row = Db::rowCached(
        db, QStringLiteral("SELECT code, moein FROM moein WHERE r_year = ? AND code IN (?, ?) ORDER BY code DESC"),
        {year, code, PadWithZeros(code, 4)});
    if (row.isEmpty())
        return std::nullopt;
    return Subsidiary{row.value(0).toString(), row.value(1).toString()};
}

std::optional<QString> detailName(const QSqlDatabase &db, const QString &year, const QString &groupSetting,
                                  const QString &typed)
{
    return DetailLookup::name(db, year, DetailLookup::Source::detailsOfSetting(groupSetting), typed);
}

void handOverRow(DataSet &into, const QSqlDatabase &db, qint64 userCode)
{
    into.open(db, QStringLiteral("SELECT * FROM entegal WHERE personel = ?"), {userCode});
}

} // namespace BillingLookups
