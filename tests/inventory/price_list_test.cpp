// The price-list import: its data-link file, the SQL Server connection
// string, and the import from a stand-in server (a second database of the
// engine under test) with bad rows among the good.

#include "reports/PriceListImport.h"
#include "reports/StockReportTexts.h"
#include "db/DataLink.h"
#include "stock_fixture.h"
#include "windows/Unit_Pelmoz.h"

#include <QPushButton>

#include <QTemporaryDir>

namespace {

TEST(PriceListLink, ProvidersDefaultsAndConnectionString)
{
    // This text gives neither catalog, user nor port. The first two fall back to Pelmoz, and the
    // connection string adds port 1433. The line starting with a semicolon is skipped as a
    // comment.
    const auto sql = PriceList::parseLink(
        "[oledb]\n; x\nProvider=SQLOLEDB.1;Persist Security Info=True;Data Source=db.example.org\n");
    EXPECT_EQ(sql.kind, PriceList::Link::Kind::SqlServer);
    EXPECT_EQ(sql.catalog, QStringLiteral("Pelmoz"));
    EXPECT_EQ(sql.user, QStringLiteral("Pelmoz"));
    EXPECT_EQ(PriceList::odbcConnectionString(sql),
              QStringLiteral("DRIVER={FreeTDS};SERVER=db.example.org;PORT=1433;DATABASE=Pelmoz;UID=Pelmoz;"
                             "TDS_Version=7.4;ClientCharset=UTF-8;"));
    // Two ways of writing the data source: "host,port" is split into SERVER and PORT, while
    // "host\instance" gives SERVER and INSTANCE and no PORT at all, so the default 1433 is not
    // added there.
    const struct {
        const char *udl;
        const char *expected;
    } strings[] = {
        {"[oledb]\nProvider=SQL Server;Data Source=10.0.0.5,14330;Initial Catalog=Price;User ID=reader;Password=x\n",
         "DRIVER={FreeTDS};SERVER=10.0.0.5;PORT=14330;DATABASE=Price;UID=reader;TDS_Version=7.4;ClientCharset=UTF-8;"},
        {"[oledb]\nProvider=MSOLEDBSQL;Data Source=host\\SQLEXPRESS\n",
         "DRIVER={FreeTDS};SERVER=host;INSTANCE=SQLEXPRESS;DATABASE=Pelmoz;UID=Pelmoz;TDS_Version=7.4;ClientCharset=UTF-8;"},
    };
    for (const auto &s : strings) {
        const QString built = PriceList::odbcConnectionString(PriceList::parseLink(s.udl));
        EXPECT_EQ(built, QString::fromLatin1(s.expected));
        EXPECT_FALSE(
            built.contains(QStringLiteral("PWD"), Qt::CaseInsensitive)); // a password never comes from the file
    }
    // For PostgreSQL the link is handed on as text in localLink, which DataLink::parse reads
    // again; the same default catalog and user must already be in that text.
    const auto pg = PriceList::parseLink("[oledb]\nProvider=PostgreSQL;Data Source=127.0.0.1;Port=5433\n");
    EXPECT_EQ(pg.kind, PriceList::Link::Kind::PostgreSQL);
    EXPECT_EQ(DataLink::parse(pg.localLink).database, QStringLiteral("Pelmoz"));
    EXPECT_EQ(DataLink::parse(pg.localLink).user, QStringLiteral("Pelmoz"));
    // A link without a data source has nothing to connect to and is refused at parsing, before any
    // connection is tried. The same error type covers a text without its section.
    EXPECT_THROW(PriceList::parseLink("[oledb]\nProvider=SQLOLEDB.1\n"), DataLinkError);
    EXPECT_THROW(PriceList::parseLink("no section"), DataLinkError);
}

TEST(PriceListLink, LocalCodesPadToTheLength)
{
    // The group comes first, and the remote code is padded with zeros to fill the length: 7 - 2 =
    // 5 digits, so 123 becomes 00123 and the result 2100123. A code with more digits than that is
    // not cut: 123456 gives the eight digits 21123456.
    EXPECT_EQ(PriceList::localCode(21, 123, 7), QStringLiteral("2100123"));
    EXPECT_EQ(PriceList::localCode(21, 123456, 7), QStringLiteral("21123456"));
}

class PriceListTest : public StockTest {
protected:
    void SetUp() override
    {
        StockTest::SetUp();
        remoteDb = TestDb::create(QStringLiteral("remote_pelmoz"));
        // These are the columns that a connection checks for; leaving one out makes connect fail,
        // as a later test shows.
        Db::exec(
            remoteDb,
            QStringLiteral(
                "CREATE TABLE listkala (code INTEGER, sharh VARCHAR(255), unit INTEGER, fi BIGINT, \"percent\" DOUBLE PRECISION, "
                "pricevahed BIGINT, actionprice BIGINT, total BIGINT, dateUpdate CHAR(10), AnjomanPercentKala DOUBLE PRECISION, "
                "AnjomanPercentAction DOUBLE PRECISION, contractorpercentaction DOUBLE PRECISION, contractorpercentkala DOUBLE PRECISION)"));
        Db::exec(remoteDb, QStringLiteral("CREATE TABLE unit (code INTEGER, name VARCHAR(100))"));
        const QString longName(201, QChar(0x0628));
        // Three rows can be imported (123, 123456 and 2000000000) and six cannot. The counts in
        // the import test rest on this split of the nine.
        const QList<QVariantList> rows{
            {123, QStringLiteral("  لوله  "), 1},
            {123456, QStringLiteral("شير"), 2},
            {0, QStringLiteral("صفر"), 1}, // not a positive code
            {-5, QStringLiteral("منفي"), 1},
            {QVariant(), QStringLiteral("بي کد"), 1},
            {7, QStringLiteral("   "), 1},              // empty name
            {8, longName, 1},                           // name too long
            {9, QStringLiteral("بي واحد"), QVariant()}, // no unit
            {2000000000, QStringLiteral("کد بلند"), 1}, // 21 + 10 digits is fine
        };
        for (const QVariantList &r : rows)
            Db::exec(remoteDb, QStringLiteral("INSERT INTO listkala (code, sharh, unit, fi) VALUES (?, ?, ?, 1000)"),
                     r);
        // Unit 3 has a name of 51 letters; the import test deletes it before the units are brought
        // in.
        Db::exec(remoteDb, QStringLiteral("INSERT INTO unit (code, name) VALUES (1, 'عدد'), (2, 'متر'), (3, ?)"),
                 {QString(51, QChar(0x0645))});
        // The link is written to a real file so that the tests go through the same parsing as a
        // link file on disk.
        QFile f(dir.filePath(PriceList::LinkFile));
        f.open(QIODevice::WriteOnly);
        f.write("[oledb]\n; Everything after this line is an OLE DB initstring\n" +
                TestDb::dataLinkText(QStringLiteral("remote_pelmoz")).toUtf8() + "\n");
        // Closing flushes the text to disk; link() opens the file anew and would otherwise risk
        // reading it incomplete.
        f.close();
        // The import writes into warehouse 1 and group 21, so both are there before a test starts.
        warehouse(1);
        group(1, 21);
    }
    void TearDown() override
    {
        // The Remote has its own connection to the database destroyed on the next line, so it is
        // released first. The base class cleans up last, the reverse of SetUp.
        remote.reset();
        TestDb::destroy(QStringLiteral("remote_pelmoz"));
        StockTest::TearDown();
    }
    // Reads and parses the link file again on every call, so a test can connect as often as it
    // changes the remote tables.
    PriceList::Link link()
    {
        QFile f(dir.filePath(PriceList::LinkFile));
        f.open(QIODevice::ReadOnly);
        return PriceList::parseLink(f.readAll(), dir.path());
    }
    QTemporaryDir dir;
    QSqlDatabase remoteDb;
    // Held by pointer so that TearDown can end it before the remote database is destroyed; a plain
    // member would live until the fixture itself is gone.
    std::unique_ptr<PriceList::Remote> remote = std::make_unique<PriceList::Remote>();
};

TEST_F(PriceListTest, OneBadRowRefusesTheListAndAGoodListIsWrittenTogether)
{
    // Nothing has been connected yet, and the import says so instead of treating the empty list as
    // a list without items.
    EXPECT_EQ(refusal([&] { PriceList::importItems(db, *remote, Year, 1, 21, 7); }), StockReportText::NotConnected);
    ASSERT_TRUE(remote->connect(link()));
    // All nine rows are loaded, bad ones included: connecting does not judge them, the import
    // does.
    EXPECT_EQ(remote->items.rowCount(), 9);
    EXPECT_EQ(remote->units.rowCount(), 3);
    EXPECT_EQ(refusal([&] { PriceList::importItems(db, *remote, Year, 1, QVariant(), 7); }), StockReportText::NoGroup);

    // Remote code 123 in group 21 becomes 2100123, so this item is the one the import will find
    // already present.
    item(1, 2100123, QStringLiteral("نام قديم"));
    // One bad row refuses the whole list, every bad row listed, nothing written.
    const QString refused = refusal([&] { PriceList::importItems(db, *remote, Year, 1, 21, 7); });
    EXPECT_TRUE(refused.startsWith(StockReportText::RowsRefused));
    // One line break for each bad row: code zero, negative code, no code, blank name, name too
    // long, no unit.
    EXPECT_EQ(refused.count(QLatin1Char('\n')), 6);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kala")), 1);
    EXPECT_EQ(itemValue(2100123, QStringLiteral("name")).toString(), QStringLiteral("نام قديم"));

    // The list made good: written together.
    Db::exec(remoteDb,
             QStringLiteral("DELETE FROM listkala WHERE code IS NULL OR code NOT IN (123, 123456, 2000000000)"));
    Db::exec(remoteDb, QStringLiteral("DELETE FROM unit WHERE code = 3"));
    // The lists are loaded when connecting. Without this second call the import would still work
    // on the nine rows read before the deletions.
    ASSERT_TRUE(remote->connect(link()));
    const auto first = PriceList::importItems(db, *remote, Year, 1, 21, 7);
    // 123 meets the existing item 2100123 and updates it; 123456 and 2000000000 are new.
    EXPECT_EQ(first.updated, 1);
    EXPECT_EQ(first.added, 2);
    EXPECT_TRUE(first.refused.isEmpty());
    // The remote name has blanks on both sides, and they are trimmed before it replaces the old
    // name.
    EXPECT_EQ(itemValue(2100123, QStringLiteral("name")).toString(), QStringLiteral("لوله"));
    EXPECT_EQ(itemValue(21123456, QStringLiteral("vahed")).toInt(), 2);
    // A new item starts with zero opening quantity and amount; the remote list has a price but no
    // stock.
    EXPECT_DOUBLE_EQ(itemValue(21123456, QStringLiteral("fqty")).toDouble(), 0);
    EXPECT_EQ(Money::fromDb(itemValue(21123456, QStringLiteral("famt"))), Money());
    // 21 followed by 2000000000 makes twelve digits, more than a 32-bit integer holds, so item
    // codes need 64 bits all the way to the table.
    EXPECT_TRUE(itemValue(212000000000, QStringLiteral("name")).isValid());

    // a second run changes only what changed remotely
    Db::exec(remoteDb, QStringLiteral("UPDATE listkala SET sharh = 'شير آب' WHERE code = 123456"));
    ASSERT_TRUE(remote->connect(link()));
    const int before = count(QStringLiteral("SELECT COUNT(*) FROM kala"));
    const auto second = PriceList::importItems(db, *remote, Year, 1, 21, 7);
    // Running the import again must not add items twice: the three codes are found and the changed
    // name is taken over.
    EXPECT_EQ(second.added, 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM kala")), before);
    EXPECT_EQ(itemValue(21123456, QStringLiteral("name")).toString(), QStringLiteral("شير آب"));

    // Units are matched by code alone. Local unit 1 takes the remote name, and unit 2 is added
    // from the two rows left in the remote table.
    unit(1, QStringLiteral("قديم"));
    const auto units = PriceList::importUnits(db, *remote);
    EXPECT_EQ(units.updated, 1);
    EXPECT_EQ(units.added, 1);
    EXPECT_TRUE(units.refused.isEmpty());
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT name FROM vahed WHERE code = 1")).toString(),
              QStringLiteral("عدد"));
}

TEST_F(PriceListTest, AnUnreachableServerLeavesTheListsClosed)
{
    // The first connection succeeds on purpose: the lists then hold rows, and the failed one after
    // it has to empty them.
    ASSERT_TRUE(remote->connect(link()));
    // Cleared so that the size check below counts only what the failed connection shows.
    messages().shown.clear();
    Db::exec(remoteDb, QStringLiteral("DROP TABLE listkala"));
    EXPECT_FALSE(remote->connect(link()));
    EXPECT_FALSE(remote->isConnected());
    EXPECT_EQ(remote->items.rowCount(), 0);
    EXPECT_EQ(remote->units.rowCount(), 0);
    ASSERT_EQ(messages().shown.size(), 1);
    // the server answered: the missing table is named, not the connection blamed
    EXPECT_EQ(messages().shown.first().text,
              StockReportText::RemoteTableMissing.arg(Isolate(QStringLiteral("listkala"))));
    // A failed connection puts the import back to where it was before any connection, even though
    // the unit table is still there.
    EXPECT_EQ(refusal([&] { PriceList::importUnits(db, *remote); }), StockReportText::NotConnected);

    // The kind is left at its default, which is SQL Server. Port 1 on the local machine stands for
    // a server that does not answer, so the general message is expected and no table is named.
    PriceList::Link nowhere;
    nowhere.server = QStringLiteral("127.0.0.1");
    nowhere.port = 1;
    messages().shown.clear();
    EXPECT_FALSE(remote->connect(nowhere)); // SQL Server through ODBC, whether or not the driver is installed
    ASSERT_EQ(messages().shown.size(), 1);
    EXPECT_EQ(messages().shown.first().text, StockReportText::Unreachable);
}

TEST_F(PriceListTest, ATableWithoutTheExpectedColumnsIsNamedWithThem)
{
    Db::exec(remoteDb, QStringLiteral("DROP TABLE unit"));
    Db::exec(remoteDb, QStringLiteral("CREATE TABLE unit (code INTEGER, title VARCHAR(100))"));
    messages().shown.clear();
    EXPECT_FALSE(remote->connect(link()));
    // The item table is intact, yet its list stays empty too: one unusable table closes both
    // lists.
    EXPECT_EQ(remote->items.rowCount(), 0);
    ASSERT_EQ(messages().shown.size(), 1);
    EXPECT_EQ(
        messages().shown.first().text,
        StockReportText::RemoteColumnsMissing.arg(Isolate(QStringLiteral("unit")), Isolate(QStringLiteral("name"))));

    Db::exec(remoteDb, QStringLiteral("DROP TABLE listkala"));
    Db::exec(remoteDb,
             QStringLiteral("CREATE TABLE listkala (code INTEGER, sharh VARCHAR(255), unit INTEGER, fi BIGINT)"));
    messages().shown.clear();
    EXPECT_FALSE(remote->connect(link()));
    // The unit table still lacks its name column, but a single message appears and it is about
    // listkala. That table is checked first, and the first failure ends the attempt.
    ASSERT_EQ(messages().shown.size(), 1);
    EXPECT_EQ(messages().shown.first().text,
              StockReportText::RemoteColumnsMissing.arg(
                  Isolate(QStringLiteral("listkala")),
                  Isolate(QStringLiteral("percent, pricevahed, actionprice, total, dateUpdate, AnjomanPercentKala, "
                                         "AnjomanPercentAction, contractorpercentaction, contractorpercentkala"))));
}

TEST_F(PriceListTest, TheUpdateButtonsOpenOnlyOnceConnected)
{
    // The test connects through the window's own remote and not through a button, so it has to
    // call showConnected itself to bring the buttons into line with the connection.
    TFormPelmoz w;
    EXPECT_FALSE(w.Button2->isEnabled());
    EXPECT_FALSE(w.Button3->isEnabled());
    ASSERT_TRUE(w.remote.connect(link()));
    w.showConnected();
    EXPECT_TRUE(w.Button2->isEnabled());
    EXPECT_TRUE(w.Button3->isEnabled());
    Db::exec(remoteDb, QStringLiteral("DROP TABLE unit"));
    EXPECT_FALSE(w.remote.connect(link()));
    w.showConnected();
    EXPECT_FALSE(w.Button2->isEnabled());
}

// The letters are unified on import just as when a group name is typed; otherwise the same name
// could be stored in two spellings and a search for one would miss the other.
TEST_F(PriceListTest, ImportedNamesAreStoredWithTheLettersOfTypedNames)
{
    // Persian keheh and yeh, as a remote list may hold them
    const QString remoteName = QStringLiteral("  \u0644\u0648\u0644\u0647 \u06A9\u0634\u06CC  ");
    // Keheh U+06A9 becomes kaf U+0643 and yeh U+06CC becomes U+064A; the other letters stay, and
    // the outer blanks go.
    const QString stored = QStringLiteral("\u0644\u0648\u0644\u0647 \u0643\u0634\u064A");
    // The test for NULL is needed: in SQL, NULL <> 123 is not true, so the row without a code
    // would survive and have the whole list refused.
    Db::exec(remoteDb, QStringLiteral("DELETE FROM listkala WHERE code IS NULL OR code <> 123"));
    Db::exec(remoteDb, QStringLiteral("UPDATE listkala SET sharh = ? WHERE code = 123"), {remoteName});
    ASSERT_TRUE(remote->connect(link()));
    const auto out = PriceList::importItems(db, *remote, Year, 1, 21, 7);
    // Added and not updated, since this test creates no local item 2100123 beforehand.
    EXPECT_EQ(out.added, 1);
    EXPECT_EQ(itemValue(2100123, QStringLiteral("name")).toString(), stored);
}

} // namespace
