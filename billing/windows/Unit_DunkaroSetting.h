#pragma once
// "ثبت تنظیمات و صدور سند": the complex's four accounts of the year and the
// periodic voucher charging every unit its rent or its monthly charge.

#include "windows/kit/KitWindow.h"

class DetailCodeField;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TFormDunkaroSetting : public KitWindow {
    Q_OBJECT
public:
    explicit TFormDunkaroSetting(QWidget *parent = nullptr);

    QLineEdit *Edit3 = nullptr; // debtors
    QLineEdit *Edit6 = nullptr; // units without tenant and owner
    QLineEdit *Edit4 = nullptr; // charge income
    QLineEdit *Edit7 = nullptr; // rent income
    QLineEdit *Edit5 = nullptr; // voucher number
    QLineEdit *Edit1 = nullptr; // description
    QLineEdit *Edit2 = nullptr; // date
    QLabel *Label9 = nullptr, *Label8 = nullptr, *Label6 = nullptr, *Label12 = nullptr;
    QRadioButton *RadioButton1 = nullptr; // rent
    QRadioButton *RadioButton2 = nullptr; // charge
    QPushButton *BitBtn1 = nullptr;       // صدور سند

    /// "صدور سند"; returns the voucher written (0 when none was).
    int BitBtn1Click();

protected:
    void activated() override;

private:
    QList<DetailCodeField *> m_accounts;
};
