#pragma once
// The rules of the voucher review: the vouchers of the year that have left
// the issued state, browsed one at a time; confirming (state 3) and
// returning to the issued state (state 1); the transfer marks `T220` of the
// lines; the hidden edit of lines behind the access code; and the print of
// a range. No widget here: the review window binds its controls to these
// calls and tests call them directly.
//
// Every write re-reads the voucher's state inside its own transaction, so a
// voucher that another workstation returned or finalized meanwhile is
// refused rather than changed.

#include "core/Money.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

class DataSet;

class VoucherReview {
public:
    VoucherReview(const QSqlDatabase &db, const QString &year);

    // ---- browsing (every query leaves issued vouchers out) ---------------
    /// The first reviewable voucher by date, then number.
    std::optional<int> firstByDate() const;
    std::optional<int> firstByNumber() const;
    std::optional<int> lastByNumber() const;
    /// Up: the largest number below `current`; with none below or no current
    /// voucher, the last voucher by number.
    std::optional<int> up(std::optional<int> current) const;
    /// Down: the smallest number above `current`; with none above or no
    /// current voucher, the last voucher by number.
    std::optional<int> down(std::optional<int> current) const;
    /// True when the number is a reviewable voucher of the year.
    bool isReviewable(int number) const;

    /// Loads the head of one reviewable voucher (no row when it is not one),
    /// with the type's name in `sharh_type_sanad`.
    void loadHead(DataSet &into, std::optional<int> number) const;
    /// Loads every reviewable head of the year by date, then number.
    void loadAllHeads(DataSet &into) const;
    /// Loads the voucher's lines past the issued state, ordered by the field
    /// (a column of mas_doc; anything else orders by line number), with the
    /// look-ups moein_name, mdes, tafsily_name and the calculated sharh.
    void loadLines(DataSet &into, std::optional<int> number, const QString &orderField = QStringLiteral("radif")) const;

    struct Totals {
        Money debit;
        Money credit;
    };
    /// Debit and credit of the voucher's lines past the issued state.
    Totals totals(int number) const;

    /// The state's name: "موقت", "تاييد", "قطعي" (empty for any other).
    static QString stateName(const QString &flag);

    // ---- confirm and return ---------------------------------------------
    /// Refuses what cannot be confirmed: a voucher no longer reviewable
    /// ("سند وجود ندارد"), a final one ("تاييد سند قطعي شده ممکن نمي باشد").
    void checkConfirmable(int number) const;
    /// Heads and lines to state 3 in one transaction (checks repeated inside).
    void confirm(int number);
    /// Refuses what cannot be returned: not reviewable ("سند وجود ندارد"), a
    /// final voucher (the two-line refusal).
    void checkReturnable(int number) const;
    /// Heads and lines back to state 1 in one transaction (checks repeated).
    void returnToIssued(int number);

    /// A line as a window read it: its voucher and line numbers then, and
    /// its id, which no renumbering changes.
    struct LineRead {
        int number = 0;
        int radif = 0;
        qint64 id = 0;
    };

    // ---- transfer marks -------------------------------------------------
    /// "انتخاب" / "عدم انتخاب" on the lines read (one, or every line of the
    /// voucher shown): a free mark (null) becomes 1, a 1 becomes null; a
    /// line already transferred (2) never changes. Under the year's
    /// numbering lock the lines are found by their ids; a line that is no
    /// longer the one read refuses the mark, nothing written. Returns the
    /// lines changed.
    int setMark(const QList<LineRead> &lines, bool selected);

    // ---- hidden edit mode -----------------------------------------------
    /// True when the typed text is the access code (`setting.access_code`).
    bool accessCodeMatches(const QString &typed) const;
    /// The line fields that the hidden edit mode may change.
    static const QStringList &editableLineFields();
    /// Writes one field of one line through to mas_doc. Amounts are typed
    /// in rials; an unknown field or an unreadable value is refused. Under
    /// the year's numbering lock (final registration waits) the line is
    /// found by its id: a final line is refused, and so is a line that is no
    /// longer the one read (renumbered, returned, deleted) - nothing written.
    void writeLineField(const LineRead &line, const QString &field, const QVariant &value);

    // ---- print ----------------------------------------------------------
    /// Loads the heads and lines of the range for `print_sanad.rav` and
    /// writes the user's hand-over row (a, b, z, f). Throws UserError
    /// "سند وجود ندارد" when the range holds no reviewable voucher.
    void preparePrint(DataSet &heads, DataSet &lines, const QString &fromText, const QString &toText,
                      const QString &userCode, const QString &shownNumber, const QString &shownDate) const;

private:
    std::optional<int> numberWhere(const QString &condition, const QString &order, const QVariantList &binds) const;
    QString flagOf(int number) const;

    QSqlDatabase m_db;
    QString m_year;
};
