/*
 * Lets the grid edit cells of the lines data set in place without writing to the data set itself.
 * A typed cell is sent to Invoices::editLine under the line's number and row key, and the changed
 * callback then lets the owner read the lines again. Rows and columns match the source one to one,
 * so an index is used on the data set directly.
 */
#include "InvoiceLinesModel.h"

#include "DataSet.h"
#include "Money.h"
#include "Session.h"
#include "invoices/Invoices.h"
#include "ui/MessageService.h"
#include "windows/BillingWindows.h"

InvoiceLinesModel::InvoiceLinesModel(DataSet *lines, QObject *parent) : QIdentityProxyModel(parent), m_lines(lines)
{
    setSourceModel(lines);
}

// Matches ignoring case but returns the spelling of the rules' list, which setData passes on. A
// column out of range gives an empty name and so counts as not editable.
QString InvoiceLinesModel::editableColumn(int column) const
{
    const QString field = m_lines->fieldNames().value(column);
    for (const QString &c : Invoices::EditableColumns)
        if (c.compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return {};
}

Qt::ItemFlags InvoiceLinesModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QIdentityProxyModel::flags(index);
    if (editable && !editableColumn(index.column()).isEmpty())
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant InvoiceLinesModel::data(const QModelIndex &index, int role) const
{
    // The editor starts from plain figures and from empty text for null, while display keeps the
    // data set's own formatting.
    if (role == Qt::EditRole && !editableColumn(index.column()).isEmpty()) {
        const QVariant v = m_lines->value(index.row(), index.column());
        if (m_lines->isMoneyField(index.column()))
            return v.isNull() ? QString() : Money::fromDb(v).toPlainString();
        return v.isNull() ? QString() : v.toString();
    }
    return QIdentityProxyModel::data(index, role);
}

bool InvoiceLinesModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !editable)
        return false;
    const QString column = editableColumn(index.column());
    if (column.isEmpty())
        return false;
    const int row = index.row();
    // Both keys are read before the edit, while the row still stands for the same line.
    const int number = m_lines->value(row, QStringLiteral("Rno")).toInt();
    const int radif = m_lines->value(row, QStringLiteral("radif")).toInt();
    const bool done = runAction(
        [&] { Invoices::editLine(BillingWindows::db(), GetFiscalYear(), number, radif, column, value.toString()); });
    // Called only after a successful edit; a failed one leaves the grid as it was.
    if (done && changed)
        changed();
    return done;
}
