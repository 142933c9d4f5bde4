/*
 * Shows the program's one about box: ShowAbout takes the open box or makes a new one, places it
 * half outside the left edge of the screen and slides it to the centre. The first show or
 * activation event starts a single five-second timer; its timeout closes the box, and closing
 * deletes it. g_open is the shared record of the open box, which ShowAbout reads through openBox.
 */
#include "windows/about/Unit_about.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScreen>
#include <QStringList>

namespace {
QPointer<TForm_about> g_open;

// The lines the box paints, under its title; screen readers read them too.
const char16_t *const kTitle = u"سیستم جامع حسابداری لودرین";
// paintEvent draws these by index, 0 to 2, at fixed heights, while the constructor joins the whole
// array for screen readers; a fourth line would be read out but not painted.
const char16_t *const kLines[] = {
    u"نرم افزار حسابداري تندرل سيستم محصولي از تندرل رايانه",
    u"ورژن 9,2,0,2",
    u"تاریخ بروز رسانی 92/01/15",
};
} // namespace

TForm_about::TForm_about(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("Form_about"));
    setAttribute(Qt::WA_DeleteOnClose);
    setLayoutDirection(Qt::RightToLeft);
    setFixedSize(590, 401);
    // The box is a picture: its texts are offered to screen readers.
    setAccessibleName(QString::fromUtf16(kTitle));
    QStringList lines;
    for (const char16_t *line : kLines)
        lines << QString::fromUtf16(line);
    setAccessibleDescription(lines.join(QLatin1Char('\n')));
    m_timer.setObjectName(QStringLiteral("Timer1"));
    m_timer.setSingleShot(true);
    m_timer.setInterval(5000);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // Cleared before closing because the deletion on close is deferred: a ShowAbout in between
        // then makes a new box instead of reusing one about to be freed.
        g_open = nullptr;
        close();
    });
    g_open = this;
}

TForm_about::~TForm_about()
{
    // After the timeout a newer box may already be registered here, so only the box's own entry is
    // cleared.
    if (g_open == this)
        g_open = nullptr;
}

TForm_about *TForm_about::openBox() { return g_open.data(); }

// Starts the timer once per box, so later activations, or a second ShowAbout on the open box, do
// not extend the five seconds.
void TForm_about::startTimer1()
{
    if (m_started)
        return;
    m_started = true;
    m_timer.start();
}

bool TForm_about::event(QEvent *event)
{
    // The five seconds run from the first activation. A platform that never
    // activates a borderless window still closes the box: showing it counts.
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::Show)
        startTimer1();
    return QWidget::event(event);
}

void TForm_about::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, QColor(0x0f, 0x4c, 0x81));
    g.setColorAt(1, QColor(0x2a, 0x9d, 0x8f));
    p.fillRect(r, g);
    p.setPen(QPen(QColor(255, 255, 255, 160), 3));
    p.drawRect(r.adjusted(6, 6, -7, -7));

    p.setPen(Qt::white);
    QFont title = font();
    title.setPixelSize(34);
    title.setBold(true);
    p.setFont(title);
    p.drawText(QRectF(0, 90, r.width(), 60), Qt::AlignCenter, QString::fromUtf16(kTitle));
    QFont body = font();
    body.setPixelSize(18);
    p.setFont(body);
    p.drawText(QRectF(0, 170, r.width(), 36), Qt::AlignCenter, QString::fromUtf16(kLines[0]));
    p.drawText(QRectF(0, 230, r.width(), 30), Qt::AlignCenter, QString::fromUtf16(kLines[1]));
    p.drawText(QRectF(0, 262, r.width(), 30), Qt::AlignCenter, QString::fromUtf16(kLines[2]));
}

TForm_about *ShowAbout(QWidget *owner)
{
    TForm_about *box = TForm_about::openBox();
    if (!box)
        box = new TForm_about(owner);
    const QScreen *screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // With an available area of 1920 by 1040 at 0,0 this gives x = (1920 - 590) / 2 = 665 and y =
    // (1040 - 401) / 2 = 319; the slide starts at x = -295.
    const QPoint centre(area.x() + (area.width() - box->width()) / 2, area.y() + (area.height() - box->height()) / 2);
    // Slide in from the left to the centre.
    auto *slide = new QPropertyAnimation(box, "pos", box);
    slide->setDuration(800);
    slide->setStartValue(QPoint(area.x() - box->width() / 2, centre.y()));
    slide->setEndValue(centre);
    slide->setEasingCurve(QEasingCurve::OutCubic);
    box->move(slide->startValue().toPoint());
    box->show();
    box->raise();
    box->activateWindow();
    slide->start(QAbstractAnimation::DeleteWhenStopped);
    return box;
}
