#pragma once
// The welcome window.

#include <QDialog>

class QPushButton;

namespace Setup {

class TForm_main : public QDialog {
    Q_OBJECT
public:
    explicit TForm_main(QWidget *parent = nullptr);
    QPushButton *BitBtn1 = nullptr; // ادامه
    QPushButton *BitBtn2 = nullptr; // خروج

    void BitBtn1Click();
    void BitBtn2Click();
};

} // namespace Setup
