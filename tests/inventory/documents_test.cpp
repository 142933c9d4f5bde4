/*
 * Runs the stock document functions against a test database and checks both what they return and
 * the rows they leave behind. A test stores a head first, which settles the document's number, and
 * then adds lines under that number; each stored line also moves the item's running totals in
 * kala. Refusals come in two forms: broken rules are caught through refusal() as a message, while
 * a shortage of stock is returned as an outcome and leaves its list in mojodi_error. Amounts are
 * stored in ten-thousandths of a rial, so 300 rials is read back from the tables as 3000000.
 */
#include "Figures.h"
#include "documents/DocumentTexts.h"
#include "documents/StockDocuments.h"
#include "documents/StockLines.h"
#include "helpers/TextHelpers.h"
#include "inventory_fixture.h"
#include "vouchers/VoucherTexts.h"

#include <QSqlQuery>

namespace {

using namespace DocumentText;
using namespace StockDocuments;
using namespace StockLines;

// Warehouse 1, items 1000001 and 1000002 (opening 0); a main receipt 11, an
// other receipt 12, a main issue 31, an other issue 32.
class DocumentsTest : public InventoryTest {
protected:
    // The base SetUp has to run first, since the helpers below write through its connection.
    // Warehouse 2 gets neither types nor items here, so a test that stores documents in it adds
    // them itself.
    void SetUp() override
    {
        InventoryTest::SetUp();
        warehouse(1);
        warehouse(2, QStringLiteral("مواد"));
        group(1, 10);
        item(1, 1000001);
        item(1, 1000002);
        addType(1, 11, 1, 0);
        addType(1, 12, 1, 1);
        addType(1, 31, -1, 0);
        addType(1, 32, -1, 1);
    }
    // Extra columns are pasted straight into the column list, so extra must begin with its own
    // comma and name as many columns as there are values; one placeholder is appended for each
    // value. The name and type_price are fixed in the SQL, which is why only five values are bound
    // before the extra ones.
    void addType(int warehouse, int code, int coefficient, int kind, const QString &extra = {},
                 const QVariantList &values = {})
    {
        Db::exec(
            db,
            QStringLiteral("INSERT INTO inout_setting (anbar, code, name, coefficient, type, type_price, tafsily") +
                extra + QStringLiteral(") VALUES (?, ?, 'نوع', ?, ?, 0, ?") +
                QString(QStringLiteral(", ?")).repeated(int(values.size())) + QStringLiteral(")"),
            QVariantList{warehouse, code, coefficient, kind, false} + values);
    }
    // Reads the settings from the database at each call, so a test that has just updated
    // inout_setting gets the new settings without reopening anything.
    TypeConfig type(int code, int warehouse = 1) { return loadType(db, warehouse, code); }
    DocKey doc(int type, int number = 1, int warehouse = 1) { return {Year, warehouse, type, number}; }
    // Fills a head as the "new" button would: the number is the one newDocument proposes at this
    // moment, and nothing is reserved by it. Tests that edit an existing document overwrite
    // key.number and clear newMode afterwards.
    HeadInput head(int type, const QString &date = QStringLiteral("1403/02/01"), int warehouse = 1)
    {
        HeadInput h;
        h.key = doc(type, newDocument(db, Year, warehouse, type).number, warehouse);
        h.newMode = true;
        h.date = date;
        h.user = QStringLiteral("7");
        h.yearStart = QStringLiteral("1403/01/01");
        h.yearEnd = QStringLiteral("1403/12/30");
        return h;
    }
    // Returns the number storeHead settled on, which can differ from the proposed one. While the
    // last document has no line, a second call stores into that same document, so a test that
    // needs two documents must add a line between the calls.
    int stored(int type, const QString &date = QStringLiteral("1403/02/01"), int warehouse = 1)
    {
        return storeHead(db, loadType(db, warehouse, type), head(type, date, warehouse)).number;
    }
    // Works in warehouse 1 and expects the head to be stored already. The quantity and price are
    // passed as typed text, so the parsing is tested too; a refusal passes through to the caller,
    // whereas a stock shortage is found in the returned outcome.
    Saved addLine(int typeCode, int number, qint64 code, const QString &qty, const QString &price = QStringLiteral("0"),
                  const QString &date = QStringLiteral("1403/02/01"), const QString &reference = {})
    {
        LineInput in;
        in.key = doc(typeCode, number);
        in.date = date;
        in.itemCode = QString::number(code);
        in.quantity = qty;
        in.price = price;
        in.reference = reference;
        in.user = QStringLiteral("7");
        return saveLine(db, type(typeCode), in, true);
    }
    // The column name is put into the SQL as text because a column can't be bound as a value.
    // COALESCE makes a total that was never written read as 0.
    double kalaValue(const QString &column, qint64 code = 1000001, int warehouse = 1)
    {
        return Db::scalar(db,
                          QStringLiteral("SELECT COALESCE(%1, 0) FROM kala WHERE r_year = ? AND anbar = ? AND code = ?")
                              .arg(column),
                          {Year, warehouse, code})
            .toDouble();
    }
    // Writes the flag directly, past the checks of the document functions, so that a test can put
    // a document into any state: 1 is issued, 2 confirmed and 3 final.
    void setState(int type, int number, int flag)
    {
        Db::exec(db,
                 QStringLiteral(
                     "UPDATE list_inout SET flag = ? WHERE r_year = ? AND anbar = 1 AND type = ? AND sanad_no = ?"),
                 {flag, Year, type, number});
    }
    // The line numbers in ascending order, so that one comparison shows a gap, a duplicate or a
    // line that should not be there.
    QList<int> radifs(int type, int number)
    {
        QList<int> out;
        QSqlQuery q = Db::exec(
            db,
            QStringLiteral("SELECT radif FROM inout WHERE r_year = ? AND anbar = 1 AND type = ? AND sanad_no = ? "
                           "ORDER BY radif"),
            {Year, type, number});
        while (q.next())
            out << q.value(0).toInt();
        return out;
    }
};

// A new number depends on the last document of the same warehouse and type: without one it is the
// first, an empty one is offered again, and one with lines is followed by the next number.
TEST_F(DocumentsTest, NumbersRunPerWarehouseAndTypeAndReuseTheEmptyLast)
{
    // Settings belong to a warehouse and a code together, so warehouse 2 needs its own type 11
    // before loadType can find it.
    addType(2, 11, 1, 0);
    EXPECT_TRUE(newDocument(db, Year, 1, 11).first);
    EXPECT_EQ(stored(11), 1);
    // The last document has no line: "جديد" reopens it.
    const NewDocument again = newDocument(db, Year, 1, 11);
    EXPECT_EQ(again.number, 1);
    EXPECT_TRUE(again.reuse);
    // Storing in new mode over the empty document 1 updates its head rather than adding a second
    // one, which is what added being false shows.
    HeadInput h = head(11);
    h.key.number = 1;
    EXPECT_FALSE(storeHead(db, type(11), h).added);
    addLine(11, 1, 1000001, QStringLiteral("1"));
    EXPECT_EQ(newDocument(db, Year, 1, 11).number, 2);
    // Warehouse 2 keeps its own sequence, and storing its document 1 leaves
    // warehouse 1's alone.
    EXPECT_EQ(stored(11, QStringLiteral("1403/03/01"), 2), 1);
    // Both warehouses now have a document 1 of type 11. Had the second store matched on type and
    // number alone, this date would have become 1403/03/01.
    EXPECT_EQ(
        Db::scalar(db, QStringLiteral("SELECT r_date FROM list_inout WHERE anbar = 1 AND type = 11 AND sanad_no = 1"))
            .toString(),
        QStringLiteral("1403/02/01"));
}

// The number in a new head is only a proposal. storeHead must look again at the time of storing,
// or the later user would overwrite the earlier user's document.
TEST_F(DocumentsTest, TwoUsersStoringOneNewNumberGetTwo)
{
    const QSqlDatabase second = TestDb::openSecond(connectionName, QStringLiteral("second_user"));
    const HeadInput first = head(11);
    // The line is essential: a new head stored over an empty last document goes into that
    // document, so without it the second store would not need a number of its own.
    addLine(11, storeHead(db, type(11), first).number, 1000001, QStringLiteral("1"));
    // The second user pressed "جديد" before the first stored: both hold 1.
    EXPECT_EQ(storeHead(second, loadType(second, 1, 11), first).number, 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM list_inout WHERE type = 11")), 2);
}

// Checks the form of the date first, then the fiscal year, and last the optional order between
// neighbouring documents.
TEST_F(DocumentsTest, HeadDatesAreSoundDatesOfTheYearInNumberOrder)
{
    // The third date is ten characters long like a sound one, but its slashes are out of place.
    // The two dates outside the year are well formed, so they reach the year check. An empty
    // message means that the store must succeed.
    struct Case {
        const char *date;
        QString message;
    } cases[] = {
        {"1403/13/01", DateMessageMonth},
        {"1403/01/32", DateMessageDay},
        {"14030/1/01", DateMessageFormat},
        {"1402/12/01", VoucherText::DateOutsideYear},
        {"1404/01/01", VoucherText::DateOutsideYear},
        {"1403/05/05", QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(refusal([&] { storeHead(db, type(11), head(11, QString::fromLatin1(c.date))); }), c.message)
            << c.date;
    // Document 1 exists because the last case above was accepted. Its line is needed twice: it
    // makes the next stored head document 2, and it is the row whose date must later follow the
    // head.
    addLine(11, 1, 1000001, QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("1403/05/05"));
    addLine(11, stored(11, QStringLiteral("1403/06/01")), 1000001, QStringLiteral("1"));

    // With the date order on, document 1 lies between the year's start and
    // document 2's date.
    HeadInput edit = head(11, QStringLiteral("1403/06/02"));
    // head() proposed a new number, so the key is turned back to document 1 and newMode cleared to
    // make this an edit. Its date, 1403/06/02, is one day after document 2's and breaks the order.
    edit.key.number = 1;
    edit.newMode = false;
    edit.controlDateOrder = true;
    EXPECT_EQ(refusal([&] { storeHead(db, type(11), edit); }), DateOrder);
    // The first day of the year is itself allowed: the lower bound is inclusive.
    edit.date = QStringLiteral("1403/01/01");
    EXPECT_EQ(refusal([&] { storeHead(db, type(11), edit); }), QString());
    // The lines follow the head's date in the same store.
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM inout WHERE type = 11 AND sanad_no = 1 AND r_date = '1403/01/01'")),
        1);
}

// The state is checked before the content: document 1 has no lines at first, yet its deletion is
// refused for being confirmed or final. Once issued again, its lines and its place in the sequence
// decide.
TEST_F(DocumentsTest, OnlyIssuedDocumentsAreStoredAgainOrDeleted)
{
    stored(11);
    setState(11, 1, 2);
    HeadInput edit = head(11);
    edit.key.number = 1;
    edit.newMode = false;
    EXPECT_EQ(refusal([&] { storeHead(db, type(11), edit); }), EditConfirmed);
    EXPECT_EQ(refusal([&] { deleteDocument(db, doc(11)); }), EditConfirmed);
    setState(11, 1, 3);
    EXPECT_EQ(refusal([&] { storeHead(db, type(11), edit); }), EditFinal);
    EXPECT_EQ(refusal([&] { deleteDocument(db, doc(11)); }), EditFinal);
    setState(11, 1, 1);
    addLine(11, 1, 1000001, QStringLiteral("1"));
    EXPECT_EQ(refusal([&] { deleteDocument(db, doc(11)); }), DeleteWithLines);
    // Leaves documents 1 and 2 with a line each and document 3 empty. Document 2 breaks two rules
    // at once, and the message expected is the one about its place in the middle.
    addLine(11, stored(11), 1000001, QStringLiteral("1"));
    stored(11);
    EXPECT_EQ(refusal([&] { deleteDocument(db, doc(11, 2)); }), DeleteMiddle);
    // Document 3 is last and empty, so it may go; the value returned is 2, the number of the
    // document that is now last.
    EXPECT_EQ(deleteDocument(db, doc(11, 3)), 2);
    EXPECT_EQ(stateText(1), StateIssued);
    // A flag without a known meaning still gets a text of its own.
    EXPECT_EQ(stateText(7), StateUnknown);
}

// With tafsily on, a head needs a counterparty, and the account must belong to one of the groups
// named in the type's tafgroup.
TEST_F(DocumentsTest, TheCounterpartyIsADetailAccountOfTheTypesGroupsInFiveDigits)
{
    // The group text is deliberately untidy. Of its two comma-separated parts only the quoted 3
    // may come through as a group; the rest must not reach detailGroups.
    Db::exec(db, QStringLiteral("UPDATE inout_setting SET tafsily = ?, tafgroup = ? WHERE anbar = 1 AND code = 11"),
             {true, QStringLiteral("'3', 4;drop kala")});
    Db::exec(db, QStringLiteral("INSERT INTO accountent (code, r_year, name, tafgroup) VALUES (12, ?, 'فروشنده', '3')"),
             {Year});
    Db::exec(db, QStringLiteral("INSERT INTO accountent (code, r_year, name, tafgroup) VALUES (13, ?, 'کارمند', '5')"),
             {Year});
    EXPECT_EQ(type(11).detailGroups, QStringList{QStringLiteral("3")});
    HeadInput h = head(11);
    // Three ways to be wrong: account 13 exists but is in group 5, abc is no number, and an empty
    // field names no account. The same head can be tried again because a refused store writes
    // nothing.
    for (const char *code : {"13", "abc", ""}) {
        h.counterparty = QString::fromLatin1(code);
        EXPECT_EQ(refusal([&] { storeHead(db, type(11), h); }), CounterpartyWrong) << code;
    }
    h.counterparty = QStringLiteral("12");
    storeHead(db, type(11), h);
    // Typed as 12 and kept as 00012: the code is padded to five digits on storing, so later
    // comparisons with tafsil have to use the padded form.
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT tafsil FROM list_inout WHERE type = 11")).toString(),
              QStringLiteral("00012"));
}

// A balance that is sufficient at the end of the year is not enough. The movements are replayed in
// date order with the planned operation included, and a balance below zero on the way is an error.
TEST_F(DocumentsTest, ControlMojodiReplaysTheYearByDateWithTheOperation)
{
    // The base for the cases is 10 received on 02/01 and 4 issued on 03/01, which leaves 6.
    // Issuing 6 on 04/01 ends at 0 and passes, 7 ends at -1, an issue on 01/15 starts from 0, and
    // without the receipt the stored issue ends at -4.
    addLine(11, stored(11, QStringLiteral("1403/02/01")), 1000001, QStringLiteral("10"), QStringLiteral("0"),
            QStringLiteral("1403/02/01"));
    addLine(31, stored(31, QStringLiteral("1403/03/01")), 1000001, QStringLiteral("4"), QStringLiteral("0"),
            QStringLiteral("1403/03/01"));
    struct Case {
        const char *date;
        double quantity;
        int operation;
        int error;
    } cases[] = {
        {"1403/04/01", 6, 1, 0}, // exactly what is left
        {"1403/04/01", 7, 1, 1}, // one beyond
        {"1403/01/15", 1, 1, 1}, // before anything was received
        {"1403/02/01", 0, 3, 1}, // the receipt taken away leaves the issue negative
    };
    for (const Case &c : cases) {
        const int radif = c.operation == 3 ? 1 : 9;
        const int typeCode = c.operation == 3 ? 11 : 31;
        EXPECT_EQ(control_mojodi(db, Year, 1, c.operation == 3 ? 1 : 2, radif, QString::fromLatin1(c.date), typeCode,
                                 1000001, Quantity::fromDouble(c.quantity), 0, c.operation, 7),
                  c.error)
            << c.date << " " << c.quantity;
    }
    // The list of the last check: the issue alone, ending below zero; other
    // users' rows stay.
    Db::exec(db, QStringLiteral("INSERT INTO mojodi_error (personal, m) VALUES (8, 1)"));
    control_mojodi(db, Year, 1, 2, 9, QStringLiteral("1403/04/01"), 31, 1000001, Quantity::fromWhole(7), 0, 1, 7);
    // The rows left for user 7 are the replay with its running balance: 10 received, 10 - 4 = 6,
    // then 6 - 7 = -1. Rows of the earlier checks would show up here as extra balances.
    QSqlQuery q = Db::exec(
        db, QStringLiteral("SELECT type_, v, s, m FROM mojodi_error WHERE personal = 7 ORDER BY r_date, type_"));
    QList<double> balances;
    while (q.next())
        balances << q.value(3).toDouble();
    EXPECT_EQ(balances, (QList<double>{10, 6, -1}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM mojodi_error WHERE personal = 8")), 1);
}

// The stock check must count what other connections have stored in the meantime, and a refused
// issue may leave neither a line nor a changed total.
TEST_F(DocumentsTest, AnIssueBeyondStockIsRefusedWholeAndTheListShown)
{
    addLine(11, stored(11), 1000001, QStringLiteral("5"), QStringLiteral("100"));
    const int issue = stored(31);
    // Issuing exactly the 5 that are there is accepted and brings the balance to 0, so one more
    // unit is already too much.
    EXPECT_EQ(addLine(31, issue, 1000001, QStringLiteral("5")).outcome, Outcome::Saved);
    // Another workstation issues the same last unit after the first stored it.
    const QSqlDatabase second = TestDb::openSecond(connectionName, QStringLiteral("second_user"));
    LineInput in;
    in.key = doc(31, issue);
    in.date = QStringLiteral("1403/02/01");
    in.itemCode = QStringLiteral("1000001");
    in.quantity = QStringLiteral("1");
    in.price = QStringLiteral("0");
    in.user = QStringLiteral("7");
    // The shortage is reported as an outcome, not thrown, so that the caller can go on to show the
    // list.
    EXPECT_EQ(saveLine(second, loadType(second, 1, 31), in, true).outcome, Outcome::NegativeStock);
    EXPECT_EQ(radifs(31, issue), QList<int>{1});
    EXPECT_DOUBLE_EQ(kalaValue(QStringLiteral("eqty")), 0);
    // The list outlives the refused line: the rows in mojodi_error must still be readable although
    // the line itself was not kept.
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM mojodi_error WHERE personal = 7 AND m < 0")), 0);
}

// The coefficient decides between the receipt columns (i) and the issue columns (o), and the kind
// between the first pair and the second. Kind 1 with coefficient -1, for example, moves o2qty and
// o2amt.
TEST_F(DocumentsTest, TotalsMoveByTheStoredAmountByCoefficientAndKind)
{
    // The cases build on one another, so their order matters: eqty goes 0 + 3 = 3, 3 + 3 = 6, 6 -
    // 3 = 3 and 3 - 3 = 0.
    struct Case {
        int type;
        const char *qtyColumn;
        const char *amtColumn;
        double eqty;
    } cases[] = {
        {11, "i1qty", "i1amt", 3},
        {12, "i2qty", "i2amt", 6},
        {31, "o1qty", "o1amt", 3},
        {32, "o2qty", "o2amt", 0},
    };
    for (const Case &c : cases) {
        // 3 × 1,000.5 = 3,001.5 rials: the decimals move the totals too.
        addLine(c.type, stored(c.type), 1000001, QStringLiteral("3"), QStringLiteral("1,000.5"));
        EXPECT_DOUBLE_EQ(kalaValue(QLatin1String(c.qtyColumn)), 3) << c.type;
        EXPECT_DOUBLE_EQ(kalaValue(QLatin1String(c.amtColumn)), 30015000) << c.type;
        EXPECT_DOUBLE_EQ(kalaValue(QStringLiteral("eqty")), c.eqty) << c.type;
    }
    // Two receipts and two issues of the same amount cancel out to the last decimal.
    EXPECT_DOUBLE_EQ(kalaValue(QStringLiteral("eamt")), 0);
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT mablagh_kol FROM inout WHERE type = 11")).toLongLong(), 30015000);
    // Deleting the other issue takes back exactly what it moved, and the end
    // balance is recomputed from the parts.
    Db::exec(db, QStringLiteral("UPDATE kala SET eqty = 99 WHERE code = 1000001"));
    // The balance was falsified to 99 just above to tell two methods apart: adding the 3 back
    // would give 102, while rebuilding it from the parts gives 3 + 3 - 3 = 3. The amount likewise
    // ends at one receipt's worth.
    EXPECT_EQ(deleteLine(db, type(32), doc(32), 1, QStringLiteral("7")), Deleted::Deleted);
    EXPECT_DOUBLE_EQ(kalaValue(QStringLiteral("o2qty")), 0);
    EXPECT_DOUBLE_EQ(kalaValue(QStringLiteral("o2amt")), 0);
    EXPECT_DOUBLE_EQ(kalaValue(QStringLiteral("eqty")), 3);
    EXPECT_DOUBLE_EQ(kalaValue(QStringLiteral("eamt")), 30015000);
}

// Item, quantity, price and detail account are checked before the first write, so that no refused
// line leaves a trace in inout.
TEST_F(DocumentsTest, LineChecksRefuseBeforeAnythingIsWritten)
{
    // Gives the issue type a detail group, although no account exists in it. The detail 5 entered
    // below is therefore wrong in every case.
    Db::exec(db, QStringLiteral("UPDATE inout_setting SET tafgroup = '3' WHERE anbar = 1 AND code = 31"));
    stored(31);
    struct Case {
        const char *code, *qty, *price;
        QString message;
    } cases[] = {
        {"999", "1", "0", ItemWrong},          {"abc", "1", "0", ItemWrong},     {"1000001", "x", "0", QuantityWrong},
        {"1000001", "1", "1.2.3", PriceWrong}, {"1000001", "1", "", PriceWrong}, {"1000001", "1", "0", LineDetailWrong},
    };
    // Since the detail is wrong throughout, the first five cases also show that the item, quantity
    // and price are reported ahead of it. The last case has sound figures and reaches the detail
    // check. An empty price is refused; it does not count as 0.
    for (const Case &c : cases) {
        LineInput in;
        in.key = doc(31);
        in.date = QStringLiteral("1403/02/01");
        in.itemCode = QString::fromLatin1(c.code);
        in.quantity = QString::fromLatin1(c.qty);
        in.price = QString::fromLatin1(c.price);
        in.lineDetail = QStringLiteral("5");
        in.user = QStringLiteral("7");
        EXPECT_EQ(refusal([&] { saveLine(db, type(31), in, true); }), c.message)
            << c.code << " " << c.qty << " " << c.price;
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inout")), 0);
}

// A figure is refused for being negative, too fine, too large or unreadable, and the message
// carries the caption of the field so that the user knows where to look.
TEST_F(DocumentsTest, BadFiguresOfALineAreRefusedNamingTheFieldWithNothingWritten)
{
    // Discount, tax and other costs are switched on for the type, so that the cases can fill these
    // fields and expect them to be checked.
    Db::exec(db,
             QStringLiteral(
                 "UPDATE inout_setting SET takhfif = ?, maliat = ?, sayehazinehha = ? WHERE anbar = 1 AND code = 11"),
             {true, true, true});
    const int receipt = stored(11);
    using namespace Figures;
    const QString quantity = QStringLiteral("تعداد"), price = QStringLiteral("في");
    // The last case multiplies 9 × 10^8 by 9 × 10^11, giving 8.1 × 10^20 rials. That is beyond a
    // 64-bit integer even before the four decimals are added, though either factor alone is
    // accepted.
    struct Case {
        const char *qty, *price, *discount, *tax, *other;
        QString message;
    } cases[] = {
        {"-1", "100", "", "", "", MessageNegative.arg(quantity)},
        {"۰٫۰۰۰۰۱", "100", "", "", "", MessageDecimals.arg(quantity).arg(4)}, // a fifth decimal
        {"99999999999999999999", "100", "", "", "", MessageTooLarge.arg(quantity)},
        {"1e3", "100", "", "", "", QuantityWrong}, // no exponents
        {"1", "-۵۰۰", "", "", "", MessageNegative.arg(price)},
        {"1", "۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹۹", "", "", "", MessageTooLarge.arg(price)},
        {"1", "100", "-5", "", "", MessageNegative.arg(QStringLiteral("تخفيف"))},
        {"1", "100", "", "abc", "", MessageUnreadable.arg(QStringLiteral("ماليات"), Isolate(QStringLiteral("abc")))},
        {"1", "100", "", "", "1.00001", MessageDecimals.arg(QStringLiteral("سایر هزینه ها")).arg(4)},
        // each figure fits, their product does not: refused before the first write
        {"900000000", "900000000000", "", "", "", MoneyOverflow().message()},
    };
    for (const Case &c : cases) {
        LineInput in;
        in.key = doc(11, receipt);
        in.date = QStringLiteral("1403/02/01");
        in.itemCode = QStringLiteral("1000001");
        // The fields are read as UTF-8 because some cases hold Persian digits and marks, which
        // Latin-1 would tear into separate characters.
        in.quantity = QString::fromUtf8(c.qty);
        in.price = QString::fromUtf8(c.price);
        in.discount = QString::fromUtf8(c.discount);
        in.tax = QString::fromUtf8(c.tax);
        in.otherCosts = QString::fromUtf8(c.other);
        in.user = QStringLiteral("7");
        EXPECT_EQ(refusal([&] { saveLine(db, type(11), in, true); }), c.message) << c.qty << " " << c.price;
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inout")), 0);
    EXPECT_DOUBLE_EQ(kalaValue(QStringLiteral("i1qty")), 0);
    EXPECT_DOUBLE_EQ(kalaValue(QStringLiteral("eqty")), 0);

    // Persian digits and marks read exactly: 2.5 × 1,000.
    addLine(11, receipt, 1000001, QStringLiteral("۲٫۵"), QStringLiteral("۱٬۰۰۰"));
    EXPECT_DOUBLE_EQ(kalaValue(QStringLiteral("i1qty")), 2.5);
    EXPECT_EQ(Money::fromDb(Db::scalar(db, QStringLiteral("SELECT mablagh_kol FROM inout"))), Money::fromRials(2500));
}

// Quantities are counted in decimal steps of 0.0001, so the stock check can compare with zero
// exactly and needs no tolerance.
TEST_F(DocumentsTest, StockIssuedToExactlyZeroIsNoNegativeStock)
{
    // 0.3 in, then three issues of 0.1: the last leaves exactly nothing,
    // where binary fractions would leave -2.8e-17 and refuse it.
    const int receipt = stored(11);
    addLine(11, receipt, 1000001, QStringLiteral("0.3"), QStringLiteral("1000"));
    const int issue = stored(31);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(addLine(31, issue, 1000001, QStringLiteral("0.1")).outcome, Outcome::Saved) << i;
    // The smallest quantity a line can hold is refused once the balance is zero, which shows that
    // no margin was added to let the third issue through.
    EXPECT_EQ(addLine(31, issue, 1000001, QStringLiteral("0.0001")).outcome, Outcome::NegativeStock);
    EXPECT_EQ(Quantity::fromDb(Db::scalar(db, QStringLiteral("SELECT eqty FROM kala WHERE code = 1000001"))),
              Quantity());
    // The running totals are stored as the decimals they stand for, not as
    // their binary sums (0.30000000000000004, -2.8e-17).
    EXPECT_EQ(kalaValue(QStringLiteral("o1qty")), 0.3);
    // Compared with EXPECT_EQ on purpose: EXPECT_DOUBLE_EQ tolerates a few units in the last place
    // and would let a binary sum such as 0.30000000000000004 pass.
    EXPECT_EQ(kalaValue(QStringLiteral("i1qty")), 0.3);
    EXPECT_EQ(kalaValue(QStringLiteral("eqty")), 0.0);
    // and so are they after a line is taken back and the balance rebuilt.
    EXPECT_EQ(deleteLine(db, type(31), doc(31, issue), 1, QStringLiteral("7")), Deleted::Deleted);
    // Two issues of 0.1 remain. The balance is the critical one: 0.3 - 0.2 in binary gives
    // 0.09999999999999998, not 0.1.
    EXPECT_EQ(kalaValue(QStringLiteral("o1qty")), 0.2);
    EXPECT_EQ(kalaValue(QStringLiteral("eqty")), 0.1);
}

// A receipt line whose reference names a request counts against the approved quantity of that
// item. Saving the line adds to tedad_kharidari_shodeh and deleting it takes the same amount off.
TEST_F(DocumentsTest, ReceiptsConsumeApprovedRequestsAndGiveThemBack)
{
    Db::exec(
        db,
        QStringLiteral(
            "UPDATE inout_setting SET reference_code = 0, reference_name = 'درخواست' WHERE anbar = 1 AND code = 11"));
    Db::exec(db,
             QStringLiteral(
                 "INSERT INTO list_order (r_year, anbar, r_no, r_date, flag) VALUES (1403, 1, 7, '1403/01/10', '2')"));
    // Ten were asked for but only six approved; the approved figure is the limit.
    Db::exec(
        db,
        QStringLiteral("INSERT INTO t_order (r_year, anbar, r_no, radif, code, tedad_darkhasti, tedad_taeid_shodeh) "
                       "VALUES (1403, 1, 7, 1, '1000001', 10, 6)"));
    const int receipt = stored(11);
    auto purchased = [&] {
        return Db::scalar(db, QStringLiteral("SELECT COALESCE(tedad_kharidari_shodeh, 0) FROM t_order")).toDouble();
    };
    // Ten is within what was requested but above the 6 approved. The refusal after it is of
    // another sort: request 7 exists but has no line for item 1000002.
    EXPECT_EQ(refusal([&] {
                  addLine(11, receipt, 1000001, QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("1403/02/01"),
                          QStringLiteral("7"));
              }),
              RequestExceeded);
    EXPECT_EQ(refusal([&] {
                  addLine(11, receipt, 1000002, QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("1403/02/01"),
                          QStringLiteral("7"));
              }),
              RequestMissing);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inout")), 0);
    EXPECT_DOUBLE_EQ(kalaValue(QStringLiteral("i1qty")), 0);
    // With 12 approved the same receipt of 10 fits, so the approved quantity is what made the
    // difference.
    Db::exec(db, QStringLiteral("UPDATE t_order SET tedad_taeid_shodeh = 12"));
    addLine(11, receipt, 1000001, QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("1403/02/01"),
            QStringLiteral("7"));
    EXPECT_DOUBLE_EQ(purchased(), 10);
    // A reference that is no number is no request.
    addLine(11, receipt, 1000002, QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("1403/02/01"),
            QStringLiteral("x"));
    EXPECT_EQ(deleteLine(db, type(11), doc(11, receipt), 1, QStringLiteral("7")), Deleted::Deleted);
    EXPECT_DOUBLE_EQ(purchased(), 0);
}

// Receiving a finished product uses up its materials: the formula's quantity per unit times the
// quantity received is issued from the material warehouse, under the type named in outputMavad.
TEST_F(DocumentsTest, AProductsReceiptIssuesItsMaterialsInTheSameTransaction)
{
    group(2, 20);
    item(2, 2000001, QStringLiteral("آرد"));
    item(2, 2000002, QStringLiteral("شکر"));
    addType(2, 35, -1, 0);
    // The code 35 is looked up in the materials' warehouse, 2, not in the product's, which is why
    // the type was added there.
    Db::exec(db, QStringLiteral("UPDATE inout_setting SET outputMavad = 35 WHERE anbar = 1 AND code = 11"));
    Db::exec(db,
             QStringLiteral("INSERT INTO formulaMahsool (anbarMahsool, CodeMahsool, AnbarMavad, codeMavad, qty) VALUES "
                            "(1, 1000001, 2, 2000001, 0.5), (1, 1000001, 2, 2000002, 2)"));
    const Saved made = addLine(11, stored(11), 1000001, QStringLiteral("4"));
    // materialIssue is the number of the issue that was made; 0 means that there was none.
    EXPECT_EQ(made.materialIssue, 1);
    QSqlQuery q = Db::exec(
        db,
        QStringLiteral("SELECT radif, code, tedad, tafsil FROM inout WHERE anbar = 2 AND type = 35 AND sanad_no = 1 "
                       "ORDER BY radif"));
    QList<std::pair<qint64, double>> lines;
    while (q.next()) {
        lines.append({q.value(1).toLongLong(), q.value(2).toDouble()});
        EXPECT_EQ(q.value(3).toString(), QStringLiteral("10000"));
    }
    // Four units received at 0.5 and 2 per unit give 2 and 8, one line for each material of the
    // formula.
    EXPECT_EQ(lines, (QList<std::pair<qint64, double>>{{2000001, 2}, {2000002, 8}}));
    // The materials had no stock, yet the issue was stored and the balance went to -8. Unlike an
    // issue entered by hand, this one is not stopped by a shortage.
    EXPECT_DOUBLE_EQ(kalaValue(QStringLiteral("eqty"), 2000002, 2), -8);
    // Without a formula nothing is issued.
    EXPECT_EQ(addLine(11, 1, 1000002, QStringLiteral("4")).materialIssue, 0);
    // Still the single issue of the first receipt: a product without a formula does not leave an
    // empty head behind.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM list_inout WHERE anbar = 2")), 1);
}

// Line numbers stay gapless from 1, and a document followed by a later one keeps at least one
// line. The last document is exempt from the second rule.
TEST_F(DocumentsTest, DeletingALineRenumbersTheRestAndKeepsMiddleDocumentsNonEmpty)
{
    const int first = stored(11);
    for (int i = 0; i < 4; ++i)
        addLine(11, first, 1000001, QStringLiteral("1"));
    // Document 2 exists to make the first one a middle document; without it, the first could be
    // emptied.
    addLine(11, stored(11), 1000001, QStringLiteral("1"));
    deleteLine(db, type(11), doc(11, first), 2, QStringLiteral("7"));
    EXPECT_EQ(radifs(11, first), (QList<int>{1, 2, 3}));
    // Renumbering moves the next line up to 1 after each deletion, so the same call removes a
    // different line. Of the three left, two go and the third is refused.
    deleteLine(db, type(11), doc(11, first), 1, QStringLiteral("7"));
    deleteLine(db, type(11), doc(11, first), 1, QStringLiteral("7"));
    EXPECT_EQ(refusal([&] { deleteLine(db, type(11), doc(11, first), 1, QStringLiteral("7")); }), MiddleWithoutLines);
    // The last document may lose its only line, and is then reused.
    EXPECT_EQ(deleteLine(db, type(11), doc(11, 2), 1, QStringLiteral("7")), Deleted::Deleted);
    EXPECT_TRUE(newDocument(db, Year, 1, 11).reuse);
    // A receipt whose stock was issued is not deleted.
    addLine(11, 2, 1000002, QStringLiteral("2"));
    addLine(31, stored(31), 1000002, QStringLiteral("2"));
    // Taking the receipt away would leave the issue of 2 at a balance of -2. As with saving, the
    // shortage comes back as an outcome and the line stays.
    EXPECT_EQ(deleteLine(db, type(11), doc(11, 2), 1, QStringLiteral("7")), Deleted::NegativeStock);
    EXPECT_EQ(radifs(11, 2), QList<int>{1});
}

// Changing a price recalculates the line's amounts and moves the item's totals with them. The
// document's state is checked first, as it is for heads and deletions.
TEST_F(DocumentsTest, GridEditsMoveTheTotalsInIssuedDocumentsOnly)
{
    addLine(11, stored(11), 1000001, QStringLiteral("2"), QStringLiteral("100"));
    editLine(db, type(11), doc(11), 1, QStringLiteral("fi"), QStringLiteral("150"));
    // The line is now worth 2 × 150 = 300 rials. The total holds the new amount alone: adding it
    // to the old 200 would have shown 5000000.
    EXPECT_DOUBLE_EQ(kalaValue(QStringLiteral("i1amt")), 3000000);
    EXPECT_DOUBLE_EQ(kalaValue(QStringLiteral("eamt")), 3000000);
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT mablaghG FROM inout")).toLongLong(), 3000000);
    // Quantities are not edited in the grid.
    editLine(db, type(11), doc(11), 1, QStringLiteral("tedad"), QStringLiteral("9"));
    EXPECT_DOUBLE_EQ(kalaValue(QStringLiteral("i1qty")), 2);
    setState(11, 1, 2);
    // The same edit that worked above is refused once the document is confirmed, and the total
    // checked at the end shows that it changed nothing.
    EXPECT_EQ(refusal([&] { editLine(db, type(11), doc(11), 1, QStringLiteral("fi"), QStringLiteral("1")); }),
              EditConfirmed);
    EXPECT_EQ(refusal([&] { deleteLine(db, type(11), doc(11), 1, QStringLiteral("7")); }), EditConfirmed);
    EXPECT_DOUBLE_EQ(kalaValue(QStringLiteral("i1amt")), 3000000);
}

// T220 is empty for an unmarked line and 1 for a marked one; a line with 2 counts as transferred,
// and no marking operation may change it.
TEST_F(DocumentsTest, TransferMarksSkipTransferredLines)
{
    const int n = stored(11);
    for (int i = 0; i < 3; ++i)
        addLine(11, n, 1000001, QStringLiteral("1"));
    Db::exec(db, QStringLiteral("UPDATE inout SET T220 = radif - 1 WHERE radif > 1"));
    // Shows an empty mark as a dash, so that it can't be confused with a mark holding 0.
    auto marks = [&] {
        QStringList out;
        QSqlQuery q = Db::exec(db, QStringLiteral("SELECT T220 FROM inout ORDER BY radif"));
        while (q.next())
            out << (q.value(0).isNull() ? QStringLiteral("-") : q.value(0).toString());
        return out;
    };
    setMark(db, doc(11), Mark::SelectAll, 1);
    EXPECT_EQ(marks(), (QStringList{"1", "1", "2"}));
    setMark(db, doc(11), Mark::Deselect, 2);
    EXPECT_EQ(marks(), (QStringList{"1", "-", "2"}));
    setMark(db, doc(11), Mark::DeselectAll, 1);
    EXPECT_EQ(marks(), (QStringList{"-", "-", "2"}));
    // Selecting the transferred line by its own number has no effect and raises no refusal.
    setMark(db, doc(11), Mark::Select, 3);
    EXPECT_EQ(marks(), (QStringList{"-", "-", "2"}));
}

// Covers the values worked out for the grid and those handed to the print template, including
// lines whose item is gone and sums of zero.
TEST_F(DocumentsTest, GridValuesAndPrintHandOver)
{
    Db::exec(db, QStringLiteral("INSERT INTO accountent (code, r_year, name, tafgroup) VALUES (12, ?, 'مرکز', '3')"),
             {Year});
    Db::exec(db, QStringLiteral("UPDATE inout_setting SET tafgroup = '3' WHERE anbar = 1 AND code = 11"));
    unit(1, QStringLiteral("عدد"));
    const int n = stored(11);
    LineInput in;
    in.key = doc(11, n);
    in.date = QStringLiteral("1403/02/01");
    in.itemCode = QStringLiteral("1000002");
    in.quantity = QStringLiteral("3");
    in.price = QStringLiteral("2.5");
    in.lineDetail = QStringLiteral("12");
    in.user = QStringLiteral("7");
    saveLine(db, type(11), in, true);
    // Removes the item behind a stored line. The line must still be listed, with an empty
    // description, instead of dropping out.
    Db::exec(db, QStringLiteral("DELETE FROM kala WHERE code = 1000002"));
    // The result is looked up by line number, so value(1) is the line with radif 1.
    const QVariantMap line = calculated(db, doc(11, n)).value(1);
    EXPECT_EQ(line.value(QStringLiteral("sharh_kala")).toString(), QString());
    EXPECT_EQ(line.value(QStringLiteral("sharh_tafsil")).toString(), QStringLiteral("مرکز"));
    EXPECT_EQ(line.value(QStringLiteral("mablaghkol")).toLongLong(), 80000); // 7.5 rounds to 8

    PrintInput p;
    // With a sum of zero the currency text stays empty as well, so that no lone unit is printed;
    // 7,500 brings it back.
    p.sum = QStringLiteral("0");
    p.noteShown[1] = true;
    p.noteCaptions[1] = QStringLiteral("کد");
    p.notes[1] = QStringLiteral("123");
    const QVariantMap zero = printHandOver(p);
    EXPECT_EQ(zero.value(QStringLiteral("l")).toString(), QString());
    EXPECT_EQ(zero.value(QStringLiteral("b21")).toString(), QString());
    EXPECT_EQ(zero.value(QStringLiteral("g")).toString(), QStringLiteral(":کد"));
    EXPECT_EQ(zero.value(QStringLiteral("f")).toString(), QString());
    p.sum = QStringLiteral("7,500");
    EXPECT_EQ(printHandOver(p).value(QStringLiteral("b21")).toString(), QStringLiteral("   ريال   "));
    EXPECT_EQ(printTemplate(type(11)), QStringLiteral("inout.rav"));

    // the head names the warehouse once, whether or not its name says "انبار"
    for (const auto &[name, head] : {std::pair{"مرکزي", "انبار مرکزي"}, std::pair{"انبار مرکزي", "انبار مرکزي"},
                                     std::pair{"انبارک", "انبار انبارک"}, std::pair{"انبار", "انبار"}}) {
        // The word is compared whole. A name that merely begins with the same letters still gets
        // the prefix, while a name consisting of the word alone is not doubled.
        p.warehouseName = QString::fromUtf8(name);
        EXPECT_EQ(printHandOver(p).value(QStringLiteral("a")).toString(), QString::fromUtf8(head)) << name;
    }
}

} // namespace
