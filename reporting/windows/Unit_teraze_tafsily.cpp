/*
 * Gathers the choices for a detail trial balance, has DetailTrialBalance check and compute them,
 * and passes the resulting datasets to a report. The radio button handlers only show, hide, lock
 * and fill fields; input() reads the widgets as they stand when BitBtn1 is pressed. Dates and
 * voucher numbers fill each other: editing a date refreshes the voucher bounds while RadioButton7
 * is checked, and editing Edit6 moves the end date while RadioButton8 is checked. m_refreshing and
 * those two conditions keep the updates from chasing each other. Default codes and dates come from
 * activated(), not from the constructor.
 */
#include "Unit_teraze_tafsily.h"

#include "Figures.h"
#include "HandOver.h"
#include "ReportingTexts.h"
#include "Session.h"
#include "Unit_bank_hesabdari.h"
#include "db/Database.h"
#include "helpers/TextHelpers.h"
#include "ui/MessageService.h"
#include "windows/kit/Controls.h"

#include <QHBoxLayout>
#include <limits>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace ReportingTexts;

TForm_teraze_tafsily::TForm_teraze_tafsily(QWidget *parent)
    : ReportWindow(QStringLiteral("Form_teraze_tafsily"), TitleTrazTafsily, parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *options = new QHBoxLayout;
    options->addWidget(columnChoice(&RadioButton1, &RadioButton2, &RadioButton3));
    options->addWidget(optionColumn({},
                                    {{&RadioButton5, QStringLiteral("RadioButton5"), WithOpening},
                                     {&RadioButton4, QStringLiteral("RadioButton4"), WithoutOpening}}));
    options->addWidget(optionColumn({},
                                    {{&RadioButton6, QStringLiteral("RadioButton6"), LatestBalance},
                                     {&RadioButton7, QStringLiteral("RadioButton7"), BalanceToDate},
                                     {&RadioButton8, QStringLiteral("RadioButton8"), BalanceToVoucher}}));
    options->addWidget(optionColumn({},
                                    {{&RadioButton9, QStringLiteral("RadioButton9"), ByAccount},
                                     {&RadioButton10, QStringLiteral("RadioButton10"), ByDetail}}));
    layout->addLayout(options);

    // The captions come back in the order of these entries, and the indexes 0, 1, 6 and 7 below
    // rely on it: entry 6 is Edit5, so captions[6] becomes Label6. Moving an entry means changing
    // those indexes too, or the switches will hide the wrong caption.
    const Kit::FieldRows fields = fieldRows({{&Edit7, {FromDetail, QStringLiteral("Edit7"), FieldKind::Code, 5}},
                                             {&Edit8, {ToDetail, QStringLiteral("Edit8"), FieldKind::Code, 5}},
                                             {&Edit3, {FromMoein, QStringLiteral("Edit3"), FieldKind::Code, 4}},
                                             {&Edit4, {ToMoein, QStringLiteral("Edit4"), FieldKind::Code, 4}},
                                             {&Edit1, {FromDate, QStringLiteral("Edit1"), FieldKind::Date}},
                                             {&Edit2, {ToDate, QStringLiteral("Edit2"), FieldKind::Date}},
                                             {&Edit5, {FromVoucher, QStringLiteral("Edit5"), FieldKind::Code, 9}},
                                             {&Edit6, {ToVoucher, QStringLiteral("Edit6"), FieldKind::Code, 9}}},
                                            2);
    // The captions the switches hide and show.
    Label4 = Kit::Named(fields.captions[0], QStringLiteral("Label4"));
    Label5 = Kit::Named(fields.captions[1], QStringLiteral("Label5"));
    Label6 = Kit::Named(fields.captions[6], QStringLiteral("Label6"));
    Label7 = Kit::Named(fields.captions[7], QStringLiteral("Label7"));
    layout->addLayout(fields.grid);

    layout->addWidget(Gauge1 = gauge(QStringLiteral("Gauge1")));
    BitBtn1 = Kit::Button(this, QStringLiteral("BitBtn1"), BtnShow);
    layout->addLayout(buttonRow({BitBtn1}));

    // Qt emits clicked when the user presses a button, not on setChecked(). A handler that checks
    // another button therefore has to set the fields for that choice itself.
    connect(RadioButton1, &QRadioButton::clicked, this, &TForm_teraze_tafsily::fourColumnsClicked);
    connect(RadioButton2, &QRadioButton::clicked, this, &TForm_teraze_tafsily::sixOrEightColumnsClicked);
    connect(RadioButton3, &QRadioButton::clicked, this, &TForm_teraze_tafsily::sixOrEightColumnsClicked);
    connect(RadioButton6, &QRadioButton::clicked, this, &TForm_teraze_tafsily::latestClicked);
    connect(RadioButton7, &QRadioButton::clicked, this, &TForm_teraze_tafsily::toDateClicked);
    connect(RadioButton8, &QRadioButton::clicked, this, &TForm_teraze_tafsily::toVoucherClicked);
    connect(RadioButton9, &QRadioButton::clicked, this, &TForm_teraze_tafsily::groupingClicked);
    connect(RadioButton10, &QRadioButton::clicked, this, &TForm_teraze_tafsily::groupingClicked);
    for (QLineEdit *date : {Edit1, Edit2})
        connect(date, &QLineEdit::textChanged, this, [this] {
            // In the other period modes the dates are written by code, which then calls
            // refreshVoucherBounds() itself where the bounds are wanted.
            if (RadioButton7->isChecked())
                refreshVoucherBounds();
        });
    connect(Edit6, &QLineEdit::textChanged, this, [this] {
        // Outside voucher mode Edit6 is filled from the dates, so reacting here would let a
        // computed bound move the end date it was computed from.
        if (!RadioButton8->isChecked() || !bank() || !bank()->isConnected())
            return;
        const std::optional<qint64> typed = Figures::tryWhole(Edit6->text(), {}, Figures::Sign::NonNegative, nullptr);
        // The range is tested before the cast to int: 2147483647 still passes, while 2147483648
        // leaves Edit2 as it is instead of becoming another number.
        if (!typed || *typed > std::numeric_limits<int>::max())
            return;
        const int number = static_cast<int>(*typed);
        runAction([&] {
            const QVariant last = DetailTrialBalance::lastDateUpToVoucher(database(), GetFiscalYear(), number);
            // Writing Edit2 fires the date handler above, but that one does nothing while
            // RadioButton7 is off, so the voucher number being typed is not replaced.
            if (!last.isNull())
                Edit2->setText(last.toString());
        });
    });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { runAction([this] { BitBtn1Click(); }); });
    Kit::EnterOrder({Edit7, Edit8, Edit3, Edit4, Edit1, Edit2, Edit5, Edit6, BitBtn1});
    Kit::EscapeCloses(this, {Edit1, Edit2});
    // Hiding a field does not empty it: input() still passes on the text of Edit5 and Edit6 while
    // they are out of sight.
    Label6->hide();
    Label7->hide();
    Edit5->hide();
    Edit6->hide();
    Edit1->setEnabled(false);
    Edit2->setEnabled(false);
    resize(700, 430);
}

// Fills the defaults at the first activation that finds a connection and at least one kol row for
// the fiscal year; until then each activation tries again. Every activation, filled or not, then
// looks for a field to focus.
void TForm_teraze_tafsily::activated()
{
    if (m_defaultsDue && bank() && bank()->isConnected()) {
        const QSqlDatabase db = bank()->connection();
        const SessionContext &s = Session();
        if (Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM kol WHERE r_year = ?"), {s.fiscalYear}).toInt() > 0) {
            // Cleared before the fill, so a fill that fails partway is not repeated at the next
            // activation and cannot overwrite what the user has entered since.
            m_defaultsDue = false;
            runAction([&] {
                const DetailTrialBalance::CodeBounds b = DetailTrialBalance::initialBounds(db, s.fiscalYear);
                Edit8->setText(b.toDetail);
                Edit7->setText(b.fromDetail);
                Edit4->setText(b.toMoein);
                Edit3->setText(b.fromMoein);
                Edit1->setText(s.fiscalYearStart);
                // Takes the earlier of the year's end and today. The two are compared as text,
                // which is date order only while both are written year first and with the same
                // width: an end of 1402/12/29 stays when today is 1403/02/01.
                Edit2->setText(s.fiscalYearEnd > GetToday() ? GetToday() : s.fiscalYearEnd);
                refreshVoucherBounds();
            });
        }
    }
    // The first field that can take input wins; a locked Edit1 or a hidden Edit5 is passed over,
    // and BitBtn1 is the last resort.
    for (QWidget *w : QList<QWidget *>{Edit7, Edit3, Edit1, Edit5, BitBtn1})
        if (w->isVisible() && w->isEnabled()) {
            w->setFocus();
            break;
        }
}

// Works from the two date fields and writes only the voucher fields. Since it sets text that has
// handlers of its own, a call that arrives while it is still writing returns at once through
// m_refreshing.
void TForm_teraze_tafsily::refreshVoucherBounds()
{
    if (m_refreshing || !bank() || !bank()->isConnected())
        return;
    const QString from = Figures::normalized(Edit1->text()), to = Figures::normalized(Edit2->text());
    // An empty message means a valid date. Half-typed dates arrive here at each keystroke, and the
    // last good bounds stay until both dates are complete.
    if (!DateValidationMessage(from).isEmpty() || !DateValidationMessage(to).isEmpty())
        return;
    m_refreshing = true;
    runAction([&] {
        const DetailTrialBalance::VoucherBounds b =
            DetailTrialBalance::voucherBounds(database(), GetFiscalYear(), from, to);
        // Each bound is tested on its own, so a null one leaves the number already in its field.
        if (!b.minSanad.isNull())
            Edit5->setText(b.minSanad.toString());
        if (!b.maxSanad.isNull())
            Edit6->setText(b.maxSanad.toString());
    });
    m_refreshing = false;
}

// Brings back all three period choices and starts again from the latest balance, running from the
// start of the fiscal year to today.
void TForm_teraze_tafsily::fourColumnsClicked()
{
    for (QRadioButton *r : {RadioButton6, RadioButton7, RadioButton8})
        r->show();
    RadioButton6->setChecked(true);
    Edit1->setText(Session().fiscalYearStart);
    Edit2->setText(GetToday());
    // Called directly because RadioButton6 is now checked, so the date handler has ignored the two
    // changes above.
    refreshVoucherBounds();
    Edit1->setEnabled(false);
    Edit5->setEnabled(false);
    Edit2->setEnabled(true);
    Edit6->setEnabled(true);
    BitBtn1->setFocus();
}

// These layouts work on a date range only, so the latest and voucher choices disappear and both
// dates open. The voucher fields are hidden but keep following the dates, because RadioButton7 is
// checked and its handler refreshes them.
void TForm_teraze_tafsily::sixOrEightColumnsClicked()
{
    RadioButton6->hide();
    RadioButton8->hide();
    RadioButton7->show();
    RadioButton7->setChecked(true);
    for (QLineEdit *e : {Edit1, Edit2, Edit5, Edit6})
        e->setEnabled(true);
    for (QWidget *w : QList<QWidget *>{Label6, Label7, Edit5, Edit6})
        w->hide();
    Edit1->setFocus();
}

// The period is fixed here from the start of the year to today, so all four fields are filled
// first and then locked.
void TForm_teraze_tafsily::latestClicked()
{
    Edit1->setText(Session().fiscalYearStart);
    Edit2->setText(GetToday());
    refreshVoucherBounds();
    for (QLineEdit *e : {Edit1, Edit2, Edit5, Edit6})
        e->setEnabled(false);
    BitBtn1->setFocus();
}

void TForm_teraze_tafsily::toDateClicked()
{
    // With six or eight columns both dates are already open; going on would lock the start date
    // again.
    if (!RadioButton1->isChecked())
        return;
    Edit1->setEnabled(false);
    Edit5->setEnabled(false);
    Edit6->setEnabled(false);
    Edit2->setEnabled(true);
    Edit2->setFocus();
}

// Only the last voucher number can be edited. The dates are locked because the Edit6 handler
// derives the end date from that number.
void TForm_teraze_tafsily::toVoucherClicked()
{
    if (!RadioButton1->isChecked())
        return;
    for (QWidget *w : QList<QWidget *>{Label6, Label7, Edit5, Edit6})
        w->show();
    Edit1->setEnabled(false);
    Edit2->setEnabled(false);
    Edit5->setEnabled(false);
    Edit6->setEnabled(true);
    Edit6->setFocus();
}

void TForm_teraze_tafsily::groupingClicked()
{
    for (QWidget *w : QList<QWidget *>{Label4, Label5, Edit3, Edit4, Edit7, Edit8})
        w->show();
    Edit7->setFocus();
}

// Passes the field texts on as typed, leaving the checking to DetailTrialBalance::check(). Each
// choice has a fallback when no button of its group is checked: four columns, opening included,
// latest period, by account.
DetailTrialBalance::Input TForm_teraze_tafsily::input() const
{
    DetailTrialBalance::Input in;
    in.layout = RadioButton3->isChecked() ? DetailTrialBalance::Layout::Eight
        : RadioButton2->isChecked()       ? DetailTrialBalance::Layout::Six
                                          : DetailTrialBalance::Layout::Four;
    in.withOpening = !RadioButton4->isChecked();
    in.period = RadioButton8->isChecked() ? DetailTrialBalance::Period::ToVoucher
        : RadioButton7->isChecked()       ? DetailTrialBalance::Period::ToDate
                                          : DetailTrialBalance::Period::Latest;
    in.grouping =
        RadioButton10->isChecked() ? DetailTrialBalance::Grouping::ByDetail : DetailTrialBalance::Grouping::ByAccount;
    in.fromDetail = Edit7->text();
    in.toDetail = Edit8->text();
    in.fromMoein = Edit3->text();
    in.toMoein = Edit4->text();
    in.fromDate = Edit1->text();
    in.toDate = Edit2->text();
    in.fromVoucher = Edit5->text();
    in.toVoucher = Edit6->text();
    return in;
}

void TForm_teraze_tafsily::BitBtn1Click()
{
    if (!allowed(BitBtn1))
        return;
    const QSqlDatabase db = database();
    const SessionContext &s = Session();
    // Checked before the gauge or the datasets are touched, so a refused input leaves the former
    // results in place.
    const DetailTrialBalance::Request request = DetailTrialBalance::check(input(), s.fiscalYear, s.fiscalYearStart);
    // The destructor resets and hides the gauge on every way out, exceptions included. As hide
    // lives until the function ends, that happens after runReport() has returned.
    struct HideGauge {
        QProgressBar *g;
        ~HideGauge()
        {
            g->setValue(0);
            g->hide();
        }
    } hide{Gauge1};
    // The first callback moves the gauge; the second writes the report's hand-over values for this
    // user and reads them back into entegal. compute() decides when to call each, and both must
    // have run before runReport() uses the data.
    DetailTrialBalance::compute(
        db, request, datasets, [this](int done, int total) { progress(Gauge1, done, total); },
        [&] {
            HandOver::write(db, userCode(), DetailTrialBalance::handOver(request, GetToday()));
            HandOver::read(db, userCode(), entegal);
        });
    // The rows dataset has a name that depends on the layout. Name and template are both taken
    // from the checked request, not from the buttons, so that they agree.
    const QString rows = DetailTrialBalance::rowsName(request.layout);
    runReport(DetailTrialBalance::templateName(request.grouping, request.layout), {},
              {{QStringLiteral("pp_m"), &datasets.m},
               {QStringLiteral("pp_a"), &datasets.a},
               {QStringLiteral("pp_") + rows, &datasets.rows},
               {QStringLiteral("p_entegal"), &entegal}});
}
