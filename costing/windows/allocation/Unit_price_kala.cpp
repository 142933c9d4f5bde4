/*
 * Shows the unit cost price of one product at one centre, and lets the user edit, chart and print
 * it. The period, product and centre are read back from hidden labels and combo boxes whenever
 * they are needed. A set-up call marks the window stale, and the next activation fills the lists
 * and the tree. Choosing a product refills its centres and computes; the answer goes into
 * m_result, which feeds the tables, the break-even inputs and the print. Controls are filled
 * behind m_loading or a signal blocker, because their change signals would otherwise start further
 * computations.
 */
#include "Unit_price_kala.h"

#include "CostPriceFormat.h"
#include "CostPriceTexts.h"
#include "CostPriceWidgets.h"
#include "DataSet.h"
#include "FigureKind.h"
#include "HandOver.h"
#include "ReportRows.h"
#include "Session.h"
#include "Unit_bank_hesabdari.h"
#include "allocation/AllocationTables.h"
#include "budgets/Formulation.h"
#include "db/Database.h"
#include "windows/report/RunReport.h"
#include "ui/MessageService.h"
#include "windows/helpers/GridHelpers.h"
#include "windows/kit/Controls.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QColor>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPen>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

using namespace CostPriceText;

namespace {

// Column positions in DBGrid1. Their order must match the twelve titles given to the grid in the
// constructor, because filling, hiding and editing address the columns by these values: LQuantity
// is 5, the sixth title.
enum LineCol { LKind, LCode, LName, LUnit, LRate, LQuantity, LWaste, LBudgeted, LDeviation, LAmount, LUse, LUseRials };

QString grouped(Money m) { return m.toGroupedString(); }

using CostPriceFormat::number;
using CostPriceWidgets::kindName;
using CostPriceWidgets::unitName;

// Adds whole-row selection to the shared table, so a click marks a complete line; used for both
// line tables and for the costs table.
QTableWidget *grid(QWidget *parent, const QString &name, const QStringList &titles)
{
    QTableWidget *g = CostPriceWidgets::table(parent, name, titles);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    return g;
}

// Replaces the cell with a new item, which the table then owns; setItem deletes the one it held.
// The replacement emits cellChanged, so a caller filling DBGrid1 must block its signals, or
// lineEdited would treat the fill as user input.
void put(QTableWidget *g, int row, int column, const QString &text, bool editable = false)
{
    auto *item = new QTableWidgetItem(text);
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    g->setItem(row, column, item);
}

// Copies a node and, by recursion, everything below it. Each child item belongs to its parent
// item, so whoever receives the returned item owns the complete branch.
QTreeWidgetItem *treeItem(const CostPrice::TreeNode &node)
{
    auto *item = new QTreeWidgetItem(QStringList{node.text});
    for (const CostPrice::TreeNode &child : node.children)
        item->addChild(treeItem(child));
    return item;
}

// Eleven captions whose order is a contract: showResult lists its texts in the same order, and
// BitBtn1Click turns the positions into print field numbers. Moving or inserting a caption means
// changing both.
QStringList managementCaptions()
{
    return {Management1, Management2,   Management3, Management4,  ManagementTotal,   ProductionTime,
            ManHours,    TotalManHours, Share,       SharePerUnit, CostPriceWithShare};
}

// Returns the shared data set by reference, so the window works on whatever rows it holds at the
// moment of the call; no copy is kept.
DataSet &products() { return bank_sanati()->time_jazb; }

} // namespace

// Builds the controls first and connects them last, so the signals sent while tabs and items are
// being added do not reach the handlers. No figures are computed here; that waits for the first
// activation.
TForm_price_kala::TForm_price_kala(QWidget *parent) : KitWindow(QStringLiteral("Form_price_kala"), TitleBudget, parent)
{
    QVBoxLayout *layout = Kit::HeadedLayout(this, &Label1, TitleBudget, QStringLiteral("Label1"));
    // The hidden labels are the window's real state for the period, not leftovers of the layout:
    // setUp writes them and period() reads them back. The starting texts 0 and 1 give the position
    // and the number of months.
    month = Kit::Hidden<QLabel>(this, QStringLiteral("month"));
    month->setText(QStringLiteral("0"));
    Label28 = Kit::Hidden<QLabel>(this, QStringLiteral("Label28"));
    tedad = Kit::Hidden<QLabel>(this, QStringLiteral("tedad"));
    tedad->setText(QStringLiteral("1"));
    avalin_bar = Kit::Hidden<QLabel>(this, QStringLiteral("avalin_bar"));
    avalin_bar->setText(QStringLiteral("0"));
    code_form = Kit::Hidden<QLabel>(this, QStringLiteral("code_form"));
    code_form->setText(QStringLiteral("1022"));

    // m_choice holds references to the ComboBox and sharh_vahed pointers, so this call fills those
    // members. Code that touches the combo boxes has to come after it.
    layout->addLayout(CostPriceWidgets::makeChoice(this, m_choice));
    // With an editable box, currentTextChanged comes at each keystroke, so a half-typed centre
    // code also reaches ComputeProductCostPrice, which leaves the old figures when nothing could
    // be computed.
    ComboBox3->setEditable(true);

    auto *split = new QSplitter(Qt::Horizontal, this);
    PageControl1 = Kit::Named(new QTabWidget(split), QStringLiteral("PageControl1"));
    TreeView1 = Kit::Named(new QTreeWidget(split), QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    split->addWidget(PageControl1);
    split->addWidget(TreeView1);
    // The tabs get four parts of any extra width and the product tree one.
    split->setStretchFactor(0, 4);
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 1);

    // the cost tab
    m_costTab = new QWidget(PageControl1);
    auto *cost = new QVBoxLayout(m_costTab);
    DBGrid1 = grid(m_costTab, QStringLiteral("DBGrid1"),
                   {ColKind, ColCode, ColName, ColUnit, ColRate, ColQuantity, ColWaste, ColBudgeted, ColDeviation,
                    ColAmount, ColConsumption, ColConsumptionRials});
    // what each column holds, for the workbook
    for (const auto &[column, kind] : {std::pair{LCode, FigureKind::Number},
                                       {LRate, FigureKind::RialsText},
                                       {LQuantity, FigureKind::Quantity},
                                       {LWaste, FigureKind::Quantity},
                                       {LBudgeted, FigureKind::Quantity},
                                       {LDeviation, FigureKind::Quantity},
                                       {LAmount, FigureKind::RialsText},
                                       {LUse, FigureKind::Quantity},
                                       {LUseRials, FigureKind::RialsText}})
        DBGrid1->model()->setHeaderData(column, Qt::Horizontal, int(kind), FigureKindRole);
    // The kinds set above sit on the header items made from the titles, so they must follow the
    // creation of the grid. Kind, name and unit columns carry none.
    cost->addWidget(DBGrid1, 1);
    auto *figures = new QHBoxLayout;
    tolid = Kit::Label(m_costTab, QStringLiteral("tolid"));
    time = Kit::Label(m_costTab, QStringLiteral("time"));
    mavad = Kit::Label(m_costTab, QStringLiteral("mavad"));
    jam = Kit::Label(m_costTab, QStringLiteral("jam"));
    figures->addWidget(Kit::Label(m_costTab, QStringLiteral("Label5"), Output));
    figures->addWidget(tolid);
    figures->addSpacing(40);
    figures->addWidget(Kit::Label(m_costTab, QStringLiteral("Label6"), ProductTime));
    figures->addWidget(time);
    figures->addSpacing(40);
    figures->addWidget(Kit::Label(m_costTab, QStringLiteral("Label7"), MaterialValue));
    figures->addWidget(mavad);
    figures->addStretch(1);
    cost->addLayout(figures);
    costs = grid(m_costTab, QStringLiteral("costs"),
                 {QStringLiteral("مبلغ مرکز"), QStringLiteral("زمان جذب"), QStringLiteral("نرخ جذب"),
                  QStringLiteral("هر واحد")});
    // The rows must exist before their labels are set, because setVerticalHeaderLabels labels just
    // the rows already there. Their order, wages, direct overhead, service overhead, is the order
    // of the totals, rates and per-unit figures in showResult.
    costs->setRowCount(3);
    costs->setVerticalHeaderLabels(
        {QStringLiteral("دستمزد مستقيم"), QStringLiteral("سربارمستقيم"), QStringLiteral("کل سربار خدماتي جذب شده")});
    // The shared table helper hides the row header; here it holds the names of the three costs, so
    // it is shown again.
    costs->verticalHeader()->setVisible(true);
    // Caps the table at its header plus three rows and 4 pixels for the frame, which leaves the
    // remaining height to the lines above. Another cost row would need the factor 3 raised as
    // well.
    costs->setMaximumHeight(costs->horizontalHeader()->sizeHint().height() +
                            3 * costs->verticalHeader()->defaultSectionSize() + 4);
    costs->horizontalHeader()->setStretchLastSection(true);
    cost->addWidget(costs);
    auto *total = new QHBoxLayout;
    total->addWidget(Kit::Label(m_costTab, QStringLiteral("Label8"), Total));
    total->addWidget(jam);
    total->addStretch(1);
    CheckBox1 = Kit::Check(m_costTab, QStringLiteral("CheckBox1"), ApprovedHeader);
    BitBtn1 = Kit::Button(m_costTab, QStringLiteral("BitBtn1"), Print);
    BitBtn2 = Kit::Button(m_costTab, QStringLiteral("BitBtn2"), Excel);
    BitBtn3 = Kit::Button(m_costTab, QStringLiteral("BitBtn3"), HelpButton);
    total->addWidget(CheckBox1);
    total->addWidget(BitBtn1);
    total->addWidget(BitBtn2);
    total->addWidget(BitBtn3);
    cost->addLayout(total);
    PageControl1->addTab(m_costTab, MenuPeriodPrice.trimmed());

    // the management tab
    m_managementTab = new QWidget(PageControl1);
    auto *mg = new QGridLayout(m_managementTab);
    const QStringList captions = managementCaptions();
    for (int i = 0; i < captions.size(); ++i) {
        auto *value = Kit::Label(m_managementTab, QStringLiteral("management%1").arg(i + 1));
        // Appended in caption order, so management[i] belongs to captions[i]; the object names
        // count from 1, which makes management[0] the label management1.
        management << value;
        mg->addWidget(Kit::Label(m_managementTab, QStringLiteral("LabelM%1").arg(i + 1), captions.at(i)), i, 0);
        mg->addWidget(value, i, 1);
    }
    mg->setRowStretch(static_cast<int>(captions.size()), 1);
    PageControl1->addTab(m_managementTab, ManagementTab);

    // the material-consumption tab
    m_consumptionTab = new QWidget(PageControl1);
    auto *use = new QVBoxLayout(m_consumptionTab);
    DBGrid2 = grid(m_consumptionTab, QStringLiteral("DBGrid2"),
                   {ColCode, ColName, ColUnit, ColConsumption, ColRate, ColConsumptionRials});
    use->addWidget(DBGrid2);
    PageControl1->addTab(m_consumptionTab, ConsumptionTab);

    // the break-even tab
    m_breakEvenTab = new QWidget(PageControl1);
    auto *be = new QVBoxLayout(m_breakEvenTab);
    auto *inputs = new QGridLayout;
    Edit1 = Kit::Edit(m_breakEvenTab, QStringLiteral("Edit1"), FixedCost);
    Edit2 = Kit::Edit(m_breakEvenTab, QStringLiteral("Edit2"), VariableCost);
    Edit3 = Kit::Edit(m_breakEvenTab, QStringLiteral("Edit3"), SalePrice);
    Edit3->setText(QStringLiteral("0"));
    inputs->addWidget(Kit::Label(m_breakEvenTab, QStringLiteral("Label9"), FixedCost), 0, 0);
    inputs->addWidget(Edit1, 0, 1);
    inputs->addWidget(Kit::Label(m_breakEvenTab, QStringLiteral("Label10"), VariableCost), 0, 2);
    inputs->addWidget(Edit2, 0, 3);
    inputs->addWidget(Kit::Label(m_breakEvenTab, QStringLiteral("Label11"), SalePrice), 1, 0);
    inputs->addWidget(Edit3, 1, 1);
    Button3 = Kit::Button(m_breakEvenTab, QStringLiteral("Button3"), ComputeAndShow);
    inputs->addWidget(Button3, 1, 2);
    Label_sarbesar = Kit::Label(m_breakEvenTab, QStringLiteral("Label_sarbesar"));
    inputs->addWidget(Label_sarbesar, 1, 3);
    be->addLayout(inputs);
    auto *chart = new QChart;
    chart->legend()->setVisible(true);
    DBChart1 = Kit::Named(new QChartView(chart, m_breakEvenTab), QStringLiteral("DBChart1"));
    DBChart1->setRenderHint(QPainter::Antialiasing);
    // With this policy Qt builds the right-click menu from the actions added to the widget, so
    // adding the copy action below is all the menu needs.
    DBChart1->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *copy = new QAction(Copy, DBChart1);
    copy->setObjectName(QStringLiteral("Copy1"));
    DBChart1->addAction(copy);
    // Puts a picture of the chart view, as drawn at its present size, on the clipboard; the
    // figures behind it are not copied.
    connect(copy, &QAction::triggered, this, [this] { QApplication::clipboard()->setPixmap(DBChart1->grab()); });
    be->addWidget(DBChart1, 1);
    PageControl1->addTab(m_breakEvenTab, BreakEvenTab);

    // The guard skips changes made while the lists are being filled. Without it productChosen
    // would run for intermediate texts, when the lists are still incomplete.
    connect(ComboBox1, &QComboBox::currentTextChanged, this, [this] {
        if (!m_loading)
            runAction([this] { productChosen(); });
    });
    // Choosing a name moves the code box to the same place, and the code box's own signal then
    // does the work. The names therefore need no handler, but both lists must stay in the same
    // order.
    CostPriceWidgets::followNames(ComboBox2, ComboBox1);
    connect(ComboBox3, &QComboBox::currentTextChanged, this, [this] {
        if (!m_loading)
            runAction([this] { ComputeProductCostPrice(); });
    });
    CostPriceWidgets::followNames(ComboBox4, ComboBox3);
    connect(DBGrid1, &QTableWidget::cellChanged, this, &TForm_price_kala::lineEdited);
    // In the year's budget the management and consumption tabs are closed to the user: choosing
    // one leads back to the cost tab. That step emits currentChanged again, which ends there
    // because the cost tab matches neither branch.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        QWidget *page = PageControl1->widget(index);
        if (period().isBudget() && (page == m_managementTab || page == m_consumptionTab))
            PageControl1->setCurrentWidget(m_costTab);
        else if (page == m_breakEvenTab)
            showBreakEvenTab();
    });
    connect(Button3, &QPushButton::clicked, this, [this] { runAction([this] { Button3Click(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] {
        // The workbook is made from the grid as it stands, so it follows the lines last shown;
        // today's date is part of the name.
        if (allowed(BitBtn2))
            exportGrid(DBGrid1, DateText + GetToday());
    });
    const auto help = [this] {
        ShowBalloonTip(BitBtn3, 1, HelpTitle, Help1 + QStringLiteral("\n\n") + Help2, QColor(255, 170, 255),
                       QColor(0, 0, 128));
    };
    connect(BitBtn3, &QPushButton::clicked, this, help);
    // The same balloon that the help button opens is also requested once while the window is being
    // built.
    help();
    Kit::DeclareKeys(this, {.escapeCloses = {ComboBox1, ComboBox2, ComboBox3, ComboBox4, DBGrid1, TreeView1}});
    resize(1100, 680);
}

QString TForm_price_kala::registrationVariant() const { return code_form->text(); }

CostPrice::Period TForm_price_kala::period() const
{
    // The least position is 0 here so that the year's budget, which is position 0, comes through
    // unchanged.
    return CostPriceWidgets::PeriodLabels{month, Label28, tedad}.read(0);
}

// The box is editable, so the text may be typed rather than chosen; trimming keeps stray spaces
// from making it a different code.
QString TForm_price_kala::product() const { return ComboBox1->currentText().trimmed(); }

QString TForm_price_kala::centre() const { return ComboBox3->currentText().trimmed(); }

// Must run before the window is activated, since activated() reads the period and the stale mark
// written here. It changes labels and columns without computing, so until then m_result still
// belongs to the previous opening.
void TForm_price_kala::setUp(const CostPrice::Period &p, const QString &title)
{
    avalin_bar->setText(QStringLiteral("0"));
    CostPriceWidgets::PeriodLabels{month, Label28, tedad}.show(p);
    Label1->setText(title);
    // the year's budget shows quantity and waste, a month or range the budgeted quantity and the deviation
    DBGrid1->setColumnHidden(LQuantity, !p.isBudget());
    DBGrid1->setColumnHidden(LWaste, !p.isBudget());
    DBGrid1->setColumnHidden(LBudgeted, p.isBudget());
    DBGrid1->setColumnHidden(LDeviation, p.isBudget());
}

void TForm_price_kala::openFor(const CostPrice::Period &p, const QString &title)
{
    setUp(p, title);
    execModal();
}

// The empty period stands for the year's budget. The allocation has to finish before the window is
// shown, because the figures are computed on activation; if runAction reports failure, the window
// does not open.
void TForm_price_kala::openForYearBudget()
{
    setUp({}, TitleBudget);
    if (!runAction([] {
            Allocation::AllocateOverheadForYearBudget(bank()->connection(), GetFiscalYear(),
                                                      Allocation::YearCommand::CostPrice, Allocation::moduleViews());
        }))
        return;
    execModal();
}

// The title, the cost tab and the tab captions are renewed at each activation, but the lists and
// the tree just once after each setUp. Returning to the window therefore keeps the chosen product
// and centre.
void TForm_price_kala::activated()
{
    setWindowTitle(Label1->text());
    PageControl1->setCurrentWidget(m_costTab);
    const bool budget = period().isBudget();
    // The tab keeps its place with an empty caption in the budget, so the caption must be put back
    // when the same window is next opened for a month.
    PageControl1->setTabText(PageControl1->indexOf(m_managementTab), budget ? QString() : ManagementTab);
    if (avalin_bar->text() != QLatin1String("0"))
        return;
    // Set before the work starts, so a failed fill is not tried again at each later activation;
    // another setUp is needed to repeat it.
    avalin_bar->setText(QStringLiteral("1"));
    runAction([this] {
        fillProducts();
        buildTree();
    });
    ComboBox1->setFocus();
}

// Refills both product lists with the handlers silenced, then starts from the first product. With
// no products it stops there, and neither centres nor figures are computed.
void TForm_price_kala::fillProducts()
{
    m_loading = true;
    ComboBox1->clear();
    ComboBox2->clear();
    ComboBox3->clear();
    CostPriceWidgets::fillProducts(products(), ComboBox1, ComboBox2);
    m_loading = false;
    if (ComboBox1->count() > 0) {
        ComboBox1->setCurrentIndex(0);
        // Called directly because setCurrentIndex emits nothing when the first item is already
        // current, as Qt makes it when an item enters an empty box.
        productChosen();
    }
}

// Silenced so that filling the centres does not compute for each passing text; productChosen
// computes once afterwards.
void TForm_price_kala::fillCentres()
{
    m_loading = true;
    CostPriceWidgets::fillCentres(product(), m_choice);
    m_loading = false;
}

// The order matters: the computation reads the centre from ComboBox3, so the new product's centres
// must be in place first, or it would run with a centre of the previous product.
void TForm_price_kala::productChosen()
{
    CostPriceWidgets::showProduct(products(), product(), m_choice);
    fillCentres();
    ComputeProductCostPrice();
}

void TForm_price_kala::ComputeProductCostPrice()
{
    const CostPrice::Result r = CostPrice::ComputeProductCostPrice(
        bank()->connection(), GetFiscalYear(), period(), product(), centre(), products(), Allocation::tables().qj3);
    // Leaves both m_result and the screen as they were, so the tables and the stored lines stay in
    // step while a code is only partly typed.
    if (!r.computed)
        return;
    m_result = r;
    showResult();
}

// Writes m_result to the labels and tables without computing anything. Output, time, material and
// the three cost totals are shown even without production; the rates, the per-unit figures and the
// cost price then give way to the no-production text.
void TForm_price_kala::showResult()
{
    const CostPrice::Result &r = m_result;
    tolid->setText(number(r.output));
    time->setText(number(r.productTime));
    mavad->setText(grouped(r.material));
    showLines();
    const QString none = CostPrice::noProductionText();
    const std::array<Money, 3> totals{r.wages, r.overhead, r.service};
    for (int i = 0; i < 3; ++i) {
        put(costs, i, 0, grouped(totals[i]));
        put(costs, i, 1, r.noProduction ? none : number(r.absorbable));
        put(costs, i, 2, r.noProduction ? none : grouped(r.rates[i]));
        put(costs, i, 3, r.noProduction ? none : grouped(r.perUnit[i]));
    }
    jam->setText(r.noProduction ? none : grouped(r.costPrice));
    // A missing optional figure becomes an empty label, which keeps it apart from a real zero.
    const auto opt = [](const std::optional<Money> &m) { return m ? grouped(*m) : QString(); };
    const auto optInt = [](const std::optional<qint64> &v) { return v ? QString::number(*v) : QString(); };
    const QStringList texts{grouped(r.management[0]), grouped(r.management[1]),   grouped(r.management[2]),
                            grouped(r.management[3]), grouped(r.managementTotal), QString::number(r.productionTime),
                            optInt(r.manHours),       optInt(r.totalManHours),    opt(r.share),
                            opt(r.sharePerUnit),      opt(r.costPriceWithShare)};
    // Without production all eleven management labels are emptied, including the costs that have a
    // value. The print copies these label texts, so it shows the same blanks.
    for (int i = 0; i < management.size(); ++i)
        management[i]->setText(r.noProduction ? QString() : texts.at(i));
}

// Fills both tables from the same lines, row i from line i. lineEdited finds its line by the row
// number, so sorting DBGrid1 or inserting rows such as a total would make edits land on the wrong
// line.
void TForm_price_kala::showLines()
{
    // Each put would otherwise raise cellChanged and call lineEdited, which saves and computes and
    // so fills the table again. The block lasts to the end of the method and covers DBGrid1;
    // DBGrid2 has no such handler.
    const QSignalBlocker block(DBGrid1);
    const QList<CostPrice::Line> &lines = m_result.lines;
    DBGrid1->setRowCount(static_cast<int>(lines.size()));
    DBGrid2->setRowCount(static_cast<int>(lines.size()));
    for (int i = 0; i < lines.size(); ++i) {
        const CostPrice::Line &l = lines.at(i);
        const QString unit = unitName(l.unit);
        put(DBGrid1, i, LKind, kindName(l.kind));
        put(DBGrid1, i, LCode, l.code);
        put(DBGrid1, i, LName, l.name);
        put(DBGrid1, i, LUnit, unit);
        put(DBGrid1, i, LRate, grouped(l.fi));
        put(DBGrid1, i, LQuantity, number(l.meghdar), true);
        put(DBGrid1, i, LWaste, number(l.pert), true);
        put(DBGrid1, i, LBudgeted, number(l.masraf_bodjeh));
        put(DBGrid1, i, LDeviation, number(l.enheraf));
        put(DBGrid1, i, LAmount, grouped(l.mab));
        put(DBGrid1, i, LUse, number(l.masrafi_qty));
        put(DBGrid1, i, LUseRials, grouped(l.masrafi_riali));
        put(DBGrid2, i, 0, l.code);
        put(DBGrid2, i, 1, l.name);
        put(DBGrid2, i, 2, unit);
        put(DBGrid2, i, 3, number(l.masrafi_qty));
        put(DBGrid2, i, 4, grouped(l.fi));
        put(DBGrid2, i, 5, grouped(l.masrafi_riali));
    }
    AutoSizeGridColumns(DBGrid1);
}

// Saves an edited quantity or waste and computes again, so the amounts and the cost price follow
// at once. Both cell texts are passed on whichever of them was edited, so the untouched one is
// written back as displayed.
void TForm_price_kala::lineEdited(int row, int column)
{
    if (column != LQuantity && column != LWaste)
        return;
    if (row < 0 || row >= m_result.lines.size())
        return;
    // A reference into m_result, valid until the computation below replaces the lines; it must not
    // be used after that call.
    const CostPrice::Line &l = m_result.lines.at(row);
    runAction([&] {
        Formulation::setAmounts(bank()->connection(), GetFiscalYear(), product(), l.lineNo,
                                DBGrid1->item(row, LQuantity)->text(), DBGrid1->item(row, LWaste)->text());
        ComputeProductCostPrice();
    });
}

// Rebuilds the tree from nothing. clear() deletes the old items, and the tree takes over each new
// top-level item with its branch.
void TForm_price_kala::buildTree()
{
    TreeView1->clear();
    for (const CostPrice::TreeNode &node : CostPrice::productTree(bank()->connection(), GetFiscalYear(), products()))
        TreeView1->addTopLevelItem(treeItem(node));
}

// Runs each time the tab is opened and overwrites fixed and variable cost with those of the latest
// result, so changes typed there are lost on leaving and returning. The sale price is left as the
// user typed it.
void TForm_price_kala::showBreakEvenTab()
{
    Edit1->setText(CostPrice::fixedCostText(m_result));
    Edit2->setText(grouped(m_result.material));
}

// Takes the three amounts as the texts in the edit boxes, so the user's changes count and not the
// stored result. When there is no break-even point the old answer is cleared, so it cannot be
// taken for the new one.
void TForm_price_kala::Button3Click()
{
    const CostPrice::BreakEven b = CostPrice::computeBreakEven(bank()->connection(), GetUserCode().toLongLong(),
                                                               product(), Edit1->text(), Edit2->text(), Edit3->text());
    if (!b.exists) {
        Label_sarbesar->clear();
        ShowMessage(CostPrice::noBreakEvenText());
    } else {
        Label_sarbesar->setText(BreakEvenIs + CostPriceFormat::groupedNumber(b.quantity));
    }
    // Drawn in both cases, so the two lines can be seen even when they give no break-even point.
    // It has to follow the computation, as it reads the stored rows of the same user code.
    drawChart();
}

void TForm_price_kala::drawChart()
{
    QChart *chart = DBChart1->chart();
    // Old series and axes go first; otherwise each press of the button would add another pair of
    // lines and scales to the chart.
    chart->removeAllSeries();
    for (QAbstractAxis *axis : chart->axes())
        chart->removeAxis(axis);
    auto *cost = new QLineSeries;
    cost->setName(SeriesCost);
    cost->setPen(QPen(Qt::red, 2));
    auto *sales = new QLineSeries;
    sales->setName(SeriesSales);
    sales->setPen(QPen(Qt::green, 2));
    // The rows are kept apart by user code. The order by tolid matters because a line series joins
    // its points in the order they are added, and unsorted rows would make the lines run back and
    // forth.
    QSqlQuery q =
        Db::exec(bank()->connection(),
                 QStringLiteral("SELECT tolid, hazineh, forosh FROM sarbesar WHERE personal = ? ORDER BY tolid"),
                 {GetUserCode().toLongLong()});
    while (q.next()) {
        cost->append(q.value(0).toDouble(), q.value(1).toDouble());
        sales->append(q.value(0).toDouble(), q.value(2).toDouble());
    }
    // The series join the chart with their points already in them, so the axes attached later can
    // take their ranges from the data.
    chart->addSeries(cost);
    chart->addSeries(sales);
    auto *x = new QValueAxis;
    auto *y = new QValueAxis;
    x->setLabelFormat(QStringLiteral("%.0f"));
    y->setLabelFormat(QStringLiteral("%.0f"));
    // The axes group their figures as the fields and grids do (1,570,000),
    // in Latin digits.
    QLocale figures = QLocale::c();
    // The C locale leaves out group separators by default; clearing its options brings them back.
    figures.setNumberOptions({});
    chart->setLocale(figures);
    // Without this the chart ignores the locale set above and prints the labels ungrouped.
    chart->setLocalizeNumbers(true);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    // A series can be attached just to axes that its chart already holds, so this comes last. Both
    // lines share the two axes, which makes their crossing readable as a quantity and an amount.
    for (QLineSeries *s : {cost, sales}) {
        s->attachAxis(x);
        s->attachAxis(y);
    }
}

// Prints the stored result without computing again. Returns false when the button is not allowed
// or the print did not succeed; done keeps its false if the action stops halfway.
bool TForm_price_kala::BitBtn1Click()
{
    if (!allowed(BitBtn1))
        return false;
    bool done = false;
    runAction([&] {
        const CostPrice::Result &r = m_result;
        const bool none = r.noProduction;
        // Gives the rates, per-unit figures and cost price the same no-production text as the
        // screen, while the plain totals below are printed as they are.
        const auto fig = [none](const QString &t) { return none ? CostPrice::noProductionText() : t; };
        QVariantMap v{{QStringLiteral("a"), product()},
                      {QStringLiteral("b"), ComboBox2->currentText()},
                      {QStringLiteral("c"), sharh_vahed->text()},
                      {QStringLiteral("d"), centre()},
                      {QStringLiteral("e"), ComboBox4->currentText()},
                      {QStringLiteral("n"), grouped(r.material)},
                      {QStringLiteral("f"), fig(grouped(r.rates[0]))},
                      {QStringLiteral("g"), fig(grouped(r.rates[1]))},
                      {QStringLiteral("h"), fig(grouped(r.rates[2]))},
                      {QStringLiteral("i"), fig(number(r.absorbable))},
                      {QStringLiteral("j"), fig(grouped(r.perUnit[0]))},
                      {QStringLiteral("k"), fig(grouped(r.perUnit[1]))},
                      {QStringLiteral("l"), fig(grouped(r.perUnit[2]))},
                      {QStringLiteral("m"), fig(grouped(r.costPrice))},
                      {QStringLiteral("o"), Label1->text()},
                      {QStringLiteral("p"), number(r.output)},
                      {QStringLiteral("q"), number(r.productTime)},
                      {QStringLiteral("r"), grouped(r.wages)},
                      {QStringLiteral("s"), grouped(r.overhead)},
                      {QStringLiteral("t"), grouped(r.service)}};
        const bool budget = period().isBudget();
        // Management figures are handed over just for a month or range with the box ticked, the
        // same condition that selects the management template below.
        if (!budget && CheckBox1->isChecked()) {
            for (int i = 0; i < management.size() && i < 13; ++i)
                v.insert(QStringLiteral("b%1").arg(i < 5 ? i + 1 : i + 3), management.at(i)->text());
            v.insert(QStringLiteral("b6"), number(r.output));
            v.insert(QStringLiteral("b7"), number(r.productTime));
        }
        ReportRows lines(QStringLiteral("p_price_mahsool"));
        // The columns must be declared before rows are added, with the same names that
        // appendPrintLine and the loop below write to.
        lines.reset({QStringLiteral("type_kala"), QStringLiteral("code"), QStringLiteral("name"),
                     QStringLiteral("sharh_vahed"), QStringLiteral("fi"), QStringLiteral("meghdar"),
                     QStringLiteral("pert"), QStringLiteral("masraf_bodjeh"), QStringLiteral("enheraf"),
                     QStringLiteral("mab"), QStringLiteral("masrafi_qty"), QStringLiteral("masrafi_riali")});
        lines.setMoneyFields({QStringLiteral("fi"), QStringLiteral("mab"), QStringLiteral("masrafi_riali")});
        for (const CostPrice::Line &l : r.lines) {
            // The helper adds the row and its first five columns; the returned number is needed to
            // place the other seven on the same row. These are raw values, unlike the grouped
            // texts of the hand-over row.
            const int row = CostPriceWidgets::appendPrintLine(lines, l);
            lines.setValue(row, QStringLiteral("meghdar"), l.meghdar);
            lines.setValue(row, QStringLiteral("pert"), l.pert);
            lines.setValue(row, QStringLiteral("masraf_bodjeh"), l.masraf_bodjeh);
            lines.setValue(row, QStringLiteral("enheraf"), l.enheraf);
            lines.setValue(row, QStringLiteral("mab"), l.mab.toDb());
            lines.setValue(row, QStringLiteral("masrafi_qty"), l.masrafi_qty);
            lines.setValue(row, QStringLiteral("masrafi_riali"), l.masrafi_riali.toDb());
        }
        // The budget is tested first, so a ticked box has no effect there; otherwise the box
        // decides between the actual print with and without the management part.
        const QString name = budget  ? QStringLiteral("price_mahsool_bodjeh.rav")
            : CheckBox1->isChecked() ? QStringLiteral("price_mahsool_vagei_modir.rav")
                                     : QStringLiteral("price_mahsool_vagei.rav");
        done = CostPriceWidgets::printWithHandOver(v, name, lines, m_output, this);
    });
    return done;
}
