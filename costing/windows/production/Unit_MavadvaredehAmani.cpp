/*
 * Records deliveries of consigned raw material and lists those of one party and one material in
 * the session's year. The two code fields steer the window: each finished lookup reruns
 * openquery(), which reloads the grid and then the total. save() and remove() write through
 * ConsignedMaterials and call openquery() again, so the list follows the database. The name labels
 * act as proof that a code was found, and both the check and the total depend on them.
 */
#include "windows/production/Unit_MavadvaredehAmani.h"

#include "QueryExec.h"
#include "production/ConsignedMaterials.h"
#include "production/ProductionSheets.h"
#include "ui/MessageService.h"
#include "windows/accounts/DetailCodeField.h"
#include "windows/inquiry/LedgerWindow.h"
#include "windows/kit/Controls.h"
#include "windows/kit/FieldRows.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace CM = ConsignedMaterials;
namespace PS = ProductionSheets;

TFormMavadvaredehAmani::TFormMavadvaredehAmani(QWidget *parent)
    : ProductionWindow(QStringLiteral("FormMavadvaredehAmani"), QStringLiteral("ثبت ورود مواد اولیه امانی "), parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    const Kit::FieldRows rows =
        Kit::MakeFieldRows(this,
                           {{QStringLiteral("تاریخ"), QStringLiteral("Edit1"), FieldKind::Date, 10},
                            {QStringLiteral("از تفصیل"), QStringLiteral("Edit2"), FieldKind::Text, 20},
                            {QStringLiteral("ماده اولیه"), QStringLiteral("Edit7"), FieldKind::Text, 20},
                            {QStringLiteral("قبض باسکول"), QStringLiteral("Edit3"), FieldKind::Text, 50},
                            {QStringLiteral("مقدار"), QStringLiteral("Edit6"), FieldKind::Amount, 20},
                            {QStringLiteral("ملاحظات"), QStringLiteral("Edit5"), FieldKind::Text, 200}},
                           1, grid);
    Edit1 = rows[0];
    Edit2 = rows[1];
    Edit7 = rows[2];
    Edit3 = rows[3];
    Edit6 = rows[4];
    Edit5 = rows[5];
    Edit4 = Kit::Hidden<QLineEdit>(this, QStringLiteral("Edit4"));
    Label8 = Kit::Label(this, QStringLiteral("Label8"));
    Label10 = Kit::Label(this, QStringLiteral("Label10"));
    grid->addWidget(Label8, 1, 2);
    grid->addWidget(Label10, 2, 2);
    grid->setColumnStretch(2, 1);
    layout->addLayout(grid);
    BitBtn1 = Kit::Button(this, QStringLiteral("BitBtn1"), QStringLiteral("ثبت"));
    BitBtn2 = Kit::Button(this, QStringLiteral("BitBtn2"), QStringLiteral("حذف"));
    layout->addLayout(Kit::ButtonRow({BitBtn1, BitBtn2}));
    DBGrid1 = addLinesGrid(layout, Label15);

    party = codeField(Edit2, Label8, QStringLiteral("hagighi"));
    material = codeField(Edit7, Label10, QStringLiteral("mavadtafsilygroup"));
    // Either field may be filled first. The first lookup finds the other code missing and leaves
    // the list closed; the second opens it.
    connect(party, &DetailCodeField::lookedUp, this, [this] { runAction([this] { openquery(); }); });
    connect(material, &DetailCodeField::lookedUp, this, [this] { runAction([this] { openquery(); }); });
    Edit2->installEventFilter(this);
    Edit7->installEventFilter(this);
    Kit::EnterOrder({Edit1, Edit2, Edit7, Edit3, Edit6, Edit5, BitBtn1});
    Kit::EscapeCloses(this, {Edit1, Edit2, Edit7, Edit3, Edit6, Edit5, BitBtn1, BitBtn2, DBGrid1});
    connect(BitBtn1, &QPushButton::clicked, this, [this] { runAction([this] { save(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { runAction([this] { remove(); }); });
    resize(720, 540);
}

void TFormMavadvaredehAmani::activated() { Edit1->setFocus(); }

bool TFormMavadvaredehAmani::eventFilter(QObject *watched, QEvent *event)
{
    // Entering the party or the material field empties its name.
    if (event->type() == QEvent::FocusIn) {
        // With the name gone, a save is checked against an empty label until the code has been
        // looked up again, so a changed code cannot go in under the old name.
        if (watched == Edit2)
            Label8->clear();
        else if (watched == Edit7)
            Label10->clear();
    }
    return ProductionWindow::eventFilter(watched, event);
}

void TFormMavadvaredehAmani::openquery()
{
    const std::optional<qint64> p = PS::readCode(Edit2->text());
    const std::optional<qint64> m = PS::readCode(Edit7->text());
    // Both codes are needed to select deliveries. With one missing the rows are closed, and the
    // grid is still bound below so that it shows the empty set with its columns.
    if (p && m) {
        const ProductionReports::Query q = CM::deliveriesQuery(year(), *p, *m);
        OpenQuery(m_rows, database(), q.sql, q.binds);
    } else {
        m_rows.close();
    }
    DBGrid1->bind(&m_rows,
                  {{QStringLiteral("r_date"), QStringLiteral("تاریخ")},
                   {QStringLiteral("baskool"), QStringLiteral("قبض باسکول")},
                   {QStringLiteral("meghdar"), QStringLiteral("مقدار")},
                   {QStringLiteral("oft"), QStringLiteral("افت")},
                   {QStringLiteral("note"), QStringLiteral("ملاحظات")}},
                  QString(), QStringLiteral("note"));
    refreshTotal();
}

void TFormMavadvaredehAmani::refreshTotal()
{
    // The figure needs both names as well as both readable codes, and comes from deliveredTotal()
    // rather than from the rows in the grid.
    if (Label8->text().isEmpty() || Label10->text().isEmpty())
        return;
    const std::optional<qint64> p = PS::readCode(Edit2->text());
    const std::optional<qint64> m = PS::readCode(Edit7->text());
    if (!p || !m)
        return;
    if (const std::optional<Quantity> total = CM::deliveredTotal(database(), year(), *p, *m))
        Label15->setText(LedgerUi::Quantity(total->toDouble()));
}

void TFormMavadvaredehAmani::save()
{
    // All problems are collected first and shown one after another, so the user learns of every
    // bad field in one attempt. Any single one stops the save.
    const QStringList problems =
        CM::deliveryProblems(Edit1->text(), Label8->text(), Label10->text(), Edit3->text(), Edit6->text());
    // May be empty at this point. It is dereferenced further down only after the problem list
    // proved empty, so deliveryProblems() must report every quantity that readQuantity() cannot
    // read.
    const std::optional<Quantity> qty = PS::readQuantity(Edit6->text());
    if (qty)
        Edit6->setText(LedgerUi::Quantity(qty->toDouble()));
    Edit4->setText(QStringLiteral("0"));
    for (const QString &p : problems)
        MessageService::instance().show(MessageService::Kind::Warning, p, {});
    if (!problems.isEmpty())
        return;
    CM::Delivery d;
    d.date = InputRules::LatinDigits(Edit1->text().trimmed());
    d.party = party->code().toLongLong();
    d.material = material->code().toLongLong();
    d.ticket = Edit3->text().trimmed();
    d.qty = *qty;
    d.note = Edit5->text();
    // The question comes only when this ticket is already listed for the same party, material and
    // year. Declining returns before anything is written or cleared, so the entry can be
    // corrected.
    if (CM::ticketListed(database(), year(), d.party, d.material, d.ticket) &&
        !MessageService::instance().ask(CM::AskEdit, {}))
        return;
    CM::save(database(), year(), d);
    // Date, party and material are kept, so several tickets of one delivery can be entered in a
    // row. openquery() also reads the two codes from their fields.
    Edit3->clear();
    Edit4->clear();
    Edit5->clear();
    Edit6->clear();
    openquery();
    Edit1->setFocus();
}

void TFormMavadvaredehAmani::remove()
{
    const int row = DBGrid1->current();
    const std::optional<qint64> p = PS::readCode(Edit2->text());
    const std::optional<qint64> m = PS::readCode(Edit7->text());
    // Nothing happens without a selected row or with either code unreadable, since the three
    // together name the delivery.
    if (row < 0 || !p || !m)
        return;
    if (!MessageService::instance().ask(QString(), {}))
        return;
    // A delivery is removed by its ticket within the year, party and material. The ticket is read
    // from the selected row, so this has to precede openquery(), which reloads the rows.
    CM::remove(database(), year(), *p, *m, m_rows.value(row, QStringLiteral("baskool")).toString());
    openquery();
}
