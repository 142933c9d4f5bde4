#pragma once
// The window base of master data (accounts, groups, types): a list of the
// records over a DataSet, the edit fields the window lays out with the kit,
// and the save, delete and Excel commands, each checked against the user's
// rights (CheckAccess on the command's button) and, where the window gives
// one, its confirmation question through the message service.
//
//     void TForm_x::BitBtn2Click()
//     {
//         removeRecord(BitBtn2, AskDelete, [&] { Things(db).remove(code()); });
//     }

#include "windows/kit/KitWindow.h"

#include <functional>

class DataSet;
class QAbstractButton;
class QTableView;

class MasterDataWindow : public KitWindow {
    Q_OBJECT
public:
    using KitWindow::KitWindow;

    QTableView *list() const { return m_list; }
    /// The data set the list shows (directly or through a proxy), null
    /// while it shows none.
    DataSet *dataSet() const;
    /// The list's current row, -1 when it has none.
    int currentRow() const;

protected:
    /// The list of records; `dataSet`, when given, becomes its model unless
    /// the list already shows it through a model of its own.
    void setList(QTableView *list, DataSet *dataSet = nullptr);

    /// Saves: the button's right, then `question` (when given; No stops),
    /// then `work` as one action (runAction: its UserError or database error
    /// shown, nothing else done; after a FieldError the field it names takes
    /// the focus). True when the work ran through.
    bool saveRecord(QAbstractButton *button, const QString &question, const std::function<void()> &work);
    /// Deletes the list's current record: as saveRecord, and nothing at all
    /// while the list has no current row.
    bool removeRecord(QAbstractButton *button, const QString &question, const std::function<void()> &work);
    /// Writes the list to a workbook (ExportGridToExcel) when the button's
    /// right allows; returns the file written, empty when none was.
    QString exportList(QAbstractButton *button, const QString &firstHeading, const QString &secondHeading,
                       const QString &title, const QString &rightHeading);

private:
    bool confirmedAction(const QString &question, const std::function<void()> &work);

    QTableView *m_list = nullptr;
};
