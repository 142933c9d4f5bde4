// Merging a range of issued vouchers, the opening voucher of the next year,
// finding vouchers, confirming all temporary vouchers and restoring a
// deleted voucher.

#include "vouchers_fixture.h"

#include "helpers/TextHelpers.h"
#include "vouchers/DeletedVoucherCopy.h"
#include "vouchers/OpeningVoucher.h"
#include "vouchers/VoucherEntry.h"
#include "vouchers/VoucherMerge.h"
#include "vouchers/VoucherSearch.h"

#include <QFile>
#include <QTemporaryDir>

using namespace Vouchers;

// Adds a short notation for writing vouchers and a text picture of the stored rows, so that a test
// can state what changed or that nothing did.
class VoucherMergeTest : public VoucherTest {
protected:
    // A voucher with its own number, state and date, lines "moein:tafsily:+debit" / "-credit".
    void voucher(int number, const QString &flag, const QString &date, const QStringList &lines,
                 const QString &year = Year)
    {
        // The spec "2101:00012:-500" becomes a line on account 2101, detail 00012, with a credit
        // of 500. An empty list is allowed and writes a head without lines, which some tests use
        // just to occupy a number.
        Head h;
        h.year = year;
        h.number = number;
        h.flag = flag;
        h.date = date;
        QVector<Line> ls;
        for (const QString &spec : lines) {
            const QStringList p = spec.split(QLatin1Char(':'));
            Line l;
            l.moein = p[0];
            l.tafsily = p[1];
            // The sign is required: it picks the side, and mid(1) drops the first character
            // whatever it is. "+0" gives a line with neither amount.
            const qint64 amount = p[2].mid(1).toLongLong();
            (p[2].startsWith(QLatin1Char('+')) ? l.debit : l.credit) = Money::fromRials(amount);
            ls << l;
        }
        VoucherService(db, User).appendVoucher(h, ls);
    }
    // The last argument is a month and day without a year. The merge completes it with the
    // calendar year after the start, so here the last accepted date is 1403/12/29.
    MergeContext merge() const { return {db, Year, User, QStringLiteral("1402/01/01"), QStringLiteral("12/29")}; }
    int heads() const { return count(QStringLiteral("SELECT COUNT(*) FROM list_asnad")); }
    QString snapshot() const
    {
        // Covers the vouchers of every year, since neither query filters by one. The head count is
        // added because a head without lines would not show among the rows. NULL and empty sanad_2
        // look the same here, and amounts and dates are not part of the picture.
        QStringList out;
        QSqlQuery q = Db::exec(db,
                               QStringLiteral("SELECT sanad_no, radif, flag, COALESCE(sanad_2, '') FROM mas_doc "
                                              "ORDER BY sanad_no, radif"));
        while (q.next())
            out << QStringLiteral("%1/%2/%3/%4")
                       .arg(q.value(0).toInt())
                       .arg(q.value(1).toInt())
                       .arg(q.value(2).toString(), q.value(3).toString());
        return out.join(QLatin1Char(' ')) + QStringLiteral(" heads=") + QString::number(heads());
    }
    // Writes four vouchers: 10, 12 and 13 are issued, and temporary 11 sits between them to show
    // that a range skips it. Vouchers 10 and 12 put a credit before the debit, so a merge has to
    // reorder their lines.
    void threeIssued()
    {
        voucher(10, FlagIssued, QStringLiteral("1402/03/01"),
                {QStringLiteral("2101:00012:-500"), QStringLiteral("1102:00013:+500")});
        voucher(11, FlagTemporary, QStringLiteral("1402/03/02"),
                {QStringLiteral("1101:00000:+70"), QStringLiteral("2101:00012:-70")});
        voucher(
            12, FlagIssued, QStringLiteral("1402/03/03"),
            {QStringLiteral("1103:00000:+0"), QStringLiteral("1101:00000:-300"), QStringLiteral("1102:00012:+300")});
        voucher(13, FlagIssued, QStringLiteral("1402/03/04"),
                {QStringLiteral("1103:00000:+9"), QStringLiteral("2101:00013:-9")});
    }
};

TEST_F(VoucherMergeTest, MergesIssuedVouchersOfTheRangeDebitLinesFirst)
{
    threeIssued();
    // The input is first number, last number, new number and new date. The new number 10 lies
    // inside the range, so it may be reused. The debits come out as 300, 500 and 9, then the
    // credits 300, 500 and 9; on account 1102 the 300 of detail 00012 from voucher 12 precedes the
    // 500 of detail 00013 from voucher 10.
    const MergeResult r = mergeVouchers(
        merge(), {QStringLiteral("10"), QStringLiteral("13"), QStringLiteral("10"), QStringLiteral("1402/03/01")});
    EXPECT_TRUE(r.done);
    EXPECT_EQ(r.messages, QStringList{MergeText::Done});
    // 10 takes the lines of 10, 12 and 13; 11 (temporary) keeps its head and
    // lines. A line with neither amount follows the numbered ones.
    EXPECT_EQ(lines(10), "1:1102:300:0 2:1102:500:0 3:1103:9:0 4:1101:0:300 5:2101:0:500 6:2101:0:9 7:1103:0:0");
    EXPECT_EQ(lines(11), "1:1101:70:0 2:2101:0:70");
    // The merged vouchers lose their heads as well as their lines, so 12 and 13 do not stay behind
    // empty.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM list_asnad WHERE sanad_no IN (12, 13)")), 0);
    // Seven is 2 + 3 + 2 lines from 10, 12 and 13. The lines that moved take the new date, the
    // merging user and a time stamp just like those that were already in 10.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM mas_doc WHERE sanad_no = 10 AND r_date = '1402/03/01' AND "
                                   "personal_sabt = ? AND date_sabt IS NOT NULL"),
                    {User}),
              7);
    // sanad_2 keeps the number a line had before the merge. The condition on bedehkar picks the
    // stock line of 9 from voucher 13 and leaves out the zero stock line from voucher 12.
    EXPECT_EQ(
        Db::scalar(
            db, QStringLiteral("SELECT sanad_2 FROM mas_doc WHERE sanad_no = 10 AND moein = '1103' AND bedehkar > 0"))
            .toString(),
        QStringLiteral("13"));
    const auto head = VoucherService(db, User).head(Year, 10);
    ASSERT_TRUE(head);
    EXPECT_EQ(head->flag, FlagIssued);
    EXPECT_EQ(head->date, QStringLiteral("1402/03/01"));
    EXPECT_EQ(head->type, TypeOrdinary);

    // An empty range still makes the head; a date of the next calendar year
    // up to the month end is inside.
    EXPECT_TRUE(
        mergeVouchers(merge(),
                      {QStringLiteral("50"), QStringLiteral("60"), QStringLiteral("40"), QStringLiteral("1403/12/29")})
            .done);
    EXPECT_EQ(VoucherService(db, User).lineCount(Year, 40), 0);
    // The bound joins the year after the start with the given month and day: 1390 + 1 and 12/29
    // give 1391/12/29.
    EXPECT_EQ(mergeDateBound(QStringLiteral("1390/01/01"), QStringLiteral("12/29")), QStringLiteral("1391/12/29"));
}

TEST_F(VoucherMergeTest, EachFailedCheckShowsItsMessagesAndWritesNothing)
{
    threeIssued();
    // A final voucher dated 1402/02/01, before the issued ones, for the cases that collide with
    // it: new number 3 and new date 1402/01/15.
    voucher(5, FlagFinal, QStringLiteral("1402/02/01"),
            {QStringLiteral("1101:00000:+1"), QStringLiteral("2101:00012:-1")});
    // Set directly in the table because voucher() has no argument for this column.
    Db::exec(db, QStringLiteral("UPDATE list_asnad SET sanad1 = 3 WHERE sanad_no = 5"));
    const QString before = snapshot();
    const QString failed = MergeText::Failed;
    struct Case {
        MergeInput in;
        QStringList messages;
    };
    const QString d = QStringLiteral("1402/03/05");
    // Message lists are compared whole, so it matters that bad or missing input gives one message
    // while the later checks add the general failure text. 1401/12/29 is the day before the year
    // and 1404/01/01 lies past the 1403/12/29 bound. In the last two cases voucher 11 is outside
    // the range 12 to 13: its date 1402/03/02 is later than the 1402/03/01 asked for number 12,
    // and its number is already taken.
    const Case cases[] = {
        {{"10", "13", "10", "1402/13/01"}, {DateMessageMonth}},
        {{"13", "10", "10", d}, {MergeText::StartAfterEnd}},
        {{"10", "13", "", d}, {MergeText::Incomplete}},
        {{"", "13", "10", d}, {MergeText::Incomplete}},
        {{"1x", "13", "10", d}, {MergeText::Incomplete}},
        {{"10", "13", "ده", d}, {MergeText::Incomplete}},
        {{"10", "13", "10", "1401/12/29"}, {MergeText::OutOfYear, failed}},
        {{"10", "13", "10", "1404/01/01"}, {MergeText::OutOfYear, failed}},
        {{"10", "13", "3", d}, {FinalVoucherMessage(*list_asnad_for_asnad_gatei(db, Year)), failed}},
        {{"10", "13", "10", "1402/01/15"}, {FinalVoucherMessage(*list_asnad_for_asnad_gatei(db, Year)), failed}},
        {{"12", "13", "12", "1402/03/01"}, {MergeText::DateOutOfOrder, failed}},
        {{"12", "13", "11", "1402/03/02"}, {MergeText::Duplicate, failed}},
    };
    for (const Case &c : cases) {
        const MergeResult r = mergeVouchers(merge(), c.in);
        EXPECT_FALSE(r.done) << c.in.from.toStdString() << ' ' << c.in.number.toStdString();
        EXPECT_EQ(r.messages, c.messages)
            << c.in.from.toStdString() << ' ' << c.in.number.toStdString() << ' ' << c.in.date.toStdString();
        // Compared after each case, so a refusal that wrote something is reported at its own input
        // and the cases can share one set of vouchers.
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_F(VoucherMergeTest, OpeningVoucherCarriesPermanentBalancesIntoTheNextYear)
{
    // The next year by start date, of the same company: not code + 1.
    Db::exec(db,
             QStringLiteral("INSERT INTO r_year (r_year, CoId, sharh, start_date, end_date) VALUES (1403, 2, 'x', "
                            "'1402/07/01', '1403/06/31')"));
    // This is the year the test expects to be chosen: 1403 starts earlier but belongs to company
    // 2, and 1520 belongs to company 1 but starts a year later.
    Db::exec(db,
             QStringLiteral("INSERT INTO r_year (r_year, CoId, sharh, start_date, end_date) VALUES (1510, 1, 'y', "
                            "'1403/01/01', '1403/12/30')"));
    Db::exec(db,
             QStringLiteral("INSERT INTO r_year (r_year, CoId, sharh, start_date, end_date) VALUES (1520, 1, 'z', "
                            "'1404/01/01', '1404/12/29')"));
    // General account "1" (stored with one character) is permanent: it covers 0101.
    Db::exec(db, QStringLiteral("UPDATE kol SET TYPE_KOL = 2 WHERE code = '11'"));
    // General account 21 gets the other type, so its subsidiary 2101 must not be carried over.
    Db::exec(db, QStringLiteral("UPDATE kol SET TYPE_KOL = 3 WHERE code = '21'"));
    Db::exec(db, QStringLiteral("INSERT INTO kol (r_year, code, kol, TYPE_KOL) VALUES ('1402', '1', 'نقد', 2)"));
    Db::exec(db, QStringLiteral("INSERT INTO moein (r_year, code, moein) VALUES ('1402', '0101', 'بانک')"));
    voucher(
        2, FlagFinal, QStringLiteral("1402/01/05"),
        {QStringLiteral("1102:00012:+1500"), QStringLiteral("1101:00000:+200"), QStringLiteral("2101:00012:-1700")});
    // Together with voucher 2 this leaves 1102/00012 at 1500 debit and 0101/00013 at 1500 credit,
    // while 1101 comes to 200 - 200 = 0. Positions are given before zero balances are dropped,
    // hence 1 and 3 in the expected rows.
    voucher(
        3, FlagIssued, QStringLiteral("1402/02/05"),
        {QStringLiteral("1101:00000:-200"), QStringLiteral("0101:00013:-1500"), QStringLiteral("2101:00012:+1700")});
    const QVector<OpeningRow> rows = openingRows(db, Year);
    QStringList got;
    for (const OpeningRow &r : rows)
        got << QStringLiteral("%1 %2/%3 %4 %5 %6")
                   .arg(r.position)
                   .arg(r.moein, r.tafsily, r.name, r.debit.toPlainString(), r.credit.toPlainString());
    // 1101 cancels out (position 2 skipped); 2101 is not permanent.
    EXPECT_EQ(got,
              (QStringList{QStringLiteral("1 0101/00013 بانک رضا 0 1500"),
                           QStringLiteral("3 1102/00012 مشتريان علي 1500 0")}));

    // Each input is description, number and date. The date is held against the next year, not the
    // one being closed: 1404/01/01 is just past the end of 1510 at 1403/12/30. Number 7 is taken
    // by the voucher written below.
    const QVector<std::pair<OpeningInput, QString>> refused = {
        {{QStringLiteral("x"), QStringLiteral("ab"), QStringLiteral("1403/01/01")}, MergeText::Incomplete},
        {{QStringLiteral("x"), QStringLiteral("4"), QStringLiteral("1403/13/01")}, DateMessageMonth},
        {{QStringLiteral("x"), QStringLiteral("4"), QStringLiteral("1404/01/01")}, MergeText::OutOfYear},
        {{QStringLiteral("x"), QStringLiteral("7"), QStringLiteral("1403/01/01")}, MergeText::Duplicate},
    };
    // Has a head but no lines, so it occupies number 7 while the line count for 1510 can still be
    // expected to be 0.
    voucher(7, FlagIssued, QStringLiteral("1403/01/01"), {}, QStringLiteral("1510"));
    for (const auto &[in, message] : refused) {
        try {
            // Reaching the next statement means that nothing was thrown. ADD_FAILURE records this
            // and lets the loop go on to the remaining inputs.
            createOpeningVoucher(db, Year, User, rows, in);
            ADD_FAILURE() << in.number.toStdString();
        } catch (const UserError &e) {
            EXPECT_EQ(e.message(), message);
        }
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM mas_doc WHERE r_year = '1510'")), 0);
    }
    // No later year of the same company follows 1520, so there is nowhere to put the voucher. Only
    // the exception type is checked here, not the message.
    EXPECT_THROW(createOpeningVoucher(db, QStringLiteral("1520"), User, rows,
                                      {{}, QStringLiteral("4"), QStringLiteral("1405/01/01")}),
                 UserError);

    // The return value is the code of the year written to. Number 4 was already used in refused
    // attempts and must still be free, since those wrote nothing.
    EXPECT_EQ(
        createOpeningVoucher(db, Year, User, rows,
                             {OpeningText::DefaultDescription, QStringLiteral("4"), QStringLiteral("1403/01/01")}),
        QStringLiteral("1510"));
    const auto head = VoucherService(db, User).head(QStringLiteral("1510"), 4);
    ASSERT_TRUE(head);
    EXPECT_EQ(head->type, TypeOpening);
    EXPECT_EQ(head->flag, FlagIssued);
    // The written lines keep the listed positions as their numbers, so 2 stays missing. Each takes
    // the description from the input as its name.
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT radif, moein, bedehkar, bestankar, name, most_no, type_sanad, flag "
                                          "FROM mas_doc WHERE r_year = '1510' ORDER BY radif"));
    QStringList written;
    while (q.next())
        written << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
                       .arg(q.value(0).toInt())
                       .arg(q.value(1).toString(), Money::fromDb(q.value(2)).toPlainString(),
                            Money::fromDb(q.value(3)).toPlainString(), q.value(4).toString(), q.value(5).toString())
                       .arg(q.value(6).toInt())
                       .arg(q.value(7).toString());
    EXPECT_EQ(written,
              (QStringList{QStringLiteral("1 0101 0 1500 نقل از سال مالي قبل 0 98 1"),
                           QStringLiteral("3 1102 1500 0 نقل از سال مالي قبل 0 98 1")}));
}

TEST_F(VoucherMergeTest, OpeningRowsHoldEveryPathOfTheChartsFirstAndLastAccounts)
{
    // Every general account carried over; lines on the chart's first and
    // last subsidiary accounts and between them, so that on PostgreSQL,
    // which sums the year in pieces of the chart, each piece has lines.
    Db::exec(db, QStringLiteral("UPDATE kol SET TYPE_KOL = 2"));
    // Read from the chart and not written out, so the test still covers both ends if the seed
    // gains accounts. With the present seed they are 1101 and 2101.
    const QString first =
        Db::scalar(db, QStringLiteral("SELECT MIN(code) FROM moein WHERE r_year = ?"), {Year}).toString();
    const QString last =
        Db::scalar(db, QStringLiteral("SELECT MAX(code) FROM moein WHERE r_year = ?"), {Year}).toString();
    threeIssued();
    // The amounts balance, 40 against 25 + 15. The detail accounts 00012 on the first account and
    // 00013 on the last make paths that differ from 1101/00000 and add to 2101/00013.
    voucher(
        20, FlagFinal, QStringLiteral("1402/04/01"),
        {first + QStringLiteral(":00012:+40"), last + QStringLiteral(":00013:-25"), QStringLiteral("1102:00012:-15")});
    // A line without a detail account: its path takes the place the
    // engine's own ORDER BY gives an empty value beside 1102/00012.
    Db::exec(db,
             QStringLiteral("UPDATE mas_doc SET tafsily = NULL WHERE r_year = ? AND sanad_no = 20 AND moein = '1102'"),
             {Year});
    // The reference is one plain grouped query over the whole year, with balanced paths left out.
    // Temporary voucher 11 counts too: 1101/00000 gives 70 - 300 = -230 and 2101/00012 gives -500
    // - 70 = -570. For 2101/00013 the sum is -9 - 25 = -34.
    QStringList expected;
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT moein, tafsily, SUM(bedehkar) - SUM(bestankar) FROM mas_doc WHERE "
                                          "r_year = ? GROUP BY moein, tafsily HAVING SUM(bedehkar) <> SUM(bestankar) "
                                          "ORDER BY moein, tafsily"),
                           {Year});
    while (q.next())
        expected << QStringLiteral("%1/%2 %3")
                        .arg(q.value(0).toString(), q.value(1).toString(), Money::fromDb(q.value(2)).toPlainString());
    QStringList got;
    // Debit minus credit turns the two columns of a row back into the signed balance that the
    // query returns.
    for (const OpeningRow &r : openingRows(db, Year))
        got << QStringLiteral("%1/%2 %3").arg(r.moein, r.tafsily, (r.debit - r.credit).toPlainString());
    EXPECT_EQ(got, expected);
    // Equal lists alone would not show that the ends of the chart were reached, so the first and
    // last path are checked by account as well.
    EXPECT_TRUE(got.first().startsWith(first)) << qPrintable(got.join(QLatin1Char('|')));
    EXPECT_TRUE(got.last().startsWith(last)) << qPrintable(got.join(QLatin1Char('|')));
}

TEST_F(VoucherMergeTest, OpeningVoucherIsRefusedWhenAnotherWorkstationChangedTheBalancesShown)
{
    Db::exec(db,
             QStringLiteral("INSERT INTO r_year (r_year, CoId, sharh, start_date, end_date) VALUES (1510, 1, 'y', "
                            "'1403/01/01', '1403/12/30')"));
    // With only general account 11 carried over, the credit on 2101 is left out and the list has a
    // single row, 1102/00012 with 1500.
    Db::exec(db, QStringLiteral("UPDATE kol SET TYPE_KOL = 2 WHERE code = '11'"));
    voucher(2, FlagFinal, QStringLiteral("1402/01/05"),
            {QStringLiteral("1102:00012:+1500"), QStringLiteral("2101:00012:-1500")});
    // The window lists the balances ...
    const QVector<OpeningRow> shown = openingRows(db, Year);
    ASSERT_EQ(shown.size(), 1);
    // ... another workstation posts to the year ...
    const QSqlDatabase other = TestDb::openSecond(connectionName, QStringLiteral("opening_other"));
    // Built by hand because voucher() writes through db, and this posting has to use the other
    // connection.
    Head h;
    h.year = Year;
    h.number = 3;
    h.date = QStringLiteral("1402/02/01");
    Line debit, credit;
    debit.moein = QStringLiteral("1102");
    debit.tafsily = QStringLiteral("00012");
    debit.debit = Money::fromRials(100);
    credit.moein = QStringLiteral("2101");
    credit.tafsily = QStringLiteral("00012");
    credit.credit = Money::fromRials(100);
    VoucherService(other, User).appendVoucher(h, {debit, credit});
    // ... and the voucher of what was shown is refused, nothing written.
    const OpeningInput in{OpeningText::DefaultDescription, QStringLiteral("4"), QStringLiteral("1403/01/01")};
    // The rows passed in still say 1500 while the year now holds 1500 + 100 = 1600. The difference
    // must stop the voucher before anything is written.
    try {
        createOpeningVoucher(db, Year, User, shown, in);
        ADD_FAILURE() << "an opening voucher of balances that had changed was made";
    } catch (const UserError &e) {
        EXPECT_EQ(e.message(), OpeningText::BalancesChanged);
    }
    // Heads are counted, not lines, because a head left behind would already occupy number 4 for
    // the second attempt.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM list_asnad WHERE r_year = '1510'")), 0);
    // Listed again, it carries the new balance.
    const QVector<OpeningRow> again = openingRows(db, Year);
    // The same input succeeds once the rows are read again, so the refusal came from the old
    // balances and not from the number or date.
    EXPECT_EQ(createOpeningVoucher(db, Year, User, again, in), QStringLiteral("1510"));
    EXPECT_EQ(Money::fromDb(Db::scalar(
                  db, QStringLiteral("SELECT bedehkar FROM mas_doc WHERE r_year = '1510' AND moein = '1102'"))),
              Money::fromRials(1600));
    Db::close(QStringLiteral("opening_other"));
}

TEST_F(VoucherMergeTest, FindsByEitherNumberAndConfirmsAllTemporaryVouchers)
{
    voucher(2, FlagFinal, QStringLiteral("1402/01/05"),
            {QStringLiteral("1101:00000:+1"), QStringLiteral("2101:00012:-1")});
    // Final voucher 2 now also carries 6 as its earlier number, the same number that temporary
    // voucher 6 has as its own.
    Db::exec(db, QStringLiteral("UPDATE list_asnad SET sanad1 = 6 WHERE sanad_no = 2"));
    voucher(6, FlagTemporary, QStringLiteral("1402/02/05"),
            {QStringLiteral("1101:00000:+1"), QStringLiteral("2101:00012:-1")});
    voucher(7, FlagIssued, QStringLiteral("1402/02/06"),
            {QStringLiteral("1101:00000:+1"), QStringLiteral("2101:00012:-1")});
    // Spaces around the number are ignored. The search looks at both numbers, so it returns
    // voucher 2 through sanad1 and voucher 6 through sanad_no.
    const QVector<FoundVoucher> found = findVouchers(db, Year, QStringLiteral(" 6 "));
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found[0].finalNumber(), QVariant(2));
    EXPECT_EQ(found[0].temporaryNumber(), 6);
    // A voucher that is not final has no final number, shown as an invalid QVariant and not as 0;
    // its own number is then the temporary one.
    EXPECT_EQ(found[1].finalNumber(), QVariant());
    EXPECT_EQ(found[1].temporaryNumber(), 6);
    EXPECT_EQ(found[1].stateName(), QStringLiteral("موقت"));
    EXPECT_EQ(findVouchers(db, Year, QStringLiteral("۶")).size(), 2); // typed in Persian digits
    EXPECT_TRUE(findVouchers(db, Year, QStringLiteral("99")).isEmpty());
    EXPECT_EQ(SearchText::notFound(QStringLiteral("99")), QStringLiteral(" سندي به شماره 99 پيدا نشد "));
    // Text that is not a whole number raises an error, unlike 99 above, which is a valid number
    // without a match and gives an empty list. The last text mixes a Persian digit with a letter.
    for (const QString &bad :
         {QStringLiteral(""), QStringLiteral("6 or 1=1"), QStringLiteral("-"), QStringLiteral("۶x")}) {
        try {
            findVouchers(db, Year, bad);
            ADD_FAILURE() << bad.toStdString();
        } catch (const UserError &e) {
            EXPECT_EQ(e.message(), SearchText::BadNumber);
        }
    }

    // A line whose state differs from its head, and lines without a head.
    Db::exec(db, QStringLiteral("UPDATE mas_doc SET flag = '1' WHERE sanad_no = 2 AND radif = 1"));
    Db::exec(db, QStringLiteral("DELETE FROM list_asnad WHERE sanad_no = 7"));
    // The result counts vouchers, not lines: voucher 6 has two lines and counts once. The line of
    // voucher 2 that was set to 1 returns to its head's state 4, both lines of 6 go to 3, and
    // those of 7 stay at 1 because no head gives them a state.
    EXPECT_EQ(confirmAllTemporary(db, Year), 1);
    const auto flags = [this] {
        QStringList out;
        QSqlQuery q = Db::exec(db, QStringLiteral("SELECT sanad_no, flag FROM mas_doc ORDER BY sanad_no, radif"));
        while (q.next())
            out << QString::number(q.value(0).toInt()) + QLatin1Char(':') + q.value(1).toString();
        return out.join(QLatin1Char(' '));
    };
    EXPECT_EQ(flags(), QStringLiteral("2:4 2:4 6:3 6:3 7:1 7:1"));
    EXPECT_EQ(VoucherService(db, User).head(Year, 6)->flag, FlagConfirmed);
    // A second run finds no temporary voucher left and changes nothing.
    EXPECT_EQ(confirmAllTemporary(db, Year), 0);
    EXPECT_EQ(flags(), QStringLiteral("2:4 2:4 6:3 6:3 7:1 7:1"));
}

TEST_F(VoucherMergeTest, RestoresADeletedVoucherExactlyFromItsCopy)
{
    QTemporaryDir dir;
    const QString folder = DeletedVoucherFolder(dir.path(), QStringLiteral("سال ۱۴۰۲"), Year);
    voucher(8, FlagTemporary, QStringLiteral("1402/04/01"),
            {QStringLiteral("1102:00012:+25"), QStringLiteral("2101:00013:-25")});
    // The semicolons here and in the line name below, one of them at the very end, must come back
    // from the copy unchanged. The stored user 9 differs from the restoring user 7.
    Db::exec(db, QStringLiteral("UPDATE list_asnad SET sharh = ?, personal = '9' WHERE sanad_no = 8"),
             {QStringLiteral("شرح; با ; نقطه ويرگول")});
    Db::exec(db, QStringLiteral("UPDATE mas_doc SET name = ? WHERE sanad_no = 8 AND radif = 2"),
             {QStringLiteral("a;b;")});
    // Read and written to the file before the delete, because afterwards the rows are gone from
    // the database.
    const VoucherCopy before = ReadVoucherForCopy(db, Year, 8);
    WriteDeletedVoucherCopy(DeletedVoucherFile(folder, 8), before);
    VoucherService(db, User).deleteVoucherRows(Year, 8);
    Db::exec(db,
             QStringLiteral("INSERT INTO sanadDelete (personal, dateDelete, r_year, sanad_no, r_date) VALUES "
                            "('علي', CURRENT_TIMESTAMP, 1402, 8, '1402/04/01')"));
    // The row inserted just above is the single entry in the list, and restoring starts from such
    // an entry together with the copy folder.
    const QVector<DeletedRow> listed = deletedVouchers(db, Year);
    ASSERT_EQ(listed.size(), 1);

    // Refusals write nothing: a missing copy, a copy of another number, the number in use again.
    DeletedRow other = listed[0];
    other.number = 9;
    // Turns the outcome into text: the message of a UserError, or "restored" when nothing was
    // thrown. Other exceptions are not caught and fail the test.
    const auto refusal = [&](const DeletedRow &row) {
        try {
            restoreDeletedVoucher(db, User, row, folder);
        } catch (const UserError &e) {
            return e.message();
        }
        return QStringLiteral("restored");
    };
    EXPECT_EQ(refusal(other), SearchText::NoCopy);
    // The file for number 9 now exists but its content is still voucher 8, so the check must
    // compare the content and not rely on the file name.
    QFile::copy(DeletedVoucherFile(folder, 8), DeletedVoucherFile(folder, 9));
    EXPECT_EQ(refusal(other), SearchText::CopyMismatch);
    // A head without lines is enough to make number 8 count as in use. It also makes the next
    // check meaningful: a line count above 0 could come only from the refused restore.
    voucher(8, FlagIssued, QStringLiteral("1402/04/01"), {});
    EXPECT_EQ(refusal(listed[0]), SearchText::NumberInUse);
    EXPECT_EQ(VoucherService(db, User).lineCount(Year, 8), 0);
    // The entry in the list of deleted vouchers survives the refusals, so the restore can be tried
    // again.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM sanadDelete")), 1);
    // Frees number 8 again; without this the restore below would be refused too.
    VoucherService(db, User).deleteVoucherRows(Year, 8);

    EXPECT_EQ(refusal(listed[0]), QStringLiteral("restored"));
    VoucherCopy after = ReadVoucherForCopy(db, Year, 8);
    // The user stored with the head is the one field that does not return: it was 9 and is NULL
    // after the restore.
    EXPECT_TRUE(after.head.value(HeadCopyFields().indexOf(QStringLiteral("personal"))).isNull());
    VoucherCopy expected = before;
    // Clears that field in the expected head, found by name and not by a fixed position, so that
    // the rest can be compared in one step.
    expected.head[HeadCopyFields().indexOf(QStringLiteral("personal"))] = QVariant();
    // Comparing the encoded text covers all the copied fields at once, including those added to
    // the field list later.
    EXPECT_EQ(EncodeCopyLine(after.head, HeadCopyFields()), EncodeCopyLine(expected.head, HeadCopyFields()));
    ASSERT_EQ(after.lines.size(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(EncodeCopyLine(after.lines[i], LineCopyFields()), EncodeCopyLine(before.lines[i], LineCopyFields()));
    // A successful restore removes the voucher from the list of deleted ones but leaves its copy
    // file in the folder.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM sanadDelete")), 0);
    EXPECT_TRUE(QFile::exists(DeletedVoucherFile(folder, 8)));
}
