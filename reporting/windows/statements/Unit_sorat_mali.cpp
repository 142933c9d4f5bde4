/*
 * Computes a financial statement for the current user, shows its lines in a two-sided grid, and
 * exports or prints them. The lines are kept in the sorat_mali table under the user's code;
 * openLines() reads them into q, to which the grid is bound. statementChanged() stores the chosen
 * code in the Hint property of Label2 and the number of halves in that of Label1, and mohasebeh()
 * and Button2Click() work from these instead of the combo. m_years has to be loaded before column
 * titles are made, which activated() sees to.
 */
#include "Unit_sorat_mali.h"

#include "Figures.h"
#include "HandOver.h"
#include "Session.h"
#include "Unit_bank_hesabdari.h"
#include "db/Database.h"
#include "helpers/TextHelpers.h"
#include "statements/StatementTexts.h"
#include "ui/MessageService.h"
#include "windows/helpers/GridExport.h"
#include "windows/kit/Controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVBoxLayout>
#include <algorithm>

using namespace StatementTexts;
namespace FS = FinancialStatements;

namespace {

QString user() { return GetUserCode(); }

// The grid's columns: the right half, then the left.
const QStringList RightColumns = {QStringLiteral("r_sharh"), QStringLiteral("r_year"), QStringLiteral("r_last_year")};
const QStringList LeftColumns = {QStringLiteral("l_sharh"), QStringLiteral("l_year"), QStringLiteral("l_last_year")};

// Holds the grid's painting while the lines are rewritten.
struct Frozen {
    // The destructor turns painting back on without looking at the earlier state, also when an
    // exception leaves the scope. Two of these nested on one widget would therefore thaw it when
    // the inner one ends.
    QWidget *w;
    explicit Frozen(QWidget *widget) : w(widget) { w->setUpdatesEnabled(false); }
    ~Frozen() { w->setUpdatesEnabled(true); }
};

} // namespace

TForm_sorat_mali::TForm_sorat_mali(QWidget *parent)
    : ReportWindow(QStringLiteral("Form_sorat_mali"), CaptionStatement, parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *head = new QHBoxLayout;
    Label1 = Kit::Label(this, QStringLiteral("Label1"));
    // Holds "2" when the statement fills both halves of the grid and "1" otherwise; the print
    // template is chosen by it.
    Label1->setProperty("Hint", QStringLiteral("1"));
    Label2 = Kit::Label(this, QStringLiteral("Label2"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label2->setFont(bold);
    head->addWidget(Label1);
    head->addStretch();
    head->addWidget(Label2);
    layout->addLayout(head);

    auto *fields = new QHBoxLayout;
    ComboBox1 = Kit::Named(new QComboBox(this), QStringLiteral("ComboBox1"));
    ComboBox1->setMinimumWidth(220);
    fields->addWidget(ComboBox1);
    fields->addStretch();
    fields->addWidget(LedgerUi::Caption(EndingAt, this));
    fields->addWidget(Edit1 = Kit::Edit(this, QStringLiteral("Edit1"), EndingAt));
    Edit1->setFixedWidth(110);
    makeDateField(Edit1);
    fields->addStretch();
    CheckBox1 = Kit::Check(this, QStringLiteral("CheckBox1"), LastYearWhole);
    fields->addWidget(CheckBox1);
    layout->addLayout(fields);

    BitBtn1 = Kit::Button(this, QStringLiteral("BitBtn1"), Compute);
    Button1 = Kit::Button(this, QStringLiteral("Button1"), ExcelButton);
    Button2 = Kit::Button(this, QStringLiteral("Button2"), PrintButton);
    layout->addLayout(Kit::ButtonRow({BitBtn1, Button1, Button2}));

    Gauge1 = Kit::Named(new QProgressBar(this), QStringLiteral("Gauge1"));
    Gauge1->hide();
    layout->addWidget(Gauge1);

    DBGrid1 = new LedgerGrid(QStringLiteral("DBGrid1"), this);
    layout->addWidget(DBGrid1, 1);

    connect(ComboBox1, &QComboBox::activated, this, [this] { runAction([this] { statementChanged(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { runAction([this] { BitBtn1Click(); }); });
    connect(Button1, &QPushButton::clicked, this, [this] { runAction([this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { runAction([this] { Button2Click(); }); });
    // Enter: the statement, the end date, then "محاسبه و نمايش", computing
    // when the date is valid.
    Kit::DeclareKeys(this, {.enterOrder = {ComboBox1, Edit1}, .escapeCloses = {ComboBox1, Edit1, CheckBox1}});
    Kit::OnEnter({Edit1}, [this] {
        BitBtn1->setFocus();
        if (DateValidationMessage(Figures::normalized(Edit1->text())).isEmpty())
            runAction([this] { BitBtn1Click(); });
    });
    resize(900, 560);
}

// The year context is read again at every activation, the rest only at the first, so a user who
// comes back finds the same statement, date and lines.
void TForm_sorat_mali::activated()
{
    const SessionContext &s = Session();
    runAction([&] { m_years = FS::yearContext(database(), s.companyId, s.fiscalYear); });
    if (m_shown)
        return;
    m_shown = true;
    Label1->setText(s.companyRecord.value(QStringLiteral("name")).toString().trimmed() + QLatin1Char(' ') +
                    s.companyRecord.value(QStringLiteral("last_name")).toString().trimmed());
    Edit1->setText(FS::endDate(GetToday(), s.fiscalYearEnd));
    runAction([this] {
        const QSignalBlocker block(ComboBox1);
        ComboBox1->clear();
        for (const FS::Statement &st : FS::statements(database()))
            ComboBox1->addItem(st.name);
        if (ComboBox1->count() > 0)
            ComboBox1->setCurrentIndex(0);
        openLines();
        setColumnTitles();
        // Filling the combo and setting its index do not emit activated, so the first statement
        // has to be taken up by a direct call.
        statementChanged();
    });
    ComboBox1->setFocus();
}

// The titles are a snapshot of the date field and the check box. Changing either shows in the grid
// only at the next call, from openLines() or mohasebeh().
void TForm_sorat_mali::setColumnTitles()
{
    // the amounts' titles name the years and the end date
    q.declare(FS::lineColumns(FS::columnTitles(m_years, Figures::normalized(Edit1->text()), CheckBox1->isChecked())));
}

// Declares the columns before the query opens, so the titles are in place when the grid is bound,
// and then hides the half not in use. The filter on perssonal keeps other users' lines out.
void TForm_sorat_mali::openLines()
{
    setColumnTitles();
    q.open(database(), QStringLiteral("SELECT * FROM sorat_mali WHERE perssonal = ? ORDER BY radif"), {user()});
    DBGrid1->bind(&q);
    showHalves();
}

void TForm_sorat_mali::showHalves()
{
    for (const QString &f : RightColumns)
        DBGrid1->setFieldVisible(f, m_right);
    for (const QString &f : LeftColumns)
        DBGrid1->setFieldVisible(f, m_left);
    // Widths are fitted last, once it is settled which columns show.
    DBGrid1->fitColumns();
}

// The user's old lines are deleted and the emptied grid shown before the new statement is looked
// up, so figures of one statement never stand under the name of another.
void TForm_sorat_mali::statementChanged()
{
    const QSqlDatabase db = database();
    FS::clearLines(db, user());
    openLines();
    const std::optional<int> code = FS::statementCode(db, ComboBox1->currentText());
    if (!code)
        return;
    if (bank_sanati())
        bank_sanati()->rize_sorat_mali.open(
            db, QStringLiteral("SELECT * FROM rize_sorat_mali WHERE code_sorat_mali = ? ORDER BY radif"), {*code});
    Label2->setText(ComboBox1->currentText());
    // mohasebeh() takes the statement code from here, so what is computed is the statement named
    // in Label2.
    Label2->setProperty("Hint", QString::number(*code));
    const QList<FS::Row> rows = FS::rows(db, *code);
    // One flagged row is enough to show a half. With rows flagged only as right, m_right is true,
    // m_left is false, the left columns are hidden and the hint is "1"; one row flagged left makes
    // it "2". A statement without rows hides both halves.
    m_right = std::any_of(rows.cbegin(), rows.cend(), [](const FS::Row &r) { return r.right; });
    m_left = std::any_of(rows.cbegin(), rows.cend(), [](const FS::Row &r) { return r.left; });
    Label1->setProperty("Hint", m_right && m_left ? QStringLiteral("2") : QStringLiteral("1"));
    showHalves();
}

// Recomputes the lines of the statement in Label2 and reloads the grid. Painting is held until the
// function ends, so the reload through openLines() appears in one step.
void TForm_sorat_mali::mohasebeh()
{
    const QSqlDatabase db = database();
    setColumnTitles();
    const Frozen frozen(DBGrid1);
    struct HideGauge {
        QProgressBar *g;
        ~HideGauge() { g->hide(); }
    } hide{Gauge1};
    FS::Request r;
    r.statement = Label2->property("Hint").toInt();
    r.year = Session().fiscalYear;
    r.lastYear = m_years.lastYear;
    r.user = user();
    // A failure may come after lines have changed, so the grid is read again to match the table
    // before the error goes on to the caller.
    try {
        FS::compute(db, r, [this](int done, int total) { progress(Gauge1, done, total); });
    } catch (...) {
        openLines();
        throw;
    }
    openLines();
}

void TForm_sorat_mali::BitBtn1Click()
{
    if (!allowed(BitBtn1))
        return;
    mohasebeh();
}

void TForm_sorat_mali::Button1Click()
{
    if (!allowed(Button1))
        return;
    // The export reads the grid, so the lines are computed and reloaded first.
    mohasebeh();
    const SessionContext &s = Session();
    ExportGridToExcel(DBGrid1, this, s.companyRecord.value(QStringLiteral("name")).toString(), DateHeading + GetToday(),
                      Label2->text(), s.companyRecord.value(QStringLiteral("last_name")).toString());
}

void TForm_sorat_mali::Button2Click()
{
    if (!allowed(Button2))
        return;
    const QSqlDatabase db = database();
    const FS::ColumnTitles t = FS::columnTitles(m_years, Figures::normalized(Edit1->text()), CheckBox1->isChecked());
    // The report's heading values go through the hand-over store under the user's code and are
    // read back into entegal, which the report receives as p_entegal.
    HandOver::write(db, userCode(),
                    {{QStringLiteral("a"), Label2->text()},
                     {QStringLiteral("b"), HandEndingAt + Edit1->text().trimmed()},
                     {QStringLiteral("c"), t.lastYear},
                     {QStringLiteral("d"), t.thisYear}});
    HandOver::read(db, userCode(), entegal);
    // The printed form is written and read in one transaction that is then
    // rolled back: the user's lines stay as computed whatever the print does.
    DataSet printed(QStringLiteral("p_soorat_mali"));
    {
        // This scope must close before runReport(): it ends the transaction and lets the grid
        // paint again while the report is open. printed has to be opened inside it, because the
        // print form is gone after the rollback.
        const Frozen frozen(DBGrid1);
        TransactionGuard guard(db);
        FS::writePrintForm(db, user());
        printed.open(db, QStringLiteral("SELECT * FROM sorat_mali WHERE perssonal = ? ORDER BY radif"), {user()});
    }
    // Both halves in use selects the two-sided template; the choice rests on the hint set when the
    // statement was chosen.
    runReport(FS::templateName(Label1->property("Hint").toString() == QLatin1String("2")),
              {{QStringLiteral("CompanyName"), Label1->text()}},
              {{QStringLiteral("p_soorat_mali"), &printed}, {QStringLiteral("p_entegal"), &entegal}});
    mohasebeh();
}
