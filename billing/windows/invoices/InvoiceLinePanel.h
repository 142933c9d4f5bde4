#pragma once
// The invoice window's line panel: the warehouse (or services), the item
// typed by code or looked up by its words, the quantity, unit price,
// discount and tax with their amounts, the six note columns of the year's
// settings, and the save and delete buttons. The invoice window owns the
// invoice; the panel reads and clears the line.

#include "DataSet.h"
#include "invoices/InvoiceNotes.h"
#include "invoices/Invoices.h"
#include "windows/kit/Actions.h"

#include <QFrame>
#include <array>
#include <functional>

class DetailCodeField;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace Kit {
class PopupPanel;
}

class InvoiceLinePanel : public QFrame {
    Q_OBJECT
public:
    /// The panel (Panel3) on `window`; `save` and `remove` are the window's
    /// "ثبت ردیف" and "حذف ردیف".
    InvoiceLinePanel(QWidget *window, std::function<void()> save, std::function<void()> remove);

    QComboBox *ComboBox2;
    QLabel *Label8, *Label25;
    QLineEdit *Edit5, *Edit6, *Edit7, *Edit8, *Edit9, *Edit10, *Edit11, *Edit12, *Edit13;
    std::array<QLabel *, 6> L{}, sh{};
    std::array<QLineEdit *, 6> E{};
    QPushButton *BitBtn1, *BitBtn2;

    /// Whether a typed item's words are looked up now (the window's buyer).
    std::function<bool()> searchesItems;

    /// Fills the source box (services, then the warehouses).
    void setSources(const QStringList &sources);
    /// Services or a warehouse: the item code field shown for a warehouse.
    void sourceChanged(int index);
    /// The item of the code typed, or the items of the words typed.
    void lookUpItem();
    /// The amounts of the typed figures.
    void mablgh();
    /// The line typed.
    Invoices::LineInput input() const;
    /// Empties the figures after a save.
    void clearLine();
    /// Sets the note columns up: their captions, kinds and look-ups.
    void setNotes(const InvoiceNotes::Columns &notes);

signals:
    /// Escape in the panel.
    void left();

private:
    void percentKey(QLineEdit *field);

    Kit::ActionTable m_actions;
    Kit::PopupPanel *Panel4 = nullptr;
    DataSet m_items{QStringLiteral("q_kala")};
    std::array<DetailCodeField *, 6> m_noteFields{};
    std::array<QObject *, 6> m_dateKeys{};
    std::array<QMetaObject::Connection, 6> m_numberChecks{};
};
