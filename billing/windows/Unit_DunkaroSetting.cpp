/*
 * Builds the window that holds the complex's four account codes and issues its periodic voucher.
 * On activation the year's saved codes are loaded, rewritten in the chart's spelling and looked up
 * so that their names appear beside them. The issue button gathers the typed texts and the rent or
 * charge choice into one request, hands it to ComplexVoucher and opens the voucher that comes
 * back. The texts go over unparsed, so this window makes no check of its own on number, date or
 * accounts.
 */
#include "Unit_DunkaroSetting.h"

#include "BillingLookups.h"
#include "BillingTexts.h"
#include "BillingWindows.h"
#include "Session.h"
#include "complex/ComplexVoucher.h"
#include "ui/MessageService.h"
#include "windows/accounts/DetailCodeField.h"
#include "windows/kit/Controls.h"
#include "windows/kit/HandOut.h"
#include "windows/kit/FieldRows.h"
#include "windows/vouchers/Unit_new_sanad.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace BillingText;

// The fields are handed out by position: the pointer list given to HandOut must keep the order of
// the rows above it, or an edit would end up under another caption.
TFormDunkaroSetting::TFormDunkaroSetting(QWidget *parent)
    : KitWindow(QStringLiteral("FormDunkaroSetting"), CaptionVoucher, parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    Kit::FieldRows accounts = Kit::MakeFieldRows(
        this,
        {{QStringLiteral("معین بدهکاران"), QStringLiteral("Edit3"), FieldKind::Text, 0},
         {QStringLiteral("بدهکاری شارژ واحد های فاقد مستاجر و مالک"), QStringLiteral("Edit6"), FieldKind::Text, 0},
         {QStringLiteral("درآمد شارژ"), QStringLiteral("Edit4"), FieldKind::Text, 0},
         {QStringLiteral("درآمد اجاره"), QStringLiteral("Edit7"), FieldKind::Text, 0},
         {QStringLiteral("شماره سند"), QStringLiteral("Edit5"), FieldKind::Number, 9},
         {QStringLiteral("شرح سند"), QStringLiteral("Edit1"), FieldKind::Text, 100},
         {QStringLiteral("تاریخ سند"), QStringLiteral("Edit2"), FieldKind::Date, 10}},
        1, grid);
    Kit::HandOut(accounts.fields, {&Edit3, &Edit6, &Edit4, &Edit7, &Edit5, &Edit1, &Edit2});
    Edit5->setToolTip(VoucherNumberHint);
    Label9 = Kit::Label(this, QStringLiteral("Label9"));
    Label8 = Kit::Label(this, QStringLiteral("Label8"));
    Label6 = Kit::Label(this, QStringLiteral("Label6"));
    Label12 = Kit::Label(this, QStringLiteral("Label12"));
    // List order is grid row: Label9 lands in row 0 beside Edit3, Label12 in row 3 beside Edit7.
    // The edits list further down pairs by the same index, so both lists must change together.
    const QList<QLabel *> labels = {Label9, Label8, Label6, Label12};
    for (int i = 0; i < labels.size(); ++i) {
        labels.at(i)->setMinimumWidth(220);
        grid->addWidget(labels.at(i), i, 2);
    }
    layout->addLayout(grid);
    RadioButton1 = Kit::Radio(this, QStringLiteral("RadioButton1"), QStringLiteral("مبلغ اجاره"));
    RadioButton2 = Kit::Radio(this, QStringLiteral("RadioButton2"), QStringLiteral("حق شارژ"));
    RadioButton1->setChecked(true);
    BitBtn1 = Kit::Button(this, QStringLiteral("BitBtn1"), QStringLiteral("صدور سند"));
    layout->addLayout(Kit::ButtonRow({RadioButton1, RadioButton2}, {BitBtn1}));
    layout->addStretch(1);

    const QList<QLineEdit *> edits = {Edit3, Edit6, Edit4, Edit7};
    for (int i = 0; i < edits.size(); ++i) {
        auto *f = new DetailCodeField(edits.at(i), labels.at(i), DetailLookup::Source::subsidiaries());
        // The window owns the look-up objects; m_accounts only points at them.
        f->setParent(this);
        m_accounts << f;
    }
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    Kit::DeclareKeys(this,
                     {.enterOrder = {Edit3, Edit6, Edit4, Edit7, Edit5, Edit1, Edit2, BitBtn1},
                      .escapeCloses = {Edit5, Edit1, Edit2, BitBtn1}});
    resize(720, 380);
}

void TFormDunkaroSetting::activated()
{
    runAction([this] {
        const ComplexVoucher::Accounts a = ComplexVoucher::loadSettings(BillingWindows::db(), GetFiscalYear());
        Edit4->setText(a.chargeIncome);
        Edit3->setText(a.debtors);
        Edit6->setText(a.emptyUnits);
        Edit7->setText(a.rentIncome);
        // Shown as the chart writes them ("0101" for 101).
        for (QLineEdit *e : {Edit3, Edit6, Edit4, Edit7})
            if (const auto s = BillingLookups::subsidiary(BillingWindows::db(), GetFiscalYear(), e->text()))
                e->setText(s->code);
        // Looked up last, so that each name belongs to the code as finally written in its field.
        for (DetailCodeField *f : m_accounts)
            f->lookUp();
    });
    // Outside runAction, so the focus is set even when loading the settings fails.
    Edit3->setFocus();
}

// Returns 0 when the action is not allowed or the issue fails; in both cases no voucher window
// opens.
int TFormDunkaroSetting::BitBtn1Click()
{
    if (!allowed(BitBtn1))
        return 0;
    ComplexVoucher::Request r;
    // Rent is the fallback: it applies whenever the charge button is not checked, and it is
    // preselected by the constructor.
    r.mode = RadioButton2->isChecked() ? ComplexVoucher::Mode::Charge : ComplexVoucher::Mode::Rent;
    // Filled by position: debtors, units without tenant and owner, charge income, rent income.
    // That is not the numeric order of the edit names.
    r.accounts = {Edit3->text(), Edit6->text(), Edit4->text(), Edit7->text()};
    r.number = Edit5->text();
    r.description = Edit1->text();
    r.date = Edit2->text();
    int number = 0;
    const SessionContext &s = Session();
    if (!runAction([&] {
            number = ComplexVoucher::issue(BillingWindows::db(), GetFiscalYear(), GetUserCode(), s.fiscalYearStart,
                                           s.fiscalYearEnd, r);
        }))
        return 0;
    ShowVoucher(GetFiscalYear(), number, VoucherShowMode::Modeless);
    return number;
}
