#pragma once
// The settings window "تنظیمات سیستم": the `setting` row on twelve pages of
// edit boxes and check boxes, each control under its own name. Created once
// and filled from the row at start-up (LoadSettingsIntoForm), before any
// other window reads a setting; from then on a value typed here is in effect
// at once through Settings::current(), saved or not. The buttons write the
// row through the rules of SettingsRules.h.

#include <QSqlDatabase>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

class TForm_setting : public QWidget {
    Q_OBJECT
public:
    explicit TForm_setting(QWidget *parent = nullptr);

    /// Fills every control from Settings::current() without treating it as
    /// typing (no value in effect changes, no mirror is copied).
    void loadFromSettings();
    /// The connection the saves write to (the shared one by default).
    void setDatabase(const QSqlDatabase &db) { m_db = db; }

    QLineEdit *edit(const QString &name) const;
    QCheckBox *checkBox(const QString &name) const;
    QComboBox *comboBox(const QString &name) const;
    /// The backup folder (Edit12) as loaded or since typed, trimmed.
    QString backupFolder() const;
    QTabWidget *PageControl1() const { return m_pages; }

    // The saves of the buttons; each returns true when the row was written.
    bool GroupSave();
    bool AccountListsSave();
    bool BooksSave();

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    QWidget *buildPage(int tab);
    void connectControl(const QString &control);
    void flagClicked(const QString &control, bool checked);
    QSqlDatabase database() const;
    bool save(int which);

    QTabWidget *m_pages = nullptr;
    QSqlDatabase m_db;
    bool m_loading = false;
    bool m_registered = false;
};

/// The settings window of this run, created on first use.
TForm_setting *Form_setting();
/// Start-up: reads the `setting` row and fills the settings window with it.
/// Call once the shared connection is open and before any other window is
/// used. Throws DbError when the row cannot be read.
TForm_setting *LoadSettingsIntoForm(const QSqlDatabase &db);
/// Registers the windows of the settings, about box and companies with the
/// window registry (done once; the main menu calls it as well).
void RegisterCoreSettingsWindows();
