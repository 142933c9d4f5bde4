#pragma once
// The menu: the database-engine step, the install step and the tutorial.

#include <QDialog>

class QPushButton;

namespace Setup {

class TForm_page1 : public QDialog {
    Q_OBJECT
public:
    explicit TForm_page1(QWidget *parent = nullptr);
    QPushButton *BitBtn1 = nullptr; // نصب سرور بانک اطلاعاتي
    QPushButton *BitBtn2 = nullptr; // نصب نرم افزار حسابداري
    QPushButton *BitBtn3 = nullptr; // جزوه آموزشي
    QPushButton *BitBtn4 = nullptr; // خروج
    QPushButton *BitBtn5 = nullptr; // hidden: the co-operative company's install
    QPushButton *BitBtn6 = nullptr; // hidden: does nothing

    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();
};

} // namespace Setup
