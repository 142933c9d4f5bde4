#pragma once
// The centre budget window: for the centre chosen, the direct-wage and
// overhead accounts of its type with the centre's approved amounts (the
// year's budget, edited in place, each edit stored at once in its own
// bodjeh_tolid row), or, opened for a month, the net debit booked on the
// centre in that calendar month (read-only).

#include "windows/kit/KitWindow.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;

class TForm_bodjeh : public KitWindow {
    Q_OBJECT
public:
    explicit TForm_bodjeh(QWidget *parent = nullptr);

    /// The year's budget (Label10 "0"): sets up and shows modally.
    void openForBudget();
    /// The amounts booked in a month (Label10 "1", Label11 its two-digit
    /// calendar code): sets up and shows modally.
    void openForMonth(const QString &monthName, int calendarMonth);
    /// Set-up without showing (openFor* show after it).
    void setUp(bool month, const QString &title, int calendarMonth);
    /// Refills the centre list and shows the first centre.
    void loadCentres();
    /// Shows the centre chosen in ComboBox1.
    void ComboBox1Change();

    QLabel *Label1 = nullptr;  // title
    QLabel *Label10 = nullptr; // "0" budget, "1" month (hidden)
    QLabel *Label11 = nullptr; // calendar month (hidden)
    QLabel *Label2 = nullptr;  // the centre's code
    QComboBox *ComboBox1 = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QTableWidget *dastmozd = nullptr;
    QTableWidget *sarbar = nullptr;
    QLabel *sum_dastmozd = nullptr;
    QLabel *sum_sarbar = nullptr;
    QLabel *sum_kol = nullptr;
    QPushButton *BitBtn1 = nullptr; // export

protected:
    void activated() override;

private:
    bool monthMode() const;
    void showTotals();
    void amountEdited(QTableWidget *grid, int row, int column);

    QString m_centre;
    int m_type = 0;
};
