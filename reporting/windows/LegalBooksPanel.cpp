/*
 * Drives the journal, the ledger print and the balance correction from the main window's menu. A
 * menu command finds or makes the one panel of its window; the panel takes a period, has the
 * journal calculated, stores and rereads the hand-over rows, enables the ledger's menu item and
 * prints. The ledger print uses the same panel object without showing it. Long work runs on the
 * GUI thread, so its callbacks update the gauges and pump paint events themselves.
 */
#include "LegalBooksPanel.h"

#include "Figures.h"
#include "BalanceCorrection.h"
#include "BooksTexts.h"
#include "HandOver.h"
#include "ReportWindow.h"
#include "Session.h"
#include "Unit_bank_hesabdari.h"
#include "helpers/TextHelpers.h"
#include "ui/MessageService.h"
#include "windows/kit/Controls.h"
#include "windows/kit/FieldRows.h"
#include "windows/main/ProgressGauges.h"
#include "windows/menu/MenuCommands.h"
#include "windows/rights/MenuRights.h"

#include <QApplication>
#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>

using namespace BooksTexts;

namespace {

// Only ever switches the item on. A main window that is not a QMainWindow, or a menu without the
// item, is passed over silently.
void setN115Enabled(QWidget *mainWindow)
{
    auto *main = qobject_cast<QMainWindow *>(mainWindow);
    if (!main || !main->menuBar())
        return;
    if (QAction *n115 = FindMenuItem(main->menuBar(), MenuId::GeneralLedgerBook))
        n115->setEnabled(true);
}

} // namespace

TLegalBooksPanel::TLegalBooksPanel(QWidget *mainWindow) : QFrame(mainWindow)
{
    // The object name is the key by which of() finds the panel again; changing it here alone would
    // make a new panel on every call.
    setObjectName(QStringLiteral("sPanel11"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    closeLabel = Kit::Label(this, QStringLiteral("sLabel11"), QStringLiteral("X"));
    closeLabel->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so the panel watches the label's mouse events in
    // eventFilter.
    closeLabel->installEventFilter(this);
    auto *top = new QHBoxLayout;
    top->addStretch();
    top->addWidget(closeLabel);
    layout->addLayout(top);
    auto *fields = new QGridLayout;
    const Kit::FieldRows rows = Kit::MakeFieldRows(
        this,
        {{FromDate, QStringLiteral("sEdit1"), FieldKind::Date}, {ToDate, QStringLiteral("sEdit2"), FieldKind::Date}}, 1,
        fields);
    // The fields are fetched by the object names given to MakeFieldRows above; the two spellings
    // must agree.
    sEdit1 = rows.field(QStringLiteral("sEdit1"));
    sEdit2 = rows.field(QStringLiteral("sEdit2"));
    layout->addLayout(fields);
    // Dates keep their left-to-right order even when the surrounding window is laid out from right
    // to left.
    for (QLineEdit *e : {sEdit1, sEdit2}) {
        e->setLayoutDirection(Qt::LeftToRight);
        e->setAlignment(Qt::AlignCenter);
    }
    sBitBtn1 = Kit::Button(this, QStringLiteral("sBitBtn1"), BtnPrepare);
    layout->addWidget(sBitBtn1);
    connect(sBitBtn1, &QPushButton::clicked, this, [this] { runAction([this] { sBitBtn1Click(); }); });
    Kit::EnterOrder({sEdit1, sEdit2, sBitBtn1});
    Kit::OnEscape({sEdit1, sEdit2}, [this] { hide(); });
    // The panel belongs to no layout of the main window: N113Click places it, and its centring
    // relies on this fixed size. It starts hidden because of() may create it just for a ledger
    // print.
    setFixedSize(260, 150);
    hide();
}

// The new panel becomes a child of the main window, which therefore owns it and lets findChild
// return it next time. Its dates, print data and armed state so last as long as the window.
TLegalBooksPanel *TLegalBooksPanel::of(QWidget *mainWindow)
{
    if (!mainWindow)
        return nullptr;
    if (auto *p = mainWindow->findChild<TLegalBooksPanel *>(QStringLiteral("sPanel11")))
        return p;
    return new TLegalBooksPanel(mainWindow);
}

bool TLegalBooksPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Acting on the release and returning true ends the click here; everything else goes on to
    // QFrame.
    if (watched == closeLabel && event->type() == QEvent::MouseButtonRelease) {
        hide();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

void TLegalBooksPanel::N113Click()
{
    QWidget *main = parentWidget();
    // A main window 1000 wide puts the 260 wide panel at x = 370. One narrower than the panel
    // would give a negative position, which max turns into 0 so that the left and top edges stay
    // reachable.
    move(std::max(0, (main->width() - width()) / 2), std::max(0, (main->height() - height()) / 2));
    // sBitBtn1Click does nothing until this is set. It is not cleared afterwards, so one showing
    // arms the button for the panel's lifetime.
    m_armed = true;
    show();
    // Sibling widgets of the main window could otherwise cover the panel.
    raise();
    sEdit1->setFocus();
}

// Looked up afresh on each call and null when the window has no gauges; callers must test it, and
// the work then runs without a display.
QProgressBar *TLegalBooksPanel::gauge(int n) const
{
    ProgressGauges *gauges = ProgressGauges::of(parentWidget());
    return gauges ? gauges->progressGauge(n) : nullptr;
}

void TLegalBooksPanel::hideGauges()
{
    for (int n : {1, 2})
        if (QProgressBar *g = gauge(n)) {
            g->setValue(0);
            // Puts the percentage text back in case the waiting message was the last format set.
            g->resetFormat();
            g->hide();
        }
}

void TLegalBooksPanel::sBitBtn1Click()
{
    const QString from = Figures::normalized(sEdit1->text());
    const QString to = Figures::normalized(sEdit2->text());
    // Returning before hide() leaves the panel open with the dates as typed.
    if (!ValidateDate(from) || !ValidateDate(to) || !m_armed)
        return;
    hide();
    const QSqlDatabase db = ReportWindow::database();
    // The destructor clears the gauges on every way out, including an exception from the
    // calculation. The explicit hideGauges() further down runs earlier, before the report opens;
    // doing it twice does no harm.
    struct Hide {
        TLegalBooksPanel *p;
        ~Hide() { p->hideGauges(); }
    } hideAtEnd{this};
    LegalBooks::Request r;
    r.year = GetFiscalYear();
    r.fromDate = from;
    r.toDate = to;
    r.settings = LegalBooks::readSettings(db);
    const auto progress = [this](int n, int done, int total) {
        if (QProgressBar *g = gauge(n)) {
            g->resetFormat();
            // A maximum of 0 would turn the bar into Qt's busy indicator, so an empty run uses 1.
            // The value is held within the range: done 7 of total 5 shows 5.
            g->setMaximum(std::max(1, total));
            g->setValue(std::clamp(done, 0, std::max(1, total)));
            g->show();
            // Lets the bar repaint while this thread is busy. User input is held back until later,
            // so a click cannot start a second run inside the first.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    };
    // The message stays on gauge 1 until the next progress call for it resets the format.
    const auto waiting = [this] {
        if (QProgressBar *g = gauge(1)) {
            g->setFormat(WaitingForOtherUser);
            g->show();
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    };
    LegalBooks::calculateRozname(db, r, progress, waiting, &journal);
    const SessionContext &s = Session();
    HandOver::write(db, ReportWindow::userCode(),
                    LegalBooks::handOver(GetToday(), from, to, s.companyRecord.value(QStringLiteral("name")).toString(),
                                         s.companyRecord.value(QStringLiteral("last_name")).toString()));
    // Must follow the write above: the report prints the rows as read back for this user.
    HandOver::read(db, ReportWindow::userCode(), entegal);
    // Reached only when the calculation and the hand-over raised no exception, so a failed
    // preparation does not enable the ledger print.
    setN115Enabled(parentWidget());
    hideGauges();
    // The report gets pointers to members of the panel, not to locals, so the rows still exist
    // after this method returns.
    RunReport(LegalBooks::journalTemplate(), {},
              {{QStringLiteral("p_roznameh"), &journal.rows},
               {QStringLiteral("p_pageOfdaftar"), &journal.pages},
               {QStringLiteral("p_entegal"), &entegal}},
              m_output, parentWidget());
}

// Works from the database and does not ask whether the panel was armed or shown. The hand-over
// rows are read again here instead of relying on those left by sBitBtn1Click.
void TLegalBooksPanel::printKol()
{
    const QSqlDatabase db = ReportWindow::database();
    LegalBooks::printKol(db, ledger, [this] {
        if (QProgressBar *g = gauge(1)) {
            g->setFormat(WaitingForOtherUser);
            g->show();
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    });
    hideGauges();
    HandOver::read(db, ReportWindow::userCode(), entegal);
    RunReport(LegalBooks::ledgerTemplate(), {},
              {{QStringLiteral("p_daftar_kol"), &ledger.rows},
               {QStringLiteral("p_pageOfdaftar"), &ledger.pages},
               {QStringLiteral("p_entegal"), &entegal}},
              m_output, parentWidget());
}

// Needs no panel, so it takes gauge 1 straight from the main window and repeats the clean-up in a
// local guard. The callbacks keep the plain pointer and do nothing when it is null.
void CorrectAccounts(QWidget *mainWindow)
{
    ProgressGauges *gauges = ProgressGauges::of(mainWindow);
    QProgressBar *g = gauges ? gauges->progressGauge(1) : nullptr;
    struct Hide {
        QProgressBar *g;
        ~Hide()
        {
            if (g) {
                g->setValue(0);
                g->resetFormat();
                g->hide();
            }
        }
    } hideAtEnd{g};
    BalanceCorrection::run(
        ReportWindow::database(), GetFiscalYear(),
        [g](int done, int total) {
            if (!g)
                return;
            g->resetFormat();
            g->setMaximum(std::max(1, total));
            g->setValue(done);
            g->show();
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        },
        [g] {
            if (!g)
                return;
            g->setFormat(WaitingForOtherUser);
            g->show();
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
}

void RegisterLegalBooksCommands()
{
    // Finds the top-level window of the menu's owner, or null. The handlers capture this lambda by
    // copy because they are called after this function has returned.
    auto mainOf = [](const MenuCommandContext &c) { return c.owner ? c.owner->window() : nullptr; };
    MenuCommands::registerCommand(MenuId::Journal, [mainOf](const MenuCommandContext &c) {
        if (TLegalBooksPanel *p = TLegalBooksPanel::of(mainOf(c)))
            p->N113Click();
    });
    MenuCommands::registerCommand(MenuId::GeneralLedgerBook, [mainOf](const MenuCommandContext &c) {
        // of() may create the panel here, hidden, merely to hold the print data.
        if (TLegalBooksPanel *p = TLegalBooksPanel::of(mainOf(c)))
            runAction([p] { p->printKol(); });
    });
    MenuCommands::registerCommand(MenuId::AccountCorrection, [mainOf](const MenuCommandContext &c) {
        QWidget *main = mainOf(c);
        runAction([main] { ::CorrectAccounts(main); });
    });
}
