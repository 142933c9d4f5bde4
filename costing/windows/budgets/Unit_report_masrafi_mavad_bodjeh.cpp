/*
 * Lists the budget's material consumption with price and amount and exports it. The grid is bound
 * to q once, in the constructor, so opening or closing q is enough to fill or empty it. Activation
 * opens q for the fiscal year, and closing the window closes it.
 */
#include "Unit_report_masrafi_mavad_bodjeh.h"

#include "Session.h"
#include "db/Database.h"
#include "Unit_bank_hesabdari.h"
#include "budgets/BudgetTexts.h"
#include "budgets/MaterialConsumption.h"
#include "ui/MessageService.h"
#include "windows/helpers/GridHelpers.h"
#include "windows/kit/Controls.h"
#include "windows/kit/PopupPanel.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace BudgetText;

namespace {
// Passing q by reference matters: the grid keeps a pointer to it as its model and does not own it.
QTableView *reportGrid(QWidget *window, DataSet &q, QPushButton *button)
{
    auto *layout = new QVBoxLayout(window);
    QTableView *grid = Kit::ListGrid(window, QStringLiteral("DBGrid1"));
    grid->setModel(&q);
    layout->addWidget(grid, 1);
    layout->addLayout(Kit::ButtonRow({button}));
    return grid;
}
} // namespace

TForm_report_masrafi_mavad_bodjeh::TForm_report_masrafi_mavad_bodjeh(QWidget *parent)
    : KitWindow(QStringLiteral("Form_report_masrafi_mavad_bodjeh"), BudgetReportCaption, parent)
{
    BitBtn1 = Kit::Button(this, QStringLiteral("BitBtn1"), ExportExcel);
    // Titles are tied to field names and set once here, before q is first opened.
    q.setTitle(QStringLiteral("code"), Code);
    q.setTitle(QStringLiteral("name"), Description);
    q.setTitle(QStringLiteral("price"), Price);
    q.setTitle(QStringLiteral("meghdar"), Quantity);
    q.setTitle(QStringLiteral("mablagh"), Amount);
    DBGrid1 = reportGrid(this, q, BitBtn1);
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        // The permission check runs at each click, not when the window is built.
        if (allowed(BitBtn1))
            exportGrid(DBGrid1, DateText + Session().todayDate);
    });
    Kit::DeclareKeys(this, {.escapeCloses = {DBGrid1, BitBtn1}});
    resize(700, 500);
}

void TForm_report_masrafi_mavad_bodjeh::reload()
{
    MaterialConsumption::openBudgetReport(q, bank()->connection(), GetFiscalYear());
}

void TForm_report_masrafi_mavad_bodjeh::activated()
{
    runAction([this] { reload(); });
}

void TForm_report_masrafi_mavad_bodjeh::closeEvent(QCloseEvent *event)
{
    // q is released first, then the base class completes the close.
    q.close();
    KitWindow::closeEvent(event);
}
