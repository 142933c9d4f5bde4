#pragma once
// The result grid of voucher lines over the shared query bank.q, shown by
// the advanced search and the day-count drill-down: titles sort on a
// click, amounts are painted by digit groups, "چاپ" prints the lines and
// the Excel button writes them out. A click on the bottom panel asks for
// the access code; with it (and the user's right) cells can be changed,
// each change stored checked and bound when it is made.

#include "windows/inquiry/LedgerWindow.h"
#include "windows/report/RunReport.h"

#include <QSortFilterProxyModel>

class QLabel;
class QPushButton;
class QTableView;

/// Sorts the rows shown and, in the edit mode, stores a changed cell.
class SearchResultModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    bool editing = false;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
};

class TForm_list_moshahedeh_etelaate : public LedgerWindow {
    Q_OBJECT
public:
    explicit TForm_list_moshahedeh_etelaate(QWidget *parent = nullptr);

    QTableView *DBGrid1 = nullptr;
    QPushButton *BitBtn1 = nullptr; // back
    QPushButton *BitBtn2 = nullptr; // print
    QPushButton *Button1 = nullptr; // Excel
    QLabel *Panel1 = nullptr;       // the edit mode on a click

    void setOutput(const ReportOutput &output) { m_output = output; }
    /// Binds the grid again to what bank.q holds now.
    void reload();
    void BitBtn2Click();
    void Button1Click();
    void Panel1Click();
    bool editing() const { return m_model->editing; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    SearchResultModel *m_model = nullptr;
    ReportOutput m_output = ReportOutput::preview();
};

/// Shows the result window over what bank.q holds.
void ShowSearchResult();
