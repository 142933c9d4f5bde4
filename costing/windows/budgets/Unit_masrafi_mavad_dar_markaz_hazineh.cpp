/*
 * Shows material consumption per cost centre, either for one month position, where rows can be
 * edited, or summed over a range, where they cannot. setUp stores the position and count, and
 * reload then opens the budget materials and the consumption in the data sets of bank_sanati,
 * refills the two name lists and fills the grid. An edited cell is posted to the database and
 * followed by another reload. Grid rows and data set rows are matched by index, so the two must
 * stay in the same order, with one extra grid row at the end for a new entry.
 */
#include "Unit_masrafi_mavad_dar_markaz_hazineh.h"

#include "BudgetGrid.h"
#include "DataSet.h"
#include "db/Database.h"
#include "Session.h"
#include "Settings.h"
#include "Unit_bank_hesabdari.h"
#include "budgets/BudgetTexts.h"
#include "budgets/MaterialBudget.h"
#include "budgets/MaterialConsumption.h"
#include "CostCentres.h"
#include "ui/MessageService.h"
#include "windows/kit/Controls.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace BudgetText;

namespace {
// These are positions in Columns below, so both must change together: ColQuantity is 4 because
// meghdar is the fifth entry. The two code columns are not editable, as cellEdited fills them from
// the chosen names.
enum { ColCode, ColName, ColCentre, ColCentreName, ColQuantity };
const QList<BudgetGrid::Column> Columns = {{QStringLiteral("code"), ConsumedCode, false, false, FigureKind::Number},
                                           {QStringLiteral("sharh_madeh"), ConsumedName, true},
                                           {QStringLiteral("markaz_hazineh"), CentreCode},
                                           {QStringLiteral("sharh_markaz"), CentreName, true},
                                           {QStringLiteral("meghdar"), Consumed, true, false, FigureKind::Quantity}};

// The first match wins, so of two entries with the same name the earlier one gives the code. An
// unknown name gives an empty string, which cellEdited treats as a row not yet complete.
QString codeOf(const QList<QPair<QString, QString>> &list, const QString &name)
{
    for (const auto &p : list)
        if (p.second == name)
            return p.first;
    return {};
}
} // namespace

TForm_masrafi_mavad_dar_markaz_hazineh::TForm_masrafi_mavad_dar_markaz_hazineh(QWidget *parent)
    : KitWindow(QStringLiteral("Form_masrafi_mavad_dar_markaz_hazineh"), ConsumptionCaption, parent)
{
    auto *layout = new QVBoxLayout(this);
    Label1 = Kit::Label(this, QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    layout->addWidget(Label1);
    code_form = Kit::Hidden<QLabel>(this, QStringLiteral("code_form"));
    DBGrid1 = BudgetGrid::Make(this, QStringLiteral("DBGrid1"), Columns);
    m_materials = new BudgetGrid::NameListDelegate(this);
    m_centres = new BudgetGrid::NameListDelegate(this);
    DBGrid1->setItemDelegateForColumn(ColName, m_materials);
    DBGrid1->setItemDelegateForColumn(ColCentreName, m_centres);
    layout->addWidget(DBGrid1, 1);
    BitBtn1 = Kit::Button(this, QStringLiteral("BitBtn1"), Export);
    layout->addLayout(Kit::ButtonRow({BitBtn1}));
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        if (allowed(BitBtn1))
            exportGrid(DBGrid1, DateText + Session().todayDate);
    });
    connect(DBGrid1, &QTableWidget::cellChanged, this, &TForm_masrafi_mavad_dar_markaz_hazineh::cellEdited);
    // Ctrl+Delete removes the current row and is reported as handled. Delete without Ctrl is left
    // to the grid, and so are all keys while a range is shown.
    Kit::OnKey(DBGrid1, [this](QKeyEvent *e) {
        if (rangeMode())
            return false;
        if (e->key() == Qt::Key_Delete && (e->modifiers() & Qt::ControlModifier)) {
            deleteRow();
            return true;
        }
        return false;
    });
    Kit::DeclareKeys(this, {.escapeCloses = {BitBtn1}});
    resize(760, 520);
}

QString TForm_masrafi_mavad_dar_markaz_hazineh::registrationVariant() const { return code_form->text(); }

void TForm_masrafi_mavad_dar_markaz_hazineh::setUp(const QString &title, int position, int count)
{
    // Both values must be set before reload runs, since the count selects the mode and the
    // position and count go into its queries.
    m_position = position;
    m_count = count;
    Label1->setText(title);
    if (count == 0)
        code_form->setText(QStringLiteral("1025"));
    runAction([this] { reload(); });
}

void TForm_masrafi_mavad_dar_markaz_hazineh::openForMonth(const QString &monthName, int position)
{
    setUp(ConsumptionMonthTitle + monthName, position, 0);
    execModal();
}

void TForm_masrafi_mavad_dar_markaz_hazineh::openForRange(const QString &monthName, int position, int count)
{
    setUp(ConsumptionRangeTitle + monthName + For + QString::number(count) + Months, position, count);
    execModal();
}

void TForm_masrafi_mavad_dar_markaz_hazineh::reload()
{
    Tbank_sanati *m = bank_sanati();
    if (!m)
        return;
    const QSqlDatabase db = bank()->connection();
    const QString year = GetFiscalYear();
    // Both modes fill the same two data sets, so the rest of the method does not depend on the
    // mode until the grid is filled. For example, position 3 with count 4 makes rangeMode() true
    // and passes 3 and 4 to the average and range queries, while count 0 opens position 3 alone.
    if (rangeMode()) {
        MaterialBudget::openAverage(m->bodjeh_mavad, db, year, m_position, m_count);
        MaterialConsumption::openRange(m->masrafi_mavad_dar_markaz_hazineh, db, year, m_position, m_count);
    } else {
        MaterialBudget::open(m->bodjeh_mavad, db, year, m_position);
        MaterialConsumption::openMonth(m->masrafi_mavad_dar_markaz_hazineh, db, year, m_position);
    }
    m_materialList.clear();
    for (int r = 0; r < m->bodjeh_mavad.rowCount(); ++r)
        m_materialList.append({m->bodjeh_mavad.value(r, QStringLiteral("code")).toString(),
                               m->bodjeh_mavad.value(r, QStringLiteral("name")).toString()});
    m_centreList.clear();
    // Centres are the year's accounts in the group named by the markaze_hazineh setting. The code
    // kept is the result of centreCode, not the account code itself, and it is this converted code
    // that cellEdited writes to the grid and posts.
    QSqlQuery q = Db::exec(
        db, QStringLiteral("SELECT code, name FROM accountent WHERE r_year = ? AND tafgroup = ? ORDER BY code"),
        {year, Settings::current().text(QStringLiteral("markaze_hazineh"))});
    while (q.next())
        m_centreList.append({CostCentres::centreCode(Db::toInt64(q.value(0))), q.value(1).toString()});
    // The delegates offer names alone; the pair lists turn a chosen name back into its code. Both
    // are emptied first so that a reload does not repeat entries.
    m_materials->names.clear();
    for (const auto &p : m_materialList)
        m_materials->names << p.second;
    m_centres->names.clear();
    for (const auto &p : m_centreList)
        m_centres->names << p.second;

    const DataSet &rows = m->masrafi_mavad_dar_markaz_hazineh;
    BudgetGrid::Fill(DBGrid1, rows, Columns, rangeMode());
    if (!rangeMode()) {
        // the last row takes a new consumption
        const QSignalBlocker block(DBGrid1);
        // With 5 stored rows the blank row gets index 5, equal to the data set's row count, and
        // that is how cellEdited and deleteRow tell it from a stored one. Signals are blocked
        // because cellChanged also fires for items placed by code and would enter cellEdited.
        const int last = DBGrid1->rowCount();
        DBGrid1->insertRow(last);
        for (int c = 0; c < Columns.size(); ++c) {
            auto *item = new QTableWidgetItem;
            if (!Columns.at(c).editable)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            DBGrid1->setItem(last, c, item);
        }
    }
}

void TForm_masrafi_mavad_dar_markaz_hazineh::cellEdited(int row, int column)
{
    if (rangeMode())
        return;
    // The code is written beside the name first, because the key below is read from the code
    // columns.
    if (column == ColName)
        BudgetGrid::SetText(DBGrid1, row, ColCode, codeOf(m_materialList, BudgetGrid::Text(DBGrid1, row, ColName)));
    if (column == ColCentreName)
        BudgetGrid::SetText(DBGrid1, row, ColCentre,
                            codeOf(m_centreList, BudgetGrid::Text(DBGrid1, row, ColCentreName)));
    const MaterialConsumption::Key now{BudgetGrid::Text(DBGrid1, row, ColCode),
                                       BudgetGrid::Text(DBGrid1, row, ColCentre)};
    if (now.material.isEmpty() || now.centre.isEmpty())
        return; // a new row is posted once it names both
    Tbank_sanati *m = bank_sanati();
    const DataSet &rows = m->masrafi_mavad_dar_markaz_hazineh;
    // The old key comes from the data set, which still holds the values from before the edit.
    // Changing material 12 to 15 in centre 3 gives old {12, 3} and now {15, 3}. For the blank last
    // row the old key stays empty.
    MaterialConsumption::Key old;
    if (row < rows.rowCount())
        old = {rows.value(row, QStringLiteral("code")).toString(),
               rows.value(row, QStringLiteral("markaz_hazineh")).toString()};
    runAction([&] {
        MaterialConsumption::post(bank()->connection(), GetFiscalYear(), m_position, old, now,
                                  BudgetGrid::Text(DBGrid1, row, ColQuantity));
    });
    // The reload rebuilds the grid's rows, so it is queued until the cell change that led here has
    // finished. Using this as the context drops the call if the window is destroyed first.
    QMetaObject::invokeMethod(
        this, [this] { runAction([this] { reload(); }); }, Qt::QueuedConnection);
}

void TForm_masrafi_mavad_dar_markaz_hazineh::deleteRow()
{
    Tbank_sanati *m = bank_sanati();
    const int row = DBGrid1->currentRow();
    // The upper bound leaves out the blank last row, which has no stored record to delete.
    if (!m || rangeMode() || row < 0 || row >= m->masrafi_mavad_dar_markaz_hazineh.rowCount())
        return;
    const DataSet &rows = m->masrafi_mavad_dar_markaz_hazineh;
    const MaterialConsumption::Key key{rows.value(row, QStringLiteral("code")).toString(),
                                       rows.value(row, QStringLiteral("markaz_hazineh")).toString()};
    if (!AskYesNo(AskDelete + QStringLiteral("\n") + rows.value(row, QStringLiteral("sharh_madeh")).toString()))
        return;
    runAction([&] {
        MaterialConsumption::remove(bank()->connection(), GetFiscalYear(), key);
        reload();
    });
}
