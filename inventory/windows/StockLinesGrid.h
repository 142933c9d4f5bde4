#pragma once
// The lines grid of the stock-document window: the document's lines with
// the item's and detail's names and the amounts calculated beside them,
// cells that take an edit while the document is issued, the four
// transfer-mark commands on its menu, and the columns the document type
// shows under its captions.

#include "documents/StockDocuments.h"

#include <QObject>
#include <array>
#include <functional>

class EditableDataSet;
class QAction;
class QMenu;
class QTableView;
class QWidget;

class StockLinesGrid : public QObject {
public:
    /// `key` names the document whose lines are shown.
    StockLinesGrid(QWidget *window, std::function<StockDocuments::DocKey()> key);

    /// Opens the lines of the document (`none`: its columns with no rows).
    void open(const QSqlDatabase &db, const StockDocuments::DocKey &key, bool none);
    /// Shows the columns the type asks for, under the type's captions.
    void showColumns(const StockDocuments::TypeConfig &type);
    /// The current row; -1 without one.
    int currentRow() const;
    /// The line number of a row.
    int radif(int row) const;

    QTableView *view = nullptr;       // DBGrid1
    EditableDataSet *lines = nullptr; // t_inout
    QMenu *menu = nullptr;            // PopupMenu1
    std::array<QAction *, 4> marks{}; // N1 .. N4
    /// A cell's edit: the line, the column and the text typed.
    std::function<void(int radif, const QString &field, const QString &text)> edited;
    /// A transfer-mark command (0 .. 3) chosen from the menu.
    std::function<void(int which)> marked;

private:
    std::function<StockDocuments::DocKey()> m_key;
};
