/*
 * Turns seven lines of preferences text into a struct and back. Reading starts from the struct's
 * defaults and replaces them line by line, so position alone decides what a line means. text()
 * must keep the order that read() expects, and write() stores what text() builds.
 */
#include "Preferences.h"

#include <QFile>
#include <QStringList>

// Words are tried before whole numbers: "-1" and "2" give true, "0" gives false, while an empty
// text or "1.5" gives no value and leaves the choice to the caller.
std::optional<bool> parseBoolText(const QString &text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const long long n = t.toLongLong(&ok);
    if (ok)
        return n != 0;
    return std::nullopt;
}

Preferences Preferences::read(const QString &path)
{
    Preferences p;
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return p;
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (QString &l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    // Counts from one and answers an empty string past the end, so a short file needs no checks
    // below.
    auto line = [&](int n) { return n <= lines.size() ? lines.at(n - 1) : QString(); };

    p.skin = line(1);
    bool ok = false;
    int v = line(2).trimmed().toInt(&ok);
    // An out-of-range number moves to the nearest limit: 250 becomes 100.
    if (ok)
        p.saturation = qBound(-100, v, 100);
    v = line(3).trimmed().toInt(&ok);
    if (ok)
        p.hue = qBound(0, v, 360);
    if (auto b = parseBoolText(line(4)))
        p.skinsOn = *b;
    p.database = line(5);
    const QString l6 = line(6).trimmed();
    const QString l7 = line(7).trimmed();
    p.toolbarHidden = parseBoolText(l6.isEmpty() ? QStringLiteral("true") : l6).value_or(true);
    p.backgroundOpaque = parseBoolText(l7.isEmpty() ? QStringLiteral("false") : l7).value_or(false);
    return p;
}

QString Preferences::text() const
{
    QStringList lines;
    lines << skin << QString::number(saturation) << QString::number(hue)
          << (skinsOn ? QStringLiteral("-1") : QStringLiteral("0")) << database
          << (toolbarHidden ? QStringLiteral("1") : QStringLiteral("0"))
          << (backgroundOpaque ? QStringLiteral("1") : QStringLiteral("0"));
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

bool Preferences::write(const QString &path) const
{
    QFile file(path);
    // Text mode is left out because text() already supplies \r\n, which Windows would otherwise
    // turn into \r\r\n.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(text().toUtf8()) >= 0;
}
