#include "Unit_operation.h"

#include "HandOver.h"
#include "EditableDataSet.h"
#include "InventoryWindows.h"
#include "Figures.h"
#include "Money.h"
#include "QueryExec.h"
#include "ReportRows.h"
#include "Session.h"
#include "Settings.h"
#include "Unit_bank_anbardari.h"
#include "accounts/DetailLookup.h"
#include "control/ControlTexts.h"
#include "db/Database.h"
#include "documents/DocumentTexts.h"
#include "documents/StockLines.h"
#include "reports/LineEntryAids.h"
#include "ui/MessageService.h"
#include "windows/accounts/DetailCodeField.h"
#include "windows/helpers/GridHelpers.h"
#include "windows/helpers/TextFields.h"
#include "windows/kit/Controls.h"
#include "windows/kit/FieldRows.h"
#include "windows/kit/PopupPanel.h"
#include "windows/report/RunReport.h"
#include "rights/AccessRights.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QSqlQuery>
#include <QVBoxLayout>
#include <algorithm>

using namespace DocumentText;
using StockDocuments::Browse;

namespace {

const QStringList GridColumns = {
    QStringLiteral("T220"), QStringLiteral("radif"), QStringLiteral("code"), QStringLiteral("sharh_kala"),
    QStringLiteral("tafsil"), QStringLiteral("sharh_tafsil"), QStringLiteral("reference_code"), QStringLiteral("tedad"),
    QStringLiteral("fi"), QStringLiteral("takhfif"), QStringLiteral("maliat"), QStringLiteral("sayerHazineh"),
    QStringLiteral("mablagh_kol"), QStringLiteral("sanad_m"), QStringLiteral("fig"), QStringLiteral("mablaghG"),
    QStringLiteral("sanad_g"), QStringLiteral("note"), QStringLiteral("moein"), QStringLiteral("moeinbes"),
    QStringLiteral("tafsilkala"), QStringLiteral("k1"), QStringLiteral("k2"), QStringLiteral("k3"),
    QStringLiteral("k4"), QStringLiteral("k5"), QStringLiteral("k6")};

const QStringList GridTitles = {
    QStringLiteral("وضعیت"), QStringLiteral("رديف"), QStringLiteral("کد کالا"), QStringLiteral("شرح کالا"),
    QStringLiteral("تفضيل"), QStringLiteral("شرح تفضيل"), QStringLiteral("عطف"), QStringLiteral("تعداد"),
    QStringLiteral("في"), QStringLiteral("تخفيف"), QStringLiteral("ماليات"), QStringLiteral("سایر هزینه ها"),
    QStringLiteral("مبلغ کل"), QStringLiteral("سند مالي"), QStringLiteral("فی قیمت گذاری"), QStringLiteral("ارزش ریالی"),
    QStringLiteral("سند قیمت گذاری"), QStringLiteral("ملاحظات"), QStringLiteral("معين بدهکار"), QStringLiteral("معين بستانکار"),
    QStringLiteral("تفصیل کالا در حسابداری"), QString(), QString(), QString(), QString(), QString(), QString()};

/// The negative-stock list's colours: rows whose balance is negative in
/// red-violet, the others alternating light blue and white, text black.
class NegativeColours : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::ForegroundRole)
            return QColor(Qt::black);
        if (role == Qt::BackgroundRole) {
            const auto *ds = static_cast<const DataSet *>(sourceModel());
            if (Quantity::fromDb(ds->value(index.row(), QStringLiteral("m"))).isNegative())
                return QColor(0xFF, 0x00, 0x80);
            return (index.row() + 1) % 2 ? QColor(0xD5, 0xD5, 0xFF) : QColor(Qt::white);
        }
        return QIdentityProxyModel::data(index, role);
    }
};

QLabel *captionOf(const Kit::FieldRows &rows, int i) { return rows.captions.value(i); }

} // namespace

TForm_operation::TForm_operation(QWidget *parent) : KitWindow(QStringLiteral("Form_operation"), OperationCaption, parent)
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
    Label8 = Kit::Hidden<QLabel>(this, QStringLiteral("Label8"));
    Label9 = Kit::Hidden<QLabel>(this, QStringLiteral("Label9"));

    // head
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *head = new QGridLayout(Panel1);
    ComboBox1 = Kit::Named(new QComboBox(Panel1), QStringLiteral("ComboBox1"), QStringLiteral("انبار"));
    ComboBox1->setEnabled(false);
    ComboBox2 = Kit::Named(new QComboBox(Panel1), QStringLiteral("ComboBox2"), QStringLiteral("نوع فروش"));
    head->addWidget(Kit::Label(Panel1, QStringLiteral("Label2"), QStringLiteral("انبار")), 0, 0);
    head->addWidget(ComboBox1, 0, 1);
    const Kit::FieldRows headRows = Kit::MakeFieldRows(Panel1,
                                                       {{QStringLiteral("شماره سند"), QStringLiteral("Edit1"), FieldKind::Number, 9},
                                                        {QStringLiteral("تاريخ"), QStringLiteral("Edit17"), FieldKind::Date, 10}},
                                                       2, head, 1);
    Edit1 = headRows[0];
    Edit17 = headRows[1];
    Label10 = Kit::Label(Panel1, QStringLiteral("Label10"));
    flag = Kit::Label(Panel1, QStringLiteral("flag"));
    head->addWidget(Kit::Label(Panel1, QStringLiteral("Label3"), QStringLiteral("وضعيت")), 0, 2);
    head->addWidget(flag, 0, 3);
    head->addWidget(Label10, 0, 4);
    QLabel *saleCaption = Kit::Label(Panel1, QStringLiteral("Label4"), QStringLiteral("نوع فروش"));
    m_captions.insert(nullptr, saleCaption);
    head->addWidget(saleCaption, 2, 0);
    head->addWidget(ComboBox2, 2, 1);
    const Kit::FieldRows party =
        Kit::MakeFieldRows(Panel1, {{QStringLiteral("تفصيل"), QStringLiteral("Edit2"), FieldKind::Number, 9}}, 1, head, 3);
    Edit2 = party[0];
    Label22 = Kit::Label(Panel1, QStringLiteral("Label22"));
    head->addWidget(Label22, 3, 2, 1, 3);
    layout->addWidget(Panel1);
    m_captions.insert(Edit2, captionOf(party, 0));

    notesPanel = Kit::Named(new QGroupBox(this), QStringLiteral("Panel5"));
    auto *notesGrid = new QGridLayout(notesPanel);
    const char *labelNames[] = {"Label21", "Label37", "Label35", "Label38", "Label36", "Label39"};
    for (int i = 0; i < 6; ++i) {
        auto n = static_cast<size_t>(i);
        noteLabels[n] = Kit::Label(notesPanel, QLatin1String(labelNames[i]));
        notes[n] = Kit::Edit(notesPanel, QStringLiteral("Edit%1").arg(11 + i));
        Kit::SetKind(notes[n], FieldKind::Text, 200);
        sh[n] = Kit::Label(notesPanel, QStringLiteral("sh%1").arg(i + 1));
        notesGrid->addWidget(noteLabels[n], i / 2, (i % 2) * 3);
        notesGrid->addWidget(notes[n], i / 2, (i % 2) * 3 + 1);
        notesGrid->addWidget(sh[n], i / 2, (i % 2) * 3 + 2);
    }
    layout->addWidget(notesPanel);

    // line panel
    linePanel = new QWidget(this);
    linePanel->setObjectName(QStringLiteral("Panel2"));
    auto *lineGrid = new QGridLayout(linePanel);
    const Kit::FieldRows lineRows = Kit::MakeFieldRows(linePanel,
                                                       {{QStringLiteral("کد کالا"), QStringLiteral("Edit21"), FieldKind::Number, 14},
                                                        {QStringLiteral("تعداد"), QStringLiteral("Edit22"), FieldKind::Amount, 0},
                                                        {QStringLiteral("تفصيل"), QStringLiteral("Edit24"), FieldKind::Number, 9},
                                                        {QStringLiteral("عطف"), QStringLiteral("Edit25"), FieldKind::Text, 10},
                                                        {QStringLiteral("ملاحظات"), QStringLiteral("Edit26"), FieldKind::Text, 200},
                                                        {QStringLiteral("في"), QStringLiteral("Edit23"), FieldKind::Amount, 0},
                                                        {QStringLiteral("تخفيف"), QStringLiteral("Edit3"), FieldKind::Amount, 0},
                                                        {QStringLiteral("ماليات"), QStringLiteral("Edit4"), FieldKind::Amount, 0},
                                                        {QStringLiteral("سایر هزینه ها"), QStringLiteral("Edit6"), FieldKind::Amount, 0},
                                                        {QStringLiteral("مبلغ"), QStringLiteral("Edit5"), FieldKind::Amount, 0}},
                                                       5, lineGrid, 0);
    Edit21 = lineRows[0];
    Edit22 = lineRows[1];
    Edit24 = lineRows[2];
    Edit25 = lineRows[3];
    Edit26 = lineRows[4];
    Edit23 = lineRows[5];
    Edit3 = lineRows[6];
    Edit4 = lineRows[7];
    Edit6 = lineRows[8];
    Edit5 = lineRows[9];
    for (int i = 0; i < lineRows.fields.size(); ++i)
        m_captions.insert(lineRows[i], captionOf(lineRows, i));
    Label19 = captionOf(lineRows, 3);
    Label26 = captionOf(lineRows, 4);
    Label14 = Kit::Label(linePanel, QStringLiteral("Label14"));
    Label15 = Kit::Label(linePanel, QStringLiteral("Label15"));
    Label31 = Kit::Label(linePanel, QStringLiteral("Label31"));
    Label18 = Kit::Label(linePanel, QStringLiteral("Label18"));
    BitBtn1 = Kit::Button(linePanel, QStringLiteral("BitBtn1"), QStringLiteral("ثبت"));
    BitBtn2 = Kit::Button(linePanel, QStringLiteral("BitBtn2"), QStringLiteral("حذف"));
    auto *itemInfo = new QHBoxLayout;
    itemInfo->addWidget(Label14, 1);
    itemInfo->addWidget(Kit::Label(linePanel, QStringLiteral("Label16"), QStringLiteral("موجودي:")));
    itemInfo->addWidget(Label15);
    itemInfo->addWidget(Label31);
    itemInfo->addWidget(Label18, 1);
    itemInfo->addWidget(BitBtn1);
    itemInfo->addWidget(BitBtn2);
    lineGrid->addLayout(itemInfo, 2, 0, 1, 10);
    layout->addWidget(linePanel);

    // totals and buttons
    auto *totals = new QWidget(this);
    const Kit::FieldRows totalRows = Kit::MakeFieldRows(totals,
                                                        {{QStringLiteral("جمع فاکتور:"), QStringLiteral("Edit10"), FieldKind::Amount, 0},
                                                         {QStringLiteral("سایر هزینه ها"), QStringLiteral("Edit7"), FieldKind::Amount, 0},
                                                         {QStringLiteral("تخفیف"), QStringLiteral("Edit8"), FieldKind::Amount, 0},
                                                         {QStringLiteral("جمع کل:"), QStringLiteral("Edit9"), FieldKind::Amount, 0}},
                                                        4);
    totals->setLayout(totalRows.grid);
    Edit10 = totalRows[0];
    Edit7 = totalRows[1];
    Edit8 = totalRows[2];
    Edit9 = totalRows[3];
    for (QLineEdit *e : {Edit10, Edit7, Edit8, Edit9})
        e->setReadOnly(true);

    DBGrid1 = Kit::ListGrid(this, QStringLiteral("DBGrid1"));
    auto *lines = new EditableDataSet(QStringLiteral("t_inout"), this);
    t_inout = lines;
    t_inout->setMoneyFields({QStringLiteral("fi"), QStringLiteral("takhfif"), QStringLiteral("maliat"),
                             QStringLiteral("sayerHazineh"), QStringLiteral("mablagh_kol"), QStringLiteral("fig"),
                             QStringLiteral("mablaghG"), QStringLiteral("mablaghkol"), QStringLiteral("mablagh")});
    t_inout->setCalculatedFields({QStringLiteral("sharh_kala"), QStringLiteral("sharh_tafsil"), QStringLiteral("tafsilkala"),
                                  QStringLiteral("mablaghkol"), QStringLiteral("mablagh"), QStringLiteral("vahed")},
                                 [this](DataSet &ds) {
                                     if (ds.rowCount() == 0)
                                         return;
                                     const QHash<int, QVariantMap> values = StockLines::calculated(ds.database(), key());
                                     for (int row = 0; row < ds.rowCount(); ++row) {
                                         const QVariantMap v = values.value(ds.value(row, QStringLiteral("radif")).toInt());
                                         for (auto it = v.cbegin(); it != v.cend(); ++it)
                                             ds.setValue(row, it.key(), it.value());
                                     }
                                 });
    for (int i = 0; i < GridColumns.size(); ++i)
        if (!GridTitles.at(i).isEmpty())
            t_inout->setTitle(GridColumns.at(i), GridTitles.at(i));
    lines->editable = [this](int, const QString &field) {
        if (!StockLines::editableColumns().contains(field))
            return false;
        const QVariant state = StockDocuments::headState(InventoryWindows::db(), key());
        return state.isValid() && state.toInt() == 1 && !DBGrid1->isColumnHidden(t_inout->fieldIndex(field));
    };
    lines->edited = [this](int row, const QString &field, const QString &text) {
        const int radif = t_inout->value(row, QStringLiteral("radif")).toInt();
        runAction([&] { StockLines::editLine(InventoryWindows::db(), m_type, key(), radif, field, text); });
        runAction([&] {
            t_inout->refresh();
            showTotals();
        });
    };
    DBGrid1->setModel(t_inout);
    DBGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                             | QAbstractItemView::AnyKeyPressed);
    DrawAmountColumns(DBGrid1, QStringLiteral("fi,takhfif,maliat,mablagh_kol,"));
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    auto action = [this](const char *name, const QString &caption, int which) {
        QAction *a = PopupMenu1->addAction(caption);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, [this, which] { runAction([&] { mark(which); }); });
        return a;
    };
    N1 = action("N1", ControlText::MarkOne, 0);
    N2 = action("N2", ControlText::UnmarkOne, 1);
    N3 = action("N3", ControlText::MarkAll, 2);
    N4 = action("N4", ControlText::UnmarkAll, 3);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(p)); });

    negativePanel = Kit::Named(new QGroupBox(NegativeStockTitle, this), QStringLiteral("Panel4"), NegativeStockTitle);
    auto *negativeLayout = new QVBoxLayout(negativePanel);
    DBGrid2 = Kit::ListGrid(negativePanel, QStringLiteral("DBGrid2"));
    auto *colours = new NegativeColours(this);
    colours->setSourceModel(&mojodi);
    DBGrid2->setModel(colours);
    mojodi.setTitle(QStringLiteral("sharh"), QStringLiteral("شرح عمليات"));
    mojodi.setTitle(QStringLiteral("sanad_no"), QStringLiteral("شماره سند"));
    mojodi.setTitle(QStringLiteral("radif"), QStringLiteral("رديف"));
    mojodi.setTitle(QStringLiteral("r_date"), QStringLiteral("تاريخ"));
    mojodi.setTitle(QStringLiteral("v"), QStringLiteral("وارده"));
    mojodi.setTitle(QStringLiteral("s"), QStringLiteral("صادره"));
    mojodi.setTitle(QStringLiteral("m"), QStringLiteral("موجودي"));
    negativeLayout->addWidget(DBGrid2);
    negativePanel->hide();
    Kit::OnKey(DBGrid2, [this](QKeyEvent *e) {
        if (!Kit::IsEnter(e) && e->key() != Qt::Key_Escape)
            return false;
        negativePanel->hide();
        Edit22->setFocus();
        return true;
    });

    bottomPanel = new QWidget(this);
    BitBtn4 = Kit::Button(bottomPanel, QStringLiteral("BitBtn4"), ModeNew);
    BitBtn3 = Kit::Button(bottomPanel, QStringLiteral("BitBtn3"), ModeEdit);
    BitBtn6 = Kit::Button(bottomPanel, QStringLiteral("BitBtn6"), ModeSearch);
    BitBtn5 = Kit::Button(bottomPanel, QStringLiteral("BitBtn5"), QStringLiteral("حذف"));
    BitBtn10 = Kit::Button(bottomPanel, QStringLiteral("BitBtn10"), StateConfirmed);
    BitBtn11 = Kit::Button(bottomPanel, QStringLiteral("BitBtn11"), QStringLiteral("سند حسابداری"));
    BitBtn11->hide();
    BitBtn9 = Kit::Button(bottomPanel, QStringLiteral("BitBtn9"), QStringLiteral("چاپ"));
    BitBtn7 = Kit::Button(bottomPanel, QStringLiteral("BitBtn7"), QStringLiteral("ارسال به اکسل"));
    BitBtn12 = Kit::Button(bottomPanel, QStringLiteral("BitBtn12"), QStringLiteral("دریافت"));
    BitBtn13 = Kit::Button(bottomPanel, QStringLiteral("BitBtn13"), QStringLiteral("پرداخت"));
    BitBtn8 = Kit::Button(bottomPanel, QStringLiteral("BitBtn8"), QStringLiteral("بازگشت"));
    bottomPanel->setLayout(Kit::ButtonRow({BitBtn4, BitBtn3, BitBtn6, BitBtn5, BitBtn10, BitBtn9, BitBtn7, BitBtn12, BitBtn13},
                                          {BitBtn8}));

    layout->addWidget(negativePanel);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(totals);
    layout->addWidget(bottomPanel);
    linePanel->hide();

    connect(BitBtn4, &QPushButton::clicked, this, [this] { runAction([this] { BitBtn4Click(); }); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { runAction([this] { BitBtn3Click(); }); });
    connect(BitBtn6, &QPushButton::clicked, this, [this] { runAction([this] { BitBtn6Click(); }); });
    connect(BitBtn5, &QPushButton::clicked, this, [this] { runAction([this] { BitBtn5Click(); }); });
    connect(BitBtn10, &QPushButton::clicked, this, [this] { runAction([this] { BitBtn10Click(); }); });
    connect(BitBtn11, &QPushButton::clicked, this, [this] {
        if (post)
            runAction(post);
    });
    connect(BitBtn9, &QPushButton::clicked, this, [this] { runAction([this] { BitBtn9Click(); }); });
    connect(BitBtn7, &QPushButton::clicked, this, [this] { runAction([this] { BitBtn7Click(); }); });
    connect(BitBtn12, &QPushButton::clicked, this, [this] { openTreasuryWindow(QStringLiteral("sBitBtn13")); });
    connect(BitBtn13, &QPushButton::clicked, this, [this] { openTreasuryWindow(QStringLiteral("sBitBtn14")); });
    connect(BitBtn8, &QPushButton::clicked, this, &QWidget::close);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { runAction([this] { BitBtn1Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { runAction([this] { BitBtn2Click(); }); });
    connect(Edit21, &QLineEdit::editingFinished, this, [this] { runAction([this] { showItem(); }); });
    partyField = new DetailCodeField(Edit2, Label22, DetailLookup::Source::details({}));
    partyField->setPickerTag(QStringLiteral("operation"));
    connect(partyField, &DetailCodeField::lookedUp, this, [this] {
        if (counterpartyLookup)
            counterpartyLookup();
    });
    lineDetailField = new DetailCodeField(Edit24, Label18, DetailLookup::Source::details({}));
    lineDetailField->setPickerTag(QStringLiteral("operation"));
    connect(Edit1, &QLineEdit::editingFinished, this, [this] { runAction([this] { searchExit(); }); });

    // number field keys
    Kit::OnKey(Edit1, [this](QKeyEvent *e) {
        switch (e->key()) {
        case Qt::Key_Up: runAction([this] { browse(Browse::Previous); }); return true;
        case Qt::Key_Down: runAction([this] { browse(Browse::Next); }); return true;
        case Qt::Key_Home: runAction([this] { browse(Browse::First); }); return true;
        case Qt::Key_End: runAction([this] { browse(Browse::Last); }); return true;
        case Qt::Key_Insert: runAction([this] { BitBtn4Click(); }); return true;
        case Qt::Key_F2: runAction([this] { BitBtn3Click(); }); return true;
        case Qt::Key_F3: runAction([this] { BitBtn6Click(); }); return true;
        case Qt::Key_Escape:
            setMode(QString());
            openHeadFields(false);
            close();
            return true;
        default: break;
        }
        if (Kit::IsEnter(e)) {
            focusFirstHeadField();
            return true;
        }
        return false;
    });
    Kit::OnKey(Edit17, [this](QKeyEvent *e) {
        if (Kit::IsEnter(e)) {
            if (!runAction([this] { storeHead(); }))
                Edit1->setFocus();
            return true;
        }
        if (e->key() == Qt::Key_Escape) {
            setMode(QString());
            openHeadFields(false);
            close();
            return true;
        }
        return false;
    });
    // Enter walks the shown head fields: number, sale type, counterparty,
    // head notes, date.
    for (QWidget *w : QList<QWidget *>{ComboBox2, Edit2} + QList<QWidget *>(notes.begin(), notes.end()))
        Kit::OnKey(w, [this, w](QKeyEvent *e) {
            if (e->key() == Qt::Key_Escape && w != ComboBox2) {
                escape();
                return true;
            }
            if (!Kit::IsEnter(e))
                return false;
            const QList<QWidget *> order = headOrder();
            const int at = int(order.indexOf(w));
            if (at >= 0 && at + 1 < order.size())
                order.at(at + 1)->setFocus();
            return true;
        });
    // Line fields: Enter to the next shown one, Escape leaves line entry.
    for (QLineEdit *e : {Edit21, Edit22, Edit24, Edit25, Edit26, Edit23, Edit3, Edit4, Edit6, Edit5})
        Kit::OnKey(e, [this, e](QKeyEvent *k) {
            if (lineEntryAid && lineEntryAid(e, k))
                return true;
            if (k->key() == Qt::Key_Escape) {
                leaveLineEntry();
                return true;
            }
            if (!Kit::IsEnter(k))
                return false;
            const QList<QLineEdit *> order = lineOrder();
            const int at = int(order.indexOf(e));
            if (at >= 0 && at + 1 < order.size())
                order.at(at + 1)->setFocus();
            else
                BitBtn1->setFocus();
            return true;
        });
    for (QWidget *w : QList<QWidget *>{BitBtn1, BitBtn2, Edit10, Edit7, Edit8, Edit9})
        Kit::OnKey(w, [this](QKeyEvent *k) {
            if (k->key() != Qt::Key_Escape)
                return false;
            leaveLineEntry();
            return true;
        });
    Edit1->installEventFilter(this);
    // The figures of a line start as "0" (or an offered price): entering one
    // selects it, so that what is typed replaces it.
    for (QLineEdit *e : {Edit22, Edit23, Edit3, Edit4, Edit6})
        e->installEventFilter(this);
    // Closing leaves line entry; the type stays until another is opened.
    connect(this, &KitWindow::closed, this, [this] {
        linePanel->hide();
        negativePanel->hide();
        bottomPanel->show();
    });
    openHeadFields(false);
    resize(1100, 720);
}

bool TForm_operation::eventFilter(QObject *watched, QEvent *event)
{
    // Entering the number field leaves line entry.
    if (watched == Edit1 && event->type() == QEvent::FocusIn && linePanel->isVisible()) {
        linePanel->hide();
        negativePanel->hide();
        bottomPanel->show();
        Edit7->setReadOnly(true);
        Edit8->setReadOnly(true);
    }
    if (event->type() == QEvent::FocusIn) {
        for (QLineEdit *e : {Edit22, Edit23, Edit3, Edit4, Edit6})
            if (watched == e) {
                // after the click that gave the focus has placed the cursor
                QTimer::singleShot(0, e, [e] {
                    if (e->hasFocus())
                        e->selectAll();
                });
                e->selectAll();
            }
    }
    return KitWindow::eventFilter(watched, event);
}

void TForm_operation::openFor(int warehouse, int type, const QString &caption)
{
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

StockDocuments::DocKey TForm_operation::key() const
{
    return {GetFiscalYear(), warehouse(), type(), Edit1->text().trimmed().toInt()};
}

QString TForm_operation::registrationVariant() const { return Label8->text() + Label9->text(); }
QString TForm_operation::registrationCaption() const { return Label1->text() + QLatin1Char(' ') + ComboBox1->currentText(); }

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
    for (QLineEdit *e : {Edit23, Edit3, Edit4, Edit6, Edit5}) {
        e->clear();
        e->hide();
        m_captions.value(e)->hide();
    }
    m_type = StockDocuments::loadType(db, warehouse(), type(), m_type);
    partyField->setSource(DetailLookup::Source::details(m_type.detailGroups));
    lineDetailField->setSource(DetailLookup::Source::details(m_type.detailGroups));
    BitBtn13->setVisible(type() < 31);
    BitBtn12->setVisible(type() >= 31);
    ComboBox2->clear();
    ComboBox2->addItems(m_type.saleTypes);
    ComboBox2->setVisible(ComboBox2->count() > 0);
    m_captions.value(nullptr)->setVisible(ComboBox2->count() > 0);
    Edit26->setVisible(!m_type.lineNoteCaption.isEmpty());
    Label26->setVisible(!m_type.lineNoteCaption.isEmpty());
    Label26->setText(m_type.lineNoteCaption);
    m_captions.value(Edit2)->setText(m_type.detailCaption);
    m_captions.value(Edit24)->setText(m_type.detailCaption);
    if (m_type.showsPrices()) {
        for (QLineEdit *e : {Edit23, Edit5}) {
            e->show();
            m_captions.value(e)->show();
        }
        const std::pair<QLineEdit *, bool> optional[] = {{Edit4, m_type.tax}, {Edit6, m_type.otherCosts}, {Edit3, m_type.discount}};
        for (const auto &[e, shown] : optional) {
            e->setVisible(shown);
            m_captions.value(e)->setVisible(shown);
        }
    }
    Edit25->setVisible(m_type.showsReference());
    Label19->setVisible(m_type.showsReference());
    Label19->setText(m_type.referenceName);
    Edit2->setVisible(m_type.showsHeadDetail());
    m_captions.value(Edit2)->setVisible(m_type.showsHeadDetail());
    Label22->setVisible(m_type.showsHeadDetail());
    Edit24->setVisible(m_type.showsLineDetail());
    m_captions.value(Edit24)->setVisible(m_type.showsLineDetail());
    Label18->setVisible(m_type.showsLineDetail());
    bool anyNote = false;
    for (int i = 0; i < 6; ++i) {
        const auto n = static_cast<size_t>(i);
        const bool shown = !m_type.noteCaptions[n].isEmpty();
        anyNote = anyNote || shown;
        notes[n]->setVisible(shown);
        noteLabels[n]->setVisible(shown);
        noteLabels[n]->setText(m_type.noteCaptions[n]);
        sh[n]->setVisible(shown && m_type.noteKinds[n].startsWith(QLatin1Char('T'), Qt::CaseInsensitive));
        const bool date = m_type.noteKinds[n].startsWith(QLatin1Char('D'), Qt::CaseInsensitive);
        if (notes[n]->property("dateNote").toBool() != date) {
            notes[n]->setProperty("dateNote", date);
            SetFieldKind(notes[n], date ? FieldKind::Date : FieldKind::Text);
        }
    }
    notesPanel->setVisible(anyNote && m_type.notesInHead);
    if (Tbank_anbardari *m = bank_anbardari()) {
        m->openWarehouses(db);
        ComboBox1->clear();
        const int row = m->t_anbar.find(QStringLiteral("code"), warehouse());
        if (row >= 0)
            ComboBox1->addItem(m->t_anbar.value(row, QStringLiteral("name")).toString());
    } else {
        ComboBox1->clear();
        ComboBox1->addItem(Db::scalar(db, QStringLiteral("SELECT name FROM anbar WHERE code = ?"), {warehouse()}).toString());
    }
    openHeadFields(false);
    linePanel->hide();
    bottomPanel->show();
    Edit1->clear();
    namayesh();
}

void TForm_operation::setMode(const QString &mode) { Label10->setText(mode); }

void TForm_operation::openHeadFields(bool open)
{
    Edit1->setReadOnly(true);
    for (QLineEdit *e : QList<QLineEdit *>{Edit2, Edit17} + QList<QLineEdit *>(notes.begin(), notes.end()))
        e->setReadOnly(!open);
    ComboBox2->setEnabled(open);
}

QList<QWidget *> TForm_operation::headOrder() const
{
    QList<QWidget *> order;
    if (ComboBox2->isVisible())
        order << ComboBox2;
    if (Edit2->isVisible())
        order << Edit2;
    if (m_type.notesInHead)
        for (QLineEdit *n : notes)
            if (!n->isHidden())
                order << n;
    order << Edit17;
    return order;
}

QList<QLineEdit *> TForm_operation::lineOrder() const
{
    QList<QLineEdit *> order;
    for (QLineEdit *e : {Edit21, Edit22, Edit24, Edit25, Edit26, Edit23, Edit3, Edit4, Edit6})
        if (!e->isHidden())
            order << e;
    if (!m_type.notesInHead)
        for (QLineEdit *n : notes)
            if (!n->isHidden())
                order << n;
    return order;
}

void TForm_operation::focusFirstHeadField()
{
    const QList<QWidget *> order = headOrder();
    order.first()->setFocus();
}

void TForm_operation::BitBtn4Click()
{
    if (!allowed(BitBtn4))
        return;
    const StockDocuments::NewDocument d = StockDocuments::newDocument(InventoryWindows::db(), GetFiscalYear(), warehouse(), type());
    if (d.first)
        Edit17->setText(GetToday());
    Edit1->setText(QString::number(d.number));
    setMode(d.reuse ? ModeEdit : ModeNew);
    openHeadFields(true);
    if (d.reuse) {
        namayesh();
        openHeadFields(true);
    } else {
        Edit2->clear();
        Label22->clear();
        for (QLineEdit *n : notes)
            n->clear();
        t_inout->close();
        showTotals();
    }
    flag->setText(StateIssued);
    focusFirstHeadField();
}

void TForm_operation::BitBtn3Click()
{
    if (!allowed(BitBtn3))
        return;
    namayesh();
    setMode(ModeEdit);
    openHeadFields(true);
    focusFirstHeadField();
}

void TForm_operation::BitBtn6Click()
{
    if (!allowed(BitBtn6))
        return;
    setMode(ModeSearch);
    Edit1->setReadOnly(false);
    Edit1->setFocus();
}

void TForm_operation::searchExit()
{
    if (Label10->text() != ModeSearch)
        return;
    Edit1->setReadOnly(true);
    setMode(QString());
    if (!Edit1->text().trimmed().isEmpty())
        namayesh();
}

void TForm_operation::browse(Browse direction)
{
    const std::optional<int> n = StockDocuments::browse(InventoryWindows::db(), GetFiscalYear(), warehouse(), type(), direction,
                                                         Edit1->text().trimmed().toInt());
    if (!n)
        return;
    Edit1->setText(QString::number(*n));
    namayesh();
}

void TForm_operation::storeHead()
{
    const QString mode = Label10->text();
    if (mode != ModeNew && mode != ModeEdit)
        return;
    if (!allowed(QStringLiteral("Edit17KeyPress"), StoreHeadCaption))
        return;
    StockDocuments::HeadInput in;
    in.key = key();
    in.newMode = mode == ModeNew;
    in.date = Edit17->text().trimmed();
    in.counterparty = Edit2->text();
    in.saleType = ComboBox2->currentText();
    for (size_t i = 0; i < 6; ++i)
        in.notes[i] = notes[i]->text();
    in.user = GetUserCode();
    in.yearStart = Session().fiscalYearStart;
    in.yearEnd = Session().fiscalYearEnd;
    in.controlDateOrder = Settings::current().flag(QStringLiteral("ControlJabejaeiDate"));
    const StockDocuments::HeadStored stored = StockDocuments::storeHead(InventoryWindows::db(), m_type, in);
    Edit1->setText(QString::number(stored.number));
    openHeadFields(false);
    namayesh();
    Label14->clear();
    Label15->clear();
    Label31->clear();
    Label18->clear();
    notesPanel->setVisible(std::any_of(notes.begin(), notes.end(), [](QLineEdit *n) { return !n->isHidden(); }));
    showLinePanel(true);
    setMode(QString());
    Edit21->setFocus();
}

void TForm_operation::showLinePanel(bool shown)
{
    linePanel->setVisible(shown);
    bottomPanel->setVisible(!shown);
    Edit7->setReadOnly(!shown);
    Edit8->setReadOnly(!shown);
}

void TForm_operation::leaveLineEntry()
{
    linePanel->hide();
    bottomPanel->show();
    if (!m_type.notesInHead)
        notesPanel->hide();
    negativePanel->hide();
    Edit1->setFocus();
}

void TForm_operation::escape()
{
    setMode(QString());
    openHeadFields(false);
    Edit1->clear();
    Edit17->clear();
    Edit2->clear();
    for (QLineEdit *n : notes)
        n->clear();
    Edit1->setFocus();
}

void TForm_operation::showCounterpartyName()
{
    partyField->lookUp();
}

void TForm_operation::namayesh()
{
    const QSqlDatabase db = InventoryWindows::db();
    const StockDocuments::DocKey k = key();
    Edit2->clear();
    Label22->clear();
    for (size_t i = 0; i < 6; ++i) {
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
    const QString lines = QStringLiteral(
        "SELECT T220, radif, code, tafsil, reference_code, tedad, fi, takhfif, maliat, sayerHazineh, "
        "mablagh_kol, sanad_m, fig, mablaghG, sanad_g, note, moein, moeinbes, k1, k2, k3, k4, k5, k6 FROM inout ");
    if (none)
        OpenQuery(*t_inout, db, lines + QStringLiteral("WHERE 1 = 0"));
    else
        OpenQuery(*t_inout, db,
                  lines + QStringLiteral("WHERE anbar = ? AND r_year = ? AND sanad_no = ? AND type = ? ORDER BY radif"),
                  {k.warehouse, k.year, k.number, k.type});
    if (h.found) {
        Edit2->setText(h.counterparty);
        if (m_type.notesInHead)
            for (size_t i = 0; i < 6; ++i) {
                notes[i]->setText(h.notes[i]);
                const QStringList groups = m_type.noteGroups(int(i));
                if (!groups.isEmpty())
                    sh[i]->setText(StockDocuments::detailName(db, k.year, h.notes[i], groups));
            }
        ComboBox2->setCurrentIndex(ComboBox2->findText(h.saleType));
        Edit7->setText(Money::fromRaw(h.otherCosts).toGroupedString());
        Edit8->setText(Money::fromRaw(h.discount).toGroupedString());
        Edit17->setText(h.date);
        showTotals();
    } else {
        Edit17->clear();
    }
    const int state = h.flag.isValid() ? h.flag.toInt() : 0;
    flag->setText(h.found ? StockDocuments::stateText(h.flag) : QString());
    BitBtn10->setText(state == 2 ? Recall : StateConfirmed);
    BitBtn10->setProperty("Hint", state == 2 ? QStringLiteral("2") : QStringLiteral("1"));

    // Columns the type shows.
    const bool prices = m_type.showsPrices();
    auto visible = [&](const QString &field, bool shown) { SetColumnVisible(DBGrid1, field, shown); };
    for (const QString &f : t_inout->fieldNames())
        visible(f, GridColumns.contains(f));
    for (int i = 0; i < 6; ++i) {
        const QString caption = m_type.noteCaptions[static_cast<size_t>(i)];
        SetColumnTitle(DBGrid1, QStringLiteral("k%1").arg(i + 1), caption);
        visible(QStringLiteral("k%1").arg(i + 1), !caption.isEmpty());
    }
    for (const char *f : {"sanad_g", "mablaghG", "fig"})
        visible(QLatin1String(f), type() > 30);
    SetColumnTitle(DBGrid1, QStringLiteral("reference_code"), m_type.referenceName);
    if (!m_type.lineNoteCaption.isEmpty())
        SetColumnTitle(DBGrid1, QStringLiteral("note"), m_type.lineNoteCaption);
    visible(QStringLiteral("mablagh_kol"), prices);
    visible(QStringLiteral("sanad_m"), prices);
    visible(QStringLiteral("fi"), prices);
    visible(QStringLiteral("takhfif"), prices && m_type.discount);
    visible(QStringLiteral("maliat"), prices && m_type.tax);
    visible(QStringLiteral("sayerHazineh"), prices && m_type.otherCosts);
    visible(QStringLiteral("tafsil"), m_type.showsLineDetail());
    visible(QStringLiteral("sharh_tafsil"), m_type.showsLineDetail());
    visible(QStringLiteral("reference_code"), m_type.showsReference());
    visible(QStringLiteral("moein"), type() > 29);
    visible(QStringLiteral("moeinbes"), type() > 29);
    // The item's name beside its code, the detail name beside the detail.
    QHeaderView *header = DBGrid1->horizontalHeader();
    for (const auto &[field, after] : {std::pair{QStringLiteral("sharh_kala"), QStringLiteral("code")},
                                       std::pair{QStringLiteral("sharh_tafsil"), QStringLiteral("tafsil")},
                                       std::pair{QStringLiteral("tafsilkala"), QStringLiteral("moeinbes")}}) {
        const int from = header->visualIndex(t_inout->fieldIndex(field));
        const int to = header->visualIndex(t_inout->fieldIndex(after));
        if (from >= 0 && to >= 0 && from != to + 1)
            header->moveSection(from, from > to ? to + 1 : to);
    }
    AutoSizeGridColumns(DBGrid1);
    showCounterpartyName();
}

void TForm_operation::showTotals()
{
    const qint64 sum = StockDocuments::documentSum(InventoryWindows::db(), key());
    Edit10->setText(Money::fromRaw(sum).toGroupedString());
    const auto total = LineEntry::grandTotal(Edit10->text(), Edit7->text(), Edit8->text());
    Edit9->setText(total ? total->toGroupedString() : QString());
}

void TForm_operation::BitBtn5Click()
{
    namayesh();
    if (!allowed(BitBtn5))
        return;
    const QSqlDatabase db = InventoryWindows::db();
    const StockDocuments::DocKey k = key();
    if (k.number != StockDocuments::lastNumber(db, k.year, k.warehouse, k.type))
        throw UserError(DeleteMiddle);
    if (StockDocuments::lineCount(db, k) > 0)
        throw UserError(DeleteWithLines);
    if (!AskYesNo(DeleteQuestion))
        return;
    const int last = StockDocuments::deleteDocument(db, k);
    if (last > 0)
        Edit1->setText(QString::number(last));
    namayesh();
    Edit1->setFocus();
}

void TForm_operation::BitBtn10Click()
{
    if (!allowed(BitBtn10->objectName(), ConfirmCaption))
        return;
    if (confirm)
        confirm();
    namayesh();
    Edit1->setFocus();
}

void TForm_operation::showItem()
{
    Label14->clear();
    Label15->clear();
    Label31->clear();
    bool ok = false;
    const qint64 code = InputRules::LatinDigits(Edit21->text().trimmed()).toLongLong(&ok);
    if (!ok)
        return;
    QSqlQuery q = Db::exec(InventoryWindows::db(),
                           QStringLiteral("SELECT k.name, k.eqty, v.name FROM kala k LEFT JOIN vahed v ON v.code = k.vahed "
                                          "WHERE k.r_year = ? AND k.anbar = ? AND k.code = ?"),
                           {GetFiscalYear(), warehouse(), code});
    if (!q.next())
        return;
    Label14->setText(q.value(0).toString());
    Label15->setText(q.value(1).isNull() ? QString() : Quantity::fromDb(q.value(1)).toGroupedString());
    Label31->setText(q.value(2).toString());
}

void TForm_operation::clearLineFields()
{
    for (QLineEdit *e : {Edit21, Edit22, Edit23, Edit3, Edit4, Edit6, Edit5, Edit24, Edit25, Edit26})
        e->clear();
    if (!m_type.notesInHead)
        for (QLineEdit *n : notes)
            n->clear();
    Label14->clear();
    Label15->clear();
    Label31->clear();
    Label18->clear();
}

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
    for (size_t i = 0; i < 6; ++i)
        in.notes[i] = notes[i]->text();
    in.user = GetUserCode();
    StockLines::Saved saved;
    const bool done = runAction([&] {
        saved = StockLines::saveLine(InventoryWindows::db(), m_type, in, false);
        if (saved.outcome == StockLines::Outcome::Declined && !saved.question.isEmpty() && AskYesNo(saved.question))
            saved = StockLines::saveLine(InventoryWindows::db(), m_type, in, true);
    });
    if (done && saved.outcome == StockLines::Outcome::Saved)
        clearLineFields();
    if (done && saved.outcome == StockLines::Outcome::NegativeStock && AskYesNo(NegativeStockQuestion))
        showNegativeStock();
    t_inout->refresh();
    AutoSizeGridColumns(DBGrid1);
    showTotals();
    if (!negativePanel->isVisible())
        Edit21->setFocus();
}

void TForm_operation::BitBtn2Click()
{
    const int row = Kit::ListRow(DBGrid1);
    if (row < 0 || row >= t_inout->rowCount())
        return;
    const QSqlDatabase db = InventoryWindows::db();
    if (StockLines::deleteLeavesEmptyMiddle(db, key()))
        throw UserError(MiddleWithoutLines);
    if (!AskYesNo(DeleteLineQuestion))
        return;
    const int radif = t_inout->value(row, QStringLiteral("radif")).toInt();
    if (StockLines::deleteLine(db, m_type, key(), radif, GetUserCode()) == StockLines::Deleted::NegativeStock
        && AskYesNo(NegativeStockQuestion))
        showNegativeStock();
    t_inout->refresh();
    AutoSizeGridColumns(DBGrid1);
    showTotals();
}

void TForm_operation::showNegativeStock()
{
    OpenQuery(mojodi, InventoryWindows::db(),
              QStringLiteral("SELECT s.name AS sharh, e.sanad_no, e.radif, e.r_date, e.v, e.s, e.m FROM mojodi_error e "
                             "LEFT JOIN inout_setting s ON s.anbar = ? AND s.code = e.type_ WHERE e.personal = ? "
                             "ORDER BY e.r_date, e.type_, e.sanad_no, e.radif"),
              {warehouse(), GetUserCode().toLongLong()});
    negativePanel->show();
    AutoSizeGridColumns(DBGrid2);
    DBGrid2->setFocus();
    Kit::MoveListTo(DBGrid2, 0);
}

void TForm_operation::mark(int which)
{
    const int row = Kit::ListRow(DBGrid1);
    const int radif = row >= 0 && row < t_inout->rowCount() ? t_inout->value(row, QStringLiteral("radif")).toInt() : 0;
    const StockLines::Mark marks[] = {StockLines::Mark::Select, StockLines::Mark::Deselect, StockLines::Mark::SelectAll,
                                      StockLines::Mark::DeselectAll};
    StockLines::setMark(InventoryWindows::db(), key(), marks[which], radif);
    t_inout->refresh();
    if (row >= 0)
        Kit::MoveListTo(DBGrid1, row);
}

void TForm_operation::BitBtn9Click()
{
    if (!allowed(BitBtn9))
        return;
    const QSqlDatabase db = InventoryWindows::db();
    StockLines::PrintInput p;
    p.warehouseName = ComboBox1->currentText();
    p.typeCaption = Label1->text();
    p.number = Edit1->text();
    p.date = Edit17->text();
    p.counterpartyShown = !Edit2->isHidden();
    p.counterparty = Edit2->text();
    for (size_t i = 0; i < 6; ++i) {
        p.noteShown[i] = !notes[i]->isHidden();
        p.noteCaptions[i] = noteLabels[i]->text();
        p.notes[i] = notes[i]->text();
    }
    p.lineNoteCaption = Label26->text();
    p.sum = Edit10->text();
    p.saleType = ComboBox2->currentText();
    const qint64 user = GetUserCode().toLongLong();
    HandOver::write(db, user, StockLines::printHandOver(p));
    ReportRows entegal(QStringLiteral("p_entegal"));
    HandOver::read(db, user, entegal);
    const QVariantMap values = {{QStringLiteral("CompanyName"), Session().companyRecord.value(QStringLiteral("name")).toString()},
                                {QStringLiteral("Kharidar"), notes[0]->text()},
                                {QStringLiteral("Ecode"), notes[1]->text()},
                                {QStringLiteral("Address"), notes[2]->text()},
                                {QStringLiteral("Tel"), notes[3]->text()},
                                {QStringLiteral("TypeSale"), ComboBox2->currentText()}};
    RunReport(StockLines::printTemplate(m_type), values, {{QStringLiteral("p_t_inout"), t_inout}, {QStringLiteral("p_entegal"), &entegal}},
              ReportOutput::preview(), this);
}

// The receipt and payment windows open as the main window's toolbar buttons
// of the same names open them: with the rights of their menu items.
void TForm_operation::openTreasuryWindow(const QString &toolbarButton)
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->objectName() != QLatin1String("Form_main"))
            continue;
        auto *button = top->findChild<QAbstractButton *>(toolbarButton);
        if (button && button->isEnabled()) {
            button->click();
            return;
        }
    }
    ShowMessage(AccessRefusedMessage());
}

void TForm_operation::BitBtn7Click()
{
    if (!allowed(BitBtn7))
        return;
    exportGrid(DBGrid1, ControlText::ExcelDatePrefix + GetToday());
}
