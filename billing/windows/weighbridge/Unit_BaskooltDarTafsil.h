#pragma once
// "خلاصه عملیات انجام شده برای هر تفصیل در قسمت توزین": one row per party
// with one column per product and measure (net weight, amount) of the
// tickets of one operation in a period, and the totals.

#include "weighbridge/TicketReports.h"
#include "windows/kit/KitWindow.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;

class TFormBaskooltDarTafsil : public KitWindow {
    Q_OBJECT
public:
    explicit TFormBaskooltDarTafsil(QWidget *parent = nullptr);

    void BitBtn1Click(); // آماده سازی
    void Button1Click(); // Excel

    QLineEdit *Edit3 = nullptr, *Edit4 = nullptr;
    QComboBox *ComboBox3 = nullptr;
    QCheckBox *CheckBox1 = nullptr, *CheckBox2 = nullptr, *CheckBox3 = nullptr;
    QPushButton *BitBtn1 = nullptr, *Button1 = nullptr;
    QTableView *DBGrid1 = nullptr;
    Weighbridge::SummaryModel model;

protected:
    void activated() override;
};
