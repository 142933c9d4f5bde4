#pragma once
// A data set whose grid cells may be edited where the window allows: an
// edit goes to the window's rule (which writes the row), never into the
// loaded rows.

#include "DataSet.h"

#include <functional>

class EditableDataSet : public DataSet {
public:
    using DataSet::DataSet;
    std::function<bool(int row, const QString &field)> editable;
    std::function<void(int row, const QString &field, const QString &text)> edited;

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = DataSet::flags(index);
        if (index.isValid() && editable && editable(index.row(), fieldNames().value(index.column())))
            f |= Qt::ItemIsEditable;
        return f;
    }
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (role != Qt::EditRole || !index.isValid() || !edited)
            return false;
        edited(index.row(), fieldNames().value(index.column()), value.toString());
        return true;
    }
};
