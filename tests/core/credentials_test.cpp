/*
 * Checks two ways of storing a password text: a reversible scramble that must give back exactly
 * what went in, and a one-way hash that can only be verified. Both vary from call to call, so the
 * tests compare what is read back or accepted, not fixed outputs.
 */
#include "credentials/Credentials.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

TEST(ScrambleText, EveryTextComesBackWhole)
{
    const QString samples[] = {
        QString(),
        QStringLiteral("admin"),
        QStringLiteral("مدیر سیستم"),  // Persian kaf and yeh stay as typed
        QStringLiteral("علي  كريمي "), // inner and trailing blanks kept
        QStringLiteral("a\"b'c;--\\%_"),
        QString::fromUtf16(u"\U0001F600x"), // a character outside the basic plane
        QString(QChar(0xFFFF)) + QChar(0x0001),
    };
    const QRegularExpression letters(QStringLiteral("^[QHZKWRMTXB]*$"));
    for (const QString &plain : samples) {
        const QString stored = ScrambleText(plain);
        // Each UTF-16 unit becomes 11 letters: "admin" gives 55, and the character outside the
        // basic plane counts as two units.
        EXPECT_EQ(stored.size(), plain.size() * 11);
        EXPECT_TRUE(letters.match(stored).hasMatch()) << stored.toStdString();
        EXPECT_EQ(UnscrambleText(stored), plain) << plain.toStdString();
    }
}

TEST(ScrambleText, SameTextStoredTwiceDiffersButReadsTheSame)
{
    const QString plain = QStringLiteral("رمزی طولانی برای آزمون");
    QString first = ScrambleText(plain);
    QString other;
    // Two random results may happen to be equal, so up to 20 tries are made before the test fails.
    for (int i = 0; i < 20 && (other.isEmpty() || other == first); ++i)
        other = ScrambleText(plain);
    EXPECT_NE(first, other);
    EXPECT_EQ(UnscrambleText(first), plain);
    EXPECT_EQ(UnscrambleText(other), plain);
}

TEST(ScrambleText, IncompleteAndForeignGroupsAreIgnored)
{
    const QString ab = ScrambleText(QStringLiteral("ab"));
    EXPECT_EQ(UnscrambleText(ab + ab.left(10)), QStringLiteral("ab")); // trailing partial group
    EXPECT_EQ(UnscrambleText(ab.left(11) + QStringLiteral("qqqqqqqqqqq") + ab.mid(11)), QStringLiteral("ab"));
    QString badOrder = ab.left(11);
    // Index 10 is the last letter of the first group. Spoiling it loses only that group, so "b" is
    // still read.
    badOrder[10] = QLatin1Char('B'); // order number 9 does not exist
    EXPECT_EQ(UnscrambleText(badOrder + ab.mid(11)), QStringLiteral("b"));
}

TEST(PasswordHash, VerifiesOnlyTheSamePasswordAndHidesIt)
{
    const QString password = QStringLiteral("كلمه-عبور ۱۲۳");
    const QString hash = HashPassword(password);
    const QString again = HashPassword(password);
    EXPECT_TRUE(hash.startsWith(QStringLiteral("$argon2id$")));
    EXPECT_NE(hash, again); // salted
    EXPECT_FALSE(hash.contains(password));
    EXPECT_FALSE(hash.contains(QString::fromLatin1(password.toUtf8().toHex())));

    struct Case {
        QString typed;
        bool accepted;
    };
    const Case cases[] = {
        {password, true},
        {QStringLiteral("  ") + password + QStringLiteral(" "), true}, // surrounding blanks dropped
        {QStringLiteral("کلمه-عبور ۱۲۳"), true},                       // Persian keheh = Arabic kaf
        {QStringLiteral("كلمه-عبور ۱۲۴"), false},
        {QStringLiteral("كلمه-عبور"), false},
        {QString(), false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(VerifyPassword(hash, c.typed), c.accepted) << c.typed.toStdString();
        // The second hash has another salt but must give the same answers.
        EXPECT_EQ(VerifyPassword(again, c.typed), c.accepted) << c.typed.toStdString();
    }
    // An empty or malformed hash, or a scrambled text in its place, is answered with false even
    // for the right password.
    EXPECT_FALSE(VerifyPassword(QString(), password));
    EXPECT_FALSE(VerifyPassword(QStringLiteral("not a hash"), password));
    EXPECT_FALSE(VerifyPassword(ScrambleText(password), password));
}
