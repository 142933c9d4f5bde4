/*
 * Sends window activation to the derived window's activated() and supplies the session values and
 * widgets those windows share. The connection, fiscal year, user code and today's date are fetched
 * at every call and never kept here. The two builders run from a derived constructor once its
 * edits and layout exist.
 */
#include "windows/production/ProductionWindow.h"

#include "Session.h"
#include "Unit_bank_hesabdari.h"
#include "windows/accounts/DetailCodeField.h"
#include "windows/inquiry/LedgerWindow.h"
#include "windows/kit/Controls.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

bool ProductionWindow::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate) {
        activated();
        // past the kit window's own handling, which would run activated() again
        return QWidget::event(event); // NOLINT(bugprone-parent-virtual-call)
    }
    return KitWindow::event(event);
}

// With no bank object the result is a default, invalid connection instead of a null dereference.
QSqlDatabase ProductionWindow::database() { return bank() ? bank()->connection() : QSqlDatabase(); }

int ProductionWindow::year() { return GetFiscalYear().toInt(); }

qint64 ProductionWindow::userCode() { return GetUserCode().toLongLong(); }

QString ProductionWindow::dateHeading() { return QStringLiteral(" تاريخ :") + GetToday(); }

DetailCodeField *ProductionWindow::codeField(QLineEdit *edit, QLabel *nameLabel, const QString &settingColumn)
{
    auto *field = new DetailCodeField(edit, nameLabel, DetailLookup::Source::detailsOfSetting(settingColumn));
    field->setParent(this);
    return field;
}

// `total` is a reference to the caller's pointer, so the caller's own member points at the figure
// label afterwards. The grid's stretch of 1 gives it the spare height.
LedgerGrid *ProductionWindow::addLinesGrid(QVBoxLayout *layout, QLabel *&total)
{
    auto *grid = new LedgerGrid(QStringLiteral("DBGrid1"), this);
    layout->addWidget(grid, 1);
    auto *totalRow = new QHBoxLayout;
    totalRow->addWidget(Kit::Label(this, QStringLiteral("Label14"), QStringLiteral("جمع کل مواد مصرف شده")));
    total = Kit::Label(this, QStringLiteral("Label15"));
    totalRow->addWidget(total);
    totalRow->addStretch(1);
    layout->addLayout(totalRow);
    return grid;
}
