#pragma once
// The splash: a borderless full-screen picture whose timer, 200 ms after
// start, shows the welcome window.

#include <QWidget>

class QLabel;
class QTimer;

namespace Setup {

class TForm_asli : public QWidget {
    Q_OBJECT
public:
    explicit TForm_asli(QWidget *parent = nullptr);
    QLabel *Image1 = nullptr;
    QTimer *Timer1 = nullptr;

    void Timer1Timer();

protected:
    void resizeEvent(QResizeEvent *event) override;
};

} // namespace Setup
