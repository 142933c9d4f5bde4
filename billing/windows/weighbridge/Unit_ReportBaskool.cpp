/*
 * Builds the weighbridge ticket list window, turns its filter boxes into one query and hands the
 * result to a grid, a printed report and an export. The three actions share the tickets data set:
 * BitBtn1Click refills it, while BitBtn2Click and BitBtn3Click work on what it or the grid already
 * holds. The operation box's index is the operation number used throughout, so item order matters.
 * The operator box stays empty until fillOperators() is called, and an empty or blank choice means
 * no operator filter.
 */
#include "Unit_ReportBaskool.h"

#include "BillingLookups.h"
#include "windows/BillingWindows.h"
#include "HandOver.h"
#include "Session.h"
#include "weighbridge/TicketReports.h"
#include "weighbridge/Tickets.h"
#include "weighbridge/WeighbridgeTexts.h"
#include "ui/InputRules.h"
#include "ui/MessageService.h"
#include "windows/accounts/DetailCodeField.h"
#include "windows/helpers/GridHelpers.h"
#include "windows/helpers/TextFields.h"
#include "windows/kit/Controls.h"
#include "windows/kit/PopupPanel.h"
#include "windows/report/RunReport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace WeighbridgeText;

// Creates the controls first, then the lookups and the Enter and Escape handling that take
// pointers to them. The edits exist only in m_edits, so edit(n) gives null for a number that the
// defs table has not yet inserted.
TFormReportBaskool::TFormReportBaskool(QWidget *parent)
    : KitWindow(QStringLiteral("FormReportBaskool"), CaptionList, parent)
{
    auto *main = new QVBoxLayout(this);
    main->addWidget(Kit::Label(this, QStringLiteral("LabelTitle"), TitleList));
    auto *grid = new QGridLayout;
    ComboBox1 = Kit::Named(new QComboBox(this), QStringLiteral("ComboBox1"), QStringLiteral("توع عملیات"));
    // The position of each item is its meaning: 0 sale, 1 purchase, 2 weighing, 3 all. The filter,
    // the report heading and operationChanged() use the bare index, so inserting or moving an item
    // changes all three.
    ComboBox1->addItems({SaleName, PurchaseName, WeighingName, AllName});
    ComboBox1->setCurrentIndex(3);
    ComboBox2 = Kit::Named(new QComboBox(this), QStringLiteral("ComboBox2"), QStringLiteral("اپراتور"));
    ComboBox2->setMinimumWidth(160);
    CheckBox1 = Kit::Check(this, QStringLiteral("CheckBox1"), QStringLiteral("تنها این سال مالی"));
    Label3 = Kit::Label(this, QStringLiteral("Label3"), QStringLiteral("تفصیل"));
    Label8 = Kit::Label(this, QStringLiteral("Label8"));
    Label9 = Kit::Label(this, QStringLiteral("Label9"));
    Label10 = Kit::Label(this, QStringLiteral("Label10"));
    struct Def {
        int n;
        const char *caption;
        FieldKind kind;
    };
    // The number is both the key for edit(n) and the suffix of the object name, so entry 4 becomes
    // Edit4 and is read back as edit(4). The kind is applied to the edit right after it is
    // created.
    const Def defs[] = {{1, "راننده", FieldKind::Text},        {2, "خریدار", FieldKind::Text},
                        {3, "کالا", FieldKind::Text},          {4, "از تاریخ", FieldKind::Date},
                        {5, "لغایت", FieldKind::Date},         {6, "پلاک", FieldKind::Text},
                        {7, "دریافتی  از", FieldKind::Amount}, {8, "تا", FieldKind::Amount}};
    for (const Def &d : defs) {
        QLineEdit *e = Kit::Edit(this, QStringLiteral("Edit%1").arg(d.n), QString::fromUtf8(d.caption));
        SetFieldKind(e, d.kind);
        m_edits.insert(d.n, e);
    }
    grid->addWidget(Kit::Label(this, QStringLiteral("Label1"), QStringLiteral("توع عملیات")), 0, 0);
    grid->addWidget(ComboBox1, 0, 1);
    grid->addWidget(Kit::Label(this, QStringLiteral("Label2"), QStringLiteral("اپراتور")), 0, 2);
    grid->addWidget(ComboBox2, 0, 3);
    grid->addWidget(CheckBox1, 0, 4);
    grid->addWidget(Kit::Label(this, QStringLiteral("Label4"), QStringLiteral("راننده")), 1, 0);
    grid->addWidget(edit(1), 1, 1);
    grid->addWidget(Label10, 1, 2);
    grid->addWidget(Label3, 2, 0);
    grid->addWidget(edit(2), 2, 1);
    grid->addWidget(Label9, 2, 2);
    grid->addWidget(Kit::Label(this, QStringLiteral("Label5"), QStringLiteral("کالا")), 3, 0);
    grid->addWidget(edit(3), 3, 1);
    grid->addWidget(Label8, 3, 2);
    grid->addWidget(Kit::Label(this, QStringLiteral("Label6"), QStringLiteral("از تاریخ")), 1, 3);
    grid->addWidget(edit(4), 1, 4);
    grid->addWidget(Kit::Label(this, QStringLiteral("Label7"), QStringLiteral("لغایت")), 1, 5);
    grid->addWidget(edit(5), 1, 6);
    grid->addWidget(Kit::Label(this, QStringLiteral("Label11"), QStringLiteral("پلاک")), 2, 3);
    grid->addWidget(edit(6), 2, 4);
    grid->addWidget(Kit::Label(this, QStringLiteral("Label12"), QStringLiteral("دریافتی  از")), 3, 3);
    grid->addWidget(edit(7), 3, 4);
    grid->addWidget(Kit::Label(this, QStringLiteral("Label13"), QStringLiteral("تا")), 3, 5);
    grid->addWidget(edit(8), 3, 6);
    main->addLayout(grid);
    BitBtn1 = Kit::Button(this, QStringLiteral("BitBtn1"), QStringLiteral("گزارشگیری"));
    BitBtn2 = Kit::Button(this, QStringLiteral("BitBtn2"), QStringLiteral("چاپ"));
    BitBtn3 = Kit::Button(this, QStringLiteral("BitBtn3"), QStringLiteral("ارسال به اکسل"));
    main->addLayout(Kit::ButtonRow({BitBtn1, BitBtn2, BitBtn3}));
    DBGrid1 = Kit::ListGrid(this, QStringLiteral("DBGrid1"));
    DBGrid1->setModel(&tickets);
    main->addWidget(DBGrid1, 1);

    // the columns the list declares, in their order
    connect(&tickets, &DataSet::opened, this, [this] { ShowDeclaredColumns(DBGrid1); });

    // Each lookup ties a code edit to the label that BitBtn2Click later reads as the name. The
    // label numbers run against the edit numbers: edit 1 with Label10, edit 2 with Label9, edit 3
    // with Label8.
    driver =
        new DetailCodeField(edit(1), Label10, DetailLookup::Source::detailsOfSetting(QStringLiteral("drivertafgroup")));
    party = new DetailCodeField(edit(2), Label9, DetailLookup::Source::detailsOfSetting(QStringLiteral("hagighi")));
    product = new DetailCodeField(edit(3), Label8,
                                  DetailLookup::Source::detailsOfSetting(QStringLiteral("mahsooltafsilygroup")));
    // The lookups are made without a parent argument here; giving them the window as parent makes
    // Qt delete them together with it.
    for (DetailCodeField *f : {driver, party, product})
        f->setParent(this);

    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TFormReportBaskool::operationChanged);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormReportBaskool::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormReportBaskool::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormReportBaskool::BitBtn3Click);
    Kit::EnterOrder({ComboBox1, edit(1), edit(2), edit(3), edit(4), edit(5), edit(6), edit(7), edit(8), BitBtn1});
    // A second chain for the operator box, which is not in the first one; it joins the main order
    // at the driver edit.
    Kit::EnterOrder({ComboBox2, edit(1)});
    Kit::EscapeCloses(this, {ComboBox1, ComboBox2, edit(4), edit(5), edit(6), edit(7), edit(8), DBGrid1});
    // The index was set to 3 before the signal was connected, so the party caption has to be
    // brought in line once by hand.
    operationChanged();
    resize(1000, 600);
}

void TFormReportBaskool::activated() { ComboBox1->setFocus(); }

// Renames the party caption to suit the operation: buyer for index 0, seller for index 1, and the
// general word for weighing and all. Only the label changes; the party edit keeps its text and its
// lookup.
void TFormReportBaskool::operationChanged()
{
    const int op = ComboBox1->currentIndex();
    Label3->setText(op == 0 ? QStringLiteral("خریدار") : op == 1 ? QStringLiteral("فروشنده") : QStringLiteral("تفصیل"));
}

void TFormReportBaskool::fillOperators()
{
    runAction([this] {
        // Clearing first lets the method be called again without doubling the names. If reading
        // the users throws, the box is left empty, which BitBtn1Click takes as no operator filter.
        ComboBox2->clear();
        for (const Weighbridge::User &u : Weighbridge::operators(BillingWindows::db()))
            ComboBox2->addItem(u.name, u.code);
        // The blank item carries no data. With five users at indexes 0 to 4 it lands at 5, the
        // count is 6, and index 5 is selected.
        ComboBox2->addItem(QString());
        ComboBox2->setCurrentIndex(ComboBox2->count() - 1);
    });
}

// Copies the boxes into a filter as typed, without trimming or checking the texts here, and
// reloads tickets with it. The grid follows through the model and the opened signal connected in
// the constructor.
void TFormReportBaskool::BitBtn1Click()
{
    Weighbridge::ListFilter f;
    f.operation = ComboBox1->currentIndex();
    f.driver = edit(1)->text();
    f.party = edit(2)->text();
    f.product = edit(3)->text();
    f.from = edit(4)->text();
    f.to = edit(5)->text();
    f.plate = edit(6)->text();
    // The operator code is set only for an item that has both a name and data; otherwise the field
    // keeps the default of ListFilter.
    if (!ComboBox2->currentText().trimmed().isEmpty() && ComboBox2->currentData().isValid())
        f.operatorCode = ComboBox2->currentData().toLongLong();
    f.receivedFrom = edit(7)->text();
    f.receivedTo = edit(8)->text();
    f.thisYearOnly = CheckBox1->isChecked();
    runAction([&] { Weighbridge::openList(tickets, BillingWindows::db(), GetFiscalYear(), f); });
}

// Prints the rows already in tickets and does not query them again. The heading is taken from the
// boxes as they stand at the moment of printing.
void TFormReportBaskool::BitBtn2Click()
{
    Weighbridge::ListHeading h;
    h.operation = ComboBox1->currentIndex();
    // The name label counts only while its code box has text, so a cleared driver, party or
    // product adds no name to the heading. The same test guards the next two.
    if (!edit(1)->text().trimmed().isEmpty())
        h.driverName = Label10->text();
    if (!edit(2)->text().trimmed().isEmpty())
        h.partyName = Label9->text();
    if (!edit(3)->text().trimmed().isEmpty())
        h.productName = Label8->text();
    h.from = edit(4)->text().trimmed();
    h.to = edit(5)->text().trimmed();
    h.operatorName = ComboBox2->currentText();
    runAction([&] {
        const qint64 user = GetUserCode().toLongLong();
        // The heading reaches the report through the user's hand-over row, so it must be written
        // before handOverRow() fills entegal for the same user; in the other order the data set
        // would be filled before this heading was stored.
        HandOver::write(BillingWindows::db(), user, {{QStringLiteral("b21"), Weighbridge::listHeading(h)}});
        DataSet entegal(QStringLiteral("p_entegal"));
        BillingLookups::handOverRow(entegal, BillingWindows::db(), user);
        RunReport(QStringLiteral("baskoolreport.rav"),
                  {{QStringLiteral("CompanyName"), Session().companyName}, {QStringLiteral("Today"), GetToday()}},
                  {{QStringLiteral("p_baskool"), &tickets}, {QStringLiteral("p_entegal"), &entegal}},
                  ReportOutput::preview(), this);
    });
}

// Exports from the grid rather than from the data set, under the shared date heading.
void TFormReportBaskool::BitBtn3Click() { exportGrid(DBGrid1, BillingWindows::dateHeading()); }
