/*
 * Runs the entry window for stock documents of one warehouse and one document type. openFor puts
 * both into hidden labels and configure shapes the panels by the loaded type. After that key()
 * rebuilds the document key from those labels and the number field on every call, so changing the
 * number changes what each operation acts on. New, edit and search modes lead through the head
 * fields to storeHead, which writes the head and swaps the bottom buttons for the line panel.
 * Lines are then saved or deleted one at a time, and the grid and sum are read again after each.
 */
#include "Unit_operation.h"

#include "EditableDataSet.h"
#include "InventoryWindows.h"
#include "OperationPrint.h"
#include "Money.h"
#include "Session.h"
#include "Settings.h"
#include "StockHeadPanel.h"
#include "StockLinesGrid.h"
#include "StockNotesPanel.h"
#include "accounts/DetailLookup.h"
#include "control/ControlTexts.h"
#include "documents/DocumentTexts.h"
#include "documents/StockLines.h"
#include "ui/MessageService.h"
#include "windows/accounts/DetailCodeField.h"
#include "windows/helpers/GridHelpers.h"
#include "windows/kit/HandOut.h"
#include "windows/kit/Controls.h"
#include "windows/kit/DocumentHead.h"
#include "rights/AccessRights.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace DocumentText;
using Mode = Kit::DocumentHead::Mode;

// Builds the child panels first and then copies their widgets into the window's own pointers, so
// the key wiring and the connections at the end can use those pointers. Nothing is read from the
// database for a type here; that waits for configure.
TForm_operation::TForm_operation(QWidget *parent)
    : KitWindow(QStringLiteral("Form_operation"), OperationCaption, parent)
{
    auto *layout = new QVBoxLayout(this);
    Label1 = Kit::Label(this, QStringLiteral("Label1"), OperationCaption);
    Label1->setAlignment(Qt::AlignCenter);
    QFont big = Label1->font();
    big.setBold(true);
    // The program's font is sized in pixels (a point size of -1); a
    // font sized in points grows by points.
    if (big.pixelSize() > 0)
        big.setPixelSize(big.pixelSize() + 3);
    else
        big.setPointSize(big.pointSize() + 2);
    Label1->setFont(big);
    layout->addWidget(Label1);
    // These two labels are storage rather than display: type() and warehouse() parse their text,
    // so they must hold plain numbers once the window is opened.
    Label8 = Kit::Hidden<QLabel>(this, QStringLiteral("Label8"));
    Label9 = Kit::Hidden<QLabel>(this, QStringLiteral("Label9"));

    // head
    Panel1 = new StockHeadPanel(this);
    // The pointers taken from a panel are aliases of widgets the panel created. They must be
    // copied after the panel is constructed and must not be deleted through the window.
    ComboBox1 = Panel1->warehouseBox;
    ComboBox2 = Panel1->saleType;
    Edit1 = Panel1->number;
    Edit17 = Panel1->date;
    Label10 = Panel1->mode;
    flag = Panel1->state;
    Edit2 = Panel1->counterparty;
    Label22 = Panel1->counterpartyName;
    layout->addWidget(Panel1);

    notesPanel = new StockNotesPanel(this);
    notes = notesPanel->notes;
    noteLabels = notesPanel->captions;
    sh = notesPanel->names;
    layout->addWidget(notesPanel);

    // line panel
    linePanel = new StockLinePanel(
        this, [this] { BitBtn1Click(); }, [this] { BitBtn2Click(); });
    Edit21 = linePanel->item;
    Edit22 = linePanel->quantity;
    Edit24 = linePanel->detail;
    Edit25 = linePanel->reference;
    Edit26 = linePanel->note;
    Edit23 = linePanel->price;
    Edit3 = linePanel->discount;
    Edit4 = linePanel->tax;
    Edit6 = linePanel->otherCosts;
    Edit5 = linePanel->amount;
    Label14 = linePanel->itemName;
    Label15 = linePanel->stock;
    Label31 = linePanel->unit;
    Label18 = linePanel->detailName;
    Label19 = linePanel->referenceCaption;
    Label26 = linePanel->noteCaption;
    BitBtn1 = linePanel->save;
    BitBtn2 = linePanel->remove;
    layout->addWidget(linePanel);

    // totals and buttons
    totals = new StockTotalsRow(this);
    Edit10 = totals->sum;
    Edit7 = totals->otherCosts;
    Edit8 = totals->discount;
    Edit9 = totals->total;

    // The key is handed over as a function because the number, warehouse and type change while the
    // grid lives on.
    linesGrid = new StockLinesGrid(this, [this] { return key(); });
    DBGrid1 = linesGrid->view;
    t_inout = linesGrid->lines;
    PopupMenu1 = linesGrid->menu;
    N1 = linesGrid->marks[0];
    N2 = linesGrid->marks[1];
    N3 = linesGrid->marks[2];
    N4 = linesGrid->marks[3];
    // The store and the reload are two separate actions on purpose: when editLine fails, the
    // second one still runs and the cell goes back to the stored value.
    linesGrid->edited = [this](int radif, const QString &field, const QString &text) {
        runAction([&] { StockLines::editLine(InventoryWindows::db(), m_type, key(), radif, field, text); });
        runAction([&] {
            t_inout->refresh();
            showTotals();
        });
    };
    linesGrid->marked = [this](int which) { runAction([&] { mark(which); }); };

    negativePanel = new NegativeStockPanel(mojodi, this);
    DBGrid2 = negativePanel->grid;
    // Leaving the list returns to the quantity. The line's fields are still filled then if a save
    // led here, because BitBtn1Click clears them only for the Saved outcome.
    negativePanel->left = [this] { Edit22->setFocus(); };

    // The head's commands and the document's, on the bottom panel.
    bottomPanel = new QWidget(this);
    // The callbacks read the window at the time of the call, so one head object serves whatever
    // type and warehouse openFor sets later.
    m_head = new Kit::DocumentHead(
        bottomPanel,
        {.number = Edit1,
         .db = [] { return InventoryWindows::db(); },
         .kind = &StockDocuments::StockDocumentKind,
         .year = [] { return QVariant(GetFiscalYear()); },
         .keyValues =
             [this] {
                 return QVariantList{warehouse(), type()};
             },
         .noneFound = Kit::DocumentHead::NoneFound::Ignore,
         .show = [this] { namayesh(); },
         .shown = [this]() -> std::optional<qint64> {
             // Text that is empty or not a number converts to 0 and counts as no document shown:
             // "12" gives 12, "" gives nullopt.
             const int n = Edit1->text().trimmed().toInt();
             return n > 0 ? std::optional<qint64>(n) : std::nullopt;
         },
         .keys = [this](QKeyEvent *e) { return numberKey(e); },
         .modeLabel = Label10,
         .modeTexts = {.create = ModeNew, .edit = ModeEdit, .search = ModeSearch},
         .actions = {{QStringLiteral("BitBtn4"), ModeNew, Qt::Key_Insert, [this] { BitBtn4Click(); }},
                     {QStringLiteral("BitBtn3"), ModeEdit, Qt::Key_F2, [this] { BitBtn3Click(); }},
                     {QStringLiteral("BitBtn6"), ModeSearch, Qt::Key_F3, [this] { BitBtn6Click(); }}}});
    BitBtn4 = m_head->button(QStringLiteral("BitBtn4"));
    BitBtn3 = m_head->button(QStringLiteral("BitBtn3"));
    BitBtn6 = m_head->button(QStringLiteral("BitBtn6"));
    m_commands =
        Kit::ActionTable(bottomPanel,
                         {{QStringLiteral("BitBtn5"), QStringLiteral("حذف"), 0, [this] { BitBtn5Click(); }},
                          {QStringLiteral("BitBtn10"), StateConfirmed, 0, [this] { BitBtn10Click(); }},
                          {QStringLiteral("BitBtn11"), QStringLiteral("سند حسابداری"), 0,
                           [this] {
                               // The hook may be unset, and calling an empty std::function would
                               // throw.
                               if (post)
                                   post();
                           }},
                          {QStringLiteral("BitBtn9"), QStringLiteral("چاپ"), 0, [this] { BitBtn9Click(); }},
                          {QStringLiteral("BitBtn7"), QStringLiteral("ارسال به اکسل"), 0, [this] { BitBtn7Click(); }},
                          {QStringLiteral("BitBtn12"), QStringLiteral("دریافت"), 0,
                           [this] { openTreasuryWindow(TreasuryToolbar::Window::Receipt); }},
                          {QStringLiteral("BitBtn13"), QStringLiteral("پرداخت"), 0,
                           [this] { openTreasuryWindow(TreasuryToolbar::Window::Payment); }},
                          {QStringLiteral("BitBtn8"), QStringLiteral("بازگشت"), 0, [this] { close(); }}});
    // This list repeats the order of the table above: 5, 10, 11, 9, 7, 12, 13, 8. An action added
    // to the table needs its pointer at the same place here, otherwise the pointers and buttons no
    // longer match.
    Kit::HandOut(m_commands.buttons(),
                 {&BitBtn5, &BitBtn10, &BitBtn11, &BitBtn9, &BitBtn7, &BitBtn12, &BitBtn13, &BitBtn8});
    // The posting button is created with the others but hidden and left out of the button row.
    BitBtn11->hide();
    bottomPanel->setLayout(Kit::ButtonRow(
        {BitBtn4, BitBtn3, BitBtn6, BitBtn5, BitBtn10, BitBtn9, BitBtn7, BitBtn12, BitBtn13}, {BitBtn8}));

    layout->addWidget(negativePanel);
    // The stretch of 1 gives the spare height to the grid, so the window's size mainly changes the
    // number of visible lines.
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(totals);
    layout->addWidget(bottomPanel);
    linePanel->hide();

    // editingFinished also comes when the focus leaves the field, so the item is looked up even if
    // the user moves on without Enter.
    connect(Edit21, &QLineEdit::editingFinished, this, [this] { runAction([this] { showItem(); }); });
    // No detail groups are known before a type is loaded; configure replaces this empty source,
    // and the line's one below, with the groups of the type.
    partyField = new DetailCodeField(Edit2, Label22, DetailLookup::Source::details({}));
    partyField->setPickerTag(QStringLiteral("operation"));
    // The hook is tested when the signal arrives, so it can be set after the window is built.
    connect(partyField, &DetailCodeField::lookedUp, this, [this] {
        if (counterpartyLookup)
            counterpartyLookup();
    });
    lineDetailField = new DetailCodeField(Edit24, Label18, DetailLookup::Source::details({}));
    lineDetailField->setPickerTag(QStringLiteral("operation"));
    connect(Edit1, &QLineEdit::editingFinished, this, [this] { runAction([this] { searchExit(); }); });

    // Needs every panel to exist already, since it installs handlers on their fields.
    wireKeys();
    Edit1->installEventFilter(this);
    // Closing leaves line entry; the type stays until another is opened.
    connect(this, &KitWindow::closed, this, [this] {
        linePanel->hide();
        negativePanel->hide();
        bottomPanel->show();
    });
    openHeadFields(false);
    resize(1100, 720);
}

// Installs the keyboard path through head and line entry. A handler returns true for a key it has
// dealt with and false to let the widget have it.
void TForm_operation::wireKeys()
{
    Kit::OnKey(Edit17, [this](QKeyEvent *e) {
        if (Kit::IsEnter(e)) {
            // Enter in the date stores the head, as the date is the last head field. If the store
            // fails, the focus goes back to the number.
            if (!runAction([this] { storeHead(); }))
                Edit1->setFocus();
            return true;
        }
        // Escape here acts as in the number field and closes the window, while in the counterparty
        // and note fields it only abandons the entry.
        if (e->key() == Qt::Key_Escape)
            return numberKey(e);
        return false;
    });
    // Enter walks the shown head fields: number, sale type, counterparty,
    // head notes, date.
    for (QWidget *w : QList<QWidget *>{ComboBox2, Edit2} + QList<QWidget *>(notes.begin(), notes.end()))
        Kit::OnKey(w, [this, w](QKeyEvent *e) {
            // The sale type box is left out, so its Escape falls through to the test below and
            // stays with the box itself.
            if (e->key() == Qt::Key_Escape && w != ComboBox2) {
                escape();
                return true;
            }
            if (!Kit::IsEnter(e))
                return false;
            // The order is worked out on each key press because it depends on the loaded type. A
            // field that is not in it gets index -1 and the focus stays where it is.
            const QList<QWidget *> order = headOrder();
            const int at = int(order.indexOf(w));
            if (at >= 0 && at + 1 < order.size())
                order.at(at + 1)->setFocus();
            return true;
        });
    // Line fields: Enter to the next shown one, Escape leaves line entry.
    for (QLineEdit *e : {Edit21, Edit22, Edit24, Edit25, Edit26, Edit23, Edit3, Edit4, Edit6, Edit5})
        Kit::OnKey(e, [this, e](QKeyEvent *k) {
            // The hook sees each key first, and a true result keeps the key from Escape and Enter
            // handling below.
            if (lineEntryAid && lineEntryAid(e, k))
                return true;
            if (k->key() == Qt::Key_Escape) {
                leaveLineEntry();
                return true;
            }
            if (!Kit::IsEnter(k))
                return false;
            const QList<QLineEdit *> order = lineOrder();
            // With three fields shown, Enter at index 0 or 1 moves to the next field and at index
            // 2 goes to the save button. A field missing from the order has index -1 and also
            // leads to the button.
            const int at = int(order.indexOf(e));
            if (at >= 0 && at + 1 < order.size())
                order.at(at + 1)->setFocus();
            else
                BitBtn1->setFocus();
            return true;
        });
    // Only Escape is handled for these; Enter is passed on, so the buttons and totals fields keep
    // their own reaction to it.
    for (QWidget *w : QList<QWidget *>{BitBtn1, BitBtn2, Edit10, Edit7, Edit8, Edit9})
        Kit::OnKey(w, [this](QKeyEvent *k) {
            if (k->key() != Qt::Key_Escape)
                return false;
            leaveLineEntry();
            return true;
        });
}

// The number field's own keys: Escape ends the head and closes the window,
// Enter goes to the first head field.
bool TForm_operation::numberKey(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        // Mode and fields are reset before closing, so the window does not come back with a
        // half-finished head still open.
        m_head->setMode(Mode::None);
        openHeadFields(false);
        close();
        return true;
    }
    if (Kit::IsEnter(e)) {
        focusFirstHeadField();
        return true;
    }
    return false;
}

// Returns the base class's answer after the change of panels, so the number field still receives
// its focus event.
bool TForm_operation::eventFilter(QObject *watched, QEvent *event)
{
    // Entering the number field leaves line entry.
    if (watched == Edit1 && event->type() == QEvent::FocusIn && linePanel->isVisible()) {
        linePanel->hide();
        negativePanel->hide();
        bottomPanel->show();
        totals->setTyping(false);
    }
    return KitWindow::eventFilter(watched, event);
}

// Sets up the state that activated() waits for and shows the window. The labels have to be filled
// before the hint is set to "1" and the window shown, because activation leads to configure, which
// reads them.
void TForm_operation::openFor(int warehouse, int type, const QString &caption)
{
    // Padding to two digits keeps registrationVariant unambiguous for types below 100: type 1 in
    // warehouse 12 gives "0112", type 11 in warehouse 2 gives "112". type() reads "01" back as 1.
    Label8->setText(QString::number(type).rightJustified(2, QLatin1Char('0')));
    Label9->setText(QString::number(warehouse));
    setWindowTitle(caption);
    Label1->setText(caption);
    t_inout->close();
    m_panelHint = QStringLiteral("1");
    Panel1->setProperty("Hint", m_panelHint);
    show();
    raise();
    activateWindow();
    // Offscreen and under tests there is no activation event.
    activated();
}

int TForm_operation::warehouse() const { return Label9->text().toInt(); }
int TForm_operation::type() const { return Label8->text().toInt(); }

// An empty or non-numeric number field yields document number 0 here, without an error.
StockDocuments::DocKey TForm_operation::key() const
{
    return {GetFiscalYear(), warehouse(), type(), Edit1->text().trimmed().toInt()};
}

QString TForm_operation::registrationVariant() const { return Label8->text() + Label9->text(); }
QString TForm_operation::registrationCaption() const
{
    return Label1->text() + QLatin1Char(' ') + ComboBox1->currentText();
}

// Configures once per openFor. The hint goes from "1" to "2" before the work starts, so the second
// of the two calls, from the activation event and from openFor, returns at once, as does every
// later activation.
void TForm_operation::activated()
{
    if (m_panelHint != QLatin1String("1"))
        return;
    m_panelHint = QStringLiteral("2");
    Panel1->setProperty("Hint", m_panelHint);
    runAction([this] { configure(); });
    formCode();
}

void TForm_operation::configure()
{
    const QSqlDatabase db = InventoryWindows::db();
    // The type comes first because the panels, the detail fields and the field orders below are
    // all shaped by m_type.
    m_type = StockDocuments::loadType(db, warehouse(), type(), m_type);
    linePanel->configure(m_type);
    Panel1->configure(m_type);
    partyField->setSource(DetailLookup::Source::details(m_type.detailGroups));
    lineDetailField->setSource(DetailLookup::Source::details(m_type.detailGroups));
    // Exactly one of the two treasury buttons is shown: type 30 offers BitBtn13 for payment, type
    // 31 offers BitBtn12 for receipt.
    BitBtn13->setVisible(type() < 31);
    BitBtn12->setVisible(type() >= 31);
    const bool anyNote = notesPanel->configure(m_type);
    // Notes that belong to the lines stay hidden until storeHead opens line entry.
    notesPanel->setVisible(anyNote && m_type.notesInHead);
    Panel1->showWarehouse(db, warehouse());
    openHeadFields(false);
    linePanel->hide();
    bottomPanel->show();
    // A number left from the previous type would name a document of the new one; with the field
    // empty, namayesh opens an empty grid.
    Edit1->clear();
    namayesh();
}

// Switches the head between browsing and entry for both new and edited documents.
void TForm_operation::openHeadFields(bool open)
{
    // The number stays locked even while the head is open, so it cannot be altered halfway through
    // an entry. BitBtn6Click unlocks it for searching.
    Edit1->setReadOnly(true);
    for (QLineEdit *e : QList<QLineEdit *>{Edit2, Edit17} + QList<QLineEdit *>(notes.begin(), notes.end()))
        e->setReadOnly(!open);
    // A combo box has no read-only state, so it is disabled instead.
    ComboBox2->setEnabled(open);
}

// The date always comes last because Enter there stores the head. It also guarantees that the list
// is never empty, which focusFirstHeadField relies on.
QList<QWidget *> TForm_operation::headOrder() const
{
    QList<QWidget *> order = Panel1->firstFields();
    if (m_type.notesInHead)
        for (QLineEdit *n : notesPanel->shownNotes())
            order << n;
    order << Edit17;
    return order;
}

// The notes appear either here or in headOrder, never in both, as notesInHead decides whether they
// belong to the document or to the line.
QList<QLineEdit *> TForm_operation::lineOrder() const
{
    QList<QLineEdit *> order = linePanel->shownOrder();
    if (!m_type.notesInHead)
        order << notesPanel->shownNotes();
    return order;
}

void TForm_operation::focusFirstHeadField()
{
    const QList<QWidget *> order = headOrder();
    order.first()->setFocus();
}

// Prepares the head for a new document under the number that newDocument proposes; storeHead does
// the saving later.
void TForm_operation::BitBtn4Click()
{
    if (!allowed(BitBtn4))
        return;
    const StockDocuments::NewDocument d =
        StockDocuments::newDocument(InventoryWindows::db(), GetFiscalYear(), warehouse(), type());
    // For a first document the date is today's. Otherwise the field keeps its date, unless the
    // reuse branch below reloads it.
    if (d.first)
        Edit17->setText(GetToday());
    Edit1->setText(QString::number(d.number));
    // A reused number means edit mode, so that storeHead passes newMode as false.
    m_head->setMode(d.reuse ? Mode::Edit : Mode::New);
    openHeadFields(true);
    if (d.reuse) {
        namayesh();
        openHeadFields(true);
    } else {
        Edit2->clear();
        Label22->clear();
        notesPanel->clearTexts();
        t_inout->close();
        showTotals();
    }
    // Set last because namayesh, called for a reused number, writes the flag text itself.
    flag->setText(StateIssued);
    focusFirstHeadField();
}

void TForm_operation::BitBtn3Click()
{
    if (!allowed(BitBtn3))
        return;
    // Reads the stored head again before the fields open, so editing starts from the database and
    // not from what happened to be on screen.
    namayesh();
    m_head->setMode(Mode::Edit);
    openHeadFields(true);
    focusFirstHeadField();
}

// Unlocks only the number field; searchExit finishes the search when editing of that field ends.
void TForm_operation::BitBtn6Click()
{
    if (!allowed(BitBtn6))
        return;
    m_head->setMode(Mode::Search);
    Edit1->setReadOnly(false);
    Edit1->setFocus();
}

// Runs on every editingFinished of the number field, so the mode test keeps it from reloading a
// document outside a search. An empty number ends the search and leaves the display as it was.
void TForm_operation::searchExit()
{
    if (m_head->mode() != Mode::Search)
        return;
    Edit1->setReadOnly(true);
    m_head->setMode(Mode::None);
    if (!Edit1->text().trimmed().isEmpty())
        namayesh();
}

// Writes the head and turns the window over to line entry. If the store throws, nothing after it
// runs: mode and fields stay open and the typed head can be corrected.
void TForm_operation::storeHead()
{
    const Mode mode = m_head->mode();
    if (mode != Mode::New && mode != Mode::Edit)
        return;
    if (!allowed(QStringLiteral("Edit17KeyPress"), StoreHeadCaption))
        return;
    // The fields must be collected before namayesh runs below, because it clears and refills them.
    StockDocuments::HeadInput in;
    in.key = key();
    in.newMode = mode == Mode::New;
    in.date = Edit17->text().trimmed();
    in.counterparty = Edit2->text();
    in.saleType = ComboBox2->currentText();
    in.notes = notesPanel->texts();
    in.user = GetUserCode();
    in.yearStart = Session().fiscalYearStart;
    in.yearEnd = Session().fiscalYearEnd;
    in.controlDateOrder = Settings::current().flag(QStringLiteral("ControlJabejaeiDate"));
    const StockDocuments::HeadStored stored = StockDocuments::storeHead(InventoryWindows::db(), m_type, in);
    // The stored number may differ from the one proposed, and key() reads this field, so it has to
    // be set before the reload and before any line is saved.
    Edit1->setText(QString::number(stored.number));
    openHeadFields(false);
    namayesh();
    linePanel->clearItem();
    Label18->clear();
    notesPanel->setVisible(notesPanel->anyShown());
    showLinePanel(true);
    m_head->setMode(Mode::None);
    Edit21->setFocus();
}

// The line panel and the bottom buttons take each other's place, so the document's commands are
// out of reach while lines are typed.
void TForm_operation::showLinePanel(bool shown)
{
    linePanel->setVisible(shown);
    bottomPanel->setVisible(!shown);
    totals->setTyping(shown);
}

void TForm_operation::leaveLineEntry()
{
    linePanel->hide();
    bottomPanel->show();
    // Notes of the head stay visible while browsing; notes of a line go away with line entry.
    if (!m_type.notesInHead)
        notesPanel->hide();
    negativePanel->hide();
    Edit1->setFocus();
}

void TForm_operation::escape()
{
    m_head->setMode(Mode::None);
    openHeadFields(false);
    Edit1->clear();
    Edit17->clear();
    Edit2->clear();
    notesPanel->clearTexts();
    Edit1->setFocus();
}

// Empties the display first and then fills it from the database, so a number without a document
// leaves no values of the previous one. Called after most changes, and therefore the place where
// flag, button text and fields are brought into line.
void TForm_operation::namayesh()
{
    const QSqlDatabase db = InventoryWindows::db();
    const StockDocuments::DocKey k = key();
    Edit2->clear();
    Label22->clear();
    for (size_t i = 0; i < 6; ++i) {
        // Line notes are not touched here, since they are not part of the head.
        if (m_type.notesInHead)
            notes[i]->clear();
        sh[i]->clear();
    }
    for (QLineEdit *e : {Edit10, Edit7, Edit8, Edit9})
        e->clear();
    flag->clear();
    // Without a document number the grid is empty but already has the
    // document's columns and their captions.
    const bool none = Edit1->text().trimmed().isEmpty();
    const StockDocuments::Head h = none ? StockDocuments::Head{} : StockDocuments::readHead(db, k);
    linesGrid->open(db, k, none);
    if (h.found) {
        Edit2->setText(h.counterparty);
        if (m_type.notesInHead)
            notesPanel->showStored(db, k.year, m_type, h.notes);
        // A sale type that is not in the list gives -1, which leaves the box without a selection.
        ComboBox2->setCurrentIndex(ComboBox2->findText(h.saleType));
        Edit7->setText(Money::fromRaw(h.otherCosts).toGroupedString());
        Edit8->setText(Money::fromRaw(h.discount).toGroupedString());
        Edit17->setText(h.date);
        showTotals();
    } else {
        Edit17->clear();
    }
    // An absent flag counts as 0. Only state 2 turns the button into a recall; the other states
    // offer confirmation.
    const int state = h.flag.isValid() ? h.flag.toInt() : 0;
    flag->setText(h.found ? StockDocuments::stateText(h.flag) : QString());
    BitBtn10->setText(state == 2 ? Recall : StateConfirmed);
    BitBtn10->setProperty("Hint", state == 2 ? QStringLiteral("2") : QStringLiteral("1"));

    linesGrid->showColumns(m_type);
    // Text set by code does not fire editingFinished, so the name for the new code has to be asked
    // for explicitly.
    partyField->lookUp();
}

// The sum comes from the database and not from the grid's rows, so callers must use it after their
// change is stored.
void TForm_operation::showTotals() { totals->showSum(StockDocuments::documentSum(InventoryWindows::db(), key())); }

// Deletes the shown document under three conditions, checked before the question is asked: the
// right, being the last number, and having no lines.
void TForm_operation::BitBtn5Click()
{
    namayesh();
    if (!allowed(BitBtn5))
        return;
    const QSqlDatabase db = InventoryWindows::db();
    const StockDocuments::DocKey k = key();
    // Only the last number may go, which keeps the numbering without gaps: with 12 as the last,
    // deleting 11 is refused.
    if (k.number != StockDocuments::lastNumber(db, k.year, k.warehouse, k.type))
        throw UserError(DeleteMiddle);
    if (StockDocuments::lineCount(db, k) > 0)
        throw UserError(DeleteWithLines);
    if (!AskYesNo(DeleteQuestion))
        return;
    const int last = StockDocuments::deleteDocument(db, k);
    // The positive number returned becomes the one on display; otherwise the field keeps the old
    // number.
    if (last > 0)
        Edit1->setText(QString::number(last));
    namayesh();
    Edit1->setFocus();
}

// Leaves the change of state to the hook and then reloads, so the flag and the button's text
// follow whatever the hook stored.
void TForm_operation::BitBtn10Click()
{
    // The button's text alternates between confirming and recalling, so the access check gets the
    // object name and one fixed caption.
    if (!allowed(BitBtn10->objectName(), ConfirmCaption))
        return;
    if (confirm)
        confirm();
    namayesh();
    Edit1->setFocus();
}

void TForm_operation::showItem() { linePanel->showItem(InventoryWindows::db(), GetFiscalYear(), warehouse()); }

void TForm_operation::clearLineFields()
{
    linePanel->clear();
    if (!m_type.notesInHead)
        notesPanel->clearTexts();
}

// Collects the line from the panel, with date and counterparty from the head, and saves it. The
// amount in Edit5 is not among the values passed on.
void TForm_operation::BitBtn1Click()
{
    StockLines::LineInput in;
    in.key = key();
    in.date = Edit17->text().trimmed();
    in.itemCode = Edit21->text();
    in.quantity = Edit22->text();
    in.price = Edit23->text();
    in.discount = Edit3->text();
    in.tax = Edit4->text();
    in.otherCosts = Edit6->text();
    in.lineDetail = Edit24->text();
    in.counterparty = Edit2->text();
    in.reference = Edit25->text();
    in.note = Edit26->text();
    in.notes = notesPanel->texts();
    in.user = GetUserCode();
    StockLines::Saved saved;
    const bool done = runAction([&] {
        // The first attempt is made with false. If it is declined with a question and the user
        // agrees, the same input is sent again with true.
        saved = StockLines::saveLine(InventoryWindows::db(), m_type, in, false);
        if (saved.outcome == StockLines::Outcome::Declined && !saved.question.isEmpty() && AskYesNo(saved.question))
            saved = StockLines::saveLine(InventoryWindows::db(), m_type, in, true);
    });
    // Any other outcome keeps the typed values, so the user can correct them and save again.
    if (done && saved.outcome == StockLines::Outcome::Saved)
        clearLineFields();
    if (done && saved.outcome == StockLines::Outcome::NegativeStock && AskYesNo(NegativeStockQuestion))
        showNegativeStock();
    t_inout->refresh();
    AutoSizeGridColumns(DBGrid1);
    showTotals();
    // The item field gets the focus for the next line, unless the negative-stock list is open and
    // needs it.
    if (!negativePanel->isVisible())
        Edit21->setFocus();
}

// Without a current row nothing happens. Both the check and the question come before the delete.
void TForm_operation::BitBtn2Click()
{
    const int row = linesGrid->currentRow();
    if (row < 0)
        return;
    const QSqlDatabase db = InventoryWindows::db();
    // Refuses a delete that would leave a document without lines in the middle of the numbering.
    if (StockLines::deleteLeavesEmptyMiddle(db, key()))
        throw UserError(MiddleWithoutLines);
    if (!AskYesNo(DeleteLineQuestion))
        return;
    // The line is identified by its radif, not by its position in the grid.
    const int radif = linesGrid->radif(row);
    if (StockLines::deleteLine(db, m_type, key(), radif, GetUserCode()) == StockLines::Deleted::NegativeStock &&
        AskYesNo(NegativeStockQuestion))
        showNegativeStock();
    t_inout->refresh();
    AutoSizeGridColumns(DBGrid1);
    showTotals();
}

void TForm_operation::showNegativeStock()
{
    negativePanel->showFor(InventoryWindows::db(), warehouse(), GetUserCode().toLongLong());
}

// The argument indexes the array below directly, so it must be 0 to 3, in the order of N1 to N4: 2
// selects all lines.
void TForm_operation::mark(int which)
{
    const int row = Kit::ListRow(DBGrid1);
    // Without a valid row the line number passed is 0.
    const int radif = row >= 0 && row < t_inout->rowCount() ? linesGrid->radif(row) : 0;
    const StockLines::Mark marks[] = {StockLines::Mark::Select, StockLines::Mark::Deselect, StockLines::Mark::SelectAll,
                                      StockLines::Mark::DeselectAll};
    StockLines::setMark(InventoryWindows::db(), key(), marks[which], radif);
    t_inout->refresh();
    // The row was noted before the refresh so that the list can return to it afterwards.
    if (row >= 0)
        Kit::MoveListTo(DBGrid1, row);
}

void TForm_operation::BitBtn9Click()
{
    if (!allowed(BitBtn9))
        return;
    PrintStockDocument(this);
}

// The receipt and payment windows open as the main window's toolbar buttons
// of the same names open them: with the rights of their menu items.
void TForm_operation::openTreasuryWindow(TreasuryToolbar::Window which)
{
    TreasuryToolbar *toolbar = TreasuryToolbar::find();
    // A missing toolbar and a refused right end in the same message.
    if (!toolbar || !toolbar->openTreasuryWindow(which))
        ShowMessage(AccessRefusedMessage());
}

void TForm_operation::BitBtn7Click()
{
    if (!allowed(BitBtn7))
        return;
    exportGrid(DBGrid1, ControlText::ExcelDatePrefix + GetToday());
}
