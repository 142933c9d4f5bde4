#pragma once
// The invoice lines grid's model: the lines data set, edited in place while
// the window allows it; each typed cell goes through the line rules, which
// recompute the line's amounts, and the lines are read again.

#include <QIdentityProxyModel>
#include <functional>

class DataSet;

class InvoiceLinesModel : public QIdentityProxyModel {
public:
    InvoiceLinesModel(DataSet *lines, QObject *parent);

    bool editable = false;
    std::function<void()> changed;

    /// The line rules' name of an editable column, empty for the others.
    QString editableColumn(int column) const;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

private:
    DataSet *m_lines;
};
