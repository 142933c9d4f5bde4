#pragma once
// Budget against actual wages and overheads of a cost centre over a period:
// the wage and overhead accounts of the centre's type with the period's
// budget, the actual cost and the deviation with its label, the six totals,
// the print "mogayeseh_bodjeh.rav" and the wage list to Excel. The period
// window sets the title and the period and shows it modally.

#include "ReportRows.h"
#include "report/ReportEngine.h"
#include "windows/report/RunReport.h"
#include "windows/kit/KitWindow.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;

class TForm_mogayeseh_bodjeh : public KitWindow {
    Q_OBJECT
public:
    explicit TForm_mogayeseh_bodjeh(QWidget *parent = nullptr);

    ReportRows dastmozd{QStringLiteral("dastmozd")};
    ReportRows sarbar{QStringLiteral("sarbar")};
    ReportRows qq{QStringLiteral("qq")};

    /// The period window's call: the title (Label1 and caption), the count
    /// of months and the first calendar month, then the window modally.
    void openFor(const QString &title, int count, int firstCode);
    /// Set-up without showing.
    void setUp(const QString &title, int count, int firstCode);
    /// Refills the centre list (the year's centres by priority) and
    /// computes the first.
    void loadCentres();
    /// Computes the lists and totals for the centre chosen in ComboBox1.
    void ComboBox1Change();
    /// "چاپ": the hand-over row and the print of the list.
    bool BitBtn1Click();
    /// The wage list to Excel; returns the file written.
    QString Button1Click();
    /// Where the print goes (the preview unless a test asks for a file).
    void setOutput(const ReportOutput &output) { m_output = output; }

    QLabel *Label1 = nullptr; // title
    QLabel *Label2 = nullptr; // the centre's code
    QLabel *tedad = nullptr;  // number of months (hidden)
    QLabel *month_ = nullptr; // first calendar month (hidden)
    QComboBox *ComboBox1 = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QTableView *DBGrid1 = nullptr;  // wages
    QTableView *DBGrid3 = nullptr;  // overheads
    QLabel *Label9 = nullptr;       // wages, budget
    QLabel *Label8 = nullptr;       // overheads, budget
    QLabel *Label7 = nullptr;       // total, budget
    QLabel *Label12 = nullptr;      // wages, actual
    QLabel *Label13 = nullptr;      // overheads, actual
    QLabel *Label14 = nullptr;      // total, actual
    QPushButton *BitBtn1 = nullptr; // چاپ
    QPushButton *Button1 = nullptr; // خروجي جدول در EXcel

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void closeLists();
    ReportOutput m_output = ReportOutput::preview();
};
