// Sales invoice heads: numbering, the checks of the save in their order,
// the new buyer's detail account, the edit that rewrites the lines, the
// persons register, navigation, the voucher state and the manual link.

#include "invoice_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace InvoiceText;

class InvoiceHead : public InvoiceTest {};

// The number in the input is only a proposal; the one that counts is in the result of saveHead.
TEST_F(InvoiceHead, TheFirstInvoiceIsOneAndTheNumberIsDrawnAgainAtTheSave)
{
    EXPECT_EQ(Invoices::nextNumber(db, Year), 1);
    // Two users opened "ایجاد" and both see 1: the second save gets 2.
    Invoices::HeadInput first = headInput();
    Invoices::HeadInput second = headInput();
    EXPECT_EQ(Invoices::saveHead(db, Year, Range, first, true).number, 1);
    // The input still says 1 after the first save, so the 2 below can only come from a fresh draw
    // inside saveHead.
    EXPECT_EQ(second.number, QStringLiteral("1"));
    EXPECT_EQ(Invoices::saveHead(db, Year, Range, second, true).number, 2);
    // Both heads must be there: a save that reused number 1 would overwrite or collide with the
    // first.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM listfactor WHERE r_year = ? AND flag = 1"), {Year.toInt()}),
              2);
    // The head carries the sale type's code and name.
    QSqlQuery q =
        Db::exec(db, QStringLiteral("SELECT typeForosh, sharhtypeForosh, tafsil FROM listfactor WHERE Rno = 2"));
    ASSERT_TRUE(q.next());
    // The input held only the text of the sale type; the code 1 was looked up from it during the
    // save.
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("نقدی"));
    EXPECT_EQ(q.value(2).toLongLong(), 200);
}

// Every case starts from a head that would be accepted, so the refusal comes from the changed
// fields alone. Two cases break two fields at once to pin the order: the buyer is checked before
// the date, and missing fields before the sale type.
TEST_F(InvoiceHead, EachCheckRefusesInItsOrderAndWritesNoHead)
{
    const struct {
        const char *what;
        std::function<void(Invoices::HeadInput &)> change;
        QString message;
    } cases[] = {
        {"buyer outside the persons group", [](auto &in) { in.buyer = QStringLiteral("300"); }, BuyerNotPerson},
        {"unknown buyer, and a bad date too",
         [](auto &in) {
             in.buyer = QStringLiteral("999");
             in.date = QStringLiteral("x");
         },
         BuyerNotPerson},
        {"a day before the year", [](auto &in) { in.date = QStringLiteral("1402/12/29"); }, DateOutOfYear},
        {"a day after the year", [](auto &in) { in.date = QStringLiteral("1403/12/30"); }, DateOutOfYear},
        {"no remarks", [](auto &in) { in.note = QString(); }, Incomplete},
        {"no mobile, and an unknown sale type",
         [](auto &in) {
             // A single space counts as missing, so the mobile is refused as incomplete before the
             // unknown sale type is looked at.
             in.mobile = QStringLiteral(" ");
             in.saleTypeText = QStringLiteral("x");
         },
         Incomplete},
        {"a sale type not in the list", [](auto &in) { in.saleTypeText = QStringLiteral("نقد"); }, PickSaleType},
    };
    for (const auto &c : cases) {
        Invoices::HeadInput in = headInput();
        c.change(in);
        // The confirmation is already true here, so a case ends in a refusal and not in a
        // question.
        EXPECT_EQ(refusal([&] { Invoices::saveHead(db, Year, Range, in, true); }), c.message) << c.what;
    }
    // A buyer code that is not a number ends the save without a message.
    Invoices::HeadInput in = headInput(QStringLiteral("abc"));
    EXPECT_FALSE(Invoices::saveHead(db, Year, Range, in, true).saved);
    EXPECT_TRUE(messages().shown.isEmpty());
    // Counts across the whole table, so it covers the refused cases of the loop as well as the
    // buyer code that is no number.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM listfactor")), 0);
    // The first and last days of the year are accepted.
    EXPECT_EQ(newInvoice(QStringLiteral("1403/01/01")), 1);
    // The number 2 also shows that the refused saves above used up no numbers.
    EXPECT_EQ(newInvoice(QStringLiteral("1403/12/29")), 2);
}

// An empty buyer code makes saveHead find or create the detail account by full name. This happens
// before the question is asked, so the account outlives a no, while the head and the persons row
// wait for the yes.
TEST_F(InvoiceHead, ANewBuyerIsMadeInThePersonsGroupOnceAndKeptAfterANo)
{
    // The group must exist for a new code to be drawn in it. Detail 200 from the set-up already
    // takes the first code, which leaves 201.
    Db::exec(db, QStringLiteral("INSERT INTO tafgroup (code, name, ftafno) VALUES ('2', 'اشخاص', '200')"));
    Invoices::HeadInput in = headInput(QString());
    in.firstName = QStringLiteral("مریم");
    in.lastName = QStringLiteral("کاظمی");
    const Invoices::HeadSaved declined = Invoices::saveHead(db, Year, Range, in, false);
    EXPECT_FALSE(declined.saved);
    EXPECT_EQ(declined.question, AskCreate);
    EXPECT_EQ(declined.buyer, QStringLiteral("201")); // after 200 of the group
    // After the no, neither the head nor the persons row exists; the query below finds only the
    // detail account.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM listfactor")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM acc WHERE code = 201")), 0);
    QSqlQuery q =
        Db::exec(db, QStringLiteral("SELECT name, tafgroup FROM accountent WHERE r_year = ? AND code = 201"), {Year});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("مریم کاظمی"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("2"));

    // The same full name again (the field emptied): the existing code is
    // named and the save needs a second Enter, which then saves with it.
    messages().shown.clear();
    // The buyer field in the input is still empty, so the name is searched again. Even with the
    // confirmation given, the save stops to show which code it found.
    const Invoices::HeadSaved found = Invoices::saveHead(db, Year, Range, in, true);
    EXPECT_FALSE(found.saved);
    EXPECT_EQ(found.buyer, QStringLiteral("201"));
    ASSERT_EQ(messages().shown.size(), 1);
    EXPECT_EQ(messages().shown.first().text, PersonExists(QStringLiteral("201")));
    // Takes over the returned code as the form would, which turns the next call into a save for a
    // known buyer.
    in.buyer = found.buyer;
    EXPECT_TRUE(Invoices::saveHead(db, Year, Range, in, true).saved);
    // Three saves under the same name must leave one account; a second would split the buyer's
    // postings.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM accountent WHERE r_year = ? AND name = ?"),
                    {Year, QStringLiteral("مریم کاظمی")}),
              1);
    // The persons row is made with the head, and columns that the head does not carry get a dash.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM acc WHERE code = 201 AND email = '-' AND sn = '-'")), 1);
}

TEST_F(InvoiceHead, EditingRewritesTheLinesDateAndBuyerAndThePersonsContactOnly)
{
    const int n = newInvoice();
    addLine(n, serviceLine(QStringLiteral("1"), QStringLiteral("1000")));
    addLine(n, goodsLine(QStringLiteral("2"), QStringLiteral("500")));
    // A second valid buyer in the persons group, but without a persons row yet.
    detail(210, QStringLiteral("2"), QStringLiteral("رضا"));
    Invoices::HeadInput in = headInput(QStringLiteral("210"));
    // With isNew false the number names the invoice to change instead of being drawn again.
    in.isNew = false;
    in.number = QString::number(n);
    in.date = QStringLiteral("1403/03/01");
    in.firstName = QStringLiteral("رضا");
    in.tel = QStringLiteral("777");
    EXPECT_EQ(Invoices::saveHead(db, Year, Range, in, false).question, AskEdit);
    // The question alone changes nothing: both lines still hold the old buyer and date.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM factor WHERE tafsil = 200 AND r_date = '1403/02/10'")), 2);
    EXPECT_TRUE(Invoices::saveHead(db, Year, Range, in, true).saved);
    // Lines keep their own copy of the buyer and the date, so an edit of the head has to reach
    // both rows or they would disagree with it.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM factor WHERE tafsil = 210 AND r_date = '1403/03/01'")), 2);
    EXPECT_EQ(count(QStringLiteral(
                  "SELECT COUNT(*) FROM listfactor WHERE tafsil = 210 AND R_date = '1403/03/01' AND flag = 1")),
              1);

    // An existing person keeps the columns the head does not carry.
    in.buyer = QStringLiteral("200");
    // The name and the phone in the input are still those of the second buyer, so they overwrite
    // the row of person 200, whereas the email from the set-up must survive.
    EXPECT_TRUE(Invoices::saveHead(db, Year, Range, in, true).saved);
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT name, tel, email FROM acc WHERE r_year = ? AND code = 200"),
                           {Year.toInt()});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("رضا"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("777"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("a@b"));
}

TEST_F(InvoiceHead, AHeadSaveThatFailsPartWayLeavesHeadLinesAndPersonAsTheyWere)
{
    const int n = newInvoice();
    addLine(n, serviceLine(QStringLiteral("1"), QStringLiteral("1000")));
    // The persons register cannot be written: the last step of the save fails.
    Db::exec(db, QStringLiteral("DROP TABLE acc"));
    Invoices::HeadInput in = headInput();
    in.isNew = false;
    in.number = QString::number(n);
    // The date differs from the stored one, so a half-done save would show up in the counts below.
    in.date = QStringLiteral("1403/03/01");
    EXPECT_THROW(Invoices::saveHead(db, Year, Range, in, true), DbError);
    // The old date on both the line and the head proves that the steps before the failure were
    // undone.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM factor WHERE r_date = '1403/02/10'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM listfactor WHERE R_date = '1403/02/10'")), 1);
    // The same for a new invoice: its head must not remain once the persons step fails, so the
    // count stays at 1.
    Invoices::HeadInput fresh = headInput();
    EXPECT_THROW(Invoices::saveHead(db, Year, Range, fresh, true), DbError);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM listfactor")), 1);
}

TEST_F(InvoiceHead, NavigationFollowsTheNumbers)
{
    for (int i = 0; i < 3; ++i)
        newInvoice();
    // Leaves 1 and 3, so a step that merely adds or subtracts one would land on the missing 2.
    Db::exec(db, QStringLiteral("DELETE FROM listfactor WHERE Rno = 2"));
    using M = Invoices::Move;
    // A step past either end gives no number. With no current invoice, Previous goes to the first
    // and Next to the last.
    const struct {
        M move;
        std::optional<int> from, expected;
    } cases[] = {{M::First, 3, 1},
                 {M::Last, 1, 3},
                 {M::Previous, 3, 1},
                 {M::Next, 1, 3},
                 {M::Previous, 1, std::nullopt},
                 {M::Next, 3, std::nullopt},
                 {M::Previous, std::nullopt, 1},
                 {M::Next, std::nullopt, 3}};
    for (const auto &c : cases)
        EXPECT_EQ(Invoices::navigate(db, Year, c.move, c.from), c.expected) << int(c.move) << " " << c.from.value_or(0);
    // Numbers are looked up within one year: 1404 has no invoices, so even Last finds none.
    EXPECT_EQ(Invoices::navigate(db, QStringLiteral("1404"), M::Last, std::nullopt), std::nullopt);
}

TEST_F(InvoiceHead, TheManualVoucherLinkTakesDigitsOnlyAndAsksFirst)
{
    const int n = newInvoice();
    addLine(n, serviceLine(QStringLiteral("1"), QStringLiteral("1000")));
    // The yes is already given, so the refusal shows that the digits are checked regardless of it.
    // The empty text is refused as well.
    for (const char *typed : {"12a", "1 or 1=1", "-3", ""})
        EXPECT_EQ(refusal([&] { Invoices::linkVoucher(db, Year, n, QLatin1String(typed), true); }), VoucherNumberDigits)
            << typed;
    // Persian digits are accepted. Without the yes the call returns false and the link stays NULL.
    EXPECT_FALSE(Invoices::linkVoucher(db, Year, n, QStringLiteral("۱۲"), false));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM listfactor WHERE sanadmali IS NULL")), 1);
    EXPECT_TRUE(Invoices::linkVoucher(db, Year, n, QStringLiteral("۱۲"), true));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM listfactor WHERE sanadmali = 12")), 1);
    // The link is written to the lines as well as to the head, as the number 12.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM factor WHERE sanadmali = 12")), 1);
}

TEST_F(InvoiceHead, TheSaleTypesShipAndOnlySellingWarehousesAreOffered)
{
    // The set-up adds no sale types, so these come with the database. The bound is a minimum,
    // which leaves room for more.
    EXPECT_GE(Invoices::saleTypes(db).size(), 2);
    // Services come first, then the warehouses with forosh set; the second warehouse has it false
    // and is left out.
    EXPECT_EQ(Invoices::lineSources(db), (QStringList{Services, QStringLiteral("انبار مرکزی")}));
}

} // namespace
