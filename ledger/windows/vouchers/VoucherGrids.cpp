#include "windows/vouchers/VoucherGrids.h"

#include "DataSet.h"

#include <QHeaderView>
#include <QTableView>

void ShowGridFields(QTableView *grid, DataSet &set, const QList<QPair<QString, QString>> &columns)
{
    QHeaderView *h = grid->horizontalHeader();
    for (int c = 0; c < set.columnCount(); ++c)
        grid->setColumnHidden(c, true);
    int visual = 0;
    for (const auto &[field, title] : columns) {
        const int c = set.fieldIndex(field);
        if (c < 0)
            continue;
        set.setTitle(field, title);
        grid->setColumnHidden(c, false);
        h->moveSection(h->visualIndex(c), visual++);
    }
}
