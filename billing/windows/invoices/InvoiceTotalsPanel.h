#pragma once
// The invoice window's totals and other costs (Panel2): the sums of the
// lines, the other cost's description, detail account and amount, and the
// grand total of lines and other cost.

#include "invoices/InvoicePosting.h"
#include "invoices/Invoices.h"

#include <QFrame>

class DetailCodeField;
class QLabel;
class QLineEdit;

class InvoiceTotalsPanel : public QFrame {
    Q_OBJECT
public:
    explicit InvoiceTotalsPanel(QWidget *window);

    QLabel *Label34, *Label35, *Label36, *Label37, *Label40;
    QLineEdit *Edit24, *Edit25, *Edit26, *Edit27;

    /// The sums of the lines; zeros without an invoice.
    void showTotals(const std::optional<Invoices::Totals> &totals);
    /// The grand total of the lines' total and the other cost.
    void grandTotal();
    /// The other cost of the invoice shown (its amount writes no grand
    /// total of its own: the sums follow).
    void showOther(const Invoices::Head &head);
    /// Whether the other cost may be typed.
    void setOtherEditable(bool editable);
    InvoicePosting::OtherCosts other() const;
};
