#include "windows/menu/MainMenu.h"

#include "windows/FormRegistry.h"
#include "Settings.h"
#include "Unit_bank_hesabdari.h"
#include "windows/about/Unit_about.h"
#include "windows/backup/BackupCommands.h"
#include "windows/users/UserWindows.h"
#include "db/Database.h"
#include "windows/helpers/GridHelpers.h"
#include "launch/Launch.h"
#include "windows/menu/MenuCommands.h"
#include "windows/settings/Unit_setting.h"
#include "ui/InputRules.h"
#include "ui/MessageService.h"

#include <QDialog>
#include <QEventLoop>
#include <QFrame>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

#include "windows/menu/MainMenuCaptions.inc"

using K = MenuItemKind;

// The designed menu, in menu order: name, parent, kind, window, shortcut.
const MenuItemDef kItems[] = {
    {"N59", nullptr, K::Submenu, nullptr, nullptr},
    {"N60", "N59", K::Modal, "Form_new_sanad", "Ctrl+N"},
    {"N62", "N59", K::Command, nullptr, "Ctrl+R"},
    {"N146", "N59", K::Command, nullptr, nullptr},
    {"N132", "N59", K::Command, nullptr, nullptr},
    {"N63", "N59", K::Show, "Form_sabte_ghatei_asnad", nullptr},
    {"N76", "N59", K::Show, "form_list_asnad_koli", nullptr},
    {"N95", "N59", K::Command, nullptr, "Ctrl+S"},
    {"N65", "N59", K::Submenu, nullptr, nullptr},
    {"N66", "N65", K::Show, "Form_sarfasle_kol", "Ctrl+K"},
    {"N67", "N65", K::Show, "Form_sarfasle_moein", "Ctrl+M"},
    {"N68", "N65", K::Show, "form_tafsily_group", nullptr},
    {"N69", "N65", K::Command, nullptr, "Ctrl+T"},
    {"N120", "N65", K::Show, "formAcc", nullptr},
    {"N77", "N65", K::Nothing, nullptr, nullptr},
    {"N129", "N65", K::Show, "Form_type_sanad", nullptr},
    {"N64", "N59", K::Submenu, nullptr, nullptr},
    {"N2", "N64", K::Nothing, nullptr, nullptr},
    {"N3", "N64", K::Command, nullptr, nullptr},
    {"N4", "N64", K::Show, "Form_talfig", nullptr},
    {"N5", "N64", K::Nothing, nullptr, nullptr},
    {"N153", "N59", K::Submenu, nullptr, nullptr},
    {"N154", "N153", K::Command, nullptr, nullptr},
    {"N155", "N153", K::Command, nullptr, nullptr},

    {"N70", nullptr, K::Submenu, nullptr, nullptr},
    {"N71", "N70", K::Modal, "Form_hesab_kol", "Ctrl+Alt+K"},
    {"N72", "N70", K::Show, "Form_list_tafsily", "Ctrl+Alt+T"},
    {"N73", "N70", K::Command, nullptr, "Ctrl+Alt+S"},
    {"N78", "N70", K::Show, "Form_moshahedeh_etelaate", nullptr},
    {"N83", "N70", K::Show, "Form_serch", "F1"},
    {"N6", "N70", K::Modal, "Form_analiz_hesabha", nullptr},
    {"N121", "N70", K::Command, nullptr, "Ctrl+Alt+P"},
    {"N103", "N70", K::Submenu, nullptr, nullptr},
    {"N110", "N103", K::Show, "Form_calenderReport", nullptr},
    {"N111", "N103", K::Show, "Form_subcalenderReport", nullptr},
    {"N149", "N70", K::Command, nullptr, "F5"},
    {"N161", "N70", K::Command, nullptr, nullptr},
    {"N162", "N70", K::Command, nullptr, nullptr},

    {"N74", nullptr, K::Submenu, nullptr, nullptr},
    {"N75", "N74", K::Show, "Form_print_hesab", nullptr},
    {"N79", "N74", K::Show, "Form_kart_moin", nullptr},
    {"N80", "N74", K::Show, "Form_kart_tafzil", nullptr},
    {"N81", "N74", K::Submenu, nullptr, nullptr},
    {"N82", "N81", K::Command, nullptr, nullptr},
    {"N113", "N81", K::Command, nullptr, nullptr},
    {"N115", "N81", K::Command, nullptr, nullptr},
    {"N84", "N74", K::Submenu, nullptr, nullptr},
    {"N85", "N84", K::Command, nullptr, nullptr},
    {"N86", "N84", K::Command, nullptr, nullptr},
    {"N87", "N84", K::Show, "Form_teraze_tafsily", nullptr},
    {"N7", "N74", K::Submenu, nullptr, nullptr},
    {"N8", "N7", K::Modal, "Form_gozaresh_nagdinegi", nullptr},
    {"N9", "N7", K::Command, nullptr, nullptr},
    {"N10", "N7", K::Command, nullptr, nullptr},
    {"N11", "N7", K::Command, nullptr, nullptr},
    {"N12", "N7", K::Command, nullptr, nullptr},
    {"N13", "N7", K::Command, nullptr, nullptr},
    {"N19", "N74", K::Submenu, nullptr, nullptr},
    {"N89", "N19", K::Command, nullptr, nullptr},
    {"N90", "N19", K::Command, nullptr, nullptr},
    {"N94", "N19", K::Show, "Form_sorat_mali", nullptr},

    {"N15", nullptr, K::Submenu, nullptr, nullptr},
    {"N16", "N15", K::Submenu, nullptr, nullptr},
    {"N114", "N16", K::Show, "Form_mahsoolat_tolidi", nullptr},
    {"N22", "N16", K::Command, nullptr, nullptr},
    {"N28", "N16", K::Command, nullptr, nullptr},
    {"N27", "N16", K::Command, nullptr, nullptr},
    {"N116", "N16", K::Show, "Form_formolasion", nullptr},
    {"N117", "N16", K::Show, "Form_sarfasle_moein", nullptr},
    {"N21", "N16", K::Command, nullptr, nullptr},
    {"N23", "N16", K::Command, nullptr, nullptr},
    {"N32", "N16", K::Command, nullptr, nullptr},
    {"N30", "N16", K::Command, nullptr, nullptr},
    {"N26", "N16", K::Submenu, nullptr, nullptr},
    {"N25", "N26", K::Command, nullptr, nullptr},
    {"N24", "N26", K::Command, nullptr, nullptr},
    {"N31", "N26", K::Show, "Form_report_masrafi_mavad_bodjeh", nullptr},
    {"N43", "N26", K::Show, "Form_mavad_masrafi_dar_mahsool", nullptr},
    {"N97", "N26", K::Command, nullptr, nullptr},
    {"N98", "N26", K::Command, nullptr, nullptr},
    {"N99", "N26", K::Command, nullptr, nullptr},
    {"N17", "N15", K::Submenu, nullptr, nullptr},
    {"N34", "N17", K::Command, nullptr, nullptr},
    {"N35", "N17", K::Command, nullptr, nullptr},
    {"N36", "N17", K::Command, nullptr, nullptr},
    {"N37", "N17", K::Command, nullptr, nullptr},
    {"N38", "N17", K::Command, nullptr, nullptr},
    {"N39", "N17", K::Command, nullptr, nullptr},
    {"N40", "N17", K::Submenu, nullptr, nullptr},
    {"N41", "N40", K::Command, nullptr, nullptr},
    {"N57", "N40", K::Command, nullptr, nullptr},
    {"N18", "N15", K::Submenu, nullptr, nullptr},
    {"N46", "N18", K::Command, nullptr, nullptr},
    {"N52", "N18", K::Command, nullptr, nullptr},
    {"N53", "N18", K::Command, nullptr, nullptr},
    {"N54", "N18", K::Command, nullptr, nullptr},
    {"N55", "N18", K::Command, nullptr, nullptr},
    {"N56", "N18", K::Command, nullptr, nullptr},
    {"N61", "N18", K::Command, nullptr, nullptr},
    {"N88", "N18", K::Command, nullptr, nullptr},
    {"N100", "N18", K::Command, nullptr, nullptr},
    {"N101", "N18", K::Command, nullptr, nullptr},
    {"N102", "N18", K::Command, nullptr, nullptr},
    {"N20", "N15", K::Submenu, nullptr, nullptr},
    {"N33", "N20", K::Modal, "Form_vahed_shomaresh", nullptr},

    {"N133", nullptr, K::Submenu, nullptr, nullptr},
    {"N134", "N133", K::Modal, "FormAmarTolid", nullptr},
    {"N135", "N133", K::Show, "FormMavadvaredehAmani", nullptr},
    {"N136", "N133", K::Show, "FormReportMahsoolatTolidi", nullptr},
    {"N137", "N133", K::Show, "FormReportMavadMMasrafiDarMahsoolatTolidi", nullptr},
    {"N147", "N133", K::Show, "FormReportAmarMavadMMasrafi", nullptr},
    {"N138", "N133", K::Show, "FormcontrolMavadAmani", nullptr},
    {"N148", "N133", K::Show, "FormReportAmarTolidat", nullptr},
    {"N139", "N133", K::Show, "FormMavadMasrafiForTafsil", nullptr},

    {"N105", nullptr, K::Submenu, nullptr, nullptr},
    {"N106", "N105", K::Submenu, nullptr, nullptr},
    {"N108", "N106", K::Show, "Form_vahed_shomaresh", nullptr},
    {"N107", "N106", K::Show, "Form_anbar_new", nullptr},
    {"N150", "N106", K::Command, nullptr, nullptr},

    {"N122", nullptr, K::Submenu, nullptr, nullptr},
    {"N123", "N122", K::NextUpdate, nullptr, nullptr},
    {"N124", "N122", K::NextUpdate, nullptr, nullptr},
    {"N125", "N122", K::Command, nullptr, nullptr},
    {"N126", "N122", K::Submenu, nullptr, nullptr},
    {"N151", "N126", K::Show, "FormFactorReportTalfighi", nullptr},
    {"N127", "N126", K::NextUpdate, nullptr, nullptr},
    {"N128", "N126", K::NextUpdate, nullptr, nullptr},
    {"N152", "N122", K::Show, "FormFactorSetting", nullptr},

    {"N42", nullptr, K::Submenu, nullptr, nullptr},
    {"N44", "N42", K::Show, "Form_pasword_change", nullptr},
    {"N45", "N42", K::Command, nullptr, nullptr},
    {"N47", "N42", K::Submenu, nullptr, nullptr},
    {"N58", "N47", K::Show, "Form_operator", nullptr},
    {"N96", "N47", K::Show, "form_accessGrade", nullptr},
    {"N109", "N47", K::Command, nullptr, nullptr},
    {"N91", "N47", K::Command, nullptr, nullptr},
    {"N92", "N47", K::Command, nullptr, nullptr},
    {"N14", "N47", K::Show, "Form_company", nullptr},
    {"N29", "N47", K::Modal, "Form_sanad_eftetahieh", nullptr},
    {"N112", "N47", K::Command, nullptr, nullptr},
    {"N130", "N47", K::Command, nullptr, nullptr},
    {"N131", "N47", K::Command, nullptr, nullptr},
    {"N49", "N42", K::Show, "Form_setting", nullptr},
    {"N93", "N42", K::NextUpdate, nullptr, nullptr},
    {"N119", "N42", K::Nothing, nullptr, nullptr},

    {"N50", nullptr, K::Submenu, nullptr, nullptr},
    {"N51", "N50", K::Command, nullptr, "Ctrl+Del"},

    {"N48", nullptr, K::Command, nullptr, nullptr},

    {"N104", nullptr, K::Submenu, nullptr, nullptr},
    {"N140", "N104", K::Command, nullptr, nullptr},
    {"N141", "N104", K::Command, nullptr, nullptr},
    {"N142", "N104", K::Command, nullptr, nullptr},
    {"N143", "N104", K::Command, nullptr, nullptr},
    {"N144", "N104", K::Show, "FormBaskooltDarTafsil", nullptr},
    {"N145", "N104", K::Command, nullptr, "F12"},

    {"N156", nullptr, K::Submenu, nullptr, nullptr},
    {"N157", "N156", K::Show, "FormAmval", nullptr},
    {"N158", "N156", K::Command, nullptr, nullptr},
    {"N159", "N156", K::Submenu, nullptr, nullptr},
    {"N160", "N159", K::Show, "FormAmvalList", nullptr},
};

// The fixed toolbar: panel, button, caption and the item whose command it runs.
struct ToolbarButton {
    const char *button;
    const char16_t *caption;
    const char *item;
};
struct ToolbarPanel {
    const char *name;
    const char16_t *caption;
    QVector<ToolbarButton> buttons;
};

const QVector<ToolbarPanel> &toolbarPanels()
{
    static const QVector<ToolbarPanel> panels = {
        {"sPanel1", u"ثبتها",
         {{"sBitBtn3", u"صدور سند", "N60"},
          {"sBitBtn4", u"رسيدگي اسناد", "N62"},
          {"sBitBtn6", u"ليست اسناد", "N76"},
          {"sBitBtn13", u"دریافت", "N141"},
          {"sBitBtn14", u"پرداخت", "N142"}}},
        {"sPanel2", u"ترازها",
         {{"sBitBtn7", u"تراز کل", "N85"}, {"sBitBtn8", u"تراز معين", "N86"}, {"sBitBtn9", u"تراز تفصيل", "N87"}}},
        {"sPanel3", u"کارت حسابها",
         {{"sBitBtn10", u"کارت حساب", "N75"}, {"sBitBtn11", u"کارت تفصيل", "N80"}, {"sBitBtn12", u"کارت معين", "N79"}}},
    };
    return panels;
}

const char *const kAccessCodeTitle = "حسابداري تندرل سيستم";

// Shows a window and waits until it is hidden again.
void showModal(QWidget *w)
{
    if (auto *dialog = qobject_cast<QDialog *>(w)) {
        dialog->exec();
        return;
    }
    const Qt::WindowModality before = w->windowModality();
    w->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    struct Watcher : QObject {
        QEventLoop *loop;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Hide || e->type() == QEvent::Close)
                loop->quit();
            return false;
        }
    } watcher;
    watcher.loop = &loop;
    w->installEventFilter(&watcher);
    QObject::connect(w, &QObject::destroyed, &loop, &QEventLoop::quit);
    QPointer<QWidget> guard(w);
    w->show();
    w->raise();
    w->activateWindow();
    loop.exec();
    if (guard) {
        guard->removeEventFilter(&watcher);
        guard->setWindowModality(before);
    }
}

void showWindow(const QString &formName, bool modal)
{
    QWidget *w = FormRegistry::form(formName);
    if (!w)
        return;
    if (modal) {
        showModal(w);
        return;
    }
    w->show();
    w->raise();
    w->activateWindow();
}

QSqlDatabase sharedDb()
{
    return bank() && bank()->isConnected() ? bank()->connection() : QSqlDatabase();
}

// The building-complex tables: made on the first use of their item, whose
// window then opens from the next use on.
struct ComplexTable {
    const char *table;
    const char *form;
    const char *create;
};
const ComplexTable kComplexTables[] = {
    {"DunkaroSetting", "FormDunkaroSetting",
     "CREATE TABLE DunkaroSetting (r_year INTEGER NOT NULL, daramadcharge INTEGER NULL, daramadEjareh INTEGER NULL, "
     "bedehkaran INTEGER NULL, bedehkariVahedKhali INTEGER NULL, PRIMARY KEY (r_year))"},
    {"Dunkaro", "FormDunkaro",
     "CREATE TABLE Dunkaro (r_year INTEGER NOT NULL, tabagheh INTEGER NOT NULL, vahed VARCHAR(50) NOT NULL, "
     "tafsilMalek INTEGER NULL, sharhMalek VARCHAR(100), tafsilMostajer INTEGER NULL, sharhMostajer VARCHAR(100), "
     "Datestart VARCHAR(10), DateEnd VARCHAR(10), Ejareh BIGINT NULL, sharg BIGINT NULL, "
     "PRIMARY KEY (r_year, tabagheh, vahed))"},
};

void runComplexCommand(const ComplexTable &t)
{
    const QSqlDatabase db = sharedDb();
    if (!db.isValid())
        return;
    if (Db::tableExists(db, QLatin1String(t.table))) {
        showWindow(QLatin1String(t.form), false);
        return;
    }
    bank()->execCommand(QLatin1String(t.create));
}

QString storedAccessCode()
{
    const QSqlDatabase db = sharedDb();
    if (db.isValid())
        return Db::scalar(db, QStringLiteral("SELECT access_code FROM setting ORDER BY k")).toString();
    return Settings::saved().text(QStringLiteral("access_code"));
}

// The transfer panel of N3: a destination and a voucher range; its button
// has no work behind it yet.
class TransferPanel : public QFrame {
public:
    explicit TransferPanel(QWidget *parent) : QFrame(parent)
    {
        setObjectName(QStringLiteral("Panel7"));
        setFrameShape(QFrame::StyledPanel);
        setAutoFillBackground(true);
        auto *layout = new QVBoxLayout(this);
        auto *head = new QHBoxLayout;
        auto *title = new QLabel(QStringLiteral("انتقال سند"), this);
        QFont f = title->font();
        f.setBold(true);
        title->setFont(f);
        auto *close = new QPushButton(QStringLiteral("X"), this);
        close->setObjectName(QStringLiteral("SpeedButton1"));
        close->setFixedWidth(28);
        connect(close, &QPushButton::clicked, this, &QWidget::hide);
        head->addWidget(title, 1);
        head->addWidget(close);
        layout->addLayout(head);
        auto *row = new QHBoxLayout;
        m_from = addEdit(row, "Edit3", QStringLiteral("از سند"));
        m_to = addEdit(row, "Edit4", QStringLiteral("تا سند"));
        layout->addLayout(row);
        m_path = new QLineEdit(this);
        m_path->setObjectName(QStringLiteral("Edit2"));
        m_path->setLayoutDirection(Qt::LeftToRight);
        m_path->setToolTip(QStringLiteral("مثال   F: يا     F:\\hesabdari"));
        m_path->setPlaceholderText(m_path->toolTip());
        m_path->installEventFilter(this);
        layout->addWidget(m_path);
        m_button = new QPushButton(QStringLiteral("انتقال سند"), this);
        m_button->setObjectName(QStringLiteral("Button2"));
        layout->addWidget(m_button);
        resize(360, 150);
        hide();
    }

    void open()
    {
        QWidget *area = parentWidget();
        move((area->width() - width()) / 2, qMax(0, (area->height() - height()) / 3));
        show();
        raise();
        m_from->setFocus();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QFrame::eventFilter(watched, event);
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Escape) {
            hide();
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            QWidget *next = watched == m_from ? static_cast<QWidget *>(m_to)
                            : watched == m_to ? static_cast<QWidget *>(m_path)
                                              : static_cast<QWidget *>(m_button);
            next->setFocus();
            return true;
        }
        return QFrame::eventFilter(watched, event);
    }

private:
    QLineEdit *addEdit(QHBoxLayout *row, const char *name, const QString &label)
    {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        edit->installEventFilter(this);
        row->addWidget(new QLabel(label, this));
        row->addWidget(edit, 1);
        return edit;
    }

    QLineEdit *m_from = nullptr;
    QLineEdit *m_to = nullptr;
    QLineEdit *m_path = nullptr;
    QPushButton *m_button = nullptr;
};

QWidget *workArea(QWidget *owner)
{
    if (auto *main = qobject_cast<QMainWindow *>(owner); main && main->centralWidget())
        return main->centralWidget();
    return owner;
}

void openTransferPanel(QWidget *owner)
{
    if (!owner)
        return;
    QWidget *area = workArea(owner);
    auto *panel = area->findChild<QFrame *>(QStringLiteral("Panel7"));
    if (!panel)
        panel = new TransferPanel(area);
    if (auto *tp = dynamic_cast<TransferPanel *>(panel)) {
        tp->open();
    } else {
        panel->show();
        panel->raise();
    }
}

} // namespace

const QVector<MenuItemDef> &MainMenuItems()
{
    static const QVector<MenuItemDef> all(std::begin(kItems), std::end(kItems));
    return all;
}

const MenuItemDef *FindMainMenuItem(const QString &name)
{
    for (const MenuItemDef &s : MainMenuItems())
        if (name.compare(QLatin1String(s.name), Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

QString MainMenuCaption(const QString &name)
{
    for (const MenuCaption &c : kCaptions)
        if (name == QLatin1String(c.name))
            return QString::fromUtf16(c.caption);
    // The submenu of the two last monthly commands has no caption of its own.
    if (name == QLatin1String("N40"))
        return QStringLiteral("ساير عمليات ماهانه");
    return {};
}

bool MenuItemAvailable(const MenuItemDef &item)
{
    const QString name = item.itemName();
    switch (item.kind) {
    case MenuItemKind::Submenu:
    case MenuItemKind::NextUpdate:
    case MenuItemKind::Nothing:
        return true;
    case MenuItemKind::Show:
    case MenuItemKind::Modal:
        return MenuCommands::has(name) ? MenuCommands::isAvailable(name) : FormRegistry::has(item.formName());
    case MenuItemKind::Command:
        return MenuCommands::isAvailable(name);
    }
    return false;
}

void RegisterCoreMenuCommands()
{
    RegisterCoreSettingsWindows();
    BackupCommands::registerCommands();
    RegisterUserWindows();
    using MenuCommands::registerDefault;
    auto hasForm = [](const char *form) { return [form] { return FormRegistry::has(QLatin1String(form)); }; };

    registerDefault(QStringLiteral("N51"), [](const MenuCommandContext &c) { ShowAbout(c.owner); });
    registerDefault(QStringLiteral("N48"), [](const MenuCommandContext &c) {
        if (c.owner)
            c.owner->window()->close();
    });
    registerDefault(QStringLiteral("N145"), [](const MenuCommandContext &) { StartCalculator(); });
    registerDefault(QStringLiteral("N3"), [](const MenuCommandContext &c) { openTransferPanel(c.owner); });
    registerDefault(
        QStringLiteral("N154"), [](const MenuCommandContext &) { runComplexCommand(kComplexTables[0]); },
        hasForm("FormDunkaroSetting"));
    registerDefault(
        QStringLiteral("N155"), [](const MenuCommandContext &) { runComplexCommand(kComplexTables[1]); },
        hasForm("FormDunkaro"));
    registerDefault(
        QStringLiteral("N82"),
        [](const MenuCommandContext &) {
            // The turnover summary starts from an empty work table, shared by
            // every workstation.
            if (bank() && bank()->isConnected()) {
                bank()->execCommand(QStringLiteral("DELETE FROM kol_movaghat"));
                if (bank()->t_kol_m.isOpen())
                    bank()->t_kol_m.refresh();
            }
            showWindow(QStringLiteral("Form_kolase_gozaresh_kol"), false);
        },
        hasForm("Form_kolase_gozaresh_kol"));
    registerDefault(
        QStringLiteral("N109"),
        [](const MenuCommandContext &) {
            if (bank() && bank()->isConnected()) {
                if (bank()->pi_on.isOpen())
                    bank()->pi_on.refresh();
                else
                    bank()->pi_on.open(bank()->connection(), QStringLiteral("SELECT * FROM pi_on"));
            }
            showWindow(QStringLiteral("Form_active_user"), false);
        },
        hasForm("Form_active_user"));
    registerDefault(
        QStringLiteral("N150"),
        [](const MenuCommandContext &) {
            // The price-list import opens only for the access code of the
            // settings; a wrong code is ignored without a message.
            QString typed;
            if (!MessageService::instance().askText(QString::fromUtf8(kAccessCodeTitle), QStringLiteral("رمز را وارد نمایید"),
                                                    typed, true))
                return;
            // digits of any form, as every field reads them
            const QString code = InputRules::LatinDigits(storedAccessCode().trimmed());
            if (!code.isEmpty() && InputRules::LatinDigits(typed.trimmed()) == code)
                showWindow(QStringLiteral("FormPelmoz"), false);
        },
        hasForm("FormPelmoz"));
}

bool RunMenuCommand(QWidget *owner, const QString &name, const QString &caption)
{
    const MenuItemDef *item = FindMainMenuItem(name);
    MenuCommandContext context{name, caption.isEmpty() ? MainMenuCaption(name) : caption, owner};
    bool ran = false;
    runAction([&] {
        if (MenuCommands::has(name)) {
            ran = MenuCommands::run(name, context);
            return;
        }
        if (!item)
            return;
        switch (item->kind) {
        case MenuItemKind::Show:
        case MenuItemKind::Modal:
            if (FormRegistry::has(item->formName())) {
                showWindow(item->formName(), item->kind == MenuItemKind::Modal);
                ran = true;
            }
            break;
        case MenuItemKind::NextUpdate:
            ShowNextUpdateMessage();
            ran = true;
            break;
        case MenuItemKind::Nothing:
            ran = true;
            break;
        case MenuItemKind::Submenu:
        case MenuItemKind::Command:
            break;
        }
    });
    return ran;
}

QMenuBar *CreateMainMenu1(QWidget *owner)
{
    RegisterCoreMenuCommands();
    auto *bar = new QMenuBar(owner);
    bar->setObjectName(QStringLiteral("MainMenu1"));
    QHash<QString, QMenu *> menus;
    QPointer<QWidget> guard(owner);
    for (const MenuItemDef &item : MainMenuItems()) {
        const QString name = item.itemName();
        const QString caption = MainMenuCaption(name);
        QMenu *parent = item.parent ? menus.value(QLatin1String(item.parent)) : nullptr;
        QAction *action = nullptr;
        if (item.kind == MenuItemKind::Submenu) {
            QMenu *menu = parent ? parent->addMenu(caption) : bar->addMenu(caption);
            menu->setObjectName(name);
            menu->setLayoutDirection(Qt::RightToLeft);
            menus.insert(name, menu);
            action = menu->menuAction();
        } else {
            action = parent ? parent->addAction(caption) : bar->addAction(caption);
            QObject::connect(action, &QAction::triggered, bar, [guard, name, caption] {
                RunMenuCommand(guard.data(), name, caption);
            });
        }
        action->setObjectName(name);
        if (item.shortcut)
            action->setShortcut(QKeySequence(QString::fromLatin1(item.shortcut)));
        action->setEnabled(MenuItemAvailable(item));
    }
    // N130 starts with its check mark; N32 is not shown.
    for (const char *checkable : {"N130", "N131"}) {
        QAction *a = bar->findChild<QAction *>(QLatin1String(checkable));
        a->setCheckable(true);
        a->setChecked(QLatin1String(checkable) == QLatin1String("N130"));
    }
    bar->findChild<QAction *>(QStringLiteral("N32"))->setVisible(false);
    return bar;
}

void CreateToolbar(QWidget *owner)
{
    RegisterCoreMenuCommands();
    auto *pages = owner ? owner->findChild<QTabWidget *>(QStringLiteral("PageControl1")) : nullptr;
    QWidget *sheet = pages ? pages->findChild<QWidget *>(QStringLiteral("TabSheet1")) : nullptr;
    if (!sheet)
        return;
    auto *row = qobject_cast<QHBoxLayout *>(sheet->layout());
    if (!row) {
        delete sheet->layout();
        row = new QHBoxLayout(sheet);
        row->setContentsMargins(2, 2, 2, 2);
        row->setSpacing(6);
    }
    QPointer<QWidget> guard(owner);
    for (const ToolbarPanel &p : toolbarPanels()) {
        auto *panel = new QFrame(sheet);
        panel->setObjectName(QLatin1String(p.name));
        panel->setFrameShape(QFrame::StyledPanel);
        auto *layout = new QVBoxLayout(panel);
        layout->setContentsMargins(4, 2, 4, 4);
        layout->setSpacing(3);
        auto *label = new QLabel(QString::fromUtf16(p.caption), panel);
        label->setAlignment(Qt::AlignCenter);
        label->setAutoFillBackground(true);
        QPalette pal = label->palette();
        pal.setColor(QPalette::Window, QColor(0xBB, 0xBA, 0xFF)); // 16759739 as BGR
        label->setPalette(pal);
        layout->addWidget(label);
        auto *buttons = new QHBoxLayout;
        buttons->setSpacing(4);
        for (const ToolbarButton &b : p.buttons) {
            auto *button = new QPushButton(QString::fromUtf16(b.caption), panel);
            button->setObjectName(QLatin1String(b.button));
            button->setMinimumWidth(qMax(96, button->sizeHint().width()));
            const QString item = QLatin1String(b.item);
            if (const MenuItemDef *def = FindMainMenuItem(item))
                button->setEnabled(MenuItemAvailable(*def));
            QObject::connect(button, &QPushButton::clicked, panel, [guard, item, button] {
                RunMenuCommand(guard.data(), item, button->text());
            });
            buttons->addWidget(button);
        }
        layout->addLayout(buttons);
        row->addWidget(panel);
    }
    row->addStretch(1);
}
