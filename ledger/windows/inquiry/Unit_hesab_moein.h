#pragma once
// The subsidiary level of the account inquiry: the subsidiary accounts of
// one general account with their sums, balances by the general account's
// nature and quantities. Enter opens the detail levels or the lines.

#include "DataSet.h"
#include "LedgerWindow.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class TForm_hesab_moein : public LedgerWindow {
    Q_OBJECT
public:
    explicit TForm_hesab_moein(QWidget *parent = nullptr);

    // Parameters set by the general level.
    QLabel *mahiat = nullptr;   // the general account's nature as text
    QLineEdit *Edit1 = nullptr; // general code, two characters
    QLineEdit *Edit2 = nullptr; // its name
    QLabel *Label4 = nullptr;   // reload flag

    QTableWidget *DBGrid2 = nullptr; // the general account, one row
    LedgerGrid *DBGrid1 = nullptr;
    QPushButton *Button1 = nullptr; // to Excel
    DataSet list{QStringLiteral("moein_for_kol")};

    void setHead(qint64 bed, qint64 bes, qint64 manBed, qint64 manBes);
    /// Loads the list when the reload flag is "1".
    void load();
    /// Whether the quantity columns are shown.
    bool quantitiesShown() const { return m_quantities; }
    void openDetail();
    void Button1Click();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool m_quantities = false;
};
