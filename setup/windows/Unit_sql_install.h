#pragma once
// The database-engine step: says whether the PostgreSQL server named in
// the install step answers; it installs and starts nothing.

#include <QDialog>

class QPushButton;

namespace Setup {

class TForm_sql_install : public QDialog {
    Q_OBJECT
public:
    explicit TForm_sql_install(QWidget *parent = nullptr);
    QPushButton *BitBtn1 = nullptr; // مرحله 1 (نصب سرور بانک اطلاعاتي)
    QPushButton *BitBtn2 = nullptr; // بازگشت

    void BitBtn1Click();
    void BitBtn2Click();
};

} // namespace Setup
