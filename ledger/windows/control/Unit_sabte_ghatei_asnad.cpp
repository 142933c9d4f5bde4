/*
 * Takes a day in Edit1, counts and prepares the vouchers up to it, and turns them final on
 * request. Control runs in two steps: BitBtn1Click prepares and reveals Panel3 when the counts
 * allow it, then BitBtn2Click in that panel does the registration and moves Gauge1. Each step
 * builds its own FinalRegistration from the shared connection and the fiscal year, so between the
 * steps the window keeps just its widgets. m_validating is the flag shared by the Escape handler
 * and the event filter, and keeps the date check from running at the wrong moment.
 */
#include "windows/control/Unit_sabte_ghatei_asnad.h"

#include "windows/FormRegistry.h"
#include "Session.h"
#include "Unit_bank_hesabdari.h"
#include "control/ControlTexts.h"
#include "windows/control/ControlWidgets.h"
#include "windows/kit/Controls.h"
#include "control/FinalRegistration.h"
#include "windows/helpers/TextFields.h"
#include "windows/rights/FormAccess.h"
#include "ui/MessageService.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace ControlText;
using namespace ControlUi;

namespace {

// Without a data module this gives a default, invalid connection instead of following a null
// pointer.
QSqlDatabase sharedDb() { return bank() ? bank()->connection() : QSqlDatabase(); }
bool connected() { return bank() && bank()->isConnected(); }

QLabel *valueLabel(QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setMinimumWidth(90);
    l->setStyleSheet(QStringLiteral("color: navy; font-weight: bold"));
    return l;
}

} // namespace

TForm_sabte_ghatei_asnad::TForm_sabte_ghatei_asnad(QWidget *parent)
    : KitWindow(QStringLiteral("Form_sabte_ghatei_asnad"), FinalCaption, parent)
{
    auto *title = new QLabel(FinalCaption, this);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold; color: navy"));

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(10);
    Edit1->setFixedWidth(110);
    DateFieldFilter::install(Edit1);
    // Qt calls the filter installed last first, so eventFilter below sees the events of Edit1
    // before filters put on it earlier.
    Edit1->installEventFilter(this);
    BitBtn1 = Kit::Button(this, QStringLiteral("BitBtn1"), PrepareButton);

    LabelLastFinalNo = valueLabel(this);
    LabelLastFinalDate = valueLabel(this);
    LabelLastTempNo = valueLabel(this);
    LabelLastTempDate = valueLabel(this);
    LabelIssued = valueLabel(this);
    LabelUncontrolled = valueLabel(this);

    Panel3 = new QFrame(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFrameShape(QFrame::StyledPanel);
    BitBtn2 = Kit::Button(Panel3, QStringLiteral("BitBtn2"), FinalizeButton);
    BitBtn4 = Kit::Button(Panel3, QStringLiteral("BitBtn4"), VoucherListButton);
    Gauge1 = new QProgressBar(Panel3);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setValue(0);
    auto *p3 = new QVBoxLayout(Panel3);
    p3->addLayout(Kit::ButtonRow({BitBtn2, BitBtn4}));
    p3->addWidget(Gauge1);
    // A child hidden explicitly stays hidden when its window is shown, so the finalize button is
    // out of reach until a count allows it.
    Panel3->hide();

    auto *dayRow = new QHBoxLayout;
    dayRow->addWidget(new QLabel(UpToDayLabel, this));
    dayRow->addWidget(Edit1);
    dayRow->addWidget(BitBtn1);
    dayRow->addStretch();

    auto *info = new QGridLayout;
    const QList<QPair<QString, QLabel *>> rows{{LastFinalNumber, LabelLastFinalNo},
                                               {LastFinalDate, LabelLastFinalDate},
                                               {LastTemporaryNumber, LabelLastTempNo},
                                               {LastTemporaryDate, LabelLastTempDate},
                                               {IssuedCount, LabelIssued},
                                               {UncontrolledCount, LabelUncontrolled}};
    // Two caption and value pairs go on each grid row: i = 3 gives row 1, with the caption in
    // column 2 and the value in column 3.
    for (int i = 0; i < rows.size(); ++i) {
        info->addWidget(new QLabel(rows.at(i).first, this), i / 2, (i % 2) * 2);
        info->addWidget(rows.at(i).second, i / 2, (i % 2) * 2 + 1);
    }

    auto *main = new QVBoxLayout(this);
    main->addWidget(title);
    main->addLayout(dayRow);
    main->addLayout(info);
    main->addWidget(Panel3);
    main->addStretch();
    resize(560, 300);

    connect(BitBtn1, &QPushButton::clicked, this, &TForm_sabte_ghatei_asnad::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm_sabte_ghatei_asnad::BitBtn2Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TForm_sabte_ghatei_asnad::BitBtn4Click);
    Kit::EnterOrder({Edit1, BitBtn1});
    Kit::OnEscape({Edit1}, [this] {
        // close() moves the focus out of Edit1 while it runs, so the flag has to be set before it.
        // It is cleared afterwards because the same window can be opened again and must then check
        // dates.
        m_validating = true; // closing needs no valid date
        close();
        m_validating = false;
    });
}

void TForm_sabte_ghatei_asnad::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimized
    // window. Going on then would replace the typed day with today.
    if (event->spontaneous())
        return;
    if (connected())
        FormCode(this);
    Edit1->setText(GetToday());
    Gauge1->setValue(0);
    fillInfo();
    Edit1->setFocus();
}

// The counters are zeroed before the connection test, so they are reset even when nothing can be
// read; the "last" labels then keep their text. A year with no final or temporary voucher shows
// number 0 and an empty date.
void TForm_sabte_ghatei_asnad::fillInfo()
{
    LabelIssued->setText(QStringLiteral("0"));
    LabelUncontrolled->setText(QStringLiteral("0"));
    if (!connected())
        return;
    runAction([&] {
        const FinalRegistration::Info info = FinalRegistration(sharedDb(), GetFiscalYear()).info();
        LabelLastFinalNo->setText(info.lastFinal ? QString::number(info.lastFinal->number) : QStringLiteral("0"));
        LabelLastFinalDate->setText(info.lastFinal ? info.lastFinal->date : QString());
        LabelLastTempNo->setText(info.lastTemporary ? QString::number(info.lastTemporary->number)
                                                    : QStringLiteral("0"));
        LabelLastTempDate->setText(info.lastTemporary ? info.lastTemporary->date : QString());
    });
}

void TForm_sabte_ghatei_asnad::BitBtn1Click()
{
    if (!connected() || !CheckAccess(this, BitBtn1->objectName(), BitBtn1->text()))
        return;
    runAction([&] {
        const FinalRegistration::Counts counts =
            FinalRegistration(sharedDb(), GetFiscalYear()).prepare(Edit1->text().trimmed());
        LabelIssued->setText(QString::number(counts.issued));
        LabelUncontrolled->setText(QString::number(counts.temporary));
        // Set on every count, so a panel revealed for one day is hidden again when the next count
        // does not allow finalizing.
        Panel3->setVisible(counts.allowFinal());
        Gauge1->setValue(0);
    });
}

void TForm_sabte_ghatei_asnad::BitBtn2Click()
{
    if (!connected() || !CheckAccess(this, BitBtn2->objectName(), BitBtn2->text()))
        return;
    // Read once, so the check, the registration and the recount after a failure all use the same
    // day.
    const QString date = Edit1->text().trimmed();
    if (!ValidateDate(date) || !AskYesNo(AskFinalize))
        return;
    BitBtn1->setEnabled(false);
    BitBtn2->setEnabled(false);
    Gauge1->setValue(0);
    const bool done = runAction([&] {
        FinalRegistration(sharedDb(), GetFiscalYear()).finalize(date, [this](int n, int total) {
            // The maximum goes first because QProgressBar ignores a value outside its range: with
            // the default maximum of 100, step 120 of 250 would not be displayed.
            Gauge1->setMaximum(total);
            Gauge1->setValue(n);
            // The registration holds the event loop, so the bar repaints only if events are
            // processed here. Mouse and key input is left queued, which keeps the user from
            // starting another action halfway.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    });
    // Enabled again before the result is looked at, so that a failed run also leaves both buttons
    // usable.
    BitBtn1->setEnabled(true);
    BitBtn2->setEnabled(true);
    if (!done) {
        // Counted again at the moment of registering: show why.
        Gauge1->setValue(0);
        // Uses counts() and not prepare(). Panel3 follows the new numbers and disappears when they
        // no longer allow finalizing.
        runAction([&] {
            const FinalRegistration::Counts counts = FinalRegistration(sharedDb(), GetFiscalYear()).counts(date);
            LabelIssued->setText(QString::number(counts.issued));
            LabelUncontrolled->setText(QString::number(counts.temporary));
            Panel3->setVisible(counts.allowFinal());
        });
        return;
    }
    // Reads the new last final number and puts both counters back to 0 before the message appears
    // over the window.
    fillInfo();
    ShowMessage(FinalizeDone);
}

void TForm_sabte_ghatei_asnad::BitBtn4Click()
{
    if (!CheckAccess(this, BitBtn4->objectName(), BitBtn4->text()))
        return;
    // Nothing happens when the registry returns no form. A list that is already open is raised and
    // activated.
    if (QWidget *list = FormRegistry::form(QStringLiteral("form_list_asnad_koli"))) {
        list->show();
        list->raise();
        list->activateWindow();
    }
}

// Checks the day when the focus leaves Edit1 and brings the focus back if it is wrong. Switching
// to another application or opening a popup is not treated as leaving the field. m_validating
// stops a second check while the first one is still handling the focus. The event itself is passed
// on in all cases.
bool TForm_sabte_ghatei_asnad::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit1 && event->type() == QEvent::FocusOut && !m_validating && isVisible()) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
            !DateValidationMessage(Edit1->text().trimmed()).isEmpty()) {
            m_validating = true;
            ValidateDate(Edit1->text().trimmed());
            Edit1->setFocus();
            m_validating = false;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TForm_sabte_ghatei_asnad::closeEvent(QCloseEvent *event)
{
    // showEvent does not touch the panel, so it is hidden here; the next opening then starts with
    // a new count.
    Panel3->hide();
    KitWindow::closeEvent(event);
}
