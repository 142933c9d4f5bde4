#pragma once
// Small pieces the chart-of-accounts windows share: a grid model that shows
// chosen fields of a data set under their own titles, the grid itself with
// its record navigator, key hooks for controls, digit-only boxes, and the
// window base that registers itself for access rights on activation.

#include "windows/kit/KitWindow.h"

#include <QAbstractProxyModel>
#include <QPointer>
#include <QStringList>
#include <QTableView>
#include <QWidget>
#include <functional>

class DataSet;
class QAbstractButton;
class QKeyEvent;
class QGroupBox;
class QLineEdit;
class QRadioButton;

/// Shows the named fields of a data set, in the given order and titles.
class FieldGridModel : public QAbstractProxyModel {
    Q_OBJECT
public:
    struct Column {
        QString field;
        QString title;
    };
    FieldGridModel(const QList<Column> &columns, QObject *parent = nullptr);

    void setDataSet(DataSet *source);
    DataSet *dataSet() const { return m_source; }

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QModelIndex mapToSource(const QModelIndex &proxy) const override;
    QModelIndex mapFromSource(const QModelIndex &source) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex &proxy, int role = Qt::DisplayRole) const override;

private:
    void remap();

    QList<Column> m_columns;
    QList<int> m_map;
    QPointer<DataSet> m_source;
};

/// A read-only, row-selecting grid over a FieldGridModel.
class AccountGrid : public QTableView {
    Q_OBJECT
public:
    AccountGrid(const QString &name, const QList<FieldGridModel::Column> &columns, QWidget *parent);

    void setDataSet(DataSet *dataSet);
    DataSet *dataSet() const { return m_model->dataSet(); }
    FieldGridModel *fields() const { return m_model; }

    /// The row the grid stands on, -1 when it is empty.
    int current() const;
    void moveTo(int row);
    /// First, last, previous, next (never past the ends).
    void first() { moveTo(0); }
    void last();
    void prior() { moveTo(qMax(0, current() - 1)); }
    void next();
    /// A field of the current row.
    QVariant field(const QString &name) const;

signals:
    void rowChanged(int row);

private:
    FieldGridModel *m_model;
};

namespace AccountUi {

/// The four-button record navigator under a grid.
QWidget *MakeNavigator(AccountGrid *grid, const QString &name, QWidget *parent);

/// Kit::OnKey: calls `handler` for key presses on the widget; a true result
/// eats the key.
void OnKeyPress(QWidget *widget, std::function<bool(QKeyEvent *)> handler);
/// Lets a line edit accept digits only (Backspace and editing keys stay).
void DigitsOnly(QLineEdit *edit, int maxLength);
/// True for Enter and Return.
bool IsEnter(const QKeyEvent *event);
/// The nature of an account as radios RadioButton1..5 in the group box
/// GroupBox1, the first checked; fills `radios`.
QGroupBox *NatureGroup(QWidget *parent, QRadioButton *(&radios)[5]);

} // namespace AccountUi

/// Base of the chart-of-accounts windows: the kit's KitWindow.
class AccountWindow : public KitWindow {
    Q_OBJECT
public:
    using KitWindow::KitWindow;
};
