#pragma once
// The weighbridge ticket's fields laid out in their three boxes: the head
// (serial, date, operation, state, voucher, driver, customer or seller),
// the weighings and the product with its amounts. The ticket window gives
// them their behaviour.

#include "weighbridge/Tickets.h"

#include <QHash>
#include <QList>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;

class TicketForm : public QWidget {
    Q_OBJECT
public:
    explicit TicketForm(QWidget *parent);

    /// The ticket field of a designer name ("Edit10").
    QLineEdit *edit(int n) const { return m_edits.value(n); }
    /// The customer's fields shown for a sale or a purchase, named after
    /// their side.
    void showOperation(int type);
    /// Shows the ticket the editor holds; its tax percent only when
    /// `withTaxPercent` (no mode: an entry keeps the percent it has).
    void showTicket(const Weighbridge::TicketEditor &ticket, bool withTaxPercent);
    /// The head typed, for its save.
    Weighbridge::Head head() const;
    /// The fields the posting reads.
    Weighbridge::PostFields postFields() const;

    QComboBox *ComboBox1 = nullptr; // product names
    QComboBox *ComboBox3 = nullptr; // operation
    QLabel *Label1 = nullptr;       // serial caption
    QLabel *Label10 = nullptr, *Label11 = nullptr, *Label30 = nullptr, *Label37 = nullptr, *Label41 = nullptr,
           *Label43 = nullptr;
    QLabel *LabelCustomerCode = nullptr, *LabelReceived = nullptr;

private:
    QHash<int, QLineEdit *> m_edits;
    QList<QWidget *> m_customerWidgets;
};
