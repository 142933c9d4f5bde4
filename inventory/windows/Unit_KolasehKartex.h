#pragma once
// "خلاصه کاردکس کالا": for a range of item codes and dates, each item's
// opening, receipts, adjustments, issues and closing; printed, exported,
// opened as a stock card, and copied into the items over a whole year.
// Opened in a quantity and a value variant.

#include "StockWindows.h"
#include "windows/report/RunReport.h"

class QLineEdit;
class QPushButton;
class QRadioButton;

class TFormKolasehKartex : public StockWindow {
    Q_OBJECT
public:
    explicit TFormKolasehKartex(QWidget *parent = nullptr);

    /// The menu's opener: `values` chooses the value variant.
    void openVariant(int warehouse, const QString &caption, bool values);
    bool valueVariant() const { return m_values; }

    QLineEdit *Edit1 = nullptr, *Edit2 = nullptr; // codes
    QLineEdit *Edit4 = nullptr, *Edit3 = nullptr; // from and to date
    QLineEdit *Edit5 = nullptr;                   // warehouse name (disabled)
    QLineEdit *Edit6 = nullptr;                   // search
    QLabel *Label8 = nullptr;                     // search prompt
    QRadioButton *RadioButton1 = nullptr;         // "کل ليست"
    QRadioButton *RadioButton2 = nullptr;         // "تنها رديفهاي داراي گردش"
    QPushButton *BitBtn1 = nullptr;               // "نمايش"
    QPushButton *BitBtn2 = nullptr;               // "خلاصه کاردکس"
    QPushButton *BitBtn3 = nullptr;               // "ريز کاردکس"
    QPushButton *BitBtn4 = nullptr;               // "اصلاح موجودي"
    QPushButton *BitBtn5 = nullptr;               // "ارسال به اکسل"
    QTableView *DBGrid1 = nullptr;
    ReportRows list{QStringLiteral("p_list_kartex")};

    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void setOutput(const ReportOutput &output) { m_output = output; }

protected:
    void prepare() override;

private:
    void filterChanged();
    bool m_values = false;
    ReportOutput m_output = ReportOutput::preview();
};
