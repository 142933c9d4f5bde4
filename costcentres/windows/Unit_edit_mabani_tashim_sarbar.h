#pragma once
// The cost centres window "ويرايش مباني تسهيم سربار": the year's centres
// with their priority, allocation basis, type and note, edited in the grid
// and posted when the row is left; the re-check of the centres against the
// cost-centre detail group, deleting a centre (with its allocation rows),
// help and export.

#include "windows/kit/KitWindow.h"

class QFrame;
class QPushButton;
class QTableWidget;

class TForm_edit_mabani_tashim_sarbar : public KitWindow {
    Q_OBJECT
public:
    explicit TForm_edit_mabani_tashim_sarbar(QWidget *parent = nullptr);

    /// The opening protocol: the year's centres by priority, then the window
    /// modally.
    void openForYear();
    /// Shows bank_sanati.j1 as it is open now.
    void showCentres();

    QTableWidget *DBGrid1 = nullptr;
    QPushButton *BitBtn1 = nullptr; // کنترل مجدد مراکز هزينه
    QPushButton *BitBtn2 = nullptr; // حذف مرکز هزينه
    QPushButton *Bitbtn3 = nullptr; // export
    QPushButton *BitBtn4 = nullptr; // &راهنما
    QFrame *Panel1 = nullptr;       // help

    void BitBtn1Click();
    void BitBtn2Click();
    void Bitbtn3Click();
    /// Posts the row's edits when they changed it.
    void postRow(int row);

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void reopen();
    bool m_loading = false;
    int m_dirtyRow = -1;
};
