/*
 * Checks purchase requests, standard sale prices and product formulas against the database. A
 * request is followed through its life: a number is proposed, the head and then its lines are
 * saved, it is approved, and it may be recalled while nothing has been received. For prices, rows
 * are first created from the items of the year, and only then can a surcharge be computed into
 * them. Amounts are whole numbers with 10,000 to the rial, so the expected values are written as
 * rials times 10000.
 */
#include "documents/DocumentTexts.h"
#include "documents/ProductFormulas.h"
#include "documents/PurchaseRequests.h"
#include "documents/StandardPrices.h"
#include "helpers/TextHelpers.h"
#include "inventory_fixture.h"

#include <QSqlQuery>

namespace {

using namespace DocumentText;

// Warehouses 1 and 2 have opposite atf flags and different captions, so a setting read from the
// wrong warehouse shows up. Requester 5 has tafgroup 3, the same as the setting of warehouse 1,
// where the tests place their requests.
class RequestsTest : public InventoryTest {
protected:
    void SetUp() override
    {
        InventoryTest::SetUp();
        warehouse(1);
        warehouse(2);
        group(1, 10);
        item(1, 1000001);
        item(1, 1000002);
        Db::exec(db,
                 QStringLiteral("INSERT INTO t_order_setting (anbar, tafgroup, sharh, atf) VALUES (1, '3', 'واحد', ?)"),
                 {false});
        Db::exec(db,
                 QStringLiteral("INSERT INTO t_order_setting (anbar, tafgroup, sharh, atf) VALUES (2, '4', 'شخص', ?)"),
                 {true});
        Db::exec(db,
                 QStringLiteral("INSERT INTO accountent (code, r_year, name, tafgroup) VALUES (5, ?, 'تولید', '3')"),
                 {Year});
    }
    PurchaseRequests::Key key(int number) { return {Year.toInt(), 1, number}; }
    // The flag after the key is true here, where the head is new; the date check further down
    // passes false for a head already stored. The last two dates are the bounds of the year.
    void head(int number, const QString &date = QStringLiteral("1403/02/01"))
    {
        PurchaseRequests::saveHead(
            db, {key(number), true, date, QStringLiteral("1403/01/01"), QStringLiteral("1403/12/30")});
    }
    // Fills in a complete line for requester 5, so that a refusal in a test comes from the code or
    // the quantity passed in.
    void line(int number, const QString &code, const QString &qty)
    {
        PurchaseRequests::LineInput in;
        in.key = key(number);
        in.itemCode = code;
        in.itemName = QStringLiteral("کالا");
        in.requester = QStringLiteral("5");
        in.requesterName = QStringLiteral("تولید");
        in.quantity = qty;
        in.user = QStringLiteral("7");
        PurchaseRequests::saveLine(db, PurchaseRequests::setting(db, 1), in);
    }
};

TEST_F(RequestsTest, NumbersStartAtTwoAndReuseTheEmptyLast)
{
    // Asking only proposes a number and stores nothing, so two calls in a row give the same
    // answer.
    auto next = [&] { return PurchaseRequests::newRequest(db, Year.toInt(), 1); };
    EXPECT_EQ(next().number, 2);
    EXPECT_FALSE(next().reuse);
    head(2);
    EXPECT_EQ(next().number, 2);
    // Request 2 now has a head but no line, so it is offered again instead of leaving a gap; its
    // first line moves the proposal on to 3.
    EXPECT_TRUE(next().reuse);
    line(2, QStringLiteral("1000001"), QStringLiteral("3"));
    EXPECT_EQ(next().number, 3);
    // An empty request 1 is never reused.
    Db::exec(db, QStringLiteral("DELETE FROM t_order"));
    Db::exec(db, QStringLiteral("DELETE FROM list_order"));
    // Inserted by SQL because the numbering itself starts at 2 and would not produce a request 1.
    Db::exec(db,
             QStringLiteral(
                 "INSERT INTO list_order (r_year, anbar, r_no, r_date, flag) VALUES (1403, 1, 1, '1403/01/05', '1')"));
    EXPECT_EQ(next().number, 2);
    EXPECT_FALSE(next().reuse);
}

TEST_F(RequestsTest, HeadsAndLinesAreChecked)
{
    head(2, QStringLiteral("1403/02/01"));
    line(2, QStringLiteral("1000001"), QStringLiteral("3"));
    // Request 3 sets the latest date that request 2 may take.
    head(3, QStringLiteral("1403/03/01"));
    // 1403/03/02 falls after request 3 and breaks the order. 1403/01/31 is accepted because no
    // earlier request limits it. 1403/02/31 is a real date, as the first six months of the Solar
    // Hijri year have 31 days; month 14 does not exist.
    struct Case {
        const char *date;
        QString message;
    } cases[] = {{"1403/03/02", DateOrder},
                 {"1403/01/31", QString()},
                 {"1403/02/31", QString()},
                 {"1403/14/01", DateMessageMonth}};
    for (const Case &c : cases)
        EXPECT_EQ(refusal([&] {
                      PurchaseRequests::checkHead(db,
                                                  {key(2), false, QString::fromLatin1(c.date),
                                                   QStringLiteral("1403/01/01"), QStringLiteral("1403/12/30")});
                  }),
                  c.message)
            << c.date;
    EXPECT_EQ(refusal([&] { line(2, QStringLiteral("1000001"), QStringLiteral("1")); }), OrderItemTwice);
    EXPECT_EQ(refusal([&] { line(2, QStringLiteral("1000002"), QString()); }), OrderIncomplete);
    // Request 2 holds a single line here, since both saves above were refused.
    EXPECT_EQ(refusal([&] { PurchaseRequests::deleteLine(db, key(2), 1); }), OrderDeleteOnly);
    // Each warehouse reads its own settings; one without a row is told so.
    EXPECT_TRUE(PurchaseRequests::setting(db, 2).referenceNeeded);
    EXPECT_EQ(PurchaseRequests::setting(db, 2).caption, QStringLiteral("شخص"));
    EXPECT_FALSE(PurchaseRequests::setting(db, 1).referenceNeeded);
    EXPECT_EQ(refusal([&] { PurchaseRequests::setting(db, 9); }), OrderNoSettings);
}

TEST_F(RequestsTest, ApprovalRoundsHalvesToEvenAndRecallWaitsForNoReceipt)
{
    head(2);
    line(2, QStringLiteral("1000001"), QStringLiteral("2.5"));
    line(2, QStringLiteral("1000002"), QStringLiteral("3.5"));
    // recallRefusal returns its message instead of throwing, so no refusal wrapper is needed. The
    // request has been issued but not yet approved.
    EXPECT_EQ(PurchaseRequests::recallRefusal(db, key(2)), OrderRecallOnlyApproved);
    PurchaseRequests::approve(db, key(2), QStringLiteral("7"), QStringLiteral("1403/02/02"));
    QList<double> approved;
    QSqlQuery q =
        Db::exec(db, QStringLiteral("SELECT tedad_taeid_shodeh, sign_personal, sign_date FROM t_order ORDER BY radif"));
    while (q.next()) {
        approved << q.value(0).toDouble();
        EXPECT_EQ(q.value(1).toString(), QStringLiteral("7"));
        EXPECT_EQ(q.value(2).toString(), QStringLiteral("1403/02/02"));
    }
    // A half goes to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4. Rounding halves up would
    // give 3 and 4. The order by radif keeps the list comparable.
    EXPECT_EQ(approved, (QList<double>{2, 4}));
    EXPECT_EQ(
        refusal([&] { PurchaseRequests::approve(db, key(2), QStringLiteral("7"), QStringLiteral("1403/02/02")); }),
        OrderApproveOnlyIssued);
    // A received quantity on one of the two lines is enough to block the recall of the whole
    // request.
    Db::exec(db, QStringLiteral("UPDATE t_order SET tedad_kharidari_shodeh = 1 WHERE radif = 2"));
    EXPECT_EQ(refusal([&] { PurchaseRequests::recall(db, key(2)); }), OrderRecallReceived);
    Db::exec(db, QStringLiteral("UPDATE t_order SET tedad_kharidari_shodeh = 0"));
    PurchaseRequests::recall(db, key(2));
    // A recall takes the request back to the issued state, from which it could be approved again.
    EXPECT_EQ(PurchaseRequests::stateText(PurchaseRequests::headState(db, key(2))), StateIssued);
    // An empty request is not approved.
    head(3);
    EXPECT_EQ(
        refusal([&] { PurchaseRequests::approve(db, key(3), QStringLiteral("7"), QStringLiteral("1403/02/02")); }),
        OrderApproveEmpty);
}

class PricesTest : public InventoryTest {
protected:
    void SetUp() override
    {
        InventoryTest::SetUp();
        warehouse(1);
        item(1, 1000001);
        item(1, 1000002);
        // Belongs to 1402 alone, so it must appear neither among the price rows of 1403 nor as a
        // name for a formula.
        item(1, 1000003, QStringLiteral("پارسال"), QStringLiteral("1402"));
        // This item has no sale, so its base comes from the opening stock: 85,000,000 / 10 =
        // 8,500,000, which is 850 rials.
        Db::exec(db, QStringLiteral("UPDATE kala SET famt = 85000000, fqty = 10 WHERE code = 1000002"));
        Db::exec(db,
                 QStringLiteral("INSERT INTO inout_setting (anbar, code, name, factor, typesale1, typesale2) "
                                "VALUES (1, 31, 'فروش', ?, 'نقد', 'نسیه')"),
                 {true});
        auto sold = [&](const char *date, qint64 rials) {
            // The counter is static so that line numbers differ between calls; the sales share one
            // document number. It runs on from test to test, which does no harm as only distinct
            // values are needed.
            static int radif = 0;
            Db::exec(db,
                     QStringLiteral("INSERT INTO inout (r_year, anbar, type, sanad_no, radif, r_date, code, fi) "
                                    "VALUES (?, 1, 31, 1, ?, ?, 1000001, ?)"),
                     {Year, ++radif, QString::fromLatin1(date), rials * 10000});
        };
        // The sales are entered out of date order: the latest, 1403/03/01, is the middle one, so
        // taking the last row inserted would give 2,000 instead of 3,000.
        sold("1403/02/01", 1000);
        sold("1403/03/01", 3000);
        sold("1403/01/01", 2000);
    }
};

TEST_F(PricesTest, BasesOfThisYearsItemsWithTheOpeningFallback)
{
    EXPECT_EQ(StandardPrices::addMissingRows(db, 1403, 1, 31), 2);
    // Rows that exist are left alone, so the call can be repeated without doubling them.
    EXPECT_EQ(StandardPrices::addMissingRows(db, 1403, 1, 31), 0);
    const QList<StandardPrices::Row> rows = StandardPrices::rows(db, 1403, 1, 31);
    ASSERT_EQ(rows.size(), 2);
    // The average is (1,000 + 3,000 + 2,000) / 3 = 2,000. The other two bases are both 3,000, the
    // highest price here also being the latest.
    EXPECT_EQ(rows[0].bases[0], 2000 * 10000);
    EXPECT_EQ(rows[0].bases[1], 3000 * 10000);
    EXPECT_EQ(rows[0].bases[2], 3000 * 10000);
    // No line of the type: 8,500,000 / 10 = 850 rials for all three.
    for (qint64 base : rows[1].bases)
        EXPECT_EQ(base, 850 * 10000);
    // The type was stored with two sale cases; the third comes back as an empty text, so the list
    // keeps its three places.
    EXPECT_EQ(StandardPrices::types(db, 1).value(0).cases, (QStringList{"نقد", "نسیه", ""}));
}

TEST_F(PricesTest, SurchargesRoundToTheEvenHundredOrThousand)
{
    // 12,345 plus 10 percent is 13,579.5 and goes to 14,000. The amounts below 1,000 go to the
    // hundred: 850 lies halfway and takes the even 800, 950 takes 1,000. Above that the thousand
    // counts, so 1,500 and 2,500 both end at 2,000.
    struct Case {
        qint64 base;
        double percent;
        qint64 price;
    } cases[] = {{12345, 10, 14000}, {800, 0, 800},   {850, 0, 800}, {950, 0, 1000},
                 {1500, 0, 2000},    {2500, 0, 2000}, {0, 10, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(StandardPrices::surcharged(c.base * 10000, Quantity::fromDouble(c.percent)), c.price * 10000)
            << c.base;
    StandardPrices::addMissingRows(db, 1403, 1, 31);
    // Sale case 2 is written to column price2. The result 2 is the number of rows priced, one for
    // each item of the year.
    EXPECT_EQ(StandardPrices::compute(db, 1403, 1, 31, 2, StandardPrices::Base::Last, QStringLiteral("10")), 2);
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT price2 FROM price_kala WHERE code = 1000001")).toLongLong(),
              3000 * 10000); // 3,300 to the thousand
    EXPECT_EQ(refusal([&] {
                  StandardPrices::compute(db, 1403, 1, 31, 1, StandardPrices::Base::Average, QStringLiteral("x"));
              }),
              PercentWrong);
    // A case the type does not have writes nothing.
    EXPECT_EQ(StandardPrices::compute(db, 1403, 1, 31, 0, StandardPrices::Base::Average, QStringLiteral("5")), 0);
}

TEST_F(PricesTest, FormulasKeepOneRowPerMaterial)
{
    ProductFormulas::Input in;
    in.warehouse = 1;
    in.product = QStringLiteral("1000001");
    // save judges an item by its name: an empty name means the code was not found in that year and
    // warehouse, and the cases below use this to provoke the refusals.
    in.productName = ProductFormulas::itemName(db, Year, 1, in.product);
    in.material = QStringLiteral("1000002");
    in.materialName = ProductFormulas::itemName(db, Year, 1, in.material);
    in.materialWarehouse = 1;
    in.quantity = QStringLiteral("2");
    EXPECT_EQ(ProductFormulas::itemName(db, Year, 1, QStringLiteral("1000003")), QString());
    struct Case {
        QString product, material;
        int warehouse;
        QString message;
    } cases[] = {{QString(), in.materialName, 1, ProductWrong},
                 {in.productName, QString(), 1, MaterialWrong},
                 {in.productName, in.materialName, 0, MaterialWarehouseWrong}};
    for (const Case &c : cases) {
        // Works on a copy, so the valid input is still intact for the saves after the loop.
        ProductFormulas::Input bad = in;
        bad.productName = c.product;
        bad.materialName = c.material;
        bad.materialWarehouse = c.warehouse;
        EXPECT_EQ(refusal([&] { ProductFormulas::save(db, bad, true); }), c.message);
    }
    EXPECT_EQ(ProductFormulas::save(db, in, true), ProductFormulas::Saved::Added);
    warehouse(2);
    // Only the warehouse of the material changes. It is not part of what identifies a row, so the
    // same product and material count as a duplicate and the replace question applies.
    in.materialWarehouse = 2;
    EXPECT_EQ(ProductFormulas::save(db, in, false), ProductFormulas::Saved::Declined);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM formulaMahsool WHERE AnbarMavad = 2")), 0);
    EXPECT_EQ(ProductFormulas::save(db, in, true), ProductFormulas::Saved::Replaced);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM formulaMahsool WHERE AnbarMavad = 2")), 1);
    // The replacement changed the row in place; a second row would count the material twice for
    // the product.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM formulaMahsool")), 1);
}

} // namespace
