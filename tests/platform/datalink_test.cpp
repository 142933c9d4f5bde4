/*
 * Checks how data link text becomes a DataLink and goes back to text: which pairs are read, which
 * defaults stand in for absent or unusable values, and which texts are refused with DataLinkError.
 * No database is opened; the tests parse and format text and use a temporary folder for the file
 * case. Two of them go round trip, parsing what initString or write produced, so reader and writer
 * have to change together.
 */
#include "db/DataLink.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(DataLink, ReadsProvidersAndValues)
{
    // The second argument is the folder a relative Data Source is resolved against: tondrel.db
    // with /opt/lodrin gives /opt/lodrin/tondrel.db. Neither the CRLF line ends nor the comment
    // line may leak into the values.
    const DataLink lite = DataLink::parse(
        "[oledb]\r\n; Everything after this line is an OLE DB initstring\r\nProvider=SQLite;Data Source=tondrel.db\r\n",
        QStringLiteral("/opt/lodrin"));
    EXPECT_EQ(lite.provider, DataLink::Provider::SQLite);
    EXPECT_EQ(lite.sqliteFile(), QStringLiteral("/opt/lodrin/tondrel.db"));

    const DataLink pg = DataLink::parse(
        "[oledb]\nProvider=PostgreSQL;Data Source=10.0.0.5;Port=5433;Initial Catalog=tondrel;User ID=acc;"
        "Password=secret;Connect Timeout=7\n");
    EXPECT_EQ(pg.provider, DataLink::Provider::PostgreSQL);
    EXPECT_EQ(pg.dataSource, QStringLiteral("10.0.0.5"));
    EXPECT_EQ(pg.port, 5433);
    EXPECT_EQ(pg.database, QStringLiteral("tondrel"));
    EXPECT_EQ(pg.user, QStringLiteral("acc"));
    EXPECT_EQ(pg.connectTimeout, 7);
    // a password in the file is never carried into the written form
    EXPECT_FALSE(pg.initString().contains(QStringLiteral("secret")));
}

TEST(DataLink, StatementTimeoutAndKeepaliveIdleHaveDefaultsASiteCanChange)
{
    struct Case {
        const char *pairs;
        int statementTimeout;
        int keepaliveIdle;
    };
    // Each string is appended to a complete init string, so the empty one shows the defaults, 300
    // and 60. Zero is kept for the statement timeout but falls back to 60 for the keepalive. Keys
    // match in lower case too.
    const Case cases[] = {
        {"", 300, 60},
        {";Statement Timeout=1200;Keepalive Idle=20", 1200, 20},
        {";statement timeout=0", 0, 60}, // no timeout at all
        {";Statement Timeout=-5;Keepalive Idle=0", 300, 60},
        {";Statement Timeout=abc;Keepalive Idle=x", 300, 60},
        {";Statement Timeout=9999999", 300, 60}, // more than the server can keep
    };
    for (const Case &c : cases) {
        const QByteArray text = QByteArray("[oledb]\nProvider=PostgreSQL;Data Source=h;Initial Catalog=d") + c.pairs;
        const DataLink link = DataLink::parse(text);
        EXPECT_EQ(link.statementTimeout, c.statementTimeout) << c.pairs;
        EXPECT_EQ(link.keepaliveIdle, c.keepaliveIdle) << c.pairs;
        // Written back as read.
        const DataLink again = DataLink::parse("[oledb]\n" + link.initString().toUtf8());
        EXPECT_EQ(again.statementTimeout, c.statementTimeout) << c.pairs;
        EXPECT_EQ(again.keepaliveIdle, c.keepaliveIdle) << c.pairs;
    }
}

TEST(DataLink, ReadsUtf16FilesAsWindowsWritesThem)
{
    const QString text = QStringLiteral("[oledb]\r\n; c\r\nProvider=SQLite;Data Source=a.db\r\n");
    // FF FE is the little-endian UTF-16 byte order mark. utf16() gives units in the host's byte
    // order, which agrees with the mark on a little-endian machine; size() counts 16-bit units,
    // hence the doubling.
    QByteArray bytes("\xFF\xFE", 2);
    bytes.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    EXPECT_EQ(DataLink::parse(bytes).dataSource, QStringLiteral("a.db"));
}

TEST(DataLink, RejectsMalformedFiles)
{
    const char *bad[] = {
        "Provider=SQLite;Data Source=a.db\n",                         // no [oledb] section
        "[oledb]\n; only a comment\n",                                // no init string
        "[oledb]\nProvider=SQLOLEDB.1;Data Source=.\n",               // provider we do not speak
        "[oledb]\nProvider=SQLite\n",                                 // no file
        "[oledb]\nProvider=PostgreSQL;Data Source=h\n",               // no database
        "[oledb]\nProvider=PostgreSQL;Initial Catalog=d;Port=99999\n" // bad port
    };
    for (const char *text : bad)
        EXPECT_THROW(DataLink::parse(text), DataLinkError) << text;
}

TEST(DataLink, WriteReadRoundTripAndMissingFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tondrel.udl"));
    // Nothing is written yet, so the read has to throw rather than return an empty link.
    EXPECT_THROW(DataLink::read(path), DataLinkError);
    DataLink::postgres(QStringLiteral("db.local"), 5432, QStringLiteral("acc"), QStringLiteral("u")).write(path);
    const DataLink back = DataLink::read(path);
    EXPECT_EQ(back.provider, DataLink::Provider::PostgreSQL);
    EXPECT_EQ(back.database, QStringLiteral("acc"));
    EXPECT_EQ(back.folder, dir.path());
}
