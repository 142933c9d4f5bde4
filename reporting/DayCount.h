#pragma once
// Rules of the day-count reports: their definitions and lines, the year a
// report shows, and the computation of its grid, by month and day (the
// horizontal layout) or by day with a column per month and line (the
// vertical layout), from one grouped read of the voucher lines.
//
// A line adds up the lines of its subsidiary account by its own side:
// 1 debit, 2 credit, anything else debit minus credit. The date that counts
// is the voucher date (kind 1), the due date (2) or the expiry date (other).

#include "VoucherSearch.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

namespace DayCount {

inline const QString Incomplete = QStringLiteral("اطلاعات را کامل نماييد");
inline const QString ConfirmDelete = QStringLiteral("حذف مورد تاييد مي باشد");

/// "تاريخ سند", "تاريخ سررسيد", "تاريخ انقضاء" for kinds 1, 2, 3; empty otherwise.
QString kindText(int kind);
/// The words after the report name: " بر اساس تاريخ سند " and so on.
QString basisText(int kind);

/// Stores a definition (new or changed). Throws UserError: Incomplete for
/// an empty code or name, a message for a code that is not a number.
void saveDefinition(const QSqlDatabase &db, const QString &code, const QString &name, int kind);
/// Deletes a definition together with its lines.
void deleteDefinition(const QSqlDatabase &db, int code);

/// Stores a line of a definition: Incomplete for an empty line number,
/// caption or subsidiary code, a message when the line number or the
/// subsidiary code is not a number.
void saveLine(const QSqlDatabase &db, int reportCode, const QString &radif, const QString &name, const QString &moein,
              int type);
void deleteLine(const QSqlDatabase &db, int reportCode, int radif);

/// The Jalali year shown first for a fiscal year: the year of its start date
/// (the fiscal year's code when it has none).
int shownYear(const QSqlDatabase &db, int fiscalYear);
/// The caption of a shown year: the description of the company's fiscal year
/// that starts in it, else the number.
QString yearCaption(const QSqlDatabase &db, int companyId, int year);

struct Grid {
    QStringList columns;        // names of the columns, in order
    QVector<QVariantList> rows; // amounts as raw money (ten-thousandths)
};

struct Run {
    qint64 user = 0;
    int companyId = 0;
    QString fiscalYear; // the current fiscal year's code ("1403")
    int reportCode = 0;
    int year = 0; // the shown Jalali year
    bool horizontal = true;
};

/// Refills the user's month_m rows and computes the grid. Horizontal:
/// "معين", "ماه", "ما ه", "شرح", "جمع کل", "1".."31", one row per month of
/// the fiscal year and line. Vertical: "روز" then for every month 1..12 and
/// line a column named by the month number, one row per day; lines of the
/// company's fiscal years whose date falls in the shown year count.
Grid compute(const QSqlDatabase &db, const Run &run);

/// The voucher lines behind a day cell of the horizontal layout, for
/// VoucherSearch::open. `moein` is the row's "معين" value.
VoucherSearch::Statement drillDown(const QSqlDatabase &db, const Run &run, const QString &moein, int month, int day);

} // namespace DayCount
