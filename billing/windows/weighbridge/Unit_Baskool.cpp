#include "Unit_Baskool.h"

#include "BillingTexts.h"
#include "windows/BillingWindows.h"
#include "HandOver.h"
#include "Session.h"
#include "Figures.h"
#include "Settings.h"
#include "accounts/DetailLookup.h"
#include "db/Database.h"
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
#include "windows/kit/PopupPanel.h"
#include "windows/report/RunReport.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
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

QString text(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

QString weightText(const QVariant &v)
{
    return v.isNull() ? QString() : grouped(v.toDouble());
}

QString moneyText(const QVariant &v)
{
    return v.isNull() ? QString() : Money::fromDb(v).toGroupedString();
}

QString fullName(const QLineEdit *first, const QLineEdit *last)
{
    return first->text() + QLatin1Char(' ') + last->text();
}

/// The label's text reads as a number.
bool readsAsNumber(const QLabel *label)
{
    return !label->text().trimmed().isEmpty() && shownAmount(label->text()).has_value();
}

/// A serial or code in a box; nullopt for blank text or no whole number.
std::optional<qint64> typedWhole(const QString &text)
{
    return Figures::tryWhole(text, QString(), Figures::Sign::NonNegative, nullptr);
}

QString groupedOrEmpty(const std::optional<Quantity> &q)
{
    return q ? q->toGroupedString() : QString();
}

QString groupedOrEmpty(const std::optional<Money> &m)
{
    return m ? m->toGroupedString() : QString();
}

} // namespace

TFormBaskool::TFormBaskool(QWidget *parent) : KitWindow(QStringLiteral("FormBaskool"), CaptionTicket, parent)
{
    struct FieldDef {
        int n;
        const char *caption;
        FieldKind kind;
        int width;
    };
    const auto make = [this](const FieldDef &f) {
        QLineEdit *e = Kit::Edit(this, QStringLiteral("Edit%1").arg(f.n), QString::fromUtf8(f.caption));
        SetFieldKind(e, f.kind, f.width);
        m_edits.insert(f.n, e);
        return e;
    };
    auto *main = new QVBoxLayout(this);

    // Head.
    auto *headBox = new QGroupBox(this);
    auto *head = new QGridLayout(headBox);
    Label1 = Kit::Label(this, QStringLiteral("Label1"), QStringLiteral("شماره سریال"));
    make({1, "شماره سریال", FieldKind::Number, 18});
    make({2, "تاریخ", FieldKind::Date, 10});
    ComboBox3 = Kit::Named(new QComboBox(this), QStringLiteral("ComboBox3"), QStringLiteral("نوع عملیات"));
    ComboBox3->addItems({SaleName, PurchaseName, WeighingName});
    Label43 = Kit::Label(this, QStringLiteral("Label43"), QStringLiteral("--"));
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
    int column = 0;
    for (const FieldDef &f : driverFields) {
        head->addWidget(Kit::Label(this, QStringLiteral("LabelEdit%1").arg(f.n), QString::fromUtf8(f.caption)), 1, column++);
        head->addWidget(make(f), 1, column++);
    }
    Label10 = Kit::Label(this, QStringLiteral("Label10"), QStringLiteral("0"));
    Label11 = Kit::Label(this, QStringLiteral("Label11"), QStringLiteral("0"));
    head->addWidget(Kit::Label(this, QStringLiteral("Label12"), QStringLiteral("مانده حساب")), 2, 0);
    head->addWidget(Label10, 2, 1);
    head->addWidget(Kit::Label(this, QStringLiteral("Label13"), QStringLiteral("تعداد بار حمل شده طی ماه")), 2, 2, 1, 2);
    head->addWidget(Label11, 2, 4);

    // Customer or seller.
    LabelCustomerCode = Kit::Label(this, QStringLiteral("Label20"), QStringLiteral("کد خریدار"));
    head->addWidget(LabelCustomerCode, 3, 0);
    head->addWidget(make({17, "کد خریدار", FieldKind::Text, 0}), 3, 1);
    m_customerWidgets << LabelCustomerCode << edit(17);
    column = 2;
    const FieldDef customerFields[] = {{18, "نام", FieldKind::Text, 50}, {19, "نام خانوادگی", FieldKind::Text, 50},
                                       {20, "تلفن", FieldKind::Text, 50}};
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
    m_customerWidgets << previous << Label30;
    main->addWidget(headBox);

    // Weighings.
    auto *weighBox = new QGroupBox(this);
    auto *weigh = new QGridLayout(weighBox);
    const char *columns[] = {"ساعت", "تاریخ", "وزن"};
    for (int c = 0; c < 3; ++c)
        weigh->addWidget(Kit::Label(this, QStringLiteral("LabelW%1").arg(c), QString::fromUtf8(columns[c])), 0, c + 1);
    weigh->addWidget(Kit::Label(this, QStringLiteral("Label21"), QStringLiteral("خالی")), 1, 0);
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
    for (int n : {24, 27})
        edit(n)->setReadOnly(true);
    main->addWidget(priceBox);

    BitBtn1 = Kit::Button(this, QStringLiteral("BitBtn1"), QStringLiteral("ایجاد"));
    BitBtn5 = Kit::Button(this, QStringLiteral("BitBtn5"), QStringLiteral("ویرایش"));
    BitBtn6 = Kit::Button(this, QStringLiteral("BitBtn6"), QStringLiteral("جستجو"));
    BitBtn2 = Kit::Button(this, QStringLiteral("BitBtn2"), QStringLiteral("چاپ قبض باسکول"));
    BitBtn3 = Kit::Button(this, QStringLiteral("BitBtn3"), QStringLiteral("چاپ قبض باسکول استاندارد"));
    main->addLayout(Kit::ButtonRow({BitBtn1, BitBtn5, BitBtn6}, {BitBtn2, BitBtn3}));

    driver = new DetailCodeField(edit(3), Kit::Hidden<QLabel>(this, QStringLiteral("LabelDriverName")),
                                 DetailLookup::Source::detailsOfSetting(QStringLiteral("drivertafgroup")));
    customer = new DetailCodeField(edit(17), Kit::Hidden<QLabel>(this, QStringLiteral("LabelCustomerName")),
                                   DetailLookup::Source::detailsOfSetting(QStringLiteral("hagighi")));
    product = new DetailCodeField(edit(21), Kit::Hidden<QLabel>(this, QStringLiteral("LabelProductName")),
                                  DetailLookup::Source::detailsOfSetting(QStringLiteral("mahsooltafsilygroup")));
    for (DetailCodeField *f : {driver, customer, product}) {
        f->setParent(this);
        f->panel()->resize(405, 145);
    }
    connect(driver, &DetailCodeField::lookedUp, this, [this] { runAction([this] { driverLeft(); }); });
    connect(customer, &DetailCodeField::lookedUp, this, [this] { runAction([this] { customerLeft(); }); });
    connect(product, &DetailCodeField::lookedUp, this, [this] { runAction([this] { productLeft(); }); });
    connect(ComboBox1, &QComboBox::activated, this, [this] {
        if (ComboBox3->currentIndex() == Weighing && edit(21)->isEnabled())
            runAction([this] {
                const auto code = typedWhole(edit(21)->text());
                m_editor->writeProduct(code ? QVariant::fromValue<qlonglong>(*code) : QVariant(), ComboBox1->currentText());
            });
    });
    Kit::OnKey(ComboBox1, [this](QKeyEvent *e) {
        if (e->text().isEmpty() || Kit::IsEnter(e))
            return false;
        edit(21)->setFocus();
        return false;
    });

    connect(ComboBox3, &QComboBox::currentIndexChanged, this, [this] { typeChanged(m_loading); });
    for (int n : {10, 14, 15})
        connect(edit(n), &QLineEdit::textChanged, this, [this, n] { runAction([this, n] { weightChanged(edit(n)); }); });
    connect(edit(15), &QLineEdit::editingFinished, this, [this] { runAction([this] { standardLeft(); }); });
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

    connect(BitBtn1, &QPushButton::clicked, this, &TFormBaskool::BitBtn1Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TFormBaskool::BitBtn5Click);
    connect(BitBtn6, &QPushButton::clicked, this, &TFormBaskool::BitBtn6Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormBaskool::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormBaskool::BitBtn3Click);

    // Keys.
    Kit::EnterOrder({ComboBox3, edit(3)});
    Kit::EnterOrder({edit(2), edit(3), edit(4), edit(5), edit(6), edit(7), edit(17), edit(18), edit(19), edit(20)});
    Kit::EnterOrder({edit(10), edit(14), edit(21), edit(23), edit(26), edit(25), edit(28), BitBtn2});
    Kit::OnEnter({edit(7)}, [this] {
        if (!edit(17)->isVisible())
            saveHead();
    });
    Kit::OnEnter({edit(20)}, [this] { saveHead(); });
    Kit::OnEnter({edit(1)}, [this] {
        if (m_mode == ModeSearch)
            runAction([this] { namayesh(); });
        BitBtn1->setFocus();
    });
    QList<QWidget *> escapes;
    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it)
        if (it.key() != 1 && it.key() != 2)
            escapes << it.value();
    Kit::OnEscape(escapes, [this] {
        Endedit1();
        Endedit2();
        edit(1)->setFocus();
    });
    Kit::OnKey(edit(1), [this](QKeyEvent *e) {
        switch (e->key()) {
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Up:
        case Qt::Key_Down:
            browse(e->key());
            return true;
        case Qt::Key_Escape:
            escape();
            return true;
        case Qt::Key_Insert:
            BitBtn1Click();
            return true;
        case Qt::Key_F2:
            if (BitBtn5->isVisible())
                BitBtn5Click();
            return true;
        case Qt::Key_F3:
            if (BitBtn6->isVisible())
                BitBtn6Click();
            return true;
        default:
            return false;
        }
    });
    for (QLabel *l : {Label10, Label30})
        l->installEventFilter(this);
    edit(29)->installEventFilter(this);

    Endedit1();
    Endedit2();
    edit(1)->setReadOnly(true);
    resize(980, 620);
}

TFormBaskool::~TFormBaskool() = default;

void TFormBaskool::ensureEditor()
{
    if (!m_editor || m_editor->year() != GetFiscalYear())
        m_editor = std::make_unique<TicketEditor>(BillingWindows::db(), GetFiscalYear(), GetUserCode());
}

void TFormBaskool::open(bool modal)
{
    ensureEditor();
    runAction([this] {
        const QStringList groups = Settings::current().textList(QStringLiteral("mahsooltafsilygroup"));
        const SqlInList in = Settings::makeInList(QVariantList(groups.begin(), groups.end()));
        QVariantList binds{GetFiscalYear()};
        binds << in.binds;
        products.open(BillingWindows::db(),
                      QStringLiteral("SELECT name FROM accountent WHERE r_year = ? AND tafgroup IN (")
                          + (in.placeholders.isEmpty() ? QStringLiteral("NULL") : in.placeholders)
                          + QStringLiteral(") ORDER BY code"),
                      binds);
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

void TFormBaskool::setMode(const QString &mode)
{
    m_mode = mode;
    Label1->setToolTip(mode);
}

QString TFormBaskool::nowTime() const
{
    return QLocale::system().toString(QTime::currentTime(), QLocale::LongFormat).left(5);
}

// ---- published methods ----------------------------------------------------------

void TFormBaskool::newsn()
{
    ensureEditor();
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
    for (int n : {10, 14, 21, 23, 26, 25, 28})
        edit(n)->setEnabled(true);
    ComboBox1->setEnabled(true);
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
    BitBtn5->setVisible(state != BillingText::RecordedStateLabel(Vouchers::RecordedState::Confirmed)
                        && state != BillingText::RecordedStateLabel(Vouchers::RecordedState::Final));
}

void TFormBaskool::clearTicketFields()
{
    for (int n : {3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24, 25, 26, 28})
        edit(n)->clear();
    ComboBox1->setCurrentIndex(-1);
}

void TFormBaskool::namayesh()
{
    ensureEditor();
    if (edit(1)->text().trimmed().isEmpty())
        return;
    m_loading = true;
    const auto done = qScopeGuard([this] { m_loading = false; });
    const auto serial = typedWhole(edit(1)->text());
    if (!serial || !m_editor->load(*serial)) {
        m_editor->clear();
        clearTicketFields();
        return;
    }
    TicketEditor &t = *m_editor;
    edit(29)->setText(text(t.value(QStringLiteral("sanadmali"))));
    edit(2)->setText(text(t.value(QStringLiteral("r_date"))));
    edit(3)->setText(text(t.value(QStringLiteral("drivercode"))));
    edit(4)->setText(text(t.value(QStringLiteral("drivername"))));
    edit(5)->setText(text(t.value(QStringLiteral("driverlastName"))));
    edit(6)->setText(text(t.value(QStringLiteral("drivertel"))));
    edit(7)->setText(text(t.value(QStringLiteral("carNo"))));
    const QVariant type = t.value(QStringLiteral("typeinout"));
    ComboBox3->setCurrentIndex(type.isNull() ? -1 : type.toInt());
    typeChanged(true);
    edit(8)->setText(text(t.value(QStringLiteral("TK"))));
    edit(9)->setText(text(t.value(QStringLiteral("DK"))));
    edit(10)->setText(weightText(t.value(QStringLiteral("wk"))));
    edit(12)->setText(text(t.value(QStringLiteral("TP"))));
    edit(13)->setText(text(t.value(QStringLiteral("Dp"))));
    edit(14)->setText(weightText(t.value(QStringLiteral("WP"))));
    edit(15)->setText(weightText(t.value(QStringLiteral("WS"))));
    for (QPushButton *b : {BitBtn2, BitBtn3, BitBtn5})
        b->show();
    showState();
    edit(21)->setText(text(t.value(QStringLiteral("kalaCode"))));
    ComboBox1->setCurrentText(text(t.value(QStringLiteral("kala"))));
    edit(23)->setText(moneyText(t.value(QStringLiteral("fi"))));
    if (m_mode.isEmpty())
        edit(26)->setText(text(t.value(QStringLiteral("taxpercent"))));
    edit(17)->setText(text(t.value(QStringLiteral("coustomerCode"))));
    edit(18)->setText(text(t.value(QStringLiteral("coustomerName"))));
    edit(19)->setText(text(t.value(QStringLiteral("coustomerlastName"))));
    edit(20)->setText(text(t.value(QStringLiteral("coustomerTel"))));
    edit(25)->setText(moneyText(t.value(QStringLiteral("priceDaryafti"))));
    edit(28)->setText(moneyText(t.value(QStringLiteral("Takhfif"))));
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
    const Vouchers::RecordedState state = m_editor->voucherState();
    Label43->setText(BillingText::RecordedStateLabel(state));
    const bool frozen = state == Vouchers::RecordedState::Confirmed || state == Vouchers::RecordedState::Final;
    for (QPushButton *b : {BitBtn2, BitBtn3, BitBtn5})
        b->setVisible(!frozen);
}

void TFormBaskool::setCustomerShown(bool shown)
{
    for (QWidget *w : m_customerWidgets)
        w->setVisible(shown);
}

void TFormBaskool::typeChanged(bool fromDisplay)
{
    const int type = ComboBox3->currentIndex();
    setCustomerShown(type != Weighing);
    if (type == Sale) {
        LabelReceived->setText(QStringLiteral("دریافتی"));
        LabelCustomerCode->setText(QStringLiteral("کد خریدار"));
        const QVariant tax = Settings::current().value(QStringLiteral("tax"));
        if (!fromDisplay && !tax.isNull())
            edit(26)->setText(tax.toString());
    } else if (type == Purchase) {
        LabelReceived->setText(QStringLiteral("پرداختی"));
        LabelCustomerCode->setText(QStringLiteral("کد فروشنده"));
    }
}

// ---- buttons -------------------------------------------------------------------------

void TFormBaskool::BitBtn1Click()
{
    if (!allowed(BitBtn1))
        return;
    runAction([this] {
        Endedit1();
        Endedit2();
        Label43->setText(BillingText::RecordedStateLabel(Vouchers::RecordedState::Issued));
        newsn();
        setMode(ModeNew);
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
    setMode(ModeEdit);
    startedit1();
    edit(3)->setFocus();
}

void TFormBaskool::BitBtn6Click()
{
    if (!allowed(BitBtn6))
        return;
    setMode(ModeSearch);
    edit(1)->setReadOnly(false);
    edit(1)->setFocus();
}

void TFormBaskool::browse(int key)
{
    runAction([this, key] {
        const QSqlDatabase db = BillingWindows::db();
        const int year = GetFiscalYear().toInt();
        const auto typed = typedWhole(edit(1)->text());
        const bool hasSerial = typed.has_value();
        const qint64 serial = typed.value_or(0);
        QVariant found;
        const QString last = QStringLiteral("SELECT MAX(Sn) FROM baskool WHERE r_year = ?");
        if (key == Qt::Key_Home) {
            edit(1)->clear();
            found = Db::scalar(db, QStringLiteral("SELECT MIN(Sn) FROM baskool WHERE r_year = ?"), {year});
        } else if (key == Qt::Key_End) {
            edit(1)->clear();
            found = Db::scalar(db, last, {year});
        } else if (key == Qt::Key_Down) {
            found = hasSerial ? Db::scalar(db, QStringLiteral("SELECT MIN(Sn) FROM baskool WHERE r_year = ? AND Sn > ?"),
                                           {year, serial})
                              : Db::scalar(db, last, {year});
        } else if (key == Qt::Key_Up) {
            found = hasSerial ? Db::scalar(db, QStringLiteral("SELECT MAX(Sn) FROM baskool WHERE r_year = ? AND Sn < ?"),
                                           {year, serial})
                              : Db::scalar(db, last, {year});
        }
        if (found.isValid() && !found.isNull())
            edit(1)->setText(QString::number(Db::toInt64(found)));
        namayesh();
    });
}

void TFormBaskool::escape()
{
    Endedit1();
    setMode({});
    Endedit2();
    edit(1)->setReadOnly(true);
}

void TFormBaskool::saveHead()
{
    ensureEditor();
    runAction([this] {
        Head h;
        h.date = edit(2)->text();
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
        const bool isNew = m_mode == ModeNew;
        const qint64 typedSerial = typedWhole(edit(1)->text()).value_or(0);
        m_editor->saveHead(h, isNew, typedSerial, GetToday(), Session().fiscalYearStart, Session().fiscalYearEnd,
                           false); // the date checks
        if (!AskYesNo(AskCreate))
            return;
        const HeadSaved s = m_editor->saveHead(h, isNew, typedSerial, GetToday(), Session().fiscalYearStart,
                                               Session().fiscalYearEnd, true);
        if (s.date.isEmpty())
            return; // declined
        m_loading = true;
        edit(1)->setText(QString::number(s.serial));
        edit(2)->setText(s.date);
        if (isNew)
            edit(29)->clear();
        edit(3)->setText(s.driverCode);
        edit(17)->setText(s.customerCode);
        m_loading = false;
        if (!s.saved) {
            if (edit(17)->text().trimmed().isEmpty())
                Label30->setText(QStringLiteral("0"));
            edit(1)->setFocus();
            return;
        }
        edit(9)->setText(text(m_editor->value(QStringLiteral("DK"))));
        edit(13)->setText(text(m_editor->value(QStringLiteral("Dp"))));
        startedit2();
        Endedit1();
        edit(10)->setFocus();
    });
}

void TFormBaskool::print(const QString &templateName)
{
    ensureEditor();
    if (!m_editor->serial())
        return;
    DataSet ticket(QStringLiteral("p_baskool"));
    DataSet entegal(QStringLiteral("p_entegal"));
    ticket.setMoneyFields({QStringLiteral("fi"), QStringLiteral("price"), QStringLiteral("TotalPrice"),
                           QStringLiteral("priceDaryafti"), QStringLiteral("Takhfif")});
    ticket.open(BillingWindows::db(), QStringLiteral("SELECT * FROM baskool WHERE r_year = ? AND Sn = ?"),
                {GetFiscalYear().toInt(), *m_editor->serial()});
    entegal.open(BillingWindows::db(), QStringLiteral("SELECT * FROM entegal WHERE personel = ?"),
                 {GetUserCode().toLongLong()});
    RunReport(templateName,
              {{QStringLiteral("CompanyName"), Session().companyName}, {QStringLiteral("Today"), GetToday()}},
              {{QStringLiteral("p_baskool"), &ticket}, {QStringLiteral("p_entegal"), &entegal}}, ReportOutput::preview(),
              this);
}

void TFormBaskool::BitBtn2Click()
{
    if (!allowed(BitBtn2))
        return;
    ensureEditor();
    runAction([this] {
        HandOver::write(BillingWindows::db(), GetUserCode().toLongLong(),
                        {{QStringLiteral("z"), ComboBox3->currentText()}, {QStringLiteral("y"), Session().userName}});
        PostFields f;
        f.type = ComboBox3->currentIndex();
        f.unitPrice = edit(23)->text();
        f.emptyWeight = edit(10)->text();
        f.fullWeight = edit(14)->text();
        f.productCode = edit(21)->text();
        f.percent = edit(26)->text();
        f.price = edit(24)->text();
        f.discount = edit(28)->text();
        f.received = edit(25)->text();
        f.productName = ComboBox1->currentText();
        f.net = edit(11)->text();
        f.driverCode = edit(3)->text();
        f.driverName = edit(4)->text();
        f.driverLastName = edit(5)->text();
        f.customerCode = edit(17)->text();
        f.customerName = edit(18)->text();
        f.customerLastName = edit(19)->text();
        f.voucherField = edit(29)->text();
        const QString date = m_editor->serial() ? text(m_editor->value(QStringLiteral("r_date"))) : edit(2)->text();
        const Posted posted = m_editor->post(f, date.isEmpty() ? edit(2)->text() : date);
        if (posted == Posted::Nothing && f.type != Weighing)
            return;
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
    const bool writing = !m_loading && edit(10)->isEnabled();
    if (writing && m_mode != ModeEdit) {
        // A weighing typed now is stamped with the time and date of now.
        if (changed == edit(10)) {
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
    edit(11)->setText(empty && full ? netWeight(*empty, *full).toGroupedString() : QString());
    const std::optional<Quantity> standardNet =
        empty && standard ? std::optional<Quantity>(roundHalfEven(*standard - *empty)) : std::nullopt;
    edit(16)->setText(groupedOrEmpty(standardNet));
    if (writing && m_editor && empty && full && standardNet)
        m_editor->writeWeights(*empty, *full, *standard, *standardNet, edit(8)->text(), edit(9)->text(),
                               edit(12)->text(), edit(13)->text());
}

void TFormBaskool::standardLeft()
{
    const auto standard = number(edit(15)->text());
    const auto standardNet = shownNumber(edit(16)->text());
    if (m_editor && m_editor->hasRow() && standard && standardNet)
        m_editor->writeStandard(*standard, *standardNet);
}

void TFormBaskool::priceChanged()
{
    const auto net = shownNumber(edit(11)->text());
    const auto unitPrice = amount(edit(23)->text());
    std::optional<Money> price;
    if (net && unitPrice) {
        try {
            price = priceOf(*net, *unitPrice);
        } catch (const MoneyOverflow &) {
            // Shown empty; the posting refuses it by name.
        }
    }
    edit(24)->setText(groupedOrEmpty(price));
    if (!m_loading && edit(23)->isEnabled() && m_editor && price)
        m_editor->writePrice(*unitPrice, *price, *net);
}

void TFormBaskool::amountChanged()
{
    const auto percent = number(edit(26)->text());
    const auto price = shownAmount(edit(24)->text());
    std::optional<Money> total;
    if (percent && price) {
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
        try {
            all = (*total + *before).roundedHalfEven(0);
            rest = (*total + *before - *received - *discount).roundedHalfEven(0);
        } catch (const MoneyOverflow &) {
        }
    }
    Label37->setText(groupedOrEmpty(all));
    Label41->setText(groupedOrEmpty(rest));
    if (!m_loading && edit(25)->isEnabled() && m_editor && received && discount)
        m_editor->writeReceived(*received, *discount);
}

// ---- code fields ------------------------------------------------------------------------

void TFormBaskool::driverLeft()
{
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
        edit(10)->setText(wk(code));
        edit(8)->setText(nowTime());
        edit(9)->setText(GetToday());
        Label11->setText(tedadbar(code));
        if (edit(17)->text().trimmed().isEmpty())
            Label30->setText(Label10->text());
        return;
    }
    for (int n : {4, 5, 6, 7})
        edit(n)->clear();
    if (const auto name = DetailLookup::name(db, GetFiscalYear(),
                                             DetailLookup::Source::detailsOfSetting(QStringLiteral("drivertafgroup")), code)) {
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
        Label30->setText(mandehHesab(code));
        return;
    }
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
    if (ComboBox3->currentIndex() != Weighing) {
        const QStringList groups = Settings::current().textList(QStringLiteral("mahsooltafsilygroup"));
        if (groups.isEmpty())
            return;
        const SqlInList in = Settings::makeInList(QVariantList(groups.begin(), groups.end()));
        QVariantList binds{GetFiscalYear(), code.toLongLong()};
        binds << in.binds;
        const QVariantList row = Db::rowCached(
            BillingWindows::db(),
            QStringLiteral("SELECT name, price FROM accountent WHERE r_year = ? AND code = ? AND tafgroup IN (") + in.placeholders
                + QLatin1Char(')'),
            binds);
        if (row.isEmpty())
            return;
        if (!row.at(0).toString().isEmpty())
            ComboBox1->setCurrentText(row.at(0).toString());
        edit(23)->clear();
        if (ComboBox3->currentIndex() == Sale && !row.at(1).isNull())
            edit(23)->setText(Money::fromDb(row.at(1)).toGroupedString());
    }
    if (edit(21)->isEnabled())
        m_editor->writeProduct(code.toLongLong(), ComboBox1->currentText());
}

bool TFormBaskool::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == edit(29) && !edit(29)->text().trimmed().isEmpty()) {
            ShowVoucherReview(int(typedWhole(edit(29)->text()).value_or(0)), QStringLiteral("M"));
            return true;
        }
        if (watched == Label10 || watched == Label30) {
            const bool driverInt = typedWhole(edit(3)->text()).has_value();
            const bool customerInt = typedWhole(edit(17)->text()).has_value();
            const QString customerText = InputRules::LatinDigits(edit(17)->text().trimmed());
            if (!readsAsNumber(static_cast<QLabel *>(watched)) || !driverInt)
                return true;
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
