#pragma once
// The preferences file "setting.txt" in the program folder: seven lines,
// read when the main window is created and rewritten whenever it closes.

#include <QString>
#include <optional>

struct Preferences {
    static constexpr const char *DesignSkin = "WEB2 (internal)";

    QString skin = QLatin1String(DesignSkin);      // line 1: skin name ("" when none chosen)
    int saturation = 0;                            // line 2: -100 .. 100
    int hue = 0;                                   // line 3: 0 .. 360
    bool skinsOn = true;                           // line 4
    QString database = QStringLiteral("database"); // line 5: database name
    bool toolbarHidden = false;                    // line 6
    bool backgroundOpaque = true;                  // line 7: the transparent background is off

    static constexpr const char *FileName = "setting.txt";

    /// Reads the file; without a file the design values stay. Lines that do
    /// not read keep their design values; missing lines 6 and 7 read as
    /// "true" and "false".
    static Preferences read(const QString &path);
    /// The seven lines as written.
    QString text() const;
    /// Rewrites the file; false when it cannot be written.
    bool write(const QString &path) const;
};

/// A boolean text: a number (non-zero is true) or "true"/"false" in any case.
std::optional<bool> parseBoolText(const QString &text);
