#pragma once
// The numbering list: the voucher heads of a fiscal year with their totals,
// difference, state and type, filtered by state or imbalance and by type,
// ordered by a chosen column. Read only.

#include <QSqlDatabase>
#include <QString>
#include <optional>

class DataSet;

namespace VoucherNumbering {

enum class Filter { All, Issued, Temporary, Confirmed, Final, Unbalanced };

/// The columns the list can be ordered by.
bool isSortColumn(const QString &column);

/// Loads the heads into `into`: the head columns, `bedehkar` and
/// `bestankar` (the voucher's totals, 0 without lines), `mandeh` (their
/// difference), `sharh_type_sanad` and `vaziat` (the state's name). One
/// query for the whole list.
void load(DataSet &into, const QSqlDatabase &db, const QString &year, Filter filter, std::optional<int> type,
          const QString &orderBy = QStringLiteral("sanad_no"));

} // namespace VoucherNumbering
