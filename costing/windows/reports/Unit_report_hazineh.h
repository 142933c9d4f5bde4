#pragma once
// The cost report window: the cost of every subsidiary account of one
// centre type in each centre (budgeted for the year or booked over a
// period) in a read-only grid with its navigator, and its workbook with a
// subtotal row per general account. Its caption is the report's title,
// which the menu item that starts the report sets to its own caption.

#include "ReportRows.h"
#include "windows/kit/KitWindow.h"

class QPushButton;
class QTableView;

class TForm_report_hazineh : public KitWindow {
    Q_OBJECT
public:
    explicit TForm_report_hazineh(QWidget *parent = nullptr);

    /// The table the grid shows.
    ReportRows hazineh{QStringLiteral("hazineh")};

    /// The budget report of a centre type ("5", "2", "3") under `caption`,
    /// shown modally.
    void openBudget(const QString &caption, int centreType);
    /// The actual report of a centre type over `count` months from the
    /// calendar month `firstCode`, shown modally under the caption set last.
    void openActual(int centreType, int firstCode, int count);
    /// Set-up without showing.
    void showBudget(int centreType);
    void showActual(int centreType, int firstCode, int count);

    /// "انتقال جدول به نرم افزار Excel  ": the workbook, written whole then
    /// opened; returns its file, empty when none was written.
    QString BitBtn1Click(const QString &path = {});

    QTableView *DBGrid1 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *First = nullptr;
    QPushButton *Prior = nullptr;
    QPushButton *Next = nullptr;
    QPushButton *Last = nullptr;

private:
    void shown();
};
