#pragma once
// One voucher under review: its date, state, totals and lines, with the
// lines' export to Excel. A caller puts the voucher number into Edit1 and
// shows the window (ShowOneVoucher).

#include "AccountWidgets.h"
#include "DataSet.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TForm_rize_yek_sanad : public AccountWindow {
    Q_OBJECT
public:
    explicit TForm_rize_yek_sanad(QWidget *parent = nullptr);

    QLineEdit *Edit1 = nullptr; // voucher number
    QLineEdit *Edit2 = nullptr; // date
    QLineEdit *Edit7 = nullptr; // state name
    AccountGrid *DBGrid1 = nullptr;
    QLabel *LabelTafsily = nullptr;
    QLabel *LabelMoein = nullptr;
    QLabel *LabelAtf = nullptr;
    QLabel *Label5 = nullptr; // debit total
    QLabel *Label6 = nullptr; // credit total
    QPushButton *BitBtn2 = nullptr;

    DataSet t_list_asnad{QStringLiteral("t_list_asnad")};
    DataSet t_mas_doc{QStringLiteral("t_mas_doc")};

    /// Shows the voucher whose number is in Edit1.
    void ShowVoucherDetail();
    void BitBtn2Click();

protected:
    void activated() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void showLine();
};

/// Shows the one-voucher view for a voucher of the current year.
void ShowOneVoucher(int sanadNo);
