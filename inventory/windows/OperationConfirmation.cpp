#include "OperationConfirmation.h"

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

/// A total field's amount; nullopt when it is empty (text that does not
/// read as a number counts as 0).
std::optional<Money> total(const QLineEdit *field)
{
    const QString text = field->text().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return Money::parse(text).value_or(Money());
}

} // namespace

void WireStockConfirmation(TForm_operation *w)
{
    w->confirm = [w] {
        const StockDocuments::DocKey k = w->key();
        const StockConfirmation::DocumentKey key{k.year, k.warehouse, k.type, k.number};
        StockConfirmation::Confirmation confirmation(InventoryWindows::db(), GetUserCode());
        if (w->BitBtn10->property("Hint").toString() != QLatin1String("1")) {
            confirmation.recall(key);
            return;
        }
        QProgressBar *gauge = Form_main() ? Form_main()->sGauge1() : nullptr;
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
        confirmation.confirm(key, {total(w->Edit8), total(w->Edit7)}, [gauge](int done, int all) {
            if (!gauge)
                return;
            gauge->setMinimum(0);
            gauge->setMaximum(all);
            gauge->setValue(done);
            gauge->show();
        });
    };
}
