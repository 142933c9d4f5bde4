/*
 * Maintains the formulation of a product: the semi-finished goods and raw materials it uses, with
 * quantity and waste. Products and components are each chosen through a pair of boxes, one for
 * codes and one for names, that are filled from the same rows and so share their indexes. Choosing
 * a product reads its lines into q and the grid; choosing a kind fills m_components and the
 * component boxes. Adding, changing and deleting a line use the product code in ComboBox2 and then
 * read the lines again. A line is identified by its line_no in q, so q and the grid must hold the
 * same rows in the same order.
 */
#include "Unit_formolasion.h"

#include "BudgetGrid.h"
#include "Session.h"
#include "db/Database.h"
#include "Unit_bank_hesabdari.h"
#include "budgets/BudgetTexts.h"
#include "budgets/ProductionBudget.h"
#include "ui/MessageService.h"
#include "windows/helpers/TextFields.h"
#include "windows/kit/Controls.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace BudgetText;

namespace {
// Must follow the order of Columns; the quantity and waste cells are read back by these positions.
enum { ColRow, ColKind, ColCode, ColName, ColUnit, ColQuantity, ColWaste };
const QList<BudgetGrid::Column> Columns = {{QStringLiteral("radif"), Row},
                                           {QStringLiteral("sharh_type_kala"), Kind},
                                           {QStringLiteral("code"), Code},
                                           {QStringLiteral("name"), Description},
                                           {QStringLiteral("sharh_vahed"), CountingUnit},
                                           {QStringLiteral("meghdar"), Quantity, true},
                                           {QStringLiteral("pert"), Waste, true}};

// Turns a unit code into its name with one query per call. A null code gives an empty text without
// touching the database.
QString unitName(const QVariant &unit)
{
    if (unit.isNull() || !unit.isValid())
        return {};
    return Db::scalar(bank()->connection(), QStringLiteral("SELECT name FROM vahed WHERE code = ?"),
                      {Db::toInt64(unit)})
        .toString();
}
} // namespace

TForm_formolasion::TForm_formolasion(QWidget *parent)
    : KitWindow(QStringLiteral("Form_formolasion"), FormulationCaption, parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    auto combo = [this](const QString &name, const QString &caption) {
        auto *box = Kit::Named(new QComboBox(this), name, caption);
        box->setEditable(true);
        // The boxes can be typed in, but typed text must not become a new entry. An extra entry in
        // one box of a pair would break the match of indexes between codes and names.
        box->setInsertPolicy(QComboBox::NoInsert);
        return box;
    };
    ComboBox2 = combo(QStringLiteral("ComboBox2"), ProductCode);
    ComboBox3 = combo(QStringLiteral("ComboBox3"), ProductName);
    Edit3 = Kit::Edit(this, QStringLiteral("Edit3"), CountingUnit);
    Edit3->setReadOnly(true);
    ComboBox1 = Kit::Named(new QComboBox(this), QStringLiteral("ComboBox1"), Kind);
    // The order matters: index 0 is read as semi-finished and any other index as raw material,
    // both when the components are listed and when a line is added.
    ComboBox1->addItems({SemiFinished, RawMaterial});
    ComboBox4 = combo(QStringLiteral("ComboBox4"), Code);
    ComboBox5 = combo(QStringLiteral("ComboBox5"), Description);
    Edit4 = Kit::Edit(this, QStringLiteral("Edit4"), CountingUnit);
    Edit4->setReadOnly(true);
    Edit9 = Kit::Edit(this, QStringLiteral("Edit9"), QuantityUsed);
    SetFieldKind(Edit9, FieldKind::Amount);
    Edit8 = Kit::Edit(this, QStringLiteral("Edit8"), Waste);
    SetFieldKind(Edit8, FieldKind::Amount);
    const QList<QPair<QString, QWidget *>> cells = {
        {ProductCode, ComboBox2}, {ProductName, ComboBox3}, {CountingUnit, Edit3}, {Kind, ComboBox1}, {Code, ComboBox4},
        {Description, ComboBox5}, {CountingUnit, Edit4},    {QuantityUsed, Edit9}, {Waste, Edit8}};
    // Lays the cells out three to a row, each taking two grid columns for label and field. Cell 4,
    // for instance, goes to row 1, with its label in column 2 and its field in column 3.
    for (int i = 0; i < cells.size(); ++i) {
        grid->addWidget(new QLabel(cells.at(i).first, this), i / 3, (i % 3) * 2);
        grid->addWidget(cells.at(i).second, i / 3, (i % 3) * 2 + 1);
    }
    layout->addLayout(grid);
    Button1 = Kit::Button(this, QStringLiteral("Button1"), Save);
    Button2 = Kit::Button(this, QStringLiteral("Button2"), DeleteLine);
    layout->addLayout(Kit::ButtonRow({Button1, Button2}));
    DBGrid1 = BudgetGrid::Make(this, QStringLiteral("DBGrid1"), Columns);
    layout->addWidget(DBGrid1, 1);

    // The boxes answer only the user's own changes, so that filling a twin
    // box does not echo back.
    connect(ComboBox2, &QComboBox::textActivated, this, [this] {
        // Code and name of a product have the same index in both boxes, so the index can simply be
        // copied. The twin is blocked while this is done.
        const QSignalBlocker block(ComboBox3);
        ComboBox3->setCurrentIndex(ComboBox2->currentIndex());
        runAction([this] { showProduct(); });
    });
    connect(ComboBox3, &QComboBox::activated, this, [this](int index) {
        const QSignalBlocker block(ComboBox2);
        ComboBox2->setCurrentIndex(index);
        runAction([this] { showProduct(); });
    });
    connect(ComboBox1, &QComboBox::activated, this, [this] { runAction([this] { ComboBox1Exit(); }); });
    // Both component boxes lead to the same method, which sets the pair and the unit from the
    // index alone.
    connect(ComboBox4, &QComboBox::activated, this, [this](int index) { componentChosen(index); });
    connect(ComboBox5, &QComboBox::activated, this, [this](int index) { componentChosen(index); });
    connect(Button1, &QPushButton::clicked, this, &TForm_formolasion::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm_formolasion::Button2Click);
    // The line number is taken from q by the grid row, as the grid has no column for it. Quantity
    // and waste are sent together even if only one was edited.
    connect(DBGrid1, &QTableWidget::cellChanged, this, [this](int row, int) {
        const int lineNo = q.value(row, QStringLiteral("line_no")).toInt();
        runAction([&] {
            Formulation::setAmounts(bank()->connection(), GetFiscalYear(), ComboBox2->currentText().trimmed(), lineNo,
                                    BudgetGrid::Text(DBGrid1, row, ColQuantity),
                                    BudgetGrid::Text(DBGrid1, row, ColWaste));
        });
        // The lines are read again after success as well as failure, so the grid shows the stored
        // figures. The call is queued because it refills the grid that is still reporting the
        // change.
        QMetaObject::invokeMethod(
            this, [this] { runAction([this] { showLines(); }); }, Qt::QueuedConnection);
    });
    // Lines are added only through the save button.
    Kit::OnKey(DBGrid1, [](QKeyEvent *e) { return e->key() == Qt::Key_Insert; });
    Kit::DeclareKeys(this,
                     {.enterOrder = {ComboBox2, ComboBox3, ComboBox1, ComboBox4, ComboBox5, Edit9, Edit8, Button1},
                      .escapeCloses = {ComboBox2, ComboBox3, ComboBox1, ComboBox4, ComboBox5, Edit9, Edit8}});
    resize(860, 560);
}

// Reads the year's products, position 0, into the shared time_jazb data set and fills both product
// boxes from it. showProduct later searches the same data set for the unit and name.
void TForm_formolasion::reloadProducts()
{
    Tbank_sanati *m = bank_sanati();
    if (!m)
        return;
    ProductionBudget::open(m->time_jazb, bank()->connection(), GetFiscalYear(), 0);
    // Both boxes stay silent until they are complete; in between, their indexes do not match.
    const QSignalBlocker b2(ComboBox2);
    const QSignalBlocker b3(ComboBox3);
    ComboBox2->clear();
    ComboBox3->clear();
    for (int r = 0; r < m->time_jazb.rowCount(); ++r) {
        // One row adds one entry to each box, which is what keeps their indexes equal. Skipping a
        // row in just one of them would pair codes with the wrong names.
        ComboBox2->addItem(m->time_jazb.value(r, QStringLiteral("code")).toString());
        ComboBox3->addItem(m->time_jazb.value(r, QStringLiteral("name")).toString());
    }
    ComboBox2->setCurrentIndex(ComboBox2->count() > 0 ? 0 : -1);
    ComboBox3->setCurrentIndex(ComboBox3->count() > 0 ? 0 : -1);
}

void TForm_formolasion::activated()
{
    runAction([this] {
        reloadProducts();
        if (!m_shown) {
            m_shown = true;
            showProduct();
        }
    });
    ComboBox2->setFocus();
}

// Shows what belongs to the code in ComboBox2, found by its text and not by its index, since the
// box can be typed in. If the code is unknown or there is no data module, the unit is left empty;
// the lines are still read for that code.
void TForm_formolasion::showProduct()
{
    Tbank_sanati *m = bank_sanati();
    const QString code = ComboBox2->currentText().trimmed();
    const int row = m ? m->time_jazb.find(QStringLiteral("code"), code) : -1;
    Edit3->setText(row >= 0 ? unitName(m->time_jazb.value(row, QStringLiteral("vahed"))) : QString());
    if (row >= 0) {
        const QSignalBlocker block(ComboBox3);
        ComboBox3->setCurrentIndex(ComboBox3->findText(m->time_jazb.value(row, QStringLiteral("name")).toString()));
    }
    showLines();
}

// Refills q and the grid in one step. Edits and deletions look up q by grid row, so neither should
// be refreshed without the other.
void TForm_formolasion::showLines()
{
    Formulation::openLines(q, bank()->connection(), GetFiscalYear(), ComboBox2->currentText().trimmed());
    BudgetGrid::Fill(DBGrid1, q, Columns);
}

// Lists the components that can be used, for the chosen kind and the current product. m_components
// is kept beside the boxes because it also holds each component's unit.
void TForm_formolasion::ComboBox1Exit()
{
    m_components =
        Formulation::components(bank()->connection(), GetFiscalYear(),
                                ComboBox1->currentIndex() == 0 ? Formulation::SemiFinished : Formulation::RawMaterial,
                                ComboBox2->currentText());
    const QSignalBlocker b4(ComboBox4);
    const QSignalBlocker b5(ComboBox5);
    ComboBox4->clear();
    ComboBox5->clear();
    for (const Formulation::Component &c : m_components) {
        ComboBox4->addItem(c.code);
        ComboBox5->addItem(c.name);
    }
    // The boxes are blocked here, so the first component has to be chosen by a direct call. An
    // empty list passes -1, which also clears the unit left from the previous kind.
    componentChosen(m_components.isEmpty() ? -1 : 0);
}

// Brings both boxes and the unit to one index. It is called for the user's choice in either box
// and from ComboBox1Exit; the blocks keep the change to itself.
void TForm_formolasion::componentChosen(int index)
{
    const QSignalBlocker b4(ComboBox4);
    const QSignalBlocker b5(ComboBox5);
    ComboBox4->setCurrentIndex(index);
    ComboBox5->setCurrentIndex(index);
    // The index is checked against m_components as well as for -1, because the boxes and the list
    // are separate containers. An index without a component shows an empty unit.
    Edit4->setText(index >= 0 && index < m_components.size() ? unitName(m_components.at(index).unit) : QString());
}

// Adds a line from the texts in the boxes and fields, so a component code typed by hand is passed
// on just like a chosen one.
void TForm_formolasion::Button1Click()
{
    const bool done = runAction([this] {
        Formulation::add(bank()->connection(), GetFiscalYear(),
                         {ComboBox2->currentText(),
                          ComboBox1->currentIndex() == 0 ? Formulation::SemiFinished : Formulation::RawMaterial,
                          ComboBox4->currentText(), Edit9->text(), Edit8->text()});
        showLines();
    });
    // After a failure the fields keep their contents, so the user can correct and save again.
    // After success only quantity and waste are cleared, and the focus returns to the kind, ready
    // for the next component of the same product.
    if (!done)
        return;
    ComboBox1->setFocus();
    Edit9->clear();
    Edit8->clear();
}

// Deletes the selected line after a question that shows the component's name. The row is checked
// against q first, because name and line number are both taken from there.
void TForm_formolasion::Button2Click()
{
    const int row = DBGrid1->currentRow();
    if (row < 0 || row >= q.rowCount())
        return;
    if (!AskYesNo(AskDelete + QStringLiteral("\n") + q.value(row, QStringLiteral("name")).toString()))
        return;
    // Read before the removal, since showLines then loads q afresh and the same row may stand for
    // another line.
    const int lineNo = q.value(row, QStringLiteral("line_no")).toInt();
    runAction([&] {
        Formulation::remove(bank()->connection(), GetFiscalYear(), ComboBox2->currentText().trimmed(), lineNo);
        showLines();
    });
}
