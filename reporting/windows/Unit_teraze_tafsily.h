#pragma once
// The detail trial balance window: account paths of a subsidiary and a
// first-level detail account in four, six or eight amount columns, grouped
// by subsidiary account or by detail account, over a date range or up to a
// voucher.

#include "DetailTrialBalance.h"
#include "ReportWindow.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

class TForm_teraze_tafsily : public ReportWindow {
    Q_OBJECT
public:
    explicit TForm_teraze_tafsily(QWidget *parent = nullptr);

    QRadioButton *RadioButton1 = nullptr, *RadioButton2 = nullptr, *RadioButton3 = nullptr; // layout
    QRadioButton *RadioButton5 = nullptr, *RadioButton4 = nullptr;                          // opening voucher
    QRadioButton *RadioButton6 = nullptr, *RadioButton7 = nullptr, *RadioButton8 = nullptr; // period kind
    QRadioButton *RadioButton9 = nullptr, *RadioButton10 = nullptr;                         // grouping
    QLineEdit *Edit7 = nullptr, *Edit8 = nullptr;                                           // detail codes
    QLineEdit *Edit3 = nullptr, *Edit4 = nullptr;                                           // subsidiary codes
    QLineEdit *Edit1 = nullptr, *Edit2 = nullptr;                                           // dates
    QLineEdit *Edit5 = nullptr, *Edit6 = nullptr;                                           // voucher numbers
    QLabel *Label4 = nullptr, *Label5 = nullptr, *Label6 = nullptr, *Label7 = nullptr;
    QProgressBar *Gauge1 = nullptr;
    QPushButton *BitBtn1 = nullptr;

    DetailTrialBalance::Datasets datasets;
    ReportRows entegal{QStringLiteral("p_entegal")};

    DetailTrialBalance::Input input() const;
    void BitBtn1Click();
    /// The smallest and largest voucher numbers of the period into the
    /// voucher fields (dates that are not dates are left alone).
    void refreshVoucherBounds();

    void fourColumnsClicked();
    void sixOrEightColumnsClicked();
    void latestClicked();
    void toDateClicked();
    void toVoucherClicked();
    void groupingClicked();

protected:
    void activated() override;

private:
    bool m_defaultsDue = true; // once per run
    bool m_refreshing = false;
};
