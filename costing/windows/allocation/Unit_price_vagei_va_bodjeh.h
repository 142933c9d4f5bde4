#pragma once
// The budget against actual cost price window: for a product and its first
// producing centre, the year's budget unit cost price beside the actual one
// of a range of months (comparison view), or the deviations of the actual
// material consumption from the budget (deviation view); its two prints.
// The caller ran the two-sided allocation into this window's datasets.

#include "DataSet.h"
#include "allocation/Allocation.h"
#include "allocation/CostPrice.h"
#include "CostPriceWidgets.h"
#include "windows/kit/KitWindow.h"
#include "windows/report/RunReport.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTableView;
class QTableWidget;
class QWidget;

class TForm_price_vagei_va_bodjeh : public KitWindow {
    Q_OBJECT
public:
    enum class View { Comparison, Deviation };

    explicit TForm_price_vagei_va_bodjeh(QWidget *parent = nullptr);

    /// The opening protocol: the range, the title and the view; shows the
    /// window without waiting.
    void openFor(const CostPrice::Period &period, const QString &title, View view);
    void setUp(const CostPrice::Period &period, const QString &title, View view);
    /// The comparison window's inputs for AllocateOverheadBudgetAndActual.
    Allocation::Views views();

    void ComputeBudgetAndActualCostPrice();
    /// "چاپ" of the visible panel.
    bool print();
    /// Where the prints go (the preview unless told).
    void setOutput(const ReportOutput &output) { m_output = output; }

    const CostPrice::Comparison &result() const { return m_result; }

    DataSet time_jazb{QStringLiteral("time_jazb")};
    DataSet bodjeh_mavad{QStringLiteral("bodjeh_mavad")};

    QLabel *Label1 = nullptr;
    QLabel *month = nullptr;
    QLabel *Label28 = nullptr;
    QLabel *tedad = nullptr;
    QComboBox *ComboBox1 = nullptr; // product code
    QComboBox *ComboBox2 = nullptr; // product name
    QComboBox *ComboBox3 = nullptr; // centre code
    QComboBox *ComboBox4 = nullptr; // centre name
    QLabel *sharh_vahed = nullptr;
    QWidget *Panel2 = nullptr; // cost panel
    QWidget *Panel4 = nullptr; // budget allocation
    QWidget *Panel5 = nullptr; // actual allocation
    QWidget *Panel6 = nullptr; // materials
    QWidget *Panel7 = nullptr; // deviations
    QWidget *Panel8 = nullptr; // formulas
    QTableWidget *figures = nullptr;
    QTableView *DBGrid1 = nullptr;   // budget allocation table
    QTableView *DBGrid2 = nullptr;   // actual allocation table
    QTableWidget *DBGrid3 = nullptr; // materials
    QTableWidget *DBGrid4 = nullptr; // deviations
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;

protected:
    void activated() override;

private:
    CostPriceWidgets::ChoiceRow m_choice{ComboBox1, ComboBox2, ComboBox3, ComboBox4, sharh_vahed};
    CostPrice::Period period() const;
    void fillProducts();
    void productChosen();
    void showComparison(const CostPrice::Comparison &c);

    CostPrice::Comparison m_result;
    bool m_loading = false;
    bool m_opening = false; // set up for a new run: the lists start at the first product
    ReportOutput m_output = ReportOutput::preview();
};
