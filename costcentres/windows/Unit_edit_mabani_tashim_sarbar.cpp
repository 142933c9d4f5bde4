/*
 * Shows the year's cost centres in a grid and saves edits row by row. Data comes from j1 through
 * reopen and showCentres; an edit only marks its row in m_dirtyRow, and postRow writes the whole
 * row once the user leaves it, hides the window or starts a recheck. Basis and type cells carry a
 * code under Qt::UserRole beside the name they show, and only the code is saved. m_loading keeps
 * the filling of the grid from counting as an edit.
 */
#include "Unit_edit_mabani_tashim_sarbar.h"

#include "CostCentres.h"
#include "CostDataModule.h"
#include "CostTexts.h"
#include "FigureKind.h"
#include "Session.h"
#include "Settings.h"
#include "Unit_bank_hesabdari.h"
#include "db/Database.h"
#include "ui/MessageService.h"
#include "windows/kit/Controls.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace CostText;

namespace {

namespace Col {
// The order is that of the header labels in the constructor; cells, delegates and postRow all find
// their column through these values.
enum { Code, Name, Priority, Basis, Type, Note };
}

// A drop-down of the names of a look-up table that stores the code.
class LookupDelegate : public QStyledItemDelegate {
public:
    LookupDelegate(QObject *parent, QString table) : QStyledItemDelegate(parent), m_table(std::move(table)) {}
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *box = new QComboBox(parent);
        // The blank first entry carries no code. Choosing it clears the cell's code, which postRow
        // turns into NULL.
        box->addItem(QString(), QVariant());
        if (bank()) {
            // Read each time an editor opens, so entries added to the table meanwhile are offered.
            // The table name comes from the constructor call in this file, not from input.
            QSqlQuery q =
                Db::exec(bank()->connection(), QStringLiteral("SELECT code, name FROM %1 ORDER BY code").arg(m_table));
            while (q.next())
                box->addItem(q.value(1).toString(), q.value(0));
        }
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *box = static_cast<QComboBox *>(editor);
        const QVariant code = index.data(Qt::UserRole);
        // A code that the table no longer has gives -1 from findData, which qMax turns into the
        // blank entry at 0.
        box->setCurrentIndex(code.isNull() ? 0 : qMax(0, box->findData(code.toInt())));
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        auto *box = static_cast<QComboBox *>(editor);
        // Code and name are stored together: postRow reads the code, the grid shows the name, and
        // setting just one would let them differ.
        model->setData(index, box->currentData(), Qt::UserRole);
        model->setData(index, box->currentText(), Qt::DisplayRole);
    }

private:
    QString m_table;
};

class PriorityDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *edit = new QLineEdit(parent);
        // Keeps letters and minus signs out while typing. CostCentres::priority still checks the
        // text when the row is posted.
        edit->setValidator(new QIntValidator(0, 999999, edit));
        return edit;
    }
};

// A code is stored only when one is passed, so plain text cells have no Qt::UserRole value.
QTableWidgetItem *cell(const QString &text, bool editable, const QVariant &code = {})
{
    auto *item = new QTableWidgetItem(text);
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    if (code.isValid())
        item->setData(Qt::UserRole, code);
    return item;
}

} // namespace

TForm_edit_mabani_tashim_sarbar::TForm_edit_mabani_tashim_sarbar(QWidget *parent)
    : KitWindow(QStringLiteral("Form_edit_mabani_tashim_sarbar"), BasesCaption, parent)
{
    auto *layout = new QVBoxLayout(this);
    DBGrid1 = Kit::Named(new QTableWidget(this), QStringLiteral("DBGrid1"));
    DBGrid1->setColumnCount(6);
    DBGrid1->setHorizontalHeaderLabels({CentreCode, CentreName, Priority, Basis, CentreType, NoteTitle});
    // the priority is a number in the workbook
    DBGrid1->model()->setHeaderData(Col::Priority, Qt::Horizontal, int(FigureKind::Number), FigureKindRole);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    // A view does not take ownership of its delegates, so the grid is made their parent and
    // deletes them with itself.
    DBGrid1->setItemDelegateForColumn(Col::Priority, new PriorityDelegate(DBGrid1));
    DBGrid1->setItemDelegateForColumn(Col::Basis, new LookupDelegate(DBGrid1, QStringLiteral("mabnaye_tashim")));
    DBGrid1->setItemDelegateForColumn(Col::Type, new LookupDelegate(DBGrid1, QStringLiteral("type_moein")));
    layout->addWidget(DBGrid1, 1);

    auto *navigator = new QHBoxLayout;
    // The positions matter: the click handler below tells the moves apart by index, 0 first, 1
    // prior, 2 next, 3 last.
    const QList<QPair<QString, QString>> moves = {{QStringLiteral("First"), QStringLiteral("|<")},
                                                  {QStringLiteral("Prior"), QStringLiteral("<")},
                                                  {QStringLiteral("Next"), QStringLiteral(">")},
                                                  {QStringLiteral("Last"), QStringLiteral(">|")}};
    for (int i = 0; i < moves.size(); ++i) {
        QToolButton *b = Kit::ToolButton(this, QStringLiteral("DBNavigator1") + moves.at(i).first, moves.at(i).second);
        navigator->addWidget(b);
        connect(b, &QToolButton::clicked, this, [this, i] {
            const int rows = DBGrid1->rowCount();
            if (rows == 0)
                return;
            const int now = qMax(0, DBGrid1->currentRow());
            // Moves stop at the ends: with 5 rows and row 4 current, next gives qMin(4, 5) = 4,
            // and prior from row 0 gives qMax(0, -1) = 0.
            const int target = i == 0 ? 0 : i == 1 ? qMax(0, now - 1) : i == 2 ? qMin(rows - 1, now + 1) : rows - 1;
            // Changing the current cell also fires currentCellChanged, so an edited row is posted
            // when the user leaves it with these buttons. The column is kept, or is 0 when no cell
            // was current.
            DBGrid1->setCurrentCell(target, qMax(0, DBGrid1->currentColumn()));
        });
    }
    navigator->addStretch(1);
    BitBtn1 = Kit::Button(this, QStringLiteral("BitBtn1"), Recheck);
    BitBtn2 = Kit::Button(this, QStringLiteral("BitBtn2"), DeleteCentre);
    Bitbtn3 = Kit::Button(this, QStringLiteral("Bitbtn3"), Export);
    BitBtn4 = Kit::Button(this, QStringLiteral("BitBtn4"), Help);
    for (QPushButton *b : {BitBtn1, BitBtn2, Bitbtn3, BitBtn4})
        navigator->addWidget(b);
    layout->addLayout(navigator);

    Panel1 = Kit::Named(new QFrame(this), QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Box);
    auto *help = new QVBoxLayout(Panel1);
    QToolButton *close = Kit::ToolButton(Panel1, QStringLiteral("Label9"), QStringLiteral("X"));
    help->addWidget(close, 0, Qt::AlignLeft);
    int n = 1;
    for (const QString &line : {Help1, Help2, Help3, Help4, Help5, Help6, Help7, Help8})
        help->addWidget(Kit::Label(Panel1, QStringLiteral("HelpLine%1").arg(n++), line));
    // The help stays hidden until BitBtn4 shows it; the X button hides it again.
    Panel1->hide();
    layout->addWidget(Panel1);
    connect(close, &QToolButton::clicked, Panel1, &QWidget::hide);
    connect(BitBtn4, &QPushButton::clicked, Panel1, &QWidget::show);

    connect(BitBtn1, &QPushButton::clicked, this, &TForm_edit_mabani_tashim_sarbar::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm_edit_mabani_tashim_sarbar::BitBtn2Click);
    connect(Bitbtn3, &QPushButton::clicked, this, &TForm_edit_mabani_tashim_sarbar::Bitbtn3Click);
    // This signal comes for cells set by code as well, hence the m_loading test. One row number is
    // enough, as a row is posted before another is edited.
    connect(DBGrid1, &QTableWidget::cellChanged, this, [this](int row, int) {
        if (!m_loading)
            m_dirtyRow = row;
    });
    // Moving within a row posts nothing. Both values can be -1, when no cell was current and no
    // row is marked; the range check in postRow takes that case.
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this](int row, int, int previousRow, int) {
        if (previousRow != row && previousRow == m_dirtyRow)
            postRow(previousRow);
    });
    resize(860, 520);
}

// Database errors are not caught here, so callers run it inside runAction.
void TForm_edit_mabani_tashim_sarbar::reopen()
{
    if (Tbank_sanati *m = bank_sanati())
        CostDataModule::openCentres(*m, bank()->connection(), GetFiscalYear());
    showCentres();
}

void TForm_edit_mabani_tashim_sarbar::openForYear()
{
    // The rows are loaded before the window appears; when that fails it is not opened at all.
    if (!runAction([this] { reopen(); }))
        return;
    execModal();
}

void TForm_edit_mabani_tashim_sarbar::showCentres()
{
    Tbank_sanati *m = bank_sanati();
    if (!m)
        return;
    // Raised before the first change to the grid and lowered after the last, since resizing,
    // setting items and moving the current cell all send signals.
    m_loading = true;
    // Any unposted edit is forgotten here, because the grid is about to be filled from the
    // dataset; callers that want it kept must post first.
    m_dirtyRow = -1;
    const DataSet &j1 = m->j1;
    DBGrid1->setRowCount(j1.rowCount());
    // A NULL priority shows as an empty cell and not as 0, and goes back as NULL when the row is
    // posted.
    auto text = [](const QVariant &v) { return v.isNull() ? QString() : v.toString(); };
    for (int row = 0; row < j1.rowCount(); ++row) {
        DBGrid1->setItem(row, Col::Code, cell(j1.value(row, QStringLiteral("markaz_hazineh")).toString(), false));
        DBGrid1->setItem(row, Col::Name, cell(j1.value(row, QStringLiteral("sharh_markaz_hazineh")).toString(), false));
        DBGrid1->setItem(row, Col::Priority, cell(text(j1.value(row, QStringLiteral("olaviat"))), true));
        DBGrid1->setItem(row, Col::Basis,
                         cell(j1.value(row, QStringLiteral("makaz_tashim")).toString(), true,
                              j1.value(row, QStringLiteral("type_tashim"))));
        DBGrid1->setItem(row, Col::Type,
                         cell(j1.value(row, QStringLiteral("sharh_type_moein")).toString(), true,
                              j1.value(row, QStringLiteral("type_moein"))));
        DBGrid1->setItem(row, Col::Note,
                         cell(text(j1.value(row, QStringLiteral("moein_jazb_or_tashim_sarbar"))), true));
    }
    // Starts on the first column that can be edited.
    if (j1.rowCount() > 0)
        DBGrid1->setCurrentCell(0, Col::Priority);
    m_loading = false;
}

void TForm_edit_mabani_tashim_sarbar::postRow(int row)
{
    if (row < 0 || row >= DBGrid1->rowCount())
        return;
    // Cleared before the attempt, so leaving the row and then hiding the window does not post the
    // same edit twice. A refused row is marked again by its next change.
    m_dirtyRow = -1;
    auto code = [&](int column) {
        const QVariant v = DBGrid1->item(row, column)->data(Qt::UserRole);
        // The null keeps the type int, so a cell without a code is saved as NULL and not as basis
        // or type 0.
        return v.isValid() && !v.isNull() ? QVariant(v.toInt()) : QVariant(QMetaType::fromType<int>());
    };
    runAction([&] {
        // Building the edit checks the priority, so a text that does not read stops the action
        // before update runs and the row in the database stays as it was.
        const CostCentres::CentreEdit edit{code(Col::Basis),
                                           CostCentres::priority(DBGrid1->item(row, Col::Priority)->text()),
                                           code(Col::Type), DBGrid1->item(row, Col::Note)->text()};
        CostCentres::update(bank()->connection(), GetFiscalYear(), DBGrid1->item(row, Col::Code)->text(), edit);
    });
}

// Closing the window does not move the current cell, so an edit in the last row visited would
// otherwise never be posted.
void TForm_edit_mabani_tashim_sarbar::hideEvent(QHideEvent *event)
{
    if (m_dirtyRow >= 0)
        postRow(m_dirtyRow);
    KitWindow::hideEvent(event);
}

void TForm_edit_mabani_tashim_sarbar::BitBtn1Click()
{
    if (!allowed(BitBtn1))
        return;
    // Has to come before the reload at the end, which refills the grid from the database and would
    // drop the pending edit.
    if (m_dirtyRow >= 0)
        postRow(m_dirtyRow);
    CostCentres::Recheck result;
    if (!runAction([&] {
            // The group of cost-centre accounts comes from the settings; recheck looks only at
            // accounts of that group.
            result = CostCentres::recheck(bank()->connection(), GetFiscalYear(),
                                          Settings::current().text(QStringLiteral("markaze_hazineh")));
        }))
        return;
    // Shown one by one after recheck has returned, so its transaction is not held open while the
    // user reads.
    for (const QString &message : result.messages)
        ShowMessage(message);
    runAction([this] { reopen(); });
}

void TForm_edit_mabani_tashim_sarbar::BitBtn2Click()
{
    const int row = DBGrid1->currentRow();
    // The current row is -1 when the grid is empty or nothing is selected, and there is then
    // nothing to delete.
    if (row < 0 || !allowed(BitBtn2))
        return;
    if (!AskYesNo(DeleteCentreAsk + QStringLiteral("\n") + DBGrid1->item(row, Col::Name)->text()))
        return;
    runAction([&] {
        // The code is read from the grid before reopen rebuilds the rows. If the deletion fails,
        // reopen is skipped and the grid stays as it is. After a success the reload also discards
        // an unposted edit of the deleted centre.
        CostCentres::remove(bank()->connection(), GetFiscalYear(), DBGrid1->item(row, Col::Code)->text());
        reopen();
    });
}

void TForm_edit_mabani_tashim_sarbar::Bitbtn3Click()
{
    // Permission is asked by name with a caption of its own, since the text on the button is a
    // longer one.
    if (!allowed(QStringLiteral("Bitbtn3"), ExportCaption))
        return;
    exportGrid(DBGrid1, DateText + GetToday());
}
