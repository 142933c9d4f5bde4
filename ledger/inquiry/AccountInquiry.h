#pragma once
// Rules of the account inquiry: the lists of its levels with their sums and
// balances, the voucher lines of one account path with their totals, and
// the few cells of a line that the lines window lets the user change.
//
// Only lines past the issued state of the current fiscal year count. Each
// level is one grouped query (the general level groups the year's lines by
// subsidiary account and adds them up by general account), never a query
// per row.

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

class DataSet;

namespace AccountInquiry {

struct Sums {
    qint64 bed = 0, bes = 0;
    double qtyBed = 0, qtyBes = 0;
};

/// Sums by general account, keyed by the general code as a number (the
/// first two digits of the subsidiary code: "1" and "01" are one account).
QHash<int, Sums> generalSums(const QSqlDatabase &db, const QString &year);
/// Sums by subsidiary account of one general account (two-character code).
QHash<QString, Sums> subsidiarySums(const QSqlDatabase &db, const QString &year, const QString &kol2);

/// The general level: the year's general accounts with the calculated
/// fields bed, bes, man_bed, man_bes (money) and sharhmahiat.
void openGeneralLevel(DataSet &kol, const QSqlDatabase &db, const QString &year);
/// Calculated fields of the subsidiary level (set before the list is
/// opened): bed, bes, mand, man_bed, man_bes by the general account's
/// nature, qty_bedehkar, qty_bestankar, qty_mand.
void setUpSubsidiaryLevel(DataSet &moein, const QSqlDatabase &db, const QString &year, const QString &kol2,
                          const QVariant &nature);

/// A detail level: the codes used at `level` (1, 2 or 3) under the path,
/// each with its name and sums: code, name, bed, bes, mand, man_bed,
/// man_bes (by `nature`; levels 2 and 3 leave them out), qtybd, qty_bes,
/// qtyman. A row whose code is empty has no values.
void openDetailLevel(DataSet &list, const QSqlDatabase &db, const QString &year, int level, const QString &moein,
                     const QString &tafsily1, const QString &tafsily2, const QVariant &nature);

/// The number of detail levels of a subsidiary account (its highest sath),
/// 0 when it has none.
int detailLevels(const QSqlDatabase &db, const QString &year, const QString &moein);

/// The voucher lines of a path (empty detail codes are left out of the
/// condition), by date and voucher number.
void openLines(DataSet &lines, const QSqlDatabase &db, const QString &year, const QString &moein,
               const QString &tafsily1, const QString &tafsily2, const QString &tafsily3);

struct LinesSummary {
    qint64 bed = 0, bes = 0;
    double qtyIn = 0, qtyOut = 0;
};
LinesSummary summarize(const DataSet &lines);

/// The side beside the balance: "بس" when credit exceeds debit, else "بد".
QString sideText(qint64 bed, qint64 bes);
/// The balance beside "مانده" by the subsidiary account's own nature.
QString balanceText(const QVariant &nature, qint64 bed, qint64 bes);
/// An amount (ten-thousandths) divided by a quantity, to the nearest whole
/// rial (a half to the even neighbour), digits grouped; empty for no quantity.
QString unitPrice(qint64 amount, double quantity);

/// Stores a changed cell of a voucher line: qty_bed, qty_bes (numbers),
/// sarresid or engheza (a Jalali date or empty). Throws UserError for a
/// value that is not one, std::invalid_argument for another field.
/// The line is the one read (`id`, then line `radif` of voucher `sanad`):
/// when its numbers changed since (final registration renumbers), nothing
/// is written and UserError says so.
void saveLineCell(const QSqlDatabase &db, const QString &year, qint64 id, int sanad, int radif, const QString &field,
                  const QString &typed);

} // namespace AccountInquiry
