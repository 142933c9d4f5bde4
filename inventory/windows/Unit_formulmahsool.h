#pragma once
// The product-formula window "ثبت فرمول ساخت محصولات" of one warehouse: a
// product's materials, each with its warehouse and quantity per unit.

#include "DataSet.h"
#include "windows/kit/KitWindow.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

class TForm_formulmahsool : public KitWindow {
    Q_OBJECT
public:
    explicit TForm_formulmahsool(QWidget *parent = nullptr);

    void open(int warehouse, const QString &caption);
    int warehouse() const;
    /// The product's rows and name.
    void Edit1Change();
    /// The material's name in the chosen material warehouse.
    void Edit2Change();
    void BitBtn1Click(); // ثبت
    void BitBtn2Click(); // حذف

    QLabel *Label1 = nullptr, *Label8 = nullptr, *Label3 = nullptr, *Label5 = nullptr;
    QLineEdit *Edit1 = nullptr;     // product
    QComboBox *ComboBox1 = nullptr; // material warehouse
    QLineEdit *Edit2 = nullptr;     // material
    QLineEdit *Edit3 = nullptr;     // quantity
    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr;
    QTableView *DBGrid1 = nullptr;
    DataSet t_formul{QStringLiteral("t_formulaMahsool")};

protected:
    QString registrationVariant() const override;

private:
    /// What opening the window reads: the warehouse, its lists and settings.
    void load();
    int materialWarehouse() const;
    QList<std::pair<int, QString>> m_warehouses;
};
