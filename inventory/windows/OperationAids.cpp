/*
 * Adds typing help to the line entry of the operation window: item search, price offer, running
 * amounts, percent entry, a reference list and the stock card. InstallLineEntryAids wires all of
 * it to the window's fields through signals, the lineEntryAid key hook, a focus watcher and an
 * event filter. The figures come from LineEntry, and the code here decides when to ask for them
 * and where to put them. Because setting a field's text sets off the recalculation in turn, the
 * order of assignments and the signal blockers matter.
 */
#include "OperationAids.h"

#include "InventoryWindows.h"
#include "Figures.h"
#include "Money.h"
#include "Session.h"
#include "Unit_kala.h"
#include "Unit_kartex.h"
#include "Unit_operation.h"
#include "reports/LineEntryAids.h"
#include "ui/InputRules.h"
#include "ui/MessageService.h"
#include "windows/FormRegistry.h"
#include "windows/kit/Controls.h"
#include "windows/kit/PopupPanel.h"

#include <QApplication>
#include <QCoreApplication>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace {

/// A list shown under a field (the item search and the reference list).
class FieldList : public QObject {
public:
    // The window is the QObject parent, so the list object is destroyed along with it.
    FieldList(TForm_operation *window, const QString &name) : QObject(window), m_window(window)
    {
        grid = Kit::ListGrid(window, name);
        // The tooltip flag makes the grid a floating top-level window, which is why showUnder
        // places it in global coordinates.
        grid->setWindowFlags(Qt::ToolTip);
        grid->setModel(&rows);
        grid->resize(420, 200);
        Kit::OnKey(grid, [this](QKeyEvent *e) {
            if (Kit::IsEnter(e) || e->key() == Qt::Key_Escape) {
                const int r = Kit::ListRow(grid);
                // Only Enter on a valid row writes back, taking the first column. Escape, or a
                // list with writesBack off, just closes and returns the focus.
                if (Kit::IsEnter(e) && writesBack && r >= 0 && r < rows.rowCount() && field)
                    field->setText(rows.value(r, 0).toString());
                grid->hide();
                if (field)
                    field->setFocus();
                return true;
            }
            return false;
        });
    }
    void showUnder(QLineEdit *f, bool focus)
    {
        field = f;
        grid->move(f->mapToGlobal(QPoint(0, f->height())));
        // Must come before setFocus: taking the focus makes the item field emit editingFinished,
        // and that handler does nothing only if it finds the list visible.
        grid->show();
        if (focus) {
            Kit::MoveListTo(grid, 0);
            grid->setFocus();
        }
    }
    TForm_operation *m_window;
    QTableView *grid = nullptr;
    ReportRows rows;
    QLineEdit *field = nullptr;
    bool writesBack = true;
};

/// The chosen sale type's place among typesale1..3 of the type (0 for none).
int saleTypeIndex(TForm_operation *w)
{
    // A hidden or unchosen sale type counts as none, without asking the database.
    if (!w->ComboBox2->isVisible() || w->ComboBox2->currentIndex() < 0)
        return 0;
    return StockDocuments::saleTypeIndex(InventoryWindows::db(), w->warehouse(), w->type(),
                                         w->ComboBox2->currentText());
}

// Digits are turned into Latin ones before the conversion. Empty or non-numeric text sets ok to
// false and gives 0, so callers must test ok and not the number.
qint64 itemCode(TForm_operation *w, bool *ok)
{
    return InputRules::LatinDigits(w->Edit21->text().trimmed()).toLongLong(ok);
}

class ClickFilter : public QObject {
public:
    ClickFilter(QObject *parent, std::function<void()> action) : QObject(parent), m_action(std::move(action)) {}
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::MouseButtonRelease || e->type() == QEvent::MouseButtonDblClick)
            m_action();
        // Lets the event go on, so the watched widget still handles the mouse itself.
        return false;
    }
    std::function<void()> m_action;
};

} // namespace

// Meant to run once the window's fields exist, as it connects to them directly. The two list
// objects it creates are captured by the handlers and belong to the window.
void InstallLineEntryAids(TForm_operation *w)
{
    auto *items = new FieldList(w, QStringLiteral("Panel2"));
    auto *references = new FieldList(w, QStringLiteral("Panel5"));
    // The reference list is for looking at only; Enter in it leaves the field unchanged.
    references->writesBack = false;

    // After the item is looked up: the amounts start at 0 and a price is offered.
    QObject::connect(w->Edit21, &QLineEdit::editingFinished, w, [w, items] {
        if (items->grid->isVisible())
            return;
        runAction([w] {
            bool ok = false;
            const qint64 code = itemCode(w, &ok);
            if (!ok)
                return;
            // Edit5 comes last because changing the other three runs recompute, which would
            // overwrite it. The reset happens before the item is looked up, so a numeric code that
            // is not found still leaves zeros.
            for (QLineEdit *e : {w->Edit23, w->Edit3, w->Edit4, w->Edit5})
                e->setText(QStringLiteral("0"));
            if (!LineEntry::lookupItem(InventoryWindows::db(), GetFiscalYear(), w->warehouse(), code).exists)
                return;
            const auto price = LineEntry::suggestPrice(InventoryWindows::db(), GetFiscalYear(), w->warehouse(),
                                                       w->type(), code, saleTypeIndex(w));
            // Changing the price sets off recompute, which brings Edit5 up to date. Without a
            // suggestion the 0 stays.
            if (price)
                w->Edit23->setText(price->toGroupedString());
        });
    });

    // Live line amount, "%" in discount and tax.
    auto recompute = [w] {
        const auto amount = LineEntry::lineAmount(w->Edit22->text(), w->Edit23->text(), w->Edit3->text(),
                                                  w->Edit4->text(), w->Edit6->text());
        // If no amount can be given, the field goes blank and does not keep an outdated figure.
        w->Edit5->setText(amount ? amount->toGroupedString() : QString());
    };
    for (QLineEdit *e : {w->Edit22, w->Edit23, w->Edit3, w->Edit4, w->Edit6})
        QObject::connect(e, &QLineEdit::textChanged, w, recompute);

    // Grand total.
    auto total = [w] {
        // Keeps listeners on Edit9 from taking the computed total for typed input.
        const QSignalBlocker block(w->Edit9);
        const auto sum = LineEntry::grandTotal(w->Edit10->text(), w->Edit7->text(), w->Edit8->text());
        w->Edit9->setText(sum ? sum->toGroupedString() : QString());
    };
    for (QLineEdit *e : {w->Edit10, w->Edit7, w->Edit8})
        QObject::connect(e, &QLineEdit::textChanged, w, total);

    // The result tells whether the key was used up here: true claims it, false leaves it to the
    // window's usual handling.
    w->lineEntryAid = [w, items, references](QLineEdit *field, QKeyEvent *k) -> bool {
        if (field == w->Edit21 && k->key() == Qt::Key_F3) {
            runAction([&] {
                LineEntry::searchItems(items->rows, InventoryWindows::db(), GetFiscalYear(), w->warehouse(),
                                       w->Edit21->text());
                items->showUnder(w->Edit21, true);
            });
            return true;
        }
        if (field == w->Edit21 && k->key() == Qt::Key_Insert) {
            if (auto *kala = FormRegistry::get<TForm_kala>(QStringLiteral("Form_kala")))
                kala->open(w->warehouse(), w->windowTitle());
            return true;
        }
        // Tests the typed character and not the key code, since the key for "%" differs between
        // keyboard layouts.
        if ((field == w->Edit3 || field == w->Edit4) && k->text() == QStringLiteral("%")) {
            LineEntry::PercentEntry e;
            const bool read = runAction([&] {
                e = field == w->Edit3
                    ? LineEntry::discountPercent(w->Edit22->text(), w->Edit23->text(), w->Edit3->text())
                    : LineEntry::taxPercent(w->Edit22->text(), w->Edit23->text(), w->Edit3->text(), w->Edit4->text());
            });
            // When the calculation fails the fields stay as they were, but the "%" still counts as
            // handled.
            if (!read)
                return true;
            // Without the blockers each setText would run recompute on half-updated fields; Edit5
            // is set from the result below instead. They last until the return, so they also cover
            // the Enter event sent at the end.
            const QSignalBlocker b3(w->Edit3), b4(w->Edit4);
            if (field == w->Edit3) {
                // The tax is reset because it was worked out on the earlier discount.
                w->Edit4->setText(QStringLiteral("0"));
                w->Edit3->setText(e.discount.toGroupedString());
            } else {
                w->Edit4->setText(e.tax.toGroupedString());
            }
            field->setToolTip(e.hint);
            w->Edit5->setText(e.amount.toGroupedString());
            // the focus moves on, as Enter would
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            // sendEvent delivers at once, so an event on the stack is enough. It carries no text
            // and therefore cannot enter the "%" branch again.
            QCoreApplication::sendEvent(field, &enter);
            return true;
        }
        if (field == w->Edit25 && k->key() == Qt::Key_Escape && references->grid->isVisible()) {
            references->grid->hide();
            return true;
        }
        return false;
    };

    // The reference list while the reference field has the focus.
    QObject::connect(qApp, &QApplication::focusChanged, w, [w, references](QWidget *, QWidget *now) {
        if (now == w->Edit25) {
            runAction([&] {
                bool ok = false;
                const qint64 code = itemCode(w, &ok);
                const QVariant ref = StockDocuments::referenceCode(InventoryWindows::db(), w->warehouse(), w->type());
                // The list needs both a numeric item code and a reference code for this warehouse
                // and type.
                if (!ok || !ref.isValid() || ref.isNull())
                    return;
                if (!LineEntry::referenceRows(references->rows, InventoryWindows::db(), GetFiscalYear(), w->warehouse(),
                                              ref.toInt(), code)) {
                    references->grid->hide();
                    return;
                }
                // Shown without focus, so the user can go on typing in the reference field.
                references->showUnder(w->Edit25, false);
            });
        } else if (now != references->grid) {
            // Moving into the list itself keeps it open; any other change of focus closes it,
            // including the application losing focus, when now is null.
            references->grid->hide();
        }
    });

    // The stock card from the item's name.
    w->Label14->installEventFilter(new ClickFilter(w->Label14, [w] {
        // The code is read and looked up at each click, so the card follows what is in the item
        // field at that moment.
        runAction([w] {
            bool ok = false;
            const qint64 code = itemCode(w, &ok);
            if (!ok)
                return;
            const LineEntry::ItemInfo info =
                LineEntry::lookupItem(InventoryWindows::db(), GetFiscalYear(), w->warehouse(), code);
            if (!info.exists)
                return;
            auto *card = FormRegistry::get<TForm_kartex>(QStringLiteral("Form_kartex"));
            if (!card)
                return;
            // Quantities and amounts go over as plain text without grouping, and a null amount is
            // passed as "0".
            card->showCard({w->warehouse(), code, info.name, Quantity::fromDb(info.fqty).toPlainString(),
                            info.famt.isNull() ? QStringLiteral("0") : Money::fromDb(info.famt).toPlainString(),
                            QStringLiteral("kolaser111"), QString(), QString()});
        });
    }));
}
