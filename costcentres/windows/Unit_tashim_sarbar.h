#pragma once
// The allocation table window "جدول تسهيم سربار": a read-only grid of the
// table the allocation runs fill, its title, the export and the way back
// (Escape too).

#include "windows/kit/KitWindow.h"

class DataSet;
class QLabel;
class QPushButton;
class QTableView;

class TForm_tashim_sarbar : public KitWindow {
    Q_OBJECT
public:
    explicit TForm_tashim_sarbar(QWidget *parent = nullptr);

    /// The opening protocol: the filled table, the title and the month
    /// label, then the window modally.
    void openFor(DataSet *table, const QString &title, const QString &month);

    QLabel *Label1 = nullptr;
    QLabel *month = nullptr;
    QTableView *DBGrid1 = nullptr;
    QPushButton *BitBtn1 = nullptr; // export
    QPushButton *BitBtn2 = nullptr; // back

    void BitBtn1Click();

protected:
    void activated() override;

private:
    void fitColumns();
};
