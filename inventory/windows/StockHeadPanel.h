#pragma once
// The head of the stock-document window: the warehouse, the document's
// number and date, its state and the mode of the head, the sale type of an
// invoice-style type and the counterparty with its name.

#include "documents/StockDocuments.h"

#include <QList>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;

class StockHeadPanel : public QWidget {
public:
    explicit StockHeadPanel(QWidget *parent);

    /// The sale types and the counterparty as the type asks.
    void configure(const StockDocuments::TypeConfig &type);
    /// The warehouse's name in its box.
    void showWarehouse(const QSqlDatabase &db, int warehouse);
    /// The shown fields before the notes in Enter order: sale type,
    /// counterparty.
    QList<QWidget *> firstFields() const;

    QComboBox *warehouseBox = nullptr;  // ComboBox1
    QComboBox *saleType = nullptr;      // ComboBox2
    QLineEdit *number = nullptr;        // Edit1
    QLineEdit *date = nullptr;          // Edit17
    QLabel *mode = nullptr;             // Label10
    QLabel *state = nullptr;            // flag
    QLineEdit *counterparty = nullptr;  // Edit2
    QLabel *counterpartyName = nullptr; // Label22

private:
    QLabel *m_saleCaption = nullptr; // Label4
    QLabel *m_partyCaption = nullptr;
};

/// The document's totals under the grid: the sum of its lines, other costs
/// and discount (typed while lines are entered) and the grand total.
class StockTotalsRow : public QWidget {
public:
    explicit StockTotalsRow(QWidget *parent);

    /// The sum of the lines (raw money) and the grand total from it.
    void showSum(qint64 sum);
    /// Other costs and discount take typing while lines are entered.
    void setTyping(bool typing);

    QLineEdit *sum = nullptr;        // Edit10
    QLineEdit *otherCosts = nullptr; // Edit7
    QLineEdit *discount = nullptr;   // Edit8
    QLineEdit *total = nullptr;      // Edit9
};
