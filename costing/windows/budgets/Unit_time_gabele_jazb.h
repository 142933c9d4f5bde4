#pragma once
// The production budget window: per product and producing centre the
// budgeted time and output with the calculated times (code_form "1016"),
// or, opened for a month, the time used and output of that month position
// (code_form "1023"; no standard time, no delete, no new rows).

#include "windows/kit/KitWindow.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;

class TForm_time_gabele_jazb : public KitWindow {
    Q_OBJECT
public:
    explicit TForm_time_gabele_jazb(QWidget *parent = nullptr);

    /// The year's budget: sets up and shows modally.
    void openForBudget();
    /// A month's statistics (position 1 to 12): sets up and shows modally.
    void openForMonth(const QString &monthName, int position);
    /// Set-up without showing: position 0 for the year's budget.
    void setUp(int position, const QString &title);

    void Edit1Exit();
    void ComboBox3Change();
    void ComboBox1Exit();
    void Button1Click();
    void Button2Click();
    void reload();

    QLabel *Label2 = nullptr;       // title
    QLabel *code_form = nullptr;    // hidden
    QLabel *Label8 = nullptr;       // time caption
    QLabel *Label9 = nullptr;       // output caption
    QLabel *Label10 = nullptr;      // standard time caption
    QLineEdit *Edit1 = nullptr;     // product code
    QComboBox *ComboBox3 = nullptr; // product name
    QLineEdit *Edit2 = nullptr;     // unit (read-only)
    QComboBox *ComboBox1 = nullptr; // centre
    QLineEdit *Edit6 = nullptr;     // time
    QLineEdit *Edit7 = nullptr;     // output
    QLineEdit *Edit4 = nullptr;     // standard time
    QPushButton *Button1 = nullptr; // ثبت
    QPushButton *Button2 = nullptr; // حذف
    QPushButton *Button3 = nullptr; // export
    QPushButton *Button4 = nullptr; // بازگشت
    QPushButton *Button5 = nullptr; // help
    QWidget *Panel1 = nullptr;      // help lines
    QTableWidget *DBGrid1 = nullptr;

protected:
    void activated() override;
    QString registrationVariant() const override;

private:
    void cellEdited(int row, int column);
    QString centreCode() const;

    int m_position = 0;
};
