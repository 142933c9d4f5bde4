#pragma once
// The manager's control and temporary registration of one issued voucher.
// The voucher window opens it modally on the voucher it shows
// (ShowVoucherControl). While it is open and has controlled a voucher, it
// holds the voucher lock `setting.sanad`; closing it, by any path, releases
// the lock. Rules: VoucherControl.

#include "DataSet.h"
#include "control/VoucherControl.h"

#include <QDialog>
#include <memory>
#include <optional>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

class TForm_control_asnad_movaghat : public QDialog {
    Q_OBJECT
public:
    explicit TForm_control_asnad_movaghat(QWidget *parent = nullptr);
    ~TForm_control_asnad_movaghat() override;

    QLineEdit *Edit2 = nullptr;     // voucher number
    QLineEdit *Edit3 = nullptr;     // unbalanced vouchers
    QLineEdit *Edit4 = nullptr;     // wrong detail codes
    QLineEdit *Edit6 = nullptr;     // lines examined
    QLineEdit *Edit8 = nullptr;     // vouchers examined
    QLineEdit *Edit9 = nullptr;     // vouchers without lines
    QPushButton *Button1 = nullptr; // the check list
    QPushButton *Button2 = nullptr; // temporary registration
    QPushButton *Button3 = nullptr; // back
    QFrame *Panel4 = nullptr;       // users entering or editing vouchers
    QTableView *DBGrid1 = nullptr;
    QFrame *Panel6 = nullptr; // the check list
    QTableView *DBGrid2 = nullptr;

    DataSet t_error{QStringLiteral("t_error")};
    DataSet t_list_asnad_insert_or_edit{QStringLiteral("t_list_asnad_insert_or_edit")};

    /// The voucher to control at the next showing.
    void setVoucher(int number);
    /// Enter in the number field: the control of the voucher in Edit2.
    void Edit2Enter();
    /// Shows the check list.
    void Button1Click();
    /// Temporary registration of the controlled voucher.
    void Button2Click();

    /// After a registration: the voucher registered and the issued voucher
    /// the voucher window shows next (none when the year has no issued one).
    bool registered() const { return m_registered; }
    std::optional<int> nextIssued() const { return m_next; }
    /// True while this window holds the voucher lock.
    bool holdsLock() const { return m_lock && m_lock->held(); }

signals:
    /// A voucher became temporary; `nextIssued` is 0 when none is left.
    void voucherRegistered(int number, int nextIssued);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void done(int result) override;

private:
    void showCounters(const ControlCounters &c);
    void clearCounters();
    void showEditors(const QVector<HeldVoucher> &editors);
    void releaseLock();

    std::unique_ptr<ManagerLock> m_lock;
    int m_controlled = 0;
    bool m_registered = false;
    std::optional<int> m_next;
};

/// The outcome of a control opened from the voucher window.
struct ControlOutcome {
    bool registered = false;
    std::optional<int> nextIssued; // the issued voucher to show next
};
/// Opens the control modally on an issued voucher of the current year and
/// returns when it closes.
ControlOutcome ShowVoucherControl(int number, QWidget *parent = nullptr);
