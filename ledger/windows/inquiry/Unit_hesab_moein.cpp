/*
 * Shows one general account in a single-row head and its subsidiary accounts in a grid below. The
 * caller fills the hidden fields, sets Label4 to "1" and shows the window; the show event then
 * runs load, which turns the flag to "2" so that a further show doesn't query again. From a row,
 * the number of detail levels decides whether the voucher lines or the first detail level opens
 * next. Whether quantities are shown is settled at load and handed on to both of those windows.
 */
#include "Unit_hesab_moein.h"

#include "inquiry/AccountInquiry.h"
#include "AccountInquiryForms.h"
#include "windows/FormRegistry.h"
#include "inquiry/InquiryTexts.h"
#include "Session.h"
#include "Unit_bank_hesabdari.h"
#include "Unit_hesab_tafsily_for_moein.h"
#include "Unit_mas_doc_for_moein_tafsily.h"
#include "accounts/GeneralAccounts.h"
#include "db/Database.h"
#include "windows/kit/Controls.h"
#include "ui/MessageService.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace InquiryTexts;

namespace {

QTableWidget *HeadGrid(const QString &name, const QStringList &titles, QWidget *parent)
{
    auto *t = new QTableWidget(1, int(titles.size()), parent);
    t->setObjectName(name);
    t->setHorizontalHeaderLabels(titles);
    t->verticalHeader()->hide();
    t->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setFocusPolicy(Qt::NoFocus);
    // Header, one row and a few pixels for the frame: the table holds just one record and
    // shouldn't take height from the list.
    t->setFixedHeight(t->horizontalHeader()->sizeHint().height() + t->verticalHeader()->defaultSectionSize() + 6);
    return t;
}

void SetCell(QTableWidget *t, int column, const QString &text, bool amount = false)
{
    auto *item = new QTableWidgetItem(text);
    if (amount)
        item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The table takes ownership of the item and deletes the one it replaces, so the head can be
    // filled again for each account.
    t->setItem(0, column, item);
}

} // namespace

TForm_hesab_moein::TForm_hesab_moein(QWidget *parent)
    : LedgerWindow(QStringLiteral("Form_hesab_moein"), CaptionMoein, parent)
{
    auto *layout = new QVBoxLayout(this);
    mahiat = Kit::Hidden<QLabel>(this, QStringLiteral("mahiat"));
    Edit1 = Kit::Hidden<QLineEdit>(this, QStringLiteral("Edit1"));
    Edit2 = Kit::Hidden<QLineEdit>(this, QStringLiteral("Edit2"));
    Label4 = Kit::Hidden<QLabel>(this, QStringLiteral("Label4"));
    DBGrid2 = HeadGrid(QStringLiteral("DBGrid2"),
                       {ColCode, ColAccountName, ColDebit, ColCredit, ColDebitBalance, ColCreditBalance}, this);
    layout->addWidget(DBGrid2);
    std::tie(DBGrid1, Button1) = addDrillList(
        layout, OpSendToExcel, [this] { openDetail(); }, [this] { Button1Click(); });
    resize(1000, 600);
}

// Takes the code and name from Edit1 and Edit2, so those must be set before the call. The amounts
// are rounded to whole rials by Grouped.
void TForm_hesab_moein::setHead(qint64 bed, qint64 bes, qint64 manBed, qint64 manBes)
{
    SetCell(DBGrid2, 0, Edit1->text());
    SetCell(DBGrid2, 1, Edit2->text());
    SetCell(DBGrid2, 2, LedgerUi::Grouped(bed), true);
    SetCell(DBGrid2, 3, LedgerUi::Grouped(bes), true);
    SetCell(DBGrid2, 4, LedgerUi::Grouped(manBed), true);
    SetCell(DBGrid2, 5, LedgerUi::Grouped(manBes), true);
    DBGrid2->resizeColumnsToContents();
    DBGrid2->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
}

void TForm_hesab_moein::showEvent(QShowEvent *event)
{
    LedgerWindow::showEvent(event);
    runAction([this] { load(); });
    DBGrid1->setFocus();
}

void TForm_hesab_moein::load()
{
    // Checked before the flag, so an account without a nature gives the message on every show, and
    // the flag stays as the caller set it.
    if (mahiat->text().trimmed().isEmpty()) {
        ShowMessage(MsgDefineNatures);
        return;
    }
    if (Label4->text() != QLatin1String("1") || !bank() || !bank()->isConnected())
        return;
    // Marked as done before the queries run, so a load that fails isn't tried again until a caller
    // sets "1" once more.
    Label4->setText(QStringLiteral("2"));
    const QSqlDatabase db = bank()->connection();
    const QString code = Edit1->text().trimmed();
    AccountInquiry::setUpSubsidiaryLevel(list, db, GetFiscalYear(), code, mahiat->text().trimmed().toInt());
    moein_for_kol(list, db, GetFiscalYear(), code);
    DBGrid1->bind(&list, QStringLiteral("moein"));
    // The quantity columns follow the first account of the list.
    m_quantities = list.rowCount() > 0 && !list.value(0, QStringLiteral("qty_bed")).toString().trimmed().isEmpty();
    for (const char *f : {"qty_bedehkar", "qty_bestankar", "qty_mand"})
        DBGrid1->setFieldVisible(QString::fromLatin1(f), m_quantities);
    DBGrid1->fitColumns();
    // bind keeps a row that is already current, so this puts the grid at the top after a reload
    // too.
    DBGrid1->moveTo(0);
}

// Both ways on are modal, so the focus returns to the grid only after the opened window has
// closed.
void TForm_hesab_moein::openDetail()
{
    const int row = DBGrid1->current();
    if (row < 0 || !bank())
        return;
    const QString code = list.value(row, QStringLiteral("code")).toString().trimmed();
    const int levels = AccountInquiry::detailLevels(bank()->connection(), GetFiscalYear(), code);
    // The optional columns are set on the lines window before either branch, using the registry
    // name that ShowAccountLines also uses. They depend on this row: the due column on sarresid
    // not being empty, the next on engheza.
    if (auto *lines =
            FormRegistry::get<TForm_mas_doc_for_moein_tafsily>(QStringLiteral("Form_mas_doc_for_moein_tafsily"))) {
        lines->setOptionalColumns(!list.value(row, QStringLiteral("sarresid")).toString().trimmed().isEmpty(),
                                  Db::toBool(list.value(row, QStringLiteral("engheza"))), m_quantities);
    }
    // An account without detail levels has nothing to choose from, so its lines open at once with
    // three empty detail codes.
    if (levels == 0) {
        ShowAccountLines(code, {}, {}, {}, true);
    } else if (auto *level1 =
                   FormRegistry::get<TForm_hesab_tafsily_for_moein>(QStringLiteral("Form_hesab_tafsily_for_moein"))) {
        level1->Edit1->setText(code);
        level1->Edit2->setText(list.value(row, QStringLiteral("moein")).toString().trimmed());
        level1->mahiat->setText(mahiat->text());
        // The number of levels travels as text in the hidden label lx, as the other parameters do.
        // All of them are set before execModal, because showing the window is what makes it act on
        // them.
        level1->lx->setText(QString::number(levels));
        level1->Label4->setText(QStringLiteral("1"));
        level1->setQuantitiesShown(m_quantities);
        level1->setHead({Db::toInt64(list.value(row, QStringLiteral("bed"))),
                         Db::toInt64(list.value(row, QStringLiteral("bes"))),
                         Db::toInt64(list.value(row, QStringLiteral("man_bed"))),
                         Db::toInt64(list.value(row, QStringLiteral("man_bes"))),
                         list.value(row, QStringLiteral("qty_bedehkar")).toDouble(),
                         list.value(row, QStringLiteral("qty_bestankar")).toDouble()});
        level1->execModal();
    }
    DBGrid1->setFocus();
}

void TForm_hesab_moein::Button1Click() { exportGrid(DBGrid1, DateHeading + GetToday()); }

void TForm_hesab_moein::closeEvent(QCloseEvent *event)
{
    LedgerWindow::closeEvent(event);
    // The rows are dropped once the window closes, so the next opening needs the flag at "1" to
    // fill the list again.
    list.close();
}
