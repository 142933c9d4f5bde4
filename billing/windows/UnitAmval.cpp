/*
 * Builds the asset card window and moves one AssetCards record at a time between the database and
 * the fields. Number entry, browsing and activation put a record, or none, into m_card, and
 * namayesh then draws it. Fields are reached by their Edit number through m_edits, so those
 * numbers tie together the layout table, the column table and the save input. m_mode tells whether
 * a new card or a search is under way and steers the missing-card message and the kind of save.
 * Saving hands the raw texts to AssetCards::save and then reads the card back.
 */
#include "UnitAmval.h"

#include "BillingLookups.h"
#include "Figures.h"
#include "BillingTexts.h"
#include "BillingWindows.h"
#include "Session.h"
#include "Unit_bank_anbardari.h"
#include "assets/AssetCards.h"
#include "ui/InputRules.h"
#include "ui/MessageService.h"
#include "windows/FormRegistry.h"
#include "windows/accounts/DetailCodeField.h"
#include "windows/kit/Actions.h"
#include "windows/kit/HandOut.h"
#include "windows/kit/Controls.h"
#include "windows/kit/FieldRows.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <iterator>

using namespace BillingText;

namespace {

// The null test matters for numeric columns: a null integer variant converts to "0", which would
// show a voucher number that was never entered. A field name the record lacks gives an invalid
// variant and so an empty text too.
QString text(const QSqlRecord &r, const QString &field)
{
    const QVariant v = r.value(field);
    return v.isNull() ? QString() : v.toString();
}

// An absent amount stays an empty field and is not shown as zero, so the user can tell the two
// apart.
QString amount(const QSqlRecord &r, const QString &field)
{
    const QVariant v = r.value(field);
    return v.isNull() ? QString() : Money::fromDb(v).toGroupedString();
}

// The shortest form writes just the digits needed to read the same double back: 12.5 appears as
// 12.5 and 10 as 10, without trailing zeros.
QString rate(const QSqlRecord &r)
{
    const QVariant v = r.value(QStringLiteral("Nerkh"));
    return v.isNull() ? QString() : QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
}

} // namespace

TFormAmval::TFormAmval(QWidget *parent) : KitWindow(QStringLiteral("FormAmval"), CaptionAsset, parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    struct Row {
        int edit;
        const char16_t *caption;
        FieldKind kind;
        int width;
    };
    // The order here is the order on screen, while the first number is the one in the field's
    // name. The two differ near the end, where 25 and 26 stand before 22 to 24, so code must go
    // through edit(n) and not rely on position.
    const Row rows[] = {
        {1, u"شماره برگه", FieldKind::Number, 9},
        {2, u"کد کالا", FieldKind::Code, 14},
        {3, u"شماره پلاک دارایی", FieldKind::Text, 50},
        {4, u"نام دارایی", FieldKind::Text, 200},
        {5, u"سرفصل دارایی", FieldKind::Text, 0},
        {6, u"نرخ", FieldKind::Amount, 0},
        {7, u"تاریخ ایجاد دارایی", FieldKind::Date, 10},
        {8, u"شماره سند", FieldKind::Number, 9},
        {9, u"تاریخ سند", FieldKind::Date, 10},
        {10, u"تاریخ بهره برداری", FieldKind::Date, 10},
        {11, u"شماره سند", FieldKind::Number, 9},
        {12, u"تاریخ سند", FieldKind::Date, 10},
        {13, u"تاریخ حذف از حساب", FieldKind::Date, 10},
        {14, u"شماره سند", FieldKind::Number, 9},
        {15, u"تاریخ سند", FieldKind::Date, 10},
        {16, u"قیمت تمام شده", FieldKind::Amount, 0},
        {17, u"استهلاک انباشته اول دوره", FieldKind::Amount, 0},
        {18, u"تاریخ محاسبه استهلاک", FieldKind::Date, 10},
        {19, u"استهلاک طی دوره", FieldKind::Amount, 0},
        {20, u"استهلاک انباشته آخر دوره", FieldKind::Amount, 0},
        {21, u"ارزش دفتری پایان دوره", FieldKind::Amount, 0},
        {25, u"معین بدهکار ", FieldKind::Text, 0},
        {26, u"معین بستانکار", FieldKind::Text, 0},
        {22, u"مرکز هزینه", FieldKind::Text, 0},
        {23, u"تحویل گیرنده", FieldKind::Text, 0},
        {24, u"تفصیل دارایی", FieldKind::Text, 0},
    };
    QList<Kit::Field> fields;
    for (const Row &r : rows)
        fields.append({QString::fromUtf16(r.caption), QStringLiteral("Edit%1").arg(r.edit), r.kind, r.width});
    Kit::FieldRows made = Kit::MakeFieldRows(this, fields, 2, grid);
    // Relies on MakeFieldRows returning the fields in the order they were given, so that made[i]
    // belongs to rows[i].
    for (int i = 0; i < int(std::size(rows)); ++i)
        m_edits.insert(rows[i].edit, made[i]);
    // These two are results of computeEndValues. Read-only stops typing but not setText, so the
    // computed values still get in.
    edit(20)->setReadOnly(true);
    edit(21)->setReadOnly(true);

    // Taken after the fields are placed and before the boxes are, so that the boxes land beneath
    // the last field row.
    const int boxRow = grid->rowCount();
    ComboBox1 = Kit::Named(new QComboBox(this), QStringLiteral("ComboBox1"), QStringLiteral("واحد شمارش"));
    ComboBox2 = Kit::Named(new QComboBox(this), QStringLiteral("ComboBox2"), QStringLiteral("روش استهلاک"));
    ComboBox3 = Kit::Named(new QComboBox(this), QStringLiteral("ComboBox3"), QStringLiteral("وضعیت دارایی"));
    // An editable box accepts through setCurrentText a name that is not in its list. ComboBox2
    // stays a fixed choice because its index, not its text, is what gets saved.
    for (QComboBox *c : {ComboBox1, ComboBox3})
        c->setEditable(true);
    // The position is the stored method: index 0 is straight-line and 1 is declining. Both
    // namayesh and BitBtn5Click depend on this order.
    ComboBox2->addItems({MethodStraight, MethodDeclining});
    grid->addWidget(Kit::Label(this, QStringLiteral("Label5"), QStringLiteral("واحد شمارش")), boxRow, 0);
    grid->addWidget(ComboBox1, boxRow, 1);
    grid->addWidget(Kit::Label(this, QStringLiteral("Label8"), QStringLiteral("روش استهلاک")), boxRow, 2);
    grid->addWidget(ComboBox2, boxRow, 3);
    grid->addWidget(Kit::Label(this, QStringLiteral("Label32"), QStringLiteral("وضعیت دارایی")), boxRow + 1, 0);
    grid->addWidget(ComboBox3, boxRow + 1, 1);
    LabelRate = Kit::Label(this, QStringLiteral("Label9"), RateYears);
    grid->addWidget(LabelRate, boxRow + 1, 3);
    layout->addLayout(grid);

    auto nameLabel = [&](const char *name) {
        QLabel *l = Kit::Label(this, QLatin1String(name));
        l->setMinimumWidth(160);
        return l;
    };
    Label7 = nameLabel("Label7");
    Label35 = nameLabel("Label35");
    Label36 = nameLabel("Label36");
    Label30 = nameLabel("Label30");
    Label31 = nameLabel("Label31");
    Label33 = nameLabel("Label33");
    auto *names = new QGridLayout;
    const QList<QPair<int, QLabel *>> named = {{5, Label7},   {25, Label35}, {26, Label36},
                                               {22, Label30}, {23, Label31}, {24, Label33}};
    // Three caption and name pairs fit on a row, each pair taking two columns. For i = 4, the
    // custodian name in Label31, the caption goes to row 1, column 2 and the name to row 1, column
    // 3.
    for (int i = 0; i < named.size(); ++i) {
        names->addWidget(new QLabel(edit(named.at(i).first)->accessibleName(), this), i / 3, (i % 3) * 2);
        names->addWidget(named.at(i).second, i / 3, (i % 3) * 2 + 1);
    }
    layout->addLayout(names);

    const Kit::ActionTable actions(
        this,
        {{QStringLiteral("BitBtn4"), QStringLiteral("اولین  Home"), Qt::Key_Home, [this] { first(); }},
         {QStringLiteral("BitBtn1"), QStringLiteral("قبلی  Up"), Qt::Key_Up, [this] { previous(); }},
         {QStringLiteral("BitBtn3"), QStringLiteral("بعدی  Prior"), Qt::Key_Down, [this] { next(); }},
         {QStringLiteral("BitBtn2"), QStringLiteral("آخرین  End"), Qt::Key_End, [this] { last(); }},
         {QStringLiteral("BitBtn6"), QStringLiteral("جدید   Ins"), Qt::Key_Insert, [this] { newCard(); }},
         {QStringLiteral("BitBtn7"), QStringLiteral("جستجو   F3"), Qt::Key_F3, [this] { search(); }},
         {QStringLiteral("BitBtn5"), QStringLiteral("ثبت"), 0, [this] { BitBtn5Click(); }}});
    // The pointers must follow the order of the action table above, because they are matched by
    // position. Adding or moving an action means changing this list as well.
    Kit::HandOut(actions.buttons(), {&BitBtn4, &BitBtn1, &BitBtn3, &BitBtn2, &BitBtn6, &BitBtn7, &BitBtn5});
    layout->addLayout(Kit::ButtonRow({BitBtn4, BitBtn1, BitBtn3, BitBtn2, BitBtn6, BitBtn7}, {BitBtn5}));
    layout->addStretch(1);

    // The asset's accounts and its detail accounts, each with its name.
    for (const auto &[n, label] : {QPair<int, QLabel *>{5, Label7}, {25, Label35}, {26, Label36}}) {
        auto *f = new DetailCodeField(edit(n), label, DetailLookup::Source::subsidiaries());
        // Parenting hands ownership to the window, so m_lookups holds plain pointers that need no
        // deletion of their own.
        f->setParent(this);
        m_lookups << f;
    }
    const QList<QPair<QString, QLabel *>> details = {{QStringLiteral("markaze_hazineh"), Label30},
                                                     {QStringLiteral("personal"), Label31},
                                                     {QStringLiteral("Amvaltafgroup"), Label33}};
    // The list position gives the field number: i = 0 is Edit22, 1 is Edit23 and 2 is Edit24. A
    // new entry in between would shift the later ones to the wrong field.
    for (int i = 0; i < details.size(); ++i) {
        auto *f = new DetailCodeField(edit(22 + i), details.at(i).second,
                                      DetailLookup::Source::detailsOfSetting(details.at(i).first));
        f->setParent(this);
        f->setPickerTag(QStringLiteral("Amval"));
        m_lookups << f;
    }

    // The inner call can reach the database, so it goes through runAction like the window's other
    // reads from signals.
    connect(edit(1), &QLineEdit::editingFinished, this, [this] { runAction([this] { loadNumber(); }); });
    connect(ComboBox2, &QComboBox::currentIndexChanged, this,
            [this](int i) { LabelRate->setText(i == 1 ? RatePercent : RateYears); });
    // textChanged also fires when setText changes the content, so loading a card recomputes as
    // typing does. The result fields 20 and 21 are not connected, which keeps the computation from
    // triggering itself.
    for (int n : {16, 17, 19})
        connect(edit(n), &QLineEdit::textChanged, this, &TFormAmval::computeEndValues);
    // Lets eventFilter see the focus arriving in the item code, which is how a search comes to its
    // end.
    edit(2)->installEventFilter(this);
    actions.keysIn({edit(1)}); // the browsing keys, Insert and F3 in the number field
    // Insert in the unit box brings up the window of counting units. The handler returns true for
    // that key even when the registry has no such form, and false for other keys.
    Kit::OnKey(ComboBox1, [](QKeyEvent *k) {
        if (k->key() != Qt::Key_Insert)
            return false;
        if (QWidget *units = FormRegistry::form(QStringLiteral("Form_vahed_shomaresh"))) {
            units->show();
            units->raise();
            units->activateWindow();
        }
        return true;
    });
    // The Enter order departs from the layout: the unit box follows the asset's name and the
    // method box comes before the rate, so the user picks years or percent before typing the
    // figure.
    QList<QWidget *> order = {edit(1), edit(2), edit(3), edit(4), ComboBox1, edit(5), ComboBox2};
    for (int n = 6; n <= 21; ++n)
        order << edit(n);
    order << edit(25) << edit(26) << edit(22) << edit(23) << ComboBox3 << edit(24) << BitBtn5;
    Kit::EnterOrder(order);
    Kit::EscapeCloses(this, {edit(1)});
    resize(980, 640);
}

// Refills the unit and state boxes and selects their first entry, or none when the list is empty.
// The unit names come from the inventory data module when there is one and straight from the
// database otherwise. Signals are blocked so that the refill is not taken for a choice by the
// user.
void TFormAmval::fillBoxes()
{
    const QSqlDatabase db = BillingWindows::db();
    const QSignalBlocker b1(ComboBox1), b3(ComboBox3);
    ComboBox1->clear();
    // The units of the inventory data module.
    if (Tbank_anbardari *m = bank_anbardari()) {
        m->openUnits(db);
        for (int row = 0; row < m->t_vahed.rowCount(); ++row)
            ComboBox1->addItem(m->t_vahed.value(row, QStringLiteral("name")).toString());
    } else {
        ComboBox1->addItems(AssetCards::unitNames(db));
    }
    ComboBox1->setCurrentIndex(ComboBox1->count() > 0 ? 0 : -1);
    ComboBox3->clear();
    ComboBox3->addItems(AssetCards::stateNames(db));
    ComboBox3->setCurrentIndex(ComboBox3->count() > 0 ? 0 : -1);
}

// Runs when the window is activated. The boxes are filled before the card is shown, because
// filling resets their selection and would wipe the card's unit and state. A number still in the
// field has its card read again; when it has none, the year's first card is used.
void TFormAmval::activated()
{
    runAction([this] {
        fillBoxes();
        const QSqlDatabase db = BillingWindows::db();
        std::optional<QSqlRecord> card;
        if (const auto n = typedNumber())
            card = AssetCards::card(db, GetFiscalYear(), *n);
        if (!card)
            card = AssetCards::first(db, GetFiscalYear());
        if (!m_activatedOnce && card)
            edit(1)->setText(text(*card, QStringLiteral("Rno")));
        m_activatedOnce = true;
        showCard(card);
    });
    edit(1)->setFocus();
}

// Gives no number for text that is not a non-negative whole number or that exceeds the int range.
// For example 2147483647 is accepted and 2147483648 is refused, so the cast below cannot overflow.
std::optional<int> TFormAmval::typedNumber() const
{
    const auto n = Figures::tryWhole(edit(1)->text(), QString(), Figures::Sign::NonNegative, nullptr);
    if (!n || *n > 2147483647)
        return std::nullopt;
    return static_cast<int>(*n);
}

// Common end of activation and the browsing actions. With no card the number field keeps its text
// while namayesh empties the rest.
void TFormAmval::showCard(std::optional<QSqlRecord> card)
{
    m_card = std::move(card);
    if (m_card)
        edit(1)->setText(text(*m_card, QStringLiteral("Rno")));
    namayesh();
}

void TFormAmval::first() { showCard(AssetCards::first(BillingWindows::db(), GetFiscalYear())); }
void TFormAmval::last() { showCard(AssetCards::last(BillingWindows::db(), GetFiscalYear())); }
// Previous and next start from the number in the field, not from m_card, so a number without a
// card can still serve as the starting point.
void TFormAmval::previous() { showCard(AssetCards::previous(BillingWindows::db(), GetFiscalYear(), typedNumber())); }
void TFormAmval::next() { showCard(AssetCards::next(BillingWindows::db(), GetFiscalYear(), typedNumber())); }

QString TFormAmval::mode() const
{
    switch (m_mode) {
    // The cases are spelled out without a default, so a compiler that checks enum switches can
    // point here when a mode is added.
    case Mode::New:
        return QStringLiteral("جدید");
    case Mode::Search:
        return QStringLiteral("جستجو");
    case Mode::Edit:
    case Mode::None:
        break;
    }
    return {};
}

// The mode is set first so that loadNumber does not report the fresh number as missing. The number
// must be in the field before loadNumber runs, since that is where it is read from. As long as no
// card has that number, the other fields are emptied for input.
void TFormAmval::newCard()
{
    m_mode = Mode::New;
    edit(1)->setText(QString::number(AssetCards::nextNumber(BillingWindows::db(), GetFiscalYear())));
    loadNumber();
    edit(2)->setFocus();
}

// Looks nothing up itself. The number is selected for overtyping, and the look-up follows when
// editing of the field finishes and loadNumber runs.
void TFormAmval::search()
{
    m_mode = Mode::Search;
    edit(1)->setFocus();
    edit(1)->selectAll();
}

// An empty field returns early and leaves the loaded card alone, so passing through it costs
// nothing. Text that is not a usable number counts as no card and clears the window. The message
// belongs to search mode; elsewhere a number without a card is an ordinary case.
void TFormAmval::loadNumber()
{
    if (edit(1)->text().trimmed().isEmpty())
        return;
    const auto n = typedNumber();
    m_card = n ? AssetCards::card(BillingWindows::db(), GetFiscalYear(), *n) : std::nullopt;
    if (!m_card && m_mode == Mode::Search)
        ShowMessage(CardMissing);
    namayesh();
}

bool TFormAmval::eventFilter(QObject *watched, QEvent *event)
{
    // A search covers one look-up: entering the item code ends it.
    if (watched == edit(2) && event->type() == QEvent::FocusIn && m_mode == Mode::Search) {
        // With the mode cleared, the next entry into the item code passes straight through, so the
        // focus is sent back once per search. Returning false leaves the focus event itself to the
        // field.
        m_mode = Mode::None;
        edit(1)->setFocus();
        return false;
    }
    return KitWindow::eventFilter(watched, event);
}

void TFormAmval::namayesh()
{
    // Three numbers are left out on purpose: 1 keeps the number the user typed, and 20 and 21 are
    // rewritten by computeEndValues.
    static const QList<int> cleared = {2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                                       14, 15, 16, 17, 18, 19, 22, 23, 24, 25, 26};
    if (!m_card) {
        for (int n : cleared)
            edit(n)->clear();
        // Looking up the emptied codes makes the name labels follow the fields, so no name of the
        // previous card stays behind.
        for (DetailCodeField *f : m_lookups)
            f->lookUp();
        // Called directly because clearing a field that is already empty emits no textChanged, and
        // the end values would then not be written.
        computeEndValues();
        return;
    }
    const QSqlRecord &r = *m_card;
    const QSqlDatabase db = BillingWindows::db();
    // Pairs a field number with its column for values shown as they are. The rate, 6, and the
    // amounts 16, 17 and 19 need formatting and are set separately below.
    static const QList<QPair<int, const char *>> texts = {{2, "kalaCode"},
                                                          {3, "pelak"},
                                                          {4, "name"},
                                                          {5, "moein"},
                                                          {7, "DateEijad"},
                                                          {8, "SanadEijad"},
                                                          {9, "DateSanadEijad"},
                                                          {10, "DateBahrehBardari"},
                                                          {11, "SanadBahrehBardari"},
                                                          {12, "DateSanadBahrehBardari"},
                                                          {13, "DateHazf"},
                                                          {14, "SanadHazf"},
                                                          {15, "DateSanadHazf"},
                                                          {18, "DateMohasebehEstehlak"},
                                                          {22, "MarkazHazineh"},
                                                          {23, "tahvilGirandeh"},
                                                          {24, "TafsilAmval"},
                                                          {25, "moeinbed"},
                                                          {26, "moeinbes"}};
    for (const auto &[n, field] : texts)
        edit(n)->setText(text(r, QLatin1String(field)));
    // Accounts kept as whole numbers are shown as the chart writes them
    // ("0101" for 101), so that their names are found.
    for (int n : {5, 25, 26})
        if (const auto s = BillingLookups::subsidiary(db, GetFiscalYear(), edit(n)->text()))
            edit(n)->setText(s->code);
    // The rate and amounts go in after the plain texts. Each change of 16, 17 or 19 recomputes the
    // end values at once, so they can be half-updated until the last one is set.
    edit(6)->setText(rate(r));
    edit(16)->setText(amount(r, QStringLiteral("Price")));
    edit(17)->setText(amount(r, QStringLiteral("EstehlakAnbashtehAvalDoreh")));
    edit(19)->setText(amount(r, QStringLiteral("EstehlahTayeDoreh")));
    // The record holds a key and the box shows the name found for it, so the name is resolved
    // against the database when the card is drawn.
    ComboBox1->setCurrentText(AssetCards::unitName(db, r.value(QStringLiteral("Unit"))));
    // Just the stored value 1 selects the declining method. NULL converts to 0, and it selects
    // straight-line, as does a value such as 5.
    ComboBox2->setCurrentIndex(r.value(QStringLiteral("EstehlakType")).toInt() == 1 ? 1 : 0);
    ComboBox3->setCurrentText(AssetCards::stateName(db, r.value(QStringLiteral("Vazeiat"))));
    // Must come after the account codes were rewritten above, or the names would be sought for the
    // unpadded numbers.
    for (DetailCodeField *f : m_lookups)
        f->lookUp();
    LabelRate->setText(ComboBox2->currentIndex() == 1 ? RatePercent : RateYears);
    computeEndValues();
}

// Passes the texts as they stand, also while the user is halfway through typing an amount, so
// endValues has to cope with incomplete input.
void TFormAmval::computeEndValues()
{
    const AssetCards::EndValues v = AssetCards::endValues(edit(16)->text(), edit(17)->text(), edit(19)->text());
    edit(20)->setText(v.accumulated.toGroupedString());
    edit(21)->setText(v.bookValue.toGroupedString());
}

// Collects the fields as text and leaves their conversion to AssetCards::save. After a refusal the
// mode and the typed values stay, so the user can correct them and press again. After a success
// the mode ends and m_card is read anew.
void TFormAmval::BitBtn5Click()
{
    if (!allowed(BitBtn5))
        return;
    AssetCards::Input in;
    in.number = edit(1)->text();
    in.itemCode = edit(2)->text();
    in.tag = edit(3)->text();
    in.name = edit(4)->text();
    in.unitName = ComboBox1->currentText();
    in.account = edit(5)->text();
    // A box without a selection has index -1, which is saved as 0, the straight-line method.
    in.method = ComboBox2->currentIndex() < 0 ? 0 : ComboBox2->currentIndex();
    in.rate = edit(6)->text();
    in.acquired = edit(7)->text();
    in.acquiredVoucher = edit(8)->text();
    in.acquiredVoucherDate = edit(9)->text();
    in.inUse = edit(10)->text();
    in.inUseVoucher = edit(11)->text();
    in.inUseVoucherDate = edit(12)->text();
    in.removed = edit(13)->text();
    in.removedVoucher = edit(14)->text();
    in.removedVoucherDate = edit(15)->text();
    in.price = edit(16)->text();
    in.opening = edit(17)->text();
    in.computedOn = edit(18)->text();
    in.yearDepreciation = edit(19)->text();
    in.costCentre = edit(22)->text();
    in.custodian = edit(23)->text();
    in.stateName = ComboBox3->currentText();
    in.assetDetail = edit(24)->text();
    in.debitAccount = edit(25)->text();
    in.creditAccount = edit(26)->text();
    // New mode alone is not enough: if the user typed the number of an existing card meanwhile,
    // m_card is set and the save is not treated as a fresh one.
    in.fresh = m_mode == Mode::New && !m_card;
    // Hands over the record as this window read it, or none, alongside the newly typed values.
    in.shown = m_card;
    int saved = 0;
    if (!runAction([&] { saved = AssetCards::save(BillingWindows::db(), GetFiscalYear(), in); })) {
        // The label of a refused account or detail account is emptied.
        for (DetailCodeField *f : m_lookups)
            f->lookUp();
        return;
    }
    m_mode = Mode::None;
    // The number comes from the save and not from the field, so the window follows whatever number
    // was actually returned.
    edit(1)->setText(QString::number(saved));
    // Refreshes the record behind the window, so that a further save passes the stored card as the
    // shown one instead of the earlier state.
    runAction([&] { m_card = AssetCards::card(BillingWindows::db(), GetFiscalYear(), saved); });
    ShowMessage(Saved);
}
