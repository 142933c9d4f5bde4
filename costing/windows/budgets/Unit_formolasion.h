#pragma once
// The formulation window "فرمولاسيون محصولات": for a budgeted product, the
// components of one unit (semi-finished products or budget materials) with
// quantity and waste. Lines are added by "ثبت" only; quantity and waste
// are edited in the list.

#include "DataSet.h"
#include "budgets/Formulation.h"
#include "windows/kit/KitWindow.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

class TForm_formolasion : public KitWindow {
    Q_OBJECT
public:
    explicit TForm_formolasion(QWidget *parent = nullptr);

    DataSet q{QStringLiteral("q")};

    /// Shows a product's lines (by the code box).
    void showProduct();
    /// Fills the component lists for the kind chosen.
    void ComboBox1Exit();
    void Button1Click();
    void Button2Click();
    void reloadProducts();

    QComboBox *ComboBox2 = nullptr; // product code
    QComboBox *ComboBox3 = nullptr; // product name
    QLineEdit *Edit3 = nullptr;     // product unit
    QComboBox *ComboBox1 = nullptr; // kind
    QComboBox *ComboBox4 = nullptr; // component code
    QComboBox *ComboBox5 = nullptr; // component name
    QLineEdit *Edit4 = nullptr;     // component unit
    QLineEdit *Edit9 = nullptr;     // quantity
    QLineEdit *Edit8 = nullptr;     // waste
    QPushButton *Button1 = nullptr; // ثبت
    QPushButton *Button2 = nullptr; // حذف رديف
    QTableWidget *DBGrid1 = nullptr;

protected:
    void activated() override;

private:
    void showLines();
    void componentChosen(int index);
    QList<Formulation::Component> m_components;
    bool m_shown = false;
};
