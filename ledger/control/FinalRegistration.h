#pragma once
// The rules of the final registration: the confirmed vouchers dated up to a
// chosen day are numbered consecutively after the last final voucher and
// become final (state 4) with the date of finalization. No widget here: the
// final-registration window binds its controls to these calls and tests
// call them directly.
//
// Everything happens in one transaction under the numbering lock of the
// year, after the counts of issued and temporary vouchers up to the day
// have been taken again. Numbers never clash on the way: the vouchers being
// finalized first step aside to numbers below every number of the year, and
// any other voucher that holds a number about to be given moves after the
// largest number of the year, its old number kept in sanad2 / sanad_2.
// `sanad1` / `sanad_1` keep each finalized voucher's number from before.

#include "control/ControlProcedures.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>

class FinalRegistration {
public:
    FinalRegistration(const QSqlDatabase &db, const QString &year);

    /// The four "last" values of the window.
    struct Info {
        std::optional<VoucherStamp> lastFinal;
        std::optional<VoucherStamp> lastTemporary;
    };
    Info info() const;

    /// Issued and temporary vouchers of the year dated up to the day.
    struct Counts {
        int issued = 0;
        int temporary = 0;
        bool allowFinal() const { return issued == 0 && temporary == 0; }
    };
    Counts counts(const QString &date) const;

    /// "مرتب نمودن": refuses with "سند براي قطعي شدن وجود ندارد" when no
    /// confirmed voucher is dated up to the day; otherwise the counts.
    Counts prepare(const QString &date) const;

    struct Outcome {
        int vouchers = 0;    // how many became final
        int firstNumber = 0; // their numbers, first and last
        int lastNumber = 0;
        int movedAside = 0; // other vouchers moved off a number that was needed
    };
    /// Called after each voucher: done so far, total.
    using Progress = std::function<void(int done, int total)>;

    /// "ثبت قطعي": the date must be valid, the counts up to it zero at this
    /// moment, and some confirmed voucher dated up to it; then the
    /// renumbering in one transaction. Throws UserError or DbError with
    /// nothing written.
    Outcome finalize(const QString &date, const Progress &progress = {});

private:
    QSqlDatabase m_db;
    QString m_year;
};
