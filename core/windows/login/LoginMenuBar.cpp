/*
 * Builds the warehouse and day-count menus and the matching toolbar tabs from the login data, and
 * sets toolbar buttons by the state of the menu items they stand for. The menus have to be built
 * first, because the toolbar code looks its items up by name in the menu bar. Those names are a
 * family prefix followed by a warehouse, report or document code, so the menu and toolbar sides
 * must compose them alike. A menu item and its button end in the same handler, called with the
 * item's name and a caption.
 */
#include "windows/login/LoginMenuBar.h"

#include "db/Database.h"
#include "helpers/TextHelpers.h"
#include "login/LoginTexts.h"
#include "windows/menu/MenuIds.h"
#include "windows/rights/MenuRights.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QTabWidget>

namespace {

namespace F = MenuFamily;

// The arguments are red, green and blue; the decimal is the same colour with blue in the high
// byte, 0xFFBBBB.
const QColor LabelColour(0xBB, 0xBB, 0xFF); // the generated labels' colour 16759739
// Buttons start 110 pixels apart and are 105 wide, which leaves gaps of 5. A panel for n buttons
// is 110 * n + 5 wide: for three that is 335, and the last button ends at 5 + 220 + 105 = 330.
constexpr int ButtonStep = 110;
constexpr int ButtonWidth = 105;
constexpr int ButtonTop = 20;
// Dynamic property that marks the buttons resizeEvent has to stretch.
constexpr char FillHeight[] = "fillHeight";

// Returns the top-level menu of that name, making it only when the bar has none. The name goes on
// the menu and on its menuAction() alike, so a search among menus or among actions can find it.
QMenu *ensureSubMenu(QMenuBar *menu, const char *name, const QString &caption)
{
    if (QMenu *m = FindSubMenu(menu, QLatin1String(name)))
        return m;
    QMenu *m = menu->addMenu(caption);
    m->setObjectName(QLatin1String(name));
    m->menuAction()->setObjectName(QLatin1String(name));
    return m;
}

QMenu *addSubMenu(QMenu *parent, const QString &name, const QString &caption)
{
    QMenu *m = parent->addMenu(caption);
    m->setObjectName(name);
    m->menuAction()->setObjectName(name);
    return m;
}

QAction *addItem(QMenu *parent, const QString &name, const QString &caption, const GeneratedItemHandler &command)
{
    QAction *a = parent->addAction(caption);
    a->setObjectName(name);
    // Without an availability function the action keeps Qt's default and is enabled. With one, the
    // state is settled here, when the item is made.
    if (const auto &available = GeneratedItemAvailable())
        a->setEnabled(available(name));
    // The handler is copied into the lambda, so the caller's object need not outlive this call.
    // Name and text are read when the item is triggered, so a caption changed later is the one
    // passed on. An empty handler makes the item do nothing.
    QObject::connect(a, &QAction::triggered, a, [a, command] {
        if (command)
            command(a->objectName(), a->text());
    });
    return a;
}

// The answer holds for the moment of the call; a button made or disabled by it does not follow
// later changes of the menu.
bool reachable(const QMenuBar *menu, const QString &name)
{
    return IsMenuItemReachable(menu, FindMenuItem(menu, name));
}

// A panel of a toolbar tab: a coloured title at the top and buttons placed
// at fixed positions; the tall buttons fill the height under the title.
class ToolbarPanel : public QFrame {
public:
    ToolbarPanel(const QString &name, const QString &labelName, const QString &caption, QWidget *parent)
        : QFrame(parent)
    {
        setObjectName(name);
        setFrameShape(QFrame::StyledPanel);
        m_label = new QLabel(caption, this);
        m_label->setObjectName(labelName);
        m_label->setAlignment(Qt::AlignCenter);
        m_label->setAutoFillBackground(true);
        QPalette pal = m_label->palette();
        pal.setColor(QPalette::Window, LabelColour);
        m_label->setPalette(pal);
        // The height is fixed before any button is added because buttonHeight() subtracts it.
        m_label->setFixedHeight(m_label->fontMetrics().height() + 2);
        setMinimumHeight(ButtonTop + 30);
    }

    // With fill set, the height argument is ignored (callers pass 0) and the button takes its
    // height from the panel's present size, which resizeEvent corrects once the layout has sized
    // the panel. Otherwise the given height stays.
    QPushButton *addButton(const QString &name, const QString &caption, int left, int top, int width, int height,
                           bool fill)
    {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setProperty(FillHeight, fill);
        b->setGeometry(left, top, width, fill ? buttonHeight() : height);
        return b;
    }

    // A panel 90 high with a label of 18 gives 67, so a button at top 20 ends at 87. Low panels
    // stop at 20.
    int buttonHeight() const { return std::max(20, height() - m_label->height() - 5); }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QFrame::resizeEvent(event);
        m_label->setGeometry(0, 0, width(), m_label->height());
        // Only the height of the marked buttons changes; the position and width given in addButton
        // stay.
        for (QPushButton *b : findChildren<QPushButton *>(Qt::FindDirectChildrenOnly))
            if (b->property(FillHeight).toBool())
                b->resize(b->width(), buttonHeight());
    }

private:
    QLabel *m_label;
};

// The command receives the menu item's name, not the button's own, so a click is handled as the
// menu item would be. The caption is the button's text at the time of the click.
void connectButton(QPushButton *button, const QString &itemName, const GeneratedItemHandler &command)
{
    button->setProperty("Hint", itemName);
    QObject::connect(button, &QPushButton::clicked, button, [button, itemName, command] {
        if (command)
            command(itemName, button->text());
    });
}

QWidget *newTab(QTabWidget *pages, const QString &name, const QString &caption)
{
    auto *page = new QWidget(pages);
    page->setObjectName(name);
    auto *row = new QHBoxLayout(page);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    pages->addTab(page, caption);
    return page;
}

// One document-type panel of a warehouse tab: buttons made from the last
// type to the first, k counting only the buttons made.
void addTypePanel(QWidget *page, QMenuBar *menu, const WarehouseMenuSource &w, const QList<StockDocumentType> &types,
                  const QString &panel, const QString &label, const QString &caption, const QString &button,
                  const QString &itemPrefix, const GeneratedItemHandler &command)
{
    const QString wc = QString::number(w.code);
    auto *p = new ToolbarPanel(panel + wc, label + wc, caption, page);
    // The width allows for every type, including those whose button is skipped below.
    p->setFixedWidth(ButtonStep * static_cast<int>(types.size()) + 5);
    page->layout()->addWidget(p);
    int k = 0;
    for (qsizetype i = types.size() - 1; i >= 0; --i) {
        // The same composition as in BuildWarehouseMenus: for warehouse 3 and type 12 the name
        // ends in 312.
        const QString item = itemPrefix + wc + QString::number(types.at(i).code);
        if (!reachable(menu, item))
            continue;
        ++k;
        // Going backwards puts the first type furthest right, as right-to-left reading expects.
        // For types 1, 2 and 3 with 2 unreachable, type 3 sits at left 5 and type 1 at left 115: a
        // skipped type leaves no gap between buttons, and the spare room is at the right.
        QPushButton *b = p->addButton(button + wc + QString::number(types.at(i).code), types.at(i).name,
                                      ButtonStep * (k - 1) + 5, ButtonTop, ButtonWidth, 0, true);
        connectButton(b, item, command);
    }
}

} // namespace

// Makes one submenu per warehouse, with its documents, reports, base data and accounting below it.
// Only the root is looked up before it is made, so each call appends its warehouses to whatever
// the root already holds.
void BuildWarehouseMenus(QMenuBar *menu, const LoginMenuData &data, const GeneratedItemHandler &command)
{
    QMenu *root = ensureSubMenu(menu, WarehouseMenuName, LoginText::N105);
    for (const WarehouseMenuSource &w : data.warehouses) {
        const QString c = QString::number(w.code);
        // Four of the report items carry the code padded to three digits (7 becomes 007), the
        // other items the plain code. A lookup by name has to use the form chosen here.
        const QString c3 = PadWithZeros(c, 3);
        QMenu *wm = addSubMenu(root, QLatin1String(F::Warehouse) + c, w.name);
        QMenu *in = addSubMenu(wm, QLatin1String(F::WarehouseReceipts) + c, LoginText::N400 + w.name);
        for (const StockDocumentType &t : w.receipts)
            addItem(in, QLatin1String(F::ReceiptDocument) + c + QString::number(t.code), t.name, command);
        QMenu *out = addSubMenu(wm, QLatin1String(F::WarehouseIssues) + c, LoginText::N401 + w.name);
        for (const StockDocumentType &t : w.issues)
            addItem(out, QLatin1String(F::IssueDocument) + c + QString::number(t.code), t.name, command);
        addItem(wm, QLatin1String(F::PurchaseRequest) + c, LoginText::N36, command);
        QMenu *reports = addSubMenu(wm, QLatin1String(F::WarehouseReports) + c, LoginText::N500 + w.name);
        addItem(reports, QLatin1String(F::ItemList) + c, LoginText::N50, command);
        addItem(reports, QLatin1String(F::PeriodicPerDetail) + c3, LoginText::N501, command);
        addItem(reports, QLatin1String(F::Periodic) + c3, LoginText::N502, command);
        addItem(reports, QLatin1String(F::CardSummary) + c3, LoginText::N503, command);
        addItem(reports, QLatin1String(F::CardSummaryValues) + c3, LoginText::N504, command);
        addItem(reports, QLatin1String(F::CombinedInOut) + c, LoginText::N51, command);
        addItem(reports, QLatin1String(F::CombinedItems) + c, LoginText::N52, command);
        addItem(reports, QLatin1String(F::CombinedOneKind) + c, LoginText::N53, command);
        addItem(reports, QLatin1String(F::ThreeColumnControl) + c, LoginText::N521, command);
        QMenu *base = addSubMenu(wm, QLatin1String(F::WarehouseBase) + c, LoginText::N33 + w.name);
        addItem(base, QLatin1String(F::ItemGroups) + c, LoginText::N34, command);
        addItem(base, QLatin1String(F::Items) + c, LoginText::N35, command);
        addItem(base, QLatin1String(F::SalePrices) + c, LoginText::N350, command);
        addItem(base, QLatin1String(F::InOutSettings) + c, LoginText::N37, command);
        addItem(base, QLatin1String(F::ProductFormula) + c, LoginText::N371, command);
        // This submenu gets no items here.
        addSubMenu(wm, QLatin1String(F::WarehouseReportsSpare) + c, LoginText::N32 + w.name);
        QMenu *accounting = addSubMenu(wm, QLatin1String(F::WarehouseAccounting) + c, LoginText::N800 + w.name);
        addItem(accounting, QLatin1String(F::Valuation) + c, LoginText::N80 + w.name, command);
        addItem(accounting, QLatin1String(F::ValuationUndo) + c, LoginText::N82 + w.name, command);
    }
}

// Appends to the day-count root in the same way. BuildToolbarTabs composes these item names again
// to find the items its buttons stand for.
void BuildDayCountItems(QMenuBar *menu, const LoginMenuData &data, const GeneratedItemHandler &command)
{
    QMenu *root = ensureSubMenu(menu, DayCountMenuName, LoginText::N103);
    for (const DayCountReportSource &r : data.dayCountReports)
        addItem(root, QLatin1String(F::DayCountReport) + QString::number(r.code), r.name, command);
}

void BuildToolbarTabs(QTabWidget *pages, QMenuBar *menu, const LoginMenuData &data, const GeneratedItemHandler &command)
{
    // The day-count tab.
    {
        QWidget *page = newTab(pages, QStringLiteral("tabsheetcal"), LoginText::DayCountTab);
        auto *p = new ToolbarPanel(QStringLiteral("spanelcal1"), QStringLiteral("slabelcal1"), LoginText::DayCountLabel,
                                   page);
        const int n = static_cast<int>(data.dayCountReports.size());
        // Two reports give 225; with none the panel keeps a width of 117 for its title.
        p->setFixedWidth(n > 0 ? ButtonStep * n + 5 : 117);
        page->layout()->addWidget(p);
        static_cast<QHBoxLayout *>(page->layout())->addStretch(1);
        int k = 0;
        for (const DayCountReportSource &r : data.dayCountReports) {
            ++k;
            const QString item = QLatin1String(F::DayCountReport) + QString::number(r.code);
            QPushButton *b = p->addButton(QStringLiteral("sbitbtncal") + QString::number(r.code), r.name,
                                          ButtonStep * (k - 1) + 5, ButtonTop, ButtonWidth, 0, true);
            connectButton(b, item, command);
            // Replaces the item name that connectButton stored in Hint with the bare report code.
            // The click is not affected, because its lambda captured the item name.
            b->setProperty("Hint", QString::number(r.code));
            // An unreachable report keeps its place with a disabled button, whereas the warehouse
            // tabs below leave such buttons out.
            b->setEnabled(reachable(menu, item));
        }
    }
    // One tab per warehouse the user may use.
    for (const WarehouseMenuSource &w : data.warehouses) {
        const QString c = QString::number(w.code);
        // A warehouse whose own submenu is unreachable gets no tab, whatever the state of the
        // items under it.
        if (!reachable(menu, QLatin1String(F::Warehouse) + c))
            continue;
        QWidget *page =
            newTab(pages, QStringLiteral("tabsheeta") + c, QStringLiteral("   ") + w.name + QStringLiteral("    "));
        // The cast holds because newTab gives each page a QHBoxLayout.
        auto *row = static_cast<QHBoxLayout *>(page->layout());
        // Made first but added to the row last, after the panels of fixed width. It stays null
        // when the reports submenu is unreachable, and a stretch then takes its place.
        ToolbarPanel *reports = nullptr;
        if (reachable(menu, QLatin1String(F::WarehouseReports) + c)) {
            reports = new ToolbarPanel(QStringLiteral("spanelare") + c, QStringLiteral("slabelare") + c,
                                       LoginText::ReportsLabel, page);
            // Two columns of two: buttons 145 wide at left 5 and 160 leave a gap of 10, and a
            // height of 20 at tops 20 and 48 leaves 8 between the rows.
            const struct {
                const char *item;
                QString caption;
                int left;
                int top;
            } buttons[] = {{F::ItemList, LoginText::Btn50, 5, 20},
                           {F::CombinedInOut, LoginText::Btn51, 5, 48},
                           {F::CombinedItems, LoginText::Btn52, 160, 20},
                           {F::CombinedOneKind, LoginText::Btn53, 160, 48}};
            for (const auto &entry : buttons) {
                const QString item = QLatin1String(entry.item) + c;
                if (!reachable(menu, item))
                    continue;
                // the button is named after the item without its "N"
                QPushButton *b = reports->addButton(QStringLiteral("sbitbtnare") + item.mid(1), entry.caption,
                                                    entry.left, entry.top, 145, 20, false);
                connectButton(b, item, command);
            }
        }
        // addTypePanel adds its panel to the page's layout at once, so the order of these calls is
        // the order in the row: receipts, issues, then the base panel.
        if (reachable(menu, QLatin1String(F::WarehouseReceipts) + c))
            addTypePanel(page, menu, w, w.receipts, QStringLiteral("spanelain"), QStringLiteral("slabelain"),
                         LoginText::ReceiptsLabel, QStringLiteral("sbitbtnain"), QLatin1String(F::ReceiptDocument),
                         command);
        if (reachable(menu, QLatin1String(F::WarehouseIssues) + c))
            addTypePanel(page, menu, w, w.issues, QStringLiteral("spanelaout"), QStringLiteral("slabelaout"),
                         LoginText::IssuesLabel, QStringLiteral("sbitbtnaou"), QLatin1String(F::IssueDocument),
                         command);
        // Unlike the other panels this one is made for every tab, even when neither of its buttons
        // is reachable.
        auto *base = new ToolbarPanel(QStringLiteral("spanelabase") + c, QStringLiteral("slabelabase") + c,
                                      LoginText::BaseLabel, page);
        // The buttons at left 5 and 120 are 105 wide, so the second ends at 225 and leaves a
        // margin of 5.
        base->setFixedWidth(230);
        row->addWidget(base);
        const struct {
            const char *item;
            QString caption;
            int left;
        } baseButtons[] = {{F::ItemGroups, LoginText::Btn34, 120}, {F::Items, LoginText::Btn35, 5}};
        for (const auto &entry : baseButtons) {
            const QString item = QLatin1String(entry.item) + c;
            if (!reachable(menu, item))
                continue;
            QPushButton *b = base->addButton(QStringLiteral("sbitbtnaba") + item.mid(1), entry.caption, entry.left,
                                             ButtonTop, ButtonWidth, 0, true);
            connectButton(b, item, command);
        }
        // The reports panel takes what the others leave, on their left.
        if (reports)
            row->addWidget(reports, 1);
        else
            row->addStretch(1);
    }
}

// Copies the state of fixed menu items to the toolbar buttons paired with them by object name. The
// state is copied once, so the call has to be repeated after the menu's rights change.
void ApplyFixedToolbarStates(QWidget *root, QMenuBar *menu)
{
    static const char *const pairs[][2] = {
        {"sBitBtn3", MenuId::VoucherEntry},           {"sBitBtn4", MenuId::VoucherReview},
        {"sBitBtn6", MenuId::VoucherNumberList},      {"sBitBtn7", MenuId::GeneralTrialBalance},
        {"sBitBtn8", MenuId::SubsidiaryTrialBalance}, {"sBitBtn9", MenuId::DetailTrialBalance},
        {"sBitBtn10", MenuId::AccountCard},           {"sBitBtn11", MenuId::DetailCard},
        {"sBitBtn12", MenuId::SubsidiaryCard},        {"sBitBtn13", MenuId::TreasuryReceipt},
        {"sBitBtn14", MenuId::TreasuryPayment}};
    if (!root)
        return;
    for (const auto &pair : pairs) {
        QWidget *button = root->findChild<QWidget *>(QLatin1String(pair[0]));
        QAction *item = FindMenuItem(menu, QLatin1String(pair[1]));
        // A pair with either side missing is passed over, and a button without its item keeps the
        // state it had.
        if (button && item)
            button->setEnabled(IsMenuItemReachable(menu, item));
    }
}

namespace LoginRules {

// Hands the longer commitLogin a callback that rebuilds the menu tree for the user, which keeps
// the menu bar out of that function's parameters. The lambda captures by reference, so it is valid
// only while this call is running and must not be stored.
WorkstationSessions::Registration commitLogin(const QSqlDatabase &db, const WorkstationIdentity &workstation,
                                              const QString &todayDate, const QString &userCode,
                                              const QString &yearTitle, QMenuBar *menu)
{
    return commitLogin(db, workstation, todayDate, userCode, yearTitle, [&] { RebuildMenuTree(db, menu, userCode); });
}

} // namespace LoginRules
