/*
 * Gives the window's confirm hook a closure that builds the document key anew at each press, lets
 * the button's hint choose between recalling and confirming, and hands the typed totals and a
 * progress callback to the confirmation rules. Two scope guards put the gauge and the grid back on
 * the way out.
 */
#include "OperationConfirmation.h"

#include "Figures.h"
#include "InventoryWindows.h"
#include "Session.h"
#include "Unit_operation.h"
#include "valuation/StockConfirmation.h"
#include "windows/Unit_main_hesabdari.h"

#include <QApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>

namespace {

/// A total field's amount; nullopt when it is empty. Text that does not
/// read is refused, naming the field, before anything is written.
std::optional<Money> total(const QLineEdit *field, const QString &caption)
{
    return Figures::optionalAmount(field->text(), caption);
}

} // namespace

void WireStockConfirmation(TForm_operation *w)
{
    w->confirm = [w] {
        const StockDocuments::DocKey k = w->key();
        const StockConfirmation::DocumentKey key{k.year, k.warehouse, k.type, k.number};
        StockConfirmation::Confirmation confirmation(InventoryWindows::db(), GetUserCode());
        // A hint other than "1", a missing one included, takes the recall path, which needs
        // neither totals nor gauge.
        if (w->BitBtn10->property("Hint").toString() != QLatin1String("1")) {
            confirmation.recall(key);
            return;
        }
        QProgressBar *gauge = Form_main() ? Form_main()->sGauge1() : nullptr;
        // The destructor also runs when reading the totals or confirming throws, so the gauge is
        // not left standing.
        struct Hide {
            QProgressBar *g;
            ~Hide()
            {
                if (g)
                    g->hide();
            }
        } hide{gauge};
        w->DBGrid1->setUpdatesEnabled(false);
        struct Repaint {
            QWidget *grid;
            ~Repaint() { grid->setUpdatesEnabled(true); }
        } repaint{w->DBGrid1};
        // The discount goes first and the other costs second; a refused text leaves here before
        // confirm is called.
        const StockConfirmation::HeadTotals totals{total(w->Edit8, QStringLiteral("تخفیف")),
                                                   total(w->Edit7, QStringLiteral("سایر هزینه ها"))};
        confirmation.confirm(key, totals, [gauge](int done, int all) {
            if (!gauge)
                return;
            // The range is set on each report, so no line count is needed beforehand; the gauge
            // appears with the first one.
            gauge->setMinimum(0);
            gauge->setMaximum(all);
            gauge->setValue(done);
            gauge->show();
        });
    };
}
