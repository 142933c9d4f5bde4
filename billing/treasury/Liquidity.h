#pragma once
// The liquidity report of the bank accounts and the five treasury lists,
// over the voucher lines of a fiscal year in every state.
//
// The banks' subsidiary account (setting.daryafti) gives each bank account
// its opening balance (opening voucher, and ordinary lines before the
// range), what came in and went out in the range; funds in transit, notes
// payable and cheques in collection count the ordinary lines due in the
// range on their own subsidiaries (setting.dar_rah, asnad_pardakhtani,
// dar_jaryane_vosol), funds in transit only while not cleared (chek_pass).

#include "Money.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

class DataSet;
class ReportRows;

namespace Liquidity {

/// The subsidiaries and the bank group the report reads.
struct Accounts {
    QString received;       // setting.daryafti
    QString inTransit;      // setting.dar_rah
    QString payable;        // setting.asnad_pardakhtani
    QString inCollection;   // setting.dar_jaryane_vosol
    QStringList bankGroups; // setting.bank
    static Accounts fromSettings();
};

/// One bank account of the report. The period columns are empty when no
/// line counts.
struct Row {
    qint64 code = 0;
    QString name;
    Money opening;                     // avale_doreh
    std::optional<Money> received;     // daryafti
    std::optional<Money> paid;         // pardakti
    std::optional<Money> inTransit;    // dar_rah
    std::optional<Money> payable;      // asnad_pardaktani
    std::optional<Money> inCollection; // dar_jaryane_vosol
    /// m: the opening balance plus what came in, less what went out, plus
    /// the three due columns.
    Money effective() const;
    /// Whether a period column is non-zero (the opening does not count).
    bool hasTurnover() const;
};

/// Every bank account of the year (by code) with its figures; with
/// `turnoverOnly` only those with turnover. The typed dates of the range
/// are read as Jalali dates (any digits); one that is no date is refused.
QVector<Row> report(const QSqlDatabase &db, const QString &year, const QString &from, const QString &to,
                    const Accounts &accounts, bool turnoverOnly);

/// The rows as the report's grid and print read them: code, name,
/// avale_doreh, daryafti, pardakti, dar_rah, asnad_pardaktani,
/// dar_jaryane_vosol (empty when no line counts) and m, with their captions.
void fill(ReportRows &into, const QVector<Row> &rows);

/// Clearing test of a cheque: 0 while the lines of the year on the
/// subsidiary with that non-empty reference do not yet net to zero with a
/// credit among them, 1 once they do.
int chek_pass(const QSqlDatabase &db, const QString &year, const QString &moein, const QString &mostNo);
/// The same test as a sub-query over the line aliased `line`.
QString chekPassSql(const QString &line);

/// The lines of a treasury list (kind 1 to 5), every column of mas_doc and
/// the calculated integer `tafsil` (the detail code). The range is read as
/// for report().
void openList(DataSet &lines, const QSqlDatabase &db, const QString &year, int kind, const QString &from,
              const QString &to, const Accounts &accounts);
/// The bank accounts of the year, every column and `tafsil` (the code).
void openBanks(DataSet &banks, const QSqlDatabase &db, const QString &year, const Accounts &accounts);

} // namespace Liquidity
