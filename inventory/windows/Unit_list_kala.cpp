/*
 * Lists a warehouse's items with their stock figures and shows, under the grid, the current item's
 * opening, closing and per-type figures. prepare() recomputes the figures, fills the group box,
 * loads the list and builds the labels of the document types. Each change of the current row runs
 * Navigatekala(), which finds those labels by object name and rewrites them. The names "lt" or
 * "lr" plus the type code also serve as card modes: a click on such a label hands its name to
 * LabelkartexClick(), which opens the stock card.
 */
#include "Unit_list_kala.h"

#include "InventoryForms.h"
#include "Figures.h"
#include "Money.h"
#include "Session.h"
#include "Unit_bank_anbardari.h"
#include "Unit_kartex.h"
#include "reports/StockCard.h"
#include "ui/MessageService.h"
#include "windows/FormRegistry.h"
#include "windows/helpers/GridHelpers.h"
#include "windows/kit/Controls.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
const QString Caption = QStringLiteral("ليست موجودي اقلام");
}

TForm_list_kala::TForm_list_kala(QWidget *parent) : StockWindow(QStringLiteral("Form_list_kala"), Caption, parent)
{
    Label1->setText(QStringLiteral("ليست اقلام انبار"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    auto *top = new QHBoxLayout;
    RadioButton1 = Kit::Radio(this, QStringLiteral("RadioButton1"), QStringLiteral("تنها گروه"));
    RadioButton2 = Kit::Radio(this, QStringLiteral("RadioButton2"), QStringLiteral("کل اقلام"));
    RadioButton2->setChecked(true);
    ComboBox1 = Kit::Named(new QComboBox(this), QStringLiteral("ComboBox1"), QStringLiteral("گروه"));
    ComboBox1->setMinimumWidth(200);
    Label4 = Kit::Label(this, QStringLiteral("Label4"));
    Edit1 = Kit::Edit(this, QStringLiteral("Edit1"), QStringLiteral("جستجو"));
    Label4->hide();
    Edit1->hide();
    top->addWidget(RadioButton2);
    top->addWidget(RadioButton1);
    top->addWidget(ComboBox1);
    top->addSpacing(20);
    top->addWidget(Label4);
    top->addWidget(Edit1);
    top->addStretch(1);
    layout->addLayout(top);
    DBGrid1 = rowsGrid(QStringLiteral("DBGrid1"), &items);
    items.declare(StockList::itemColumns()); // the painter learns the figure columns from the declaration
    DrawAmountColumns(DBGrid1, DeclaredFigureFields(&items));
    layout->addWidget(DBGrid1, 1);
    auto *foot = new QGridLayout;
    fqty = Kit::Label(this, QStringLiteral("Label7"));
    famt = Kit::Label(this, QStringLiteral("Label8"));
    eqty = Kit::Label(this, QStringLiteral("Label9"));
    eamt = Kit::Label(this, QStringLiteral("Label10"));
    foot->addWidget(Kit::Label(this, QStringLiteral("Label11"), QStringLiteral("تعدادي")), 0, 1);
    foot->addWidget(Kit::Label(this, QStringLiteral("Label12"), QStringLiteral("ريالي")), 0, 2);
    foot->addWidget(Kit::Label(this, QStringLiteral("Label13"), QStringLiteral("اول دوره")), 1, 0);
    foot->addWidget(fqty, 1, 1);
    foot->addWidget(famt, 1, 2);
    foot->addWidget(Kit::Label(this, QStringLiteral("Label14"), QStringLiteral("پايان دوره")), 2, 0);
    foot->addWidget(eqty, 2, 1);
    foot->addWidget(eamt, 2, 2);
    foot->setColumnStretch(3, 1);
    BitBtn1 = Kit::Button(this, QStringLiteral("BitBtn1"), QStringLiteral("کاردکس تعدادي"));
    BitBtn2 = Kit::Button(this, QStringLiteral("BitBtn2"), QStringLiteral("کاردکس ريالي"));
    BitBtn3 = Kit::Button(this, QStringLiteral("BitBtn3"), QStringLiteral("ارسال به اکسل"));
    foot->addWidget(BitBtn1, 1, 4);
    foot->addWidget(BitBtn2, 2, 4);
    foot->addWidget(BitBtn3, 1, 5);
    layout->addLayout(foot);
    GroupBox1 = Kit::Named(new QGroupBox(QStringLiteral("وارده"), this), QStringLiteral("GroupBox1"));
    GroupBox2 = Kit::Named(new QGroupBox(QStringLiteral("صادره"), this), QStringLiteral("GroupBox2"));
    layout->addWidget(GroupBox1);
    layout->addWidget(GroupBox2);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { LabelkartexClick(QStringLiteral("Bt00")); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { LabelkartexClick(QStringLiteral("Br00")); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { exportRows(DBGrid1, BitBtn3); });
    // clicked fires for the user's clicks and not for setChecked, so code that switches the radio
    // buttons has to call showItems() itself if it wants a reload.
    connect(RadioButton1, &QRadioButton::clicked, this, [this] { showItems(); });
    connect(RadioButton2, &QRadioButton::clicked, this, [this] { showItems(); });
    // While all items are shown, the chosen group has no effect on the list, so a reload would be
    // wasted.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] {
        if (RadioButton1->isChecked())
            showItems();
    });
    ComboBox1->installEventFilter(this);
    // The selection model belongs to the model set on the grid. Giving the grid another model
    // later would replace it and drop this connection.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { Navigatekala(); });
    connect(Edit1, &QLineEdit::textChanged, this, [this](const QString &text) {
        const int c = items.fieldIndex(m_searchByName ? QStringLiteral("name") : QStringLiteral("code"));
        for (int r = 0; r < items.rowCount(); ++r) {
            const QString v = items.value(r, c).toString();
            // Names match by their beginning, codes only as a whole. With codes 1, 12 and 120,
            // typing 120 passes through 1 and 12 and ends on 120. If nothing matches, the current
            // row stays.
            if (m_searchByName ? v.startsWith(text) : v == text.trimmed()) {
                Kit::MoveListTo(DBGrid1, r);
                return;
            }
        }
    });
    Kit::OnKey(Edit1, [this](QKeyEvent *e) {
        // Enter and Escape both end the search and keep the row that was found. Edit1 is left out
        // of the EscapeCloses list below, so Escape here puts away the search box and not the
        // window.
        if (Kit::IsEnter(e) || e->key() == Qt::Key_Escape) {
            Edit1->hide();
            Label4->hide();
            DBGrid1->setFocus();
            return true;
        }
        return false;
    });
    Kit::FunctionKeys(this,
                      {{Qt::Key_F2, [this] { startSearch(false); }}, {Qt::Key_F3, [this] { startSearch(true); }}});
    Kit::EscapeCloses(this, {DBGrid1, ComboBox1, RadioButton1, RadioButton2, BitBtn1, BitBtn2, BitBtn3});
    resize(1100, 640);
}

bool TForm_list_kala::eventFilter(QObject *watched, QEvent *event)
{
    // Entering the group box switches to the group view, but setChecked raises no clicked signal,
    // so the list reloads only once another group is chosen or the radio button is clicked.
    if (watched == ComboBox1 && event->type() == QEvent::FocusIn)
        RadioButton1->setChecked(true);
    const QString name = watched->objectName();
    // Only the figure labels qualify; captions are named "chgr1_" or "chgr2_". The object name is
    // passed on as the mode, so a click on "lt7" opens the card with mode "lt7".
    if (event->type() == QEvent::MouseButtonRelease && qobject_cast<QLabel *>(watched) &&
        (name.startsWith(QLatin1String("lt")) || name.startsWith(QLatin1String("lr")))) {
        LabelkartexClick(name);
        return true;
    }
    return StockWindow::eventFilter(watched, event);
}

void TForm_list_kala::prepare()
{
    // Must come first, as the list and the type figures read below should rest on the recomputed
    // values.
    StockList::recompute(db(), GetFiscalYear(), warehouse());
    Tbank_anbardari *module = bank_anbardari();
    // Clearing and filling the box changes its current index, which would run showItems() on a
    // half-filled box while the group view is on. The block lasts to the end of this method.
    const QSignalBlocker block(ComboBox1);
    ComboBox1->clear();
    if (module) {
        module->openGroups(db(), GetFiscalYear(), warehouse());
        // The group code travels as item data, because showItems() filters by code and the name is
        // only for display.
        for (int r = 0; r < module->t_kala_group.rowCount(); ++r)
            ComboBox1->addItem(module->t_kala_group.value(r, QStringLiteral("name")).toString(),
                               module->t_kala_group.value(r, QStringLiteral("code")));
    }
    // The list is loaded before the type boxes, since buildTypeBoxes() stops early when there are
    // no items.
    showItems();
    buildTypeBoxes();
    DBGrid1->setFocus();
}

void TForm_list_kala::showItems(const QString &order)
{
    runAction([&] {
        // An empty value asks for all items. It is set only when the group view is on and the box
        // has a selection.
        std::optional<int> group;
        if (RadioButton1->isChecked() && ComboBox1->currentIndex() >= 0)
            group = ComboBox1->currentData().toInt();
        StockList::items(items, db(), GetFiscalYear(), warehouse(), group, order);
        ShowDeclaredColumns(DBGrid1);
        AutoSizeGridColumns(DBGrid1);
        Kit::MoveListTo(DBGrid1, 0);
        // Called directly because moving to row 0 raises no change signal if that row is already
        // current, and the figures below would then stay those of the earlier list.
        Navigatekala();
    });
}

void TForm_list_kala::startSearch(bool byName)
{
    // Set before Edit1 is cleared, since clearing can run the textChanged handler, which chooses
    // its column by this flag.
    m_searchByName = byName;
    RadioButton2->setChecked(true);
    // The search covers the whole stock, so the group filter is lifted first. Sorting by the
    // searched column makes a name prefix land on the first of its neighbours in the list.
    showItems(byName ? QStringLiteral("name") : QStringLiteral("code"));
    Label4->setText(byName ? QStringLiteral("جستجو بر اساس شرح") : QStringLiteral("جستجو بر اساس کد"));
    Label4->show();
    Edit1->clear();
    Edit1->show();
    Edit1->setFocus();
}

int TForm_list_kala::currentRow() const { return Kit::ListRow(DBGrid1); }

void TForm_list_kala::buildTypeBoxes()
{
    for (QGroupBox *box : {GroupBox1, GroupBox2}) {
        // Labels and layout are removed so that a rebuild starts empty. The old layout has to go
        // before the new one is made, because a widget accepts only one; on the first run it is
        // null and delete does nothing.
        for (QWidget *w : box->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            delete w;
        delete box->layout();
        new QGridLayout(box);
    }
    m_types.clear();
    if (items.rowCount() == 0)
        return;
    // This result serves to lay out the types by code, name and coefficient. The figures
    // themselves are filled in by Navigatekala(), which asks again with the current item's code.
    runAction([&] { m_types = StockList::typeFigures(db(), GetFiscalYear(), warehouse(), 0); });
    int placed[2] = {0, 0};
    for (const StockList::TypeFigure &t : m_types) {
        // Coefficient 1 goes to the receipts box; any other value, 0 included, goes to the issues
        // box.
        const int side = t.coefficient == 1 ? 0 : 1;
        QGroupBox *box = side == 0 ? GroupBox1 : GroupBox2;
        auto *grid = static_cast<QGridLayout *>(box->layout());
        const QString code = QString::number(t.type);
        auto *caption =
            Kit::Label(box, (side == 0 ? QStringLiteral("chgr1_") : QStringLiteral("chgr2_")) + code, t.name);
        // These names must stay in step with eventFilter() and Navigatekala(), which recognise the
        // labels by them.
        auto *qty = Kit::Label(box, QStringLiteral("lt") + code);
        auto *value = Kit::Label(box, QStringLiteral("lr") + code);
        for (QLabel *figure : {qty, value}) {
            figure->setStyleSheet(QStringLiteral("color: blue"));
            figure->setCursor(Qt::PointingHandCursor);
            figure->installEventFilter(this);
        }
        const int n = placed[side]++;
        // Four types stand side by side, and each takes three grid rows for caption, quantity and
        // value. The sixth type of a box has n = 5, so its row is (5 / 4) * 3 = 3 and its column
        // 1, filling rows 3 to 5.
        const int row = (n / 4) * 3, column = n % 4;
        grid->addWidget(caption, row, column);
        grid->addWidget(qty, row + 1, column);
        grid->addWidget(value, row + 2, column);
        for (QLabel *l : {caption, qty, value})
            l->show(); // made after the box was shown
        grid->setColumnMinimumWidth(column, 230);
    }
    // Column 4 holds no label and takes the spare width, which keeps the four type columns
    // together.
    for (QGroupBox *box : {GroupBox1, GroupBox2})
        static_cast<QGridLayout *>(box->layout())->setColumnStretch(4, 1);
    Navigatekala();
}

void TForm_list_kala::Navigatekala()
{
    const int r = currentRow();
    if (r >= 0 && r < items.rowCount()) {
        auto quantityText = [&](const QString &field) {
            const QVariant v = items.value(r, field);
            // A missing quantity is shown as blank, not as 0.
            return v.isNull() ? QString() : Quantity::fromDb(v).toGroupedString();
        };
        fqty->setText(quantityText(QStringLiteral("fqty")));
        famt->setText(Money::fromDb(items.value(r, QStringLiteral("famt"))).roundedHalfEven().toGroupedString());
        eqty->setText(quantityText(QStringLiteral("eqty")));
        eamt->setText(Money::fromDb(items.value(r, QStringLiteral("eamt"))).roundedHalfEven().toGroupedString());
    }
    // The opening and closing figures above are updated even when the warehouse has no types; only
    // the per-type part is skipped, along with its query.
    if (m_types.isEmpty() || r < 0 || r >= items.rowCount())
        return;
    const qint64 item = items.value(r, QStringLiteral("code")).toLongLong();
    const QString unit = items.value(r, QStringLiteral("vahed_name")).toString();
    QList<StockList::TypeFigure> figures;
    runAction([&] { figures = StockList::typeFigures(db(), GetFiscalYear(), warehouse(), item); });
    for (const StockList::TypeFigure &t : figures) {
        if (t.coefficient == 0)
            continue; // only receipts and issues follow the current item
        const QString code = QString::number(t.type);
        auto *caption =
            findChild<QLabel *>((t.coefficient == 1 ? QStringLiteral("chgr1_") : QStringLiteral("chgr2_")) + code);
        auto *qty = findChild<QLabel *>(QStringLiteral("lt") + code);
        auto *value = findChild<QLabel *>(QStringLiteral("lr") + code);
        // Labels exist only for the types found when the boxes were built, so a type that turns up
        // later is passed over until the next prepare().
        if (!caption || !qty || !value)
            continue;
        // The caption disappears when the current item has no quantity for this type, while the
        // two figure labels stay and get their texts below.
        caption->setVisible(!t.quantity.isNull());
        qty->setText(StockList::quantityText(t.quantity, unit));
        value->setText(StockList::valueText(t.value));
    }
}

void TForm_list_kala::LabelkartexClick(const QString &mode)
{
    const int r = currentRow();
    if (r < 0 || r >= items.rowCount())
        return;
    auto *card = FormRegistry::get<TForm_kartex>(QStringLiteral("Form_kartex"));
    if (!card)
        return;
    const QVariant fq = items.value(r, QStringLiteral("fqty"));
    // The values follow the field order of TForm_kartex::Opening. Several neighbours there are
    // strings, so reordering the fields would still compile and mix them up. Figures go over
    // ungrouped because the card works on them as text, a missing quantity goes over as empty
    // text, and the two dates stay empty.
    card->showCard({warehouse(),
                    items.value(r, QStringLiteral("code")).toLongLong(),
                    items.value(r, QStringLiteral("name")).toString(),
                    fq.isNull() ? QString() : Quantity::fromDb(fq).toPlainString(),
                    Money::fromDb(items.value(r, QStringLiteral("famt"))).toPlainString(),
                    mode,
                    {},
                    {}});
}
