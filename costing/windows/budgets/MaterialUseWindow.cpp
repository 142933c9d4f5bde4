/*
 * Lists a material consumption result and exports it. One class serves two windows: a Kind
 * supplies the name, captions, column titles and reading function, and the constructor builds the
 * window from it. Activation reads the data into q, which the grid shows directly, and closing the
 * window closes q.
 */
#include "MaterialUseWindow.h"

#include "Session.h"
#include "Unit_bank_hesabdari.h"
#include "budgets/BudgetTexts.h"
#include "budgets/MaterialConsumption.h"
#include "windows/helpers/GridHelpers.h"
#include "ui/MessageService.h"
#include "windows/kit/Controls.h"
#include "windows/kit/PopupPanel.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace BudgetText;

// Sets neither fitColumns nor width, so both keep the defaults of Kind.
TForm_material_use::Kind TForm_material_use::budgetReport()
{
    return {
        .name = QStringLiteral("Form_report_masrafi_mavad_bodjeh"),
        .caption = BudgetReportCaption,
        .exportCaption = ExportExcel,
        .titles = {{"code", Code}, {"name", Description}, {"price", Price}, {"meghdar", Quantity}, {"mablagh", Amount}},
        .read = MaterialConsumption::openBudgetReport};
}

TForm_material_use::Kind TForm_material_use::inProducts()
{
    return {.name = QStringLiteral("Form_mavad_masrafi_dar_mahsool"),
            .caption = InProductsCaption,
            .exportCaption = Export,
            .titles = {{"code", RawCode},
                       {"name", RawName},
                       {"code_mahsool", ProductCode},
                       {"tolid", OutputAmount},
                       {"meghdar", StandardUse},
                       {"pert", StandardWaste},
                       {"masraf_estandard", TotalStandardUse},
                       {"pert_estandard", TotalStandardWaste},
                       {"tot", GrandTotalUse}},
            .read = MaterialConsumption::openInProducts,
            .fitColumns = true,
            .width = 900};
}

// The base class reads kind before the member takes it over, as bases are initialised first. After
// the move the body must use m_kind.
TForm_material_use::TForm_material_use(Kind kind, QWidget *parent)
    : KitWindow(kind.name, kind.caption, parent),
      m_kind(std::move(kind))
{
    BitBtn1 = Kit::Button(this, QStringLiteral("BitBtn1"), m_kind.exportCaption);
    for (const auto &[field, title] : m_kind.titles)
        q.setTitle(QLatin1String(field), title);
    auto *layout = new QVBoxLayout(this);
    DBGrid1 = Kit::ListGrid(this, QStringLiteral("DBGrid1"));
    DBGrid1->setModel(&q);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(Kit::ButtonRow({BitBtn1}));
    // The permission is checked at the click, and the export title carries the session's date.
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        if (allowed(BitBtn1))
            exportGrid(DBGrid1, DateText + Session().todayDate);
    });
    Kit::DeclareKeys(this, {.escapeCloses = {DBGrid1, BitBtn1}});
    resize(m_kind.width, 500);
}

void TForm_material_use::reload()
{
    // The Kind's function fills q for the current fiscal year.
    m_kind.read(q, bank()->connection(), GetFiscalYear());
    // Fitted after reading, because the widths depend on the rows.
    if (m_kind.fitColumns)
        AutoSizeGridColumns(DBGrid1);
}

void TForm_material_use::activated()
{
    runAction([this] { reload(); });
}

// Releases the rows before the base class handles the closing; the next activation reads them
// again.
void TForm_material_use::closeEvent(QCloseEvent *event)
{
    q.close();
    KitWindow::closeEvent(event);
}
