/*
 * Shows the workstation rows of bank()->pi_on and lets a right-click menu switch one off, switch
 * it on or remove it. A proxy model alters only the displayed text, while the delegate reads the
 * data set beneath it to choose the colour. Opening the menu stores the key of the row in
 * m_menuKey; the menu commands act on that key, not on the grid's cursor, and reload uses it to
 * find the row again after the refresh.
 */
#include "windows/users/Unit_active_user.h"

#include "DataSet.h"
#include "JalaliDate.h"
#include "Unit_bank_hesabdari.h"
#include "db/Database.h"
#include "users/UserTexts.h"
#include "ui/MessageService.h"
#include "windows/Unit_main_hesabdari.h"
#include "windows/helpers/GridHelpers.h"
#include "windows/kit/Controls.h"
#include "workstation/ActiveWorkstations.h"

#include <QAbstractProxyModel>
#include <QAction>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Both names are in lower case because they are compared with lowered column names.
const QString StartField = QStringLiteral("time_start");
const QString KeyField = QStringLiteral("pi_no");

// The data set's cell under the proxy.
QModelIndex storedCell(const QModelIndex &index, const DataSet **rows)
{
    // Steps down through however many proxies lie on top. The caller gets null rows when the
    // lowest model is not a DataSet, which includes an invalid index.
    QModelIndex cell = index;
    while (auto *proxy = qobject_cast<const QAbstractProxyModel *>(cell.model()))
        cell = proxy->mapToSource(cell);
    *rows = qobject_cast<const DataSet *>(cell.model());
    return cell;
}

// The rows as shown: the start as a Jalali date and time the same on both
// databases (SQLite keeps "yyyy-MM-dd HH:mm:ss" text, PostgreSQL a
// timestamp), the key's lines (the computer's name, then its addresses)
// on one line.
class ActiveRowsModel : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex &index, int role) const override
    {
        // what is announced is what is painted
        if (role == Qt::AccessibleTextRole)
            return data(index, Qt::DisplayRole).toString();
        // Roles other than display pass through unchanged, so code that asks for the edit role
        // still gets the stored value.
        QVariant v = QIdentityProxyModel::data(index, role);
        if (role != Qt::DisplayRole || v.isNull())
            return v;
        const QString field = GridColumnField(this, index.column()).toLower();
        if (field == StartField)
            return TForm_active_user::startText(v);
        if (field == KeyField)
            return TForm_active_user::keyText(v.toString());
        return v;
    }
};

// Switched-off rows in red, the others black, on white; the selected cell
// in the highlight colour.
class ActiveRowsDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base call comes first because it fills the brush and text colour from the model and
        // could replace the ones set below.
        QStyledItemDelegate::initStyleOption(option, index);
        const DataSet *rows = nullptr;
        const QModelIndex cell = storedCell(index, &rows);
        if (!rows)
            return;
        const bool active = Db::toBool(rows->value(cell.row(), QStringLiteral("active")));
        option->backgroundBrush = QBrush(Qt::white);
        // Only the normal text colour is changed. A selected row is drawn with the highlighted
        // text colour, so it does not show red.
        option->palette.setColor(QPalette::Text, active ? Qt::black : Qt::red);
    }
};

} // namespace

QString TForm_active_user::startText(const QVariant &stored)
{
    QDateTime at = stored.metaType().id() == QMetaType::QDateTime ? stored.toDateTime() : QDateTime();
    // The first 19 characters are exactly "yyyy-MM-dd HH:mm:ss"; fractions of a second or a zone
    // after them are dropped. The ISO attempt below accepts a "T" in the middle, and text that
    // fits neither form is shown as stored.
    if (!at.isValid())
        at = QDateTime::fromString(stored.toString().left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!at.isValid())
        at = QDateTime::fromString(stored.toString().left(19), Qt::ISODate);
    if (!at.isValid())
        return stored.toString();
    return Jalali::fromDate(at.date()) + u' ' + at.time().toString(QStringLiteral("HH:mm:ss"));
}

QString TForm_active_user::keyText(const QString &key)
{
    // A run of line breaks counts as one separator, so "PC1\r\n A \n\nB" gives "PC1 - A - B".
    QStringList parts = key.split(QRegularExpression(QStringLiteral("[\\r\\n]+")), Qt::SkipEmptyParts);
    for (QString &p : parts)
        p = p.trimmed();
    // Lines of blanks alone become empty only after trimming, too late for SkipEmptyParts, and
    // would leave a doubled dash.
    parts.removeAll(QString());
    return parts.join(QStringLiteral(" - "));
}

TForm_active_user::TForm_active_user(QWidget *parent)
    : KitWindow(QStringLiteral("Form_active_user"), UserText::ActiveCaption, parent)
{
    auto *layout = new QVBoxLayout(this);
    m_grid = new QTableView(this);
    Kit::Name(m_grid, QStringLiteral("DBGrid1"), UserText::ActiveCaption);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setItemDelegate(new ActiveRowsDelegate(m_grid));
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(m_grid, 1);

    // The navigator, right to left like the other windows': first, previous, next, last.
    layout->addWidget(Kit::ListNavigator(m_grid, QStringLiteral("DBNavigator"), this));

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PopupMenu1"));
    const std::pair<const char *, const QString *> items[] = {
        {"N1", &UserText::SwitchOff}, {"N2", &UserText::SwitchOn}, {"N3", &UserText::RemoveRow}};
    for (const auto &[name, caption] : items) {
        QAction *a = m_menu->addAction(*caption);
        a->setObjectName(QLatin1String(name));
    }
    // Handlers are tied by position, so the order of the items array above must match these three
    // lines.
    connect(m_menu->actions().at(0), &QAction::triggered, this, &TForm_active_user::N1Click);
    connect(m_menu->actions().at(1), &QAction::triggered, this, &TForm_active_user::N2Click);
    connect(m_menu->actions().at(2), &QAction::triggered, this, &TForm_active_user::N3Click);
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        const QModelIndex at = m_grid->indexAt(pos);
        // A click outside the rows falls back to the row from Kit::ListRow. If that gives no
        // usable row, the key stays empty and no menu opens.
        takeRowForMenu(at.isValid() ? at.row() : Kit::ListRow(m_grid));
        if (!m_menuKey.isEmpty())
            m_menu->popup(m_grid->viewport()->mapToGlobal(pos));
    });

    if (bank()) {
        auto *shown = new ActiveRowsModel(this);
        shown->setSourceModel(&bank()->pi_on);
        m_grid->setModel(shown);
        // Connected after setSourceModel, so the proxy has handled the reset before the columns
        // are arranged from it.
        connect(&bank()->pi_on, &QAbstractItemModel::modelReset, this, &TForm_active_user::arrangeColumns);
    }
    const std::pair<const char *, const char16_t *> titles[] = {
        {"pi_no", u"شماره"}, {"name", u"نام کامپيوتر"}, {"time_start", u"زمان شروع"}, {"user_name", u"کاربر"}};
    if (bank())
        for (const auto &[field, title] : titles)
            bank()->pi_on.setTitle(QLatin1String(field), QString::fromUtf16(title));
    // The data set may already be open, in which case no reset would come to arrange the columns.
    arrangeColumns();
    resize(720, 420);
}

void TForm_active_user::arrangeColumns()
{
    // The key, the computer's name, the start and the user, in that order.
    const QAbstractItemModel *model = m_grid->model();
    if (!model)
        return;
    const QStringList shown = {QStringLiteral("pi_no"), QStringLiteral("name"), QStringLiteral("time_start"),
                               QStringLiteral("user_name")};
    QHeaderView *header = m_grid->horizontalHeader();
    for (int c = 0; c < model->columnCount(); ++c) {
        const int at = shown.indexOf(GridColumnField(model, c).toLower());
        // Fields not listed are hidden, not removed: the delegate still reads "active" from the
        // data set.
        m_grid->setColumnHidden(c, at < 0);
        // moveSection works with visual positions, so column c is translated each time; earlier
        // moves may have shifted it.
        if (at >= 0)
            header->moveSection(header->visualIndex(c), at);
    }
    AutoSizeGridColumns(m_grid);
}

// Needs a bank; callers make sure of one first.
DataSet &TForm_active_user::rows() const { return bank()->pi_on; }

QString TForm_active_user::ownKey()
{
    // The main window's identity is preferred, and it is worked out afresh only when there is no
    // main window.
    if (TForm_main *main = Form_main())
        return main->workstation().addressText();
    return WorkstationIdentity::current().addressText();
}

void TForm_active_user::takeRowForMenu(int row)
{
    // Cleared first, so a row that cannot be taken leaves no key from an earlier menu.
    m_menuKey.clear();
    if (!bank() || row < 0 || row >= rows().rowCount())
        return;
    // Moves the cursor so that the highlighted row is the one the menu will act on.
    Kit::MoveListTo(m_grid, row);
    m_menuKey = rows().value(row, QStringLiteral("pi_no")).toString();
}

void TForm_active_user::reload()
{
    if (rows().isOpen())
        rows().refresh();
    // The cursor stays on the row acted on.
    const int row = rows().find(QStringLiteral("pi_no"), m_menuKey);
    if (row >= 0)
        Kit::MoveListTo(m_grid, row);
}

void TForm_active_user::N1Click()
{
    // A key is stored only when there is a bank, so this test also covers the use of bank() below.
    if (m_menuKey.isEmpty() || !allowed(QStringLiteral("Form_active_userN1"), UserText::SwitchOff))
        return;
    runAction([this] {
        if (ActiveWorkstations::switchOff(bank()->connection(), m_menuKey, ownKey()) ==
            ActiveWorkstations::Outcome::OwnRow)
            throw UserError(UserText::CannotSwitchOffSelf);
        reload();
    });
}

void TForm_active_user::N2Click()
{
    if (m_menuKey.isEmpty() || !allowed(QStringLiteral("Form_active_userN2"), UserText::SwitchOn))
        return;
    runAction([this] {
        // Unlike the other two commands this one passes no own key, so it has no refusal for the
        // user's own row.
        ActiveWorkstations::switchOn(bank()->connection(), m_menuKey);
        reload();
    });
}

void TForm_active_user::N3Click()
{
    if (m_menuKey.isEmpty() || !allowed(QStringLiteral("Form_active_userN3"), UserText::RemoveRow))
        return;
    runAction([this] {
        if (ActiveWorkstations::remove(bank()->connection(), m_menuKey, ownKey()) ==
            ActiveWorkstations::Outcome::OwnRow)
            throw UserError(UserText::CannotRemoveSelf);
        reload();
    });
}
