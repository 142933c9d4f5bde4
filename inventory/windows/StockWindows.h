#pragma once
// What the stock report windows share: the warehouse the menu item opened
// them for (registered for access rights per warehouse), the first
// activation after each opening, grids over computed rows, the document
// type check boxes and the Excel export under the company's headings.

#include "ReportRows.h"
#include "windows/kit/KitWindow.h"

#include <QList>
#include <QSqlDatabase>

class QCheckBox;
class QGroupBox;
class QLabel;
class QTableView;
class QVBoxLayout;

class StockWindow : public KitWindow {
    Q_OBJECT
public:
    StockWindow(const QString &instanceName, const QString &caption, QWidget *parent = nullptr);
    /// The menu's opener: the warehouse, the item's caption into the title
    /// label and the window caption; the next activation prepares the window.
    void open(int warehouse, const QString &caption);
    int warehouse() const { return m_warehouse; }

    QLabel *Label1 = nullptr; // title

protected:
    static QSqlDatabase db();
    /// True once after each opening (the window then rebuilds what depends on
    /// the warehouse).
    bool takeFresh();
    void activated() override;
    /// Called on the first activation after an opening.
    virtual void prepare() {}
    QString registrationVariant() const override;
    QTableView *rowsGrid(const QString &name, ReportRows *rows);
    /// Excel of a grid (after the button's access check) with " تاريخ :" and today.
    void exportRows(QTableView *grid, QAbstractButton *button);
    /// Rebuilds a group box of one check box per document type of the
    /// warehouse ("chgr1_" or "chgr2_" and the code), `perRow` to a row.
    QList<QCheckBox *> typeChecks(QGroupBox *box, const QString &prefix, const QString &condition, int perRow);
    static QList<int> ticked(const QList<QCheckBox *> &checks);
    /// The group boxes of the receipt and the issue types to include
    /// (GroupBox1, GroupBox2), added to `layout`.
    std::pair<QGroupBox *, QGroupBox *> addTypeGroups(QVBoxLayout *layout);

private:
    int m_warehouse = 0;
    bool m_fresh = false;
};
