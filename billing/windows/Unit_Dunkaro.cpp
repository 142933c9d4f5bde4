/*
 * Maintains the fiscal year's units of the complex, identified by floor and unit text, with their
 * owner, tenant, dates and amounts. The units data set is opened on activation and feeds the grid,
 * the field display, the printed report and the export. Moving in the list copies a row's key into
 * Edit1 and Edit2, and namayesh finds the row by that key and fills the rest; typing the key leads
 * down the same path. Saving and deleting go through ComplexUnits and then refresh the data set,
 * so the list shows what is stored.
 */
#include "Unit_Dunkaro.h"

#include "BillingTexts.h"
#include "BillingWindows.h"
#include "Session.h"
#include "complex/ComplexUnits.h"
#include "helpers/TextHelpers.h"
#include "windows/report/RunReport.h"
#include "ui/MessageService.h"
#include "windows/accounts/DetailCodeField.h"
#include "Figures.h"
#include "windows/kit/Controls.h"
#include "windows/kit/HandOut.h"
#include "windows/kit/FieldRows.h"
#include "windows/kit/PopupPanel.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <optional>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace BillingText;

namespace {
// Without the null test a null integer would convert to "0" and look like a real floor or code.
QString fieldText(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }
// Keeps a missing rent or charge empty instead of showing it as zero.
QString amountText(const QVariant &v) { return v.isNull() ? QString() : Money::fromDb(v).toGroupedString(); }
} // namespace

TFormDunkaro::TFormDunkaro(QWidget *parent) : MasterDataWindow(QStringLiteral("FormDunkaro"), CaptionUnits, parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    Kit::FieldRows rows =
        Kit::MakeFieldRows(this,
                           {{QStringLiteral("طبقه"), QStringLiteral("Edit1"), FieldKind::Number, 9},
                            {QStringLiteral("واحد"), QStringLiteral("Edit2"), FieldKind::Text, 50},
                            {QStringLiteral("تفصیل مالک"), QStringLiteral("Edit3"), FieldKind::Text, 0},
                            {QStringLiteral("تفصیل مستاجر"), QStringLiteral("Edit4"), FieldKind::Text, 0},
                            {QStringLiteral("تاریخ شروع"), QStringLiteral("Edit5"), FieldKind::Date, 10},
                            {QStringLiteral("تاریخ پایان"), QStringLiteral("Edit6"), FieldKind::Date, 10},
                            {QStringLiteral("مبلغ اجاره بها"), QStringLiteral("Edit7"), FieldKind::Amount, 0},
                            {QStringLiteral("شارژ"), QStringLiteral("Edit8"), FieldKind::Amount, 0}},
                           2, grid);
    // Matched by position with the rows above, so a field added there needs its pointer at the
    // same place here.
    Kit::HandOut(rows.fields, {&Edit1, &Edit2, &Edit3, &Edit4, &Edit5, &Edit6, &Edit7, &Edit8});
    Label11 = Kit::Label(this, QStringLiteral("Label11"));
    Label10 = Kit::Label(this, QStringLiteral("Label10"));
    // The eight fields stand two to a row and fill rows 0 to 3, so the names go to row 4: the
    // owner under the first field column and the tenant under the second.
    grid->addWidget(Label11, 4, 1);
    grid->addWidget(Label10, 4, 3);
    layout->addLayout(grid);
    BitBtn1 = Kit::Button(this, QStringLiteral("BitBtn1"), QStringLiteral("ثبت"));
    BitBtn2 = Kit::Button(this, QStringLiteral("BitBtn2"), QStringLiteral("حذف"));
    BitBtn3 = Kit::Button(this, QStringLiteral("BitBtn3"), QStringLiteral("چاپ"));
    Button1 = Kit::Button(this, QStringLiteral("Button1"), QStringLiteral("خروجي جدول در EXcel"));
    layout->addLayout(Kit::ButtonRow({BitBtn1, BitBtn2, BitBtn3}, {Button1}));
    DBGrid1 = Kit::ListGrid(this, QStringLiteral("DBGrid1"));
    layout->addWidget(DBGrid1, 1);

    // Declared before the data set is first opened, together with the titles and the calculated
    // column, so they are in place when its rows arrive.
    units.setMoneyFields({QStringLiteral("Ejareh"), QStringLiteral("sharg")});
    const QList<QPair<QString, QString>> titles = {{QStringLiteral("radif"), QStringLiteral("ردیف")},
                                                   {QStringLiteral("tabagheh"), QStringLiteral("طبقه")},
                                                   {QStringLiteral("vahed"), QStringLiteral("واحد")},
                                                   {QStringLiteral("tafsilMalek"), QStringLiteral("تفصیل مالک")},
                                                   {QStringLiteral("sharhMalek"), QStringLiteral("مالک")},
                                                   {QStringLiteral("tafsilMostajer"), QStringLiteral("تفصیل مستاجر")},
                                                   {QStringLiteral("sharhMostajer"), QStringLiteral("شرح مستاجر")},
                                                   {QStringLiteral("Datestart"), QStringLiteral("تاریخ شروع")},
                                                   {QStringLiteral("DateEnd"), QStringLiteral("تاریخ پایان")},
                                                   {QStringLiteral("Ejareh"), QStringLiteral("مبلغ اجاره بها")},
                                                   {QStringLiteral("sharg"), QStringLiteral("شارژ")}};
    for (const auto &t : titles)
        units.setTitle(t.first, t.second);
    // The record's position, at least 1.
    units.setCalculatedFields({QStringLiteral("radif")}, [](DataSet &ds) {
        // The column is filled from the row index, so the first row gets 1 and the third gets 3.
        // The numbers follow the current order and are not a stored key.
        for (int row = 0; row < ds.rowCount(); ++row)
            ds.setValue(row, QStringLiteral("radif"), row + 1);
    });
    // Runs after each opening because the columns are known only then. The hidden state is set for
    // each column, both ways, so a setting left from an earlier opening cannot stick to the wrong
    // one.
    connect(&units, &DataSet::opened, this, [this] {
        const QStringList fields = units.fieldNames();
        for (int c = 0; c < fields.size(); ++c)
            DBGrid1->setColumnHidden(c, fields.at(c).compare(QLatin1String("r_year"), Qt::CaseInsensitive) == 0);
        // Moves the row number to the front on screen alone; the logical column numbers stay in
        // step with fieldNames(). Index 0 needs no move and -1 means the column is absent.
        // moveSection expects visual positions, hence visualIndex, and once the column is in front
        // the move does nothing.
        const int radif = fields.indexOf(QStringLiteral("radif"));
        if (radif > 0)
            DBGrid1->horizontalHeader()->moveSection(DBGrid1->horizontalHeader()->visualIndex(radif), 0);
    });
    setList(DBGrid1, &units);

    // Owner and tenant are both chosen from the same group of detail accounts, so one source
    // serves both fields.
    const DetailLookup::Source persons = DetailLookup::Source::detailsOfSetting(QStringLiteral("hagighi"));
    owner = new DetailCodeField(Edit3, Label11, persons);
    tenant = new DetailCodeField(Edit4, Label10, persons);
    for (DetailCodeField *f : {owner, tenant}) {
        f->setParent(this);
        // The picker is a list to look at: nothing is written back.
        f->setPickerTag(QStringLiteral("main"));
    }
    // Leaving the unit text completes the key. A changed floor alone starts no look-up, because
    // the floor without a unit does not identify a row.
    connect(Edit2, &QLineEdit::editingFinished, this, [this] { runAction([this] { namayesh(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, &TFormDunkaro::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormDunkaro::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormDunkaro::BitBtn3Click);
    connect(Button1, &QPushButton::clicked, this, &TFormDunkaro::Button1Click);
    // The list keys also work from Edit1, where the focus rests after activation and after a save,
    // so the user can walk the list without leaving the field. A move in the list comes back
    // through showRow.
    Kit::DeclareKeys(this,
                     {.enterOrder = {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, BitBtn1},
                      .escapeCloses = {Edit1, Edit2, Edit5, Edit6, Edit7, Edit8, DBGrid1},
                      .list = DBGrid1,
                      .listKeys = {Edit1},
                      .listMoved = [this] { showRow(Kit::ListRow(DBGrid1)); }});
    resize(900, 560);
}

// The name labels are emptied before loading, so they do not carry names over from the last visit.
// The focus goes to the floor field even if the opening fails.
void TFormDunkaro::activated()
{
    Label10->clear();
    Label11->clear();
    runAction([this] { ComplexUnits::open(units, BillingWindows::db(), GetFiscalYear()); });
    Edit1->setFocus();
}

// The range test covers an empty list and a position that is no longer valid. Just the two key
// fields are written here; namayesh fills the others from them.
void TFormDunkaro::showRow(int row)
{
    if (row < 0 || row >= units.rowCount())
        return;
    Edit1->setText(fieldText(units.value(row, QStringLiteral("tabagheh"))));
    Edit2->setText(fieldText(units.value(row, QStringLiteral("vahed"))));
    namayesh();
}

// With half a key it returns and leaves the fields as they are. With a full key it shows the first
// matching row, or empties the other six fields so that a new unit can be entered.
void TFormDunkaro::namayesh()
{
    if (Edit1->text().trimmed().isEmpty() || Edit2->text().trimmed().isEmpty())
        return;
    // The floor is compared as a number written out again, so a typed floor read as 3 matches a
    // row whose floor reads 3 despite blanks or other spelling. Text that is not a non-negative
    // whole number matches no row.
    const auto floor = Figures::tryWhole(Edit1->text(), QString(), Figures::Sign::NonNegative, nullptr);
    int found = -1;
    for (int row = 0; row < units.rowCount(); ++row)
        if (floor && fieldText(units.value(row, QStringLiteral("tabagheh"))) == QString::number(*floor) &&
            units.value(row, QStringLiteral("vahed")).toString() == Edit2->text().trimmed()) {
            found = row;
            break;
        }
    if (found < 0) {
        for (QLineEdit *e : {Edit3, Edit4, Edit5, Edit6, Edit7, Edit8})
            e->clear();
    } else {
        // Brings the list to the row when the key was typed, so the current row and the fields
        // agree. BitBtn2Click deletes the current row, not the typed unit.
        Kit::MoveListTo(DBGrid1, found);
        Edit3->setText(fieldText(units.value(found, QStringLiteral("tafsilMalek"))));
        Edit4->setText(fieldText(units.value(found, QStringLiteral("tafsilMostajer"))));
        Edit5->setText(fieldText(units.value(found, QStringLiteral("Datestart"))));
        Edit6->setText(fieldText(units.value(found, QStringLiteral("DateEnd"))));
        Edit7->setText(amountText(units.value(found, QStringLiteral("Ejareh"))));
        Edit8->setText(amountText(units.value(found, QStringLiteral("sharg"))));
    }
    // The names shown are those of the codes now, never a stored copy.
    owner->lookUp();
    tenant->lookUp();
}

// Saves in two steps. The first call does not allow overwriting; when it comes back as Declined
// the user is asked, and a yes repeats the save with overwriting allowed and the row this window
// had read. A failed save returns early and keeps the typed values.
void TFormDunkaro::BitBtn1Click()
{
    const ComplexUnits::Input in{Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text(),
                                 Edit5->text(), Edit6->text(), Edit7->text(), Edit8->text()};
    // The unit's row as this window read it, when it lists the unit typed.
    std::optional<QSqlRecord> shown;
    const auto floor = Figures::tryWhole(Edit1->text(), QString(), Figures::Sign::NonNegative, nullptr);
    // Searches by the typed key and not by the current row, since the user may have changed the
    // key after picking a row. An unreadable floor skips the loop and leaves shown empty.
    for (int row = 0; floor && row < units.rowCount(); ++row)
        if (fieldText(units.value(row, QStringLiteral("tabagheh"))) == QString::number(*floor) &&
            units.value(row, QStringLiteral("vahed")).toString() == Edit2->text().trimmed()) {
            // A copy of the row, taken before saving, so it still describes what the user saw. The
            // pointer passed below stays valid because this local outlives the call.
            shown = units.record(row);
            break;
        }
    if (!saveRecord(BitBtn1, {}, [&] {
            if (ComplexUnits::save(BillingWindows::db(), GetFiscalYear(), in, false) == ComplexUnits::Saved::Declined &&
                AskYesNo(BillingText::AskEdit))
                ComplexUnits::save(BillingWindows::db(), GetFiscalYear(), in, true, shown ? &*shown : nullptr);
        }))
        return;
    // Clears all fields for the next unit. The two name labels are emptied directly, as no look-up
    // is run here.
    for (QLineEdit *e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8})
        e->clear();
    Label10->clear();
    Label11->clear();
    // Runs as an action of its own, apart from the save, so trouble in rereading the list does not
    // undo or repeat what was saved.
    runAction([this] { units.refresh(); });
    Edit1->setFocus();
}

// Deletes the unit of the current list row, whatever the fields say. Without a current row nothing
// happens and no question is asked.
void TFormDunkaro::BitBtn2Click()
{
    const int row = currentRow();
    if (row < 0)
        return;
    // Floor and unit are copied out before the question is put, so the unit removed is the one
    // that was current when the button was pressed.
    const int floor = units.value(row, QStringLiteral("tabagheh")).toInt();
    const QString unit = units.value(row, QStringLiteral("vahed")).toString();
    // The list is reread only after a removal that went through; a refusal leaves it untouched.
    if (removeRecord(BitBtn2, AskDelete,
                     [&] { ComplexUnits::remove(BillingWindows::db(), GetFiscalYear(), floor, unit); }))
        runAction([this] { units.refresh(); });
}

void TFormDunkaro::BitBtn3Click()
{
    if (!allowed(BitBtn3))
        return;
    // The report is given this window's own data set, so it prints the rows as last loaded, and
    // company, year and date travel as parameters. It opens as a preview.
    RunReport(QStringLiteral("dunkaro.rav"),
              {{QStringLiteral("CompanyName"), Session().companyName},
               {QStringLiteral("FiscalYear"), GetFiscalYear()},
               {QStringLiteral("Today"), GetToday()}},
              {{QStringLiteral("dunkaro"), &units}}, ReportOutput::preview(), this);
}

// The grid was registered through setList in the constructor, so the export needs just the button
// and the heading here.
void TFormDunkaro::Button1Click() { exportList(Button1, {}, {}, {}, BillingWindows::dateHeading()); }
