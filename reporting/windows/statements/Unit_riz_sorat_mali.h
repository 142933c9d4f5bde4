#pragma once
// The rows and formulas of a financial statement: each activation returns to
// the first statement; a row is saved (an existing number updated, any
// other one added as the largest plus one) or deleted after a question. The
// grid of rows is read only. A new window is made at each use of its menu
// item and deleted when closed.

#include "windows/inquiry/LedgerWindow.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QTimer;

class TForm_riz_sorat_mali : public LedgerWindow {
    Q_OBJECT
public:
    explicit TForm_riz_sorat_mali(QWidget *parent = nullptr);

    QComboBox *ComboBox1 = nullptr;
    QLineEdit *Edit1 = nullptr, *Edit2 = nullptr, *Edit3 = nullptr, *Edit4 = nullptr;
    QCheckBox *CheckBox1 = nullptr, *CheckBox2 = nullptr, *CheckBox3 = nullptr;
    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr;
    LedgerGrid *DBGrid1 = nullptr;
    QTimer *Timer1 = nullptr;

    /// Fills the statement combo with every statement's name, in the
    /// list's order (what the menu item does before showing the window).
    void fillStatements();
    /// The code of the statement chosen; nullopt when none.
    std::optional<int> statement() const;
    /// Reloads the rows of the chosen statement.
    void loadRows();
    /// Leaving the row-number field: a number among the rows loads that row.
    void rowNumberLeft();
    void BitBtn1Click();
    void BitBtn2Click();

protected:
    void activated() override;

private:
    void Timer1Timer();
};
