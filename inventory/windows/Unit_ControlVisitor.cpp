/*
 * Collects a salesman, two sets of document types, a sign and three column titles, and sends the
 * resulting table straight to Excel. prepare builds both sets of check boxes for the warehouse,
 * and pairChecks ties them so that a type counts in one column at most. BitBtn1Click packs the
 * choices into a request that fills result, the model behind the hidden DBGrid1, and then exports
 * that grid. Label5 also serves as the test of the salesman: while it is empty, no report is made.
 */
#include "Unit_ControlVisitor.h"

#include "Session.h"
#include "Settings.h"
#include "reports/LineEntryAids.h"
#include "windows/accounts/DetailCodeField.h"
#include "reports/MovementSummaries.h"
#include "reports/StockReportTexts.h"
#include "ui/MessageService.h"
#include "windows/kit/Controls.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

TFormControlVisitor::TFormControlVisitor(QWidget *parent)
    : StockWindow(QStringLiteral("FormControlVisitor"), QStringLiteral("کنترل سه ستونه از ورود و خروج"), parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    auto *grid = new QGridLayout;
    Edit1 = Kit::Edit(this, QStringLiteral("Edit1"), QStringLiteral("ویزیتور"));
    Label5 = Kit::Label(this, QStringLiteral("Label5"));
    Edit2 = Kit::Edit(this, QStringLiteral("Edit2"), QStringLiteral("عنوان ستون 1"));
    Edit3 = Kit::Edit(this, QStringLiteral("Edit3"), QStringLiteral("عنوان ستون 2"));
    Edit4 = Kit::Edit(this, QStringLiteral("Edit4"), QStringLiteral("عنوان ستون 3"));
    Edit2->setText(QStringLiteral("وارده"));
    Edit3->setText(QStringLiteral("صادره"));
    Edit4->setText(QStringLiteral("مانده"));
    grid->addWidget(Kit::Label(this, QStringLiteral("Label2"), QStringLiteral("ویزیتور")), 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(Label5, 0, 2, 1, 3);
    grid->addWidget(Kit::Label(this, QStringLiteral("Label3"), QStringLiteral("عنوان ستونها")), 1, 0);
    grid->addWidget(Edit2, 1, 1);
    grid->addWidget(Edit3, 1, 2);
    grid->addWidget(Edit4, 1, 3);
    grid->setColumnStretch(4, 1);
    layout->addLayout(grid);
    GroupBox1 = Kit::Named(new QGroupBox(QStringLiteral("ستون1"), this), QStringLiteral("GroupBox1"));
    GroupBox2 = Kit::Named(new QGroupBox(QStringLiteral("ستون2"), this), QStringLiteral("GroupBox2"));
    layout->addWidget(GroupBox1);
    layout->addWidget(GroupBox2);
    auto *third = Kit::Named(new QGroupBox(QStringLiteral("ستون 3"), this), QStringLiteral("GroupBox3"));
    auto *thirdRow = new QHBoxLayout(third);
    RadioButton1 = Kit::Radio(third, QStringLiteral("RadioButton1"), QStringLiteral("-"));
    RadioButton2 = Kit::Radio(third, QStringLiteral("RadioButton2"), QStringLiteral("+"));
    RadioButton1->setChecked(true);
    thirdRow->addWidget(RadioButton1);
    thirdRow->addWidget(RadioButton2);
    thirdRow->addStretch(1);
    layout->addWidget(third);
    BitBtn1 = Kit::Button(this, QStringLiteral("BitBtn1"), QStringLiteral("گزارشگیری"));
    layout->addLayout(Kit::ButtonRow({BitBtn1}));
    DBGrid1 = rowsGrid(QStringLiteral("DBGrid1"), &result);
    // The grid stays hidden because it is needed only as the view that exportGrid reads.
    DBGrid1->hide();
    layout->addStretch(1);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormControlVisitor::BitBtn1Click);
    Kit::EnterOrder({Edit1, Edit2, Edit3, Edit4, BitBtn1});
    Kit::EscapeCloses(this, {Edit2, Edit3, Edit4, BitBtn1});
    // The salesman: a staff member or a person (setting.personal and setting.hagighi).
    const Settings &settings = Settings::current();
    // The two settings are joined by a comma into one list of groups: "3" and "5" would be parsed
    // as "3,5".
    salesman = new DetailCodeField(
        Edit1, Label5,
        DetailLookup::Source::details(LineEntry::parseGroups(
            settings.text(QStringLiteral("personal")) + QLatin1Char(',') + settings.text(QStringLiteral("hagighi")))));
    // textEdited fires for the user's typing but not for setText. Clearing the name at once keeps
    // the name of an earlier code from passing the check in BitBtn1Click.
    connect(Edit1, &QLineEdit::textEdited, Label5, &QLabel::clear);
}

void TFormControlVisitor::activated()
{
    const Settings &settings = Settings::current();
    // The settings are read again at each activation, so changed groups take effect without making
    // the window anew.
    salesman->setSource(DetailLookup::Source::details(LineEntry::parseGroups(
        settings.text(QStringLiteral("personal")) + QLatin1Char(',') + settings.text(QStringLiteral("hagighi")))));
    // This runs at each activation, so returning from another window also empties the salesman,
    // while the ticks last until the next prepare.
    Edit1->clear();
    Label5->clear();
    Edit1->setFocus();
    // The base call runs prepare after an opening; without it the type boxes would not be built.
    StockWindow::activated();
}

void TFormControlVisitor::prepare()
{
    // Both calls pass the same empty condition, so they list the same types in the same code
    // order. pairChecks matches the boxes by index and depends on this.
    first = typeChecks(GroupBox1, QStringLiteral("chgr1_"), QString(), 4);
    second = typeChecks(GroupBox2, QStringLiteral("chgr2_"), QString(), 4);
    pairChecks();
}

void TFormControlVisitor::pairChecks()
{
    // The boxes are new at each prepare, and the connections of the old ones went with them, so
    // handlers do not pile up.
    for (int i = 0; i < first.size() && i < second.size(); ++i) {
        QCheckBox *a = first.at(i), *b = second.at(i);
        // Ticking type 12 in the first column unticks and disables type 12 in the second;
        // unticking it enables the other again. The handlers do not loop, because an untick only
        // enables the partner.
        connect(a, &QCheckBox::toggled, b, [b](bool on) {
            if (on)
                b->setChecked(false);
            b->setEnabled(!on);
        });
        connect(b, &QCheckBox::toggled, a, [a](bool on) {
            if (on)
                a->setChecked(false);
            a->setEnabled(!on);
        });
    }
}

void TFormControlVisitor::BitBtn1Click()
{
    if (Label5->text().isEmpty()) {
        ShowMessage(StockReportText::SalesmanNotValid);
        return;
    }
    if (!allowed(BitBtn1))
        return;
    // The export depends on the result of runAction, so a build that failed does not send a
    // half-made or earlier table to Excel.
    const bool built = runAction([this] {
        MovementSummary::ControlRequest r;
        r.year = GetFiscalYear();
        r.warehouse = warehouse();
        r.salesman = Edit1->text();
        r.first = ticked(first);
        r.second = ticked(second);
        r.add = RadioButton2->isChecked();
        r.title1 = Edit2->text();
        r.title2 = Edit3->text();
        r.title3 = Edit4->text();
        MovementSummary::salesmanControl(result, db(), r);
    });
    if (built)
        exportGrid(DBGrid1, QStringLiteral(" تاريخ :") + GetToday());
}
