/*
 * Ties the document's lines to an editable grid. The data set loads the rows, fills the calculated
 * fields from one lookup per load, and asks two hooks whether a cell may be edited and what to do
 * with the text typed. Edits and menu commands are not carried out here but passed on through the
 * edited and marked callbacks, which may be unset. The key callback is asked each time, so it has
 * to name the same document that open was given.
 */
#include "StockLinesGrid.h"

#include "EditableDataSet.h"
#include "InventoryWindows.h"
#include "control/ControlTexts.h"
#include "documents/StockLines.h"
#include "windows/helpers/GridHelpers.h"
#include "windows/kit/Controls.h"
#include "windows/kit/PopupPanel.h"

#include <QAction>
#include <QMenu>
#include <QTableView>

namespace {

/// The grid's columns in their order. The notes k1 .. k6 take their titles
/// from the document type and show where it gives one; the line's total and
/// amount beside the stored ones and the unit's name are for the window and
/// the print.
ReportColumns::Declaration gridColumns()
{
    // Columns carrying this flag are marked for summing; unit prices are left without it, since a
    // sum of prices per unit means nothing.
    constexpr bool adds = ReportColumns::Sums;
    return {{"T220", "وضعیت", FigureKind::Number},
            {"radif", "رديف", FigureKind::Number},
            {"code", "کد کالا", FigureKind::Number},
            {"sharh_kala", "شرح کالا"},
            {"tafsil", "تفضيل", FigureKind::Code},
            {"sharh_tafsil", "شرح تفضيل"},
            {"reference_code", "عطف", FigureKind::Code},
            {"tedad", "تعداد", FigureKind::Quantity, adds},
            {"fi", "في", FigureKind::Amount},
            {"takhfif", "تخفيف", FigureKind::Amount, adds},
            {"maliat", "ماليات", FigureKind::Amount, adds},
            {"sayerHazineh", "سایر هزینه ها", FigureKind::Amount, adds},
            {"mablagh_kol", "مبلغ کل", FigureKind::Amount, adds},
            {"sanad_m", "سند مالي", FigureKind::Number},
            {"fig", "فی قیمت گذاری", FigureKind::Amount},
            {"mablaghG", "ارزش ریالی", FigureKind::Amount, adds},
            {"sanad_g", "سند قیمت گذاری", FigureKind::Number},
            {"note", "ملاحظات"},
            {"moein", "معين بدهکار", FigureKind::Number},
            {"moeinbes", "معين بستانکار", FigureKind::Number},
            {"tafsilkala", "تفصیل کالا در حسابداری", FigureKind::Code},
            {"k1", {}},
            {"k2", {}},
            {"k3", {}},
            {"k4", {}},
            {"k5", {}},
            {"k6", {}},
            {"mablaghkol", {}, FigureKind::Amount, false, ReportColumns::Hidden},
            {"mablagh", {}, FigureKind::Amount, false, ReportColumns::Hidden}};
}

} // namespace

// The view, the data set and the menu are created with the window as parent, so the window owns
// them and this object only keeps pointers.
StockLinesGrid::StockLinesGrid(QWidget *window, std::function<StockDocuments::DocKey()> key)
    : QObject(window),
      m_key(std::move(key))
{
    view = Kit::ListGrid(window, QStringLiteral("DBGrid1"));
    auto *ds = new EditableDataSet(QStringLiteral("t_inout"), window);
    lines = ds;
    lines->declare(gridColumns());
    // These fields are filled by the callback below, not typed by the user; a name the callback
    // sets should also be listed here.
    lines->setCalculatedFields(
        {QStringLiteral("sharh_kala"), QStringLiteral("sharh_tafsil"), QStringLiteral("tafsilkala"),
         QStringLiteral("mablaghkol"), QStringLiteral("mablagh"), QStringLiteral("vahed")},
        [this](DataSet &rows) {
            if (rows.rowCount() == 0)
                return;
            // All lines are calculated in one call and then matched by line number, so the row
            // order of the grid does not matter and no query is run per row.
            const QHash<int, QVariantMap> values = StockLines::calculated(rows.database(), m_key());
            for (int row = 0; row < rows.rowCount(); ++row) {
                // A line number missing from the result gives an empty map, and the inner loop
                // then leaves that row's calculated fields as they were.
                const QVariantMap v = values.value(rows.value(row, QStringLiteral("radif")).toInt());
                for (auto it = v.cbegin(); it != v.cend(); ++it)
                    rows.setValue(row, it.key(), it.value());
            }
        });
    // A cell opens only when its column is on the editable list, the document's head has state 1
    // and the column is showing. The list is checked first because it spares the database read for
    // the other columns.
    ds->editable = [this](int, const QString &field) {
        if (!StockLines::editableColumns().contains(field))
            return false;
        // The state is read from the database at each attempt, so a change made after the lines
        // were opened counts at once. An invalid result, as with no head found, refuses the edit.
        const QVariant state = StockDocuments::headState(InventoryWindows::db(), m_key());
        return state.isValid() && state.toInt() == 1 && !view->isColumnHidden(lines->fieldIndex(field));
    };
    ds->edited = [this](int row, const QString &field, const QString &text) {
        // The row is turned into its line number here, because a row index stops being a lasting
        // name for the line once the rows are reloaded.
        if (edited)
            edited(radif(row), field, text);
    };
    view->setModel(lines);
    view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
    DrawAmountColumns(view, QStringLiteral("fi,takhfif,maliat,mablagh_kol,"));
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    menu = new QMenu(window);
    menu->setObjectName(QStringLiteral("PopupMenu1"));
    // The position in this table is the number passed to marked, from 0 for marking one line to 3
    // for unmarking all, so reordering the menu changes what the receiver is told.
    const std::pair<const char *, QString> commands[] = {{"N1", ControlText::MarkOne},
                                                         {"N2", ControlText::UnmarkOne},
                                                         {"N3", ControlText::MarkAll},
                                                         {"N4", ControlText::UnmarkAll}};
    for (int which = 0; which < 4; ++which) {
        QAction *a = menu->addAction(commands[which].second);
        a->setObjectName(QLatin1String(commands[which].first));
        // The index is captured by value, since the loop variable is gone by the time the command
        // is chosen.
        connect(a, &QAction::triggered, this, [this, which] {
            if (marked)
                marked(which);
        });
        marks[static_cast<size_t>(which)] = a;
    }
    // The signal gives a point in the viewport's coordinates, as the view is a scroll area, so the
    // viewport does the mapping to the screen.
    connect(view, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { menu->popup(view->viewport()->mapToGlobal(p)); });
}

void StockLinesGrid::open(const QSqlDatabase &db, const StockDocuments::DocKey &key, bool none)
{
    StockLines::openLines(*lines, db, key, none);
}

int StockLinesGrid::currentRow() const
{
    const int row = Kit::ListRow(view);
    // The upper bound is checked as well, so a row the data set no longer has is reported as -1.
    return row >= 0 && row < lines->rowCount() ? row : -1;
}

int StockLinesGrid::radif(int row) const { return lines->value(row, QStringLiteral("radif")).toInt(); }

void StockLinesGrid::showColumns(const StockDocuments::TypeConfig &type)
{
    const bool prices = type.showsPrices();
    auto visible = [&](const QString &field, bool shown) { SetColumnVisible(view, field, shown); };
    // the declared columns in their order, then what the type leaves out
    ShowDeclaredColumns(view);
    // The captions count from 0 and the fields from 1: caption 0 titles k1 and caption 5 titles
    // k6. An empty caption hides its column.
    for (int i = 0; i < 6; ++i) {
        const QString caption = type.noteCaptions[static_cast<size_t>(i)];
        SetColumnTitle(view, QStringLiteral("k%1").arg(i + 1), caption);
        visible(QStringLiteral("k%1").arg(i + 1), !caption.isEmpty());
    }
    // The limits differ by one: type 30 shows moein and moeinbes further down, but not these three
    // columns, which begin with type 31.
    for (const char *f : {"sanad_g", "mablaghG", "fig"})
        visible(QLatin1String(f), type.type > 30);
    SetColumnTitle(view, QStringLiteral("reference_code"), type.referenceName);
    if (!type.lineNoteCaption.isEmpty())
        SetColumnTitle(view, QStringLiteral("note"), type.lineNoteCaption);
    visible(QStringLiteral("mablagh_kol"), prices);
    visible(QStringLiteral("sanad_m"), prices);
    visible(QStringLiteral("fi"), prices);
    // The type's own flag is not enough; without prices the discount, tax and other-cost columns
    // stay hidden whatever the flags say.
    visible(QStringLiteral("takhfif"), prices && type.discount);
    visible(QStringLiteral("maliat"), prices && type.tax);
    visible(QStringLiteral("sayerHazineh"), prices && type.otherCosts);
    visible(QStringLiteral("tafsil"), type.showsLineDetail());
    visible(QStringLiteral("sharh_tafsil"), type.showsLineDetail());
    visible(QStringLiteral("reference_code"), type.showsReference());
    visible(QStringLiteral("moein"), type.type > 29);
    visible(QStringLiteral("moeinbes"), type.type > 29);
    // Sizing comes last, when the titles and the set of visible columns are final.
    AutoSizeGridColumns(view);
}
