// The follow-up list (balances of persons in given subsidiaries, kept per
// user), the replacement of a detail code by another, and the tracking of
// cheques to the line that cleared them.

#include "vouchers_fixture.h"

#include "followup/DocumentTracking.h"
#include "followup/FollowUp.h"

using namespace Vouchers;

// These tests seed vouchers, accounts and sub-ledger rows in the test database, run the follow-up
// and tracking code on them, and compare the outcome as flat text rows or as row counts. Voucher
// lines go in through VoucherService, while accounts, phones and documents are inserted by plain
// SQL. Preparing a follow-up list stores its rows in `sms` under the user's code, and choosing and
// replacing work on those stored rows, so a test must prepare before it replaces. The cheque
// tracking needs no such step and is read straight from the posted lines.
class FollowUpTest : public VoucherTest {
protected:
    // The head is made by the first call for a number. Later calls with that number only add a
    // line, so their flag is not used, while their date still goes on the line itself.
    void post(int number, const QString &flag, const QString &date, const QString &moein, const QString &t1,
              qint64 debit, qint64 credit, const QString &ref = {}, const QString &t2 = NoDetail)
    {
        VoucherService s(db, User);
        if (!s.exists(Year, number))
            s.appendHead(newHead(number, flag, date));
        Line l = amountLine(moein, t1, debit, credit);
        l.date = date;
        l.tafsily2 = t2;
        // An empty reference leaves the value amountLine gave. A test that needs an empty string
        // or NULL in the column has to write it by SQL afterwards.
        if (!ref.isEmpty())
            l.mostNo = ref;
        s.appendLine(Year, number, l);
    }
    void person(qint64 code, const QString &name)
    {
        Db::exec(db, QStringLiteral("INSERT INTO accountent (code, r_year, name, tafgroup) VALUES (?, '1402', ?, '1')"),
                 {code, name});
    }
    // Runs a real prepare, so the user's stored rows change as well. Each row becomes detail,
    // debit, credit, balance, last debit date, last credit date and phone, and an empty field
    // shows as a doubled or trailing space.
    QStringList listed(const FollowUp::Criteria &c, const QString &user = User)
    {
        QStringList out;
        for (const auto &r : FollowUp::prepare(db, Year, user, c, QStringLiteral("1402/12/29")))
            out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                       .arg(r.tafsily)
                       .arg(Money::fromRaw(r.bed).toPlainString(), Money::fromRaw(r.bes).toPlainString(),
                            Money::fromRaw(r.man).toPlainString(), r.datebed, r.datebes, r.tel);
        return out;
    }
    qint64 count(const QString &sql, const QVariantList &binds = {}) { return Db::scalar(db, sql, binds).toLongLong(); }
};

TEST_F(FollowUpTest, ListsBalancesAboveIssuedBySideLimitAndLastDebitDate)
{
    // 12 and 13 already have accounts from the fixture; 14 and 15 are added here. The name is
    // spelled with the Arabic letter forms, which the search by words has to match.
    person(14, QStringLiteral("کريم"));
    person(15, QStringLiteral("مهدي"));
    // Mobile and phone come out joined in one field, 0912 and 021 as 0912021.
    Db::exec(db, QStringLiteral("INSERT INTO acc (r_year, code, mobile, tel) VALUES (1402, 12, '0912', '021')"));
    Db::exec(db, QStringLiteral("INSERT INTO acc (r_year, code, mobile, tel) VALUES (1403, 13, '0999', '')"));
    // 12: debtor 500 on two subsidiaries; the issued 5000 does not count.
    post(2, FlagTemporary, QStringLiteral("1402/02/01"), QStringLiteral("1102"), QStringLiteral("00012"), 900, 0);
    // The balance is one per person over the subsidiaries asked for: 900 on 1102 less 400 on 2101
    // gives 500. The later date sits on the line only, and becomes the last credit date.
    post(2, FlagTemporary, QStringLiteral("1402/03/01"), QStringLiteral("2101"), QStringLiteral("00012"), 0, 400);
    // If this line counted, the debit would be 5900 and the last debit date 1402/09/01.
    post(3, FlagIssued, QStringLiteral("1402/09/01"), QStringLiteral("1102"), QStringLiteral("00012"), 5000, 0);
    // 13: settled (balance 0) is never listed.
    post(4, FlagFinal, QStringLiteral("1402/02/05"), QStringLiteral("1102"), QStringLiteral("00013"), 300, 0);
    post(4, FlagFinal, QStringLiteral("1402/02/05"), QStringLiteral("1102"), QStringLiteral("00013"), 0, 300);
    // 14: creditor without any debit movement: passes the date condition.
    post(5, FlagConfirmed, QStringLiteral("1402/05/01"), QStringLiteral("2101"), QStringLiteral("00014"), 0, 700);
    // 15: debtor whose last debit is after the date.
    post(6, FlagTemporary, QStringLiteral("1402/08/01"), QStringLiteral("1102"), QStringLiteral("00015"), 60, 0);
    // An account outside the subsidiaries asked for.
    post(7, FlagTemporary, QStringLiteral("1402/02/01"), QStringLiteral("1101"), QStringLiteral("00012"), 10000, 0);

    const QString a = QStringLiteral("12 900 400 500 1402/02/01 1402/03/01 0912021");
    // Two spaces after -700 stand for the missing last debit date, and the one at the end for the
    // missing phone.
    const QString b = QStringLiteral("14 0 700 -700  1402/05/01 ");
    const QString c = QStringLiteral("15 60 0 60 1402/08/01  ");
    // The limit is inclusive and compares the size of the balance: 500 passes a limit of 500 but
    // not 501, and -700 passes 700 on the credit side. Side Any ignores the limit, so 1,000,000
    // still lists 12 and 14, while the date 1402/07/01 drops 15, last debited on 1402/08/01.
    // Limits may be typed in Persian digits or with thousands separators. A percent sign in the
    // words is an ordinary character, so it matches nobody instead of everybody.
    struct Case {
        FollowUp::Side side;
        QString limit, before, words;
        QStringList expected;
    } cases[] = {
        {FollowUp::Side::Debit, QStringLiteral("0"), {}, {}, {a, c}},
        {FollowUp::Side::Debit, QStringLiteral("۵۰۰"), {}, {}, {a}},
        {FollowUp::Side::Debit, QStringLiteral("501"), {}, {}, {}},
        {FollowUp::Side::Credit, QStringLiteral("700"), {}, {}, {b}},
        {FollowUp::Side::Any, QStringLiteral("1,000,000"), QStringLiteral("1402/07/01"), {}, {a, b}},
        {FollowUp::Side::Any, {}, {}, QStringLiteral("مهدی"), {c}}, // yeh typed in its Persian form
        {FollowUp::Side::Any, {}, {}, QStringLiteral("%"), {}},
    };
    for (const Case &k : cases) {
        // The cases share one user, so each also relies on prepare dropping the rows of the case
        // before it.
        FollowUp::Criteria cr{QStringLiteral("1102, 2101"), k.limit, k.side, k.before, k.words};
        EXPECT_EQ(listed(cr), k.expected) << k.limit.toStdString() << " " << k.words.toStdString();
    }
}

TEST_F(FollowUpTest, EachPrepareReplacesOnlyItsUsersRows)
{
    post(2, FlagTemporary, QStringLiteral("1402/02/01"), QStringLiteral("1102"), QStringLiteral("00012"), 900, 0);
    post(2, FlagTemporary, QStringLiteral("1402/02/01"), QStringLiteral("1102"), QStringLiteral("00013"), 100, 0);
    FollowUp::Criteria all{QStringLiteral("1102"), {}, FollowUp::Side::Debit, {}, {}};
    // User 8 prepares first, so that the two prepares of the default user below have foreign rows
    // they could wrongly remove.
    listed(all, QStringLiteral("8"));
    EXPECT_EQ(listed(all).size(), 2);
    FollowUp::Criteria high{QStringLiteral("1102"), QStringLiteral("500"), FollowUp::Side::Debit, {}, {}};
    EXPECT_EQ(listed(high).size(), 1);
    // One row and not three: the limit of 500 keeps only the 900 of detail 12, and the two rows of
    // the earlier prepare are gone.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM sms WHERE opcode = 7")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM sms WHERE opcode = 8")), 2);
    // Freshly prepared rows start out chosen. value(0) gives a default row for an empty list, so a
    // missing row fails the comparison without a crash.
    EXPECT_EQ(FollowUp::rows(db, User).value(0).entekhab, QStringLiteral("*"));
}

TEST_F(FollowUpTest, RefusesMissingOrMalformedSubsidiariesBeforeWriting)
{
    listed({QStringLiteral("1102"), {}, FollowUp::Side::Any, {}, {}});
    // A marker row that a prepare would delete. No line is posted in this test, so if it is still
    // the only row at the end, every refusal came before the old rows were cleared.
    Db::exec(db, QStringLiteral("INSERT INTO sms (opcode, tafsily, entekhab) VALUES (7, 99, '*')"));
    for (const QString &typed :
         {QString(), QStringLiteral("  "), QStringLiteral("1102) OR (1=1"), QStringLiteral("1102,,2101")}) {
        try {
            listed({typed, {}, FollowUp::Side::Any, {}, {}});
            ADD_FAILURE() << typed.toStdString();
        } catch (const UserError &e) {
            // Only a blank entry has its message checked. The malformed ones need only raise a
            // UserError; an item left empty between two commas counts as malformed and is not
            // skipped.
            if (typed.trimmed().isEmpty()) {
                EXPECT_EQ(e.message(), QStringLiteral("معين را وارد نماييد"));
            }
        }
    }
    EXPECT_THROW(listed({QStringLiteral("1102"), QStringLiteral("12a"), FollowUp::Side::Any, {}, {}}), UserError);
    // The date has the right shape but a thirteenth month, so the check covers the value and not
    // only the pattern.
    EXPECT_THROW(listed({QStringLiteral("1102"), {}, FollowUp::Side::Any, QStringLiteral("1402/13/01"), {}}),
                 UserError);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM sms WHERE opcode = 7")), 1);
    // Persian digits and the Persian comma are read like the Latin ones, blanks are trimmed, and
    // the repeated 1102 is dropped with its first place kept.
    EXPECT_EQ(FollowUp::parseMoeins(QStringLiteral("۱۱۰۲،2101, 1102")),
              (QStringList{QStringLiteral("1102"), QStringLiteral("2101")}));
}

TEST_F(FollowUpTest, ReplacementMovesChosenRowsInOneGoAndKeepsAnAccountStillInUse)
{
    person(14, QStringLiteral("کريم"));
    // The target code needs an account of its own.
    person(20, QStringLiteral("مقصد"));
    post(2, FlagTemporary, QStringLiteral("1402/02/01"), QStringLiteral("1102"), QStringLiteral("00012"), 900, 0);
    post(2, FlagTemporary, QStringLiteral("1402/02/01"), QStringLiteral("1102"), QStringLiteral("00013"), 100, 0);
    post(2, FlagTemporary, QStringLiteral("1402/02/01"), QStringLiteral("1102"), QStringLiteral("00014"), 50, 0);
    // 13 is also used at the second level: it moves, but its account stays.
    post(3, FlagTemporary, QStringLiteral("1402/02/01"), QStringLiteral("1102"), QStringLiteral("00014"), 1, 0, {},
         QStringLiteral("00013"));
    // The detail is held as five-digit text in `inout` and as a plain number in `daryaft` and
    // `Pardakht`, so the replacement has to write 00020 in one and 20 in the others.
    Db::exec(
        db,
        QStringLiteral(
            "INSERT INTO inout (r_year, anbar, type, sanad_no, radif, tafsil) VALUES ('1402', 1, 11, 1, 1, '00012')"));
    Db::exec(db, QStringLiteral("INSERT INTO daryaft (r_year, sn, tafsil) VALUES (1402, 1, 12)"));
    Db::exec(db, QStringLiteral("INSERT INTO Pardakht (r_year, sn, tafsil) VALUES (1402, 1, 13)"));
    // The same receipt number and detail in another year, which must keep its 12.
    Db::exec(db, QStringLiteral("INSERT INTO daryaft (r_year, sn, tafsil) VALUES (1403, 1, 12)"));
    listed({QStringLiteral("1102"), {}, FollowUp::Side::Any, {}, {}});
    // Unticking acts on the stored row, so it has to follow the prepare. Without it 14 would be
    // moved as well.
    FollowUp::setChosen(db, User, 14, false);

    const auto done = FollowUp::replace(db, Year, User, QStringLiteral("۲۰"));
    EXPECT_EQ(done.moved, (QList<qint64>{12, 13}));
    // Kept is a part of moved: the first-level lines of 13 went to 20, but voucher 3 still names
    // 13 at the second level, so its account may not be deleted.
    EXPECT_EQ(done.kept, (QList<qint64>{13}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM mas_doc WHERE tafsily = '00020'")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM mas_doc WHERE tafsily = '00014'")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM inout WHERE tafsil = '00020'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM daryaft WHERE tafsil = 20")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM daryaft WHERE tafsil = 12 AND r_year = 1403")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Pardakht WHERE tafsil = 20")), 1);
    // The two left are 13, still in use, and 14, which was not chosen.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM accountent WHERE r_year = '1402' AND code IN (12, 13, 14)")),
              2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM accountent WHERE r_year = '1402' AND code = 12")), 0);
    // A tree child is the subsidiary followed by the five-digit detail, 1102 and 00020. The new
    // node has to appear and the node of 12 has to go along with its account.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TreeHesabyear WHERE r_year = 1402 AND child = '110200020'")),
              1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TreeHesabyear WHERE r_year = 1402 AND child = '110200012'")),
              0);
}

TEST_F(FollowUpTest, ReplacementRefusesABadCodeBeforeAnythingRunsAndLeavesItsOwnCodeAlone)
{
    post(2, FlagTemporary, QStringLiteral("1402/02/01"), QStringLiteral("1102"), QStringLiteral("00012"), 900, 0);
    post(2, FlagTemporary, QStringLiteral("1402/02/01"), QStringLiteral("1102"), QStringLiteral("00013"), 100, 0);
    listed({QStringLiteral("1102"), {}, FollowUp::Side::Any, {}, {}});
    // Besides blanks and non-numbers, this covers 99, for which no account is added here, a code
    // of six digits where details are stored with five, and zero.
    for (const QString &typed : {QString(), QStringLiteral("abc"), QStringLiteral("13 OR 1=1"), QStringLiteral("99"),
                                 QStringLiteral("123456"), QStringLiteral("0")})
        EXPECT_THROW(FollowUp::replace(db, Year, User, typed), UserError) << typed.toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM mas_doc WHERE tafsily = '00012'")), 1);

    // "0013" is row 13's own code: that row stays, 12 moves.
    const auto done = FollowUp::replace(db, Year, User, QStringLiteral("0013"));
    EXPECT_EQ(done.moved, (QList<qint64>{12}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM mas_doc WHERE tafsily = '00013'")), 2);
    // 13 is the target, so its account must survive although its own row was in the chosen list.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM accountent WHERE r_year = '1402' AND code = 13")), 1);
}

// Takes over post() and the fixture's accounts unchanged.
class TrackingTest : public FollowUpTest {};

TEST_F(TrackingTest, AChequeShowsTheFirstClearingLineByDateAndVoucher)
{
    using namespace DocumentTracking;
    // Receivable cheques on 1102: 123 cleared twice (the earlier date wins
    // although its voucher number is higher), 124 met only by another amount.
    post(2, FlagTemporary, QStringLiteral("1402/02/01"), QStringLiteral("1102"), QStringLiteral("00012"), 5000000, 0,
         QStringLiteral("123"));
    // Detail 99 has no name to show, so the list falls back to its code, 00099.
    post(3, FlagTemporary, QStringLiteral("1402/02/02"), QStringLiteral("1102"), QStringLiteral("00099"), 800, 0,
         QStringLiteral("124"));
    post(4, FlagTemporary, QStringLiteral("1402/06/01"), QStringLiteral("1102"), QStringLiteral("00012"), 0, 5000000,
         QStringLiteral("123"));
    // An issued voucher counts as clearing here, unlike in the balances of the follow-up list.
    post(9, FlagIssued, QStringLiteral("1402/05/01"), QStringLiteral("1102"), QStringLiteral("00012"), 0, 5000000,
         QStringLiteral("123"));
    // Reference and account agree, but 700 is not 800, so cheque 124 stays open.
    post(5, FlagTemporary, QStringLiteral("1402/05/01"), QStringLiteral("1102"), QStringLiteral("00099"), 0, 700,
         QStringLiteral("124"));
    // The same reference on another account clears nothing here.
    post(6, FlagTemporary, QStringLiteral("1402/01/15"), QStringLiteral("2101"), QStringLiteral("00012"), 0, 800,
         QStringLiteral("124"));

    // A row reads name, reference, amount, clearing date, clearing voucher and the cheque's own
    // voucher. An open cheque leaves both clearing fields empty, hence the three spaces before the
    // last number.
    auto show = [&](Filter f, Kind kind = Kind::Receivable) {
        QStringList out;
        for (const Row &r : list(db, Year, kind, f))
            out << QStringLiteral("%1 %2 %3 %4 %5 %6")
                       .arg(r.sharhtafsil, r.mostNo, Money::fromRaw(r.price).toPlainString(), r.clearingDate,
                            r.clearingVoucher.toString())
                       .arg(r.sanadNo);
        return out;
    };
    const QString cleared = QStringLiteral("علي 123 5000000 1402/05/01 9 2");
    const QString open = QStringLiteral("00099 124 800   3");
    EXPECT_EQ(show({QStringLiteral("1102"), {}, {}, {}, {}, Cleared::All, {}}), (QStringList{cleared, open}));
    EXPECT_EQ(show({QStringLiteral("1102"), {}, {}, {}, {}, Cleared::Cleared, {}}), (QStringList{cleared}));
    EXPECT_EQ(show({QStringLiteral("1102"), {}, {}, {}, {}, Cleared::Open, {}}), (QStringList{open}));
    // A given sort key overrides the usual order: 800 comes before 5000000.
    EXPECT_EQ(show({QStringLiteral("1102"), {}, {}, {}, {}, Cleared::All, {ByAmount}}), (QStringList{open, cleared}));
    // The date drops the cheque of 1402/02/01 and keeps the one dated on the day itself.
    EXPECT_EQ(show({QStringLiteral("1102"), QStringLiteral("1402/02/02"), {}, {}, {}, Cleared::All, {}}),
              (QStringList{open}));
    // Payable side: credit lines of the account, cleared by a debit.
    EXPECT_EQ(show({QStringLiteral("1102"), {}, {}, {}, {}, Cleared::All, {ByVoucher}}, Kind::Payable).size(), 3);

    // Lines without a reference: an empty one is met by the account's other
    // empty one of the amount, the first by date; no reference (NULL) by none.
    for (const auto &[number, date, debit, credit, ref] :
         {std::tuple{10, "1402/03/01", 300, 0, ""}, std::tuple{11, "1402/04/01", 0, 300, ""},
          std::tuple{12, "1402/03/15", 0, 300, ""}, std::tuple{13, "1402/03/01", 400, 0, "-"},
          std::tuple{14, "1402/04/01", 0, 400, "-"}}) {
        post(number, FlagTemporary, QLatin1String(date), QStringLiteral("1103"), QStringLiteral("00099"), debit,
             credit);
        // A dash stands for NULL and is bound as a typed null string; an empty text stays an empty
        // string. The two must differ because in SQL NULL equals nothing, not even another NULL.
        Db::exec(db, QStringLiteral("UPDATE mas_doc SET most_no = ? WHERE r_year = ? AND sanad_no = ?"),
                 {*ref == '-' ? QVariant(QMetaType(QMetaType::QString)) : QVariant(QStringLiteral("")), Year, number});
    }
    // Voucher 12 clears the 300 because 1402/03/15 is before the 1402/04/01 of voucher 11. The 400
    // stays open although voucher 14 has the same amount.
    EXPECT_EQ(show({QStringLiteral("1103"), {}, {}, {}, {}, Cleared::All, {}}),
              (QStringList{QStringLiteral("00099  300 1402/03/15 12 10"), QStringLiteral("00099  400   13")}));

    EXPECT_THROW(list(db, Year, Kind::Receivable, {QStringLiteral("11x"), {}, {}, {}, {}, Cleared::All, {}}),
                 UserError);
    // A date without its day is refused.
    EXPECT_THROW(list(db, Year, Kind::Receivable,
                      {QStringLiteral("1102"), QStringLiteral("1402/02"), {}, {}, {}, Cleared::All, {}}),
                 UserError);
}

TEST(TrackingSort, TickingAppendsAndUntickingMovesLaterKeysUp)
{
    using namespace DocumentTracking;
    QList<int> o;
    o = toggleSortKey(o, ByDueDate, true);
    o = toggleSortKey(o, ByDetail, true);
    o = toggleSortKey(o, ByAmount, true);
    EXPECT_EQ(o, (QList<int>{ByDueDate, ByDetail, ByAmount}));
    // The keys keep the order of ticking, so removing the first makes ByDetail the leading key.
    o = toggleSortKey(o, ByDueDate, false);
    EXPECT_EQ(o, (QList<int>{ByDetail, ByAmount}));
}
