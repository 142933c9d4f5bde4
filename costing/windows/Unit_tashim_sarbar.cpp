/*
 * Shows an already filled table in a modal window with a title, a month text and an export button.
 * The constructor builds the controls without data; openFor attaches the caller's table and texts
 * and then runs the window, and activation fits the column widths.
 */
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
#include <QTableView>
#include <QVBoxLayout>

using namespace CostText;

TForm_tashim_sarbar::TForm_tashim_sarbar(QWidget *parent)
    : KitWindow(QStringLiteral("Form_tashim_sarbar"), TableCaption, parent)
{
    auto *layout = new QVBoxLayout(this);
    Label1 = Kit::Label(this, QStringLiteral("Label1"), TableCaption);
    Label1->setAlignment(Qt::AlignCenter);
    layout->addWidget(Label1);
    DBGrid1 = Kit::ListGrid(this, QStringLiteral("DBGrid1"));
    // Read-only: every key pressed in the grid is discarded.
    Kit::OnKey(DBGrid1, [](QKeyEvent *) { return true; });
    layout->addWidget(DBGrid1, 1);
    auto *bottom = new QHBoxLayout;
    BitBtn1 = Kit::Button(this, QStringLiteral("BitBtn1"), Export);
    month = Kit::Label(this, QStringLiteral("month"));
    bottom->addWidget(BitBtn1);
    bottom->addStretch(1);
    bottom->addWidget(month);
    layout->addLayout(bottom);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm_tashim_sarbar::BitBtn1Click);
    resize(900, 560);
}

void TForm_tashim_sarbar::openFor(DataSet *table, const QString &title, const QString &monthText)
{
    // The view does not take ownership of the model, so the table must outlive its use here.
    DBGrid1->setModel(table);
    Label1->setText(title);
    month->setText(monthText);
    execModal();
}

void TForm_tashim_sarbar::activated()
{
    // Before openFor the grid has no model and there is nothing to measure.
    if (DBGrid1->model())
        AutoSizeGridColumns(DBGrid1);
}

void TForm_tashim_sarbar::BitBtn1Click()
{
    // The permission check comes first, so a refused user produces no export.
    if (!allowed(BitBtn1))
        return;
    exportGrid(DBGrid1, DateText + GetToday());
}
