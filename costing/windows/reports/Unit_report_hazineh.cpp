/*
 * Fills one table of costs, shows it in a grid with four navigation buttons and exports it to a
 * workbook. Both kinds of report write into the same member `hazineh`, which is also the grid's
 * model, so an export lays out whatever the last fill left there. The open functions fill the
 * table first and then run the window modally, and shown() follows each fill to set up the columns
 * and select the first row. The window title also feeds the export, as a heading and as the source
 * of the default file path.
 */
#include "Unit_report_hazineh.h"

#include "QueryExec.h"
#include "Session.h"
#include "Unit_bank_hesabdari.h"
#include "helpers/ExcelExport.h"
#include "reports/CostReport.h"
#include "reports/CostReportTexts.h"
#include "ui/MessageService.h"
#include "windows/helpers/GridHelpers.h"
#include "windows/kit/Controls.h"
#include "windows/kit/PopupPanel.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QHash>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace CostReportText;

TForm_report_hazineh::TForm_report_hazineh(QWidget *parent)
    : KitWindow(QStringLiteral("Form_report_hazineh"), QString(), parent)
{
    auto *layout = new QVBoxLayout(this);
    DBGrid1 = Kit::ListGrid(this, QStringLiteral("DBGrid1"));
    DBGrid1->setModel(&hazineh);
    layout->addWidget(DBGrid1, 1);
    BitBtn1 = Kit::Button(this, QStringLiteral("BitBtn1"), ToExcel);
    First = Kit::Button(this, QStringLiteral("DBNavigator1First"), QStringLiteral("|<"));
    Prior = Kit::Button(this, QStringLiteral("DBNavigator1Prior"), QStringLiteral("<"));
    Next = Kit::Button(this, QStringLiteral("DBNavigator1Next"), QStringLiteral(">"));
    Last = Kit::Button(this, QStringLiteral("DBNavigator1Last"), QStringLiteral(">|"));
    layout->addLayout(Kit::ButtonRow({BitBtn1}, {First, Prior, Next, Last}));
    // The codes -2 and 2 jump to the first and last row, while -1 and 1 step from the current row
    // and are clamped: with 10 rows, Next on row 9 stays on row 9. Without a current row the step
    // counts from row 0. An empty table returns early because std::clamp needs its upper bound,
    // here rowCount() - 1, not to be below 0.
    auto move = [this](int to) {
        if (hazineh.rowCount() == 0)
            return;
        const int current = DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().row() : 0;
        const int row = to == -2 ? 0
            : to == 2            ? hazineh.rowCount() - 1
                                 : std::clamp(current + to, 0, hazineh.rowCount() - 1);
        Kit::MoveListTo(DBGrid1, row);
    };
    connect(First, &QPushButton::clicked, this, [move] { move(-2); });
    connect(Prior, &QPushButton::clicked, this, [move] { move(-1); });
    connect(Next, &QPushButton::clicked, this, [move] { move(1); });
    connect(Last, &QPushButton::clicked, this, [move] { move(2); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    resize(1000, 600);
}

void TForm_report_hazineh::shown()
{
    ShowDeclaredColumns(DBGrid1);
    AutoSizeGridColumns(DBGrid1);
    if (hazineh.rowCount() > 0)
        Kit::MoveListTo(DBGrid1, 0);
}

void TForm_report_hazineh::showBudget(int centreType)
{
    CostReport::namayesh_hazineh(hazineh, bank()->connection(), GetFiscalYear(), centreType);
    shown();
}

void TForm_report_hazineh::showActual(int centreType, int firstCode, int count)
{
    const CostReport::Statement s =
        CostReport::BuildActualCostTable(hazineh, bank()->connection(), GetFiscalYear(), centreType, firstCode, count);
    // The statement is left in "sq.sql" like the query log: a file that
    // cannot be written never stops the report.
    CostReport::writeStatementFile(QStringLiteral("sq.sql"), s);
    shown();
}

void TForm_report_hazineh::openBudget(const QString &caption, int centreType)
{
    setWindowTitle(caption);
    if (runAction([&] { showBudget(centreType); }))
        execModal();
}

void TForm_report_hazineh::openActual(int centreType, int firstCode, int count)
{
    // Runs outside runAction(), so an exception from the fill goes on to the caller and
    // execModal() is not reached.
    showActual(centreType, firstCode, count);
    execModal();
}

QString TForm_report_hazineh::BitBtn1Click(const QString &path)
{
    if (!allowed(BitBtn1))
        return {};
    QHash<QString, QString> names;
    // The account names are read before the export starts, so a failed read returns an empty path
    // with no workbook begun.
    if (!runAction([&] { names = CostReport::generalAccountNames(bank()->connection(), GetFiscalYear()); }))
        return {};
    const SessionContext &s = Session();
    const CostReport::Headings headings{s.companyRecord.value(QStringLiteral("name")).toString(),
                                        s.companyRecord.value(QStringLiteral("last_name")).toString(), windowTitle(),
                                        GetToday(), WorkbookFiscalYear()};
    return ExportWorkbook(path.isEmpty() ? ExcelExportPath(windowTitle()) : path,
                          [&](Xlsx::Workbook &book) { CostReport::layOut(book, hazineh, headings, names); });
}
