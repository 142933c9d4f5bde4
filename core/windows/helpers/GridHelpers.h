#pragma once
// Grid helpers shared by the windows: column titles and visibility by field
// name, sizing columns to their contents, painting amount columns digit group
// by digit group, combo boxes filled from a data set, balloon hints, the
// message of menu items without work yet, the calculator, and records written as text lines.
//
// A grid is a QTableView over a DataSet (or a QSqlQueryModel, possibly behind
// a proxy that keeps the columns); a column's field is the model's field name.

#include <QColor>
#include <QFontMetrics>
#include <QList>
#include <QStringList>
#include <QStyledItemDelegate>

class DataSet;
class QAbstractItemModel;
class QComboBox;
class QTableView;

/// The field name a column of the model shows.
QString GridColumnField(const QAbstractItemModel *model, int column);
/// The grid's columns that are not hidden, in the order the grid shows them.
QList<int> VisibleGridColumns(const QTableView *grid);

/// Sets the title of every column bound to the field.
void SetColumnTitle(QTableView *grid, const QString &field, const QString &caption);
/// Shows or hides every column bound to the field.
void SetColumnVisible(QTableView *grid, const QString &field, bool visible);
/// Shows the columns the model's declaration shows (ReportColumns.h), in
/// their declared order, and hides the rest; a model without a declaration
/// (under any proxies) is left as it is.
void ShowDeclaredColumns(QTableView *grid);
/// The fields the model declares as amounts or quantities, as the amount
/// painter's field list ("name," repeated).
QString DeclaredFigureFields(const QAbstractItemModel *model);

/// Sizes every visible column to the larger of its title and its widest cell
/// (the first AutoSizeRowLimit rows are measured).
void AutoSizeGridColumns(QTableView *grid);
inline constexpr int AutoSizeRowLimit = 5000;

/// One digit group of an amount as the amount painter draws it, the units
/// group first: three digits (the highest group without leading zeros), a
/// "," behind every group but the highest, and the group's colour.
struct AmountGroup {
    QString text;
    QColor color;
};
struct AmountLayout {
    bool valid = false;    // false: the text is empty or not an amount, drawn plain
    bool negative = false; // drawn in parentheses
    QList<AmountGroup> groups;
};
/// The groups of an amount's display text ("1,234,567", "-1000", "12.5").
/// A fraction stays with the units group. Empty text (a cell with nothing
/// stored) is no amount: it is drawn empty, not as 0.
AmountLayout AmountGroups(const QString &displayText);
/// The text the painter draws for an amount: its groups, in parentheses
/// when negative ("(12,345,678,902)").
QString AmountText(const AmountLayout &amount);
/// The amount's text as the painter shows it in `room` pixels: whole when it
/// fits, else "…" in place of as many leading groups as it cannot hold.
QString ShownAmountText(const AmountLayout &amount, const QFontMetrics &metrics, int room);

/// Paints the rows of a grid striped (odd records light blue, even white)
/// and the amount fields digit group by digit group in their colours, right
/// aligned, negatives in parentheses. The field list is "name," repeated;
/// names compare without regard to case (the databases differ in how they
/// fold unquoted names).
///
/// A column of amounts fits its largest amount: the grid's amount columns
/// are widened whenever their rows change, and a cell still too narrow
/// (a column the window stretches or fixes) shows "…" in place of the
/// leading digits it cannot hold, never a shorter amount. The text painted
/// is the cell's accessible text.
class AmountColumnsDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    /// `parent` is the grid the painter is installed on.
    AmountColumnsDelegate(const QString &fieldList, bool except, QObject *parent = nullptr);
    bool isAmountField(const QString &field) const;
    /// The text painted in the cell.
    QString cellText(const QModelIndex &index) const;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    /// Widens every visible amount column that is narrower than its widest
    /// amount (the first AutoSizeRowLimit rows are measured).
    void fitAmountColumns() const;

private:
    void watch(const QAbstractItemModel *model) const;
    void scheduleFit() const;

    QStringList m_fields;
    bool m_except;
    QTableView *m_grid; // the parent grid, or none
    mutable const QAbstractItemModel *m_watched = nullptr;
    mutable bool m_fitPending = false;
};

/// Installs the painter on the grid: the listed fields are amounts. A grid
/// over a model that is not a data set or report rows (a query model, an
/// item model) is given a proxy over it that reads each cell out as
/// painted; the grid's selection model is new then, so install the painter
/// before watching the selection.
AmountColumnsDelegate *DrawAmountColumns(QTableView *grid, const QString &fieldList);
/// The same with the list inverted: every field not listed is an amount.
AmountColumnsDelegate *DrawAmountColumnsExcept(QTableView *grid, const QString &fieldList);

/// Shows the field's cells left to right, as they were typed ("61+",
/// "1-2+"): text without letters would otherwise be laid out in the grid's
/// right-to-left direction and read "+61". The cells' accessible text stays
/// the stored text.
void ShowColumnLeftToRight(QTableView *grid, const QString &field);

/// Opens the data set when it is closed (on the statement it was last opened
/// with), replaces the combo's items by the field's text of every row and
/// selects the first item, or the last when `selectFirst` is false. The
/// combo's signals are held back while it is filled; the data set's cursor
/// does not move. A null data set does nothing. Throws DbError.
void FillComboFromDataSet(DataSet *dataset, const QString &field, QComboBox *combo, bool selectFirst);

/// A balloon hint over the control, shown centred on it while the mouse
/// rests over it. Icon modulo 4: 0 none, 1 information, 2 warning, 3 error.
/// A later call for the same control replaces the earlier balloon.
void ShowBalloonTip(QWidget *control, int icon, const QString &title, const QString &text, const QColor &background,
                    const QColor &textColor);

/// The message of the menu items that have no work behind them yet.
void ShowNextUpdateMessage();
extern const QString NextUpdateMessage;

/// Starts the desktop's calculator (CalculatorProgram), or says in Persian
/// that none is installed or that it could not be started.
void StartCalculator();
extern const QString NoCalculatorMessage;
extern const QString CalculatorNotStartedMessage;

/// The current record as a line: every field's plain value followed by ";"
/// (amounts of money fields in rials, null as nothing, booleans as "True" or
/// "False"). A ";", "\", carriage return or line feed inside a value is
/// written with a backslash ("\;", "\\", "\r", "\n") so that the line always
/// splits back into the same fields (LineToFields).
QString RecordToLine(const DataSet &dataset);
/// The fields of a line written by RecordToLine.
QStringList LineToFields(const QString &line);

/// Writes the header line and one RecordToLine line per record from the
/// first, each ended by CR LF, in UTF-8, replacing the file only once it is
/// complete. The data set's cursor ends after its last record. Throws
/// UserError when the file cannot be written.
void SaveQueryToTextFile(DataSet &dataset, const QString &fileName, const QString &header);
