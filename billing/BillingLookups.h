#pragma once
// Look-ups shared by the complex and the asset register: subsidiary
// accounts typed as whole numbers (the tables keep them in integer columns,
// the chart of accounts as text) and detail accounts of the groups a setting
// names. Typed figures are read with Figures.

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <optional>

class DataSet;

namespace BillingLookups {

struct Subsidiary {
    QString code; // as the chart stores it ("0101")
    QString name;
};
/// The subsidiary account of the year a typed whole number names: its code
/// as typed, or, shorter than four digits, left-padded to four (an integer
/// column keeps "0101" as 101). Nullopt for other text or no account.
std::optional<Subsidiary> subsidiary(const QSqlDatabase &db, const QString &year, const QString &typed);

/// The name of a detail account of the year in one of the detail groups the
/// setting `groupSetting` lists ("hagighi", "personal" ...); nullopt when
/// the text is not a whole number or names no such account.
std::optional<QString> detailName(const QSqlDatabase &db, const QString &year, const QString &groupSetting,
                                  const QString &typed);

/// A typed whole number, not negative, read by Figures; nullopt for blank
/// text or text that is no whole number.
std::optional<qint64> wholeNumber(const QString &typed);

/// Opens `into` on the user's report hand-over row (entegal), the captions
/// a print's template reads.
void handOverRow(DataSet &into, const QSqlDatabase &db, qint64 userCode);

} // namespace BillingLookups
