/*
 * Builds the entry fields of a weighbridge ticket and carries values between them and the
 * Weighbridge types. The line edits are kept in m_edits under their numbers, and the constructor,
 * showTicket, head and postFields all rely on the same numbering. showTicket goes from a
 * TicketEditor to the fields; head and postFields go back, handing over the text as it stands.
 * showOperation fits the customer part and the captions to the kind of operation. Nothing here
 * calculates: the net weight and the totals are only displayed and read.
 */
#include "TicketForm.h"

#include "ui/InputRules.h"
#include "windows/helpers/TextFields.h"
#include "weighbridge/WeighbridgeTexts.h"
#include "windows/kit/Controls.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace WeighbridgeText;

namespace {

// A null is caught first because a null of a numeric type can otherwise come out of toString as
// "0".
QString text(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }

// A null weight stays blank, so a weighing not yet made is not shown as a weight of zero.
QString weightText(const QVariant &v) { return v.isNull() ? QString() : Weighbridge::grouped(v.toDouble()); }

// Blank for null here too, so an amount never entered can be told from an amount of zero.
QString moneyText(const QVariant &v) { return v.isNull() ? QString() : Money::fromDb(v).toGroupedString(); }

} // namespace

TicketForm::TicketForm(QWidget *parent) : QWidget(parent)
{
    // n is both the key in m_edits and the ending of the object name, so 17 gives "Edit17". Each
    // number may be used once; a second insert would replace the first field in the map.
    struct FieldDef {
        int n;
        const char *caption;
        FieldKind kind;
        int width;
    };
    // Creates and registers a field but does not place it in a layout. edit(n) can be used only
    // after make has run for that number. The field is returned so that a call can be placed or
    // set read-only at once.
    const auto make = [this](const FieldDef &f) {
        QLineEdit *e = Kit::Edit(this, QStringLiteral("Edit%1").arg(f.n), QString::fromUtf8(f.caption));
        SetFieldKind(e, f.kind, f.width);
        m_edits.insert(f.n, e);
        return e;
    };
    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);

    // Head.
    auto *headBox = new QGroupBox(this);
    auto *head = new QGridLayout(headBox);
    Label1 = Kit::Label(this, QStringLiteral("Label1"), QStringLiteral("شماره سریال"));
    make({1, "شماره سریال", FieldKind::Number, 18});
    make({2, "تاریخ", FieldKind::Date, 10});
    ComboBox3 = Kit::Named(new QComboBox(this), QStringLiteral("ComboBox3"), QStringLiteral("نوع عملیات"));
    // The position in this list is the operation type itself: 0 sale, 1 purchase, 2 weighing.
    // showTicket selects by the stored type and showOperation compares the index with the
    // Weighbridge constants, so the order must not change.
    ComboBox3->addItems({SaleName, PurchaseName, WeighingName});
    Label43 = Kit::Label(this, QStringLiteral("Label43"), QStringLiteral("--"));
    // The voucher number cannot be typed. showTicket fills it and postFields hands it back.
    make({29, "سند حسابداری", FieldKind::Number, 9})->setReadOnly(true);
    head->addWidget(Label1, 0, 0);
    head->addWidget(edit(1), 0, 1);
    head->addWidget(Kit::Label(this, QStringLiteral("Label2"), QStringLiteral("تاریخ")), 0, 2);
    head->addWidget(edit(2), 0, 3);
    head->addWidget(Kit::Label(this, QStringLiteral("Label3"), QStringLiteral("نوع عملیات")), 0, 4);
    head->addWidget(ComboBox3, 0, 5);
    head->addWidget(Kit::Label(this, QStringLiteral("Label42"), QStringLiteral("وضعیت")), 0, 6);
    head->addWidget(Label43, 0, 7);
    head->addWidget(Kit::Label(this, QStringLiteral("Label44"), QStringLiteral("سند حسابداری")), 0, 8);
    head->addWidget(edit(29), 0, 9);

    // Driver.
    const FieldDef driverFields[] = {{3, "کد راننده", FieldKind::Text, 0},
                                     {4, "نام", FieldKind::Text, 50},
                                     {5, "نام خانوادگی", FieldKind::Text, 50},
                                     {6, "تلفن", FieldKind::Text, 50},
                                     {7, "پلاک خودرو", FieldKind::Text, 50}};
    // Caption and field take turns along the row: Edit3 has its caption in column 0 and its field
    // in column 1, and Edit7 ends in columns 8 and 9, in line with the ten columns of the row
    // above.
    int column = 0;
    for (const FieldDef &f : driverFields) {
        head->addWidget(Kit::Label(this, QStringLiteral("LabelEdit%1").arg(f.n), QString::fromUtf8(f.caption)), 1,
                        column++);
        head->addWidget(make(f), 1, column++);
    }
    Label10 = Kit::Label(this, QStringLiteral("Label10"), QStringLiteral("0"));
    Label11 = Kit::Label(this, QStringLiteral("Label11"), QStringLiteral("0"));
    head->addWidget(Kit::Label(this, QStringLiteral("Label12"), QStringLiteral("مانده حساب")), 2, 0);
    head->addWidget(Label10, 2, 1);
    // The long caption covers columns 2 and 3, so its value goes into column 4.
    head->addWidget(Kit::Label(this, QStringLiteral("Label13"), QStringLiteral("تعداد بار حمل شده طی ماه")), 2, 2, 1,
                    2);
    head->addWidget(Label11, 2, 4);

    // Customer or seller.
    LabelCustomerCode = Kit::Label(this, QStringLiteral("Label20"), QStringLiteral("کد خریدار"));
    head->addWidget(LabelCustomerCode, 3, 0);
    head->addWidget(make({17, "کد خریدار", FieldKind::Text, 0}), 3, 1);
    // Whatever is put in m_customerWidgets is hidden for a plain weighing. A caption has to be
    // listed along with its field, or it would be left standing alone.
    m_customerWidgets << LabelCustomerCode << edit(17);
    // The customer code has taken columns 0 and 1, so the name starts at 2 and the telephone field
    // ends at 7.
    column = 2;
    const FieldDef customerFields[] = {
        {18, "نام", FieldKind::Text, 50}, {19, "نام خانوادگی", FieldKind::Text, 50}, {20, "تلفن", FieldKind::Text, 50}};
    for (const FieldDef &f : customerFields) {
        QLabel *caption = Kit::Label(this, QStringLiteral("LabelEdit%1").arg(f.n), QString::fromUtf8(f.caption));
        head->addWidget(caption, 3, column++);
        head->addWidget(make(f), 3, column++);
        m_customerWidgets << caption << edit(f.n);
    }
    Label30 = Kit::Label(this, QStringLiteral("Label30"), QStringLiteral("0"));
    QLabel *previous = Kit::Label(this, QStringLiteral("Label31"), QStringLiteral("مانده حساب قبلی"));
    head->addWidget(previous, 4, 0);
    head->addWidget(Label30, 4, 1);
    // The previous balance belongs to the customer too, so it is hidden and shown with the rest.
    m_customerWidgets << previous << Label30;
    main->addWidget(headBox);

    // Weighings.
    auto *weighBox = new QGroupBox(this);
    auto *weigh = new QGridLayout(weighBox);
    const char *columns[] = {"ساعت", "تاریخ", "وزن"};
    // The headings are shifted by one because column 0 holds the row captions: time is in column
    // 1, date in 2 and weight in 3.
    for (int c = 0; c < 3; ++c)
        weigh->addWidget(Kit::Label(this, QStringLiteral("LabelW%1").arg(c), QString::fromUtf8(columns[c])), 0, c + 1);
    weigh->addWidget(Kit::Label(this, QStringLiteral("Label21"), QStringLiteral("خالی")), 1, 0);
    // The numbers do not run straight through the rows: 8 to 10 are the empty weighing, 12 to 14
    // the full one, and 11 is the net weight below them.
    weigh->addWidget(make({8, "ساعت", FieldKind::Text, 50}), 1, 1);
    weigh->addWidget(make({9, "تاریخ", FieldKind::Date, 10}), 1, 2);
    weigh->addWidget(make({10, "وزن", FieldKind::Amount, 0}), 1, 3);
    weigh->addWidget(Kit::Label(this, QStringLiteral("Label22"), QStringLiteral("پر")), 2, 0);
    weigh->addWidget(make({12, "ساعت", FieldKind::Text, 50}), 2, 1);
    weigh->addWidget(make({13, "تاریخ", FieldKind::Date, 10}), 2, 2);
    weigh->addWidget(make({14, "وزن", FieldKind::Amount, 0}), 2, 3);
    weigh->addWidget(Kit::Label(this, QStringLiteral("Label23"), QStringLiteral("وزن خالص")), 3, 2);
    weigh->addWidget(make({11, "وزن خالص", FieldKind::Amount, 0}), 3, 3);
    weigh->addWidget(Kit::Label(this, QStringLiteral("Label24"), QStringLiteral("استاندارد")), 1, 4);
    weigh->addWidget(Kit::Label(this, QStringLiteral("Label25"), QStringLiteral("وزن")), 0, 5);
    weigh->addWidget(make({15, "وزن", FieldKind::Amount, 0}), 1, 5);
    weigh->addWidget(Kit::Label(this, QStringLiteral("Label26"), QStringLiteral("وزن استاندارد")), 2, 4);
    weigh->addWidget(make({16, "وزن استاندارد", FieldKind::Amount, 0}), 2, 5);
    // Read-only stops typing but not setText, so code can still fill the net and standard weights.
    edit(11)->setReadOnly(true);
    edit(16)->setReadOnly(true);
    main->addWidget(weighBox);

    // Product and amounts.
    auto *priceBox = new QGroupBox(this);
    auto *prices = new QGridLayout(priceBox);
    prices->addWidget(Kit::Label(this, QStringLiteral("Label27"), QStringLiteral("کد محصول")), 0, 0);
    prices->addWidget(make({21, "کد محصول", FieldKind::Text, 0}), 0, 1);
    ComboBox1 = Kit::Named(new QComboBox(this), QStringLiteral("ComboBox1"), QStringLiteral("محصول"));
    ComboBox1->setMinimumWidth(180);
    // The product box covers two columns to line up with the caption and field pairs in the rows
    // below.
    prices->addWidget(ComboBox1, 0, 2, 1, 2);
    prices->addWidget(Kit::Label(this, QStringLiteral("Label28"), QStringLiteral("فی")), 1, 0);
    prices->addWidget(make({23, "فی", FieldKind::Amount, 0}), 1, 1);
    prices->addWidget(Kit::Label(this, QStringLiteral("Label29"), QStringLiteral("مبلغ")), 1, 2);
    prices->addWidget(make({24, "مبلغ", FieldKind::Amount, 0}), 1, 3);
    prices->addWidget(Kit::Label(this, QStringLiteral("Label32"), QStringLiteral("درصدمالیات")), 2, 0);
    prices->addWidget(make({26, "درصدمالیات", FieldKind::Amount, 0}), 2, 1);
    prices->addWidget(Kit::Label(this, QStringLiteral("Label33"), QStringLiteral("مبلغ کل ")), 2, 2);
    prices->addWidget(make({27, "مبلغ کل ", FieldKind::Amount, 0}), 2, 3);
    LabelReceived = Kit::Label(this, QStringLiteral("Label34"), QStringLiteral("دریافتی"));
    prices->addWidget(LabelReceived, 3, 0);
    prices->addWidget(make({25, "دریافتی", FieldKind::Amount, 0}), 3, 1);
    prices->addWidget(Kit::Label(this, QStringLiteral("Label35"), QStringLiteral("تخفیف")), 3, 2);
    prices->addWidget(make({28, "تخفیف", FieldKind::Amount, 0}), 3, 3);
    Label37 = Kit::Label(this, QStringLiteral("Label37"), QStringLiteral("0"));
    Label41 = Kit::Label(this, QStringLiteral("Label41"), QStringLiteral("0"));
    prices->addWidget(Kit::Label(this, QStringLiteral("Label36"), QStringLiteral("کل حساب")), 4, 0);
    prices->addWidget(Label37, 4, 1);
    prices->addWidget(Kit::Label(this, QStringLiteral("Label40"), QStringLiteral("مانده حساب فعلی")), 4, 2);
    prices->addWidget(Label41, 4, 3);
    // The amount and the total are for display. The unit price, tax percent, received sum and
    // discount stay open to typing.
    for (int n : {24, 27})
        edit(n)->setReadOnly(true);
    main->addWidget(priceBox);
}

// Takes the index of ComboBox3, which may be -1 when nothing is chosen. The customer part is then
// shown, and the captions keep their last wording, as they also do for a weighing. A sale speaks
// of a buyer and money received, a purchase of a seller and money paid.
void TicketForm::showOperation(int type)
{
    for (QWidget *w : m_customerWidgets)
        w->setVisible(type != Weighbridge::Weighing);
    if (type == Weighbridge::Sale) {
        LabelReceived->setText(QStringLiteral("دریافتی"));
        LabelCustomerCode->setText(QStringLiteral("کد خریدار"));
    } else if (type == Weighbridge::Purchase) {
        LabelReceived->setText(QStringLiteral("پرداختی"));
        LabelCustomerCode->setText(QStringLiteral("کد فروشنده"));
    }
}

// Fills the fields from the ticket's columns. The serial (1), the net weight (11), the standard
// weight (16), the amount (24) and the total (27) are not touched here, nor are the balance
// labels.
void TicketForm::showTicket(const Weighbridge::TicketEditor &t, bool withTaxPercent)
{
    const auto value = [&t](const char *column) { return t.value(QLatin1String(column)); };
    const std::pair<int, const char *> head[] = {{29, "sanadmali"}, {2, "r_date"},         {3, "drivercode"},
                                                 {4, "drivername"}, {5, "driverlastName"}, {6, "drivertel"},
                                                 {7, "carNo"}};
    for (const auto &[n, column] : head)
        edit(n)->setText(text(value(column)));
    const QVariant type = value("typeinout");
    // A null type selects nothing. Turning it into 0 would show the ticket as a sale.
    ComboBox3->setCurrentIndex(type.isNull() ? -1 : type.toInt());
    // Called directly because setCurrentIndex sends no signal when the index is unchanged. Reading
    // the index back from the box also turns a type outside the list into -1.
    showOperation(ComboBox3->currentIndex());
    edit(8)->setText(text(value("TK")));
    edit(9)->setText(text(value("DK")));
    edit(10)->setText(weightText(value("wk")));
    edit(12)->setText(text(value("TP")));
    edit(13)->setText(text(value("Dp")));
    edit(14)->setText(weightText(value("WP")));
    edit(15)->setText(weightText(value("WS")));
    edit(21)->setText(text(value("kalaCode")));
    // On a box that is not editable, setCurrentText can only pick an entry already there, so the
    // products have to be loaded before a ticket is shown.
    ComboBox1->setCurrentText(text(value("kala")));
    edit(23)->setText(moneyText(value("fi")));
    // Without the flag, the percent already in the field is kept.
    if (withTaxPercent)
        edit(26)->setText(text(value("taxpercent")));
    const std::pair<int, const char *> customer[] = {
        {17, "coustomerCode"}, {18, "coustomerName"}, {19, "coustomerlastName"}, {20, "coustomerTel"}};
    for (const auto &[n, column] : customer)
        edit(n)->setText(text(value(column)));
    edit(25)->setText(moneyText(value("priceDaryafti")));
    edit(28)->setText(moneyText(value("Takhfif")));
}

// Collects the date, the type, the driver and the customer as typed, with no check or conversion.
// Weights, product and amounts are left to postFields.
Weighbridge::Head TicketForm::head() const
{
    Weighbridge::Head h;
    h.date = edit(2)->text();
    // With nothing chosen the index is -1, which becomes 0, the sale entry.
    h.type = std::max(0, ComboBox3->currentIndex());
    h.driverCode = edit(3)->text();
    h.driverName = edit(4)->text();
    h.driverLastName = edit(5)->text();
    h.driverTel = edit(6)->text();
    h.plate = edit(7)->text();
    h.customerCode = edit(17)->text();
    h.customerName = edit(18)->text();
    h.customerLastName = edit(19)->text();
    h.customerTel = edit(20)->text();
    return h;
}

// Gathers what posting needs, numbers included, as the text on screen, so amounts and weights keep
// their digit grouping and the receiver has to parse them.
Weighbridge::PostFields TicketForm::postFields() const
{
    Weighbridge::PostFields f;
    // Unlike in head, the index is passed on unchanged, so -1 still tells the receiver that no
    // operation was chosen.
    f.type = ComboBox3->currentIndex();
    f.unitPrice = edit(23)->text();
    f.emptyWeight = edit(10)->text();
    f.fullWeight = edit(14)->text();
    f.productCode = edit(21)->text();
    f.percent = edit(26)->text();
    // The price, like the net weight further down, is taken from a read-only field and not worked
    // out again, so both have to be up to date before this is called.
    f.price = edit(24)->text();
    f.discount = edit(28)->text();
    f.received = edit(25)->text();
    // The name comes from the box and the code from Edit21. They are read separately and nothing
    // here checks that they belong together.
    f.productName = ComboBox1->currentText();
    f.net = edit(11)->text();
    f.driverCode = edit(3)->text();
    f.driverName = edit(4)->text();
    f.driverLastName = edit(5)->text();
    f.customerCode = edit(17)->text();
    f.customerName = edit(18)->text();
    f.customerLastName = edit(19)->text();
    // Blank when the ticket shown has a null voucher number, since showTicket writes null as empty
    // text.
    f.voucherField = edit(29)->text();
    return f;
}
