/*
 * Sets a cost centre's budgeted wages and overheads against the actual ones over a run of months.
 * Opening stores the title and period in labels, fills the centre list and computes the first
 * centre; choosing another centre computes again from the same labels. One computation feeds the
 * two grids, the six totals and a combined list for printing. Closing empties the lists, so each
 * opening has to load them again.
 */
#include "Unit_mogayeseh_bodjeh.h"

#include "HandOver.h"
#include "Session.h"
#include "Unit_bank_hesabdari.h"
#include "reports/BudgetComparison.h"
#include "reports/CostReportTexts.h"
#include "ui/MessageService.h"
#include "windows/helpers/GridHelpers.h"
#include "windows/kit/Controls.h"
#include "windows/kit/PopupPanel.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace CostReportText;

namespace {
// the amounts the comparison declares, painted in both grids
QString amountFields()
{
    // Each name is followed by a comma, the last one too: two amount fields a and b give "a,b,".
    // Taking them from the declared columns keeps the painting in step when a column is added.
    QString fields;
    for (const ReportColumns::Column &c : BudgetComparison::columns())
        if (c.holds == FigureKind::Amount)
            fields += c.field + QLatin1Char(',');
    return fields;
}
} // namespace

// The caption is left empty because setUp() supplies it. The controls are built once here, and the
// figures come only with a centre.
TForm_mogayeseh_bodjeh::TForm_mogayeseh_bodjeh(QWidget *parent)
    : KitWindow(QStringLiteral("Form_mogayeseh_bodjeh"), QString(), parent)
{
    auto *layout = new QVBoxLayout(this);
    Label1 = Kit::Label(this, QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    QFont big = Label1->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.2);
    Label1->setFont(big);
    layout->addWidget(Label1);

    auto *centreRow = new QHBoxLayout;
    ComboBox1 = Kit::Named(new QComboBox(this), QStringLiteral("ComboBox1"), CentreLabel);
    ComboBox1->setEditable(false); // pick-only: a typed name never stands for a centre
    ComboBox1->setMinimumWidth(220);
    Label2 = Kit::Label(this, QStringLiteral("Label2"));
    centreRow->addWidget(Kit::Label(this, QStringLiteral("Label3"), CentreLabel));
    centreRow->addWidget(ComboBox1);
    centreRow->addWidget(Label2);
    centreRow->addStretch(1);
    layout->addLayout(centreRow);
    // These two hidden labels carry the period from setUp() to every later computation, as text
    // that is read back with toInt().
    tedad = Kit::Hidden<QLabel>(this, QStringLiteral("tedad"));
    month_ = Kit::Hidden<QLabel>(this, QStringLiteral("month_"));

    PageControl1 = Kit::Named(new QTabWidget(this), QStringLiteral("PageControl1"));
    DBGrid1 = Kit::ListGrid(this, QStringLiteral("DBGrid1"));
    DBGrid3 = Kit::ListGrid(this, QStringLiteral("DBGrid3"));
    // The lists are members of the window and a view does not own its model, so refilling a list
    // updates its grid without setting the model again.
    DBGrid1->setModel(&dastmozd);
    DBGrid3->setModel(&sarbar);
    DrawAmountColumns(DBGrid1, amountFields());
    DrawAmountColumns(DBGrid3, amountFields());
    PageControl1->addTab(DBGrid1, WagesTab);
    PageControl1->addTab(DBGrid3, OverheadTab);
    layout->addWidget(PageControl1, 1);

    // The totals: budget and actual over wages, overheads and both.
    auto *totals = new QGridLayout;
    auto caption = [this](const char *name, const QString &text) {
        return Kit::Label(this, QLatin1String(name), text);
    };
    auto amount = [this](const char *name) {
        QLabel *l = Kit::Label(this, QLatin1String(name));
        l->setMinimumWidth(130);
        l->setFrameShape(QFrame::StyledPanel);
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        return l;
    };
    totals->addWidget(caption("Label4", Budget), 0, 1);
    totals->addWidget(caption("Label5", Actual), 0, 2);
    totals->addWidget(caption("Label6", Wages), 1, 0);
    totals->addWidget(caption("Label10", Overhead), 2, 0);
    totals->addWidget(caption("Label11", Total), 3, 0);
    // The numbers do not follow the rows. Reading down, the budget column is Label9, Label8,
    // Label7 and the actual column Label12, Label13, Label14, each for wages, overheads and total.
    Label9 = amount("Label9");
    Label8 = amount("Label8");
    Label7 = amount("Label7");
    Label12 = amount("Label12");
    Label13 = amount("Label13");
    Label14 = amount("Label14");
    totals->addWidget(Label9, 1, 1);
    totals->addWidget(Label8, 2, 1);
    totals->addWidget(Label7, 3, 1);
    totals->addWidget(Label12, 1, 2);
    totals->addWidget(Label13, 2, 2);
    totals->addWidget(Label14, 3, 2);
    auto *bottom = new QHBoxLayout;
    bottom->addLayout(totals);
    bottom->addStretch(1);
    BitBtn1 = Kit::Button(this, QStringLiteral("BitBtn1"), Print);
    Button1 = Kit::Button(this, QStringLiteral("Button1"), GridToExcel);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(BitBtn1);
    buttons->addWidget(Button1);
    buttons->addStretch(1);
    bottom->addLayout(buttons);
    layout->addLayout(bottom);

    // activated comes only from a choice by the user, not from setCurrentIndex(), which is why
    // loadCentres() calls ComboBox1Change() itself.
    connect(ComboBox1, &QComboBox::activated, this, [this] { runAction([this] { ComboBox1Change(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    closeLists(); // the lists start closed
    resize(900, 620);
}

void TForm_mogayeseh_bodjeh::setUp(const QString &title, int count, int firstCode)
{
    Label1->setText(title);
    setWindowTitle(title);
    // The period must be stored before loadCentres(), which computes the first centre at once from
    // these two labels.
    tedad->setText(QString::number(count));
    month_->setText(QString::number(firstCode));
    loadCentres();
}

// The window is shown only when the set-up succeeded; otherwise it does not open at all.
void TForm_mogayeseh_bodjeh::openFor(const QString &title, int count, int firstCode)
{
    // The centres and the first one's comparison are loaded as the window
    // opens; coming back to it (from the print preview) keeps the centre
    // chosen.
    if (runAction([&] { setUp(title, count, firstCode); }))
        execModal();
}

void TForm_mogayeseh_bodjeh::loadCentres()
{
    if (!bank())
        return;
    // Clearing and refilling would send index signals for half-built lists; they are held back and
    // the one computation is called at the end.
    const QSignalBlocker block(ComboBox1);
    ComboBox1->clear();
    // The code travels as the item's data, so two centres with the same name still stay apart.
    for (const BudgetComparison::Centre &c : BudgetComparison::centres(bank()->connection(), GetFiscalYear()))
        ComboBox1->addItem(c.name, c.code);
    // With no centres the index is -1, the current code is then empty, and ComboBox1Change()
    // empties the lists instead of computing.
    ComboBox1->setCurrentIndex(ComboBox1->count() > 0 ? 0 : -1);
    ComboBox1Change();
}

void TForm_mogayeseh_bodjeh::ComboBox1Change()
{
    const QString centre = ComboBox1->currentData().toString();
    Label2->setText(centre);
    if (centre.isEmpty() || !bank()) {
        closeLists();
        return;
    }
    // Here the first month comes before the count, the reverse of setUp(). Month 4 with a count of
    // 3 is passed as 4, 3.
    const BudgetComparison::Result r = BudgetComparison::compute(bank()->connection(), GetFiscalYear(), centre,
                                                                 month_->text().toInt(), tedad->text().toInt());
    BudgetComparison::fillRows(dastmozd, r.wages());
    BudgetComparison::fillRows(sarbar, r.overhead());
    // No grid shows qq. It is filled along with the others so that printing needs no second
    // computation.
    BudgetComparison::fillRows(qq, r.both());
    const BudgetComparison::Totals &t = r.totals;
    Label9->setText(t.wagesBudget.toGroupedString());
    Label8->setText(t.overheadBudget.toGroupedString());
    Label7->setText(t.allBudget.toGroupedString());
    Label12->setText(t.wagesActual.toGroupedString());
    Label13->setText(t.overheadActual.toGroupedString());
    Label14->setText(t.allActual.toGroupedString());
    // Done after every fill, when the new rows are already in the models.
    for (QTableView *grid : {DBGrid1, DBGrid3}) {
        ShowDeclaredColumns(grid);
        AutoSizeGridColumns(grid);
    }
}

// Returns true only when the report itself reports success; a refused permission or a failed
// action leaves it false.
bool TForm_mogayeseh_bodjeh::BitBtn1Click()
{
    if (!allowed(BitBtn1))
        return false;
    bool done = false;
    runAction([&] {
        const QSqlDatabase db = bank()->connection();
        const qint64 user = GetUserCode().toLongLong();
        // The headings are written under the user's code and read back under the same code, so
        // both calls must use the same value. Field b joins name and code: "Assembly" and "12"
        // give "Assembly 12".
        HandOver::write(db, user,
                        {{QStringLiteral("a"), Label1->text()},
                         {QStringLiteral("b"), ComboBox1->currentText() + QLatin1Char(' ') + Label2->text()},
                         {QStringLiteral("c"), Session().fiscalYearTitle}});
        ReportRows entegal(QStringLiteral("p_entegal"));
        HandOver::read(db, user, entegal);
        // The report gets the addresses of both lists. It prints qq as last computed for the
        // chosen centre, while entegal exists only for this call.
        done = RunReport(QStringLiteral("mogayeseh_bodjeh.rav"), {},
                         {{QStringLiteral("qq"), &qq}, {QStringLiteral("p_entegal"), &entegal}}, m_output, this);
    });
    return done;
}

QString TForm_mogayeseh_bodjeh::Button1Click()
{
    if (!allowed(Button1))
        return {};
    // The wage grid is exported whichever tab is in front. Without permission the result is an
    // empty string.
    return exportGrid(DBGrid1, DateHeading + GetToday());
}

void TForm_mogayeseh_bodjeh::closeLists()
{
    // qq is emptied with the visible lists, so that the print never keeps rows the grids have
    // dropped.
    for (ReportRows *rows : {&dastmozd, &sarbar, &qq})
        rows->reset({});
}

void TForm_mogayeseh_bodjeh::closeEvent(QCloseEvent *event)
{
    closeLists();
    KitWindow::closeEvent(event);
}
