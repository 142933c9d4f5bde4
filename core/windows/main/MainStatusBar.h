#pragma once
// The main window's status bar: thirteen panels of designed widths, right to
// left from panel 0. Panels 1 and 2 take today's date and day name; the
// login puts the year's title into 4 and the user's name into 6.

#include <QLabel>
#include <QVector>
#include <QWidget>

class MainStatusBar : public QWidget {
public:
    static constexpr int PanelCount = 13;

    explicit MainStatusBar(QWidget *parent);

    QLabel *panel(int i) const { return m_panels.value(i); }
    void setPanel(int i, const QString &text);
    /// Puts the designed text back into a panel.
    void restorePanel(int i);

private:
    QVector<QLabel *> m_panels;
};
