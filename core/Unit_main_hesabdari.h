#pragma once
// The main window: the shell of the whole system. It reads the preferences
// file, checks the data-link files, opens the shared connection from a
// one-shot start-up step, shows today's date in its status bar and then the
// login; closing it ends the program.

#include "Preferences.h"

#include <QLabel>
#include <QMainWindow>
#include <QTimer>
#include <QVector>

class QComboBox;
class QFrame;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QTabWidget;

/// 0 while the program starts, 1 from the end of the main window's creation,
/// 2 once the exit clean-up has run (or the restore was chosen).
extern int ExitCleanupState;

class TForm_main : public QMainWindow {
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
    QLabel *statusPanel(int i) const { return m_panels.value(i); }
    void setStatusPanel(int i, const QString &text);

    QProgressBar *sGauge1() const { return m_gauge; }
    QTabWidget *PageControl1() const { return m_pages; }

    /// The folder's data-link file paths.
    QString serverUdlPath() const;
    QString tondrelUdlPath() const;

    static QString missingFileMessage(const QString &detail);

signals:
    /// The start-up step reached the login.
    void loginReached();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildStatusBar();
    void buildWorkArea();
    void endProgram();
    void writePreferences();
    void showLogin();

    QString m_currentDirectory;
    Preferences m_prefs;
    QVector<QLabel *> m_panels;
    QFrame *m_panel6 = nullptr;
    QTabWidget *m_pages = nullptr;
    QProgressBar *m_gauge = nullptr;
    QMenuBar *m_mainMenu2 = nullptr;
    QTimer m_timer1;
    QTimer m_timer3;
    QTimer m_refreshTimer;
    bool m_closing = false;
};

/// The main window of this run.
TForm_main *Form_main();
