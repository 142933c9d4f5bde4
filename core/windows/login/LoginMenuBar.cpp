#include "windows/login/LoginMenuBar.h"

#include "db/Database.h"
#include "helpers/TextHelpers.h"
#include "login/LoginTexts.h"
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

const QColor LabelColour(0xBB, 0xBB, 0xFF); // the generated labels' colour 16759739
constexpr int ButtonStep = 110;
constexpr int ButtonWidth = 105;
constexpr int ButtonTop = 20;
constexpr char FillHeight[] = "fillHeight";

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
    if (const auto &available = GeneratedItemAvailable())
        a->setEnabled(available(name));
    QObject::connect(a, &QAction::triggered, a, [a, command] {
        if (command)
            command(a->objectName(), a->text());
    });
    return a;
}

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
        m_label->setFixedHeight(m_label->fontMetrics().height() + 2);
        setMinimumHeight(ButtonTop + 30);
    }

    QPushButton *addButton(const QString &name, const QString &caption, int left, int top, int width, int height,
                           bool fill)
    {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setProperty(FillHeight, fill);
        b->setGeometry(left, top, width, fill ? buttonHeight() : height);
        return b;
    }

    int buttonHeight() const { return std::max(20, height() - m_label->height() - 5); }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QFrame::resizeEvent(event);
        m_label->setGeometry(0, 0, width(), m_label->height());
        for (QPushButton *b : findChildren<QPushButton *>(Qt::FindDirectChildrenOnly))
            if (b->property(FillHeight).toBool())
                b->resize(b->width(), buttonHeight());
    }

private:
    QLabel *m_label;
};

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
    p->setFixedWidth(ButtonStep * static_cast<int>(types.size()) + 5);
    page->layout()->addWidget(p);
    int k = 0;
    for (qsizetype i = types.size() - 1; i >= 0; --i) {
        const QString item = itemPrefix + wc + QString::number(types.at(i).code);
        if (!reachable(menu, item))
            continue;
        ++k;
        QPushButton *b = p->addButton(button + wc + QString::number(types.at(i).code), types.at(i).name,
                                      ButtonStep * (k - 1) + 5, ButtonTop, ButtonWidth, 0, true);
        connectButton(b, item, command);
    }
}

} // namespace

void BuildWarehouseMenus(QMenuBar *menu, const LoginMenuData &data, const GeneratedItemHandler &command)
{
    QMenu *root = ensureSubMenu(menu, WarehouseMenuName, LoginText::N105);
    for (const WarehouseMenuSource &w : data.warehouses) {
        const QString c = QString::number(w.code);
        const QString c3 = PadWithZeros(c, 3);
        QMenu *wm = addSubMenu(root, QStringLiteral("N40") + c, w.name);
        QMenu *in = addSubMenu(wm, QStringLiteral("N400") + c, LoginText::N400 + w.name);
        for (const StockDocumentType &t : w.receipts)
            addItem(in, QStringLiteral("N218") + c + QString::number(t.code), t.name, command);
        QMenu *out = addSubMenu(wm, QStringLiteral("N401") + c, LoginText::N401 + w.name);
        for (const StockDocumentType &t : w.issues)
            addItem(out, QStringLiteral("N217") + c + QString::number(t.code), t.name, command);
        addItem(wm, QStringLiteral("N36") + c, LoginText::N36, command);
        QMenu *reports = addSubMenu(wm, QStringLiteral("N500") + c, LoginText::N500 + w.name);
        addItem(reports, QStringLiteral("N50") + c, LoginText::N50, command);
        addItem(reports, QStringLiteral("N501") + c3, LoginText::N501, command);
        addItem(reports, QStringLiteral("N502") + c3, LoginText::N502, command);
        addItem(reports, QStringLiteral("N503") + c3, LoginText::N503, command);
        addItem(reports, QStringLiteral("N504") + c3, LoginText::N504, command);
        addItem(reports, QStringLiteral("N51") + c, LoginText::N51, command);
        addItem(reports, QStringLiteral("N52") + c, LoginText::N52, command);
        addItem(reports, QStringLiteral("N53") + c, LoginText::N53, command);
        addItem(reports, QStringLiteral("N521") + c, LoginText::N521, command);
        QMenu *base = addSubMenu(wm, QStringLiteral("N33") + c, LoginText::N33 + w.name);
        addItem(base, QStringLiteral("N34") + c, LoginText::N34, command);
        addItem(base, QStringLiteral("N35") + c, LoginText::N35, command);
        addItem(base, QStringLiteral("N350") + c, LoginText::N350, command);
        addItem(base, QStringLiteral("N37") + c, LoginText::N37, command);
        addItem(base, QStringLiteral("N371") + c, LoginText::N371, command);
        addSubMenu(wm, QStringLiteral("N32") + c, LoginText::N32 + w.name);
        QMenu *accounting = addSubMenu(wm, QStringLiteral("N800") + c, LoginText::N800 + w.name);
        addItem(accounting, QStringLiteral("N80") + c, LoginText::N80 + w.name, command);
        addItem(accounting, QStringLiteral("N82") + c, LoginText::N82 + w.name, command);
    }
}

void BuildDayCountItems(QMenuBar *menu, const LoginMenuData &data, const GeneratedItemHandler &command)
{
    QMenu *root = ensureSubMenu(menu, DayCountMenuName, LoginText::N103);
    for (const DayCountReportSource &r : data.dayCountReports)
        addItem(root, QStringLiteral("N10311") + QString::number(r.code), r.name, command);
}

void BuildToolbarTabs(QTabWidget *pages, QMenuBar *menu, const LoginMenuData &data, const GeneratedItemHandler &command)
{
    // The day-count tab.
    {
        QWidget *page = newTab(pages, QStringLiteral("tabsheetcal"), LoginText::DayCountTab);
        auto *p = new ToolbarPanel(QStringLiteral("spanelcal1"), QStringLiteral("slabelcal1"), LoginText::DayCountLabel, page);
        const int n = static_cast<int>(data.dayCountReports.size());
        p->setFixedWidth(n > 0 ? ButtonStep * n + 5 : 117);
        page->layout()->addWidget(p);
        static_cast<QHBoxLayout *>(page->layout())->addStretch(1);
        int k = 0;
        for (const DayCountReportSource &r : data.dayCountReports) {
            ++k;
            const QString item = QStringLiteral("N10311") + QString::number(r.code);
            QPushButton *b = p->addButton(QStringLiteral("sbitbtncal") + QString::number(r.code), r.name,
                                          ButtonStep * (k - 1) + 5, ButtonTop, ButtonWidth, 0, true);
            connectButton(b, item, command);
            b->setProperty("Hint", QString::number(r.code));
            b->setEnabled(reachable(menu, item));
        }
    }
    // One tab per warehouse the user may use.
    for (const WarehouseMenuSource &w : data.warehouses) {
        const QString c = QString::number(w.code);
        if (!reachable(menu, QStringLiteral("N40") + c))
            continue;
        QWidget *page = newTab(pages, QStringLiteral("tabsheeta") + c,
                               QStringLiteral("   ") + w.name + QStringLiteral("    "));
        auto *row = static_cast<QHBoxLayout *>(page->layout());
        ToolbarPanel *reports = nullptr;
        if (reachable(menu, QStringLiteral("N500") + c)) {
            reports = new ToolbarPanel(QStringLiteral("spanelare") + c, QStringLiteral("slabelare") + c,
                                       LoginText::ReportsLabel, page);
            const struct {
                const char *item;
                QString caption;
                int left;
                int top;
            } buttons[] = {{"50", LoginText::Btn50, 5, 20}, {"51", LoginText::Btn51, 5, 48},
                           {"52", LoginText::Btn52, 160, 20}, {"53", LoginText::Btn53, 160, 48}};
            for (const auto &entry : buttons) {
                const QString item = QStringLiteral("N") + QLatin1String(entry.item) + c;
                if (!reachable(menu, item))
                    continue;
                QPushButton *b = reports->addButton(QStringLiteral("sbitbtnare") + QLatin1String(entry.item) + c,
                                                    entry.caption, entry.left, entry.top, 145, 20, false);
                connectButton(b, item, command);
            }
        }
        if (reachable(menu, QStringLiteral("N400") + c))
            addTypePanel(page, menu, w, w.receipts, QStringLiteral("spanelain"), QStringLiteral("slabelain"),
                         LoginText::ReceiptsLabel, QStringLiteral("sbitbtnain"), QStringLiteral("N218"), command);
        if (reachable(menu, QStringLiteral("N401") + c))
            addTypePanel(page, menu, w, w.issues, QStringLiteral("spanelaout"), QStringLiteral("slabelaout"),
                         LoginText::IssuesLabel, QStringLiteral("sbitbtnaou"), QStringLiteral("N217"), command);
        auto *base = new ToolbarPanel(QStringLiteral("spanelabase") + c, QStringLiteral("slabelabase") + c,
                                      LoginText::BaseLabel, page);
        base->setFixedWidth(230);
        row->addWidget(base);
        const struct {
            const char *item;
            QString caption;
            int left;
        } baseButtons[] = {{"34", LoginText::Btn34, 120}, {"35", LoginText::Btn35, 5}};
        for (const auto &entry : baseButtons) {
            const QString item = QStringLiteral("N") + QLatin1String(entry.item) + c;
            if (!reachable(menu, item))
                continue;
            QPushButton *b = base->addButton(QStringLiteral("sbitbtnaba") + QLatin1String(entry.item) + c, entry.caption,
                                             entry.left, ButtonTop, ButtonWidth, 0, true);
            connectButton(b, item, command);
        }
        // The reports panel takes what the others leave, on their left.
        if (reports)
            row->addWidget(reports, 1);
        else
            row->addStretch(1);
    }
}

void ApplyFixedToolbarStates(QWidget *root, QMenuBar *menu)
{
    static const char *const pairs[][2] = {{"sBitBtn3", "N60"},  {"sBitBtn4", "N62"},  {"sBitBtn6", "N76"},
                                           {"sBitBtn7", "N85"},  {"sBitBtn8", "N86"},  {"sBitBtn9", "N87"},
                                           {"sBitBtn10", "N75"}, {"sBitBtn11", "N80"}, {"sBitBtn12", "N79"},
                                           {"sBitBtn13", "N141"}, {"sBitBtn14", "N142"}};
    if (!root)
        return;
    for (const auto &pair : pairs) {
        QWidget *button = root->findChild<QWidget *>(QLatin1String(pair[0]));
        QAction *item = FindMenuItem(menu, QLatin1String(pair[1]));
        if (button && item)
            button->setEnabled(IsMenuItemReachable(menu, item));
    }
}

namespace LoginRules {

WorkstationSessions::Registration commitLogin(const QSqlDatabase &db, const WorkstationIdentity &workstation,
                                              const QString &todayDate, const QString &userCode,
                                              const QString &yearTitle, QMenuBar *menu)
{
    return commitLogin(db, workstation, todayDate, userCode, yearTitle,
                       [&] { RebuildMenuTree(db, menu, userCode); });
}

} // namespace LoginRules
