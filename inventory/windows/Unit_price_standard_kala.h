#pragma once
// The standard-price window "ثبت بهاي استاندارد کالا" of one warehouse:
// per invoice-style type, every item of the year with its three prices
// (titled by the type's price cases) and their bases; the computation
// raises a chosen base by a percent into a chosen case.

#include "documents/StandardPrices.h"
#include "windows/kit/KitWindow.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

class TForm_price_standard_kala : public KitWindow {
    Q_OBJECT
public:
    explicit TForm_price_standard_kala(QWidget *parent = nullptr);

    void open(int warehouse, const QString &caption);
    int warehouse() const;
    /// Loads the type chosen in the type box.
    void loadType();
    /// "محاسبه گردد.".
    void BitBtn1Click();

    QLabel *Label1 = nullptr, *Label2 = nullptr;
    QComboBox *ComboBox1 = nullptr; // warehouse (disabled)
    QComboBox *ComboBox2 = nullptr; // type
    QComboBox *ComboBox3 = nullptr; // price case
    QComboBox *ComboBox4 = nullptr; // base
    QLineEdit *Edit1 = nullptr;     // percent
    QPushButton *BitBtn1 = nullptr;
    QTableView *DBGrid1 = nullptr;
    QStandardItemModel *rows = nullptr;

protected:
    QString registrationVariant() const override;

private:
    /// What opening the window reads: the warehouse, its lists and settings.
    void load();
    int typeCode() const;
    QList<StandardPrices::PriceType> m_types;
    bool m_loading = false;
};
