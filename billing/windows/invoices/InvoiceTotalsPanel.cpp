/*
 * Shows the sums of the invoice's lines, takes one other cost with its account and amount, and
 * shows the grand total of both. The labels and edits are the only state: the grand total is
 * computed from the text of Label37 and Edit26. Typing in Edit26 refreshes it, but showTotals and
 * showOther do not, so grandTotal has to be called after them.
 */
#include "InvoiceTotalsPanel.h"

#include "Figures.h"
#include "Session.h"
#include "Settings.h"
#include "invoices/InvoiceTexts.h"
#include "windows/BillingWindows.h"
#include "windows/accounts/DetailCodeField.h"
#include "windows/kit/Controls.h"
#include "windows/kit/FieldRows.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

using namespace InvoiceText;

// Builds the sums row and the other cost's fields, then attaches the account look-up in two steps:
// persons first, any account second.
InvoiceTotalsPanel::InvoiceTotalsPanel(QWidget *window) : QFrame(window)
{
    setObjectName(QStringLiteral("Panel2"));
    auto *totals = new QGridLayout(this);
    Label34 = Kit::Label(this, QStringLiteral("Label34"), QStringLiteral("0"));
    Label35 = Kit::Label(this, QStringLiteral("Label35"), QStringLiteral("0"));
    Label36 = Kit::Label(this, QStringLiteral("Label36"), QStringLiteral("0"));
    // The start text "0" matters for this one, because grandTotal parses it before any totals have
    // been shown.
    Label37 = Kit::Label(this, QStringLiteral("Label37"), QStringLiteral("0"));
    const QList<QPair<QString, QLabel *>> sums = {{QStringLiteral("جمع مبلغ:"), Label34},
                                                  {QStringLiteral("جمع تخفیف:"), Label35},
                                                  {QStringLiteral("جمع مالیات:"), Label36},
                                                  {QStringLiteral("جمع ردیف ها:"), Label37}};
    // Each figure right beside its own caption (the row runs right to left),
    // the pairs apart from one another.
    auto *sumsRow = new QHBoxLayout;
    for (const auto &[caption, figure] : sums) {
        sumsRow->addWidget(new QLabel(caption, this));
        sumsRow->addWidget(figure);
        sumsRow->addStretch(1);
    }
    totals->addLayout(sumsRow, 0, 0, 1, 7);
    Edit24 = Kit::Edit(this, QStringLiteral("Edit24"), CaptionOtherCosts);
    Edit25 = Kit::Edit(this, QStringLiteral("Edit25"), CaptionOtherDetail);
    Edit26 = Kit::Edit(this, QStringLiteral("Edit26"), CaptionOtherAmount);
    Edit27 = Kit::Edit(this, QStringLiteral("Edit27"), CaptionGrandTotal);
    Edit27->setReadOnly(true);
    Label40 = Kit::Label(this, QStringLiteral("Label40"));
    Edit24->setMaxLength(100);
    Kit::SetKind(Edit26, FieldKind::Amount);
    Kit::SetKind(Edit27, FieldKind::Amount);
    totals->addWidget(new QLabel(CaptionOtherCosts, this), 1, 0);
    totals->addWidget(Edit24, 1, 1);
    totals->addWidget(new QLabel(CaptionOtherDetail, this), 1, 2);
    totals->addWidget(Edit25, 1, 3);
    totals->addWidget(Label40, 1, 4);
    totals->addWidget(new QLabel(CaptionOtherAmount, this), 1, 5);
    totals->addWidget(Edit26, 1, 6);
    totals->addWidget(new QLabel(CaptionGrandTotal, this), 2, 5);
    totals->addWidget(Edit27, 2, 6);

    // The other cost's detail: the persons groups by name, or an account of
    // any group by its number.
    const QStringList persons = Settings::current().textList(QStringLiteral("hagighi")) +
        Settings::current().textList(QStringLiteral("personal"));
    auto *otherDetail = new DetailCodeField(Edit25, Label40, DetailLookup::Source::details(persons));
    otherDetail->setParent(window);
    otherDetail->setKeepsNameWhenNotFound(true);
    // Runs after each look-up. When the persons groups have no match, the typed number is tried
    // among the details of the year; if that fails too, Label40 is left as it stands.
    connect(otherDetail, &DetailCodeField::lookedUp, this, [this](bool found) {
        if (found)
            return;
        if (const auto name = Invoices::detailName(BillingWindows::db(), GetFiscalYear(), Edit25->text()))
            Label40->setText(*name);
    });
    connect(Edit26, &QLineEdit::textChanged, this, &InvoiceTotalsPanel::grandTotal);
}

// Without totals the labels show "0" and not blanks, so that grandTotal still finds a figure to
// read. Label37 is written in grouped form and parsed back from it there.
void InvoiceTotalsPanel::showTotals(const std::optional<Invoices::Totals> &t)
{
    Label34->setText(t ? t->amount.toGroupedString() : QStringLiteral("0"));
    Label35->setText(t ? t->discount.toGroupedString() : QStringLiteral("0"));
    Label36->setText(t ? t->tax.toGroupedString() : QStringLiteral("0"));
    Label37->setText(t ? t->total.toGroupedString() : QStringLiteral("0"));
}

// If the lines' total cannot be read, the result is emptied, so no outdated total remains. The
// other amount is passed on as typed text.
void InvoiceTotalsPanel::grandTotal()
{
    const auto total = Figures::tryAmount(Label37->text(), QString(), Figures::Sign::Any, nullptr);
    if (!total) {
        Edit27->clear();
        return;
    }
    Edit27->setText(Invoices::grandTotal(*total, Edit26->text()).toGroupedString());
}

// Fills the fields from a stored invoice head. Null values become empty text, so an invoice
// without other costs clears what the previous one left.
void InvoiceTotalsPanel::showOther(const Invoices::Head &h)
{
    // Keeps the setText on Edit26 from running grandTotal, which could still see the line totals
    // of the invoice shown before.
    const QSignalBlocker block(Edit26);
    Edit24->setText(h.otherDescription);
    Edit25->setText(h.otherDetail.isNull() ? QString() : h.otherDetail.toString());
    Edit26->setText(h.otherAmount.isNull() ? QString() : Money::fromRaw(h.otherAmount.toLongLong()).toGroupedString());
    // The name stored with the invoice goes in first and is replaced only if the account has a
    // name in the current year; otherwise the stored one stays readable.
    Label40->setText(h.otherDetailName);
    if (const auto name = Invoices::detailName(BillingWindows::db(), GetFiscalYear(), Edit25->text()))
        Label40->setText(*name);
}

// Edit27 is not among these fields: it is computed and stays read-only in either state.
void InvoiceTotalsPanel::setOtherEditable(bool editable)
{
    for (QLineEdit *e : {Edit24, Edit25, Edit26})
        e->setReadOnly(!editable);
}

// Filled by position: description, account, account name, amount. The name is whatever Label40
// shows, so it depends on the last look-up or showOther, and the amount is still unparsed text.
InvoicePosting::OtherCosts InvoiceTotalsPanel::other() const
{
    return {Edit24->text(), Edit25->text(), Label40->text(), Edit26->text()};
}
