// Weighted-average valuation: rounding of unit costs and line values, the
// checks and their rows, a hand-computed run with its voucher, wrong issues,
// the refusals, and the undo of runs.

#include "valuation_fixture.h"

#include "valuation/StockConfirmation.h"
#include "valuation/Valuation.h"
#include "valuation/ValuationTexts.h"
#include "InventoryTexts.h"
#include "Items.h"

#include <QMap>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Valuation;

namespace {

Money rials(qint64 r) { return Money::fromRials(r); }

TEST(ValuationRounding, UnitCostsAndLineValuesGoToTheEvenRial)
{
    struct Case {
        qint64 amountRaw;
        double qty;
        qint64 unit;
    } cases[] = {
        {10 * 10000, 3, 3},                        // 3.33
        {5 * 10000, 2, 2},                         // 2.5 to the even rial
        {7 * 10000, 2, 4},                         // 3.5 to the even rial
        {-7 * 10000, 2, -4}, {10 * 10000, -4, -2}, // -2.5
        {1 * 10000, 0.3, 3},                       // 3.33: the quantity as the decimal it reads as
        {25001, 1, 3},                             // 2.5001 is above the half
        {0, 5, 0},           {12345, 0, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(unitCost(Money::fromRaw(c.amountRaw), c.qty), rials(c.unit)) << c.amountRaw << " / " << c.qty;
    EXPECT_EQ(lineValue(2.5, rials(3)), rials(8));  // 7.5
    EXPECT_EQ(lineValue(0.5, rials(5)), rials(2));  // 2.5
    EXPECT_EQ(lineValue(0.1, rials(35)), rials(4)); // 3.5, not 3.4999...
}

class ValuationTest : public StockDocumentTest {
protected:
    Valuation::Run newRun() const { return Valuation::Run(db, User, Year, 1); }
    Undo undo() const { return Undo(db, User, Year, 1); }

    /// The year of the hand computation (see HandComputedYear).
    void handYear()
    {
        stockItem(1000001, 501, 3, 10); // A: 3 for 10 rials
        stockItem(1000002, 501);        // C: the same detail as A
        stockItem(1000003, {});         // B: no detail account
        document(11, 1, QStringLiteral("1403/01/05"), 2);
        stockLine(11, 1, 1, 1000002, 2, 100, 200);
        stockLine(11, 1, 2, 1000003, 1, 7, 7);
        document(11, 2, QStringLiteral("1403/01/12"), 2);
        stockLine(11, 2, 1, 1000001, 1, 2, 2);
        document(31, 1, QStringLiteral("1403/01/10"), 2);
        stockLine(31, 1, 1, 1000001, 1, 0, 0);
        document(31, 2, QStringLiteral("1403/01/11"), 2);
        stockLine(31, 2, 1, 1000001, 1, 0, 0);
        stockLine(31, 2, 2, 1000002, 1, 0, 0);
        document(31, 3, QStringLiteral("1403/01/13"), 2);
        stockLine(31, 3, 1, 1000001, 2, 0, 0);
        document(31, 4, QStringLiteral("1403/01/14"), 2);
        stockLine(31, 4, 1, 1000001, 1, 0, 0);
        stockLine(31, 4, 2, 1000003, 1, 0, 0);
        Db::exec(db, QStringLiteral("UPDATE inout SET moein = 8101, moeinbes = 1301 WHERE type = 31"));
    }
    RunResult value(const QString &date, int number, Valuation::Run r)
    {
        r.firstPreparation();
        const Counters c = r.check(date);
        EXPECT_FALSE(c.blocked());
        return r.run(number, QStringLiteral("بد"), QStringLiteral("بس"), QStringLiteral("عنوان"));
    }
    RunResult value(const QString &date, int number) { return value(date, number, newRun()); }

    struct ItemState {
        double qty;
        qint64 amt, fi, o1, eamt;
    };
    ItemState state(qint64 code) const
    {
        QSqlQuery q = Db::exec(
            db, QStringLiteral("SELECT eqtyAve, eamtAve, fiAve, o1amt, eamt FROM kala WHERE code = ?"), {code});
        EXPECT_TRUE(q.next());
        return {q.value(0).toDouble(), Money::fromDb(q.value(1)).raw(), Money::fromDb(q.value(2)).raw(),
                Money::fromDb(q.value(3)).raw(), Money::fromDb(q.value(4)).raw()};
    }
    /// The voucher's lines as "radif moein tafsily debit credit most_no".
    QStringList voucher(int number) const
    {
        QStringList out;
        QSqlQuery q = Db::exec(db,
                               QStringLiteral("SELECT radif, moein, tafsily, bedehkar, bestankar, most_no FROM mas_doc "
                                              "WHERE r_year = ? AND sanad_no = ? ORDER BY radif"),
                               {Year, number});
        while (q.next())
            out << QStringLiteral("%1 %2 %3 %4 %5 %6")
                       .arg(q.value(0).toInt())
                       .arg(q.value(1).toString(), q.value(2).toString(), Money::fromDb(q.value(3)).toPlainString(),
                            Money::fromDb(q.value(4)).toPlainString(), q.value(5).toString());
        return out;
    }
};

TEST_F(ValuationTest, HandComputedYear)
{
    handYear();
    Valuation::Run r = newRun();
    ASSERT_TRUE(r.firstPreparation());
    // The openings become the average state; receipts carry their own cost.
    EXPECT_EQ(state(1000001).amt, rials(10).raw());
    EXPECT_EQ(state(1000001).fi, 33333); // 3.3333
    const Counters c = r.check(QStringLiteral("1403/01/31"));
    EXPECT_EQ(c.lines, 9);
    EXPECT_TRUE(r.ready());
    EXPECT_EQ(r.description(QStringLiteral("1403/01/31")), QStringLiteral(" مصرف از انبار مرکزي لغايت 1403/01/31"));
    const RunResult res = r.run(100, QStringLiteral("بد"), QStringLiteral("بس"), QStringLiteral("عنوان"));
    ASSERT_TRUE(res.done);
    EXPECT_EQ(res.rowsWithoutAccount, 0);
    // A: 10/3 -> 3 (7 left), 7/2 -> 4 (3 left), +1 for 2 -> 5/2 -> 2, issue
    // of 2 at 2 (1 left, quantity 0), issue of 1 at the unchanged 2.
    // C: 200/2 -> 100. B: 7. The value of the issues: 13 + 100 + 7 = 120.
    EXPECT_EQ(voucher(100),
              (QStringList{QStringLiteral("1 8101 00000 7 0 4"), QStringLiteral("2 8101 00501 113 0 1"),
                           QStringLiteral("3 1301 00000 0 7 4"), QStringLiteral("4 1301 00501 0 113 1")}));
    const ItemState a = state(1000001);
    EXPECT_EQ(a.qty, -1);
    EXPECT_EQ(a.amt, rials(-1).raw());
    EXPECT_EQ(a.fi, rials(2).raw());
    EXPECT_EQ(a.o1, rials(13).raw());
    EXPECT_EQ(a.eamt, rials(-13).raw());
    EXPECT_EQ(state(1000002).o1, rials(100).raw());
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT fig, mablaghG, flag, sanad_g, date_sanad, personal_sabt FROM inout "
                                          "WHERE type = 31 AND code = 1000001 ORDER BY sanad_no"));
    const qint64 costs[][2] = {{3, 3}, {4, 4}, {2, 4}, {2, 2}};
    for (const auto &cost : costs) {
        ASSERT_TRUE(q.next());
        EXPECT_EQ(Money::fromDb(q.value(0)), rials(cost[0]));
        EXPECT_EQ(Money::fromDb(q.value(1)), rials(cost[1]));
        EXPECT_EQ(q.value(2).toInt(), 3);
        EXPECT_EQ(q.value(3).toInt(), 100);
        EXPECT_EQ(q.value(4).toString(), QStringLiteral("1403/01/31"));
        EXPECT_EQ(q.value(5).toString(), User);
    }
    q.finish();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM list_inout WHERE flag = 3 AND sanad_g = 100")), 6);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inout WHERE flag = 3")), 9);
    // The item without detail account is listed, and the run goes on.
    EXPECT_EQ(count(QStringLiteral(
                        "SELECT COUNT(*) FROM error WHERE anbar = 1 AND error = 0 AND note = ? AND code = '1000003'"),
                    {QStringLiteral("تفصیل کالا تعریف نشده است")}),
              1);
    QSqlQuery h =
        Db::exec(db, QStringLiteral("SELECT flag, type_sanad, sharh, r_date FROM list_asnad WHERE sanad_no = 100"));
    ASSERT_TRUE(h.next());
    EXPECT_EQ(h.value(0).toString(), QStringLiteral("1"));
    EXPECT_EQ(h.value(1).toInt(), 1);
    EXPECT_EQ(h.value(2).toString(), QStringLiteral("عنوان"));
    EXPECT_EQ(h.value(3).toString(), QStringLiteral("1403/01/31"));
}

TEST_F(ValuationTest, AWrongIssueRollsTheRunBack)
{
    stockItem(1000004, 504, 1, 10);
    document(31, 1, QStringLiteral("1403/01/02"), 2);
    stockLine(31, 1, 1, 1000004, 2, 0, 0); // 1 -> -1: not reported itself
    document(31, 2, QStringLiteral("1403/01/03"), 2);
    stockLine(31, 2, 1, 1000004, 1, 0, 0); // starts below zero: reported
    Db::exec(db, QStringLiteral("UPDATE inout SET moein = 8101, moeinbes = 1301"));
    const RunResult res = value(QStringLiteral("1403/01/31"), 100);
    EXPECT_FALSE(res.done);
    EXPECT_EQ(res.wrongIssues, QStringList{QStringLiteral("1000004  شرح 1000004  1403/01/03  -1")});
    EXPECT_EQ(vouchers(), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inout WHERE flag = 3 OR fig <> 0 OR sanad_g IS NOT NULL")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM list_inout WHERE flag = 3")), 0);
    EXPECT_EQ(state(1000004).amt, rials(10).raw());
    EXPECT_EQ(state(1000004).o1, 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM error")), 0);
    // Alone, the issue that takes the stock below zero as the item's last line passes.
    Db::exec(db, QStringLiteral("DELETE FROM inout WHERE sanad_no = 2"));
    Db::exec(db, QStringLiteral("DELETE FROM list_inout WHERE sanad_no = 2"));
    EXPECT_TRUE(value(QStringLiteral("1403/01/31"), 100).done);
}

TEST_F(ValuationTest, TenthsIssuedToExactlyZeroAreNoWrongIssue)
{
    // 0.3 for 1,000 rials, then four issues of 0.1. By hand: 1000/0.3 ->
    // 3,333 (333.3 out, 0.2 and 666.7 left); 666.7/0.2 = 3,333.5 -> 3,334
    // (333.4 out, 0.1 and 333.3 left); 333.3/0.1 -> 3,333 (nothing left:
    // exactly 0, no wrong issue); the fourth at the unchanged 3,333. Each
    // issue is worth 333: the voucher is 1,332.
    stockItem(1000001, 501, 0.3, 1000);
    const char *dates[] = {"1403/01/02", "1403/01/03", "1403/01/04", "1403/01/05"};
    for (int n = 1; n <= 4; ++n) {
        document(31, n, QString::fromLatin1(dates[n - 1]), 2);
        stockLine(31, n, 1, 1000001, 0.1, 0, 0);
    }
    Db::exec(db, QStringLiteral("UPDATE inout SET moein = 8101, moeinbes = 1301"));
    QTemporaryDir copies;

    // Up to the third issue the balance is exactly zero.
    RunResult res = value(QStringLiteral("1403/01/04"), 100);
    ASSERT_TRUE(res.done);
    EXPECT_TRUE(res.wrongIssues.isEmpty());
    EXPECT_EQ(Quantity::fromDouble(state(1000001).qty), Quantity());
    EXPECT_EQ(state(1000001).amt, 0);
    EXPECT_EQ(voucher(100),
              (QStringList{QStringLiteral("1 8101 00501 999 0 1"), QStringLiteral("2 1301 00501 0 999 1")}));
    undo().undo(100, copies.path(), QStringLiteral("1403/01/01"), QStringLiteral("1403/12/30"));
    EXPECT_EQ(Quantity::fromDouble(state(1000001).qty), Quantity::fromDouble(0.3));

    // All four in one run.
    res = value(QStringLiteral("1403/01/31"), 100);
    ASSERT_TRUE(res.done);
    EXPECT_TRUE(res.wrongIssues.isEmpty());
    EXPECT_EQ(voucher(100),
              (QStringList{QStringLiteral("1 8101 00501 1332 0 1"), QStringLiteral("2 1301 00501 0 1332 1")}));
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT fig, mablaghG FROM inout ORDER BY sanad_no"));
    const qint64 costs[][2] = {{3333, 3333000}, {3334, 3334000}, {3333, 3333000}, {3333, 3333000}};
    for (const auto &cost : costs) {
        ASSERT_TRUE(q.next());
        EXPECT_EQ(Money::fromDb(q.value(0)), rials(cost[0]));
        EXPECT_EQ(Money::fromDb(q.value(1)).raw(), cost[1]);
    }
    q.finish();
    EXPECT_EQ(Quantity::fromDouble(state(1000001).qty), Quantity::fromDouble(-0.1));
    EXPECT_EQ(state(1000001).amt, -3333000);
    EXPECT_EQ(state(1000001).o1, rials(1332).raw());
}

TEST_F(ValuationTest, TheChecksCountWhatBlocksAndListIt)
{
    stockItem(1000001, 501, 5, 0); // opening quantity without amount, lines up to the date
    stockItem(1000002, 502, 5, 0); // the same, but its lines come after the date
    stockItem(1000003, 503);
    document(11, 1, QStringLiteral("1403/01/05"), 1); // not confirmed
    stockLine(11, 1, 1, 1000001, 1, 0, 10);           // no price
    stockLine(11, 1, 2, 1000003, 1, 5, 5);
    document(31, 1, QStringLiteral("1403/02/05"), 1);
    stockLine(31, 1, 1, 1000002, 1, 0, 0);
    Valuation::Run r = newRun();
    r.firstPreparation();
    const Counters c = r.check(QStringLiteral("1403/01/31"));
    EXPECT_EQ(c.noOpening, 1);
    EXPECT_EQ(c.notPriced, 1);
    EXPECT_EQ(c.notConfirmed, 1);
    EXPECT_EQ(c.lines, 2);
    EXPECT_FALSE(r.ready());
    struct Row {
        int cls;
        const char *type, *number, *radif, *code;
        QString note;
    } rows[] = {{0, "0", "0", "0", "1000001", QStringLiteral("ريالي اول دوره ثبت نشده")},
                {1, "11", "1", "1", "1000001", QStringLiteral("قيمت گذاري نشده")},
                {3, "11", "1", "0", "0", QStringLiteral("تاييد نشده")}};
    for (const Row &row : rows)
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM error WHERE anbar = 1 AND error = ? AND type = ? AND "
                                       "sanad_no = ? AND radif = ? AND code = ? AND note = ?"),
                        {row.cls, QString::fromLatin1(row.type), QString::fromLatin1(row.number),
                         QString::fromLatin1(row.radif), QString::fromLatin1(row.code), row.note}),
                  1)
            << row.cls;
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM error")), 3);
    // Blocked: the run writes nothing and only clears the check rows.
    EXPECT_FALSE(r.run(100, {}, {}, {}).done);
    EXPECT_EQ(vouchers(), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM error")), 0);
}

TEST_F(ValuationTest, RefusesAUsedNumberAndAListAnotherRunValued)
{
    handYear();
    Db::exec(
        db,
        QStringLiteral("INSERT INTO list_asnad (r_year, sanad_no, flag, r_date, type_sanad) VALUES ('1403', 5, '2', "
                       "'1403/01/01', 0)"));
    Valuation::Run first = newRun();
    first.firstPreparation();
    first.check(QStringLiteral("1403/01/31"));
    Valuation::Run second = newRun();
    second.check(QStringLiteral("1403/01/31"));
    for (const QString &typed : {QStringLiteral("5"), QStringLiteral("0"), QStringLiteral("x")})
        EXPECT_FALSE(refusal([&] { first.checkVoucherNumber(typed); }).isEmpty()) << typed.toStdString();
    EXPECT_EQ(refusal([&] { first.run(5, {}, {}, {}); }), ValuationText::VoucherNumberUsed);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inout WHERE flag = 3")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM mas_doc")), 0);
    ASSERT_TRUE(first.run(100, {}, {}, {}).done);
    const ItemState after = state(1000001);
    // The second list was loaded before the first run: refused, nothing doubled.
    EXPECT_EQ(refusal([&] { second.run(101, {}, {}, {}); }), ValuationText::ListStale);
    EXPECT_EQ(vouchers(), 2);
    EXPECT_EQ(state(1000001).o1, after.o1);
}

TEST_F(ValuationTest, IssueLinesWithoutAccountAreListedAndTheRunIsCommitted)
{
    stockItem(1000001, 501, 2, 10);
    document(31, 1, QStringLiteral("1403/01/02"), 2);
    stockLine(31, 1, 1, 1000001, 1, 0, 0);
    Db::exec(db, QStringLiteral("UPDATE inout SET moeinbes = 1301"));
    const RunResult res = value(QStringLiteral("1403/01/31"), 100);
    ASSERT_TRUE(res.done);
    EXPECT_EQ(res.rowsWithoutAccount, 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM error WHERE error = 0 AND note = ? AND sanad_no = '1'"),
                    {QStringLiteral("معین بدهکار  تعریف نشده است")}),
              1);
    EXPECT_EQ(voucher(100), (QStringList{QStringLiteral("1  00501 5 0 1"), QStringLiteral("2 1301 00501 0 5 1")}));
}

TEST_F(ValuationTest, UndoTakesTheLatestRunBackAndAValuationAgainGivesTheSameResult)
{
    handYear();
    QTemporaryDir copies;
    ASSERT_TRUE(value(QStringLiteral("1403/01/10"), 100).done);
    ASSERT_TRUE(value(QStringLiteral("1403/01/31"), 101).done);
    const QStringList voucher101 = voucher(101);
    const ItemState a = state(1000001);
    // Another warehouse's line under the same run number stays.
    Db::exec(db,
             QStringLiteral("INSERT INTO inout (r_year, anbar, type, sanad_no, radif, code, tedad, flag, sanad_g) "
                            "VALUES ('1403', 2, 31, 1, 1, 5, 1, 3, 101)"));
    Undo u = undo();
    ASSERT_EQ(u.runs().size(), 2);
    EXPECT_EQ(u.latest()->number, 101);
    EXPECT_EQ(u.latest()->date, QStringLiteral("1403/01/31"));
    const UndoResult r = u.undo(101, copies.path(), QStringLiteral("1403/01/01"), QStringLiteral("1403/12/30"));
    EXPECT_TRUE(r.voucherDeleted);
    EXPECT_FALSE(r.voucherStays);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM list_asnad WHERE sanad_no = 101")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM sanadDelete WHERE sanad_no = 101")), 1);
    EXPECT_TRUE(QFile::exists(copies.filePath(QStringLiteral("0101.txt"))));
    EXPECT_EQ(u.latest()->number, 100);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inout WHERE anbar = 2 AND flag = 3 AND sanad_g = 101")), 1);
    // After the first run A held 2 for 7 rials and had 3 rials of issues.
    EXPECT_EQ(state(1000001).qty, 2);
    EXPECT_EQ(state(1000001).amt, rials(7).raw());
    EXPECT_EQ(state(1000001).o1, rials(3).raw());
    EXPECT_EQ(state(1000001).eamt, rials(-3).raw());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inout WHERE anbar = 1 AND flag = 2 AND sanad_g IS NULL")), 6);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM list_inout WHERE flag = 2 AND sanad_g IS NULL")), 4);
    // Valued again: the same voucher and state.
    ASSERT_TRUE(value(QStringLiteral("1403/01/31"), 101).done);
    EXPECT_EQ(voucher(101), voucher101);
    EXPECT_EQ(state(1000001).amt, a.amt);
    EXPECT_EQ(state(1000001).o1, a.o1);
    EXPECT_EQ(state(1000001).eamt, a.eamt);
    // Both runs back: the openings again; a confirmed voucher stays.
    Db::exec(db, QStringLiteral("UPDATE list_asnad SET flag = '3' WHERE sanad_no = 101"));
    EXPECT_TRUE(u.undo(101, copies.path(), {}, {}).voucherStays);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM list_asnad WHERE sanad_no = 101")), 1);
    u.undo(100, copies.path(), {}, {});
    EXPECT_FALSE(u.latest());
    const ItemState opening = state(1000001);
    EXPECT_EQ(opening.qty, 3);
    EXPECT_EQ(opening.amt, rials(10).raw());
    EXPECT_EQ(opening.o1, 0);
    EXPECT_EQ(opening.eamt, 0);
    EXPECT_EQ(state(1000002).o1, 0);
}

// A run and its undo write the cost, state, run and user of every line up to
// their date: no index of the lines holds those columns, so that PostgreSQL
// keeps each new line version on its page without new index entries, and
// its pages keep room for them.
TEST_F(ValuationTest, TheLinesWrittenByARunKeepNoIndexEntryOfWhatItWrites)
{
    const QStringList written{QStringLiteral("fig"),     QStringLiteral("mablaghg"),      QStringLiteral("flag"),
                              QStringLiteral("sanad_g"), QStringLiteral("personal_sabt"), QStringLiteral("date_sanad")};
    QMap<QString, QStringList> indexes; // name: columns
    if (Db::isPostgres(db)) {
        QSqlQuery q = Db::exec(db,
                               QStringLiteral("SELECT i.relname, a.attname FROM pg_index x JOIN pg_class i ON i.oid = "
                                              "x.indexrelid JOIN pg_attribute a ON a.attrelid = x.indexrelid WHERE "
                                              "x.indrelid = CAST('inout' AS regclass) ORDER BY i.relname, a.attnum"));
        while (q.next())
            indexes[q.value(0).toString()] << q.value(1).toString().toLower();
        EXPECT_EQ(Db::scalar(db,
                             QStringLiteral("SELECT array_to_string(reloptions, ',') FROM pg_class WHERE oid = "
                                            "CAST('inout' AS regclass)"))
                      .toString(),
                  QStringLiteral("fillfactor=50"));
    } else {
        QStringList names;
        QSqlQuery q =
            Db::exec(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'inout'"));
        while (q.next())
            names << q.value(0).toString();
        for (const QString &name : names) {
            QSqlQuery c = Db::exec(db, QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"), {name});
            while (c.next())
                indexes[name] << c.value(0).toString().toLower();
        }
    }
    ASSERT_FALSE(indexes.isEmpty());
    for (auto it = indexes.cbegin(); it != indexes.cend(); ++it)
        for (const QString &column : it.value())
            EXPECT_FALSE(written.contains(column)) << qPrintable(it.key()) << " holds " << qPrintable(column);
}

// Two workstations: the undo window of one keeps the run it read when it
// opened while the other values the next period.
TEST_F(ValuationTest, UndoRefusesARunThatIsNoLongerTheLatest)
{
    handYear();
    QTemporaryDir copies;
    ASSERT_TRUE(value(QStringLiteral("1403/01/10"), 100).done);
    Undo mine = undo();
    ASSERT_EQ(mine.latest()->number, 100); // what the window offers
    const QString otherName = connectionName + QStringLiteral("_b");
    {
        QSqlDatabase other = TestDb::openSecond(connectionName, otherName);
        ASSERT_TRUE(value(QStringLiteral("1403/01/31"), 101, Valuation::Run(other, User, Year, 1)).done);
    }
    TestDb::destroy(otherName);

    const ItemState before = state(1000001);
    const int valued = count(QStringLiteral("SELECT COUNT(*) FROM inout WHERE flag = 3"));
    auto undoRun = [&](int number) {
        return mine.undo(number, copies.path(), QStringLiteral("1403/01/01"), QStringLiteral("1403/12/30"));
    };
    EXPECT_EQ(refusal([&] { undoRun(100); }), ValuationText::UndoNotLatest);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inout WHERE flag = 3")), valued);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM list_asnad WHERE sanad_no IN (100, 101)")), 2);
    EXPECT_EQ(state(1000001).amt, before.amt);
    EXPECT_EQ(state(1000001).o1, before.o1);
    EXPECT_EQ(Quantity::fromDouble(state(1000001).qty), Quantity::fromDouble(before.qty));

    // The latest first, then the one before it; a run already taken back
    // is refused as well.
    EXPECT_TRUE(undoRun(101).voucherDeleted);
    EXPECT_TRUE(undoRun(100).voucherDeleted);
    EXPECT_FALSE(mine.latest());
    EXPECT_EQ(refusal([&] { undoRun(100); }), ValuationText::UndoNotLatest);
    EXPECT_EQ(state(1000001).amt, rials(10).raw());
}

// Two workstations: between the check of one and its run the other recalls
// an issue, changes its quantity and confirms it again.
TEST_F(ValuationTest, ARunRefusesDocumentsRecalledOrEditedSinceItsCheck)
{
    handYear();
    Valuation::Run mine = newRun();
    mine.firstPreparation();
    ASSERT_FALSE(mine.check(QStringLiteral("1403/01/31")).blocked());
    const ItemState before = state(1000001);
    auto nothingWritten = [&] {
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inout WHERE flag = 3")), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM list_inout WHERE flag = 3")), 0);
        EXPECT_EQ(vouchers(), 0);
        EXPECT_EQ(state(1000001).o1, before.o1);
        EXPECT_EQ(state(1000001).amt, before.amt);
    };
    auto run = [&] { return mine.run(100, QStringLiteral("بد"), QStringLiteral("بس"), QStringLiteral("عنوان")); };
    const QString otherName = connectionName + QStringLiteral("_b");
    {
        QSqlDatabase other = TestDb::openSecond(connectionName, otherName);
        const QString issue = QStringLiteral(" WHERE r_year = '1403' AND anbar = 1 AND type = 31 AND sanad_no = 2");
        // Recalled: no longer confirmed.
        ASSERT_TRUE(StockConfirmation::Confirmation(other, User).recall({Year, 1, 31, 2}));
        EXPECT_EQ(refusal(run), ValuationText::DocumentsChanged);
        nothingWritten();
        // Its quantity changed and confirmed again: confirmed, but not as
        // it was checked.
        Db::exec(other, QStringLiteral("UPDATE inout SET tedad = 0.5") + issue + QStringLiteral(" AND radif = 1"));
        Db::exec(other, QStringLiteral("UPDATE list_inout SET flag = 2") + issue);
        EXPECT_EQ(refusal(run), ValuationText::DocumentsChanged);
        nothingWritten();
    }
    TestDb::destroy(otherName);

    // Checked again, the run values what it checked: A's second issue of
    // 0.5 at 7/2 -> 4 is worth 2 (half to even).
    ASSERT_FALSE(mine.check(QStringLiteral("1403/01/31")).blocked());
    ASSERT_TRUE(run().done);
    EXPECT_EQ(Money::fromDb(Db::scalar(db,
                                       QStringLiteral("SELECT mablaghG FROM inout WHERE type = 31 AND sanad_no = 2 AND "
                                                      "radif = 1"))),
              rials(2));
    // A recall of the valued document is refused.
    EXPECT_EQ(refusal([&] {
                  StockConfirmation::Confirmation(db, User).recall({Year, 1, 31, 2});
              }),
              ValuationText::DocumentFinal);
}

// Two workstations: one values the warehouse while the other saves item
// B's opening. The opening waits for the run (here it gives up at once) and
// once an issue is valued it is kept as the run read it.
TEST_F(ValuationTest, AnOpeningSavedDuringTheRunWaitsForItThenStaysFrozen)
{
    handYear();
    Db::exec(db, QStringLiteral("UPDATE kala SET fqty = 4, famt = ?, tafsil = 503 WHERE code = 1000003"),
             {rials(10'002).toDb()});
    Items::Input in;
    in.year = Year;
    in.warehouse = 1;
    in.group = 10;
    in.groupCodeEdit = QStringLiteral("10");
    in.serial = QStringLiteral("00003");
    in.name = QStringLiteral("کالا 1000003");
    in.location = QStringLiteral("الف");
    in.openingQuantity = QStringLiteral("6");
    in.openingAmount = QStringLiteral("15,000");
    in.unit = 1;
    in.detailAccount = QStringLiteral("503");
    const QString otherName = connectionName + QStringLiteral("_b");
    {
        QSqlDatabase other = TestDb::openSecond(connectionName, otherName);
        Db::exec(other,
                 TestDb::usingPostgres() ? QStringLiteral("SET lock_timeout = '200ms'")
                                         : QStringLiteral("PRAGMA busy_timeout = 200"));
        Valuation::Run r = newRun();
        r.firstPreparation();
        ASSERT_FALSE(r.check(QStringLiteral("1403/01/31")).blocked());
        bool savedDuring = false;
        const RunResult res =
            r.run(100, QStringLiteral("بد"), QStringLiteral("بس"), QStringLiteral("عنوان"), [&](int done, int) {
                if (done != 1)
                    return;
                try {
                    Items::save(other, in, false);
                    savedDuring = true;
                } catch (const DbError &) {
                }
            });
        ASSERT_TRUE(res.done);
        EXPECT_FALSE(savedDuring);
        // B: 4 for 10,002, a receipt of 1 for 7, its issue of 1 at 2,002.
        EXPECT_EQ(Money::fromDb(Db::scalar(db,
                                           QStringLiteral("SELECT mablaghG FROM inout WHERE type = 31 AND "
                                                          "code = 1000003"))),
                  rials(2'002));
        // After the run the rest is saved, the opening kept, and said so.
        messages().clear();
        in.location = QStringLiteral("ب");
        EXPECT_TRUE(Items::save(other, in, false).openingFrozen);
        EXPECT_EQ(messages().last(), InventoryText::ItemFrozen);
    }
    TestDb::destroy(otherName);
    EXPECT_EQ(TestDb::rowsAsText(db, QStringLiteral("SELECT fqty, famt, location FROM kala WHERE code = 1000003")),
              QStringList{QStringLiteral("4 100020000 ب")});
}

} // namespace
