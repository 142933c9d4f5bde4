#pragma once
// The warehouses window "تعريف انبار": code, name, who prices the documents,
// the price type and the five default accounts; the list of every warehouse.
// Menus of a new warehouse appear at the next login.

#include "DataSet.h"
#include "windows/kit/Controls.h"
#include "windows/kit/MasterDataWindow.h"

class QComboBox;
class QLineEdit;
class QPushButton;

class TForm_anbar_new : public MasterDataWindow {
    Q_OBJECT
public:
    explicit TForm_anbar_new(QWidget *parent = nullptr);

    QLineEdit *Edit1 = nullptr;     // code
    QLineEdit *Edit2 = nullptr;     // name
    QList<QLineEdit *> accounts;    // Edit3 .. Edit7
    Kit::OptionGroup RadioGroup1;   // storekeeper and accountant
    Kit::OptionGroup RadioGroup2;   // price type
    QComboBox *ComboBox1 = nullptr; // "نوع تشخيص حساب", shown only
    QPushButton *BitBtn1 = nullptr; // ثبت
    QPushButton *BitBtn2 = nullptr; // حذف
    QTableView *DBGrid1 = nullptr;

    void Edit1Exit();
    void BitBtn1Click();
    void BitBtn2Click();

protected:
    void activated() override;

private:
    void reload();
    void clearFields();

    DataSet m_list{QStringLiteral("t_anbar_list")};
};
