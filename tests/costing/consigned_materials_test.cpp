/*
 * Checks the bookkeeping of materials that a party delivers and production later uses up: saving
 * and removing tickets, the running control for one party and material, and the yearly checklist
 * per material. Deliveries go in through CM::save and consumption through lines on production
 * sheets, and the results are flattened to text for comparison. The control is read both from the
 * list prepareControl returns and from the table behind controlQuery, so the two are held against
 * each other. A sheet is created before its lines, because a line is added by the sheet's number.
 */
#include "production_fixture.h"

#include "production/ConsignedMaterials.h"

namespace {

namespace CM = ConsignedMaterials;
namespace PS = ProductionSheets;

class ConsignedMaterialsTest : public ProductionTest {
protected:
    // The note is built from the ticket, so a control row can be traced back to the delivery it
    // came from. The defaults, party 201 and material 301, are the pair most figures below are
    // about.
    void deliver(const QString &date, const QString &ticket, double qty, int year = Y, qint64 party = 201,
                 qint64 material = 301)
    {
        CM::save(db, year,
                 {date, party, material, ticket, Quantity::fromDouble(qty), QStringLiteral("یادداشت ") + ticket});
    }
    // No party is passed: the party the sheet was created with decides whose consumption this is.
    void consume(qint64 sheetNumber, double qty, int year = Y, qint64 material = 301)
    {
        PS::addLine(db, year, sheetNumber, material, QStringLiteral("آرد"), Quantity::fromDouble(qty));
    }
    /// The balance column of a control, and its rows as "date|in|out|balance".
    static QStringList shown(const QList<CM::ControlRow> &rows)
    {
        // An absent in or out becomes an empty field rather than 0, so a delivery reads
        // "date|100||100" and a consumption "date||30|70".
        QStringList out;
        for (const CM::ControlRow &r : rows)
            out << QStringLiteral("%1|%2|%3|%4")
                       .arg(r.date, r.in ? QString::number(*r.in) : QString(),
                            r.out ? QString::number(*r.out) : QString(), QString::number(r.balance));
        return out;
    }
    QStringList checklistRows(const ProductionReports::Filter &f = {}) const
    {
        // The columns are read by position: material code, name, delivered, consumed and
        // difference. A changed column order in the query shows up as differing text, not as an
        // error.
        const ProductionReports::Query q = CM::checklist(Y, f);
        QSqlQuery r = Db::exec(db, q.sql, q.binds);
        QStringList out;
        while (r.next())
            out << QStringLiteral("%1:%2:%3:%4:%5")
                       .arg(r.value(0).toString(), r.value(1).toString(), QString::number(r.value(2).toDouble()),
                            QString::number(r.value(3).toDouble()), QString::number(r.value(4).toDouble()));
        return out;
    }
};

TEST_F(ConsignedMaterialsTest, ASavedTicketIsEditedNotAddedAndItsLossIsZero)
{
    // With no delivery at all the total is absent, which is not the same as a total of zero.
    EXPECT_EQ(CM::deliveredTotal(db, Y, 201, 301), std::nullopt);
    deliver(QStringLiteral("1403/01/10"), QStringLiteral("55"), 100);
    deliver(QStringLiteral("1403/01/12"), QStringLiteral("56"), 40);
    EXPECT_TRUE(CM::ticketListed(db, Y, 201, 301, QStringLiteral("55")));
    EXPECT_FALSE(CM::ticketListed(db, Y, 202, 301, QStringLiteral("55")));
    // Party, material and ticket match the first delivery although the date differs, so its 100 is
    // replaced by 90. The table stays at two rows and the total becomes 90 + 40 = 130.
    EXPECT_EQ(
        CM::save(db, Y,
                 {QStringLiteral("1403/01/11"), 201, 301, QStringLiteral("55"), Quantity::fromWhole(90), QString()}),
        CM::Saved::Edited);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MavadAvaliehAmani")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MavadAvaliehAmani WHERE oft = 0")), 2);
    EXPECT_EQ(CM::deliveredTotal(db, Y, 201, 301), Quantity::fromWhole(130));
    CM::remove(db, Y, 201, 301, QStringLiteral("56"));
    EXPECT_EQ(CM::deliveredTotal(db, Y, 201, 301), Quantity::fromWhole(90));

    // The cases fix which messages hide others. A day of 32 is reported alone though party,
    // material and ticket are blank too, and a missing party hides the missing material. A bad
    // quantity is reported beside an incomplete entry or a missing material.
    const struct {
        QString date, party, material, ticket, qty;
        QStringList messages;
    } cases[] = {
        {QStringLiteral("1403/01/10"),
         QStringLiteral("م"),
         QStringLiteral("آ"),
         QStringLiteral("5"),
         QStringLiteral("10"),
         {}},
        {QStringLiteral("1403/01/10"),
         QStringLiteral("م"),
         QStringLiteral("آ"),
         QStringLiteral("5"),
         QString(),
         {CM::MessageIncomplete, CM::MessageQuantity}},
        {QStringLiteral("1403/01/10"),
         QStringLiteral("م"),
         QStringLiteral("آ"),
         QString(),
         QStringLiteral("10"),
         {CM::MessageIncomplete}},
        {QStringLiteral("1403/01/10"),
         QStringLiteral("م"),
         QString(),
         QStringLiteral("5"),
         QStringLiteral("x"),
         {CM::MessageMaterial, CM::MessageQuantity}},
        {QStringLiteral("1403/01/10"),
         QString(),
         QString(),
         QStringLiteral("5"),
         QStringLiteral("10"),
         {CM::MessageParty}},
        {QStringLiteral("1403/01/32"), QString(), QString(), QString(), QStringLiteral("10"), {DateMessageDay}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CM::deliveryProblems(c.date, c.party, c.material, c.ticket, c.qty), c.messages)
            << c.qty.toStdString();
}

TEST_F(ConsignedMaterialsTest, TheControlRunsAcrossYearsWithADeliveryBeforeAConsumptionOfItsDate)
{
    account(105, QStringLiteral("نان"));
    const qint64 a = sheet(105, 201, QStringLiteral("1403/02/01"), 400, Y, QStringLiteral("نان"));
    const qint64 b = sheet(105, 201, QStringLiteral("1403/03/01"), 500, Y, QStringLiteral("نان"));
    // The later sheet is consumed first on purpose: the control has to order by date, not by
    // insertion, to give 100 - 30 = 70 and then 70 - 50 = 20.
    consume(b, 50);
    consume(a, 30);
    deliver(QStringLiteral("1403/01/10"), QStringLiteral("55"), 100);
    const QList<CM::ControlRow> first = CM::prepareControl(db, 7, 201, 301);
    EXPECT_EQ(shown(first),
              QStringList({QStringLiteral("1403/01/10|100||100"), QStringLiteral("1403/02/01||30|70"),
                           QStringLiteral("1403/03/01||50|20")}));
    EXPECT_EQ(first.at(0).note, QStringLiteral(" قبض باسکول 55"));
    EXPECT_EQ(first.at(0).note1, QStringLiteral("یادداشت 55"));
    // The figure in the note is the sheet's whole production, 400, not the 30 of material used.
    EXPECT_EQ(first.at(1).note, QStringLiteral(" مصرف شده در نان مقدار کل تولید =400"));

    // A delivery of the same date as a consumption comes first; a delivery of
    // the year before counts; another party's and material's rows do not.
    const qint64 c = sheet(105, 201, QStringLiteral("1403/04/01"), 10);
    consume(c, 40);
    deliver(QStringLiteral("1403/04/01"), QStringLiteral("57"), 25);
    deliver(QStringLiteral("1402/11/01"), QStringLiteral("9"), 5, 1402);
    deliver(QStringLiteral("1403/01/01"), QStringLiteral("1"), 999, Y, 202);
    deliver(QStringLiteral("1403/01/01"), QStringLiteral("1"), 999, Y, 201, 302);
    Db::exec(db, QStringLiteral("INSERT INTO TcontrolMavadAmani (personal, radif, kind, Inqty) VALUES (8, 1, 0, 3)"));
    // The second call replaces user 7's earlier rows. The balance runs 5, 105, 75, 25, 50, 10;
    // with the consumption first on 1403/04/01 it would pass through 25 - 40 = -15.
    const QList<CM::ControlRow> second = CM::prepareControl(db, 7, 201, 301);
    EXPECT_EQ(shown(second),
              QStringList({QStringLiteral("1402/11/01|5||5"), QStringLiteral("1403/01/10|100||105"),
                           QStringLiteral("1403/02/01||30|75"), QStringLiteral("1403/03/01||50|25"),
                           QStringLiteral("1403/04/01|25||50"), QStringLiteral("1403/04/01||40|10")}));
    // The stored rows are exactly these, read back in the same order; the other user's row stays.
    const ProductionReports::Query q = CM::controlQuery(7);
    QSqlQuery r = Db::exec(db, q.sql, q.binds);
    QStringList stored;
    while (r.next())
        stored << QStringLiteral("%1|%2|%3|%4")
                      .arg(r.value(0).toString(),
                           r.value(2).isNull() ? QString() : QString::number(r.value(2).toDouble()),
                           r.value(3).isNull() ? QString() : QString::number(r.value(3).toDouble()),
                           QString::number(r.value(4).toDouble()));
    EXPECT_EQ(stored, shown(second));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TcontrolMavadAmani WHERE personal = 8")), 1);

    // A note longer than the work column is cut, not refused.
    Db::exec(db, QStringLiteral("UPDATE mahsoolatTolidi SET note = ? WHERE Rno = ?"), {QString(150, u'ی'), a});
    // Row 2 is the consumption of the first sheet, after the deliveries of 1402/11/01 and
    // 1403/01/10. Its sheet note of 150 characters comes back as 100.
    EXPECT_EQ(CM::prepareControl(db, 7, 201, 301).at(2).note1.size(), 100);
}

TEST_F(ConsignedMaterialsTest, TheChecklistCountsOnlyTheYearsConsumedMaterialsUnderItsFilter)
{
    account(301, QStringLiteral("آرد"));
    // This account exists only in 1402, so the 1403 checklist keeps the material's row but shows
    // an empty name.
    account(302, QStringLiteral("شکر"), QStringLiteral("1402"));
    const qint64 a = sheet(105, 201, QStringLiteral("1403/02/01"), 400);
    const qint64 b = sheet(106, 202, QStringLiteral("1403/05/01"), 400);
    consume(a, 30);
    consume(a, 7, Y, 302);
    consume(b, 20);
    const qint64 old = sheet(105, 201, QStringLiteral("1402/02/01"), 400, 1402);
    consume(old, 1000, 1402);
    deliver(QStringLiteral("1403/01/10"), QStringLiteral("55"), 100);
    deliver(QStringLiteral("1403/06/10"), QStringLiteral("56"), 8, Y, 202);
    deliver(QStringLiteral("1402/06/10"), QStringLiteral("1"), 500, 1402);
    deliver(QStringLiteral("1403/01/10"), QStringLiteral("60"), 70, Y, 201, 303); // delivered, never consumed

    // Material 301 has 100 + 8 delivered and 30 + 20 consumed, leaving 58; the 1402 rows add
    // nothing. Material 302 was used without a delivery and goes to -7, while 303 has no row.
    EXPECT_EQ(checklistRows(), QStringList({QStringLiteral("301:آرد:108:50:58"), QStringLiteral("302::0:7:-7")}));
    ProductionReports::Filter f;
    f.party = QStringLiteral("201");
    // The party narrows both sides: the 8 delivered and the 20 consumed for party 202 drop out,
    // leaving 100 - 30 = 70.
    EXPECT_EQ(checklistRows(f), QStringList({QStringLiteral("301:آرد:100:30:70"), QStringLiteral("302::0:7:-7")}));
    f = {};
    f.product = QStringLiteral("106");
    f.to = QStringLiteral("1403/05/31");
    // The product narrows consumption only, to the 20 of its own sheet, and 302 disappears because
    // that product used none. The delivery of 100 still counts, but the 8 of 1403/06/10 falls
    // after the end date.
    EXPECT_EQ(checklistRows(f), QStringList({QStringLiteral("301:آرد:100:20:80")}));
    f.party = QStringLiteral("201' OR '1'='1");
    // The refusal comes while the query is being built; nothing is executed here.
    EXPECT_FALSE(refusal([&] { CM::checklist(Y, f); }).isEmpty());
}

} // namespace
