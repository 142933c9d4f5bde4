/*
 * Takes one weighbridge ticket from an empty form to a posted, printed voucher in two stages. The
 * head is typed and saved first; that save opens the weighings, product and amounts, which are
 * written to the ticket as they change. Text changes run as a chain: weights fill the net, net and
 * unit price the amount, amount and tax percent the total, and the total with the balance shown
 * fills the closing labels. A field's enabled state and m_loading decide whether a change is
 * written or only shown. The ticket editor belongs to one fiscal year, so ensureEditor must have
 * run before a ticket is loaded, saved or posted.
 */
#include "Unit_Baskool.h"

#include "BillingLookups.h"
#include "BillingTexts.h"
#include "windows/BillingWindows.h"
#include "HandOver.h"
#include "Session.h"
#include "Unit_bank_hesabdari.h"
#include "Figures.h"
#include "Settings.h"
#include "accounts/DetailLookup.h"
#include "persons/Persons.h"
#include "ui/InputRules.h"
#include "ui/MessageService.h"
#include "weighbridge/WeighbridgeTexts.h"
#include "windows/accounts/DetailCodeField.h"
#include "windows/control/Unit_residegi_asnad.h"
#include "windows/helpers/GridHelpers.h"
#include "windows/helpers/TextFields.h"
#include "windows/inquiry/Unit_hesab_moein_for_tafsily.h"
#include "windows/kit/Controls.h"
#include "windows/kit/DocumentHead.h"
#include "windows/weighbridge/TicketForm.h"
#include "windows/kit/PopupPanel.h"
#include "windows/report/RunReport.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScopeGuard>
#include <QTime>
#include <QVBoxLayout>

using namespace Weighbridge;
using namespace WeighbridgeText;

namespace {

QString text(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }

QString fullName(const QLineEdit *first, const QLineEdit *last)
{
    return first->text() + QLatin1Char(' ') + last->text();
}

/// The label's text reads as a number.
bool readsAsNumber(const QLabel *label)
{
    // Blank text is ruled out first, so an empty balance label is no number whatever the reader
    // makes of blank text.
    return !label->text().trimmed().isEmpty() && shownAmount(label->text()).has_value();
}

/// A serial or code in a box; nullopt for blank text or no whole number.
std::optional<qint64> typedWhole(const QString &text)
{
    return Figures::tryWhole(text, QString(), Figures::Sign::NonNegative, nullptr);
}

// An absent value becomes empty text, so a result that cannot be computed clears its box instead
// of leaving the figure of earlier input.
QString groupedOrEmpty(const std::optional<Quantity> &q) { return q ? q->toGroupedString() : QString(); }

QString groupedOrEmpty(const std::optional<Money> &m) { return m ? m->toGroupedString() : QString(); }

} // namespace

TFormBaskool::TFormBaskool(QWidget *parent) : KitWindow(QStringLiteral("FormBaskool"), CaptionTicket, parent)
{
    auto *main = new QVBoxLayout(this);
    m_form = new TicketForm(this);
    main->addWidget(m_form);
    ComboBox1 = m_form->ComboBox1;
    ComboBox3 = m_form->ComboBox3;
    Label1 = m_form->Label1;
    Label10 = m_form->Label10;
    Label11 = m_form->Label11;
    Label30 = m_form->Label30;
    Label37 = m_form->Label37;
    Label41 = m_form->Label41;
    Label43 = m_form->Label43;
    LabelCustomerCode = m_form->LabelCustomerCode;
    LabelReceived = m_form->LabelReceived;

    m_head = new Kit::DocumentHead(
        this,
        {.number = edit(1),
         .db = [] { return BillingWindows::db(); },
         .kind = &Weighbridge::TicketKind,
         .year = [] { return GetFiscalYear().toInt(); },
         .noneFound = Kit::DocumentHead::NoneFound::ClearEnds,
         .show = [this] { namayesh(); },
         .keys =
             [this](QKeyEvent *e) {
                 // Escape is the one key handled here, and true reports that; other keys return
                 // false.
                 if (e->key() != Qt::Key_Escape)
                     return false;
                 escape();
                 return true;
             },
         .modeLabel = Label1,
         .modeTexts = {.create = ModeNew, .edit = ModeEdit, .search = ModeSearch},
         .modeInHint = true,
         .actions = {{QStringLiteral("BitBtn1"), QStringLiteral("ایجاد"), Qt::Key_Insert, [this] { BitBtn1Click(); }},
                     {QStringLiteral("BitBtn5"), QStringLiteral("ویرایش"), Qt::Key_F2,
                      [this] {
                          // The key works without the button, so visibility is checked here too: a
                          // confirmed or final ticket hides BitBtn5, and F2 must not open it. The
                          // same test keeps F2 and F3 idle while the weighings are open, when
                          // startedit2 has hidden both buttons.
                          if (BitBtn5->isVisible())
                              BitBtn5Click();
                      }},
                     {QStringLiteral("BitBtn6"), QStringLiteral("جستجو"), Qt::Key_F3, [this] {
                          if (BitBtn6->isVisible())
                              BitBtn6Click();
                      }}}});
    m_actions = Kit::ActionTable(
        this,
        {{QStringLiteral("BitBtn2"), QStringLiteral("چاپ قبض باسکول"), 0, [this] { BitBtn2Click(); }},
         {QStringLiteral("BitBtn3"), QStringLiteral("چاپ قبض باسکول استاندارد"), 0, [this] { BitBtn3Click(); }}});
    BitBtn1 = m_head->button(QStringLiteral("BitBtn1"));
    BitBtn5 = m_head->button(QStringLiteral("BitBtn5"));
    BitBtn6 = m_head->button(QStringLiteral("BitBtn6"));
    // The indexes follow the order of the action table above; moving an entry there swaps the two
    // print buttons.
    BitBtn2 = m_actions[0];
    BitBtn3 = m_actions[1];
    main->addLayout(Kit::ButtonRow({BitBtn1, BitBtn5, BitBtn6}, {BitBtn2, BitBtn3}));

    driver = new DetailCodeField(edit(3), Kit::Hidden<QLabel>(this, QStringLiteral("LabelDriverName")),
                                 DetailLookup::Source::detailsOfSetting(QStringLiteral("drivertafgroup")));
    customer = new DetailCodeField(edit(17), Kit::Hidden<QLabel>(this, QStringLiteral("LabelCustomerName")),
                                   DetailLookup::Source::detailsOfSetting(QStringLiteral("hagighi")));
    product = new DetailCodeField(edit(21), Kit::Hidden<QLabel>(this, QStringLiteral("LabelProductName")),
                                  DetailLookup::Source::detailsOfSetting(QStringLiteral("mahsooltafsilygroup")));
    // The window becomes the parent of the three code fields, so they are deleted with it.
    for (DetailCodeField *f : {driver, customer, product}) {
        f->setParent(this);
        f->panel()->resize(405, 145);
    }
    connect(driver, &DetailCodeField::lookedUp, this, [this] { runAction([this] { driverLeft(); }); });
    connect(customer, &DetailCodeField::lookedUp, this, [this] { runAction([this] { customerLeft(); }); });
    connect(product, &DetailCodeField::lookedUp, this, [this] { runAction([this] { productLeft(); }); });
    // The activated signal comes from a choice by the user, not from setCurrentText, so the name
    // productLeft sets does not write a second time. Only a plain weighing takes its product name
    // from the list; a blank or unreadable code is then written as null beside the name.
    connect(ComboBox1, &QComboBox::activated, this, [this] {
        if (ComboBox3->currentIndex() == Weighing && edit(21)->isEnabled())
            runAction([this] {
                const auto code = typedWhole(edit(21)->text());
                m_editor->writeProduct(code ? QVariant::fromValue<qlonglong>(*code) : QVariant(),
                                       ComboBox1->currentText());
            });
    });
    // A key that produces text moves the focus to the product's code field; Enter and keys without
    // text leave it on the list.
    Kit::OnKey(ComboBox1, [this](QKeyEvent *e) {
        if (e->text().isEmpty() || Kit::IsEnter(e))
            return false;
        edit(21)->setFocus();
        return false;
    });

    // The flag is read when the signal fires, so a type set while a ticket is being loaded is told
    // apart from one picked by the user.
    connect(ComboBox3, &QComboBox::currentIndexChanged, this, [this] { typeChanged(m_loading); });
    // textChanged fires for setText as well as for typing, so a loaded ticket gets its derived
    // figures from the same handlers. They hold back the writing themselves.
    for (int n : {10, 14, 15})
        connect(edit(n), &QLineEdit::textChanged, this,
                [this, n] { runAction([this, n] { weightChanged(edit(n)); }); });
    connect(edit(15), &QLineEdit::editingFinished, this, [this] { runAction([this] { standardLeft(); }); });
    // The standard net goes only to the ticket whose serial stands in the serial field. The
    // editor's serial is tested for presence first because two empty optionals compare equal: no
    // ticket loaded beside a blank serial would otherwise pass.
    connect(edit(16), &QLineEdit::textChanged, this, [this] {
        if (!m_loading && m_editor && m_editor->serial() && m_editor->serial() == typedWhole(edit(1)->text()))
            runAction([this] {
                if (const auto standardNet = shownNumber(edit(16)->text()))
                    m_editor->writeStandardNet(*standardNet);
            });
    });
    for (int n : {11, 23})
        connect(edit(n), &QLineEdit::textChanged, this, [this] { runAction([this] { priceChanged(); }); });
    for (int n : {24, 26})
        connect(edit(n), &QLineEdit::textChanged, this, [this] { runAction([this] { amountChanged(); }); });
    for (int n : {27, 25, 28})
        connect(edit(n), &QLineEdit::textChanged, this, [this] { runAction([this] { totalChanged(); }); });

    // Keys.
    Kit::EnterOrder({ComboBox3, edit(3)});
    Kit::EnterOrder({edit(2), edit(3), edit(4), edit(5), edit(6), edit(7), edit(17), edit(18), edit(19), edit(20)});
    Kit::EnterOrder({edit(10), edit(14), edit(21), edit(23), edit(26), edit(25), edit(28), BitBtn2});
    // Without customer fields on show the head ends at field 7, so Enter saves there. Otherwise
    // Enter goes on to field 17 and the save waits for field 20.
    Kit::OnEnter({edit(7)}, [this] {
        if (!edit(17)->isVisible())
            saveHead();
    });
    Kit::OnEnter({edit(20)}, [this] { saveHead(); });
    // Enter loads the typed serial in search mode only; in the other modes it just moves on to the
    // create button.
    Kit::OnEnter({edit(1)}, [this] {
        if (m_head->mode() == Kit::DocumentHead::Mode::Search)
            runAction([this] { namayesh(); });
        BitBtn1->setFocus();
    });
    // A number without a field comes back null from the form's hash and is skipped, so the range
    // may have gaps.
    QList<QWidget *> escapes;
    for (int n = 3; n <= 29; ++n)
        if (QLineEdit *e = edit(n))
            escapes << e;
    // Endedit2 enables the serial field again, so it has to run before the focus is set: a
    // disabled field cannot take it.
    Kit::OnEscape(escapes, [this] {
        Endedit1();
        Endedit2();
        edit(1)->setFocus();
    });
    // QLabel has no clicked signal, so clicks on the two balances are caught in eventFilter.
    for (QLabel *l : {Label10, Label30})
        l->installEventFilter(this);
    edit(29)->installEventFilter(this);

    // The window starts with both stages closed and the serial read-only; search mode is what
    // makes the serial typable.
    Endedit1();
    Endedit2();
    edit(1)->setReadOnly(true);
    resize(980, 620);
}

TFormBaskool::~TFormBaskool() = default;

QLineEdit *TFormBaskool::edit(int n) const { return m_form->edit(n); }

void TFormBaskool::followLogin(Tbank &b)
{
    // No settings row or a null tax leaves the percent as it stands. A new text runs
    // amountChanged, which writes only while the weighings are open.
    const QVariant tax = b.t_setting.rowCount() > 0 ? b.t_setting.value(0, QStringLiteral("tax")) : QVariant();
    if (!tax.isNull())
        edit(26)->setText(tax.toString());
}

void TFormBaskool::ensureEditor()
{
    // A change of fiscal year replaces the editor, and the ticket it held goes with it. The new
    // one holds none until a serial is loaded or a head is saved.
    if (!m_editor || m_editor->year() != GetFiscalYear())
        m_editor = std::make_unique<TicketEditor>(BillingWindows::db(), GetFiscalYear(), GetUserCode());
}

void TFormBaskool::open(bool modal)
{
    // The list and the date are filled before the window is shown, because execModal does not
    // return until it closes.
    ensureEditor();
    runAction([this] {
        Weighbridge::openProducts(products, BillingWindows::db(), GetFiscalYear());
        FillComboFromDataSet(&products, QStringLiteral("name"), ComboBox1, true);
    });
    edit(2)->setText(GetToday());
    if (modal)
        execModal();
    else
        show();
}

void TFormBaskool::activated()
{
    ensureEditor();
    if (edit(2)->text().trimmed().isEmpty())
        edit(2)->setText(GetToday());
}

QString TFormBaskool::mode() const { return m_head->modeText(m_head->mode()); }

QString TFormBaskool::nowTime() const
{
    return QLocale::system().toString(QTime::currentTime(), QLocale::LongFormat).left(5);
}

// ---- published methods ----------------------------------------------------------

void TFormBaskool::newsn()
{
    ensureEditor();
    // This number is for display: saveHead puts the serial returned by the save into the field,
    // and the two may differ.
    edit(1)->setText(QString::number(m_editor->newSerial()));
    edit(2)->setText(GetToday());
    edit(29)->clear();
}

QString TFormBaskool::mandehHesab(const QString &code) const
{
    return balance(BillingWindows::db(), GetFiscalYear(), code);
}

QString TFormBaskool::tedadbar(const QString &driverCode) const
{
    return QString::number(ticketCount(BillingWindows::db(), GetFiscalYear(), driverCode));
}

QString TFormBaskool::wk(const QString &driverCode) const
{
    // With no earlier empty weight for the driver the result is empty text, not zero, so
    // driverLeft leaves the weight field blank.
    const auto w = lastEmptyWeight(BillingWindows::db(), GetFiscalYear(), driverCode);
    return w ? grouped(*w) : QString();
}

void TFormBaskool::startedit1()
{
    for (int n : {2, 3, 4, 5, 6, 7, 17, 18, 19, 20})
        edit(n)->setEnabled(true);
    ComboBox3->setEnabled(true);
}

void TFormBaskool::Endedit1()
{
    for (int n : {2, 3, 4, 5, 6, 7, 17, 18, 19, 20})
        edit(n)->setEnabled(false);
    ComboBox3->setEnabled(false);
}

void TFormBaskool::startedit2()
{
    // Enabling these fields is also the permission to write: the handlers of weights, price, tax
    // and receipts test their field's enabled state before they touch the ticket. The standard
    // weight, field 15, is not opened here.
    for (int n : {10, 14, 21, 23, 26, 25, 28})
        edit(n)->setEnabled(true);
    ComboBox1->setEnabled(true);
    // The serial is locked and the mode buttons hidden, so no other ticket can be called up while
    // weighings are being written to this one.
    edit(1)->setEnabled(false);
    for (QPushButton *b : {BitBtn1, BitBtn5, BitBtn6})
        b->hide();
}

void TFormBaskool::Endedit2()
{
    for (int n : {10, 14, 21, 23, 26, 25, 28})
        edit(n)->setEnabled(false);
    ComboBox1->setEnabled(false);
    edit(1)->setEnabled(true);
    BitBtn1->show();
    BitBtn6->show();
    // A ticket whose voucher is confirmed or final stays closed to editing.
    const QString state = Label43->text();
    BitBtn5->setVisible(state != BillingText::RecordedStateLabel(Vouchers::RecordedState::Confirmed) &&
                        state != BillingText::RecordedStateLabel(Vouchers::RecordedState::Final));
}

void TFormBaskool::clearTicketFields()
{
    // Serial and date stay, since newsn has just set them when a new ticket comes through here.
    // The derived fields 11, 16 and 27 are not listed because their change handlers recompute them
    // as the sources are cleared.
    for (int n : {3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24, 25, 26, 28})
        edit(n)->clear();
    ComboBox1->setCurrentIndex(-1);
}

void TFormBaskool::namayesh()
{
    ensureEditor();
    if (edit(1)->text().trimmed().isEmpty())
        return;
    // Raised before any field is touched, because filling them runs the change handlers. The guard
    // lowers it on every way out, an exception included; left raised, it would silently stop all
    // writing.
    m_loading = true;
    const auto done = qScopeGuard([this] { m_loading = false; });
    const auto serial = typedWhole(edit(1)->text());
    // An unreadable or unknown serial empties the editor as well as the fields, so later changes
    // cannot reach the ticket shown before. BitBtn1Click relies on this branch to blank the form
    // for an unused serial.
    if (!serial || !m_editor->load(*serial)) {
        m_editor->clear();
        clearTicketFields();
        return;
    }
    m_form->showTicket(*m_editor, m_head->mode() == Kit::DocumentHead::Mode::None);
    for (QPushButton *b : {BitBtn2, BitBtn3, BitBtn5})
        b->show();
    showState();
    // Label30 carries the customer's balance, or the driver's when no customer is given.
    // totalChanged reads it as the earlier balance.
    if (!edit(3)->text().isEmpty()) {
        Label10->setText(mandehHesab(edit(3)->text()));
        Label11->setText(tedadbar(edit(3)->text()));
        if (edit(17)->text().trimmed().isEmpty())
            Label30->setText(mandehHesab(edit(3)->text()));
        else
            Label30->setText(mandehHesab(edit(17)->text()));
    }
}

void TFormBaskool::showState()
{
    // The voucher and its state where the ticket's lines are, not as a
    // recorded number a renumbering may have moved.
    const Vouchers::Placement at = m_editor->voucherPlacement();
    edit(29)->setText(at.voucher ? QString::number(*at.voucher) : QString());
    const Vouchers::RecordedState state = at.state;
    Label43->setText(BillingText::RecordedStateLabel(state));
    // Hiding BitBtn2 does more than stop a print: that button also posts, so a confirmed or final
    // voucher cannot be posted again from here.
    const bool frozen = state == Vouchers::RecordedState::Confirmed || state == Vouchers::RecordedState::Final;
    for (QPushButton *b : {BitBtn2, BitBtn3, BitBtn5})
        b->setVisible(!frozen);
}

void TFormBaskool::typeChanged(bool fromDisplay)
{
    const int type = ComboBox3->currentIndex();
    m_form->showOperation(type);
    const QVariant tax = Settings::current().value(QStringLiteral("tax"));
    // Only a sale picked by hand takes the percent from the settings; a sale being displayed keeps
    // its own, and the other operations leave the field alone.
    if (type == Sale && !fromDisplay && !tax.isNull())
        edit(26)->setText(tax.toString());
}

// ---- buttons -------------------------------------------------------------------------

void TFormBaskool::BitBtn1Click()
{
    if (!allowed(BitBtn1))
        return;
    // The order matters. newsn fills the serial that namayesh looks up, namayesh clears the tax
    // field along with the others, and so the percent can be set only after it. The head is opened
    // last, once the form is blank.
    runAction([this] {
        Endedit1();
        Endedit2();
        Label43->setText(BillingText::RecordedStateLabel(Vouchers::RecordedState::Issued));
        newsn();
        m_head->setMode(Kit::DocumentHead::Mode::New);
        namayesh();
        const QVariant tax = Settings::current().value(QStringLiteral("tax"));
        if (!tax.isNull())
            edit(26)->setText(tax.toString());
        startedit1();
        ComboBox3->setFocus();
    });
}

void TFormBaskool::BitBtn5Click()
{
    if (!allowed(BitBtn5))
        return;
    // Only the head opens here. The weighings follow after saveHead, just as for a new ticket.
    m_head->setMode(Kit::DocumentHead::Mode::Edit);
    startedit1();
    edit(3)->setFocus();
}

void TFormBaskool::BitBtn6Click()
{
    if (!allowed(BitBtn6))
        return;
    m_head->setMode(Kit::DocumentHead::Mode::Search);
    // Enter in the serial field then loads the ticket, as long as the mode is still search.
    edit(1)->setReadOnly(false);
    edit(1)->setFocus();
}

void TFormBaskool::browse(int key)
{
    // A key that stands for no move gives no value and is ignored.
    if (const auto move = Kit::DocumentHead::moveOfKey(key))
        m_head->browse(*move);
}

void TFormBaskool::escape()
{
    Endedit1();
    m_head->setMode(Kit::DocumentHead::Mode::None);
    Endedit2();
    edit(1)->setReadOnly(true);
}

void TFormBaskool::saveHead()
{
    ensureEditor();
    runAction([this] {
        // The head is read once, before the question, so the checks and the save work on the same
        // values.
        const Head h = m_form->head();
        const bool isNew = m_head->mode() == Kit::DocumentHead::Mode::New;
        // A serial that does not read is passed as 0.
        const qint64 typedSerial = typedWhole(edit(1)->text()).value_or(0);
        m_editor->saveHead(h, isNew, typedSerial, GetToday(), Session().fiscalYearStart, Session().fiscalYearEnd,
                           false); // the date checks
        // The first call, with false, comes before the question, so a date it rejects is met
        // before the user is asked to confirm. The second call, with true, does the saving.
        if (!AskYesNo(AskCreate))
            return;
        const HeadSaved s = m_editor->saveHead(h, isNew, typedSerial, GetToday(), Session().fiscalYearStart,
                                               Session().fiscalYearEnd, true);
        if (s.date.isEmpty())
            return; // declined
        // The refill shows what the save settled on, perhaps a different serial or date than
        // typed. The flag keeps any handler it sets off from writing.
        m_loading = true;
        edit(1)->setText(QString::number(s.serial));
        edit(2)->setText(s.date);
        if (isNew)
            edit(29)->clear();
        edit(3)->setText(s.driverCode);
        edit(17)->setText(s.customerCode);
        m_loading = false;
        // A date without a save still refills the head, but the weighings stay closed and the
        // focus returns to the serial.
        if (!s.saved) {
            if (edit(17)->text().trimmed().isEmpty())
                Label30->setText(QStringLiteral("0"));
            edit(1)->setFocus();
            return;
        }
        // A new ticket skips the two times, so field 8 keeps the time driverLeft stamped with the
        // usual empty weight.
        if (!isNew) {
            // An edited ticket goes on from its stored weighings.
            edit(8)->setText(text(m_editor->value(QStringLiteral("TK"))));
            edit(12)->setText(text(m_editor->value(QStringLiteral("TP"))));
        }
        edit(9)->setText(text(m_editor->value(QStringLiteral("DK"))));
        edit(13)->setText(text(m_editor->value(QStringLiteral("Dp"))));
        // From here on weight changes are written. An empty weight that driverLeft filled in was
        // not, since its field was closed; it goes in with the first write weightChanged makes.
        startedit2();
        Endedit1();
        edit(10)->setFocus();
    });
}

void TFormBaskool::print(const QString &templateName)
{
    ensureEditor();
    // Without a loaded ticket there is no serial to print, so the method ends quietly.
    if (!m_editor->serial())
        return;
    DataSet ticket(QStringLiteral("p_baskool"));
    DataSet entegal(QStringLiteral("p_entegal"));
    Weighbridge::openPrint(ticket, BillingWindows::db(), GetFiscalYear(), *m_editor->serial());
    // Read by the same user code that BitBtn2Click passes to HandOver::write, so that write has to
    // come before the print.
    BillingLookups::handOverRow(entegal, BillingWindows::db(), GetUserCode().toLongLong());
    RunReport(templateName,
              {{QStringLiteral("CompanyName"), Session().companyName}, {QStringLiteral("Today"), GetToday()}},
              {{QStringLiteral("p_baskool"), &ticket}, {QStringLiteral("p_entegal"), &entegal}},
              ReportOutput::preview(), this);
}

void TFormBaskool::BitBtn2Click()
{
    if (!allowed(BitBtn2))
        return;
    ensureEditor();
    runAction([this] {
        // Written before print, which fetches this row for the report.
        HandOver::write(BillingWindows::db(), GetUserCode().toLongLong(),
                        {{QStringLiteral("z"), ComboBox3->currentText()}, {QStringLiteral("y"), Session().userName}});
        // The fields are taken before namayesh reloads the form from the stored ticket.
        const PostFields f = m_form->postFields();
        // The stored ticket's date wins over the one in the field, which serves only when no
        // ticket is loaded or its date is empty.
        const QString date = m_editor->serial() ? text(m_editor->value(QStringLiteral("r_date"))) : edit(2)->text();
        const Posted posted = m_editor->post(f, date.isEmpty() ? edit(2)->text() : date);
        // A sale or purchase that posted nothing is not printed. A plain weighing is printed even
        // so.
        if (posted == Posted::Nothing && f.type != Weighing)
            return;
        // Reloading brings the voucher number and state onto the form after the posting.
        namayesh();
        print(QStringLiteral("baskool.rav"));
        Endedit1();
        Endedit2();
        edit(1)->setFocus();
    });
}

void TFormBaskool::BitBtn3Click()
{
    if (!allowed(BitBtn3))
        return;
    runAction([this] { print(QStringLiteral("baskoolstandard.rav")); });
}

// ---- change handlers -------------------------------------------------------------------

void TFormBaskool::weightChanged(QLineEdit *changed)
{
    // True only in the second stage and outside a display. Otherwise the figures are computed and
    // shown, and this method writes none of them.
    const bool writing = !m_loading && edit(10)->isEnabled();
    if (writing && m_head->mode() != Kit::DocumentHead::Mode::Edit) {
        // A weighing typed now is stamped with the time and date of now.
        if (changed == edit(10)) {
            // Stamped before the write at the end of this method, which sends the time and date
            // fields with the weights. In edit mode the stored times stay.
            edit(8)->setText(nowTime());
            edit(9)->setText(GetToday());
        } else if (changed == edit(14)) {
            edit(12)->setText(nowTime());
            edit(13)->setText(GetToday());
        }
    }
    // A weight that does not read computes and writes nothing; the posting
    // refuses it by name.
    const auto empty = number(edit(10)->text());
    const auto full = number(edit(14)->text());
    const auto standard = number(edit(15)->text());
    // Empty 8,000 and full 20,000 show a net of 12,000. If either weight does not read, the net is
    // blank.
    const QString net = empty && full ? netWeight(*empty, *full).toGroupedString() : QString();
    // setText with unchanged text fires no signal, so the price has to be recomputed by hand here.
    // In the other branch the signal of field 11 does it.
    if (edit(11)->text() == net)
        priceChanged(); // the exact net moved under the same rounded one
    else
        edit(11)->setText(net);
    const std::optional<Quantity> standardNet =
        empty && standard ? std::optional<Quantity>(standardNetWeight(*empty, *standard)) : std::nullopt;
    // No standard weight, no standard net to show (0 less the empty weight
    // is no weighing).
    edit(16)->setText(standard && standard->isZero() ? QString() : groupedOrEmpty(standardNet));
    // Both weighings and the standard weight must read. A standard weight of zero does read, so
    // the weights are still written while field 16 shows nothing.
    if (writing && m_editor && empty && full && standardNet)
        m_editor->writeWeights(*empty, *full, *standard, *standardNet, edit(8)->text(), edit(9)->text(),
                               edit(12)->text(), edit(13)->text());
}

void TFormBaskool::standardLeft()
{
    // Leaving the field writes the standard weight on its own, provided the editor has a row;
    // weightChanged writes it only together with both weighings.
    const auto standard = number(edit(15)->text());
    const auto standardNet = shownNumber(edit(16)->text());
    if (m_editor && m_editor->hasRow() && standard && standardNet)
        m_editor->writeStandard(*standard, *standardNet);
}

void TFormBaskool::priceChanged()
{
    // The amount is the unit price of the weight as weighed: the net shown
    // is rounded for the eye, the amount is not computed from it.
    const auto empty = number(edit(10)->text());
    const auto full = number(edit(14)->text());
    const std::optional<Quantity> net = empty && full ? std::optional<Quantity>(*full - *empty) : std::nullopt;
    const auto unitPrice = amount(edit(23)->text());
    // For example, 8,000 empty, 20,000 full and a unit price of 500 give 12,000 times 500, an
    // amount of 6,000,000.
    std::optional<Money> price;
    if (net && unitPrice) {
        try {
            price = priceOf(*net, *unitPrice);
        } catch (const MoneyOverflow &) {
            // Shown empty; the posting refuses it by name.
        }
    }
    // A changed amount runs amountChanged through the field's signal, so the total follows without
    // a call from here.
    edit(24)->setText(groupedOrEmpty(price));
    if (!m_loading && edit(23)->isEnabled() && m_editor && price)
        m_editor->writePrice(*unitPrice, *price, *net);
}

void TFormBaskool::amountChanged()
{
    const auto percent = number(edit(26)->text());
    // Figures the program has put on the form are read with shownAmount; the prices, receipts and
    // discounts a user types are read with amount.
    const auto price = shownAmount(edit(24)->text());
    std::optional<Money> total;
    if (percent && price) {
        // An overflow leaves the total without a value, which empties field 27 and, through its
        // signal, the two closing labels.
        try {
            total = totalOf(*price, percent->toDouble());
        } catch (const MoneyOverflow &) {
        }
    }
    edit(27)->setText(groupedOrEmpty(total));
    if (!m_loading && edit(26)->isEnabled() && m_editor && total)
        m_editor->writeTax(*percent, *total);
}

void TFormBaskool::totalChanged()
{
    const auto total = shownAmount(edit(27)->text());
    const auto before = shownAmount(Label30->text());
    const auto received = amount(edit(25)->text());
    const auto discount = amount(edit(28)->text());
    std::optional<Money> all, rest;
    if (total && before && received && discount) {
        // With a total of 6,600,000, an earlier balance of 400,000, 5,000,000 received and 100,000
        // discount, Label37 shows 7,000,000 and Label41 shows 1,900,000. Rounding to whole units
        // comes after the sum, so the parts add no rounding of their own.
        try {
            all = (*total + *before).roundedHalfEven(0);
            rest = (*total + *before - *received - *discount).roundedHalfEven(0);
        } catch (const MoneyOverflow &) {
        }
    }
    Label37->setText(groupedOrEmpty(all));
    Label41->setText(groupedOrEmpty(rest));
    // Receipt and discount are written even when the sums above could not be formed; only these
    // two have to read.
    if (!m_loading && edit(25)->isEnabled() && m_editor && received && discount)
        m_editor->writeReceived(*received, *discount);
}

// ---- code fields ------------------------------------------------------------------------

void TFormBaskool::driverLeft()
{
    // Set to zero before the lookup, so an empty or unknown code does not leave the previous
    // driver's figures standing. Label30 is reset only when no customer owns it.
    Label10->setText(QStringLiteral("0"));
    Label11->setText(QStringLiteral("0"));
    if (edit(17)->text().trimmed().isEmpty())
        Label30->setText(QStringLiteral("0"));
    const QString code = driver->code();
    if (code.isEmpty())
        return;
    const QSqlDatabase db = BillingWindows::db();
    const auto person = Persons::find(db, GetFiscalYear(), code.toLongLong());
    if (person) {
        edit(4)->setText(person->name);
        edit(5)->setText(person->lastName);
        edit(6)->setText(person->tel);
        edit(7)->setText(person->email);
        Label10->setText(mandehHesab(code));
        // The driver's usual empty weight, weighed now, starts a new ticket
        // only: a ticket stored is the record of when its truck was weighed.
        if (m_head->mode() == Kit::DocumentHead::Mode::New) {
            // Field 10 is still disabled while the head is typed, so weightChanged does not stamp
            // this weight; the time and date are set here instead.
            edit(10)->setText(wk(code));
            edit(8)->setText(nowTime());
            edit(9)->setText(GetToday());
        }
        Label11->setText(tedadbar(code));
        if (edit(17)->text().trimmed().isEmpty())
            Label30->setText(Label10->text());
        return;
    }
    // The code has no person behind it, so the previous driver's details are removed. The message
    // appears only if the code is a known detail of the driver group.
    for (int n : {4, 5, 6, 7})
        edit(n)->clear();
    if (const auto name = DetailLookup::name(
            db, GetFiscalYear(), DetailLookup::Source::detailsOfSetting(QStringLiteral("drivertafgroup")), code)) {
        edit(3)->setToolTip(*name);
        ShowMessage(DetailWithoutPerson(*name));
    }
}

void TFormBaskool::customerLeft()
{
    const QString code = customer->code();
    if (code.isEmpty())
        return;
    const QSqlDatabase db = BillingWindows::db();
    const auto person = Persons::find(db, GetFiscalYear(), code.toLongLong());
    if (person) {
        edit(17)->setToolTip(person->name + QLatin1Char(' ') + person->lastName);
        edit(18)->setText(person->name);
        edit(19)->setText(person->lastName);
        edit(20)->setText(person->tel);
        // The balance carried into the totals is now the customer's and no longer the driver's.
        Label30->setText(mandehHesab(code));
        return;
    }
    // As with the driver, details of the previous person must not stay beside a code that has
    // none.
    for (int n : {18, 19, 20})
        edit(n)->clear();
    if (const auto name = DetailLookup::name(db, GetFiscalYear(),
                                             DetailLookup::Source::detailsOfSetting(QStringLiteral("hagighi")), code)) {
        edit(17)->setToolTip(*name);
        ShowMessage(DetailWithoutPerson(*name));
    }
}

void TFormBaskool::productLeft()
{
    const QString code = product->code();
    if (code.isEmpty() || !m_editor)
        return;
    // A plain weighing skips the product lookup: its name comes from the list and the unit price
    // is left alone.
    if (ComboBox3->currentIndex() != Weighing) {
        const auto found = Weighbridge::product(BillingWindows::db(), GetFiscalYear(), code.toLongLong());
        if (!found)
            return;
        if (!found->name.isEmpty())
            ComboBox1->setCurrentText(found->name);
        // Cleared first, so a purchase, or a product without a price, leaves the unit price blank
        // to be typed. Only a sale takes the product's own price.
        edit(23)->clear();
        if (ComboBox3->currentIndex() == Sale && !found->price.isNull())
            edit(23)->setText(Money::fromDb(found->price).toGroupedString());
    }
    // Comes after the name has been set, so code and name are written as a pair.
    if (edit(21)->isEnabled())
        m_editor->writeProduct(code.toLongLong(), ComboBox1->currentText());
}

bool TFormBaskool::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        // A click on an empty voucher field opens nothing and goes on to the base class.
        if (watched == edit(29) && !edit(29)->text().trimmed().isEmpty()) {
            ShowVoucherReview(int(typedWhole(edit(29)->text()).value_or(0)), QStringLiteral("M"));
            return true;
        }
        if (watched == Label10 || watched == Label30) {
            const bool driverInt = typedWhole(edit(3)->text()).has_value();
            const bool customerInt = typedWhole(edit(17)->text()).has_value();
            const QString customerText = InputRules::LatinDigits(edit(17)->text().trimmed());
            // A balance that is not a number, or a driver code that does not read, swallows the
            // click. The cast holds because watched is one of the two labels.
            if (!readsAsNumber(static_cast<QLabel *>(watched)) || !driverInt)
                return true;
            // The click follows the rule that filled the label: Label30 opens the customer's
            // account if one is entered, otherwise the driver's. A customer code that does not
            // read opens nothing.
            if (watched == Label30 && !customerText.isEmpty()) {
                if (customerInt)
                    ShowDetailAccountMoeins(customerText, fullName(edit(18), edit(19)));
            } else {
                ShowDetailAccountMoeins(InputRules::LatinDigits(edit(3)->text().trimmed()), fullName(edit(4), edit(5)));
            }
            return true;
        }
    }
    return KitWindow::eventFilter(watched, event);
}
