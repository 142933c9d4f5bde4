/*
 * Builds the merge window and hands the four typed texts, together with the session's year, user
 * and year start and the month-end setting, to Vouchers::mergeVouchers. The texts go over just as
 * typed, so reading the numbers and the date is left to the merge rules, and the window keeps no
 * voucher data of its own.
 */
#include "windows/vouchers/Unit_talfig.h"

#include "Session.h"
#include "Settings.h"
#include "Unit_bank_hesabdari.h"
#include "ui/MessageService.h"
#include "vouchers/VoucherMerge.h"
#include "windows/helpers/TextFields.h"
#include "windows/kit/Controls.h"
#include "windows/kit/HandOut.h"
#include "windows/kit/FieldRows.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TForm_talfig::TForm_talfig(QWidget *parent)
    : KitWindow(QStringLiteral("Form_talfig"), QStringLiteral("تلفيق اسناد"), parent)
{
    const Kit::FieldRows rows =
        Kit::MakeFieldRows(this,
                           {{QStringLiteral("از سند"), QStringLiteral("Edit1"), FieldKind::Number, 9},
                            {QStringLiteral("تا سند"), QStringLiteral("Edit2"), FieldKind::Number, 9},
                            {QStringLiteral("به شماره سند"), QStringLiteral("Edit3"), FieldKind::Number, 9},
                            {QStringLiteral("تاريخ"), QStringLiteral("Edit4"), FieldKind::Date, 10}});
    // The pointers stand in the order of the rows above, so a row added or moved there has to be
    // matched here.
    Kit::HandOut(rows.fields, {&Edit1, &Edit2, &Edit3, &Edit4});
    DateFieldFilter::install(Edit4);
    BitBtn1 = Kit::Button(this, QStringLiteral("BitBtn1"), QStringLiteral("تلفيق اسناد"));
    auto *main = new QVBoxLayout(this);
    main->addLayout(rows.grid);
    main->addLayout(Kit::ButtonRow({BitBtn1}));
    main->addStretch(1);
    resize(360, 220);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm_talfig::BitBtn1Click);
    Kit::DeclareKeys(
        this,
        {.enterOrder = {Edit1, Edit2, Edit3, Edit4, BitBtn1}, .escapeCloses = {Edit1, Edit2, Edit3, Edit4, BitBtn1}});
}

void TForm_talfig::BitBtn1Click()
{
    if (!allowed(BitBtn1))
        return;
    runAction([this] {
        const SessionContext &s = Session();
        const Vouchers::MergeContext c{bank()->connection(), s.fiscalYear, s.userCode, s.fiscalYearStart,
                                       Settings::current().text(QStringLiteral("month_end"))};
        const Vouchers::MergeResult r =
            Vouchers::mergeVouchers(c, {Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text()});
        for (const QString &m : r.messages)
            ShowMessage(m);
    });
    // Reached after a failed merge too, because runAction reports the exception instead of letting
    // it out; the typed values stay for another try.
    Edit1->setFocus();
}
