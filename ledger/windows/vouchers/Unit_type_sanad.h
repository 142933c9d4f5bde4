#pragma once
// The voucher types window: add a type, change its description, delete a
// type no voucher uses. The shipped types cannot be changed. Rules:
// VoucherTypes.

#include <QWidget>

class QLineEdit;
class QPushButton;
class QTableView;

class TForm_type_sanad : public QWidget {
    Q_OBJECT
public:
    explicit TForm_type_sanad(QWidget *parent = nullptr);

    QLineEdit *Edit1 = nullptr;     // code
    QLineEdit *Edit2 = nullptr;     // description
    QPushButton *BitBtn1 = nullptr; // save
    QPushButton *BitBtn2 = nullptr; // delete
    QTableView *DBGrid1 = nullptr;  // bank.t_type_sanad

    void BitBtn1Click();
    void BitBtn2Click();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void reload();
};
