/*
 * Runs the program's main window from start to exit. FormCreate() reads the preferences and starts
 * a one-shot timer, Timer1Timer() opens the database and shows the login, and completeLogin()
 * fills the session, builds the menu and registers the workstation. After that the year panel and
 * its buttons switch the fiscal year through BitBtn2Click(), while two timers poll for a remote
 * close and send the heartbeat. These steps share Session(), the data modules behind bank() and
 * ExitCleanupState, which tells closeEvent() how much there is to undo.
 */
#include "Unit_main_hesabdari.h"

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
#include "windows/main/MainStatusBar.h"
#include "windows/main/MonthPanel.h"
#include "windows/main/SessionSetup.h"
#include "windows/main/YearPanel.h"
#include "windows/menu/MainMenu.h"
#include "windows/persons/PersonSearch.h"
#include "windows/menu/MenuCommands.h"
#include "windows/rights/MenuRights.h"
#include "ui/MessageService.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWindow>

// 0 until FormCreate() has passed its checks, 1 while closing must remove the session row and run
// the exit backup, 2 when only the preferences are left to write or the clean-up has begun.
// closeEvent() does the clean-up for 1 alone.
int ExitCleanupState = 0;

namespace {
// Set by the constructor and cleared by the destructor, so Form_main() is null when there is no
// main window.
TForm_main *g_main = nullptr;

const char16_t *const kConnectionMessage = u"خطاي مربوط به ارتباط با ديتا بيس. لطفا با شرکت تندرل رايانه تماس بگيريد";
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
    m_status = new MainStatusBar(this);
    statusBar()->addWidget(m_status, 1);
    statusBar()->setSizeGripEnabled(false);
    auto *years = new YearPanel(m_panel6);
    m_panel9 = years;
    m_yearCombo = years->years();
    connect(years, &YearPanel::enterClicked, this, &TForm_main::BitBtn2Click);

    m_treeLoader = new AccountTreeLoader(this);
    m_treeLoader->setObjectName(QStringLiteral("AccountTreeLoader"));

    // The year panel is the command of N45; the generated items run the
    // commands their subsystems register, and stay disabled until then.
    MenuCommands::registerDefault(MenuId::FiscalYearSwitch, [](const MenuCommandContext &) {
        // Looks the window up at each run instead of capturing this, so a command that is still
        // registered after the window has gone does nothing.
        if (TForm_main *main = Form_main())
            main->showYearPanel();
    });
    // Installed only when empty, so a check put in place earlier is kept.
    if (!GeneratedItemAvailable())
        GeneratedItemAvailable() = [](const QString &item) { return GeneratedCommandAvailable(item); };
    // The toolbar and the transparent background of the system menu.
    MenuCommands::registerDefault(MenuId::ShowToolbar, [](const MenuCommandContext &) {
        if (TForm_main *main = Form_main())
            main->N130Click();
    });
    MenuCommands::registerDefault(MenuId::TransparentBackground, [](const MenuCommandContext &) {
        if (TForm_main *main = Form_main())
            main->N131Click();
    });
    // closeEvent() calls this only when ExitCleanupState is 1; an empty function leaves the backup
    // out.
    exitBackup = [](TForm_main &main) { BackupCommands::ExitBackup(main); };
    // The other end of the handler that completeLogin() gives to the generated menu items: they
    // emit the signal, and the command runs here.
    connect(this, &TForm_main::generatedCommand, this,
            [this](const QString &item, const QString &caption) { RunGeneratedCommand(this, item, caption); });

    m_timer1.setObjectName(QStringLiteral("Timer1"));
    // FormCreate() starts this timer, and it fires only from the event loop, so the database is
    // opened after FormCreate() has returned.
    m_timer1.setSingleShot(true);
    m_timer1.setInterval(1);
    connect(&m_timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    m_timer3.setObjectName(QStringLiteral("Timer3"));
    m_timer3.setInterval(30000);
    connect(&m_timer3, &QTimer::timeout, this, [this] { Timer3Timer(); });
    m_refreshTimer.setObjectName(QStringLiteral("Timer_refresh_cient_time"));
    // Also 30 seconds, but started by completeLogin() and not by FormCreate(), as there is no
    // session row to refresh before the login.
    m_refreshTimer.setInterval(30000);
    connect(&m_refreshTimer, &QTimer::timeout, this, [this] { Timer_refresh_cient_timeTimer(); });
}

TForm_main::~TForm_main()
{
    // The timers and the login go first, then the tree loader is waited for, so that it is not
    // still working while the window is taken apart.
    m_timer3.stop();
    m_refreshTimer.stop();
    m_login.reset();
    if (m_treeLoader)
        m_treeLoader->wait();
    // Another main window may have taken g_main over since; its pointer must stay.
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
    // Focus comes by the Tab key only, so a click on a year button leaves it where it was.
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
    auto *months = new MonthPanel(m_panel6);
    // Not added to the layout, and neither is the year panel: both float over the work area, where
    // centrePanels() places them.
    m_panel10 = months;
    m_monthCombo = months->months();
    m_label20 = months->mode();
    connect(months, &MonthPanel::chosen, this, &TForm_main::ComboBox2Enter);

    // Stays hidden until FormCreate() has found nothing that stops the program.
    m_panel6->hide();
    setCentralWidget(m_panel6);
}

QLabel *TForm_main::statusPanel(int i) const { return m_status->panel(i); }

void TForm_main::setStatusPanel(int i, const QString &text) { m_status->setPanel(i, text); }

// Makes the second gauge at the first call, hidden and right below the first one. Later calls find
// it by its object name, so that name must not change in one place only.
QProgressBar *TForm_main::sGauge2()
{
    if (!m_gauge)
        return nullptr;
    auto *second = findChild<QProgressBar *>(QStringLiteral("sGauge2"));
    if (!second) {
        second = new QProgressBar(m_gauge->parentWidget());
        second->setObjectName(QStringLiteral("sGauge2"));
        second->hide();
        if (auto *box = qobject_cast<QBoxLayout *>(m_gauge->parentWidget()->layout()))
            box->insertWidget(box->indexOf(m_gauge) + 1, second);
    }
    return second;
}

// Goes through the button itself, so the window opens just as it does by a click. A missing or
// disabled button gives false and opens nothing.
bool TForm_main::openTreasuryWindow(Window which)
{
    auto *button = findChild<QAbstractButton *>(which == Window::Receipt ? QStringLiteral("sBitBtn13")
                                                                         : QStringLiteral("sBitBtn14"));
    if (!button || !button->isEnabled())
        return false;
    button->click();
    return true;
}

QString TForm_main::serverUdlPath() const { return QDir(m_currentDirectory).filePath(QStringLiteral("server.udl")); }

QString TForm_main::tondrelUdlPath() const { return QDir(m_currentDirectory).filePath(QStringLiteral("Tondrel.udl")); }

QString TForm_main::missingFileMessage(const QString &detail)
{
    return QString::fromUtf16(kConnectionMessage) + QLatin1Char('\r') + detail;
}

// The identity is determined once and kept, so the login, the heartbeat and the removal of the
// session row at exit all use the same one.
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
        // In a work area 1000 wide, a panel of 300 starts at 350. If the area is only 200 wide the
        // result is -50, which the next line raises to 0, so that the panel's left edge stays
        // visible.
        const int left = qRound((m_panel6->width() - p->width()) / 2.0);
        p->move(std::max(0, left), p == m_panel9 ? 150 : 260);
    }
}

void TForm_main::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    centrePanels();
}

// Returns false when the program is about to end; the close is then already queued and the caller
// has nothing more to start. The preferences are read first because each close writes them back,
// even one that comes from the checks below.
bool TForm_main::FormCreate()
{
    m_image1->hide();
    // Fixed here, so the data link and preferences files are still found if the working directory
    // changes later.
    m_currentDirectory = QDir::currentPath();
    Session().currentDirectory = m_currentDirectory;

    m_prefs = Preferences::read(QDir(m_currentDirectory).filePath(QLatin1String(Preferences::FileName)));
    applyPreferences();

    // The remote-close poll runs from creation on, and once right here.
    m_timer3.start();
    // ExitCleanupState is still 0 here, so the queued close writes the preferences and touches no
    // session row.
    if (Timer3Timer())
        return false;

    // The backup connection is pointed at server.udl; without it the program
    // cannot take its exit backup and stops here.
    if (!QFile::exists(serverUdlPath())) {
        ShowError(
            missingFileMessage(QStringLiteral(" فايل پيدا نشد ") + Isolate(QDir::toNativeSeparators(serverUdlPath()))));
        endProgram();
        return false;
    }

    // From here on a close removes the session row and runs the exit backup, even when nobody has
    // logged in yet, unless Timer1Timer() fails and sets 2.
    ExitCleanupState = 1;
    m_panel6->show();
    QApplication::setApplicationDisplayName(QStringLiteral("نرم افزار حسابداري تندرل سيستم محصولي از تندرل رايانه"));
    centrePanels();
    m_timer1.start();
    return true;
}

// The second half of the start: opens the database and its start-up datasets, then shows the
// login. On failure it reports, queues the close and returns false.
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

    // Modules that are already set are used again. New ones get this window as parent and are
    // deleted with it.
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
        // Panels 1 and 2 have just been written. Panel 6 is left out because completeLogin() puts
        // the user name there.
        for (int i : {3, 4, 5, 7, 8, 9, 10, 11, 12})
            m_status->restorePanel(i);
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
    // Forces the native window into being; without it windowHandle() could still be null and the
    // login would be shown without its transient parent.
    m_login->winId();
    if (QWindow *w = m_login->windowHandle())
        w->setTransientParent(windowHandle());
    m_login->show();
    m_login->raise();
    m_login->activateWindow();
}

// Reads the company record and the year title from Session(), so both must be set before the call.
// completeLogin() and BitBtn2Click() see to that.
void TForm_main::setSessionCaption()
{
    const SessionContext &s = Session();
    const QSqlRecord &c = s.companyRecord;
    setWindowTitle(LoginText::MainCaption + QString(68, QLatin1Char(' ')) + c.value(QStringLiteral("name")).toString() +
                   QStringLiteral("  ") + c.value(QStringLiteral("last_name")).toString() +
                   QString(7 + 18, QLatin1Char(' ')) + s.fiscalYearTitle);
}

// Loads the months of the current fiscal year, so its callers enter the year first. Without months
// the combo box ends up empty, with index -1.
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

// The label does more than show the mode: ComboBox2Enter() reads it back to tell the command which
// action the month was chosen for.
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
    // Hidden before anything is checked, so the panel goes away even when no month was chosen.
    m_panel10->hide();
    Tbank_sanati *sanati = bank_sanati();
    if (!sanati || name.isEmpty())
        return;
    // The name leads back to the dataset row, which supplies the position and code; an unknown
    // name ends quietly.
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
    const QVariant picture =
        Db::scalar(b->connection(), QStringLiteral("SELECT arm FROM arm WHERE no = ?"), {companyId});
    // No row, a NULL picture or unreadable data all leave the pixmap null, and then m_logoLoaded
    // becomes false and no logo shows.
    if (picture.isValid() && !picture.isNull())
        logo.loadFromData(picture.toByteArray());
    const bool show = b->t_setting.rowCount() > 0 && Db::toBool(b->t_setting.value(0, QStringLiteral("showLogo")));
    m_image1->setPixmap(logo);
    m_logoLoaded = show && !logo.isNull();
    updateLogoVisibility();
}

// Brings the stored preferences into the window; writePreferences() is the way back.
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
    // The stored flag is the opposite of the state, and N130Click() inverts once more. With
    // toolbarHidden false, m_toolbarShown starts false and the click makes it true, so the toolbar
    // shows.
    m_toolbarShown = m_prefs.toolbarHidden;
    N130Click();
    // The same turn: backgroundOpaque true sets m_transparent to true, and N131Click() makes it
    // false, which is opaque.
    m_transparent = m_prefs.backgroundOpaque;
    N131Click();
}

// Tests the setting again at each call, and returns false while there are no data modules, as when
// applyPreferences() runs during the start.
bool TForm_main::logoWanted() const
{
    return m_logoLoaded && bank() && bank()->t_setting.rowCount() > 0 &&
        Db::toBool(bank()->t_setting.value(0, QStringLiteral("showLogo")));
}

// The logo needs the toolbar shown, an opaque background and logoWanted(). A change to one of
// these has to be followed by this call.
void TForm_main::updateLogoVisibility() { m_image1->setVisible(m_toolbarShown && !m_transparent && logoWanted()); }

// The fields hold the truth and the check marks follow them. Before the login there is no full
// menu and this does nothing, so completeLogin() calls it once the menu is in place.
void TForm_main::syncAppearanceItems()
{
    if (!m_mainMenu1)
        return;
    if (QAction *n130 = FindMenuItem(m_mainMenu1, MenuId::ShowToolbar))
        n130->setChecked(m_toolbarShown);
    if (QAction *n131 = FindMenuItem(m_mainMenu1, MenuId::TransparentBackground))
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
    // Qt switches WA_NoSystemBackground on together with the translucent background but does not
    // switch it off again, so that is done here.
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

// Works in two parts. The first, up to the registration of the session, can fail as a whole and is
// then taken back; the second only shows a login that already stands, so an error there is
// reported and the login remains.
TForm_main::LoginOutcome TForm_main::completeLogin(const LoginChoice &choice)
{
    Tbank *b = bank();
    const QSqlDatabase db = b->connection();
    // A copy to go back to, because the steps below write straight into Session() and one of them
    // may fail halfway.
    const SessionContext saved = Session();
    QMenuBar *menu = nullptr;
    LoginMenuData menuData;
    // Stays Failed unless the action gets as far as the registration.
    LoginOutcome outcome = LoginOutcome::Failed;
    const GeneratedItemHandler command = [this](const QString &item, const QString &caption) {
        emit generatedCommand(item, caption);
    };

    const bool ok = runAction([&] {
        SessionContext &s = Session();
        // The user, the company and the year.
        SessionSetup::enterUser(*b, choice.userRow, choice.userRecord);
        SessionSetup::enterCompany(*b, choice.companyRow, choice.companyId);
        SessionSetup::enterYear(*b, choice.yearRow);
        // The title comes from the record of the year just entered, so it cannot be set any
        // earlier.
        s.fiscalYearTitle = s.fiscalYearRecord.value(QStringLiteral("sharh")).toString();

        // Left alone when the start has already opened it.
        if (!b->t_setting.isOpen())
            b->t_setting.open(db, QStringLiteral("SELECT * FROM setting"));
        // The year's datasets.
        SessionSetup::openYearDatasets(*b);
        b->t_arm.open(db, QStringLiteral("SELECT * FROM arm ORDER BY no"));
        b->type_moein.open(db, QStringLiteral("SELECT * FROM type_moein ORDER BY code"));
        b->type_hazineh.open(db, QStringLiteral("SELECT * FROM type_hazineh ORDER BY code"));

        // The full menu with the generated items and the user's rights.
        menuData = LoginMenuData::read(db);
        menu = CreateMainMenu1(this);
        BuildWarehouseMenus(menu, menuData, command);
        BuildDayCountItems(menu, menuData, command);
        // Comes after the warehouse and day-count items have been added, so that the user's rights
        // reach them too.
        ApplyMenuRights(db, menu, s.userCode, s.userGrade);
        // The general-ledger book waits until the journal has been computed.
        if (QAction *n115 = FindMenuItem(menu, MenuId::GeneralLedgerBook))
            n115->setEnabled(false);

        // The session row, the hand-over row and the menu tree, together.
        const auto registration =
            LoginRules::commitLogin(db, workstation(), GetToday(), s.userCode, s.fiscalYearTitle, menu);
        // A refusal is no error: runAction() succeeds, and the outcome alone leads into the branch
        // that takes the login back.
        outcome =
            registration == WorkstationSessions::Registration::Refused ? LoginOutcome::Refused : LoginOutcome::Done;
    });
    if (!ok || outcome != LoginOutcome::Done) {
        // The menu has not been installed yet, so it is still owned here. It may also be null,
        // when the action failed before building it, and deleting null does nothing.
        delete menu;
        Session() = saved;
        return ok ? outcome : LoginOutcome::Failed;
    }

    // The session is registered; what follows shows it.
    runAction([&] {
        // Opened after the commit, so that it sees what commitLogin() has written.
        OpenQuery(b->t_entegal, db, QStringLiteral("SELECT * FROM entegal WHERE personel = ?"),
                  {GetUserCode().toLongLong()});
    });
    setMenuBar(menu); // MainMenu2 goes
    // setMenuBar() disposes of the previous bar, so the old pointer must not be used again.
    m_mainMenu2 = nullptr;
    m_mainMenu1 = menu;
    syncAppearanceItems();
    // The theme chosen is applied again.
    if (m_appearance)
        m_appearance->sComboBox1Change();
    // The button serves as the mark that the toolbar exists, so a second login does not build it
    // twice.
    if (!findChild<QWidget *>(QStringLiteral("sBitBtn3")))
        CreateToolbar(this);
    BuildToolbarTabs(m_pages, menu, menuData, command);
    ApplyFixedToolbarStates(this, menu);
    m_pages->setCurrentIndex(0);

    setStatusPanel(4, Session().fiscalYearTitle);
    setStatusPanel(6, Session().userName);
    setSessionCaption();
    centrePanels();
    // An action of its own: if the logo or the months cannot be read, the steps after it still run
    // and the window is enabled.
    runAction([&] {
        showCompanyLogo(Session().companyId);
        fillMonthCombo();
    });
    if (m_yearCombo->count() > 0)
        m_yearCombo->setCurrentIndex(m_yearCombo->count() - 1);
    SessionSetup::refreshOpenWindowsAfterLogin(*b);

    // Undoes the disabling done by showLogin().
    setEnabled(true);
    show();
    // The session row exists by now, so the heartbeat has something to refresh.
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

// Reads the years again at each opening, so that a year added since the login is offered.
void TForm_main::showYearPanel()
{
    runAction([this] {
        Tbank *b = bank();
        b->readAgain(b->r_year);
        m_yearCombo->clear();
        for (int row = 0; row < b->r_year.rowCount(); ++row)
            m_yearCombo->addItem(b->r_year.value(row, QStringLiteral("sharh")).toString());
        // Sorted as text and the last entry chosen: 1402, 1400, 1401 become 1400, 1401, 1402, and
        // 1402 is selected. Afterwards an entry's index need not match its row in r_year, which is
        // why BitBtn2Click() searches by title.
        m_yearCombo->model()->sort(0);
        m_yearCombo->setCurrentIndex(m_yearCombo->count() - 1);
    });
    centrePanels();
    m_panel9->show();
    m_panel9->raise();
    m_yearCombo->setFocus();
}

// Switches the whole program to the year chosen in the combo box; the two year buttons end here as
// well.
void TForm_main::BitBtn2Click()
{
    runAction([this] {
        Tbank *b = bank();
        const QString title = m_yearCombo->currentText();
        const int row = LoginRules::findYear(b->r_year, title);
        // Thrown before anything is written, so an unknown title leaves the old year in force and
        // the panel open.
        if (row < 0)
            throw UserError(LoginText::YearMissing);
        const QSqlDatabase db = b->connection();
        SessionContext &s = Session();
        // Written before the session changes: if this fails, the session stays on the old year.
        LoginRules::setEntegalYearTitle(db, s.userCode, title); // t_entegal is read again by its notice
        SessionSetup::enterYear(*b, row);
        s.fiscalYearTitle = title;
        setStatusPanel(4, title);
        setSessionCaption();
        SessionSetup::openYearDatasets(*b);
        // Needs the new year in the session, hence after enterYear().
        fillMonthCombo();
        m_panel9->hide();
        SessionSetup::refreshOpenWindowsAfterYearSwitch();
        // Sent last, when the session, the datasets and the open windows are already on the new
        // year.
        emit fiscalYearChanged(s.fiscalYear);
    });
}

// Takes the next entry as the later year, which relies on ascending order in the combo box. On the
// last entry the index stays and the same year is entered again.
void TForm_main::Button4Click()
{
    if (m_yearCombo->currentIndex() < m_yearCombo->count() - 1)
        m_yearCombo->setCurrentIndex(m_yearCombo->currentIndex() + 1);
    BitBtn2Click();
}

// The mirror of Button4Click(): index 0 stays where it is and that year is entered again.
void TForm_main::Button5Click()
{
    if (m_yearCombo->currentIndex() > 0)
        m_yearCombo->setCurrentIndex(m_yearCombo->currentIndex() - 1);
    BitBtn2Click();
}

// Returns true when it has queued the end of the program, which FormCreate() uses to stop the
// start. Only the result NotListed does that; with NoFile the program carries on.
bool TForm_main::Timer3Timer()
{
    RemoteClose::Result result = RemoteClose::Result::NoFile;
    try {
        result = RemoteClose::check(m_currentDirectory.isEmpty() ? QDir::currentPath() : m_currentDirectory,
                                    workstation().machineName);
    } catch (const UserError &e) {
        // Shown through ShowMessageOnce because the poll would meet the same trouble again every
        // 30 seconds. An error in the check does not end the program.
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
    // On false the list is not read again; on true pi_on is refreshed, provided it is open.
    if (!WorkstationSessions::runHeartbeat(b->connection(), workstation().addressText()))
        return;
    if (b->pi_on.isOpen()) {
        try {
            b->readAgain(b->pi_on);
        } catch (const DbError &e) {
            ShowMessageOnce(QStringLiteral("workstation-heartbeat"), MessageService::Kind::Error, e.text());
        }
    }
}

// Only queues the close, so the caller can finish first; the program is still running when this
// returns. With this as context, the call is dropped if the window is destroyed before then.
void TForm_main::endProgram()
{
    QTimer::singleShot(0, this, [this] { close(); });
}

// Stores both switches inverted, as applyPreferences() expects them: a visible toolbar is written
// as toolbarHidden false.
void TForm_main::writePreferences()
{
    if (m_appearance)
        m_appearance->storePreferences(m_prefs);
    m_prefs.toolbarHidden = !m_toolbarShown;
    m_prefs.backgroundOpaque = !m_transparent;
    // m_currentDirectory is empty until FormCreate() has run, and then the working directory takes
    // its place.
    m_prefs.write(QDir(m_currentDirectory.isEmpty() ? QDir::currentPath() : m_currentDirectory)
                      .filePath(QLatin1String(Preferences::FileName)));
}

void TForm_main::closeEvent(QCloseEvent *event)
{
    // quit() below can send the window another close event; without this guard the exit steps
    // would start again.
    if (m_closing) {
        event->accept();
        return;
    }
    m_closing = true;
    // Stopped first, so that neither the poll nor the heartbeat comes in while the session row is
    // removed and the backup runs.
    m_timer3.stop();
    m_refreshTimer.stop();
    if (m_login)
        m_login->hide();
    // Comes before the database steps, so the preferences are saved whatever happens to those.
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
        // Set before the backup starts, so the clean-up counts as done from here on. The backup is
        // taken after the attempt to remove the session row.
        ExitCleanupState = 2;
        if (exitBackup)
            exitBackup(*this);
    }
    // The loader has to finish before the event loop is told to end.
    if (m_treeLoader)
        m_treeLoader->wait();
    event->accept();
    // Called outright, so the program ends even when other windows are still open.
    QApplication::quit();
}
