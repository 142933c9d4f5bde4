#pragma once
// The writes of the voucher tables `list_asnad` (heads) and `mas_doc` (lines)
// that are not new vouchers or new lines: state changes, renumbering, edit
// locks, edits of one line's fields and the marks other runs keep on lines.
// Together with VoucherService (new vouchers and lines, amounts, deletion
// of whole vouchers, line renumbering) these are the only statements that
// change the two tables; a test reads the source tree to keep it so.
//
// Each function is one named write with every value bound. None opens a
// transaction of its own: each runs inside the caller's (the caller holds
// the TransactionGuard and the locks the write needs), or alone where the
// caller has none. Functions returning int give the rows written.

#include "core/Money.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <optional>

namespace VoucherTables {

/// True for a column of the line table. Functions that take a column name
/// refuse any other (std::invalid_argument): the name becomes SQL text.
bool isLineColumn(const QString &column);

/// Announces that vouchers of the year changed (Changes::What::Voucher),
/// delivered when the caller's transaction commits. Every writer here does.
void announce(const QSqlDatabase &db, const QString &year);

// ---- heads -------------------------------------------------------------------

/// The edit lock: `personal` becomes `user` on a head of the state `flag`
/// that nobody else holds. Returns the heads taken (0 or 1).
int holdHead(const QSqlDatabase &db, const QString &year, int number, const QString &flag, const QString &user);
/// Releases the edit lock `user` holds on a head of the state `flag`.
void releaseHead(const QSqlDatabase &db, const QString &year, int number, const QString &flag, const QString &user);
/// Gives a voucher, head and lines, a new number, date and type (the head
/// also its description, already cut to width).
void rewriteHead(const QSqlDatabase &db, const QString &year, int oldNumber, int newNumber, const QString &date,
                 int type, const QString &description);
/// Moves a voucher, head and lines, to another number; the old one is kept
/// in sanad2 / sanad_2.
void moveVoucher(const QSqlDatabase &db, const QString &year, int from, int to);
/// Deletes the issued heads of a range of numbers (their lines stay).
void deleteIssuedHeads(const QSqlDatabase &db, const QString &year, int from, int to);

// ---- states ------------------------------------------------------------------

/// Issued vouchers of a range become temporary, lines first while their
/// heads still say which are issued. Returns the heads moved.
int makeTemporary(const QSqlDatabase &db, const QString &year, int from, int to);
/// A temporary or confirmed voucher goes back to issued, its lines with it.
/// Returns the heads moved (0 or 1).
int makeIssued(const QSqlDatabase &db, const QString &year, int number);
/// A temporary or confirmed head becomes confirmed; returns the heads
/// written (0 or 1).
int confirmHead(const QSqlDatabase &db, const QString &year, int number);
/// The temporary or confirmed lines of a voucher become confirmed.
void confirmLines(const QSqlDatabase &db, const QString &year, int number);
/// Every temporary head of the year becomes confirmed; returns how many.
int confirmTemporaryHeads(const QSqlDatabase &db, const QString &year);
/// Every line of the year whose state differs from its head's takes it.
void alignLineStates(const QSqlDatabase &db, const QString &year);

// ---- final registration ------------------------------------------------------
// A confirmed voucher is parked on a number below the year's, then takes its
// final number.

/// Parks a confirmed head; with `keepOld` its old number goes into sanad2.
/// Returns the heads moved (0 or 1).
int parkConfirmedHead(const QSqlDatabase &db, const QString &year, int number, int parked, bool keepOld);
/// Parks a voucher's lines; with `keepOld` the old number goes into sanad_2.
void parkLines(const QSqlDatabase &db, const QString &year, int number, int parked, bool keepOld);
/// The parked lines without an earlier number become final under `target`,
/// with `sanad1` as their number before.
void finalizeLines(const QSqlDatabase &db, const QString &year, int parked, int target, int sanad1);
/// One parked line becomes final under `target`.
void finalizeLine(const QSqlDatabase &db, const QString &year, int parked, int radif, int target, int sanad1);
/// The parked confirmed head becomes final under `target` on `date`.
/// Returns the heads written (0 or 1).
int finalizeHead(const QSqlDatabase &db, const QString &year, int parked, int target, int sanad1, const QString &date);

// ---- lines -------------------------------------------------------------------

/// One column of one line. `column` must be a line column.
void setLineColumn(const QSqlDatabase &db, const QString &year, int number, int radif, const QString &column,
                   const QVariant &value);
/// One column of the line `id`, only while it is still line `radif` of
/// voucher `number` (a window writes the line it read, never the one that
/// took its numbers since); returns the lines written (0 or 1).
int setReadLineColumn(const QSqlDatabase &db, const QString &year, qint64 id, int number, int radif,
                      const QString &column, const QVariant &value);
/// One column of the line `id`, only while it is still line `radif` of
/// voucher `number` and temporary or confirmed (never a final line); returns
/// the lines written (0 or 1).
int setReviewedLineColumn(const QSqlDatabase &db, const QString &year, qint64 id, int number, int radif,
                          const QString &column, const QVariant &value);

/// A line as the voucher window saves it over an existing one.
struct LineEdit {
    QString tafsily, moein;
    QVariant dueDate, expiry; // sarresid, engheza
    QString name;
    int type = 0;
    QString reference; // most_no; empty is stored "0"
    Money debit, credit;
    QString writtenBy; // personal_sabt; date_sabt is the server's clock
    QString tafsily2, tafsily3;
    bool checked = false;
    QVariant quantity;             // invalid: the quantities stay
    bool quantityIsCredit = false; // the quantity's side; the other is cleared
    QVariant sheet;                // note; invalid: it stays
};
void rewriteLine(const QSqlDatabase &db, const QString &year, int number, int radif, const LineEdit &line);
/// The reference-match mark of one line.
void setLineChecked(const QSqlDatabase &db, const QString &year, int number, int radif, bool checked);
/// Sets the reference-match mark of every line of an account path with a
/// reference number ("" for none).
void setReferenceChecked(const QSqlDatabase &db, const QString &year, const QString &moein, const QString &tafsily,
                         const QString &reference, bool checked);
void deleteLine(const QSqlDatabase &db, const QString &year, int number, int radif);
/// Debit and credit change places; returns the lines written (0 or 1).
int swapLineSides(const QSqlDatabase &db, const QString &year, int number, int radif);
/// The correction columns of one line; returns the lines written (0 or 1).
int setLineCorrection(const QSqlDatabase &db, const QString &year, int number, int radif, const QVariant &sanadEslah,
                      const QVariant &radifEslah, const QVariant &dateEslah);
/// The line number of one line.
void setLineNumber(const QSqlDatabase &db, const QString &year, int number, int radif, int newRadif);
/// Moves the issued lines of voucher `from` to voucher `to`, their numbers
/// raised by `radifOffset`, with `date` and `user`; the old number goes into
/// sanad_2.
void moveIssuedLines(const QSqlDatabase &db, const QString &year, int from, int to, int radifOffset,
                     const QString &date, const QString &user);
/// Every line of the year on detail account `from` moves to `to`.
void replaceDetail(const QSqlDatabase &db, const QString &year, const QString &from, const QString &to);
/// The lines of a voucher take its head's type (null: no type); returns the
/// lines written.
int setLineTypes(const QSqlDatabase &db, const QString &year, int number, const QVariant &type);

// ---- marks -------------------------------------------------------------------

/// The transfer mark T220 of one line, by its id: 1 when it has none, or
/// cleared when it carries 1, on a line past the issued state. Returns the
/// lines written (0 or 1).
int setTransferMark(const QSqlDatabase &db, const QString &year, qint64 lineId, bool selected);
/// Marks the issued lines of a voucher for transfer (T220 = 1).
void markIssuedForTransfer(const QSqlDatabase &db, const QString &year, int number);
/// A line copied to another company is marked done (T220 = 2).
void markTransferred(const QSqlDatabase &db, const QString &year, int number, int radif);

/// The analysis pair numbers (`kind`) of an account's lines between two
/// dates are cleared (`tafsily` empty: the whole subsidiary account).
void clearPairNumbers(const QSqlDatabase &db, const QString &year, const QString &moein, const QString &tafsily,
                      const QString &from, const QString &to);
/// Writes pair numbers: `changes` holds (pair or null, voucher, line) a line.
void writePairNumbers(const QSqlDatabase &db, const QString &year, const QVariantList &changes);

} // namespace VoucherTables
