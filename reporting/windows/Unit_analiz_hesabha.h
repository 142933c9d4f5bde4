#pragma once
// Account analysis: the lines of one subsidiary (or detail) account in a
// period, their automatic pairing, the prints of the open, matched or all
// items and the Excel export. The reference and due date of a line can be
// corrected in the grid.

#include "AccountAnalysis.h"
#include "DataSet.h"
#include "windows/inquiry/LedgerWindow.h"
#include "windows/report/RunReport.h"

#include <QIdentityProxyModel>

class QLineEdit;
class QPushButton;

/// most_no and sarresid editable; a change is stored at once.
class AnalysisCellsModel : public QIdentityProxyModel {
    Q_OBJECT
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
};

class TForm_analiz_hesabha : public LedgerWindow {
    Q_OBJECT
public:
    explicit TForm_analiz_hesabha(QWidget *parent = nullptr);

    QLineEdit *moein = nullptr, *tafsily = nullptr, *Edit2 = nullptr, *Edit3 = nullptr;
    QPushButton *BitBtn2 = nullptr;                                         // list
    QPushButton *BitBtn1 = nullptr;                                         // automatic pairing
    QPushButton *BitBtn3 = nullptr, *BitBtn4 = nullptr, *BitBtn5 = nullptr; // prints
    QPushButton *Button1 = nullptr;                                         // Excel
    QPushButton *BitBtn6 = nullptr;                                         // back
    LedgerGrid *DBGrid1 = nullptr;
    DataSet Q{QStringLiteral("Q")};
    DataSet g{QStringLiteral("g")};

    void setOutput(const ReportOutput &output) { m_output = output; }
    AccountAnalysis::Filter filter() const;
    void BitBtn2Click();
    void BitBtn1Click();
    void print(QPushButton *button, AccountAnalysis::Items items);
    void Button1Click();

protected:
    void activated() override;

private:
    void bindGrid();
    AnalysisCellsModel *m_cells = nullptr;
    ReportOutput m_output = ReportOutput::preview();
};
