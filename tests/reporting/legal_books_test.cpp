// The legal books over the small year: the journal's rows and page breaks
// in the three granularities and several page sizes, the ledger posted from
// it, the pages to print, the settings, a failed preparation, and two users'
// preparations on the shared tables.

#include "Workstations.h"
#include "BooksTexts.h"
#include "LegalBooks.h"
#include "books_fixture.h"
#include "TestDatabase.h"

#include <atomic>
#include <stdexcept>
#include <thread>
#include <gtest/gtest.h>

using namespace LegalBooks;

namespace {

// Runs the preparation of the two legal books against a small year and compares the stored rows
// with hand-written expectations. Each test builds a request, passes it to calculateRozname, then
// reads roznameh and daftar_kol back through journal() and ledger() into one shared row type.
// checkJournal replays the page rules over the journal, while the ledger test walks its own table
// of accounts. Later tests call calculateRozname with callbacks that throw, count progress or
// start a second user, and check what the tables hold afterwards.
struct Posting {
    int sanad;
    const char *moein;
    qint64 debit, credit; // rials
};

// The account lines of the journal up to the end of the year, by voucher.
const std::vector<Posting> &expectedLines(Granularity g)
{
    // Within a voucher this order is the stored line order, not account order: voucher 7 lists
    // 5101 before 3101, and voucher 10 lists 1101 before 0601. The two summary tables below swap
    // those pairs. There is no voucher 4, so nine vouchers give twenty lines.
    static const std::vector<Posting> lines = {
        {1, "1101", 1000, 0}, {1, "3101", 0, 1000}, {2, "1102", 500, 0},  {2, "4101", 0, 500}, {3, "1101", 300, 0},
        {3, "1102", 0, 300},  {5, "5101", 200, 0},  {5, "2101", 0, 200},  {6, "2101", 50, 0},  {6, "1101", 0, 50},
        {7, "4101", 500, 0},  {7, "5101", 0, 200},  {7, "3101", 0, 300},  {8, "1102", 70, 0},  {8, "4101", 0, 70},
        {9, "2101", 400, 0},  {9, "1101", 0, 400},  {10, "1101", 100, 0}, {10, "1101", 0, 40}, {10, "0601", 0, 60}};
    // Debit pass then credit pass, accounts by code.
    static const std::vector<Posting> subsidiary = {
        {1, "1101", 1000, 0}, {1, "3101", 0, 1000}, {2, "1102", 500, 0},  {2, "4101", 0, 500}, {3, "1101", 300, 0},
        {3, "1102", 0, 300},  {5, "5101", 200, 0},  {5, "2101", 0, 200},  {6, "2101", 50, 0},  {6, "1101", 0, 50},
        {7, "4101", 500, 0},  {7, "3101", 0, 300},  {7, "5101", 0, 200},  {8, "1102", 70, 0},  {8, "4101", 0, 70},
        {9, "2101", 400, 0},  {9, "1101", 0, 400},  {10, "1101", 100, 0}, {10, "0601", 0, 60}, {10, "1101", 0, 40}};
    // Accounts shorten to two digits, but debit and credit are not netted: voucher 3 moves 300
    // between 1101 and 1102 and still gives two rows for account 11, one on each side.
    static const std::vector<Posting> general = {
        {1, "11", 1000, 0}, {1, "31", 0, 1000}, {2, "11", 500, 0},  {2, "41", 0, 500}, {3, "11", 300, 0},
        {3, "11", 0, 300},  {5, "51", 200, 0},  {5, "21", 0, 200},  {6, "21", 50, 0},  {6, "11", 0, 50},
        {7, "41", 500, 0},  {7, "31", 0, 300},  {7, "51", 0, 200},  {8, "11", 70, 0},  {8, "41", 0, 70},
        {9, "21", 400, 0},  {9, "11", 0, 400},  {10, "11", 100, 0}, {10, "06", 0, 60}, {10, "11", 0, 40}};
    return g == Granularity::Lines ? lines : g == Granularity::Subsidiary ? subsidiary : general;
}

// Serves both books, so each reader leaves some fields at their defaults. The QVariant fields keep
// NULL distinct from 0, which the checks use to tell a voucher line from a description, carry or
// blank row.
struct StoredRow {
    QVariant radif, sanad, daftarKol, roz, mah;
    QString kol, moein, tafsily, name, tashkis;
    bool amounts = false;
    qint64 debit = 0, credit = 0, mandeh = 0;
    int page = 0, ledgerRef = 0;
};

// Reads the journal in book order. Sorting by seq matters because the checks go by position, and
// carry rows have no voucher number to sort on.
QVector<StoredRow> journal(const QSqlDatabase &db)
{
    QVector<StoredRow> rows;
    QSqlQuery q = Db::exec(
        db,
        QStringLiteral("SELECT radif, sanad_no, daftar_kol, kol, moein, tafsily, name, bedehkar, bestankar, page, "
                       "roz, mah FROM roznameh ORDER BY seq"));
    while (q.next()) {
        StoredRow r;
        r.radif = q.value(0);
        r.sanad = q.value(1);
        r.daftarKol = q.value(2);
        r.kol = q.value(3).toString();
        r.moein = q.value(4).toString();
        r.tafsily = q.value(5).toString();
        // A NULL name stays a null QString, since checkJournal separates a blank row from a
        // description by isNull() alone.
        r.name = q.value(6).isNull() ? QString() : q.value(6).toString();
        // Tells a row with stored amounts from one without, even when both would read as 0: the
        // opening row has amounts of zero, a description row has none.
        r.amounts = !q.value(7).isNull();
        r.debit = Db::toInt64(q.value(7));
        r.credit = Db::toInt64(q.value(8));
        r.page = q.value(9).toInt();
        r.roz = q.value(10);
        r.mah = q.value(11);
        rows << r;
    }
    return rows;
}

// Reads the ledger in book order. Columns that exist only in the journal, such as radif and sanad,
// stay null here.
QVector<StoredRow> ledger(const QSqlDatabase &db)
{
    QVector<StoredRow> rows;
    QSqlQuery q =
        Db::exec(db,
                 QStringLiteral("SELECT kol, name, bedehkar, bestankar, tashkis, mandeh, page, daftar_roznameh, roz "
                                "FROM daftar_kol ORDER BY seq"));
    while (q.next()) {
        StoredRow r;
        r.kol = q.value(0).toString();
        r.name = q.value(1).isNull() ? QString() : q.value(1).toString();
        r.amounts = !q.value(2).isNull();
        r.debit = Db::toInt64(q.value(2));
        r.credit = Db::toInt64(q.value(3));
        r.tashkis = q.value(4).toString();
        r.mandeh = Db::toInt64(q.value(5));
        r.page = q.value(6).toInt();
        // For a ledger row this is the journal page its posting came from; the opposite link, from
        // journal to ledger page, is in daftarKol.
        r.ledgerRef = q.value(7).toInt();
        r.roz = q.value(8);
        rows << r;
    }
    return rows;
}

// Walks the journal: opening row, pages of pj-1 counted rows between their
// carry rows with the running totals, the account lines in order and a
// description after each voucher's lines, blank rows and the closing row.
// Returns the counted rows of each page as letters: L line, D description,
// B blank.
QStringList checkJournal(const QVector<StoredRow> &rows, int pj, Granularity g, const std::vector<Posting> &lines)
{
    using namespace BooksTexts;
    // One string for each page, starting with an empty one for page 1. Its length doubles as the
    // count of rows used on the page so far.
    QStringList pages{QString()};
    EXPECT_GE(rows.size(), 2);
    // EXPECT_GE records a failure but does not stop the function, so this return protects the
    // indexing of rows[0] below.
    if (rows.size() < 2)
        return pages;
    EXPECT_EQ(rows[0].name, JournalOpening);
    EXPECT_EQ(rows[0].page, 1);
    EXPECT_TRUE(rows[0].amounts && rows[0].debit == 0 && rows[0].credit == 0);
    // Running debit and credit since the start of the book. They are not reset at a page break,
    // because carry rows state totals to date.
    qint64 td = 0, tc = 0;
    int j = 1;
    size_t next = 0;
    int lastSanad = 0;
    for (int i = 1; i < rows.size(); ++i) {
        const StoredRow &r = rows[i];
        SCOPED_TRACE(i);
        // A page change is a pair of rows. Leaving page 1, the first row is named with 2 and
        // stored on page 1, the second is named with 1 and stored on page 2; both repeat the same
        // totals.
        if (r.name == QString::number(j + 1) + JournalCarryTo) {
            EXPECT_EQ(pages.last().size(), pj - 1);
            EXPECT_EQ(r.page, j);
            EXPECT_EQ(r.debit, td);
            EXPECT_EQ(r.credit, tc);
            EXPECT_TRUE(r.radif.isNull() && r.sanad.isNull());
            // Steps to the second row of the pair, so that the loop does not count it as a row of
            // the new page.
            ++i;
            EXPECT_LT(i, rows.size());
            if (i >= rows.size())
                break;
            EXPECT_EQ(rows[i].name, QString::number(j) + JournalCarryFrom);
            EXPECT_EQ(rows[i].page, j + 1);
            EXPECT_EQ(rows[i].debit, td);
            EXPECT_EQ(rows[i].credit, tc);
            ++j;
            pages << QString();
            continue;
        }
        // The closing row has the carry text without a page number. It must be the very last row,
        // and its page must already be full, which is why blank rows come before it.
        if (r.name == JournalCarryTo) {
            EXPECT_EQ(i, rows.size() - 1);
            EXPECT_EQ(pages.last().size(), pj - 1);
            EXPECT_EQ(r.page, j);
            EXPECT_EQ(r.debit, td);
            EXPECT_EQ(r.credit, tc);
            continue;
        }
        EXPECT_EQ(r.page, j);
        // Taken before the row's letter is added, so the first counted row of a page is 1. Opening
        // and carry rows do not count.
        const int s = pages.last().size() + 1; // the line number on the page
        if (!r.sanad.isNull()) {
            pages.last() += QLatin1Char('L');
            EXPECT_LT(next, lines.size());
            // With more stored lines than expected the failure is already recorded; skipping the
            // comparison avoids reading past the end of lines.
            if (next >= lines.size())
                continue;
            // Expected lines are used up strictly in order, so a missing, extra or swapped row
            // shows as a mismatch from that point on.
            const Posting &p = lines[next++];
            EXPECT_EQ(r.sanad.toInt(), p.sanad);
            EXPECT_EQ(r.moein, QString::fromLatin1(p.moein));
            EXPECT_EQ(r.kol, QString::fromLatin1(p.moein).left(2));
            EXPECT_EQ(r.debit, SmallYear::rials(p.debit));
            EXPECT_EQ(r.credit, SmallYear::rials(p.credit));
            // The number column depends on the granularity: line by line it repeats the voucher
            // number, in the two summaries it is the row's place on the page.
            EXPECT_EQ(r.radif.toInt(), g == Granularity::Lines ? p.sanad : s);
            // Posting has no detail code, so line by line only the non-empty check that follows
            // has effect. Summary rows must all hold 1.
            EXPECT_EQ(r.tafsily, g == Granularity::Lines ? r.tafsily : QStringLiteral("1"));
            EXPECT_FALSE(r.tafsily.isEmpty());
            td += r.debit;
            tc += r.credit;
            lastSanad = p.sanad;
        } else if (!r.name.isNull()) {
            pages.last() += QLatin1Char('D');
            // The description belongs to the voucher whose lines came just before it, even if a
            // page break lies between them.
            EXPECT_EQ(r.name, QStringLiteral("سند %1").arg(lastSanad));
            EXPECT_EQ(r.radif.toInt(), s);
            EXPECT_FALSE(r.amounts);
        } else {
            pages.last() += QLatin1Char('B');
            EXPECT_EQ(r.radif.toInt(), s);
        }
    }
    // Catches a journal that ends too early, which the checks inside the loop cannot see.
    EXPECT_EQ(next, lines.size());
    EXPECT_EQ(rows.last().name, JournalCarryTo);
    return pages;
}

// Fixture whose database is filled by BooksYear::fill. The expected tables above depend on that
// data, so a change there must be repeated here.
class LegalBooksTest : public YearTest<BooksYear::fill> {
protected:
    // pj and pk are lines a page for journal and ledger. One line of each is not available for
    // counted rows or postings: 6 leaves five journal rows, 4 leaves three ledger postings.
    Request request(Granularity g, int pj, int pk, const QString &from = SmallYear::Start,
                    const QString &to = SmallYear::End)
    {
        Request r;
        r.year = SmallYear::Year;
        r.fromDate = from;
        r.toDate = to;
        r.settings.granularity = g;
        r.settings.journalPage = pj;
        r.settings.ledgerPage = pk;
        return r;
    }
};

} // namespace

// The twenty lines and nine descriptions make 29 counted rows. At 6 lines a page they need six
// pages of five and one blank; at 26, two pages of 25 and 21 blanks.
TEST_F(LegalBooksTest, JournalPagesOfEveryGranularityAndPageSize)
{
    const struct {
        Granularity g;
        int pj;
        QStringList pages; // empty: not spelled out
    } cases[] = {
        // A voucher's lines fill page 1: its description opens page 2.
        {Granularity::Lines, 6, {"LLDLL", "DLLDL", "LDLLD", "LLLDL", "LDLLD", "LLLDB"}},
        {Granularity::Lines, 26, {"LLDLLDLLDLLDLLDLLLDLLDLLD", "LLLDBBBBBBBBBBBBBBBBBBBBB"}},
        {Granularity::Subsidiary, 4, {}},
        {Granularity::General, 9, {}},
        {Granularity::General, 40, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("granularity %1, %2 lines a page").arg(int(c.g)).arg(c.pj).toStdString());
        // Each case runs on the same database. The row count compared below also shows that
        // nothing of the previous case's journal remains.
        const Outcome o = calculateRozname(db, request(c.g, c.pj, 26));
        const QVector<StoredRow> rows = journal(db);
        EXPECT_EQ(o.journalRows, rows.size());
        const QStringList pages = checkJournal(rows, c.pj, c.g, expectedLines(c.g));
        EXPECT_EQ(o.journalPages, pages.size());
        // Cases without spelled-out pages are still held to the page lengths, totals and order by
        // checkJournal; only the exact letter pattern is left open.
        if (!c.pages.isEmpty()) {
            EXPECT_EQ(pages, c.pages);
        }
    }
}

// The boundary case: a book that exactly fills its only page must get neither a carry pair nor a
// page of blanks.
TEST_F(LegalBooksTest, TwentyFiveLinesOnTwentySixLinePagesNeedNoPageChange)
{
    // Without voucher 10 the book has 25 counted lines: the closing row
    // follows the 25th directly.
    Db::exec(db, QStringLiteral("DELETE FROM list_asnad WHERE r_year = '1403' AND sanad_no = 10"));
    calculateRozname(db, request(Granularity::Lines, 26, 26));
    const QVector<StoredRow> rows = journal(db);
    std::vector<Posting> lines = expectedLines(Granularity::Lines);
    // Drops the last three expected lines, those of voucher 10. The remaining 17 lines and eight
    // descriptions make the 25 counted rows.
    lines.resize(17);
    EXPECT_EQ(checkJournal(rows, 26, Granularity::Lines, lines), QStringList{"LLDLLDLLDLLDLLDLLLDLLDLLD"});
    // One opening row, 25 counted rows and one closing row.
    EXPECT_EQ(rows.size(), 27);
    EXPECT_EQ(rows[1].name, QStringLiteral("دارايي جاري")); // the line's general account
    EXPECT_EQ(rows[1].roz.toInt(), 1);
    EXPECT_EQ(rows[1].mah.toInt(), 1);
    // Row 4 is the first line of voucher 2: the opening row, two lines and a description come
    // before it.
    EXPECT_EQ(rows[4].tafsily, QStringLiteral("10001"));
}

// Walks every account page by page. A page is nine rows here: five of header, three for postings
// or blanks, and one carry-to row.
TEST_F(LegalBooksTest, LedgerPagesPostingsAndBalances)
{
    using namespace BooksTexts;
    // Three postings a page; every account starts a page, pages run on.
    const Outcome o = calculateRozname(db, request(Granularity::Lines, 6, 4));
    const QVector<StoredRow> rows = ledger(db);
    EXPECT_EQ(o.ledgerRows, rows.size());
    EXPECT_EQ(o.ledgerPages, 8);
    // Titles, first pages and postings by two-digit account. Account 11 has nine postings and
    // fills pages 2 to 4, so account 21 starts on page 5.
    const struct {
        const char *kol, *title;
        int firstPage;
        std::vector<std::pair<qint64, qint64>> postings;
    } accounts[] = {
        {"06", " حساب 6        ششم", 1, {{0, 60}}},
        {"11",
         " حساب 11        دارايي جاري",
         2,
         {{1000, 0}, {500, 0}, {300, 0}, {0, 300}, {0, 50}, {70, 0}, {0, 400}, {100, 0}, {0, 40}}},
        {"21", " حساب 21        بدهي جاري", 5, {{0, 200}, {50, 0}, {400, 0}}},
        {"31", " حساب 31        سرمايه", 6, {{0, 1000}, {0, 300}}},
        {"41", " حساب 41        فروش", 7, {{0, 500}, {500, 0}, {0, 70}}},
        {"51", " حساب 51        هزينه ها", 8, {{200, 0}, {0, 200}}},
    };
    const QVector<StoredRow> journalRows = journal(db);
    int i = 0;
    for (const auto &a : accounts) {
        SCOPED_TRACE(a.kol);
        int page = a.firstPage;
        // Advance to the account's title.
        while (i < rows.size() && rows[i].kol != QLatin1String(a.kol))
            ++i;
        ASSERT_LT(i, rows.size());
        // Totals and the posting index span all pages of one account and restart for the next one.
        qint64 ad = 0, ac = 0;
        size_t posted = 0;
        while (true) {
            // Header: title, three blanks, carry-from.
            EXPECT_EQ(rows[i].name, QString::fromUtf8(a.title));
            EXPECT_EQ(rows[i].page, page);
            for (int k = 1; k <= 3; ++k)
                EXPECT_TRUE(rows[i + k].name.isNull() && !rows[i + k].amounts);
            const StoredRow &from = rows[i + 4];
            // An account's first page has nothing to bring forward, so its carry-from row has no
            // amounts. Later pages repeat the totals the previous page ended with: account 11
            // leaves page 2 with a debit of 1800.
            if (page == a.firstPage) {
                EXPECT_EQ(from.name, LedgerFirstCarryFrom);
                EXPECT_FALSE(from.amounts);
            } else {
                EXPECT_EQ(from.name, QString::number(page - 1) + LedgerCarryFrom);
                EXPECT_EQ(from.debit, ad);
                EXPECT_EQ(from.credit, ac);
            }
            i += 5;
            for (int line = 1; line <= 3; ++line, ++i) {
                EXPECT_EQ(rows[i].page, page);
                EXPECT_EQ(rows[i].kol, QLatin1String(a.kol));
                // Lines left over once the postings run out must be stored as blank rows, so that
                // a short page keeps its full length.
                if (posted == a.postings.size()) {
                    EXPECT_TRUE(rows[i].name.isNull() && !rows[i].amounts); // blank
                    continue;
                }
                const auto &p = a.postings[posted++];
                ad += SmallYear::rials(p.first);
                ac += SmallYear::rials(p.second);
                EXPECT_EQ(rows[i].debit, SmallYear::rials(p.first));
                EXPECT_EQ(rows[i].credit, SmallYear::rials(p.second));
                const qint64 b = ad - ac;
                // The balance is stored without a sign and its side separately. Account 21 runs to
                // 200 credit, 150 credit, then 250 debit.
                EXPECT_EQ(rows[i].tashkis, b > 0 ? SideDebit : b < 0 ? SideCredit : QString());
                EXPECT_EQ(rows[i].mandeh, b < 0 ? -b : b);
                EXPECT_TRUE(rows[i].name.startsWith(QStringLiteral("سند ")));
                EXPECT_GE(rows[i].ledgerRef, 1);
            }
            const StoredRow &to = rows[i++];
            EXPECT_EQ(to.debit, ad);
            EXPECT_EQ(to.credit, ac);
            // Tested after the page is full, so nine postings at three a page close on the third
            // page without opening an empty fourth.
            if (posted == a.postings.size()) {
                EXPECT_EQ(to.name, LedgerCarryTo);
                break;
            }
            EXPECT_EQ(to.name, QString::number(page + 1) + LedgerCarryTo);
            ++page;
        }
    }
    // Account 51 comes back to zero: no side, balance 0.
    EXPECT_EQ(rows.last().tashkis, QString());
    EXPECT_EQ(rows.last().mandeh, 0);
    // Each journal line knows its ledger page; each posting its journal page.
    for (const StoredRow &r : journalRows)
        EXPECT_EQ(r.sanad.isNull(), r.daftarKol.isNull());
    EXPECT_EQ(journalRows[1].daftarKol.toInt(), 2); // voucher 1, 1101: account 11's first page
    EXPECT_EQ(journalRows.last().page, 6);
    // The first five ledger rows are the header of account 6, so index 5 is its first posting.
    EXPECT_EQ(rows[5].ledgerRef, 6); // account 6's posting: voucher 10 on journal page 6
}

// The period limits what is printed, not what is calculated. Voucher 6 falls on page 3, which also
// holds the end of voucher 5, and that page is printed whole.
TEST_F(LegalBooksTest, OnlyThePagesOfThePeriodArePrinted)
{
    // From 1403/06/01: vouchers 6, 7, 9 and 10; pages and totals still run
    // from the first voucher of the year.
    Print print;
    const Outcome o =
        calculateRozname(db, request(Granularity::Lines, 6, 26, QStringLiteral("1403/06/01")), {}, {}, &print);
    EXPECT_EQ(o.printPages, (QList<int>{3, 4, 5, 6}));
    ASSERT_EQ(print.pages.rowCount(), 4);
    EXPECT_EQ(print.pages.value(0, QStringLiteral("page")).toInt(), 3);
    const QVector<StoredRow> all = journal(db);
    int expected = 0;
    for (const StoredRow &r : all)
        expected += r.page >= 3 ? 1 : 0;
    ASSERT_EQ(print.rows.rowCount(), expected);
    // Printing starts with the carry row at the top of page 3, which brings forward the totals of
    // the pages left out.
    EXPECT_EQ(print.rows.value(0, QStringLiteral("name")).toString(),
              QStringLiteral("2") + BooksTexts::JournalCarryFrom);
    EXPECT_EQ(print.rows.value(0, QStringLiteral("pagenew")).toInt(), 3);
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM pageOfdaftar")).toInt(), 4);

    // The ledger print takes every ledger page.
    Print book;
    // Needs a calculateRozname run before it: it is given no request and prints the ledger that
    // run stored.
    printKol(db, book);
    EXPECT_EQ(book.pages.rowCount(), o.ledgerPages);
    EXPECT_EQ(book.rows.rowCount(), o.ledgerRows);
    EXPECT_EQ(book.rows.value(0, QStringLiteral("name")).toString(), QStringLiteral(" حساب 6        ششم"));
}

TEST_F(LegalBooksTest, SettingsAndHandOver)
{
    Settings s = readSettings(db);
    EXPECT_EQ(s.journalPage, 26);
    EXPECT_EQ(s.granularity, Granularity::Lines);
    // Covers both readings at once: a NULL page size falls back to 26, while stored values are
    // used, with 2 read as General.
    Db::exec(db,
             QStringLiteral("UPDATE setting SET pagedaftarroznameh = NULL, pagedaftarkol = 30, typedaftarnevisi = 2"));
    s = readSettings(db);
    EXPECT_EQ(s.journalPage, 26);
    EXPECT_EQ(s.ledgerPage, 30);
    EXPECT_EQ(s.granularity, Granularity::General);
    const QVariantMap h = handOver(QStringLiteral("1403/09/09"), SmallYear::Start, SmallYear::End,
                                   QStringLiteral("شرکت"), QStringLiteral("نمونه"));
    EXPECT_EQ(h.value(QStringLiteral("b")).toString(), SmallYear::Start);
    EXPECT_EQ(h.value(QStringLiteral("r")).toString(), QStringLiteral("نمونه"));
    EXPECT_TRUE(h.contains(QStringLiteral("p")));
}

// The second run uses another granularity and other page sizes, so any part of it left in the
// tables would change the compared counts or the last page, which is 6 for the first run.
TEST_F(LegalBooksTest, AFailedPreparationLeavesTheBooksAsTheyWere)
{
    calculateRozname(db, request(Granularity::Lines, 6, 4));
    const QVector<StoredRow> before = journal(db);
    const int ledgerRows = ledger(db).size();
    EXPECT_THROW(calculateRozname(db, request(Granularity::General, 26, 26), {}, {}, nullptr,
                                  [] { throw DbError(QStringLiteral("cut")); }),
                 DbError);
    EXPECT_EQ(journal(db).size(), before.size());
    EXPECT_EQ(ledger(db).size(), ledgerRows);
    EXPECT_EQ(journal(db).last().page, before.last().page);
}

// The second user is started from inside the first run by the callback, so both preparations
// overlap. B must wait, and each must print from its own rows although the tables are shared.
TEST_F(LegalBooksTest, TwoUsersPreparationsTakeTurnsAndEachPrintsItsOwnRun)
{
    std::atomic<bool> bWaited{false};
    Print outA, outB;
    const Request ra = request(Granularity::Lines, 6, 26);
    const Request rb = request(Granularity::General, 40, 26);
    SecondUser b(connectionName, [&](QSqlDatabase &second) {
        calculateRozname(
            second, rb, {}, [&] { bWaited = true; }, &outB);
    });
    calculateRozname(db, ra, {}, {}, &outA, b.startsHere());
    // The join has to come before the checks, which read outB, the error and the flags written by
    // the second user's work.
    b.join();
    EXPECT_TRUE(b.error.isEmpty()) << b.error.toStdString();
    EXPECT_FALSE(b.finishedBeforeFirst);
    EXPECT_TRUE(bWaited);
    // A printed six pages of its own book, B one page of its summary.
    EXPECT_EQ(outA.pages.rowCount(), 6);
    EXPECT_EQ(outB.pages.rowCount(), 1);
    // Row 0 is the opening row, so row 1 is the first account line. Its code shows whose run was
    // printed: two digits for B's summary, four for A's lines.
    EXPECT_EQ(outB.rows.value(1, QStringLiteral("moein")).toString(), QStringLiteral("11"));
    EXPECT_EQ(outA.rows.value(1, QStringLiteral("moein")).toString(), QStringLiteral("1101"));
    // The tables hold B's run, which came second.
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT MAX(page) FROM roznameh")).toInt(), 1);
}

TEST_F(LegalBooksTest, DescriptionsAreStoredAsWritten)
{
    // Quotes, backslashes, braces and commas reach both books unchanged.
    const QString odd = QStringLiteral("سند \"الف\" \\ {ب}, NULL");
    // The text is bound as a parameter, so its quotes and backslash reach the table without being
    // read as SQL.
    Db::exec(db, QStringLiteral("UPDATE list_asnad SET sharh = ? WHERE r_year = '1403' AND sanad_no = 1"), {odd});
    calculateRozname(db, request(Granularity::Lines, 26, 26));
    EXPECT_EQ(journal(db).at(3).name, odd);
    // Voucher 1 has two lines, and each ledger posting takes the voucher's description as its
    // name.
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM daftar_kol WHERE name = ?"), {odd}).toInt(), 2);
}

// A ledger of thousands of rows is posted on a thread of its own while the
// rows posted before are written: every row is stored, in order, each
// account's balance runs to its sum, and the gauges move on the caller's
// thread only. A preparation stopped part-way through the ledger leaves the
// books as they were.
TEST_F(LegalBooksTest, ALongLedgerIsStoredWholeAndInOrderOrNotAtAll)
{
    const QString y = SmallYear::Year, date = QStringLiteral("1403/09/01"), none = QStringLiteral("00000");
    {
        // One transaction around the thousand vouchers avoids a commit for each insert.
        TransactionGuard tx(db);
        // Numbers continue after the small year's voucher 10. Voucher n moves n from 4101 to 1101,
        // so every amount differs and a swapped or lost posting shows in the running balance.
        for (int n = 11; n <= 1010; ++n) {
            SmallYear::addHead(db, y, n, date, 4, 0);
            SmallYear::addLine(db, y, n, 1, date, 4, 0, QStringLiteral("1101"), none, n, 0);
            SmallYear::addLine(db, y, n, 2, date, 4, 0, QStringLiteral("4101"), none, 0, n);
        }
        tx.commit();
    }
    const std::thread::id caller = std::this_thread::get_id();
    bool otherThread = false;
    // The total starts at -1, so that the equality below fails if gauge 1 is never reported.
    int accountsDone = 0, accountsTotal = -1;
    const Outcome o = calculateRozname(db, request(Granularity::Lines, 26, 4), [&](int gauge, int done, int total) {
        otherThread = otherThread || std::this_thread::get_id() != caller;
        if (gauge == 1) {
            accountsDone = done;
            accountsTotal = total;
        }
    });
    EXPECT_FALSE(otherThread);
    EXPECT_EQ(accountsDone, accountsTotal); // the last steps are the ledger's accounts
    // With distinct numbers, a lowest seq of 1 and a highest equal to the row count leave no gap.
    const QVariantList seq = Db::rowCached(db, QStringLiteral("SELECT MIN(seq), MAX(seq), COUNT(*) FROM daftar_kol"));
    ASSERT_EQ(seq.size(), 3);
    EXPECT_EQ(seq[0].toInt(), 1);
    EXPECT_EQ(seq[1].toInt(), o.ledgerRows);
    EXPECT_EQ(seq[2].toInt(), o.ledgerRows);
    QHash<QString, qint64> balance;
    int postings = 0;
    for (const StoredRow &r : ledger(db))
        if (!r.roz.isNull()) {
            ++postings;
            // A reference into the hash, where a new account starts at 0. Checking after each
            // posting tests the order of the rows as well as the final sum.
            qint64 &b = balance[r.kol];
            b += r.debit - r.credit;
            ASSERT_EQ(r.mandeh, b < 0 ? -b : b) << qPrintable(r.kol);
        }
    EXPECT_EQ(postings, 20 + 2 * 1000);
    // At three postings and nine rows a page, the 2,020 postings take 676 pages, or 6,084 rows.
    EXPECT_GT(o.ledgerRows, 4096); // more than one batch of rows handed over
    // Each account's last balance is the sum of its lines in the journal.
    const QVector<StoredRow> journalBefore = journal(db);
    QHash<QString, qint64> journalSums;
    for (const StoredRow &r : journalBefore)
        if (!r.kol.isEmpty())
            journalSums[r.kol] += r.debit - r.credit;
    // Comparing whole hashes also requires the same set of accounts in both books, including one
    // whose balance is zero.
    EXPECT_EQ(balance, journalSums);

    const int ledgerBefore = o.ledgerRows;
    int steps = 0;
    EXPECT_THROW(calculateRozname(db, request(Granularity::General, 26, 5),
                                  [&](int gauge, int, int) {
                                      // Only reports of gauge 2 are counted, and the 50th throws.
                                      // The exception must reach the caller with its own type, and
                                      // the counts below must still be those of the first run.
                                      if (gauge == 2 && ++steps == 50)
                                          throw std::runtime_error("stopped");
                                  }),
                 std::runtime_error);
    EXPECT_EQ(journal(db).size(), journalBefore.size());
    EXPECT_EQ(ledger(db).size(), ledgerBefore);
}
