/*
 * Keeps the purchase requests of one warehouse: browsing, entering head and lines, approving and
 * recalling. The labels carry state as well as text: Label18 holds the warehouse, Label14 the
 * entry mode and Label4 the request's state, and the code compares or parses them. open fills
 * Label18 and load then reads the warehouse's settings and shows its first request through
 * namayesh. insert or edit sets a mode, Enter in the date runs saveHead, and that opens Panel3 for
 * the lines. Approval and recall change the stored state and reload, which also decides whether
 * approved quantities can be edited in the grid.
 */
#include "Unit_order.h"

#include "EditableDataSet.h"
#include "Figures.h"
#include "InventoryWindows.h"
#include "QueryExec.h"
#include "Session.h"
#include "accounts/DetailLookup.h"
#include "db/Database.h"
#include "documents/DocumentTexts.h"
#include "ui/MessageService.h"
#include "windows/accounts/DetailCodeField.h"
#include "windows/helpers/GridHelpers.h"
#include "windows/kit/Controls.h"
#include "windows/kit/FieldRows.h"
#include "windows/kit/PopupPanel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

using namespace DocumentText;
using PurchaseRequests::Browse;

TForm_order::TForm_order(QWidget *parent) : KitWindow(QStringLiteral("Form_order"), OrderCaption, parent)
{
    QVBoxLayout *layout =
        InventoryWindows::addWarehouseHead(this, OrderCaption, &Label1, &Label18, QStringLiteral("Label18"));
    auto *head = new QGridLayout;
    ComboBox2 = Kit::Named(new QComboBox(this), QStringLiteral("ComboBox2"), QStringLiteral("انبار"));
    // The box only displays the warehouse's name; the warehouse itself is fixed by open.
    ComboBox2->setEnabled(false);
    head->addWidget(Kit::Label(this, QStringLiteral("Label2"), QStringLiteral("انبار")), 0, 0);
    head->addWidget(ComboBox2, 0, 1);
    const Kit::FieldRows rows =
        Kit::MakeFieldRows(this,
                           {{QStringLiteral("شماره درخواست"), QStringLiteral("Edit1"), FieldKind::Number, 9},
                            {QStringLiteral("تاريخ"), QStringLiteral("Edit2"), FieldKind::Date, 10}},
                           2, head, 1);
    Edit1 = rows[0];
    Edit2 = rows[1];
    Label4 = Kit::Label(this, QStringLiteral("Label4"));
    Label14 = Kit::Label(this, QStringLiteral("Label14"));
    head->addWidget(Kit::Label(this, QStringLiteral("Label3"), QStringLiteral("وضعيت")), 0, 2);
    head->addWidget(Label4, 0, 3);
    head->addWidget(Label14, 0, 4);
    layout->addLayout(head);

    Panel3 = new QWidget(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    auto *lineGrid = new QGridLayout(Panel3);
    const Kit::FieldRows line =
        Kit::MakeFieldRows(Panel3,
                           {{QStringLiteral("کد کالا"), QStringLiteral("Edit3"), FieldKind::Number, 14},
                            {QStringLiteral("متقاضي"), QStringLiteral("Edit4"), FieldKind::Number, 9},
                            {QStringLiteral("تعداد"), QStringLiteral("Edit5"), FieldKind::Amount, 0},
                            {QStringLiteral("عطف"), QStringLiteral("Edit6"), FieldKind::Text, 50},
                            {QStringLiteral("ملاحضات"), QStringLiteral("Edit7"), FieldKind::Text, 100}},
                           5, lineGrid, 0);
    Edit3 = line[0];
    Edit4 = line[1];
    Edit5 = line[2];
    Edit6 = line[3];
    Edit7 = line[4];
    // The requester's caption is kept because load replaces its text with the one from the
    // warehouse's settings.
    Label6 = line.captions.at(1);
    Label13 = Kit::Label(Panel3, QStringLiteral("Label13"));
    Label9 = Kit::Label(Panel3, QStringLiteral("Label9"));
    Label15 = Kit::Label(Panel3, QStringLiteral("Label15"));
    BitBtn1 = Kit::Button(Panel3, QStringLiteral("BitBtn1"), QStringLiteral("ثبت"));
    BitBtn2 = Kit::Button(Panel3, QStringLiteral("BitBtn2"), QStringLiteral("حذف رديف"));
    lineGrid->addWidget(Label13, 1, 0, 1, 3);
    lineGrid->addWidget(Label9, 1, 3);
    lineGrid->addWidget(Label15, 1, 4, 1, 3);
    lineGrid->addWidget(BitBtn1, 1, 8);
    lineGrid->addWidget(BitBtn2, 1, 9);
    // Lines can be entered only after saveHead has stored the head and shown this panel.
    Panel3->hide();
    layout->addWidget(Panel3);

    DBGrid1 = Kit::ListGrid(this, QStringLiteral("DBGrid1"));
    t_order = new EditableDataSet(QStringLiteral("t_order"), this);
    // Fills the item name, which is not stored with the line. All names of the year and warehouse
    // are read in one query and matched in memory, so the number of queries does not grow with the
    // number of rows.
    t_order->setCalculatedFields({QStringLiteral("kala")}, [this](DataSet &ds) {
        if (ds.rowCount() == 0)
            return;
        QHash<QString, QString> names;
        QSqlQuery q =
            Db::exec(ds.database(), QStringLiteral("SELECT code, name FROM kala WHERE r_year = ? AND anbar = ?"),
                     {GetFiscalYear(), warehouse()});
        // Codes are brought to the same text form on both sides: 1205 from the item table becomes
        // "1205" and meets the trimmed code of the line. A code without an item gets an empty
        // name.
        while (q.next())
            names.insert(QString::number(Db::toInt64(q.value(0))), q.value(1).toString());
        for (int row = 0; row < ds.rowCount(); ++row)
            ds.setValue(row, QStringLiteral("kala"),
                        names.value(ds.value(row, QStringLiteral("code")).toString().trimmed()));
    });
    const QList<std::pair<QString, QString>> titles = {
        {QStringLiteral("radif"), QStringLiteral("رديف")},
        {QStringLiteral("code"), QStringLiteral("کد")},
        {QStringLiteral("kala"), QStringLiteral("شرح")},
        {QStringLiteral("mahal"), QStringLiteral("متقاضي")},
        {QStringLiteral("tedad_darkhasti"), QStringLiteral("تعداد درخواستي")},
        {QStringLiteral("tedad_taeid_shodeh"), QStringLiteral("تعداد تاييد شده")},
        {QStringLiteral("atf"), QStringLiteral("عطف")},
        {QStringLiteral("note"), QStringLiteral("ملاحضات")},
        {QStringLiteral("sign_personal"), QStringLiteral("پرسنل تاييد کننده")},
        {QStringLiteral("sign_date"), QStringLiteral("تاريخ تاييد")}};
    for (const auto &[f, t] : titles)
        t_order->setTitle(f, t);
    // Only the approved quantity can be edited, and only while the state label reads as confirmed.
    // Changing how Label4 is written would therefore change who can edit what.
    t_order->editable = [this](int, const QString &field) {
        return field == QLatin1String("tedad_taeid_shodeh") && Label4->text() == StateConfirmed;
    };
    t_order->edited = [this](int row, const QString &, const QString &text) {
        // Correcting an approved quantity asks the approval right.
        if (!allowed(BitBtn3))
            return;
        // The line is addressed by its radif, read from the row before the refresh replaces the
        // rows.
        const int radif = t_order->value(row, QStringLiteral("radif")).toInt();
        runAction([&] {
            PurchaseRequests::setApproved(InventoryWindows::db(), key(), radif, text);
            t_order->refresh();
        });
    };
    DBGrid1->setModel(t_order);
    DBGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    // Runs on each opening because the fields are known only then. The queries select every
    // column, so those not listed here have to be hidden.
    connect(t_order, &DataSet::opened, this, [this] {
        const QStringList order = {QStringLiteral("radif"),
                                   QStringLiteral("code"),
                                   QStringLiteral("kala"),
                                   QStringLiteral("mahal"),
                                   QStringLiteral("tedad_darkhasti"),
                                   QStringLiteral("tedad_taeid_shodeh"),
                                   QStringLiteral("atf"),
                                   QStringLiteral("note"),
                                   QStringLiteral("sign_personal"),
                                   QStringLiteral("sign_date")};
        for (const QString &f : t_order->fieldNames())
            SetColumnVisible(DBGrid1, f, order.contains(f, Qt::CaseInsensitive));
        QHeaderView *h = DBGrid1->horizontalHeader();
        // Places the columns from left to right; a move to position i shifts only those at i and
        // after, so finished ones stay put. With code at 0 and radif at 1, the first step moves
        // radif to 0 and code slides to 1, where the second step finds it already in place. A
        // field that is absent has a negative index and is skipped.
        for (int i = 0; i < order.size(); ++i) {
            const int from = h->visualIndex(t_order->fieldIndex(order.at(i)));
            if (from >= 0 && from != i)
                h->moveSection(from, i);
        }
    });
    layout->addWidget(DBGrid1, 1);

    BitBtn3 = Kit::Button(this, QStringLiteral("BitBtn3"), StateConfirmed);
    BitBtn4 = Kit::Button(this, QStringLiteral("BitBtn4"), Recall);
    BitBtn5 = Kit::Button(this, QStringLiteral("BitBtn5"), QStringLiteral("چاپ"));
    BitBtn6 = Kit::Button(this, QStringLiteral("BitBtn6"), QStringLiteral("ارسال به اکسل"));
    BitBtn7 = Kit::Button(this, QStringLiteral("BitBtn7"), QStringLiteral("بازگشت"));
    layout->addLayout(Kit::ButtonRow({BitBtn3, BitBtn4, BitBtn5, BitBtn6}, {BitBtn7}));

    connect(BitBtn1, &QPushButton::clicked, this, [this] { runAction([this] { saveLine(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { runAction([this] { deleteLine(); }); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { runAction([this] { approve(); }); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { runAction([this] { recall(); }); });
    connect(Edit3, &QLineEdit::editingFinished, this, [this] { runAction([this] { itemExit(); }); });
    // The source has no groups until load supplies those of the warehouse.
    requesterField = new DetailCodeField(Edit4, Label15, DetailLookup::Source::details({}));
    requesterField->setSearchKey(Qt::Key_F2);
    // Finishes a search when the number has been typed. editingFinished comes on every departure
    // from the field, so the mode text is tested first.
    connect(Edit1, &QLineEdit::editingFinished, this, [this] {
        if (Label14->text() != ModeSearch)
            return;
        Edit1->setReadOnly(true);
        runAction([this] {
            const PurchaseRequests::Key k = key();
            // The number is checked before anything is shown, so an unknown one gives a message
            // and leaves the displayed lines and date alone.
            if (!PurchaseRequests::exists(InventoryWindows::db(), k))
                throw UserError(OrderNumberMissing);
            namayesh(k.number);
        });
        // Stands outside the action, so the search mode ends whether or not the request was found.
        Label14->clear();
    });
    // Makes the number field the keyboard centre of the window: arrows, Home and End browse,
    // Insert, F2 and F3 start the modes.
    Kit::OnKey(Edit1, [this](QKeyEvent *e) {
        switch (e->key()) {
        case Qt::Key_Up:
            runAction([this] { browse(Browse::Previous); });
            return true;
        case Qt::Key_Down:
            runAction([this] { browse(Browse::Next); });
            return true;
        case Qt::Key_Home:
            runAction([this] { browse(Browse::First); });
            return true;
        case Qt::Key_End:
            runAction([this] { browse(Browse::Last); });
            return true;
        case Qt::Key_Insert:
            runAction([this] { insert(); });
            return true;
        case Qt::Key_F2:
            runAction([this] { edit(); });
            return true;
        case Qt::Key_F3:
            search();
            return true;
        case Qt::Key_Escape:
            Edit1->setReadOnly(false);
            Edit2->setReadOnly(false);
            Label14->clear();
            Edit1->setFocus();
            return true;
        default:
            break;
        }
        if (Kit::IsEnter(e)) {
            Edit2->setFocus();
            return true;
        }
        return false;
    });
    Kit::OnKey(Edit2, [this](QKeyEvent *e) {
        if (!Kit::IsEnter(e))
            return false;
        // Enter in the date is what stores the head. After a failure the focus returns to the
        // number field.
        if (!runAction([this] { saveHead(); }))
            Edit1->setFocus();
        return true;
    });
    Kit::EnterOrder({Edit3, Edit4, Edit5, Edit6, Edit7, BitBtn1});
    // Escape leaves line entry from the item field and clears the mode, so the head no longer
    // counts as being entered.
    Kit::OnKey(Edit3, [this](QKeyEvent *e) {
        if (e->key() != Qt::Key_Escape)
            return false;
        Panel3->hide();
        Label14->clear();
        Edit1->setFocus();
        return true;
    });
    connect(BitBtn7, &QPushButton::clicked, this, &QWidget::close);
    // Both head fields start locked; insert and edit unlock them, and saveHead locks them again.
    Edit1->setReadOnly(true);
    Edit2->setReadOnly(true);
    resize(900, 600);
}

// The warehouse has to be in Label18 before load runs, because load reads it back through
// warehouse().
void TForm_order::open(int warehouse, const QString &caption)
{
    InventoryWindows::showForWarehouse(this, Label18, Label1, warehouse, caption);
    load();
}

int TForm_order::warehouse() const { return Label18->text().toInt(); }

// Built from the widgets on every call. An empty number field gives request number 0.
PurchaseRequests::Key TForm_order::key() const
{
    return {GetFiscalYear().toInt(), warehouse(), Edit1->text().trimmed().toInt()};
}

QString TForm_order::registrationVariant() const { return Label18->text(); }
// Takes the warehouse's name from the box, so load has to fill the box before this caption is of
// use.
QString TForm_order::registrationCaption() const { return QStringLiteral(" درخواست خريد ") + ComboBox2->currentText(); }

// Prepares the window for the warehouse set by open. The focus is set after the action and so
// reaches the number field even if loading failed.
void TForm_order::load()
{
    runAction([this] {
        const QSqlDatabase db = InventoryWindows::db();
        ComboBox2->clear();
        ComboBox2->addItem(
            Db::scalar(db, QStringLiteral("SELECT name FROM anbar WHERE code = ?"), {warehouse()}).toString());
        formCode();
        // Each warehouse's own settings row.
        m_setting = PurchaseRequests::setting(db, warehouse());
        Label6->setText(m_setting.caption);
        requesterField->setSource(DetailLookup::Source::details(m_setting.groups));
        // Starts at the first request of the year. If browse finds no number, namayesh shows the
        // blank form.
        namayesh(PurchaseRequests::browse(db, key().year, warehouse(), Browse::First, 0));
    });
    Edit1->setFocus();
}

// Blanks date, state and lines. With an empty state label, the grid's approved quantities cannot
// be edited and saveHead refuses to store.
void TForm_order::kali()
{
    Edit2->clear();
    Label4->clear();
    // The condition is never true, so the grid has no rows but still gets its columns, and the
    // opened handler can arrange them.
    t_order->open(InventoryWindows::db(), QStringLiteral("SELECT * FROM t_order WHERE 1 = 2"));
}

// Shows one request, or the blank form when there is no number.
void TForm_order::namayesh(const std::optional<int> &number)
{
    // Must come first, as key() takes the number from this field.
    Edit1->setText(number ? QString::number(*number) : QString());
    if (!number) {
        kali();
        return;
    }
    const QSqlDatabase db = InventoryWindows::db();
    const PurchaseRequests::Key k = key();
    OpenQuery(*t_order, db,
              QStringLiteral("SELECT * FROM t_order WHERE r_year = ? AND r_no = ? AND anbar = ? ORDER BY radif"),
              {k.year, k.number, k.warehouse});
    const QVariant date =
        Db::scalar(db, QStringLiteral("SELECT r_date FROM list_order WHERE r_year = ? AND r_no = ? AND anbar = ?"),
                   {k.year, k.number, k.warehouse});
    // Lines are shown only together with a head. Without a date from list_order the rows just
    // opened are replaced by the empty grid, though the number stays in its field.
    if (!date.isValid()) {
        kali();
        return;
    }
    Edit2->setText(date.toString());
    Label4->setText(PurchaseRequests::stateText(PurchaseRequests::headState(db, k)));
}

// Moves relative to the number in the field; an empty field counts as 0.
void TForm_order::browse(Browse direction)
{
    namayesh(PurchaseRequests::browse(InventoryWindows::db(), key().year, warehouse(), direction,
                                      Edit1->text().trimmed().toInt()));
}

// Fills in a proposed number, today's date and the issued state; the head is stored later by
// saveHead.
void TForm_order::insert()
{
    const PurchaseRequests::NewRequest r =
        PurchaseRequests::newRequest(InventoryWindows::db(), key().year, warehouse());
    // A reused number is entered in edit mode, which makes saveHead ask before it stores.
    Label14->setText(r.reuse ? ModeEdit : ModeNew);
    // saveHead accepts only the issued state, so a new request has to carry it before it is
    // stored.
    Label4->setText(StateIssued);
    Edit1->setText(QString::number(r.number));
    Edit2->setText(GetToday());
    Edit1->setReadOnly(false);
    Edit2->setReadOnly(false);
    Edit2->setFocus();
}

// Reloads the request before unlocking it, so the state that saveHead will test is the stored one.
// Requests in other states can be opened here too; the refusal comes at saving.
void TForm_order::edit()
{
    const PurchaseRequests::Key k = key();
    if (!PurchaseRequests::exists(InventoryWindows::db(), k))
        throw UserError(OrderNumberMissing);
    namayesh(k.number);
    Edit1->setReadOnly(false);
    Edit2->setReadOnly(false);
    Label14->setText(ModeEdit);
    Edit2->setFocus();
}

// Only unlocks the number; the lookup itself happens in the editingFinished handler, which
// recognises a search by the text set here.
void TForm_order::search()
{
    Edit1->setReadOnly(false);
    Edit1->setFocus();
    Label14->setText(ModeSearch);
}

// Stores the head and goes on to the lines. The state is tested before the mode, so Enter on a
// request that is not issued gives an error even when no entry is under way.
void TForm_order::saveHead()
{
    const QString mode = Label14->text();
    if (Label4->text().trimmed() != StateIssued)
        throw UserError(OrderEditOnlyIssued);
    if (mode != ModeNew && mode != ModeEdit)
        return;
    const QSqlDatabase db = InventoryWindows::db();
    // The input is copied before any question or reload, so the later steps use the number and
    // date that were checked.
    PurchaseRequests::HeadInput in{key(), mode == ModeNew, Edit2->text().trimmed(), Session().fiscalYearStart,
                                   Session().fiscalYearEnd};
    // Checked ahead of the question, so the user is not asked to confirm a head that would then be
    // refused.
    PurchaseRequests::checkHead(db, in);
    // Only a change to an existing head needs consent. Answering no locks the fields and neither
    // stores nor opens the line panel.
    if (!in.newMode && !AskYesNo(OrderEditQuestion)) {
        Edit1->setReadOnly(true);
        Edit2->setReadOnly(true);
        return;
    }
    PurchaseRequests::saveHead(db, in);
    Edit1->setReadOnly(true);
    Edit2->setReadOnly(true);
    namayesh(in.key.number);
    Panel3->show();
    Edit3->setFocus();
}

// An unknown item empties both labels. A known item whose second value is null shows its name with
// an empty quantity, not a zero.
void TForm_order::itemExit()
{
    const auto found = PurchaseRequests::item(InventoryWindows::db(), key().year, warehouse(), Edit3->text());
    Label13->setText(found ? found->first : QString());
    Label9->setText(found && !found->second.isNull() ? Quantity::fromDb(found->second).toGroupedString() : QString());
}

// Looks the name up within the groups set for this warehouse. saveLine uses it to have the name
// ready at the moment of saving.
void TForm_order::requesterExit()
{
    Label15->setText(
        PurchaseRequests::requesterName(InventoryWindows::db(), key().year, m_setting.groups, Edit4->text()));
}

// Saves one line from Panel3 to the request in the number field.
void TForm_order::saveLine()
{
    if (!allowed(BitBtn1))
        return;
    // Both names are looked up again because they go into the input together with their codes, and
    // the labels could still show the result for an earlier code.
    itemExit();
    requesterExit();
    PurchaseRequests::LineInput in;
    in.key = key();
    in.itemCode = Edit3->text();
    in.itemName = Label13->text();
    in.requester = Edit4->text();
    in.requesterName = Label15->text();
    in.quantity = Edit5->text();
    in.reference = Edit6->text();
    in.note = Edit7->text();
    in.user = GetUserCode();
    // The inner action gives a result to test: after a failure the typed values stay for
    // correction, after a success the fields are cleared for the next line. The focus returns to
    // the item code in both cases.
    const bool saved = runAction([&] { PurchaseRequests::saveLine(InventoryWindows::db(), m_setting, in); });
    if (saved) {
        for (QLineEdit *e : {Edit3, Edit4, Edit5, Edit6, Edit7})
            e->clear();
        Label13->clear();
        Label9->clear();
        Label15->clear();
        t_order->refresh();
    }
    Edit3->setFocus();
}

// Does nothing without a valid grid row. The row's radif, not its position, names the line to
// delete.
void TForm_order::deleteLine()
{
    if (!allowed(BitBtn2))
        return;
    const int row = Kit::ListRow(DBGrid1);
    if (row < 0 || row >= t_order->rowCount())
        return;
    PurchaseRequests::deleteLine(InventoryWindows::db(), key(), t_order->value(row, QStringLiteral("radif")).toInt());
    t_order->refresh();
}

// Approves the whole request. Right, refusal and question come in that order, and the database is
// changed only when all three are passed.
void TForm_order::approve()
{
    const QSqlDatabase db = InventoryWindows::db();
    if (!allowed(BitBtn3))
        return;
    // An empty text means that approval may go ahead; any other text is the reason shown to the
    // user.
    const QString refusal = PurchaseRequests::approveRefusal(db, key());
    if (!refusal.isEmpty())
        throw UserError(refusal);
    if (!AskYesNo(OrderApproveQuestion))
        return;
    PurchaseRequests::approve(db, key(), GetUserCode(), GetToday());
    // The reload rewrites Label4, which the grid's editable test reads, so the approved quantities
    // open for correction once the state shows as confirmed.
    namayesh(key().number);
}

// The counterpart of approve, with its own right and its own refusal check. The reload afterwards
// updates the state label, and with it whether the approved quantities can still be edited.
void TForm_order::recall()
{
    const QSqlDatabase db = InventoryWindows::db();
    if (!allowed(BitBtn4))
        return;
    const QString refusal = PurchaseRequests::recallRefusal(db, key());
    if (!refusal.isEmpty())
        throw UserError(refusal);
    if (!AskYesNo(OrderRecallQuestion))
        return;
    PurchaseRequests::recall(db, key());
    namayesh(key().number);
}
