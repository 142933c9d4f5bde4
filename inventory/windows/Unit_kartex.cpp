/*
 * Shows the stock card of one item and decides whether its amounts are visible. showCard() keeps
 * the warehouse and the mode in hidden labels, fills the lines through StockCard::open, shows the
 * window and starts Timer1. When the timer fires, the mode is read back from Label3 and the amount
 * columns are shown, hidden or left as they were. The same window can take one card after another,
 * so column visibility is state that carries over between calls.
 */
#include "Unit_kartex.h"

#include "InventoryWindows.h"
#include "Money.h"
#include "Session.h"
#include "ui/MessageService.h"
#include "windows/helpers/GridHelpers.h"
#include "windows/kit/Controls.h"
#include "windows/kit/PopupPanel.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QString Caption = QStringLiteral("ليست موجودي اقلام");
} // namespace

TForm_kartex::TForm_kartex(QWidget *parent) : KitWindow(QStringLiteral("Form_kartex"), Caption, parent)
{
    auto *layout = new QVBoxLayout(this);
    Label2 = Kit::Hidden<QLabel>(this, QStringLiteral("Label2"));
    Label3 = Kit::Hidden<QLabel>(this, QStringLiteral("Label3"));
    auto *head = new QGridLayout;
    Edit1 = Kit::Edit(this, QStringLiteral("Edit1"), QStringLiteral("کد کالا"));
    Edit2 = Kit::Edit(this, QStringLiteral("Edit2"), QStringLiteral("شرح کالا"));
    Edit1->setReadOnly(true);
    Edit2->setReadOnly(true);
    Label6 = Kit::Label(this, QStringLiteral("Label6"));
    Label9 = Kit::Label(this, QStringLiteral("Label9"));
    Label8 = Kit::Label(this, QStringLiteral("Label8"), QStringLiteral("موجودی اول دوره ریالی"));
    head->addWidget(Kit::Label(this, QStringLiteral("Label4"), QStringLiteral("کالا")), 0, 0);
    head->addWidget(Edit1, 0, 1);
    head->addWidget(Edit2, 0, 2, 1, 3);
    head->addWidget(Kit::Label(this, QStringLiteral("Label5"), QStringLiteral("موجودی اول دوره مقداری")), 1, 0);
    head->addWidget(Label6, 1, 1);
    head->addWidget(Label8, 1, 2);
    head->addWidget(Label9, 1, 3);
    head->setColumnStretch(4, 1);
    layout->addLayout(head);
    DBGrid1 = Kit::ListGrid(this, QStringLiteral("DBGrid1"));
    DBGrid1->setModel(&lines);
    DrawAmountColumns(DBGrid1, QStringLiteral("في خرید یا فروش")); // the grid names its columns by title
    layout->addWidget(DBGrid1, 1);
    BitBtn1 = Kit::Button(this, QStringLiteral("BitBtn1"), QStringLiteral("خروجي جدول در EXcel"));
    layout->addLayout(Kit::ButtonRow({BitBtn1}));
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        if (allowed(BitBtn1))
            exportGrid(DBGrid1, QStringLiteral(" تاريخ :") + GetToday());
    });
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // One firing per start. Starting a pending timer begins the 100 ms anew, so two cards opened
    // in quick succession lead to one firing, which reads the mode of the later card.
    Timer1->setSingleShot(true);
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &TForm_kartex::Timer1Timer);
    Kit::EscapeCloses(this, {DBGrid1, BitBtn1, Edit1, Edit2});
    resize(1000, 560);
}

// Label2 holds the warehouse code, so the registration differs per warehouse.
QString TForm_kartex::registrationVariant() const { return Label2->text(); }

void TForm_kartex::showCard(const Opening &opening)
{
    m_opening = opening;
    Label2->setText(QString::number(opening.warehouse));
    Label3->setText(opening.mode);
    Edit1->setText(QString::number(opening.item));
    Edit2->setText(opening.name);
    Label6->setText(opening.quantity);
    // Text that does not parse as money is shown unchanged; otherwise it is rounded for display
    // only, and a tie goes to the even neighbour.
    const auto value = Money::parse(opening.value);
    Label9->setText(value ? value->roundedHalfEven().toGroupedString() : opening.value);
    // Read before the reload and ShowDeclaredColumns can alter the columns; showValues(values)
    // puts the state back afterwards. Without this a mode that keeps the visibility would have
    // nothing to keep.
    const bool values = valuesShown(); // a per-type card keeps the last visibility
    const bool done = runAction([&] {
        StockCard::open(lines, InventoryWindows::db(),
                        {GetFiscalYear(), opening.warehouse, opening.item, opening.quantity,
                         StockCard::Mode::parse(opening.mode), opening.fromDate, opening.toDate});
    });
    // After a failed load the window is neither shown nor raised and the timer is not started,
    // although the labels and edits already carry the new item.
    if (!done)
        return;
    ShowDeclaredColumns(DBGrid1);
    showValues(values);
    Kit::MoveListTo(DBGrid1, 0);
    AutoSizeGridColumns(DBGrid1);
    show();
    raise();
    Timer1->start();
}

void TForm_kartex::Timer1Timer()
{
    Timer1->stop();
    const auto mode = StockCard::Mode::parse(Label3->text());
    // Keep leaves the state that showCard() restored from the previous card.
    if (mode.values == StockCard::Mode::Columns::Keep)
        return;
    showValues(mode.values == StockCard::Mode::Columns::Show);
}

// The columns are picked by their declared kind, not by name, so a newly declared amount column
// follows along. The opening value and its caption switch together with them.
void TForm_kartex::showValues(bool show)
{
    // the values are the amounts the card declares
    for (const ReportColumns::Column &c : lines.declared().columns())
        if (c.holds == FigureKind::Amount)
            DBGrid1->setColumnHidden(lines.fieldIndex(c.field), !show);
    Label8->setVisible(show);
    Label9->setVisible(show);
}

bool TForm_kartex::valuesShown() const
{
    // One column answers for all, since showValues() switches the amount columns together. This
    // relies on mablaghG staying declared as an amount.
    return !DBGrid1->isColumnHidden(lines.fieldIndex(QStringLiteral("mablaghG")));
}
