/*
 * Shows a data set of stock movements in a grid that appears on demand and closes from the
 * keyboard. The grid reads the rows through a colouring proxy, so the data set itself knows
 * nothing of colours. showFor loads and shows the list; Enter or Escape hides it and then calls
 * left, where the owner can take the focus back.
 */
#include "NegativeStockPanel.h"

#include "DataSet.h"
#include "Figures.h"
#include "documents/DocumentTexts.h"
#include "documents/StockLines.h"
#include "windows/helpers/GridHelpers.h"
#include "windows/kit/Controls.h"
#include "windows/kit/PopupPanel.h"

#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace {

/// Rows whose balance is negative in red-violet, the others alternating
/// light blue and white, text black.
class NegativeColours : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    // Answers the two colour roles itself and passes the rest to the data set.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::ForegroundRole)
            return QColor(Qt::black);
        if (role == Qt::BackgroundRole) {
            // The cast holds because the constructor sets a DataSet as the source. An identity
            // proxy keeps row numbers, so index.row() needs no mapping.
            const auto *ds = static_cast<const DataSet *>(sourceModel());
            if (Quantity::fromDb(ds->value(index.row(), QStringLiteral("m"))).isNegative())
                return QColor(0xFF, 0x00, 0x80);
            // Row 0 gives 1 % 2 = 1 and is blue; row 1 gives 0 and is white.
            return (index.row() + 1) % 2 ? QColor(0xD5, 0xD5, 0xFF) : QColor(Qt::white);
        }
        return QIdentityProxyModel::data(index, role);
    }
};

} // namespace

NegativeStockPanel::NegativeStockPanel(DataSet &rows, QWidget *parent)
    : QGroupBox(DocumentText::NegativeStockTitle, parent),
      m_rows(rows)
{
    Kit::Name(this, QStringLiteral("Panel4"), DocumentText::NegativeStockTitle);
    auto *layout = new QVBoxLayout(this);
    grid = Kit::ListGrid(this, QStringLiteral("DBGrid2"));
    auto *colours = new NegativeColours(parent);
    colours->setSourceModel(&rows);
    grid->setModel(colours);
    rows.setTitle(QStringLiteral("sharh"), QStringLiteral("شرح عمليات"));
    rows.setTitle(QStringLiteral("sanad_no"), QStringLiteral("شماره سند"));
    rows.setTitle(QStringLiteral("radif"), QStringLiteral("رديف"));
    rows.setTitle(QStringLiteral("r_date"), QStringLiteral("تاريخ"));
    rows.setTitle(QStringLiteral("v"), QStringLiteral("وارده"));
    rows.setTitle(QStringLiteral("s"), QStringLiteral("صادره"));
    rows.setTitle(QStringLiteral("m"), QStringLiteral("موجودي"));
    layout->addWidget(grid);
    hide();
    Kit::OnKey(grid, [this](QKeyEvent *e) {
        if (!Kit::IsEnter(e) && e->key() != Qt::Key_Escape)
            return false;
        // Hidden first, so that left runs with the list already gone. An empty left is allowed.
        hide();
        if (left)
            left();
        return true;
    });
}

void NegativeStockPanel::showFor(const QSqlDatabase &db, int warehouse, qint64 user)
{
    // The rows are loaded before the columns are sized and the first row is chosen, as both work
    // on what the grid holds.
    StockLines::openNegativeStock(m_rows, db, warehouse, user);
    show();
    AutoSizeGridColumns(grid);
    grid->setFocus();
    Kit::MoveListTo(grid, 0);
}
