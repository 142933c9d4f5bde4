#pragma once
// "گزارشات نقدينگي": every bank account's opening balance, what came in and
// went out in a date range, the funds in transit, notes payable and cheques
// in collection falling due in it, and the effective balance; printed
// ("gozaresh_nagdinegi.rav") and written to Excel.

#include "ReportRows.h"
#include "windows/kit/KitWindow.h"

class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

class TForm_gozaresh_nagdinegi : public KitWindow {
    Q_OBJECT
public:
    explicit TForm_gozaresh_nagdinegi(QWidget *parent = nullptr);

    QLineEdit *Edit1 = nullptr;           // from date
    QLineEdit *Edit2 = nullptr;           // to date
    QRadioButton *RadioButton1 = nullptr; // "داراي گردش"
    QRadioButton *RadioButton2 = nullptr; // "کل حسابها"
    QPushButton *BitBtn2 = nullptr;       // report
    QPushButton *BitBtn1 = nullptr;       // print
    QPushButton *Button1 = nullptr;       // Excel
    QPushButton *BitBtn6 = nullptr;       // back
    QTableView *DBGrid1 = nullptr;

    void BitBtn2Click();
    void BitBtn1Click();
    void Button1Click();
    const ReportRows &result() const { return m_rows; }
    /// Where prints go (a preview unless told otherwise).
    void setPrintToPdf(const QString &path) { m_pdf = path; }

protected:
    void activated() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ReportRows m_rows{QStringLiteral("p_gozaresh_nagdinegi")};
    QString m_pdf;
    bool m_activatedOnce = false;
};
