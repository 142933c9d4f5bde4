#pragma once
// The legal books on the main window: the panel sPanel11 that menu item N113
// ("دفتر روزنامه") shows, with the period and the preparation button
// sBitBtn1 ("آماده سازي"); the ledger print of N115 ("دفتر کل"), which a
// preparation enables; and the balance correction of N112 ("اصلاح حسابها").
// The gauges sGauge1 and sGauge2 at the bottom of the main window show the
// progress.

#include "LegalBooks.h"
#include "windows/report/RunReport.h"

#include <QFrame>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class TLegalBooksPanel : public QFrame {
    Q_OBJECT
public:
    explicit TLegalBooksPanel(QWidget *mainWindow);

    /// The panel of a main window, made on first use.
    static TLegalBooksPanel *of(QWidget *mainWindow);

    QLineEdit *sEdit1 = nullptr, *sEdit2 = nullptr;
    QPushButton *sBitBtn1 = nullptr;
    QLabel *closeLabel = nullptr;

    /// N113Click: centres and shows the panel, arms the button, focuses sEdit1.
    void N113Click();
    /// sBitBtn1Click: both dates checked, the panel hidden, the books
    /// prepared and the journal printed, N115 enabled.
    void sBitBtn1Click();
    /// N115Click: the ledger print.
    void printKol();

    /// Where the prints go (a preview unless told otherwise).
    void setOutput(const ReportOutput &output) { m_output = output; }
    LegalBooks::Print journal, ledger;
    ReportRows entegal{QStringLiteral("p_entegal")};

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QProgressBar *gauge(int n) const;
    void hideGauges();
    bool m_armed = false; // the button's Hint "1"
    ReportOutput m_output = ReportOutput::preview();
};

/// N112Click: the balance correction of the session's year, with the gauge.
void CorrectAccounts(QWidget *mainWindow);

/// Registers N113, N115 and N112.
void RegisterLegalBooksCommands();
