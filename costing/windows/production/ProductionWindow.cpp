#include "windows/production/ProductionWindow.h"

#include "Session.h"
#include "Unit_bank_hesabdari.h"
#include "windows/accounts/DetailCodeField.h"

#include <QEvent>

bool ProductionWindow::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate) {
        activated();
        // past the kit window's own handling, which would run activated() again
        return QWidget::event(event); // NOLINT(bugprone-parent-virtual-call)
    }
    return KitWindow::event(event);
}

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
