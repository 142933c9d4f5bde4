/*
 * Collects from/to filters, optional-column choices and a sort order in one window, and runs them
 * as a single SalesReport::Request into the row model of a second window, which shows the rows in
 * a grid and exports them. The filter window loads the fiscal year's note columns into m_notes
 * when activated, and report() hands that same m_notes to the run, so the note fields on screen
 * and the columns queried agree. Widgets and request fields are matched by array index, so the
 * tables in the constructor and in request() must keep one order.
 */
#include "Unit_FactorReport.h"

#include "Session.h"
#include "windows/helpers/GridHelpers.h"
#include "windows/helpers/TextFields.h"
#include "invoices/InvoiceTexts.h"
#include "ui/MessageService.h"
#include "windows/BillingWindows.h"
#include "windows/FormRegistry.h"
#include "windows/kit/Controls.h"
#include "windows/kit/PopupPanel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace InvoiceText;

TFormlistFactorReport::TFormlistFactorReport(QWidget *parent)
    : KitWindow(QStringLiteral("FormlistFactorReport"), CaptionReportList, parent)
{
    auto *layout = new QVBoxLayout(this);
    DBGrid1 = Kit::ListGrid(this, QStringLiteral("DBGrid1"));
    // setModel() takes no ownership; the grid points at the member that qq() also hands out, so
    // report() fills the very rows shown here.
    DBGrid1->setModel(&m_qq);
    DrawAmountColumns(DBGrid1, QStringLiteral("mand,فی,فی*تعداد,تخفیف,مالیات,مبلغ کل,"));
    layout->addWidget(DBGrid1, 1);
    Button1 = Kit::Button(this, QStringLiteral("Button1"), BtnExcel);
    layout->addLayout(Kit::ButtonRow({}, {Button1}));
    connect(Button1, &QPushButton::clicked, this, [this] { exportToExcel(); });
    Kit::EscapeCloses(this, {DBGrid1, Button1});
    resize(1000, 600);
}

// Widths are fitted on activation rather than in the constructor, because the rows arrive only
// when a report is run, after the window is built.
void TFormlistFactorReport::activated() { AutoSizeGridColumns(DBGrid1); }

QString TFormlistFactorReport::exportToExcel()
{
    // The right to export hangs on Button1, also when the method is called directly; a refusal
    // gives an empty string instead of a file name.
    if (!allowed(Button1))
        return {};
    return exportGrid(DBGrid1, BillingWindows::dateHeading());
}

TFormFactorReportTalfighi::TFormFactorReportTalfighi(QWidget *parent)
    : KitWindow(QStringLiteral("FormFactorReportTalfighi"), CaptionReport, parent)
{
    auto *layout = new QVBoxLayout(this);
    QLabel *title = Kit::Title(this, QStringLiteral("Label1"), TitleReport);
    layout->addWidget(title);
    // Row i of this table sets up Edit[2i], Edit[2i+1] and CheckBox[i]. The alwaysOn rows (0, 1, 2
    // and 4) are exactly those whose check box request() does not read, so changing that flag
    // means changing request() too.
    const struct {
        const QString &caption;
        FieldKind kind;
        bool alwaysOn;
        bool byDefault;
    } rows[] = {{ColNumber, FieldKind::Number, true, true},   {ColDate, FieldKind::Date, true, true},
                {ColItemCode, FieldKind::Number, true, true}, {RowBuyer, FieldKind::Number, false, true},
                {ColQuantity, FieldKind::Amount, true, true}, {ColPrice, FieldKind::Amount, false, true},
                {ColAmount, FieldKind::Amount, false, false}, {ColDiscount, FieldKind::Amount, false, false},
                {ColTax, FieldKind::Amount, false, false},    {ColTotal, FieldKind::Amount, false, true}};
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("از"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("تا"), this), 0, 2);
    for (int i = 0; i < 10; ++i) {
        grid->addWidget(new QLabel(rows[i].caption, this), i + 1, 0);
        for (int k = 0; k < 2; ++k) {
            // Object names count from 1 while the array counts from 0: row 3 with k = 1 is stored
            // in Edit[7] and named "Edit8".
            QLineEdit *e = Kit::Edit(this, QStringLiteral("Edit%1").arg(2 * i + k + 1), rows[i].caption);
            SetFieldKind(e, rows[i].kind, rows[i].kind == FieldKind::Number ? 14 : 0);
            Edit[2 * i + k] = e;
            grid->addWidget(e, i + 1, k + 1);
        }
        CheckBox[i] = Kit::Check(this, QStringLiteral("CheckBox%1").arg(i + 1), rows[i].caption);
        CheckBox[i]->setChecked(rows[i].byDefault);
        CheckBox[i]->setEnabled(!rows[i].alwaysOn);
        grid->addWidget(CheckBox[i], i + 1, 3);
    }
    layout->addLayout(grid);
    GroupBox2 = Kit::Named(new QGroupBox(this), QStringLiteral("GroupBox2"));
    auto *notes = new QGridLayout(GroupBox2);
    // The six note rows are built without captions; setNotes() later names and shows those the
    // fiscal year uses.
    for (int i = 0; i < 6; ++i) {
        l[i] = Kit::Label(GroupBox2, QStringLiteral("l%1").arg(i + 1));
        E[i] = Kit::Edit(GroupBox2, QStringLiteral("E%1").arg(i + 1));
        e1[i] = Kit::Edit(GroupBox2, QStringLiteral("e1%1").arg(i + 1));
        sh[i] = Kit::Label(GroupBox2, QStringLiteral("sh%1").arg(i + 1));
        C[i] = Kit::Check(GroupBox2, QStringLiteral("C%1").arg(i + 1), QStringLiteral("نمایش"));
        notes->addWidget(l[i], i, 0);
        notes->addWidget(E[i], i, 1);
        notes->addWidget(e1[i], i, 2);
        notes->addWidget(sh[i], i, 3);
        notes->addWidget(C[i], i, 4);
    }
    layout->addWidget(GroupBox2);
    Kit::OptionGroup order = Kit::Radios(this, QStringLiteral("GroupBox3"), QStringLiteral("مرتب سازی"),
                                         {{QStringLiteral("RadioButton1"), ColNumber},
                                          {QStringLiteral("RadioButton2"), ColDate},
                                          {QStringLiteral("RadioButton3"), ColItemCode},
                                          {QStringLiteral("RadioButton4"), ColBuyer}});
    // request() casts this index straight to SalesReport::Order, so the radios must be listed in
    // the order of that enum's values.
    for (int i = 0; i < 4; ++i)
        RadioButton[i] = static_cast<QRadioButton *>(order.buttons.at(i));
    layout->addWidget(order.box);
    BitBtn1 = Kit::Button(this, QStringLiteral("BitBtn1"), BtnReport);
    layout->addLayout(Kit::ButtonRow({}, {BitBtn1}));
    layout->addStretch(1);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { report(); });
    // Enter walks the from/to fields, then the note fields, and ends on the report button; check
    // boxes and radios are not part of the walk.
    QList<QWidget *> enter;
    for (QLineEdit *e : Edit)
        enter << e;
    for (int i = 0; i < 6; ++i)
        enter << E[i] << e1[i];
    enter << BitBtn1;
    Kit::EnterOrder(enter);
    Kit::EscapeCloses(this, enter);
    resize(620, 720);
}

void TFormFactorReportTalfighi::activated()
{
    setNotes();
    Edit[0]->setFocus();
}

// Fits the note rows to the current fiscal year. If the load fails, the assignment is never
// reached and the rows are drawn from the m_notes of the previous load.
void TFormFactorReportTalfighi::setNotes()
{
    runAction([this] { m_notes = InvoiceNotes::load(BillingWindows::db(), GetFiscalYear()); });
    bool any = false;
    for (int i = 0; i < 6; ++i) {
        // Each row is hidden and emptied before its column is looked at, because request() reads
        // the text of hidden rows too: a filter left in a column no longer used would otherwise
        // still be sent. Typed note filters therefore do not outlast an activation.
        for (QWidget *w : {static_cast<QWidget *>(l[i]), static_cast<QWidget *>(E[i]), static_cast<QWidget *>(e1[i]),
                           static_cast<QWidget *>(sh[i]), static_cast<QWidget *>(C[i])})
            w->hide();
        E[i]->clear();
        e1[i]->clear();
        const InvoiceNotes::Column &c = m_notes[i];
        if (!c.used())
            continue;
        any = true;
        l[i]->setText(c.label.trimmed());
        E[i]->setAccessibleName(c.label.trimmed());
        for (QWidget *w : {static_cast<QWidget *>(l[i]), static_cast<QWidget *>(E[i]), static_cast<QWidget *>(sh[i]),
                           static_cast<QWidget *>(C[i])})
            w->show();
        const QString kind = c.kind.trimmed();
        E[i]->setToolTip(kind);
        // Kinds beginning with T, N or D get the second field and so can be filtered from one
        // value to another; other kinds keep the single field. The test is case-sensitive, so "N"
        // shows e1 and "n" does not.
        if (kind.startsWith(QLatin1Char('T')) || kind.startsWith(QLatin1Char('N')) || kind.startsWith(QLatin1Char('D')))
            e1[i]->show();
        // setNotes() runs again at later activations, so the property records that this field
        // already has its date filter and keeps a second one from being installed.
        if (kind.startsWith(QLatin1Char('D')) && !E[i]->property("dateKeys").toBool()) {
            DateFieldFilter::install(E[i]);
            E[i]->setProperty("dateKeys", true);
        }
    }
    GroupBox2->setVisible(any);
}

SalesReport::Request TFormFactorReportTalfighi::request() const
{
    SalesReport::Request r;
    // Same order as the rows in the constructor: for i = 5, Edit[10] and Edit[11] go to unitPrice,
    // the price row.
    SalesReport::Range *ranges[] = {&r.number,    &r.date,   &r.code,     &r.buyer, &r.quantity,
                                    &r.unitPrice, &r.amount, &r.discount, &r.tax,   &r.total};
    for (int i = 0; i < 10; ++i)
        *ranges[i] = {Edit[2 * i]->text(), Edit[2 * i + 1]->text()};
    r.buyerColumns = CheckBox[3]->isChecked();
    r.unitPriceColumn = CheckBox[5]->isChecked();
    r.amountColumn = CheckBox[6]->isChecked();
    r.discountColumn = CheckBox[7]->isChecked();
    r.taxColumn = CheckBox[8]->isChecked();
    r.totalColumn = CheckBox[9]->isChecked();
    // isHidden() reports whether the field itself was hidden, while isVisible() would also be
    // false whenever the window is not on screen. A hidden second field sends an empty upper
    // value.
    for (int i = 0; i < 6; ++i)
        r.notes[i] = {E[i]->text(), !e1[i]->isHidden() ? e1[i]->text() : QString(), C[i]->isChecked()};
    for (int i = 0; i < 4; ++i)
        if (RadioButton[i]->isChecked())
            r.order = static_cast<SalesReport::Order>(i);
    return r;
}

// Returns true only when the report ran and the result window was brought up; a refusal, a missing
// result window or a failed run gives false.
bool TFormFactorReportTalfighi::report()
{
    if (!allowed(BitBtn1))
        return false;
    auto *list = FormRegistry::get<TFormlistFactorReport>(QStringLiteral("FormlistFactorReport"));
    if (!list)
        return false;
    const SalesReport::Request r = request();
    // The rows are filled before the window is shown, so a failed run does not bring the result
    // window forward.
    if (!runAction([&] { SalesReport::run(list->qq(), BillingWindows::db(), GetFiscalYear(), r, m_notes); }))
        return false;
    list->showMaximized();
    // The result window may already be open behind others, so it is raised and activated as well
    // as shown.
    list->raise();
    list->activateWindow();
    return true;
}
