// Posting and printing of sales invoices: the voucher lines (a) to (h) in
// their order with their descriptions, balance, the day's voucher and the
// repost into the recorded voucher, refusals that leave nothing written;
// and the combined sales report's conditions.

#include "BillingTexts.h"
#include "ReportRows.h"
#include "helpers/NumberToStr.h"
#include "invoice_fixture.h"
#include "invoices/InvoicePosting.h"
#include "invoices/SalesReport.h"
#include "vouchers/VoucherService.h"

#include <gtest/gtest.h>

namespace {

using namespace InvoiceText;

// Adds three helpers to the invoice fixture: post() prints an invoice into a voucher, lines()
// reads back what was written as comparable text, and expectBalanced() checks the voucher. The
// tests compare against literal strings, so wording, spacing and line order are all part of what
// is checked.
class InvoicePostingTest : public InvoiceTest {
protected:
    // Uses the fixture's database, year and user, so a test names just the invoice. Leaving out
    // other posts without the pair of other-cost lines.
    int post(int invoice, const InvoicePosting::OtherCosts &other = {})
    {
        return InvoicePosting::post(db, Year, User, invoice, other);
    }
    /// "radif moein tafsily debit credit | name" of the invoice's lines.
    QStringList lines(int voucher, int invoice)
    {
        // An empty list means the voucher holds no line of this invoice.
        QStringList out;
        // The tag "factor" plus the invoice number in atf1 picks this invoice's lines out of a
        // voucher that other documents share. Sorting by radif makes the list show the written
        // order.
        QSqlQuery q = Db::exec(
            db,
            QStringLiteral("SELECT radif, moein, tafsily, bedehkar, bestankar, name, most_no, flag, type_sanad, "
                           "r_date FROM mas_doc WHERE r_year = ? AND sanad_no = ? AND atf1 = ? ORDER BY radif"),
            {Year, voucher, QStringLiteral("factor%1").arg(invoice)});
        while (q.next()) {
            // These three columns have the same expected value on each line, so they are checked
            // here and kept out of the text. A wrong value fails whichever test called lines().
            EXPECT_EQ(q.value(6).toString(), QString::number(invoice));
            EXPECT_EQ(q.value(7).toString(), QStringLiteral("2"));
            EXPECT_EQ(q.value(8).toInt(), 1);
            // The name is filled in last, so a percent sign followed by a digit inside it could
            // not be taken for a placeholder by a later arg().
            out << QStringLiteral("%1 %2 %3 %4 %5 | %6")
                       .arg(q.value(0).toInt())
                       .arg(q.value(1).toString(), q.value(2).toString())
                       .arg(Money::fromDb(q.value(3)).wholeRials())
                       .arg(Money::fromDb(q.value(4)).wholeRials())
                       .arg(q.value(5).toString());
        }
        return out;
    }
    // Compares the totals of the whole voucher, including lines of other documents. It therefore
    // suits tests in which the invoice is the voucher's sole source, or the other lines balance
    // too.
    void expectBalanced(int voucher)
    {
        Vouchers::VoucherService s(db, User);
        const Vouchers::Totals t = s.totals(Year, voucher);
        EXPECT_EQ(t.debit, t.credit);
    }
};

TEST_F(InvoicePostingTest, AServiceLineWithDiscountAndTaxPostsBalancedIntoANewDaysVoucher)
{
    const int n = newInvoice();
    // Quantity 1, price 1000, discount 100 and tax 90, so all four kinds of line for a service
    // sale appear.
    addLine(n, serviceLine(QStringLiteral("1"), QStringLiteral("1000"), QStringLiteral("100"), QStringLiteral("90")));
    const int v = post(n);
    EXPECT_EQ(v, 2); // the first voucher of a year without vouchers
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT sharh FROM list_asnad WHERE r_year = ? AND sanad_no = 2"), {Year})
                  .toString(),
              QStringLiteral("بابت 1403/02/10"));
    const QString to = QStringLiteral(" به علی رضایی");
    // The buyer owes 1000 - 100 + 90 = 990. With the discount of 100 the debits are 1090, which
    // meets the credits of 1000 for the service and 90 for tax. Both debits come before the
    // credits, and the double space in the discount text is expected as it stands.
    EXPECT_EQ(lines(v, n),
              (QStringList{
                  QStringLiteral("1 1301 00200 990 0 | خدمات فاکتور 1 نصب") + to + QStringLiteral(" 1 فی 1000"),
                  QStringLiteral("2 6201 00000 100 0 | بابت  فاکتور 1") + to,
                  QStringLiteral("3 6101 00000 0 1000 | خدمات فاکتور 1 نصب") + to + QStringLiteral(" 1 فی 1000"),
                  QStringLiteral("4 2401 00000 0 90 | بابت فروش فاکتور 1") + to,
              }));
    expectBalanced(v);
    // Posting marks the invoice as well as the voucher: the head gets the voucher number and flag
    // 2, and its line gets the number too.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM listfactor WHERE sanadmali = 2 AND flag = 2")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM factor WHERE sanadmali = 2")), 1);
    // The placement must find the same voucher through the recorded number and report it as still
    // open for reposting.
    EXPECT_EQ(Invoices::voucherPlacement(db, Year, n).state, Vouchers::RecordedState::Temporary);
    EXPECT_EQ(Invoices::voucherPlacement(db, Year, n).voucher, 2);
}

TEST_F(InvoicePostingTest, GoodsLinesCreditSalesWithTheItemsDetailAndOtherCostsAddBothSides)
{
    const int n = newInvoice();
    addLine(n, goodsLine(QStringLiteral("5"), QStringLiteral("200")));
    addLine(n, goodsLine(QStringLiteral("2.5"), QStringLiteral("1001"), QStringLiteral("1")));
    // The four texts are the description, the detail code, the detail's name and the amount. The
    // amount is typed with a grouping comma on purpose.
    const int v =
        post(n, {QStringLiteral("حمل"), QStringLiteral("300"), QStringLiteral("حمل و نقل"), QStringLiteral("5,000")});
    const QString to = QStringLiteral(" به علی رضایی");
    const QString goods1 = QStringLiteral("فروش فاکتور 1 کالای الف") + to + QStringLiteral(" 5 عدد فی 200");
    const QString goods2 = QStringLiteral("فروش فاکتور 1 کالای الف") + to + QStringLiteral(" 2.5 عدد فی 1001");
    const QString other = QStringLiteral("بابت  حمل فاکتور 1") + to;
    // Lines are grouped by kind and not by item: both buyer debits, one discount, both sales
    // credits, then the other cost. There is no tax line because no tax was entered. The other
    // cost is debited to the buyer's detail 00200 and credited to the typed detail 300, written as
    // 00300, so it adds 5000 to each side.
    EXPECT_EQ(lines(v, n),
              (QStringList{
                  QStringLiteral("1 1301 00200 1000 0 | ") + goods1,
                  QStringLiteral("2 1301 00200 2501 0 | ") + goods2,
                  QStringLiteral("3 6202 00000 1 0 | بابت  فاکتور 1") + to,
                  QStringLiteral("4 6102 00601 0 1000 | ") + goods1,
                  QStringLiteral("5 6102 00601 0 2502 | ") + goods2,
                  QStringLiteral("6 1302 00200 5000 0 | ") + other,
                  QStringLiteral("7 2402 00300 0 5000 | ") + other,
              }));
    // 2.5 x 1001 less 1: the debits (2501 + 1) meet the credit 2502.
    expectBalanced(v);
    // The other costs are also kept on the invoice's head, with the typed "5,000" stored as the
    // amount 5000 and the detail code readable as a number.
    QSqlQuery h = Db::exec(db,
                           QStringLiteral("SELECT sharhSayerhazinehha, tafsilSayerhazinehha, PriceSayerhazinehha, "
                                          "sharhTafsilSayerhazinehha FROM listfactor WHERE Rno = ?"),
                           {n});
    ASSERT_TRUE(h.next());
    EXPECT_EQ(h.value(0).toString(), QStringLiteral("حمل"));
    EXPECT_EQ(h.value(1).toLongLong(), 300);
    EXPECT_EQ(Money::fromDb(h.value(2)).wholeRials(), 5000);
    EXPECT_EQ(h.value(3).toString(), QStringLiteral("حمل و نقل"));
}

TEST_F(InvoicePostingTest, PrintingATemporaryInvoiceAgainLeavesOneSetAfterTheVouchersOtherLines)
{
    const int n = newInvoice();
    addLine(n, serviceLine(QStringLiteral("1"), QStringLiteral("1000")));
    // The first print writes two lines, a debit and a credit, at radif 1 and 2.
    const int v = post(n);
    // Another document posts into the same day's voucher meanwhile.
    Vouchers::VoucherService s(db, User);
    // This line takes radif 3, behind the invoice's first set. It has a debit of 7 and no credit,
    // so the voucher no longer balances and expectBalanced() would fail from here on.
    Vouchers::Line other;
    other.moein = QStringLiteral("1301");
    other.debit = Money::fromRials(7);
    other.sourceTag = QStringLiteral("Daryaft9");
    s.appendLine(Year, v, other);
    // The invoice's date changed since: the repost still goes back into
    // its recorded voucher.
    Db::exec(db, QStringLiteral("UPDATE listfactor SET R_date = '1403/05/01' WHERE Rno = ?"), {n});
    // A second service line makes the next set larger than the first, so leftovers of the old set
    // would show in the counts below.
    addLine(n, serviceLine(QStringLiteral("2"), QStringLiteral("1000")));
    EXPECT_EQ(post(n), v);
    // Two service lines give two debits and two credits. Six lines here would mean the first set
    // of two had stayed.
    EXPECT_EQ(lines(v, n).size(), 4);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM mas_doc WHERE atf1 = 'factor1'")), 4);
    // The new set starts at 4: the other document's line keeps radif 3, and the invoice's lines
    // are added after it instead of reusing 1 and 2.
    EXPECT_EQ(count(QStringLiteral("SELECT MIN(radif) FROM mas_doc WHERE atf1 = 'factor1'")), 4);
    // Still one voucher, so the changed date did not open a second one.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM list_asnad")), 1);

    // Confirmed: refused, nothing changes.
    Db::exec(db, QStringLiteral("UPDATE list_asnad SET flag = '3' WHERE sanad_no = ?"), {v});
    EXPECT_EQ(Invoices::voucherPlacement(db, Year, n).state, Vouchers::RecordedState::Confirmed);
    // The refused call carries an other cost of 10 so that the checks below can tell whether
    // anything of it was stored.
    EXPECT_EQ(refusal([&] {
                  post(n, {QStringLiteral("x"), QString(), QString(), QStringLiteral("10")});
              }),
              Vouchers::DayVoucherPosting::refusalNaming(VoucherClosed, v));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM mas_doc WHERE atf1 = 'factor1'")), 4);
    // The amount on the head is still NULL from the earlier prints, so the refusal came without
    // saving the new other costs.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM listfactor WHERE PriceSayerhazinehha IS NULL")), 1);

    // A recorded voucher that no longer exists shows "صدور"; the next
    // print posts into the day's voucher of the invoice's date.
    Db::exec(db, QStringLiteral("DELETE FROM mas_doc"));
    // The invoice keeps its recorded number while the voucher it names is gone. That is the state
    // the placement has to recognise.
    Db::exec(db, QStringLiteral("DELETE FROM list_asnad"));
    EXPECT_EQ(Invoices::voucherPlacement(db, Year, n).state, Vouchers::RecordedState::Issued);
    EXPECT_FALSE(Invoices::voucherPlacement(db, Year, n).voucher);
    // With no recorded voucher to return to, the changed date 1403/05/01 now decides, where the
    // repost above ignored it.
    const int again = post(n);
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT r_date FROM list_asnad WHERE sanad_no = ?"), {again}).toString(),
              QStringLiteral("1403/05/01"));
}

TEST_F(InvoicePostingTest, ALinkToAnotherVoucherMovesTheLinesAtTheNextPrintAndRefusesAClosedOne)
{
    const int n = newInvoice();
    addLine(n, serviceLine(QStringLiteral("1"), QStringLiteral("1000")));
    const int day = post(n);
    // Another temporary voucher, of another date, and a confirmed one.
    Vouchers::VoucherService s(db, User);
    // Only the first element spells out std::pair; the second takes its type from it, so both
    // number and flag must fit the same types.
    for (const auto &[number, flag] :
         {std::pair{day + 1, Vouchers::FlagTemporary}, {day + 2, Vouchers::FlagConfirmed}}) {
        Vouchers::Head h;
        h.year = Year;
        h.number = number;
        h.flag = flag;
        h.date = QStringLiteral("1403/03/01");
        s.appendHead(h);
    }
    // Sums the invoice's debits in one voucher. SUM over no rows gives NULL, so the check for an
    // emptied voucher below relies on Money::fromDb reading NULL as zero.
    const auto debits = [&](int voucher) {
        return Money::fromDb(Db::scalar(db,
                                        QStringLiteral("SELECT SUM(bedehkar) FROM mas_doc WHERE r_year = ? AND "
                                                       "sanad_no = ? AND atf1 = ?"),
                                        {Year, voucher, QStringLiteral("factor%1").arg(n)}));
    };
    // A closed voucher is refused by name, before and after the question.
    for (const bool confirmed : {false, true})
        EXPECT_EQ(refusal([&] { Invoices::linkVoucher(db, Year, n, QString::number(day + 2), confirmed); }),
                  InvoiceText::LinkVoucherClosed(day + 2));
    // The refused attempts must leave the earlier link in place.
    EXPECT_EQ(Invoices::voucherPlacement(db, Year, n).voucher, day);

    // Linking changes the recorded voucher at once, as the placement shows. The lines themselves
    // are checked after the next post().
    EXPECT_TRUE(Invoices::linkVoucher(db, Year, n, QString::number(day + 1), true));
    const auto linked = Invoices::voucherPlacement(db, Year, n);
    EXPECT_EQ(linked.voucher, day + 1);
    EXPECT_EQ(linked.state, Vouchers::RecordedState::Temporary);
    addLine(n, serviceLine(QStringLiteral("1"), QStringLiteral("2000")));
    EXPECT_EQ(post(n), day + 1);
    // The old set has left the first voucher, and the new one holds 1000 + 2000 = 3000. If the
    // repost cleared just the linked voucher, 1000 would remain here and the sale would be counted
    // twice.
    EXPECT_EQ(debits(day), Money());
    EXPECT_EQ(debits(day + 1), Money::fromRials(3000));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM listfactor WHERE sanadmali = %1").arg(day + 1)), 1);

    // Once its own lines are confirmed, the invoice links to nothing else.
    Db::exec(db, QStringLiteral("UPDATE list_asnad SET flag = '3' WHERE sanad_no = ?"), {day + 1});
    // The target voucher is open this time, but the lines sit in a confirmed one and may not be
    // taken out. The refusal therefore names day + 1, where they are, and not the voucher asked
    // for.
    EXPECT_EQ(refusal([&] { Invoices::linkVoucher(db, Year, n, QString::number(day), true); }),
              Vouchers::DayVoucherPosting::refusalNaming(VoucherClosed, day + 1));
}

TEST_F(InvoicePostingTest, AnAccountTheLinesNeedMissingOrBadOtherCostsRefuseAndLeaveNothing)
{
    const int n = newInvoice();
    // Discount 0 and tax 90: the posting needs the tax account but not the discount account.
    addLine(n, serviceLine(QStringLiteral("1"), QStringLiteral("1000"), QStringLiteral("0"), QStringLiteral("90")));
    // The settings are edited in a local object and put in force with setCurrent(). Repeat that
    // call after each change, before the next post().
    Settings s = Settings::current();
    s.setValue(QStringLiteral("takfifDaramad"), QVariant()); // no discount: not needed
    // A setting of just a space has to count as not set, the same as a missing one.
    s.setValue(QStringLiteral("taxdaryafti"), QStringLiteral(" "));
    Settings::setCurrent(s);
    // The other cost is valid here, so the missing tax account is what stops the posting. Its
    // description is checked below to be still NULL on the head.
    const QString taxRefusal = refusal([&] {
        post(n, {QStringLiteral("حمل"), QString(), QString(), QStringLiteral("10")});
    });
    EXPECT_EQ(taxRefusal, AccountNotSet(QStringLiteral("مالیات دریافتنی")));
    // The tax account is still blank, yet these two calls report the other cost. So the other
    // costs are checked before the accounts. The second amount ends in the letter O, not a zero.
    EXPECT_EQ(refusal([&] { post(n, {QString(), QStringLiteral("999"), QString(), QString()}); }), BadOtherDetail);
    EXPECT_EQ(refusal([&] { post(n, {QString(), QString(), QString(), QStringLiteral("1O")}); }), BadOtherAmount);
    // After three refusals there is no voucher head, no voucher line, and the invoice still has
    // flag 1 with no voucher number or other-cost text.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM list_asnad")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM mas_doc")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM listfactor WHERE sanadmali IS NULL AND flag = 1 "
                                   "AND sharhSayerhazinehha IS NULL")),
              1);
    // A setting kept as a short whole number names the chart's code.
    s.setValue(QStringLiteral("taxdaryafti"), QStringLiteral("401"));
    Settings::setCurrent(s);
    // Adds the account 0401 to the chart, so that the setting "401" has a four-digit code to be
    // matched with.
    subsidiary(QStringLiteral("0401"));
    // Without other costs the tax credit is the last line, and word 1 of its text, counted from 0,
    // is the moein. That this post succeeds also shows that the unset discount account is not
    // needed.
    EXPECT_EQ(lines(post(n), n).last().section(QLatin1Char(' '), 1, 1), QStringLiteral("0401"));
}

TEST_F(InvoicePostingTest, PhoneTextAndLayout)
{
    // A phone stored as "0" counts as blank, but the space between the two stays. Hence " 021"
    // with a leading space, "0912 " with a trailing one, and a single space when both are "0".
    const struct {
        const char *mobile, *tel, *text;
    } cases[] = {{"0912", "021", "0912 021"}, {"0", "021", " 021"}, {"0", "0", " "}, {"0912", "0", "0912 "}};
    for (const auto &c : cases)
        EXPECT_EQ(InvoicePosting::phoneText(QLatin1String(c.mobile), QLatin1String(c.tel)), QLatin1String(c.text));
    Settings s = Settings::current();
    // Setting "1" selects factor.rav and "0" selects factor1.rav. The digit in the file name does
    // not follow the setting, so the two are easy to swap.
    s.setValue(QStringLiteral("factorForosh"), QStringLiteral("1"));
    Settings::setCurrent(s);
    EXPECT_EQ(InvoicePosting::layout(), QStringLiteral("factor.rav"));
    s.setValue(QStringLiteral("factorForosh"), QStringLiteral("0"));
    Settings::setCurrent(s);
    EXPECT_EQ(InvoicePosting::layout(), QStringLiteral("factor1.rav"));
}

// The print's hand-over: the other-cost amount as stored (grouped, Latin
// digits, whatever was typed) and the grand total in words after the rial.
TEST(InvoicePrintValues, CarryTheGrandTotalInWordsAndTheOtherCostAsStored)
{
    // totalDigits is the grand total without grouping, from which the expected words are built;
    // nullptr marks the case where an empty total must give empty words and no rial. The first
    // typed amount is in Persian digits and comes back as 1,250, while 500 needs no comma.
    const struct {
        const char *typedOther, *grandTotal, *shownOther, *totalDigits;
    } cases[] = {
        {"\u06F1\u06F2\u06F5\u06F0", "4,991", "1,250", "4991"},
        {"500", "1,000,000", "500", "1000000"},
        {"", "2,000,002", "", "2000002"},
        {"", "", "", nullptr},
    };
    for (const auto &c : cases) {
        const QVariantMap v =
            InvoicePosting::printValues({QStringLiteral("حمل"), QString(), QString(), QString::fromUtf8(c.typedOther)},
                                        QLatin1String(c.grandTotal));
        EXPECT_EQ(v.value(QStringLiteral("PriceSayerHazinehha")).toString(), QLatin1String(c.shownOther))
            << c.grandTotal;
        // The total in figures is handed on as it was received, with its commas.
        EXPECT_EQ(v.value(QStringLiteral("PriceKol")).toString(), QLatin1String(c.grandTotal));
        EXPECT_EQ(v.value(QStringLiteral("PriceKolHoroof")).toString(),
                  c.totalDigits ? AmountToWords(QLatin1String(c.totalDigits)) + BillingText::Rial : QString())
            << c.grandTotal;
    }
}

// ---- the combined report ---------------------------------------------------

class SalesReportTest : public InvoiceTest {
protected:
    // Builds three invoice lines whose values differ just enough for each filter case to pick a
    // different subset. Changing a code, date, note or amount here changes the expected rows of
    // the filter test.
    void SetUp() override
    {
        InvoiceTest::SetUp();
        detail(210, QStringLiteral("2"), QStringLiteral("رضا"));
        // Three kinds of note: "N" holds a number, an empty kind is free text, and "T3" refers to
        // a detail and so has a name beside its code.
        notes[0] = {QStringLiteral("بارنامه"), QStringLiteral("N")};
        notes[1] = {QStringLiteral("توضیح"), QString()};
        notes[2] = {QStringLiteral("راننده"), QStringLiteral("T3")};
        InvoiceNotes::save(db, Year, notes);
        // Invoice 1 (buyer 200, 1403/02/10): codes 9 and 10; invoice 2
        // (buyer 210, 1403/04/01): a service line.
        const int a = newInvoice();
        Invoices::LineInput l = goodsLine(QStringLiteral("1"), QStringLiteral("100"));
        // Codes 9 and 10 sort differently as numbers and as text, where "10" comes before "9". The
        // number notes below repeat the same pair for the same reason.
        l.code = QStringLiteral("9");
        l.notes = {QStringLiteral("9"), QStringLiteral("بار سنگین"), QStringLiteral("300")};
        l.noteNames = {QString(), QString(), QStringLiteral("حمل و نقل")};
        addLine(a, l);
        l.code = QStringLiteral("10");
        l.notes = {QStringLiteral("10"), QStringLiteral("سبک"), QString()};
        // The line input is reused for the second line, so the detail note's name must be cleared
        // along with its code.
        l.noteNames = {};
        addLine(a, l);
        Invoices::HeadInput in = headInput(QStringLiteral("210"));
        in.date = QStringLiteral("1403/04/01");
        const int b = Invoices::saveHead(db, Year, Range, in, true).number;
        // Quantity 3 at 50 gives a total of 150, above the 100 of each line of invoice 1, so the
        // quantity and amount filters can single it out.
        addLine(b, serviceLine(QStringLiteral("3"), QStringLiteral("50")));
        // A line's own date outside the range of its invoice's date.
        Db::exec(db, QStringLiteral("UPDATE factor SET r_date = '1403/01/05' WHERE Rno = ? AND radif = 2"), {a});
    }
    /// "rno/code" of each row.
    QStringList rows(const SalesReport::Request &r)
    {
        // Reads the cells by field name, so it works whichever optional columns the request shows.
        // The notes are loaded from the database on each call, as SetUp saved them.
        ReportRows set;
        SalesReport::run(set, db, Year, r, InvoiceNotes::load(db, Year));
        QStringList out;
        for (int i = 0; i < set.rowCount(); ++i)
            out << QStringLiteral("%1/%2").arg(set.value(i, QStringLiteral("rno")).toString(),
                                               set.value(i, QStringLiteral("code")).toString());
        return out;
    }
    InvoiceNotes::Columns notes;
};

TEST_F(SalesReportTest, FiltersApplyOnlyWhenFilledAndCompareInTheColumnsOwnType)
{
    using R = SalesReport::Request;
    // The expected lists are compared in order as well as content. Codes from 2 must keep both 9
    // and 10, since as text "10" would fall below "2". The number note from 2 does the opposite:
    // it compares as text and drops 10.
    const struct {
        const char *what;
        std::function<void(R &)> set;
        QStringList expected;
    } cases[] = {
        {"every filter empty", [](R &) {}, {"1/9", "1/10", "2/1"}},
        {"sorted by code (text)", [](R &r) { r.order = SalesReport::Order::Code; }, {"2/1", "1/10", "1/9"}},
        {"code range compares numbers",
         [](R &r) {
             r.code = {QStringLiteral("9"), QStringLiteral("9")};
         },
         {"1/9"}},
        {"codes from 2", [](R &r) { r.code.from = QStringLiteral("2"); }, {"1/9", "1/10"}},
        {"invoice numbers",
         [](R &r) {
             // An empty end leaves that side of the range open.
             r.number = {QStringLiteral("2"), QString()};
         },
         {"2/1"}},
        {"buyer range on the head",
         [](R &r) {
             // Persian digits must be read as 210. The range is closed at its ends, so buyer 210
             // stays in and buyer 200 falls out.
             r.buyer = {QStringLiteral("205"), QStringLiteral("۲۱۰")};
         },
         {"2/1"}},
        {"dates: the line's own and the invoice's",
         [](R &r) {
             // The line with code 10 drops out through its own date 1403/01/05, although its
             // invoice's date 1403/02/10 lies inside the range.
             r.date = {QStringLiteral("1403/02/01"), QStringLiteral("1403/12/29")};
         },
         {"1/9", "2/1"}},
        {"quantity", [](R &r) { r.quantity.from = QStringLiteral("2"); }, {"2/1"}},
        {"amount range in rials",
         [](R &r) {
             // The lower bound equals the total of invoice 2's line, 150, so it must be inclusive.
             // The upper one shows that a grouping comma is accepted.
             r.total = {QStringLiteral("150"), QStringLiteral("1,000")};
         },
         {"2/1"}},
        {"number note compares as text", [](R &r) { r.notes[0].from = QStringLiteral("2"); }, {"1/9"}},
        {"number note range",
         [](R &r) {
             r.notes[0] = {QStringLiteral("10"), QStringLiteral("10"), false};
         },
         {"1/10"}},
        {"free-text note: a substring", [](R &r) { r.notes[1].from = QStringLiteral("سنگ"); }, {"1/9"}},
        {"free-text note: LIKE marks are literal", [](R &r) { r.notes[1].from = QStringLiteral("%"); }, {}},
        {"free-text note ignores its to-edit",
         [](R &r) { r.notes[1].to = QStringLiteral("a"); },
         {"1/9", "1/10", "2/1"}},
        {"detail note range", [](R &r) { r.notes[2].from = QStringLiteral("3"); }, {"1/9"}},
    };
    for (const auto &c : cases) {
        // A fresh request for each case, so no filter carries over from the one before.
        R r;
        c.set(r);
        QStringList expected;
        for (const QString &e : c.expected)
            expected << e;
        EXPECT_EQ(rows(r), expected) << c.what;
    }
}

TEST_F(SalesReportTest, NumericFiltersTakeOnlyNumbers)
{
    using R = SalesReport::Request;
    // Each case puts bad text in one end of one range, and the refusal must name that field's
    // caption. A lone minus sign, digits followed by a letter and exponent notation like 1e3 all
    // count as not a number.
    const struct {
        std::function<void(R &)> set;
        QString caption;
    } cases[] = {
        {[](R &r) { r.number.from = QStringLiteral("1 or 1=1"); }, ColNumber},
        {[](R &r) { r.code.to = QStringLiteral("x"); }, ColItemCode},
        {[](R &r) { r.buyer.from = QStringLiteral("-"); }, RowBuyer},
        {[](R &r) { r.quantity.to = QStringLiteral("۲ش"); }, ColQuantity},
        {[](R &r) { r.tax.from = QStringLiteral("1e3"); }, ColTax},
    };
    for (const auto &c : cases) {
        R r;
        c.set(r);
        // The rows themselves are of no interest here; rows() is called for the refusal it has to
        // raise.
        EXPECT_EQ(refusal([&] { rows(r); }), FilterNotNumber(c.caption)) << c.caption.toStdString();
    }
}

TEST_F(SalesReportTest, ColumnsFollowTheBoxesAndCarryTheirTitles)
{
    // The buyer box adds two columns, code and name, the tax box one, and the detail note two: its
    // code and its name under a title with a prefix. Discount and the other two notes are off and
    // must not appear, which leaves twelve titles in a fixed order.
    SalesReport::Request r;
    r.buyerColumns = true;
    r.taxColumn = true;
    r.notes[2].shown = true;
    r.notes[1].shown = false;
    ReportRows set;
    SalesReport::run(set, db, Year, r, InvoiceNotes::load(db, Year));
    QStringList titles;
    for (int c = 0; c < set.columnCount(); ++c)
        titles << set.headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titles,
              (QStringList{ColNumber, ColDate, ColBuyerCode, ColBuyer, ColItemCode, ColItemName, ColQuantity, ColPrice,
                           ColTax, ColTotal, QStringLiteral("راننده"), QStringLiteral("شرح راننده")}));
    // Row 0 is invoice 1 with code 9, the one line with a detail note name. Note fields count from
    // 1, so notes[2] is read as snote3.
    EXPECT_EQ(set.value(0, QStringLiteral("buyer")).toString(), QStringLiteral("علی رضایی"));
    EXPECT_EQ(set.value(0, QStringLiteral("snote3")).toString(), QStringLiteral("حمل و نقل"));
}

// The report's rows, read through the engine's own rows, show what the
// driver's values of the same statement show: numbers, a fractional
// quantity, grouped amounts, texts and empty cells.
TEST_F(SalesReportTest, RowsShowWhatTheDriversValuesShow)
{
    // The condition is on radif alone, so it is not limited to one invoice. It brings in a
    // fractional quantity and a NULL text, the values most likely to be shown differently by two
    // ways of reading.
    Db::exec(db, QStringLiteral("UPDATE factor SET tedad = 2.5, note2 = NULL WHERE radif = 1"));
    SalesReport::Request r;
    r.buyerColumns = true;
    r.taxColumn = true;
    r.discountColumn = true;
    r.notes[2].shown = true;
    // Hides the fixture's member of the same name. Both run() and build() get this one loaded
    // copy, so they describe the same columns.
    const InvoiceNotes::Columns notes = InvoiceNotes::load(db, Year);
    ReportRows read;
    SalesReport::run(read, db, Year, r, notes);
    // build() gives the statement, its bound values and its columns, so the same query can be run
    // through the driver. The columns have to be declared before the rows are appended.
    const SalesReport::Query q = SalesReport::build(Year, r, notes);
    ReportRows driver;
    driver.declare(q.columns);
    QSqlQuery rows = Db::exec(db, q.sql, q.binds);
    driver.appendQuery(rows);
    // Two empty results would also match each other, so the expected count of 3 is checked first.
    // The assertions stop the test before the loops index rows that one side lacks.
    ASSERT_EQ(read.rowCount(), 3);
    ASSERT_EQ(read.rowCount(), driver.rowCount());
    for (int row = 0; row < read.rowCount(); ++row)
        for (int c = 0; c < read.columnCount(); ++c)
            EXPECT_EQ(read.data(read.index(row, c)), driver.data(driver.index(row, c)))
                << row << " " << read.fieldNames().value(c).toStdString();
    // The comparison above would still hold if both sides lost the fraction, so the quantity is
    // also checked against its known value.
    EXPECT_EQ(read.data(read.index(0, read.fieldIndex(QStringLiteral("tedad")))).toString(), QStringLiteral("2.5"));
}

} // namespace
