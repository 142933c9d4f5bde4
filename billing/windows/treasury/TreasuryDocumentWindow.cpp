/*
 * Drives one window for two kinds of treasury document, receipts and payments, with m_kind
 * choosing captions, extra fields, settings and print form. DocumentHead keeps the mode and calls
 * back into namayesh(), which loads the serial in Edit1 and fills the fields; BitBtn4Click()
 * gathers the fields into an Entry, saves it and shows the stored document again. Reading and
 * writing go through the Documents object from rules(). m_account holds the code behind the
 * account box and must change together with it, since it is what gets saved and what decides the
 * groups the party look-up offers.
 */
#include "TreasuryDocumentWindow.h"

#include "BillingTexts.h"
#include "Figures.h"
#include "../BillingWindows.h"
#include "DataSet.h"
#include "Session.h"
#include "Settings.h"
#include "treasury/TreasuryTexts.h"
#include "ui/MessageService.h"
#include "windows/accounts/DetailCodeField.h"
#include "windows/control/Unit_residegi_asnad.h"
#include "windows/inquiry/Unit_hesab_moein_for_tafsily.h"
#include "windows/kit/Controls.h"
#include "windows/kit/DocumentHead.h"
#include "windows/kit/FieldRows.h"
#include "windows/report/RunReport.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace Treasury;
using namespace TreasuryText;

namespace {

// An absent amount becomes an empty box, not 0, so "not given" and zero stay apart on screen.
QString amountText(const std::optional<Money> &m) { return m ? m->toGroupedString() : QString(); }
QString codeText(const std::optional<qint64> &c) { return c ? QString::number(*c) : QString(); }
/// A serial or code in a box; nullopt for blank text or no whole number.
std::optional<qint64> typedWhole(const QString &text)
{
    return Figures::tryWhole(text, QString(), Figures::Sign::NonNegative, nullptr);
}

} // namespace

TreasuryDocumentWindow::TreasuryDocumentWindow(Kind kind, const QString &instanceName, const QString &caption,
                                               QWidget *parent)
    : KitWindow(instanceName, caption, parent),
      m_kind(kind)
{
    const bool receipt = kind == Kind::Receipt;
    auto field = [this](const char *name, const QString &label, FieldKind fieldKind, int width = 0) {
        QLineEdit *e = Kit::Edit(this, QLatin1String(name), label);
        Kit::SetKind(e, fieldKind, width);
        return e;
    };
    Edit1 = field("Edit1", QStringLiteral("شماره"), FieldKind::Number, 12);
    Edit2 = field("Edit2", QStringLiteral("تاریخ"), FieldKind::Date);
    Edit3 = field("Edit3", QStringLiteral("شماره سند"), FieldKind::Number, 9);
    Edit4 =
        field("Edit4", receipt ? QStringLiteral("پرداخت کننده") : QStringLiteral("دریافت کننده"), FieldKind::Text, 100);
    Edit5 = field("Edit5", QStringLiteral("بابت"), FieldKind::Text, 200);
    Edit6 = field("Edit6", QStringLiteral("نقد"), FieldKind::Amount);
    Edit7 = field("Edit7", QStringLiteral("مبلغ"), FieldKind::Amount);
    Edit8 = field("Edit8", receipt ? QStringLiteral("شماره فیش") : QStringLiteral("شماره  چک"), FieldKind::Text, 50);
    Edit9 = field("Edit9", QStringLiteral("مبلغ"), FieldKind::Amount);
    Edit10 = field("Edit10", QStringLiteral("شماره  چک"), FieldKind::Text, 50);
    Edit11 = field("Edit11", QStringLiteral("سررسید"), FieldKind::Date);
    // "Edit12" is the note on a receipt but the staff code on a payment, so the rest of the code
    // uses noteEdit and staffEdit instead of numbers. noteEdit stays null for payments and must be
    // tested before use.
    if (receipt) {
        noteEdit = field("Edit12", QStringLiteral("توضیحات"), FieldKind::Text, 200);
        staffEdit = field("Edit13", QStringLiteral("تحویل گیرنده وجه نقد"), FieldKind::Text, 100);
    } else {
        staffEdit = field("Edit12", QStringLiteral("پرداخت کننده"), FieldKind::Text, 100);
    }
    // The serial is locked by default; search() opens it for typing and leaveMode() locks it
    // again.
    Edit1->setReadOnly(true);
    // The voucher number is output: namayesh() and a save write it, and the Entry being saved does
    // not carry it.
    Edit3->setReadOnly(true);
    auto box = [this](const char *name, const QString &label) {
        auto *b = Kit::Named(new QComboBox(this), QLatin1String(name), label);
        // An editable box can show a stored name that is no longer in its list, and NoInsert keeps
        // typed text from becoming a list item.
        b->setEditable(true);
        b->setInsertPolicy(QComboBox::NoInsert);
        b->setMinimumWidth(200);
        return b;
    };
    ComboBox1 = box("ComboBox1", receipt ? QStringLiteral("حساب بانکی") : QStringLiteral("از حساب بانکی"));
    if (!receipt)
        chequeBankBox = box("ComboBox2", QStringLiteral("از حساب بانکی"));
    // "ComboBox2" likewise changes role: the account on a receipt, the cheque's bank on a payment.
    // chequeBankBox exists for payments alone.
    accountBox = box(receipt ? "ComboBox2" : "ComboBox3", QStringLiteral("بابت حساب"));
    // These two labels are hidden carriers: Label2 is handed to DocumentHead for the mode text,
    // and the tool tip of Label18 keeps the allowed groups of the account.
    Label2 = Kit::Hidden<QLabel>(this, QStringLiteral("Label2"));
    Label18 = Kit::Hidden<QLabel>(this, QStringLiteral("Label18"));
    Label6 = Kit::Label(this, QStringLiteral("Label6"));
    Label17 = Kit::Label(this, QStringLiteral("Label17"));
    Label30 = Kit::Label(this, QStringLiteral("Label30"), QStringLiteral("0"));
    Label43 = Kit::Label(this, QStringLiteral("Label43"));
    for (QLabel *l : {Label6, Label17})
        l->setMinimumWidth(180);
    Label43->setMinimumWidth(70);
    for (QLineEdit *e : {Edit7, Edit8, Edit9, Edit10, Edit11})
        e->setMinimumWidth(130);
    Label30->setCursor(Qt::PointingHandCursor);
    Label30->setToolTip(QStringLiteral("مانده قبلی"));
    QFont bold = Label43->font();
    bold.setBold(true);
    Label43->setFont(bold);

    // The caption is read back from the accessible name, so the label given to field() serves both
    // uses.
    auto captionOf = [this](QLineEdit *e) { return new QLabel(e->accessibleName(), this); };
    auto *layout = new QVBoxLayout(this);
    auto *head = new QGridLayout;
    head->addWidget(captionOf(Edit1), 0, 0);
    head->addWidget(Edit1, 0, 1);
    head->addWidget(captionOf(Edit2), 0, 2);
    head->addWidget(Edit2, 0, 3);
    head->addWidget(captionOf(Edit3), 0, 4);
    head->addWidget(Edit3, 0, 5);
    head->addWidget(Label43, 0, 6);
    head->addWidget(new QLabel(accountBox->accessibleName(), this), 1, 0);
    head->addWidget(accountBox, 1, 1, 1, 3);
    head->addWidget(captionOf(Edit4), 2, 0);
    head->addWidget(Edit4, 2, 1);
    head->addWidget(Label6, 2, 2, 1, 2);
    head->addWidget(new QLabel(QStringLiteral("مانده قبلی"), this), 2, 4);
    head->addWidget(Label30, 2, 5, 1, 2);
    head->addWidget(captionOf(Edit5), 3, 0);
    head->addWidget(Edit5, 3, 1, 1, 6);
    head->addWidget(captionOf(Edit6), 4, 0);
    head->addWidget(Edit6, 4, 1);
    head->addWidget(captionOf(staffEdit), 4, 2);
    head->addWidget(staffEdit, 4, 3);
    head->addWidget(Label17, 4, 4, 1, 3);
    layout->addLayout(head);

    auto group = [this](const QString &title, const QList<QPair<QString, QWidget *>> &fields) {
        auto *g = new QGroupBox(title, this);
        auto *grid = new QGridLayout(g);
        // Two fields share a grid row, each taking a caption column and a field column: field 3
        // lands in row 1, with its caption in column 2 and its box in column 3.
        for (int i = 0; i < fields.size(); ++i) {
            grid->addWidget(new QLabel(fields.at(i).first, g), i / 2, (i % 2) * 2);
            grid->addWidget(fields.at(i).second, i / 2, (i % 2) * 2 + 1);
        }
        return g;
    };
    auto *groups = new QHBoxLayout;
    if (receipt) {
        groups->addWidget(group(QStringLiteral("واریز به حساب بانکی"),
                                {{QStringLiteral("مبلغ"), Edit7},
                                 {QStringLiteral("حساب بانکی"), ComboBox1},
                                 {QStringLiteral("شماره فیش"), Edit8}}));
        groups->addWidget(group(QStringLiteral("چک"),
                                {{QStringLiteral("مبلغ"), Edit9},
                                 {QStringLiteral("شماره چک"), Edit10},
                                 {QStringLiteral("سررسید"), Edit11}}));
    } else {
        groups->addWidget(group(QStringLiteral("چک روز"),
                                {{QStringLiteral("مبلغ"), Edit7},
                                 {QStringLiteral("از حساب بانکی"), ComboBox1},
                                 {QStringLiteral("شماره  چک"), Edit8}}));
        groups->addWidget(group(QStringLiteral("چک مدت دار "),
                                {{QStringLiteral("مبلغ"), Edit9},
                                 {QStringLiteral("از حساب بانکی"), chequeBankBox},
                                 {QStringLiteral("شماره  چک"), Edit10},
                                 {QStringLiteral("سررسید"), Edit11}}));
    }
    layout->addLayout(groups);
    if (noteEdit) {
        auto *row = new QHBoxLayout;
        row->addWidget(captionOf(noteEdit));
        row->addWidget(noteEdit, 1);
        layout->addLayout(row);
    }
    // Database and year are passed as functions, so they are read when needed and follow a change
    // of fiscal year made after the window was built.
    m_head = new Kit::DocumentHead(
        this,
        {.number = Edit1,
         .db = [] { return BillingWindows::db(); },
         .kind = m_kind == Kind::Receipt ? &ReceiptKind : &PaymentKind,
         .year = [] { return GetFiscalYear().toInt(); },
         .show = [this] { namayesh(); },
         .keys = [this](QKeyEvent *k) { return numberKey(k); },
         .modeLabel = Label2,
         .modeTexts = {.create = ModeNew, .edit = ModeEdit, .search = ModeSearch},
         .modeInHint = true,
         .actions = {{QStringLiteral("BitBtn1"), QStringLiteral("ایجاد"), Qt::Key_Insert, [this] { newDocument(); }},
                     {QStringLiteral("BitBtn2"), QStringLiteral("جستجو"), Qt::Key_F3, [this] { search(); }},
                     {QStringLiteral("BitBtn3"), QStringLiteral("ویرایش"), Qt::Key_F2, [this] { edit(); }}}});
    m_actions = Kit::ActionTable(
        this,
        {{QStringLiteral("BitBtn4"), QStringLiteral("ثبت"), 0, [this] { BitBtn4Click(); }},
         {QStringLiteral("BitBtn5"), receipt ? QStringLiteral("چاپ رسید دریافت") : QStringLiteral("چاپ رسید پرداخت"), 0,
          [this] { BitBtn5Click(); }}});
    BitBtn1 = m_head->button(QStringLiteral("BitBtn1"));
    BitBtn2 = m_head->button(QStringLiteral("BitBtn2"));
    BitBtn3 = m_head->button(QStringLiteral("BitBtn3"));
    // The indexes follow the order of the table above: save first, print second.
    BitBtn4 = m_actions[0];
    BitBtn5 = m_actions[1];
    layout->addLayout(Kit::ButtonRow({BitBtn1, BitBtn2, BitBtn3, BitBtn4}, {BitBtn5}));
    layout->addStretch(1);

    // The party's and the staff member's look-ups.
    m_party = new DetailCodeField(Edit4, Label6, DetailLookup::Source::details({}));
    m_party->setPickerTag(receipt ? QStringLiteral("Daryaft") : QStringLiteral("Pardakht"));
    m_party->setKeepsNameWhenNotFound(true);
    // The found flag is ignored, because showBalance() checks for itself that the box holds a
    // usable code.
    connect(m_party, &DetailCodeField::lookedUp, this, [this](bool) { runAction([this] { showBalance(); }); });
    m_staff =
        new DetailCodeField(staffEdit, Label17, DetailLookup::Source::detailsOfSetting(QStringLiteral("personal")));
    // These three widgets react to focus, click and double click through eventFilter(); neither a
    // label nor a line edit has signals for those events.
    staffEdit->installEventFilter(this);
    Label30->installEventFilter(this);
    Edit3->installEventFilter(this);

    // The text is watched rather than the index because the box is editable, so a name typed by
    // hand must select the account too.
    connect(accountBox, &QComboBox::currentTextChanged, this, [this] { runAction([this] { accountChanged(); }); });
    QList<QWidget *> order = {Edit2, accountBox, Edit4, Edit5, Edit6, staffEdit, Edit7, ComboBox1, Edit8, Edit9};
    // The cheque's bank follows the cheque amount in Edit9, as it does in the payment group, so it
    // has to be added before Edit10 and Edit11.
    if (chequeBankBox)
        order << chequeBankBox;
    order << Edit10 << Edit11;
    if (noteEdit)
        order << noteEdit;
    order << BitBtn4;
    Kit::EnterOrder(order);
    // The window opens locked. This call touches the buttons and the optional fields, so it must
    // come after they have been created.
    setEditing(false);
    resize(820, 460);
}

// Built anew for each call, so the fiscal year and user are those of the moment and not those at
// the time the window opened.
Documents TreasuryDocumentWindow::rules() const
{
    return Documents(BillingWindows::db(), m_kind, GetFiscalYear(), GetUserCode());
}

QString TreasuryDocumentWindow::mode() const { return m_head->modeText(m_head->mode()); }

// Returns true when the key has been dealt with. Escape leaves the current mode, whichever it is.
bool TreasuryDocumentWindow::numberKey(QKeyEvent *k)
{
    if (k->key() == Qt::Key_Escape) {
        leaveMode();
        return true;
    }
    // In search mode Enter shows exactly the serial typed.
    if (!Kit::IsEnter(k) || m_head->mode() != Kit::DocumentHead::Mode::Search)
        return false;
    runAction([this] {
        const auto serial = typedWhole(Edit1->text());
        // The load here only tests that the serial exists: namayesh() blanks the fields for an
        // unknown serial without any message, so the error has to be raised first.
        if (!serial || !rules().load(*serial))
            throw UserError(NoSuchSerial);
        namayesh();
    });
    return true;
}

void TreasuryDocumentWindow::setBankAccounts(const QVector<Offered> &banks)
{
    // A receipt has no cheque bank box, so that entry is null and skipped. The first bank is
    // preselected; an empty list leaves nothing selected.
    for (QComboBox *b : {ComboBox1, chequeBankBox}) {
        if (!b)
            continue;
        const QSignalBlocker block(b);
        b->clear();
        for (const Offered &bank : banks)
            b->addItem(bank.name, bank.code);
        b->setCurrentIndex(banks.isEmpty() ? -1 : 0);
    }
}

void TreasuryDocumentWindow::activated()
{
    // Today's date is set at the first activation only, so coming back to the window does not
    // overwrite the date of a document being typed or viewed. The accounts are read again each
    // time.
    if (!m_activatedOnce) {
        m_activatedOnce = true;
        Edit2->setText(GetToday());
    }
    runAction([this] { fillAccounts(); });
}

void TreasuryDocumentWindow::fillAccounts()
{
    m_accounts = rules().offeredAccounts();
    const QString preset = QString::number(Settings::current().integer(
        m_kind == Kind::Receipt ? QStringLiteral("hesabDaryaft") : QStringLiteral("hesabPardakht")));
    int chosen = -1;
    {
        // clear() and the first addItem() change the current text, which would run
        // accountChanged() against a half-filled box.
        const QSignalBlocker block(accountBox);
        accountBox->clear();
        for (int i = 0; i < m_accounts.size(); ++i) {
            accountBox->addItem(m_accounts.at(i).name, m_accounts.at(i).code);
            // Codes are compared as numbers, so "0012" matches a setting of 12. A setting of 0 or
            // less means no preset, which also keeps codes that do not parse (toInt() gives 0)
            // from matching.
            if (m_accounts.at(i).code.toInt() == preset.toInt() && preset.toInt() > 0)
                chosen = i;
        }
        accountBox->setCurrentIndex(chosen >= 0 ? chosen : (m_accounts.isEmpty() ? -1 : 0));
    }
    // The signals were blocked during the fill, so the preset account's code and party groups are
    // set by an explicit call.
    if (chosen >= 0)
        accountChanged();
}

void TreasuryDocumentWindow::accountChanged()
{
    // The code is dropped before the search, so a name that matches no offered account leaves
    // m_account empty instead of keeping the code of the previous account.
    m_account.clear();
    accountBox->setToolTip({});
    const QString typed = accountBox->currentText().trimmed();
    for (const Offered &a : m_accounts) {
        // Names are compared exactly apart from outer spaces; if two accounts share a name, the
        // first in the list wins.
        if (a.name.trimmed() != typed)
            continue;
        m_account = a.code;
        accountBox->setToolTip(a.code);
        const QStringList groups = rules().allowedGroups(a.code);
        Label18->setToolTip(groups.join(QLatin1Char(',')));
        m_party->setSource(DetailLookup::Source::details(groups));
        return;
    }
}

void TreasuryDocumentWindow::showBalance()
{
    // Runs after a party look-up whether or not it found anything; a blank or non-numeric box asks
    // for no balance.
    if (!typedWhole(Edit4->text()))
        return;
    Label30->setText(rules().previousBalance(Edit4->text()).toGroupedString());
}

void TreasuryDocumentWindow::clearFields()
{
    // Edit1, the date, the staff code and the list boxes are left alone. newDocument() relies on
    // this: it sets the new serial before calling here, and the last date carries over to the next
    // document.
    QList<QLineEdit *> cleared = {Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9, Edit10, Edit11};
    if (noteEdit)
        cleared << noteEdit;
    for (QLineEdit *e : cleared)
        e->clear();
    Label6->clear();
    Label43->clear();
}

// Editing shows the fields enabled and hides the navigation and entry buttons.
void TreasuryDocumentWindow::setEditing(bool editing)
{
    // The save button BitBtn4 is not switched here; newDocument() and namayesh() decide about it.
    // The account box is not among the fields below either.
    for (QWidget *w : {static_cast<QWidget *>(BitBtn1), static_cast<QWidget *>(BitBtn2),
                       static_cast<QWidget *>(BitBtn3), static_cast<QWidget *>(BitBtn5)})
        w->setVisible(!editing);
    QList<QWidget *> fields = {Edit2, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9, Edit10, Edit11, staffEdit, ComboBox1};
    if (noteEdit)
        fields << noteEdit;
    if (chequeBankBox)
        fields << chequeBankBox;
    for (QWidget *w : fields)
        w->setEnabled(editing);
}

void TreasuryDocumentWindow::newDocument()
{
    // This serial is a proposal; after the save, Edit1 is set from the serial that the save
    // returns.
    Edit1->setText(QString::number(rules().nextSerial()));
    clearFields();
    if (m_kind == Kind::Receipt)
        Label17->clear();
    // The document shown before may have been closed, in which case namayesh() had hidden the save
    // button.
    BitBtn4->show();
    setEditing(true);
    m_head->setMode(Kit::DocumentHead::Mode::New);
    Edit2->setFocus();
}

void TreasuryDocumentWindow::search()
{
    m_head->setMode(Kit::DocumentHead::Mode::Search);
    setEditing(false);
    Edit1->setReadOnly(false);
    Edit1->setFocus();
}

void TreasuryDocumentWindow::edit()
{
    // Reloading first makes the edit start from the stored values, not from leftovers in the
    // fields.
    namayesh();
    const auto serial = typedWhole(Edit1->text());
    // Thrown before the mode or the fields change, so a refused edit leaves the window as it was
    // after the reload.
    if (!serial || !rules().load(*serial))
        throw UserError(NotSavedYet);
    // Must follow namayesh(), which can make BitBtn3 and BitBtn5 visible again.
    setEditing(true);
    m_head->setMode(Kit::DocumentHead::Mode::Edit);
    Edit2->setFocus();
}

void TreasuryDocumentWindow::leaveMode()
{
    setEditing(false);
    m_head->setMode(Kit::DocumentHead::Mode::None);
    Edit1->setReadOnly(true);
}

void TreasuryDocumentWindow::navigate(int key)
{
    // Keys that stand for no move are ignored.
    if (const auto move = Kit::DocumentHead::moveOfKey(key))
        m_head->browse(*move);
}

// Shows the document whose serial is in Edit1. A blank serial changes nothing, while an unreadable
// or unknown one empties the fields.
void TreasuryDocumentWindow::namayesh()
{
    const auto serial = typedWhole(Edit1->text());
    if (Edit1->text().trimmed().isEmpty())
        return;
    const Documents r = rules();
    const std::optional<Document> d = serial ? r.load(*serial) : std::nullopt;
    if (!d) {
        clearFields();
        return;
    }
    Edit2->setText(d->date);
    Edit3->setText(d->voucher ? QString::number(*d->voucher) : QString());
    {
        // Without the block, setting the code would look like typing to the party look-up; the
        // stored party name is put in Label6 directly below instead.
        const QSignalBlocker block(Edit4);
        Edit4->setText(codeText(d->party));
    }
    Label6->setText(d->partyName);
    Edit5->setText(d->purpose);
    Edit6->setText(amountText(d->cash));
    Edit7->setText(amountText(d->bank));
    Edit8->setText(d->bankReference);
    ComboBox1->setCurrentText(d->bankName);
    Edit9->setText(amountText(d->cheque));
    Edit10->setText(d->chequeNumber);
    Edit11->setText(d->dueDate);
    if (noteEdit)
        noteEdit->setText(d->note);
    if (chequeBankBox)
        chequeBankBox->setCurrentText(d->chequeBankName);
    staffEdit->setText(codeText(d->staff));
    Label17->setText(d->staffName);
    {
        // accountChanged() would search the offered accounts by name and clear m_account if the
        // document's account is no longer offered. The box is therefore set silently and the code
        // taken from the document.
        const QSignalBlocker block(accountBox);
        accountBox->setCurrentText(d->subsidiaryName);
    }
    m_account = codeText(d->subsidiary);
    accountBox->setToolTip(m_account);
    // Does by hand what accountChanged() does for a chosen account, so the party look-up is
    // limited to this document's account.
    if (!m_account.isEmpty()) {
        const QStringList groups = r.allowedGroups(m_account);
        Label18->setToolTip(groups.join(QLatin1Char(',')));
        m_party->setSource(DetailLookup::Source::details(groups));
    }
    // The voucher where the document's lines are, not as a recorded number
    // a renumbering may have moved.
    const Vouchers::Placement at = r.placement(*d);
    // Replaces the recorded number set further up: with 40 recorded but the lines now in voucher
    // 43, the box shows 43. Without a placement it is emptied.
    Edit3->setText(at.voucher ? QString::number(*at.voucher) : QString());
    const Vouchers::RecordedState state = at.state;
    Label43->setText(BillingText::RecordedStateLabel(state));
    const bool closed = state == Vouchers::RecordedState::Confirmed || state == Vouchers::RecordedState::Final;
    // Editing, saving and printing are withdrawn once the voucher is confirmed or final. The loop
    // also brings the buttons back when an open document follows a closed one.
    for (QPushButton *b : {BitBtn3, BitBtn4, BitBtn5})
        b->setVisible(!closed);
}

void TreasuryDocumentWindow::BitBtn4Click()
{
    runAction([this] {
        // The fields are handed over as typed; nothing is parsed or checked here.
        Entry e;
        e.serial = Edit1->text();
        e.date = Edit2->text();
        e.party = Edit4->text();
        e.purpose = Edit5->text();
        e.cash = Edit6->text();
        e.bank = Edit7->text();
        e.bankReference = Edit8->text();
        e.bankName = ComboBox1->currentText();
        e.cheque = Edit9->text();
        e.chequeNumber = Edit10->text();
        e.dueDate = Edit11->text();
        e.note = noteEdit ? noteEdit->text() : QString();
        e.chequeBankName = chequeBankBox ? chequeBankBox->currentText() : QString();
        e.staff = staffEdit->text();
        // The code comes from m_account, not from the box, so a typed name that matched no account
        // is sent with an empty code.
        e.subsidiary = m_account;
        e.subsidiaryName = accountBox->currentText();
        // Kept in a variable because the mode is reset below, and both save attempts must run
        // under the same one.
        const Mode saveMode = m_head->mode();
        const SessionContext &s = Session();
        // Saving may take two passes. The first, with false, can come back with a question; a yes
        // repeats the save with true, and a no keeps the first result, whose written flag then
        // decides.
        Saved saved = rules().save(saveMode, e, s.fiscalYearStart, s.fiscalYearEnd, false);
        if (!saved.question.isEmpty() && AskYesNo(saved.question))
            saved = rules().save(saveMode, e, s.fiscalYearStart, s.fiscalYearEnd, true);
        // Nothing was written, so the mode and the typed fields stay for another try.
        if (!saved.written)
            return;
        // namayesh() reads its serial from this box, so it has to hold the saved one before the
        // document is shown again.
        Edit1->setText(QString::number(saved.serial));
        Edit3->setText(QString::number(saved.voucher));
        if (saveMode == Mode::New || saveMode == Mode::Edit) {
            setEditing(false);
            m_head->setMode(Kit::DocumentHead::Mode::None);
        }
        // Comes after setEditing(false), which shows the edit and print buttons; for a closed
        // voucher this call has to hide them again.
        namayesh();
        // After a new or edited document is saved, Edit4 is disabled and cannot take the focus, so
        // it goes to the serial instead.
        if (Edit4->isEnabled())
            Edit4->setFocus();
        else
            Edit1->setFocus();
    });
}

void TreasuryDocumentWindow::BitBtn5Click()
{
    runAction([this] {
        // The print is made from the stored document with this serial, not from the text in the
        // other fields.
        const auto serial = typedWhole(Edit1->text());
        if (!serial)
            return;
        DataSet row(m_kind == Kind::Receipt ? QStringLiteral("Pdaryaft") : QStringLiteral("pPardakht"));
        rules().openPrint(row, *serial);
        const SessionContext &s = Session();
        const QVariantMap values{
            {QStringLiteral("CompanyName"), s.companyRecord.value(QStringLiteral("name")).toString()},
            {QStringLiteral("FiscalYear"), s.fiscalYearTitle},
            {QStringLiteral("Today"), GetToday()}};
        // The report gets the address of the local row under its own name, so the row must be
        // opened before this call. An empty m_pdf gives a preview, otherwise the output goes to
        // that PDF.
        RunReport(m_kind == Kind::Receipt ? QStringLiteral("daryaft.rav") : QStringLiteral("pardakht.rav"), values,
                  {{row.name(), &row}}, m_pdf.isEmpty() ? ReportOutput::preview() : ReportOutput::pdf(m_pdf), this);
    });
}

bool TreasuryDocumentWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == staffEdit && event->type() == QEvent::FocusIn) {
        // Entering the staff box drops the old name, so it does not stand beside a code being
        // changed. The event is not consumed, and the box still gets its focus.
        Label17->clear();
    } else if (watched == Label30 && event->type() == QEvent::MouseButtonRelease) {
        const auto code = typedWhole(Edit4->text());
        // The account list opens only for a whole-number party code and a readable balance; any
        // sign is accepted, as a balance can be negative.
        if (code && Figures::tryAmount(Label30->text(), QString(), Figures::Sign::Any, nullptr))
            ShowDetailAccountMoeins(QString::number(*code), Label6->text());
        // The click is consumed even when nothing was opened.
        return true;
    } else if (watched == Edit3 && event->type() == QEvent::MouseButtonDblClick) {
        // An empty voucher box opens nothing, but the double click is still swallowed and selects
        // no text.
        if (const auto number = typedWhole(Edit3->text()))
            ShowVoucherReview(int(*number), QStringLiteral("N"));
        return true;
    }
    return KitWindow::eventFilter(watched, event);
}
