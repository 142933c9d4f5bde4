/*
 * Takes the main window from its first checks to the end of the program. FormCreate reads the
 * preferences and looks for the backup link file, then starts a short timer; Timer1Timer opens the
 * database and the shared lists and announces that the login can follow. When a step fails,
 * endProgram queues a close, and closeEvent writes the preferences and quits. The paths are built
 * on the folder that FormCreate remembers, so it has to run before the timer step.
 */
#include "Unit_main_hesabdari.h"

#include "Procedures.h"
#include "QueryExec.h"
#include "Session.h"
#include "Unit_bank_hesabdari.h"
#include "db/DataLink.h"
#include "db/Database.h"
#include "ui/MessageService.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

// Tells closeEvent how far the run has come. It is 0 until FormCreate has found server.udl, 1 from
// then on, and 2 when start-up has failed or closing has begun.
int ExitCleanupState = 0;

namespace {
TForm_main *g_main = nullptr;

const char16_t *const kConnectionMessage = u"خطاي مربوط به ارتباط با ديتا بيس. لطفا با شرکت تندرل رايانه تماس بگيريد";

// The width serves both as the panel's largest width in pixels and as its share of the row.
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
    // Set first so that Form_main() already works while the rest of the window is being built.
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

    m_timer1.setObjectName(QStringLiteral("Timer1"));
    // The timer fires once, from the event loop, after FormCreate has started it. The slow
    // database work thus begins only when FormCreate has returned.
    m_timer1.setSingleShot(true);
    m_timer1.setInterval(1);
    connect(&m_timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    m_timer3.setObjectName(QStringLiteral("Timer3"));
    m_timer3.setInterval(30000);
    m_refreshTimer.setObjectName(QStringLiteral("Timer_refresh_cient_time"));
    m_refreshTimer.setInterval(30000);
}

TForm_main::~TForm_main()
{
    if (g_main == this)
        g_main = nullptr;
}

void TForm_main::buildWorkArea()
{
    m_panel6 = new QFrame(this);
    m_panel6->setObjectName(QStringLiteral("Panel6"));
    // Without this flag a plain child frame does not paint its own background, and the colour set
    // below would not show.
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
    layout->addStretch(1);
    m_gauge = new QProgressBar(m_panel6);
    m_gauge->setObjectName(QStringLiteral("sGauge1"));
    m_gauge->hide();
    layout->addWidget(m_gauge);
    // The work area stays hidden until FormCreate has passed its file check and shows it.
    m_panel6->hide();
    setCentralWidget(m_panel6);
}

void TForm_main::buildStatusBar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    // The count must match the size of kPanels, and the position in m_panels is the number
    // setStatusPanel expects.
    for (int i = 0; i < 13; ++i) {
        auto *label = new QLabel(QString::fromUtf16(kPanels[i].text), bar);
        label->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        // Panels keep their designed widths where the screen allows and
        // shrink in proportion where it does not.
        label->setMaximumWidth(kPanels[i].width);
        // A panel may shrink to 36 pixels, or to its designed width if that is smaller, so that a
        // narrow screen does not force the window wider.
        label->setMinimumWidth(qMin(kPanels[i].width, 36));
        label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        label->setFrameShape(QFrame::StyledPanel);
        label->setFrameShadow(QFrame::Sunken);
        label->setAlignment(Qt::AlignCenter);
        // The designed width doubles as the stretch factor: a panel of 100 gets twice the share of
        // one of 50.
        row->addWidget(label, kPanels[i].width);
        m_panels << label;
    }
    row->addStretch(1);
    statusBar()->addWidget(bar, 1);
    statusBar()->setSizeGripEnabled(false);
}

void TForm_main::setStatusPanel(int i, const QString &text)
{
    // QList::value() returns a null pointer for an index outside the list, so an unknown panel
    // number is ignored.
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

bool TForm_main::FormCreate()
{
    // The folder is remembered once, so a later change of the working directory does not move the
    // link files or the preferences.
    m_currentDirectory = QDir::currentPath();
    Session().currentDirectory = m_currentDirectory;

    // This has to come before the file check: even the failure path ends in closeEvent, which
    // writes m_prefs back to the same file.
    m_prefs = Preferences::read(QDir(m_currentDirectory).filePath(QLatin1String(Preferences::FileName)));

    // The backup connection is pointed at server.udl; without it the program
    // cannot take its exit backup and stops here.
    if (!QFile::exists(serverUdlPath())) {
        ShowError(missingFileMessage(QStringLiteral(" فايل پيدا نشد ") + QDir::toNativeSeparators(serverUdlPath())));
        endProgram();
        return false;
    }

    ExitCleanupState = 1;
    m_panel6->show();
    QApplication::setApplicationDisplayName(QStringLiteral("نرم افزار حسابداري تندرل سيستم محصولي از تندرل رايانه"));
    m_timer1.start();
    return true;
}

bool TForm_main::Timer1Timer()
{
    // Stopping the timer matters when this method is called directly: a pending timeout would
    // otherwise run the start-up a second time.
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

    // A module that was set earlier is used as it is. A new pair gets this window as parent, so
    // the window deletes both, and the hooks run by setDataModules receive the window as their
    // owner. A new Tbank takes its link path from the folder current at this moment, which must
    // still be the one checked above.
    Tbank *module = bank();
    if (!module) {
        module = new Tbank(this);
        setDataModules(module, new Tbank_sanati(this));
    }
    const bool ok = runAction([&] {
        module->openConnection();
        module->t_company.open(module->connection(), QStringLiteral("SELECT * FROM company ORDER BY CoId"));
        module->openStartupDatasets();
        // calculateKol looks up each account's type name in this list, so it is opened here,
        // before a year's general accounts are read.
        module->TYPE_KOL.open(module->connection(), QStringLiteral("SELECT * FROM type_kol ORDER BY code"));

        const ShamsiInfo info = GetShamsiInfo(module->connection());
        Session().todayDate = info.todayDate;
        Session().todayDayName = info.farsiDayName;
        setStatusPanel(1, info.todayDate);
        setStatusPanel(2, info.farsiDayName);
        // These panels get their fixed captions again. Panels 1 and 2 have just received the date
        // and the day name, and 0 and 6 are left as they are.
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
}

void TForm_main::endProgram()
{
    // The close is queued, not made at once, so the caller can still return false before
    // closeEvent runs. Passing this window as context cancels the call if the window is destroyed
    // first.
    QTimer::singleShot(0, this, [this] { close(); });
}

void TForm_main::writePreferences()
{
    // The fallback covers a window closed before FormCreate has run, when no folder has been
    // remembered yet.
    m_prefs.write(QDir(m_currentDirectory.isEmpty() ? QDir::currentPath() : m_currentDirectory)
                      .filePath(QLatin1String(Preferences::FileName)));
}

void TForm_main::closeEvent(QCloseEvent *event)
{
    // Quitting the application can send this window another close event. The flag lets that one
    // through without writing the preferences twice.
    if (m_closing) {
        event->accept();
        return;
    }
    m_closing = true;
    writePreferences();
    if (ExitCleanupState == 1) {
        // The session row and the exit backup come with the login; a failure
        // here is reported and the program still closes.
        ExitCleanupState = 2;
    }
    // The event is accepted on every path, so closing cannot be refused here. The quit that
    // follows ends the event loop even if other windows are still open.
    event->accept();
    QApplication::quit();
}
