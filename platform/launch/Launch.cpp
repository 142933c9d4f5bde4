/*
 * Starts outside programs detached from this process and hands documents to the desktop's opener.
 * LaunchFile first asks CanLaunchPrograms whether there is a desktop, then looks at the file on
 * disk to tell a document from a program. A name that is no file is searched on the PATH, or
 * through CalculatorProgram.
 */
#include "launch/Launch.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>

namespace {

bool headlessPlatform(const QString &name)
{
    return name == QLatin1String("offscreen") || name == QLatin1String("minimal") ||
        name == QLatin1String("minimalegl");
}

} // namespace

QString CalculatorProgram()
{
    // the calculators desktops ship, in order of preference
    static const char *const candidates[] = {"gnome-calculator", "kcalc",        "mate-calc", "galculator",
                                             "qalculate-gtk",    "qalculate-qt", "xcalc"};
    for (const char *name : candidates) {
        QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty())
            return path;
    }
    return {};
}

bool CanLaunchPrograms()
{
    // Options may follow the platform name after a colon, so "offscreen:x" counts as "offscreen".
    // This test works before the application object exists; the next one asks the running
    // application.
    if (headlessPlatform(qEnvironmentVariable("QT_QPA_PLATFORM").section(u':', 0, 0)))
        return false;
    if (qGuiApp && headlessPlatform(QGuiApplication::platformName()))
        return false;
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return false;
#endif
    return true;
}

bool LaunchFile(const QString &file, const QString &parameters, const QString &folder, int showCommand)
{
    Q_UNUSED(showCommand);
    if (file.isEmpty() || !CanLaunchPrograms())
        return false;
    // Double quotes keep words together: a "b c" gives two arguments. Documents are opened without
    // them.
    const QStringList arguments = QProcess::splitCommand(parameters);
    const QFileInfo info(file);

    // A document (anything but an executable without a suffix): its default
    // program opens it.
    const bool program = info.isFile() && info.isExecutable() && info.suffix().isEmpty();
    if (info.isFile() && !program) {
        // Absolute, because the opener runs in `folder`, where a relative path would point
        // elsewhere.
        const QString path = info.absoluteFilePath();
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
        const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
        if (!opener.isEmpty())
            return QProcess::startDetached(opener, {path}, folder);
#endif
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    }

    // A program: by its path, by name on the PATH, or the calculator.
    QString executable;
    // An executable file on disk comes first, even one named calc. A path with a slash that
    // matches no file leaves this empty and gives false.
    if (program)
        executable = info.absoluteFilePath();
    else if (file.compare(QLatin1String("calc.exe"), Qt::CaseInsensitive) == 0 ||
             file.compare(QLatin1String("calc"), Qt::CaseInsensitive) == 0)
        executable = CalculatorProgram();
    else if (!file.contains(u'/'))
        executable = QStandardPaths::findExecutable(file);
    if (executable.isEmpty())
        return false;
    return QProcess::startDetached(executable, arguments, folder);
}
