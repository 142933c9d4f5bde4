/*
 * Turns a filled-in search form into an opened query and then shows the result window over it. The
 * constructor creates the range fields from one static table and files them in the from and to
 * arrays under the same row index. The Insert copy, criteria() and the reset all walk that index,
 * so table order, enum order and array order have to agree. The search button has its right
 * checked, gathers the criteria, builds and opens the query in the shared bank object, and shows
 * the window last.
 */
#include "Unit_moshahedeh_etelaate.h"

#include "Session.h"
#include "Unit_bank_hesabdari.h"
#include "Unit_list_moshahedeh_etelaate.h"
#include "windows/kit/FieldRows.h"
#include "ui/MessageService.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace VoucherSearch;

namespace {

// One range criterion. The caption labels the from field only, as the to field gets the shared
// word in To. RowCount bounds the table below: an extra entry fails to compile, but a missing one
// is zero-filled and leaves null names, so the table and the enum must grow together.
struct RowSpec {
    const char *caption, *fromName, *toName;
    FieldKind kind;
};

// In the order of VoucherSearch::Row.
const RowSpec Rows[RowCount] = {
    {"سند", "Edit1", "Edit2", FieldKind::Number},           {"سند موقت", "Edit15", "Edit16", FieldKind::Number},
    {"تاريخ", "Edit3", "Edit4", FieldKind::Date},           {"معين", "Edit5", "Edit6", FieldKind::Number},
    {"تفضيل1", "Edit18", "Edit19", FieldKind::Number},      {"تفضيل 2", "Edit24", "Edit25", FieldKind::Number},
    {"تفضيل3", "Edit26", "Edit27", FieldKind::Number},      {"تاريخ سررسيد", "Edit20", "Edit21", FieldKind::Date},
    {"تاريخ انقضا", "Edit23", "Edit22", FieldKind::Date},   {"مستندات", "Edit7", "Edit8", FieldKind::Text},
    {"مبلغ بدهکار", "Edit9", "Edit10", FieldKind::Amount},  {"مبلغ بستانکار", "Edit11", "Edit12", FieldKind::Amount},
    {"تنظيم کننده", "Edit13", "Edit14", FieldKind::Number},
};

const QString To = QStringLiteral("تا");

} // namespace

TForm_moshahedeh_etelaate::TForm_moshahedeh_etelaate(QWidget *parent)
    : LedgerWindow(QStringLiteral("Form_moshahedeh_etelaate"), QStringLiteral("جستجوی پیشرفته در اسناد مالی"), parent)
{
    auto *layout = new QVBoxLayout(this);
    QList<Kit::Field> fields;
    // Each entry adds two neighbouring fields of the same kind, so the thirteen entries give 26
    // fields and the description makes 27.
    for (const RowSpec &r : Rows) {
        fields.append({QString::fromUtf8(r.caption), QString::fromLatin1(r.fromName), r.kind, 0});
        fields.append({To, QString::fromLatin1(r.toName), r.kind, 0});
    }
    fields.append({QStringLiteral("شرح ردیف سند"), QStringLiteral("Edit17"), FieldKind::Text, 100});
    const Kit::FieldRows rows = Kit::MakeFieldRows(this, fields, 2);
    // Fields are found by name because the numbering is not regular: the expiry row runs from
    // Edit23 to Edit22, so computing one name from the other would swap its ends.
    for (int r = 0; r < RowCount; ++r) {
        from[r] = rows.field(QString::fromLatin1(Rows[r].fromName));
        to[r] = rows.field(QString::fromLatin1(Rows[r].toName));
    }
    Edit17 = rows.field(QStringLiteral("Edit17"));
    Edit28 = Kit::Hidden<QLineEdit>(this, QStringLiteral("Edit28"));

    // Position matters here, not the number in the name: criteria() reads the boxes by index, so
    // CheckBox10 is entry 6 and CheckBox8 entry 7. Moving a line changes which column is shown.
    columns = Kit::Checks(this, QStringLiteral("GroupBox1"), QStringLiteral("ستونها"),
                          {{QStringLiteral("CheckBox4"), QStringLiteral("معين"), true},
                           {QStringLiteral("CheckBox5"), QStringLiteral("تفضيل1"), true},
                           {QStringLiteral("CheckBox6"), QStringLiteral("تفضيل 2"), false},
                           {QStringLiteral("CheckBox7"), QStringLiteral("تفضيل3"), false},
                           {QStringLiteral("CheckBox11"), QStringLiteral("مبلغ بدهکار"), true},
                           {QStringLiteral("CheckBox12"), QStringLiteral("مبلغ بستانکار"), true},
                           {QStringLiteral("CheckBox10"), QStringLiteral("مستندات"), true},
                           {QStringLiteral("CheckBox8"), QStringLiteral("تاريخ سررسيد"), true},
                           {QStringLiteral("CheckBox9"), QStringLiteral("تاريخ انقضا"), false}});
    // The index of the checked button is cast straight to Order, so RadioButton3 at index 2
    // becomes Order(2). This list must follow the enum.
    orders = Kit::Radios(this, QStringLiteral("GroupBox2"), QStringLiteral("مرتب سازي بر اساس"),
                         {{QStringLiteral("RadioButton1"), QStringLiteral("شماره سند")},
                          {QStringLiteral("RadioButton2"), QStringLiteral("شماره سند موقت")},
                          {QStringLiteral("RadioButton3"), QStringLiteral("مبلغ بدهکار")},
                          {QStringLiteral("RadioButton4"), QStringLiteral("مبلغ بستانکار")},
                          {QStringLiteral("RadioButton5"), QStringLiteral("مستندات")},
                          {QStringLiteral("RadioButton6"), QStringLiteral("حساب")},
                          {QStringLiteral("RadioButton7"), QStringLiteral("تاريخ و زمان ثبت")},
                          {QStringLiteral("RadioButton8"), QStringLiteral("تنظيم کننده")},
                          {QStringLiteral("RadioButton9"), QStringLiteral("تاريخ سررسيد")},
                          {QStringLiteral("RadioButton10"), QStringLiteral("تاریخ سند")},
                          {QStringLiteral("RadioButton11"), QStringLiteral("شماره فرعی مستندات")}},
                         0, Qt::Vertical);
    auto *body = new QHBoxLayout;
    body->addLayout(rows.grid, 1);
    body->addWidget(columns.box);
    body->addWidget(orders.box);
    layout->addLayout(body);
    BitBtn1 = Kit::Button(this, QStringLiteral("BitBtn1"), QStringLiteral("مشاهده"));
    BitBtn2 = Kit::Button(this, QStringLiteral("BitBtn2"), QStringLiteral("جديد"));
    layout->addLayout(Kit::ButtonRow({BitBtn1, BitBtn2}));

    // Insert in a to field copies the from field (not for the temporary number).
    for (int r = 0; r < RowCount; ++r) {
        if (r == Sanad1)
            continue;
        // The lambda keeps copies of the two pointers, since the loop variables are gone by the
        // time a key is pressed.
        QLineEdit *f = from[r], *t = to[r];
        Kit::OnKey(t, [f, t](QKeyEvent *e) {
            if (e->key() != Qt::Key_Insert)
                return false;
            t->setText(f->text());
            return true;
        });
    }
    QList<QWidget *> chain;
    // Spelled out by row name, so the Enter path does not depend on how the enum is numbered.
    const Row enterRows[] = {SanadNo, Sanad1, Date,      Moein, Tafsily1, Tafsily2, Tafsily3,
                             DueDate, Expiry, Reference, Debit, Credit,   Preparer};
    for (const Row r : enterRows)
        chain << from[r] << to[r];
    chain << Edit17 << BitBtn1;
    // Copied before the reset button and the sort buttons are added: Escape is declared for those
    // too, but they stay out of the Enter path.
    QList<QWidget *> closing = chain;
    closing << BitBtn2;
    for (QAbstractButton *b : orders.buttons)
        closing << b;
    Kit::DeclareKeys(this, {.enterOrder = chain, .escapeCloses = closing});
    connect(BitBtn1, &QPushButton::clicked, this, [this] { runAction([this] { BitBtn1Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
}

Criteria TForm_moshahedeh_etelaate::criteria() const
{
    Criteria c;
    for (int r = 0; r < RowCount; ++r) {
        // Range values pass through LatinDigits before they reach the query builder, while the
        // description is handed over exactly as typed.
        c.from[r] = InputRules::LatinDigits(from[r]->text());
        c.to[r] = InputRules::LatinDigits(to[r]->text());
    }
    c.description = Edit17->text();
    auto on = [this](int i) { return columns[i]->isChecked(); };
    c.columns = {on(0), on(1), on(2), on(3), on(4), on(5), on(6), on(7), on(8)};
    // A negative index, which cannot be an order, becomes 0: -1 gives Order(0), while 3 stays
    // Order(3).
    c.order = Order(qMax(0, orders.checked()));
    return c;
}

// Does nothing when the right is refused or there is no bank object; the right is tested first.
void TForm_moshahedeh_etelaate::BitBtn1Click()
{
    if (!allowed(BitBtn1) || !bank())
        return;
    const QSqlDatabase db = bank()->connection();
    // The statement is built and opened on the same connection and for the same fiscal year. This
    // has to come before the window is shown, because that window displays whatever the shared
    // query holds and takes no criteria itself.
    VoucherSearch::open(bank()->q, db, GetFiscalYear(), build(db, GetFiscalYear(), criteria()));
    ShowSearchResult();
}

// Resets text only: the column boxes and the chosen order stay as the user left them, so the next
// search keeps its layout.
void TForm_moshahedeh_etelaate::BitBtn2Click()
{
    // The detail 2, detail 3 and expiry rows keep their text.
    for (int r = 0; r < RowCount; ++r) {
        if (r == Tafsily2 || r == Tafsily3 || r == Expiry)
            continue;
        from[r]->clear();
        to[r]->clear();
    }
    Edit17->clear();
}
