/*
 * Connects the cost items of the menu to the windows and calculations behind them. An item either
 * acts at once, opens the period window with a mode word, or opens the main window's month panel
 * with one. The word returns with the chosen period or month, to a registerMode() handler or to
 * monthChosen(), so it must be spelled alike at both ends. Overhead runs and ratio tables fill
 * shared tables first, and the window that shows them opens afterwards.
 */
#include "CostReportForms.h"

#include "CostTexts.h"
#include "DataSet.h"
#include "allocation/Allocation.h"
#include "allocation/AllocationTables.h"
#include "allocation/CostPrice.h"
#include "Session.h"
#include "Unit_bank_hesabdari.h"
#include "windows/Unit_main_hesabdari.h"
#include "Unit_mogayeseh_bodjeh.h"
#include "Unit_price_advari.h"
#include "Unit_report_hazineh.h"
#include "windows/Unit_sabt_magadir_tashim_sarbar.h"
#include "windows/Unit_tashim_sarbar.h"
#include "budgets/BudgetTexts.h"
#include "reports/CostReportTexts.h"
#include "reports/RatioTable.h"
#include "windows/FormRegistry.h"
#include "windows/allocation/Unit_price_kala.h"
#include "windows/allocation/Unit_price_vagei_va_bodjeh.h"
#include "windows/budgets/Unit_bodjeh.h"
#include "windows/budgets/Unit_bodjeh_frosh.h"
#include "windows/budgets/Unit_bodjeh_mavad.h"
#include "windows/budgets/Unit_masrafi_mavad_dar_markaz_hazineh.h"
#include "windows/budgets/Unit_time_gabele_jazb.h"
#include "windows/menu/MainMenu.h"
#include "windows/menu/MenuCommands.h"

#include <QProgressBar>

using namespace CostReportText;

namespace {

// The name must match the registered one, and W must be the class that is made under it. Callers
// test the result for null and skip the window when there is none.
template <class W> W *window(const char *name) { return FormRegistry::get<W>(QLatin1String(name)); }

TForm_price_advari *periodWindow() { return window<TForm_price_advari>("Form_price_advari"); }

// The allocation table of the last run, or the allocation-ratio table, that
// the allocation-table window shows.
DataSet &ratioTable() { return Allocation::tables().qj3; }

// What a run fills: the table, and the cost-price inputs of the cost data
// module.
Allocation::Views allocationViews() { return Allocation::moduleViews(); }

// The shared gauge of the main window follows the senders.
Allocation::Progress gauge()
{
    // The main window is looked up again at each step, so the callback holds no pointer to it and
    // a run without a main window simply shows no progress.
    return [](int done, int total) {
        TForm_main *main = Form_main();
        if (!main || !main->sGauge1())
            return;
        // The range goes first because QProgressBar ignores a value outside its current range.
        // With a total of 12 the gauge shows from 0 to 11 and disappears at 12, as 12 < 12 is
        // false.
        main->sGauge1()->setRange(0, total);
        main->sGauge1()->setValue(done);
        main->sGauge1()->setVisible(done < total);
    };
}

// The allocation table under the caption of the menu item that ran it.
void showAllocationTable(const QString &item, const QString &month)
{
    // The window receives a pointer to the shared table, so the run must have filled it before
    // this call. The month is the position written as text, for a period as for a single month.
    if (auto *t = window<TForm_tashim_sarbar>("Form_tashim_sarbar"))
        t->openFor(&ratioTable(), MainMenuCaption(item), month);
}

void showModal(const char *name)
{
    if (auto *w = window<KitWindow>(name))
        w->execModal();
}

// ---- the period window's modes ------------------------------------------------

void registerPeriodModes()
{
    using Period = CostPeriod::Period;
    // The period window closes before the modal one opens. This set-up takes the position and then
    // the count, while the budget comparison below takes the count and then the code; all are
    // plain numbers, so a swapped order would still compile.
    TForm_price_advari::registerMode(QStringLiteral("masraf"), [](TForm_price_advari &w, const Period &p) {
        w.close();
        if (auto *c = window<TForm_masrafi_mavad_dar_markaz_hazineh>("Form_masrafi_mavad_dar_markaz_hazineh")) {
            c->setUp(p.title(BudgetText::ConsumptionRangeTitle), p.first.position, p.count);
            c->execModal();
        }
    });
    // The table is filled while the period window is still open. If the fill throws, the lines
    // after it are skipped and the user keeps the period window with the choices made. This table
    // takes the list of months, where the allocation takes a start and a count.
    TForm_price_advari::registerMode(QStringLiteral("mabani"), [](TForm_price_advari &w, const Period &p) {
        RatioTable::openForPeriod(ratioTable(), bank()->connection(), GetFiscalYear(), p.months());
        w.close();
        if (auto *t = window<TForm_tashim_sarbar>("Form_tashim_sarbar"))
            t->openFor(&ratioTable(), RatioTitle, QString::number(p.first.position));
    });
    // The mode word is passed on as the first argument, so it is used twice: to find this handler
    // and to set up the sales window.
    TForm_price_advari::registerMode(QStringLiteral("frosh_advari"), [](TForm_price_advari &w, const Period &p) {
        w.close();
        if (auto *s = window<TForm_bodjeh_frosh>("Form_bodjeh_frosh")) {
            s->setUp(QStringLiteral("frosh_advari"), p.title(BudgetText::SalesRangeTitle), p.first.position, p.count,
                     QString());
            s->execModal();
        }
    });
    // No execModal() here: openFor() of the comparison loads its data and then shows itself
    // modally. It needs the month's code, not its position.
    TForm_price_advari::registerMode(QStringLiteral("mogayeseh_bodjeh"), [](TForm_price_advari &w, const Period &p) {
        w.close();
        if (auto *c = window<TForm_mogayeseh_bodjeh>("Form_mogayeseh_bodjeh"))
            c->openFor(p.title(BudgetComparisonTitle), p.count, p.first.code);
    });
    TForm_price_advari::registerMode(QStringLiteral("tashim"), [](TForm_price_advari &w, const Period &p) {
        // The empty braces stand where the "price" mode passes an extra step; a plain allocation
        // has nothing to add to the run.
        Allocation::AllocateOverheadForPeriod(bank()->connection(), GetFiscalYear(), p.start(), p.count,
                                              allocationViews(), {}, gauge());
        w.close();
        showAllocationTable(MenuId::AllocationTable, QString::number(p.first.position));
    });
    // The product cost price of the period: the allocation and the period's
    // weighted material prices in the formulation, in one transaction.
    TForm_price_advari::registerMode(QStringLiteral("price"), [](TForm_price_advari &w, const Period &p) {
        const QSqlDatabase db = bank()->connection();
        const QString year = GetFiscalYear();
        // The extra step writes through the connection it is handed, not through db, so the prices
        // belong to the same run as the allocation. It captures year and p by reference and must
        // therefore be called before this function returns.
        Allocation::AllocateOverheadForPeriod(
            db, year, p.start(), p.count, allocationViews(),
            [&](const QSqlDatabase &run) { Allocation::writePeriodPrices(run, year, p.start(), p.count); }, gauge());
        w.close();
        // The braces hold position, code and number of months. The monthly item opens the same
        // window with a count of 1.
        if (auto *k = window<TForm_price_kala>("Form_price_kala"))
            k->openFor({p.first.position, p.first.code, p.count}, p.title(PriceTitle));
    });
    // Budget against actual cost price: the comparison and the deviations.
    for (const auto &[mode, deviation] : {std::pair{"mogayeseh", false}, std::pair{"enheraf", true}}) {
        // A copy for the lambda to keep: the handler runs long after the loop has ended, and each
        // of the two modes needs its own value.
        const bool deviations = deviation;
        TForm_price_advari::registerMode(QLatin1String(mode), [deviations](TForm_price_advari &w, const Period &p) {
            // The window is fetched before the run because its own views are what the run fills.
            // Without it nothing is computed and the period window stays open.
            auto *c = window<TForm_price_vagei_va_bodjeh>("Form_price_vagei_va_bodjeh");
            if (!c)
                return;
            // Both modes make the same run; only the title and the view differ afterwards.
            // "enheraf" carries true and opens on the deviations, "mogayeseh" carries false and
            // opens on the comparison.
            Allocation::AllocateOverheadBudgetAndActual(bank()->connection(), GetFiscalYear(), p.start(), p.count,
                                                        c->views(), gauge());
            w.close();
            c->openFor({p.first.position, p.first.code, p.count},
                       p.title(deviations ? DeviationTitle : ComparisonTitle),
                       deviations ? TForm_price_vagei_va_bodjeh::View::Deviation
                                  : TForm_price_vagei_va_bodjeh::View::Comparison);
        });
    }
    // The cost report opens over the period window, which stays open.
    TForm_price_advari::registerMode(QStringLiteral("hazineh"), [](TForm_price_advari &w, const Period &p) {
        // Label5 holds the centre type that the menu item passed to openFor(), so "5" becomes 5
        // here. Text that is not a number would become 0.
        if (auto *r = window<TForm_report_hazineh>("Form_report_hazineh"))
            r->openActual(w.Label5->text().toInt(), p.first.code, p.count);
    });
}

// ---- the month panel ------------------------------------------------------------

void monthChosen(const MonthChoice &m)
{
    // Words are compared whole, so "71" and "7" would be different modes, and a word without a
    // branch does nothing. Check in each branch whether the window wants the month's position or
    // its code.
    if (m.mode == QLatin1String("1")) {
        if (auto *w = window<TForm_time_gabele_jazb>("Form_time_gabele_jazb"))
            w->openForMonth(m.name, m.position);
    } else if (m.mode == QLatin1String("2")) {
        // This window is opened by the month's code, where the neighbouring branches pass the
        // position.
        if (auto *w = window<TForm_bodjeh>("Form_bodjeh"))
            w->openForMonth(m.name, m.code);
    } else if (m.mode == QLatin1String("3")) {
        if (auto *w = window<TForm_bodjeh_mavad>("Form_bodjeh_mavad"))
            w->openForMonth(m.name, m.position);
    } else if (m.mode == QLatin1String("4")) {
        // The position goes in as text here, and the title is put together on this side.
        if (auto *w = window<TForm_sabt_magadir_tashim_sarbar>("Form_sabt_magadir_tashim_sarbar"))
            w->openFor(CostText::MonthTitle + m.name, QString::number(m.position), QStringLiteral("1024"));
    } else if (m.mode == QLatin1String("5")) {
        if (auto *w = window<TForm_masrafi_mavad_dar_markaz_hazineh>("Form_masrafi_mavad_dar_markaz_hazineh"))
            w->openForMonth(m.name, m.position);
    } else if (m.mode == QLatin1String("71")) {
        // The allocation takes both the position and the code. It finishes before the window
        // opens, so the table is shown already filled.
        Allocation::AllocateOverheadForMonth(bank()->connection(), GetFiscalYear(), {m.position, m.code},
                                             allocationViews(), gauge());
        showAllocationTable(MenuId::MonthlyAllocationTable, QString::number(m.position));
    } else if (m.mode == QLatin1String("6")) {
        // The same monthly allocation as for "71", but its result is shown as product cost prices.
        Allocation::AllocateOverheadForMonth(bank()->connection(), GetFiscalYear(), {m.position, m.code},
                                             allocationViews(), gauge());
        if (auto *k = window<TForm_price_kala>("Form_price_kala"))
            k->openFor({m.position, m.code, 1}, MonthPriceTitle + m.name);
    } else if (m.mode == QLatin1String("mahaneh")) {
        if (auto *w = window<TForm_bodjeh_frosh>("Form_bodjeh_frosh"))
            w->openForMonth(m.name, m.position);
    }
}

} // namespace

void RegisterCostReportForms()
{
    // These names are the keys that window() and the period window look up. A factory only
    // describes how to make the window; nothing is constructed on this line.
    FormRegistry::registerForm(QStringLiteral("Form_price_advari"), [] { return new TForm_price_advari; });
    FormRegistry::registerForm(QStringLiteral("Form_report_hazineh"), [] { return new TForm_report_hazineh; });
    FormRegistry::registerForm(QStringLiteral("Form_mogayeseh_bodjeh"), [] { return new TForm_mogayeseh_bodjeh; });
    // The mode is looked up when the button is pressed, so a menu item whose word has no handler
    // would open the period window and then do nothing.
    registerPeriodModes();
    MenuCommands::setMonthDispatch(monthChosen);

    using MenuCommands::registerCommand;
    // The year's allocation-ratio table.
    registerCommand(MenuId::AllocationRatios, [](const MenuCommandContext &) {
        // The same shared table as the "mabani" mode fills, here for the whole year. A year has no
        // first month, so the window is given back the month text it already holds.
        RatioTable::openForYear(ratioTable(), bank()->connection(), GetFiscalYear());
        if (auto *t = window<TForm_tashim_sarbar>("Form_tashim_sarbar"))
            t->openFor(&ratioTable(), RatioTitle, t->month->text());
    });
    // The two consumption reports, modally.
    registerCommand(MenuId::BudgetedMaterialUse,
                    [](const MenuCommandContext &) { showModal("Form_report_masrafi_mavad_bodjeh"); });
    registerCommand(MenuId::MaterialUseInProducts,
                    [](const MenuCommandContext &) { showModal("Form_mavad_masrafi_dar_mahsool"); });

    // The budgeted costs of a centre type, under the item's own caption.
    for (const auto &[item, type] :
         {std::pair{MenuId::BudgetedAdministrativeCosts, 5}, std::pair{MenuId::BudgetedServiceCosts, 2},
          std::pair{MenuId::BudgetedProductionCosts, 3}}) {
        // The text is copied because the command outlives the loop. It serves as the command's key
        // and, when the command runs, to find the caption; the service item, for example, opens
        // the budget with type 2.
        const QString name = QLatin1String(item);
        const int centreType = type;
        registerCommand(name, [name, centreType](const MenuCommandContext &) {
            if (auto *r = window<TForm_report_hazineh>("Form_report_hazineh"))
                r->openBudget(MainMenuCaption(name), centreType);
        });
    }
    // The actual costs of a centre type over a period: the caption now, the
    // period window without waiting.
    for (const auto &[item, type] :
         {std::pair{MenuId::ActualAdministrativeCosts, "5"}, std::pair{MenuId::ActualServiceCosts, "2"},
          std::pair{MenuId::ActualProductionCosts, "3"}}) {
        const QString name = QLatin1String(item);
        // The type stays text here, unlike in the budget items above, because it waits in a label
        // of the period window until the "hazineh" mode turns it into a number.
        const QString centreType = QLatin1String(type);
        registerCommand(name, [name, centreType](const MenuCommandContext &) {
            // The caption has to be set now: the "hazineh" mode later passes only the type, the
            // month and the count, and no longer knows which item was chosen.
            if (auto *r = window<TForm_report_hazineh>("Form_report_hazineh"))
                r->setWindowTitle(MainMenuCaption(name));
            if (auto *p = periodWindow())
                p->openFor(QStringLiteral("hazineh"), centreType);
        });
    }
    // The other periodic items: the mode word, the period window.
    for (const auto &[item, mode] :
         {std::pair{MenuId::ProductCostReport, "price"}, std::pair{MenuId::AllocationBases, "mabani"},
          std::pair{MenuId::AllocationTable, "tashim"}, std::pair{MenuId::CentreMaterialUseReport, "masraf"},
          std::pair{MenuId::BudgetVersusActualCost, "mogayeseh"}, std::pair{MenuId::Variances, "enheraf"},
          std::pair{MenuId::SalesReport, "frosh_advari"},
          std::pair{MenuId::CentreBudgetVersusActual, "mogayeseh_bodjeh"}}) {
        // Each of these eight words has a handler in registerPeriodModes(). The ninth, "hazineh",
        // is opened above because it also needs a centre type; these items leave that empty.
        const QString m = QLatin1String(mode);
        registerCommand(QLatin1String(item), [m](const MenuCommandContext &) {
            if (auto *p = periodWindow())
                p->openFor(m);
        });
    }
    // The monthly items: the mode word into the main window's month panel.
    for (const auto &[item, mode] :
         {std::pair{MenuId::ProductionFigures, "1"}, std::pair{MenuId::RecordedCentreCosts, "2"},
          std::pair{MenuId::AverageMaterialPrices, "3"}, std::pair{MenuId::MonthlyOverheadShares, "4"},
          std::pair{MenuId::CentreMaterialUse, "5"}, std::pair{MenuId::MonthlyProductCost, "6"},
          std::pair{MenuId::MonthlyAllocationTable, "71"}, std::pair{MenuId::SalesFigures, "mahaneh"}}) {
        // Each word here has its branch in monthChosen(). A new monthly item needs both the pair
        // in this list and the branch there.
        const QString m = QLatin1String(mode);
        registerCommand(QLatin1String(item), [m](const MenuCommandContext &) {
            if (TForm_main *main = Form_main())
                main->showMonthPanel(m);
        });
    }
}
