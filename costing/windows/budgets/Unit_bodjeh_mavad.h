#pragma once
// The material budget window: the year's materials with their unit and
// yearly unit price (code_form "1020", delete shown), or, opened for a
// month, the price of that month position (code_form "1026", delete
// hidden: only existing materials take a price there). The two account
// notes are edited in the list.

#include "windows/kit/MasterDataWindow.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class TForm_bodjeh_mavad : public MasterDataWindow {
    Q_OBJECT
public:
    explicit TForm_bodjeh_mavad(QWidget *parent = nullptr);

    /// The year's prices: sets up and shows modally.
    void openForBudget();
    /// A month's prices (position 1 to 12): sets up and shows modally.
    void openForMonth(const QString &monthName, int position);
    /// Set-up without showing: position 0 for the year's budget.
    void setUp(int position, const QString &title);

    void Edit1Change();
    void Edit1Exit();
    void Button1Click();
    void Button2Click();

    QLabel *Label1 = nullptr;
    QLabel *code_form = nullptr;    // "1020" budget, "1026" month (hidden)
    QLineEdit *Edit1 = nullptr;     // code
    QLineEdit *Edit2 = nullptr;     // name
    QComboBox *ComboBox1 = nullptr; // unit
    QLineEdit *Edit4 = nullptr;     // price
    QPushButton *Button1 = nullptr; // ثبت
    QPushButton *Button2 = nullptr; // حذف (budget only)
    QPushButton *Button3 = nullptr; // export
    QPushButton *Button4 = nullptr; // بازگشت
    QTableWidget *DBGrid1 = nullptr;

protected:
    void activated() override;
    QString registrationVariant() const override;

private:
    int position() const { return m_position; }
    void reload();
    void fillUnits();

    int m_position = 0;
};
