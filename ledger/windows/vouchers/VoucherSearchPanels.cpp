/*
 * Runs the voucher commands of the main window, two of them through a pop-up panel that is made
 * once for an owner and refilled on later runs. The grid's model carries the data from filling to
 * choosing: cells keep raw values and keys under item roles, and the handler of a chosen row reads
 * them back from there. Database work goes through runAction, and a query comes before the old
 * rows are removed, so a failed query leaves the earlier list in place.
 */
#include "windows/vouchers/VoucherSearchPanels.h"

#include "Session.h"
#include "Unit_bank_hesabdari.h"
#include "ui/InputRules.h"
#include "ui/MessageService.h"
#include "vouchers/DeletedVoucherCopy.h"
#include "vouchers/VoucherSearch.h"
#include "windows/control/Unit_residegi_asnad.h"
#include "windows/kit/Controls.h"
#include "windows/kit/PopupPanel.h"
#include "windows/menu/MenuCommands.h"
#include "windows/vouchers/Unit_new_sanad.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>

using namespace Vouchers;

namespace {

QSqlDatabase sharedDb() { return bank()->connection(); }

// A panel of the main window with a title row ("X" hides it) and a grid.
Kit::PopupPanel *panel(QWidget *owner, const QString &name, const QString &title, const QString &gridName,
                       const QStringList &columns)
{
    // The object name is the key: on a later call the same panel comes back with its grid, model
    // and connections, and the title and columns passed are not used.
    if (auto *existing = owner->findChild<Kit::PopupPanel *>(name))
        return existing;
    auto *p = new Kit::PopupPanel(owner, name);
    auto *head = new QHBoxLayout;
    auto *caption = Kit::Label(p, name + QStringLiteral("Title"), title);
    caption->setStyleSheet(QStringLiteral("font-weight: bold; color: navy"));
    head->addWidget(caption, 1);
    head->addWidget(p->makeCloseButton());
    p->box()->addLayout(head);
    QTableView *grid = p->addGrid(gridName);
    auto *model = new QStandardItemModel(0, columns.size(), p);
    model->setHorizontalHeaderLabels(columns);
    grid->setModel(model);
    Kit::OnKey(grid, [p](QKeyEvent *e) {
        if (e->key() != Qt::Key_Escape)
            return false;
        p->hide();
        return true;
    });
    return p;
}

QStandardItemModel *modelOf(Kit::PopupPanel *p) { return qobject_cast<QStandardItemModel *>(p->grid()->model()); }

// The text is for display; the value itself stays under Qt::UserRole with its type, so a handler
// need not parse the text. A null value shows as an empty cell.
QStandardItem *cell(const QVariant &v)
{
    auto *item = new QStandardItem(v.isNull() ? QString() : v.toString());
    item->setData(v, Qt::UserRole);
    return item;
}

} // namespace

void FindVoucher(QWidget *owner)
{
    Kit::PopupPanel *p = panel(
        owner, QStringLiteral("Panel13"), QStringLiteral("جستجوي سند"), QStringLiteral("DBGrid1"),
        {QStringLiteral("سند قطعي"), QStringLiteral("سند موقت"), QStringLiteral("تاريخ"), QStringLiteral("وضعيت")});
    // The panel outlives the call, so without this mark each run would connect another handler and
    // one choice would open the voucher several times.
    if (!p->property("wired").toBool()) {
        p->setProperty("wired", true);
        QObject::connect(p, &Kit::PopupPanel::chosen, p, [p](int row) {
            QStandardItemModel *m = modelOf(p);
            // The number comes from the extra role, not from the two visible number columns; the
            // flag under the state column decides between the issued voucher and the review.
            const int number = m->item(row, 0)->data(Qt::UserRole + 1).toInt();
            const QString flag = m->item(row, 3)->data(Qt::UserRole + 1).toString();
            if (flag == FlagIssued)
                ShowVoucher(GetFiscalYear(), number);
            else
                ShowVoucherReview(number, {}, true);
            p->hide();
        });
    }
    p->resize(420, 220);
    // Centred, but never lower than 200: an owner 600 high gives (600 - 220) / 2 = 190, one 900
    // high gives 340 and so 200.
    p->move((owner->width() - p->width()) / 2, std::min(200, (owner->height() - p->height()) / 2));
    QString typed;
    if (!MessageService::instance().askText(SearchText::FindTitle, SearchText::FindPrompt, typed, false))
        return;
    runAction([&] {
        const QVector<FoundVoucher> found = findVouchers(sharedDb(), GetFiscalYear(), InputRules::LatinDigits(typed));
        // Leaves before the model is touched, so a panel still open keeps its last results.
        if (found.isEmpty()) {
            ShowMessage(SearchText::notFound(Isolate(typed)));
            return;
        }
        QStandardItemModel *m = modelOf(p);
        // Removing rows keeps the column headers, which clear() would drop.
        m->removeRows(0, m->rowCount());
        for (const FoundVoucher &f : found) {
            QList<QStandardItem *> row = {cell(f.finalNumber()), cell(f.temporaryNumber()), cell(f.date),
                                          cell(f.stateName())};
            row[0]->setData(f.number, Qt::UserRole + 1);
            row[3]->setData(f.flag, Qt::UserRole + 1);
            m->appendRow(row);
        }
        p->show();
        p->raise();
        p->grid()->setFocus();
        p->grid()->selectRow(0);
    });
}

void ConfirmAllTemporaryVouchers()
{
    if (!AskYesNo(SearchText::AskConfirmAll))
        return;
    runAction([] { confirmAllTemporary(sharedDb(), GetFiscalYear()); });
}

void ShowDeletedVouchers(QWidget *owner)
{
    Kit::PopupPanel *p =
        panel(owner, QStringLiteral("Panel14"), QStringLiteral("لیست اسناد حذف شده"), QStringLiteral("DBGrid2"),
              {QStringLiteral("کاربر"), QStringLiteral("تاریخ و زمان حذف"), QStringLiteral("شماره سند"),
               QStringLiteral("تاریخ سند")});
    if (!p->property("wired").toBool()) {
        p->setProperty("wired", true);
        p->box()->addWidget(
            Kit::Label(p, QStringLiteral("Label14"),
                       QStringLiteral("برای بازگشت سند روی آن دابل کلیک کرده با کلید Enter را بفشارید")));
        QObject::connect(p, &Kit::PopupPanel::chosen, p, [p](int row) {
            QStandardItemModel *m = modelOf(p);
            // Outside the model item() gives null, which the reads below would dereference.
            if (row < 0 || row >= m->rowCount())
                return;
            // The deleted voucher is rebuilt from its row. The time is read from the role because
            // its text is formatted without milliseconds, and the year has no column, so it
            // travels beside the number.
            DeletedRow d;
            d.deletedBy = m->item(row, 0)->text();
            d.deletedAt = m->item(row, 1)->data(Qt::UserRole).toDateTime();
            d.year = m->item(row, 2)->data(Qt::UserRole + 1).toInt();
            d.number = m->item(row, 2)->data(Qt::UserRole).toInt();
            d.date = m->item(row, 3)->text();
            const SessionContext &s = Session();
            const QString folder = DeletedVoucherFolder(s.currentDirectory, s.fiscalYearTitle, s.fiscalYear);
            // The copy is looked for first, so the user is asked to confirm only when its file
            // exists. The panel closes after either answer, and the next run reads the list anew.
            if (!QFileInfo::exists(DeletedVoucherFile(folder, d.number)))
                ShowMessage(SearchText::NoCopy);
            else if (AskYesNo(SearchText::AskRestore))
                runAction([&] { restoreDeletedVoucher(sharedDb(), s.userCode, d, folder); });
            p->hide();
        });
    }
    runAction([&] {
        const QVector<DeletedRow> rows = deletedVouchers(sharedDb(), GetFiscalYear());
        QStandardItemModel *m = modelOf(p);
        m->removeRows(0, m->rowCount());
        for (const DeletedRow &r : rows) {
            QList<QStandardItem *> row = {cell(r.deletedBy), cell(r.deletedAt), cell(r.number), cell(r.date)};
            // Changes only the shown text; the QDateTime under Qt::UserRole stays for the restore.
            row[1]->setText(r.deletedAt.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")));
            row[2]->setData(r.year, Qt::UserRole + 1);
            m->appendRow(row);
        }
        // At most 560 wide, and no wider than the owner: an owner of 500 gives 500.
        p->resize(std::min(owner->width(), 560), 200);
        p->showCentred(150);
        p->grid()->setFocus();
        // An empty list is still shown, with no row to select.
        if (!rows.isEmpty())
            p->grid()->selectRow(0);
    });
}

void RegisterVoucherSearchCommands()
{
    MenuCommands::registerCommand(MenuId::VoucherSearch, [](const MenuCommandContext &c) {
        if (c.owner)
            FindVoucher(c.owner);
    });
    MenuCommands::registerCommand(MenuId::ConfirmAllVouchers,
                                  [](const MenuCommandContext &) { ConfirmAllTemporaryVouchers(); });
    MenuCommands::registerCommand(MenuId::DeletedVoucherRestore, [](const MenuCommandContext &c) {
        if (c.owner)
            ShowDeletedVouchers(c.owner);
    });
}
