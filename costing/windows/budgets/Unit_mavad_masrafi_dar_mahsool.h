#pragma once
// "مواد مصرفي در محصول": every formulation line of the year with the
// product's budgeted output and the standard consumption and waste it
// gives.

#include "DataSet.h"
#include "windows/kit/KitWindow.h"

class QPushButton;
class QTableView;

class TForm_mavad_masrafi_dar_mahsool : public KitWindow {
    Q_OBJECT
public:
    explicit TForm_mavad_masrafi_dar_mahsool(QWidget *parent = nullptr);

    DataSet q{QStringLiteral("q")};
    void reload();

    QPushButton *BitBtn1 = nullptr; // export
    QTableView *DBGrid1 = nullptr;

protected:
    void activated() override;
    void closeEvent(QCloseEvent *event) override;
};
