/*
 * Sets up, paints and saves table grids, and adds small helpers for combo boxes, balloons and
 * messages. Columns are addressed by field name, which is looked up in the model beneath the
 * grid's proxies, so captions can change without breaking callers that use a data set or query.
 * Amounts take one path: AmountGroups splits the text into coloured groups of three digits, and
 * AmountColumnsDelegate paints them, widens their columns and gives the same text to accessibility
 * tools. Records are written as escaped lines ending each field with a semicolon, and LineToFields
 * reverses that escaping.
 */
#include "windows/helpers/GridHelpers.h"

#include "DataSet.h"
#include "Money.h"
#include "ReportColumns.h"
#include "launch/Launch.h"
#include "db/DatabaseFiles.h"
#include "ui/MessageService.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLocale>
#include <QMap>
#include <QPainter>
#include <QPointer>
#include <QSaveFile>
#include <QSignalBlocker>
#include <QSqlField>
#include <QSqlQueryModel>
#include <QStyle>
#include <QTableView>
#include <QTextOption>
#include <QVBoxLayout>

const QString NextUpdateMessage = QStringLiteral("در بروز رساني بعدي اين قسمت تکميل ميگردد");
const QString NoCalculatorMessage = QStringLiteral(
    "ماشين حسابي روي اين کامپيوتر نصب نيست؛ يکي از برنامه هاي gnome-calculator، kcalc، galculator يا xcalc را نصب کنيد");
const QString CalculatorNotStartedMessage = QStringLiteral("ماشين حساب اجرا نشد: %1");

namespace {

const QString FileNotWritten = QStringLiteral("فايل «%1» قابل نوشتن نيست: %2");

const QAbstractItemModel *baseModel(const QAbstractItemModel *model)
{
    while (auto *proxy = qobject_cast<const QAbstractProxyModel *>(model))
        model = proxy->sourceModel();
    return model;
}

// Returns each column whose field name matches, ignoring case, because a query may yield the same
// name twice. A null grid or one without a model gives an empty list, so callers can loop over the
// result without checking.
QList<int> columnsOf(const QTableView *grid, const QString &field)
{
    QList<int> columns;
    const QAbstractItemModel *model = grid ? grid->model() : nullptr;
    if (!model)
        return columns;
    for (int c = 0; c < model->columnCount(); ++c)
        if (GridColumnField(model, c).compare(field, Qt::CaseInsensitive) == 0)
            columns.append(c);
    return columns;
}

} // namespace

// The column number is handed to the base model unchanged, so the proxies in between must keep the
// columns in the same order; they may filter or sort rows freely. An out-of-range column of a data
// set gives an empty name.
QString GridColumnField(const QAbstractItemModel *model, int column)
{
    if (!model)
        return {};
    const QAbstractItemModel *base = baseModel(model);
    if (auto *dataset = qobject_cast<const DataSet *>(base))
        return dataset->fieldNames().value(column);
    if (auto *query = qobject_cast<const QSqlQueryModel *>(base))
        return query->record().fieldName(column);
    // Other models have no field names, so the caption stands in for one. After SetColumnTitle
    // changes such a caption, the column is found by the new text and no longer by the old.
    return model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

QList<int> VisibleGridColumns(const QTableView *grid)
{
    QList<int> columns;
    if (!grid || !grid->model())
        return columns;
    const QHeaderView *header = grid->horizontalHeader();
    // Walks the header from its first visual place, so moved columns come out in screen order,
    // while the numbers returned are logical ones that model->index accepts.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (logical >= 0 && !grid->isColumnHidden(logical))
            columns.append(logical);
    }
    return columns;
}

void SetColumnTitle(QTableView *grid, const QString &field, const QString &caption)
{
    const QList<int> columns = columnsOf(grid, field);
    if (columns.isEmpty())
        return;
    QAbstractItemModel *model = grid->model();
    // A data set keeps titles by field name, so one setTitle covers duplicates, but the header
    // repaints per section and needs the signal for each matching column. The const_cast is needed
    // because baseModel works on const models.
    if (auto *dataset = qobject_cast<DataSet *>(const_cast<QAbstractItemModel *>(baseModel(model)))) {
        dataset->setTitle(GridColumnField(model, columns.first()), caption);
        for (int c : columns)
            emit dataset->headerDataChanged(Qt::Horizontal, c, c);
        return;
    }
    for (int c : columns)
        model->setHeaderData(c, Qt::Horizontal, caption);
}

void SetColumnVisible(QTableView *grid, const QString &field, bool visible)
{
    for (int c : columnsOf(grid, field))
        grid->setColumnHidden(c, !visible);
}

void AutoSizeGridColumns(QTableView *grid)
{
    QAbstractItemModel *model = grid ? grid->model() : nullptr;
    if (!model)
        return;
    // Fetching stops once AutoSizeRowLimit rows are loaded, so sizing a long result doesn't pull
    // all of it from the database. Wider text in later rows is not measured.
    while (model->canFetchMore({}) && model->rowCount() < AutoSizeRowLimit)
        model->fetchMore({});
    const QFontMetrics metrics(grid->font());
    const int rows = qMin(model->rowCount(), AutoSizeRowLimit);
    for (int c : VisibleGridColumns(grid)) {
        const QString title = model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        // The field name counts as well as the title. With a name of 40 px, a title of 60 and a
        // longest cell text of 80, the width is max(60 + 10, 80 + 25) + 20 = 125.
        int width = qMax(metrics.horizontalAdvance(GridColumnField(model, c)), metrics.horizontalAdvance(title)) + 10;
        for (int r = 0; r < rows; ++r) {
            const QString text = model->data(model->index(r, c), Qt::DisplayRole).toString().trimmed();
            if (!text.isEmpty())
                width = qMax(width, metrics.horizontalAdvance(text) + 25);
        }
        grid->setColumnWidth(c, width + 20);
    }
}

// ---------------------------------------------------------------------------
// Amount painter

AmountLayout AmountGroups(const QString &displayText)
{
    AmountLayout layout;
    // an empty cell (nothing stored) is drawn empty, never as 0
    const QString text = displayText.trimmed();
    if (text.isEmpty())
        return layout;
    // Text that is not a number leaves the layout invalid, which tells paint and cellText to show
    // the cell as ordinary text instead of an amount.
    const std::optional<Money> parsed = Money::parse(text);
    if (!parsed)
        return layout;
    const Money amount = *parsed;
    layout.valid = true;
    layout.negative = amount.isNegative();
    // "1234567.25" without the sign: digits, then the fraction
    QString plain = amount.toPlainString();
    if (plain.startsWith(u'-'))
        plain.remove(0, 1);
    const qsizetype point = plain.indexOf(u'.');
    const QString fraction = point >= 0 ? plain.mid(point) : QString();
    const QString digits = point >= 0 ? plain.left(point) : plain;

    static const QColor colours[] = {QColor(128, 0, 0), QColor(255, 0, 0), QColor(0, 0, 255), QColor(0, 0, 0)};
    qsizetype end = digits.size();
    int g = 0;
    // Cuts groups from the right, lowest first. "1234567.25" gives "567.25,", "234," and "1": the
    // fraction stays with the units, and a comma marks a group that has a higher one before it.
    // Groups past the fourth reuse red.
    while (end > 0) {
        const qsizetype begin = qMax<qsizetype>(0, end - 3);
        QString group = digits.mid(begin, end - begin);
        if (g == 0)
            group += fraction;
        if (begin > 0)
            group += u',';
        layout.groups.append({group, g < 4 ? colours[g] : QColor(255, 0, 0)});
        end = begin;
        ++g;
    }
    return layout;
}

// Reads the groups backwards and moves each trailing comma to the front, since it separates a
// group from the higher one on its left. "567.25,", "234,", "1" become "1,234,567.25", in
// parentheses when negative.
QString AmountText(const AmountLayout &amount)
{
    QString text;
    for (qsizetype i = amount.groups.size() - 1; i >= 0; --i) {
        const QString &group = amount.groups.at(i).text;
        text += group.endsWith(u',') ? u',' + group.chopped(1) : group;
    }
    return amount.negative ? u'(' + text + u')' : text;
}

namespace {

constexpr int AmountPadRight = 6; // px between an amount's units and the cell's right edge
constexpr int AmountPadLeft = 4;  // px kept free at the cell's left edge
const QString Elision(QChar(0x2026));

struct AmountPiece {
    QString text;
    QColor color;
};

/// The pieces of an amount as painted left to right in `room` pixels. An
/// amount wider than its cell loses its leading groups behind a visible
/// mark: cut at the cell's edge it would read as another amount.
QList<AmountPiece> amountPieces(const AmountLayout &amount, const QFontMetrics &metrics, int room, bool *elided)
{
    QList<AmountPiece> groups; // the highest group first
    for (qsizetype i = amount.groups.size() - 1; i >= 0; --i) {
        const AmountGroup &group = amount.groups.at(i);
        QString shown = group.text;
        if (shown.endsWith(u','))
            shown = u',' + shown.chopped(1);
        groups.append({shown, group.color});
    }
    // Builds the whole list anew on each call, so the parentheses of a negative amount survive any
    // cutting and the mark stands just inside the opening one.
    const auto assemble = [&](bool cut) {
        QList<AmountPiece> pieces;
        if (amount.negative)
            pieces.append({QStringLiteral("("), Qt::black});
        if (cut)
            pieces.append({Elision, Qt::black});
        pieces += groups;
        if (amount.negative)
            pieces.append({QStringLiteral(")"), Qt::black});
        return pieces;
    };
    const auto widthOf = [&](const QList<AmountPiece> &pieces) {
        int total = 0;
        for (const AmountPiece &p : pieces)
            total += metrics.horizontalAdvance(p.text);
        return total;
    };
    QList<AmountPiece> pieces = assemble(false);
    *elided = false;
    // Drops the highest group until the rest fits, along with the comma the next group began with:
    // 1,234,567 without its 1 reads "…234,567". The units group is kept whatever the room, so the
    // result can still be wider than the cell.
    while (widthOf(pieces) > room && groups.size() > 1) {
        groups.removeFirst();
        if (groups.first().text.startsWith(u','))
            groups.first().text.remove(0, 1);
        pieces = assemble(true);
        *elided = true;
    }
    return pieces;
}

/// The index of `model` (a proxy over proxies, or the data set itself) that
/// shows the cell `source` of its base model.
QModelIndex mapFromBase(const QAbstractItemModel *model, const QModelIndex &source)
{
    if (model == source.model())
        return source;
    // Recurses down to the base first, then maps the index back up one proxy at a time. A row
    // filtered out on the way yields an invalid index, for which cellText returns an empty string.
    if (auto *proxy = qobject_cast<const QAbstractProxyModel *>(model))
        return proxy->mapFromSource(mapFromBase(proxy->sourceModel(), source));
    return {};
}

} // namespace

// Uses the same amountPieces as paint, so for equal metrics and room the text returned is exactly
// what the cell displays, including the elision mark.
QString ShownAmountText(const AmountLayout &amount, const QFontMetrics &metrics, int room)
{
    bool elided = false;
    QString text;
    for (const AmountPiece &p : amountPieces(amount, metrics, room, &elided))
        text += p.text;
    return text;
}

// The parent doubles as the grid to be fitted; with a parent that is not a QTableView, painting
// still works but no column is widened. Blank names are dropped, so a trailing comma in the list
// does no harm.
AmountColumnsDelegate::AmountColumnsDelegate(const QString &fieldList, bool except, QObject *parent)
    : QStyledItemDelegate(parent),
      m_except(except),
      m_grid(qobject_cast<QTableView *>(parent))
{
    for (const QString &name : fieldList.split(u','))
        if (!name.trimmed().isEmpty())
            m_fields.append(name.trimmed());
    if (m_grid)
        watch(m_grid->model());
}

// The comparison with m_except flips the meaning of the list. For the list "code", field "price"
// gives false != false, no amount, in the normal mode, and false != true, an amount, in the except
// mode.
bool AmountColumnsDelegate::isAmountField(const QString &field) const
{
    return m_fields.contains(field, Qt::CaseInsensitive) != m_except;
}

// Returns the full amount, never the elided form, because fitting measures it to learn the width
// needed and accessibility tools should read the whole number.
QString AmountColumnsDelegate::cellText(const QModelIndex &index) const
{
    const QAbstractItemModel *model = index.model();
    if (!model)
        return {};
    const QVariant value = index.data(Qt::DisplayRole);
    if (isAmountField(GridColumnField(model, index.column()))) {
        const AmountLayout amount = AmountGroups(value.toString());
        if (amount.valid)
            return AmountText(amount);
    }
    if (!value.isValid() || value.isNull())
        return {};
    return displayText(value, m_grid ? m_grid->locale() : QLocale());
}

// Follows one model at a time and returns at once for the model already watched, so paint can call
// it for each cell without piling up connections.
void AmountColumnsDelegate::watch(const QAbstractItemModel *model) const
{
    if (!model || model == m_watched)
        return;
    m_watched = model;
    auto *self = const_cast<AmountColumnsDelegate *>(this);
    const auto refit = [self] { self->scheduleFit(); };
    connect(model, &QAbstractItemModel::modelReset, self, refit);
    connect(model, &QAbstractItemModel::rowsInserted, self, refit);
    connect(model, &QAbstractItemModel::dataChanged, self, refit);
    connect(model, &QAbstractItemModel::layoutChanged, self, refit);
    // Rows loaded before this point sent their signals unheard, so a first fit is requested here.
    refit();
    // the cells' accessible texts are the painted ones
    if (auto *dataset = dynamic_cast<PaintedText *>(const_cast<QAbstractItemModel *>(baseModel(model)))) {
        // The callback is stored in the base model, which can outlive both the delegate and the
        // proxies above it. The guarded pointers, and the check that this painter still watches
        // the same model, make it fall back to the raw display text.
        const QPointer<const AmountColumnsDelegate> painter(this);
        const QPointer<const QAbstractItemModel> shown(model);
        dataset->setCellText([painter, shown](const QModelIndex &source) -> QString {
            if (!painter || !shown || painter->m_watched != shown)
                return source.data(Qt::DisplayRole).toString();
            return painter->cellText(mapFromBase(shown, source));
        });
    }
}

// Folds a burst of model signals into one fit: the pending flag drops further requests until the
// queued call runs. Queuing also keeps paint, which calls this too, from resizing a column in the
// middle of drawing.
void AmountColumnsDelegate::scheduleFit() const
{
    if (m_fitPending || !m_grid)
        return;
    m_fitPending = true;
    auto *self = const_cast<AmountColumnsDelegate *>(this);
    QMetaObject::invokeMethod(
        self,
        [self] {
            self->m_fitPending = false;
            self->fitAmountColumns();
        },
        Qt::QueuedConnection);
}

void AmountColumnsDelegate::fitAmountColumns() const
{
    QAbstractItemModel *model = m_grid ? m_grid->model() : nullptr;
    // A replaced delegate may still have a queued fit or live connections; it must not resize
    // columns another delegate now paints.
    if (!model || m_grid->itemDelegate() != this)
        return;
    const QFontMetrics metrics(m_grid->font());
    const int rows = qMin(model->rowCount(), AutoSizeRowLimit);
    const QHeaderView *header = m_grid->horizontalHeader();
    for (int c : VisibleGridColumns(m_grid)) {
        if (!isAmountField(GridColumnField(model, c)))
            continue;
        const QHeaderView::ResizeMode mode = header->sectionResizeMode(c);
        // Stretched and content-sized sections get their width from the header, so setting one
        // here would work against it.
        if (mode != QHeaderView::Interactive && mode != QHeaderView::Fixed)
            continue;
        int widest = 0;
        for (int r = 0; r < rows; ++r)
            widest = qMax(widest, metrics.horizontalAdvance(cellText(model->index(r, c))));
        // The paddings must match those paint subtracts, plus 2 px to spare: a widest text of 88
        // needs 88 + 6 + 4 + 2 = 100. Columns are widened but never narrowed, so a larger width
        // set by the user is kept.
        const int needed = widest + AmountPadRight + AmountPadLeft + 2;
        if (widest > 0 && m_grid->columnWidth(c) < needed)
            m_grid->setColumnWidth(c, needed);
    }
}

// The base hint measures the text without group commas or parentheses, so resizing a column to its
// contents would cut amounts unless the painted text is measured as well.
QSize AmountColumnsDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const QAbstractItemModel *model = index.model();
    if (model && isAmountField(GridColumnField(model, index.column())))
        size.setWidth(
            qMax(size.width(),
                 QFontMetrics(option.font).horizontalAdvance(cellText(index)) + AmountPadRight + AmountPadLeft + 2));
    return size;
}

void AmountColumnsDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QAbstractItemModel *model = index.model();
    if (!model || model->rowCount(index.parent()) == 0)
        return;
    // The grid may have been given another model since the delegate was made, and painting is
    // where that is noticed.
    watch(model);
    const bool selected = option.state & QStyle::State_Selected;
    const int record = index.row() + 1;
    // Records count from 1, so row 0 is record 1, odd, and tinted; row 1 is white. The stripe
    // follows the row's position and not its data, so sorting keeps the pattern regular.
    const QColor background = selected ? option.palette.color(QPalette::Highlight)
                                       : (record % 2 == 1 ? QColor(213, 213, 255) : QColor(Qt::white));
    const QString text = index.data(Qt::DisplayRole).toString();
    const AmountLayout amount =
        isAmountField(GridColumnField(model, index.column())) ? AmountGroups(text) : AmountLayout();

    // Other columns, empty cells and text that is no number arrive here with an invalid layout and
    // go to the standard painter, on the same striped background as the amounts.
    if (!amount.valid) {
        QStyleOptionViewItem plain(option);
        plain.backgroundBrush = background;
        plain.palette.setColor(QPalette::Text, Qt::black);
        painter->fillRect(option.rect, background);
        QStyledItemDelegate::paint(painter, plain, index);
        return;
    }

    painter->save();
    painter->fillRect(option.rect, background);
    painter->setFont(option.font);
    // Digits always read left to right, whatever the grid's direction: the
    // pieces are placed at computed positions so that nothing is mirrored.
    painter->setLayoutDirection(Qt::LeftToRight);
    const QFontMetrics metrics(option.font);
    const QRect cell = option.rect.adjusted(0, 1, 0, 0);
    bool elided = false;
    const QList<AmountPiece> pieces =
        amountPieces(amount, metrics, cell.width() - AmountPadRight - AmountPadLeft, &elided);
    int total = 0;
    for (const AmountPiece &p : pieces)
        total += metrics.horizontalAdvance(p.text);
    if (elided)
        scheduleFit(); // the column is widened if the window lets it
    // Starts far enough left for the last piece to end AmountPadRight before the right edge, which
    // lines up the units of a column. Pieces too wide for the cell start left of it and are
    // clipped.
    qreal x = cell.right() - AmountPadRight - total;
    // Centres the text by its ascent and descent. For a cell at top 0 with height 20, ascent 11
    // and descent 3, the baseline is (20 + 11 - 3) / 2 = 14, so the text spans 3 to 17.
    const qreal baseline = cell.top() + (cell.height() + metrics.ascent() - metrics.descent()) / 2.0;
    painter->setClipRect(option.rect);
    for (const AmountPiece &p : pieces) {
        // On a selected row just the black pieces switch to the highlight's text colour; the
        // coloured groups keep theirs, so the digits' places stay recognisable.
        painter->setPen(selected && p.color == QColor(Qt::black) ? option.palette.color(QPalette::HighlightedText)
                                                                 : p.color);
        painter->drawText(QPointF(x, baseline), p.text);
        x += metrics.horizontalAdvance(p.text);
    }
    painter->restore();
}

namespace {

/// Stands between a grid and a model that cannot be told the text painted in
/// its cells (a query model, an item model): a cell's accessible text is the
/// painter's text, everything else what the model answers.
class PaintedTextModel : public QIdentityProxyModel {
public:
    PaintedTextModel(const AmountColumnsDelegate *painter, QObject *parent)
        : QIdentityProxyModel(parent),
          m_painter(painter)
    {}

    QVariant data(const QModelIndex &index, int role) const override
    {
        // The index belongs to this proxy and is passed on unmapped, since cellText asks the
        // index's own model. Once the painter is deleted, the role falls through to the source
        // model.
        if (role == Qt::AccessibleTextRole && m_painter)
            return m_painter->cellText(index);
        return QIdentityProxyModel::data(index, role);
    }

private:
    QPointer<const AmountColumnsDelegate> m_painter;
};

AmountColumnsDelegate *install(QTableView *grid, AmountColumnsDelegate *delegate)
{
    QAbstractItemModel *model = grid->model();
    // a data set or report rows answer the painted text themselves
    if (model && !dynamic_cast<const PaintedText *>(baseModel(model)) && !dynamic_cast<PaintedTextModel *>(model)) {
        auto *proxy = new PaintedTextModel(delegate, grid);
        proxy->setSourceModel(model);
        // From here grid->model() is the proxy, and setModel has given the grid a new selection
        // model. Code that connects to the selection or keeps indexes of the grid's model must do
        // so after this call.
        grid->setModel(proxy);
    }
    grid->setItemDelegate(delegate);
    return delegate;
}

} // namespace

AmountColumnsDelegate *DrawAmountColumns(QTableView *grid, const QString &fieldList)
{
    return install(grid, new AmountColumnsDelegate(fieldList, false, grid));
}

AmountColumnsDelegate *DrawAmountColumnsExcept(QTableView *grid, const QString &fieldList)
{
    // Here an empty list makes each column an amount column, as nothing is excepted; in
    // DrawAmountColumns an empty list makes none.
    return install(grid, new AmountColumnsDelegate(fieldList, true, grid));
}

namespace {

/// Shows its cells' text in a left-to-right isolate. The style lays a cell's
/// text out on its own and decides the direction from the text, so neither
/// the option's direction nor the grid's reaches it: the text itself must
/// say it.
class LeftToRightDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QString displayText(const QVariant &value, const QLocale &locale) const override
    {
        const QString text = QStyledItemDelegate::displayText(value, locale);
        // U+2066 opens the isolate and U+2069 closes it. They are added to the displayed text
        // alone, so the model's value stays free of them, and an empty cell gets no invisible
        // characters.
        return text.isEmpty() ? text : QChar(0x2066) + text + QChar(0x2069);
    }
};

} // namespace

void ShowColumnLeftToRight(QTableView *grid, const QString &field)
{
    // A column that already has this delegate is skipped, so repeated calls don't add further
    // children to the grid. A delegate set for a column takes precedence over the grid's own, so
    // the amount painter no longer draws it.
    for (int c : columnsOf(grid, field))
        if (!dynamic_cast<LeftToRightDelegate *>(grid->itemDelegateForColumn(c)))
            grid->setItemDelegateForColumn(c, new LeftToRightDelegate(grid));
}

// ---------------------------------------------------------------------------
// Combo boxes, balloons, messages

void FillComboFromDataSet(DataSet *dataset, const QString &field, QComboBox *combo, bool selectFirst)
{
    if (!dataset || !combo)
        return;
    // A closed data set is opened again with its own statement and bound values; one without a
    // statement stays as it is.
    if (!dataset->isOpen() && !dataset->sql().isEmpty())
        dataset->open(dataset->database(), dataset->sql(), dataset->binds());
    // No index change is signalled during the fill or for the selection below, so a caller that
    // depends on the chosen entry has to act on it after this returns.
    const QSignalBlocker blocker(combo);
    combo->clear();
    for (int r = 0; r < dataset->rowCount(); ++r)
        combo->addItem(dataset->value(r, field).toString());
    // Without selectFirst the last row is chosen: of three rows, index 2.
    if (combo->count() > 0)
        combo->setCurrentIndex(selectFirst ? 0 : combo->count() - 1);
    else
        combo->setCurrentIndex(-1);
}

namespace {

// Replaces a control's tooltip with a styled popup by filtering the control's events. Both this
// object and the popup are children of the control, so either may be destroyed first; the QPointer
// keeps the destructor from deleting the popup twice.
class BalloonTip : public QObject {
public:
    BalloonTip(QWidget *control, int icon, const QString &title, const QString &text, const QColor &background,
               const QColor &textColor)
        : QObject(control),
          m_control(control)
    {
        // ShowBalloonTip finds the previous balloon of a control by this name, so the two must
        // agree.
        setObjectName(QStringLiteral("BalloonTip"));
        m_popup = new QFrame(control, Qt::ToolTip | Qt::FramelessWindowHint);
        m_popup->setLayoutDirection(Qt::RightToLeft);
        m_popup->setObjectName(QStringLiteral("balloon"));
        m_popup->setStyleSheet(QStringLiteral("#balloon { background: %1; border: 1px solid %2; border-radius: 8px; }"
                                              " QLabel { color: %2; background: transparent; }")
                                   .arg(background.name(), textColor.name()));
        auto *outer = new QHBoxLayout(m_popup);
        outer->setContentsMargins(8, 6, 8, 6);
        static const QStyle::StandardPixmap pixmaps[] = {QStyle::SP_CustomBase, QStyle::SP_MessageBoxInformation,
                                                         QStyle::SP_MessageBoxWarning, QStyle::SP_MessageBoxCritical};
        // Wraps any number into 0 to 3, negatives included: 5 becomes 1, and -1 becomes (-1 + 4) %
        // 4 = 3. Kind 0 means no icon, so the first table entry is just a placeholder.
        const int kind = ((icon % 4) + 4) % 4;
        if (kind != 0) {
            auto *iconLabel = new QLabel(m_popup);
            iconLabel->setPixmap(control->style()->standardIcon(pixmaps[kind]).pixmap(16, 16));
            outer->addWidget(iconLabel, 0, Qt::AlignTop);
        }
        auto *texts = new QVBoxLayout;
        if (!title.isEmpty()) {
            auto *titleLabel = new QLabel(title, m_popup);
            QFont bold = titleLabel->font();
            bold.setBold(true);
            titleLabel->setFont(bold);
            texts->addWidget(titleLabel);
        }
        auto *textLabel = new QLabel(text, m_popup);
        textLabel->setWordWrap(true);
        texts->addWidget(textLabel);
        outer->addLayout(texts);
        control->setAttribute(Qt::WA_AlwaysShowToolTips);
        control->installEventFilter(this);
    }

    ~BalloonTip() override { delete m_popup; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_control || !m_popup)
            return false;
        switch (event->type()) {
        // The popup is measured before it is placed, as centring needs its width. Returning true
        // stops the event, so the control's plain tooltip doesn't appear too.
        case QEvent::ToolTip: {
            m_popup->adjustSize();
            const QPoint centre = m_control->mapToGlobal(m_control->rect().center());
            m_popup->move(centre.x() - m_popup->width() / 2, centre.y());
            m_popup->show();
            return true;
        }
        // These events hide the balloon but still reach the control, because the filter returns
        // false for them.
        case QEvent::Leave:
        case QEvent::Hide:
        case QEvent::MouseButtonPress:
        case QEvent::KeyPress:
            m_popup->hide();
            break;
        default:
            break;
        }
        return false;
    }

private:
    QWidget *m_control;
    QPointer<QFrame> m_popup;
};

} // namespace

void ShowBalloonTip(QWidget *control, int icon, const QString &title, const QString &text, const QColor &background,
                    const QColor &textColor)
{
    if (!control)
        return;
    // Works on a copy, since deleting a child removes it from the control's own list during the
    // loop. Removing the old balloon first leaves one event filter and one popup per control.
    const QObjectList children = control->children();
    for (QObject *child : children)
        if (child->objectName() == QLatin1String("BalloonTip"))
            delete child;
    new BalloonTip(control, icon, title, text, background, textColor);
}

void ShowNextUpdateMessage() { ShowMessage(NextUpdateMessage); }

void StartCalculator()
{
    const QString program = CalculatorProgram();
    if (program.isEmpty())
        ShowMessage(NoCalculatorMessage);
    else if (!LaunchFile(program))
        ShowMessage(CalculatorNotStartedMessage.arg(Isolate(QDir::toNativeSeparators(program))));
}

// ---------------------------------------------------------------------------
// Records as text

namespace {

// Text of one cell for export; null gives an empty string. Money is tested first so that it is
// written as plain digits without grouping. Dates use the default locale's short format, so their
// text depends on the settings in force.
QString plainValue(const DataSet &dataset, int row, int column)
{
    const QVariant value = dataset.value(row, column);
    if (value.isNull() || !value.isValid())
        return {};
    if (dataset.isMoneyField(column))
        return Money::fromDb(value).toPlainString();
    // A driver may deliver a boolean column as an integer, so the declared type is consulted as
    // well: a stored 1 in such a column becomes "True", not "1".
    const QMetaType declared = dataset.record(row).field(column).metaType();
    if (declared.id() == QMetaType::Bool || value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (value.typeId() == QMetaType::QDateTime)
        return QLocale().toString(value.toDateTime(), QLocale::ShortFormat);
    if (value.typeId() == QMetaType::QDate)
        return QLocale().toString(value.toDate(), QLocale::ShortFormat);
    return value.toString();
}

// Protects the characters that structure a line: the separator, the escape sign and both
// line-break characters. A value holding line breaks therefore stays on one line of the file.
QString escaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case ';':
            out += QLatin1String("\\;");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace

// Ends each field with a semicolon, the last one too, which keeps empty fields countable: the
// values "a;b", null and "c" give "a\;b;;c;". Past the last record the line is empty.
QString RecordToLine(const DataSet &dataset)
{
    const int row = dataset.recNo();
    if (dataset.eof())
        return {};
    QString line;
    for (int c = 0; c < dataset.columnCount(); ++c)
        line += escaped(plainValue(dataset, row, c)) + u';';
    return line;
}

QStringList LineToFields(const QString &line)
{
    QStringList fields;
    QString current;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        // A backslash takes the next character with it: r and n become line breaks, anything else
        // stands for itself. A lone backslash at the end of the line has nothing to escape and is
        // kept. "a\;b;;c;" gives back "a;b", "" and "c".
        if (c == u'\\' && i + 1 < line.size()) {
            const QChar n = line.at(++i);
            current += n == u'r' ? QChar(u'\r') : n == u'n' ? QChar(u'\n') : n;
        } else if (c == u';') {
            fields.append(current);
            current.clear();
        } else {
            current += c;
        }
    }
    // Lines from RecordToLine end in a semicolon and leave nothing over here, so no extra empty
    // field appears. A line lacking the final semicolon still yields its last field.
    if (!current.isEmpty())
        fields.append(current);
    return fields;
}

void SaveQueryToTextFile(DataSet &dataset, const QString &fileName, const QString &header)
{
    // The check comes before the file is opened, while nothing at that path has been touched.
    Db::refuseDatabaseFile(fileName);
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw UserError(FileNotWritten.arg(Isolate(fileName), Isolate(file.errorString())),
                        MessageService::Kind::Error);
    const QByteArray lineEnd("\r\n");
    file.write(header.toUtf8() + lineEnd);
    // Moves the data set's own cursor, because RecordToLine reads the current record. The data set
    // is left past its last record, and a caller that needs its former position must restore it.
    for (dataset.first(); !dataset.eof(); dataset.next())
        file.write(RecordToLine(dataset).toUtf8() + lineEnd);
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failure leaves
    // an existing file as it was. An earlier write error makes commit fail, which is why the
    // single writes are not checked.
    if (!file.commit())
        throw UserError(FileNotWritten.arg(Isolate(fileName), Isolate(file.errorString())),
                        MessageService::Kind::Error);
}

void ShowDeclaredColumns(QTableView *grid)
{
    const QAbstractItemModel *model = grid ? grid->model() : nullptr;
    if (!model)
        return;
    QMap<int, int> byPlace; // declared place -> column
    bool declared = false;
    for (int c = 0; c < model->columnCount(); ++c) {
        const QVariant place = model->headerData(c, Qt::Horizontal, ReportColumns::ShownPlaceRole);
        // A column that declares no place keeps its present visibility; a negative place hides the
        // column.
        if (!place.isValid())
            continue;
        declared = true;
        grid->setColumnHidden(c, place.toInt() < 0);
        if (place.toInt() >= 0)
            byPlace.insert(place.toInt(), c);
    }
    if (!declared)
        return;
    QHeaderView *header = grid->horizontalHeader();
    int visual = 0;
    // The map yields places in ascending order, and each move fills the next slot from the left,
    // so columns already placed are not shifted. Places 5 for A and 2 for B put B at 0 and A at 1:
    // gaps close up, and the remaining columns follow.
    for (const int c : std::as_const(byPlace))
        header->moveSection(header->visualIndex(c), visual++);
}

// Builds the comma-separated list that DrawAmountColumns takes, from the kind each column declares
// in its header. The comma after the last name is harmless there, as the delegate skips blank
// entries.
QString DeclaredFigureFields(const QAbstractItemModel *model)
{
    QString fields;
    if (!model)
        return fields;
    for (int c = 0; c < model->columnCount(); ++c) {
        const auto kind = FigureKind(model->headerData(c, Qt::Horizontal, FigureKindRole).toInt());
        if (kind == FigureKind::Amount || kind == FigureKind::RialsText || kind == FigureKind::Quantity)
            fields += GridColumnField(model, c) + QLatin1Char(',');
    }
    return fields;
}
