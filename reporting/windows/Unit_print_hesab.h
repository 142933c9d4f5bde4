#pragma once
// The account card: the voucher lines of a range of account paths within
// two dates with the running balance of each path, continuous or one path a
// page, by date or by reference number. Also the printing service of the
// voucher-lines window (PrintAccountCard).

#include "ReportRows.h"
#include "ReportWindow.h"

class QLineEdit;
class QPushButton;
class QRadioButton;

class TForm_print_hesab : public ReportWindow {
    Q_OBJECT
public:
    explicit TForm_print_hesab(QWidget *parent = nullptr);

    QLineEdit *Edit3 = nullptr, *Edit4 = nullptr;                  // first and last account path
    QLineEdit *Edit1 = nullptr, *Edit2 = nullptr;                  // dates
    QRadioButton *RadioButton1 = nullptr, *RadioButton2 = nullptr; // continuous, a page each
    QRadioButton *RadioButton3 = nullptr, *RadioButton4 = nullptr; // by date, by reference
    QPushButton *BitBtn1 = nullptr;

    ReportRows print{QStringLiteral("print")};
    ReportRows tafsi{QStringLiteral("tafsi")};
    ReportRows entegal{QStringLiteral("p_entegal")};

    void BitBtn1Click();

protected:
    void activated() override;
};

/// PrintAccountCard: the card of one account path over the fiscal year,
/// printed at once or shown for the user to adjust.
void PrintAccountCard(const QString &path, bool printAtOnce);
