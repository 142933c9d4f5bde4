#pragma once
// The general level of the account inquiry: the year's general accounts
// with their sums and balances by nature. Enter opens the subsidiary level.

#include "DataSet.h"
#include "LedgerWindow.h"

class QPushButton;

class TForm_hesab_kol : public LedgerWindow {
    Q_OBJECT
public:
    explicit TForm_hesab_kol(QWidget *parent = nullptr);

    LedgerGrid *DBGrid1 = nullptr;
    QPushButton *Button1 = nullptr; // to Excel
    DataSet kol{QStringLiteral("T_kol")};

    /// Requeries the year's accounts (sums computed afresh).
    void reload();
    /// Opens the subsidiary level for the current row.
    void openSubsidiaries();
    void Button1Click();

protected:
    void showEvent(QShowEvent *event) override;
};
