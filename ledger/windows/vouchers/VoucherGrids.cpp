/*
 * Holds small helpers for grids and builds the grid of a voucher's lines. An edit there runs from
 * createEditor() to setModelData(), which does not write to the model but passes row, field and
 * value to the caller's commit; swapping sides and sorting are callbacks as well, so the rules
 * stay with the caller. Columns are found by field name and arranged anew at each model reset,
 * since a reload may change their positions.
 */
#include "windows/vouchers/VoucherGrids.h"

#include "DataSet.h"
#include "Unit_bank_hesabdari.h"
#include "vouchers/VoucherTexts.h"
#include "windows/helpers/GridHelpers.h"
#include "windows/kit/PopupPanel.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QTableView>

// Hides every column first and then brings back the listed ones. A listed field the set lacks is
// skipped without using up a position, so no gap is left in the order.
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
        // The visual index is asked for each time because earlier moves shift it. If the first
        // listed field is column 5, it moves from place 5 to 0 and columns 0 to 4 slide one place
        // on; the next listed field then goes to place 1. Logical column numbers do not change.
        h->moveSection(h->visualIndex(c), visual++);
    }
}

int CurrentGridRow(const QTableView *view)
{
    const QModelIndex i = view->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void SelectGridRow(QTableView *view, int row)
{
    if (!view->model() || row < 0 || row >= view->model()->rowCount())
        return;
    int column = 0;
    // A hidden column must not become current, as the cursor would not be seen and scrollTo()
    // would have no cell to show. The search runs in the model's column order, which may differ
    // from the order on screen.
    while (column < view->model()->columnCount() && view->isColumnHidden(column))
        ++column;
    view->setCurrentIndex(view->model()->index(row, column));
    view->scrollTo(view->currentIndex());
}

// Tests the form only, not the range: a number too long for an int still passes. "12" and " 12 "
// are accepted, "-5", "1.5" and an empty text are not. isDigit() takes decimal digits of other
// scripts too, so Persian digits count as well.
bool IsWholeNumber(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    for (const QChar c : t)
        if (!c.isDigit())
            return false;
    return true;
}

namespace {

// Columns of the lines grid, in the order they are shown.
const QList<QPair<QString, QString>> &LineColumns()
{
    static const QList<QPair<QString, QString>> c{{QStringLiteral("radif"), VoucherText::LineTitle},
                                                  {QStringLiteral("moein"), VoucherText::MoeinNumberTitle},
                                                  {QStringLiteral("tafsily"), VoucherText::Detail1Label},
                                                  {QStringLiteral("name"), VoucherText::DescriptionLabel},
                                                  {QStringLiteral("bedehkar"), VoucherText::Debit},
                                                  {QStringLiteral("bestankar"), VoucherText::Credit},
                                                  {QStringLiteral("sarresid"), VoucherText::DueTitle},
                                                  {QStringLiteral("tafsily2"), VoucherText::Detail2Label},
                                                  {QStringLiteral("tafsily3"), VoucherText::Detail3Label},
                                                  {QStringLiteral("qty_bed"), VoucherText::QtyInTitle},
                                                  {QStringLiteral("qty_bes"), VoucherText::QtyOutTitle},
                                                  {QStringLiteral("note"), VoucherText::DocumentsSheetTitle},
                                                  {QStringLiteral("atf1"), VoucherText::LinkTitle},
                                                  {QStringLiteral("engheza"), VoucherText::ExpiryLabel},
                                                  {QStringLiteral("sharhMoein"), VoucherText::MoeinLabel},
                                                  {QStringLiteral("tafsily_name"), VoucherText::Detail1NameTitle}};
    return c;
}

// Columns of the lines grid that can be changed in place.
bool isEditableLineColumn(const QString &field)
{
    // The names are in lower case because the field is lowered before the comparison; an entry
    // such as "sharhMoein" would never match.
    static const QStringList editable{QStringLiteral("moein"),      QStringLiteral("tafsily"),
                                      QStringLiteral("name"),       QStringLiteral("note"),
                                      QStringLiteral("sharhmoein"), QStringLiteral("tafsily_name")};
    return editable.contains(field.toLower());
}

/// The lines grid: edits of the editable columns go to the rules.
class LinesDelegate : public AmountColumnsDelegate {
public:
    using Commit = std::function<void(int row, const QString &field, const QString &value)>;
    LinesDelegate(QObject *parent, Commit commit)
        : AmountColumnsDelegate(QStringLiteral("bedehkar,bestankar,"), false, parent),
          m_commit(std::move(commit))
    {}
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        const QString field = GridColumnField(index.model(), index.column());
        if (!isEditableLineColumn(field))
            return nullptr;
        // The two name columns are edited through their codes: each item shows a name and carries
        // the code as its data, which setModelData() later sends on. The items are copied from the
        // bank's data set as it stands when the editor opens.
        if (field.compare(QLatin1String("sharhMoein"), Qt::CaseInsensitive) == 0 && bank()) {
            auto *c = new QComboBox(parent);
            for (int r = 0; r < bank()->t_moein.rowCount(); ++r)
                c->addItem(bank()->t_moein.value(r, QStringLiteral("moein")).toString(),
                           bank()->t_moein.value(r, QStringLiteral("code")));
            return c;
        }
        if (field.compare(QLatin1String("tafsily_name"), Qt::CaseInsensitive) == 0 && bank()) {
            auto *c = new QComboBox(parent);
            for (int r = 0; r < bank()->t_accountent.rowCount(); ++r)
                c->addItem(bank()->t_accountent.value(r, QStringLiteral("name")).toString(),
                           bank()->t_accountent.value(r, QStringLiteral("code")));
            return c;
        }
        return new QLineEdit(parent);
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // findText() gives -1 for a name that is not in the list, which leaves the combo box with
        // nothing chosen instead of a wrong first entry.
        if (auto *c = qobject_cast<QComboBox *>(editor))
            c->setCurrentIndex(c->findText(index.data(Qt::EditRole).toString()));
        else if (auto *e = qobject_cast<QLineEdit *>(editor))
            e->setText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        const QString field = GridColumnField(model, index.column());
        QString value;
        QString target = field;
        if (auto *c = qobject_cast<QComboBox *>(editor)) {
            value = c->currentData().toString();
            // A picked name changes the code column behind it, so commit sees "moein" or "tafsily"
            // and never the name field. Picking an account with code 1101 in sharhMoein gives
            // commit(row, "moein", "1101").
            target = field.compare(QLatin1String("sharhMoein"), Qt::CaseInsensitive) == 0 ? QStringLiteral("moein")
                                                                                          : QStringLiteral("tafsily");
        } else if (auto *e = qobject_cast<QLineEdit *>(editor)) {
            value = e->text();
        }
        // A typed text equal to the cell's is dropped. The commit waits for the event loop because
        // it may reload the lines while the view is still closing this editor. The row number is
        // copied since a model index does not survive a reset, and using the editor's parent as
        // context cancels the call if the grid is destroyed first.
        if (value != index.data(Qt::EditRole).toString())
            QTimer::singleShot(0, editor->parent(),
                               [commit = m_commit, row = index.row(), target, value] { commit(row, target, value); });
    }

private:
    Commit m_commit;
};

} // namespace

QTableView *MakeVoucherLinesGrid(QWidget *parent, DataSet &lines,
                                 std::function<void(int row, const QString &field, const QString &value)> commit,
                                 std::function<void()> swap, std::function<void(const QString &column)> sort)
{
    QTableView *grid = Kit::ListGrid(parent, QStringLiteral("DBGrid1"));
    grid->setModel(&lines);
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    grid->setItemDelegate(new LinesDelegate(grid, std::move(commit)));
    grid->horizontalHeader()->setSectionsClickable(true);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *menu = new QMenu(grid);
    QObject::connect(menu->addAction(VoucherText::SwapSidesCaption), &QAction::triggered, grid, std::move(swap));
    // A scroll area reports the point in its viewport's coordinates, so mapping it from the grid
    // itself would shift the menu by the header's height.
    QObject::connect(grid, &QWidget::customContextMenuRequested, grid,
                     [grid, menu](const QPoint &p) { menu->exec(grid->viewport()->mapToGlobal(p)); });
    // sectionClicked gives the logical column, so the field name is right even though
    // ShowGridFields() has moved the sections.
    QObject::connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, grid,
                     [grid, sort = std::move(sort)](int column) { sort(GridColumnField(grid->model(), column)); });
    // A reset makes the header build its sections again, so hiding, order and widths are applied
    // after each one. This connection has to follow setModel(): slots run in the order they were
    // connected, and the view must have handled the reset before its columns are arranged.
    QObject::connect(&lines, &QAbstractItemModel::modelReset, grid, [grid, &lines] {
        ShowGridFields(grid, lines, LineColumns());
        static const QHash<QString, int> widths{
            {QStringLiteral("radif"), 45},       {QStringLiteral("moein"), 90},
            {QStringLiteral("tafsily"), 95},     {QStringLiteral("name"), 260},
            {QStringLiteral("bedehkar"), 115},   {QStringLiteral("bestankar"), 115},
            {QStringLiteral("sarresid"), 80},    {QStringLiteral("tafsily2"), 95},
            {QStringLiteral("tafsily3"), 95},    {QStringLiteral("qty_bed"), 70},
            {QStringLiteral("qty_bes"), 70},     {QStringLiteral("note"), 90},
            {QStringLiteral("atf1"), 80},        {QStringLiteral("engheza"), 80},
            {QStringLiteral("sharhmoein"), 150}, {QStringLiteral("tafsily_name"), 150}};
        for (auto it = widths.cbegin(); it != widths.cend(); ++it) {
            const int c = lines.fieldIndex(it.key());
            if (c >= 0)
                grid->setColumnWidth(c, it.value());
        }
    });
    return grid;
}

// The reference and the documents sheet appear when their label is filled, while the subsidiary's
// name is added even when empty. With mdes "A", most_no "12", sharhMoein "B" and the rest empty,
// the text is "A: 12   |   B".
QString VoucherLineInfo(const DataSet &lines, int row)
{
    auto v = [&](const char *f) { return lines.value(row, QLatin1String(f)).toString(); };
    QStringList parts;
    if (!v("mdes").isEmpty())
        parts << v("mdes") + QStringLiteral(": ") + v("most_no");
    if (!v("mdes2").isEmpty())
        parts << v("mdes2") + QStringLiteral(": ") + v("note");
    parts << v("sharhMoein");
    if (!v("tafsily_name").isEmpty())
        parts << v("tafsily_name");
    return parts.join(QStringLiteral("   |   "));
}
