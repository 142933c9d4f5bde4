#pragma once
// A pop-up panel over a window: a framed panel, hidden until shown under the
// field it serves or in the middle of the window, holding a grid over a
// DataSet (and whatever else the window adds to its layout), with an
// optional close button. Enter or a double-click on a row of its grid
// chooses that row (Enter only while something is connected to chosen()).
//
//     auto *panel = new Kit::PopupPanel(this, "Panel6");
//     QTableView *grid = panel->addGrid("DBGrid3", &acountent);
//     connect(panel, &Kit::PopupPanel::chosen, this, [this](int row) { ... });
//     panel->showUnder(Edit3);

#include <QFrame>

class DataSet;
class QBoxLayout;
class QTableView;
class QToolButton;

namespace Kit {

/// A read-only grid choosing whole rows, its rows 22 pixels high, no row
/// header, the last column stretched (the grids of the pop-ups and lists).
QTableView *ListGrid(QWidget *parent, const QString &name);

class PopupPanel : public QFrame {
    Q_OBJECT
public:
    /// A hidden panel named `name` with a vertical layout of `margin` pixels
    /// (the style's margins when negative).
    PopupPanel(QWidget *parent, const QString &name, int margin = 2);

    /// The panel's layout; its direction may be changed (a row of fields).
    QBoxLayout *box() const { return m_box; }
    /// The close button ("X"): it hides the panel. The window places it.
    QToolButton *makeCloseButton();
    /// The close button on a row of its own, at the left.
    QToolButton *addCloseButton();
    /// Adds the grid (ListGrid) over `dataSet` (when given); its Enter and
    /// double-click emit chosen().
    QTableView *addGrid(const QString &name, DataSet *dataSet = nullptr);
    QTableView *grid() const { return m_grid; }
    /// The grid's current row, -1 when there is none.
    int currentRow() const;

    /// Shows the panel just under `field`, its right edge on the field's
    /// right edge, kept inside the window it is on.
    void showUnder(QWidget *field);
    /// Shows the panel in the middle of the window (at `top` when given).
    void showCentred(int top = -1);

signals:
    /// Enter or a double-click on a row of the grid.
    void chosen(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QBoxLayout *m_box;
    QTableView *m_grid = nullptr;
};

} // namespace Kit
