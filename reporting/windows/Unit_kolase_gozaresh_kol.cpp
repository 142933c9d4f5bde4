/*
 * Computes the debit and credit turnover of a date range, shows it beside the numbering list of
 * the vouchers, and prints or exports both. compute() feeds the rest: it fills result, whose two
 * row sets are the grids' models, and writes the voucher range into Edit1 and Edit2, so it has to
 * run before a print has anything to show. Each print checks its button's permission, stores its
 * heading values for the user through HandOver, reads them back into entegal and passes that to
 * the template along with its own rows.
 */
#include "Unit_kolase_gozaresh_kol.h"

#include "Figures.h"
#include "BooksTexts.h"
#include "DataSet.h"
#include "HandOver.h"
#include "Money.h"
#include "Session.h"
#include "helpers/TextHelpers.h"
#include "windows/helpers/GridExport.h"
#include "windows/helpers/GridHelpers.h"
#include "windows/kit/Controls.h"
#include "windows/kit/FieldRows.h"
#include "ui/MessageService.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace BooksTexts;

namespace {

// The columns are arranged when the rows are reset, not here, because the fields are looked up by
// name in whatever the latest fill brought. The grid does not own rows; the caller keeps them
// alive.
QTableView *Grid(const QString &name, ReportRows *rows, const QList<std::pair<QString, QString>> &columns,
                 QWidget *parent)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(name);
    // Set before the reset handler below is connected: Qt runs slots in the order of connection,
    // so the header already has its new sections when the handler hides and moves them.
    grid->setModel(rows);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->verticalHeader()->hide();
    // Only the columns named (or those the rows declare), in their order,
    // under their titles.
    QObject::connect(rows, &QAbstractItemModel::modelReset, grid, [grid, rows, columns] {
        if (columns.isEmpty()) {
            ShowDeclaredColumns(grid);
            grid->resizeColumnsToContents();
            return;
        }
        // Hide everything first, so that a field not named in columns stays out of sight; the loop
        // below brings back the ones it finds.
        for (int c = 0; c < rows->columnCount(); ++c)
            grid->setColumnHidden(c, true);
        for (int i = 0; i < columns.size(); ++i) {
            const int c = rows->fieldIndex(columns[i].first);
            // A named field the rows do not carry is skipped without an error, so the list may
            // name alternatives.
            if (c < 0)
                continue;
            rows->setTitle(columns[i].first, columns[i].second);
            grid->setColumnHidden(c, false);
            // moveSection works on visual positions, hence the lookup of where the column stands
            // now. If the field for i = 1 sits at visual position 4, it moves from 4 to 1 and the
            // sections between shift right by one.
            grid->horizontalHeader()->moveSection(grid->horizontalHeader()->visualIndex(c), i);
        }
        grid->resizeColumnsToContents();
    });
    return grid;
}

} // namespace

TForm_kolase_gozaresh_kol::TForm_kolase_gozaresh_kol(QWidget *parent)
    : ReportWindow(QStringLiteral("Form_kolase_gozaresh_kol"), TitleKolase, parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *fields = new QGridLayout;
    const Kit::FieldRows rows = Kit::MakeFieldRows(this,
                                                   {{FromDate, QStringLiteral("Edit3"), FieldKind::Date},
                                                    {ToDate, QStringLiteral("Edit4"), FieldKind::Date},
                                                    {FromVoucher, QStringLiteral("Edit1"), FieldKind::Number},
                                                    {ToVoucher, QStringLiteral("Edit2"), FieldKind::Number}},
                                                   2, fields);
    Edit3 = rows.field(QStringLiteral("Edit3"));
    Edit4 = rows.field(QStringLiteral("Edit4"));
    Edit1 = rows.field(QStringLiteral("Edit1"));
    Edit2 = rows.field(QStringLiteral("Edit2"));
    fields->addWidget(BitBtn3 = Kit::Button(this, QStringLiteral("BitBtn3"), BtnCompute), 0, 4);
    layout->addLayout(fields);
    makeDateField(Edit3);
    makeDateField(Edit4);
    // Output only: compute() fills these two, and printLines() reads the voucher range back from
    // them.
    for (QLineEdit *e : {Edit1, Edit2}) {
        e->setReadOnly(true);
        e->setEnabled(false);
        e->setAlignment(Qt::AlignCenter);
    }

    Panel4 = new QFrame(this);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setFrameShape(QFrame::StyledPanel);
    auto *warning = new QHBoxLayout(Panel4);
    auto *cannot = Kit::Label(Panel4, QStringLiteral("Label10"), WarnNoBooks);
    cannot->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    warning->addWidget(cannot);
    warning->addWidget(Kit::Label(Panel4, QStringLiteral("Label11"), WarnNotFinal));
    warning->addWidget(Label12 = Kit::Label(Panel4, QStringLiteral("Label12")));
    warning->addStretch();
    Panel4->hide();
    layout->addWidget(Panel4);
    waitLabel = Kit::Label(this, QStringLiteral("waitLabel"));
    waitLabel->hide();
    layout->addWidget(waitLabel);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto *tab1 = new QWidget(PageControl1);
    auto *t1 = new QVBoxLayout(tab1);
    // With no columns named, the grid falls back to those the rows declare. The model is a member
    // of result, so compute() must refill result in place for the pointer to stay good.
    t1->addWidget(DBGrid1 = Grid(QStringLiteral("DBGrid1"), &result.summary, {}, tab1));
    BitBtn1 = Kit::Button(tab1, QStringLiteral("BitBtn1"), BtnPrintSummary);
    BitBtn6 = Kit::Button(tab1, QStringLiteral("BitBtn6"), BtnExcel);
    Label6 = Kit::Label(tab1, QStringLiteral("Label6"));
    Label7 = Kit::Label(tab1, QStringLiteral("Label7"));
    t1->addLayout(Kit::ButtonRow({BitBtn1, BitBtn6}, {Label6, Label7}));
    PageControl1->addTab(tab1, TabSummary);
    auto *tab2 = new QWidget(PageControl1);
    auto *t2 = new QVBoxLayout(tab2);
    // Two field names share the maker's title; Grid skips whichever of them the rows lack.
    t2->addWidget(DBGrid2 = Grid(QStringLiteral("DBGrid2"), &result.list,
                                 {{QStringLiteral("sanad_no"), ColFinalNo},
                                  {QStringLiteral("sanad1"), ColTempNo},
                                  {QStringLiteral("r_date"), ColDate},
                                  {QStringLiteral("COLUMN3"), ColLines},
                                  {QStringLiteral("personal_sabt"), ColMaker},
                                  {QStringLiteral("personel"), ColMaker},
                                  {QStringLiteral("vaziat"), ColState},
                                  {QStringLiteral("COLUMN1"), ColDebit},
                                  {QStringLiteral("COLUMN2"), ColCredit}},
                                 tab2));
    BitBtn2 = Kit::Button(tab2, QStringLiteral("BitBtn2"), BtnPrintNumbering);
    BitBtn5 = Kit::Button(tab2, QStringLiteral("BitBtn5"), BtnExcel);
    t2->addLayout(Kit::ButtonRow({BitBtn2, BitBtn5}));
    PageControl1->addTab(tab2, TabNumbering);
    layout->addWidget(PageControl1, 1);
    BitBtn4 = Kit::Button(this, QStringLiteral("BitBtn4"), BtnPrintLines);
    layout->addLayout(Kit::ButtonRow({BitBtn4}));

    connect(BitBtn3, &QPushButton::clicked, this, [this] { runAction([this] { compute(); }); });
    // Qt sends editingFinished for Enter and again for loss of focus, so this can run twice for
    // one entry.
    connect(Edit4, &QLineEdit::editingFinished, this, [this] {
        // Leaving the to-date computes once for the dates typed.
        if (Edit3->text() == m_lastFrom && Edit4->text() == m_lastTo)
            return;
        // A mouse press on the button takes the focus from Edit4 before the click arrives.
        // Computing here as well would run the whole work twice, so it is left to the click.
        if (QApplication::focusWidget() == BitBtn3)
            return;
        runAction([this] { compute(); });
    });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { runAction([this] { printSummary(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { runAction([this] { printNumbering(); }); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { runAction([this] { printLines(); }); });
    connect(BitBtn6, &QPushButton::clicked, this, [this] { runAction([this] { exportSummary(); }); });
    connect(BitBtn5, &QPushButton::clicked, this, [this] { runAction([this] { exportNumbering(); }); });
    Kit::DeclareKeys(this, {.enterOrder = {Edit3, Edit4, BitBtn3}, .escapeCloses = {Edit3, Edit4}});
    resize(760, 520);
}

void TForm_kolase_gozaresh_kol::activated() { Edit3->setFocus(); }

bool TForm_kolase_gozaresh_kol::compute()
{
    const QString from = Figures::normalized(Edit3->text());
    const QString to = Figures::normalized(Edit4->text());
    // Kept as typed, because the handler of Edit4 compares them with the raw text, and kept before
    // the check, so that leaving the field again with the same refused dates does not start
    // another attempt.
    m_lastFrom = Edit3->text();
    m_lastTo = Edit4->text();
    // The second date is not checked once the first is refused. On a refusal the earlier result,
    // voucher range and totals stay as they were.
    if (!ValidateDate(from) || !ValidateDate(to))
        return false;
    // Hides the wait label on every way out of the function, also when the computation throws.
    struct HideWait {
        QLabel *l;
        ~HideWait() { l->hide(); }
    } hide{waitLabel};
    TurnoverSummary::compute(database(), GetFiscalYear(), from, to, result, [this] {
        waitLabel->setText(WaitingForOtherUser);
        waitLabel->show();
        // The computation is still running on this thread, so the label would not be painted
        // without this call. User input is held back, or a click could start a second computation
        // inside the first.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    Edit1->setText(result.fromVoucher);
    Edit2->setText(result.toVoucher);
    Label12->setText(QString::number(result.counts.notFinal));
    // The warning goes away again when a later range has no such voucher.
    Panel4->setVisible(result.counts.notFinal >= 1);
    // Rounding and grouping touch only the text shown; result keeps its raw totals.
    Label6->setText(Money::fromRaw(result.debitTotal).roundedHalfEven().toGroupedString());
    Label7->setText(Money::fromRaw(result.creditTotal).roundedHalfEven().toGroupedString());
    return true;
}

// Prints the summary rows of the last compute(); nothing is queried again except the heading
// values.
void TForm_kolase_gozaresh_kol::printSummary()
{
    if (!allowed(BitBtn1))
        return;
    const QSqlDatabase db = database();
    HandOver::write(db, userCode(),
                    TurnoverSummary::listHandOver(Edit3->text(), Edit4->text(), Edit1->text(), Edit2->text(),
                                                  GetToday(), result.summary.rowCount()));
    // Has to follow the write, as the template gets the heading values from the rows read here.
    HandOver::read(db, userCode(), entegal);
    runReport(QStringLiteral("kolaseh_gardesh_kol.rav"), {},
              {{QStringLiteral("p_kol_m"), &result.summary}, {QStringLiteral("p_entegal"), &entegal}});
}

// Takes the same path as printSummary(), but hands over the row count of the numbering list.
void TForm_kolase_gozaresh_kol::printNumbering()
{
    if (!allowed(BitBtn2))
        return;
    const QSqlDatabase db = database();
    HandOver::write(db, userCode(),
                    TurnoverSummary::listHandOver(Edit3->text(), Edit4->text(), Edit1->text(), Edit2->text(),
                                                  GetToday(), result.list.rowCount()));
    HandOver::read(db, userCode(), entegal);
    runReport(
        QStringLiteral("list_asnad_kolaseh_gardesh_kol.rav"), {},
        {{QStringLiteral("p_list_asnad_kolaseh_gozaresh_kol"), &result.list}, {QStringLiteral("p_entegal"), &entegal}});
}

// Unlike the other two prints, this one queries its rows when it is called, using the voucher
// range that compute() left in the edits.
void TForm_kolase_gozaresh_kol::printLines()
{
    if (!allowed(BitBtn4))
        return;
    const QSqlDatabase db = database();
    // toInt gives 0 for an empty field, so before the first computation the range asked for is 0
    // to 0.
    const int first = Edit1->text().toInt(), last = Edit2->text().toInt();
    // One call does two things: it fills lines for the template and returns the totals that go
    // into the heading values.
    const TurnoverSummary::LineTotals t = TurnoverSummary::voucherLines(db, GetFiscalYear(), first, last, lines);
    HandOver::write(db, userCode(), TurnoverSummary::linesHandOver(GetToday(), Edit3->text(), Edit4->text(), t));
    HandOver::read(db, userCode(), entegal);
    runReport(QStringLiteral("list_koli_asnad_payvasteh1.rav"), {},
              {{QStringLiteral("pp_pppp"), &lines}, {QStringLiteral("p_entegal"), &entegal}});
}

// Returns an empty string when the button is not permitted.
QString TForm_kolase_gozaresh_kol::exportSummary(const QString &path)
{
    if (!allowed(BitBtn6))
        return {};
    return ExportGridToExcel(DBGrid1, this, QString(), QString(), ExcelSummary, QString(), path);
}

QString TForm_kolase_gozaresh_kol::exportNumbering(const QString &path)
{
    if (!allowed(BitBtn5))
        return {};
    return ExportGridToExcel(DBGrid2, this, QString(), QString(), ExcelNumbering, QString(), path);
}
