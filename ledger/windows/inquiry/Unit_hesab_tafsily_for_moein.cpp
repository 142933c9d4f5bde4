/*
 * Lists the detail codes under an account path, one window per level, and drills down from a row
 * to the next level or to the voucher lines. The opener writes the path into the hidden boxes,
 * sets Label4 to "1" and shows the window; showing it runs load, which reads the boxes, fills the
 * list and binds the grid. openNext compares lx with the window's own level to choose where to go,
 * and fills the next window's boxes the same way. Label4 is the shared signal: "1" asks for a
 * load, while "2" (loaded) and "0" (set by a closing window) leave the list as it is.
 */
#include "Unit_hesab_tafsily_for_moein.h"

#include "inquiry/AccountInquiry.h"
#include "AccountInquiryForms.h"
#include "windows/FormRegistry.h"
#include "inquiry/InquiryTexts.h"
#include "Session.h"
#include "Unit_bank_hesabdari.h"
#include "Unit_hesab_moein.h"
#include "Unit_hesab_tafsil2y_for_moein.h"
#include "Unit_hesab_tafsil3y_for_moein.h"
#include "Unit_mas_doc_for_moein_tafsily.h"
#include "db/Database.h"
#include "windows/kit/Controls.h"
#include "ui/MessageService.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace InquiryTexts;

namespace {

QLabel *Value(QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setFrameShape(QFrame::StyledPanel);
    l->setMinimumWidth(150);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Qt mirrors AlignLeft in a right-to-left layout, so the label's own direction is set to keep
    // the figures on the left.
    l->setLayoutDirection(Qt::LeftToRight);
    return l;
}

} // namespace

// Level 1 gets a one-row grid as its head, levels 2 and 3 a panel. The pointers of the head that
// is not built stay null, and the other methods test them to tell the two kinds apart.
DetailLevelWindow::DetailLevelWindow(int level, const QString &instanceName, const QString &caption, QWidget *parent)
    : LedgerWindow(instanceName, caption, parent),
      m_level(level)
{
    auto *layout = new QVBoxLayout(this);
    // Holds the addresses of the member pointers, so the loop fills the members themselves; i = 0
    // creates Edit1 under the object name "Edit1". The order here must match the numbers in the
    // names.
    QLineEdit **boxes[] = {&Edit1, &Edit2, &Edit3, &Edit4, &Edit5, &Edit6};
    for (int i = 0; i < 6; ++i)
        *boxes[i] = Kit::Hidden<QLineEdit>(this, QStringLiteral("Edit%1").arg(i + 1));
    mahiat = Kit::Hidden<QLabel>(this, QStringLiteral("mahiat"));
    lx = Kit::Hidden<QLabel>(this, QStringLiteral("lx"));
    Label4 = Kit::Hidden<QLabel>(this, QStringLiteral("Label4"));

    if (level == 1) {
        // The subsidiary account above, as one row.
        m_headGrid = new QTableWidget(1, 8, this);
        m_headGrid->setObjectName(QStringLiteral("DBGrid2"));
        m_headGrid->setHorizontalHeaderLabels(
            {ColCode, ColAccountName, ColDebit, ColCredit, ColDebitBalance, ColCreditBalance, ColQtyIn, ColQtyOut});
        m_headGrid->verticalHeader()->hide();
        m_headGrid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
        m_headGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_headGrid->setFocusPolicy(Qt::NoFocus);
        // Room for the header and a single row, plus a few pixels for the frame.
        m_headGrid->setFixedHeight(m_headGrid->horizontalHeader()->sizeHint().height() +
                                   m_headGrid->verticalHeader()->defaultSectionSize() + 6);
        layout->addWidget(m_headGrid);
    } else {
        // The path above and the totals of its row.
        m_headPanel = new QWidget(this);
        auto *g = new QGridLayout(m_headPanel);
        g->setContentsMargins(0, 0, 0, 0);
        auto *path = new QLabel(m_headPanel);
        path->setObjectName(QStringLiteral("path"));
        g->addWidget(path, 0, 0, 1, 6);
        g->addWidget(LedgerUi::Caption(HeadTotalDebit, m_headPanel), 1, 0);
        g->addWidget(m_headBed = Value(m_headPanel), 1, 1);
        g->addWidget(LedgerUi::Caption(HeadTotalCredit, m_headPanel), 1, 2);
        g->addWidget(m_headBes = Value(m_headPanel), 1, 3);
        g->addWidget(LedgerUi::Caption(ColBalance, m_headPanel), 1, 4);
        g->addWidget(m_headMand = Value(m_headPanel), 1, 5);
        m_headQty = new QWidget(m_headPanel);
        auto *q = new QGridLayout(m_headQty);
        q->setContentsMargins(0, 0, 0, 0);
        q->addWidget(LedgerUi::Caption(HeadQtyDebit, m_headQty), 0, 0);
        q->addWidget(m_headQtyIn = Value(m_headQty), 0, 1);
        q->addWidget(LedgerUi::Caption(HeadQtyCredit, m_headQty), 0, 2);
        q->addWidget(m_headQtyOut = Value(m_headQty), 0, 3);
        q->addWidget(LedgerUi::Caption(HeadQtyBalance, m_headQty), 0, 4);
        q->addWidget(m_headQtyMand = Value(m_headQty), 0, 5);
        g->addWidget(m_headQty, 2, 0, 1, 6);
        layout->addWidget(m_headPanel);
    }
    // The two callbacks are the ways out of the list: openNext for a chosen row and Button1Click
    // for the export. The returned grid and button are kept because load, the focus handling and
    // the permission check need them.
    std::tie(DBGrid1, Button1) = addDrillList(
        layout, OpSendToExcel, [this] { openNext(); }, [this] { Button1Click(); });
    resize(1000, 600);

    // Only level 1 has the search keys: F1 brings up the search form if there is one, F2 asks for
    // a code and F3 for a name.
    if (level == 1)
        Kit::FunctionKeys(this,
                          {{Qt::Key_F1,
                            [] {
                                if (QWidget *search = FormRegistry::form(QStringLiteral("Form_serch"))) {
                                    search->show();
                                    search->raise();
                                    search->activateWindow(); // its keys (Escape too) go to it at once
                                }
                            }},
                           {Qt::Key_F2, [this] { askAndSearch(false); }},
                           {Qt::Key_F3, [this] { askAndSearch(true); }}});
}

// Reads the path from the edit boxes, so these must be filled before the call; only the sums come
// in through the argument.
void DetailLevelWindow::setHead(const LevelHead &h)
{
    if (m_headGrid) {
        const QStringList cells{Edit1->text(),
                                Edit2->text(),
                                LedgerUi::Grouped(h.bed),
                                LedgerUi::Grouped(h.bes),
                                LedgerUi::Grouped(h.manBed),
                                LedgerUi::Grouped(h.manBes),
                                LedgerUi::Quantity(h.qtyIn),
                                LedgerUi::Quantity(h.qtyOut)};
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            if (c >= 2)
                item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            // The table takes ownership of the item and deletes the one it replaces, so repeated
            // calls do not pile up items.
            m_headGrid->setItem(0, c, item);
        }
        m_headGrid->resizeColumnsToContents();
        m_headGrid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
        return;
    }
    if (auto *path = m_headPanel->findChild<QLabel *>(QStringLiteral("path"))) {
        QString text = Edit1->text() + QStringLiteral("  ") + Edit2->text() + QStringLiteral("  /  ") + Edit3->text() +
            QStringLiteral("  ") + Edit4->text();
        // Level 3 has one more step in its path: subsidiary account, level-1 code and level-2
        // code, each followed by its name.
        if (m_level == 3)
            text += QStringLiteral("  /  ") + Edit5->text() + QStringLiteral("  ") + Edit6->text();
        path->setText(text);
    }
    m_headBed->setText(LedgerUi::Grouped(h.bed));
    m_headBes->setText(LedgerUi::Grouped(h.bes));
    // A signed difference: debit 500 and credit 200 show 300, the reverse shows a negative 300.
    // manBed and manBes are not used by the panel.
    m_headMand->setText(LedgerUi::Grouped(h.bed - h.bes));
    m_headQtyIn->setText(LedgerUi::Quantity(h.qtyIn));
    m_headQtyOut->setText(LedgerUi::Quantity(h.qtyOut));
    m_headQtyMand->setText(LedgerUi::Quantity(h.qtyIn - h.qtyOut));
}

// The choice is remembered as well as applied, because load applies it again after binding the
// grid and openNext hands it to the next level.
void DetailLevelWindow::setQuantitiesShown(bool shown)
{
    m_quantities = shown;
    if (m_headGrid) {
        m_headGrid->setColumnHidden(6, !shown);
        m_headGrid->setColumnHidden(7, !shown);
    }
    if (m_headQty)
        m_headQty->setVisible(shown);
    for (const char *f : {"qtybd", "qty_bes", "qtyman"})
        DBGrid1->setFieldVisible(QString::fromLatin1(f), shown);
}

void DetailLevelWindow::showEvent(QShowEvent *event)
{
    LedgerWindow::showEvent(event);
    // Runs at each showing, but load returns at once unless Label4 holds "1", so coming back to
    // the window keeps its list.
    runAction([this] { load(); });
    DBGrid1->setFocus();
}

void DetailLevelWindow::load()
{
    // The connection is tested before the flag changes, so a showing without a connection leaves
    // the request standing for the next one.
    if (Label4->text() != QLatin1String("1") || !bank() || !bank()->isConnected())
        return;
    Label4->setText(QStringLiteral("2"));
    // An empty nature is passed on as a null value and not as 0, so the query code can tell "not
    // given" from a number.
    const QVariant nature =
        mahiat->text().trimmed().isEmpty() ? QVariant() : QVariant(mahiat->text().trimmed().toInt());
    AccountInquiry::openDetailLevel(list, bank()->connection(), GetFiscalYear(), m_level, Edit1->text().trimmed(),
                                    Edit3->text().trimmed(), Edit5->text().trimmed(), nature);
    DBGrid1->bind(&list, QStringLiteral("name"));
    // Field visibility is set again now that the grid is bound to the newly opened list.
    setQuantitiesShown(m_quantities);
    DBGrid1->fitColumns();
    DBGrid1->moveTo(0);
}

// Trimmed so that padding around a stored code reaches neither the search nor the next window's
// boxes.
QString DetailLevelWindow::levelCode(int row) const
{
    return list.value(row, QStringLiteral("code")).toString().trimmed();
}

// Without a current row nothing opens. The row is read once at the start, and both its code and
// its sums go to the window that follows.
void DetailLevelWindow::openNext()
{
    const int row = DBGrid1->current();
    if (row < 0)
        return;
    const QString code = levelCode(row);
    const int levels = lx->text().trimmed().toInt();
    // The account's levels end here, so the lines are shown. With lx = 2, level 1 opens level 2
    // and level 2 opens the lines; an empty lx counts as 0 and leads straight to the lines.
    if (levels <= m_level) {
        // The current row supplies the code of this window's own level and the boxes supply those
        // above. At level 2 on code 7 under level-1 code 12, t1 is 12, t2 is 7 and t3 stays empty.
        const QString t1 = m_level == 1 ? code : Edit3->text().trimmed();
        const QString t2 = m_level == 2 ? code : m_level == 3 ? Edit5->text().trimmed() : QString();
        const QString t3 = m_level == 3 ? code : QString();
        ShowAccountLines(Edit1->text().trimmed(), t1, t2, t3, true);
        DBGrid1->setFocus();
        return;
    }
    DetailLevelWindow *next = nullptr;
    if (m_level == 1)
        next = FormRegistry::get<Tform_hesab_tafsil2y_for_moein>(QStringLiteral("form_hesab_tafsil2y_for_moein"));
    else
        next = FormRegistry::get<Tform_hesab_tafsil3y_for_moein>(QStringLiteral("form_hesab_tafsil3y_for_moein"));
    if (!next)
        return;
    // The boxes have to be complete before the window is shown, since its load and setHead read
    // the path from them.
    next->Edit1->setText(Edit1->text());
    next->Edit2->setText(Edit2->text());
    next->mahiat->setText(mahiat->text());
    if (m_level == 1) {
        next->Edit3->setText(code);
        next->Edit4->setText(list.value(row, QStringLiteral("name")).toString());
    } else {
        next->Edit3->setText(Edit3->text());
        next->Edit4->setText(Edit4->text());
        next->Edit5->setText(code);
        next->Edit6->setText(list.value(row, QStringLiteral("name")).toString());
    }
    next->lx->setText(lx->text());
    // Requests a load; without it the next window would show the list of its previous path.
    next->Label4->setText(QStringLiteral("1"));
    next->setQuantitiesShown(m_quantities);
    // The two zeros stand for manBed and manBes, which the head of levels 2 and 3 does not show;
    // it works out the balance from bed and bes.
    next->setHead(
        {Db::toInt64(list.value(row, QStringLiteral("bed"))), Db::toInt64(list.value(row, QStringLiteral("bes"))), 0, 0,
         list.value(row, QStringLiteral("qtybd")).toDouble(), list.value(row, QStringLiteral("qty_bes")).toDouble()});
    next->execModal();
    DBGrid1->setFocus();
}

void DetailLevelWindow::Button1Click()
{
    if (!allowed(Button1))
        return;
    exportGrid(DBGrid1, DateHeading + GetToday());
}

// Scans from the top and stops at the first match; without a match, or with blank text, the cursor
// stays where it is.
void DetailLevelWindow::search(bool byName, const QString &text)
{
    const QString wanted = text.trimmed();
    if (wanted.isEmpty())
        return;
    for (int i = 0; i < list.rowCount(); ++i) {
        const QString hay = byName ? list.value(i, QStringLiteral("name")).toString() : levelCode(i);
        // A code matches by its beginning or by its numeric value, so typing 12 finds "00012"
        // although that text begins with zeros. A name matches if it contains the text anywhere,
        // with case respected.
        if (byName ? hay.contains(wanted) : hay.startsWith(wanted) || hay.toInt() == wanted.toInt()) {
            DBGrid1->moveTo(i);
            return;
        }
    }
}

void DetailLevelWindow::askAndSearch(bool byName)
{
    QString text;
    // A cancelled question returns false and leaves the list untouched.
    if (MessageService::instance().askText(byName ? ColAccountName : SearchCode, byName ? ColAccountName : SearchCode,
                                           text, false))
        search(byName, text);
}

void DetailLevelWindow::closeEvent(QCloseEvent *event)
{
    LedgerWindow::closeEvent(event);
    // Level 1 releases its rows on closing. The deeper levels keep theirs until the next load, and
    // set the flag of the subsidiary-account window to "0", provided that window is found.
    if (m_level == 1) {
        list.close();
    } else if (auto *moein =
                   qobject_cast<TForm_hesab_moein *>(FormRegistry::existing(QStringLiteral("Form_hesab_moein")))) {
        moein->Label4->setText(QStringLiteral("0"));
    }
}

// Passing level 1 is what brings in the head grid and the F1 to F3 keys of the base constructor.
TForm_hesab_tafsily_for_moein::TForm_hesab_tafsily_for_moein(QWidget *parent)
    : DetailLevelWindow(1, QStringLiteral("Form_hesab_tafsily_for_moein"), CaptionTafsily, parent)
{}
