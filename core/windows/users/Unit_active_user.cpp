#include "windows/users/Unit_active_user.h"

#include "DataSet.h"
#include "Unit_bank_hesabdari.h"
#include "db/Database.h"
#include "users/UserTexts.h"
#include "ui/MessageService.h"
#include "windows/Unit_main_hesabdari.h"
#include "windows/helpers/GridHelpers.h"
#include "windows/kit/Controls.h"
#include "workstation/ActiveWorkstations.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Switched-off rows in red, the others black, on white; the selected cell
// in the highlight colour.
class ActiveRowsDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const auto *rows = qobject_cast<const DataSet *>(index.model());
        if (!rows)
            return;
        const bool active = Db::toBool(rows->value(index.row(), QStringLiteral("active")));
        option->backgroundBrush = QBrush(Qt::white);
        option->palette.setColor(QPalette::Text, active ? Qt::black : Qt::red);
    }
};

} // namespace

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

    // The navigator: first, previous, next, last.
    auto *navigator = new QHBoxLayout;
    const std::pair<const char *, const char *> moves[] = {
        {"DBNavigatorFirst", "|<"}, {"DBNavigatorPrior", "<"}, {"DBNavigatorNext", ">"}, {"DBNavigatorLast", ">|"}};
    int which = 0;
    for (const auto &[name, sign] : moves) {
        QPushButton *b = Kit::Button(this, QLatin1String(name), QLatin1String(sign));
        b->setLayoutDirection(Qt::LeftToRight);
        navigator->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, which] {
            const int count = m_grid->model() ? m_grid->model()->rowCount() : 0;
            const int row = Kit::ListRow(m_grid);
            const int target = which == 0 ? 0 : which == 1 ? row - 1 : which == 2 ? row + 1 : count - 1;
            Kit::MoveListTo(m_grid, qBound(0, target, count - 1));
        });
        ++which;
    }
    navigator->addStretch(1);
    layout->addLayout(navigator);

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PopupMenu1"));
    const std::pair<const char *, const QString *> items[] = {
        {"N1", &UserText::SwitchOff}, {"N2", &UserText::SwitchOn}, {"N3", &UserText::RemoveRow}};
    for (const auto &[name, caption] : items) {
        QAction *a = m_menu->addAction(*caption);
        a->setObjectName(QLatin1String(name));
    }
    connect(m_menu->actions().at(0), &QAction::triggered, this, &TForm_active_user::N1Click);
    connect(m_menu->actions().at(1), &QAction::triggered, this, &TForm_active_user::N2Click);
    connect(m_menu->actions().at(2), &QAction::triggered, this, &TForm_active_user::N3Click);
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        const QModelIndex at = m_grid->indexAt(pos);
        takeRowForMenu(at.isValid() ? at.row() : Kit::ListRow(m_grid));
        if (!m_menuKey.isEmpty())
            m_menu->popup(m_grid->viewport()->mapToGlobal(pos));
    });

    if (bank()) {
        m_grid->setModel(&bank()->pi_on);
        connect(&bank()->pi_on, &QAbstractItemModel::modelReset, this, &TForm_active_user::arrangeColumns);
    }
    const std::pair<const char *, const char16_t *> titles[] = {
        {"pi_no", u"شماره"}, {"name", u"نام کامپيوتر"}, {"time_start", u"زمان شروع"}, {"user_name", u"کاربر"}};
    if (bank())
        for (const auto &[field, title] : titles)
            bank()->pi_on.setTitle(QLatin1String(field), QString::fromUtf16(title));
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
        m_grid->setColumnHidden(c, at < 0);
        if (at >= 0)
            header->moveSection(header->visualIndex(c), at);
    }
}

DataSet &TForm_active_user::rows() const
{
    return bank()->pi_on;
}

QString TForm_active_user::ownKey()
{
    if (TForm_main *main = Form_main())
        return main->workstation().addressText();
    return WorkstationIdentity::current().addressText();
}

void TForm_active_user::takeRowForMenu(int row)
{
    m_menuKey.clear();
    if (!bank() || row < 0 || row >= rows().rowCount())
        return;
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
    if (m_menuKey.isEmpty() || !allowed(QStringLiteral("Form_active_userN1"), UserText::SwitchOff))
        return;
    runAction([this] {
        if (ActiveWorkstations::switchOff(bank()->connection(), m_menuKey, ownKey())
            == ActiveWorkstations::Outcome::OwnRow)
            throw UserError(UserText::CannotSwitchOffSelf);
        reload();
    });
}

void TForm_active_user::N2Click()
{
    if (m_menuKey.isEmpty() || !allowed(QStringLiteral("Form_active_userN2"), UserText::SwitchOn))
        return;
    runAction([this] {
        ActiveWorkstations::switchOn(bank()->connection(), m_menuKey);
        reload();
    });
}

void TForm_active_user::N3Click()
{
    if (m_menuKey.isEmpty() || !allowed(QStringLiteral("Form_active_userN3"), UserText::RemoveRow))
        return;
    runAction([this] {
        if (ActiveWorkstations::remove(bank()->connection(), m_menuKey, ownKey()) == ActiveWorkstations::Outcome::OwnRow)
            throw UserError(UserText::CannotRemoveSelf);
        reload();
    });
}
