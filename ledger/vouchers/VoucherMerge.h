#pragma once
// Folding the issued vouchers of a number range into one new issued
// voucher (Form_talfig): the old heads go, their lines move to the new
// number with its date, and the lines are numbered debit lines first.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace Vouchers {

struct MergeContext {
    QSqlDatabase db;
    QString year;      // CurrentFiscalYear
    QString userCode;  // CurrentUserCode
    QString yearStart; // the fiscal year's start_date
    QString monthEnd;  // setting.month_end ("12/29")
};

/// What the user typed: the range, the merged voucher's number and date.
struct MergeInput {
    QString from, to, number, date;
};

/// The messages of the merge in the order they are shown, and whether the
/// merge was written. A failed check writes nothing.
struct MergeResult {
    bool done = false;
    QStringList messages;
};

/// The latest date a merged voucher may take: the year after the one the
/// fiscal year starts in, with the settings' month end ("1391/12/29" for a
/// year starting 1390/01/01 and month end "12/29").
QString mergeDateBound(const QString &yearStart, const QString &monthEnd);

/// Runs the merge: the checks in order, then in one transaction under the
/// year's numbering lock. Database errors are thrown (nothing is written).
MergeResult mergeVouchers(const MergeContext &context, const MergeInput &input);

namespace MergeText {
inline const QString StartAfterEnd = QStringLiteral("شماره سند شروع بزرگتر از پايان مي باشد");
inline const QString Incomplete = QStringLiteral("اطلاعات را صحيح وارد نماييد");
inline const QString OutOfYear = QStringLiteral("تاريخ در رنج سال مالي قرار ندارد");
inline const QString DateOutOfOrder = QStringLiteral("جابجايي تاريخ دارد");
inline const QString Duplicate = QStringLiteral("سند تکراري مي باشد");
inline const QString Failed = QStringLiteral("تلفيق اسناد با شکست روبرو شد");
inline const QString Done = QStringLiteral("تلفيق اسناد به درستي انجام گرديد");
} // namespace MergeText

} // namespace Vouchers
