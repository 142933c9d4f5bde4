#pragma once
// The month chooser of the monthly cost commands (Panel10): a pick-only list
// of the year's months (ComboBox2) and the hidden mode word of the command
// that asked (Label20). Enter in the list chooses, Escape hides the panel.

#include <QFrame>

class QComboBox;
class QLabel;

class MonthPanel : public QFrame {
    Q_OBJECT
public:
    explicit MonthPanel(QWidget *parent);

    QComboBox *months() const { return m_months; }
    QLabel *mode() const { return m_mode; }

signals:
    /// Enter or Return in the month list.
    void chosen();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QComboBox *m_months = nullptr;
    QLabel *m_mode = nullptr;
};
