/*
 * Edits the rows of one financial statement through a combo, a few fields and a grid.
 * fillStatements() has to run before the window is shown; activation then starts a timer that
 * selects the first statement and loads its rows. loadRows() reopens the rize_sorat_mali dataset
 * of bank_sanati(), which the grid shows and rowNumberLeft() searches, so saving and deleting both
 * call it to bring the screen up to date. The slots run inside runAction, which is where errors
 * thrown on the way end up.
 */
#include "Unit_riz_sorat_mali.h"

#include "Figures.h"
#include "DataSet.h"
#include "Unit_bank_hesabdari.h"
#include "db/Database.h"
#include "statements/FinancialStatements.h"
#include "statements/StatementTexts.h"
#include "ui/MessageService.h"
#include "windows/helpers/GridHelpers.h"
#include "windows/kit/Controls.h"
#include "windows/kit/FieldRows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace StatementTexts;

namespace {

// Throws when there is no connection, so callers can use the result without testing it but have to
// run where a DbError is handled.
QSqlDatabase connection()
{
    if (!bank() || !bank()->isConnected())
        throw DbError(QStringLiteral("اتصال به پایگاه داده برقرار نیست."));
    return bank()->connection();
}

} // namespace

TForm_riz_sorat_mali::TForm_riz_sorat_mali(QWidget *parent)
    : LedgerWindow(QStringLiteral("Form_riz_sorat_mali"), CaptionRows, parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    auto *fields = new QGridLayout;
    ComboBox1 = Kit::Named(new QComboBox(this), QStringLiteral("ComboBox1"));
    fields->addWidget(ComboBox1, 0, 0, 1, 2);
    const Kit::FieldRows rows =
        Kit::MakeFieldRows(this,
                           {{Radif, QStringLiteral("Edit1"), FieldKind::Number, 6},
                            {Sharh, QStringLiteral("Edit2"), FieldKind::Text, 100},
                            {Formula, QStringLiteral("Edit4"), FieldKind::Text, FinancialStatements::MaxFormulaLength}},
                           1, fields, 1);
    Edit1 = rows[0];
    Edit2 = rows[1];
    Edit4 = rows[2];
    Edit1->setMaximumWidth(90);
    Edit4->setLayoutDirection(Qt::LeftToRight);
    // A longer formula (pasted, say) reaches the save whole and is refused
    // there; the box never cuts it to a formula nobody entered.
    Edit4->setMaxLength(32767);
    Edit3 = Kit::Hidden<QLineEdit>(this, QStringLiteral("Edit3")); // ضريب
    Edit3->setAccessibleName(Zarib);
    layout->addLayout(fields);

    auto *checks = new QHBoxLayout;
    CheckBox1 = Kit::Check(this, QStringLiteral("CheckBox1"), RightSide);
    CheckBox1->setChecked(true);
    CheckBox2 = Kit::Check(this, QStringLiteral("CheckBox2"), LeftSide);
    CheckBox3 = Kit::Check(this, QStringLiteral("CheckBox3"), FromAccounts);
    checks->addWidget(CheckBox1);
    checks->addWidget(CheckBox2);
    checks->addWidget(CheckBox3);
    checks->addStretch();
    layout->addLayout(checks);

    BitBtn1 = Kit::Button(this, QStringLiteral("BitBtn1"), SaveRow);
    BitBtn2 = Kit::Button(this, QStringLiteral("BitBtn2"), DeleteRow);
    layout->addLayout(Kit::ButtonRow({BitBtn1, BitBtn2}));

    DBGrid1 = new LedgerGrid(QStringLiteral("DBGrid1"), this);
    layout->addWidget(DBGrid1, 1);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });

    // Qt emits activated only for a choice made by the user, so code that sets the index has to
    // call loadRows() itself, as Timer1Timer() does.
    connect(ComboBox1, &QComboBox::activated, this, [this] { runAction([this] { loadRows(); }); });
    // editingFinished comes on Enter and on loss of focus, so an existing row is loaded before the
    // user starts on its description.
    connect(Edit1, &QLineEdit::editingFinished, this, [this] { runAction([this] { rowNumberLeft(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { runAction([this] { BitBtn1Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { runAction([this] { BitBtn2Click(); }); });
    // Enter: statement, row number, description, formula, "ثبت رديف".
    Kit::DeclareKeys(
        this,
        {.enterOrder = {ComboBox1, Edit1, Edit2, Edit4, BitBtn1}, .escapeCloses = {ComboBox1, Edit1, Edit2, Edit4}});
    resize(720, 480);
}

// The combo is emptied before the query runs, so a failed query leaves no outdated names in it.
// Signals are blocked while the items change.
void TForm_riz_sorat_mali::fillStatements()
{
    const QSignalBlocker block(ComboBox1);
    ComboBox1->clear();
    for (const FinancialStatements::Statement &s : FinancialStatements::statements(connection()))
        ComboBox1->addItem(s.name);
}

// The combo items carry names only, so the code is looked up by name at each call; with an item
// selected this needs a connection and can throw.
std::optional<int> TForm_riz_sorat_mali::statement() const
{
    if (ComboBox1->currentIndex() < 0)
        return std::nullopt;
    return FinancialStatements::statementCode(connection(), ComboBox1->currentText());
}

// Leaves the loading to the event loop, 100 ms later. A second activation within that time
// restarts the timer, so the rows are loaded once.
void TForm_riz_sorat_mali::activated() { Timer1->start(); }

void TForm_riz_sorat_mali::Timer1Timer()
{
    // Stopped before anything else: the timer repeats, and would fire again if a message box kept
    // the load below waiting.
    Timer1->stop();
    if (ComboBox1->count() > 0)
        ComboBox1->setCurrentIndex(0);
    runAction([this] { loadRows(); });
}

void TForm_riz_sorat_mali::loadRows()
{
    if (!bank_sanati())
        return;
    DataSet &rows = bank_sanati()->rize_sorat_mali;
    const std::optional<int> code = statement();
    // All columns are read because rowNumberLeft() uses some that the grid does not bind, such as
    // zarib and sum_radif. With no statement chosen the query runs with 0 and the dataset is
    // closed right after, so the former statement's rows do not stay.
    rows.open(connection(), QStringLiteral("SELECT * FROM rize_sorat_mali WHERE code_sorat_mali = ? ORDER BY radif"),
              {code.value_or(0)});
    if (!code)
        rows.close();
    DBGrid1->bind(&rows,
                  {{QStringLiteral("radif"), Radif},
                   {QStringLiteral("name"), Sharh},
                   {QStringLiteral("formol"), Formula},
                   {QStringLiteral("right"), RightSide},
                   {QStringLiteral("left"), LeftSide},
                   {QStringLiteral("sum"), FromRowSum}},
                  {}, QStringLiteral("name"));
    ShowColumnLeftToRight(DBGrid1, QStringLiteral("formol"));
}

// Searches the rows already loaded, not the database. With numbers 1, 2 and 5 loaded, typing 5
// stops at r = 2, fills the fields and moves the grid there; typing 4 finds nothing and leaves the
// fields alone, ready for a new row.
void TForm_riz_sorat_mali::rowNumberLeft()
{
    if (!bank_sanati())
        return;
    DataSet &rows = bank_sanati()->rize_sorat_mali;
    const std::optional<qint64> number = Figures::tryWhole(Edit1->text(), {}, Figures::Sign::NonNegative, nullptr);
    if (!number)
        return;
    for (int r = 0; r < rows.rowCount(); ++r) {
        if (Db::toInt64(rows.value(r, QStringLiteral("radif"))) != *number)
            continue;
        Edit2->setText(rows.value(r, QStringLiteral("name")).toString());
        Edit3->setText(rows.value(r, QStringLiteral("zarib")).toString());
        Edit4->setText(rows.value(r, QStringLiteral("formol")).toString());
        CheckBox1->setChecked(Db::toBool(rows.value(r, QStringLiteral("r_right"))));
        CheckBox2->setChecked(Db::toBool(rows.value(r, QStringLiteral("r_left"))));
        CheckBox3->setChecked(Db::toBool(rows.value(r, QStringLiteral("sum_radif"))));
        Kit::MoveListTo(DBGrid1, r);
        return;
    }
}

void TForm_riz_sorat_mali::BitBtn1Click()
{
    Edit3->setText(QStringLiteral("1"));
    // Empties the text fields only; the check boxes keep their state for the next row.
    const auto clear = [this] {
        for (QLineEdit *e : {Edit1, Edit2, Edit3, Edit4})
            e->clear();
        Edit1->setFocus();
    };
    // A refused user loses the typed text, whereas a missing statement or an error from saveRow()
    // leaves it in the fields to be corrected.
    if (!allowed(BitBtn1)) {
        clear();
        return;
    }
    const std::optional<int> code = statement();
    if (!code)
        return;
    FinancialStatements::Row row;
    row.name = Edit2->text();
    row.formula = Edit4->text();
    row.right = CheckBox1->isChecked();
    row.left = CheckBox2->isChecked();
    row.sumRadif = CheckBox3->isChecked();
    // The number returned is the one to look for, as it may differ from the one typed: if 9 is
    // typed and the row is stored as 5, the grid must move to 5.
    const int radif = FinancialStatements::saveRow(connection(), *code, Edit1->text(), row);
    loadRows();
    const int at = bank_sanati()->rize_sorat_mali.find(QStringLiteral("radif"), radif);
    if (at >= 0)
        Kit::MoveListTo(DBGrid1, at);
    clear();
}

// Deletes the row selected in the grid, whatever number stands in Edit1.
void TForm_riz_sorat_mali::BitBtn2Click()
{
    if (!allowed(BitBtn2))
        return;
    if (!AskYesNo(ConfirmDeleteRow))
        return;
    const std::optional<int> code = statement();
    const int at = Kit::ListRow(DBGrid1);
    DataSet *rows = DBGrid1->dataSet();
    if (!code || !rows || at < 0)
        return;
    FinancialStatements::deleteRow(connection(), *code, rows->value(at, QStringLiteral("radif")).toInt());
    loadRows();
    // rows is the dataset that loadRows() has just reopened, so its count is the new one. The
    // position is kept, which selects the row after the deleted one: of five rows, deleting index
    // 1 stays at 1, and deleting index 4 gives min(4, 3) = 3, the new last row.
    if (rows->rowCount() > 0)
        Kit::MoveListTo(DBGrid1, qMin(at, rows->rowCount() - 1));
}
