#pragma once
// The detail trial balance: one row per account path (subsidiary account
// and first-level detail account) with lines dated within the period, in
// four, six or eight amount columns, grouped by subsidiary account or by
// detail account. The amounts go into the work columns of the year's rows
// of `tafsily`.
//
// Those rows are shared by every user of the year. A run computes all its
// paths with one grouped query into a temporary table of its own connection,
// holding no lock on the database meanwhile, then, in one short transaction
// that holds the year's lock for this report, writes the work columns and
// reads the report rows back. Two users' runs therefore take turns: neither
// can change the rows the other is reading, and each report shows exactly
// the figures of its own run. A path that has no row in `tafsily` yet gets
// one, so that no path with lines is left out.

#include "ReportRows.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <functional>

namespace DetailTrialBalance {

enum class Layout { Four = 4, Six = 6, Eight = 8 };
/// "آخرين تراز", "تراز تا تاريخ", "تراز تا سند" (four columns only).
enum class Period { Latest, ToDate, ToVoucher };
/// "برحسب حساب", "برحسب تفضيل".
enum class Grouping { ByAccount, ByDetail };

/// What the user typed.
struct Input {
    Layout layout = Layout::Four;
    bool withOpening = true;
    Period period = Period::Latest;
    Grouping grouping = Grouping::ByAccount;
    QString fromDetail, toDetail;   // Edit7, Edit8
    QString fromMoein, toMoein;     // Edit3, Edit4
    QString fromDate, toDate;       // Edit1, Edit2
    QString fromVoucher, toVoucher; // Edit5, Edit6
};

struct Request {
    QString year;
    QString yearStart;
    Layout layout = Layout::Four;
    bool withOpening = true;
    Period period = Period::Latest;
    Grouping grouping = Grouping::ByAccount;
    QString fromDetail, toDetail; // five digits
    QString fromMoein, toMoein;   // four digits
    QString fromDate, toDate;
    QString fromVoucher, toVoucher; // as typed (digits), for the hand-over
};

/// Checks the typed values; throws UserError naming the field. In four
/// columns the period starts at the beginning of the year.
Request check(const Input &input, const QString &year, const QString &yearStart);

/// yesterday: the Jalali date of the day before; empty for a date that does
/// not exist.
QString yesterday(const QString &date);

/// sum_bed_bes_for_moein_tafsily: the debit (kind "bed") or credit ("bes")
/// of the lines past the issued state of one path (four-digit subsidiary
/// and five-digit detail code) dated from date1 to date2, with ("ba") or
/// without ("be") the opening voucher. Ten-thousandths of a rial.
qint64 sum_bed_bes_for_moein_tafsily(const QSqlDatabase &db, const QString &year, const QString &path,
                                     const QString &kind, const QString &date1, const QString &date2,
                                     const QString &option);

/// The vouchers of the year around a period, for the voucher fields:
/// the smallest number dated from the from-date, the largest dated up to
/// the to-date (null when there is none).
struct VoucherBounds {
    QVariant minSanad, maxSanad;
};
VoucherBounds voucherBounds(const QSqlDatabase &db, const QString &year, const QString &fromDate,
                            const QString &toDate);
/// The latest date of the vouchers numbered up to `voucher` (null: none).
QVariant lastDateUpToVoucher(const QSqlDatabase &db, const QString &year, int voucher);

/// The code bounds first shown: the smallest and largest detail and
/// subsidiary codes of the year's lines (99999/00000/9999/1001 when none).
struct CodeBounds {
    QString fromDetail, toDetail, fromMoein, toMoein;
};
CodeBounds initialBounds(const QSqlDatabase &db, const QString &year);

/// The datasets a run hands to the templates.
struct Datasets {
    ReportRows m{QStringLiteral("m")};     // subsidiary accounts (by account)
    ReportRows a{QStringLiteral("a")};     // detail accounts (by detail)
    ReportRows rows{QStringLiteral("m4")}; // m4, m6 or m8 by the layout
};

using Progress = std::function<void(int done, int total)>;

/// Computes, writes and reads back (see above). `inside` runs before the
/// transaction commits. Returns the number of paths.
int compute(const QSqlDatabase &db, const Request &request, Datasets &out, const Progress &progress = {},
            const std::function<void()> &inside = {});

/// The hand-over values of the user's entegal row.
QVariantMap handOver(const Request &request, const QString &today);

/// "traztafsily4.rav" ... "t8.rav".
QString templateName(Grouping grouping, Layout layout);
/// "m4", "m6" or "m8".
QString rowsName(Layout layout);

} // namespace DetailTrialBalance
