/*
 * Reads a small settings file in which the position of a line decides its meaning, and writes it
 * back as text. The cases cover a missing file, a file with fewer lines and one with unreadable
 * values, each with its own fallbacks. A final write and read must give the same text.
 */
#include "Preferences.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Writes the bytes untranslated, so the line endings under test reach the reader exactly as given.
Preferences readText(const QTemporaryDir &dir, const QByteArray &text)
{
    const QString path = dir.filePath(QStringLiteral("setting.txt"));
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(text);
    f.close();
    return Preferences::read(path);
}
} // namespace

TEST(Preferences, MissingFileKeepsTheDesignValues)
{
    QTemporaryDir dir;
    const Preferences p = Preferences::read(dir.filePath(QStringLiteral("setting.txt")));
    EXPECT_FALSE(p.toolbarHidden);
    EXPECT_TRUE(p.backgroundOpaque);
    EXPECT_EQ(p.database, QStringLiteral("database"));
    // The design skin stays, and is what the first closing writes.
    EXPECT_EQ(p.skin, QStringLiteral("WEB2 (internal)"));
    EXPECT_TRUE(p.text().startsWith(QStringLiteral("WEB2 (internal)\r\n")));
}

TEST(Preferences, FiveLinesHideTheToolbarAndMakeTheBackgroundTransparent)
{
    QTemporaryDir dir;
    const Preferences p = readText(dir, "WEB2 (internal)\r\n10\r\n20\r\nTRUE\r\ntondrel\r\n");
    // A file that ends after the database line is not treated like a missing one: both flags take
    // the opposite of their design values.
    EXPECT_TRUE(p.toolbarHidden);
    EXPECT_FALSE(p.backgroundOpaque);
    EXPECT_EQ(p.saturation, 10);
    EXPECT_EQ(p.hue, 20);
    EXPECT_TRUE(p.skinsOn);
    EXPECT_EQ(p.database, QStringLiteral("tondrel"));
}

TEST(Preferences, UnreadableLinesFallBackAndTheFileRoundTrips)
{
    QTemporaryDir dir;
    Preferences p = readText(dir, "x\nabc\n\nmaybe\ndb\n0\n1\n");
    EXPECT_EQ(p.saturation, 0);
    EXPECT_TRUE(p.skinsOn);
    EXPECT_FALSE(p.toolbarHidden);
    EXPECT_TRUE(p.backgroundOpaque);
    // "abc" and the empty line become 0, "maybe" becomes true and is written as -1, and bare line
    // feeds come back as CR LF.
    EXPECT_EQ(p.text(), QStringLiteral("x\r\n0\r\n0\r\n-1\r\ndb\r\n0\r\n1\r\n"));

    // Both values now differ from what the first read gave, so a fallback to those values on
    // reading would show in the comparison.
    p.toolbarHidden = true;
    p.skinsOn = false;
    const QString path = dir.filePath(QStringLiteral("setting.txt"));
    ASSERT_TRUE(p.write(path));
    const Preferences back = Preferences::read(path);
    EXPECT_EQ(back.text(), p.text());
}
