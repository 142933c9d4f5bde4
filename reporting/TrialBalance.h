#pragma once
// The general and subsidiary trial balance: one row per account with the
// debit and credit of the opening voucher, of the time before the period and
// of the period, and the balance on the side of the account's nature, in
// four, six or eight amount columns. The year is read holding no lock; the
// rows then go into the user's work tables kol_ and moein_ in one short
// transaction and are read back from them in it, so a second run of the same
// user (another workstation) waits for that transaction and never mixes its
// rows with these.
//
// Only lines that have left the issued state count. All sums come from one
// grouped query over the year's lines (by subsidiary account); the general
// accounts add up their subsidiaries. Lines of excluded vouchers are summed
// by a second grouped query over those vouchers alone and taken off.

#include "ReportColumns.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <functional>

class DataSet;

namespace TrialBalance {

enum class Layout { Four = 4, Six = 6, Eight = 8 };
/// "با سند افتتاحيه", "بدون سند افتتاحيه", "بعد از بستن حسابها".
enum class Opening { WithOpening, WithoutOpening, AfterClosing };

/// What the user typed, as typed.
struct Input {
    int mode = 1; // 1 general accounts, 2 general and subsidiary accounts
    Layout layout = Layout::Four;
    Opening opening = Opening::WithOpening;
    QString fromDate, toDate;
    QString fromKol, toKol;
    QString excluded;
    bool onlyWithTurnover = true;
};

/// The checked request.
struct Request {
    QString year;
    qint64 userCode = 0;
    int mode = 1;
    Layout layout = Layout::Four;
    Opening opening = Opening::WithOpening;
    QString fromDate, toDate; // Jalali, checked
    int fromKol = 0, toKol = 99;
    QList<int> excluded;
    bool onlyWithTurnover = true;
};

/// Checks the typed values (throws UserError with the field's name).
/// `yearStart` is put into the from-date in four columns, which starts at
/// the beginning of the year whatever the field shows.
Request check(const Input &input, const QString &year, qint64 userCode, const QString &yearStart);

/// One row of kol_ or moein_.
struct Row {
    int code = 0;
    QString name;
    QVariant mahiat;
    qint64 bede = 0, bese = 0, bedg = 0, besg = 0, bedt = 0, best = 0, bedm = 0, besm = 0;
};

/// The balance of a row by the nature of its (general) account: natures 3
/// and 5 put credit minus debit into besm, every other nature (null too)
/// debit minus credit into bedm; the other side is 0.
void balance(Row &row);

/// Progress of a run: done out of total steps.
using Progress = std::function<void(int done, int total)>;

/// mohasebeh: computes the rows into the user's kol_ (and in mode 2 also
/// moein_; in mode 1 the user's moein_ rows are only deleted). Reads the
/// year first, then writes the rows in its own transaction unless one is
/// open; `inside` runs before it commits (the caller reads the rows and
/// writes its hand-over row there). Returns the
/// rows written: general accounts first, then subsidiary accounts.
struct Result {
    QList<Row> kol;
    QList<Row> moein;
};
Result mohasebeh(const QSqlDatabase &db, const Request &request, const Progress &progress = {},
                 const std::function<void()> &inside = {});

/// Opens the user's rows of kol_ or moein_ in code order (the datasets
/// `kol` and `moein`; moein gets its calculated field hesab).
void openKolRows(DataSet &kol, const QSqlDatabase &db, qint64 userCode);
void openMoeinRows(DataSet &moein, const QSqlDatabase &db, qint64 userCode);

/// The columns of the rows (kol_ or, for `subsidiary`, moein_) in a layout,
/// declared once for the grid, the workbook and the print: the general
/// account (of a subsidiary), the code as the chart writes it, the name and
/// each pair of amounts as debit and credit.
ReportColumns::Declaration columns(bool subsidiary, Layout layout);

/// The template of a mode and layout ("trazkol4.rav" ... "trazmoein8.rav").
QString templateName(int mode, Layout layout);

} // namespace TrialBalance
