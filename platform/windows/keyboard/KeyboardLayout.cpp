/*
 * Locks the X11 keyboard group that suits the field holding the focus. A focus change looks for
 * the Latin mark on the widget left and the one entered, chooses a layout from that, and
 * activate() turns the layout's identifier into a group index for libX11. What the session offers
 * is probed on first need and kept in one static record for the life of the process. Without the
 * xcb platform, two configured layouts or the libX11 function, activate() returns false and the
 * keyboard stays as it is.
 */
#include "windows/keyboard/KeyboardLayout.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTextEdit>
#include <QWidget>

#include <dlfcn.h>

#if __has_include(<QtGui/qguiapplication_platform.h>)
#include <QtGui/qguiapplication_platform.h>
#endif

namespace {

const char *const kLatinProperty = "latinKeyboard";
const char *const kPersianOnExitProperty = "persianKeyboardOnExit";

// The X11 side: the configured layouts ("us,ir") read once with setxkbmap,
// and XkbLockGroup taken from libX11 at run time so that the program does
// not depend on X11 where it does not run on it.
struct X11Switch {
    // Tells "not looked yet" from "looked and found nothing", so a failed probe is not repeated.
    bool probed = false;
    bool usable = false;
    QStringList layouts;
    using LockGroupFn = int (*)(void *, unsigned int, unsigned int);
    LockGroupFn lockGroup = nullptr;
    // Borrowed from Qt's own X11 connection; it is not closed here.
    void *display = nullptr;
};

X11Switch &x11()
{
    static X11Switch s;
    return s;
}

QStringList readLayouts()
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("setxkbmap"));
    if (tool.isEmpty())
        return {};
    QProcess p;
    p.setProgram(tool);
    p.setArguments({QStringLiteral("-query")});
    p.start();
    // Blocks the calling thread for up to 1.5 seconds, plus half a second after a kill. A tool
    // that hangs counts as no layouts.
    if (!p.waitForFinished(1500)) {
        p.kill();
        p.waitForFinished(500);
        return {};
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    const QStringList lines = QString::fromLocal8Bit(p.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1String("layout:"))) {
            QStringList out;
            // The line "layout:   us,ir" gives "us" and "ir" once the 7 characters of its label
            // are cut and the padding is trimmed. The order must be kept: a position in this list
            // is the X11 group number.
            for (const QString &l : line.mid(7).split(QLatin1Char(',')))
                out << l.trimmed();
            return out;
        }
    }
    return {};
}

void probe()
{
    X11Switch &s = x11();
    if (s.probed)
        return;
    // Set before the checks, so that an early return below is remembered as well and setxkbmap
    // runs at most once.
    s.probed = true;
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
#if QT_CONFIG(xcb)
    auto *native = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!native || !native->display())
        return;
    s.display = native->display();
#else
    return;
#endif
    s.layouts = readLayouts();
    if (s.layouts.size() < 2)
        return;
    // The handle is not closed, because lockGroup points into the library from here on.
    void *lib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (!lib)
        return;
    s.lockGroup = reinterpret_cast<X11Switch::LockGroupFn>(dlsym(lib, "XkbLockGroup"));
    s.usable = s.lockGroup != nullptr;
}

// With "us,ir" Persian is group 1 and Latin group 0; with "ir,de" Latin falls back to "de", group
// 1. The result is -1 when nothing fits or the identifier is unknown.
int groupFor(const QString &layoutId)
{
    const QStringList &layouts = x11().layouts;
    if (layoutId == KeyboardLayout::Persian)
        return layouts.indexOf(QStringLiteral("ir"));
    if (layoutId == KeyboardLayout::Latin) {
        const int us = layouts.indexOf(QStringLiteral("us"));
        if (us >= 0)
            return us;
        for (int i = 0; i < layouts.size(); ++i)
            if (layouts.at(i) != QLatin1String("ir"))
                return i;
    }
    return -1;
}

bool isTextField(QWidget *w)
{
    if (!w)
        return false;
    if (auto *combo = qobject_cast<QComboBox *>(w))
        return combo->isEditable();
    return qobject_cast<QLineEdit *>(w) || qobject_cast<QTextEdit *>(w) || qobject_cast<QPlainTextEdit *>(w) ||
        qobject_cast<QAbstractSpinBox *>(w);
}

// The widget that carries the Latin mark: the field or its combo box.
QWidget *markedField(QWidget *w)
{
    // The focus may sit on the line edit inside a marked combo box, so the search climbs the
    // parents, up to and including the window.
    for (QWidget *p = w; p; p = p->parentWidget()) {
        if (p->property(kLatinProperty).toBool())
            return p;
        if (p->isWindow())
            break;
    }
    return nullptr;
}

} // namespace

namespace KeyboardLayout {

bool available()
{
    probe();
    return x11().usable;
}

bool activate(const QString &layoutId)
{
    if (!available())
        return false;
    const int group = groupFor(layoutId);
    // XKB has four groups, 0 to 3; -1 from groupFor() ends here too.
    if (group < 0 || group > 3)
        return false;
    constexpr unsigned int XkbUseCoreKbd = 0x0100;
    return x11().lockGroup(x11().display, XkbUseCoreKbd, unsigned(group)) != 0;
}

void markLatinField(QWidget *field, bool persianOnExit)
{
    if (!field)
        return;
    field->setProperty(kLatinProperty, true);
    field->setProperty(kPersianOnExitProperty, persianOnExit);
}

void installFocusSwitcher(QApplication *app)
{
    // The property on the application keeps a second call from connecting the handler twice.
    if (!app || app->property("keyboardSwitcher").toBool())
        return;
    app->setProperty("keyboardSwitcher", true);
    QObject::connect(app, &QApplication::focusChanged, app, [](QWidget *old, QWidget *now) {
        QWidget *leftLatin = markedField(old);
        QWidget *enteredLatin = markedField(now);
        if (enteredLatin) {
            // Moving inside one marked field, such as from a combo box to its inner edit, leaves a
            // layout the user has chosen by hand alone.
            if (enteredLatin != leftLatin)
                activate(Latin);
            return;
        }
        // Comes before the right-to-left test, so it holds whatever is entered next, even a button
        // or no widget at all.
        if (leftLatin && leftLatin->property(kPersianOnExitProperty).toBool()) {
            activate(Persian);
            return;
        }
        if (isTextField(now) && now->layoutDirection() == Qt::RightToLeft)
            activate(Persian);
    });
}

} // namespace KeyboardLayout
