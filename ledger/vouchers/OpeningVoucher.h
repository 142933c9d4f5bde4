#pragma once
// The opening voucher of the next fiscal year (Form_sanad_eftetahieh): the
// balances of the year's permanent accounts, one per subsidiary and detail
// account, carried into an issued voucher of type 98 of the next year.

#include "core/Money.h"

#include <QSqlDatabase>
#include <QString>
#include <QVector>
#include <optional>

namespace Vouchers {

/// One listed pair with its balance on one side.
struct OpeningRow {
    int position = 0; // the pair's place among the pairs of permanent accounts, from 1
    QString moein;
    QString tafsily;
    QString name; // subsidiary name, then the detail account's name
    Money debit;  // a balance of 0 or more
    Money credit; // the absolute value of a negative balance
};

/// Every pair (subsidiary, detail) of the year's lines, in any state and of
/// any type, whose general account is permanent (type 2), ordered by
/// subsidiary and detail, with its balance; pairs whose lines cancel out are
/// left out but keep their place in the numbering. One grouped query.
QVector<OpeningRow> openingRows(const QSqlDatabase &db, const QString &year);

/// The fiscal year that follows: the same company's year with the next
/// start date.
struct NextYear {
    QString code;
    QString start;
    QString end;
};
std::optional<NextYear> nextFiscalYear(const QSqlDatabase &db, const QString &year);

struct OpeningInput {
    QString description; // on every line
    QString number;      // the opening voucher's number in the next year
    QString date;
};

/// Writes the opening voucher: the head (type 98, issued) and one line per
/// row, its line number the row's position, in one transaction. Refuses
/// with a UserError when there is no next year, the number is not a whole
/// number or is taken there, or the date is not a sound date of that year;
/// nothing is then written. Returns the next year's code.
QString createOpeningVoucher(const QSqlDatabase &db, const QString &year, const QString &userCode,
                             const QVector<OpeningRow> &rows, const OpeningInput &input);

namespace OpeningText {
inline const QString Caption = QStringLiteral("ايجاد سند افتتاحيه سال مالي بعد");
inline const QString DefaultDescription = QStringLiteral("نقل از سال مالي قبل");
/// The next fiscal year has not been defined.
inline const QString NoNextYear = QStringLiteral("سال مالي بعد تعريف نشده است");
/// The balances shown were changed by another workstation before the voucher was made.
inline const QString BalancesChanged =
    QStringLiteral("مانده حسابها از زمان نمايش در اين فاصله تغيير کرده است؛ سند صادر نشد. دوباره فهرست نماييد");
} // namespace OpeningText

} // namespace Vouchers
