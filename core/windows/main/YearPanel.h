#pragma once
// The fiscal-year panel of the main window (Panel9): the years of the
// session's company in ComboBox1, "ورود" (BitBtn2) and "انصراف" (BitBtn3).
// Escape anywhere in it, "انصراف" and its "X" sign hide it; Enter in the
// year list moves to "ورود". What "ورود" does is the main window's.

#include <QFrame>

class QComboBox;
class QPushButton;

class YearPanel : public QFrame {
    Q_OBJECT
public:
    explicit YearPanel(QWidget *parent);

    QComboBox *years() const { return m_years; }

signals:
    void enterClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QComboBox *m_years = nullptr;
    QPushButton *m_enter = nullptr;
};
