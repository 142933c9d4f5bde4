#pragma once
// The products window "ليست محصولات نيمه ساخته و ساخته شده": code, name,
// standard time per unit, unit and opening stock of the year's products.
// Shown without a modal loop from the menu and by Insert on the product
// code of the production budget window.

#include "DataSet.h"
#include "windows/kit/MasterDataWindow.h"

class QComboBox;
class QLineEdit;
class QPushButton;

class TForm_mahsoolat_tolidi : public MasterDataWindow {
    Q_OBJECT
public:
    explicit TForm_mahsoolat_tolidi(QWidget *parent = nullptr);

    /// The year's products ("select * from kalasanati ..."), also read by
    /// the production budget window.
    DataSet kala{QStringLiteral("kala")};

    void Edit1Exit();
    void BitBtn1Click();
    void BitBtn2Click();
    void reload();

    QLineEdit *Edit1 = nullptr;     // code
    QLineEdit *Edit2 = nullptr;     // name
    QLineEdit *Edit3 = nullptr;     // standard time
    QComboBox *ComboBox1 = nullptr; // unit
    QLineEdit *Edit4 = nullptr;     // opening stock
    QPushButton *BitBtn1 = nullptr; // ثبت
    QPushButton *BitBtn2 = nullptr; // حذف
    QPushButton *BitBtn3 = nullptr; // بازگشت
    QTableView *DBGrid1 = nullptr;

protected:
    void activated() override;
};
