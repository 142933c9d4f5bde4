/*
 * Paints the splash and runs the whole session from one timer tick. Once Timer1 is started,
 * Timer1Timer blocks in Form_main->exec() until the welcome window and the windows opened from it
 * are closed, then ends the program.
 */
#include "Unit_asli.h"

#include "Installer.h"
#include "SetupForms.h"
#include "Unit_main.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>

namespace Setup {

namespace {

QPixmap splashPicture(const QSize &size)
{
    // A pixmap of empty size cannot be painted on, so 800 by 600 stands in.
    QPixmap picture(size.isEmpty() ? QSize(800, 600) : size);
    QPainter p(&picture);
    QLinearGradient g(0, 0, 0, picture.height());
    g.setColorAt(0, QColor(0x0b, 0x2f, 0x5c));
    g.setColorAt(1, QColor(0x2a, 0x6f, 0xb0));
    p.fillRect(picture.rect(), g);
    QFont font = SetupFont();
    // The text grows with the picture but not below 24 pixels: a height of 1080 gives 77, a height
    // of 280 would give 20 and is raised to 24.
    font.setPixelSize(qMax(24, picture.height() / 14));
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(picture.rect(), Qt::AlignCenter, ShortcutName);
    return picture;
}

} // namespace

TForm_asli::TForm_asli(QWidget *parent) : QWidget(parent, Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Form_asli"));
    setLayoutDirection(Qt::RightToLeft);
    setFont(SetupFont());
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setScaledContents(true);
    Image1->setPixmap(splashPicture(QSize(800, 600)));
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(200);
    connect(Timer1, &QTimer::timeout, this, &TForm_asli::Timer1Timer);
    setWindowState(Qt::WindowMaximized);
}

void TForm_asli::resizeEvent(QResizeEvent *event)
{
    Image1->setGeometry(rect());
    // Painted anew for the new size, so the text is not a stretched copy.
    Image1->setPixmap(splashPicture(event->size()));
    QWidget::resizeEvent(event);
}

void TForm_asli::Timer1Timer()
{
    // The timer repeats. Left running, it would fire again inside the event loop of exec() and
    // open the welcome window a second time.
    Timer1->stop();
    Form_main->exec();
    // The welcome window and what it opened are closed: nothing is left to do.
    EndSetupProgram();
}

} // namespace Setup
