/*
 * Edits the item groups of one warehouse and fiscal year: a list of groups above which a code, a
 * name and default accounts are typed, saved or deleted. The warehouse lives as text in Label4 and
 * is read back through warehouse() by queries, saves and deletes, so it has to be set before they
 * run. reload() fills m_groups, and the handlers of the code box search those loaded rows instead
 * of asking the database again. A completed save or delete reloads the list and then emits
 * groupsChanged.
 */
#include "Unit_kala_group.h"

#include "FigureFields.h"
#include "InventoryTexts.h"
#include "InventoryWindows.h"
#include "ui/MessageService.h"
#include "ItemGroups.h"
#include "QueryExec.h"
#include "Session.h"
#include "Unit_bank_anbardari.h"
#include "db/Database.h"
#include "windows/kit/Controls.h"
#include "windows/kit/FieldRows.h"
#include "windows/kit/PopupPanel.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace InventoryText;

TForm_kala_group::TForm_kala_group(QWidget *parent)
    : MasterDataWindow(QStringLiteral("Form_kala_group"), GroupsCaption, parent)
{
    QVBoxLayout *layout =
        InventoryWindows::addWarehouseHead(this, GroupsCaption, &Label1, &Label4, QStringLiteral("Label4"));
    ComboBox1 = Kit::Named(new QComboBox(this), QStringLiteral("ComboBox1"), QStringLiteral("انبار"));
    ComboBox1->setEnabled(false);
    auto *top = new QHBoxLayout;
    top->addWidget(Kit::Label(this, QStringLiteral("Label2"), QStringLiteral("انبار")));
    top->addWidget(ComboBox1, 1);
    layout->addLayout(top);
    Kit::FieldRows rows =
        Kit::MakeFieldRows(this,
                           {{QStringLiteral("کد گروه"), QStringLiteral("Edit1"), FieldKind::Code, 2},
                            {QStringLiteral("شرح گروه"), QStringLiteral("Edit2"), FieldKind::Text, 50}});
    Edit1 = rows[0];
    Edit2 = rows[1];
    layout->addLayout(rows.grid);
    // The buttons and the grid are still null here. addAccountsAndList creates them through this
    // bundle, so setList, the connects and masterKeys have to follow that call.
    const InventoryWindows::AccountsAndList lower{accounts, BitBtn1, BitBtn2, DBGrid1};
    InventoryWindows::addAccountsAndList(this, layout, m_groups, QStringLiteral("شرح"), lower);
    setList(DBGrid1, &m_groups);

    connect(BitBtn1, &QPushButton::clicked, this, &TForm_kala_group::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm_kala_group::BitBtn2Click);
    // textEdited fires only for typing by the user, so the setText and clear calls in this class
    // do not move the list.
    connect(Edit1, &QLineEdit::textEdited, this, &TForm_kala_group::Edit1Change);
    connect(Edit1, &QLineEdit::editingFinished, this, &TForm_kala_group::Edit1Exit);
    Kit::Keys keys = InventoryWindows::masterKeys(Edit1, Edit2, lower);
    keys.insertStarts = QList<QWidget *>{Edit1};
    keys.insert = [this] {
        runAction([this] { Edit1->setText(QString::number(ItemGroups::nextCode(InventoryWindows::db()))); });
    };
    Kit::DeclareKeys(this, keys);
    // A hidden window skips the reload, because open() and activated() load the list again for the
    // year then current.
    InventoryWindows::onFiscalYearChanged(this, [this] {
        if (isVisible())
            runAction([this] { reload(); });
    });
    resize(760, 540);
}

void TForm_kala_group::open(int warehouse, const QString &caption)
{
    // reload() takes the warehouse from Label4, so this callback depends on the label being filled
    // before it runs.
    InventoryWindows::showForWarehouse(this, Label4, Label1, warehouse, caption, [this] {
        formCode();
        runAction([this] { reload(); });
    });
}

// Text that is not a number, such as an empty label, gives 0.
int TForm_kala_group::warehouse() const { return Label4->text().toInt(); }

QString TForm_kala_group::registrationVariant() const { return Label4->text(); }

void TForm_kala_group::activated()
{
    runAction([this] { reload(); });
    Edit1->setFocus();
}

void TForm_kala_group::reload()
{
    const QSqlDatabase db = InventoryWindows::db();
    Tbank_anbardari *m = bank_anbardari();
    // Without the module the warehouse box keeps its former entries, but the groups below are
    // still loaded.
    if (m) {
        m->openWarehouses(db);
        ComboBox1->clear();
        for (int row = 0; row < m->t_anbar.rowCount(); ++row)
            ComboBox1->addItem(m->t_anbar.value(row, QStringLiteral("name")).toString());
        // Entries were added in row order, so the row found is also the index. A code that is not
        // found gives a negative row, which leaves nothing selected, and BitBtn1Click then sees no
        // warehouse.
        ComboBox1->setCurrentIndex(m->t_anbar.find(QStringLiteral("code"), warehouse()));
    }
    OpenQuery(
        m_groups, db,
        QStringLiteral("SELECT code, name, moeinbes, moeinbed7, moeinbed8, moeinbed9, moeinBedVaredeh FROM kala_group "
                       "WHERE r_year = ? AND anbar = ? ORDER BY code"),
        {GetFiscalYear().toInt(), warehouse()});
}

// Moves the list to the first group whose code begins with the typed text. With codes 2, 10 and
// 12, typing 1 selects 10 and typing 12 selects 12. An empty box matches the first row, and text
// that matches nothing leaves the list where it is.
void TForm_kala_group::Edit1Change()
{
    const QString typed = Figures::normalized(Edit1->text());
    for (int row = 0; row < m_groups.rowCount(); ++row)
        if (m_groups.value(row, QStringLiteral("code")).toString().startsWith(typed)) {
            Kit::MoveListTo(DBGrid1, row);
            return;
        }
}

void TForm_kala_group::Edit1Exit()
{
    // Text that is no whole number leaves the name and account boxes untouched.
    const std::optional<qint64> typed = FigureFields::wholeNumber(Edit1->text());
    if (!typed)
        return;
    const qint64 code = *typed;
    const int row = m_groups.find(QStringLiteral("code"), static_cast<int>(code));
    // A code not in the list is taken as a new group: the old name goes, while the account texts
    // stay as they are.
    if (row < 0) {
        Edit2->clear();
        return;
    }
    Edit2->setText(m_groups.value(row, QStringLiteral("name")).toString());
    QVariantList values;
    for (const QString &c : MasterValues::AccountColumns)
        values << m_groups.value(row, c);
    InventoryWindows::showAccounts(accounts, values);
}

void TForm_kala_group::BitBtn1Click()
{
    saveRecord(BitBtn1, QString(), [this] {
        // The warehouse box must name the window's warehouse.
        const int shown = ComboBox1->currentIndex() >= 0 ? warehouse() : 0;
        ItemGroups::Input in{GetFiscalYear(), shown, Edit1->text(), Edit2->text(),
                             InventoryWindows::accountTexts(accounts)};
        // The first save may not replace an existing group. If it is declined, the user is asked,
        // and only a yes leads to the second save with replacing allowed. A no, or a second
        // refusal, returns with the boxes still filled so that the entry can be corrected.
        if (ItemGroups::save(InventoryWindows::db(), in, false) == ItemGroups::Saved::Declined &&
            (!AskYesNo(ItemGroups::replaceQuestion(InventoryWindows::db(), in)) ||
             ItemGroups::save(InventoryWindows::db(), in, true) == ItemGroups::Saved::Declined))
            return;
        // The list is refreshed before the signal, so receivers find this window already up to
        // date.
        reload();
        emit groupsChanged(warehouse());
        Edit1->clear();
        Edit2->clear();
        for (QLineEdit *e : accounts)
            e->clear();
        Edit1->setFocus();
    });
}

void TForm_kala_group::BitBtn2Click()
{
    const int row = currentRow();
    if (row < 0)
        return;
    // The code is copied out now because reload() refills m_groups. The lambda below captures it
    // by reference and so relies on removeRecord running it before returning.
    const int code = m_groups.value(row, QStringLiteral("code")).toInt();
    const QString question =
        ItemGroups::deleteQuestion(Edit1->text(), m_groups.value(row, QStringLiteral("name")).toString());
    removeRecord(BitBtn2, question, [&] {
        ItemGroups::remove(InventoryWindows::db(), GetFiscalYear(), warehouse(), code);
        reload();
        emit groupsChanged(warehouse());
    });
}
