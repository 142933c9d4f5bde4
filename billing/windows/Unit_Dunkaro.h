#pragma once
// The building complex's unit register "اطلاعات واحد های مجتمع": floor,
// unit, owner and tenant (persons), lease, rent and charge of each unit of
// the year, with the list of the year's units, its print and its workbook.

#include "DataSet.h"
#include "windows/kit/MasterDataWindow.h"

class DetailCodeField;
class QLabel;
class QLineEdit;
class QPushButton;

class TFormDunkaro : public MasterDataWindow {
    Q_OBJECT
public:
    explicit TFormDunkaro(QWidget *parent = nullptr);

    QLineEdit *Edit1 = nullptr;     // floor
    QLineEdit *Edit2 = nullptr;     // unit
    QLineEdit *Edit3 = nullptr;     // owner's code
    QLineEdit *Edit4 = nullptr;     // tenant's code
    QLineEdit *Edit5 = nullptr;     // lease start
    QLineEdit *Edit6 = nullptr;     // lease end
    QLineEdit *Edit7 = nullptr;     // rent
    QLineEdit *Edit8 = nullptr;     // charge
    QLabel *Label11 = nullptr;      // owner's name
    QLabel *Label10 = nullptr;      // tenant's name
    QPushButton *BitBtn1 = nullptr; // ثبت
    QPushButton *BitBtn2 = nullptr; // حذف
    QPushButton *BitBtn3 = nullptr; // چاپ
    QPushButton *Button1 = nullptr; // Excel
    QTableView *DBGrid1 = nullptr;
    DetailCodeField *owner = nullptr;
    DetailCodeField *tenant = nullptr;
    DataSet units{QStringLiteral("Dunkaro")};

    /// Shows the unit of the floor and unit typed (namayesh).
    void namayesh();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void Button1Click();

protected:
    void activated() override;

private:
    void showRow(int row);
};
