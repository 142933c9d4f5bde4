/*
 * Maintains the detail groups: the edit fields hold one group and the grid lists the stored ones.
 * The list is the data set t_tafsily_group of bank(), which openList() opens on first use and
 * reads again on every show and after each save or delete. Typing a code moves the list, leaving
 * the code field fills the other fields, and moving in the list fills them all. Saving and
 * deleting go through DetailGroups, which holds the rules for the stored records.
 */
#include "Unit_tafsily_group.h"

#include "accounts/AccountCodes.h"
#include "accounts/AccountTexts.h"
#include "accounts/DetailAccounts.h"
#include "Unit_bank_hesabdari.h"
#include "ui/MessageService.h"
#include "windows/kit/Controls.h"
#include "windows/kit/HandOut.h"
#include "windows/kit/FieldRows.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace AccountTexts;
using namespace AccountUi;

Tform_tafsily_group::Tform_tafsily_group(QWidget *parent)
    : MasterDataWindow(QStringLiteral("form_tafsily_group"), CaptionGroups, parent)
{
    const Kit::FieldRows rows = Kit::MakeFieldRows(this,
                                                   {{ColGroupCode, QStringLiteral("edit1"), FieldKind::Code, 1},
                                                    {ColSharh, QStringLiteral("Edit3"), FieldKind::Text, 50},
                                                    {LabelFrom, QStringLiteral("Edit2"), FieldKind::Code, 5},
                                                    {LabelTo, QStringLiteral("Edit4"), FieldKind::Code, 5}},
                                                   2);
    // The pointers are matched to the rows by position. Edit3 holds the description and comes
    // before Edit2 and Edit4, so the numbers in the names do not give the order.
    Kit::HandOut(rows.fields, {&edit1, &Edit3, &Edit2, &Edit4});
    DigitsOnly(edit1, 1);
    DigitsOnly(Edit2, 5);
    DigitsOnly(Edit4, 5);
    rows.grid->setColumnStretch(3, 1);
    BitBtn1 = Kit::Button(this, QStringLiteral("BitBtn1"), BtnSave);
    BitBtn2 = Kit::Button(this, QStringLiteral("BitBtn2"), BtnDelete);
    BitBtn3 = Kit::Button(this, QStringLiteral("BitBtn3"), BtnReturnGroup);
    DBGrid1 = new AccountGrid(QStringLiteral("DBGrid1"),
                              {{QStringLiteral("code"), ColGroupCode},
                               {QStringLiteral("name"), ColSharh},
                               {QStringLiteral("ftafno"), ColGroupFrom},
                               {QStringLiteral("ltafno"), ColGroupTo}},
                              this);
    DBGrid1->setColumnWidth(0, 60);
    DBGrid1->setColumnWidth(1, 220);
    setList(DBGrid1);

    auto *main = new QVBoxLayout(this);
    main->addLayout(rows.grid);
    main->addLayout(Kit::ButtonRow({BitBtn1, BitBtn2}, {BitBtn3}));
    main->addWidget(DBGrid1, 1);
    resize(600, 440);

    // bank() can still be null here; openList() then binds the grid later.
    if (bank())
        DBGrid1->setDataSet(&bank()->t_tafsily_group);

    connect(BitBtn1, &QPushButton::clicked, this, &Tform_tafsily_group::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &Tform_tafsily_group::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &QWidget::close);
    // Jumps to the first row whose code starts with the typed text, so "3" stops at the first code
    // beginning with 3. textEdited is emitted for typing only, so setText() calls from the list or
    // after a save do not start this search.
    connect(edit1, &QLineEdit::textEdited, this, [this](const QString &typed) {
        DataSet *ds = DBGrid1->dataSet();
        for (int row = 0; ds && !typed.isEmpty() && row < ds->rowCount(); ++row)
            if (ds->value(row, QStringLiteral("code")).toString().startsWith(typed)) {
                DBGrid1->moveTo(row);
                return;
            }
    });
    connect(edit1, &QLineEdit::editingFinished, this, &Tform_tafsily_group::showTypedGroup);

    // Enter walks through the fields in the order code, description, from, to, save. Insert in the
    // code field empties all four for a new group, and a move in the list copies its row back into
    // them.
    Kit::DeclareKeys(this,
                     {.enterOrder = {edit1, Edit3, Edit2, Edit4, BitBtn1},
                      .escapeCloses = {edit1, Edit3, Edit2, Edit4, BitBtn1, BitBtn2, BitBtn3, DBGrid1},
                      .insertStarts = {edit1},
                      .insert =
                          [this] {
                              for (QLineEdit *e : {edit1, Edit3, Edit2, Edit4})
                                  e->clear();
                              edit1->setFocus();
                          },
                      .list = DBGrid1,
                      .listKeys = {edit1},
                      .listMoved =
                          [this] {
                              edit1->setText(DBGrid1->field(QStringLiteral("code")).toString());
                              FillDetailGroupEdits();
                          }});
    // Insert in the list starts nothing.
    Kit::OnKey(DBGrid1, [](QKeyEvent *e) { return e->key() == Qt::Key_Insert; });
}

// The query runs once per open data set; later calls read it again instead of opening it. The grid
// is rebound only if it shows another data set, which covers a window built before bank() existed.
void Tform_tafsily_group::openList()
{
    if (!bank() || !bank()->isConnected())
        return;
    if (bank()->t_tafsily_group.isOpen())
        bank()->readAgain(bank()->t_tafsily_group);
    else
        bank()->t_tafsily_group.open(bank()->connection(), QStringLiteral("SELECT * FROM tafgroup ORDER BY code"));
    if (DBGrid1->dataSet() != &bank()->t_tafsily_group)
        DBGrid1->setDataSet(&bank()->t_tafsily_group);
}

// Reads the list on every show, so groups changed since the last time appear.
void Tform_tafsily_group::showEvent(QShowEvent *event)
{
    MasterDataWindow::showEvent(event);
    openList();
    edit1->setFocus();
}

void Tform_tafsily_group::FillDetailGroupEdits()
{
    Edit3->setText(DBGrid1->field(QStringLiteral("name")).toString());
    Edit2->setText(DBGrid1->field(QStringLiteral("ftafno")).toString());
    Edit4->setText(DBGrid1->field(QStringLiteral("ltafno")).toString());
}

// Looks for the whole code, unlike the prefix jump during typing. An unknown or empty code clears
// the description and the range but keeps what was typed, which leaves the form ready for a new
// group.
void Tform_tafsily_group::showTypedGroup()
{
    DataSet *ds = DBGrid1->dataSet();
    const int row = ds ? ds->find(QStringLiteral("code"), edit1->text()) : -1;
    if (row < 0 || edit1->text().isEmpty()) {
        for (QLineEdit *e : {Edit3, Edit2, Edit4})
            e->clear();
        return;
    }
    DBGrid1->moveTo(row);
    FillDetailGroupEdits();
}

void Tform_tafsily_group::BitBtn1Click()
{
    if (!bank())
        return;
    // Starts as Declined so that a save that never reaches the rule counts as not done and the
    // fields keep their content.
    DetailGroups::Saved saved = DetailGroups::Saved::Declined;
    // Kept in a local because it is needed again after the reload, to find the saved row.
    const QString code = edit1->text();
    if (!saveRecord(BitBtn1, {},
                    [&] {
                        const DetailGroups rules(bank()->connection());
                        const DetailGroup group{code, Edit3->text(), Edit2->text(), Edit4->text()};
                        // The first attempt passes false. Only when it comes back Declined is the
                        // user asked about changing the existing group, and a yes repeats the same
                        // save with true. A no leaves Declined, so the method ends without
                        // clearing the fields.
                        saved = rules.save(group, false);
                        if (saved == DetailGroups::Saved::Declined && AskYesNo(MsgEditExisting))
                            saved = rules.save(group, true);
                    }) ||
        saved == DetailGroups::Saved::Declined)
        return;
    // The reload comes first, because the row of a new code exists only in the fresh list.
    openList();
    const int row = bank()->t_tafsily_group.find(QStringLiteral("code"), code);
    if (row >= 0)
        DBGrid1->moveTo(row);
    for (QLineEdit *e : {edit1, Edit3, Edit2, Edit4})
        e->clear();
    edit1->setFocus();
}

void Tform_tafsily_group::BitBtn2Click()
{
    if (!bank())
        return;
    // Deletes the group the list stands on, not the code typed in edit1.
    const QString code = DBGrid1->field(QStringLiteral("code")).toString();
    bool removed = false;
    removeRecord(BitBtn2, {}, [&] {
        // The order matters: a blank code asks nothing, and a no stops before remove() is called.
        // In both cases removed stays false and the list is not read again.
        removed = !code.trimmed().isEmpty() && AskYesNo(MsgDeleteGroupQuestion) &&
            DetailGroups(bank()->connection()).remove(code, true);
    });
    if (removed)
        openList();
}
