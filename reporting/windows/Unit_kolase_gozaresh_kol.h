#pragma once
// The turnover summary window ("صورت خلاصه گردش حساب هاي کل جهت ثبت دفاتر
// قانوني"): for a date range, the debit and credit turnover of the general
// accounts, the numbering list of the range's vouchers, a warning when the
// range holds vouchers that are not final, their prints and Excel exports.

#include "ReportWindow.h"
#include "TurnoverSummary.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QFrame;

class TForm_kolase_gozaresh_kol : public ReportWindow {
    Q_OBJECT
public:
    explicit TForm_kolase_gozaresh_kol(QWidget *parent = nullptr);

    QLineEdit *Edit3 = nullptr, *Edit4 = nullptr; // dates
    QLineEdit *Edit1 = nullptr, *Edit2 = nullptr; // voucher range (filled by the computation)
    QPushButton *BitBtn3 = nullptr;               // compute and show
    QFrame *Panel4 = nullptr;                     // warning
    QLabel *Label12 = nullptr;                    // count of vouchers not final
    QLabel *Label6 = nullptr, *Label7 = nullptr;  // debit and credit totals
    QLabel *waitLabel = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QTableView *DBGrid1 = nullptr, *DBGrid2 = nullptr;
    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr, *BitBtn4 = nullptr; // prints
    QPushButton *BitBtn6 = nullptr, *BitBtn5 = nullptr;                     // Excel

    TurnoverSummary::Result result;
    ReportRows entegal{QStringLiteral("p_entegal")};
    ReportRows lines{QStringLiteral("pp_pppp")};

    /// Checks both dates (ValidateDate) and computes; false when a date
    /// was refused.
    bool compute();
    void printSummary();   // BitBtn1
    void printNumbering(); // BitBtn2
    void printLines();     // BitBtn4
    /// Excel of a grid; returns the file written (a path given for tests).
    QString exportSummary(const QString &path = {});
    QString exportNumbering(const QString &path = {});

protected:
    void activated() override;

private:
    QString m_lastFrom, m_lastTo;
};
