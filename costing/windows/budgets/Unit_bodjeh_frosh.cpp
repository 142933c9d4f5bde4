/*
 * Shows opening stock, forecast sales and value per product for the year, the same kind of figures
 * for one month, or a read-only summary over several months. The mode word, position and count are
 * kept as text in hidden labels; setUp writes them and reload and cellEdited read them back. The
 * rows come through the data set q into DBGrid1, and row r of the grid stands for row r of q. An
 * edit is posted with keys taken from q, after which the list is read again whatever the outcome.
 */
#include "Unit_bodjeh_frosh.h"

#include "BudgetGrid.h"
#include "Session.h"
#include "db/Database.h"
#include "Unit_bank_hesabdari.h"
#include "budgets/BudgetTexts.h"
#include "budgets/SalesBudget.h"
#include "ui/MessageService.h"
#include "windows/kit/Controls.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace BudgetText;

namespace {
// The positions must match the order of Columns below; the headings, the locking of opening stock
// and the choice of field in cellEdited depend on it.
enum { ColCode, ColName, ColOutput, ColUnit, ColOpening, ColSales, ColValue };
// The same list builds the grid and fills it, so the field names and the headings stay in step.
const QList<BudgetGrid::Column> Columns = {{QStringLiteral("code"), Code},
                                           {QStringLiteral("name"), Description},
                                           {QStringLiteral("tolid"), ForecastOutput},
                                           {QStringLiteral("sharh_vahed"), CountingUnit},
                                           {QStringLiteral("mojodi_aval_doreh"), OpeningStock, true},
                                           {QStringLiteral("frosh_pishbini_shodeh"), ForecastSales, true},
                                           {QStringLiteral("price_sale"), RialValue, true, true}};
} // namespace

TForm_bodjeh_frosh::TForm_bodjeh_frosh(QWidget *parent)
    : KitWindow(QStringLiteral("Form_bodjeh_frosh"), SalesCaption, parent)
{
    QVBoxLayout *layout = Kit::HeadedLayout(this, &Label1, SalesCaption, QStringLiteral("Label1"));
    Label2 = Kit::Hidden<QLabel>(this, QStringLiteral("Label2"));
    // A new window starts with the budget word, so a reload before setUp would read the year's
    // budget.
    Label2->setText(QStringLiteral("bodjeh"));
    month_ = Kit::Hidden<QLabel>(this, QStringLiteral("month_"));
    tedad = Kit::Hidden<QLabel>(this, QStringLiteral("tedad"));
    code_form = Kit::Hidden<QLabel>(this, QStringLiteral("code_form"));
    code_form->setText(QStringLiteral("1021"));
    DBGrid1 = BudgetGrid::Make(this, QStringLiteral("DBGrid1"), Columns);
    layout->addWidget(DBGrid1, 1);
    BitBtn1 = Kit::Button(this, QStringLiteral("BitBtn1"), Back);
    layout->addLayout(Kit::ButtonRow({}, {BitBtn1}));
    connect(BitBtn1, &QPushButton::clicked, this, &QWidget::close);
    connect(DBGrid1, &QTableWidget::cellChanged, this, &TForm_bodjeh_frosh::cellEdited);
    Kit::DeclareKeys(this, {.escapeCloses = {BitBtn1}});
    resize(820, 520);
}

// Stores the whole state as label text and then loads. The labels must be written before reload,
// which takes its mode, position and count from them.
void TForm_bodjeh_frosh::setUp(const QString &mode, const QString &title, int position, int count,
                               const QString &codeForm)
{
    Label1->setText(title);
    Label2->setText(mode);
    month_->setText(QString::number(position));
    tedad->setText(QString::number(count));
    // An empty code leaves the label alone. openForRange passes none, so a new window opened for a
    // range keeps the "1021" set in the constructor.
    if (!codeForm.isEmpty())
        code_form->setText(codeForm);
    runAction([this] { reload(); });
}

void TForm_bodjeh_frosh::openForBudget()
{
    setUp(QStringLiteral("bodjeh"), SalesCaption, 0, 0, QStringLiteral("1021"));
    execModal();
}

void TForm_bodjeh_frosh::openForMonth(const QString &monthName, int position)
{
    setUp(QStringLiteral("mahaneh"), SalesMonthTitle + monthName, position, 0, QStringLiteral("1027"));
    execModal();
}

void TForm_bodjeh_frosh::openForRange(const QString &monthName, int position, int count)
{
    // The range starts at position and covers count months: position 4 with count 3 stands for
    // months 4 to 6.
    setUp(QStringLiteral("frosh_advari"), SalesRangeTitle + monthName + For + QString::number(count) + Months, position,
          count, QString());
    execModal();
}

// Reports the form code of the current mode, so the year's budget and a month's sales give
// different variants of the same window.
QString TForm_bodjeh_frosh::registrationVariant() const { return code_form->text(); }

void TForm_bodjeh_frosh::activated()
{
    // setUp changes only the label, so the window title is brought in line with it here.
    setWindowTitle(Label1->text());
    runAction([this] { reload(); });
}

void TForm_bodjeh_frosh::closeEvent(QCloseEvent *event)
{
    // The data set is closed with the window; a later activation opens it again through reload.
    q.close();
    KitWindow::closeEvent(event);
}

void TForm_bodjeh_frosh::reload()
{
    const QString mode = Label2->text();
    // Any word other than the month and range words means the year's budget.
    const SalesBudget::Mode m = mode == QStringLiteral("mahaneh") ? SalesBudget::Mode::Month
        : mode == QStringLiteral("frosh_advari")                  ? SalesBudget::Mode::Range
                                                                  : SalesBudget::Mode::Budget;
    // Position and count are 0 for the year's budget, and empty labels also convert to 0.
    SalesBudget::open(q, bank()->connection(), GetFiscalYear(), m, month_->text().toInt(), tedad->text().toInt());
    BudgetGrid::Fill(DBGrid1, q, Columns, m == SalesBudget::Mode::Range);
    // The headings are set at each reload because one window can be set up for different modes,
    // and the constructor's headings suit only the year's budget.
    DBGrid1->horizontalHeaderItem(ColOutput)->setText(m == SalesBudget::Mode::Budget      ? ForecastOutput
                                                          : m == SalesBudget::Mode::Month ? MonthOutput
                                                                                          : RangeOutput);
    DBGrid1->horizontalHeaderItem(ColSales)->setText(m == SalesBudget::Mode::Budget      ? ForecastSales
                                                         : m == SalesBudget::Mode::Month ? MonthSales
                                                                                         : RangeSales);
    if (m == SalesBudget::Mode::Month) { // the month's opening stock is computed
        // Changing an item's flags also emits cellChanged. Without the block, each locked cell
        // would be posted as if the user had edited it.
        const QSignalBlocker block(DBGrid1);
        for (int r = 0; r < DBGrid1->rowCount(); ++r)
            if (QTableWidgetItem *item = DBGrid1->item(r, ColOpening))
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    }
}

// Posts one changed cell. Mode and field are worked out first, but they count only once the guard
// below has ruled out other columns and range mode: until then, column 2 would map to Value and a
// range to Budget.
void TForm_bodjeh_frosh::cellEdited(int row, int column)
{
    using SalesBudget::Field;
    const Field field = column == ColOpening ? Field::Opening : column == ColSales ? Field::Sales : Field::Value;
    const QString mode = Label2->text();
    const SalesBudget::Mode m =
        mode == QStringLiteral("mahaneh") ? SalesBudget::Mode::Month : SalesBudget::Mode::Budget;
    // The row test keeps q.value within the loaded rows, since the grid row is used directly as
    // the index into q.
    if ((column != ColOpening && column != ColSales && column != ColValue) || mode == QStringLiteral("frosh_advari") ||
        row >= q.rowCount())
        return;
    // The right is asked before anything is written. The reload after it is queued, so the grid is
    // not refilled while it is still reporting the change.
    if (allowed(QStringLiteral("qbedorpost"), SalesPostCaption))
        runAction([&] {
            // The row is identified by product code together with markaz_hazineh. The latter has
            // no column in the grid, which is why the keys are read from q and only the new figure
            // from the cell.
            SalesBudget::post(bank()->connection(), GetFiscalYear(), m, month_->text().toInt(),
                              q.value(row, QStringLiteral("code")).toString(),
                              q.value(row, QStringLiteral("markaz_hazineh")).toString(), field,
                              BudgetGrid::Text(DBGrid1, row, column));
        });
    // a refused or failed post shows the stored figures again
    QMetaObject::invokeMethod(
        this, [this] { runAction([this] { reload(); }); }, Qt::QueuedConnection);
}
