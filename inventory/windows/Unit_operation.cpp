#include "Unit_operation.h"

#include "EditableDataSet.h"
#include "HandOver.h"
#include "InventoryWindows.h"
#include "Money.h"
#include "ReportRows.h"
#include "Session.h"
#include "Settings.h"
#include "StockLinesGrid.h"
#include "StockNotesPanel.h"
#include "Unit_bank_anbardari.h"
#include "Warehouses.h"
#include "accounts/DetailLookup.h"
#include "control/ControlTexts.h"
#include "documents/DocumentTexts.h"
#include "documents/StockLines.h"
#include "reports/LineEntryAids.h"
#include "ui/MessageService.h"
#include "windows/accounts/DetailCodeField.h"
#include "windows/helpers/GridHelpers.h"
#include "windows/helpers/TextFields.h"
#include "windows/kit/Controls.h"
#include "windows/kit/FieldRows.h"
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
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

using namespace DocumentText;
using StockDocuments::Browse;

namespace {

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
    m_saleCaption = Kit::Label(Panel1, QStringLiteral("Label4"), QStringLiteral("نوع فروش"));
    head->addWidget(m_saleCaption, 2, 0);
    head->addWidget(ComboBox2, 2, 1);
    const Kit::FieldRows party =
        Kit::MakeFieldRows(Panel1, {{QStringLiteral("تفصيل"), QStringLiteral("Edit2"), FieldKind::Number, 9}}, 1, head, 3);
    Edit2 = party[0];
    Label22 = Kit::Label(Panel1, QStringLiteral("Label22"));
    head->addWidget(Label22, 3, 2, 1, 3);
    layout->addWidget(Panel1);
    m_partyCaption = captionOf(party, 0);

    notesPanel = new StockNotesPanel(this);
    notes = notesPanel->notes;
    noteLabels = notesPanel->captions;
    sh = notesPanel->names;
    layout->addWidget(notesPanel);

    // line panel
    linePanel = new StockLinePanel(this);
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

    linesGrid = new StockLinesGrid(this, [this] { return key(); });
    DBGrid1 = linesGrid->view;
    t_inout = linesGrid->lines;
    PopupMenu1 = linesGrid->menu;
    N1 = linesGrid->marks[0];
    N2 = linesGrid->marks[1];
    N3 = linesGrid->marks[2];
    N4 = linesGrid->marks[3];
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
    negativePanel->left = [this] { Edit22->setFocus(); };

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

void TForm_operation::wireKeys()
{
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
    m_type = StockDocuments::loadType(db, warehouse(), type(), m_type);
    linePanel->configure(m_type);
    partyField->setSource(DetailLookup::Source::details(m_type.detailGroups));
    lineDetailField->setSource(DetailLookup::Source::details(m_type.detailGroups));
    BitBtn13->setVisible(type() < 31);
    BitBtn12->setVisible(type() >= 31);
    ComboBox2->clear();
    ComboBox2->addItems(m_type.saleTypes);
    ComboBox2->setVisible(ComboBox2->count() > 0);
    m_saleCaption->setVisible(ComboBox2->count() > 0);
    m_partyCaption->setText(m_type.detailCaption);
    Edit2->setVisible(m_type.showsHeadDetail());
    m_partyCaption->setVisible(m_type.showsHeadDetail());
    Label22->setVisible(m_type.showsHeadDetail());
    const bool anyNote = notesPanel->configure(m_type);
    notesPanel->setVisible(anyNote && m_type.notesInHead);
    if (Tbank_anbardari *m = bank_anbardari()) {
        m->openWarehouses(db);
        ComboBox1->clear();
        const int row = m->t_anbar.find(QStringLiteral("code"), warehouse());
        if (row >= 0)
            ComboBox1->addItem(m->t_anbar.value(row, QStringLiteral("name")).toString());
    } else {
        ComboBox1->clear();
        ComboBox1->addItem(Warehouses::name(db, warehouse()));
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
        for (QLineEdit *n : notesPanel->shownNotes())
            order << n;
    order << Edit17;
    return order;
}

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
        notesPanel->clearTexts();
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
    in.notes = notesPanel->texts();
    in.user = GetUserCode();
    in.yearStart = Session().fiscalYearStart;
    in.yearEnd = Session().fiscalYearEnd;
    in.controlDateOrder = Settings::current().flag(QStringLiteral("ControlJabejaeiDate"));
    const StockDocuments::HeadStored stored = StockDocuments::storeHead(InventoryWindows::db(), m_type, in);
    Edit1->setText(QString::number(stored.number));
    openHeadFields(false);
    namayesh();
    linePanel->clearItem();
    Label18->clear();
    notesPanel->setVisible(notesPanel->anyShown());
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
    notesPanel->clearTexts();
    Edit1->setFocus();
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
    linesGrid->open(db, k, none);
    if (h.found) {
        Edit2->setText(h.counterparty);
        if (m_type.notesInHead)
            notesPanel->showStored(db, k.year, m_type, h.notes);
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

    linesGrid->showColumns(m_type);
    partyField->lookUp();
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

void TForm_operation::showItem() { linePanel->showItem(InventoryWindows::db(), GetFiscalYear(), warehouse()); }

void TForm_operation::clearLineFields()
{
    linePanel->clear();
    if (!m_type.notesInHead)
        notesPanel->clearTexts();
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
    in.notes = notesPanel->texts();
    in.user = GetUserCode();
    StockLines::Saved saved;
    const bool done = runAction([&] { saved = StockLines::saveLine(InventoryWindows::db(), m_type, in); });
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
    const int row = linesGrid->currentRow();
    if (row < 0)
        return;
    const QSqlDatabase db = InventoryWindows::db();
    if (StockLines::deleteLeavesEmptyMiddle(db, key()))
        throw UserError(MiddleWithoutLines);
    if (!AskYesNo(DeleteLineQuestion))
        return;
    const int radif = linesGrid->radif(row);
    if (StockLines::deleteLine(db, m_type, key(), radif, GetUserCode()) == StockLines::Deleted::NegativeStock
        && AskYesNo(NegativeStockQuestion))
        showNegativeStock();
    t_inout->refresh();
    AutoSizeGridColumns(DBGrid1);
    showTotals();
}

void TForm_operation::showNegativeStock()
{
    negativePanel->showFor(InventoryWindows::db(), warehouse(), GetUserCode().toLongLong());
}

void TForm_operation::mark(int which)
{
    const int row = Kit::ListRow(DBGrid1);
    const int radif = row >= 0 && row < t_inout->rowCount() ? linesGrid->radif(row) : 0;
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
