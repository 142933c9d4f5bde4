/*
 * Maintains the list of units by code and name on top of the data module's shared dataset vahed,
 * which the grid shows directly. Typing a code moves the list to a match, and leaving the code box
 * fills in the name of an existing unit. Saving and deleting go through Units, then reload the
 * dataset and emit unitsChanged, in that order, so that listeners are told after the rows are
 * fresh. The dataset is opened on activation and closed with the window, and each use of the data
 * module first checks that it exists.
 */
#include "Unit_vahed_shomaresh.h"

#include "FigureFields.h"
#include "CostDataModule.h"
#include "InventoryTexts.h"
#include "InventoryWindows.h"
#include "ui/MessageService.h"
#include "Unit_bank_hesabdari.h"
#include "Units.h"
#include "windows/kit/Controls.h"
#include "windows/kit/FieldRows.h"
#include "windows/kit/PopupPanel.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace InventoryText;

TForm_vahed_shomaresh::TForm_vahed_shomaresh(QWidget *parent)
    : MasterDataWindow(QStringLiteral("Form_vahed_shomaresh"), UnitsCaption, parent)
{
    auto *layout = new QVBoxLayout(this);
    Kit::FieldRows rows = Kit::MakeFieldRows(this,
                                             {{QStringLiteral("کد"), QStringLiteral("Edit1"), FieldKind::Number, 9},
                                              {QStringLiteral("شرح"), QStringLiteral("Edit2"), FieldKind::Text, 50}});
    Edit1 = rows[0];
    Edit2 = rows[1];
    layout->addLayout(rows.grid);
    BitBtn1 = Kit::Button(this, QStringLiteral("BitBtn1"), Save);
    BitBtn2 = Kit::Button(this, QStringLiteral("BitBtn2"), Delete);
    BitBtn3 = Kit::Button(this, QStringLiteral("BitBtn3"), Back);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn3);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    DBGrid1 = Kit::ListGrid(this, QStringLiteral("DBGrid1"));
    layout->addWidget(DBGrid1, 1);
    // Without a data module the window still builds, with no list attached; reload attaches it
    // once the module is there.
    if (Tbank_sanati *m = bank_sanati()) {
        m->vahed.setTitle(QStringLiteral("code"), QStringLiteral("کد"));
        m->vahed.setTitle(QStringLiteral("name"), QStringLiteral("شرح"));
        setList(DBGrid1, &m->vahed);
    }

    connect(BitBtn1, &QPushButton::clicked, this, &TForm_vahed_shomaresh::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm_vahed_shomaresh::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &QWidget::close);
    // textEdited fires for typing but not for setText or clear, so filling in the next code or
    // emptying the box after a save does not move the list.
    connect(Edit1, &QLineEdit::textEdited, this, &TForm_vahed_shomaresh::Edit1Change);
    connect(Edit1, &QLineEdit::editingFinished, this, &TForm_vahed_shomaresh::Edit1Exit);
    Kit::Keys keys;
    keys.enterOrder = QList<QWidget *>{Edit1, Edit2, BitBtn1};
    keys.escapeCloses = QList<QWidget *>{Edit1, Edit2};
    keys.insertStarts = QList<QWidget *>{Edit1};
    // Insert in the code box proposes the next code from Units; nothing is stored until the user
    // saves.
    keys.insert = [this] {
        runAction([this] { Edit1->setText(QString::number(Units::nextCode(InventoryWindows::db()))); });
    };
    Kit::DeclareKeys(this, keys);
    resize(420, 460);
}

// Rows are read again on each activation, which also reopens the dataset after closeEvent has
// closed it.
void TForm_vahed_shomaresh::activated()
{
    runAction([this] { reload(); });
    Edit1->setFocus();
}

void TForm_vahed_shomaresh::closeEvent(QCloseEvent *event)
{
    if (Tbank_sanati *m = bank_sanati())
        m->vahed.close();
    MasterDataWindow::closeEvent(event);
}

void TForm_vahed_shomaresh::reload()
{
    if (Tbank_sanati *m = bank_sanati()) {
        CostDataModule::openUnits(*m, InventoryWindows::db());
        // Attaches the list only if the grid shows another model, so an ordinary reload does not
        // set the same one again.
        if (DBGrid1->model() != &m->vahed)
            setList(DBGrid1, &m->vahed);
    }
}

void TForm_vahed_shomaresh::Edit1Change()
{
    DataSet *units = dataSet();
    if (!units)
        return;
    const QString typed = Figures::normalized(Edit1->text());
    // Compares by prefix and stops at the first hit in row order: with codes 2, 10 and 12, typing
    // 1 moves to 10. An empty text matches the first row, and no match leaves the list where it
    // is.
    for (int row = 0; row < units->rowCount(); ++row)
        if (units->value(row, QStringLiteral("code")).toString().startsWith(typed)) {
            Kit::MoveListTo(DBGrid1, row);
            return;
        }
}

void TForm_vahed_shomaresh::Edit1Exit()
{
    DataSet *units = dataSet();
    const std::optional<qint64> typed = FigureFields::wholeNumber(Edit1->text());
    if (!units || !typed)
        return;
    const qint64 code = *typed;
    // Unlike Edit1Change this needs the whole code to match. An unknown code leaves Edit2
    // untouched, so a name already typed for a new unit survives.
    const int row = units->find(QStringLiteral("code"), static_cast<int>(code));
    if (row >= 0)
        Edit2->setText(units->value(row, QStringLiteral("name")).toString());
}

void TForm_vahed_shomaresh::BitBtn1Click()
{
    // The first save passes false; if it is declined, the user is asked, and a yes repeats the
    // save with true. A no, or a second decline, returns early and keeps both boxes filled. Any
    // other result goes on to reload, notify and empty the boxes for the next unit.
    saveRecord(BitBtn1, QString(), [this] {
        if (Units::save(InventoryWindows::db(), Edit1->text(), Edit2->text(), false) == Units::Saved::Declined &&
            (!AskYesNo(InventoryText::UnitsConfirmEdit) ||
             Units::save(InventoryWindows::db(), Edit1->text(), Edit2->text(), true) == Units::Saved::Declined))
            return;
        reload();
        emit unitsChanged();
        Edit1->clear();
        Edit2->clear();
        Edit1->setFocus();
    });
}

void TForm_vahed_shomaresh::BitBtn2Click()
{
    const int row = currentRow();
    DataSet *units = dataSet();
    if (row < 0 || !units)
        return;
    // The code is copied out first because reload refills the dataset, after which the row index
    // may mean another unit. The action captures by reference, so it has to run before this method
    // returns.
    const int code = units->value(row, QStringLiteral("code")).toInt();
    removeRecord(BitBtn2, UnitsConfirmDelete, [&] {
        Units::remove(InventoryWindows::db(), code);
        reload();
        emit unitsChanged();
    });
}
