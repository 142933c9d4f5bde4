/*
 * Shows one product's unit cost on two sides, budget in column 0 and actual in column 1, together
 * with its material lines and their deviations, and prints the same result. A run starts in setUp,
 * which stores the period in hidden labels, picks the visible panels and raises m_opening;
 * activation then fills the product lists from time_jazb, and a product choice refreshes the
 * centres and recalculates. The result goes to m_result, is spread over the tables by
 * showComparison and is read back by print. time_jazb must therefore be filled before activation.
 * The view changes what is visible and which report is printed, not what is calculated.
 */
#include "Unit_price_vagei_va_bodjeh.h"

#include "CostPriceFormat.h"
#include "CostPriceTexts.h"
#include "CostPriceWidgets.h"
#include "HandOver.h"
#include "ReportRows.h"
#include "Session.h"
#include "Unit_bank_hesabdari.h"
#include "allocation/AllocationTables.h"
#include "db/Database.h"
#include "windows/report/RunReport.h"
#include "ui/MessageService.h"
#include "windows/helpers/GridHelpers.h"
#include "windows/kit/Controls.h"
#include "windows/kit/PopupPanel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

using namespace CostPriceText;

namespace {

using CostPriceFormat::number;
using CostPriceWidgets::kindName;
using CostPriceWidgets::unitName;

// Takes editing away from the shared table, because the cells hold formatted results that nothing
// reads back into the calculation.
QTableWidget *grid(QWidget *parent, const QString &name, const QStringList &titles)
{
    QTableWidget *g = CostPriceWidgets::table(parent, name, titles);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return g;
}

// Puts a new item in the cell; the table owns it and deletes the one it replaces, so refilling
// does not pile up items. The row and column must exist already, hence the setRowCount calls
// before filling.
void put(QTableWidget *g, int row, int column, const QString &text)
{
    g->setItem(row, column, new QTableWidgetItem(text));
}

// Row numbers of the figures table. The order must match the vertical header labels in the
// constructor. The W, D and S rows have to stay consecutive in both groups, since showComparison
// reaches them as RRateW + i and RUnitW + i, and RCost must stay last because RCost + 1, here 11,
// is the row count.
enum FigureRow { ROutput, RTime, RAbsorbable, RMaterial, RRateW, RRateD, RRateS, RUnitW, RUnitD, RUnitS, RCost };

} // namespace

TForm_price_vagei_va_bodjeh::TForm_price_vagei_va_bodjeh(QWidget *parent)
    : KitWindow(QStringLiteral("Form_price_vagei_va_bodjeh"), MenuCompare, parent)
{
    QVBoxLayout *layout = Kit::HeadedLayout(this, &Label1, MenuCompare, QStringLiteral("Label1"));
    // These three labels are not shown; they carry the period between setUp, which writes them,
    // and period(), which reads them back.
    month = Kit::Hidden<QLabel>(this, QStringLiteral("month"));
    Label28 = Kit::Hidden<QLabel>(this, QStringLiteral("Label28"));
    tedad = Kit::Hidden<QLabel>(this, QStringLiteral("tedad"));

    // Has to come before the connections below, which need ComboBox1 and ComboBox2 to exist.
    layout->addLayout(CostPriceWidgets::makeChoice(this, m_choice));

    // cost panel: budget beside actual
    Panel2 = Kit::Named(new QWidget(this), QStringLiteral("Panel2"));
    auto *p2 = new QHBoxLayout(Panel2);
    p2->setContentsMargins(0, 0, 0, 0);
    figures = grid(Panel2, QStringLiteral("figures"), {Budget, Actual});
    figures->verticalHeader()->setVisible(true);
    figures->setRowCount(RCost + 1);
    // The same three captions occur twice on purpose of position: first for the rate rows 4 to 6,
    // then for the per-unit rows 7 to 9. A row added to FigureRow needs its caption at the same
    // place here.
    figures->setVerticalHeaderLabels(
        {Output, ProductionTimeShort, QStringLiteral("زمان جذب"), MaterialValue, QStringLiteral("دستمزد مستقيم"),
         QStringLiteral("سربارمستقيم"), QStringLiteral("کل سربار خدماتي جذب شده"), QStringLiteral("دستمزد مستقيم"),
         QStringLiteral("سربارمستقيم"), QStringLiteral("کل سربار خدماتي جذب شده"), QStringLiteral("قيمت تمام شده")});
    // Room for the header, the 11 rows and 4 spare pixels, so the cost row is not scrolled out of
    // sight. With a header of 24 and rows of 30 pixels this gives 24 + 330 + 4 = 358.
    figures->setMinimumHeight(figures->horizontalHeader()->sizeHint().height() +
                              (RCost + 1) * figures->verticalHeader()->defaultSectionSize() + 4);
    p2->addWidget(figures, 1);
    auto *captions = new QVBoxLayout;
    const QStringList captionTexts{MaterialBudget, MaterialActual, RatesBudget, RatesActual, CostBudget, CostActual};
    // The captions get the names Label10 to Label15, in the order of the list.
    for (int i = 0; i < captionTexts.size(); ++i)
        captions->addWidget(Kit::Label(Panel2, QStringLiteral("Label%1").arg(10 + i), captionTexts.at(i)));
    BitBtn1 = Kit::Button(Panel2, QStringLiteral("BitBtn1"), Print);
    captions->addWidget(BitBtn1);
    captions->addStretch(1);
    p2->addLayout(captions);
    layout->addWidget(Panel2);

    auto *tables = new QHBoxLayout;
    Panel4 = Kit::Named(new QWidget(this), QStringLiteral("Panel4"));
    Panel5 = Kit::Named(new QWidget(this), QStringLiteral("Panel5"));
    // Both allocation grids stay without a model until setUp attaches the shared tables.
    DBGrid1 = Kit::ListGrid(Panel4, QStringLiteral("DBGrid1"));
    DBGrid2 = Kit::ListGrid(Panel5, QStringLiteral("DBGrid2"));
    (new QVBoxLayout(Panel4))->addWidget(DBGrid1);
    (new QVBoxLayout(Panel5))->addWidget(DBGrid2);
    tables->addWidget(Panel4);
    tables->addWidget(Panel5);
    layout->addLayout(tables);

    Panel6 = Kit::Named(new QWidget(this), QStringLiteral("Panel6"));
    // The ten titles must keep the order of the list `a` in showComparison, which fills the
    // columns by position.
    DBGrid3 = grid(Panel6, QStringLiteral("DBGrid3"),
                   {ColItemKind, ColCode, ColName, ColUnitShort, GroupBudgeted + QStringLiteral(" ") + ColFi,
                    GroupBudgeted + QStringLiteral(" ") + ColUse, GroupBudgeted + QStringLiteral(" ") + ColAmount,
                    Actual + QStringLiteral(" ") + ColFi, Actual + QStringLiteral(" ") + ColUse,
                    Actual + QStringLiteral(" ") + ColAmount});
    auto *p6 = new QVBoxLayout(Panel6);
    p6->addWidget(Kit::Label(Panel6, QStringLiteral("Label5"), GroupMaterial));
    p6->addWidget(DBGrid3);
    layout->addWidget(Panel6, 1);

    Panel7 = Kit::Named(new QWidget(this), QStringLiteral("Panel7"));
    // Likewise bound by position, to the list `d` in showComparison: budget rate, then the two
    // deviations, then the two consumptions and the kind of deviation.
    DBGrid4 = grid(Panel7, QStringLiteral("DBGrid4"),
                   {ColItemKind, ColCode, ColItemName, ColUnit, ColBudgetRate, ColQtyDeviation, ColRialDeviation,
                    ColUseBudget, ColUseActual, ColDeviationKind});
    auto *p7 = new QVBoxLayout(Panel7);
    p7->addWidget(Kit::Label(Panel7, QStringLiteral("Label6"), MenuDeviations));
    p7->addWidget(DBGrid4);
    layout->addWidget(Panel7, 1);
    Panel8 = Kit::Named(new QWidget(this), QStringLiteral("Panel8"));
    auto *p8 = new QVBoxLayout(Panel8);
    p8->addWidget(Kit::Label(Panel8, QStringLiteral("Label7"), FormulaQuantity));
    p8->addWidget(Kit::Label(Panel8, QStringLiteral("Label8"), FormulaRials));
    BitBtn2 = Kit::Button(Panel8, QStringLiteral("BitBtn2"), Print);
    p8->addWidget(BitBtn2);
    layout->addWidget(Panel8);

    // Marked before any allocation can reach these data sets through views().
    time_jazb.setMoneyFields({QStringLiteral("fi"), QStringLiteral("fi_vagei"), QStringLiteral("price_sale")});
    bodjeh_mavad.setMoneyFields({QStringLiteral("price"), QStringLiteral("price_vagei")});

    // Clearing and refilling the list also changes the current text. The m_loading test keeps
    // those changes from starting a calculation on a half-filled list; fillProducts calls
    // productChosen itself once the lists are complete.
    connect(ComboBox1, &QComboBox::currentTextChanged, this, [this] {
        if (!m_loading)
            runAction([this] { productChosen(); });
    });
    CostPriceWidgets::followNames(ComboBox2, ComboBox1);
    // Both buttons lead to the same method, which finds out from the visible panel which report to
    // print.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { print(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { print(); });
    Kit::DeclareKeys(this, {.escapeCloses = {ComboBox1, ComboBox2, DBGrid3, DBGrid4}});
    resize(1100, 720);
}

// Takes the module's views and redirects the two comparison entries to this window's own data
// sets. They are plain pointers to members, so the window must stay alive for as long as the
// returned views are in use.
Allocation::Views TForm_price_vagei_va_bodjeh::views()
{
    Allocation::Views v = Allocation::moduleViews();
    v.comparisonProducts = &time_jazb;
    v.comparisonMaterials = &bodjeh_mavad;
    return v;
}

// Rebuilds the range from the hidden labels, so setUp must have run before anything asks for it.
CostPrice::Period TForm_price_vagei_va_bodjeh::period() const
{
    return CostPriceWidgets::PeriodLabels{month, Label28, tedad}.read(1);
}

// Prepares a run without showing the window or calculating anything; the figures come with the
// activation that follows. Calling it again starts a new run, which drops the product chosen
// earlier.
void TForm_price_vagei_va_bodjeh::setUp(const CostPrice::Period &p, const QString &title, View view)
{
    CostPriceWidgets::PeriodLabels{month, Label28, tedad}.show(p);
    Label1->setText(title);
    m_opening = true;
    const bool comparison = view == View::Comparison;
    // The two groups of panels exclude each other. print() later relies on this and tests Panel2
    // alone to tell the views apart.
    for (QWidget *w : {Panel2, Panel4, Panel5, Panel6})
        w->setVisible(comparison);
    for (QWidget *w : {Panel7, Panel8})
        w->setVisible(!comparison);
    // The grids look straight at the module's shared tables and do not own them, so they show
    // whatever the latest allocation left there, not a copy kept for this run.
    DBGrid1->setModel(&Allocation::tables().qj3);
    DBGrid2->setModel(&Allocation::tables().qj3_vagei);
}

// setUp comes before show() because showing can activate the window, and activated() needs the
// title, the period labels and m_opening in place.
void TForm_price_vagei_va_bodjeh::openFor(const CostPrice::Period &p, const QString &title, View view)
{
    setUp(p, title, view);
    QWidget::show();
    raise();
    activateWindow();
}

// Runs on returning to the window as well as on opening it, so the lists are rebuilt and the
// figures recalculated each time.
void TForm_price_vagei_va_bodjeh::activated()
{
    setWindowTitle(Label1->text());
    runAction([this] { fillProducts(); });
    ComboBox1->setFocus();
}

// Rebuilds both product lists and ends with one product chosen and calculated. The remembered code
// has to be read before the clear() calls erase it.
void TForm_price_vagei_va_bodjeh::fillProducts()
{
    m_loading = true;
    // A run opens on the first product by priority; a later activation of
    // the same run (back from its print) stays on the product chosen.
    const QString keep = m_opening ? QString() : ComboBox1->currentText();
    // Used up by the first activation of a run, so that the next one takes the branch that keeps
    // the product.
    m_opening = false;
    ComboBox1->clear();
    ComboBox2->clear();
    CostPriceWidgets::fillProducts(time_jazb, ComboBox1, ComboBox2);
    // Released before the choice below, so that from here on a change of product is acted on
    // again.
    m_loading = false;
    // With no products there is nothing to choose, and no calculation is started.
    if (ComboBox1->count() == 0)
        return;
    // findText gives -1 for a code that has gone from the list, and then the first product is
    // taken. With codes A, B, C and B remembered the index is 1; with D remembered it is -1, which
    // becomes 0.
    const int again = ComboBox1->findText(keep);
    ComboBox1->setCurrentIndex(again >= 0 ? again : 0);
    // Called outright because setCurrentIndex emits no change when that index is already the
    // current one, as it can be for the first product after filling.
    productChosen();
}

// The order matters: the calculation reads the centre from ComboBox3, so the centres of the new
// product must be in place before it runs. Otherwise the product would be paired with a centre of
// the previous one.
void TForm_price_vagei_va_bodjeh::productChosen()
{
    const QString product = ComboBox1->currentText().trimmed();
    CostPriceWidgets::showProduct(time_jazb, product, m_choice);
    CostPriceWidgets::fillCentres(product, m_choice);
    ComputeBudgetAndActualCostPrice();
}

// Collects its inputs from the window as it stands: the period from the labels, product and centre
// from the code boxes, the year from the session. setUp and the choice of a product must come
// first.
void TForm_price_vagei_va_bodjeh::ComputeBudgetAndActualCostPrice()
{
    const CostPrice::Comparison c = CostPrice::ComputeBudgetAndActualCostPrice(
        bank()->connection(), GetFiscalYear(), period(), ComboBox1->currentText().trimmed(),
        ComboBox3->currentText().trimmed(), time_jazb);
    // An uncomputed result is dropped whole. m_result and the tables are replaced together or not
    // at all, so the lines print() takes from m_result agree with those in the grids.
    if (!c.computed)
        return;
    m_result = c;
    showComparison(c);
}

void TForm_price_vagei_va_bodjeh::showComparison(const CostPrice::Comparison &c)
{
    const QString none = CostPrice::noProductionText();
    // Fills one column of the figures from one side. The other side matters in a single place, the
    // per-unit rows, which is why the whole comparison is captured too.
    const auto column = [&](int col, const CostPrice::Side &s, bool budget) {
        // Output and time are shown as whole numbers. Under the default rounding mode nearbyint
        // takes halves to the even neighbour, so 2.5 shows as 2 and 3.5 as 4.
        put(figures, ROutput, col, number(std::nearbyint(s.output)));
        put(figures, RTime, col, number(std::nearbyint(s.time)));
        put(figures, RAbsorbable, col, s.noProduction ? none : number(s.absorbable));
        // The material value does not depend on production time, so it is shown even for a side
        // without production.
        put(figures, RMaterial, col, s.material.toGroupedString());
        for (int i = 0; i < 3; ++i) {
            // Without production the rate is left empty, while the per-unit and cost rows carry
            // the text. For i = 2 the row is 4 + 2 = 6, RRateS.
            put(figures, RRateW + i, col, s.noProduction ? QString() : s.rates[i].toGroupedString());
            // with no budget time the budget's per-unit costs and the actual wages and
            // direct overhead show "عدم توليد "
            const bool blank = s.noProduction && (budget || i < 2 || !c.budget.noProduction);
            // For a budget side without production all three rows show the text. For such an
            // actual side the first two do, and the third, RUnitS, depends on the budget: the text
            // if the budget has production, an empty cell if it has none either.
            put(figures, RUnitW + i, col, blank ? none : s.noProduction ? QString() : s.perUnit[i].toGroupedString());
        }
        put(figures, RCost, col, s.noProduction ? none : s.costPrice.toGroupedString());
    };
    // print() reads the cells by these same column numbers.
    column(0, c.budget, true);
    column(1, c.actual, false);

    // Both tables take one row per material line, in the same order, so row i is the same material
    // in each. A shorter result removes the surplus rows of the previous product.
    DBGrid3->setRowCount(static_cast<int>(c.lines.size()));
    DBGrid4->setRowCount(static_cast<int>(c.lines.size()));
    for (int i = 0; i < c.lines.size(); ++i) {
        const CostPrice::ComparisonLine &l = c.lines.at(i);
        const QString unit = unitName(l.unit);
        const QStringList a{kindName(l.kind),
                            l.code,
                            l.name,
                            unit,
                            l.fi.toGroupedString(),
                            number(l.meghdar_masrafi_bodjeh),
                            l.mab.toGroupedString(),
                            l.fi_vagei.toGroupedString(),
                            number(l.meghdar_masrafi_vagei),
                            l.mab_v.toGroupedString()};
        for (int k = 0; k < a.size(); ++k)
            put(DBGrid3, i, k, a.at(k));
        // The deviations arrive ready in the line; nothing is worked out here, only formatted and
        // placed.
        const QStringList d{kindName(l.kind),
                            l.code,
                            l.name,
                            unit,
                            l.fi.toGroupedString(),
                            number(l.zayeat),
                            l.enheraf.toGroupedString(),
                            number(l.meghdar_masrafi_bodjeh),
                            number(l.meghdar_masrafi_vagei),
                            l.type_enheraf};
        for (int k = 0; k < d.size(); ++k)
            put(DBGrid4, i, k, d.at(k));
    }
    // After the filling, since the widths follow the texts now in the cells.
    AutoSizeGridColumns(DBGrid3);
    AutoSizeGridColumns(DBGrid4);
}

// Prints the last stored result and does not recalculate. It returns false when printing is not
// permitted or when the action ends before the hand-over has given its answer.
bool TForm_price_vagei_va_bodjeh::print()
{
    // BitBtn1's permission stands for both print buttons.
    if (!allowed(BitBtn1))
        return false;
    bool done = false;
    runAction([&] {
        const CostPrice::Comparison &c = m_result;
        // Reads the text shown on screen, so the print repeats the same rounding, blanks and
        // no-production texts without deciding them again. A cell not filled yet has no item and
        // prints as empty.
        const auto cell = [this](int row, int col) {
            QTableWidgetItem *item = figures->item(row, col);
            return item ? item->text() : QString();
        };
        // Mind the sides when changing a key: g to i are budget and j to l actual, but o to r are
        // actual and s to v budget, followed by the rates with w to y budget and z to ab actual.
        // In cell() the second argument 0 is the budget and 1 the actual side.
        QVariantMap v{{QStringLiteral("a"), Label1->text()},
                      {QStringLiteral("b"), ComboBox1->currentText()},
                      {QStringLiteral("c"), ComboBox2->currentText()},
                      {QStringLiteral("d"), ComboBox3->currentText()},
                      {QStringLiteral("e"), ComboBox4->currentText()},
                      {QStringLiteral("f"), sharh_vahed->text()},
                      {QStringLiteral("g"), cell(ROutput, 0)},
                      {QStringLiteral("h"), cell(RTime, 0)},
                      {QStringLiteral("i"), cell(RAbsorbable, 0)},
                      {QStringLiteral("j"), cell(ROutput, 1)},
                      {QStringLiteral("k"), cell(RTime, 1)},
                      {QStringLiteral("l"), cell(RAbsorbable, 1)},
                      {QStringLiteral("m"), c.budget.material.toGroupedString()},
                      {QStringLiteral("n"), c.actual.material.toGroupedString()},
                      {QStringLiteral("o"), cell(RUnitW, 1)},
                      {QStringLiteral("p"), cell(RUnitD, 1)},
                      {QStringLiteral("q"), cell(RUnitS, 1)},
                      {QStringLiteral("r"), cell(RCost, 1)},
                      {QStringLiteral("s"), cell(RUnitW, 0)},
                      {QStringLiteral("t"), cell(RUnitD, 0)},
                      {QStringLiteral("u"), cell(RUnitS, 0)},
                      {QStringLiteral("v"), cell(RCost, 0)},
                      {QStringLiteral("w"), cell(RRateW, 0)},
                      {QStringLiteral("x"), cell(RRateD, 0)},
                      {QStringLiteral("y"), cell(RRateS, 0)},
                      {QStringLiteral("z"), cell(RRateW, 1)},
                      {QStringLiteral("aa"), cell(RRateD, 1)},
                      {QStringLiteral("ab"), cell(RRateS, 1)}};
        ReportRows lines(QStringLiteral("p_price_mahsool_vagei_bodjeh"));
        lines.reset({QStringLiteral("type_kala"), QStringLiteral("code"), QStringLiteral("name"),
                     QStringLiteral("sharh_vahed"), QStringLiteral("fi"), QStringLiteral("meghdar_masrafi_bodjeh"),
                     QStringLiteral("mab"), QStringLiteral("fi_vagei"), QStringLiteral("meghdar_masrafi_vagei"),
                     QStringLiteral("mab_v"), QStringLiteral("zayeat"), QStringLiteral("enheraf"),
                     QStringLiteral("type_enheraf")});
        // The fields named here are the ones filled through toDb() below; the consumed quantities
        // and zayeat are passed as they are.
        lines.setMoneyFields({QStringLiteral("fi"), QStringLiteral("mab"), QStringLiteral("fi_vagei"),
                              QStringLiteral("mab_v"), QStringLiteral("enheraf")});
        for (const CostPrice::ComparisonLine &l : c.lines) {
            // appendPrintLine starts the row and returns its number; the calls below complete that
            // row with the fields particular to this comparison.
            const int row = CostPriceWidgets::appendPrintLine(lines, l);
            lines.setValue(row, QStringLiteral("meghdar_masrafi_bodjeh"), l.meghdar_masrafi_bodjeh);
            lines.setValue(row, QStringLiteral("mab"), l.mab.toDb());
            lines.setValue(row, QStringLiteral("fi_vagei"), l.fi_vagei.toDb());
            lines.setValue(row, QStringLiteral("meghdar_masrafi_vagei"), l.meghdar_masrafi_vagei);
            lines.setValue(row, QStringLiteral("mab_v"), l.mab_v.toDb());
            lines.setValue(row, QStringLiteral("zayeat"), l.zayeat);
            lines.setValue(row, QStringLiteral("enheraf"), l.enheraf.toDb());
            lines.setValue(row, QStringLiteral("type_enheraf"), l.type_enheraf);
        }
        // isVisibleTo asks whether the panel would show if the window did, so the right report is
        // chosen even while the window itself is hidden. Both reports receive the same values and
        // lines.
        const QString name = Panel2->isVisibleTo(this) ? QStringLiteral("price_mahsool_vagei_bodjeh.rav")
                                                       : QStringLiteral("price_mahsool_vagei_bodjeh_enheraf.rav");
        done = CostPriceWidgets::printWithHandOver(v, name, lines, m_output, this);
    });
    return done;
}
