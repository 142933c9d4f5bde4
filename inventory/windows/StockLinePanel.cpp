/*
 * Builds the entry fields for one document line and adapts them to the document type. The
 * constructor creates every field once and keeps each caption by its field; configure then shows
 * or hides the pairs, and shownOrder derives the Enter order from what is left showing. An event
 * filter on the figure fields selects their text on focus. Item lookup fills only the labels
 * beside the fields and leaves what was typed untouched.
 */
#include "StockLinePanel.h"

#include "Figures.h"
#include "documents/StockLines.h"
#include "ui/InputRules.h"
#include "windows/kit/Actions.h"
#include "windows/kit/Controls.h"
#include "windows/kit/FieldRows.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

StockLinePanel::StockLinePanel(QWidget *parent, std::function<void()> onSave, std::function<void()> onRemove)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Panel2"));
    auto *lineGrid = new QGridLayout(this);
    // The order here is a contract: the members below take their fields by position, so an entry
    // inserted in the middle shifts every index after it.
    const Kit::FieldRows rows =
        Kit::MakeFieldRows(this,
                           {{QStringLiteral("کد کالا"), QStringLiteral("Edit21"), FieldKind::Number, 14},
                            {QStringLiteral("تعداد"), QStringLiteral("Edit22"), FieldKind::Amount, 0},
                            {QStringLiteral("تفصيل"), QStringLiteral("Edit24"), FieldKind::Number, 9},
                            {QStringLiteral("عطف"), QStringLiteral("Edit25"), FieldKind::Text, 10},
                            {QStringLiteral("ملاحظات"), QStringLiteral("Edit26"), FieldKind::Text, 200},
                            {QStringLiteral("في"), QStringLiteral("Edit23"), FieldKind::Amount, 0},
                            {QStringLiteral("تخفيف"), QStringLiteral("Edit3"), FieldKind::Amount, 0},
                            {QStringLiteral("ماليات"), QStringLiteral("Edit4"), FieldKind::Amount, 0},
                            {QStringLiteral("سایر هزینه ها"), QStringLiteral("Edit6"), FieldKind::Amount, 0},
                            {QStringLiteral("مبلغ"), QStringLiteral("Edit5"), FieldKind::Amount, 0}},
                           5, lineGrid, 0);
    item = rows[0];
    quantity = rows[1];
    detail = rows[2];
    reference = rows[3];
    note = rows[4];
    price = rows[5];
    discount = rows[6];
    tax = rows[7];
    otherCosts = rows[8];
    amount = rows[9];
    // Pairs each field with its caption, so that configure can hide or show both through one
    // lookup.
    for (int i = 0; i < rows.fields.size(); ++i)
        m_captions.insert(rows[i], rows.captions.value(i));
    referenceCaption = rows.captions.value(3);
    noteCaption = rows.captions.value(4);
    itemName = Kit::Label(this, QStringLiteral("Label14"));
    stock = Kit::Label(this, QStringLiteral("Label15"));
    unit = Kit::Label(this, QStringLiteral("Label31"));
    detailName = Kit::Label(this, QStringLiteral("Label18"));
    const Kit::ActionTable buttons(this,
                                   {{QStringLiteral("BitBtn1"), QStringLiteral("ثبت"), 0, std::move(onSave)},
                                    {QStringLiteral("BitBtn2"), QStringLiteral("حذف"), 0, std::move(onRemove)}});
    save = buttons[0];
    remove = buttons[1];
    auto *itemInfo = new QHBoxLayout;
    itemInfo->addWidget(itemName, 1);
    itemInfo->addWidget(Kit::Label(this, QStringLiteral("Label16"), QStringLiteral("موجودي:")));
    itemInfo->addWidget(stock);
    itemInfo->addWidget(unit);
    itemInfo->addWidget(detailName, 1);
    itemInfo->addWidget(save);
    itemInfo->addWidget(remove);
    // Ten fields at five to a line take grid rows 0 and 1, and a caption plus a field for each
    // makes ten columns; the item's information therefore goes in row 2 across all ten.
    lineGrid->addLayout(itemInfo, 2, 0, 1, 10);
    for (QLineEdit *e : figures())
        e->installEventFilter(this);
}

// The amount is left out, so it does not get the select-on-focus treatment.
QList<QLineEdit *> StockLinePanel::figures() const { return {quantity, price, discount, tax, otherCosts}; }

bool StockLinePanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        for (QLineEdit *e : figures())
            if (watched == e) {
                // after the click that gave the focus has placed the cursor
                QTimer::singleShot(0, e, [e] {
                    if (e->hasFocus())
                        e->selectAll();
                });
                e->selectAll();
            }
    }
    // The event is not consumed, so the field still does its own focus handling.
    return QWidget::eventFilter(watched, event);
}

void StockLinePanel::configure(const StockDocuments::TypeConfig &type)
{
    // Everything priced is emptied and hidden first, so a type without prices needs no branch of
    // its own and no figure from an earlier type stays behind a hidden field.
    for (QLineEdit *e : {price, discount, tax, otherCosts, amount}) {
        e->clear();
        e->hide();
        m_captions.value(e)->hide();
    }
    note->setVisible(!type.lineNoteCaption.isEmpty());
    noteCaption->setVisible(!type.lineNoteCaption.isEmpty());
    noteCaption->setText(type.lineNoteCaption);
    m_captions.value(detail)->setText(type.detailCaption);
    if (type.showsPrices()) {
        for (QLineEdit *e : {price, amount}) {
            e->show();
            m_captions.value(e)->show();
        }
        // Only a priced type gets this far, so a type that sets the tax flag but shows no prices
        // still has its tax field hidden.
        const std::pair<QLineEdit *, bool> optional[] = {
            {tax, type.tax}, {otherCosts, type.otherCosts}, {discount, type.discount}};
        for (const auto &[e, shown] : optional) {
            e->setVisible(shown);
            m_captions.value(e)->setVisible(shown);
        }
    }
    reference->setVisible(type.showsReference());
    referenceCaption->setVisible(type.showsReference());
    referenceCaption->setText(type.referenceName);
    detail->setVisible(type.showsLineDetail());
    m_captions.value(detail)->setVisible(type.showsLineDetail());
    detailName->setVisible(type.showsLineDetail());
}

QList<QLineEdit *> StockLinePanel::shownOrder() const
{
    QList<QLineEdit *> order;
    // isHidden rather than isVisible lets the order be built before the window is on screen. For
    // example, a type with a line detail but no reference, line note or prices gives item,
    // quantity, detail.
    for (QLineEdit *e : {item, quantity, detail, reference, note, price, discount, tax, otherCosts})
        if (!e->isHidden())
            order << e;
    return order;
}

void StockLinePanel::clear()
{
    for (QLineEdit *e : {item, quantity, price, discount, tax, otherCosts, amount, detail, reference, note})
        e->clear();
    clearItem();
    detailName->clear();
}

void StockLinePanel::clearItem()
{
    itemName->clear();
    stock->clear();
    unit->clear();
}

void StockLinePanel::showItem(const QSqlDatabase &db, const QString &year, int warehouse)
{
    // Clearing first means that each early return below leaves empty labels instead of the
    // previous item's name and stock.
    clearItem();
    bool ok = false;
    // The digits are converted before parsing, and an empty field fails the parse and ends the
    // lookup, so it is not taken as code 0.
    const qint64 code = InputRules::LatinDigits(item->text().trimmed()).toLongLong(&ok);
    if (!ok)
        return;
    const StockLines::ShownItem shown = StockLines::shownItem(db, year, warehouse, code);
    if (!shown.found)
        return;
    itemName->setText(shown.name);
    // A null stock is shown as blank, which keeps "no figure" apart from a real quantity of zero.
    stock->setText(shown.stock.isNull() ? QString() : Quantity::fromDb(shown.stock).toGroupedString());
    unit->setText(shown.unit);
}
