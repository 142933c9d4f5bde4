#pragma once
// What the two combined line reports share: the range filters, the sort
// keys ranked in the order they are ticked, the subtotal switch, printing
// through the report templates and the export (a workbook of subtotals
// when they are on).

#include "StockWindows.h"
#include "reports/CombinedReports.h"

#include "windows/report/RunReport.h"

#include <QMap>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

class LineReportWindow : public StockWindow {
    Q_OBJECT
public:
    LineReportWindow(const QString &instanceName, const QString &caption, bool oneType, QWidget *parent = nullptr);

    QList<QLineEdit *> filters; // Edit1 ...: from and to of each range
    QMap<CombinedReport::Key, QCheckBox *> sortBoxes;
    QMap<CombinedReport::Key, QLabel *> rankLabels;
    QCheckBox *CheckBox1 = nullptr; // subtotals
    QPushButton *BitBtn1 = nullptr; // print
    QPushButton *BitBtn2 = nullptr; // Excel
    QPushButton *BitBtn3 = nullptr; // new
    QTableView *DBGrid1 = nullptr;  // the export grid
    ReportRows lines;
    CombinedReport::SortRanks ranks;

    /// Builds the lines from what is typed and ticked.
    void openLines();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void setOutput(const ReportOutput &output) { m_output = output; }

protected:
    virtual CombinedReport::LineRequest request() const = 0;
    virtual QString templateName(bool subtotals) const = 0;
    virtual QString datasetName() const = 0;
    virtual QVariantMap handOver() const;
    /// Adds the filter rows (caption, from, to) to the layout.
    void addRange(class QGridLayout *grid, int row, const QString &caption);
    CombinedReport::LineRequest baseRequest() const;
    QGroupBox *sortGroup();
    /// Lays out the body under the head: the ranges of `captions` in a grid
    /// (to which `extra` adds its own rows, returning their fields), the sort
    /// keys beside it, the subtotal switch, the buttons and the export grid.
    /// Enter goes through the ranges, the extra fields and the print button;
    /// Escape closes from any of them.
    void layOutBody(QVBoxLayout *layout, const QStringList &captions,
                    const std::function<QList<QLineEdit *>(QGridLayout *)> &extra = {});
    QString keyCaption(CombinedReport::Key key) const;

private:
    bool m_oneType;
    ReportOutput m_output = ReportOutput::preview();
};
