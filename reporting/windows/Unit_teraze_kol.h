#pragma once
// The general and subsidiary trial balance window: four, six or eight
// amount columns, with or without the opening and closing vouchers, only
// the accounts that moved or all of them, printed through a template or
// exported to Excel.

#include "DataSet.h"
#include "ReportRows.h"
#include "ReportWindow.h"
#include "TrialBalance.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

class TForm_teraze_kol : public ReportWindow {
    Q_OBJECT
public:
    explicit TForm_teraze_kol(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr; // title; its "Hint" property holds the mode
    QRadioButton *RadioButton1 = nullptr, *RadioButton2 = nullptr, *RadioButton3 = nullptr;
    QRadioButton *RadioButton5 = nullptr, *RadioButton4 = nullptr, *RadioButton6 = nullptr;
    QRadioButton *RadioButton10 = nullptr, *RadioButton11 = nullptr;
    QLineEdit *Edit1 = nullptr, *Edit2 = nullptr, *Edit3 = nullptr, *Edit4 = nullptr, *Edit5 = nullptr;
    QProgressBar *sGauge1 = nullptr;
    QPushButton *BitBtn1 = nullptr, *Button1 = nullptr;
    LedgerGrid *DBGrid1 = nullptr; // hidden: the source of the Excel export

    DataSet kol{QStringLiteral("kol")};
    DataSet moein{QStringLiteral("moein")};
    ReportRows entegal{QStringLiteral("p_entegal")};

    /// What the menu does: the title, and the mode "1" (general accounts)
    /// or "2" (general and subsidiary accounts).
    void setMode(const QString &caption, const QString &mode);
    QString mode() const;

    TrialBalance::Input input() const;
    /// mohasebeh with the gauge; `handOver` also writes the user's
    /// hand-over row. The rows end up in `kol` and `moein`.
    void mohasebeh(bool handOver);
    void BitBtn1Click();
    void Button1Click();

    void fourColumnsClicked();
    void sixColumnsClicked();
    void eightColumnsClicked();

protected:
    void activated() override;
    /// Registered under its name and the mode of the first activation.
    QString registrationVariant() const override { return mode(); }
    QString registrationCaption() const override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_yearShown; // Edit2's Hint: the year the defaults belong to
};
