/*
 * Builds and fills the parts that inventory windows have in common. A window first lays out its
 * fields with addWarehouseHead or addAccountsAndList, then asks masterKeys for the key order, and
 * later moves account values in and out with showAccounts and accountTexts. The account fields are
 * matched to their columns by position alone, so captions, fields and values must keep the same
 * order.
 */
#include "InventoryWindows.h"

#include "DataSet.h"
#include "InventoryTexts.h"
#include "Unit_bank_hesabdari.h"
#include "windows/Unit_main_hesabdari.h"
#include "windows/kit/PopupPanel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace InventoryWindows {

// Without a bank object this gives a default QSqlDatabase, which is not a valid connection,
// instead of following a null pointer.
QSqlDatabase db() { return bank() ? bank()->connection() : QSqlDatabase(); }

// Connects only to main windows that exist at the time of the call. The window is the context
// object, so Qt drops the connection when it is destroyed and reload cannot run on a dead window.
void onFiscalYearChanged(QWidget *window, const std::function<void()> &reload)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *main = qobject_cast<TForm_main *>(w))
            QObject::connect(main, &TForm_main::fiscalYearChanged, window, [reload](const QString &) { reload(); });
}

QList<Kit::Field> accountRows(int firstEdit)
{
    QList<Kit::Field> rows;
    for (int i = 0; i < 5; ++i)
        rows.append(
            {MasterValues::accountCaption(i), QStringLiteral("Edit%1").arg(firstEdit + i), FieldKind::Number, 9});
    return rows;
}

QVBoxLayout *addWarehouseHead(QWidget *window, const QString &caption, QLabel **title, QLabel **warehouse,
                              const QString &warehouseName)
{
    QVBoxLayout *layout = Kit::HeadedLayout(window, title, caption, QStringLiteral("Label1"));
    *warehouse = Kit::Hidden<QLabel>(window, warehouseName);
    return layout;
}

std::pair<QPushButton *, QPushButton *> addSaveAndDelete(QWidget *parent, QBoxLayout *layout)
{
    auto *save = Kit::Button(parent, QStringLiteral("BitBtn1"), InventoryText::Save);
    auto *remove = Kit::Button(parent, QStringLiteral("BitBtn2"), InventoryText::Delete);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(save);
    buttons->addWidget(remove);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    return {save, remove};
}

// The members of lower are references, so although the struct is const, the assignments here land
// in the window's own fields.
void addAccountsAndList(QWidget *window, QVBoxLayout *layout, DataSet &rows, const QString &nameTitle,
                        const AccountsAndList &lower)
{
    Kit::FieldRows accountFields = Kit::MakeFieldRows(window, accountRows(3), 2);
    lower.accounts = accountFields.fields;
    layout->addLayout(accountFields.grid);
    std::tie(lower.save, lower.remove) = addSaveAndDelete(window, layout);
    lower.list = Kit::ListGrid(window, QStringLiteral("DBGrid1"));
    layout->addWidget(lower.list, 1);
    rows.setTitle(QStringLiteral("code"), QStringLiteral("کد"));
    rows.setTitle(QStringLiteral("name"), nameTitle);
    for (int i = 0; i < 5; ++i)
        rows.setTitle(MasterValues::AccountColumns.at(i), MasterValues::accountCaption(i));
}

// Call it after addAccountsAndList, which fills the accounts and the save button that are read
// here.
Kit::Keys masterKeys(QLineEdit *code, QLineEdit *name, const AccountsAndList &lower)
{
    QList<QWidget *> order = {code, name};
    for (QLineEdit *e : lower.accounts)
        order << e;
    order << lower.save;
    Kit::Keys keys;
    keys.enterOrder = order;
    keys.escapeCloses = QList<QWidget *>{code, name};
    return keys;
}

MasterValues::AccountTexts accountTexts(const QList<QLineEdit *> &fields)
{
    MasterValues::AccountTexts texts;
    // Stops at the shorter of five and the list; texts without a field stay empty.
    for (int i = 0; i < 5 && i < fields.size(); ++i)
        texts[static_cast<size_t>(i)] = fields.at(i)->text();
    return texts;
}

void showAccounts(const QList<QLineEdit *> &fields, const QVariantList &values)
{
    // Writes to every field, blanking those without a value, so that no text of an earlier record
    // stays behind.
    for (int i = 0; i < fields.size(); ++i)
        fields.at(i)->setText(i < values.size() ? fieldText(values.at(i)) : QString());
}

QString fieldText(const QVariant &value) { return value.isValid() && !value.isNull() ? value.toString() : QString(); }

void showForWarehouse(QWidget *window, QLabel *warehouseLabel, QLabel *heading, int warehouse, const QString &caption,
                      const std::function<void()> &prepare)
{
    warehouseLabel->setText(QString::number(warehouse));
    window->setWindowTitle(caption);
    heading->setText(caption);
    // Runs once the warehouse label is set, so it can read the code from there. Calling an empty
    // std::function would throw, hence the test.
    if (prepare)
        prepare();
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace InventoryWindows
