#pragma once
// Voucher merge: the issued vouchers of a number range folded into one new
// issued voucher with the number and date typed.

#include "windows/kit/KitWindow.h"

class QLineEdit;
class QPushButton;

class TForm_talfig : public KitWindow {
    Q_OBJECT
public:
    explicit TForm_talfig(QWidget *parent = nullptr);

    QLineEdit *Edit1 = nullptr; // from voucher
    QLineEdit *Edit2 = nullptr; // to voucher
    QLineEdit *Edit3 = nullptr; // number of the merged voucher
    QLineEdit *Edit4 = nullptr; // its date
    QPushButton *BitBtn1 = nullptr;

    void BitBtn1Click();
};
