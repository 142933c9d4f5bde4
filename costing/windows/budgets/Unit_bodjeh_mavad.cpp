/*
 * Keeps the list of budget materials with their unit and price, for the year or for one month.
 * m_position decides which: 0 is the year, and any other value is passed on as the month's
 * position. The list is read into the bodjeh_mavad data set of the shared data module and copied
 * to the grid; leaving the code field copies a known material from that data set into the entry
 * fields. Saving and deleting go through MaterialBudget and then reload, while the two account
 * notes are stored directly from the grid.
 */
#include "Unit_bodjeh_mavad.h"

#include "BudgetGrid.h"
#include "DataSet.h"
#include "Money.h"
#include "db/Database.h"
#include "QueryExec.h"
#include "Session.h"
#include "Unit_bank_hesabdari.h"
#include "budgets/BudgetTexts.h"
#include "budgets/MaterialBudget.h"
#include "ui/MessageService.h"
#include "windows/kit/Controls.h"
#include "windows/kit/FieldRows.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace BudgetText;

namespace {
// Must follow the order of Columns, as the code, name and account cells are read by these
// positions.
enum { ColCode, ColName, ColUnit, ColPrice, ColFlow, ColStock };
const QList<BudgetGrid::Column> Columns = {{QStringLiteral("code"), MaterialCode},
                                           {QStringLiteral("name"), MaterialName},
                                           {QStringLiteral("sharh_vahed"), UnitOfMeasure},
                                           {QStringLiteral("price"), Price, false, true},
                                           {QStringLiteral("moein_flow_work"), WorkInProcess, true},
                                           {QStringLiteral("moein_anbar_qty"), MaterialStock, true}};
} // namespace

TForm_bodjeh_mavad::TForm_bodjeh_mavad(QWidget *parent)
    : MasterDataWindow(QStringLiteral("Form_bodjeh_mavad"), MaterialBudgetTitle, parent)
{
    QVBoxLayout *layout = Kit::HeadedLayout(this, &Label1, MaterialBudgetTitle, QStringLiteral("Label1"));
    code_form = Kit::Hidden<QLabel>(this, QStringLiteral("code_form"));
    code_form->setText(QStringLiteral("1020"));
    const Kit::FieldRows rows = Kit::MakeFieldRows(this,
                                                   {{MaterialCode, QStringLiteral("Edit1"), FieldKind::Code, 14},
                                                    {MaterialName, QStringLiteral("Edit2"), FieldKind::Text, 50},
                                                    {UnitPrice, QStringLiteral("Edit4"), FieldKind::Amount, 20}},
                                                   2);
    // The fields come back in the order they were declared above, so a field added in the middle
    // would shift these indexes.
    Edit1 = rows[0];
    Edit2 = rows[1];
    Edit4 = rows[2];
    layout->addLayout(rows.grid);
    auto *unitRow = new QHBoxLayout;
    ComboBox1 = Kit::Named(new QComboBox(this), QStringLiteral("ComboBox1"), UnitOfMeasure);
    unitRow->addWidget(Kit::Label(this, QStringLiteral("Label4"), UnitOfMeasure));
    unitRow->addWidget(ComboBox1, 1);
    layout->addLayout(unitRow);
    Button1 = Kit::Button(this, QStringLiteral("Button1"), Save);
    Button2 = Kit::Button(this, QStringLiteral("Button2"), Delete);
    Button3 = Kit::Button(this, QStringLiteral("Button3"), Export);
    Button4 = Kit::Button(this, QStringLiteral("Button4"), Back);
    layout->addLayout(Kit::ButtonRow({Button1, Button2, Button3}, {Button4}));
    DBGrid1 = BudgetGrid::Make(this, QStringLiteral("DBGrid1"), Columns);
    layout->addWidget(DBGrid1, 1);
    setList(DBGrid1);

    connect(Button1, &QPushButton::clicked, this, &TForm_bodjeh_mavad::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm_bodjeh_mavad::Button2Click);
    connect(Button3, &QPushButton::clicked, this, [this] {
        exportList(Button3, Session().companyRecord.value(QStringLiteral("name")).toString(),
                   Session().companyRecord.value(QStringLiteral("last_name")).toString(), MaterialsSheet,
                   DateText + Session().todayDate);
    });
    connect(Button4, &QPushButton::clicked, this, &QWidget::close);
    // textEdited fires for typing only, not for clear() or setText(). Emptying the field after a
    // save therefore does not move the list.
    connect(Edit1, &QLineEdit::textEdited, this, &TForm_bodjeh_mavad::Edit1Change);
    // editingFinished comes on Enter or when the field loses focus, so the other fields are filled
    // once the code is complete and not at each key.
    connect(Edit1, &QLineEdit::editingFinished, this, &TForm_bodjeh_mavad::Edit1Exit);
    // Both account notes of the row are sent whichever one was changed, so the unchanged one is
    // written again with the text it shows. After success the grid is left as it is; only a
    // failure reads the list again, queued so that the grid is not refilled inside its own signal.
    connect(DBGrid1, &QTableWidget::cellChanged, this, [this](int row, int) {
        const bool done = runAction([&] {
            MaterialBudget::setAccounts(bank()->connection(), GetFiscalYear(), BudgetGrid::Text(DBGrid1, row, ColCode),
                                        BudgetGrid::Text(DBGrid1, row, ColFlow),
                                        BudgetGrid::Text(DBGrid1, row, ColStock));
        });
        if (!done)
            QMetaObject::invokeMethod(
                this, [this] { runAction([this] { reload(); }); }, Qt::QueuedConnection);
    });
    Kit::DeclareKeys(this,
                     {.enterOrder = {Edit1, Edit2, ComboBox1, Edit4, Button1},
                      .escapeCloses = {Edit1, Edit2, ComboBox1, Edit4, Button1, Button2, Button3, Button4}});
    resize(760, 540);
}

// Position, form code and the visibility of the delete button are switched together, then the list
// is read. m_position has to be set before reload, which passes it to the query.
void TForm_bodjeh_mavad::setUp(int position, const QString &title)
{
    m_position = position;
    Label1->setText(title);
    setWindowTitle(title);
    code_form->setText(position == 0 ? QStringLiteral("1020") : QStringLiteral("1026"));
    // Hiding the button covers the month case for the user; Button2Click tests the position again
    // for itself.
    Button2->setVisible(position == 0);
    runAction([this] { reload(); });
}

void TForm_bodjeh_mavad::openForBudget()
{
    setUp(0, MaterialBudgetTitle);
    execModal();
}

void TForm_bodjeh_mavad::openForMonth(const QString &monthName, int position)
{
    setUp(position, MaterialMonthTitle + monthName);
    execModal();
}

QString TForm_bodjeh_mavad::registrationVariant() const { return code_form->text(); }

// Only the units are refreshed at activation. The material list is read by setUp and after
// changes.
void TForm_bodjeh_mavad::activated()
{
    runAction([this] { fillUnits(); });
    Edit1->setFocus();
}

// Reads the units into the shared data set and puts their names in the box, ending on the first
// one. The box holds names without codes, and the chosen name is what a save passes on.
void TForm_bodjeh_mavad::fillUnits()
{
    Tbank_sanati *m = bank_sanati();
    if (!m)
        return;
    OpenQuery(m->vahed, bank()->connection(), QStringLiteral("SELECT * FROM vahed ORDER BY code"));
    const QSignalBlocker block(ComboBox1);
    ComboBox1->clear();
    for (int r = 0; r < m->vahed.rowCount(); ++r)
        ComboBox1->addItem(m->vahed.value(r, QStringLiteral("name")).toString());
    ComboBox1->setCurrentIndex(ComboBox1->count() > 0 ? 0 : -1);
}

// Refreshes the shared data set and the grid together. Edit1Exit searches the data set while
// Edit1Change searches the grid, so the two must hold the same rows.
void TForm_bodjeh_mavad::reload()
{
    Tbank_sanati *m = bank_sanati();
    if (!m)
        return;
    MaterialBudget::open(m->bodjeh_mavad, bank()->connection(), GetFiscalYear(), m_position);
    BudgetGrid::Fill(DBGrid1, m->bodjeh_mavad, Columns);
}

// Moves the list to the first row whose code begins with the typed text. With codes 101, 120 and
// 125, typing "12" goes to 120. An empty field matches the first row, and text that matches
// nothing leaves the list where it is.
void TForm_bodjeh_mavad::Edit1Change()
{
    const QString typed = Edit1->text().trimmed();
    for (int row = 0; row < DBGrid1->rowCount(); ++row)
        if (BudgetGrid::Text(DBGrid1, row, ColCode).startsWith(typed)) {
            Kit::MoveListTo(DBGrid1, row);
            return;
        }
}

// Unlike the search while typing, this needs the complete code. An unknown code changes nothing,
// so a new material can be entered with the values already typed.
void TForm_bodjeh_mavad::Edit1Exit()
{
    Tbank_sanati *m = bank_sanati();
    if (!m)
        return;
    const int row = m->bodjeh_mavad.find(QStringLiteral("code"), Edit1->text().trimmed());
    if (row < 0)
        return;
    auto take = [&](const QString &field) { return m->bodjeh_mavad.value(row, field); };
    // A value is copied only if the stored one is filled, so a blank in the record does not wipe
    // what the user has entered.
    if (!take(QStringLiteral("name")).toString().isEmpty())
        Edit2->setText(take(QStringLiteral("name")).toString());
    // If the stored unit name is not among the box's entries, findText gives -1 and the box ends
    // with no unit selected.
    if (!take(QStringLiteral("sharh_vahed")).toString().isEmpty())
        ComboBox1->setCurrentIndex(ComboBox1->findText(take(QStringLiteral("sharh_vahed")).toString()));
    // The test is for null and not for zero, so a stored price of 0 is copied. The plain form is
    // used because the text goes into a field that will be read back on saving.
    if (!take(QStringLiteral("price")).isNull())
        Edit4->setText(Money::fromDb(take(QStringLiteral("price"))).toPlainString());
}

// Saves in up to two passes. The first passes false as its last argument; if the answer is
// Declined, the user is asked, and a yes repeats the same entry with true.
void TForm_bodjeh_mavad::Button1Click()
{
    saveRecord(Button1, QString(), [this] {
        const MaterialBudget::Entry entry{Edit1->text(), Edit2->text(), ComboBox1->currentText(), Edit4->text()};
        MaterialBudget::Saved saved =
            MaterialBudget::save(bank()->connection(), GetFiscalYear(), m_position, entry, false);
        if (saved == MaterialBudget::Saved::Declined && AskYesNo(BudgetText::AskEditRow))
            saved = MaterialBudget::save(bank()->connection(), GetFiscalYear(), m_position, entry, true);
        // Still Declined here means the user said no or the second attempt was declined too. The
        // entry fields are kept and the list is not read again.
        if (saved == MaterialBudget::Saved::Declined)
            return;
        reload();
        Edit1->clear();
        Edit2->clear();
        Edit4->clear();
        Edit1->setFocus();
    });
}

// Deletes the selected material from the year's list. It does nothing without a selected row or
// when the window is set up for a month.
void TForm_bodjeh_mavad::Button2Click()
{
    const int row = currentRow();
    if (row < 0 || m_position != 0)
        return;
    // The code is read before the question is asked, so the row removed is the one that was
    // selected at the click. The action below refers to this local variable and must therefore run
    // before the method returns.
    const QString code = BudgetGrid::Text(DBGrid1, row, ColCode);
    removeRecord(Button2, AskDelete + QStringLiteral("\n") + BudgetGrid::Text(DBGrid1, row, ColName), [&] {
        MaterialBudget::remove(bank()->connection(), GetFiscalYear(), code);
        reload();
    });
}
