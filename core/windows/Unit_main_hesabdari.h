#pragma once
// The main window: the shell of the whole system. It reads the preferences
// file, checks the data-link files, opens the shared connection from a
// one-shot start-up step, shows today's date in its status bar and then the
// login; after the login it holds the session in its status bar and caption,
// carries the full menu and the toolbar tabs, runs the session timers and
// offers the fiscal-year switch; closing it ends the program.

#include "Preferences.h"
#include "windows/main/ProgressGauges.h"
#include "windows/main/TreasuryToolbar.h"
#include "login/AccountTreeLoader.h"
#include "workstation/Workstation.h"

#include <QLabel>
#include <QMainWindow>
#include <QSqlRecord>
#include <QTimer>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QFrame;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QTabWidget;
class AppearanceTab;
class MainStatusBar;
class TForm_password;

/// 0 while the program starts, 1 from the end of the main window's creation,
/// 2 once the exit clean-up has run (or the restore was chosen).
extern int ExitCleanupState;

class TForm_main : public QMainWindow, public TreasuryToolbar, public ProgressGauges {
    Q_OBJECT
public:
    explicit TForm_main(QWidget *parent = nullptr);
    ~TForm_main() override;

    /// Creation steps; returns false when the program must end here (the
    /// window then closes itself as soon as the event loop runs).
    bool FormCreate();
    /// The one-shot start-up step; returns false when it gave up.
    bool Timer1Timer();

    QString currentdirectory() const { return m_currentDirectory; }
    const Preferences &preferences() const { return m_prefs; }
    Preferences &preferences() { return m_prefs; }

    /// Status bar panels 0..12.
    QLabel *statusPanel(int i) const;
    void setStatusPanel(int i, const QString &text);

    QProgressBar *sGauge1() const { return m_gauge; }
    /// The second gauge, made under the first on first use (null without
    /// the first).
    QProgressBar *sGauge2();
    QProgressBar *progressGauge(int n) override { return n == 1 ? sGauge1() : sGauge2(); }
    QTabWidget *PageControl1() const { return m_pages; }

    /// The folder's data-link file paths.
    QString serverUdlPath() const;
    QString tondrelUdlPath() const;

    static QString missingFileMessage(const QString &detail);

    // ---- login -----------------------------------------------------------
    /// The login window while it is shown (null before and after).
    TForm_password *loginWindow() const { return m_login.get(); }

    /// What the login window has settled: rows of bank()->q_user,
    /// bank()->t_company and bank()->r_year.
    struct LoginChoice {
        QSqlRecord userRecord;
        int userRow = -1;
        int companyRow = -1;
        int companyId = 0;
        int yearRow = -1;
    };
    enum class LoginOutcome { Done, Refused, Failed };
    /// The rest of the login once user, company and year are known: the
    /// session context, the year's datasets, the full menu with the
    /// generated items and the user's rights, the session registered in one
    /// transaction, the toolbar tabs, the timers and the account-tree loader.
    /// Failed: a database error was reported and nothing was registered.
    LoginOutcome completeLogin(const LoginChoice &choice);

    /// This computer's identity in the session table.
    const WorkstationIdentity &workstation();

    /// The full menu once the login has set it (null before).
    QMenuBar *MainMenu1() const { return m_mainMenu1; }

    /// The account tree of the login's year, loaded on a thread of its own;
    /// the voucher window takes nodes() and connects to loaded().
    AccountTreeLoader *accountTreeLoader() const { return m_treeLoader; }

    // ---- fiscal-year switch ------------------------------------------------
    QComboBox *yearCombo() const { return m_yearCombo; }   // ComboBox1 of Panel9
    QComboBox *monthCombo() const { return m_monthCombo; } // ComboBox2 of Panel10
    QFrame *monthPanel() const { return m_panel10; }       // Panel10
    QLabel *monthMode() const { return m_label20; }        // Label20 (hidden)
    /// A monthly cost command: its mode word into Label20, the panel shown
    /// and the month list focused.
    void showMonthPanel(const QString &mode);
    /// Enter in the month list: the panel hidden and the month chosen handed
    /// to the cost commands with the mode of Label20.
    void ComboBox2Enter();
    QFrame *yearPanel() const { return m_panel9; } // Panel9
    /// Opens the year panel with the years of the session's company (the
    /// command of menu item N45).
    void showYearPanel();
    /// The switch to the year chosen in ComboBox1 ("ورود").
    void BitBtn2Click();
    /// Next year ("سال مالي بعد") and previous year ("سال مالي قبل").
    void Button4Click();
    void Button5Click();

    // ---- session timers ----------------------------------------------------
    /// The remote-close poll; returns true when it closed the window.
    bool Timer3Timer();
    /// The heartbeat of this workstation's session row.
    void Timer_refresh_cient_timeTimer();
    QTimer &remoteCloseTimer() { return m_timer3; }
    QTimer &heartbeatTimer() { return m_refreshTimer; }

    // ---- appearance -----------------------------------------------------------
    /// The display tab of the toolbar (created with the window's creation).
    AppearanceTab *appearanceTab() const { return m_appearance; }
    /// "نمایش نوار ابزار": shows or hides the toolbar (and the logo with it).
    void N130Click();
    /// "پس زمینه شفاف": the work and bottom panels become see-through (themes
    /// go off), or opaque again (themes come back on).
    void N131Click();
    bool toolbarShown() const { return m_toolbarShown; }
    bool transparentBackground() const { return m_transparent; }
    QLabel *Image1() const { return m_image1; }

    /// The toolbar's receipt (sBitBtn13) and payment (sBitBtn14) buttons.
    bool openTreasuryWindow(Window which) override;

    /// The exit backup, run by the closing while the exit clean-up is armed
    /// (after the session row has been deleted). Set by the backup module.
    std::function<void(TForm_main &)> exitBackup;

signals:
    /// The start-up step reached the login.
    void loginReached();
    /// The login has finished and the main window is enabled.
    void loggedIn();
    /// A generated menu item or toolbar button was used: the name of the
    /// menu item it stands for and the caption of what was used.
    void generatedCommand(const QString &itemName, const QString &caption);
    /// The fiscal-year switch changed the session's year.
    void fiscalYearChanged(const QString &fiscalYear);

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildWorkArea();
    void endProgram();
    void writePreferences();
    void showLogin();
    void setSessionCaption();
    void fillMonthCombo();
    void showCompanyLogo(int companyId);
    void centrePanels();
    void startAccountTreeLoader();
    void applyPreferences();
    void syncAppearanceItems();
    void updateLogoVisibility();
    bool logoWanted() const;

    QString m_currentDirectory;
    Preferences m_prefs;
    MainStatusBar *m_status = nullptr;
    QFrame *m_panel6 = nullptr;
    QTabWidget *m_pages = nullptr;
    QProgressBar *m_gauge = nullptr;
    QMenuBar *m_mainMenu2 = nullptr;
    QMenuBar *m_mainMenu1 = nullptr;
    QLabel *m_image1 = nullptr;
    AppearanceTab *m_appearance = nullptr;
    bool m_toolbarShown = true; // the check of N130
    bool m_transparent = false; // the check of N131
    bool m_logoLoaded = false;
    QFrame *m_panel9 = nullptr;
    QComboBox *m_yearCombo = nullptr;
    QFrame *m_panel10 = nullptr;
    QComboBox *m_monthCombo = nullptr;
    QLabel *m_label20 = nullptr;
    QPushButton *m_button4 = nullptr;
    QPushButton *m_button5 = nullptr;
    QTimer m_timer1;
    QTimer m_timer3;
    QTimer m_refreshTimer;
    std::unique_ptr<TForm_password> m_login;
    AccountTreeLoader *m_treeLoader = nullptr;
    std::optional<WorkstationIdentity> m_workstation;
    bool m_closing = false;
};

/// The main window of this run.
TForm_main *Form_main();
