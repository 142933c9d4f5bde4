#pragma once
// Moving weighted-average valuation of a warehouse's issues up to a date,
// with its voucher, and the undo of the latest run.
//
// check() lists what blocks a run and loads the lines to value; run()
// values exactly those lines in one transaction: the items' average state
// and issue totals, each line's cost and state, its documents' state and
// one issued voucher under the typed number, its lines merged per account
// and detail and numbered debit first. A wrong issue (stock below zero when
// issued) rolls everything back. Runs and undos of one warehouse and year
// wait for each other.
//
// Amounts: the running amount keeps four decimals; a unit cost is the
// running amount over the running quantity rounded to the rial, halves to
// the even rial; a line's value is its quantity times the unit cost rounded
// the same way.

#include "Figures.h"
#include "Money.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

namespace Valuation {

/// Problem classes of the check list `error`.
enum ErrorClass { ItemOrAccount = 0, NotPriced = 1, AccountUndetermined = 2, NotConfirmed = 3, WrongIssue = 5 };

/// Amount ÷ quantity rounded to whole rials, halves to even (0 for a zero
/// quantity).
Money unitCost(Money amount, Quantity quantity);
/// Quantity × unit cost rounded to whole rials, halves to even.
Money lineValue(Quantity quantity, Money unitCost);
/// The same for a quantity held as a double: it counts as the nearest
/// four-place decimal.
Money unitCost(Money amount, double quantity);
Money lineValue(double quantity, Money unitCost);

struct Counters {
    int noOpening = 0;    // فاقد ريالي اول دوره
    int notPriced = 0;    // قيمت گذاري نشده
    int noAccount = 0;    // تشخيص حساب داده نشده (nothing fills it)
    int notConfirmed = 0; // سند تاييد نشده
    int wrongIssues = 0;  // خروج اشتباه
    int lines = 0;        // تعداد رديف براي قيمت گذاري
    bool blocked() const { return noOpening || notPriced || noAccount || notConfirmed || wrongIssues; }
};

/// One line of the list to value.
struct StockLine {
    int type = 0;
    int number = 0; // sanad_no
    int radif = 0;
    QString date;
    qint64 code = 0;
    QString description;
    Quantity quantity;
    Money amount;       // mablaghG
    qint64 debit = 0;   // moein (0: none)
    qint64 credit = 0;  // moeinbes
    QString itemDetail; // tafsilkala, as text
};

using Progress = std::function<void(int done, int total)>;

struct RunResult {
    bool done = false;          // committed
    QStringList wrongIssues;    // each case: code, description, date, quantity
    int rowsWithoutAccount = 0; // committed class-0 rows of issue lines without account
    int voucherLines = 0;
};

class Run {
public:
    Run(const QSqlDatabase &db, const QString &userCode, const QString &year, int warehouse);

    /// No issue of the warehouse and year valued yet: the item's average
    /// state is reset from the openings and the receipts' (and
    /// system-priced issues') prices copied into their costs. Returns true
    /// when it ran.
    bool firstPreparation();
    /// Deletes the warehouse's check rows.
    void clearErrors();
    /// The checks up to `date` (valid Jalali text): the counters, the check
    /// rows, and the list of lines the run will value.
    Counters check(const QString &date);
    /// The description both voucher texts start with.
    QString description(const QString &date) const;
    /// Whether run() may go on: checked, nothing blocks, lines to value.
    bool ready() const { return m_checked && !m_counters.blocked() && m_counters.lines > 0; }
    const Counters &counters() const { return m_counters; }
    const QString &checkedDate() const { return m_date; }
    const QVector<StockLine> &lines() const { return m_lines; }

    /// Whether a typed voucher number may be used: a whole number above 0
    /// (any digits) that the year has not used; returns it. Throws UserError.
    int checkVoucherNumber(const QString &typed) const;

    /// Values the listed lines under voucher `number`, dated with the
    /// checked date. Throws UserError (nothing written) for a used number,
    /// a run that was not checked or whose lines another run valued
    /// meanwhile.
    RunResult run(int number, const QString &debitText, const QString &creditText, const QString &title,
                  const Progress &progress = {});

private:
    /// Valued lines of the warehouse and year: a run or undo since the
    /// check changes it.
    qint64 valuedLines() const;
    QSqlDatabase m_db;
    QString m_user;
    QString m_year;
    int m_warehouse = 0;
    bool m_checked = false;
    QString m_date;
    Counters m_counters;
    QVector<StockLine> m_lines;
    qint64 m_valuedAtCheck = 0;
};

/// A run as the undo lists it.
struct RunEntry {
    int number = 0; // sanad_g
    QString date;   // date_sanad
};

struct UndoResult {
    int lines = 0;
    bool voucherDeleted = false;
    bool voucherStays = false; // no longer issued (or held): left in the ledger
};

class Undo {
public:
    Undo(const QSqlDatabase &db, const QString &userCode, const QString &year, int warehouse);
    /// The runs of the warehouse and year, earliest first: by date, then number.
    QVector<RunEntry> runs() const;
    /// The run offered for undo: the latest by date then number.
    std::optional<RunEntry> latest() const;
    /// Takes run `number` back in one transaction. The run's voucher is
    /// deleted by the ledger's deletion (text copy into `copyFolder`, log)
    /// while it is issued; otherwise it stays. Throws UserError.
    UndoResult undo(int number, const QString &copyFolder, const QString &yearStart, const QString &yearEnd,
                    const Progress &progress = {});

private:
    QSqlDatabase m_db;
    QString m_user;
    QString m_year;
    int m_warehouse = 0;
};

/// The lock key that serialises runs and undos of one warehouse and year.
QString lockKey(const QString &year, int warehouse);

} // namespace Valuation
