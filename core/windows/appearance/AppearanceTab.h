#pragma once
// The display tab "   تنظيمات نمايش   " of the main window's toolbar: themes
// on or off, the theme list (its first entry opens a folder of style-sheet
// themes), saturation and hue, the two theme options and the exit button.
// The choices last for the run; the preferences file carries lines 1 to 4.

#include "Preferences.h"

#include <QString>
#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollBar;

class AppearanceTab : public QWidget {
    Q_OBJECT
public:
    static const QString Caption;

    explicit AppearanceTab(const QString &programFolder, QWidget *parent = nullptr);

    /// The folder chooser of the list's first entry; tests replace it.
    /// Returns the folder chosen, empty when cancelled.
    static std::function<QString(QWidget *)> &chooseFolder();

    QCheckBox *sCheckBox1() const { return m_skinsOn; }
    QComboBox *sComboBox1() const { return m_list; }
    QScrollBar *sScrollBar1() const { return m_saturation; }
    QScrollBar *sScrollBar2() const { return m_hue; }
    QPushButton *sButton3() const { return m_borders; }
    QPushButton *sButton8() const { return m_titles; }
    QPushButton *sBitBtn5() const { return m_exit; }

    /// Clears the list and fills it with the folder entry and every theme known.
    void fillList();
    /// Applies preferences lines 1 to 4 in their order, as at start-up.
    void applyPreferences(const Preferences &prefs);
    /// Writes lines 1 to 4 of the current state into the preferences.
    void storePreferences(Preferences &prefs) const;

    /// The list's change command: a theme applies, the first entry opens the
    /// folder chooser (ignored while the preferences select an entry).
    void sComboBox1Change();
    /// Themes on or off; the list is enabled exactly while they are on.
    void sCheckBox1Click();
    /// The bars take effect when the mouse is released over them.
    void sScrollBar1MouseUp();
    void sScrollBar2MouseUp();

    /// The theme in force ("" when none), and the folder of style sheets.
    QString currentTheme() const { return m_theme; }
    QString themeFolder() const { return m_folder; }
    /// Applies the named theme with the bars' saturation and hue (when
    /// themes are on); an unknown name leaves the program's own look.
    void applyTheme(const QString &name);

signals:
    void exitRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyLook();

    QString m_folder;
    QString m_theme;
    bool m_suppress = false;
    QCheckBox *m_skinsOn = nullptr;
    QComboBox *m_list = nullptr;
    QScrollBar *m_saturation = nullptr;
    QScrollBar *m_hue = nullptr;
    QLabel *m_saturationLabel = nullptr;
    QLabel *m_hueLabel = nullptr;
    QPushButton *m_borders = nullptr;
    QPushButton *m_titles = nullptr;
    QPushButton *m_exit = nullptr;
};
