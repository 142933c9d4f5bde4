// The balance correction over the small year after its derived data were
// spoilt behind the program's back: line types, the stored sums of every
// state, the tree's nodes with their own sums, balances and texts, and a
// failed run that leaves everything as it was.

#include "BalanceCorrection.h"
#include "books_fixture.h"
#include "TestDatabase.h"
#include "ui/MessageService.h"

#include <gtest/gtest.h>

using namespace BalanceCorrection;

namespace {

// Damages the derived data of a filled year, runs the balance correction and checks what it
// rebuilt. SetUp changes one line's type, the stored sums of both account levels and the tree, but
// leaves the amounts on the lines alone, so the right figures can still be worked out from
// mas_doc. After a good run the tests read sums through stored() and types and nodes by query;
// after a failed one they look for the same damage, which shows that earlier writes were undone.
// Stored sums count issued lines and the tree does not, so one account can rightly have two
// totals.
class BalanceCorrectionTest : public YearTest<BooksYear::fill> {
protected:
    void SetUp() override
    {
        // The base has to fill the year first; the updates below would otherwise find nothing to
        // spoil.
        YearTest::SetUp();
        // Spoilt: one line's type, every stored sum, and the tree.
        Db::exec(
            db,
            QStringLiteral("UPDATE mas_doc SET type_sanad = 5 WHERE r_year = '1403' AND sanad_no = 2 AND radif = 1"));
        // A raw 1 is a ten-thousandth of a rial, so stored() reads these as 0 until the run has
        // replaced them.
        Db::exec(db, QStringLiteral("UPDATE moein SET bedehkar = 1, bestankar = 1"));
        Db::exec(db, QStringLiteral("UPDATE kol SET bedehkar = 7, bestankar = 7"));
        // A node for a code that is no account. A run that only added or updated nodes would leave
        // it in the tree.
        Db::exec(
            db,
            QStringLiteral(
                "INSERT INTO TreeHesabyear (r_year, child, parent, name, bed) VALUES (1403, '9999', '99', 'x', 5)"));
    }

    // Reads the debit and credit sums of one account in whole rials; the division drops any
    // fraction. The table name goes into the text because SQL cannot bind an identifier, while the
    // code is bound.
    std::pair<qint64, qint64> stored(const char *table, const char *code)
    {
        QSqlQuery q = Db::exec(db,
                               QStringLiteral("SELECT bedehkar, bestankar FROM %1 WHERE r_year = '1403' AND code = ?")
                                   .arg(QLatin1String(table)),
                               {QString::fromLatin1(code)});
        // EXPECT and not ASSERT, since gtest's fatal checks can only be used in functions that
        // return void.
        EXPECT_TRUE(q.next());
        return {Db::toInt64(q.value(0)) / 10000, Db::toInt64(q.value(1)) / 10000};
    }
};

} // namespace

TEST_F(BalanceCorrectionTest, TypesAndStoredSumsOfEveryState)
{
    const Outcome o = run(db, SmallYear::Year);
    EXPECT_EQ(o.linesRetyped, 1); // only the line that differed
    // Takes in the lines of all vouchers with a head, so it would also catch a line that the run
    // had wrongly changed.
    EXPECT_EQ(Db::scalar(db,
                         QStringLiteral("SELECT COUNT(*) FROM mas_doc m JOIN list_asnad h ON h.r_year = m.r_year "
                                        "AND h.sanad_no = m.sanad_no WHERE m.type_sanad <> h.type_sanad"))
                  .toInt(),
              0);
    // Subsidiary 1101 has debits of 1000 + 300 + 100 and credits of 50 + 400 + 40. General account
    // 11 adds up its subsidiaries, 1400 + 570 + 999 = 2969, where 999 comes from the issued lines
    // of 1104. Accounts without lines must hold 0, not the value they were spoilt with.
    const struct {
        const char *table, *code;
        qint64 debit, credit;
    } sums[] = {{"moein", "1101", 1400, 490}, {"moein", "1104", 999, 0}, {"moein", "1103", 0, 0},
                {"moein", "4101", 500, 1569}, {"moein", "0601", 0, 60},  {"kol", "11", 2969, 790},
                {"kol", "6", 0, 60},          {"kol", "99", 0, 0}};
    for (const auto &s : sums) {
        SCOPED_TRACE(std::string(s.table) + " " + s.code);
        EXPECT_EQ(stored(s.table, s.code), std::make_pair(s.debit, s.credit));
    }
}

// Only sums that differ are written: an empty one, or half of one, is a
// difference, and sums already right stay as they are.
TEST_F(BalanceCorrectionTest, EmptyOrHalfEmptyStoredSumsAreWrittenAgain)
{
    // This first run puts the sums right, so the two updates below are the only differences the
    // second one can find.
    run(db, SmallYear::Year);
    // Null against a computed 0 is the hard case: in SQL a plain <> with null is not true, and
    // reading null as 0 would hide the difference.
    Db::exec(db, QStringLiteral("UPDATE moein SET bedehkar = NULL WHERE code = '1103'"));  // sums to nothing
    // A comparison of the debit alone would pass over this row, so both columns have to take part.
    Db::exec(db, QStringLiteral("UPDATE moein SET bestankar = NULL WHERE code = '4101'")); // debit still right
    run(db, SmallYear::Year);
    // Looks at the whole year, not just the two accounts emptied above.
    EXPECT_EQ(Db::scalar(db,
                         QStringLiteral("SELECT COUNT(*) FROM moein WHERE r_year = '1403' AND (bedehkar IS NULL OR "
                                        "bestankar IS NULL)"))
                  .toInt(),
              0);
    EXPECT_EQ(stored("moein", "1103"), std::make_pair(qint64(0), qint64(0)));
    EXPECT_EQ(stored("moein", "4101"), std::make_pair(qint64(500), qint64(1569)));
}

TEST_F(BalanceCorrectionTest, EveryNodeSumsItsOwnAccountOrPath)
{
    const Outcome o = run(db, SmallYear::Year);
    // The count takes in accounts with no movement, such as 99, and leaves out the stray 9999 that
    // SetUp put in.
    EXPECT_EQ(o.nodes, 20);
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM TreeHesabyear WHERE r_year = 1403")).toInt(), 20);
    // bed and bes are the turnovers; the balance goes to bedm for an account of debit nature and
    // to besm for one of credit nature, the other staying 0. It turns negative when it lies on the
    // opposite side: 2101 has 200 - 450 = -250 in besm, shown as (250). Account 11 has 1970 here
    // against a stored 2969, since the 999 of the issued lines is left out.
    const struct {
        const char *child, *parent;
        qint64 bed, bes, bedm, besm;
        const char *bed1, *bes1, *bed2, *bes2;
    } nodes[] = {
        {"11", "0", 1970, 790, 1180, 0, "1,970", "790", "1,180", "0"},
        {"6", "0", 0, 60, -60, 0, "0", "60", "(60)", "0"}, // one-digit code: its own lines only
        {"0601", "06", 0, 60, -60, 0, "0", "60", "(60)", "0"},
        {"1104", "11", 0, 0, 0, 0, "0", "0", "0", "0"}, // issued lines only
        {"2101", "21", 450, 200, 0, -250, "450", "200", "0", "(250)"},
        {"31", "0", 0, 1300, 0, 1300, "0", "1,300", "0", "1,300"},
        {"4101", "41", 500, 570, 0, 70, "500", "570", "0", "70"},
        {"51", "0", 200, 200, 0, 0, "200", "200", "0", "0"},
        {"99", "0", 0, 0, 0, 0, "0", "0", "0", "0"},
        {"110210001", "1102", 500, 300, 200, 0, "500", "300", "200", "0"},
        {"210120001", "2101", 450, 200, 0, -250, "450", "200", "0", "(250)"},
        {"21012000130001", "210120001", 400, 0, 0, -400, "400", "0", "0", "(400)"},
    };
    for (const auto &n : nodes) {
        SCOPED_TRACE(n.child);
        QSqlQuery q = Db::exec(
            db,
            QStringLiteral("SELECT parent, bed, bes, bedm, besm, bed1, bes1, bed2, bes2, name FROM TreeHesabyear "
                           "WHERE r_year = 1403 AND child = ?"),
            {QString::fromLatin1(n.child)});
        // Ends the test at a missing node; the reads below need a current row.
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), QString::fromLatin1(n.parent));
        // The number columns hold scaled amounts, whereas the four text columns show whole rials,
        // grouped and ready for display.
        EXPECT_EQ(Db::toInt64(q.value(1)), SmallYear::rials(n.bed));
        EXPECT_EQ(Db::toInt64(q.value(2)), SmallYear::rials(n.bes));
        EXPECT_EQ(Db::toInt64(q.value(3)), SmallYear::rials(n.bedm));
        EXPECT_EQ(Db::toInt64(q.value(4)), SmallYear::rials(n.besm));
        EXPECT_EQ(q.value(5).toString(), QString::fromLatin1(n.bed1));
        EXPECT_EQ(q.value(6).toString(), QString::fromLatin1(n.bes1));
        EXPECT_EQ(q.value(7).toString(), QString::fromLatin1(n.bed2));
        EXPECT_EQ(q.value(8).toString(), QString::fromLatin1(n.bes2));
    }
    // Lines without a detail code give no path node; paths are named after
    // their detail account.
    EXPECT_EQ(Db::scalar(
                  db, QStringLiteral("SELECT COUNT(*) FROM TreeHesabyear WHERE child LIKE '1101%' AND child <> '1101'"))
                  .toInt(),
              0);
    EXPECT_EQ(
        Db::scalar(db, QStringLiteral("SELECT name FROM TreeHesabyear WHERE child = '21012000130001'")).toString(),
        QStringLiteral("پروژه ب"));
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM TreeHesabyear WHERE child = '9999'")).toInt(), 0);
    // Two separators and a negative sign together, which the smaller balances in the table above
    // do not reach.
    EXPECT_EQ(balanceText(SmallYear::rials(-1234567)), QStringLiteral("(1,234,567)"));
}

TEST_F(BalanceCorrectionTest, AFailedRunLeavesLinesSumsAndTreeAsTheyWere)
{
    // Two lines whose sum passes the money type stop the run after the
    // types were written.
    SmallYear::addHead(db, SmallYear::Year, 11, QStringLiteral("1403/09/01"), 2, 0);
    // Each line holds 2^62, which fits a signed 64-bit integer, but together they make 2^63, one
    // more than the largest value. Subsidiary 1103 has no other lines, so the overflow comes from
    // these two alone.
    for (int radif : {1, 2})
        Db::exec(db,
                 QStringLiteral(
                     "INSERT INTO mas_doc (r_year, sanad_no, radif, r_date, moein, tafsily, bedehkar, bestankar, flag, "
                     "type_sanad, id) VALUES ('1403', 11, ?, '1403/09/01', '1103', '00000', ?, 0, '2', 0, ?)"),
                 {radif, qint64(1) << 62, 1000 + radif});
    TestDb::settleLineGroups(db);
    EXPECT_THROW(run(db, SmallYear::Year), UserError);
    // The types are written before the sums, so finding the spoilt 5 again means that this earlier
    // step was rolled back.
    EXPECT_EQ(
        Db::scalar(
            db, QStringLiteral("SELECT type_sanad FROM mas_doc WHERE r_year = '1403' AND sanad_no = 2 AND radif = 1"))
            .toInt(),
        5);
    EXPECT_EQ(stored("moein", "1101"), std::make_pair(qint64(0), qint64(0))); // 1 ten-thousandth, as spoilt
    // What remains is the stray node from SetUp: the old tree was neither emptied nor partly
    // rebuilt.
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM TreeHesabyear WHERE r_year = 1403")).toInt(), 1);
}

TEST_F(BalanceCorrectionTest, AFailureOfTheDatabaseNamesWhatWasBeingWrittenAndChangesNothing)
{
    // The database refuses the stored sums of subsidiary 1104.
    if (TestDb::usingPostgres()) {
        // PostgreSQL wants a function for a trigger to call, while SQLite takes the statements in
        // the trigger itself. The errors differ in wording, yet both must come out as the same
        // message to the user.
        Db::exec(db,
                 QStringLiteral("CREATE FUNCTION refuse_sums() RETURNS trigger LANGUAGE plpgsql AS "
                                "$$ BEGIN RAISE EXCEPTION 'could not extend file: No space left on device'; "
                                "END $$"));
        // Limited to 1104, so that updates of other subsidiaries are allowed. The trigger fires
        // because the spoilt sums of 1104 differ from its right ones, 999 and 0; without a
        // difference nothing would be written.
        Db::exec(db,
                 QStringLiteral("CREATE TRIGGER refuse_sums BEFORE UPDATE ON moein FOR EACH ROW "
                                "WHEN (NEW.code = '1104') EXECUTE FUNCTION refuse_sums()"));
    } else {
        Db::exec(db,
                 QStringLiteral("CREATE TRIGGER refuse_sums BEFORE UPDATE ON moein WHEN NEW.code = '1104' "
                                "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END"));
    }
    QStringList logged;
    // The sink holds a reference to the local list, so the previous one has to be put back before
    // the test ends.
    const EngineTextSink previous = SetEngineTextSink([&logged](const QString &t, const QString &) { logged << t; });
    try {
        run(db, SmallYear::Year);
        // Records the failure without returning, so the sink below is restored in this case too.
        ADD_FAILURE() << "the correction went through";
    } catch (const UserError &e) {
        // The user is told which sums were being written, with the account code, and a readable
        // reason in place of the database's own text.
        EXPECT_EQ(e.message(),
                  Text::Failed.arg(Text::SubsidiarySums.arg(Isolate(QStringLiteral("1104"))),
                                   QStringLiteral("ديسک بانک اطلاعاتي پر است يا خطا داد")));
    }
    SetEngineTextSink(previous);
    // The technical text goes to the log once, not again at each level the error passes through.
    EXPECT_EQ(logged.size(), 1);
    // Also shows that the connection is usable again: PostgreSQL refuses further queries in a
    // failed transaction until it is rolled back.
    EXPECT_EQ(
        Db::scalar(
            db, QStringLiteral("SELECT type_sanad FROM mas_doc WHERE r_year = '1403' AND sanad_no = 2 AND radif = 1"))
            .toInt(),
        5);
    EXPECT_EQ(stored("moein", "1101"), std::make_pair(qint64(0), qint64(0))); // as spoilt
}
