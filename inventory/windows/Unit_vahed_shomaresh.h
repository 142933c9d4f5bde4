#pragma once
// The units window "ثبت واحد شمارش": code and name of a unit, the list of
// every unit (the cost data module's dataset vahed). Opened from the menu
// and by Insert on the unit box of the item window.

#include "windows/kit/MasterDataWindow.h"

class QLineEdit;
class QPushButton;

class TForm_vahed_shomaresh : public MasterDataWindow {
    Q_OBJECT
public:
    explicit TForm_vahed_shomaresh(QWidget *parent = nullptr);

    QLineEdit *Edit1 = nullptr;     // code
    QLineEdit *Edit2 = nullptr;     // name
    QPushButton *BitBtn1 = nullptr; // ثبت
    QPushButton *BitBtn2 = nullptr; // حذف
    QPushButton *BitBtn3 = nullptr; // بازگشت
    QTableView *DBGrid1 = nullptr;

    void Edit1Change();
    void Edit1Exit();
    void BitBtn1Click();
    void BitBtn2Click();

signals:
    /// A unit was added, renamed or deleted.
    void unitsChanged();

protected:
    void activated() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void reload();
};
