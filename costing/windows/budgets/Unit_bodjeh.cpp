/*
 * Shows and edits the approved wage and overhead amounts of one cost centre, or shows that
 * centre's booked amounts for one calendar month. The mode lives in two hidden labels that setUp
 * writes, so setUp has to run before the window is shown. Choosing a centre sets m_centre and
 * m_type, and both grids and the totals are then read for that pair. In budget mode an edited cell
 * goes to CentreBudgets::setApproved at once, and the totals are read again. An edit that is
 * refused or fails causes a full reload, so the grid returns to what is stored.
 */
#include "Unit_bodjeh.h"

#include "BudgetGrid.h"
#include "budgets/BudgetDataModule.h"
#include "budgets/BudgetTexts.h"
#include "budgets/CentreBudgets.h"
#include "budgets/Lookups.h"
#include "Session.h"
#include "db/Database.h"
#include "Unit_bank_hesabdari.h"
#include "ui/MessageService.h"
#include "windows/kit/Controls.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace BudgetText;

namespace {
// These positions must follow the column order given to amountGrid, since fill and amountEdited
// address cells by them.
enum { ColCode, ColName, ColAmount };

QTableWidget *amountGrid(QWidget *parent, const QString &name)
{
    return BudgetGrid::Make(parent, name,
                            {{QStringLiteral("code"), AccountNo, false, false, FigureKind::Number},
                             {QStringLiteral("moein"), AccountName},
                             {QStringLiteral("bodjeh"), BudgetAmount, true, true}});
}

// Rebuilds the grid from scratch: one row per line, with the texts in column order. Only the
// amount column can stay editable, and only when readOnly is false; code and name are locked
// because amountEdited reads the code cell to know which account to store.
void fill(QTableWidget *grid, const QList<CentreBudgets::Line> &lines, bool readOnly)
{
    // Setting an item emits cellChanged, which is wired to amountEdited. Without this block,
    // loading a centre would be treated as a series of user edits and written back.
    const QSignalBlocker block(grid);
    grid->setRowCount(lines.size());
    for (int r = 0; r < lines.size(); ++r) {
        const CentreBudgets::Line &l = lines.at(r);
        // A line without an amount shows an empty cell, which keeps it distinct from a line whose
        // amount is zero.
        const QStringList texts{l.code, l.name, l.amount ? l.amount->toGroupedString() : QString()};
        for (int c = 0; c < texts.size(); ++c) {
            auto *item = new QTableWidgetItem(texts.at(c));
            if (readOnly || c != ColAmount)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            grid->setItem(r, c, item);
        }
    }
}
} // namespace

TForm_bodjeh::TForm_bodjeh(QWidget *parent) : KitWindow(QStringLiteral("Form_bodjeh"), CentreBudgetTitle, parent)
{
    QVBoxLayout *layout = Kit::HeadedLayout(this, &Label1, CentreBudgetTitle, QStringLiteral("Label1"));
    // Label10 and Label11 are never seen; they carry the mode and the month between setUp and the
    // later reads. The "0" set here makes a new window start in budget mode.
    Label10 = Kit::Hidden<QLabel>(this, QStringLiteral("Label10"));
    Label10->setText(QStringLiteral("0"));
    Label11 = Kit::Hidden<QLabel>(this, QStringLiteral("Label11"));
    auto *top = new QHBoxLayout;
    ComboBox1 = Kit::Named(new QComboBox(this), QStringLiteral("ComboBox1"), CentreName);
    Label2 = Kit::Label(this, QStringLiteral("Label2"));
    top->addWidget(Kit::Label(this, QStringLiteral("Label3"), CentreName));
    top->addWidget(ComboBox1, 1);
    top->addWidget(Label2);
    layout->addLayout(top);
    PageControl1 = Kit::Named(new QTabWidget(this), QStringLiteral("PageControl1"));
    dastmozd = amountGrid(this, QStringLiteral("dastmozd"));
    sarbar = amountGrid(this, QStringLiteral("sarbar"));
    PageControl1->addTab(dastmozd, TabWages);
    PageControl1->addTab(sarbar, TabOverhead);
    layout->addWidget(PageControl1, 1);
    // Each total right beside its caption: a figure is left-to-right text,
    // and a cell wider than it would set it against the next caption.
    auto *totals = new QHBoxLayout;
    sum_dastmozd = Kit::Label(this, QStringLiteral("sum_dastmozd"));
    sum_sarbar = Kit::Label(this, QStringLiteral("sum_sarbar"));
    sum_kol = Kit::Label(this, QStringLiteral("sum_kol"));
    const std::pair<QLabel *, QLabel *> pairs[] = {
        {Kit::Label(this, QStringLiteral("Label4"), TotalWages), sum_dastmozd},
        {Kit::Label(this, QStringLiteral("Label5"), TotalOverhead), sum_sarbar},
        {Kit::Label(this, QStringLiteral("Label6"), TotalAll), sum_kol}};
    for (const auto &[caption, figure] : pairs) {
        // The layout is empty only before the first pair, so the gap falls between pairs and not
        // before the first one.
        if (totals->count() > 0)
            totals->addSpacing(32);
        totals->addWidget(caption);
        totals->addWidget(figure);
    }
    totals->addStretch(1);
    layout->addLayout(totals);
    BitBtn1 = Kit::Button(this, QStringLiteral("BitBtn1"), Export);
    layout->addLayout(Kit::ButtonRow({BitBtn1}));

    // QComboBox::activated fires only for a choice made by the user. Code that changes the
    // selection itself has to call ComboBox1Change, as loadCentres does.
    connect(ComboBox1, &QComboBox::activated, this, [this] { runAction([this] { ComboBox1Change(); }); });
    // Both grids share one handler. The grid is captured by value so that amountEdited knows which
    // of the two to read and correct.
    for (QTableWidget *grid : {dastmozd, sarbar})
        connect(grid, &QTableWidget::cellChanged, this,
                [this, grid](int row, int column) { amountEdited(grid, row, column); });
    // Exports only the grid on the visible tab.
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        if (allowed(BitBtn1))
            exportGrid(PageControl1->currentWidget() == dastmozd ? dastmozd : sarbar, DateText + Session().todayDate);
    });
    Kit::DeclareKeys(this, {.escapeCloses = {ComboBox1, dastmozd, sarbar, BitBtn1}});
    resize(760, 560);
}

// Writes the mode first and loads the centres last, because loading ends in ComboBox1Change, which
// already chooses its queries by the mode.
void TForm_bodjeh::setUp(bool month, const QString &title, int calendarMonth)
{
    Label10->setText(month ? QStringLiteral("1") : QStringLiteral("0"));
    // The month is padded to two digits, so 3 is kept as "03"; toInt() later turns it back into 3.
    // Budget mode leaves the label empty.
    Label11->setText(month ? QStringLiteral("%1").arg(calendarMonth, 2, 10, QLatin1Char('0')) : QString());
    Label1->setText(title);
    setWindowTitle(title);
    runAction([this] {
        if (Tbank_sanati *m = bank_sanati())
            BudgetDataModule::openApproved(*m, bank()->connection(), GetFiscalYear());
        loadCentres();
    });
}

void TForm_bodjeh::openForBudget()
{
    setUp(false, CentreBudgetTitle, 0);
    execModal();
}

void TForm_bodjeh::openForMonth(const QString &monthName, int calendarMonth)
{
    setUp(true, CentreMonthTitle + monthName, calendarMonth);
    execModal();
}

bool TForm_bodjeh::monthMode() const { return Label10->text() == QStringLiteral("1"); }

void TForm_bodjeh::activated()
{
    runAction([this] { loadCentres(); });
}

// Reads the centres of the fiscal year again and tries to keep the user's choice. It runs from
// setUp and again at activation, so the selection must survive a refill.
void TForm_bodjeh::loadCentres()
{
    const QString shown = ComboBox1->currentData().toString();
    {
        // Clearing and filling the box changes its current index several times. The signals are
        // held back, and ComboBox1Change is called once after the final index is set.
        const QSignalBlocker block(ComboBox1);
        ComboBox1->clear();
        for (const BudgetLookups::Centre &c : BudgetLookups::centres(bank()->connection(), GetFiscalYear()))
            ComboBox1->addItem(c.name, c.code);
        // The old choice is found by code, not by position, as the list may have changed. If
        // centre "12" is gone, findData gives -1 and the first centre is taken; an empty list ends
        // with no selection.
        const int again = ComboBox1->findData(shown);
        ComboBox1->setCurrentIndex(again >= 0 ? again : (ComboBox1->count() > 0 ? 0 : -1));
    }
    ComboBox1Change();
}

// Makes the selected centre the current one and refreshes everything that depends on it. m_centre
// and m_type must be set before the grids and totals are read, since showTotals uses the same two
// fields.
void TForm_bodjeh::ComboBox1Change()
{
    const QSqlDatabase db = bank()->connection();
    const QString year = GetFiscalYear();
    m_centre = ComboBox1->currentData().toString();
    Label2->setText(m_centre);
    // With no centre selected the code is empty, so the type is set to 0 without a lookup.
    m_type = m_centre.isEmpty() ? 0 : CentreBudgets::centreType(db, year, m_centre);
    using CentreBudgets::Kind;
    if (monthMode()) {
        const int month = Label11->text().toInt();
        // Booked amounts are loaded locked; amountEdited also returns early in month mode.
        fill(dastmozd, CentreBudgets::monthLines(db, year, m_centre, m_type, Kind::Wages, month), true);
        fill(sarbar, CentreBudgets::monthLines(db, year, m_centre, m_type, Kind::Overhead, month), true);
    } else {
        fill(dastmozd, CentreBudgets::budgetLines(db, year, m_centre, m_type, Kind::Wages), false);
        fill(sarbar, CentreBudgets::budgetLines(db, year, m_centre, m_type, Kind::Overhead), false);
    }
    showTotals();
}

// Totals come from their own query and not from adding up the cells, so they must be refreshed
// after each stored edit as well as after each change of centre.
void TForm_bodjeh::showTotals()
{
    const QSqlDatabase db = bank()->connection();
    const CentreBudgets::Totals t = monthMode()
        ? CentreBudgets::monthTotals(db, GetFiscalYear(), m_centre, m_type, Label11->text().toInt())
        : CentreBudgets::budgetTotals(db, GetFiscalYear(), m_centre, m_type);
    sum_dastmozd->setText(t.wages.toGroupedString());
    sum_sarbar->setText(t.overhead.toGroupedString());
    sum_kol->setText(t.all.toGroupedString());
}

// Stores one edited amount for the current centre. The account comes from the code cell of the
// same row, and the typed text is passed on unparsed; setApproved returns the resulting amount, or
// nothing, and that is what the cell then shows.
void TForm_bodjeh::amountEdited(QTableWidget *grid, int row, int column)
{
    if (column != ColAmount || monthMode() || m_centre.isEmpty())
        return;
    const QString account = BudgetGrid::Text(grid, row, ColCode);
    const QString text = BudgetGrid::Text(grid, row, ColAmount);
    // Stays false both when the right is missing and when the action fails, so one test below
    // covers the two cases.
    bool stored = false;
    if (allowed(QStringLiteral("sarbarBeforePost"), BeforePostCaption))
        stored = runAction([&] {
            const std::optional<Money> amount =
                CentreBudgets::setApproved(bank()->connection(), GetFiscalYear(), account, m_centre, text);
            if (Tbank_sanati *m = bank_sanati())
                BudgetDataModule::openApproved(*m, bank()->connection(), GetFiscalYear());
            BudgetGrid::SetText(grid, row, ColAmount, amount ? amount->toGroupedString() : QString());
            showTotals();
        });
    // The reload is queued because it replaces the grid's items, among them the one whose change
    // is still being signalled. It runs once control is back in the event loop.
    if (!stored) // a refused or failed edit shows the stored amount again
        QMetaObject::invokeMethod(
            this, [this] { runAction([this] { ComboBox1Change(); }); }, Qt::QueuedConnection);
}
