// The account tree cache and its upkeep, the tree rebuild on a worker's own
// connection, the account search by description and the one-voucher view's
// procedures.

#include "accounts_fixture.h"
#include "tree_nodes.h"

#include "DataSet.h"
#include "accounts/AccountCodes.h"
#include "accounts/AccountSearch.h"
#include "accounts/AccountTreeCache.h"
#include "windows/accounts/AccountTreeReloader.h"
#include "db/DataLink.h"
#include "helpers/ExcelExport.h"
#include "../platform/xlsx_readback.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTreeWidget>

// Adds a readable dump of the tree cache: one string for each node, as child key, parent key and
// name joined by bars.
class AccountTreeTest : public AccountsTest {
protected:
    QStringList nodes() const { return TreeNodes(db); }
};

// Needs no database, hence the plain TEST. The expected texts are the key formats that the other
// tests rely on: two digits for a general code, four for a subsidiary code and five for a detail.
TEST(AccountCodesTest, StoredForms)
{
    EXPECT_EQ(AccountCodes::generalCode2(QStringLiteral("1")), QStringLiteral("01"));
    // The padded form comes first, followed by the one-digit form. "11" has no leading zero to
    // drop, so it has a single form.
    EXPECT_EQ(AccountCodes::generalCodeForms(QStringLiteral("01")), (QStringList{"01", "1"}));
    EXPECT_EQ(AccountCodes::generalCodeForms(QStringLiteral("11")), (QStringList{"11"}));
    EXPECT_EQ(AccountCodes::subsidiaryCode(QStringLiteral("1"), QStringLiteral("5")), QStringLiteral("0105"));
    // Text with its own leading zero and a plain number both come out five wide, so "0123" and 123
    // would lead to the same key.
    EXPECT_EQ(AccountCodes::detailText(QStringLiteral("0123")), QStringLiteral("00123"));
    EXPECT_EQ(AccountCodes::detailText(7), QStringLiteral("00007"));
    // Each level appends five digits to the subsidiary code: "0101" and 12 give "010100012". The 3
    // behind the zero level does not reach the key.
    EXPECT_EQ(AccountTreeCache::pathChild(QStringLiteral("0101"),
                                          {QStringLiteral("12"), QStringLiteral("00000"), QStringLiteral("3")}),
              QStringLiteral("010100012")); // a zero level ends the path
}

TEST_F(AccountTreeTest, PathNodesFollowTheLinesOfTheYear)
{
    detail(12, QStringLiteral("1"), QStringLiteral("علي"));
    detail(34, QStringLiteral("2"), QStringLiteral("پروژه"));
    // Two levels are filled and the third is zero, so two nodes appear. The second has the first
    // node's key as its parent, which is how the path is chained: 0101, then 010100012, then
    // 01010001200034.
    AccountTreeCache::touchPath(db, Year, QStringLiteral("0101"), QStringLiteral("12"), QStringLiteral("34"),
                                QStringLiteral("0"));
    EXPECT_EQ(nodes(), (QStringList{"010100012|0101|علي", "01010001200034|010100012|پروژه"}));

    // names are refreshed, no second node is added
    Db::exec(db, QStringLiteral("UPDATE accountent SET name = 'رضا' WHERE code = 12"));
    // The level is given as "00012" here and as "12" before. Both must lead to the same key, or
    // the refreshed name would land on a second node. The deeper node is not named in this call
    // and stays.
    AccountTreeCache::touchPath(db, Year, QStringLiteral("0101"), QStringLiteral("00012"));
    EXPECT_EQ(nodes().first(), QStringLiteral("010100012|0101|رضا"));
    EXPECT_EQ(nodes().size(), 2);

    // a line still carries level 1 only: level 2 goes, level 1 stays
    line(1, 1, QStringLiteral("0101"), QStringLiteral("00012"), QStringLiteral("00000"), QStringLiteral("00000"), Year,
         0, 0, QStringLiteral("1"));
    // The path to prune is 12 then 34, but the remaining line has zero at the second level. That
    // line supports the first node and not the second.
    AccountTreeCache::prunePath(db, Year, QStringLiteral("0101"), QStringLiteral("00012"), QStringLiteral("00034"));
    EXPECT_EQ(nodes(), (QStringList{"010100012|0101|رضا"}));
    // a line of another year keeps nothing alive
    Db::exec(db, QStringLiteral("UPDATE mas_doc SET r_year = '1402'"));
    // The only line now belongs to 1402, so nothing in the current year supports the node for 12
    // and the cache ends up empty.
    AccountTreeCache::prunePath(db, Year, QStringLiteral("0101"), QStringLiteral("12"));
    EXPECT_TRUE(nodes().isEmpty());
}

TEST_F(AccountTreeTest, RebuildRunsOnItsOwnConnectionAndLastStartedWins)
{
    // The blanks around the name must not show in the tree text.
    kol(QStringLiteral("1"), QStringLiteral(" داراييها "));
    kol(QStringLiteral("21"), QStringLiteral("بدهيها"));
    moein(QStringLiteral("0101"), QStringLiteral("صندوق"));
    moein(QStringLiteral("0102"), QStringLiteral("بانک"));
    moein(QStringLiteral("2101"), QStringLiteral("پرداختني"));
    // Belongs to 1402. It must be missing from the current year's tree, and it would betray a
    // result taken from the 1402 run.
    moein(QStringLiteral("0103"), QStringLiteral("سال ديگر"), QStringLiteral("1402"));

    // The reading step is first checked directly on the test's connection, so a failure further
    // down points to the reloader and not to the query.
    const ReloadedAccountNodes direct = ReadReloadedAccountTree(db, Year);
    ASSERT_EQ(direct.size(), 2);
    // The general account is shown under its stored code "1", while its children are matched
    // through "01", the first two characters of codes such as "0101".
    EXPECT_EQ(direct[0].text, QStringLiteral("1  داراييها"));
    ASSERT_EQ(direct[0].children.size(), 2); // found under the two-character code
    EXPECT_EQ(direct[0].children[1].text, QStringLiteral("0102   بانک"));
    EXPECT_EQ(direct[1].children.size(), 1);

    QTreeWidget tree;
    // A leftover item; the final count of two top-level items proves that the reload replaced the
    // contents and did not append to them.
    tree.addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("old")}));
    AccountTreeReloader &reloader = AccountTreeReloader::instance();
    // The reloader is a shared instance and the tree is a local variable, so the target has to be
    // taken back before this test returns.
    reloader.setTarget(&tree);
    int ready = 0;
    const auto conn = QObject::connect(&reloader, &AccountTreeReloader::treeReady, [&] { ++ready; });
    // The worker opens its own connection, so it is given the text of a data link to the same test
    // database and not the test's connection object.
    const DataLink link = DataLink::parse(
        ("[oledb]\n; Everything after this line is an OLE DB initstring\n" + TestDb::dataLinkText(connectionName))
            .toUtf8());
    // Both runs are started before events are handled, so they can overlap. The tree must show the
    // run started last, whichever finishes first.
    reloader.start(link, QStringLiteral("1402")); // started first: must not win
    reloader.start(link, Year);
    QElapsedTimer clock;
    clock.start();
    // Results reach this thread through events, and no event loop is running in the test, so they
    // are pumped by hand. The limit of 20 seconds turns a stuck worker into a failed check on
    // running() instead of an endless wait.
    while (reloader.running() > 0 && clock.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // The slot and the target refer to local variables. Both are released before the next ASSERT,
    // which may leave the function early.
    QObject::disconnect(conn);
    reloader.setTarget(nullptr);
    ASSERT_EQ(reloader.running(), 0);
    // At least one signal and not exactly one: the check leaves open whether the overtaken run
    // reports too.
    EXPECT_GE(ready, 1);
    ASSERT_EQ(tree.topLevelItemCount(), 2);
    EXPECT_EQ(tree.topLevelItem(0)->text(0), QStringLiteral("1  داراييها"));
    // Two children are "0101" and "0102". The run for 1402 would have brought "0103" instead.
    EXPECT_EQ(tree.topLevelItem(0)->childCount(), 2);
    EXPECT_EQ(tree.topLevelItem(1)->child(0)->text(0), QStringLiteral("2101   پرداختني"));
}

TEST_F(AccountTreeTest, SearchIgnoresBlanksOnBothSides)
{
    // Stored with two blanks, while the search text below has one in another place. With the
    // blanks removed on both sides, the typed letters are a prefix of the stored name.
    moein(QStringLiteral("0101"), QStringLiteral("صندوق  ريالي"));
    moein(QStringLiteral("0102"), QStringLiteral("بانک ملت"));
    moein(QStringLiteral("0103"), QStringLiteral("صندوقارزي"), QStringLiteral("1402"));
    // The two names differ in the underscore and the blank. In a LIKE pattern an unescaped "_"
    // stands for any character, so the search for the first would also find 102.
    detail(101, QStringLiteral("1"), QStringLiteral("علي_رضايي"));
    detail(102, QStringLiteral("1"), QStringLiteral("علي رضايي"));
    const struct {
        AccountSearch::Kind kind;
        const char *text;
        QStringList codes;
    } cases[] = {
        {AccountSearch::Kind::Subsidiary, "صند وقري", {"0101"}},
        {AccountSearch::Kind::Subsidiary, "", {"0102", "0101"}}, // all, by name
        {AccountSearch::Kind::Subsidiary, "ارز", {}},            // other year
        {AccountSearch::Kind::Detail, "علي_", {"101"}},          // "_" is a character
        {AccountSearch::Kind::Detail, "عليرضا", {"102"}},
    };
    for (const auto &c : cases) {
        DataSet q;
        // The same DataSet type serves both kinds of search, and the codes are compared as ordered
        // lists, so the sort by name is checked along with the hits.
        AccountSearch::search(q, db, Year, c.kind, QString::fromUtf8(c.text));
        QStringList codes;
        for (int r = 0; r < q.rowCount(); ++r)
            codes << q.value(r, QStringLiteral("code")).toString();
        EXPECT_EQ(codes, c.codes) << c.text;
    }
}

TEST_F(AccountTreeTest, OneVoucherTotalsLinesAndExportRows)
{
    moein(QStringLiteral("0101"), QStringLiteral("صندوق"));
    detail(12, QStringLiteral("1"), QStringLiteral("علي"));
    // Voucher 5 gets flag 2 and voucher 6 flag 1. The list read below must hold voucher 5 alone,
    // so the flag and not merely the year selects the heads.
    Db::exec(db,
             QStringLiteral("INSERT INTO list_asnad (r_year, sanad_no, flag, r_date) VALUES (?, 5, '2', '1403/01/05')"),
             {Year});
    Db::exec(db,
             QStringLiteral("INSERT INTO list_asnad (r_year, sanad_no, flag, r_date) VALUES (?, 6, '1', '1403/01/06')"),
             {Year});
    line(5, 1, QStringLiteral("0101"), QStringLiteral("00012"), QStringLiteral("00000"), QStringLiteral("00000"), Year,
         1500, 0);
    line(5, 2, QStringLiteral("0101"), QStringLiteral("00000"), QStringLiteral("00000"), QStringLiteral("00000"), Year,
         0, 1500);
    // The same voucher number in another year. If the year were missing from a condition, the 9
    // would turn the debit of 1500 into 1509 and a third line would appear.
    line(5, 3, QStringLiteral("0101"), QStringLiteral("00000"), QStringLiteral("00000"), QStringLiteral("00000"),
         QStringLiteral("1402"), 9, 0);

    DataSet heads;
    AccountSearch::list_asnad_residegi(heads, db, Year);
    ASSERT_EQ(heads.rowCount(), 1);
    EXPECT_EQ(heads.value(0, QStringLiteral("sanad_no")).toInt(), 5);
    EXPECT_EQ(AccountSearch::sum_sanad(db, Year, 5, QStringLiteral("1")), Money::fromRials(1500));
    // Both totals are 1500. A sum over the two sides together would be 3000.
    EXPECT_EQ(AccountSearch::sum_sanad(db, Year, 5, QStringLiteral("2")), Money::fromRials(1500));

    DataSet lines;
    AccountSearch::mas_doc_for_sanad(lines, db, Year, 5);
    ASSERT_EQ(lines.rowCount(), 2);
    EXPECT_EQ(lines.value(0, QStringLiteral("tafsily_name")).toString(), QStringLiteral("علي"));
    EXPECT_EQ(lines.value(0, QStringLiteral("moein_name")).toString(), QStringLiteral("صندوق"));
    // The second line has detail 00000, which no detail account matches. The line must still be
    // listed, with an empty name, so the join may not drop it.
    EXPECT_TRUE(lines.value(1, QStringLiteral("tafsily_name")).toString().isEmpty());

    DataSet rows;
    AccountSearch::voucherExportQuery(rows, db, Year, 5);
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.fieldNames().size(), 8);
    // The exported account is the joined path of the line: "0101" followed by "00012".
    EXPECT_EQ(rows.value(0, 3).toString(), QStringLiteral("010100012"));

    // The workbook: the window's titles, the account code as text, the
    // numbers as numbers and a debit of 987,654,321,098.25 rials as stored.
    Db::exec(db, QStringLiteral("UPDATE mas_doc SET bedehkar = ? WHERE r_year = ? AND sanad_no = 5 AND radif = 1"),
             {qlonglong(9876543210982500), Year});
    // The rows were read before the update, so the query has to run again for the new amount to
    // reach the export.
    AccountSearch::voucherExportQuery(rows, db, Year, 5);
    QTemporaryDir dir;
    const XlsxReadback book = readXlsx(ExportQueryToExcel(&rows, nullptr, dir.filePath(QStringLiteral("v.xlsx"))));
    // Reading the workbook back depends on an external tool. Where it is missing the rest is
    // skipped, but the checks on the queries above have already run.
    if (!book.available)
        GTEST_SKIP() << "unzip is missing";
    QStringList titles;
    for (const char *cell : {"A1", "B1", "C1", "D1", "E1", "F1", "G1", "H1"})
        titles << book.text(QLatin1String(cell));
    EXPECT_EQ(titles,
              (QStringList{QStringLiteral("شماره سند"), QStringLiteral("تاريخ"), QStringLiteral("رديف"),
                           QStringLiteral("حساب"), QStringLiteral("شرح"), QStringLiteral("بدهکار"),
                           QStringLiteral("بستانکار"), QStringLiteral("مستندات")}));
    // Row 2 is the voucher's first line and row 3 its second, since row 1 holds the titles. F2 is
    // the debit of the first line and G3 the credit of the second.
    const QList<std::pair<const char *, const char *>> cells{
        {"A2", "5"}, {"C2", "1"}, {"F2", "987654321098.25"}, {"G3", "1500"}};
    for (const auto &[cell, figure] : cells) {
        EXPECT_TRUE(book.isNumber(QLatin1String(cell))) << cell;
        EXPECT_EQ(book.text(QLatin1String(cell)), QLatin1String(figure)) << cell;
    }
    // As a number the code would lose its leading zero and read 10100012, which is a different
    // account key.
    EXPECT_FALSE(book.isNumber(QStringLiteral("D2")));
    EXPECT_EQ(book.text(QStringLiteral("D2")), QStringLiteral("010100012"));
}
