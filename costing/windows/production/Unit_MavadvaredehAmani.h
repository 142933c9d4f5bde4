#pragma once
// "ثبت ورود مواد اولیه امانی ": the raw materials a party delivers on
// consignment, one row per weighbridge ticket; the list shows the party's
// deliveries of the material in the year, with their total.

#include "windows/production/ProductionWindow.h"

#include "DataSet.h"

class DetailCodeField;
class LedgerGrid;
class QLabel;
class QLineEdit;
class QPushButton;

class TFormMavadvaredehAmani : public ProductionWindow {
    Q_OBJECT
public:
    explicit TFormMavadvaredehAmani(QWidget *parent = nullptr);

    /// Lists the party's deliveries of the material and, when both names
    /// are shown, their total.
    void openquery();
    void save();   // "ثبت"
    void remove(); // "حذف"

    QLineEdit *Edit1 = nullptr; // date
    QLineEdit *Edit2 = nullptr; // party
    QLabel *Label8 = nullptr;
    QLineEdit *Edit7 = nullptr; // material
    QLabel *Label10 = nullptr;
    QLineEdit *Edit3 = nullptr; // ticket
    QLineEdit *Edit6 = nullptr; // quantity
    QLineEdit *Edit4 = nullptr; // loss (hidden)
    QLineEdit *Edit5 = nullptr; // note
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    LedgerGrid *DBGrid1 = nullptr;
    QLabel *Label15 = nullptr;
    DetailCodeField *party = nullptr;
    DetailCodeField *material = nullptr;

protected:
    void activated() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refreshTotal();
    DataSet m_rows{QStringLiteral("MavadAvaliehAmani")};
};
