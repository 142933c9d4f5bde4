#pragma once
// The about box: a borderless picture of 590 by 401 pixels, centred on the
// desktop, that closes and frees itself five seconds after it was first
// activated. Only one exists at a time; asking for it again while it is
// open slides the open one in again.

#include <QTimer>
#include <QWidget>

class TForm_about : public QWidget {
    Q_OBJECT
public:
    explicit TForm_about(QWidget *parent = nullptr);
    ~TForm_about() override;

    /// The open about box, or null (the main window's `about` flag).
    static TForm_about *openBox();

    QTimer *Timer1() { return &m_timer; }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void startTimer1();

    QTimer m_timer;
    bool m_started = false;
};

/// The About command: creates the box when none is open, then slides it in
/// from left to right over 800 ms and shows it.
TForm_about *ShowAbout(QWidget *owner = nullptr);
