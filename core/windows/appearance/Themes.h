#pragma once
// The program's looks ("skins"): eight built-in themes, each a small table
// of palette colours, and style-sheet themes, one ".qss" file each, from a
// folder the user chooses. A style sheet is only read and handed to Qt;
// nothing in a theme folder is run. Saturation (-100 .. 100) and hue
// (0 .. 360) shift every colour of the palette.

#include <QColor>
#include <QList>
#include <QPalette>
#include <QString>
#include <QStringList>

struct Theme {
    QString name;
    QColor window;
    QColor base;
    QColor alternateBase;
    QColor text;
    QColor button;
    QColor highlight;
    QColor highlightedText;
};

namespace Themes {

/// The first entry of the theme list: choosing it opens the folder chooser.
inline const QString ChooseFolderEntry = QStringLiteral("Skins directory...");
/// The theme of a new workstation.
inline const QString DesignTheme = QStringLiteral("WEB2 (internal)");
/// The folder that holds style-sheet themes unless another is chosen.
inline const QString DefaultFolder = QStringLiteral("Skins");

/// The eight built-in themes, in the list's order.
const QList<Theme> &builtIn();
/// The built-in theme of that name, or null.
const Theme *find(const QString &name);
/// The style-sheet themes of a folder: the base names of its ".qss" files,
/// sorted; built-in names are not repeated.
QStringList folderThemes(const QString &folder);
/// The list as the theme box shows it: the folder entry, the built-in
/// themes, then the folder's.
QStringList listEntries(const QString &folder);

/// A colour with its hue turned by `hue` degrees and its saturation scaled
/// by (100 + saturation) percent, bounded.
QColor shift(const QColor &color, int saturation, int hue);
/// The palette of a built-in theme, shifted.
QPalette palette(const Theme &theme, int saturation, int hue);
/// The style sheet of a folder's theme, empty when it cannot be read.
QString styleSheet(const QString &folder, const QString &name);

} // namespace Themes
