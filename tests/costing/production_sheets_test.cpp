/*
 * Tests the rules for storing production sheets and their material lines: numbering per year,
 * copying head data onto lines, browsing, input checks and simultaneous creation. Sheets go in
 * through ProductionSheets::create and addLine, and the results are read back either through the
 * same module or straight from the tables. A few tests insert rows directly to set up states such
 * as lines without a head. The input checks work on plain texts and quantities and need no
 * database.
 */
#include "Workstations.h"
#include "production_fixture.h"

#include "production/ProductionSheets.h"

#include <QMutex>
#include <algorithm>

namespace {

namespace PS = ProductionSheets;

class ProductionSheetsTest : public ProductionTest {
protected:
    // Reads the stored lines of a sheet straight from the table, so a test sees what was written
    // and not what the module reports. Each text is line number, product, material, material name,
    // quantity, party and date, joined by colons; product, party and date are the copies taken
    // from the head.
    QStringList lines(qint64 number) const
    {
        QStringList out;
        QSqlQuery q =
            Db::exec(db,
                     QStringLiteral("SELECT radif, code, codemadeh, sharh, qty, tafsil, r_date FROM mavadMasrafi "
                                    "WHERE r_year = ? AND Rno = ? ORDER BY radif"),
                     {Y, number});
        while (q.next())
            out << QStringLiteral("%1:%2:%3:%4:%5:%6:%7")
                       .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                            QString::number(q.value(4).toDouble()), q.value(5).toString(), q.value(6).toString());
        return out;
    }
};

TEST_F(ProductionSheetsTest, TheFirstSheetAndItsFirstLineAreNumberedOneAndLinesCarryTheSheet)
{
    // With no sheet stored the offer is 1, and the sheet created next does get 1. After that sheet
    // the offer moves to 2, unaffected by the one stored in 1402.
    EXPECT_EQ(PS::offeredNumber(db, Y), 1);
    const qint64 first = sheet(101, 201, QStringLiteral("1403/02/01"), 400);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(sheet(102, 202, QStringLiteral("1402/05/01"), 10, 1402), 1); // numbered per year
    EXPECT_EQ(PS::offeredNumber(db, Y), 2);

    // The name is kept to its first 10 characters (PostgreSQL would refuse more).
    EXPECT_EQ(
        PS::addLine(db, Y, first, 301, QStringLiteral("آرد گندم ستاره‌دار"), Quantity::fromDouble(10)),
        1);
    EXPECT_EQ(PS::addLine(db, Y, first, 302, QStringLiteral("شکر"), Quantity::fromDouble(2.5)), 2);
    EXPECT_EQ(lines(first),
              QStringList({QStringLiteral("1:101:301:آرد گندم س:10:201:1403/02/01"),
                           QStringLiteral("2:101:302:شکر:2.5:201:1403/02/01")}));
    EXPECT_DOUBLE_EQ(PS::total(db, Y, first).toDouble(), 12.5);
    // A number without lines totals 0 and is not an error.
    EXPECT_DOUBLE_EQ(PS::total(db, Y, 99).toDouble(), 0);

    PS::removeLine(db, Y, first, 1);
    EXPECT_EQ(PS::addLine(db, Y, first, 303, QStringLiteral("نمک"), Quantity::fromDouble(1)), 3);
    EXPECT_EQ(lines(first).size(), 2);
}

TEST_F(ProductionSheetsTest, AHeadEditRewritesEveryLineAndAMissingSheetIsRefusedWithoutWriting)
{
    const qint64 n = sheet(101, 201, QStringLiteral("1403/02/01"), 400);
    PS::addLine(db, Y, n, 301, QStringLiteral("آرد"), Quantity::fromDouble(10));
    PS::addLine(db, Y, n, 302, QStringLiteral("شکر"), Quantity::fromDouble(5));
    // Starting from the stored head keeps the sheet number in h, which tells update which sheet to
    // change.
    PS::Head h = *PS::head(db, Y, n);
    h.product = 105;
    h.productName = QStringLiteral("نان");
    h.party = 207;
    h.date = QStringLiteral("1403/03/15");
    h.qty = Quantity::fromWhole(500);
    h.note = QStringLiteral("شیفت دوم");
    PS::update(db, Y, h);
    const PS::Head stored = *PS::head(db, Y, n);
    EXPECT_EQ(stored.productName, QStringLiteral("نان"));
    EXPECT_EQ(stored.party, 207);
    EXPECT_EQ(stored.qty, Quantity::fromWhole(500));
    // Product, party and date follow the edited head on both lines, while line number, material,
    // name and quantity stay as entered.
    EXPECT_EQ(lines(n),
              QStringList({QStringLiteral("1:105:301:آرد:10:207:1403/03/15"),
                           QStringLiteral("2:105:302:شکر:5:207:1403/03/15")}));

    // Lines left behind under a number without a head stay as they were, and
    // no line is ever added to such a number.
    Db::exec(db,
             QStringLiteral("INSERT INTO mavadMasrafi (Rno, radif, r_year, code, codemadeh, qty, tafsil, r_date) "
                            "VALUES (7, 1, ?, 1, 301, 3, 2, '1403/01/01')"),
             {Y});
    // The rest of h is still the valid head that was just accepted, so the number is the sole
    // reason for the refusal.
    h.number = 7;
    EXPECT_EQ(refusal([&] { PS::update(db, Y, h); }), PS::MessageNoSheet);
    EXPECT_EQ(lines(7), QStringList({QStringLiteral("1:1:301::3:2:1403/01/01")}));
    EXPECT_EQ(refusal([&] { PS::addLine(db, Y, 8, 301, QStringLiteral("آرد"), Quantity::fromDouble(1)); }),
              PS::MessageNoSheet);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM mavadMasrafi WHERE Rno = 8")), 0);
    // Whether a sheet exists is decided by its head: number 7 still has a line but counts as
    // missing.
    EXPECT_FALSE(PS::head(db, Y, 7).has_value());
}

TEST_F(ProductionSheetsTest, BrowsingKeysFollowTheNumbersInOrder)
{
    // Heads stored out of order: Home is the smallest, Down the next larger.
    for (int n : {5, 2, 9})
        Db::exec(db, QStringLiteral("INSERT INTO mahsoolatTolidi (Rno, r_year, code, qty) VALUES (?, ?, 1, 1)"),
                 {n, Y});
    // Number 1 of 1402 is smaller than any number in Y. If browsing ignored the year, First would
    // return 1 where 2 is expected.
    Db::exec(db, QStringLiteral("INSERT INTO mahsoolatTolidi (Rno, r_year, code, qty) VALUES (1, 1402, 1, 1)"));
    using B = PS::Browse;
    // Next and Previous stop at the ends with no value and do not wrap round. Without a current
    // sheet both go to the last one, 9.
    const struct {
        B key;
        std::optional<qint64> current;
        std::optional<qint64> shown;
    } cases[] = {
        {B::First, {}, 2},
        {B::Last, {}, 9},
        {B::Next, 2, 5},
        {B::Next, 5, 9},
        {B::Next, 9, std::nullopt},
        {B::Previous, 9, 5},
        {B::Previous, 2, std::nullopt},
        {B::Next, {}, 9},
        {B::Previous, {}, 9},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PS::browse(db, Y, c.key, c.current), c.shown) << static_cast<int>(c.key);
    EXPECT_EQ(PS::browse(db, 1401, B::First), std::nullopt);
}

TEST(ProductionSheetChecks, HeadAndLineChecksGiveTheirFirstFailure)
{
    const QString date = QStringLiteral("1403/02/01");
    const QString p = QStringLiteral("نان");
    const QString t = QStringLiteral("مشتری");
    // The checks run in the order date, product, party, quantity, and the first failure gives the
    // message. The lower rows are wrong in several fields at once to pin that order: an empty
    // party beside a quantity of 0 reports the party. The second row shows that Persian digits
    // with a thousands separator are accepted.
    const struct {
        QString date, product, party, qty, message;
    } heads[] = {
        {date, p, t, QStringLiteral("400"), {}},
        {date, p, t, QStringLiteral("۱,۲۰۰"), {}},
        {date, p, t, QStringLiteral("0"), PS::MessageNotPositive},
        {date, p, t, QStringLiteral("-3"), PS::MessageNotPositive},
        {date, p, t, QStringLiteral("abc"), PS::MessageQuantity},
        {date, p, t, QString(), PS::MessageQuantity},
        {date, p, QString(), QStringLiteral("0"), PS::MessageParty},
        {date, QString(), QString(), QStringLiteral("0"), PS::MessageProduct},
        {QStringLiteral("1403/13/01"), QString(), QString(), QString(), DateMessageMonth},
    };
    for (const auto &c : heads)
        EXPECT_EQ(PS::headProblem(c.date, c.product, c.party, c.qty), c.message) << c.qty.toStdString();

    EXPECT_EQ(PS::lineProblem(QStringLiteral("آرد"), QStringLiteral("2.5")), QString());
    EXPECT_EQ(PS::lineProblem(QStringLiteral("آرد"), QStringLiteral("0")), PS::MessageNotPositive);
    EXPECT_EQ(PS::lineProblem(QStringLiteral("آرد"), QStringLiteral("x")), PS::MessageLineQuantity);
    // The material is checked before the quantity, so with both wrong the material is reported.
    EXPECT_EQ(PS::lineProblem(QString(), QStringLiteral("x")), PS::MessageMaterial);

    // Rates per thousand and per hundred units produced.
    EXPECT_EQ(PS::applyRate(Quantity::fromWhole(25), Quantity::fromWhole(400), u'='), Quantity::fromWhole(10));
    EXPECT_EQ(PS::applyRate(Quantity::fromWhole(25), Quantity::fromWhole(400), u'%'), Quantity::fromWhole(100));
    EXPECT_EQ(PS::applyRate(Quantity::fromWhole(25), Quantity::fromWhole(400), u'+'), Quantity::fromWhole(25));

    EXPECT_EQ(PS::readCode(QStringLiteral("۱۲۳")), 123);
    EXPECT_EQ(PS::readCode(QStringLiteral("12'3")), std::nullopt);
    // Ten digits are refused although the value would fit a qint64, so the accepted range is
    // narrower than the type.
    EXPECT_EQ(PS::readCode(QStringLiteral("1234567890")), std::nullopt);
}

TEST_F(ProductionSheetsTest, TwoWorkstationsCreatingSheetsAtOnceNeverShareANumber)
{
    constexpr int PerThread = 15;
    // Both workers append to the one list, and QList does not lock itself.
    QMutex drawnLock;
    QList<qint64> drawn;
    // Each worker uses its own connection, because a QSqlDatabase connection may not be shared
    // between threads.
    OnWorkstationsAtOnce(connectionName, QStringLiteral("_s"), 2, [&](QSqlDatabase &own, int) {
        for (int i = 0; i < PerThread; ++i) {
            PS::Head h;
            h.product = 1;
            h.party = 2;
            h.date = QStringLiteral("1403/01/01");
            h.qty = Quantity::fromWhole(1);
            const qint64 n = PS::create(own, Y, h);
            PS::addLine(own, Y, n, 3, QStringLiteral("آرد"), Quantity::fromDouble(1));
            // The lock covers just the append. Holding it around create would make the workers
            // take turns and the test would no longer exercise simultaneous creation.
            QMutexLocker l(&drawnLock);
            drawn << n;
        }
    });
    // Stops the test here on a short list, since last() below needs at least one element.
    ASSERT_EQ(drawn.size(), 2 * PerThread);
    // std::unique compares neighbours only, so equal numbers must be brought together first.
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(std::unique(drawn.begin(), drawn.end()), drawn.end());
    // Thirty different numbers with 30 as the largest means that none was skipped either.
    EXPECT_EQ(drawn.last(), 2 * PerThread);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM mavadMasrafi WHERE radif = 1")), 2 * PerThread);
}

} // namespace
