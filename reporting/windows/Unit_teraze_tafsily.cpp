#include "Unit_teraze_tafsily.h"

#include "HandOver.h"
#include "ReportInput.h"
#include "ReportingTexts.h"
#include "Session.h"
#include "Unit_bank_hesabdari.h"
#include "db/Database.h"
#include "helpers/TextHelpers.h"
#include "ui/MessageService.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace ReportingTexts;

namespace {

QLabel *Label(const QString &name, const QString &text, QWidget *parent)
{
    QLabel *l = LedgerUi::Caption(text, parent);
    l->setObjectName(name);
    return l;
}

} // namespace

TForm_teraze_tafsily::TForm_teraze_tafsily(QWidget *parent)
    : ReportWindow(QStringLiteral("Form_teraze_tafsily"), TitleTrazTafsily, parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *options = new QHBoxLayout;
    auto *columns = new QGroupBox(this);
    auto *c = new QVBoxLayout(columns);
    c->addWidget(RadioButton1 = Radio(QStringLiteral("RadioButton1"), FourColumns, columns));
    c->addWidget(RadioButton2 = Radio(QStringLiteral("RadioButton2"), SixColumns, columns));
    c->addWidget(RadioButton3 = Radio(QStringLiteral("RadioButton3"), EightColumns, columns));
    RadioButton1->setChecked(true);
    c->addStretch();
    options->addWidget(columns);
    auto *opening = new QGroupBox(this);
    auto *o = new QVBoxLayout(opening);
    o->addWidget(RadioButton5 = Radio(QStringLiteral("RadioButton5"), WithOpening, opening));
    o->addWidget(RadioButton4 = Radio(QStringLiteral("RadioButton4"), WithoutOpening, opening));
    o->addStretch();
    RadioButton5->setChecked(true);
    o->addStretch();
    options->addWidget(opening);
    auto *period = new QGroupBox(this);
    auto *p = new QVBoxLayout(period);
    p->addWidget(RadioButton6 = Radio(QStringLiteral("RadioButton6"), LatestBalance, period));
    p->addWidget(RadioButton7 = Radio(QStringLiteral("RadioButton7"), BalanceToDate, period));
    p->addWidget(RadioButton8 = Radio(QStringLiteral("RadioButton8"), BalanceToVoucher, period));
    RadioButton6->setChecked(true);
    p->addStretch();
    options->addWidget(period);
    auto *grouping = new QGroupBox(this);
    auto *g = new QVBoxLayout(grouping);
    g->addWidget(RadioButton9 = Radio(QStringLiteral("RadioButton9"), ByAccount, grouping));
    g->addWidget(RadioButton10 = Radio(QStringLiteral("RadioButton10"), ByDetail, grouping));
    g->addStretch();
    RadioButton9->setChecked(true);
    options->addWidget(grouping);
    layout->addLayout(options);

    auto *fields = new QGridLayout;
    fields->addWidget(Label4 = Label(QStringLiteral("Label4"), FromDetail, this), 0, 0);
    fields->addWidget(Edit7 = Edit(QStringLiteral("Edit7"), this), 0, 1);
    fields->addWidget(Label5 = Label(QStringLiteral("Label5"), ToDetail, this), 0, 2);
    fields->addWidget(Edit8 = Edit(QStringLiteral("Edit8"), this), 0, 3);
    fields->addWidget(LedgerUi::Caption(FromMoein, this), 1, 0);
    fields->addWidget(Edit3 = Edit(QStringLiteral("Edit3"), this), 1, 1);
    fields->addWidget(LedgerUi::Caption(ToMoein, this), 1, 2);
    fields->addWidget(Edit4 = Edit(QStringLiteral("Edit4"), this), 1, 3);
    fields->addWidget(LedgerUi::Caption(FromDate, this), 2, 0);
    fields->addWidget(Edit1 = Edit(QStringLiteral("Edit1"), this), 2, 1);
    fields->addWidget(LedgerUi::Caption(ToDate, this), 2, 2);
    fields->addWidget(Edit2 = Edit(QStringLiteral("Edit2"), this), 2, 3);
    fields->addWidget(Label6 = Label(QStringLiteral("Label6"), FromVoucher, this), 3, 0);
    fields->addWidget(Edit5 = Edit(QStringLiteral("Edit5"), this), 3, 1);
    fields->addWidget(Label7 = Label(QStringLiteral("Label7"), ToVoucher, this), 3, 2);
    fields->addWidget(Edit6 = Edit(QStringLiteral("Edit6"), this), 3, 3);
    layout->addLayout(fields);
    makeCodeField(Edit7, 5);
    makeCodeField(Edit8, 5);
    makeCodeField(Edit3, 4);
    makeCodeField(Edit4, 4);
    makeDateField(Edit1);
    makeDateField(Edit2);
    makeCodeField(Edit5, 9);
    makeCodeField(Edit6, 9);

    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setFormat(QStringLiteral("%p%"));
    Gauge1->hide();
    layout->addWidget(Gauge1);
    auto *buttons = new QHBoxLayout;
    BitBtn1 = new QPushButton(BtnShow, this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    buttons->addWidget(BitBtn1);
    buttons->addStretch();
    layout->addLayout(buttons);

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
            if (RadioButton7->isChecked())
                refreshVoucherBounds();
        });
    connect(Edit6, &QLineEdit::textChanged, this, [this] {
        if (!RadioButton8->isChecked() || !bank() || !bank()->isConnected())
            return;
        bool ok = false;
        const int number = ReportInput::latinDigits(Edit6->text()).toInt(&ok);
        if (!ok)
            return;
        runAction([&] {
            const QVariant last = DetailTrialBalance::lastDateUpToVoucher(database(), GetFiscalYear(), number);
            if (!last.isNull())
                Edit2->setText(last.toString());
        });
    });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { runAction([this] { BitBtn1Click(); }); });
    chainEnter({Edit7, Edit8, Edit3, Edit4, Edit1, Edit2, Edit5, Edit6, BitBtn1});
    for (QLineEdit *date : {Edit1, Edit2})
        LedgerUi::OnKeyPress(date, [this](QKeyEvent *e) {
            if (e->key() != Qt::Key_Escape)
                return false;
            close();
            return true;
        });
    Label6->hide();
    Label7->hide();
    Edit5->hide();
    Edit6->hide();
    Edit1->setEnabled(false);
    Edit2->setEnabled(false);
    resize(700, 430);
}

void TForm_teraze_tafsily::activated()
{
    if (m_defaultsDue && bank() && bank()->isConnected()) {
        const QSqlDatabase db = bank()->connection();
        const SessionContext &s = Session();
        if (Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM kol WHERE r_year = ?"), {s.fiscalYear}).toInt() > 0) {
            m_defaultsDue = false;
            runAction([&] {
                const DetailTrialBalance::CodeBounds b = DetailTrialBalance::initialBounds(db, s.fiscalYear);
                Edit8->setText(b.toDetail);
                Edit7->setText(b.fromDetail);
                Edit4->setText(b.toMoein);
                Edit3->setText(b.fromMoein);
                Edit1->setText(s.fiscalYearStart);
                Edit2->setText(s.fiscalYearEnd > GetToday() ? GetToday() : s.fiscalYearEnd);
                refreshVoucherBounds();
            });
        }
    }
    for (QWidget *w : QList<QWidget *>{Edit7, Edit3, Edit1, Edit5, BitBtn1})
        if (w->isVisible() && w->isEnabled()) {
            w->setFocus();
            break;
        }
}

void TForm_teraze_tafsily::refreshVoucherBounds()
{
    if (m_refreshing || !bank() || !bank()->isConnected())
        return;
    const QString from = ReportInput::latinDigits(Edit1->text()), to = ReportInput::latinDigits(Edit2->text());
    if (!DateValidationMessage(from).isEmpty() || !DateValidationMessage(to).isEmpty())
        return;
    m_refreshing = true;
    runAction([&] {
        const DetailTrialBalance::VoucherBounds b = DetailTrialBalance::voucherBounds(database(), GetFiscalYear(), from, to);
        if (!b.minSanad.isNull())
            Edit5->setText(b.minSanad.toString());
        if (!b.maxSanad.isNull())
            Edit6->setText(b.maxSanad.toString());
    });
    m_refreshing = false;
}

void TForm_teraze_tafsily::fourColumnsClicked()
{
    for (QRadioButton *r : {RadioButton6, RadioButton7, RadioButton8})
        r->show();
    RadioButton6->setChecked(true);
    Edit1->setText(Session().fiscalYearStart);
    Edit2->setText(GetToday());
    refreshVoucherBounds();
    Edit1->setEnabled(false);
    Edit5->setEnabled(false);
    Edit2->setEnabled(true);
    Edit6->setEnabled(true);
    BitBtn1->setFocus();
}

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
    if (!RadioButton1->isChecked())
        return;
    Edit1->setEnabled(false);
    Edit5->setEnabled(false);
    Edit6->setEnabled(false);
    Edit2->setEnabled(true);
    Edit2->setFocus();
}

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

DetailTrialBalance::Input TForm_teraze_tafsily::input() const
{
    DetailTrialBalance::Input in;
    in.layout = RadioButton3->isChecked() ? DetailTrialBalance::Layout::Eight
                : RadioButton2->isChecked() ? DetailTrialBalance::Layout::Six
                                            : DetailTrialBalance::Layout::Four;
    in.withOpening = !RadioButton4->isChecked();
    in.period = RadioButton8->isChecked() ? DetailTrialBalance::Period::ToVoucher
                : RadioButton7->isChecked() ? DetailTrialBalance::Period::ToDate
                                            : DetailTrialBalance::Period::Latest;
    in.grouping = RadioButton10->isChecked() ? DetailTrialBalance::Grouping::ByDetail : DetailTrialBalance::Grouping::ByAccount;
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
    const DetailTrialBalance::Request request = DetailTrialBalance::check(input(), s.fiscalYear, s.fiscalYearStart);
    struct HideGauge {
        QProgressBar *g;
        ~HideGauge() { g->setValue(0); g->hide(); }
    } hide{Gauge1};
    DetailTrialBalance::compute(db, request, datasets, [this](int done, int total) { progress(Gauge1, done, total); }, [&] {
        HandOver::write(db, userCode(), DetailTrialBalance::handOver(request, GetToday()));
        HandOver::read(db, userCode(), entegal);
    });
    const QString rows = DetailTrialBalance::rowsName(request.layout);
    RunReport(DetailTrialBalance::templateName(request.grouping, request.layout), {},
              {{QStringLiteral("pp_m"), &datasets.m},
               {QStringLiteral("pp_a"), &datasets.a},
               {QStringLiteral("pp_") + rows, &datasets.rows},
               {QStringLiteral("p_entegal"), &entegal}},
              output(), this);
}
