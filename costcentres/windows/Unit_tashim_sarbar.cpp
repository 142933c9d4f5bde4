#include "Unit_tashim_sarbar.h"

#include "CostTexts.h"
#include "DataSet.h"
#include "Session.h"
#include "windows/helpers/GridHelpers.h"
#include "windows/kit/Controls.h"
#include "windows/kit/PopupPanel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QHeaderView>
#include <QVBoxLayout>

using namespace CostText;

TForm_tashim_sarbar::TForm_tashim_sarbar(QWidget *parent)
    : KitWindow(QStringLiteral("Form_tashim_sarbar"), TableCaption, parent)
{
    QVBoxLayout *layout = Kit::HeadedLayout(this, &Label1, TableCaption, QStringLiteral("Label1"));
    DBGrid1 = Kit::ListGrid(this, QStringLiteral("DBGrid1"));
    // Read-only: every key pressed in the grid is discarded but Escape,
    // which closes the window.
    Kit::OnKey(DBGrid1, [](QKeyEvent *e) { return e->key() != Qt::Key_Escape; });
    layout->addWidget(DBGrid1, 1);
    BitBtn1 = Kit::Button(this, QStringLiteral("BitBtn1"), Export);
    BitBtn2 = Kit::Button(this, QStringLiteral("BitBtn2"), Back);
    layout->addLayout(Kit::ButtonRow({BitBtn1}, {BitBtn2}));
    // The month position the period runs hand over; never shown.
    month = Kit::Hidden<QLabel>(this, QStringLiteral("month"));
    connect(BitBtn1, &QPushButton::clicked, this, &TForm_tashim_sarbar::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QWidget::close);
    Kit::EscapeCloses(this, {DBGrid1, BitBtn1, BitBtn2});
    resize(900, 560);
}

void TForm_tashim_sarbar::openFor(DataSet *table, const QString &title, const QString &monthText)
{
    DBGrid1->setModel(table);
    // The title is what the item that opened the table is called; it is
    // announced as shown.
    Label1->setText(title);
    Label1->setAccessibleName(title);
    month->setText(monthText);
    execModal();
}

void TForm_tashim_sarbar::activated()
{
    if (!DBGrid1->model())
        return;
    AutoSizeGridColumns(DBGrid1);
    fitColumns();
}

void TForm_tashim_sarbar::fitColumns()
{
    // Wide enough for every column, up to the screen's width.
    int columns = 0;
    for (int c = 0; c < DBGrid1->model()->columnCount(); ++c)
        if (!DBGrid1->isColumnHidden(c))
            columns += DBGrid1->columnWidth(c);
    const int rowHeader = DBGrid1->verticalHeader()->isVisible() ? DBGrid1->verticalHeader()->width() : 0;
    const int needed = columns + rowHeader + 2 * DBGrid1->frameWidth() +
        DBGrid1->verticalScrollBar()->sizeHint().width() + (width() - DBGrid1->width());
    int most = needed;
    if (const QScreen *s = screen())
        most = qMin(needed, s->availableGeometry().width());
    if (most > width())
        resize(most, height());
}

void TForm_tashim_sarbar::BitBtn1Click()
{
    if (!allowed(BitBtn1))
        return;
    exportGrid(DBGrid1, DateText + GetToday());
}
