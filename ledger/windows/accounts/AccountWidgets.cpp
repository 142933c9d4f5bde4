/*
 * Shows a DataSet in a read-only table through a model that picks and reorders its columns.
 * FieldGridModel keeps in m_map the source column behind each shown column and passes rows through
 * unchanged, so a row number means the same record in grid and data set. AccountGrid sits on top,
 * reports the current row and goes to the first record after a reset. The AccountUi functions
 * mostly hand their work to the Kit helpers.
 */
#include "AccountWidgets.h"

#include "DataSet.h"
#include "accounts/AccountTexts.h"
#include "Unit_bank_hesabdari.h"
#include "windows/helpers/TextFields.h"
#include "windows/kit/Controls.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

// ---- FieldGridModel ------------------------------------------------------

FieldGridModel::FieldGridModel(const QList<Column> &columns, QObject *parent)
    : QAbstractProxyModel(parent),
      m_columns(columns)
{}

// The source is swapped inside one reset, so the view drops its old indexes before rows and
// columns change. The old source is disconnected first, otherwise its signals would still reset a
// model that no longer shows it. Null is allowed and leaves a grid without rows.
void FieldGridModel::setDataSet(DataSet *source)
{
    beginResetModel();
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    QAbstractProxyModel::setSourceModel(source);
    if (source) {
        connect(source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
        connect(source, &QAbstractItemModel::modelReset, this, [this] {
            // The fields may differ after the reset, so the column map is rebuilt before the view
            // is told to read again.
            remap();
            endResetModel();
        });
        connect(source, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &a, const QModelIndex &b) {
            // Widened to all shown columns, because the changed source columns may appear
            // elsewhere in the grid or not at all.
            emit dataChanged(index(a.row(), 0), index(b.row(), columnCount() - 1));
        });
    }
    remap();
    endResetModel();
}

// Chosen fields found in source columns 3 and 0 give m_map [3, 0]. A negative entry marks a column
// without a field behind it: it keeps its title, but mapToSource gives an invalid index and data
// an empty value.
void FieldGridModel::remap()
{
    m_map.clear();
    if (m_columns.isEmpty()) {
        // no chosen fields: every field of the source, under its own title
        for (int i = 0; m_source && i < m_source->columnCount(); ++i)
            m_map << i;
        return;
    }
    for (const Column &c : m_columns)
        m_map << (m_source ? m_source->fieldIndex(c.field) : -1);
}

QModelIndex FieldGridModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return {};
    return createIndex(row, column);
}

QModelIndex FieldGridModel::parent(const QModelIndex &) const { return {}; }

int FieldGridModel::rowCount(const QModelIndex &parent) const
{
    return (parent.isValid() || !m_source) ? 0 : m_source->rowCount();
}

int FieldGridModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_map.size()); }

QModelIndex FieldGridModel::mapToSource(const QModelIndex &proxy) const
{
    if (!proxy.isValid() || !m_source || proxy.column() >= m_map.size() || m_map.at(proxy.column()) < 0)
        return {};
    return m_source->index(proxy.row(), m_map.at(proxy.column()));
}

// indexOf finds the first match, so a field shown in two columns maps back to the first of them.
QModelIndex FieldGridModel::mapFromSource(const QModelIndex &source) const
{
    if (!source.isValid())
        return {};
    const int col = int(m_map.indexOf(source.column()));
    return col < 0 ? QModelIndex() : index(source.row(), col);
}

QVariant FieldGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_map.size()) {
        if (m_columns.isEmpty())
            return m_source ? m_source->headerData(m_map.at(section), orientation, role) : QVariant();
        return m_columns.at(section).title;
    }
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return section + 1;
    return {};
}

QVariant FieldGridModel::data(const QModelIndex &proxy, int role) const
{
    const QModelIndex s = mapToSource(proxy);
    return s.isValid() ? m_source->data(s, role) : QVariant();
}

// ---- AccountGrid ---------------------------------------------------------

AccountGrid::AccountGrid(const QString &name, const QList<FieldGridModel::Column> &columns, QWidget *parent)
    : QTableView(parent),
      m_model(new FieldGridModel(columns, this))
{
    setObjectName(name);
    setModel(m_model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAlternatingRowColors(true);
    verticalHeader()->setDefaultSectionSize(24);
    verticalHeader()->setVisible(false);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setDefaultSectionSize(110);
    // Must follow setModel, which creates the selection model connected here.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &now) { emit rowChanged(now.isValid() ? now.row() : -1); });
    // Qt calls slots in order of connection, so the view, connected in setModel, has handled the
    // reset before this moves to the first row.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        if (m_model->rowCount() > 0)
            moveTo(0);
    });
}

void AccountGrid::setDataSet(DataSet *dataSet)
{
    m_model->setDataSet(dataSet);
    if (m_model->rowCount() > 0)
        moveTo(0);
}

int AccountGrid::current() const
{
    if (m_model->rowCount() == 0)
        return -1;
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : -1;
}

void AccountGrid::moveTo(int row) { Kit::MoveListTo(this, row); }

void AccountGrid::last() { moveTo(m_model->rowCount() - 1); }

// With 5 rows, row 4 stays at min(4, 5) = 4; when no row is current, -1 + 1 leads to row 0.
void AccountGrid::next() { moveTo(qMin(m_model->rowCount() - 1, current() + 1)); }

QVariant AccountGrid::field(const QString &name) const
{
    const DataSet *ds = m_model->dataSet();
    return ds ? ds->value(current(), name) : QVariant();
}

namespace AccountUi {

QWidget *MakeNavigator(AccountGrid *grid, const QString &name, QWidget *parent)
{
    return Kit::ListNavigator(grid, name, parent);
}

} // namespace AccountUi

namespace AccountUi {

void OnKeyPress(QWidget *widget, std::function<bool(QKeyEvent *)> handler) { Kit::OnKey(widget, std::move(handler)); }

void DigitsOnly(QLineEdit *edit, int maxLength)
{
    SetFieldKind(edit, FieldKind::Code, maxLength);
    edit->setLayoutDirection(Qt::LeftToRight);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // wide enough for the digits, not more
    edit->setMaximumWidth(qMax(60, edit->fontMetrics().horizontalAdvance(QLatin1Char('0')) * (maxLength + 2) + 16));
}

bool IsEnter(const QKeyEvent *event) { return Kit::IsEnter(event); }

// The array reference makes the compiler insist on exactly five slots. Slot i holds the button of
// option i + 1, so reordering the list below changes which nature each index stands for.
QGroupBox *NatureGroup(QWidget *parent, QRadioButton *(&radios)[5])
{
    using namespace AccountTexts;
    const Kit::OptionGroup natures = Kit::Radios(parent, QStringLiteral("GroupBox1"), GroupNature,
                                                 {{QStringLiteral("RadioButton1"), Nature1Option},
                                                  {QStringLiteral("RadioButton2"), Nature2Option},
                                                  {QStringLiteral("RadioButton3"), Nature3Option},
                                                  {QStringLiteral("RadioButton4"), Nature4Option},
                                                  {QStringLiteral("RadioButton5"), Nature5Option}});
    for (int i = 0; i < 5; ++i)
        radios[i] = static_cast<QRadioButton *>(natures[i]);
    return natures.box;
}

} // namespace AccountUi
