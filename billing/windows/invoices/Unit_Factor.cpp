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
#include "BillingTexts.h"
#include "ui/MessageService.h"
#include "windows/BillingWindows.h"
#include "windows/accounts/DetailCodeField.h"
#include "windows/inquiry/Unit_hesab_moein_for_tafsily.h"
#include "windows/kit/Controls.h"
#include "windows/kit/FieldRows.h"
#include "windows/kit/PopupPanel.h"
#include "windows/report/RunReport.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

using namespace InvoiceText;

/// The lines grid's model: the lines data set, edited in place while the
/// window allows it; each typed cell goes through the line rules, which
/// recompute the line's amounts, and the lines are read again.
class InvoiceLinesModel : public QIdentityProxyModel {
public:
    InvoiceLinesModel(DataSet *lines, QObject *parent) : QIdentityProxyModel(parent), m_lines(lines)
    {
        setSourceModel(lines);
    }
    bool editable = false;
    std::function<void()> changed;

    QString editableColumn(int column) const
    {
        const QString field = m_lines->fieldNames().value(column);
        for (const QString &c : Invoices::EditableColumns)
            if (c.compare(field, Qt::CaseInsensitive) == 0)
                return c;
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = QIdentityProxyModel::flags(index);
        if (editable && !editableColumn(index.column()).isEmpty())
            f |= Qt::ItemIsEditable;
        return f;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::EditRole && !editableColumn(index.column()).isEmpty()) {
            const QVariant v = m_lines->value(index.row(), index.column());
            if (m_lines->isMoneyField(index.column()))
                return v.isNull() ? QString() : Money::fromDb(v).toPlainString();
            return v.isNull() ? QString() : v.toString();
        }
        return QIdentityProxyModel::data(index, role);
    }
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (role != Qt::EditRole || !editable)
            return false;
        const QString column = editableColumn(index.column());
        if (column.isEmpty())
            return false;
        const int row = index.row();
        const int number = m_lines->value(row, QStringLiteral("Rno")).toInt();
        const int radif = m_lines->value(row, QStringLiteral("radif")).toInt();
        const bool done = runAction([&] {
            Invoices::editLine(BillingWindows::db(), GetFiscalYear(), number, radif, column, value.toString());
        });
        if (done && changed)
            changed();
        return done;
    }

private:
    DataSet *m_lines;
};

namespace {

QString textOf(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }

QLineEdit *readOnly(QLineEdit *e)
{
    e->setReadOnly(true);
    return e;
}

} // namespace

TFormFactor::TFormFactor(QWidget *parent) : KitWindow(QStringLiteral("FormFactor"), Caption, parent)
{
    auto *layout = new QVBoxLayout(this);
    QLabel *title = Kit::Label(this, QStringLiteral("Label1"), Title);
    QFont big = title->font();
    // The application font may be sized in pixels or in points.
    if (big.pixelSize() > 0)
        big.setPixelSize(qRound(big.pixelSize() * 1.3));
    else
        big.setPointSizeF(big.pointSizeF() * 1.3);
    big.setBold(true);
    title->setFont(big);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);

    // The head.
    auto *head = new QGridLayout;
    const Kit::FieldRows rows = Kit::MakeFieldRows(
        this,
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
    Edit1 = rows[0];
    Edit2 = rows[1];
    Edit3 = rows[2];
    Edit18 = rows[3];
    Edit19 = rows[4];
    Edit14 = rows[5];
    Edit15 = rows[6];
    Edit17 = rows[7];
    Edit16 = rows[8];
    Edit21 = rows[9];
    Edit22 = rows[10];
    Edit23 = rows[11];
    Edit4 = rows[12];
    Edit20 = rows[13];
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
    BitBtn3 = Kit::Button(this, QStringLiteral("BitBtn3"), BtnCreate, QStringLiteral("Ins"));
    BitBtn4 = Kit::Button(this, QStringLiteral("BitBtn4"), BtnEdit, QStringLiteral("F2"));
    BitBtn5 = Kit::Button(this, QStringLiteral("BitBtn5"), BtnSearch, QStringLiteral("F3"));
    BitBtn6 = Kit::Button(this, QStringLiteral("BitBtn6"), BtnPrint);
    layout->addLayout(Kit::ButtonRow({BitBtn3, BitBtn4, BitBtn5}, {BitBtn6}));

    // The line panel.
    Panel3 = Kit::Named(new QFrame(this), QStringLiteral("Panel3"));
    static_cast<QFrame *>(Panel3)->setFrameShape(QFrame::StyledPanel);
    auto *lp = new QGridLayout(Panel3);
    ComboBox2 = Kit::Named(new QComboBox(Panel3), QStringLiteral("ComboBox2"), QStringLiteral("انبار"));
    Label8 = Kit::Label(Panel3, QStringLiteral("Label8"), CaptionServiceField);
    Edit5 = Kit::Edit(Panel3, QStringLiteral("Edit5"), CaptionItemField);
    Edit6 = Kit::Edit(Panel3, QStringLiteral("Edit6"), CaptionServiceField);
    Label25 = Kit::Label(Panel3, QStringLiteral("Label25"));
    Edit7 = Kit::Edit(Panel3, QStringLiteral("Edit7"), QStringLiteral("تعداد"));
    Edit8 = Kit::Edit(Panel3, QStringLiteral("Edit8"), QStringLiteral("فی"));
    Edit9 = readOnly(Kit::Edit(Panel3, QStringLiteral("Edit9"), QStringLiteral("مبلغ")));
    Edit10 = Kit::Edit(Panel3, QStringLiteral("Edit10"), QStringLiteral("تخفیف"));
    Edit11 = readOnly(Kit::Edit(Panel3, QStringLiteral("Edit11"), QStringLiteral("مبلغ پس از تخفیف")));
    Edit12 = Kit::Edit(Panel3, QStringLiteral("Edit12"), QStringLiteral("مالیات"));
    Edit13 = readOnly(Kit::Edit(Panel3, QStringLiteral("Edit13"), QStringLiteral("مبلغ کل")));
    Kit::SetKind(Edit7, FieldKind::Amount);
    for (QLineEdit *e : {Edit8, Edit9, Edit11, Edit13})
        Kit::SetKind(e, FieldKind::Amount);
    Kit::SetKind(Edit5, FieldKind::Text, 14);
    Kit::SetKind(Edit6, FieldKind::Text, 100);
    lp->addWidget(Kit::Label(Panel3, QStringLiteral("Label7"), QStringLiteral("انبار")), 0, 0);
    lp->addWidget(ComboBox2, 0, 1);
    lp->addWidget(Label8, 0, 2);
    lp->addWidget(Edit5, 0, 3);
    lp->addWidget(Edit6, 0, 4, 1, 3);
    lp->addWidget(Label25, 0, 7);
    const QList<QPair<QString, QLineEdit *>> amounts = {
        {QStringLiteral("تعداد"), Edit7}, {QStringLiteral("فی"), Edit8},      {QStringLiteral("مبلغ"), Edit9},
        {QStringLiteral("تخفیف"), Edit10}, {QStringLiteral("مبلغ پس از تخفیف"), Edit11},
        {QStringLiteral("مالیات"), Edit12}, {QStringLiteral("مبلغ کل"), Edit13}};
    for (int i = 0; i < amounts.size(); ++i) {
        lp->addWidget(new QLabel(amounts.at(i).first, Panel3), 1 + i / 4, (i % 4) * 2);
        lp->addWidget(amounts.at(i).second, 1 + i / 4, (i % 4) * 2 + 1);
    }
    for (int i = 0; i < 6; ++i) {
        L[i] = Kit::Label(Panel3, QStringLiteral("L%1").arg(i + 1));
        E[i] = Kit::Edit(Panel3, QStringLiteral("E%1").arg(i + 1));
        sh[i] = Kit::Label(Panel3, QStringLiteral("sh%1").arg(i + 1));
        E[i]->setMaxLength(100);
        lp->addWidget(L[i], 3 + i / 2, (i % 2) * 4);
        lp->addWidget(E[i], 3 + i / 2, (i % 2) * 4 + 1);
        lp->addWidget(sh[i], 3 + i / 2, (i % 2) * 4 + 2, 1, 2);
    }
    BitBtn1 = Kit::Button(Panel3, QStringLiteral("BitBtn1"), BtnSaveLine);
    BitBtn2 = Kit::Button(Panel3, QStringLiteral("BitBtn2"), BtnDeleteLine);
    lp->addLayout(Kit::ButtonRow({BitBtn1, BitBtn2}), 6, 0, 1, 8);
    layout->addWidget(Panel3);
    Panel3->hide();

    // The lines grid.
    DBGrid1 = Kit::ListGrid(this, QStringLiteral("DBGrid1"));
    m_model = new InvoiceLinesModel(&m_lines, this);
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
    m_lines.setMoneyFields({QStringLiteral("fi"), QStringLiteral("price"), QStringLiteral("takfif"), QStringLiteral("Tax"),
                            QStringLiteral("TotalPrice")});
    T220Menu = Kit::Named(new QMenu(this), QStringLiteral("PopupMenu1"));
    T220Menu->addAction(MarkOne, this, [this] { setMarks(true, false); });
    T220Menu->addAction(UnmarkOne, this, [this] { setMarks(false, false); });
    T220Menu->addAction(MarkAll, this, [this] { setMarks(true, true); });
    T220Menu->addAction(UnmarkAll, this, [this] { setMarks(false, true); });
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { T220Menu->popup(DBGrid1->viewport()->mapToGlobal(p)); });

    // Totals and other costs.
    auto *totals = new QGridLayout;
    Label34 = Kit::Label(this, QStringLiteral("Label34"), QStringLiteral("0"));
    Label35 = Kit::Label(this, QStringLiteral("Label35"), QStringLiteral("0"));
    Label36 = Kit::Label(this, QStringLiteral("Label36"), QStringLiteral("0"));
    Label37 = Kit::Label(this, QStringLiteral("Label37"), QStringLiteral("0"));
    const QList<QPair<QString, QLabel *>> sums = {{QStringLiteral("جمع مبلغ:"), Label34},
                                                  {QStringLiteral("جمع تخفیف:"), Label35},
                                                  {QStringLiteral("جمع مالیات:"), Label36},
                                                  {QStringLiteral("جمع ردیف ها:"), Label37}};
    // Each figure right beside its own caption (the row runs right to left),
    // the pairs apart from one another.
    auto *sumsRow = new QHBoxLayout;
    for (const auto &[caption, figure] : sums) {
        sumsRow->addWidget(new QLabel(caption, this));
        sumsRow->addWidget(figure);
        sumsRow->addStretch(1);
    }
    totals->addLayout(sumsRow, 0, 0, 1, 7);
    Edit24 = Kit::Edit(this, QStringLiteral("Edit24"), CaptionOtherCosts);
    Edit25 = Kit::Edit(this, QStringLiteral("Edit25"), CaptionOtherDetail);
    Edit26 = Kit::Edit(this, QStringLiteral("Edit26"), CaptionOtherAmount);
    Edit27 = readOnly(Kit::Edit(this, QStringLiteral("Edit27"), CaptionGrandTotal));
    Label40 = Kit::Label(this, QStringLiteral("Label40"));
    Edit24->setMaxLength(100);
    Kit::SetKind(Edit26, FieldKind::Amount);
    Kit::SetKind(Edit27, FieldKind::Amount);
    totals->addWidget(new QLabel(CaptionOtherCosts, this), 1, 0);
    totals->addWidget(Edit24, 1, 1);
    totals->addWidget(new QLabel(CaptionOtherDetail, this), 1, 2);
    totals->addWidget(Edit25, 1, 3);
    totals->addWidget(Label40, 1, 4);
    totals->addWidget(new QLabel(CaptionOtherAmount, this), 1, 5);
    totals->addWidget(Edit26, 1, 6);
    totals->addWidget(new QLabel(CaptionGrandTotal, this), 2, 5);
    totals->addWidget(Edit27, 2, 6);
    auto *panel2 = Kit::Named(new QFrame(this), QStringLiteral("Panel2"));
    panel2->setLayout(totals);
    layout->addWidget(panel2);

    // Look-ups: the buyer (persons groups; Insert browses the picker), the
    // other-cost detail in any group's name search of the persons groups,
    // the detail notes; the items of the chosen warehouse.
    const QStringList persons = Settings::current().textList(QStringLiteral("hagighi")) +
                                Settings::current().textList(QStringLiteral("personal"));
    m_buyer = new DetailCodeField(Edit3, LabelBuyerName, DetailLookup::Source::details(persons));
    m_buyer->setParent(this);
    m_buyer->setPickerTag(QStringLiteral("main"));
    m_otherDetail = new DetailCodeField(Edit25, Label40, DetailLookup::Source::details(persons));
    m_otherDetail->setParent(this);
    m_otherDetail->setKeepsNameWhenNotFound(true);
    connect(m_otherDetail, &DetailCodeField::lookedUp, this, [this](bool found) {
        // An integer names an account of any group.
        if (found)
            return;
        if (const auto name = Invoices::detailName(BillingWindows::db(), GetFiscalYear(), Edit25->text()))
            Label40->setText(*name);
    });
    Panel4 = new Kit::PopupPanel(this, QStringLiteral("Panel4"));
    Panel4->addCloseButton();
    Panel4->addGrid(QStringLiteral("DBGrid2"), &m_items);
    Panel4->resize(420, 240);
    connect(Panel4, &Kit::PopupPanel::chosen, this, [this](int row) {
        Panel4->hide();
        Edit5->setText(textOf(m_items.value(row, QStringLiteral("code"))));
        Edit5->setFocus();
    });

    // Signals.
    connect(BitBtn3, &QPushButton::clicked, this, [this] { runAction([this] { create(); }); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { runAction([this] { edit(); }); });
    connect(BitBtn5, &QPushButton::clicked, this, [this] { search(); });
    connect(BitBtn6, &QPushButton::clicked, this, [this] { print(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { saveLine(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { deleteLine(); });
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, &TFormFactor::sourceChanged);
    for (QLineEdit *e : {Edit7, Edit8, Edit10, Edit12})
        connect(e, &QLineEdit::textChanged, this, &TFormFactor::mablgh);
    connect(Edit26, &QLineEdit::textChanged, this, &TFormFactor::grandTotal);
    connect(Edit3, &QLineEdit::editingFinished, this, [this] { runAction([this] { lookUpBuyer(); }); });
    connect(Edit5, &QLineEdit::editingFinished, this, [this] { runAction([this] { lookUpItem(); }); });
    connect(Edit1, &QLineEdit::editingFinished, this, [this] {
        if (mode() != ModeSearch)
            return;
        Label21->clear();
        Edit1->setReadOnly(true);
        runAction([this] {
            if (Edit1->text().trimmed().isEmpty())
                return;
            const auto n = shownNumber();
            if (!n || !Invoices::head(BillingWindows::db(), GetFiscalYear(), *n))
                throw UserError(InvoiceMissing);
            namayesh(Edit1->text());
        });
    });
    for (QLineEdit *e : {Edit10, Edit12})
        Kit::OnKey(e, [this, e](QKeyEvent *k) {
            if (k->text() != QLatin1String("%"))
                return false;
            percentKey(e);
            return true;
        });

    // Keys of the number field.
    Kit::OnKey(Edit1, [this](QKeyEvent *k) {
        switch (k->key()) {
        case Qt::Key_Insert: runAction([this] { create(); }); return true;
        case Qt::Key_F2: runAction([this] { edit(); }); return true;
        case Qt::Key_F3: search(); return true;
        case Qt::Key_Home: navigate(0); return true;
        case Qt::Key_End: navigate(1); return true;
        case Qt::Key_Up: navigate(2); return true;
        case Qt::Key_Down: navigate(3); return true;
        default: break;
        }
        if (Kit::IsEnter(k) && ComboBox1->isEnabled()) {
            ComboBox1->setFocus();
            return true;
        }
        return false;
    });
    Kit::OnEscape({Edit1, Edit24, Edit25, Edit26}, [this] {
        BitBtn3->show();
        BitBtn4->show();
        BitBtn6->show();
        if (!Label21->text().isEmpty()) {
            Label21->clear();
            endEdit();
        } else {
            close();
        }
    });
    Kit::EnterOrder({ComboBox1, Edit2, Edit3, Edit18, Edit19, Edit14, Edit15, Edit17, Edit16, Edit21, Edit22, Edit23, Edit4});
    Kit::OnEnter({Edit4}, [this] { runAction([this] { saveHead(); }); });
    Kit::EnterOrder({Edit24, Edit25, Edit26, BitBtn6});
    // The line panel.
    QList<QWidget *> panelControls{ComboBox2, Edit5, Edit6, Edit7, Edit8, Edit9, Edit10, Edit11, Edit12, Edit13, BitBtn1,
                                   BitBtn2, DBGrid1};
    for (QLineEdit *e : E)
        panelControls << e;
    Kit::OnEscape(panelControls, [this] { leaveLines(); });
    for (QWidget *w : {static_cast<QWidget *>(ComboBox2), static_cast<QWidget *>(Edit5), static_cast<QWidget *>(Edit6),
                       static_cast<QWidget *>(Edit7), static_cast<QWidget *>(Edit8), static_cast<QWidget *>(Edit10),
                       static_cast<QWidget *>(Edit12), static_cast<QWidget *>(DBGrid1)})
        Kit::OnKey(w, [w, this](QKeyEvent *k) {
            if (k->key() == Qt::Key_Insert) {
                ShowMessage(ItemsInRegister);
                return true;
            }
            if (!Kit::IsEnter(k) || w == DBGrid1)
                return false;
            QWidget *next = nullptr;
            if (w == ComboBox2)
                next = Edit5->isVisible() ? static_cast<QWidget *>(Edit5) : Edit6;
            else if (w == Edit5 || w == Edit6)
                next = Edit7;
            else if (w == Edit7)
                next = Edit8;
            else if (w == Edit8)
                next = Edit10;
            else if (w == Edit10)
                next = Edit12;
            else if (w == Edit12) {
                next = BitBtn1;
                for (QLineEdit *e : E)
                    if (e->isVisible()) {
                        next = e;
                        break;
                    }
            }
            if (next)
                next->setFocus();
            return next != nullptr;
        });
    Kit::EnterOrder({E[0], E[1], E[2], E[3], E[4], E[5], BitBtn1});
    // The manual voucher link.
    Kit::OnKey(Edit20, [this](QKeyEvent *k) {
        if (k->key() == Qt::Key_F2) {
            if (!allowed(QStringLiteral("Edit20"), QStringLiteral("شماره سند مالی")))
                return true;
            Edit20->setReadOnly(false);
            runAction([this] { namayesh(Edit1->text()); });
            Edit20->setToolTip(QStringLiteral("edit"));
            return true;
        }
        if (Kit::IsEnter(k) && Edit20->toolTip() == QLatin1String("edit")) {
            linkVoucher();
            return true;
        }
        return false;
    });
    // A double click on the buyer opens the subsidiary accounts of the
    // buyer's detail account.
    Edit3->installEventFilter(this);
    Edit20->installEventFilter(this);

    endEdit();
    resize(1100, 760);
}

void TFormFactor::aval(int value) { m_avalinbar = value; }

QString TFormFactor::mode() const { return Label21->text(); }

namespace {

/// A number or code in a box; nullopt for blank text or no whole number.
std::optional<qint64> typedWhole(const QString &text)
{
    return Figures::tryWhole(text, QString(), Figures::Sign::NonNegative, nullptr);
}

/// An amount the window shows; nullopt when it does not read.
std::optional<Money> shownAmount(const QString &text)
{
    return Figures::tryAmount(text, QString(), Figures::Sign::Any, nullptr);
}

} // namespace

std::optional<int> TFormFactor::shownNumber() const
{
    const auto n = typedWhole(Edit1->text());
    if (!n || *n > 2147483647)
        return std::nullopt;
    return static_cast<int>(*n);
}

void TFormFactor::fillBoxes()
{
    runAction([this] {
        const QSqlDatabase db = BillingWindows::db();
        const QSignalBlocker b2(ComboBox2);
        ComboBox2->clear();
        ComboBox2->addItems(Invoices::lineSources(db));
        ComboBox1->clear();
        for (const Invoices::SaleType &t : Invoices::saleTypes(db))
            ComboBox1->addItem(t.name, t.code);
        ComboBox1->setCurrentIndex(ComboBox1->count() > 0 ? 0 : -1);
    });
    sourceChanged(ComboBox2->currentIndex());
}

void TFormFactor::endEdit()
{
    m_headLocked = true;
    Edit1->setReadOnly(true);
    for (QWidget *w : {static_cast<QWidget *>(Edit2), static_cast<QWidget *>(Edit3), static_cast<QWidget *>(Edit4),
                       static_cast<QWidget *>(Edit14), static_cast<QWidget *>(Edit15), static_cast<QWidget *>(Edit16),
                       static_cast<QWidget *>(Edit17), static_cast<QWidget *>(Edit18), static_cast<QWidget *>(Edit19),
                       static_cast<QWidget *>(Edit21), static_cast<QWidget *>(Edit22), static_cast<QWidget *>(Edit23),
                       static_cast<QWidget *>(ComboBox1)})
        w->setEnabled(false);
    BitBtn3->show();
    BitBtn4->show();
    BitBtn6->show();
}

void TFormFactor::startEdit()
{
    m_headLocked = false;
    Edit1->setReadOnly(false);
    for (QWidget *w : {static_cast<QWidget *>(Edit2), static_cast<QWidget *>(Edit3), static_cast<QWidget *>(Edit4),
                       static_cast<QWidget *>(Edit14), static_cast<QWidget *>(Edit15), static_cast<QWidget *>(Edit16),
                       static_cast<QWidget *>(Edit17), static_cast<QWidget *>(Edit18), static_cast<QWidget *>(Edit19),
                       static_cast<QWidget *>(Edit21), static_cast<QWidget *>(Edit22), static_cast<QWidget *>(Edit23),
                       static_cast<QWidget *>(ComboBox1)})
        w->setEnabled(true);
    BitBtn3->hide();
    BitBtn4->hide();
    BitBtn6->hide();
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
    if (watched == Edit3 && event->type() == QEvent::MouseButtonDblClick) {
        if (const auto code = typedWhole(Edit3->text()))
            ShowDetailAccountMoeins(QString::number(*code), Edit18->text() + QLatin1Char(' ') + Edit19->text());
        return true;
    }
    if (watched == Edit20 && event->type() == QEvent::FocusIn) {
        Edit20->setToolTip(QString());
        Edit20->setReadOnly(true);
    }
    return KitWindow::eventFilter(watched, event);
}

void TFormFactor::activated()
{
    if (m_modalAbove) {
        m_modalAbove = false;
        return;
    }
    m_model->editable = false;
    Panel3->hide();
    if (m_avalinbar != 1)
        return;
    m_avalinbar = 2;
    Label21->clear();
    endEdit();
    runAction([this] {
        const auto last = Invoices::navigate(BillingWindows::db(), GetFiscalYear(), Invoices::Move::Last, std::nullopt);
        if (last)
            Edit1->setText(QString::number(*last));
        namayesh(Edit1->text());
        setNotes();
    });
    Edit1->setFocus();
}

void TFormFactor::setNotes()
{
    for (int i = 0; i < 6; ++i) {
        L[i]->hide();
        sh[i]->clear();
        sh[i]->hide();
        E[i]->hide();
        E[i]->setToolTip(QString());
        SetColumnVisible(DBGrid1, QStringLiteral("note%1").arg(i + 1), false);
        SetColumnVisible(DBGrid1, QStringLiteral("snote%1").arg(i + 1), false);
        // The kind's behaviour of the previous set-up goes.
        delete m_noteFields[i];
        m_noteFields[i] = nullptr;
        delete m_dateKeys[i];
        m_dateKeys[i] = nullptr;
        QObject::disconnect(m_numberChecks[i]);
    }
    const InvoiceNotes::Columns notes = InvoiceNotes::load(BillingWindows::db(), GetFiscalYear());
    for (int i = 0; i < 6; ++i) {
        const InvoiceNotes::Column &c = notes[i];
        if (!c.used())
            continue;
        const QString label = c.label.trimmed();
        L[i]->setText(label);
        L[i]->show();
        E[i]->show();
        E[i]->setAccessibleName(label);
        sh[i]->show();
        SetColumnVisible(DBGrid1, QStringLiteral("note%1").arg(i + 1), true);
        SetColumnTitle(DBGrid1, QStringLiteral("note%1").arg(i + 1), label);
        SetColumnTitle(DBGrid1, QStringLiteral("snote%1").arg(i + 1), NoteNameTitle(label));
        const QString kind = c.kind.trimmed();
        E[i]->setToolTip(kind);
        switch (c.kindOf()) {
        case InvoiceNotes::Kind::Date:
            m_dateKeys[i] = DateFieldFilter::install(E[i]);
            break;
        case InvoiceNotes::Kind::Number: {
            // Leaving the field with text that is not a number empties it.
            QLineEdit *e = E[i];
            m_numberChecks[i] = connect(e, &QLineEdit::editingFinished, e, [e] {
                if (!Figures::tryQuantity(e->text(), QString(), Figures::Sign::Any, nullptr))
                    e->clear();
            });
            break;
        }
        case InvoiceNotes::Kind::Detail: {
            SetColumnVisible(DBGrid1, QStringLiteral("snote%1").arg(i + 1), true);
            auto *f = new DetailCodeField(E[i], sh[i], DetailLookup::Source::details(c.groups()));
            f->setParent(this);
            f->setSearchKey(Qt::Key_F3);
            m_noteFields[i] = f;
            break;
        }
        case InvoiceNotes::Kind::Text:
            break;
        }
    }
}

void TFormFactor::namayesh(const QString &number)
{
    if (number.trimmed().isEmpty())
        return;
    const QSqlDatabase db = BillingWindows::db();
    const QString year = GetFiscalYear();
    const auto n = shownNumber();
    const auto h = n ? Invoices::head(db, year, *n) : std::nullopt;
    if (!h) {
        for (QLineEdit *e : {Edit2, Edit3, Edit18, Edit19, Edit15, Edit17, Edit16, Edit14, Edit4, Edit21, Edit22, Edit23})
            e->clear();
        ComboBox1->setCurrentIndex(ComboBox1->count() > 0 ? 0 : -1);
        m_lines.open(db, QStringLiteral("SELECT * FROM factor WHERE 1 = 2"));
        Edit20->clear();
        Label6->setText(BillingText::RecordedStateLabel(Vouchers::RecordedState::Issued));
        sum();
        return;
    }
    const QSignalBlocker block(Edit26);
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
    Edit20->setText(h->voucher ? QString::number(*h->voucher) : QString());
    Edit24->setText(h->otherDescription);
    Edit25->setText(textOf(h->otherDetail));
    Edit26->setText(h->otherAmount.isNull() ? QString() : Money::fromRaw(h->otherAmount.toLongLong()).toGroupedString());
    Label40->setText(h->otherDetailName);
    if (const auto name = Invoices::detailName(db, year, Edit25->text()))
        Label40->setText(*name);
    m_buyer->lookUp();
    BitBtn4->show();
    BitBtn6->show();
    for (QLineEdit *e : {Edit24, Edit25, Edit26})
        e->setReadOnly(false);
    showState();
    const int type = ComboBox1->findData(h->saleType);
    if (type >= 0)
        ComboBox1->setCurrentIndex(type);
    m_lines.open(db, QStringLiteral("SELECT * FROM factor WHERE r_year = ? AND Rno = ? ORDER BY radif"),
                 {year.toInt(), h->number});
    const QList<QPair<const char *, const char *>> titles = {
        {"T220", "وضعیت"}, {"radif", "ردیف"}, {"code", "کد"}, {"sharh", "شرح"}, {"unit", "واحد"}, {"tedad", "تعداد"},
        {"fi", "فی"}, {"price", "مبلغ"}, {"takfif", "تخفیف"}, {"Tax", "مالیات"},
        {"TotalPrice", "مبلغ کل با احتساب تخفیف و مالیات"}, {"sanadmali", "سند مالی"}, {"tafsilkala", "تفصیل کالا"}};
    for (const auto &t : titles)
        SetColumnTitle(DBGrid1, QLatin1String(t.first), QString::fromUtf8(t.second));
    for (const char *hidden : {"r_year", "Rno", "r_date", "tafsil", "anbar"})
        SetColumnVisible(DBGrid1, QLatin1String(hidden), false);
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
    if (description >= 0)
        DBGrid1->setColumnWidth(description, 200);
}

void TFormFactor::showState()
{
    const auto voucher = [this]() -> std::optional<int> {
        const auto v = typedWhole(Edit20->text());
        if (!v || *v > 2147483647)
            return std::nullopt;
        return static_cast<int>(*v);
    }();
    const auto state = Invoices::voucherState(BillingWindows::db(), GetFiscalYear(), voucher);
    Label6->setText(BillingText::RecordedStateLabel(state));
    if (state >= Vouchers::RecordedState::Confirmed) {
        BitBtn4->hide();
        BitBtn6->hide();
        for (QLineEdit *e : {Edit24, Edit25, Edit26})
            e->setReadOnly(true);
    }
}

void TFormFactor::create()
{
    Label21->setText(ModeNew);
    Edit1->setText(QString::number(Invoices::nextNumber(BillingWindows::db(), GetFiscalYear())));
    namayesh(Edit1->text());
    Edit2->setText(GetToday());
    startEdit();
    Edit1->setFocus();
}

void TFormFactor::edit()
{
    namayesh(Edit1->text());
    const auto n = shownNumber();
    if (!n || !Invoices::head(BillingWindows::db(), GetFiscalYear(), *n))
        return;
    const QString state = Label6->text();
    if (state != BillingText::RecordedStateLabel(Vouchers::RecordedState::Issued) &&
        state != BillingText::RecordedStateLabel(Vouchers::RecordedState::Temporary))
        throw UserError(OnlyIssuedEditable);
    Label21->setText(ModeEdit);
    startEdit();
    Edit1->setFocus();
}

void TFormFactor::search()
{
    Label21->setText(ModeSearch);
    Edit1->setReadOnly(false);
    Edit1->setFocus();
}

void TFormFactor::navigate(int move)
{
    runAction([&] {
        const auto to = Invoices::navigate(BillingWindows::db(), GetFiscalYear(), static_cast<Invoices::Move>(move),
                                           shownNumber());
        if (to)
            Edit1->setText(QString::number(*to));
        namayesh(Edit1->text());
    });
}

void TFormFactor::lookUpBuyer()
{
    const QString code = Edit3->text().trimmed();
    if (code.isEmpty() || !Edit3->isEnabled())
        return;
    const auto buyer = Invoices::lookUpBuyer(BillingWindows::db(), GetFiscalYear(), code);
    if (!buyer)
        return; // words: the look-up grid opened under the field
    const QList<QPair<QLineEdit *, QString>> fields = {{Edit18, buyer->firstName}, {Edit19, buyer->lastName},
                                                       {Edit14, buyer->naCode},    {Edit15, buyer->tel},
                                                       {Edit17, buyer->mobile},    {Edit16, buyer->address}};
    for (const auto &f : fields)
        if (buyer->personFound)
            f.first->setText(f.second);
        else
            f.first->clear();
    if (buyer->personFound)
        return;
    if (!buyer->detailName)
        ShowMessage(DetailMissing);
    else
        ShowMessage(DetailWithoutPerson(*buyer->detailName));
}

void TFormFactor::saveHead()
{
    Edit5->setToolTip(QString());
    Invoices::HeadInput in;
    const QString m = mode();
    if (m != ModeNew && m != ModeEdit)
        return;
    in.isNew = m == ModeNew;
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
    Invoices::HeadSaved saved;
    const bool ok = runAction([&] {
        const Invoices::YearRange range{Session().fiscalYearStart, Session().fiscalYearEnd};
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
    if (!ok || !saved.saved)
        return;
    Edit1->setText(QString::number(saved.number));
    runAction([this] { namayesh(Edit1->text()); });
    showLinePanel();
}

void TFormFactor::showLinePanel()
{
    Panel3->show();
    m_model->editable = true;
    endEdit();
    BitBtn3->hide();
    BitBtn4->hide();
    BitBtn6->hide();
    ComboBox2->setCurrentIndex(0);
    sourceChanged(0);
    ComboBox2->setFocus();
}

void TFormFactor::leaveLines()
{
    Panel3->hide();
    m_model->editable = false;
    endEdit();
    Edit1->setFocus();
    Label21->clear();
}

void TFormFactor::sourceChanged(int index)
{
    Label25->clear();
    if (index <= 0) {
        Edit5->clear();
        Edit5->setEnabled(false);
        Edit5->hide();
        Label8->setText(CaptionServiceField);
        Edit6->setEnabled(true);
    } else {
        Edit6->setEnabled(false);
        Label8->setText(CaptionItemField);
        Edit5->show();
        Edit5->setEnabled(true);
    }
}

void TFormFactor::lookUpItem()
{
    const QString text = Edit5->text().trimmed();
    if (text.isEmpty() || !Edit5->isVisible())
        return;
    const QSqlDatabase db = BillingWindows::db();
    const QString year = GetFiscalYear();
    QVariant warehouse = 0;
    if (ComboBox2->currentIndex() > 0) {
        const QVariant w = Db::scalar(db, QStringLiteral("SELECT code FROM anbar WHERE name = ?"), {ComboBox2->currentText()});
        warehouse = w.isValid() ? w : QVariant(0);
    }
    if (const auto typed = typedWhole(text)) {
        const qint64 code = *typed;
        Label25->setText(QStringLiteral("-"));
        QSqlQuery q = OpenQuery(db,
                                QStringLiteral("SELECT k.name, k.tafsil, v.name FROM kala k LEFT JOIN vahed v ON v.code = k.vahed "
                                               "WHERE k.r_year = ? AND k.anbar = ? AND k.code = ?"),
                                {year, warehouse, code});
        if (q.next()) {
            if (!q.value(1).isNull())
                Edit5->setToolTip(q.value(1).toString());
            if (!textOf(q.value(0)).isEmpty())
                Edit6->setText(textOf(q.value(0)));
            if (!textOf(q.value(2)).isEmpty())
                Label25->setText(textOf(q.value(2)));
        }
        return;
    }
    if (!Panel3->isVisible() || Edit3->text().trimmed().isEmpty())
        return;
    OpenQuery(m_items, db,
              QStringLiteral("SELECT code, name FROM kala WHERE r_year = ? AND name LIKE ? ESCAPE '\\' AND anbar = ? ORDER BY code"),
              {year, QLatin1Char('%') + Db::escapeLike(NormalizeKafYeh(text)) + QLatin1Char('%'), warehouse});
    m_items.setTitle(QStringLiteral("code"), QStringLiteral("کد"));
    m_items.setTitle(QStringLiteral("name"), QStringLiteral("شرح"));
    Panel4->showUnder(Edit5);
    Panel4->grid()->setFocus();
}

void TFormFactor::mablgh()
{
    const auto a = Invoices::panelAmounts(Edit7->text(), Edit8->text(), Edit10->text(), Edit12->text());
    Edit9->setText(a.amount ? a.amount->toGroupedString() : QString());
    Edit11->setText(a.net ? a.net->toGroupedString() : QString());
    Edit13->setText(a.total ? a.total->toGroupedString() : QString());
}

void TFormFactor::percentKey(QLineEdit *field)
{
    const bool discount = field == Edit10;
    const auto base = shownAmount(discount ? Edit9->text() : Edit11->text());
    if (!base)
        return;
    if (const auto v = Invoices::percentOf(*base, field->text()))
        field->setText(v->toPlainString());
}

void TFormFactor::saveLine()
{
    const auto n = shownNumber();
    if (n) {
        Invoices::LineInput in;
        in.service = !Edit5->isVisible() && ComboBox2->currentIndex() <= 0;
        in.source = ComboBox2->currentText();
        in.code = Edit5->text();
        in.description = Edit6->text();
        in.quantity = Edit7->text();
        in.unitPrice = Edit8->text();
        in.discount = Edit10->text();
        in.tax = Edit12->text();
        in.unit = Label25->text();
        in.itemDetail = Edit5->toolTip();
        for (int i = 0; i < 6; ++i) {
            in.notes[i] = E[i]->text();
            in.noteNames[i] = sh[i]->text();
        }
        const bool saved = runAction([&] { Invoices::saveLine(BillingWindows::db(), GetFiscalYear(), *n, in); });
        if (saved) {
            for (QLineEdit *e : {Edit5, Edit6, Edit7, Edit8, Edit9, Edit10, Edit11, Edit12, Edit13})
                e->clear();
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
        const int radif = row >= 0 ? m_lines.value(row, QStringLiteral("radif")).toInt() : 0;
        if (row < 0 && m_lines.rowCount() >= 2)
            return;
        Invoices::deleteLine(BillingWindows::db(), GetFiscalYear(), *n, radif, false); // its checks
        if (AskYesNo(InvoiceText::AskDeleteLine)
            && Invoices::deleteLine(BillingWindows::db(), GetFiscalYear(), *n, radif, true))
            m_lines.refresh();
    });
    sum();
}

void TFormFactor::setMarks(bool mark, bool all)
{
    const auto n = shownNumber();
    const int row = Kit::ListRow(DBGrid1);
    if (!n || (!all && row < 0))
        return;
    runAction([&] {
        if (all)
            Invoices::setMarkAll(BillingWindows::db(), GetFiscalYear(), *n, mark);
        else
            Invoices::setMark(BillingWindows::db(), GetFiscalYear(), *n, m_lines.value(row, QStringLiteral("radif")).toInt(),
                              mark);
        m_lines.refresh();
    });
    if (row >= 0)
        Kit::MoveListTo(DBGrid1, row);
}

void TFormFactor::sum()
{
    for (QLabel *l : {Label34, Label35, Label36, Label37})
        l->setText(QStringLiteral("0"));
    const auto n = shownNumber();
    if (!n) {
        grandTotal();
        return;
    }
    runAction([&] {
        const Invoices::Totals t = Invoices::totals(BillingWindows::db(), GetFiscalYear(), *n);
        Label34->setText(t.amount.toGroupedString());
        Label35->setText(t.discount.toGroupedString());
        Label36->setText(t.tax.toGroupedString());
        Label37->setText(t.total.toGroupedString());
    });
    grandTotal();
}

void TFormFactor::grandTotal()
{
    const auto total = shownAmount(Label37->text());
    if (!total) {
        Edit27->clear();
        return;
    }
    Edit27->setText(Invoices::grandTotal(*total, Edit26->text()).toGroupedString());
}

void TFormFactor::linkVoucher()
{
    const auto n = shownNumber();
    bool linked = false;
    runAction([&] {
        if (n) {
            Invoices::linkVoucher(BillingWindows::db(), GetFiscalYear(), *n, Edit20->text(), false); // its checks
            linked = AskYesNo(InvoiceText::AskLinkVoucher)
                     && Invoices::linkVoucher(BillingWindows::db(), GetFiscalYear(), *n, Edit20->text(), true);
        }
    });
    Edit20->setToolTip(QString());
    Edit20->setReadOnly(true);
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
    const InvoicePosting::OtherCosts other{Edit24->text(), Edit25->text(), Label40->text(), Edit26->text()};
    if (!runAction([&] { InvoicePosting::post(db, year, GetUserCode(), *n, other); }))
        return false;
    runAction([this] { namayesh(Edit1->text()); });
    DataSet head(QStringLiteral("p_listfactor")), lines(QStringLiteral("p_factor"));
    DataSet entegal(QStringLiteral("p_entegal"));
    bool ok = false;
    runAction([&] {
        InvoicePosting::printData(db, year, *n, head, lines);
        entegal.open(db, QStringLiteral("SELECT * FROM entegal WHERE personel = ?"), {GetUserCode().toLongLong()});
        QVariantMap values = InvoicePosting::printValues(other, Edit27->text());
        values.insert(QStringLiteral("CompanyName"), Session().companyName);
        ok = RunReport(InvoicePosting::layout(), values,
                       {{QStringLiteral("p_listfactor"), &head},
                        {QStringLiteral("p_factor"), &lines},
                        {QStringLiteral("p_entegal"), &entegal}},
                       pdfPath.isEmpty() ? ReportOutput::preview() : ReportOutput::pdf(pdfPath), this);
    });
    return ok;
}
