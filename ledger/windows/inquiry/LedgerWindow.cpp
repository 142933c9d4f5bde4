/*
 * Provides the grid and the list-and-drill layout shared by the inquiry windows. A window calls
 * addDrillList once while it is built, then binds the grid to its data set after each open. bind
 * attaches the model, shows the chosen fields in order and sizes the columns. Enter and
 * double-click both end in the chosen signal, which runs the window's drill as one action. The
 * grid keeps the data set and the stretching field's name, so later calls can find columns by
 * field name.
 */
#include "LedgerWindow.h"

#include "DataSet.h"
#include "Money.h"
#include "Unit_bank_hesabdari.h"
#include "windows/helpers/GridHelpers.h"
#include "helpers/TextHelpers.h"
#include "ui/MessageService.h"
#include "windows/kit/Actions.h"
#include "windows/kit/Controls.h"

#include <QAbstractButton>
#include <QAbstractProxyModel>
#include <QCloseEvent>
#include <QEventLoop>
#include <QHeaderView>
#include <QKeyEvent>
#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

// The lambda connected to chosen drops the row number, so `drill` has to ask the grid for its
// current row. It copies `drill`, because the reference parameter is gone by the time a row is
// chosen.
std::pair<LedgerGrid *, QPushButton *> LedgerWindow::addDrillList(QBoxLayout *layout, const QString &excelCaption,
                                                                  const std::function<void()> &drill,
                                                                  const std::function<void()> &excel)
{
    auto *grid = new LedgerGrid(QStringLiteral("DBGrid1"), this);
    layout->addWidget(grid);
    QPushButton *button = Kit::ActionTable(this, {{QStringLiteral("Button1"), excelCaption, 0, excel}})[0];
    layout->addLayout(Kit::ButtonRow({button}));
    connect(grid, &LedgerGrid::chosen, this, [drill](int) { runAction(drill); });
    Kit::FunctionKeys(this, {{Qt::Key_Escape, [this] { close(); }}});
    return {grid, button};
}

LedgerGrid::LedgerGrid(const QString &name, QWidget *parent) : QTableView(parent)
{
    setObjectName(name);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    verticalHeader()->hide();
    connect(this, &QTableView::doubleClicked, this, [this](const QModelIndex &ix) {
        if (ix.isValid())
            emit chosen(ix.row());
    });
}

// Can be called repeatedly on the same grid: the model is attached only if it isn't there yet, and
// the column layout is rebuilt from the data set's present fields.
void LedgerGrid::bind(DataSet *dataSet, const QList<Column> &columns, const QString &amountFields,
                      const QString &stretch)
{
    m_dataSet = dataSet;
    // A proxy over the data set that keeps its columns may stand between.
    auto *proxy = qobject_cast<QAbstractProxyModel *>(model());
    // Setting the model again would replace the selection model and lose the current row, and
    // would also throw out a proxy placed over the same data set.
    if (model() != dataSet && !(proxy && proxy->sourceModel() == dataSet))
        setModel(dataSet);
    if (!amountFields.isEmpty() && !qobject_cast<AmountColumnsDelegate *>(itemDelegate()))
        DrawAmountColumns(this, amountFields);
    QHeaderView *header = horizontalHeader();
    const QStringList fields = dataSet->fieldNames();
    // Everything is hidden first, so a field that isn't in `columns` stays out of sight even if an
    // earlier bind showed it.
    for (int c = 0; c < fields.size(); ++c)
        setColumnHidden(c, true);
    int visual = 0;
    for (const Column &col : columns) {
        const int c = dataSet->fieldIndex(col.field);
        // A field the data set lacks is skipped without using up a position, so the columns after
        // it close the gap.
        if (c < 0)
            continue;
        dataSet->setTitle(col.field, col.title);
        setColumnHidden(c, false);
        // moveSection takes visual positions, which shift with each move, so the present one is
        // looked up every time. With fields a, b, c and columns c, a: c moves from 2 to 0, giving
        // c, a, b; a is then found at 1 and stays there.
        header->moveSection(header->visualIndex(c), visual++);
    }
    m_stretch = stretch;
    fitColumns();
    // A row that is already current is kept; only a grid without one is put on its first row.
    if (dataSet->rowCount() > 0 && current() < 0)
        moveTo(0);
}

void LedgerGrid::bind(DataSet *dataSet, const QString &stretch)
{
    QList<Column> columns;
    for (const ReportColumns::Column &c : dataSet->declared().columns())
        if (c.shown)
            columns.append({c.field, c.title});
    bind(dataSet, columns, DeclaredFigureFields(dataSet), stretch);
}

// All columns return to Interactive first, so a stretch left from an earlier bind doesn't remain
// beside the new one. With no data set, no stretch name or an unknown field, no column stretches.
void LedgerGrid::fitColumns()
{
    QHeaderView *header = horizontalHeader();
    for (int c = 0; c < header->count(); ++c)
        header->setSectionResizeMode(c, QHeaderView::Interactive);
    resizeColumnsToContents();
    const int c = m_dataSet && !m_stretch.isEmpty() ? m_dataSet->fieldIndex(m_stretch) : -1;
    if (c >= 0)
        header->setSectionResizeMode(c, QHeaderView::Stretch);
}

int LedgerGrid::current() const
{
    const QModelIndex ix = currentIndex();
    return ix.isValid() ? ix.row() : -1;
}

// Rows out of range are ignored, which lets End on an empty grid ask for row -1 harmlessly. The
// index is put in the first column that isn't hidden.
void LedgerGrid::moveTo(int row)
{
    if (!model() || row < 0 || row >= model()->rowCount())
        return;
    int column = 0;
    while (column < model()->columnCount() && isColumnHidden(column))
        ++column;
    // setCurrentIndex selects the whole row; selectRow would look the
    // column up at the view's edge, which fails before it is laid out.
    setCurrentIndex(model()->index(row, column));
}

void LedgerGrid::setFieldVisible(const QString &field, bool visible)
{
    if (!m_dataSet)
        return;
    const int c = m_dataSet->fieldIndex(field);
    if (c >= 0)
        setColumnHidden(c, !visible);
}

void LedgerGrid::keyPressEvent(QKeyEvent *event)
{
    // Enter is consumed even when no row is current, so it never reaches the table's own handling.
    if (LedgerUi::IsEnter(event)) {
        if (current() >= 0)
            emit chosen(current());
        return;
    }
    if (event->key() == Qt::Key_Insert)
        return;
    // Home and End go to the first and last row here, where a plain table view would move along
    // the columns of the current row.
    if (event->key() == Qt::Key_Home && model()) {
        moveTo(0);
        return;
    }
    if (event->key() == Qt::Key_End && model()) {
        moveTo(model()->rowCount() - 1);
        return;
    }
    QTableView::keyPressEvent(event);
}

namespace LedgerUi {

void OnKeyPress(QWidget *widget, std::function<bool(QKeyEvent *)> handler) { Kit::OnKey(widget, std::move(handler)); }

bool IsEnter(const QKeyEvent *event) { return Kit::IsEnter(event); }

QLabel *Caption(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// Rounds to whole rials with halves going to the even neighbour, so 2.5 shows as 2 and 3.5 as 4,
// and then groups the digits.
QString Grouped(qint64 raw) { return GroupDigits(QString::number(Money::fromRaw(raw).roundedHalfEven().wholeRials())); }

// Fifteen significant digits hide binary noise, so 0.1 + 0.2 gives "0.3", and trailing zeros are
// dropped. From 1e15 upwards the text turns to exponent form.
QString Quantity(double value) { return QString::number(value, 'g', 15); }

} // namespace LedgerUi
