#pragma once
// "گزارشگيري تلفيقي از يک حالت ورود يا خروج": the lines of one document
// type, with that type's head notes as filters.

#include "LineReportWindow.h"

#include <array>

class QComboBox;

class TForm_report_talphighi_1_inout : public LineReportWindow {
    Q_OBJECT
public:
    explicit TForm_report_talphighi_1_inout(QWidget *parent = nullptr);

    QComboBox *ComboBox1 = nullptr; // the type
    std::array<QLineEdit *, 6> notes{};
    std::array<QLabel *, 6> noteLabels{};
    QLabel *LabelNote = nullptr;

    void ComboBox1Change();

protected:
    void prepare() override;
    CombinedReport::LineRequest request() const override;
    QString templateName(bool subtotals) const override;
    QString datasetName() const override { return QStringLiteral("p_ditail_report_anbar_1"); }
    QVariantMap handOver() const override;
};
