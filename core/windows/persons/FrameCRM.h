#pragma once
// A person's card on a tab of the main window: date, detail account, name
// and contact data; its close button frees the card's tab through a timer,
// so that the tab is not freed while the button's click is still running.

#include <QFrame>
#include <QTimer>

class QLineEdit;
class QPushButton;
class QTabWidget;

class TFrameCRM : public QFrame {
    Q_OBJECT
public:
    explicit TFrameCRM(QWidget *parent = nullptr);

    QLineEdit *Edit1 = nullptr, *Edit2 = nullptr, *Edit3 = nullptr, *Edit4 = nullptr, *Edit5 = nullptr,
              *Edit6 = nullptr, *Edit7 = nullptr, *Edit8 = nullptr, *Edit9 = nullptr, *Edit10 = nullptr,
              *Edit11 = nullptr, *Edit12 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QTimer Timer1;

signals:
    /// The timer fired: the card asks to be closed.
    void closeRequested(TFrameCRM *card);
};
