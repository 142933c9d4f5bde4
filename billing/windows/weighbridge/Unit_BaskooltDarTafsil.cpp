/*
 * Shows a summary of weighbridge tickets for a date range and one operation, and exports the
 * resulting grid. Activation fills in the range, the prepare button turns the fields into a filter
 * and loads the answer into the model behind the grid, and the export takes the grid as it stands.
 * Changing a field therefore has no effect on the list or the export until the summary is prepared
 * again.
 */
#include "Unit_BaskooltDarTafsil.h"

#include "windows/BillingWindows.h"
#include "Session.h"
#include "weighbridge/WeighbridgeTexts.h"
#include "ui/MessageService.h"
#include "windows/helpers/GridHelpers.h"
#include "windows/helpers/TextFields.h"
#include "windows/kit/Controls.h"
#include "windows/kit/PopupPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace WeighbridgeText;

TFormBaskooltDarTafsil::TFormBaskooltDarTafsil(QWidget *parent)
    : KitWindow(QStringLiteral("FormBaskooltDarTafsil"), CaptionSummary, parent)
{
    auto *main = new QVBoxLayout(this);
    main->addWidget(Kit::Label(this, QStringLiteral("LabelTitle"), CaptionSummary));
    auto *grid = new QGridLayout;
    Edit3 = Kit::Edit(this, QStringLiteral("Edit3"), QStringLiteral("از تاریخ"));
    Edit4 = Kit::Edit(this, QStringLiteral("Edit4"), QStringLiteral("لغایت"));
    SetFieldKind(Edit3, FieldKind::Date);
    SetFieldKind(Edit4, FieldKind::Date);
    ComboBox3 = Kit::Named(new QComboBox(this), QStringLiteral("ComboBox3"), QStringLiteral("نوع عملیات"));
    // The position in this list is passed on as the operation number, so sale, purchase and
    // weighing must keep this order.
    ComboBox3->addItems({SaleName, PurchaseName, WeighingName});
    CheckBox1 = Kit::Check(this, QStringLiteral("CheckBox1"), QStringLiteral("مقداری"));
    // Quantities start ticked; amounts and the limit to this fiscal year start off.
    CheckBox1->setChecked(true);
    CheckBox2 = Kit::Check(this, QStringLiteral("CheckBox2"), QStringLiteral("ریالی"));
    CheckBox3 = Kit::Check(this, QStringLiteral("CheckBox3"), QStringLiteral("تنها این سال مالی"));
    grid->addWidget(Kit::Label(this, QStringLiteral("Label1"), QStringLiteral("از تاریخ")), 0, 0);
    grid->addWidget(Edit3, 0, 1);
    grid->addWidget(Kit::Label(this, QStringLiteral("Label2"), QStringLiteral("لغایت")), 0, 2);
    grid->addWidget(Edit4, 0, 3);
    grid->addWidget(Kit::Label(this, QStringLiteral("Label3"), QStringLiteral("نوع عملیات")), 0, 4);
    grid->addWidget(ComboBox3, 0, 5);
    grid->addWidget(CheckBox1, 1, 0);
    grid->addWidget(CheckBox2, 1, 1);
    grid->addWidget(CheckBox3, 1, 2, 1, 2);
    main->addLayout(grid);
    BitBtn1 = Kit::Button(this, QStringLiteral("BitBtn1"), QStringLiteral("آماده سازی"));
    Button1 = Kit::Button(this, QStringLiteral("Button1"), QStringLiteral("خروجي جدول در EXcel"));
    main->addLayout(Kit::ButtonRow({BitBtn1}, {Button1}));
    DBGrid1 = Kit::ListGrid(this, QStringLiteral("DBGrid1"));
    DBGrid1->setModel(&model);
    main->addWidget(DBGrid1, 1);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormBaskooltDarTafsil::BitBtn1Click);
    connect(Button1, &QPushButton::clicked, this, &TFormBaskooltDarTafsil::Button1Click);
    Kit::EnterOrder({Edit3, Edit4, ComboBox3, BitBtn1});
    Kit::EscapeCloses(this, {Edit3, Edit4, ComboBox3, DBGrid1});
    resize(900, 560);
}

void TFormBaskooltDarTafsil::activated()
{
    formCode();
    // Activation puts the range back to the start of the fiscal year up to today, replacing dates
    // typed before.
    Edit3->setText(Session().fiscalYearStart);
    Edit4->setText(GetToday());
}

void TFormBaskooltDarTafsil::BitBtn1Click()
{
    Weighbridge::SummaryFilter f;
    f.from = Edit3->text();
    f.to = Edit4->text();
    // A combo box with no selection reports -1; that becomes 0, the first operation in the list, a
    // sale.
    f.operation = std::max(0, ComboBox3->currentIndex());
    f.quantity = CheckBox1->isChecked();
    f.amount = CheckBox2->isChecked();
    f.thisYearOnly = CheckBox3->isChecked();
    // The filter is captured by reference, so the action has to run before this method returns.
    runAction([&] { model.setSummary(Weighbridge::summary(BillingWindows::db(), GetFiscalYear(), f)); });
    // Widths are fitted after loading because they depend on the rows now in the grid.
    AutoSizeGridColumns(DBGrid1);
}

void TFormBaskooltDarTafsil::Button1Click()
{
    // Unlike preparing the summary, the export first asks whether its button is allowed, and a
    // refusal ends it here.
    if (!allowed(Button1))
        return;
    exportGrid(DBGrid1, BillingWindows::dateHeading());
}
