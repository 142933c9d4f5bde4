/*
 * Builds the two strips around the lines grid: the head fields above and the totals below. The
 * head is laid out once in the constructor, then configure adapts it to a document type and
 * showWarehouse fills the warehouse box. The totals row derives its grand total from the texts of
 * its own fields, so the sum must be written before the total is worked out.
 */
#include "StockHeadPanel.h"

#include "Money.h"
#include "Unit_bank_anbardari.h"
#include "Warehouses.h"
#include "reports/LineEntryAids.h"
#include "windows/kit/Controls.h"
#include "windows/kit/FieldRows.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

StockHeadPanel::StockHeadPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Panel1"));
    auto *head = new QGridLayout(this);
    warehouseBox = Kit::Named(new QComboBox(this), QStringLiteral("ComboBox1"), QStringLiteral("انبار"));
    // The box only displays the document's warehouse; the user cannot pick another one here.
    warehouseBox->setEnabled(false);
    saleType = Kit::Named(new QComboBox(this), QStringLiteral("ComboBox2"), QStringLiteral("نوع فروش"));
    head->addWidget(Kit::Label(this, QStringLiteral("Label2"), QStringLiteral("انبار")), 0, 0);
    head->addWidget(warehouseBox, 0, 1);
    // Two fields to a line starting at grid row 1 fill that row alone, which leaves row 2 for the
    // sale type and row 3 for the counterparty.
    const Kit::FieldRows rows =
        Kit::MakeFieldRows(this,
                           {{QStringLiteral("شماره سند"), QStringLiteral("Edit1"), FieldKind::Number, 9},
                            {QStringLiteral("تاريخ"), QStringLiteral("Edit17"), FieldKind::Date, 10}},
                           2, head, 1);
    number = rows[0];
    date = rows[1];
    mode = Kit::Label(this, QStringLiteral("Label10"));
    state = Kit::Label(this, QStringLiteral("flag"));
    head->addWidget(Kit::Label(this, QStringLiteral("Label3"), QStringLiteral("وضعيت")), 0, 2);
    head->addWidget(state, 0, 3);
    head->addWidget(mode, 0, 4);
    m_saleCaption = Kit::Label(this, QStringLiteral("Label4"), QStringLiteral("نوع فروش"));
    head->addWidget(m_saleCaption, 2, 0);
    head->addWidget(saleType, 2, 1);
    const Kit::FieldRows party = Kit::MakeFieldRows(
        this, {{QStringLiteral("تفصيل"), QStringLiteral("Edit2"), FieldKind::Number, 9}}, 1, head, 3);
    counterparty = party[0];
    counterpartyName = Kit::Label(this, QStringLiteral("Label22"));
    // Columns 0 and 1 hold the counterparty's caption and field, so its name takes columns 2 to 4
    // of the same row.
    head->addWidget(counterpartyName, 3, 2, 1, 3);
    m_partyCaption = party.captions.value(0);
}

void StockHeadPanel::configure(const StockDocuments::TypeConfig &type)
{
    saleType->clear();
    saleType->addItems(type.saleTypes);
    // Visibility follows the count after the refill, so a type without sale types hides both the
    // box and its caption.
    saleType->setVisible(saleType->count() > 0);
    m_saleCaption->setVisible(saleType->count() > 0);
    m_partyCaption->setText(type.detailCaption);
    counterparty->setVisible(type.showsHeadDetail());
    m_partyCaption->setVisible(type.showsHeadDetail());
    counterpartyName->setVisible(type.showsHeadDetail());
}

void StockHeadPanel::showWarehouse(const QSqlDatabase &db, int warehouse)
{
    // With the shared data module present the name comes from its warehouse table, which is opened
    // first so that find has rows to search; without the module it is looked up directly.
    if (Tbank_anbardari *m = bank_anbardari()) {
        m->openWarehouses(db);
        warehouseBox->clear();
        // An unknown code gives a negative row and leaves the box empty.
        const int row = m->t_anbar.find(QStringLiteral("code"), warehouse);
        if (row >= 0)
            warehouseBox->addItem(m->t_anbar.value(row, QStringLiteral("name")).toString());
    } else {
        warehouseBox->clear();
        warehouseBox->addItem(Warehouses::name(db, warehouse));
    }
}

QList<QWidget *> StockHeadPanel::firstFields() const
{
    QList<QWidget *> order;
    // isVisible is true only while the panel itself is on screen, so this order has to be asked
    // for after the window is shown.
    if (saleType->isVisible())
        order << saleType;
    if (counterparty->isVisible())
        order << counterparty;
    return order;
}

StockTotalsRow::StockTotalsRow(QWidget *parent) : QWidget(parent)
{
    const Kit::FieldRows rows =
        Kit::MakeFieldRows(this,
                           {{QStringLiteral("جمع فاکتور:"), QStringLiteral("Edit10"), FieldKind::Amount, 0},
                            {QStringLiteral("سایر هزینه ها"), QStringLiteral("Edit7"), FieldKind::Amount, 0},
                            {QStringLiteral("تخفیف"), QStringLiteral("Edit8"), FieldKind::Amount, 0},
                            {QStringLiteral("جمع کل:"), QStringLiteral("Edit9"), FieldKind::Amount, 0}},
                           4);
    setLayout(rows.grid);
    sum = rows[0];
    otherCosts = rows[1];
    discount = rows[2];
    total = rows[3];
    // All four start read-only; setTyping later opens just the other costs and the discount, as
    // the sum and the total are calculated.
    for (QLineEdit *e : {sum, otherCosts, discount, total})
        e->setReadOnly(true);
}

void StockTotalsRow::showSum(qint64 raw)
{
    sum->setText(Money::fromRaw(raw).toGroupedString());
    // Reads back the sum text set just above together with the two typed fields, so swapping these
    // steps would total the previous sum.
    const auto grand = LineEntry::grandTotal(sum->text(), otherCosts->text(), discount->text());
    // When no grand total can be formed the field is emptied, so an outdated figure does not stay
    // on view.
    total->setText(grand ? grand->toGroupedString() : QString());
}

void StockTotalsRow::setTyping(bool typing)
{
    otherCosts->setReadOnly(!typing);
    discount->setReadOnly(!typing);
}
