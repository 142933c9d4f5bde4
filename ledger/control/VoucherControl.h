#pragma once
// The rules of the manager's control and temporary registration: the
// system-wide voucher lock `setting.sanad`, the checks of one issued voucher
// with their counters and the check list (table `error`), and the move of
// the voucher to the temporary state. No widget here: the control window
// binds its controls to these calls and tests call them directly.
//
// The lock: taking it is one conditional update, so two managers can never
// both hold it. A ManagerLock releases what it took when it ends, whichever
// way (closing the window, an error, a failed database call); a control or
// registration that fails releases it at once, so that the lock never stays
// set after a failure. While it is set, the voucher window of every
// workstation refuses new and edited vouchers.

#include "control/ControlProcedures.h"

#include <QSqlDatabase>
#include <QString>
#include <QVector>
#include <optional>

/// The manager's voucher lock (`setting.sanad`) as one holder sees it.
class ManagerLock {
public:
    explicit ManagerLock(const QSqlDatabase &db);
    ~ManagerLock();
    ManagerLock(const ManagerLock &) = delete;
    ManagerLock &operator=(const ManagerLock &) = delete;

    /// True while some manager holds the lock (read fresh from the database).
    static bool isSet(const QSqlDatabase &db);

    /// Takes the lock unless another holder has it: sets `sanad` and stamps
    /// `time_entegal` with the server's clock. True when this holder holds
    /// it afterwards. Call outside any transaction (it commits at once).
    bool take();
    /// Clears `sanad` when this holder holds it; nothing otherwise. Never
    /// throws: a release that the database refuses is retried when the
    /// holder ends.
    void release() noexcept;
    bool held() const { return m_held; }

private:
    QSqlDatabase m_db;
    bool m_held = false;
};

/// The server's clock as a day count with fraction from 1899/12/30, the
/// form in which `time_entegal` keeps it.
double ServerDayCount(const QSqlDatabase &db);

/// The counters of one control.
struct ControlCounters {
    int unbalanced = 0;   // Edit3: unbalanced vouchers
    int wrongDetail = 0;  // Edit4: lines whose detail account does not exist
    int lines = 0;        // Edit6: lines examined
    int vouchers = 0;     // Edit8: vouchers examined
    int withoutLines = 0; // Edit9: vouchers without lines, as the database counts them
};

/// A row of the check list.
struct ControlError {
    QString sanadNo;
    QString radif; // empty for a voucher-level error
    QString note;
};

struct ControlResult {
    ControlCounters counters;
    QVector<ControlError> errors;
    bool passed = true; // registration may be offered
};

class VoucherControl {
public:
    VoucherControl(const QSqlDatabase &db, const QString &year);

    /// What pressing Enter on a voucher number led to.
    struct EnterResult {
        enum class Kind { Checked, UsersEditing } kind = Kind::Checked;
        QVector<HeldVoucher> editors; // UsersEditing: who holds vouchers of the number
        bool lockRefused = false;     // another manager took the lock meanwhile; checked without it
        ControlResult result;         // Checked
    };

    /// The control of one voucher number (Enter in the number field):
    ///  1. another manager holds the lock: UserError "کاربر ديگري در حال انتقال اطلاعات مي باشد";
    ///  2. users hold vouchers of the number: UsersEditing with their list;
    ///  3. the number is not an issued voucher of the year: UserError
    ///     "موردي براي کنترل و انتقال يافت نشد";
    ///  4. the lock is taken (lockRefused when it went to someone else
    ///     meanwhile) and the checks run.
    /// Any failure releases the lock before the exception leaves.
    EnterResult enter(int number, ManagerLock &lock);

    /// Refuses a number that is not an issued voucher of the year.
    void checkIssued(int number) const;

    /// The checks of the issued vouchers of the number: empties the check
    /// list, writes a row per problem and counts. One transaction.
    ControlResult check(int number);

    /// Temporary registration in one transaction: the voucher must still be
    /// issued and held by nobody; with `markForTransfer` its lines are
    /// marked T220 = 1; then heads and lines move to state 2. Rolls back and
    /// releases the lock on any failure. Returns the voucher that the
    /// voucher window shows next (nextIssuedAfter).
    std::optional<int> registerTemporary(int number, bool markForTransfer, ManagerLock &lock);

    /// The issued voucher with the smallest number above `number`, else the
    /// issued voucher with the largest number, else none.
    std::optional<int> nextIssuedAfter(int number) const;

    /// The holder's name for the editors' list: the staff detail account
    /// whose code is the user code (empty when there is none).
    QString holderName(const QString &userCode, const QString &staffGroup) const;

private:
    QSqlDatabase m_db;
    QString m_year;
};
