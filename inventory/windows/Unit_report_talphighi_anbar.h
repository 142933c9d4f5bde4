#pragma once
// "گزارشگيري تلفيقي از انبار": the lines of the ticked receipt and issue
// types of a warehouse, filtered, sorted and optionally subtotalled.

#include "LineReportWindow.h"

class TForm_report_talphighi_anbar : public LineReportWindow {
    Q_OBJECT
public:
    explicit TForm_report_talphighi_anbar(QWidget *parent = nullptr);

    QGroupBox *GroupBox1 = nullptr; // receipt types
    QGroupBox *GroupBox2 = nullptr; // the other types
    QList<QCheckBox *> receipts, issues;

protected:
    void prepare() override;
    CombinedReport::LineRequest request() const override;
    QString templateName(bool subtotals) const override;
    QString datasetName() const override { return QStringLiteral("p_ditail_report_anbar"); }
};
