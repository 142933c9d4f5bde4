/*
 * Builds the panel on which one invoice line is typed and turns it into a LineInput. The source
 * box decides whether the line is a service or a warehouse item, and with that whether the item
 * code field is shown. Leaving the code field looks the item up by number or opens a popup of
 * matches, while each change of quantity, price, discount or tax recomputes the read-only amounts.
 * Saving and deleting are callbacks given by the owner, which reads the line through input(). The
 * six note fields can be set up again and again, each time dropping the behaviour of the previous
 * set-up.
 */
#include "InvoiceLinePanel.h"

#include "Figures.h"
#include "Session.h"
#include "invoices/InvoiceTexts.h"
#include "ui/MessageService.h"
#include "windows/BillingWindows.h"
#include "windows/accounts/DetailCodeField.h"
#include "windows/helpers/TextFields.h"
#include "windows/kit/Controls.h"
#include "windows/kit/FieldRows.h"
#include "windows/kit/PopupPanel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>

using namespace InvoiceText;

namespace {

QLineEdit *readOnly(QLineEdit *e)
{
    e->setReadOnly(true);
    return e;
}

} // namespace

// Creates the controls, wires the look-ups and amounts, defines the keys and leaves the panel
// hidden. The popup grid shows m_items, which lookUpItem fills.
InvoiceLinePanel::InvoiceLinePanel(QWidget *window, std::function<void()> save, std::function<void()> remove)
    : QFrame(window)
{
    setObjectName(QStringLiteral("Panel3"));
    setFrameShape(QFrame::StyledPanel);
    auto *lp = new QGridLayout(this);
    ComboBox2 = Kit::Named(new QComboBox(this), QStringLiteral("ComboBox2"), QStringLiteral("انبار"));
    Label8 = Kit::Label(this, QStringLiteral("Label8"), CaptionServiceField);
    Edit5 = Kit::Edit(this, QStringLiteral("Edit5"), CaptionItemField);
    Edit6 = Kit::Edit(this, QStringLiteral("Edit6"), CaptionServiceField);
    Label25 = Kit::Label(this, QStringLiteral("Label25"));
    Edit7 = Kit::Edit(this, QStringLiteral("Edit7"), QStringLiteral("تعداد"));
    Edit8 = Kit::Edit(this, QStringLiteral("Edit8"), QStringLiteral("فی"));
    Edit9 = readOnly(Kit::Edit(this, QStringLiteral("Edit9"), QStringLiteral("مبلغ")));
    Edit10 = Kit::Edit(this, QStringLiteral("Edit10"), QStringLiteral("تخفیف"));
    Edit11 = readOnly(Kit::Edit(this, QStringLiteral("Edit11"), QStringLiteral("مبلغ پس از تخفیف")));
    Edit12 = Kit::Edit(this, QStringLiteral("Edit12"), QStringLiteral("مالیات"));
    Edit13 = readOnly(Kit::Edit(this, QStringLiteral("Edit13"), QStringLiteral("مبلغ کل")));
    // Edit10 and Edit12 are not in this list; they are the two fields that also take the "%" key.
    for (QLineEdit *e : {Edit7, Edit8, Edit9, Edit11, Edit13})
        Kit::SetKind(e, FieldKind::Amount);
    Kit::SetKind(Edit5, FieldKind::Text, 14);
    Kit::SetKind(Edit6, FieldKind::Text, 100);
    lp->addWidget(Kit::Label(this, QStringLiteral("Label7"), QStringLiteral("انبار")), 0, 0);
    lp->addWidget(ComboBox2, 0, 1);
    lp->addWidget(Label8, 0, 2);
    lp->addWidget(Edit5, 0, 3);
    lp->addWidget(Edit6, 0, 4, 1, 3);
    lp->addWidget(Label25, 0, 7);
    const QList<QPair<QString, QLineEdit *>> amounts = {{QStringLiteral("تعداد"), Edit7},
                                                        {QStringLiteral("فی"), Edit8},
                                                        {QStringLiteral("مبلغ"), Edit9},
                                                        {QStringLiteral("تخفیف"), Edit10},
                                                        {QStringLiteral("مبلغ پس از تخفیف"), Edit11},
                                                        {QStringLiteral("مالیات"), Edit12},
                                                        {QStringLiteral("مبلغ کل"), Edit13}};
    // Four caption and field pairs to a row, starting at row 1. The tax has i = 5, so it goes to
    // row 2 with its caption in column 2 and its field in column 3.
    for (int i = 0; i < amounts.size(); ++i) {
        lp->addWidget(new QLabel(amounts.at(i).first, this), 1 + i / 4, (i % 4) * 2);
        lp->addWidget(amounts.at(i).second, 1 + i / 4, (i % 4) * 2 + 1);
    }
    // Two notes to a row in rows 3 to 5, each using four columns: caption, field, and a name label
    // two columns wide. Note i = 3 sits in row 4 with its caption in column 4. The buttons follow
    // in row 6.
    for (int i = 0; i < 6; ++i) {
        L[i] = Kit::Label(this, QStringLiteral("L%1").arg(i + 1));
        E[i] = Kit::Edit(this, QStringLiteral("E%1").arg(i + 1));
        sh[i] = Kit::Label(this, QStringLiteral("sh%1").arg(i + 1));
        E[i]->setMaxLength(100);
        lp->addWidget(L[i], 3 + i / 2, (i % 2) * 4);
        lp->addWidget(E[i], 3 + i / 2, (i % 2) * 4 + 1);
        lp->addWidget(sh[i], 3 + i / 2, (i % 2) * 4 + 2, 1, 2);
    }
    m_actions = Kit::ActionTable(this,
                                 {{QStringLiteral("BitBtn1"), BtnSaveLine, 0, std::move(save)},
                                  {QStringLiteral("BitBtn2"), BtnDeleteLine, 0, std::move(remove)}});
    BitBtn1 = m_actions[0];
    BitBtn2 = m_actions[1];
    lp->addLayout(Kit::ButtonRow({BitBtn1, BitBtn2}), 6, 0, 1, 8);

    // The items of the chosen warehouse, by their words.
    Panel4 = new Kit::PopupPanel(window, QStringLiteral("Panel4"));
    Panel4->addCloseButton();
    Panel4->addGrid(QStringLiteral("DBGrid2"), &m_items);
    Panel4->resize(420, 240);
    // Only the code is taken from the chosen row. setText does not emit editingFinished, so name
    // and unit are filled by lookUpItem when the focus next leaves Edit5.
    connect(Panel4, &Kit::PopupPanel::chosen, this, [this](int row) {
        Panel4->hide();
        const QVariant code = m_items.value(row, QStringLiteral("code"));
        Edit5->setText(code.isNull() ? QString() : code.toString());
        Edit5->setFocus();
    });

    connect(ComboBox2, &QComboBox::currentIndexChanged, this, &InvoiceLinePanel::sourceChanged);
    // Only typed figures are connected. The amounts that mablgh writes (Edit9, Edit11, Edit13) are
    // not, so its own setText calls do not start it again.
    for (QLineEdit *e : {Edit7, Edit8, Edit10, Edit12})
        connect(e, &QLineEdit::textChanged, this, &InvoiceLinePanel::mablgh);
    connect(Edit5, &QLineEdit::editingFinished, this, [this] { runAction([this] { lookUpItem(); }); });
    // The "%" character is taken here and does not reach the text: the number already in the field
    // is replaced by that percentage of its base.
    for (QLineEdit *e : {Edit10, Edit12})
        Kit::OnKey(e, [this, e](QKeyEvent *k) {
            if (k->text() != QLatin1String("%"))
                return false;
            percentKey(e);
            return true;
        });

    // Keys: Escape leaves the panel, Insert says where items are made,
    // Enter moves along the line.
    QList<QWidget *> controls{ComboBox2, Edit5,  Edit6,  Edit7,  Edit8,   Edit9,
                              Edit10,    Edit11, Edit12, Edit13, BitBtn1, BitBtn2};
    for (QLineEdit *e : E)
        controls << e;
    Kit::OnEscape(controls, [this] { emit left(); });
    // Read-only amounts are left out of the Enter path, so it runs quantity, price, discount, tax.
    // From the source box it skips the code field while that is hidden.
    for (QWidget *w : QList<QWidget *>{ComboBox2, Edit5, Edit6, Edit7, Edit8, Edit10, Edit12})
        Kit::OnKey(w, [w, this](QKeyEvent *k) {
            if (k->key() == Qt::Key_Insert) {
                ShowMessage(ItemsInRegister);
                return true;
            }
            if (!Kit::IsEnter(k))
                return false;
            QWidget *next = nullptr;
            if (w == ComboBox2)
                next = Edit5->isVisible() ? static_cast<QWidget *>(Edit5) : Edit6;
            else if (w == Edit5 || w == Edit6)
                next = Edit7;
            else if (w == Edit7)
                next = Edit8;
            else if (w == Edit8)
                next = Edit10;
            else if (w == Edit10)
                next = Edit12;
            else if (w == Edit12) {
                // From the tax, Enter goes to the first note field in use, or straight to the save
                // button when no note is visible.
                next = BitBtn1;
                for (QLineEdit *e : E)
                    if (e->isVisible()) {
                        next = e;
                        break;
                    }
            }
            if (next)
                next->setFocus();
            return next != nullptr;
        });
    Kit::EnterOrder({E[0], E[1], E[2], E[3], E[4], E[5], BitBtn1});
    hide();
}

// Signals are blocked because clearing and refilling the box would otherwise run sourceChanged for
// passing indexes. The code field therefore does not follow the new list until sourceChanged is
// run.
void InvoiceLinePanel::setSources(const QStringList &sources)
{
    const QSignalBlocker block(ComboBox2);
    ComboBox2->clear();
    ComboBox2->addItems(sources);
}

// Index 0 is the services entry and -1 an empty box; both hide the item code and free the
// description. For a warehouse the description is disabled, since the looked-up item's name fills
// it. The unit is dropped either way, as it belonged to the earlier choice.
void InvoiceLinePanel::sourceChanged(int index)
{
    Label25->clear();
    if (index <= 0) {
        Edit5->clear();
        Edit5->setEnabled(false);
        Edit5->hide();
        Label8->setText(CaptionServiceField);
        Edit6->setEnabled(true);
    } else {
        Edit6->setEnabled(false);
        Label8->setText(CaptionItemField);
        Edit5->show();
        Edit5->setEnabled(true);
    }
}

// Text that reads as a whole number is a code, other text is words to search for: "125" fetches
// one item, "pipe" opens the popup. Services have no items, so nothing happens while the code
// field is hidden or empty.
void InvoiceLinePanel::lookUpItem()
{
    const QString text = Edit5->text().trimmed();
    if (text.isEmpty() || !Edit5->isVisible())
        return;
    const QSqlDatabase db = BillingWindows::db();
    const QString year = GetFiscalYear();
    const QVariant warehouse =
        ComboBox2->currentIndex() > 0 ? Invoices::warehouseCode(db, ComboBox2->currentText()) : QVariant(0);
    if (const auto code = Figures::tryWhole(text, QString(), Figures::Sign::NonNegative, nullptr)) {
        // Written before the look-up, so that an unknown code does not keep the unit of the item
        // before it.
        Label25->setText(QStringLiteral("-"));
        if (const auto item = Invoices::item(db, year, warehouse, *code)) {
            // The tooltip is also storage: input() reads it back as the line's itemDetail, so
            // changing it to a plain hint would change what is saved.
            if (!item->detail.isNull())
                Edit5->setToolTip(item->detail.toString());
            if (!item->name.isEmpty())
                Edit6->setText(item->name);
            if (!item->unit.isEmpty())
                Label25->setText(item->unit);
        }
        // A number ends here even when no item has that code; it is not tried as words.
        return;
    }
    // Without a searchesItems callback the search is allowed. The callback is tested first because
    // calling an empty std::function throws.
    if (!isVisible() || (searchesItems && !searchesItems()))
        return;
    Invoices::findItems(m_items, db, year, warehouse, text);
    Panel4->showUnder(Edit5);
    Panel4->grid()->setFocus();
}

// An amount that cannot be worked out from the texts is shown blank, not as zero.
void InvoiceLinePanel::mablgh()
{
    const auto a = Invoices::panelAmounts(Edit7->text(), Edit8->text(), Edit10->text(), Edit12->text());
    Edit9->setText(a.amount ? a.amount->toGroupedString() : QString());
    Edit11->setText(a.net ? a.net->toGroupedString() : QString());
    Edit13->setText(a.total ? a.total->toGroupedString() : QString());
}

// A discount is a percentage of the amount in Edit9, a tax of the amount after discount in Edit11.
// The discount should thus be entered first. The setText below fires textChanged, so mablgh brings
// the other amounts up to date. If base or percentage cannot be read, the field stays as it was.
void InvoiceLinePanel::percentKey(QLineEdit *field)
{
    const bool discount = field == Edit10;
    const auto base =
        Figures::tryAmount(discount ? Edit9->text() : Edit11->text(), QString(), Figures::Sign::Any, nullptr);
    if (!base)
        return;
    if (const auto v = Invoices::percentOf(*base, field->text()))
        field->setText(v->toPlainString());
}

// Hands over texts as typed, without checking them. The unit, the item detail and the note names
// come from labels and a tooltip, so they are only as current as the last look-up.
Invoices::LineInput InvoiceLinePanel::input() const
{
    Invoices::LineInput in;
    in.service = !Edit5->isVisible() && ComboBox2->currentIndex() <= 0;
    in.source = ComboBox2->currentText();
    in.code = Edit5->text();
    in.description = Edit6->text();
    in.quantity = Edit7->text();
    in.unitPrice = Edit8->text();
    in.discount = Edit10->text();
    in.tax = Edit12->text();
    in.unit = Label25->text();
    in.itemDetail = Edit5->toolTip();
    for (int i = 0; i < 6; ++i) {
        in.notes[i] = E[i]->text();
        in.noteNames[i] = sh[i]->text();
    }
    return in;
}

// The source box, the unit label and the notes are kept.
void InvoiceLinePanel::clearLine()
{
    for (QLineEdit *e : {Edit5, Edit6, Edit7, Edit8, Edit9, Edit10, Edit11, Edit12, Edit13})
        e->clear();
}

// Works in two passes: the first hides all six notes and removes what the last set-up attached,
// the second builds the used columns. Without the first pass a field that changed from a detail to
// a number would still look up accounts.
void InvoiceLinePanel::setNotes(const InvoiceNotes::Columns &notes)
{
    for (int i = 0; i < 6; ++i) {
        L[i]->hide();
        sh[i]->clear();
        sh[i]->hide();
        E[i]->hide();
        E[i]->setToolTip(QString());
        // The kind's behaviour of the previous set-up goes.
        delete m_noteFields[i];
        m_noteFields[i] = nullptr;
        // Deleting the filter object also takes it off the field, so an old date field accepts
        // plain text again.
        delete m_dateKeys[i];
        m_dateKeys[i] = nullptr;
        // Disconnecting an empty connection does nothing, so the first set-up and columns of other
        // kinds need no test.
        QObject::disconnect(m_numberChecks[i]);
    }
    for (int i = 0; i < 6; ++i) {
        const InvoiceNotes::Column &c = notes[i];
        if (!c.used())
            continue;
        const QString label = c.label.trimmed();
        L[i]->setText(label);
        L[i]->show();
        E[i]->show();
        E[i]->setAccessibleName(label);
        // Shown for every used column, but only a detail look-up is given this label to fill; for
        // the other kinds it stays empty and so does the note name in input().
        sh[i]->show();
        E[i]->setToolTip(c.kind.trimmed());
        switch (c.kindOf()) {
        case InvoiceNotes::Kind::Date:
            m_dateKeys[i] = DateFieldFilter::install(E[i]);
            break;
        case InvoiceNotes::Kind::Number: {
            // Leaving the field with text that is not a number empties it.
            QLineEdit *e = E[i];
            m_numberChecks[i] = connect(e, &QLineEdit::editingFinished, e, [e] {
                if (!Figures::tryQuantity(e->text(), QString(), Figures::Sign::Any, nullptr))
                    e->clear();
            });
            break;
        }
        case InvoiceNotes::Kind::Detail: {
            auto *f = new DetailCodeField(E[i], sh[i], DetailLookup::Source::details(c.groups()));
            // Parented to the window, yet the next setNotes deletes it through m_noteFields, so
            // nothing else should keep this pointer.
            f->setParent(window());
            f->setSearchKey(Qt::Key_F3);
            m_noteFields[i] = f;
            break;
        }
        case InvoiceNotes::Kind::Text:
            break;
        }
    }
}
