#pragma once
// A financial statement computed for this fiscal year and the one before it,
// on two halves of a page: shown in a grid, exported to Excel and printed
// through one of two templates. The year context is read at every
// activation; the end date, the titles and the statement list at the first.

#include "DataSet.h"
#include "ReportRows.h"
#include "statements/FinancialStatements.h"
#include "windows/ReportWindow.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

class TForm_sorat_mali : public ReportWindow {
    Q_OBJECT
public:
    explicit TForm_sorat_mali(QWidget *parent = nullptr);

    QComboBox *ComboBox1 = nullptr;
    QLineEdit *Edit1 = nullptr; // end date
    QCheckBox *CheckBox1 = nullptr;
    QPushButton *BitBtn1 = nullptr, *Button1 = nullptr, *Button2 = nullptr;
    QLabel *Label1 = nullptr; // company; Hint "2" when the statement has both halves
    QLabel *Label2 = nullptr; // statement; Hint its code
    QProgressBar *Gauge1 = nullptr;
    LedgerGrid *DBGrid1 = nullptr;

    DataSet q{QStringLiteral("q")};
    ReportRows entegal{QStringLiteral("p_entegal")};

    const FinancialStatements::YearContext &years() const { return m_years; }
    /// The column titles of the grid.
    void setColumnTitles();
    /// Empties the user's lines and shows the chosen statement's halves.
    void statementChanged();
    /// The computation into the work lines, then the grid.
    void mohasebeh();
    void BitBtn1Click();
    void Button1Click();
    void Button2Click();

protected:
    void activated() override;

private:
    void openLines();
    void showHalves();
    bool m_right = true, m_left = true;
    FinancialStatements::YearContext m_years;
    bool m_shown = false;
};
