/*
 * Runs the entry form for one warehouse's stock items, moving data between its fields, the
 * datasets of bank_anbardari and bank_sanati, and the Items functions. Label19 holds the warehouse
 * and must be set before reload, which refills the boxes and opens the chosen group's items for
 * both grids. An item's code is Edit1 followed by Edit2: typing in Edit2 moves the list, and
 * leaving it loads a matching item. Saving passes the fields to Items::save, reopens the group and
 * empties most of the form. m_shown keeps the opening figures as loaded, so saving the same item
 * can hand them over.
 */
#include "Unit_kala.h"

#include "FigureFields.h"
#include "InventoryTexts.h"
#include "InventoryWindows.h"
#include "ui/MessageService.h"
#include "Items.h"
#include "QueryExec.h"
#include "Session.h"
#include "Settings.h"
#include "Unit_bank_anbardari.h"
#include "Unit_bank_hesabdari.h"
#include "CostDataModule.h"
#include "Unit_kala_group.h"
#include "Unit_vahed_shomaresh.h"
#include "db/Database.h"
#include "helpers/TextHelpers.h"
#include "windows/FormRegistry.h"
#include "windows/keyboard/KeyboardLayout.h"
#include "windows/kit/Controls.h"
#include "windows/kit/FieldRows.h"
#include "windows/kit/PopupPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace InventoryText;

namespace {
QComboBox *combo(QWidget *parent, const QString &name, const QString &caption)
{
    return Kit::Named(new QComboBox(parent), name, caption);
}
} // namespace

// Builds both tabs and the search popup, then connects them. The boxes stay empty here; reload
// fills them once the warehouse is known.
TForm_kala::TForm_kala(QWidget *parent) : MasterDataWindow(QStringLiteral("Form_kala"), ItemsCaption, parent)
{
    QVBoxLayout *layout =
        InventoryWindows::addWarehouseHead(this, ItemsCaption, &Label1, &Label19, QStringLiteral("Label19"));
    PageControl1 = Kit::Named(new QTabWidget(this), QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1, 1);

    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet1"));
    PageControl1->addTab(page, ItemsDefinitionTab);
    auto *pageLayout = new QVBoxLayout(page);
    auto *grid = new QGridLayout;
    ComboBox1 = combo(page, QStringLiteral("ComboBox1"), QStringLiteral("انبار"));
    ComboBox1->setEnabled(false);
    ComboBox2 = combo(page, QStringLiteral("ComboBox2"), QStringLiteral("گروه کالا"));
    ComboBox3 = combo(page, QStringLiteral("ComboBox3"), QStringLiteral("واحد شمارش"));
    grid->addWidget(Kit::Label(page, QStringLiteral("Label2"), QStringLiteral("انبار")), 0, 0);
    grid->addWidget(ComboBox1, 0, 1);
    grid->addWidget(Kit::Label(page, QStringLiteral("Label3"), QStringLiteral("گروه کالا")), 0, 2);
    grid->addWidget(ComboBox2, 0, 3);
    // With two fields to a row, these four start at grid row 1 and take rows 1 and 2. That is why
    // the unit box sits in row 3 and the opening fields start at row 4; adding a field here means
    // shifting both.
    Kit::FieldRows codes =
        Kit::MakeFieldRows(page,
                           {{QStringLiteral("کد گروه"), QStringLiteral("Edit1"), FieldKind::Code, 2},
                            {ItemLastCode, QStringLiteral("Edit17"), FieldKind::Number, 14},
                            {QStringLiteral("سريال"), QStringLiteral("Edit2"), FieldKind::Code, 12},
                            {QStringLiteral("شرح کالا"), QStringLiteral("Edit3"), FieldKind::Text, 200}},
                           2, grid, 1);
    Edit1 = codes[0];
    Edit17 = codes[1];
    Edit2 = codes[2];
    Edit3 = codes[3];
    Edit1->setReadOnly(true);
    Edit17->setReadOnly(true);
    grid->addWidget(Kit::Label(page, QStringLiteral("Label4"), QStringLiteral("واحد شمارش")), 3, 0);
    grid->addWidget(ComboBox3, 3, 1);
    Kit::FieldRows opening =
        Kit::MakeFieldRows(page,
                           {{ItemLocation, QStringLiteral("Edit4"), FieldKind::Text, 30},
                            {QStringLiteral("تعداد اول دوره"), QStringLiteral("Edit5"), FieldKind::Amount, 0},
                            {QStringLiteral("مبلغ اول دوره"), QStringLiteral("Edit6"), FieldKind::Amount, 0}},
                           2, grid, 4);
    Edit4 = opening[0];
    Edit5 = opening[1];
    Edit6 = opening[2];
    pageLayout->addLayout(grid);
    CheckBox1 = Kit::Check(page, QStringLiteral("CheckBox1"), QStringLiteral("کنترل موجودي و حسابها"));
    pageLayout->addWidget(CheckBox1);
    Kit::FieldRows limits = Kit::MakeFieldRows(page,
                                               {{ItemMinCaption, QStringLiteral("Edit7"), FieldKind::Amount, 0},
                                                {ItemMaxCaption, QStringLiteral("Edit8"), FieldKind::Amount, 0},
                                                {ItemReorderCaption, QStringLiteral("Edit9"), FieldKind::Amount, 0}},
                                               3);
    Edit7 = limits[0];
    Edit8 = limits[1];
    Edit9 = limits[2];
    pageLayout->addLayout(limits.grid);
    // The split below relies on accountRows giving exactly five rows: indexes 0 to 4 become the
    // accounts, and the detail account appended here is index 5.
    QList<Kit::Field> accountRows = InventoryWindows::accountRows(10);
    accountRows.append({QStringLiteral("تفصيل کالا"), QStringLiteral("Edit15"), FieldKind::Number, 9});
    Kit::FieldRows accountFields = Kit::MakeFieldRows(page, accountRows, 3);
    accounts = accountFields.fields.mid(0, 5);
    Edit15 = accountFields.fields.at(5);
    pageLayout->addLayout(accountFields.grid);
    std::tie(BitBtn1, BitBtn2) = InventoryWindows::addSaveAndDelete(page, pageLayout);
    DBGrid1 = Kit::ListGrid(page, QStringLiteral("DBGrid1"));
    pageLayout->addWidget(DBGrid1, 1);

    auto *listPage = new QWidget;
    listPage->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(listPage, QStringLiteral("ليست کالا"));
    auto *listLayout = new QVBoxLayout(listPage);
    DBGrid2 = Kit::ListGrid(listPage, QStringLiteral("DBGrid2"));
    listLayout->addWidget(DBGrid2);

    Panel1 = new Kit::PopupPanel(this, QStringLiteral("Panel1"));
    Panel1->addGrid(QStringLiteral("DBGrid3"), &m_search);
    m_search.setTitle(QStringLiteral("code"), QStringLiteral("کد"));
    m_search.setTitle(QStringLiteral("name"), QStringLiteral("شرح"));
    connect(Panel1, &Kit::PopupPanel::chosen, this, [this](int row) {
        Panel1->hide();
        if (m_searchFrom)
            m_searchFrom->setFocus();
        // The row is checked before it is read, so a choice with no row behind it just closes the
        // popup and returns the focus.
        if (row < 0 || row >= m_search.rowCount())
            return;
        const QString code = m_search.value(row, QStringLiteral("code")).toString();
        // The first two characters are the group and the rest is the serial: 1200045 becomes "12"
        // and "00045". Edit2Exit and the save join the two again, so the cut must leave nothing
        // out.
        Edit1->setText(code.left(2));
        Edit2->setText(code.mid(2));
        Edit3->setText(m_search.value(row, QStringLiteral("name")).toString());
    });
    Kit::OnEscape({Panel1->grid()}, [this] {
        Panel1->hide();
        if (m_searchFrom)
            m_searchFrom->setFocus();
    });

    // The datasets belong to the shared data module. Without it the window is still built, but its
    // grids get no model, and the methods that need the module return early.
    if (Tbank_anbardari *m = bank_anbardari()) {
        DataSet &items = m->t_kala;
        items.setTitle(QStringLiteral("code"), QStringLiteral("کد"));
        items.setTitle(QStringLiteral("name"), QStringLiteral("شرح"));
        items.setTitle(QStringLiteral("location"), ItemLocation);
        items.setTitle(QStringLiteral("tafsilkala"), QStringLiteral("تفصيل کالا"));
        // Fills tafsilkala, the name of the detail account, which the item row holds just as a
        // number in tafsil. The names are read with one query for the whole list and looked up in
        // a hash, which avoids a query per item.
        items.setCalculatedFields({QStringLiteral("tafsilkala")}, [](DataSet &ds) {
            if (ds.rowCount() == 0)
                return;
            const Settings &s = Settings::current();
            QHash<qint64, QString> names;
            // Limited to the fiscal year and the two detail groups named in the settings; an
            // account outside them has no name here, and its column stays empty.
            QSqlQuery q = Db::exec(
                ds.database(),
                QStringLiteral("SELECT code, name FROM accountent WHERE r_year = ? AND (tafgroup = ? OR tafgroup = ?)"),
                {GetFiscalYear(), s.text(QStringLiteral("mavadtafsilygroup")),
                 s.text(QStringLiteral("mahsooltafsilygroup"))});
            while (q.next())
                names.insert(Db::toInt64(q.value(0)), q.value(1).toString());
            for (int row = 0; row < ds.rowCount(); ++row) {
                // A null tafsil is kept apart because toLongLong would turn it into 0 and look up
                // account 0.
                const QVariant t = ds.value(row, QStringLiteral("tafsil"));
                ds.setValue(row, QStringLiteral("tafsilkala"), t.isNull() ? QString() : names.value(t.toLongLong()));
            }
        });
        // Both grids share one dataset, so opening a group changes the two together. setList also
        // ties DBGrid1 to the window, and the delete button works on the current row.
        setList(DBGrid1, &items);
        DBGrid2->setModel(&items);
        items.setTitle(QStringLiteral("fqty"), QStringLiteral("تعداد اول دوره"));
        items.setTitle(QStringLiteral("famt"), QStringLiteral("مبلغ اول دوره"));
        items.setTitle(QStringLiteral("eqty"), QStringLiteral("موجودي"));
        items.setTitle(QStringLiteral("eamt"), QStringLiteral("مبلغ موجودي"));
        // The definition tab lists code, name and place; the list tab adds
        // the opening, the balance and the detail account.
        connect(&items, &DataSet::opened, this, [this, &items] {
            const QStringList shortList = {QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("location")};
            const QStringList longList = shortList +
                QStringList{QStringLiteral("fqty"), QStringLiteral("famt"), QStringLiteral("eqty"),
                            QStringLiteral("eamt"), QStringLiteral("tafsilkala")};
            const QStringList fields = items.fieldNames();
            // Columns are hidden by position, so the positions are worked out again from the field
            // names after each opening. A field in neither list, such as rmin, stays out of both
            // grids.
            for (int c = 0; c < fields.size(); ++c) {
                DBGrid1->setColumnHidden(c, !shortList.contains(fields.at(c), Qt::CaseInsensitive));
                DBGrid2->setColumnHidden(c, !longList.contains(fields.at(c), Qt::CaseInsensitive));
            }
        });
    }

    KeyboardLayout::markLatinField(Edit4);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm_kala::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm_kala::BitBtn2Click);
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, [this] { runAction([this] { ComboBox2Change(); }); });
    connect(ComboBox3, &QComboBox::currentIndexChanged, this, &TForm_kala::ComboBox3Change);
    // textEdited reports typing but not setText, so filling Edit2 from the search does not move
    // the list.
    connect(Edit2, &QLineEdit::textEdited, this, &TForm_kala::Edit2Change);
    connect(Edit2, &QLineEdit::editingFinished, this, &TForm_kala::Edit2Exit);

    QList<QWidget *> order = {ComboBox2, Edit2, Edit3, ComboBox3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9};
    for (QLineEdit *e : accounts)
        order << e;
    order << Edit15 << BitBtn1;
    Kit::EnterOrder(order);
    // Without stock control the opening amount goes straight to "ثبت".
    Kit::OnKey(Edit6, [this](QKeyEvent *e) {
        // Returning true uses up the Enter key, so it does not also move on to the limit fields,
        // which are disabled in this state. With stock control on, false leaves the key to the
        // order set above.
        if (!Kit::IsEnter(e) || CheckBox1->isChecked())
            return false;
        BitBtn1->setFocus();
        return true;
    });
    for (QLineEdit *e : {Edit2, Edit3})
        Kit::OnKey(e, [this, e](QKeyEvent *k) {
            if (k->key() != Qt::Key_F3)
                return false;
            runAction([&] { search(e); });
            return true;
        });
    Kit::OnKey(ComboBox2, [this](QKeyEvent *k) {
        if (k->key() != Qt::Key_Insert)
            return false;
        // The groups window gets this window's warehouse and title, so it opens on the same
        // warehouse. The key counts as handled even when no window is obtained.
        auto *groups = FormRegistry::get<TForm_kala_group>(QStringLiteral("Form_kala_group"));
        if (groups)
            groups->open(warehouse(), windowTitle());
        return true;
    });
    Kit::OnKey(ComboBox3, [](QKeyEvent *k) {
        if (k->key() != Qt::Key_Insert)
            return false;
        if (QWidget *units = FormRegistry::form(QStringLiteral("Form_vahed_shomaresh"))) {
            units->show();
            units->raise();
            units->activateWindow();
        }
        return true;
    });
    // Unticking the box just disables these fields; their text stays and is still read when the
    // item is saved.
    auto updateLimits = [this] {
        for (QWidget *w :
             QList<QWidget *>{Edit7, Edit8, Edit9, Edit15} + QList<QWidget *>(accounts.begin(), accounts.end()))
            w->setEnabled(CheckBox1->isChecked());
    };
    connect(CheckBox1, &QCheckBox::toggled, this, updateLimits);
    CheckBox1->setChecked(true);
    Kit::EscapeCloses(this, {Edit2, Edit3});
    InventoryWindows::onFiscalYearChanged(this, [this] {
        // A hidden window skips the reload, since open and activated load the current year's data
        // anyway.
        if (isVisible())
            runAction([this] { reload(); });
    });
    resize(900, 680);
}

void TForm_kala::open(int warehouse, const QString &caption)
{
    // The callback needs Label19 filled already, because reload and formCode both take the
    // warehouse from it.
    InventoryWindows::showForWarehouse(this, Label19, Label1, warehouse, caption, [this] {
        PageControl1->setCurrentIndex(0);
        // The warehouse's name is part of the caption the window registers with.
        runAction([this] { reload(); });
        formCode();
    });
    Edit2->setFocus();
}

// The label's text is the sole store of the warehouse number; empty or non-numeric text gives 0.
int TForm_kala::warehouse() const { return Label19->text().toInt(); }

QString TForm_kala::registrationVariant() const { return Label19->text(); }

// Depends on reload having selected the warehouse in ComboBox1; before that the caption is the
// tail alone.
QString TForm_kala::registrationCaption() const { return ComboBox1->currentText() + ItemsCaptionTail; }

void TForm_kala::activated()
{
    runAction([this] { reload(); });
}

// Refreshes the boxes from the top down: warehouse, groups, units, then the items of the chosen
// group. It can be repeated at any time, as the group and unit on show are remembered by name and
// selected again where they still exist.
void TForm_kala::reload()
{
    Tbank_anbardari *m = bank_anbardari();
    if (!m)
        return;
    const QSqlDatabase db = InventoryWindows::db();
    m->openWarehouses(db);
    ComboBox1->clear();
    for (int row = 0; row < m->t_anbar.rowCount(); ++row)
        ComboBox1->addItem(m->t_anbar.value(row, QStringLiteral("name")).toString());
    // The names were added in row order, so a row number in t_anbar is also the index in the box.
    ComboBox1->setCurrentIndex(m->t_anbar.find(QStringLiteral("code"), warehouse()));

    const QString shownGroup = ComboBox2->currentText();
    m->openGroups(db, GetFiscalYear(), warehouse());
    {
        // Clearing and refilling the box would fire its change signal and open items for a group
        // nobody chose. The signals are held back, and ComboBox2Change is called once below.
        const QSignalBlocker block(ComboBox2);
        ComboBox2->clear();
        for (int row = 0; row < m->t_kala_group.rowCount(); ++row)
            ComboBox2->addItem(m->t_kala_group.value(row, QStringLiteral("name")).toString());
        const int again = ComboBox2->findText(shownGroup);
        // The earlier group is kept if found, otherwise the first one is taken, and with no groups
        // the index is -1.
        ComboBox2->setCurrentIndex(again >= 0 ? again : (ComboBox2->count() > 0 ? 0 : -1));
    }
    // Without groups there are no items to open, so the dataset is closed; otherwise the grids
    // would keep the rows of the warehouse or year shown before.
    if (m->t_kala_group.rowCount() == 0) {
        m->t_kala.close();
        Edit1->clear();
        Edit17->clear();
        return;
    }
    // The units must be in place before ComboBox3Change, which looks the chosen name up in them.
    // It is called by hand because fillUnits blocks the box's signals.
    fillUnits();
    ComboBox2Change();
    ComboBox3Change();
}

void TForm_kala::fillUnits()
{
    Tbank_sanati *s = bank_sanati();
    if (!s)
        return;
    CostDataModule::openUnits(*s, InventoryWindows::db());
    const QString shown = ComboBox3->currentText();
    const QSignalBlocker block(ComboBox3);
    ComboBox3->clear();
    for (int row = 0; row < s->vahed.rowCount(); ++row)
        ComboBox3->addItem(s->vahed.value(row, QStringLiteral("name")).toString());
    // Adding to an empty box selects its first entry, so the index is set explicitly. A unit that
    // is gone gives -1, leaving no unit chosen instead of a wrong one.
    ComboBox3->setCurrentIndex(ComboBox3->findText(shown));
}

// The box holds names alone, so the code is found by name, which needs group names to be distinct
// within the warehouse. An invalid value means that no group is chosen.
QVariant TForm_kala::groupCode() const
{
    Tbank_anbardari *m = bank_anbardari();
    if (!m || ComboBox2->currentText().isEmpty())
        return {};
    const int row = m->t_kala_group.find(QStringLiteral("name"), ComboBox2->currentText());
    return row >= 0 ? m->t_kala_group.value(row, QStringLiteral("code")) : QVariant();
}

// Opens the chosen group's items and shows the last code used in it. Saving and deleting call it
// too, to bring the list and that code up to date.
void TForm_kala::ComboBox2Change()
{
    Tbank_anbardari *m = bank_anbardari();
    const QVariant group = groupCode();
    if (!m || !group.isValid())
        return;
    Edit1->setText(group.toString());
    const QSqlDatabase db = InventoryWindows::db();
    m->openItems(db, GetFiscalYear(), warehouse(), group.toInt());
    const QVariant last = Items::lastCode(db, GetFiscalYear(), warehouse(), group.toInt());
    if (last.isValid())
        Edit17->setText(last.toString());
}

void TForm_kala::ComboBox3Change()
{
    // Cleared first, so a missing module or an unknown name leaves null and not the code of the
    // previous unit.
    m_unit = QVariant();
    Tbank_sanati *s = bank_sanati();
    if (!s)
        return;
    const int row = s->vahed.find(QStringLiteral("name"), ComboBox3->currentText());
    if (row >= 0 && !ComboBox3->currentText().isEmpty())
        m_unit = s->vahed.value(row, QStringLiteral("code"));
}

// Moves the list to the first item whose code begins with what is typed so far. With group 12 and
// "03" typed, the prefix is "1203" and item 1203001 matches; with no match the list stays where it
// is.
void TForm_kala::Edit2Change()
{
    Tbank_anbardari *m = bank_anbardari();
    if (!m)
        return;
    const QString prefix = Edit1->text() + Figures::normalized(Edit2->text());
    for (int row = 0; row < m->t_kala.rowCount(); ++row)
        if (m->t_kala.value(row, QStringLiteral("code")).toString().startsWith(prefix)) {
            Kit::MoveListTo(DBGrid1, row);
            return;
        }
}

void TForm_kala::Edit2Exit()
{
    Tbank_anbardari *m = bank_anbardari();
    // Opening the search takes the focus from Edit2 as well, and the visible popup tells that case
    // apart. An empty serial is skipped because it stands for a new item whose number may be given
    // on saving.
    if (!m || Panel1->isVisible() || Edit2->text().trimmed().isEmpty())
        return;
    // Text that is not a whole number counts as code 0. If the code is not in the open group, the
    // fields stay as typed.
    const qint64 code = FigureFields::wholeNumber(Edit1->text() + Edit2->text()).value_or(0);
    const int row = m->t_kala.find(QStringLiteral("code"), code);
    if (row >= 0)
        loadItem(row);
}

// Copies one row of t_kala into the fields. The caller must have checked that the module exists
// and the row is valid, as Edit2Exit does; neither is tested here.
void TForm_kala::loadItem(int row)
{
    const DataSet &items = bank_anbardari()->t_kala;
    auto text = [&](const QString &field) { return InventoryWindows::fieldText(items.value(row, field)); };
    Edit3->setText(text(QStringLiteral("name")));
    Edit4->setText(text(QStringLiteral("location")));
    Edit5->setText(text(QStringLiteral("fqty")));
    Edit6->setText(Money::fromDb(items.value(row, QStringLiteral("famt"))).toGroupedString());
    // Keeps the opening as the dataset's own values, not the field texts, which are formatted for
    // display and open to editing.
    m_shown = Shown{warehouse(),
                    Db::toInt64(items.value(row, QStringLiteral("code"))),
                    {items.value(row, QStringLiteral("fqty")), items.value(row, QStringLiteral("famt"))}};
    Edit7->setText(text(QStringLiteral("rmin")));
    Edit8->setText(text(QStringLiteral("rmax")));
    Edit9->setText(text(QStringLiteral("limit")));
    QVariantList values;
    for (const QString &c : MasterValues::AccountColumns)
        values << items.value(row, c);
    InventoryWindows::showAccounts(accounts, values);
    Edit15->setText(text(QStringLiteral("tafsil")));
    if (Tbank_sanati *s = bank_sanati()) {
        const int unitRow = s->vahed.find(QStringLiteral("code"), items.value(row, QStringLiteral("vahed")));
        ComboBox3->setCurrentIndex(
            unitRow >= 0 ? ComboBox3->findText(s->vahed.value(unitRow, QStringLiteral("name")).toString()) : -1);
        // Called directly because setting the index already selected sends no signal; when one was
        // sent, the second call gives the same result.
        ComboBox3Change();
    }
}

// Looks for the field's text anywhere in the item names of the warehouse, across its groups. Empty
// text gives the pattern "%%", which lists every named item.
void TForm_kala::search(QLineEdit *from)
{
    m_searchFrom = from;
    OpenQuery(
        m_search, InventoryWindows::db(),
        QStringLiteral(
            "SELECT code, name FROM kala WHERE r_year = ? AND name LIKE ? ESCAPE '\\' AND anbar = ? ORDER BY code"),
        {GetFiscalYear(), QStringLiteral("%") + Db::escapeLike(NormalizeKafYeh(from->text())) + QStringLiteral("%"),
         warehouse()});
    // The popup is shown before it takes the focus, because leaving Edit2 runs Edit2Exit, which
    // checks whether the popup is visible.
    Panel1->showUnder(from);
    Panel1->grid()->setFocus();
    Kit::MoveListTo(Panel1->grid(), 0);
}

void TForm_kala::clearAfterSave()
{
    // Forgetting the loaded item keeps its old opening from being passed with a later save of the
    // same code. Group and unit stay chosen for the next entry.
    m_shown.reset();
    for (QLineEdit *e : {Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9})
        e->clear();
    for (QLineEdit *e : accounts)
        e->clear();
    ComboBox2->setFocus();
}

void TForm_kala::BitBtn1Click()
{
    saveRecord(BitBtn1, QString(), [this] {
        Items::Input in;
        in.year = GetFiscalYear();
        in.warehouse = warehouse();
        in.group = groupCode();
        in.groupCodeEdit = Edit1->text();
        in.serial = Edit2->text();
        in.name = Edit3->text();
        in.location = Edit4->text();
        in.openingQuantity = Edit5->text();
        in.openingAmount = Edit6->text();
        in.minimum = Edit7->text();
        in.maximum = Edit8->text();
        in.reorderLevel = Edit9->text();
        in.unit = m_unit;
        in.accounts = InventoryWindows::accountTexts(accounts);
        in.detailAccount = Edit15->text();
        // The loaded opening is passed on just for the item it came from. If 1203001 was loaded
        // and the serial then changed to make 1203002, the codes differ and shownOpening stays
        // unset; a code that is not a number never matches.
        if (m_shown && m_shown->warehouse == in.warehouse &&
            FigureFields::wholeNumber(Edit1->text() + Edit2->text()) == m_shown->code)
            in.shownOpening = m_shown->opening;
        // The group is checked ahead of the question below, so numbering is not offered before
        // that check has run.
        Items::checkGroup(InventoryWindows::db(), in);
        // The question comes up for an empty serial alone; with a serial typed, autoNumber is
        // false.
        const bool autoNumber = Figures::normalized(in.serial).isEmpty() && AskYesNo(InventoryText::ItemAutoNumber);
        Items::save(InventoryWindows::db(), in, autoNumber);
        // The refresh and clearing follow the save, so if the save throws, the typed values are
        // still in the fields.
        ComboBox2Change();
        clearAfterSave();
    });
}

// Deletes the item selected in the list, whatever the entry fields show.
void TForm_kala::BitBtn2Click()
{
    Tbank_anbardari *m = bank_anbardari();
    const int row = currentRow();
    if (!m || row < 0)
        return;
    // The code is read before the question, so the delete keeps to the item named in it even if
    // the list moves meanwhile. The action captures locals by reference and must run before
    // removeRecord returns.
    const qint64 code = m->t_kala.value(row, QStringLiteral("code")).toLongLong();
    removeRecord(BitBtn2, Items::deleteQuestion(code, m->t_kala.value(row, QStringLiteral("name")).toString()), [&] {
        Items::remove(InventoryWindows::db(), GetFiscalYear(), warehouse(), code);
        ComboBox2Change();
    });
}
