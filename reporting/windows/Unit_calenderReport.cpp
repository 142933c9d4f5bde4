/*
 * Drives three windows: one maintains day-count report definitions, one the lines of a chosen
 * report, and one shows the computed amounts by day for a report and a year. Definitions loaded
 * from calenderreport fill the combo box of the lines window and give the grid window its kind of
 * date. In the grid window open() notes the report, activated() settles the year, and compute()
 * rebuilds the model; a click on a day then leads to a voucher search. The handlers check
 * hasConnection() before they use conn().
 */
#include "Unit_calenderReport.h"

#include "FigureKind.h"

#include "Figures.h"
#include "Money.h"
#include "db/Database.h"
#include "QueryExec.h"
#include "ReportingTexts.h"
#include "Session.h"
#include "Unit_bank_hesabdari.h"
#include "Unit_list_moshahedeh_etelaate.h"
#include "VoucherSearch.h"
#include "helpers/TextHelpers.h"
#include "windows/helpers/GridHelpers.h"
#include "windows/kit/FieldRows.h"
#include "ui/MessageService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

using namespace DayCount;

namespace {

const QString Save = QStringLiteral("ثبت");
const QString Delete = QStringLiteral("حذف");

// Dereferences bank() without a test, so it may be called only after hasConnection() has returned
// true.
QSqlDatabase conn() { return bank()->connection(); }

bool hasConnection() { return bank() && bank()->isConnected(); }

} // namespace

// ---- definitions -------------------------------------------------------------

TForm_calenderReport::TForm_calenderReport(QWidget *parent)
    : LedgerWindow(QStringLiteral("Form_calenderReport"), QStringLiteral("ثبت گزارشهاي روزشمار"), parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LedgerUi::Caption(QStringLiteral("تعريف گزارشهاي روز شمار"), this));
    const Kit::FieldRows rows =
        Kit::MakeFieldRows(this,
                           {{QStringLiteral("کد"), QStringLiteral("sEdit1"), FieldKind::Number, 0},
                            {QStringLiteral("شرح"), QStringLiteral("sEdit2"), FieldKind::Text, 50}});
    sEdit1 = rows.field(QStringLiteral("sEdit1"));
    sEdit2 = rows.field(QStringLiteral("sEdit2"));
    layout->addLayout(rows.grid);
    // The buttons stand for kinds 1, 2 and 3 in this order, while their positions count from 0;
    // codeLeft() and sBitBtn2Click() translate between the two and must be changed together with
    // this list.
    kinds = Kit::Radios(this, QStringLiteral("sRadioGroup1"), QStringLiteral("براي تاريخ"),
                        {{QStringLiteral("sRadioButton1"), kindText(1)},
                         {QStringLiteral("sRadioButton2"), kindText(2)},
                         {QStringLiteral("sRadioButton3"), kindText(3)}});
    layout->addWidget(kinds.box);
    sBitBtn2 = Kit::Button(this, QStringLiteral("sBitBtn2"), Save);
    sBitBtn1 = Kit::Button(this, QStringLiteral("sBitBtn1"), Delete);
    layout->addLayout(Kit::ButtonRow({sBitBtn2, sBitBtn1}));
    DBGrid1 = new LedgerGrid(QStringLiteral("DBGrid1"), this);
    layout->addWidget(DBGrid1, 1);
    // The query in reload() brings only the number in kind; this fills sharh with its text, which
    // is the column the grid shows.
    q.setCalculatedFields({QStringLiteral("sharh")}, [](DataSet &set) {
        for (int i = 0; i < set.rowCount(); ++i)
            set.setValue(i, QStringLiteral("sharh"), kindText(set.value(i, QStringLiteral("kind")).toInt()));
    });
    connect(sEdit1, &QLineEdit::editingFinished, this, [this] { codeLeft(); });
    connect(sBitBtn2, &QPushButton::clicked, this, [this] { runAction([this] { sBitBtn2Click(); }); });
    connect(sBitBtn1, &QPushButton::clicked, this, [this] { runAction([this] { sBitBtn1Click(); }); });
    Kit::DeclareKeys(
        this,
        {.enterOrder = {sEdit1, sEdit2, sBitBtn2}, .escapeCloses = {sEdit1, sEdit2, sBitBtn2, sBitBtn1, DBGrid1}});
    resize(520, 480);
}

void TForm_calenderReport::activated()
{
    if (hasConnection())
        runAction([this] { reload(); });
}

// codeLeft() and the deletion work on the rows loaded here, so a save or delete has to end with
// this call or they would go on using old rows.
void TForm_calenderReport::reload()
{
    OpenQuery(q, conn(), QStringLiteral("SELECT code, name, kind FROM calenderreport ORDER BY code"));
    DBGrid1->bind(&q,
                  {{QStringLiteral("code"), QStringLiteral("کد")},
                   {QStringLiteral("name"), QStringLiteral("شرح")},
                   {QStringLiteral("sharh"), QStringLiteral("براي تاريخ")}},
                  {}, QStringLiteral("name"));
}

// A code that is already loaded brings its name and kind into the fields. Text that is no whole
// number, or a code not found, leaves the fields as they are, so a new definition can be typed.
void TForm_calenderReport::codeLeft()
{
    const std::optional<qint64> code = Figures::tryWhole(sEdit1->text(), {}, Figures::Sign::NonNegative, nullptr);
    const int row = code ? q.find(QStringLiteral("code"), *code) : -1;
    if (row < 0)
        return;
    sEdit2->setText(q.value(row, QStringLiteral("name")).toString());
    const int kind = q.value(row, QStringLiteral("kind")).toInt();
    // Kind 3 checks position 2 and kind 2 position 1; everything else, a null read as 0 included,
    // falls to the first button.
    kinds.check(kind == 3 ? 2 : kind == 2 ? 1 : 0);
}

void TForm_calenderReport::sBitBtn2Click()
{
    if (!allowed(sBitBtn2) || !hasConnection())
        return;
    const int checked = kinds.checked();
    // Turns the position back into a kind: 2 is saved as 3, 1 as 2, and anything else as 1.
    saveDefinition(conn(), sEdit1->text(), sEdit2->text(), checked == 2 ? 3 : checked == 1 ? 2 : 1);
    // The fields are cleared only once the save has returned; if it throws, the typed text stays
    // for correction.
    sEdit1->clear();
    sEdit2->clear();
    reload();
}

void TForm_calenderReport::sBitBtn1Click()
{
    if (!allowed(sBitBtn1) || !hasConnection() || DBGrid1->current() < 0)
        return;
    if (!AskYesNo(ConfirmDelete))
        return;
    // The code comes from the grid's current row; what stands in sEdit1 plays no part in the
    // deletion.
    deleteDefinition(conn(), q.value(DBGrid1->current(), QStringLiteral("code")).toInt());
    reload();
}

// ---- lines ---------------------------------------------------------------------

TForm_subcalenderReport::TForm_subcalenderReport(QWidget *parent)
    : LedgerWindow(QStringLiteral("Form_subcalenderReport"), QStringLiteral("ثبت ریز گزارشهاي روزشمار"), parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LedgerUi::Caption(QStringLiteral("ثبت ريز گزارشهاي روزشمار"), this));
    ComboBox1 = Kit::Named(new QComboBox(this), QStringLiteral("ComboBox1"), QStringLiteral("گزارش"));
    layout->addWidget(ComboBox1);
    const Kit::FieldRows rows =
        Kit::MakeFieldRows(this,
                           {{QStringLiteral("کد"), QStringLiteral("sEdit1"), FieldKind::Number, 0},
                            {QStringLiteral("شرح"), QStringLiteral("sEdit2"), FieldKind::Text, 50},
                            {QStringLiteral("معين"), QStringLiteral("sEdit3"), FieldKind::Number, 0}});
    sEdit1 = rows.field(QStringLiteral("sEdit1"));
    sEdit2 = rows.field(QStringLiteral("sEdit2"));
    sEdit3 = rows.field(QStringLiteral("sEdit3"));
    layout->addLayout(rows.grid);
    // The types are stored as 1 to 3 from the first button to the last. The closing 2 is a
    // position, so the third button is checked at the start.
    types = Kit::Radios(this, QStringLiteral("sRadioGroup1"), QString(),
                        {{QStringLiteral("sRadioButton1"), QStringLiteral("فقط بدهکار")},
                         {QStringLiteral("sRadioButton2"), QStringLiteral("فقط بستانکار")},
                         {QStringLiteral("sRadioButton3"), QStringLiteral("بدهکار - بستانکار")}},
                        2);
    layout->addWidget(types.box);
    sBitBtn2 = Kit::Button(this, QStringLiteral("sBitBtn2"), Save);
    sBitBtn1 = Kit::Button(this, QStringLiteral("sBitBtn1"), Delete);
    layout->addLayout(Kit::ButtonRow({sBitBtn2, sBitBtn1}));
    DBGrid1 = new LedgerGrid(QStringLiteral("DBGrid1"), this);
    layout->addWidget(DBGrid1, 1);
    // Filling the combo box in activated() can raise this signal too, so reportChosen() may run
    // before the user has chosen anything.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { runAction([this] { reportChosen(); }); });
    connect(sEdit1, &QLineEdit::editingFinished, this, [this] { radifLeft(); });
    connect(sBitBtn2, &QPushButton::clicked, this, [this] { runAction([this] { sBitBtn2Click(); }); });
    connect(sBitBtn1, &QPushButton::clicked, this, [this] { runAction([this] { sBitBtn1Click(); }); });
    Kit::DeclareKeys(this,
                     {.enterOrder = {sEdit1, sEdit2, sEdit3, sBitBtn2},
                      .escapeCloses = {ComboBox1, sEdit1, sEdit2, sEdit3, sBitBtn2, sBitBtn1, DBGrid1}});
    resize(520, 520);
}

void TForm_subcalenderReport::activated()
{
    if (!hasConnection())
        return;
    runAction([this] {
        OpenQuery(reports, conn(), QStringLiteral("SELECT code, name, kind FROM calenderreport ORDER BY code"));
        FillComboFromDataSet(&reports, QStringLiteral("name"), ComboBox1, true);
        // Called directly as well, because a refill that leaves the index unchanged raises no
        // signal and the lines would not be reloaded.
        reportChosen();
    });
    ComboBox1->setFocus();
}

// The code is kept as text in the property Hint, which reportChosen() sets. An empty hint reads as
// 0 here and cannot be told from a code 0, so saving tests the property itself.
int TForm_subcalenderReport::reportCode() const { return ComboBox1->property("Hint").toString().toInt(); }

void TForm_subcalenderReport::reportChosen()
{
    if (!hasConnection())
        return;
    const int row = reports.find(QStringLiteral("name"), ComboBox1->currentText());
    // Set before the early return, so a text that matches no report clears the code, and
    // sBitBtn2Click() then refuses to save.
    ComboBox1->setProperty("Hint", row < 0 ? QString() : reports.value(row, QStringLiteral("code")).toString());
    if (row < 0)
        return;
    // reportCode() reads the hint written above, so the query has to follow it.
    OpenQuery(lines, conn(), QStringLiteral("SELECT * FROM subcalenderreport WHERE codeR = ? ORDER BY radif"),
              {reportCode()});
    DBGrid1->bind(&lines,
                  {{QStringLiteral("radif"), QStringLiteral("کد")},
                   {QStringLiteral("name"), QStringLiteral("شرح")},
                   {QStringLiteral("moein"), QStringLiteral("معين")}},
                  {}, QStringLiteral("name"));
}

void TForm_subcalenderReport::radifLeft()
{
    const std::optional<qint64> radif = Figures::tryWhole(sEdit1->text(), {}, Figures::Sign::NonNegative, nullptr);
    // Searches only the lines loaded for the chosen report; the same number under another report
    // is not found.
    const int row = radif ? lines.find(QStringLiteral("radif"), *radif) : -1;
    if (row < 0)
        return;
    sEdit2->setText(lines.value(row, QStringLiteral("name")).toString());
    sEdit3->setText(lines.value(row, QStringLiteral("moein")).toString());
    const int type = lines.value(row, QStringLiteral("type")).toInt();
    // Type 1 checks position 0 and type 2 position 1; any other value falls to the last button,
    // which covers both sides.
    types.check(type == 1 ? 0 : type == 2 ? 1 : 2);
}

void TForm_subcalenderReport::sBitBtn2Click()
{
    if (!allowed(sBitBtn2) || !hasConnection())
        return;
    // Without this test an empty hint would pass as report code 0 to saveLine. The exception is
    // thrown inside the runAction set up in the constructor.
    if (ComboBox1->property("Hint").toString().isEmpty())
        throw UserError(Incomplete);
    // Positions 0 to 2 become types 1 to 3, the reverse of the choice made in radifLeft().
    saveLine(conn(), reportCode(), sEdit1->text(), sEdit2->text(), InputRules::LatinDigits(sEdit3->text()),
             types.checked() + 1);
    sEdit1->clear();
    sEdit2->clear();
    sEdit3->clear();
    reportChosen();
}

void TForm_subcalenderReport::sBitBtn1Click()
{
    if (!allowed(sBitBtn1) || !hasConnection() || DBGrid1->current() < 0)
        return;
    if (!AskYesNo(ConfirmDelete))
        return;
    // A line is identified by the report code together with its radif, the latter taken from the
    // grid's current row and not from sEdit1.
    deleteLine(conn(), reportCode(), lines.value(DBGrid1->current(), QStringLiteral("radif")).toInt());
    reportChosen();
}

// ---- the day-count grid ------------------------------------------------------------

TForm_calander::TForm_calander(QWidget *parent)
    : LedgerWindow(QStringLiteral("Form_calander"), QStringLiteral("روزشمار اسناد"), parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    sLabel1 = Kit::Label(this, QStringLiteral("sLabel1"));
    sLabel2 = Kit::Label(this, QStringLiteral("sLabel2"));
    CheckBox1 = Kit::Check(this, QStringLiteral("CheckBox1"), QStringLiteral("نمايش افقي"));
    // Checked before toggled is connected below, so setting the default starts no computation.
    CheckBox1->setChecked(true);
    BitBtn1 = Kit::Button(this, QStringLiteral("BitBtn1"), QStringLiteral("سال بعد"));
    BitBtn2 = Kit::Button(this, QStringLiteral("BitBtn2"), QStringLiteral("سال قبل"));
    sBitBtn1 = Kit::Button(this, QStringLiteral("sBitBtn1"), QStringLiteral("ارسال به اکسل"));
    top->addWidget(sLabel1);
    top->addStretch();
    top->addWidget(BitBtn2);
    top->addWidget(sLabel2);
    top->addWidget(BitBtn1);
    top->addWidget(CheckBox1);
    top->addWidget(sBitBtn1);
    layout->addLayout(top);
    DBGrid1 = Kit::Named(new QTableView(this), QStringLiteral("DBGrid1"), QStringLiteral("روزشمار اسناد"));
    DBGrid1->setModel(&calandar);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->horizontalHeader()->setDefaultSectionSize(100);
    QStringList amounts;
    // Days 1 to 31 are named whatever the length of a month. The finished list starts "1,2,3" and
    // ends with the month name and total columns and a closing comma.
    for (int d = 1; d <= 31; ++d)
        amounts << QString::number(d);
    DrawAmountColumns(DBGrid1, amounts.join(QLatin1Char(',')) + QStringLiteral(",monthName,جمع کل,"));
    layout->addWidget(DBGrid1, 1);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { runAction([this] { stepYear(1); }); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { runAction([this] { stepYear(-1); }); });
    connect(CheckBox1, &QCheckBox::toggled, this, [this] { runAction([this] { compute(); }); });
    connect(sBitBtn1, &QPushButton::clicked, this, [this] { runAction([this] { sBitBtn1Click(); }); });
    connect(DBGrid1, &QTableView::clicked, this,
            [this](const QModelIndex &ix) { runAction([this, ix] { drill(ix); }); });
    Kit::FunctionKeys(this, {{Qt::Key_Escape, [this] { close(); }}});
    // At the left edge of the screen, over its whole width.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // Starts 40 pixels below the top and is at most 600 high: a work area of 1080 gives
        // min(1000, 600) = 600, one of 600 gives 520.
        const QRect area = screen->availableGeometry();
        setGeometry(area.left(), area.top() + 40, area.width(), qMin(area.height() - 80, 600));
    }
}

// Touches no data: m_pending makes the next activated() compute the report. Later activations
// without a new open() leave the grid, and a year the user has stepped to, as they are.
void TForm_calander::open(int reportCode, const QString &name)
{
    m_code = reportCode;
    m_name = name;
    sLabel1->setProperty("Hint", QString::number(reportCode));
    sLabel1->setText(name);
    setWindowTitle(name);
    m_pending = true;
}

void TForm_calander::activated()
{
    // Without a connection the flag stays set, so the report is still computed at a later
    // activation.
    if (!m_pending || !hasConnection())
        return;
    // Cleared before the work starts, so an activation that arrives during it, or after it has
    // failed, does not start it again.
    m_pending = false;
    runAction([this] {
        // Each newly opened report begins at the year found here; a year stepped to for the
        // previous report is dropped.
        m_year = DayCount::shownYear(conn(), GetFiscalYear().toInt());
        sLabel2->setProperty("Hint", QString::number(m_year));
        sLabel2->setText(yearCaption(conn(), GetCompanyId(), m_year));
        if (m_code != 0)
            compute();
    });
}

void TForm_calander::stepYear(int by)
{
    if (!hasConnection())
        return;
    // Only the year shown moves. The Run built in compute() still carries the fiscal year of the
    // session beside it, and the new m_year must be set before that call.
    m_year += by;
    sLabel2->setProperty("Hint", QString::number(m_year));
    sLabel2->setText(yearCaption(conn(), GetCompanyId(), m_year));
    compute();
}

void TForm_calander::compute()
{
    if (!hasConnection() || m_code == 0)
        return;
    const int kind =
        Db::scalar(conn(), QStringLiteral("SELECT kind FROM calenderreport WHERE code = ?"), {m_code}).toInt();
    // Built from the window title, which open() sets to the bare name; appending to the label's
    // own text would add the basis again at each run.
    sLabel1->setText(windowTitle() + basisText(kind));
    const Run run{GetUserCode().toLongLong(), GetCompanyId(), GetFiscalYear(), m_code, m_year, CheckBox1->isChecked()};
    // Computed before the model is cleared, so if this throws, the previous figures stay on the
    // screen.
    const Grid grid = DayCount::compute(conn(), run);
    calandar.clear();
    calandar.setColumnCount(int(grid.columns.size()));
    calandar.setHorizontalHeaderLabels(grid.columns);
    // The horizontal layout has four leading columns before its amounts, the other layout one, so
    // amounts start at index 4 or 1.
    const int firstAmount = run.horizontal ? 4 : 1;
    for (const QVariantList &row : grid.rows) {
        QList<QStandardItem *> items;
        for (int c = 0; c < row.size(); ++c) {
            QString text = row.at(c).toString();
            if (c >= firstAmount)
                text = Money::fromRaw(row.at(c).toLongLong()).toPlainString(); // the whole figure, its fraction too
            items << new QStandardItem(text);
        }
        calandar.appendRow(items);
    }
    // what each column holds, for the workbook: the account and the month
    // (or the day) as numbers, the sums as rials
    for (int c = 0; c < calandar.columnCount(); ++c) {
        // Horizontally, columns 0 and 1 are numbers, 2 and 3 get no kind, and sums begin at 4;
        // otherwise column 0 is a number and sums begin at 1. clear() has removed the old header
        // data, so the kinds are set at each run.
        const bool code = c == 0 || (run.horizontal && c == 1);
        if (code || c >= firstAmount)
            calandar.setHeaderData(c, Qt::Horizontal, int(code ? FigureKind::Number : FigureKind::RialsText),
                                   FigureKindRole);
    }
    // Each run puts the columns back to 100 pixels, also those the user has widened.
    for (int c = 0; c < calandar.columnCount(); ++c)
        DBGrid1->setColumnWidth(c, 100);
}

void TForm_calander::drill(const QModelIndex &cell)
{
    // Only the horizontal layout can be searched from: its rows carry the account in column 0 and
    // the month in column 1, which are read below.
    if (!CheckBox1->isChecked() || !cell.isValid() || calandar.rowCount() == 0 || !hasConnection())
        return;
    bool isDay = false;
    // The heading decides whether the column is a day: "15" converts to 15, while a heading such
    // as monthName does not and the click is ignored.
    const int day = calandar.headerData(cell.column(), Qt::Horizontal).toString().toInt(&isDay);
    if (!isDay)
        return;
    const QString moein = calandar.item(cell.row(), 0)->text();
    const int month = calandar.item(cell.row(), 1)->text().toInt();
    // Uses the same report and year as compute(); the layout is fixed to horizontal because the
    // test at the top lets no other through. A click under "15" in a row of month 3 asks for day
    // 15 of month 3.
    const Run run{GetUserCode().toLongLong(), GetCompanyId(), GetFiscalYear(), m_code, m_year, true};
    // The result replaces the content of the shared set bank()->q. ShowSearchResult() takes no
    // arguments, so the rows have to be there before it is called; an empty result opens no
    // window.
    VoucherSearch::open(bank()->q, conn(), GetFiscalYear(), drillDown(conn(), run, moein, month, day));
    if (bank()->q.rowCount() > 0)
        ShowSearchResult();
}

void TForm_calander::sBitBtn1Click()
{
    if (!allowed(sBitBtn1))
        return;
    // Exports the grid as last computed, in the layout and year now on the screen.
    exportGrid(DBGrid1, ReportingTexts::DateHeading);
}
