/*
 * Shows, edits, posts and prints one invoice at a time, chosen by the number in Edit1. Most
 * actions follow one path: shownNumber() turns that text into a number, a call into Invoices or
 * InvoicePosting does the work inside runAction(), and namayesh() or sum() brings the window back
 * in line with the database. Creating or editing unlocks the head, Enter in Edit4 runs saveHead(),
 * and a successful save opens the line panel until leaveLines() closes it. The grid, its model and
 * the delete and mark actions share the one dataset m_lines, so it must be refreshed after its
 * rows change. Whether the head is open is held partly in the mode of m_head and partly in the
 * widgets' locks, and the two are changed together.
 */
#include "Unit_Factor.h"

#include "Figures.h"
#include "QueryExec.h"
#include "Session.h"
#include "Settings.h"
#include "db/Database.h"
#include "windows/helpers/GridHelpers.h"
#include "windows/helpers/TextFields.h"
#include "helpers/TextHelpers.h"
#include "invoices/InvoiceNotes.h"
#include "invoices/InvoicePosting.h"
#include "invoices/InvoiceTexts.h"
#include "invoices/Invoices.h"
#include "BillingLookups.h"
#include "BillingTexts.h"
#include "ui/MessageService.h"
#include "windows/BillingWindows.h"
#include "windows/invoices/InvoiceLinePanel.h"
#include "windows/invoices/InvoiceLinesModel.h"
#include "windows/invoices/InvoiceTotalsPanel.h"
#include "windows/accounts/DetailCodeField.h"
#include "windows/inquiry/Unit_hesab_moein_for_tafsily.h"
#include "windows/kit/Controls.h"
#include "windows/kit/FieldRows.h"
#include "windows/kit/DocumentHead.h"
#include "windows/kit/PopupPanel.h"
#include "windows/report/RunReport.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

using namespace InvoiceText;

namespace {

// A null QVariant of a numeric type converts to "0", so null is tested first: an invoice without a
// buyer shows an empty field, not account 0.
QString textOf(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }

} // namespace

// Builds the window from top to bottom and connects it. The order matters at the end: endEdit()
// touches the head fields and buttons, so it can run only after all of them exist.
TFormFactor::TFormFactor(QWidget *parent) : KitWindow(QStringLiteral("FormFactor"), Caption, parent)
{
    auto *layout = new QVBoxLayout(this);
    QLabel *title = Kit::Title(this, QStringLiteral("Label1"), Title);
    layout->addWidget(title);

    // The head.
    auto *head = new QGridLayout;
    // The order of these rows is tied to the pointer array below. The third row, for instance,
    // becomes fields[2], which is Edit3; moving a row here without moving its pointer would put
    // one field's data into another.
    const Kit::FieldRows rows =
        Kit::MakeFieldRows(this,
                           {{QStringLiteral("شماره فاکتور"), QStringLiteral("Edit1"), FieldKind::Number, 9},
                            {QStringLiteral("تاریخ"), QStringLiteral("Edit2"), FieldKind::Date, 10},
                            {QStringLiteral("تفصیل خریدار"), QStringLiteral("Edit3"), FieldKind::Text, 0},
                            {QStringLiteral("نام"), QStringLiteral("Edit18"), FieldKind::Text, 50},
                            {QStringLiteral("نام خانوادگی"), QStringLiteral("Edit19"), FieldKind::Text, 50},
                            {QStringLiteral("کد اقتصادی"), QStringLiteral("Edit14"), FieldKind::Text, 50},
                            {QStringLiteral("تلفن"), QStringLiteral("Edit15"), FieldKind::Text, 50},
                            {QStringLiteral("موبایل"), QStringLiteral("Edit17"), FieldKind::Text, 50},
                            {QStringLiteral("آدرس"), QStringLiteral("Edit16"), FieldKind::Text, 200},
                            {QStringLiteral("راننده"), QStringLiteral("Edit21"), FieldKind::Text, 100},
                            {QStringLiteral("نوع خودرو"), QStringLiteral("Edit22"), FieldKind::Text, 100},
                            {QStringLiteral("شماره پلاک"), QStringLiteral("Edit23"), FieldKind::Text, 50},
                            {QStringLiteral("توضیحات"), QStringLiteral("Edit4"), FieldKind::Text, 200},
                            {QStringLiteral("شماره سند مالی"), QStringLiteral("Edit20"), FieldKind::Number, 9}},
                           4, head);
    QLineEdit **const fields[] = {&Edit1,  &Edit2,  &Edit3,  &Edit18, &Edit19, &Edit14, &Edit15,
                                  &Edit17, &Edit16, &Edit21, &Edit22, &Edit23, &Edit4,  &Edit20};
    // The loop counts the rows, not the pointers, so a row added above without a matching pointer
    // would run past the end of the array.
    for (int i = 0; i < rows.fields.size(); ++i)
        *fields[i] = rows[i];
    // The voucher number is shown, not typed. F2 opens it for typing a link, and the event filter
    // closes it again when the field next gains focus.
    Edit20->setReadOnly(true);
    const int r = head->rowCount();
    ComboBox1 = Kit::Named(new QComboBox(this), QStringLiteral("ComboBox1"), QStringLiteral("نوع فروش"));
    head->addWidget(Kit::Label(this, QStringLiteral("Label13"), QStringLiteral("نوع فروش")), r, 0);
    head->addWidget(ComboBox1, r, 1);
    LabelBuyerName = Kit::Label(this, QStringLiteral("Label41"));
    head->addWidget(LabelBuyerName, r, 2, 1, 2);
    head->addWidget(Kit::Label(this, QStringLiteral("Label5"), QStringLiteral("وضعیت سند:")), r, 4);
    Label6 = Kit::Label(this, QStringLiteral("Label6"));
    head->addWidget(Label6, r, 5);
    Label21 = Kit::Label(this, QStringLiteral("Label21"));
    Label21->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold"));
    head->addWidget(Label21, r, 6);
    layout->addLayout(head);
    // The database, year and number are handed over as functions, so they are read when needed and
    // follow a year switch or a new number in Edit1 without rebuilding the head.
    m_head =
        new Kit::DocumentHead(this,
                              {.number = Edit1,
                               .db = [] { return BillingWindows::db(); },
                               .kind = &Invoices::InvoiceKind,
                               .year = [] { return GetFiscalYear().toInt(); },
                               .show = [this] { namayesh(Edit1->text()); },
                               .shown = [this]() -> std::optional<qint64> { return shownNumber(); },
                               .keys =
                                   [this](QKeyEvent *k) {
                                       // A disabled ComboBox1 means that the head is locked; Enter
                                       // is then not taken here, and returning false reports the
                                       // key as unhandled.
                                       if (!Kit::IsEnter(k) || !ComboBox1->isEnabled())
                                           return false;
                                       ComboBox1->setFocus();
                                       return true;
                                   },
                               .modeLabel = Label21,
                               .modeTexts = {.create = ModeNew, .edit = ModeEdit, .search = ModeSearch},
                               .actions = {{QStringLiteral("BitBtn3"), BtnCreate, Qt::Key_Insert, [this] { create(); }},
                                           {QStringLiteral("BitBtn4"), BtnEdit, Qt::Key_F2, [this] { edit(); }},
                                           {QStringLiteral("BitBtn5"), BtnSearch, Qt::Key_F3, [this] { search(); }}}});
    // The buttons are fetched by the names given in the action list above, so a name changed there
    // must be changed here too.
    BitBtn3 = m_head->button(QStringLiteral("BitBtn3"));
    BitBtn4 = m_head->button(QStringLiteral("BitBtn4"));
    BitBtn5 = m_head->button(QStringLiteral("BitBtn5"));
    m_actions = Kit::ActionTable(this, {{QStringLiteral("BitBtn6"), BtnPrint, 0, [this] { print(); }}});
    BitBtn6 = m_actions[0];
    layout->addLayout(Kit::ButtonRow({BitBtn3, BitBtn4, BitBtn5}, {BitBtn6}));

    // The line panel.
    m_panel = new InvoiceLinePanel(
        this, [this] { saveLine(); }, [this] { deleteLine(); });
    // This is asked at the time of use, so the answer follows the buyer field as it stands; a
    // buyer of blanks counts as none.
    m_panel->searchesItems = [this] { return !Edit3->text().trimmed().isEmpty(); };
    connect(m_panel, &InvoiceLinePanel::left, this, &TFormFactor::leaveLines);
    // From here on the window's members point to the panel's own widgets. They are second names
    // for the same objects, so a change through either is seen by both.
    Panel3 = m_panel;
    ComboBox2 = m_panel->ComboBox2;
    Label8 = m_panel->Label8;
    Label25 = m_panel->Label25;
    Edit5 = m_panel->Edit5;
    Edit6 = m_panel->Edit6;
    Edit7 = m_panel->Edit7;
    Edit8 = m_panel->Edit8;
    Edit9 = m_panel->Edit9;
    Edit10 = m_panel->Edit10;
    Edit11 = m_panel->Edit11;
    Edit12 = m_panel->Edit12;
    Edit13 = m_panel->Edit13;
    L = m_panel->L;
    sh = m_panel->sh;
    E = m_panel->E;
    BitBtn1 = m_panel->BitBtn1;
    BitBtn2 = m_panel->BitBtn2;
    layout->addWidget(Panel3);

    // The lines grid.
    DBGrid1 = Kit::ListGrid(this, QStringLiteral("DBGrid1"));
    // The model keeps working on the window's m_lines rather than on rows of its own, so
    // refreshing or reopening that dataset is what changes the grid.
    m_model = new InvoiceLinesModel(&m_lines, this);
    // After an edit in the grid the rows are read again before the sums, so that both show what
    // was stored.
    m_model->changed = [this] {
        runAction([this] { m_lines.refresh(); });
        sum();
    };
    DBGrid1->setModel(m_model);
    connect(m_model, &QAbstractItemModel::modelReset, this, &TFormFactor::fitColumns);
    DBGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    DrawAmountColumns(DBGrid1, QStringLiteral("fi,price,takfif,tax,totalprice,TotalPrice,"));
    layout->addWidget(DBGrid1, 1);
    T220Menu = Kit::Named(new QMenu(this), QStringLiteral("PopupMenu1"));
    // The first flag of setMarks() is the mark to set, the second whether it goes to all lines or
    // to the current one.
    T220Menu->addAction(MarkOne, this, [this] { setMarks(true, false); });
    T220Menu->addAction(UnmarkOne, this, [this] { setMarks(false, false); });
    T220Menu->addAction(MarkAll, this, [this] { setMarks(true, true); });
    T220Menu->addAction(UnmarkAll, this, [this] { setMarks(false, true); });
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position arrives in the coordinates of the grid's viewport, not of the grid with its
    // headers, so it has to be mapped from the viewport.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { T220Menu->popup(DBGrid1->viewport()->mapToGlobal(p)); });

    // Totals and other costs.
    m_totals = new InvoiceTotalsPanel(this);
    Label34 = m_totals->Label34;
    Label35 = m_totals->Label35;
    Label36 = m_totals->Label36;
    Label37 = m_totals->Label37;
    Label40 = m_totals->Label40;
    Edit24 = m_totals->Edit24;
    Edit25 = m_totals->Edit25;
    Edit26 = m_totals->Edit26;
    Edit27 = m_totals->Edit27;
    layout->addWidget(m_totals);

    // The buyer: the persons groups; Insert browses the picker.
    const QStringList persons = Settings::current().textList(QStringLiteral("hagighi")) +
        Settings::current().textList(QStringLiteral("personal"));
    // Two settings lists are joined into one source, so a buyer may come from either group of
    // accounts.
    m_buyer = new DetailCodeField(Edit3, LabelBuyerName, DetailLookup::Source::details(persons));
    m_buyer->setParent(this);
    m_buyer->setPickerTag(QStringLiteral("main"));
    connect(Edit3, &QLineEdit::editingFinished, this, [this] { runAction([this] { lookUpBuyer(); }); });
    // Edit1 loses focus in other modes too, so anything but a search returns at once. The mode is
    // reset before the look-up: if focus moves during it, as when a message opens, a second
    // editingFinished finds no search to repeat.
    connect(Edit1, &QLineEdit::editingFinished, this, [this] {
        if (m_head->mode() != Kit::DocumentHead::Mode::Search)
            return;
        m_head->setMode(Kit::DocumentHead::Mode::None);
        Edit1->setReadOnly(true);
        runAction([this] {
            if (Edit1->text().trimmed().isEmpty())
                return;
            // The head is checked before anything is shown, so a number that does not exist gives
            // a message and leaves the other fields as they were.
            const auto n = shownNumber();
            if (!n || !Invoices::head(BillingWindows::db(), GetFiscalYear(), *n))
                throw UserError(InvoiceMissing);
            namayesh(Edit1->text());
        });
    });
    // Escape works in two steps. In new, edit or search mode the first press ends the mode and
    // locks the head; with no mode active it closes the window.
    Kit::OnEscape({Edit1, Edit24, Edit25, Edit26}, [this] {
        BitBtn3->show();
        BitBtn4->show();
        BitBtn6->show();
        if (m_head->mode() != Kit::DocumentHead::Mode::None) {
            m_head->setMode(Kit::DocumentHead::Mode::None);
            endEdit();
        } else {
            close();
        }
    });
    Kit::EnterOrder(
        {ComboBox1, Edit2, Edit3, Edit18, Edit19, Edit14, Edit15, Edit17, Edit16, Edit21, Edit22, Edit23, Edit4});
    // Edit4 is the last field in the Enter order above, so Enter there ends the head and saves it.
    Kit::OnEnter({Edit4}, [this] { runAction([this] { saveHead(); }); });
    Kit::EnterOrder({Edit24, Edit25, Edit26, BitBtn6});
    // The lines grid belongs to the line panel's keys.
    Kit::OnEscape({DBGrid1}, [this] { leaveLines(); });
    // Returning true consumes Insert after the message, so the grid does not get the key as well.
    Kit::OnKey(DBGrid1, [](QKeyEvent *k) {
        if (k->key() != Qt::Key_Insert)
            return false;
        ShowMessage(ItemsInRegister);
        return true;
    });
    // The manual voucher link.
    Kit::OnKey(Edit20, [this](QKeyEvent *k) {
        // A refused F2 is still consumed. When it is allowed, the invoice is reloaded first, so
        // typing starts from the voucher the invoice has now, and the flag is set last to let
        // Enter run linkVoucher().
        if (k->key() == Qt::Key_F2) {
            if (!allowed(QStringLiteral("Edit20"), QStringLiteral("شماره سند مالی")))
                return true;
            Edit20->setReadOnly(false);
            runAction([this] { namayesh(Edit1->text()); });
            m_voucherTyped = true;
            return true;
        }
        if (Kit::IsEnter(k) && m_voucherTyped) {
            linkVoucher();
            return true;
        }
        return false;
    });
    // A double click on the buyer opens the subsidiary accounts of the
    // buyer's detail account.
    Edit3->installEventFilter(this);
    // Watched for focus: coming back to the field cancels an earlier F2, so a link has to be typed
    // and confirmed in one visit.
    Edit20->installEventFilter(this);

    endEdit();
    resize(1100, 760);
}

// Members such as m_lines are destroyed before the QWidget base deletes the child widgets, so the
// fields outlive the dataset for a moment. Blocking their signals keeps the editingFinished
// handlers from running in that gap.
TFormFactor::~TFormFactor()
{
    // The focused field's last focus-out comes while the children go, after
    // the lines: a search or look-up then would read what is gone.
    for (QLineEdit *e : findChildren<QLineEdit *>())
        e->blockSignals(true);
}

// With 1 the next activation loads the last invoice; activated() then sets 2, and later
// activations leave the shown invoice alone.
void TFormFactor::aval(int value) { m_avalinbar = value; }

QString TFormFactor::mode() const { return Label21->text(); }

namespace {

/// A number or code in a box; nullopt for blank text or no whole number.
std::optional<qint64> typedWhole(const QString &text)
{
    return Figures::tryWhole(text, QString(), Figures::Sign::NonNegative, nullptr);
}

} // namespace

std::optional<int> TFormFactor::shownNumber() const
{
    const auto n = typedWhole(Edit1->text());
    // The invoice calls take an int, so larger numbers are refused instead of being cut:
    // 2147483647 passes, while 2147483648 gives nullopt and is treated like a blank number.
    if (!n || *n > 2147483647)
        return std::nullopt;
    return static_cast<int>(*n);
}

void TFormFactor::fillBoxes()
{
    runAction([this] {
        const QSqlDatabase db = BillingWindows::db();
        m_panel->setSources(Invoices::lineSources(db));
        ComboBox1->clear();
        for (const Invoices::SaleType &t : Invoices::saleTypes(db))
            ComboBox1->addItem(t.name, t.code);
        // The index is -1, no choice, when there are no sale types.
        ComboBox1->setCurrentIndex(ComboBox1->count() > 0 ? 0 : -1);
    });
    // Called outside the action, so the panel is matched to its box even if reading the lists
    // failed.
    m_panel->sourceChanged(ComboBox2->currentIndex());
}

void TFormFactor::endEdit() { lockHead(true); }

void TFormFactor::startEdit() { lockHead(false); }

// Edit1 is made read-only rather than disabled, because a disabled field could not hold the focus
// or receive the keys used to browse. The create, edit and print buttons are visible just while
// the head is locked, so none of them can be clicked in the middle of an edit.
void TFormFactor::lockHead(bool locked)
{
    Edit1->setReadOnly(locked);
    for (QWidget *w : QList<QWidget *>{Edit2, Edit3, Edit4, Edit14, Edit15, Edit16, Edit17, Edit18, Edit19, Edit21,
                                       Edit22, Edit23, ComboBox1})
        w->setEnabled(!locked);
    for (QWidget *w : {BitBtn3, BitBtn4, BitBtn6})
        w->setVisible(locked);
}

bool TFormFactor::event(QEvent *event)
{
    // A message box or a picker opened over the window gives the focus back
    // when it closes: that is no new activation of the window.
    if (event->type() == QEvent::WindowDeactivate)
        m_modalAbove = QApplication::activeModalWidget() != nullptr && QApplication::activeModalWidget() != this;
    return KitWindow::event(event);
}

bool TFormFactor::eventFilter(QObject *watched, QEvent *event)
{
    // The double click is consumed even when the text is no whole number, so the line edit does
    // not select a word in either case.
    if (watched == Edit3 && event->type() == QEvent::MouseButtonDblClick) {
        if (const auto code = typedWhole(Edit3->text()))
            ShowDetailAccountMoeins(QString::number(*code), Edit18->text() + QLatin1Char(' ') + Edit19->text());
        return true;
    }
    if (watched == Edit20 && event->type() == QEvent::FocusIn) {
        m_voucherTyped = false;
        Edit20->setReadOnly(true);
    }
    return KitWindow::eventFilter(watched, event);
}

void TFormFactor::activated()
{
    // Without this return, closing a question or a picker would hide the line panel while lines
    // are still being entered. The flag is used up by one activation.
    if (m_modalAbove) {
        m_modalAbove = false;
        return;
    }
    m_model->editable = false;
    Panel3->hide();
    if (m_avalinbar != 1)
        return;
    // Set before the loading, so a load that fails is not tried again at each later activation.
    m_avalinbar = 2;
    m_head->setMode(Kit::DocumentHead::Mode::None);
    endEdit();
    runAction([this] {
        const auto last = DocumentBrowse::last(
            BillingWindows::db(), DocumentKinds::browseTarget(Invoices::InvoiceKind, GetFiscalYear().toInt()));
        // A year without invoices leaves the text of Edit1 unchanged, and namayesh() then works
        // with whatever it holds.
        if (last)
            Edit1->setText(QString::number(*last));
        namayesh(Edit1->text());
        // namayesh() has already laid out the note columns from the old m_notes. Loading the
        // year's settings afterwards lays them out again with the right labels.
        setNotes();
    });
    Edit1->setFocus();
}

// The panel and the grid get the same settings in one step, so a note has the same label where it
// is typed and where it is listed.
void TFormFactor::setNotes()
{
    m_notes = InvoiceNotes::load(BillingWindows::db(), GetFiscalYear());
    m_panel->setNotes(m_notes);
    showNoteColumns();
}

void TFormFactor::showColumns()
{
    ShowDeclaredColumns(DBGrid1);
    showNoteColumns();
}

void TFormFactor::showNoteColumns()
{
    for (int i = 0; i < 6; ++i) {
        // Array index 0 belongs to columns note1 and snote1. The second column shows a name and is
        // visible just for notes of kind Detail: a used third note of another kind shows note3 and
        // hides snote3.
        const QString note = QStringLiteral("note%1").arg(i + 1), name = QStringLiteral("snote%1").arg(i + 1);
        const InvoiceNotes::Column &c = m_notes[size_t(i)];
        SetColumnVisible(DBGrid1, note, c.used());
        SetColumnVisible(DBGrid1, name, c.used() && c.kindOf() == InvoiceNotes::Kind::Detail);
        if (!c.used())
            continue;
        SetColumnTitle(DBGrid1, note, c.label.trimmed());
        SetColumnTitle(DBGrid1, name, NoteNameTitle(c.label.trimmed()));
    }
}

// The argument decides just whether anything happens; the invoice itself is looked up by the
// number in Edit1. Callers must therefore write the number there first, as create() does.
void TFormFactor::namayesh(const QString &number)
{
    if (number.trimmed().isEmpty())
        return;
    const QSqlDatabase db = BillingWindows::db();
    const QString year = GetFiscalYear();
    const auto n = shownNumber();
    const auto h = n ? Invoices::head(db, year, *n) : std::nullopt;
    // This is also the normal path for a new invoice: its number has no head yet, so the fields
    // are emptied and the state reads as issued.
    if (!h) {
        for (QLineEdit *e :
             {Edit2, Edit3, Edit18, Edit19, Edit15, Edit17, Edit16, Edit14, Edit4, Edit21, Edit22, Edit23})
            e->clear();
        ComboBox1->setCurrentIndex(ComboBox1->count() > 0 ? 0 : -1);
        Invoices::openLines(m_lines, db, year, std::nullopt);
        showColumns();
        Edit20->clear();
        Label6->setText(BillingText::RecordedStateLabel(Vouchers::RecordedState::Issued));
        sum();
        return;
    }
    // Setting the text by code does not emit editingFinished, so lookUpBuyer() does not run and
    // the names and addresses stay as recorded on the invoice, even if the person's own data has
    // changed.
    Edit2->setText(h->date);
    Edit3->setText(textOf(h->buyer));
    Edit18->setText(h->firstName);
    Edit19->setText(h->lastName);
    Edit15->setText(h->tel);
    Edit17->setText(h->mobile);
    Edit16->setText(h->address);
    Edit14->setText(h->naCode);
    Edit4->setText(h->note);
    Edit21->setText(h->driver);
    Edit22->setText(h->carType);
    Edit23->setText(h->carNo);
    // The voucher and its state as they are where the invoice's lines are,
    // not as a recorded number a renumbering may have moved.
    const Vouchers::Placement at = Invoices::voucherPlacement(db, year, h->number);
    Edit20->setText(at.voucher ? QString::number(*at.voucher) : QString());
    m_totals->showOther(*h);
    m_buyer->lookUp();
    // The buttons and the other cost are opened first and showState() may close them again. It has
    // no branch that reopens them, so without these lines they would stay shut after a confirmed
    // invoice was shown.
    BitBtn4->show();
    BitBtn6->show();
    m_totals->setOtherEditable(true);
    showState(at.state);
    const int type = ComboBox1->findData(h->saleType);
    if (type >= 0)
        ComboBox1->setCurrentIndex(type);
    // The order counts: the lines are opened, then the columns are shown or hidden, and then the
    // visible ones are measured. The sums come last, after showOther() has set the other cost.
    Invoices::openLines(m_lines, db, year, h->number);
    showColumns();
    fitColumns();
    sum();
}

void TFormFactor::fitColumns()
{
    // Every title whole (the long total's too), the figures and codes as
    // wide as they are; the description keeps a fixed share.
    const int description = m_lines.fieldIndex(QStringLiteral("sharh"));
    for (int c : VisibleGridColumns(DBGrid1))
        if (c != description)
            DBGrid1->resizeColumnToContents(c);
    // The index is negative when the dataset has no sharh field, and there is then no column to
    // size.
    if (description >= 0)
        DBGrid1->setColumnWidth(description, 200);
}

void TFormFactor::showState(Vouchers::RecordedState state)
{
    Label6->setText(BillingText::RecordedStateLabel(state));
    // The comparison relies on the order of the enum: Confirmed and every state after it close
    // editing, printing and the other cost.
    if (state >= Vouchers::RecordedState::Confirmed) {
        BitBtn4->hide();
        BitBtn6->hide();
        m_totals->setOtherEditable(false);
    }
}

// The date is set after namayesh(), which clears it for a number without a head. Unlocking comes
// after that, so the buttons end up hidden.
void TFormFactor::create()
{
    m_head->setMode(Kit::DocumentHead::Mode::New);
    Edit1->setText(QString::number(Invoices::nextNumber(BillingWindows::db(), GetFiscalYear())));
    namayesh(Edit1->text());
    Edit2->setText(GetToday());
    startEdit();
    Edit1->setFocus();
}

// The invoice is reloaded first, so the check below judges its present state and not the one from
// when it was opened.
void TFormFactor::edit()
{
    namayesh(Edit1->text());
    const auto n = shownNumber();
    if (!n || !Invoices::head(BillingWindows::db(), GetFiscalYear(), *n))
        return;
    // namayesh() wrote this label with RecordedStateLabel(), so comparing against the same
    // function's texts tells the state. Anything else writing to Label6 would break the check.
    const QString state = Label6->text();
    if (state != BillingText::RecordedStateLabel(Vouchers::RecordedState::Issued) &&
        state != BillingText::RecordedStateLabel(Vouchers::RecordedState::Temporary))
        throw UserError(OnlyIssuedEditable);
    m_head->setMode(Kit::DocumentHead::Mode::Edit);
    startEdit();
    Edit1->setFocus();
}

// Just the number is opened here; the search itself runs when Edit1 finishes editing while this
// mode is on.
void TFormFactor::search()
{
    m_head->setMode(Kit::DocumentHead::Mode::Search);
    Edit1->setReadOnly(false);
    Edit1->setFocus();
}

void TFormFactor::lookUpBuyer()
{
    const QString code = Edit3->text().trimmed();
    // A disabled field means a locked head. Returning here keeps a look-up from overwriting the
    // recorded buyer details of an invoice that is merely shown.
    if (code.isEmpty() || !Edit3->isEnabled())
        return;
    const auto buyer = Invoices::lookUpBuyer(BillingWindows::db(), GetFiscalYear(), code);
    if (!buyer)
        return; // words: the look-up grid opened under the field
    const QList<QPair<QLineEdit *, QString>> fields = {{Edit18, buyer->firstName}, {Edit19, buyer->lastName},
                                                       {Edit14, buyer->naCode},    {Edit15, buyer->tel},
                                                       {Edit17, buyer->mobile},    {Edit16, buyer->address}};
    // All six fields are replaced or emptied together, so details of a former buyer are not mixed
    // with the new code.
    for (const auto &f : fields)
        if (buyer->personFound)
            f.first->setText(f.second);
        else
            f.first->clear();
    if (buyer->personFound)
        return;
    // Two cases are told apart: the code has no detail account at all, or the account exists but
    // has no person's data behind it.
    if (!buyer->detailName)
        ShowMessage(DetailMissing);
    else
        ShowMessage(DetailWithoutPerson(*buyer->detailName));
}

void TFormFactor::saveHead()
{
    Edit5->setToolTip(QString());
    Invoices::HeadInput in;
    const Kit::DocumentHead::Mode m = m_head->mode();
    if (m != Kit::DocumentHead::Mode::New && m != Kit::DocumentHead::Mode::Edit)
        return;
    in.isNew = m == Kit::DocumentHead::Mode::New;
    in.number = Edit1->text();
    in.date = Edit2->text();
    in.buyer = Edit3->text();
    in.firstName = Edit18->text();
    in.lastName = Edit19->text();
    in.naCode = Edit14->text();
    in.tel = Edit15->text();
    in.mobile = Edit17->text();
    in.address = Edit16->text();
    in.saleTypeText = ComboBox1->currentText();
    in.driver = Edit21->text();
    in.carType = Edit22->text();
    in.carNo = Edit23->text();
    in.note = Edit4->text();
    // Declared outside the action because its buyer is needed afterwards, even when the second
    // call below fails: the result of the first call is then still here.
    Invoices::HeadSaved saved;
    const bool ok = runAction([&] {
        const Invoices::YearRange range{Session().fiscalYearStart, Session().fiscalYearEnd};
        // The first call passes false and may come back with a question instead of a saved head. A
        // yes repeats the call with true; a no leaves the first result, whose saved flag decides
        // below.
        saved = Invoices::saveHead(BillingWindows::db(), GetFiscalYear(), range, in, false);
        if (!saved.question.isEmpty() && AskYesNo(saved.question)) {
            in.buyer = saved.buyer; // a buyer made by the first call is not made again
            saved = Invoices::saveHead(BillingWindows::db(), GetFiscalYear(), range, in, true);
        }
    });
    // The buyer field shows the code made or found, whatever followed.
    if (!saved.buyer.isEmpty() && saved.buyer != Edit3->text().trimmed()) {
        const QSignalBlocker b(Edit3);
        Edit3->setText(saved.buyer);
    }
    // After a failure or an unsaved result the head stays open in its mode, with the typed values
    // kept for correction.
    if (!ok || !saved.saved)
        return;
    // The number is taken from the result, not from what was typed, and must be in Edit1 before
    // namayesh() reads it.
    Edit1->setText(QString::number(saved.number));
    runAction([this] { namayesh(Edit1->text()); });
    showLinePanel();
}

void TFormFactor::showLinePanel()
{
    Panel3->show();
    m_model->editable = true;
    // endEdit() makes the three buttons visible, so they have to be hidden after it, not before.
    endEdit();
    BitBtn3->hide();
    BitBtn4->hide();
    BitBtn6->hide();
    ComboBox2->setCurrentIndex(0);
    // Choosing index 0 emits no signal when it is already chosen, so the panel is told directly
    // and starts from the first source each time.
    m_panel->sourceChanged(0);
    ComboBox2->setFocus();
}

// Locking the head again also brings back the buttons that showLinePanel() had hidden.
void TFormFactor::leaveLines()
{
    Panel3->hide();
    m_model->editable = false;
    endEdit();
    Edit1->setFocus();
    m_head->setMode(Kit::DocumentHead::Mode::None);
}

void TFormFactor::saveLine()
{
    if (const auto n = shownNumber()) {
        const Invoices::LineInput in = m_panel->input();
        // The typed line is cleared just after a successful save, so a refused one can be
        // corrected. The refresh is an action of its own: if it fails, the line still counts as
        // saved.
        if (runAction([&] { Invoices::saveLine(BillingWindows::db(), GetFiscalYear(), *n, in); })) {
            m_panel->clearLine();
            runAction([this] { m_lines.refresh(); });
        }
    }
    sum();
    Edit5->setToolTip(QString());
    ComboBox2->setFocus();
}

void TFormFactor::deleteLine()
{
    const auto n = shownNumber();
    const int row = Kit::ListRow(DBGrid1);
    if (!n)
        return;
    runAction([&] {
        // Without a current row the number passed is 0, and that is let through just when the grid
        // holds at most one line. With three lines and none chosen, the method returns without
        // asking.
        const int radif = row >= 0 ? m_lines.value(row, QStringLiteral("radif")).toInt() : 0;
        if (row < 0 && m_lines.rowCount() >= 2)
            return;
        Invoices::deleteLine(BillingWindows::db(), GetFiscalYear(), *n, radif, false); // its checks
        // If the first call throws, the question is not reached, and a no stops before the second
        // call, the one with true. The grid is refreshed just when that call reports success.
        if (AskYesNo(InvoiceText::AskDeleteLine) &&
            Invoices::deleteLine(BillingWindows::db(), GetFiscalYear(), *n, radif, true))
            m_lines.refresh();
    });
    sum();
}

void TFormFactor::setMarks(bool mark, bool all)
{
    const auto n = shownNumber();
    const int row = Kit::ListRow(DBGrid1);
    // Marking all lines needs no current row, but an invoice number is needed either way.
    if (!n || (!all && row < 0))
        return;
    runAction([&] {
        if (all)
            Invoices::setMarkAll(BillingWindows::db(), GetFiscalYear(), *n, mark);
        else
            Invoices::setMark(BillingWindows::db(), GetFiscalYear(), *n,
                              m_lines.value(row, QStringLiteral("radif")).toInt(), mark);
        m_lines.refresh();
    });
    // The refresh reads the rows again, so the cursor is put back on the row it was on.
    if (row >= 0)
        Kit::MoveListTo(DBGrid1, row);
}

void TFormFactor::sum()
{
    // Zeros are written first, so a blank number or a failed reading does not leave the sums of
    // another invoice. The grand total is worked out last, from the sums just shown.
    m_totals->showTotals(std::nullopt);
    if (const auto n = shownNumber())
        runAction([&] { m_totals->showTotals(Invoices::totals(BillingWindows::db(), GetFiscalYear(), *n)); });
    m_totals->grandTotal();
}

void TFormFactor::linkVoucher()
{
    const auto n = shownNumber();
    bool linked = false;
    runAction([&] {
        if (n) {
            Invoices::linkVoucher(BillingWindows::db(), GetFiscalYear(), *n, Edit20->text(), false); // its checks
            // The second call, with true, runs just after the checks have passed and the user has
            // agreed.
            linked = AskYesNo(InvoiceText::AskLinkVoucher) &&
                Invoices::linkVoucher(BillingWindows::db(), GetFiscalYear(), *n, Edit20->text(), true);
        }
    });
    m_voucherTyped = false;
    Edit20->setReadOnly(true);
    // Whatever the outcome, the field is reloaded with the voucher the invoice really has, so a
    // refused or declined number does not stay on screen.
    runAction([this] { namayesh(Edit1->text()); });
    Q_UNUSED(linked);
}

bool TFormFactor::print(const QString &pdfPath)
{
    const auto n = shownNumber();
    if (!n || !allowed(BitBtn6))
        return false;
    const QSqlDatabase db = BillingWindows::db();
    const QString year = GetFiscalYear();
    // The other cost is read before posting because the reload below rewrites its fields. Posting
    // and printing thus use the same values.
    const InvoicePosting::OtherCosts other = m_totals->other();
    if (!runAction([&] { InvoicePosting::post(db, year, GetUserCode(), *n, other); }))
        return false;
    // The reload shows the voucher and state left by the posting, and refreshes the text of Edit27
    // that is printed below.
    runAction([this] { namayesh(Edit1->text()); });
    DataSet head(QStringLiteral("p_listfactor")), lines(QStringLiteral("p_factor"));
    DataSet entegal(QStringLiteral("p_entegal"));
    bool ok = false;
    runAction([&] {
        InvoicePosting::printData(db, year, *n, head, lines);
        BillingLookups::handOverRow(entegal, db, GetUserCode().toLongLong());
        QVariantMap values = InvoicePosting::printValues(other, Edit27->text());
        values.insert(QStringLiteral("CompanyName"), Session().companyName);
        ok = RunReport(InvoicePosting::layout(), values,
                       {{QStringLiteral("p_listfactor"), &head},
                        {QStringLiteral("p_factor"), &lines},
                        {QStringLiteral("p_entegal"), &entegal}},
                       pdfPath.isEmpty() ? ReportOutput::preview() : ReportOutput::pdf(pdfPath), this);
    });
    // False can also mean that the invoice was posted but the report failed, since the posting is
    // over before the report is built.
    return ok;
}
