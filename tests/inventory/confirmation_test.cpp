// Confirmation of a stock document into the day's voucher, its refusals
// (each leaving the document issued and nothing written), the recall, and
// the accounts fixed on the lines.

#include "valuation_fixture.h"

#include "valuation/StockConfirmation.h"
#include "valuation/ValuationTexts.h"
#include "vouchers/DayVoucherPosting.h"

#include <functional>
#include <gtest/gtest.h>

using namespace StockConfirmation;

namespace {

// Confirms and recalls stock documents against a test database, then checks what was written to
// the document, its lines, the voucher head and the voucher lines. Each test stores items, a
// document and its lines, calls confirm, and follows the document's flag: 1 issued, 2 confirmed, 3
// final. confirm returns the voucher number, which the later queries and the recall checks use to
// find the result. The tables are the only state carried between calls, so the order of set-up,
// confirmation and direct SQL changes within a test matters.
class ConfirmationTest : public StockDocumentTest {
protected:
    // A new object for each call, so a second confirmation or a recall can rely only on what the
    // first one stored.
    Confirmation confirmation() const { return Confirmation(db, User); }
    // Warehouse 1 and the test year are fixed; a document is then told apart by its type and its
    // number.
    DocumentKey key(int type, int number) const { return {Year, 1, type, number}; }
};

TEST_F(ConfirmationTest, PostsTemplateLinesIntoTheDaysVoucherAndConfirms)
{
    // The second argument is the item's detail account. It returns below padded to five digits,
    // 501 as "00501".
    stockItem(1000001, 501);
    stockItem(1000002, 502);
    document(11, 1, QStringLiteral("1403/02/01"), 1);
    stockLine(11, 1, 1, 1000001, 2, 150, 300, QStringLiteral("77"));
    stockLine(11, 1, 2, 1000002, 1.5, 100, 0); // amount 0: no voucher line
    stockLine(11, 1, 3, 1000002, 3, 10, 30, QStringLiteral("77"));
    Db::exec(db, QStringLiteral("UPDATE inout SET note = 'سبز' WHERE radif = 3"));
    // The discount is given as zero while the other costs are not given at all. These are
    // different inputs: a given amount can produce voucher lines even at 0, as the second document
    // below shows.
    const int n = confirmation().confirm(key(11, 1), {Money(), std::nullopt});
    EXPECT_EQ(n, 2);
    EXPECT_EQ(flagOf(11, 1), 2);
    QSqlQuery q =
        Db::exec(db,
                 QStringLiteral("SELECT radif, moein, tafsily, bedehkar, bestankar, name, most_no, note, atf1, "
                                "flag, type_sanad FROM mas_doc WHERE r_year = ? AND sanad_no = ? ORDER BY radif"),
                 {Year, n});
    struct Expected {
        const char *moein, *tafsily;
        qint64 debit, credit;
    } expected[] = {
        {"1301", "00501", 300, 0}, {"2101", "00077", 0, 300}, {"1301", "00502", 30, 0}, {"2101", "00077", 0, 30}};
    for (const Expected &e : expected) {
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(1).toString(), QString::fromLatin1(e.moein));
        EXPECT_EQ(q.value(2).toString(), QString::fromLatin1(e.tafsily));
        EXPECT_EQ(Money::fromDb(q.value(3)), Money::fromRials(e.debit));
        EXPECT_EQ(Money::fromDb(q.value(4)), Money::fromRials(e.credit));
        EXPECT_EQ(q.value(6).toString(), QStringLiteral("1"));
        EXPECT_EQ(q.value(7).toString(), QStringLiteral("1"));
        // The reference joins "Inout" and the document type. Together with the two values above it
        // marks which document a voucher line came from; the next test writes the same three
        // values by hand to make a line count as the document's own.
        EXPECT_EQ(q.value(8).toString(), QStringLiteral("Inout11"));
        EXPECT_EQ(q.value(9).toString(), QStringLiteral("2"));
        EXPECT_EQ(q.value(10).toInt(), 1);
    }
    // A zero discount with no discount template writes nothing more.
    EXPECT_FALSE(q.next());
    // Ends the SELECT before the same connection is used to confirm another document.
    q.finish();
    // The text is built from the type's name, the item's description, the quantity and the price.
    // This line has no note, so nothing follows the price.
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT name FROM mas_doc WHERE r_year = ? AND sanad_no = ? AND radif = 1"),
                         {Year, n})
                  .toString(),
              QStringLiteral("رسيد خريد  شرح 1000001 مقدار 2 فی 150"));
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT name FROM mas_doc WHERE r_year = ? AND sanad_no = ? AND radif = 3"),
                         {Year, n})
                  .toString(),
              QStringLiteral("رسيد خريد  شرح 1000002 مقدار 3 فی 10 يادداشت سبز"));
    // All three lines record the voucher number, including the one with amount 0 that wrote
    // nothing into it.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inout WHERE sanad_m = ?"), {n}), 3);
    EXPECT_EQ(
        Db::scalar(db, QStringLiteral("SELECT sharh FROM list_asnad WHERE r_year = ? AND sanad_no = ?"), {Year, n})
            .toString(),
        QStringLiteral("بابت تاریخ 1403/02/01"));

    // A second document of the date shares the voucher; its discount and
    // other costs (0 included) come once, on the first line's detail.
    Db::exec(db,
             QStringLiteral("UPDATE inout_setting SET moeinbed3 = 2101, moeinbes3 = 6101, moeinbed4 = 1301, "
                            "moeinbes4 = 2101 WHERE code = 11"));
    // This document is confirmed with debit and credit accounts now set for both the discount and
    // the other costs.
    document(11, 2, QStringLiteral("1403/02/01"), 1);
    stockLine(11, 2, 1, 1000001, 1, 40, 40, QStringLiteral("12"));
    EXPECT_EQ(confirmation().confirm(key(11, 2), {Money(), Money::fromRials(5)}), n);
    // Four lines from the first document, two for this document's single line, and a debit and
    // credit pair each for the discount and the other costs.
    EXPECT_EQ(voucherLines(n), 4 + 2 + 4);
    // The zero discount still writes its pair, with both sides 0 and the detail account 12 of the
    // first line.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM mas_doc WHERE name = ? AND tafsily = '00012' AND bedehkar + "
                                   "bestankar = 0"),
                    {QStringLiteral("بابت تخفیف فاکتور2")}),
              2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM mas_doc WHERE name = ?"),
                    {QStringLiteral("بابت سایر هزینه ها فاکتور2")}),
              2);
    // The amounts passed to confirm are also kept on the document's head.
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT takhfif FROM list_inout WHERE sanad_no = 2")).toLongLong(), 0);
    EXPECT_EQ(Money::fromDb(Db::scalar(db, QStringLiteral("SELECT sayerHazinehha FROM list_inout WHERE sanad_no = 2"))),
              Money::fromRials(5));
    // Another date gets a voucher of its own.
    document(11, 3, QStringLiteral("1403/02/02"), 1);
    stockLine(11, 3, 1, 1000001, 1, 40, 40);
    EXPECT_EQ(confirmation().confirm(key(11, 3), {}), n + 1);
}

TEST_F(ConfirmationTest, APostingThatStopsLeavesTheDocumentIssuedAndNothingWritten)
{
    stockItem(1000001, 501);
    // Each case puts one broken template in place and names the message it must give. The first
    // two lack both the account and its formula on one side and must report the account, so that
    // check comes before the one for the formula. A formula of only a space counts as missing, and
    // (tedad-tedad) is 0 for any quantity, which forces the division by zero.
    struct Case {
        const char *what;
        std::function<void()> prepare;
        QString message;
    } cases[] = {
        {"no debit account", [&] { setTemplate(11, {}, {}, {}, 2101, QStringLiteral("mablagh_kol"), {}); },
         QStringLiteral("معین بدهکار تعریف نشده است")},
        {"no credit account", [&] { setTemplate(11, 1301, QStringLiteral("mablagh_kol"), {}, {}, {}, {}); },
         QStringLiteral("معین بستانکار تعریف نشده است")},
        {"no debit formula", [&] { setTemplate(11, 1301, {}, {}, 2101, QStringLiteral("mablagh_kol"), {}); },
         QStringLiteral("فرمول محاسبه مبلغ بدهکار تعریف نشده است")},
        {"no credit formula", [&] { setTemplate(11, 1301, QStringLiteral("fi"), {}, 2101, QStringLiteral(" "), {}); },
         QStringLiteral("فرمول محاسبه مبلغ بستانکار تعریف نشده است")},
        {"stored SQL",
         [&] { setTemplate(11, 1301, QStringLiteral("fi;delete from kala"), {}, 2101, QStringLiteral("fi"), {}); },
         ValuationText::FormulaInvalid(QStringLiteral("fi;delete from kala"))},
        {"division by zero",
         [&] { setTemplate(11, 1301, QStringLiteral("fi/(tedad-tedad)"), {}, 2101, QStringLiteral("fi"), {}); },
         ValuationText::FormulaNotComputable(QStringLiteral("fi/(tedad-tedad)"), 1)},
    };
    // One document serves all the cases. That works only because a refused confirmation leaves it
    // issued, ready for the next attempt.
    document(11, 1, QStringLiteral("1403/02/01"), 1);
    stockLine(11, 1, 1, 1000001, 2, 150, 300);
    for (const Case &c : cases) {
        c.prepare();
        // Counted before the attempt, so a voucher head created and then left behind by a failed
        // posting would show as a difference.
        const int heads = vouchers();
        EXPECT_EQ(refusal([&] {
                      // Discount and costs are not zero here, so if they were stored before the
                      // failure and not undone, the NULL check on the head below would catch it.
                      confirmation().confirm(key(11, 1), {Money::fromRials(1), Money::fromRials(2)});
                  }),
                  c.message)
            << c.what;
        EXPECT_EQ(flagOf(11, 1), 1) << c.what;
        EXPECT_EQ(vouchers(), heads) << c.what;
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM mas_doc")), 0) << c.what;
        EXPECT_TRUE(Db::scalar(db, QStringLiteral("SELECT takhfif FROM list_inout")).isNull()) << c.what;
    }
    // Its own lines in a confirmed voucher refuse it, naming that voucher;
    // a confirmed voucher it only records (its number moved or taken
    // again) does not.
    setTemplate(11, 1301, QStringLiteral("mablagh_kol"), {}, 2101, QStringLiteral("mablagh_kol"), {});
    // A voucher with flag 3 is closed for posting. At first it has a head but no lines.
    Db::exec(db,
             QStringLiteral("INSERT INTO list_asnad (r_year, sanad_no, flag, r_date, type_sanad) VALUES "
                            "('1403', 40, '3', '1403/01/01', 1)"));
    // The line merely records number 40 while voucher 40 holds nothing of this document, so the
    // confirmation goes ahead into another voucher.
    Db::exec(db, QStringLiteral("UPDATE inout SET sanad_m = 40"));
    const int posted = confirmation().confirm(key(11, 1), {});
    EXPECT_NE(posted, 40);
    EXPECT_EQ(voucherLines(posted), 2);
    // Back to issued, so that the next confirmation is judged by voucher 40 and not by the posting
    // just made.
    confirmation().recall(key(11, 1));
    // Now voucher 40 does hold a line that carries this document's type and numbers, and the next
    // confirmation must be refused.
    Db::exec(db,
             QStringLiteral("INSERT INTO mas_doc (r_year, sanad_no, radif, moein, bedehkar, bestankar, flag, "
                            "atf1, most_no, note, id) VALUES ('1403', 40, 1, '1301', 3000000, 0, '3', "
                            "'Inout11', '1', '1', 999)"));
    TestDb::settleLineGroups(db);
    // The message names voucher 40, so the user knows which voucher stands in the way.
    EXPECT_EQ(refusal([&] { confirmation().confirm(key(11, 1), {}); }),
              Vouchers::DayVoucherPosting::refusalNaming(ValuationText::VoucherClosedForPosting, 40));
    EXPECT_EQ(flagOf(11, 1), 1);
    // The line in the closed voucher stays: the refusal comes without removing it.
    EXPECT_EQ(voucherLines(40), 1);
    // Removed so that the refusals below can come only from the document's own final flag.
    Db::exec(db, QStringLiteral("DELETE FROM mas_doc WHERE sanad_no = 40"));
    // A final document is neither confirmed nor recalled.
    Db::exec(db, QStringLiteral("UPDATE list_inout SET flag = 3"));
    EXPECT_EQ(refusal([&] { confirmation().confirm(key(11, 1), {}); }), QStringLiteral("سند قطعي شده مي باشد"));
    EXPECT_EQ(refusal([&] { confirmation().recall(key(11, 1)); }), QStringLiteral("سند قطعي شده مي باشد"));
    // A missing document or one without state: nothing happens.
    EXPECT_EQ(confirmation().confirm(key(11, 9), {}), 0);
    // A document whose flag is NULL is neither issued nor confirmed, so recall reports false
    // instead of refusing with a message.
    Db::exec(db, QStringLiteral("UPDATE list_inout SET flag = NULL"));
    EXPECT_FALSE(confirmation().recall(key(11, 1)));
}

TEST_F(ConfirmationTest, RecallTakesTheLinesBackAndAConfirmationAgainReusesTheVoucher)
{
    stockItem(1000001, 501);
    document(11, 1, QStringLiteral("1403/02/01"), 1);
    stockLine(11, 1, 1, 1000001, 2, 150, 300);
    document(11, 2, QStringLiteral("1403/02/01"), 1);
    stockLine(11, 2, 1, 1000001, 1, 10, 10);
    // Both documents have the same date, so they share voucher n with two lines each.
    const int n = confirmation().confirm(key(11, 1), {});
    confirmation().confirm(key(11, 2), {});
    EXPECT_TRUE(confirmation().recall(key(11, 1)));
    EXPECT_EQ(flagOf(11, 1), 1);
    // Only the recalled document's lines leave. The other document's two remain, and with them the
    // voucher itself, which is why confirming again finds n and brings it back to four lines.
    EXPECT_EQ(voucherLines(n), 2);
    EXPECT_EQ(confirmation().confirm(key(11, 1), {}), n);
    EXPECT_EQ(voucherLines(n), 4);
    // The only document of a voucher takes its head with it.
    document(11, 3, QStringLiteral("1403/03/01"), 1);
    stockLine(11, 3, 1, 1000001, 1, 10, 10);
    // No other document has this date, so the voucher holds nothing else and its head goes with
    // the recall. Document 2 above kept the head of n in place.
    const int own = confirmation().confirm(key(11, 3), {});
    confirmation().recall(key(11, 3));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM list_asnad WHERE sanad_no = ?"), {own}), 0);
    // A voucher confirmed in the ledger refuses the recall and keeps the lines.
    Db::exec(db, QStringLiteral("UPDATE list_asnad SET flag = '3' WHERE sanad_no = ?"), {n});
    EXPECT_EQ(refusal([&] { confirmation().recall(key(11, 2)); }),
              Vouchers::DayVoucherPosting::refusalNaming(
                  QStringLiteral("باتوجه به تایید شدن سند حسابداری واخواهی مقدور نمی باشد"), n));
    // The refusal changes nothing: the document stays confirmed and the voucher keeps the lines of
    // both documents.
    EXPECT_EQ(flagOf(11, 2), 2);
    EXPECT_EQ(voucherLines(n), 4);
}

TEST_F(ConfirmationTest, IssueAndReceiptAccountsComeFromTheItemItsGroupOrTheWarehouse)
{
    // Three cost centres, each with a different type_moein: 21 for service, 51 for administration
    // and 31 for production. A line's detail account picks the centre, and the centre's kind
    // decides which debit account is looked up. "21" on a line meets '00021' here after padding.
    Db::exec(db,
             QStringLiteral("INSERT INTO j1 (r_year, markaz_hazineh, type_moein) VALUES (1403, '00021', 2), "
                            "(1403, '00051', 5), (1403, '00031', 3)"));
    // 1000001 carries its own service account, 1000002 only a credit,
    // its group a service account; 2000001 has no group and nothing of its own.
    stockItem(1000001, 501);
    stockItem(1000002, 502);
    stockItem(2000001, 503);
    Db::exec(db, QStringLiteral("UPDATE kala SET moeinbed8 = 8202, moeinbes = 1302 WHERE code = 1000001"));
    Db::exec(db, QStringLiteral("UPDATE kala SET moeinbes = 1303 WHERE code = 1000002"));
    // This group covers both 1000001 and 1000002. The first must still get 8202, since an account
    // on the item goes before the group's 8203.
    Db::exec(db, QStringLiteral("UPDATE kala_group SET moeinbed8 = 8203 WHERE code = 10"));
    document(31, 1, QStringLiteral("1403/02/01"), 1);
    // Debit and credit are looked up separately, each taking the nearest level that has one: the
    // item, then its group, then the warehouse. That is how the second case can combine the
    // group's 8203 with the item's 1303.
    struct Case {
        qint64 item;
        const char *detail;
        qint64 debit, credit;
    } cases[] = {
        {1000001, "21", 8202, 1302}, // the item's service account and credit
        {1000002, "21", 8203, 1303}, // the group's debit; the group has no credit, the item's stays
        {2000001, "21", 8201, 1301}, // the warehouse's
        {2000001, "51", 8301, 1301}, // administrative
        {2000001, "31", 8101, 1301}, // production
        {2000001, "", 8101, 1301},   // no centre: production
    };
    // Lines are numbered 1 to 6 in table order. The checking loop starts again from 0 and counts
    // the same way, so each case is compared with its own line.
    int radif = 0;
    for (const Case &c : cases)
        stockLine(31, 1, ++radif, c.item, 1, 1, 1, QString::fromLatin1(c.detail));
    int lastDone = 0, lastTotal = 0;
    // The optional third argument reports progress. Only the last call is kept, and it must say 6
    // of 6, so the count reaches the total when the work is done.
    confirmation().confirm(key(31, 1), {}, [&](int done, int total) {
        lastDone = done;
        lastTotal = total;
    });
    EXPECT_EQ(lastDone, 6);
    EXPECT_EQ(lastTotal, 6);
    radif = 0;
    // Confirming writes the accounts it chose back to the document lines, and that is where they
    // are read, not from the voucher.
    for (const Case &c : cases) {
        QSqlQuery q =
            Db::exec(db, QStringLiteral("SELECT moein, moeinbes FROM inout WHERE type = 31 AND radif = ?"), {++radif});
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toLongLong(), c.debit) << radif;
        EXPECT_EQ(q.value(1).toLongLong(), c.credit) << radif;
    }
    // Receipts: the first level with a receipt or credit account.
    Db::exec(db, QStringLiteral("UPDATE kala SET moeinBedVaredeh = 2102 WHERE code = 1000002"));
    // The same items are now received instead of issued, one with accounts of its own and one with
    // none.
    document(11, 1, QStringLiteral("1403/02/01"), 1);
    stockLine(11, 1, 1, 1000002, 1, 1, 1);
    stockLine(11, 1, 2, 2000001, 1, 1, 1);
    confirmation().confirm(key(11, 1), {});
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT moein, moeinbes FROM inout WHERE type = 11 ORDER BY radif"));
    ASSERT_TRUE(q.next());
    // On a receipt the sides are reversed. The item's moeinbes, 1303, which was the credit when it
    // was issued, is now the debit, and its receipt account 2102 is the credit.
    EXPECT_EQ(q.value(0).toLongLong(), 1303);
    EXPECT_EQ(q.value(1).toLongLong(), 2102);
    ASSERT_TRUE(q.next());
    // Item 2000001 has neither account and no group, so both sides come from the warehouse: 1301
    // and 2101.
    EXPECT_EQ(q.value(0).toLongLong(), 1301);
    EXPECT_EQ(q.value(1).toLongLong(), 2101);
}

} // namespace
