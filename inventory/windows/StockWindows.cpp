/*
 * Gives the stock report windows their opening sequence and common building blocks. open records
 * the warehouse and marks the window fresh; the first activation after that takes the mark and
 * runs prepare, so what depends on the warehouse is rebuilt once per opening and not at each
 * return to the window. typeChecks reads m_warehouse, so it belongs in prepare or later; ticked
 * turns its boxes back into type codes.
 */
#include "StockWindows.h"

#include "InventoryWindows.h"
#include "Session.h"
#include "db/Database.h"
#include "ui/MessageService.h"
#include "windows/helpers/GridHelpers.h"
#include "windows/kit/Controls.h"
#include "windows/kit/PopupPanel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

StockWindow::StockWindow(const QString &instanceName, const QString &caption, QWidget *parent)
    : KitWindow(instanceName, caption, parent)
{
    Label1 = Kit::Label(this, QStringLiteral("Label1"), caption);
    Label1->setAlignment(Qt::AlignCenter);
    QFont f = Label1->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    Label1->setFont(f);
}

void StockWindow::open(int warehouse, const QString &caption)
{
    // Both members must be set before show, since showing can bring the activation that reads
    // them.
    m_warehouse = warehouse;
    m_fresh = true;
    Label1->setText(caption);
    setWindowTitle(caption);
    show();
    raise();
    activateWindow();
    // A mark still standing means show brought no activation. If one did come, takeFresh has
    // lowered the mark and prepare is not run twice.
    if (m_fresh && isVisible())
        activated(); // offscreen and tests: no activation event may come
}

QSqlDatabase StockWindow::db() { return InventoryWindows::db(); }

bool StockWindow::takeFresh()
{
    const bool fresh = m_fresh;
    m_fresh = false;
    return fresh;
}

void StockWindow::activated()
{
    // The mark is lowered before prepare runs, so a prepare that fails is not repeated when the
    // window is next activated.
    if (takeFresh())
        runAction([this] { prepare(); });
}

QString StockWindow::registrationVariant() const { return QString::number(m_warehouse); }

QTableView *StockWindow::rowsGrid(const QString &name, ReportRows *rows)
{
    QTableView *grid = Kit::ListGrid(this, name);
    grid->setModel(rows);
    return grid;
}

void StockWindow::exportRows(QTableView *grid, QAbstractButton *button)
{
    if (!allowed(button))
        return;
    exportGrid(grid, QStringLiteral(" تاريخ :") + GetToday());
}

QList<QCheckBox *> StockWindow::typeChecks(QGroupBox *box, const QString &prefix, const QString &condition, int perRow)
{
    for (QWidget *w : box->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        delete w;
    // Qt does not install a new layout on a widget that still has one, so the old one goes first.
    // The boxes of an earlier call are deleted too, and pointers to them must be replaced by the
    // returned list.
    delete box->layout();
    auto *grid = new QGridLayout(box);
    QList<QCheckBox *> checks;
    // `condition` is one of the windows' fixed fragments over coefficient.
    QSqlQuery q = Db::exec(db(),
                           QStringLiteral("SELECT code, name FROM inout_setting WHERE anbar = ?") + condition +
                               QStringLiteral(" ORDER BY code"),
                           {m_warehouse});
    int n = 0;
    while (q.next()) {
        const QString code = q.value(0).toString();
        auto *c = Kit::Check(box, prefix + code, q.value(1).toString());
        c->setProperty("typeCode", q.value(0).toInt());
        c->setMinimumWidth(120);
        // With perRow = 4, the sixth box (n = 5) lands in row 1, column 1.
        grid->addWidget(c, n / perRow, n % perRow);
        c->show(); // made after the box was shown
        checks << c;
        ++n;
    }
    // The empty column after the last box takes the spare width, which keeps the boxes together.
    grid->setColumnStretch(perRow, 1);
    return checks;
}

QList<int> StockWindow::ticked(const QList<QCheckBox *> &checks)
{
    QList<int> out;
    for (QCheckBox *c : checks)
        if (c->isChecked())
            out << c->property("typeCode").toInt();
    return out;
}

std::pair<QGroupBox *, QGroupBox *> StockWindow::addTypeGroups(QVBoxLayout *layout)
{
    auto *receipts = Kit::Named(new QGroupBox(QStringLiteral("شامل حالتهاي وارده انتخابي زير باشد"), this),
                                QStringLiteral("GroupBox1"));
    auto *issues = Kit::Named(new QGroupBox(QStringLiteral("شامل حالتهاي صادره انتخابي زير باشد"), this),
                              QStringLiteral("GroupBox2"));
    layout->addWidget(receipts);
    layout->addWidget(issues);
    return {receipts, issues};
}
