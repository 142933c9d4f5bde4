#include "Unit_main_hesabdari.h"

#include "FormRegistry.h"
#include "Procedures.h"
#include "QueryExec.h"
#include "Session.h"
#include "Unit_bank_hesabdari.h"
#include "windows/appearance/AppearanceTab.h"
#include "windows/backup/BackupCommands.h"
#include "windows/settings/Unit_setting.h"
#include "db/DataLink.h"
#include "db/Database.h"
#include "windows/login/LoginMenuBar.h"
#include "login/LoginRules.h"
#include "login/LoginTexts.h"
#include "windows/login/Unit_password_hesabdari.h"
#include "windows/menu/MainMenu.h"
#include "windows/persons/PersonSearch.h"
#include "windows/menu/MenuCommands.h"
#include "windows/rights/MenuRights.h"
#include "ui/MessageService.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWindow>

int ExitCleanupState = 0;

namespace {
TForm_main *g_main = nullptr;

const char16_t *const kConnectionMessage = u"خطاي مربوط به ارتباط با ديتا بيس. لطفا با شرکت تندرل رايانه تماس بگيريد";

struct PanelSpec {
    int width;
    const char16_t *text;
};
// Right to left, panel 0 first.
const PanelSpec kPanels[13] = {
    {100, u"www.lodrin.ir"}, {120, u""}, {70, u""}, {80, u"امروز"}, {60, u"1392"}, {70, u"سال مالی"},
    {150, u""}, {70, u"کاربر جاری"}, {100, u"92/01/15"}, {110, u"تاریخ بروز رسانی"},
    {100, u"9,2,0,2"}, {50, u"ورژن"}, {250, u"سیستم جامع حسابداری لودرین"}};
} // namespace

TForm_main *Form_main() { return g_main; }

TForm_main::TForm_main(QWidget *parent) : QMainWindow(parent)
{
    g_main = this;
    setObjectName(QStringLiteral("Form_main"));
    setWindowTitle(QStringLiteral("لودرین"));
    setLayoutDirection(Qt::RightToLeft);

    m_mainMenu2 = new QMenuBar(this);
    m_mainMenu2->setObjectName(QStringLiteral("MainMenu2"));
    QAction *exit = m_mainMenu2->addAction(QStringLiteral("خروج"));
    exit->setObjectName(QStringLiteral("N1"));
    setMenuBar(m_mainMenu2);

    buildWorkArea();
    buildStatusBar();
    buildYearPanel();

    m_treeLoader = new AccountTreeLoader(this);
    m_treeLoader->setObjectName(QStringLiteral("AccountTreeLoader"));

    // The year panel is the command of N45; the generated items run the
    // commands their subsystems register, and stay disabled until then.
    MenuCommands::registerDefault(QStringLiteral("N45"), [](const MenuCommandContext &) {
        if (TForm_main *main = Form_main())
            main->showYearPanel();
    });
    if (!GeneratedItemAvailable())
        GeneratedItemAvailable() = [](const QString &item) { return GeneratedCommandAvailable(item); };
    // The toolbar and the transparent background of the system menu.
    MenuCommands::registerDefault(QStringLiteral("N130"), [](const MenuCommandContext &) {
        if (TForm_main *main = Form_main())
            main->N130Click();
    });
    MenuCommands::registerDefault(QStringLiteral("N131"), [](const MenuCommandContext &) {
        if (TForm_main *main = Form_main())
            main->N131Click();
    });
    exitBackup = [](TForm_main &main) { BackupCommands::ExitBackup(main); };
    connect(this, &TForm_main::generatedCommand, this,
            [this](const QString &item, const QString &caption) { RunGeneratedCommand(this, item, caption); });

    m_timer1.setObjectName(QStringLiteral("Timer1"));
    m_timer1.setSingleShot(true);
    m_timer1.setInterval(1);
    connect(&m_timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    m_timer3.setObjectName(QStringLiteral("Timer3"));
    m_timer3.setInterval(30000);
    connect(&m_timer3, &QTimer::timeout, this, [this] { Timer3Timer(); });
    m_refreshTimer.setObjectName(QStringLiteral("Timer_refresh_cient_time"));
    m_refreshTimer.setInterval(30000);
    connect(&m_refreshTimer, &QTimer::timeout, this, [this] { Timer_refresh_cient_timeTimer(); });
}

TForm_main::~TForm_main()
{
    m_timer3.stop();
    m_refreshTimer.stop();
    m_login.reset();
    if (m_treeLoader)
        m_treeLoader->wait();
    if (g_main == this)
        g_main = nullptr;
}

void TForm_main::buildWorkArea()
{
    m_panel6 = new QFrame(this);
    m_panel6->setObjectName(QStringLiteral("Panel6"));
    m_panel6->setAutoFillBackground(true);
    QPalette pal = m_panel6->palette();
    pal.setColor(QPalette::Window, QColor(0xF4, 0xF6, 0xF2));
    m_panel6->setPalette(pal);
    auto *layout = new QVBoxLayout(m_panel6);
    layout->setContentsMargins(4, 4, 4, 4);
    m_pages = new QTabWidget(m_panel6);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    auto *first = new QWidget(m_pages);
    first->setObjectName(QStringLiteral("TabSheet1"));
    m_pages->addTab(first, QStringLiteral("عمومی"));
    m_pages->setMaximumHeight(110);
    layout->addWidget(m_pages);

    // The person search strip and the persons' cards.
    auto *persons = new TPersonSearch(m_panel6);
    layout->addWidget(persons);
    layout->addWidget(persons->Panel2, 3);

    // The year buttons, at the right edge of the work area.
    auto *yearRow = new QHBoxLayout;
    m_button4 = new QPushButton(LoginText::NextYear, m_panel6);
    m_button4->setObjectName(QStringLiteral("Button4"));
    m_button5 = new QPushButton(LoginText::PreviousYear, m_panel6);
    m_button5->setObjectName(QStringLiteral("Button5"));
    for (QPushButton *b : {m_button4, m_button5})
        b->setFocusPolicy(Qt::TabFocus);
    yearRow->addWidget(m_button4);
    yearRow->addWidget(m_button5);
    yearRow->addStretch(1);
    layout->addLayout(yearRow);
    connect(m_button4, &QPushButton::clicked, this, &TForm_main::Button4Click);
    connect(m_button5, &QPushButton::clicked, this, &TForm_main::Button5Click);

    // The company logo.
    m_image1 = new QLabel(m_panel6);
    m_image1->setObjectName(QStringLiteral("Image1"));
    m_image1->setAlignment(Qt::AlignCenter);
    m_image1->hide();
    layout->addWidget(m_image1, 1);
    layout->addStretch(1);

    m_gauge = new QProgressBar(m_panel6);
    m_gauge->setObjectName(QStringLiteral("sGauge1"));
    m_gauge->hide();
    layout->addWidget(m_gauge);

    // The month chooser of the cost commands; filled by the login and the
    // year switch.
    m_panel10 = new QFrame(m_panel6);
    m_panel10->setObjectName(QStringLiteral("Panel10"));
    m_panel10->setFrameShape(QFrame::StyledPanel);
    m_panel10->setAutoFillBackground(true);
    auto *monthColumn = new QVBoxLayout(m_panel10);
    auto *monthTitle = new QLabel(QStringLiteral("ماه را انتخاب کنيد"), m_panel10);
    monthTitle->setObjectName(QStringLiteral("Panel10Caption"));
    monthTitle->setAlignment(Qt::AlignCenter);
    m_label20 = new QLabel(m_panel10);
    m_label20->setObjectName(QStringLiteral("Label20"));
    m_label20->hide();
    // Pick-only: a typed name never stands for a month.
    m_monthCombo = new QComboBox(m_panel10);
    m_monthCombo->setObjectName(QStringLiteral("ComboBox2"));
    m_monthCombo->setEditable(false);
    m_monthCombo->installEventFilter(this);
    monthColumn->addWidget(monthTitle);
    monthColumn->addWidget(m_monthCombo);
    m_panel10->setFixedSize(300, 80);
    m_panel10->hide();

    m_panel6->hide();
    setCentralWidget(m_panel6);
}

void TForm_main::buildYearPanel()
{
    m_panel9 = new QFrame(m_panel6);
    m_panel9->setObjectName(QStringLiteral("Panel9"));
    m_panel9->setFrameShape(QFrame::Box);
    m_panel9->setAutoFillBackground(true);
    auto *v = new QVBoxLayout(m_panel9);
    v->setContentsMargins(10, 6, 10, 10);
    auto *titleRow = new QHBoxLayout;
    auto *title = new QLabel(LoginText::YearLabel, m_panel9);
    title->setObjectName(QStringLiteral("Label11"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto *closeSign = new QLabel(LoginText::CloseSign, m_panel9);
    closeSign->setObjectName(QStringLiteral("Label12"));
    closeSign->setCursor(Qt::PointingHandCursor);
    closeSign->installEventFilter(this);
    titleRow->addWidget(title);
    titleRow->addStretch(1);
    titleRow->addWidget(closeSign);
    v->addLayout(titleRow);
    m_yearCombo = new QComboBox(m_panel9);
    m_yearCombo->setObjectName(QStringLiteral("ComboBox1"));
    v->addWidget(m_yearCombo);
    auto *buttons = new QHBoxLayout;
    auto *enter = new QPushButton(LoginText::Enter, m_panel9);
    enter->setObjectName(QStringLiteral("BitBtn2"));
    auto *cancel = new QPushButton(LoginText::Cancel, m_panel9);
    cancel->setObjectName(QStringLiteral("BitBtn3"));
    buttons->addWidget(enter);
    buttons->addWidget(cancel);
    v->addLayout(buttons);
    for (QWidget *w : std::initializer_list<QWidget *>{m_yearCombo, enter, cancel})
        w->installEventFilter(this);
    connect(enter, &QPushButton::clicked, this, &TForm_main::BitBtn2Click);
    connect(cancel, &QPushButton::clicked, m_panel9, &QWidget::hide);
    m_panel9->setFixedSize(320, 130);
    m_panel9->hide();
}

void TForm_main::buildStatusBar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    for (int i = 0; i < 13; ++i) {
        auto *label = new QLabel(QString::fromUtf16(kPanels[i].text), bar);
        label->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        // Panels keep their designed widths where the screen allows and
        // shrink in proportion where it does not.
        label->setMaximumWidth(kPanels[i].width);
        label->setMinimumWidth(qMin(kPanels[i].width, 36));
        label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        label->setFrameShape(QFrame::StyledPanel);
        label->setFrameShadow(QFrame::Sunken);
        label->setAlignment(Qt::AlignCenter);
        row->addWidget(label, kPanels[i].width);
        m_panels << label;
    }
    row->addStretch(1);
    statusBar()->addWidget(bar, 1);
    statusBar()->setSizeGripEnabled(false);
}

void TForm_main::setStatusPanel(int i, const QString &text)
{
    if (QLabel *l = m_panels.value(i))
        l->setText(text);
}

QString TForm_main::serverUdlPath() const
{
    return QDir(m_currentDirectory).filePath(QStringLiteral("server.udl"));
}

QString TForm_main::tondrelUdlPath() const
{
    return QDir(m_currentDirectory).filePath(QStringLiteral("Tondrel.udl"));
}

QString TForm_main::missingFileMessage(const QString &detail)
{
    return QString::fromUtf16(kConnectionMessage) + QLatin1Char('\r') + detail;
}

const WorkstationIdentity &TForm_main::workstation()
{
    if (!m_workstation)
        m_workstation = WorkstationIdentity::current();
    return *m_workstation;
}

void TForm_main::centrePanels()
{
    for (QFrame *p : {m_panel9, m_panel10}) {
        if (!p)
            continue;
        const int left = qRound((m_panel6->width() - p->width()) / 2.0);
        p->move(std::max(0, left), p == m_panel9 ? 150 : 260);
    }
}

void TForm_main::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    centrePanels();
}

bool TForm_main::FormCreate()
{
    m_image1->hide();
    m_currentDirectory = QDir::currentPath();
    Session().currentDirectory = m_currentDirectory;

    m_prefs = Preferences::read(QDir(m_currentDirectory).filePath(QLatin1String(Preferences::FileName)));
    applyPreferences();

    // The remote-close poll runs from creation on, and once right here.
    m_timer3.start();
    if (Timer3Timer())
        return false;

    // The backup connection is pointed at server.udl; without it the program
    // cannot take its exit backup and stops here.
    if (!QFile::exists(serverUdlPath())) {
        ShowError(missingFileMessage(QStringLiteral(" فايل پيدا نشد ") + Isolate(QDir::toNativeSeparators(serverUdlPath()))));
        endProgram();
        return false;
    }

    ExitCleanupState = 1;
    m_panel6->show();
    QApplication::setApplicationDisplayName(QStringLiteral("نرم افزار حسابداري تندرل سيستم محصولي از تندرل رايانه"));
    centrePanels();
    m_timer1.start();
    return true;
}

bool TForm_main::Timer1Timer()
{
    m_timer1.stop();
    m_gauge->hide();

    if (!QFile::exists(tondrelUdlPath())) {
        ShowError(missingFileMessage(QStringLiteral(" موجود نمي باشد tondrel.udl فايل ")));
        // No session row exists yet and the database cannot be reached:
        // only the preferences file is rewritten.
        ExitCleanupState = 2;
        endProgram();
        return false;
    }

    Tbank *module = bank();
    if (!module) {
        module = new Tbank(this);
        setDataModules(module, new Tbank_sanati(this));
    }
    const bool ok = runAction([&] {
        module->openConnection();
        module->t_company.open(module->connection(), QStringLiteral("SELECT * FROM company ORDER BY CoId"));
        module->openStartupDatasets();
        // Every window reads the settings: they are loaded before any is used.
        LoadSettingsIntoForm(module->connection());
        module->TYPE_KOL.open(module->connection(), QStringLiteral("SELECT * FROM type_kol ORDER BY code"));

        const ShamsiInfo info = GetShamsiInfo(module->connection());
        Session().todayDate = info.todayDate;
        Session().todayDayName = info.farsiDayName;
        setStatusPanel(1, info.todayDate);
        setStatusPanel(2, info.farsiDayName);
        for (int i : {3, 4, 5, 7, 8, 9, 10, 11, 12})
            setStatusPanel(i, QString::fromUtf16(kPanels[i].text));
    });
    if (!ok) {
        // The database could not be reached or prepared: nothing of the
        // session exists, so closing only rewrites the preferences file.
        ExitCleanupState = 2;
        endProgram();
        return false;
    }
    showLogin();
    return true;
}

void TForm_main::showLogin()
{
    emit loginReached();
    // The login is modal over a disabled main window; the start-up step
    // ends here and the event loop carries on with the login shown.
    setEnabled(false);
    m_login = std::make_unique<TForm_password>(this);
    m_login->winId();
    if (QWindow *w = m_login->windowHandle())
        w->setTransientParent(windowHandle());
    m_login->show();
    m_login->raise();
    m_login->activateWindow();
}

void TForm_main::setSessionCaption()
{
    const SessionContext &s = Session();
    const QSqlRecord &c = s.companyRecord;
    setWindowTitle(LoginText::MainCaption + QString(68, QLatin1Char(' ')) + c.value(QStringLiteral("name")).toString()
                   + QStringLiteral("  ") + c.value(QStringLiteral("last_name")).toString()
                   + QString(7 + 18, QLatin1Char(' ')) + s.fiscalYearTitle);
}

void TForm_main::fillMonthCombo()
{
    Tbank_sanati *sanati = bank_sanati();
    if (!sanati)
        return;
    sanati->openMonths(bank()->connection(), GetFiscalYear());
    m_monthCombo->clear();
    for (int row = 0; row < sanati->month.rowCount(); ++row)
        m_monthCombo->addItem(sanati->month.value(row, QStringLiteral("name")).toString());
    m_monthCombo->setCurrentIndex(m_monthCombo->count() > 0 ? 0 : -1);
}

void TForm_main::showMonthPanel(const QString &mode)
{
    m_label20->setText(mode);
    centrePanels();
    m_panel10->show();
    m_panel10->raise();
    m_monthCombo->setFocus();
}

void TForm_main::ComboBox2Enter()
{
    const QString name = m_monthCombo->currentText();
    m_panel10->hide();
    Tbank_sanati *sanati = bank_sanati();
    if (!sanati || name.isEmpty())
        return;
    const int row = sanati->month.find(QStringLiteral("name"), name);
    if (row < 0)
        return;
    MonthChoice choice;
    choice.mode = m_label20->text();
    choice.name = name;
    choice.position = sanati->month.value(row, QStringLiteral("no_month")).toInt();
    choice.code = sanati->month.value(row, QStringLiteral("code")).toInt();
    runAction([&] { MenuCommands::dispatchMonth(choice); });
}

void TForm_main::showCompanyLogo(int companyId)
{
    Tbank *b = bank();
    QPixmap logo;
    const QVariant picture = Db::scalar(b->connection(), QStringLiteral("SELECT arm FROM arm WHERE no = ?"), {companyId});
    if (picture.isValid() && !picture.isNull())
        logo.loadFromData(picture.toByteArray());
    const bool show = b->t_setting.rowCount() > 0 && Db::toBool(b->t_setting.value(0, QStringLiteral("showLogo")));
    m_image1->setPixmap(logo);
    m_logoLoaded = show && !logo.isNull();
    updateLogoVisibility();
}

void TForm_main::applyPreferences()
{
    // The display tab with its theme list, then lines 1 to 4; line 5 is the
    // database name of the backups; lines 6 and 7 set the checks of N130 and
    // N131 and run their commands, which invert them.
    if (!m_appearance) {
        m_appearance = new AppearanceTab(m_currentDirectory, m_pages);
        m_pages->addTab(m_appearance, AppearanceTab::Caption);
        connect(m_appearance, &AppearanceTab::exitRequested, this, &QWidget::close);
    }
    m_appearance->fillList();
    m_appearance->applyPreferences(m_prefs);
    m_toolbarShown = m_prefs.toolbarHidden;
    N130Click();
    m_transparent = m_prefs.backgroundOpaque;
    N131Click();
}

bool TForm_main::logoWanted() const
{
    return m_logoLoaded && bank() && bank()->t_setting.rowCount() > 0
           && Db::toBool(bank()->t_setting.value(0, QStringLiteral("showLogo")));
}

void TForm_main::updateLogoVisibility()
{
    m_image1->setVisible(m_toolbarShown && !m_transparent && logoWanted());
}

void TForm_main::syncAppearanceItems()
{
    if (!m_mainMenu1)
        return;
    if (QAction *n130 = FindMenuItem(m_mainMenu1, QStringLiteral("N130")))
        n130->setChecked(m_toolbarShown);
    if (QAction *n131 = FindMenuItem(m_mainMenu1, QStringLiteral("N131")))
        n131->setChecked(m_transparent);
}

void TForm_main::N130Click()
{
    m_toolbarShown = !m_toolbarShown;
    m_pages->setVisible(m_toolbarShown);
    updateLogoVisibility();
    syncAppearanceItems();
}

void TForm_main::N131Click()
{
    m_transparent = !m_transparent;
    // The work area and the status bar give up their background: with a
    // compositor the desktop shows through them.
    // (A window takes its alpha channel when it is made: switched on while
    // the program runs, it takes its full effect from the next start.)
    setAttribute(Qt::WA_TranslucentBackground, m_transparent);
    if (!m_transparent)
        setAttribute(Qt::WA_NoSystemBackground, false);
    m_panel6->setAutoFillBackground(!m_transparent);
    statusBar()->setAutoFillBackground(!m_transparent);
    // Themes go off with the transparent background and come back with it
    // off.
    if (m_appearance)
        m_appearance->sCheckBox1()->setChecked(!m_transparent);
    updateLogoVisibility();
    syncAppearanceItems();
    update();
}

TForm_main::LoginOutcome TForm_main::completeLogin(const LoginChoice &choice)
{
    Tbank *b = bank();
    const QSqlDatabase db = b->connection();
    const SessionContext saved = Session();
    QMenuBar *menu = nullptr;
    LoginMenuData menuData;
    LoginOutcome outcome = LoginOutcome::Failed;
    const GeneratedItemHandler command = [this](const QString &item, const QString &caption) {
        emit generatedCommand(item, caption);
    };

    const bool ok = runAction([&] {
        SessionContext &s = Session();
        // The user: the query log carries the user's code from here on.
        b->q_user.moveTo(choice.userRow);
        s.userRecord = choice.userRecord;
        s.userCode = choice.userRecord.value(QStringLiteral("nacode")).toString();
        s.userGrade = choice.userRecord.value(QStringLiteral("premission")).toInt();
        s.userName = b->q_user.value(choice.userRow, QStringLiteral("name")).toString() + QLatin1Char(' ')
                     + b->q_user.value(choice.userRow, QStringLiteral("LastName")).toString();
        // The company and the year.
        b->t_company.moveTo(choice.companyRow);
        s.companyId = choice.companyId;
        s.companyRecord = b->t_company.record(choice.companyRow);
        s.companyName = s.companyRecord.value(QStringLiteral("name")).toString();
        b->r_year.moveTo(choice.yearRow);
        s.fiscalYearRecord = b->r_year.record(choice.yearRow);
        s.fiscalYear = s.fiscalYearRecord.value(QStringLiteral("r_year")).toString();
        s.fiscalYearTitle = s.fiscalYearRecord.value(QStringLiteral("sharh")).toString();
        s.fiscalYearStart = s.fiscalYearRecord.value(QStringLiteral("start_date")).toString();
        s.fiscalYearEnd = s.fiscalYearRecord.value(QStringLiteral("end_date")).toString();

        if (!b->t_setting.isOpen())
            b->t_setting.open(db, QStringLiteral("SELECT * FROM setting"));
        const auto setting = [&](const char *column) {
            return b->t_setting.rowCount() > 0 ? b->t_setting.value(0, QLatin1String(column)).toString() : QString();
        };
        // The year's datasets.
        b->openYearDatasets(s.fiscalYear, setting("markaze_hazineh"), setting("personal"));
        b->t_arm.open(db, QStringLiteral("SELECT * FROM arm ORDER BY no"));
        b->type_moein.open(db, QStringLiteral("SELECT * FROM type_moein ORDER BY code"));
        b->type_hazineh.open(db, QStringLiteral("SELECT * FROM type_hazineh ORDER BY code"));

        // The full menu with the generated items and the user's rights.
        menuData = LoginMenuData::read(db);
        menu = CreateMainMenu1(this);
        BuildWarehouseMenus(menu, menuData, command);
        BuildDayCountItems(menu, menuData, command);
        ApplyMenuRights(db, menu, s.userCode, s.userGrade);
        // The general-ledger book waits until the journal has been computed.
        if (QAction *n115 = FindMenuItem(menu, QStringLiteral("N115")))
            n115->setEnabled(false);

        // The session row, the hand-over row and the menu tree, together.
        const auto registration =
            LoginRules::commitLogin(db, workstation(), GetToday(), s.userCode, s.fiscalYearTitle, menu);
        outcome = registration == WorkstationSessions::Registration::Refused ? LoginOutcome::Refused
                                                                             : LoginOutcome::Done;
    });
    if (!ok || outcome != LoginOutcome::Done) {
        delete menu;
        Session() = saved;
        return ok ? outcome : LoginOutcome::Failed;
    }

    // The session is registered; what follows shows it.
    runAction([&] {
        OpenQuery(b->t_entegal, db, QStringLiteral("SELECT * FROM entegal WHERE personel = ?"),
                  {GetUserCode().toLongLong()});
    });
    setMenuBar(menu); // MainMenu2 goes
    m_mainMenu2 = nullptr;
    m_mainMenu1 = menu;
    syncAppearanceItems();
    // The theme chosen is applied again.
    if (m_appearance)
        m_appearance->sComboBox1Change();
    if (!findChild<QWidget *>(QStringLiteral("sBitBtn3")))
        CreateToolbar(this);
    BuildToolbarTabs(m_pages, menu, menuData, command);
    ApplyFixedToolbarStates(this, menu);
    m_pages->setCurrentIndex(0);

    setStatusPanel(4, Session().fiscalYearTitle);
    setStatusPanel(6, Session().userName);
    setSessionCaption();
    centrePanels();
    runAction([&] {
        showCompanyLogo(Session().companyId);
        fillMonthCombo();
    });
    if (m_yearCombo->count() > 0)
        m_yearCombo->setCurrentIndex(m_yearCombo->count() - 1);
    // The subsidiary-accounts window's type combos, when it exists already.
    if (QWidget *moein = FormRegistry::existing(QStringLiteral("Form_sarfasle_moein"))) {
        const std::pair<const char *, DataSet *> combos[] = {{"ComboBox1", &b->type_moein},
                                                             {"ComboBox2", &b->type_hazineh}};
        for (const auto &[name, data] : combos) {
            if (auto *combo = moein->findChild<QComboBox *>(QLatin1String(name))) {
                combo->clear();
                for (int row = 0; row < data->rowCount(); ++row)
                    combo->addItem(data->value(row, QStringLiteral("name")).toString());
                combo->setCurrentIndex(combo->count() - 1);
            }
        }
    }

    // The weighbridge window's tax percent, when that window exists.
    if (QWidget *ticket = FormRegistry::existing(QStringLiteral("FormBaskool"))) {
        const QVariant tax = b->t_setting.rowCount() > 0 ? b->t_setting.value(0, QStringLiteral("tax")) : QVariant();
        auto *percent = ticket->findChild<QLineEdit *>(QStringLiteral("Edit26"));
        if (percent && !tax.isNull())
            percent->setText(tax.toString());
    }

    setEnabled(true);
    show();
    m_refreshTimer.start();
    startAccountTreeLoader();
    emit loggedIn();
    return LoginOutcome::Done;
}

void TForm_main::startAccountTreeLoader()
{
    // The loader opens a connection of its own from the same data link.
    try {
        m_treeLoader->start(DataLink::read(bank()->dataLinkPath()), GetFiscalYear());
    } catch (const DataLinkError &) {
        // Without a readable data link the tree stays empty.
    }
}

void TForm_main::showYearPanel()
{
    runAction([this] {
        Tbank *b = bank();
        if (b->r_year.isOpen())
            b->r_year.refresh();
        m_yearCombo->clear();
        for (int row = 0; row < b->r_year.rowCount(); ++row)
            m_yearCombo->addItem(b->r_year.value(row, QStringLiteral("sharh")).toString());
        m_yearCombo->model()->sort(0);
        m_yearCombo->setCurrentIndex(m_yearCombo->count() - 1);
    });
    centrePanels();
    m_panel9->show();
    m_panel9->raise();
    m_yearCombo->setFocus();
}

void TForm_main::BitBtn2Click()
{
    runAction([this] {
        Tbank *b = bank();
        const QString title = m_yearCombo->currentText();
        const int row = LoginRules::findYear(b->r_year, title);
        if (row < 0)
            throw UserError(LoginText::YearMissing);
        const QSqlDatabase db = b->connection();
        SessionContext &s = Session();
        LoginRules::setEntegalYearTitle(db, s.userCode, title);
        if (b->t_entegal.isOpen())
            b->t_entegal.refresh();
        b->r_year.moveTo(row);
        s.fiscalYearTitle = title;
        s.fiscalYearRecord = b->r_year.record(row);
        s.fiscalYear = s.fiscalYearRecord.value(QStringLiteral("r_year")).toString();
        s.fiscalYearStart = s.fiscalYearRecord.value(QStringLiteral("start_date")).toString();
        s.fiscalYearEnd = s.fiscalYearRecord.value(QStringLiteral("end_date")).toString();
        setStatusPanel(4, title);
        setSessionCaption();
        const auto setting = [&](const char *column) {
            return b->t_setting.rowCount() > 0 ? b->t_setting.value(0, QLatin1String(column)).toString() : QString();
        };
        b->openYearDatasets(s.fiscalYear, setting("markaze_hazineh"), setting("personal"));
        fillMonthCombo();
        m_panel9->hide();
        // The invoice window shows the new year's last invoice at its next
        // activation, when that window exists.
        if (QWidget *invoice = FormRegistry::existing(QStringLiteral("FormFactor")))
            QMetaObject::invokeMethod(invoice, "aval", Qt::DirectConnection, Q_ARG(int, 1));
        emit fiscalYearChanged(s.fiscalYear);
    });
}

void TForm_main::Button4Click()
{
    if (m_yearCombo->currentIndex() < m_yearCombo->count() - 1)
        m_yearCombo->setCurrentIndex(m_yearCombo->currentIndex() + 1);
    BitBtn2Click();
}

void TForm_main::Button5Click()
{
    if (m_yearCombo->currentIndex() > 0)
        m_yearCombo->setCurrentIndex(m_yearCombo->currentIndex() - 1);
    BitBtn2Click();
}

bool TForm_main::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape
        && m_panel9->isAncestorOf(qobject_cast<QWidget *>(watched))) {
        m_panel9->hide();
        return true;
    }
    if (event->type() == QEvent::KeyPress && watched == m_monthCombo) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Escape) {
            m_panel10->hide();
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ComboBox2Enter();
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress && watched == m_yearCombo) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (auto *enter = m_panel9->findChild<QPushButton *>(QStringLiteral("BitBtn2")))
                enter->setFocus();
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonRelease && watched->objectName() == QLatin1String("Label12")) {
        // The "X" sign hides the panel that holds it.
        if (auto *panel = qobject_cast<QWidget *>(watched->parent()))
            panel->hide();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

bool TForm_main::Timer3Timer()
{
    RemoteClose::Result result = RemoteClose::Result::NoFile;
    try {
        result = RemoteClose::check(m_currentDirectory.isEmpty() ? QDir::currentPath() : m_currentDirectory,
                                    workstation().machineName);
    } catch (const UserError &e) {
        ShowMessageOnce(QStringLiteral("remote-close"), e.kind(), e.message());
        return false;
    }
    if (result != RemoteClose::Result::NotListed)
        return false;
    endProgram();
    return true;
}

void TForm_main::Timer_refresh_cient_timeTimer()
{
    Tbank *b = bank();
    if (!b || !b->isConnected())
        return;
    if (!WorkstationSessions::runHeartbeat(b->connection(), workstation().addressText()))
        return;
    if (b->pi_on.isOpen()) {
        try {
            b->pi_on.refresh();
        } catch (const DbError &e) {
            ShowMessageOnce(QStringLiteral("workstation-heartbeat"), MessageService::Kind::Error, e.text());
        }
    }
}

void TForm_main::endProgram()
{
    QTimer::singleShot(0, this, [this] { close(); });
}

void TForm_main::writePreferences()
{
    if (m_appearance)
        m_appearance->storePreferences(m_prefs);
    m_prefs.toolbarHidden = !m_toolbarShown;
    m_prefs.backgroundOpaque = !m_transparent;
    m_prefs.write(QDir(m_currentDirectory.isEmpty() ? QDir::currentPath() : m_currentDirectory)
                      .filePath(QLatin1String(Preferences::FileName)));
}

void TForm_main::closeEvent(QCloseEvent *event)
{
    if (m_closing) {
        event->accept();
        return;
    }
    m_closing = true;
    m_timer3.stop();
    m_refreshTimer.stop();
    if (m_login)
        m_login->hide();
    writePreferences();
    if (ExitCleanupState == 1) {
        // The session row goes (a row switched off by an administrator
        // stays); a failure is reported and the program still closes.
        Tbank *b = bank();
        if (b && b->isConnected()) {
            try {
                WorkstationSessions::removeOwnRow(b->connection(), workstation().addressText());
            } catch (const DbError &e) {
                ShowError(e.text());
            }
        }
        ExitCleanupState = 2;
        if (exitBackup)
            exitBackup(*this);
    }
    if (m_treeLoader)
        m_treeLoader->wait();
    event->accept();
    QApplication::quit();
}
