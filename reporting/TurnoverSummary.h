#pragma once
// The turnover summary of the general accounts for registering the legal
// books, with the numbering list of the vouchers of a date range and the
// print of their lines.
//
// kataha_for_daftar, list_asnad_for_daftar and kolaseh_gardesh_kol are the
// database's procedures of the summary, each one grouped query. The summary
// rows go into the shared work table kol_movaghat, which compute() empties,
// fills and reads back in one transaction under the table's named lock.

#include "ReportRows.h"
#include "WorkTables.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace TurnoverSummary {

/// Rows a page of the summary and the numbering list.
constexpr int RowsPerPage = 35;

/// kataha_for_daftar: the vouchers dated from date1 to date2 (either bound
/// empty: open). `first` and `last` are null when there is none.
struct Counts {
    int notFinal = 0;       // tedad_asnad_gair_ghatei
    QVariant first, last;   // sanad_first, sanad_last
    qint64 finalDebit = 0;  // sum_bed_list_asnad_ghatei
    qint64 finalCredit = 0; // sum_bes_list_asnad_ghatei
};
Counts kataha_for_daftar(const QSqlDatabase &db, const QString &year, const QString &date1, const QString &date2);

/// list_asnad_for_daftar: one row per voucher of the range, by number, with
/// sanad_no, sanad1, personal_sabt, flag, r_date, COLUMN1 (debit), COLUMN2
/// (credit), COLUMN3 (lines), and the texts vaziat (state name), personel
/// (the maker's detail-account name) and page (of the numbering list).
void list_asnad_for_daftar(const QSqlDatabase &db, const QString &year, const QString &date1, const QString &date2,
                           ReportRows &out);

/// One row of kolaseh_gardesh_kol.
struct Row {
    QString code; // the general account's code as the chart stores it
    QString kol;  // its name
    qint64 column1 = 0, column2 = 0;
};
/// kolaseh_gardesh_kol: per general account, the turnover of the lines
/// past the issued state dated from date1 to date2 and, when given,
/// numbered from sanad1 to sanad2 (a null or empty bound is open). "B" lists
/// the accounts with debit turnover (COLUMN1, COLUMN2 0), "S" those with
/// credit turnover (COLUMN2, COLUMN1 0); by code.
QList<Row> kolaseh_gardesh_kol(const QSqlDatabase &db, const QString &year, const QString &date1, const QString &date2,
                               const QVariant &sanad1, const QVariant &sanad2, const QString &entekab);

/// What a computation shows.
struct Result {
    Counts counts;
    QString fromVoucher, toVoucher;                // Edit1, Edit2 ("0" when none)
    ReportRows summary{QStringLiteral("p_kol_m")}; // kol_movaghat as read back
    ReportRows list{QStringLiteral("p_list_asnad_kolaseh_gozaresh_kol")};
    qint64 debitTotal = 0, creditTotal = 0; // Label6, Label7
};

/// The whole computation for the dates as typed (already checked).
void compute(const QSqlDatabase &db, const QString &year, const QString &date1, const QString &date2, Result &out,
             const WorkTables::Waiting &waiting = {}, const std::function<void()> &inside = {});

/// The state's name for a voucher flag ("1".."4"), empty for another value.
QString stateName(const QString &flag);
/// The page of a row of the numbering list (1-based row).
int numberingPage(int row);
/// Pages of a print of `rows` rows.
int pageCount(int rows);

/// The hand-over of the summary and numbering-list prints.
QVariantMap listHandOver(const QString &date1, const QString &date2, const QString &first, const QString &last,
                         const QString &today, int rows);
/// The voucher lines of the voucher range (every state), by voucher and
/// line, as dataset pp_pppp; returns their debit and credit totals.
struct LineTotals {
    qint64 debit = 0, credit = 0;
};
LineTotals voucherLines(const QSqlDatabase &db, const QString &year, int sanad1, int sanad2, ReportRows &out);
QVariantMap linesHandOver(const QString &today, const QString &date1, const QString &date2, const LineTotals &totals);

} // namespace TurnoverSummary
