#pragma once
// The price-list import: the association's item and unit lists beside the
// local ones, copied into the items of a chosen warehouse and group and into
// the units. Its connection is its own, named by "Pelmoz.udl" in the
// program folder.

#include "reports/PriceListImport.h"
#include "windows/kit/KitWindow.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;

class TFormPelmoz : public KitWindow {
    Q_OBJECT
public:
    explicit TFormPelmoz(QWidget *parent = nullptr);

    QComboBox *ComboBox1 = nullptr; // warehouse
    QComboBox *ComboBox2 = nullptr; // item group
    QLineEdit *Edit1 = nullptr;     // code length
    QPushButton *Button1 = nullptr; // "برقراری اتصال"
    QPushButton *Button2 = nullptr; // "بروز رسانی اقلام"
    QPushButton *Button3 = nullptr; // "بروز رسانی واحد شمارش"
    QTableView *DBGrid1 = nullptr, *DBGrid2 = nullptr, *DBGrid3 = nullptr, *DBGrid4 = nullptr;
    PriceList::Remote remote;
    ReportRows localItems{QStringLiteral("kala")};
    ReportRows localUnits{QStringLiteral("vahed")};

    void Button1Click();
    void Button2Click();
    void Button3Click();
    void ComboBox1Change();
    void ComboBox2Change();
    /// The update buttons open only while the remote lists are read.
    void showConnected();

protected:
    void activated() override;
};
