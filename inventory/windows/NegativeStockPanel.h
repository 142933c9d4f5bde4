#pragma once
// The negative-stock list of the stock-document window: the movements that
// the last refused line would have taken below zero, with the stock after
// each; rows whose stock is negative stand out. Enter or Escape in the
// list hides it and hands the focus back.

#include <QGroupBox>
#include <QSqlDatabase>
#include <functional>

class DataSet;
class QTableView;

class NegativeStockPanel : public QGroupBox {
public:
    /// The list shows `rows` (the window's data set of the list).
    NegativeStockPanel(DataSet &rows, QWidget *parent);

    /// Opens the user's list for the warehouse, shows and focuses it.
    void showFor(const QSqlDatabase &db, int warehouse, qint64 user);

    QTableView *grid = nullptr; // DBGrid2
    /// Called after Enter or Escape has hidden the list.
    std::function<void()> left;

private:
    DataSet &m_rows;
};
