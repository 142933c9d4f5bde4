/*
 * Edits the label and kind of each invoice note column for the current fiscal year. Activation
 * loads the stored pairs into the fields, and save() writes them back together, then tells an
 * invoice window that is already open. In Edit, even indexes hold labels and odd indexes hold
 * kinds; load() and save() both depend on that layout.
 */
#include "Unit_FactorSetting.h"
#include "Unit_Factor.h"

#include "Session.h"
#include "invoices/InvoiceNotes.h"
#include "invoices/InvoiceTexts.h"
#include "ui/MessageService.h"
#include "windows/BillingWindows.h"
#include "windows/FormRegistry.h"
#include "windows/keyboard/KeyboardLayout.h"
#include "windows/kit/Controls.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace InvoiceText;

TFormFactorSetting::TFormFactorSetting(QWidget *parent)
    : KitWindow(QStringLiteral("FormFactorSetting"), CaptionSettings, parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    // Edit has 12 places, two for each column, so InvoiceNotes::Count can be at most 6 unless the
    // array grows with it. Column i = 2 uses Edit[4] and Edit[5], named "Edit5" and "Edit6".
    for (int i = 0; i < InvoiceNotes::Count; ++i) {
        Edit[2 * i] = Kit::Edit(this, QStringLiteral("Edit%1").arg(2 * i + 1), NoteCaption(i + 1));
        Edit[2 * i + 1] = Kit::Edit(this, QStringLiteral("Edit%1").arg(2 * i + 2), CaptionKind);
        Edit[2 * i]->setMaxLength(50);
        Edit[2 * i + 1]->setMaxLength(50);
        // The sales report tests kinds by a leading Latin T, N or D, hence the Latin mark on this
        // field.
        KeyboardLayout::markLatinField(Edit[2 * i + 1], false);
        grid->addWidget(new QLabel(NoteCaption(i + 1), this), i, 0);
        grid->addWidget(Edit[2 * i], i, 1);
        grid->addWidget(new QLabel(CaptionKind, this), i, 2);
        grid->addWidget(Edit[2 * i + 1], i, 3);
    }
    layout->addLayout(grid);
    layout->addWidget(Kit::Label(this, QStringLiteral("Label13"), SettingsHelp1));
    layout->addWidget(Kit::Label(this, QStringLiteral("Label14"), SettingsHelp2));
    BitBtn1 = Kit::Button(this, QStringLiteral("BitBtn1"), BtnSaveSettings);
    layout->addLayout(Kit::ButtonRow({}, {BitBtn1}));
    connect(BitBtn1, &QPushButton::clicked, this, [this] { save(); });
    QList<QWidget *> order;
    for (QLineEdit *e : Edit)
        order << e;
    order << BitBtn1;
    Kit::EnterOrder(order);
    Kit::EscapeCloses(this, order);
    resize(560, 360);
}

void TFormFactorSetting::activated()
{
    // Loading on activation replaces whatever was typed but not saved.
    load();
    Edit[0]->setFocus();
}

void TFormFactorSetting::load()
{
    runAction([this] {
        const InvoiceNotes::Columns c = InvoiceNotes::loadOrAppend(BillingWindows::db(), GetFiscalYear());
        for (int i = 0; i < InvoiceNotes::Count; ++i) {
            Edit[2 * i]->setText(c[i].label);
            Edit[2 * i + 1]->setText(c[i].kind);
        }
    });
}

bool TFormFactorSetting::save()
{
    if (!allowed(BitBtn1))
        return false;
    InvoiceNotes::Columns c;
    // Blank pairs are passed on as well, and the text goes as typed, without trimming; the sales
    // report trims when it reads.
    for (int i = 0; i < InvoiceNotes::Count; ++i)
        c[i] = {Edit[2 * i]->text(), Edit[2 * i + 1]->text()};
    // A failed save returns before the invoice window is touched, so that window is not told of
    // columns that were not stored.
    if (!runAction([&] { InvoiceNotes::save(BillingWindows::db(), GetFiscalYear(), c); }))
        return false;
    // The invoice window sets its note columns up at its next activation.
    if (auto *invoice = qobject_cast<TFormFactor *>(FormRegistry::existing(QStringLiteral("FormFactor"))))
        invoice->aval(1);
    return true;
}
