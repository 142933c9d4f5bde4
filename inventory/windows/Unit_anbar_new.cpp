/*
 * Adds, overwrites and deletes rows of the anbar table. Leaving the code field looks the code up
 * and fills the other fields from its row; saving gathers all the fields into one input and asks
 * before overwriting. Deleting works on the row selected in the list, not on the typed code. Both
 * writes finish by reloading the list model that the grid shows.
 */
#include "Unit_anbar_new.h"

#include "FigureFields.h"
#include "InventoryTexts.h"
#include "InventoryWindows.h"
#include "ui/MessageService.h"
#include "QueryExec.h"
#include "Warehouses.h"
#include "db/Database.h"
#include "windows/kit/FieldRows.h"
#include "windows/kit/PopupPanel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace InventoryText;

TForm_anbar_new::TForm_anbar_new(QWidget *parent)
    : MasterDataWindow(QStringLiteral("Form_anbar_new"), WarehouseCaption, parent)
{
    QLabel *title = nullptr;
    QVBoxLayout *layout = Kit::HeadedLayout(this, &title, WarehouseCaption, QStringLiteral("Label1"));

    Kit::FieldRows rows =
        Kit::MakeFieldRows(this,
                           {{QStringLiteral("کد انبار"), QStringLiteral("Edit1"), FieldKind::Code, 1},
                            {QStringLiteral("نام انبار"), QStringLiteral("Edit2"), FieldKind::Text, 100}});
    Edit1 = rows[0];
    Edit2 = rows[1];
    layout->addLayout(rows.grid);

    // The order of the buttons carries meaning in both groups, because saving and lookup work with
    // positions. Here position 1 stands for false and position 0 for true; in the next group the
    // stored price type is the position plus one, so AVE is 1, FIFO 2 and LIFO 3.
    RadioGroup1 = Kit::Radios(this, QStringLiteral("RadioGroup1"), QString(),
                              {{QStringLiteral("RadioButton1"), WarehouseAccountantSame},
                               {QStringLiteral("RadioButton2"), WarehouseAccountantApart}},
                              0, Qt::Vertical);
    RadioGroup2 = Kit::Radios(this, QStringLiteral("RadioGroup2"), WarehousePriceType,
                              {{QStringLiteral("RadioButton3"), QStringLiteral("AVE")},
                               {QStringLiteral("RadioButton4"), QStringLiteral("FIFO")},
                               {QStringLiteral("RadioButton5"), QStringLiteral("LIFO")}});
    auto *choices = new QHBoxLayout;
    choices->addWidget(RadioGroup1.box);
    choices->addWidget(RadioGroup2.box);
    auto *kindBox = new QVBoxLayout;
    kindBox->addWidget(Kit::Label(this, QStringLiteral("Label9"), WarehouseAccountKind));
    ComboBox1 = Kit::Named(new QComboBox(this), QStringLiteral("ComboBox1"), WarehouseAccountKind);
    ComboBox1->addItems({QStringLiteral("انبار"), QStringLiteral("گروه کالا"), QStringLiteral("کالا")});
    kindBox->addWidget(ComboBox1);
    kindBox->addStretch(1);
    choices->addLayout(kindBox);
    layout->addLayout(choices);

    const InventoryWindows::AccountsAndList lower{accounts, BitBtn1, BitBtn2, DBGrid1};
    // Until this call the account list is empty and the two buttons and the grid are null, so
    // setList, the connections and the key order must come after it.
    InventoryWindows::addAccountsAndList(this, layout, m_list, QStringLiteral("نام انبار"), lower);
    setList(DBGrid1, &m_list);

    connect(BitBtn1, &QPushButton::clicked, this, &TForm_anbar_new::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm_anbar_new::BitBtn2Click);
    connect(Edit1, &QLineEdit::editingFinished, this, &TForm_anbar_new::Edit1Exit);
    Kit::Keys keys = InventoryWindows::masterKeys(Edit1, Edit2, lower);
    Kit::DeclareKeys(this, keys);
    resize(760, 560);
}

void TForm_anbar_new::activated()
{
    runAction([this] { reload(); });
    Edit1->setFocus();
}

void TForm_anbar_new::reload()
{
    // Has no error handling of its own: activation calls it inside runAction, and the two buttons
    // inside saveRecord and removeRecord.
    OpenQuery(m_list, InventoryWindows::db(),
              QStringLiteral("SELECT code, name, moeinbes, moeinbed7, moeinbed8, moeinbed9, moeinBedVaredeh FROM anbar "
                             "ORDER BY code"));
}

void TForm_anbar_new::Edit1Exit()
{
    // Runs when editing of the code ends, by Enter or by leaving the field. Text that yields no
    // number changes nothing in the window.
    const std::optional<qint64> typed = FigureFields::wholeNumber(Edit1->text());
    if (!typed)
        return;
    const qint64 code = *typed;
    runAction([&] {
        const QVariantList row =
            Db::rowCached(InventoryWindows::db(),
                          QStringLiteral("SELECT name, anbardar_is_acconting, price_type, moeinbes, "
                                         "moeinbed7, moeinbed8, moeinbed9, moeinBedVaredeh FROM anbar "
                                         "WHERE code = ?"),
                          {code});
        // An unknown code is taken as a new warehouse: only the name is emptied, while the choices
        // and accounts keep what they showed.
        if (row.isEmpty()) {
            Edit2->clear();
            return;
        }
        Edit2->setText(row.at(0).toString());
        // NULL counts as true, so a row without this setting selects the first button; only a
        // stored false selects the second.
        RadioGroup1.check(Db::toBool(row.at(1)) || row.at(1).isNull() ? 0 : 1);
        // The stored 1 to 3 becomes position 0 to 2: a stored 2 selects FIFO. NULL reads as 0 and,
        // like any other value outside the range, falls back to AVE.
        const int price = row.at(2).toInt();
        RadioGroup2.check(price >= 1 && price <= 3 ? price - 1 : 0);
        // Skips name, flag and price type, leaving the five accounts in the order of the SELECT. A
        // new column must not be put among or after them without changing this offset.
        InventoryWindows::showAccounts(accounts, row.mid(3));
    });
}

void TForm_anbar_new::clearFields()
{
    // The two radio groups are left alone, so the next warehouse starts with the last choices.
    Edit1->clear();
    Edit2->clear();
    for (QLineEdit *e : accounts)
        e->clear();
    Edit1->setFocus();
}

void TForm_anbar_new::BitBtn1Click()
{
    const bool done = saveRecord(BitBtn1, QString(), [this] {
        Warehouses::Input in;
        in.code = Edit1->text();
        in.name = Edit2->text();
        // Compared with the second button rather than the first, so having no button selected also
        // counts as true.
        in.accountantIsStorekeeper = RadioGroup1.checked() != 1;
        in.priceType = RadioGroup2.checked() + 1;
        in.accounts = InventoryWindows::accountTexts(accounts);
        // The first attempt does not overwrite. If it is declined the user is asked, and only a
        // yes leads to the second attempt with overwriting allowed. A no, or a second decline,
        // returns before the reload and the clearing, so the typed fields stay for correction.
        if (Warehouses::save(InventoryWindows::db(), in, false) == Warehouses::Saved::Declined &&
            (!AskYesNo(InventoryText::WarehouseDuplicate) ||
             Warehouses::save(InventoryWindows::db(), in, true) == Warehouses::Saved::Declined))
            return;
        reload();
        clearFields();
    });
    Q_UNUSED(done);
}

void TForm_anbar_new::BitBtn2Click()
{
    const int row = currentRow();
    if (row < 0)
        return;
    // Read before the removal, because the reload refills the list and the row number may then
    // point to another warehouse.
    const int code = m_list.value(row, QStringLiteral("code")).toInt();
    removeRecord(BitBtn2, WarehouseDelete, [&] {
        Warehouses::remove(InventoryWindows::db(), code);
        reload();
    });
}
