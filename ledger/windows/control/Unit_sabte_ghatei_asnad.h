#pragma once
// Final registration: the confirmed vouchers up to a chosen day take the
// numbers after the last final voucher and become final. The main menu
// opens it. Rules: FinalRegistration.

#include "windows/kit/KitWindow.h"

class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class TForm_sabte_ghatei_asnad : public KitWindow {
    Q_OBJECT
public:
    explicit TForm_sabte_ghatei_asnad(QWidget *parent = nullptr);

    QLineEdit *Edit1 = nullptr;     // the day up to which vouchers become final
    QPushButton *BitBtn1 = nullptr; // count and prepare
    QFrame *Panel3 = nullptr;
    QPushButton *BitBtn2 = nullptr; // finalize
    QPushButton *BitBtn4 = nullptr; // the voucher numbering list
    QProgressBar *Gauge1 = nullptr;
    QLabel *LabelLastFinalNo = nullptr;
    QLabel *LabelLastFinalDate = nullptr;
    QLabel *LabelLastTempNo = nullptr;
    QLabel *LabelLastTempDate = nullptr;
    QLabel *LabelIssued = nullptr;
    QLabel *LabelUncontrolled = nullptr;

    /// Fills the "last" labels and sets both counters to 0.
    void fillInfo();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn4Click();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_validating = false;
};
