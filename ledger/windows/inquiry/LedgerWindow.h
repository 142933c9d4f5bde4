#pragma once
// The window base of the inquiry and report windows (the kit's KitWindow,
// with the list-and-drill of the inquiry windows), and a grid over a data set
// that shows chosen fields under their titles with amounts painted digit
// group by digit group.

#include "windows/kit/KitWindow.h"

#include <QPointer>
#include <QStringList>
#include <QTableView>
#include <QWidget>
#include <functional>
#include <tuple>
#include <utility>

class DataSet;
class LedgerGrid;
class QAbstractButton;
class QBoxLayout;
class QPushButton;
class QKeyEvent;
class QLabel;
class QLineEdit;

/// The kit's window base under the name the inquiry and report windows use.
class LedgerWindow : public KitWindow {
    Q_OBJECT
public:
    using KitWindow::KitWindow;

protected:
    /// The list-and-drill of an inquiry window: adds to `layout` the grid
    /// DBGrid1, whose Enter or double-click on a row runs `drill`, and under
    /// it a row with the Excel button Button1 running `excel` (each as one
    /// action); Escape closes the window.
    std::pair<LedgerGrid *, QPushButton *> addDrillList(QBoxLayout *layout, const QString &excelCaption,
                                                        const std::function<void()> &drill,
                                                        const std::function<void()> &excel);
};

/// A read-only grid over a data set: the fields named, in that order, under
/// their titles; every other field hidden. Amount fields are painted by
/// DrawAmountColumns.
class LedgerGrid : public QTableView {
    Q_OBJECT
public:
    struct Column {
        QString field;
        QString title;
    };
    LedgerGrid(const QString &name, QWidget *parent = nullptr);

    /// Binds the grid to a data set (again after each open, when its fields
    /// may have changed) and shows the columns; `stretch` names the field
    /// that takes the width left over (a description).
    void bind(DataSet *dataSet, const QList<Column> &columns, const QString &amountFields, const QString &stretch = {});
    /// The same over the columns the data set declares (ReportColumns.h):
    /// those shown, in their order, under their titles; its amounts and
    /// quantities painted by DrawAmountColumns.
    void bind(DataSet *dataSet, const QString &stretch = {});
    DataSet *dataSet() const { return m_dataSet; }
    /// The row the grid stands on, -1 when it is empty.
    int current() const;
    void moveTo(int row);
    /// Shows or hides a field's column.
    void setFieldVisible(const QString &field, bool visible);
    /// Sizes the columns to their contents; the stretching one takes the rest.
    void fitColumns();

signals:
    /// Enter or a double-click on a row.
    void chosen(int row);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPointer<DataSet> m_dataSet;
    QString m_stretch;
};

namespace LedgerUi {
/// Kit::OnKey and Kit::IsEnter.
void OnKeyPress(QWidget *widget, std::function<bool(QKeyEvent *)> handler);
bool IsEnter(const QKeyEvent *event);
/// A caption label for a field.
QLabel *Caption(const QString &text, QWidget *parent);
/// Amounts of a total or a head as the inquiry shows them.
QString Grouped(qint64 raw);
/// A quantity as text ("12.5", "3").
QString Quantity(double value);
} // namespace LedgerUi
