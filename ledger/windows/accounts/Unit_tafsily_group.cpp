#include "Unit_tafsily_group.h"

#include "accounts/AccountCodes.h"
#include "accounts/AccountTexts.h"
#include "accounts/DetailAccounts.h"
#include "Unit_bank_hesabdari.h"
#include "ui/MessageService.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace AccountTexts;
using namespace AccountUi;

Tform_tafsily_group::Tform_tafsily_group(QWidget *parent)
    : AccountWindow(QStringLiteral("form_tafsily_group"), CaptionGroups, parent)
{
    edit1 = new QLineEdit(this);
    edit1->setObjectName(QStringLiteral("edit1"));
    DigitsOnly(edit1, 1);
    Edit3 = new QLineEdit(this);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    Edit3->setMaxLength(50);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    DigitsOnly(Edit2, 5);
    Edit4 = new QLineEdit(this);
    Edit4->setObjectName(QStringLiteral("Edit4"));
    DigitsOnly(Edit4, 5);
    BitBtn1 = new QPushButton(BtnSave, this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(BtnDelete, this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn3 = new QPushButton(BtnReturnGroup, this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    DBGrid1 = new AccountGrid(QStringLiteral("DBGrid1"),
                              {{QStringLiteral("code"), ColGroupCode},
                               {QStringLiteral("name"), ColSharh},
                               {QStringLiteral("ftafno"), ColGroupFrom},
                               {QStringLiteral("ltafno"), ColGroupTo}},
                              this);
    DBGrid1->setColumnWidth(0, 60);
    DBGrid1->setColumnWidth(1, 220);

    auto *form = new QGridLayout;
    form->addWidget(new QLabel(ColGroupCode, this), 0, 0);
    form->addWidget(edit1, 0, 1);
    form->addWidget(new QLabel(ColSharh, this), 0, 2);
    form->addWidget(Edit3, 0, 3);
    form->addWidget(new QLabel(LabelFrom, this), 1, 0);
    form->addWidget(Edit2, 1, 1);
    form->addWidget(new QLabel(LabelTo, this), 1, 2);
    form->addWidget(Edit4, 1, 3);
    form->setColumnStretch(3, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addStretch();
    buttons->addWidget(BitBtn3);
    auto *main = new QVBoxLayout(this);
    main->addLayout(form);
    main->addLayout(buttons);
    main->addWidget(DBGrid1, 1);
    resize(600, 440);

    if (bank())
        DBGrid1->setDataSet(&bank()->t_tafsily_group);

    connect(BitBtn1, &QPushButton::clicked, this, &Tform_tafsily_group::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &Tform_tafsily_group::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &QWidget::close);
    connect(edit1, &QLineEdit::textEdited, this, [this](const QString &typed) {
        DataSet *ds = DBGrid1->dataSet();
        for (int row = 0; ds && !typed.isEmpty() && row < ds->rowCount(); ++row)
            if (ds->value(row, QStringLiteral("code")).toString().startsWith(typed)) {
                DBGrid1->moveTo(row);
                return;
            }
    });
    connect(edit1, &QLineEdit::editingFinished, this, &Tform_tafsily_group::showTypedGroup);

    auto escapeCloses = [this](QKeyEvent *e) {
        if (e->key() != Qt::Key_Escape)
            return false;
        close();
        return true;
    };
    OnKeyPress(edit1, [this, escapeCloses](QKeyEvent *e) {
        auto move = [this](void (AccountGrid::*step)()) {
            (DBGrid1->*step)();
            edit1->setText(DBGrid1->field(QStringLiteral("code")).toString());
            FillDetailGroupEdits();
        };
        switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: Edit3->setFocus(); return true;
        case Qt::Key_Home: move(&AccountGrid::first); return true;
        case Qt::Key_End: move(&AccountGrid::last); return true;
        case Qt::Key_Up: move(&AccountGrid::prior); return true;
        case Qt::Key_Down: move(&AccountGrid::next); return true;
        case Qt::Key_Insert:
            for (QLineEdit *e2 : {edit1, Edit3, Edit2, Edit4})
                e2->clear();
            edit1->setFocus();
            return true;
        default: return escapeCloses(e);
        }
    });
    const QList<QPair<QWidget *, QWidget *>> order{{Edit3, Edit2}, {Edit2, Edit4}, {Edit4, BitBtn1}};
    for (const auto &[from, to] : order) {
        QWidget *target = to;
        OnKeyPress(from, [target, escapeCloses](QKeyEvent *e) {
            if (IsEnter(e)) {
                target->setFocus();
                return true;
            }
            return escapeCloses(e);
        });
    }
    for (QWidget *w : {static_cast<QWidget *>(BitBtn1), static_cast<QWidget *>(BitBtn2), static_cast<QWidget *>(BitBtn3)})
        OnKeyPress(w, escapeCloses);
    OnKeyPress(DBGrid1, [escapeCloses](QKeyEvent *e) { return e->key() == Qt::Key_Insert || escapeCloses(e); });
}

void Tform_tafsily_group::openList()
{
    if (!bank() || !bank()->isConnected())
        return;
    if (bank()->t_tafsily_group.isOpen())
        bank()->t_tafsily_group.refresh();
    else
        bank()->t_tafsily_group.open(bank()->connection(), QStringLiteral("SELECT * FROM tafgroup ORDER BY code"));
    if (DBGrid1->dataSet() != &bank()->t_tafsily_group)
        DBGrid1->setDataSet(&bank()->t_tafsily_group);
}

void Tform_tafsily_group::showEvent(QShowEvent *event)
{
    AccountWindow::showEvent(event);
    openList();
    edit1->setFocus();
}

void Tform_tafsily_group::FillDetailGroupEdits()
{
    Edit3->setText(DBGrid1->field(QStringLiteral("name")).toString());
    Edit2->setText(DBGrid1->field(QStringLiteral("ftafno")).toString());
    Edit4->setText(DBGrid1->field(QStringLiteral("ltafno")).toString());
}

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
    if (!allowed(BitBtn1) || !bank())
        return;
    QString focus;
    DetailGroups::Saved saved = DetailGroups::Saved::Declined;
    const QString code = edit1->text();
    const bool ok = runAction([&] {
        try {
            saved = DetailGroups(bank()->connection()).save({code, Edit3->text(), Edit2->text(), Edit4->text()});
        } catch (const FieldError &e) {
            focus = e.field();
            throw;
        }
    });
    if (!ok) {
        if (QWidget *w = findChild<QWidget *>(focus))
            w->setFocus();
        return;
    }
    if (saved == DetailGroups::Saved::Declined)
        return;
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
    if (!allowed(BitBtn2) || !bank() || DBGrid1->current() < 0)
        return;
    const QString code = DBGrid1->field(QStringLiteral("code")).toString();
    bool removed = false;
    runAction([&] { removed = DetailGroups(bank()->connection()).remove(code); });
    if (removed)
        openList();
}
