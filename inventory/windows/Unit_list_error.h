#pragma once
// The check list window "ليست خطا": the warehouse's rows of the check list
// `error`, of one class or all, with the name of each row's document type;
// "اکسل" exports the grid.

#include "DataSet.h"
#include "windows/kit/KitWindow.h"

#include <QHash>
#include <optional>

class QPushButton;
class QTableView;

class TForm_list_error : public KitWindow {
    Q_OBJECT
public:
    explicit TForm_list_error(QWidget *parent = nullptr);

    /// Shows the warehouse's rows of class `cls` (all when none), or only
    /// those whose note is one of `notes` when given; non-modal.
    void open(int warehouse, std::optional<int> cls, const QStringList &notes = {});

    QTableView *DBGrid1 = nullptr;
    QPushButton *BitBtn1 = nullptr; // اکسل
    QPushButton *BitBtn2 = nullptr; // چاپ (no action)

    void BitBtn1Click();
    const DataSet &rows() const { return m_rows; }

private:
    int m_warehouse = 0;
    QHash<QString, QString> m_typeNames;
    DataSet m_rows{QStringLiteral("t_error")};
};
