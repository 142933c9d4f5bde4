/*
 * Lists the year's raw material use in products and exports the list. The constructor titles the
 * columns of q and binds it to the grid, but no data is read until activation, when reload opens q
 * for the fiscal year. Closing the window closes q, and the next activation queries again.
 */
#include "Unit_mavad_masrafi_dar_mahsool.h"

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
// Builds the window's layout with the grid taking the spare height above the button row. The
// button must already exist, so the constructor creates BitBtn1 before calling this.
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

TForm_mavad_masrafi_dar_mahsool::TForm_mavad_masrafi_dar_mahsool(QWidget *parent)
    : KitWindow(QStringLiteral("Form_mavad_masrafi_dar_mahsool"), InProductsCaption, parent)
{
    BitBtn1 = Kit::Button(this, QStringLiteral("BitBtn1"), Export);
    // The keys are field names of the query, so they must match the columns that openInProducts
    // returns.
    const QList<QPair<const char *, QString>> titles = {{"code", RawCode},
                                                        {"name", RawName},
                                                        {"code_mahsool", ProductCode},
                                                        {"tolid", OutputAmount},
                                                        {"meghdar", StandardUse},
                                                        {"pert", StandardWaste},
                                                        {"masraf_estandard", TotalStandardUse},
                                                        {"pert_estandard", TotalStandardWaste},
                                                        {"tot", GrandTotalUse}};
    for (const auto &t : titles)
        q.setTitle(QLatin1String(t.first), t.second);
    DBGrid1 = reportGrid(this, q, BitBtn1);
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        if (allowed(BitBtn1))
            exportGrid(DBGrid1, DateText + Session().todayDate);
    });
    Kit::DeclareKeys(this, {.escapeCloses = {DBGrid1, BitBtn1}});
    resize(900, 500);
}

void TForm_mavad_masrafi_dar_mahsool::reload()
{
    MaterialConsumption::openInProducts(q, bank()->connection(), GetFiscalYear());
    // Widths are fitted after the open, since they depend on the rows just loaded.
    AutoSizeGridColumns(DBGrid1);
}

void TForm_mavad_masrafi_dar_mahsool::activated()
{
    runAction([this] { reload(); });
}

void TForm_mavad_masrafi_dar_mahsool::closeEvent(QCloseEvent *event)
{
    // The data set is closed before the base class handles the event, and the grid, still bound to
    // q, stays in place for the next activation.
    q.close();
    KitWindow::closeEvent(event);
}
