/*
 * Checks weighbridge tickets from their arithmetic up to the voucher they end in, on a database
 * seeded with four detail accounts. Tax, weights and voucher lines are first computed by plain
 * functions and compared with worked numbers. A TicketEditor then stores a ticket's head, loads it
 * and posts it into a voucher, and the tests read the tables to see what was written or left
 * alone. A ticket has to be saved before it can be posted, so the posting tests start from one
 * saved in their set-up. The summary and the list are tested on rows put straight into the ticket
 * table.
 */
#include "BillingTexts.h"
#include "billing_fixture.h"
#include "DataSet.h"
#include "Figures.h"
#include "helpers/TextHelpers.h"
#include "weighbridge/TicketReports.h"
#include "weighbridge/Tickets.h"
#include "weighbridge/WeighbridgeTexts.h"

#include <QSqlQuery>

namespace {

using namespace Weighbridge;
using WeighbridgeText::DetailFirst;

Money rials(qint64 r) { return Money::fromRials(r); }

// Drivers in group 6 (codes from 600), customers in group 2, products in 7.
class Weighbridge : public BillingTest {
protected:
    // The three dates belong together: Today lies between Start and End, so a head dated Today
    // passes the year check. The refusal tests leave the year by using dates of 1404.
    static inline const QString Today = QStringLiteral("1403/05/10");
    static inline const QString Start = QStringLiteral("1403/01/01");
    static inline const QString End = QStringLiteral("1403/12/29");

    // Runs the base set-up first, since the settings and rows below are written over what it
    // prepares. The account codes chosen here are the ones found again in the expected voucher
    // lines, for example 6101 for sales and 2301 for the tax on them.
    void SetUp() override
    {
        BillingTest::SetUp();
        Settings s = Settings::current();
        s.setValue(QStringLiteral("drivertafgroup"), 6);
        s.setValue(QStringLiteral("mahsooltafsilygroup"), 7);
        s.setValue(QStringLiteral("paygiri"), QStringLiteral("1201,2201"));
        s.setValue(QStringLiteral("sandogh"), QStringLiteral("1101"));
        s.setValue(QStringLiteral("takhfifforosh"), QStringLiteral("6201"));
        s.setValue(QStringLiteral("hesabdaryafti"), QStringLiteral("1201"));
        s.setValue(QStringLiteral("forosh"), QStringLiteral("6101"));
        s.setValue(QStringLiteral("taxdaryafti"), QStringLiteral("2301"));
        s.setValue(QStringLiteral("mojodimavad"), 1301);
        s.setValue(QStringLiteral("taxpardakhti"), 1401);
        s.setValue(QStringLiteral("hesabPardakht"), 2201);
        s.setValue(QStringLiteral("takfifkharid"), 6301);
        Settings::setCurrent(s);
        // The third column is the number from which a group's codes start. As 600 and 200 are
        // taken by the accounts below, a new driver is expected to get 601 and a new customer 201.
        Db::exec(db,
                 QStringLiteral("INSERT INTO tafgroup (code, name, ftafno) VALUES ('6', 'رانندگان', '600'), "
                                "('2', 'اشخاص', '200'), ('7', 'محصولات', '700')"));
        detail(700, QStringLiteral("7"), QStringLiteral("شن"));
        detail(701, QStringLiteral("7"), QStringLiteral("ماسه"));
        detail(600, QStringLiteral("6"), QStringLiteral("راننده قدیمی"));
        detail(200, QStringLiteral("2"), QStringLiteral("مشتری قدیمی"));
    }

    TicketEditor editor() { return TicketEditor(db, Year, QStringLiteral("10001")); }

    /// Saves as the window does: the checks, the question through the
    /// message service, then the save with Yes.
    HeadSaved save(TicketEditor &e, const Head &h, bool newMode = true, qint64 serial = 0, const QString &today = Today)
    {
        // With the last argument false this call only checks: a refusal leaves here before the
        // question is asked, and nothing is written. The same arguments then go in again with
        // true, so what was checked is what gets stored. A declined question returns an empty
        // result whose saved is false.
        e.saveHead(h, newMode, serial, today, Start, End, false);
        if (!AskYesNo(WeighbridgeText::AskCreate))
            return {};
        return e.saveHead(h, newMode, serial, today, Start, End, true);
    }
    // A head that passes the checks: driver 600 and customer 200 both exist. The typed name
    // differs from the name of account 600, which lets a test see which of the two is written
    // where.
    static Head head(int type = Sale)
    {
        Head h;
        h.date = Today;
        h.type = type;
        h.driverCode = QStringLiteral("600");
        h.driverName = QStringLiteral("رضا");
        h.driverLastName = QStringLiteral("کریمی");
        h.plate = QStringLiteral("12ب345");
        h.customerCode = QStringLiteral("200");
        return h;
    }
    // The price is given apart from the weights. Net 10 at 100 makes 1,000, yet many tests pass
    // 1,005, because 10 percent of that is 100.5 and brings the rounding of the tax into the
    // posted lines.
    static PostFields fields(int type, const QString &price, const QString &percent = QStringLiteral("10"),
                             const QString &received = {}, const QString &discount = {})
    {
        PostFields f;
        f.type = type;
        f.unitPrice = QStringLiteral("100");
        f.emptyWeight = QStringLiteral("1,000");
        f.fullWeight = QStringLiteral("1,010");
        f.productCode = QStringLiteral("700");
        f.productName = QStringLiteral("شن");
        f.net = QStringLiteral("10");
        f.percent = percent;
        f.price = price;
        f.received = received;
        f.discount = discount;
        f.driverCode = QStringLiteral("600");
        f.customerCode = QStringLiteral("200");
        return f;
    }
    /// "moein tafsily debit credit" of the ticket's lines, in line order.
    QStringList lines(qint64 serial)
    {
        QStringList out;
        QSqlQuery q =
            Db::exec(db,
                     QStringLiteral("SELECT moein, tafsily, bedehkar, bestankar, atf1, flag, type_sanad FROM mas_doc "
                                    "WHERE r_year = ? AND most_no = ? ORDER BY sanad_no, radif"),
                     {Year, QString::number(serial)});
        // Besides building the text, this checks the three marks that every ticket line must
        // carry: its source, its flag and its type. Each test that reads lines thereby checks them
        // too.
        while (q.next()) {
            EXPECT_EQ(q.value(4).toString(), QStringLiteral("Baskool"));
            EXPECT_EQ(q.value(5).toString(), QStringLiteral("2"));
            EXPECT_EQ(q.value(6).toInt(), 1);
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(q.value(0).toString(), q.value(1).toString())
                       .arg(Money::fromDb(q.value(2)).wholeRials())
                       .arg(Money::fromDb(q.value(3)).wholeRials());
        }
        return out;
    }
    // Puts in a head without lines, with the flag stored as text. The posting tests use it to set
    // the scene of other vouchers that a ticket must not join.
    void voucherHead(int number, const QString &date, int flag)
    {
        Db::exec(db,
                 QStringLiteral(
                     "INSERT INTO list_asnad (r_year, sanad_no, type_sanad, flag, r_date) VALUES (?, ?, 0, ?, ?)"),
                 {Year, number, QString::number(flag), date});
    }
    int heads() { return count(QStringLiteral("SELECT COUNT(*) FROM list_asnad")); }
};

// Fixes the rounding rule: an exact half goes to the even neighbour, and the total is the price
// plus the tax already rounded. Rounding the sum itself would differ: 1,105.5 would become 1,106
// where 1,105 is wanted.
TEST_F(Weighbridge, TaxIsPriceTimesPercentOverHundredHalfToEvenAndTheTotalAddsIt)
{
    struct Case {
        qint64 price;
        double percent;
        qint64 tax, total;
    } cases[] = {
        {1005, 10, 100, 1105},                        // 100.5: down to the even 100, never 1106 in total
        {1015, 10, 102, 1117},                        // 101.5: up to the even 102
        {1000, 9, 90, 1090},   {1234, 7.5, 93, 1327}, // 92.55
        {25, 10, 2, 27},                              // 2.5
        {35, 10, 4, 39},                              // 3.5
        {0, 9, 0, 0},          {1005, 0, 0, 1005},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.price);
        EXPECT_EQ(taxOf(rials(c.price), c.percent), rials(c.tax));
        EXPECT_EQ(totalOf(rials(c.price), c.percent), rials(c.total));
    }
    const auto w = [](double v) { return Quantity::fromDouble(v); };
    // The net is shown rounded; the amount is of the exact net.
    EXPECT_EQ(netWeight(w(1000.4), w(1010.6)), w(10));
    // 1,010.6 less 1,000.4 is 10.2, which at 100 makes 1,020. Using the shown net of 10 would give
    // 1,000, so the amount must not be computed from the rounded weight.
    EXPECT_EQ(priceOf(w(1010.6) - w(1000.4), rials(100)), rials(1020));
    // 20,000 less 2.5 is 19,997.5, which at 100 makes 1,999,750.
    EXPECT_EQ(priceOf(w(20000) - w(2.5), rials(100)), rials(1999750)); // not 19,998 x 100
    EXPECT_EQ(priceOf(w(0.25), rials(10)), rials(2));                  // 2.5 to the even 2
    EXPECT_EQ(standardNetWeight(w(10000), w(0)), w(0));                // no standard weight typed
    // The exact difference is 200.5 and goes to the even 200. Standard weight follows the same
    // rounding rule as the net weight.
    EXPECT_EQ(standardNetWeight(w(10000), w(10200.5)), w(200));
    EXPECT_EQ(netWeight(w(0), w(2.5)), w(2));
    EXPECT_EQ(netWeight(w(0), w(3.5)), w(4));
    EXPECT_EQ(netWeight(w(10), w(7.5)), w(-2)); // -2.5 to the even -2
    // Grouping commas are accepted and a blank counts as zero. That differs from text that cannot
    // be read, for which no value at all comes back, so a caller has to test for a value before
    // using it.
    EXPECT_EQ(number(QStringLiteral("1,234")), w(1234));
    EXPECT_EQ(number(QStringLiteral(" ")), w(0));
    // Text that is no weight is computed from as nothing, never as 0.
    EXPECT_FALSE(number(QStringLiteral("abc")));
    EXPECT_FALSE(number(QStringLiteral("-5")));
}

// Builds the lines of a sale and of a purchase from the same amounts in three situations and
// checks them in order. Whatever is received or discounted, the debits must equal the credits.
TEST_F(Weighbridge, SaleAndPurchaseLinesBalanceWhateverTheParty_sBalance)
{
    // P 1005 at 10 %: X 100, G 1105.
    struct Case {
        const char *what;
        qint64 received, discount;
        QStringList sale, purchase;
    } cases[] = {
        {"owes",
         0,
         0,
         {QStringLiteral("1201 00200 1105 0"), QStringLiteral("6101 00700 0 1005"), QStringLiteral("2301 00000 0 100")},
         {QStringLiteral("1301 00700 1005 0"), QStringLiteral("1401 00000 100 0"),
          QStringLiteral("2201 00200 0 1105")}},
        {"paid in full",
         1105,
         0,
         {QStringLiteral("1101 00000 1105 0"), QStringLiteral("6101 00700 0 1005"), QStringLiteral("2301 00000 0 100")},
         {QStringLiteral("1301 00700 1005 0"), QStringLiteral("1401 00000 100 0"),
          QStringLiteral("1101 00000 0 1105")}},
        {"overpaid",
         1200,
         5,
         {QStringLiteral("1101 00000 1200 0"), QStringLiteral("6201 00000 5 0"), QStringLiteral("1201 00200 0 100"),
          QStringLiteral("6101 00700 0 1005"), QStringLiteral("2301 00000 0 100")},
         {QStringLiteral("1301 00700 1005 0"), QStringLiteral("1401 00000 100 0"), QStringLiteral("2201 00200 100 0"),
          QStringLiteral("1101 00000 0 1200"), QStringLiteral("6301 00000 0 5")}},
    };
    Amounts a;
    a.price = rials(1005);
    a.percent = 10;
    // The accounts come from the settings written in the set-up, so the case table relies on those
    // codes as well as on the amounts.
    const Accounts acc = settingsAccounts(db, Year);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        a.received = rials(c.received);
        a.discount = rials(c.discount);
        for (bool sale : {true, false}) {
            const auto ls = sale
                ? saleLines(a, acc, QStringLiteral("00200"), QStringLiteral("00700"), QStringLiteral("d"))
                : purchaseLines(a, acc, QStringLiteral("00200"), QStringLiteral("00700"), QStringLiteral("d"));
            QStringList got;
            Money debit, credit;
            for (const auto &l : ls) {
                got << QStringLiteral("%1 %2 %3 %4")
                           .arg(l.moein, l.tafsily)
                           .arg(l.debit.wholeRials())
                           .arg(l.credit.wholeRials());
                debit += l.debit;
                credit += l.credit;
            }
            // Comparing whole lists fixes the order of the lines as well as their content, and a
            // superfluous zero line would also fail here.
            EXPECT_EQ(got, sale ? c.sale : c.purchase);
            // Checked apart from the expected lists, so a mistake made in the table itself could
            // not hide an unbalanced voucher.
            EXPECT_EQ(debit, credit);
        }
    }
}

// One save with empty codes must create the driver, the customer and the ticket together. The same
// ticket is then edited, where other rules hold for its date and its party.
TEST_F(Weighbridge, HeadSaveCreatesNewDriverAndCustomerWithTheTicketUnderTheNextSerialAndToday)
{
    TicketEditor e = editor();
    // The number is only proposed and not reserved. The save has to look for a free one again,
    // which is why the ticket inserted next pushes this one to 2.
    EXPECT_EQ(e.newSerial(), 1);
    // Another workstation stores ticket 1 after the window proposed it.
    Db::exec(db, QStringLiteral("INSERT INTO baskool (r_year, Sn, flag) VALUES (1403, 1, 1)"));
    Head h = head();
    h.date = QStringLiteral("1403/02/01");
    // An empty code together with a typed name is what asks for a new person. With a code given,
    // the existing account is used instead.
    h.driverCode.clear();
    h.customerCode.clear();
    h.customerName = QStringLiteral("علی");
    h.customerLastName = QStringLiteral("احمدی");
    h.customerTel = QStringLiteral("0912");
    const HeadSaved s = save(e, h);
    ASSERT_TRUE(s.saved);
    EXPECT_EQ(s.serial, 2);
    // The head was dated 1403/02/01, but a new ticket takes the day of the save. The typed date
    // counts only when a stored ticket is edited.
    EXPECT_EQ(s.date, Today);
    EXPECT_EQ(s.driverCode, QStringLiteral("601"));
    EXPECT_EQ(s.customerCode, QStringLiteral("201"));
    EXPECT_EQ(
        Db::scalar(
            db, QStringLiteral("SELECT name FROM accountent WHERE r_year = '1403' AND code = 601 AND tafgroup = '6'"))
            .toString(),
        QStringLiteral("رضا کریمی"));
    // The driver's plate is kept in the email column of the person row. The customer has no plate,
    // so the same column stays null there, as checked below.
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT email FROM acc WHERE r_year = 1403 AND code = 601")).toString(),
              QStringLiteral("12ب345"));
    EXPECT_EQ(
        Db::scalar(
            db, QStringLiteral("SELECT name FROM accountent WHERE r_year = '1403' AND code = 201 AND tafgroup = '2'"))
            .toString(),
        QStringLiteral("علی احمدی"));
    EXPECT_TRUE(Db::scalar(db, QStringLiteral("SELECT email FROM acc WHERE r_year = 1403 AND code = 201")).isNull());
    EXPECT_EQ(e.value(QStringLiteral("r_date")).toString(), Today);
    EXPECT_EQ(e.value(QStringLiteral("tafsil")).toInt(), 201);
    EXPECT_EQ(e.value(QStringLiteral("drivercode")).toInt(), 601);
    EXPECT_EQ(e.value(QStringLiteral("flag")).toInt(), 1);
    EXPECT_EQ(e.value(QStringLiteral("carNo")).toString(), QStringLiteral("12ب345"));

    // Edited in place: the typed date stays, a driver without customer is the party.
    Head again = head(Weighing);
    again.date = QStringLiteral("1403/03/03");
    again.customerCode.clear();
    const HeadSaved edited = save(e, again, false, 2);
    ASSERT_TRUE(edited.saved);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM baskool")), 2);
    EXPECT_EQ(e.value(QStringLiteral("r_date")).toString(), QStringLiteral("1403/03/03"));
    EXPECT_EQ(e.value(QStringLiteral("tafsil")).toInt(), 600);
    EXPECT_EQ(e.value(QStringLiteral("typeinout")).toInt(), Weighing);
    // The person row made for 600 holds the first name typed in the head, not the name of the
    // account, which is a different one.
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT name FROM acc WHERE r_year = 1403 AND code = 600")).toString(),
              QStringLiteral("رضا"));
}

// Each case spoils one thing and expects its message, then counts the rows of three tables. New
// persons are created along with a ticket, so a refusal that came too late would leave some of
// them behind.
TEST_F(Weighbridge, HeadSaveRefusalsWriteNothing)
{
    struct Case {
        const char *what;
        Head head;
        QString today;
        bool answer;
        QString message;
    };
    Head outside = head();
    outside.date = QStringLiteral("1404/01/05");
    Head badDate = head();
    badDate.date = QStringLiteral("1403/13/01");
    Head strangeDriver = head();
    // The code exists but belongs to group 2. Being an account is thus not enough: the driver must
    // be in the group the settings name for drivers.
    strangeDriver.driverCode = QStringLiteral("200"); // a customer, not a driver
    Head strangeCustomer = head();
    strangeCustomer.customerCode = QStringLiteral("999");
    // The second case has a sound typed date and fails only because today lies outside the year.
    // Both dates are judged, since a new ticket is stored under today.
    const Case cases[] = {
        {"typed date outside the year", outside, Today, true, BillingText::DateOutOfYear},
        {"today outside the year", head(), QStringLiteral("1404/01/02"), true, BillingText::DateOutOfYear},
        {"date not sound", badDate, Today, true, DateValidationMessage(QStringLiteral("1403/13/01"))},
        {"driver code of another group", strangeDriver, Today, true, DetailFirst},
        {"customer code of no account", strangeCustomer, Today, true, DetailFirst},
        {"question declined", head(), Today, false, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        messages().defaultAnswer = c.answer;
        TicketEditor e = editor();
        // A refusal reaches the test as the message it carries, with empty text when nothing was
        // refused. A declined question is no refusal, so it gives an empty message and an unsaved
        // result.
        const QString message = refusal([&] { EXPECT_FALSE(save(e, c.head, true, 0, c.today).saved); });
        EXPECT_EQ(message, c.message);
        // Guards against an expected message that is itself empty: when the question is answered
        // with yes, the save must have been stopped by a message with words in it.
        EXPECT_FALSE(message.isEmpty() && c.answer);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM baskool")), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM acc")), 0);
        // Four is the number of accounts seeded in the set-up, so no new driver or customer was
        // left behind.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM accountent")), 4);
    }
}

// The two typed name parts join to the exact name of account 600. No second account of that name
// may be made: the save stops, hands back the existing code and lets the user decide.
TEST_F(Weighbridge, ANewPersonWhoseNameIsADetailAccountGetsThatCodeAndNoTicket)
{
    TicketEditor e = editor();
    Head h = head();
    h.driverCode.clear();
    h.driverName = QStringLiteral("راننده");
    h.driverLastName = QStringLiteral("قدیمی");
    const HeadSaved s = save(e, h);
    EXPECT_FALSE(s.saved);
    EXPECT_EQ(s.driverCode, QStringLiteral("600"));
    EXPECT_EQ(messages().last(), WeighbridgeText::NameExists(600));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM baskool")), 0);
    // The next save takes the existing account and makes its person row.
    h.driverCode = s.driverCode;
    EXPECT_TRUE(save(e, h).saved);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM acc WHERE code = 600")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM accountent")), 4);
}

// Adds what posting needs on top of the ticket fixture: the nine subsidiary accounts named in the
// settings and a saved sale ticket. That ticket gets serial 1, which the tests load.
class Posting : public Weighbridge {
protected:
    void SetUp() override
    {
        Weighbridge::SetUp();
        for (const char *code : {"1101", "1201", "1301", "1401", "2201", "2301", "6101", "6201", "6301"})
            subsidiary(QString::fromLatin1(code));
        TicketEditor e = editor();
        ASSERT_TRUE(save(e, head()).saved);
    }
    // Posts with the fixed Today, which decides the voucher a sale may join.
    Posted post(TicketEditor &e, const PostFields &f) { return e.post(f, Today); }
};

// Takes one ticket through three postings: on credit, then as paid in cash, then as weighing only.
// After each, the voucher must hold exactly what the latest posting says.
TEST_F(Posting, ASaleGoesIntoTheDay_sVoucherOnceAndLeavesWithWeighingOnly)
{
    // Two heads stand ready and neither may be used: 5 belongs to the day before and 6 is
    // confirmed. The sale therefore opens a new head under the next number, 7.
    voucherHead(5, QStringLiteral("1403/05/09"), 2);
    voucherHead(6, Today, 3); // confirmed: not the day's voucher
    TicketEditor e = editor();
    ASSERT_TRUE(e.load(1));
    EXPECT_EQ(post(e, fields(Sale, QStringLiteral("1,005"))), Posted::Lines);
    const int number = e.value(QStringLiteral("sanadmali")).toInt();
    EXPECT_EQ(number, 7);
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT sharh FROM list_asnad WHERE r_year = '1403' AND sanad_no = 7"))
                  .toString(),
              QStringLiteral(" بابت تاریخ ") + Today);
    const QStringList first{QStringLiteral("1201 00200 1105 0"), QStringLiteral("6101 00700 0 1005"),
                            QStringLiteral("2301 00000 0 100")};
    EXPECT_EQ(lines(1), first);
    EXPECT_EQ(e.voucherPlacement().state, Vouchers::RecordedState::Temporary);
    // A sale also stores its unit price on the product's account and the product on the ticket. A
    // purchase does neither, as a later test checks.
    EXPECT_EQ(Money::fromDb(Db::scalar(db, QStringLiteral("SELECT price FROM accountent WHERE code = 700"))),
              rials(100));
    EXPECT_EQ(e.value(QStringLiteral("kalaCode")).toInt(), 700);
    EXPECT_EQ(e.value(QStringLiteral("kala")).toString(), QStringLiteral("شن"));
    // The description is put together from the product, net weight, unit price and ticket number.
    // Its double and triple spaces are part of the expected text.
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT name FROM mas_doc WHERE radif = 1")).toString(),
              QStringLiteral("فروش شن مقدار 10 فی 100  راننده   قبض باسکول 1"));

    // Posted again: one set of lines in the same voucher.
    EXPECT_EQ(post(e, fields(Sale, QStringLiteral("1,005"), QStringLiteral("10"), QStringLiteral("1,105"))),
              Posted::Lines);
    EXPECT_EQ(e.value(QStringLiteral("sanadmali")).toInt(), number);
    EXPECT_EQ(lines(1),
              (QStringList{QStringLiteral("1101 00000 1105 0"), QStringLiteral("6101 00700 0 1005"),
                           QStringLiteral("2301 00000 0 100")}));

    // Made weighing only: the lines and the voucher number go, and with them
    // the head they leave empty.
    EXPECT_EQ(post(e, fields(Weighing, {})), Posted::Removed);
    EXPECT_TRUE(lines(1).isEmpty());
    EXPECT_TRUE(e.value(QStringLiteral("sanadmali")).isNull());
    // Once the ticket has no voucher number, its placement reads Issued again, the state of a
    // ticket that stands in no voucher.
    EXPECT_EQ(e.voucherPlacement().state, Vouchers::RecordedState::Issued);
    EXPECT_FALSE(Db::scalar(db, QStringLiteral("SELECT 1 FROM list_asnad WHERE sanad_no = 7")).isValid());
    // The two heads put in at the start are still there. Only the head emptied by this ticket was
    // removed.
    EXPECT_EQ(heads(), 2);
}

// Three ways to end without a voucher: a required field left blank, amounts that are all zero, and
// a missing account in the settings. None may leave a head or a product price behind.
TEST_F(Posting, WhatDoesNotPost)
{
    TicketEditor e = editor();
    ASSERT_TRUE(e.load(1));
    // A sale with any of its fields empty: refused naming the field, and
    // nothing written.
    using namespace WeighbridgeText;
    // Pointers to members let one loop blank each required field in turn, paired with the caption
    // its message must name. A new required field of a sale needs only one more pair here.
    const std::pair<QString PostFields::*, QString> required[] = {{&PostFields::unitPrice, UnitPriceCaption},
                                                                  {&PostFields::emptyWeight, EmptyWeightCaption},
                                                                  {&PostFields::fullWeight, FullWeightCaption},
                                                                  {&PostFields::productCode, ProductCodeCaption},
                                                                  {&PostFields::percent, PercentCaption}};
    for (const auto &[field, caption] : required) {
        PostFields f = fields(Sale, QStringLiteral("1005"));
        // A single space counts as blank, so a field that merely looks filled is refused too.
        f.*field = QStringLiteral(" ");
        EXPECT_EQ(refusal([&] { post(e, f); }), Figures::MessageBlank.arg(caption)) << caption.toStdString();
    }
    EXPECT_EQ(heads(), 0);
    EXPECT_TRUE(Db::scalar(db, QStringLiteral("SELECT price FROM accountent WHERE code = 700")).isNull());
    // All amounts zero: no lines, and no empty head left behind.
    EXPECT_EQ(post(e, fields(Purchase, QStringLiteral("0"), QStringLiteral("0"))), Posted::Lines);
    EXPECT_EQ(heads(), 0);
    EXPECT_TRUE(e.value(QStringLiteral("sanadmali")).isNull());
    // A sale without its sales account posts nothing.
    Settings s = Settings::current();
    // With the sales account emptied a sale cannot be balanced, so it is refused as incomplete
    // before it leaves a price or a head. The set-up writes the setting again for the next test.
    s.setValue(QStringLiteral("forosh"), QString());
    Settings::setCurrent(s);
    EXPECT_EQ(refusal([&] { post(e, fields(Sale, QStringLiteral("1005"))); }), BillingText::Incomplete);
    EXPECT_TRUE(Db::scalar(db, QStringLiteral("SELECT price FROM accountent WHERE code = 700")).isNull());
    EXPECT_EQ(heads(), 0);
}

// Spoils one figure at a time and expects a message naming that very figure. At the end the same
// ticket is posted with sound figures in Persian digits.
TEST_F(Posting, EveryFigureIsReadExactlyOrRefusedByNameWithNothingPosted)
{
    using namespace Figures;
    using namespace WeighbridgeText;
    TicketEditor e = editor();
    ASSERT_TRUE(e.load(1));
    const QString nines = QStringLiteral("۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹");
    // Starts from a sound sale and lets the case change one field, so the message can only be due
    // to that field.
    auto sale = [](auto change) {
        PostFields f = fields(Sale, QStringLiteral("1,000"));
        change(f);
        return f;
    };
    // A unit price of 100,000,000,000,000 is still an amount: with four decimals it is 10^18 raw,
    // within 64 bits. Times the net weight of 10 it is 10^19, beyond them, so the refusal names
    // the price and not the unit price. A full weight of 990 against an empty 1,000 makes the net
    // -10, so the net weight is named.
    struct Case {
        const char *what;
        PostFields fields;
        QString message;
    } cases[] = {
        {"unit price beyond an amount", sale([&](PostFields &f) { f.unitPrice = nines; }),
         MessageTooLarge.arg(UnitPriceCaption)},
        {"net weight times unit price beyond an amount",
         sale([](PostFields &f) { f.unitPrice = QStringLiteral("100,000,000,000,000"); }),
         MessageTooLarge.arg(PriceCaption)},
        {"negative unit price", sale([](PostFields &f) { f.unitPrice = QStringLiteral("-۱۰۰"); }),
         MessageNegative.arg(UnitPriceCaption)},
        {"negative weight", sale([](PostFields &f) { f.emptyWeight = QStringLiteral("-5"); }),
         MessageNegative.arg(EmptyWeightCaption)},
        {"full below empty", sale([](PostFields &f) { f.fullWeight = QStringLiteral("990"); }),
         MessageNegative.arg(NetWeightCaption)},
        {"weight in letters", sale([](PostFields &f) { f.fullWeight = QStringLiteral("1x"); }),
         MessageUnreadable.arg(FullWeightCaption, Isolate(QStringLiteral("1x")))},
        {"negative amount", sale([](PostFields &f) { f.price = QStringLiteral("-1,000"); }),
         MessageNegative.arg(PriceCaption)},
        {"negative tax percent", sale([](PostFields &f) { f.percent = QStringLiteral("-9"); }),
         MessageNegative.arg(PercentCaption)},
        {"received beyond an amount", sale([&](PostFields &f) { f.received = nines; }),
         MessageTooLarge.arg(ReceivedCaption)},
        {"discount with five decimals", sale([](PostFields &f) { f.discount = QStringLiteral("1.00001"); }),
         MessageDecimals.arg(DiscountCaption).arg(4)},
        {"purchase: paid in letters",
         [] {
             // Sale and purchase share the received field, but a purchase must call it paid in its
             // message. The percent is given only to reach the argument after it.
             PostFields f = fields(Purchase, QStringLiteral("1,000"), QStringLiteral("10"), QStringLiteral("ده"));
             return f;
         }(),
         MessageUnreadable.arg(PaidCaption, Isolate(QStringLiteral("ده")))},
    };
    // One editor serves all rounds, so a refused posting must leave it usable for the next. The
    // tables are checked each time, including the product price and the product on the ticket,
    // which a sale writes besides its lines.
    for (const Case &c : cases) {
        EXPECT_EQ(refusal([&] { post(e, c.fields); }), c.message) << c.what;
        EXPECT_EQ(heads(), 0) << c.what;
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM mas_doc")), 0) << c.what;
        EXPECT_TRUE(Db::scalar(db, QStringLiteral("SELECT price FROM accountent WHERE code = 700")).isNull()) << c.what;
        EXPECT_TRUE(Db::scalar(db, QStringLiteral("SELECT kalaCode FROM baskool WHERE Sn = 1")).isNull()) << c.what;
    }

    // Persian digits and thousands marks read exactly.
    EXPECT_EQ(number(QStringLiteral("۱۰٬۰۱۰")), Quantity::fromWhole(10010));
    // The Persian decimal mark is read as such, and a quantity also keeps four decimals: 2.5 is
    // 25000 raw.
    EXPECT_EQ(number(QStringLiteral("۲٫۵")), Quantity::fromRaw(25000));
    EXPECT_EQ(amount(QStringLiteral("۱۲٬۳۴۵")), rials(12345));
    EXPECT_FALSE(amount(nines));
    PostFields persian = sale([](PostFields &f) {
        f.emptyWeight = QStringLiteral("۱۰٬۰۰۰");
        f.fullWeight = QStringLiteral("۱۰٬۰۱۰");
        f.unitPrice = QStringLiteral("۱۰۰");
        f.price = QStringLiteral("۱٬۰۰۰");
        f.percent = QStringLiteral("۹");
    });
    // 10,010 less 10,000 is a net of 10, at 100 a price of 1,000. Nine percent adds 90, so the
    // customer owes 1,090.
    EXPECT_EQ(post(e, persian), Posted::Lines);
    EXPECT_EQ(lines(1),
              (QStringList{QStringLiteral("1201 00200 1090 0"), QStringLiteral("6101 00700 0 1000"),
                           QStringLiteral("2301 00000 0 90")}));
    EXPECT_EQ(Money::fromDb(Db::scalar(db, QStringLiteral("SELECT price FROM accountent WHERE code = 700"))),
              rials(100));
}

// Posts the ticket as a purchase and then confirms its voucher. From then on neither a purchase,
// nor weighing only, nor a sale may change what the voucher or the ticket holds.
TEST_F(Posting, APurchaseMakesItsOwnHeadAndAConfirmedTicketIsFrozen)
{
    TicketEditor e = editor();
    ASSERT_TRUE(e.load(1));
    EXPECT_EQ(post(e, fields(Purchase, QStringLiteral("1005"))), Posted::Lines);
    // No head was stored before this, and the first number given is 2, not 1.
    EXPECT_EQ(e.value(QStringLiteral("sanadmali")).toInt(), 2);
    // The description begins without a space, unlike that of a sale's voucher, which has one in
    // front. The two texts are not interchangeable in a comparison.
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT sharh FROM list_asnad WHERE sanad_no = 2")).toString(),
              QStringLiteral("بابت تاریخ ") + Today);
    EXPECT_EQ(lines(1).size(), 3);
    // The product is not the purchase's to record.
    EXPECT_TRUE(Db::scalar(db, QStringLiteral("SELECT price FROM accountent WHERE code = 700")).isNull());
    EXPECT_TRUE(e.value(QStringLiteral("kalaCode")).isNull());

    Db::exec(db, QStringLiteral("UPDATE list_asnad SET flag = '3'"));
    EXPECT_EQ(e.voucherPlacement().state, Vouchers::RecordedState::Confirmed);
    // These two types end quietly with Nothing, whereas the sale below is refused with a message
    // naming voucher 2. A caller has to handle both outcomes.
    for (int type : {Purchase, Weighing})
        EXPECT_EQ(post(e, fields(type, QStringLiteral("2000"))), Posted::Nothing);
    // The refusal comes inside the posting's transaction: the product's
    // price and the ticket's product written before it are rolled back.
    EXPECT_EQ(refusal([&] { post(e, fields(Sale, QStringLiteral("2000"))); }),
              Vouchers::DayVoucherPosting::refusalNaming(WeighbridgeText::VoucherClosed, 2));
    EXPECT_EQ(lines(1).size(), 3);
    EXPECT_TRUE(Db::scalar(db, QStringLiteral("SELECT price FROM accountent WHERE code = 700")).isNull());
    EXPECT_TRUE(Db::scalar(db, QStringLiteral("SELECT kalaCode FROM baskool WHERE Sn = 1")).isNull());
}

// Sums the sale tickets by party and product. The rows are chosen so that each filter and each
// fallback for a missing name or product changes some figure in the result.
TEST_F(Weighbridge, SummaryPivotsPartiesByProductWithTotals)
{
    // Writes a ticket row directly, without an editor, so a test can use another year, an unknown
    // party or a null product. The product is passed as a variant for that last case.
    const auto ticket = [&](int year, int sn, int type, int party, QVariant product, const QString &kala, double w,
                            qint64 total, const QString &date = QStringLiteral("1403/02/01")) {
        Db::exec(
            db,
            QStringLiteral("INSERT INTO baskool (r_year, Sn, typeinout, tafsil, kalaCode, kala, w, TotalPrice, r_date) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {year, sn, type, party, product, kala, w, rials(total).toDb(), date});
    };
    // The same code gets another name in the year before. The summary must show the name of the
    // current year, also in a row that includes tickets of the older one.
    detail(200, QStringLiteral("2"), QStringLiteral("قدیم"), QStringLiteral("1402"));
    ticket(1403, 1, Sale, 200, 700, QStringLiteral("شن"), 10, 1000);
    ticket(1403, 2, Sale, 200, 700, QStringLiteral("شن"), 5, 500);
    ticket(1403, 3, Sale, 600, 701, QString(), 7, 70);
    // A ticket without a product has no column to go to but still counts in the totals: party 600
    // shows 7 and 70 under product 701, and 8 and 71 in total.
    ticket(1403, 4, Sale, 600, QVariant(QMetaType(QMetaType::Int)), QString(), 1, 1);
    // This purchase and the ticket after it, dated beyond the end of the period, must not count.
    // Their 99 and 3 would show at once in the sums of party 200.
    ticket(1403, 5, Purchase, 200, 700, QStringLiteral("شن"), 99, 99);
    ticket(1403, 6, Sale, 200, 700, QStringLiteral("شن"), 3, 3, QStringLiteral("1403/09/01"));
    ticket(1402, 1, Sale, 200, 700, QStringLiteral("شن"), 100, 100); // another year
    ticket(1402, 2, Sale, 201, 705, QStringLiteral("کچ"), 8, 8);     // a product of last year only

    SummaryFilter f;
    f.to = QStringLiteral("1403/06/31");
    f.amount = true;
    Summary s = summary(db, Year, f);
    // Two leading columns, a weight and an amount for each of two products, and two totals make
    // eight. Product 701 has no name on its ticket, so its code stands in the title, and product
    // 705 of last year gets no columns.
    EXPECT_EQ(s.titles(),
              (QStringList{QStringLiteral("تفصیل"), QStringLiteral("شرح"), QStringLiteral("شن مقداری "),
                           QStringLiteral("شن ریالی "), QStringLiteral("701 مقداری "), QStringLiteral("701 ریالی "),
                           QStringLiteral("جمع کل مقداری"), QStringLiteral("جمع کل ریالی")}));
    ASSERT_EQ(s.rows.size(), 3);
    const auto row = [&](int i) {
        QStringList out{s.rows[i].party.toString(), s.rows[i].name};
        for (const QVariant &v : s.rows[i].values)
            out << (v.isNull() ? QStringLiteral("-") : QString::number(v.toDouble()));
        return out;
    };
    // Party 200 adds both years: 10 + 5 + 100 = 115 and 1000 + 500 + 100 = 1600. Party 201 has no
    // account this year, so its name is empty, and its only product has no column, so its 8 and 8
    // appear in the totals alone.
    EXPECT_EQ(row(0), (QStringList{"200", "مشتری قدیمی", "115", "1600", "-", "-", "115", "1600"}));
    EXPECT_EQ(row(1), (QStringList{"201", "", "-", "-", "-", "-", "8", "8"}));
    EXPECT_EQ(row(2), (QStringList{"600", "راننده قدیمی", "-", "-", "7", "70", "8", "71"}));

    // Leaving out the older year removes party 201 and brings party 200 down to 15 and 1,500.
    // Without amounts the product columns give weights only, but both totals stay, so six titles
    // remain.
    f.thisYearOnly = true;
    f.amount = false;
    s = summary(db, Year, f);
    ASSERT_EQ(s.rows.size(), 2);
    EXPECT_EQ(s.titles().size(), 6);
    EXPECT_EQ(row(0), (QStringList{"200", "مشتری قدیمی", "15", "-", "15", "1500"}));

    SummaryModel model;
    model.setSummary(s);
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("شن مقداری "));
    // The model groups the digits for display, while the summary itself holds plain values. A null
    // value, checked at the end, is shown as empty text and not as 0.
    EXPECT_EQ(model.data(model.index(0, 5)).toString(), QStringLiteral("1,500"));
    // the party's code is no figure to add up; its weights and amounts are
    EXPECT_FALSE(model.headerData(0, Qt::Horizontal, ReportColumns::SumsRole).toBool());
    EXPECT_TRUE(model.headerData(5, Qt::Horizontal, ReportColumns::SumsRole).toBool());
    EXPECT_EQ(model.headerData(5, Qt::Horizontal, ReportColumns::ShownPlaceRole).toInt(), 5);
    EXPECT_EQ(model.data(model.index(1, 2)).toString(), QString());
}

// Reads three tickets through the list under one filter after another, then builds the heading
// that a filtered list is printed with.
TEST_F(Weighbridge, ListFiltersAndItsPrintHeading)
{
    // The names and the operator code are stored with stray spaces, and the second ticket has
    // nulls in those columns. The list has to trim the first kind and still show a row for the
    // second.
    Db::exec(db,
             QStringLiteral(
                 "INSERT INTO baskool (r_year, Sn, typeinout, drivercode, drivername, driverlastName, userP, "
                 "priceDaryafti, carNo) VALUES (1403, 1, 0, 600, ' رضا ', 'کریمی ', ' 10001', ?, 'A'), "
                 "(1403, 2, NULL, 601, NULL, NULL, NULL, NULL, 'B'), (1402, 1, 1, 600, 'x', 'y', '10002', ?, 'A')"),
             {rials(500).toDb(), rials(2000).toDb()});
    Db::exec(db, QStringLiteral("INSERT INTO T110 (nacode, Fname) VALUES (10001, 'x')"));
    const QString userName = operators(db).value(0).name;
    DataSet list;
    // Each call opens the same list again with the given filter and returns year and serial of its
    // rows. Checks that read the list directly therefore see the rows of the latest call.
    const auto serials = [&](const ListFilter &f) {
        openList(list, db, Year, f);
        QStringList out;
        for (int r = 0; r < list.rowCount(); ++r)
            out << list.value(r, QStringLiteral("r_year")).toString() + QLatin1Char('/') +
                    list.value(r, QStringLiteral("Sn")).toString();
        return out.join(QLatin1Char(' '));
    };
    ListFilter all;
    EXPECT_EQ(serials(all), QStringLiteral("1402/1 1403/1 1403/2"));
    EXPECT_EQ(list.value(1, QStringLiteral("sss")).toString(), QStringLiteral("فروش"));
    EXPECT_EQ(list.value(1, QStringLiteral("driver")).toString(), QStringLiteral("رضا کریمی"));
    // The stored operator is the text ' 10001' with a leading space, yet it must be matched with
    // the numeric code 10001 to find the name.
    EXPECT_EQ(list.value(1, QStringLiteral("username")).toString(), userName);
    // A ticket whose type is null is shown as unknown. It must not be taken for a sale, whose
    // stored type is 0.
    EXPECT_EQ(list.value(2, QStringLiteral("sss")).toString(), QStringLiteral("نامشخص"));
    EXPECT_EQ(list.value(2, QStringLiteral("username")).toString(), QString());

    struct Case {
        const char *what;
        ListFilter filter;
        QString rows;
    };
    ListFilter year;
    year.thisYearOnly = true;
    ListFilter driver;
    // The driver's code is typed in Persian digits and must still match the stored 600, in both
    // years.
    driver.driver = QStringLiteral("۶۰۰");
    ListFilter words;
    // A code field takes only a number. Words with a quote and SQL in them must match no ticket at
    // all, neither breaking the query nor widening it to every row.
    words.driver = QStringLiteral("رضا' OR 1=1 --");
    ListFilter purchase;
    purchase.operation = Purchase;
    ListFilter received;
    // A lower bound with a grouping comma: the ticket with 500 falls below it, the one with a null
    // amount does not count either, and the one with 2,000 stays.
    received.receivedFrom = QStringLiteral("1,000");
    ListFilter plate;
    plate.plate = QStringLiteral("A");
    // The plate alone would match a ticket in each year. The operator narrows it to one, so the
    // conditions are joined with and.
    plate.operatorCode = 10001;
    const Case cases[] = {
        {"this year", year, QStringLiteral("1403/1 1403/2")},  {"driver", driver, QStringLiteral("1402/1 1403/1")},
        {"words in a code field", words, QString()},           {"purchases", purchase, QStringLiteral("1402/1")},
        {"received from", received, QStringLiteral("1402/1")}, {"plate and operator", plate, QStringLiteral("1403/1")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(serials(c.filter), c.rows);
    }

    // A heading left at its defaults speaks of all tickets, while weighing alone gives no text at
    // all.
    ListHeading h;
    EXPECT_EQ(listHeading(h), QStringLiteral("کل قبضها  "));
    h.operation = Weighing;
    EXPECT_EQ(listHeading(h), QString());
    h.operation = Sale;
    h.driverName = QStringLiteral("رضا");
    h.from = QStringLiteral("1403/01/01");
    // An operator name of one space counts as not given and adds nothing. The other parts follow
    // each other without a separator, so the date text comes directly after the driver's name.
    h.operatorName = QStringLiteral(" ");
    EXPECT_EQ(listHeading(h), QStringLiteral("فقط فروش  راننده: رضااز تاریخ: 1403/01/01"));
}

} // namespace
