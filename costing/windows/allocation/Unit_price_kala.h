#pragma once
// The product cost price window: for a product and its producing centre the
// unit cost price of the year's budget, a month or a range of months (the
// caller ran the allocation and opened the inputs), the management costs'
// share, the material consumption, the product tree and the break-even
// chart; its three prints.

#include "allocation/CostPrice.h"
#include "CostPriceWidgets.h"
#include "windows/kit/KitWindow.h"
#include "windows/report/RunReport.h"

class QCheckBox;
class QChartView;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTreeWidget;
class DataSet;

class TForm_price_kala : public KitWindow {
    Q_OBJECT
public:
    explicit TForm_price_kala(QWidget *parent = nullptr);

    /// The opening protocol: the period (position 0 for the year's budget),
    /// the title; avalin_bar "0" so that the next activation refills the
    /// lists and computes. Shows the window modally.
    void openFor(const CostPrice::Period &period, const QString &title);
    /// The same without showing (tests, and openFor before it shows).
    void setUp(const CostPrice::Period &period, const QString &title);
    /// N30: the year's budget allocation with its inputs, then the window.
    void openForYearBudget();

    /// ComputeProductCostPrice for the product and centre shown.
    void ComputeProductCostPrice();
    /// "محاسبه و نمايش" of the break-even tab.
    void Button3Click();
    /// "چاپ": the template of the mode through the report layer.
    bool BitBtn1Click();
    /// Where the prints go (the preview unless told).
    void setOutput(const ReportOutput &output) { m_output = output; }

    const CostPrice::Result &result() const { return m_result; }

    QLabel *Label1 = nullptr;       // title
    QLabel *month = nullptr;        // hidden: "0" or the first position
    QLabel *Label28 = nullptr;      // hidden: calendar code
    QLabel *tedad = nullptr;        // hidden: number of months
    QLabel *avalin_bar = nullptr;   // hidden: "0" refill at the next activation
    QLabel *code_form = nullptr;    // hidden: "1022"
    QComboBox *ComboBox1 = nullptr; // product code
    QComboBox *ComboBox2 = nullptr; // product name
    QComboBox *ComboBox3 = nullptr; // centre code
    QComboBox *ComboBox4 = nullptr; // centre name
    QLabel *sharh_vahed = nullptr;
    QTreeWidget *TreeView1 = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QTableWidget *DBGrid1 = nullptr; // formulation lines
    QTableWidget *DBGrid2 = nullptr; // material consumption
    QTableWidget *costs = nullptr;   // wages, direct overhead, service overhead
    QLabel *tolid = nullptr;
    QLabel *time = nullptr;
    QLabel *mavad = nullptr;
    QLabel *jam = nullptr;
    QList<QLabel *> management; // the four costs, their total, time, man-hours, share...
    QCheckBox *CheckBox1 = nullptr;
    QPushButton *BitBtn1 = nullptr; // print
    QPushButton *BitBtn2 = nullptr; // Excel
    QPushButton *BitBtn3 = nullptr; // help
    QLineEdit *Edit1 = nullptr;     // fixed cost
    QLineEdit *Edit2 = nullptr;     // variable cost per unit
    QLineEdit *Edit3 = nullptr;     // unit sale price
    QPushButton *Button3 = nullptr;
    QLabel *Label_sarbesar = nullptr;
    QChartView *DBChart1 = nullptr;

protected:
    void activated() override;
    QString registrationVariant() const override;

private:
    CostPriceWidgets::ChoiceRow m_choice{ComboBox1, ComboBox2, ComboBox3, ComboBox4, sharh_vahed};
    CostPrice::Period period() const;
    void fillProducts();
    void fillCentres();
    void productChosen();
    void showResult();
    void showLines();
    void buildTree();
    void showBreakEvenTab();
    void drawChart();
    void lineEdited(int row, int column);
    QString product() const;
    QString centre() const;

    CostPrice::Result m_result;
    QWidget *m_managementTab = nullptr;
    QWidget *m_consumptionTab = nullptr;
    QWidget *m_breakEvenTab = nullptr;
    QWidget *m_costTab = nullptr;
    bool m_loading = false;
    ReportOutput m_output = ReportOutput::preview();
};
