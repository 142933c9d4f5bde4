#include "InventoryWindows.h"

#include "Unit_bank_hesabdari.h"
#include "windows/Unit_main_hesabdari.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace InventoryWindows {

QSqlDatabase db() { return bank() ? bank()->connection() : QSqlDatabase(); }

void onFiscalYearChanged(QWidget *window, const std::function<void()> &reload)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *main = qobject_cast<TForm_main *>(w))
            QObject::connect(main, &TForm_main::fiscalYearChanged, window, [reload](const QString &) { reload(); });
}

QList<Kit::Field> accountRows(int firstEdit)
{
    QList<Kit::Field> rows;
    for (int i = 0; i < 5; ++i)
        rows.append(
            {MasterValues::accountCaption(i), QStringLiteral("Edit%1").arg(firstEdit + i), FieldKind::Number, 9});
    return rows;
}

MasterValues::AccountTexts accountTexts(const QList<QLineEdit *> &fields)
{
    MasterValues::AccountTexts texts;
    for (int i = 0; i < 5 && i < fields.size(); ++i)
        texts[static_cast<size_t>(i)] = fields.at(i)->text();
    return texts;
}

void showAccounts(const QList<QLineEdit *> &fields, const QVariantList &values)
{
    for (int i = 0; i < fields.size(); ++i)
        fields.at(i)->setText(i < values.size() ? fieldText(values.at(i)) : QString());
}

QString fieldText(const QVariant &value) { return value.isValid() && !value.isNull() ? value.toString() : QString(); }

void showForWarehouse(QWidget *window, QLabel *warehouseLabel, QLabel *heading, int warehouse, const QString &caption)
{
    warehouseLabel->setText(QString::number(warehouse));
    window->setWindowTitle(caption);
    heading->setText(caption);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace InventoryWindows
