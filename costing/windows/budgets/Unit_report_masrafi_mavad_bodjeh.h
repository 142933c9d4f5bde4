#pragma once
// "مصرفي مواد اوليه طبق بودجه": each budget material with the quantity the
// year's budget consumes (masrafi_mavad) and its value at the budget price.

#include "DataSet.h"
#include "windows/kit/KitWindow.h"

class QPushButton;
class QTableView;

class TForm_report_masrafi_mavad_bodjeh : public KitWindow {
    Q_OBJECT
public:
    explicit TForm_report_masrafi_mavad_bodjeh(QWidget *parent = nullptr);

    DataSet q{QStringLiteral("q")};
    void reload();

    QPushButton *BitBtn1 = nullptr; // export
    QTableView *DBGrid1 = nullptr;

protected:
    void activated() override;
    void closeEvent(QCloseEvent *event) override;
};
