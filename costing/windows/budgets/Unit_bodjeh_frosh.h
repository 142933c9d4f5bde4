#pragma once
// The sales budget window "بودجه فروش": per budgeted product the year's
// opening stock, forecast sales and their value (mode "bodjeh", code_form
// "1021"), a month's sales and value with the month's opening stock
// ("mahaneh", "1027"), or output and sales over a range of months
// ("frosh_advari", read-only). Every post asks the right "qbedorpost".

#include "DataSet.h"
#include "windows/kit/KitWindow.h"

class QLabel;
class QPushButton;
class QTableWidget;

class TForm_bodjeh_frosh : public KitWindow {
    Q_OBJECT
public:
    explicit TForm_bodjeh_frosh(QWidget *parent = nullptr);

    DataSet q{QStringLiteral("q")};

    /// The year's sales budget: sets up and shows modally.
    void openForBudget();
    /// A month's sales (position 1 to 12): sets up and shows modally.
    void openForMonth(const QString &monthName, int position);
    /// Output and sales of `count` months from `position`: shows modally.
    void openForRange(const QString &monthName, int position, int count);
    /// Set-up without showing: mode word, title, position, count, form code
    /// (empty keeps the one it has).
    void setUp(const QString &mode, const QString &title, int position, int count, const QString &codeForm);
    void reload();

    QLabel *Label1 = nullptr;       // title
    QLabel *Label2 = nullptr;       // mode word (hidden)
    QLabel *month_ = nullptr;       // position (hidden)
    QLabel *tedad = nullptr;        // count (hidden)
    QLabel *code_form = nullptr;    // hidden
    QPushButton *BitBtn1 = nullptr; // بازگشت
    QTableWidget *DBGrid1 = nullptr;

protected:
    void activated() override;
    void closeEvent(QCloseEvent *event) override;
    QString registrationVariant() const override;

private:
    void cellEdited(int row, int column);
};
