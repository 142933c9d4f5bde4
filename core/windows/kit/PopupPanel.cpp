/*
 * Builds a framed child panel that starts hidden, can hold a grid over a data set and reports a
 * picked row through chosen(). A double-click reaches that signal by a connection and Enter by an
 * event filter, both set up in addGrid. Positions are worked out in the parent's coordinates, so
 * the panel needs a parent widget before it is shown. Choosing a row does not hide the panel; that
 * is left to the close button or the receiver.
 */
#include "PopupPanel.h"

#include "DataSet.h"
#include "windows/kit/Controls.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QTableView>
#include <QToolButton>

namespace Kit {

QTableView *ListGrid(QWidget *parent, const QString &name)
{
    auto *g = new QTableView(parent);
    g->setObjectName(name);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->setDefaultSectionSize(22);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

PopupPanel::PopupPanel(QWidget *parent, const QString &name, int margin) : QFrame(parent)
{
    setObjectName(name);
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    // Without the name in the selector the rule would also match frames inside the panel, the grid
    // among them, since QTableView is a QFrame.
    setStyleSheet(QStringLiteral("QFrame#%1 { background: #f4f6fb; border: 1px solid #7a8aa8; }").arg(name));
    m_box = new QVBoxLayout(this);
    if (margin >= 0)
        m_box->setContentsMargins(margin, margin, margin, margin);
    hide();
}

QToolButton *PopupPanel::makeCloseButton()
{
    auto *close = new QToolButton(this);
    close->setText(QStringLiteral("X"));
    connect(close, &QToolButton::clicked, this, &QWidget::hide);
    return close;
}

QToolButton *PopupPanel::addCloseButton()
{
    QToolButton *close = makeCloseButton();
    m_box->addWidget(close, 0, Qt::AlignLeft);
    return close;
}

QTableView *PopupPanel::addGrid(const QString &name, DataSet *dataSet)
{
    m_grid = ListGrid(this, name);
    if (dataSet)
        m_grid->setModel(dataSet);
    m_grid->installEventFilter(this);
    connect(m_grid, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        if (i.isValid())
            emit chosen(i.row());
    });
    m_box->addWidget(m_grid);
    return m_grid;
}

int PopupPanel::currentRow() const { return m_grid ? ListRow(m_grid) : -1; }

bool PopupPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Enter chooses only where the window takes the choice.
    if (watched == m_grid && event->type() == QEvent::KeyPress && IsEnter(static_cast<QKeyEvent *>(event)) &&
        isSignalConnected(QMetaMethod::fromSignal(&PopupPanel::chosen))) {
        const int row = currentRow();
        // With no current row the key goes on to the grid.
        if (row >= 0) {
            emit chosen(row);
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void PopupPanel::showUnder(QWidget *field)
{
    QWidget *window = parentWidget();
    const QPoint at = field->mapTo(window, QPoint(0, field->height()));
    // A field at x 300, 100 wide, puts a panel 250 wide at x 150; a field at x 50 would give -100,
    // which is raised to 0. The inner qMax keeps the upper bound from falling below 0 when the
    // panel is wider than the window.
    move(qBound(0, at.x() + field->width() - width(), qMax(0, window->width() - width())), at.y() + 2);
    show();
    raise();
}

void PopupPanel::showCentred(int top)
{
    QWidget *window = parentWidget();
    move((window->width() - width()) / 2, top >= 0 ? top : (window->height() - height()) / 2);
    show();
    raise();
}

} // namespace Kit
