/*
 * Runs the save, delete and export commands of a window over its list of records. Each command
 * checks the button's right first; save and delete then share confirmedAction, which asks the
 * question, runs the work through runAction and moves the focus to a field the work rejected. The
 * data set is read from the list's model at each call and not stored, so a model changed later is
 * followed.
 */
#include "MasterDataWindow.h"

#include "DataSet.h"
#include "ui/FieldError.h"
#include "windows/helpers/GridExport.h"
#include "windows/kit/Controls.h"

#include <QAbstractButton>
#include <QAbstractProxyModel>
#include <QTableView>

int MasterDataWindow::currentRow() const { return m_list ? Kit::ListRow(m_list) : -1; }

DataSet *MasterDataWindow::dataSet() const
{
    // One proxy is unwrapped; a proxy over another proxy gives null.
    QAbstractItemModel *model = m_list ? m_list->model() : nullptr;
    if (auto *proxy = qobject_cast<QAbstractProxyModel *>(model))
        model = proxy->sourceModel();
    return qobject_cast<DataSet *>(model);
}

void MasterDataWindow::setList(QTableView *list, DataSet *dataSet)
{
    m_list = list;
    if (dataSet && this->dataSet() != dataSet)
        list->setModel(dataSet);
}

bool MasterDataWindow::saveRecord(QAbstractButton *button, const QString &question, const std::function<void()> &work)
{
    if (!allowed(button))
        return false;
    return confirmedAction(question, work);
}

bool MasterDataWindow::confirmedAction(const QString &question, const std::function<void()> &work)
{
    if (!question.isEmpty() && !AskYesNo(question))
        return false;
    QString field;
    const bool done = runAction([&] {
        try {
            work();
        } catch (const FieldError &e) {
            // The name is kept outside the lambda because the exception travels on to runAction,
            // and the focus moves only after that has returned.
            field = e.field();
            throw;
        }
    });
    if (!done && !field.isEmpty())
        if (QWidget *w = findChild<QWidget *>(field))
            w->setFocus();
    return done;
}

bool MasterDataWindow::removeRecord(QAbstractButton *button, const QString &question, const std::function<void()> &work)
{
    if (!allowed(button) || currentRow() < 0)
        return false;
    return confirmedAction(question, work);
}

QString MasterDataWindow::exportList(QAbstractButton *button, const QString &firstHeading, const QString &secondHeading,
                                     const QString &title, const QString &rightHeading)
{
    if (!m_list || !allowed(button))
        return {};
    return ExportGridToExcel(m_list, this, firstHeading, secondHeading, title, rightHeading);
}
