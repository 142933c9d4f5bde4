#pragma once
// "گزارشگيري تلفيقي از اقلام": the items of a warehouse with their stored
// totals, filtered by ranges, name and location.

#include "StockWindows.h"
#include "reports/CombinedReports.h"
#include "windows/report/RunReport.h"

class QLineEdit;
class QPushButton;
class QRadioButton;

class TForm_report_talphighi_kala : public StockWindow {
    Q_OBJECT
public:
    explicit TForm_report_talphighi_kala(QWidget *parent = nullptr);

    QList<QLineEdit *> filters; // Edit1 ... Edit24 in pairs, then name and location
    QLineEdit *EditName = nullptr;
    QLineEdit *EditLocation = nullptr;
    QRadioButton *RadioButton1 = nullptr, *RadioButton2 = nullptr, *RadioButton3 = nullptr;
    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr, *BitBtn3 = nullptr;
    QTableView *DBGrid1 = nullptr;
    ReportRows items{QStringLiteral("p_report_talphighi_kala")};

    void openItems();
    void BitBtn1Click();
    void setOutput(const ReportOutput &output) { m_output = output; }

protected:
    void prepare() override;

private:
    ReportOutput m_output = ReportOutput::preview();
};
