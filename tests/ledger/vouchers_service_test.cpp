// The voucher-writing service and the procedures of voucher entry: numbers,
// line numbers, ids, renumbering, the day's voucher of the sub-ledgers,
// source tags, sums and the account tree cache.

#include "Workstations.h"
#include "tree_nodes.h"
#include "vouchers_fixture.h"

#include "vouchers/VoucherProcedures.h"

#include <QMutex>

using namespace Vouchers;

namespace {
Line line(const QString &moein, qint64 debit, qint64 credit, const QString &tafsily = NoDetail)
{
    Line l;
    l.moein = moein;
    l.tafsily = tafsily;
    l.name = QStringLiteral("رديف");
    l.debit = Money::fromRials(debit);
    l.credit = Money::fromRials(credit);
    return l;
}
Head head(int number, const QString &date = QStringLiteral("1402/02/01"), const QString &flag = FlagIssued)
{
    Head h;
    h.year = QStringLiteral("1402");
    h.number = number;
    h.flag = flag;
    h.date = date;
    return h;
}
} // namespace

class VoucherServiceTest : public VoucherTest {
protected:
    QStringList nodes() { return TreeNodes(db); }
};

TEST_F(VoucherServiceTest, NumbersStartAtTwoAndFollowTheLargest)
{
    VoucherService s(db, User);
    EXPECT_EQ(new_sanad(db, Year), 2);
    EXPECT_EQ(s.appendHeadNumbered(head(0)), 2);
    s.appendHead(head(10));
    EXPECT_EQ(new_sanad(db, Year), 11);
    EXPECT_THROW(s.appendHead(head(10)), NumberTaken);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM list_asnad")), 2);
    // another year has its own numbers
    EXPECT_EQ(new_sanad(db, QStringLiteral("1403")), 2);
}

TEST_F(VoucherServiceTest, LinesTakeNextNumbersAndIdsAndTheHeadsStateAndType)
{
    VoucherService s(db, User);
    Head h = head(5, QStringLiteral("1402/02/01"), FlagTemporary);
    h.type = TypeSubLedger;
    s.appendVoucher(h, {line(QStringLiteral("1101"), 100, 0), line(QStringLiteral("2101"), 0, 100)});
    Line tagged = line(QStringLiteral("1101"), 5, 0);
    tagged.sourceTag = QStringLiteral("factor12");
    tagged.mostNo = QStringLiteral("12");
    EXPECT_EQ(s.appendLine(Year, 5, tagged), 3);
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT radif, id, flag, type_sanad, r_date, personal_sabt, date_sabt "
                                          "FROM mas_doc ORDER BY radif"));
    QList<qint64> ids;
    while (q.next()) {
        ids << Db::toInt64(q.value(1));
        EXPECT_EQ(q.value(2).toString(), FlagTemporary);
        EXPECT_EQ(q.value(3).toInt(), TypeSubLedger);
        EXPECT_EQ(q.value(4).toString(), QStringLiteral("1402/02/01"));
        EXPECT_EQ(q.value(5).toString(), User);
        EXPECT_FALSE(q.value(6).isNull());
    }
    EXPECT_EQ(ids, (QList<qint64>{1, 2, 3}));
    EXPECT_EQ(s.lineCount(Year, 5), 3);
    EXPECT_EQ(s.totals(Year, 5).difference(), Money::fromRials(5));

    // reposting the document replaces exactly its lines
    EXPECT_EQ(s.deleteLinesBySource(Year, {QStringLiteral("factor12"), 5, QStringLiteral("12"), std::nullopt}), 1);
    EXPECT_EQ(s.deleteLinesBySource(Year, {QStringLiteral("factor12"), std::nullopt, std::nullopt, std::nullopt}), 0);
    // an empty tag is no document's: the untagged lines stay
    Db::exec(db, QStringLiteral("UPDATE mas_doc SET atf1 = '' WHERE radif = 1"));
    EXPECT_EQ(s.deleteLinesBySource(Year, {QStringLiteral(""), std::nullopt, std::nullopt, std::nullopt}), 0);
    EXPECT_EQ(s.lineCount(Year, 5), 2);
    // a line is found by its path and its amounts change in place
    const auto found = s.findLine(Year, 5, QStringLiteral("1101"), NoDetail);
    ASSERT_TRUE(found);
    s.addToLineAmounts(Year, 5, *found, Money::fromRials(50), Money());
    EXPECT_EQ(s.accountSums(Year, QStringLiteral("1101")).debit, Money::fromRials(150));
    EXPECT_EQ(s.accountSums(Year, QStringLiteral("1101"), {}, FlagConfirmed).lines, 0);
}

TEST_F(VoucherServiceTest, RenumberPutsDebitLinesFirstInAccountOrder)
{
    VoucherService s(db, User);
    s.appendHead(head(3));
    // entered: a credit, then two debits in descending subsidiary order, and
    // a line without amounts that sits on a number a debit line needs
    s.appendLines(Year, 3,
                  {line(QStringLiteral("2101"), 0, 300), line(QStringLiteral("1103"), 200, 0),
                   line(QStringLiteral("1101"), 100, 0)});
    Line empty = line(QStringLiteral("1102"), 0, 0);
    empty.radif = 2;
    EXPECT_THROW(s.appendLine(Year, 3, empty), DbError); // the key guards line numbers
    empty.radif = 9;
    s.appendLine(Year, 3, empty);
    s.renumber(Year, 3);
    EXPECT_EQ(lines(3), "1:1101:100:0 2:1103:200:0 3:2101:0:300 9:1102:0:0");
    // a line without amounts that stands in the way moves after the last
    Db::exec(db, QStringLiteral("UPDATE mas_doc SET radif = 0 WHERE radif = 9"));
    Db::exec(db, QStringLiteral("UPDATE mas_doc SET bedehkar = 0, bestankar = 500000 WHERE radif = 1"));
    s.renumber(Year, 3);
    EXPECT_EQ(lines(3), "1:1103:200:0 2:1101:0:50 3:2101:0:300 4:1102:0:0");
}

TEST_F(VoucherServiceTest, DayVoucherIsTheFirstTemporaryVoucherOfTheDate)
{
    VoucherService s(db, User);
    s.appendHead(head(4, QStringLiteral("1402/03/01"))); // issued: not the day's voucher
    const int first = s.dayVoucher(Year, QStringLiteral("1402/03/01"));
    EXPECT_EQ(first, 5);
    EXPECT_EQ(s.dayVoucher(Year, QStringLiteral("1402/03/01")), first);
    const auto h = s.head(Year, first);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->flag, FlagTemporary);
    EXPECT_EQ(h->type, TypeSubLedger);
    EXPECT_EQ(s.flagOf(Year, first), FlagTemporary);
    EXPECT_FALSE(s.flagOf(Year, 99));
    EXPECT_EQ(s.dayVoucher(Year, QStringLiteral("1402/03/02")), 6);
}

TEST_F(VoucherServiceTest, ProceduresOfVoucherEntry)
{
    VoucherService s(db, User);
    s.appendVoucher(head(2, QStringLiteral("1402/02/01")),
                    {line(QStringLiteral("1101"), 70, 0), line(QStringLiteral("2101"), 0, 50)});
    s.appendHead(head(4, QStringLiteral("1402/04/01")));
    EXPECT_EQ(sum_sanad_sodoor(db, Year, 2, QStringLiteral("1")), Money::fromRials(70));
    EXPECT_EQ(sum_sanad_sodoor(db, Year, 2, QStringLiteral("2")), Money::fromRials(50));
    EXPECT_EQ(sum_mas_doc_for_sanad_sodor(db, Year, 2), Money::fromRials(20));
    EXPECT_FALSE(sum_sanad_sodoor(db, Year, 4, QStringLiteral("1")));
    EXPECT_FALSE(sum_mas_doc_for_sanad_sodor(db, Year, 4));

    EXPECT_TRUE(jabejaei_sanad(db, Year, 4, 2, {}).taken());
    EXPECT_FALSE(jabejaei_sanad(db, Year, 4, 4, {}).taken());
    EXPECT_FALSE(jabejaei_sanad(db, Year, 3, std::nullopt, {}).taken());
    EXPECT_EQ(jabejaei_sanad(db, Year, 3, std::nullopt, QStringLiteral("1402/03/01")).jabejaei, 0);
    EXPECT_EQ(jabejaei_sanad(db, Year, 3, std::nullopt, QStringLiteral("1402/05/01")).jabejaei, 1);
    EXPECT_EQ(jabejaei_sanad(db, Year, 3, std::nullopt, QStringLiteral("1402/01/15")).jabejaei, 1);

    EXPECT_FALSE(list_asnad_for_asnad_gatei(db, Year));
    Head f1 = head(1, QStringLiteral("1402/01/20"), FlagFinal);
    f1.sanad1 = 8;
    s.appendHead(f1);
    const auto last = list_asnad_for_asnad_gatei(db, Year);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->number, 1);
    EXPECT_EQ(last->date, QStringLiteral("1402/01/20"));
    EXPECT_EQ(last->sanad1.toInt(), 8);
}

TEST_F(VoucherServiceTest, TreeCacheKeepsThePathsOfTheLines)
{
    VoucherService s(db, User);
    s.addPathToTree(Year, QStringLiteral("1102"), QStringLiteral("00012"), QStringLiteral("10001"), NoDetail);
    EXPECT_EQ(nodes(), (QStringList{"110200012|1102|علي", "11020001210001|110200012|پروژه الف"}));
    s.addPathToTree(Year, QStringLiteral("1101"), NoDetail, QStringLiteral("00012"), NoDetail); // no level 1: nothing
    EXPECT_EQ(nodes().size(), 2);
    // a line still uses level 1: only level 2 goes
    s.appendHead(head(2));
    s.appendLine(Year, 2, line(QStringLiteral("1102"), 1, 0, QStringLiteral("00012")));
    s.dropUnusedPath(Year, QStringLiteral("1102"), QStringLiteral("00012"), QStringLiteral("10001"), NoDetail);
    EXPECT_EQ(nodes(), (QStringList{"110200012|1102|علي"}));
    s.deleteVoucherRows(Year, 2);
    s.dropUnusedPath(Year, QStringLiteral("1102"), QStringLiteral("00012"), NoDetail, NoDetail);
    EXPECT_TRUE(nodes().isEmpty());
}

// Whoever writes through the service, the lines' account paths are in the
// tree cache, inside the writer's own transaction: a rolled-back voucher
// leaves no node behind.
TEST_F(VoucherServiceTest, AppendedLinesKeepTheTreeCache)
{
    VoucherService s(db, User);
    Line two = line(QStringLiteral("1102"), 0, 100, QStringLiteral("00012"));
    two.tafsily2 = QStringLiteral("10001");
    s.appendVoucher(head(0), {line(QStringLiteral("1101"), 100, 0), two});
    EXPECT_EQ(nodes(), (QStringList{"110200012|1102|علي", "11020001210001|110200012|پروژه الف"}));
    s.appendVoucher(head(20), {line(QStringLiteral("2101"), 0, 5, QStringLiteral("00013"))});
    s.appendLines(Year, 20,
                  {line(QStringLiteral("2101"), 5, 0, QStringLiteral("00012")),
                   line(QStringLiteral("2101"), 0, 5, QStringLiteral("00012"))});
    EXPECT_EQ(nodes(),
              (QStringList{"110200012|1102|علي", "11020001210001|110200012|پروژه الف", "210100012|2101|علي",
                           "210100013|2101|رضا"}));
    {
        TransactionGuard tx(db);
        s.appendVoucher(head(0), {line(QStringLiteral("1102"), 7, 0, QStringLiteral("00013"))});
    } // not committed
    EXPECT_EQ(nodes().size(), 4);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM list_asnad")), 2);

    // a long posting: more nodes than one statement binds
    QVector<Line> many;
    for (int code = 20000; code < 34000; ++code)
        many << line(QStringLiteral("1102"), 1, 0, QString::number(code));
    s.appendVoucher(head(0), many);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TreeHesabyear")), 4 + 14000);
}

// A path already in the tree takes its account's name as it is when a
// voucher uses the path again, whatever the node held: the same name, an old
// name, none, or a name whose account is gone.
TEST_F(VoucherServiceTest, PathsAlreadyInTheTreeTakeTheAccountsNameOfNow)
{
    struct Case {
        const char *stored;  // the node's name before; nullptr: none
        const char *account; // the detail account's name now; nullptr: no account
        const char *shown;   // the node's name after; nullptr: none
    };
    const Case cases[] = {
        {"علي", "علي", "علي"}, {"نام قديم", "علي", "علي"}, {nullptr, "علي", "علي"}, {"علي", nullptr, nullptr},
        {"", "", ""},          {"", nullptr, nullptr},     {nullptr, "", ""},
    };
    VoucherService s(db, User);
    auto text = [](const char *t) {
        return t ? QVariant(QString::fromUtf8(t)) : QVariant(QMetaType(QMetaType::QString));
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "none");
        Db::exec(db, QStringLiteral("DELETE FROM accountent WHERE code = 12"));
        if (c.account)
            Db::exec(
                db, QStringLiteral("INSERT INTO accountent (code, r_year, name, tafgroup) VALUES (12, '1402', ?, '1')"),
                {text(c.account)});
        // Alone, and among more new paths than one statement of nodes
        // binds (PostgreSQL then writes the nodes by COPY and one statement).
        for (const int others : {0, 30}) {
            SCOPED_TRACE(others);
            Db::exec(db, QStringLiteral("DELETE FROM TreeHesabyear"));
            Db::exec(
                db,
                QStringLiteral(
                    "INSERT INTO TreeHesabyear (r_year, child, parent, name) VALUES (1402, '110200012', '1102', ?)"),
                {text(c.stored)});
            QVector<Line> lines{line(QStringLiteral("1102"), 0, 9 + others, QStringLiteral("00012")),
                                line(QStringLiteral("1101"), 9, 0)};
            for (int i = 0; i < others; ++i)
                lines << line(QStringLiteral("1102"), 1, 0, QString::number(30000 + i));
            s.appendVoucher(head(0), lines);
            const QVariant name =
                Db::scalar(db, QStringLiteral("SELECT name FROM TreeHesabyear WHERE child = '110200012'"));
            EXPECT_EQ(name.isNull(), c.shown == nullptr);
            if (c.shown) {
                EXPECT_EQ(name.toString(), QString::fromUtf8(c.shown));
            }
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TreeHesabyear")), 1 + others);
        }
    }
}

// A voucher longer than one statement of rows, drawn a number or given one
// (on PostgreSQL both go by the connection's own copy of the line table):
// every line as given, in order, with its own number and id following the
// ids before; a line refused midway leaves nothing of the voucher.
TEST_F(VoucherServiceTest, LongVoucherIsStoredLineForLineOrNotAtAll)
{
    VoucherService s(db, User);
    constexpr int Count = 60;
    QVector<Line> lines;
    for (int i = 1; i <= Count; ++i) {
        Line l =
            i % 2 ? line(QStringLiteral("1101"), 0, 0, QStringLiteral("00012")) : line(QStringLiteral("2101"), 0, 0);
        (i % 2 ? l.debit : l.credit) = Money::fromRaw(i * 10001);
        l.name = QStringLiteral("رديف يك %1").arg(i);
        if (i % 3)
            l.mostNo = i % 3 == 1 ? QStringLiteral("") : QString::number(i);
        lines << l;
    }
    int vouchers = 0;
    for (const int given : {0, 40}) {
        SCOPED_TRACE(given);
        const int number = s.appendVoucher(head(given), lines);
        ++vouchers;
        if (given) {
            EXPECT_EQ(number, given);
        }
        QSqlQuery q =
            Db::exec(db,
                     QStringLiteral("SELECT radif, id, moein, tafsily, bedehkar, bestankar, name, most_no, date_sabt "
                                    "FROM mas_doc WHERE r_year = ? AND sanad_no = ? ORDER BY radif"),
                     {Year, number});
        int i = 0;
        while (q.next()) {
            const Line &l = lines.at(i++);
            SCOPED_TRACE(i);
            EXPECT_EQ(q.value(0).toInt(), i);
            EXPECT_EQ(Db::toInt64(q.value(1)), (vouchers - 1) * Count + i);
            EXPECT_EQ(q.value(2).toString().trimmed(), l.moein);
            EXPECT_EQ(q.value(3).toString(), l.tafsily);
            EXPECT_EQ(Money::fromDb(q.value(4)), l.debit);
            EXPECT_EQ(Money::fromDb(q.value(5)), l.credit);
            EXPECT_EQ(q.value(6).toString(), l.name);
            EXPECT_EQ(q.value(7).isNull(), l.mostNo.isNull());
            EXPECT_EQ(q.value(7).toString(), l.mostNo.toString());
            EXPECT_FALSE(q.value(8).isNull());
        }
        EXPECT_EQ(i, Count);
    }

    // The 41st line asks for the first line's number.
    const int before = count(QStringLiteral("SELECT COUNT(*) FROM mas_doc"));
    lines[40].radif = 1;
    lines[45].tafsily = QStringLiteral("00013");
    for (const int given : {0, 41}) {
        SCOPED_TRACE(given);
        EXPECT_THROW(s.appendVoucher(head(given), lines), DbError);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM mas_doc")), before);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM list_asnad")), vouchers);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TreeHesabyear")), 1);
    }
}

// Two vouchers drawn numbers in one transaction each store only their own
// lines, their ids following on.
TEST_F(VoucherServiceTest, VouchersDrawnInOneTransactionKeepTheirOwnLines)
{
    VoucherService s(db, User);
    TransactionGuard tx(db);
    const int first = s.appendVoucher(
        head(0),
        {line(QStringLiteral("1101"), 5, 0), line(QStringLiteral("2101"), 0, 3), line(QStringLiteral("2101"), 0, 2)});
    const int second =
        s.appendVoucher(head(0), {line(QStringLiteral("1101"), 7, 0), line(QStringLiteral("2101"), 0, 7)});
    tx.commit();
    EXPECT_EQ(second, first + 1);
    QStringList stored;
    QSqlQuery q =
        Db::exec(db, QStringLiteral("SELECT sanad_no, radif, id, bedehkar + bestankar FROM mas_doc ORDER BY id"));
    while (q.next())
        stored << QStringLiteral("%1/%2 id %3: %4")
                      .arg(q.value(0).toInt())
                      .arg(q.value(1).toInt())
                      .arg(Db::toInt64(q.value(2)))
                      .arg(Db::toInt64(q.value(3)) / 10000);
    const QString expected =
        QStringLiteral("%1/1 id 1: 5,%1/2 id 2: 3,%1/3 id 3: 2,%2/1 id 4: 7,%2/2 id 5: 7").arg(first).arg(second);
    EXPECT_EQ(stored.join(QLatin1Char(',')), expected);
}

// A voucher drawn a number is stored as the same voucher given one: every
// column of its head and of its lines, the number and the ids apart.
TEST_F(VoucherServiceTest, AVoucherDrawnANumberIsStoredAsOneGivenItsNumber)
{
    VoucherService s(db, User);
    Head h = head(0, QStringLiteral("1402/03/04"), FlagTemporary);
    h.type = TypeSubLedger;
    h.description = QStringLiteral("شرح سند ۱۲");
    h.createdBy = QStringLiteral("12");
    h.sanad1 = 7;
    h.sanad2 = QStringLiteral("A-9");
    h.lockedBy = QStringLiteral("13");
    h.finalDate = QStringLiteral("1402/03/05");
    h.premission = 1;
    Line dated = line(QStringLiteral("1101"), 100, 0, QStringLiteral("00013"));
    dated.date = QStringLiteral("1402/03/01");
    dated.mostNo = QStringLiteral("چک ۴۵");
    dated.dueDate = QStringLiteral("1402/06/01");
    dated.kind = 2;
    dated.qtyIn = 1.5;
    dated.sourceTag = QStringLiteral("factor3");
    dated.writtenBy = QStringLiteral("14");
    const QVector<Line> lines{dated, line(QStringLiteral("2101"), 0, 100)};
    const int drawn = s.appendVoucher(h, lines);
    h.number = 40;
    s.appendVoucher(h, lines);
    const auto rows = [&](const QString &sql, int number) { return TestDb::rowsAsText(db, sql, {number}); };
    const QString heads = QStringLiteral(
        "SELECT r_year, flag, r_date, personal_sabt, sanad1, sanad2, personal, date_gatei_kardan, type_sanad, sharh, "
        "premission FROM list_asnad WHERE sanad_no = ?");
    const QString lineRows = QStringLiteral(
        "SELECT r_year, radif, r_date, tafsily, moein, name, bedehkar, bestankar, most_no, flag, type_sanad, "
        "sanad_1, sanad_2, personal_sabt, sarresid, kind, tafsily2, tafsily3, qty_bed, qty_bes, atf1, "
        "date_sabt IS NULL FROM mas_doc WHERE sanad_no = ? ORDER BY radif");
    EXPECT_EQ(rows(heads, drawn).size(), 1);
    EXPECT_EQ(rows(heads, drawn), rows(heads, 40));
    EXPECT_EQ(rows(lineRows, drawn).size(), 2);
    EXPECT_EQ(rows(lineRows, drawn), rows(lineRows, 40));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT id) FROM mas_doc WHERE id BETWEEN 1 AND 4")), 4);
}

// Several workstations drawing numbers at once never store one number twice.
TEST_F(VoucherServiceTest, WorkstationsDrawingAtOnceGetDistinctNumbers)
{
    constexpr int PerThread = 15;
    QList<int> drawn;
    QMutex drawnLock;
    OnWorkstationsAtOnce(connectionName, QStringLiteral("_w"), 3, [&](QSqlDatabase &own, int t) {
        VoucherService s(own, QString::number(t));
        for (int i = 0; i < PerThread; ++i) {
            Head h;
            h.year = Year;
            h.date = QStringLiteral("1402/02/02");
            const int n = s.appendHeadNumbered(h);
            QMutexLocker l(&drawnLock);
            drawn << n;
        }
    });
    ASSERT_EQ(drawn.size(), 3 * PerThread);
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(std::unique(drawn.begin(), drawn.end()), drawn.end());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT sanad_no) FROM list_asnad")), 3 * PerThread);
}
