/*
 * Lets the user enter, correct and delete figures per product and producing centre, for the whole
 * fiscal year or for one month, in one modal window. setUp() chooses between the two through
 * m_position, and loading, saving and cell edits pass that value on, so it runs before the window
 * is shown. Choosing a product brings its unit and standard time, and choosing a centre brings the
 * stored time and output. Saves, deletions and cell edits go to ProductionBudget, after which
 * reload() reopens the shared time_jazb data set and refills the grid.
 */
#include "Unit_time_gabele_jazb.h"

#include "BudgetGrid.h"
#include "DataSet.h"
#include "db/Database.h"
#include "QueryExec.h"
#include "Session.h"
#include "Settings.h"
#include "Unit_bank_hesabdari.h"
#include "Unit_mahsoolat_tolidi.h"
#include "budgets/BudgetTexts.h"
#include "budgets/Lookups.h"
#include "budgets/ProductionBudget.h"
#include "ui/MessageService.h"
#include "windows/FormRegistry.h"
#include "windows/helpers/GridExport.h"
#include "windows/helpers/TextFields.h"
#include "windows/kit/Controls.h"
#include "windows/kit/FieldRows.h"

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
// Grid column numbers, counted from 0 in the order of the entries in columns(), so ColCode is 1
// and ColStock is 13. Edits and deletions find their record by the cells at ColCode and ColCentre,
// so a column added to one list must be added at the same place in the other.
enum {
    ColPriority,
    ColCode,
    ColName,
    ColUnit,
    ColCentre,
    ColTime,
    ColOutput,
    ColStandard,
    ColUsed,
    ColIdle,
    ColIdleUnit,
    ColAbsorb,
    ColFlow,
    ColStock
};
// The first flag is true for the five columns that cellEdited() writes back: 0, 5, 6, 12 and 13. A
// further editable column also needs an entry in the map there, or cellEdited() returns without
// storing it.
QList<BudgetGrid::Column> columns()
{
    // times keep the places they are stored with (a standard time of six
    // places, an actual time worked out from it); only the output is a
    // quantity of four places
    return {{QStringLiteral("olaviat"), Priority, true, false, FigureKind::Number},
            {QStringLiteral("code"), ProductCode, false, false, FigureKind::Number},
            {QStringLiteral("name"), ProductName},
            {QStringLiteral("sharh_vahed"), CountingUnit},
            {QStringLiteral("markaz_hazineh"), ProducingCentre},
            {QStringLiteral("time_bodjeh"), BudgetedTime, true, false, FigureKind::Number},
            {QStringLiteral("tolid"), AvailableOutput, true, false, FigureKind::Quantity},
            {QStringLiteral("time_unit"), UnitBuildTime, false, false, FigureKind::Number},
            {QStringLiteral("time_masrafi"), ActualTimeUsed, false, false, FigureKind::Number},
            {QStringLiteral("time_blaestefadeh"), IdleTime, false, false, FigureKind::Number},
            {QStringLiteral("time_blaestefadeh_vahed"), IdleTimePerUnit, false, false, FigureKind::Number},
            {QStringLiteral("time_jazb"), AbsorbableTime, false, false, FigureKind::Number},
            {QStringLiteral("moein_flow_work"), WorkInProcess, true},
            {QStringLiteral("moein_anbar_qty"), ProductStock, true}};
}

TForm_mahsoolat_tolidi *productsWindow()
{
    return FormRegistry::get<TForm_mahsoolat_tolidi>(QStringLiteral("Form_mahsoolat_tolidi"));
}

// Runs one query per call, so reload() makes one for each row that has a unit. A null unit gives
// an empty text without a query, instead of being searched for as a number.
QString unitName(const QVariant &unit)
{
    if (unit.isNull())
        return {};
    return Db::scalar(bank()->connection(), QStringLiteral("SELECT name FROM vahed WHERE code = ?"),
                      {Db::toInt64(unit)})
        .toString();
}
} // namespace

TForm_time_gabele_jazb::TForm_time_gabele_jazb(QWidget *parent)
    : KitWindow(QStringLiteral("Form_time_gabele_jazb"), ProductionBudgetTitle.trimmed(), parent)
{
    QVBoxLayout *layout = Kit::HeadedLayout(this, &Label2, ProductionBudgetTitle, QStringLiteral("Label2"));
    // Holds the form number that registrationVariant() returns. It starts at 1016 to agree with
    // m_position 0, and setUp() changes the two together.
    code_form = Kit::Hidden<QLabel>(this, QStringLiteral("code_form"));
    code_form->setText(QStringLiteral("1016"));

    auto *grid = new QGridLayout;
    Edit1 = Kit::Edit(this, QStringLiteral("Edit1"), ProductCode);
    SetFieldKind(Edit1, FieldKind::Code);
    ComboBox3 = Kit::Named(new QComboBox(this), QStringLiteral("ComboBox3"), ProductName);
    Edit2 = Kit::Edit(this, QStringLiteral("Edit2"), CountingUnit);
    Edit2->setReadOnly(true);
    ComboBox1 = Kit::Named(new QComboBox(this), QStringLiteral("ComboBox1"), ProducingCentre);
    Edit6 = Kit::Edit(this, QStringLiteral("Edit6"), BudgetedTime);
    SetFieldKind(Edit6, FieldKind::Amount);
    Edit7 = Kit::Edit(this, QStringLiteral("Edit7"), AvailableOutput);
    SetFieldKind(Edit7, FieldKind::Amount);
    Edit4 = Kit::Edit(this, QStringLiteral("Edit4"), UnitBuildTime, StandardTimeHint);
    SetFieldKind(Edit4, FieldKind::Amount);
    Edit4->setStatusTip(StandardTimeHint);
    Edit4->setToolTip(StandardTimeHint);
    Label8 = Kit::Label(this, QStringLiteral("Label8"), BudgetedTime);
    Label9 = Kit::Label(this, QStringLiteral("Label9"), AvailableOutput);
    Label10 = Kit::Label(this, QStringLiteral("Label10"), UnitBuildTime);
    grid->addWidget(Kit::Label(this, QStringLiteral("Label3"), ProductCode), 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(Kit::Label(this, QStringLiteral("Label4"), ProductName), 0, 2);
    grid->addWidget(ComboBox3, 0, 3);
    grid->addWidget(Kit::Label(this, QStringLiteral("Label5"), CountingUnit), 0, 4);
    grid->addWidget(Edit2, 0, 5);
    grid->addWidget(Kit::Label(this, QStringLiteral("Label6"), ProducingCentre), 1, 0);
    grid->addWidget(ComboBox1, 1, 1);
    grid->addWidget(Label8, 1, 2);
    grid->addWidget(Edit6, 1, 3);
    grid->addWidget(Label9, 1, 4);
    grid->addWidget(Edit7, 1, 5);
    grid->addWidget(Label10, 2, 0);
    grid->addWidget(Edit4, 2, 1);
    grid->setColumnStretch(3, 1);
    layout->addLayout(grid);
    Button1 = Kit::Button(this, QStringLiteral("Button1"), Save);
    Button2 = Kit::Button(this, QStringLiteral("Button2"), Delete);
    Button3 = Kit::Button(this, QStringLiteral("Button3"), Export);
    Button5 = Kit::Button(this, QStringLiteral("Button5"), Help);
    Button4 = Kit::Button(this, QStringLiteral("Button4"), Back);
    layout->addLayout(Kit::ButtonRow({Button1, Button2, Button3, Button5}, {Button4}));
    Panel1 = Kit::Named(new QWidget(this), QStringLiteral("Panel1"));
    auto *help = new QVBoxLayout(Panel1);
    for (const QString &line : {Help1, Help2, Help3, Help4, Help5, Help6})
        help->addWidget(new QLabel(line, Panel1));
    QPushButton *closeHelp = Kit::Button(Panel1, QStringLiteral("Label11"), QStringLiteral("X"));
    help->addWidget(closeHelp, 0, Qt::AlignLeft);
    Panel1->hide();
    layout->addWidget(Panel1);
    DBGrid1 = BudgetGrid::Make(this, QStringLiteral("DBGrid1"), columns());
    layout->addWidget(DBGrid1, 1);

    connect(Button1, &QPushButton::clicked, this, &TForm_time_gabele_jazb::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm_time_gabele_jazb::Button2Click);
    connect(Button3, &QPushButton::clicked, this, [this] {
        if (!allowed(Button3))
            return;
        // This export names the company the other way round.
        const SessionContext &s = Session();
        ExportGridToExcel(DBGrid1, this, s.companyRecord.value(QStringLiteral("last_name")).toString(),
                          s.companyRecord.value(QStringLiteral("name")).toString(), ProductionSheet,
                          DateText + s.todayDate);
    });
    connect(Button4, &QPushButton::clicked, this, &QWidget::close);
    Kit::OnKey(Button4, [this](QKeyEvent *) {
        close();
        return true;
    });
    connect(Button5, &QPushButton::clicked, Panel1, &QWidget::show);
    connect(closeHelp, &QPushButton::clicked, Panel1, &QWidget::hide);
    // editingFinished comes on Enter and on leaving the box but not on setText(), which is why
    // ComboBox3Change() calls Edit1Exit() itself.
    connect(Edit1, &QLineEdit::editingFinished, this, [this] { runAction([this] { Edit1Exit(); }); });
    // activated is sent for a choice made by the user and not for setCurrentIndex(), so
    // Edit1Exit() can select the matching product without setting off ComboBox3Change().
    connect(ComboBox3, &QComboBox::activated, this, [this] { runAction([this] { ComboBox3Change(); }); });
    connect(ComboBox1, &QComboBox::activated, this, [this] { runAction([this] { ComboBox1Exit(); }); });
    connect(DBGrid1, &QTableWidget::cellChanged, this, &TForm_time_gabele_jazb::cellEdited);
    Kit::DeclareKeys(this,
                     {.enterOrder = {Edit1, ComboBox3, Edit2, ComboBox1, Edit6, Edit7, Edit4, Button1},
                      .escapeCloses = {Edit1, ComboBox3, ComboBox1, Edit6, Edit7, Edit4, Button1, Button2, Button3},
                      .insertStarts = {Edit1},
                      .insert = [] {
                          if (TForm_mahsoolat_tolidi *w = productsWindow()) {
                              w->show();
                              w->raise();
                              w->activateWindow();
                          }
                      }});
    resize(1000, 600);
}

// Position 0 means the year's budget and any other value a month. Position, form number, captions
// and visible controls change together, because ProductionBudget goes by m_position while the user
// goes by what is shown. With position 3 the standard time and Delete disappear, the form number
// becomes 1023 and the time column is headed TimeUsed.
void TForm_time_gabele_jazb::setUp(int position, const QString &title)
{
    m_position = position;
    const bool budget = position == 0;
    Label10->setVisible(budget);
    Edit4->setVisible(budget);
    Button2->setVisible(budget);
    code_form->setText(budget ? QStringLiteral("1016") : QStringLiteral("1023"));
    Label8->setText(budget ? BudgetedTime : TimeUsed);
    Label9->setText(budget ? AvailableOutput : OutputAmount);
    Label2->setText(title);
    // The month's statistics and the year's budget share the window: what is
    // announced follows the captions shown.
    for (QLabel *label : {Label2, Label8, Label9})
        label->setAccessibleName(label->text());
    Edit6->setAccessibleName(Label8->text());
    Edit7->setAccessibleName(Label9->text());
    DBGrid1->horizontalHeaderItem(ColTime)->setText(Label8->text());
    DBGrid1->horizontalHeaderItem(ColOutput)->setText(Label9->text());
    runAction([this] { reload(); });
}

void TForm_time_gabele_jazb::openForBudget()
{
    setUp(0, ProductionBudgetTitle);
    execModal();
}

void TForm_time_gabele_jazb::openForMonth(const QString &monthName, int position)
{
    setUp(position, ProductionMonthTitle + monthName);
    execModal();
}

QString TForm_time_gabele_jazb::registrationVariant() const { return code_form->text(); }

void TForm_time_gabele_jazb::reload()
{
    Tbank_sanati *m = bank_sanati();
    if (!m)
        return;
    ProductionBudget::open(m->time_jazb, bank()->connection(), GetFiscalYear(), m_position);
    DataSet &rows = m->time_jazb;
    const QList<BudgetGrid::Column> cols = columns();
    BudgetGrid::Fill(DBGrid1, rows, cols);
    // The unit names go in after Fill(), which would otherwise overwrite them. Each is looked up
    // from the vahed code of its own row, and cellChanged is held back because these writes are
    // not edits by the user.
    const QSignalBlocker block(DBGrid1);
    for (int r = 0; r < rows.rowCount(); ++r)
        BudgetGrid::SetText(DBGrid1, r, ColUnit, unitName(rows.value(r, QStringLiteral("vahed"))));
}

// The products window is reloaded before its rows are copied into the list. Edit1Exit() later
// searches the same kala rows, so names that can be picked and codes that can be typed come from
// one source.
void TForm_time_gabele_jazb::activated()
{
    runAction([this] {
        const QSqlDatabase db = bank()->connection();
        if (Tbank_sanati *m = bank_sanati())
            OpenQuery(m->vahed, db, QStringLiteral("SELECT * FROM vahed ORDER BY code"));
        {
            const QSignalBlocker block(ComboBox3);
            ComboBox3->clear();
            if (TForm_mahsoolat_tolidi *w = productsWindow()) {
                w->reload();
                // The code is kept in the item data as QString::number() writes it, because
                // Edit1Exit() finds the item by comparing with text made the same way.
                for (int r = 0; r < w->kala.rowCount(); ++r)
                    ComboBox3->addItem(w->kala.value(r, QStringLiteral("name")).toString(),
                                       QString::number(Db::toInt64(w->kala.value(r, QStringLiteral("code")))));
            }
            // An empty combo box makes the first item added to it current, so the selection is
            // taken off again and no product appears chosen yet.
            ComboBox3->setCurrentIndex(-1);
        }
        const QSignalBlocker block(ComboBox1);
        ComboBox1->clear();
        for (const BudgetLookups::Centre &c : BudgetLookups::centres(db, GetFiscalYear(), 3))
            ComboBox1->addItem(c.name, c.code);
        reload();
    });
    Edit1->setFocus();
}

// A text that yields no code, a code not among the products and a missing products window all end
// as row -1, which deselects the product name and stops. Otherwise the product's standard time and
// unit are copied into the entry boxes.
void TForm_time_gabele_jazb::Edit1Exit()
{
    TForm_mahsoolat_tolidi *w = productsWindow();
    const std::optional<qint64> code = BudgetLookups::digitsCode(Edit1->text());
    const int row = w && code ? w->kala.find(QStringLiteral("code"), QVariant::fromValue<qlonglong>(*code)) : -1;
    const QSignalBlocker block(ComboBox3);
    if (row < 0) {
        ComboBox3->setCurrentIndex(-1);
        return;
    }
    ComboBox3->setCurrentIndex(ComboBox3->findData(QString::number(*code)));
    Edit4->setText(w->kala.value(row, QStringLiteral("timeEstandard")).toString());
    Edit2->setText(unitName(w->kala.value(row, QStringLiteral("unit"))));
}

void TForm_time_gabele_jazb::ComboBox3Change()
{
    Edit1->setText(ComboBox3->currentData().toString());
    Edit1Exit();
}

// Uses the same markaze_hazineh setting that Button1Click() hands to save(). A name without a
// match comes back as an empty string, which ComboBox1Exit() takes as no centre chosen.
QString TForm_time_gabele_jazb::centreCode() const
{
    return BudgetLookups::centreByName(bank()->connection(), GetFiscalYear(),
                                       Settings::current().text(QStringLiteral("markaze_hazineh")),
                                       ComboBox1->currentText())
        .value_or(QString());
}

// Fetches what is stored for this product, centre and position, so the user starts from the
// existing figures. The product is read from Edit1, so it has to be entered before the centre is
// chosen.
void TForm_time_gabele_jazb::ComboBox1Exit()
{
    const QString centre = centreCode();
    if (centre.isEmpty()) {
        ShowMessage(ChooseCentre);
        return;
    }
    const std::optional<qint64> product = BudgetLookups::digitsCode(Edit1->text());
    const QVariantList row = product ? ProductionBudget::figures(bank()->connection(), GetFiscalYear(), m_position,
                                                                 QString::number(*product), centre)
                                     : QVariantList();
    // Item 0 is the time and item 1 the output. With no stored row both boxes are emptied, since
    // the figures of the previous choice could otherwise be saved under this one.
    Edit6->setText(row.isEmpty() ? QString() : row.at(0).toString());
    Edit7->setText(row.isEmpty() ? QString() : row.at(1).toString());
}

// Saves in up to two passes. The first passes false and may come back Declined; only if the user
// then agrees is the entry sent again with true. The texts are copied into the entry once, so both
// passes carry the same values.
void TForm_time_gabele_jazb::Button1Click()
{
    if (!allowed(Button1))
        return;
    const bool done = runAction([this] {
        const QString centres = Settings::current().text(QStringLiteral("markaze_hazineh"));
        const ProductionBudget::Entry entry{Edit1->text(), Edit2->text(), ComboBox1->currentText(),
                                            Edit6->text(), Edit7->text(), Edit4->text()};
        ProductionBudget::Result r =
            ProductionBudget::save(bank()->connection(), GetFiscalYear(), m_position, centres, entry, false);
        if (r.saved == ProductionBudget::Saved::Declined && AskYesNo(BudgetText::AskEditRow))
            r = ProductionBudget::save(bank()->connection(), GetFiscalYear(), m_position, centres, entry, true);
        // Fifteen significant digits are asked for because the default of six would turn 1234.5678
        // into 1234.57. The figure stays visible after a declined save; a completed one goes on to
        // clear the box.
        Edit4->setText(QString::number(r.standardTime, 'g', 15));
        if (r.saved == ProductionBudget::Saved::Declined)
            return;
        reload();
        Edit1->clear();
        Edit4->clear();
        Edit6->clear();
        Edit7->clear();
    });
    if (!done)
        Edit1->setFocus();
}

// Only rows of the year's budget can be deleted, so a month is refused here as well as by hiding
// the button. The tests run left to right, so allowed() is asked only once a row is selected.
void TForm_time_gabele_jazb::Button2Click()
{
    const int row = DBGrid1->currentRow();
    if (row < 0 || m_position != 0 || !allowed(Button2))
        return;
    if (!AskYesNo(AskDelete + QStringLiteral("\n") + BudgetGrid::Text(DBGrid1, row, ColName)))
        return;
    runAction([&] {
        // Code and centre are read from the grid before reload() refills it, because afterwards
        // the same row number may stand for another record.
        ProductionBudget::remove(bank()->connection(), GetFiscalYear(), BudgetGrid::Text(DBGrid1, row, ColCode),
                                 BudgetGrid::Text(DBGrid1, row, ColCentre));
        reload();
    });
}

// Stores one changed cell: the column selects the field, and code and centre of the same row
// select the record. Text typed in column 6, for example, is sent as Field::Output for the current
// position, while a column outside the map is ignored.
void TForm_time_gabele_jazb::cellEdited(int row, int column)
{
    using ProductionBudget::Field;
    const QHash<int, Field> fields{{ColPriority, Field::Priority},
                                   {ColTime, Field::Time},
                                   {ColOutput, Field::Output},
                                   {ColFlow, Field::FlowWork},
                                   {ColStock, Field::StockAccount}};
    if (!fields.contains(column))
        return;
    // The reload after this is queued, so the cells are refilled once the table has finished
    // reporting the change and not in the middle of it.
    runAction([&] {
        ProductionBudget::setField(bank()->connection(), GetFiscalYear(), m_position,
                                   BudgetGrid::Text(DBGrid1, row, ColCode), BudgetGrid::Text(DBGrid1, row, ColCentre),
                                   fields.value(column), BudgetGrid::Text(DBGrid1, row, column));
    });
    // the calculated times follow the edit; a refused edit shows the stored value
    QMetaObject::invokeMethod(
        this, [this] { runAction([this] { reload(); }); }, Qt::QueuedConnection);
}
