#pragma once
// Account cards: the voucher lines of an account path, a range of
// subsidiary accounts or a range of detail accounts within two dates, each
// line with the running balance of its account.
//
// The card procedures (print_hesab, print_moein, print_tafsil and the pair
// lists moein_tafsily_ and tafsily_moein_) read the lines past the issued
// state, as the ledger's balances do. Lines are ordered by date ("D") or by
// reference number ("M") within each account. A card that starts after the
// first day of the year begins each account with a line "مانده از قبل"
// carrying the debit and credit before the first date, so that the running
// balance is the account's true balance; a card from the first day of the
// year (the `@start` date given) begins at zero.
//
// Each procedure runs one statement for its lines (and one grouped statement
// for the amounts brought forward); the running balance and the display
// columns are computed in one pass.

#include "ReportRows.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

namespace AccountCards {

/// The text of the line that carries the amounts before the first date.
QString broughtForwardText();

/// print_hesab: lines of the account paths hesab1..hesab2 (nine digits).
/// Fields: sanad_no radif r_date tafsily moein name bedehkar bestankar
/// most_no mandeh, and the computed hesab bed bes.
void print_hesab(ReportRows &into, const QSqlDatabase &db, const QString &year, const QString &hesab1,
                 const QString &hesab2, const QString &date1, const QString &date2, const QString &index);

/// print_moein: lines of the subsidiary accounts moein1..moein2 (four
/// digits). Fields as print_hesab plus r_year qty_bed qty_bes qty_mand, and
/// the computed man hesab tashkis mand bed bes qty qty_n.
void print_moein(ReportRows &into, const QSqlDatabase &db, const QString &year, const QString &moein1,
                 const QString &moein2, const QString &date1, const QString &date2, const QString &index,
                 const QVariant &start);

/// print_tafsil: lines of the detail accounts tafsil1..tafsil2 (five
/// digits). Fields as print_hesab plus r_year, and the computed mand
/// tashkis hes taf bed bes.
void print_tafsil(ReportRows &into, const QSqlDatabase &db, const QString &year, const QString &tafsil1,
                  const QString &tafsil2, const QString &date1, const QString &date2, const QString &index,
                  const QVariant &start);

/// moein_tafsily_: the (moein, tafsily) pairs of a subsidiary card, with
/// the computed hesab and the looked-up sharh_tafsily. Codes as typed
/// ("12" is subsidiary 0012, detail 00012).
void moein_tafsily_(ReportRows &into, const QSqlDatabase &db, const QString &year, const QString &moein1,
                    const QString &moein2, const QString &date1, const QString &date2);
/// tafsily_moein_: the pairs of a detail card, with sharh_tafsily,
/// sharh_moein and the computed hes and taf.
void tafsily_moein_(ReportRows &into, const QSqlDatabase &db, const QString &year, const QString &tafsil1,
                    const QString &tafsil2, const QString &date1, const QString &date2);

/// q_moein: the subsidiary accounts of the range with their balance past
/// the issued state up to the last date (code moein mand man tashkis).
void q_moein(ReportRows &into, const QSqlDatabase &db, const QString &year, const QString &moein1,
             const QString &moein2, const QString &date2);
/// q_tafsily: the detail accounts of the range with their movement of every
/// state within the dates (code name mand hesab man tashkis).
void q_tafsily(ReportRows &into, const QSqlDatabase &db, const QString &year, const QString &tafsil1,
               const QString &tafsil2, const QString &date1, const QString &date2);
/// tafsi: the account paths of the account card with lines of any state
/// within the dates (moein tafsily code tafsil bedehkar bestankar).
void tafsi(ReportRows &into, const QSqlDatabase &db, const QString &year, const QString &hesab1, const QString &hesab2,
           const QString &date1, const QString &date2);

/// The side and text of a balance on the subsidiary and detail cards:
/// "بد" and its digits for a debit, "بس" for a credit, "" and "0" for zero.
struct SideText {
    QString tashkis;
    QString mand;
};
SideText sideText(qint64 raw);

/// `@start`: the year's start date when the card begins on it, else null.
QVariant startParameter(const QString &date1, const QString &yearStart);

} // namespace AccountCards
