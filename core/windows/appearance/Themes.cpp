/*
 * Builds the theme list and turns a chosen name into something Qt can draw with. listEntries joins
 * the folder entry, the fixed table and the style sheets found on disk. A name that find knows can
 * go to palette, which sends its colours through shift; a folder's name goes to styleSheet, which
 * rebuilds the file name from it. The table is the only state kept here, and a folder is scanned
 * anew on each call.
 */
#include "windows/appearance/Themes.h"

#include "db/DatabaseFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Themes {

namespace {

// The colours are written without an alpha byte: QColor(QRgb) ignores alpha and makes them opaque.
Theme make(const char *name, QRgb window, QRgb base, QRgb alternate, QRgb text, QRgb button, QRgb highlight,
           QRgb highlighted)
{
    return Theme{QLatin1String(name), QColor(window), QColor(base),      QColor(alternate),
                 QColor(text),        QColor(button), QColor(highlight), QColor(highlighted)};
}

} // namespace

const QList<Theme> &builtIn()
{
    // Built on the first call and kept for the run, so the pointers that find returns stay valid.
    static const QList<Theme> themes = {
        make("Topaz (internal)", 0xE9E2D0, 0xFFFDF6, 0xF4EEDC, 0x2B2412, 0xDCCFAE, 0xB8862B, 0xFFFFFF),
        make("TV-b (internal)", 0x2E3440, 0x3B4252, 0x434C5E, 0xE5E9F0, 0x4C566A, 0x5E81AC, 0xFFFFFF),
        make("WMP 2008 (internal)", 0x1F2328, 0x2A2F36, 0x323840, 0xDDE3EA, 0x3A424C, 0x2F8FD8, 0xFFFFFF),
        make("Aluminium (internal)", 0xD9DCE0, 0xF4F5F7, 0xE8EAED, 0x1E2227, 0xC8CCD2, 0x6B7B8C, 0xFFFFFF),
        make("Garnet (internal)", 0xE8D6D6, 0xFFF8F8, 0xF5E6E6, 0x3A1010, 0xD9B8B8, 0x8E2430, 0xFFFFFF),
        make("Winter2011 (internal)", 0xDDE8F2, 0xF7FBFF, 0xE9F1F8, 0x14283C, 0xC6D8EA, 0x3C78B4, 0xFFFFFF),
        make("iOS4 (internal)", 0xE3E6EB, 0xFFFFFF, 0xF1F3F6, 0x111111, 0xD0D6DE, 0x3478F6, 0xFFFFFF),
        make("WEB2 (internal)", 0xEAF2E3, 0xFFFFFF, 0xF2F8EC, 0x1B2A12, 0xCFE3BC, 0x5A9A2E, 0xFFFFFF),
    };
    return themes;
}

const Theme *find(const QString &name)
{
    for (const Theme &t : builtIn())
        if (t.name == name)
            return &t;
    return nullptr;
}

QStringList folderThemes(const QString &folder)
{
    QStringList names;
    // An empty path must stop here, since QDir would take it as the current directory.
    if (folder.isEmpty())
        return names;
    const QFileInfoList files =
        QDir(folder).entryInfoList({QStringLiteral("*.qss")}, QDir::Files | QDir::Readable, QDir::Name);
    // completeBaseName drops only the last suffix: "Dark.v2.qss" is listed as "Dark.v2", from
    // which styleSheet gets the same file name back.
    for (const QFileInfo &f : files)
        if (!find(f.completeBaseName()) && !Db::isDatabaseFile(f.filePath()))
            names << f.completeBaseName();
    return names;
}

QStringList listEntries(const QString &folder)
{
    QStringList entries{ChooseFolderEntry};
    for (const Theme &t : builtIn())
        entries << t.name;
    return entries + folderThemes(folder);
}

QColor shift(const QColor &color, int saturation, int hue)
{
    int h = 0, s = 0, v = 0, a = 0;
    color.getHsv(&h, &s, &v, &a);
    // Greys have hue -1 and keep it. The double modulo also wraps negative sums: 350 + 20 gives
    // 10, and 10 - 30 gives 340.
    if (h >= 0)
        h = ((h + hue) % 360 + 360) % 360;
    // A saturation of 200 at +50 would be 300 and is cut to 255; at -100 every colour turns grey.
    s = qBound(0, s * (100 + qBound(-100, saturation, 100)) / 100, 255);
    return QColor::fromHsv(h, s, v, a);
}

QPalette palette(const Theme &t, int saturation, int hue)
{
    const auto c = [&](const QColor &color) { return shift(color, saturation, hue); };
    QPalette p(c(t.button), c(t.window));
    p.setColor(QPalette::Base, c(t.base));
    p.setColor(QPalette::AlternateBase, c(t.alternateBase));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(role, c(t.text));
    p.setColor(QPalette::Highlight, c(t.highlight));
    p.setColor(QPalette::HighlightedText, c(t.highlightedText));
    p.setColor(QPalette::ToolTipBase, c(t.base));
    p.setColor(QPalette::ToolTipText, c(t.text));
    // setColor without a group writes all three groups, so the half-transparent disabled text has
    // to be set after the normal text colours.
    QColor disabled = c(t.text);
    disabled.setAlpha(120);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabled);
    return p;
}

QString styleSheet(const QString &folder, const QString &name)
{
    // A skin that is another name of the database is not read: reading it
    // here would drop the database's locks.
    const QString path = QDir(folder).filePath(name + QStringLiteral(".qss"));
    if (Db::isDatabaseFile(path))
        return {};
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(f.readAll());
}

} // namespace Themes
