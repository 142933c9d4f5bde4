// The general and subsidiary trial balance over the small year: every
// layout and option against figures computed by hand, the bounds, the
// excluded vouchers, the natures, and the checks of what is typed.

#include "other_workstation.h"
#include "../ledger/inquiry_fixture.h"
#include "DataSet.h"
#include "TestDatabase.h"
#include "TrialBalance.h"
#include "read_in_pieces.h"
#include "ui/MessageService.h"

#include <QSqlQuery>
#include <algorithm>
#include <array>
#include <gtest/gtest.h>

using namespace TrialBalance;
using SmallYear::rials;

namespace {

// code, then bede bese bedg besg bedt best bedm besm in rials.
struct Expected {
    // Compared with the code column read as a number: two digits for a general account (11), four
    // for a subsidiary one (1101).
    int code;
    // The eight figures form four debit and credit pairs, in the column order of the SELECT in
    // stored(). A balance stands on the side of the account's nature and goes negative there
    // instead of changing sides: account 21 with 450 debit and 200 credit has besm -250, not bedm
    // 250.
    std::array<qint64, 8> amounts;
};

struct Case {
    const char *name;
    // 1 computes general accounts alone, 2 adds the subsidiary rows; in mode 1 the expected moein
    // is empty.
    int mode;
    // The layout decides how far the same lines are folded together. For account 11, Eight keeps
    // the opening 1000, the earlier 800 and 300 and the period's 70 and 450 apart; Six adds the
    // opening to the earlier pair (1800 and 300); Four adds everything up to the to-date into one
    // pair (1870 and 750), so its from-date does not change the figures. The balance is 1120 in
    // all three.
    Layout layout;
    // Without the opening voucher, account 11 loses 1000 of debit and 31 its 1000 of credit, yet
    // 31 stays as a row of zeros. AfterClosing keeps the opening and adds the closing voucher: 41
    // is debited 500, 51 credited 200 and 31 credited the difference, 300.
    Opening opening;
    // Kept as typed text, so that each case passes through the same parsing as a user's entry; " 8
    // ,4" proves that spaces around a number are accepted.
    const char *from, *to, *kol1, *kol2, *excluded;
    // When false, every account is listed, even 99 with no turnover, and the general bounds are
    // ignored: 11 to 21 still returns six rows.
    bool onlyWithTurnover;
    // Must be in rising order of code, since expectRows compares by position.
    std::vector<Expected> kol;
    std::vector<Expected> moein; // mode 2 only
};

const Opening With = Opening::WithOpening, Without = Opening::WithoutOpening, After = Opening::AfterClosing;

const std::vector<Case> &cases()
{
    // Built once, at the first call, so references to a case stay valid for the whole program.
    // Several tests pick cases by index (0, 8 and 12): append new ones at the end, or those tests
    // will run on different data.
    static const std::vector<Case> c = {
        {"four columns with the opening voucher",
         1,
         Layout::Four,
         With,
         "1403/04/01",
         "1403/12/29",
         "11",
         "99",
         "",
         true,
         {{11, {0, 0, 0, 0, 1870, 750, 1120, 0}},
          {21, {0, 0, 0, 0, 450, 200, 0, -250}},
          {31, {0, 0, 0, 0, 0, 1000, 0, 1000}},
          {41, {0, 0, 0, 0, 0, 570, 0, 570}},
          {51, {0, 0, 0, 0, 200, 0, 200, 0}}},
         {}},
        {"four columns without the opening voucher",
         1,
         Layout::Four,
         Without,
         "1403/01/01",
         "1403/12/29",
         "11",
         "99",
         "",
         true,
         {{11, {0, 0, 0, 0, 870, 750, 120, 0}},
          {21, {0, 0, 0, 0, 450, 200, 0, -250}},
          {31, {0, 0, 0, 0, 0, 0, 0, 0}},
          {41, {0, 0, 0, 0, 0, 570, 0, 570}},
          {51, {0, 0, 0, 0, 200, 0, 200, 0}}},
         {}},
        {"four columns after closing",
         1,
         Layout::Four,
         After,
         "1403/01/01",
         "1403/12/29",
         "11",
         "99",
         "",
         true,
         {{11, {0, 0, 0, 0, 1870, 750, 1120, 0}},
          {21, {0, 0, 0, 0, 450, 200, 0, -250}},
          {31, {0, 0, 0, 0, 0, 1300, 0, 1300}},
          {41, {0, 0, 0, 0, 500, 570, 0, 70}},
          {51, {0, 0, 0, 0, 200, 200, 0, 0}}},
         {}},
        {"four columns to a date in the year",
         1,
         Layout::Four,
         With,
         "1403/01/01",
         "1403/05/20",
         "11",
         "99",
         "",
         true,
         {{11, {0, 0, 0, 0, 1870, 300, 1570, 0}},
          {21, {0, 0, 0, 0, 0, 200, 0, 200}},
          {31, {0, 0, 0, 0, 0, 1000, 0, 1000}},
          {41, {0, 0, 0, 0, 0, 570, 0, 570}},
          {51, {0, 0, 0, 0, 200, 0, 200, 0}}},
         {}},
        {"six columns with the opening voucher",
         1,
         Layout::Six,
         With,
         "1403/04/01",
         "1403/12/29",
         "11",
         "99",
         "",
         true,
         {{11, {0, 0, 1800, 300, 70, 450, 1120, 0}},
          {21, {0, 0, 0, 0, 450, 200, 0, -250}},
          {31, {0, 0, 0, 1000, 0, 0, 0, 1000}},
          {41, {0, 0, 0, 500, 0, 70, 0, 570}},
          {51, {0, 0, 0, 0, 200, 0, 200, 0}}},
         {}},
        {"six columns without the opening voucher",
         1,
         Layout::Six,
         Without,
         "1403/04/01",
         "1403/12/29",
         "11",
         "99",
         "",
         true,
         {{11, {0, 0, 800, 300, 70, 450, 120, 0}},
          {21, {0, 0, 0, 0, 450, 200, 0, -250}},
          {31, {0, 0, 0, 0, 0, 0, 0, 0}},
          {41, {0, 0, 0, 500, 0, 70, 0, 570}},
          {51, {0, 0, 0, 0, 200, 0, 200, 0}}},
         {}},
        {"eight columns",
         1,
         Layout::Eight,
         With,
         "1403/04/01",
         "1403/12/29",
         "11",
         "99",
         "",
         true,
         {{11, {1000, 0, 800, 300, 70, 450, 1120, 0}},
          {21, {0, 0, 0, 0, 450, 200, 0, -250}},
          {31, {0, 1000, 0, 0, 0, 0, 0, 1000}},
          {41, {0, 0, 0, 500, 0, 70, 0, 570}},
          {51, {0, 0, 0, 0, 200, 0, 200, 0}}},
         {}},
        // The opening voucher stays apart whatever is asked; the closing
        // voucher is past the to-date.
        {"eight columns without the opening voucher asked",
         1,
         Layout::Eight,
         Without,
         "1403/04/01",
         "1403/06/30",
         "11",
         "99",
         "",
         true,
         {{11, {1000, 0, 800, 300, 70, 50, 1520, 0}},
          {21, {0, 0, 0, 0, 50, 200, 0, 150}},
          {31, {0, 1000, 0, 0, 0, 0, 0, 1000}},
          {41, {0, 0, 0, 500, 0, 70, 0, 570}},
          {51, {0, 0, 0, 0, 200, 0, 200, 0}}},
         {}},
        {"general-account bounds",
         1,
         Layout::Four,
         With,
         "1403/01/01",
         "1403/12/29",
         "11",
         "21",
         "",
         true,
         {{11, {0, 0, 0, 0, 1870, 750, 1120, 0}}, {21, {0, 0, 0, 0, 450, 200, 0, -250}}},
         {}},
        {"all accounts ignore the bounds",
         1,
         Layout::Four,
         With,
         "1403/01/01",
         "1403/12/29",
         "11",
         "21",
         "",
         false,
         {{11, {0, 0, 0, 0, 1870, 750, 1120, 0}},
          {21, {0, 0, 0, 0, 450, 200, 0, -250}},
          {31, {0, 0, 0, 0, 0, 1000, 0, 1000}},
          {41, {0, 0, 0, 0, 0, 570, 0, 570}},
          {51, {0, 0, 0, 0, 200, 0, 200, 0}},
          {99, {0, 0, 0, 0, 0, 0, 0, 0}}},
         {}},
        {"excluded vouchers",
         1,
         Layout::Four,
         With,
         "1403/01/01",
         "1403/12/29",
         "11",
         "99",
         " 8 ,4",
         true,
         {{11, {0, 0, 0, 0, 1800, 750, 1050, 0}},
          {21, {0, 0, 0, 0, 450, 200, 0, -250}},
          {31, {0, 0, 0, 0, 0, 1000, 0, 1000}},
          {41, {0, 0, 0, 0, 0, 500, 0, 500}},
          {51, {0, 0, 0, 0, 200, 0, 200, 0}}},
         {}},
        {"excluding every line of an account drops it",
         1,
         Layout::Four,
         With,
         "1403/01/01",
         "1403/12/29",
         "11",
         "99",
         "5,7",
         true,
         {{11, {0, 0, 0, 0, 1870, 750, 1120, 0}},
          {21, {0, 0, 0, 0, 450, 0, 0, -450}},
          {31, {0, 0, 0, 0, 0, 1000, 0, 1000}},
          {41, {0, 0, 0, 0, 0, 570, 0, 570}}},
         {}},
        {"subsidiary accounts ignore the general bounds",
         2,
         Layout::Four,
         With,
         "1403/01/01",
         "1403/12/29",
         "41",
         "41",
         "",
         true,
         {{41, {0, 0, 0, 0, 0, 570, 0, 570}}},
         {{1101, {0, 0, 0, 0, 1300, 450, 850, 0}},
          {1102, {0, 0, 0, 0, 570, 300, 270, 0}},
          {2101, {0, 0, 0, 0, 450, 200, 0, -250}},
          {3101, {0, 0, 0, 0, 0, 1000, 0, 1000}},
          {4101, {0, 0, 0, 0, 0, 570, 0, 570}},
          {5101, {0, 0, 0, 0, 200, 0, 200, 0}}}},
        {"all subsidiary accounts, six columns",
         2,
         Layout::Six,
         With,
         "1403/04/01",
         "1403/12/29",
         "11",
         "99",
         "",
         false,
         {{11, {0, 0, 1800, 300, 70, 450, 1120, 0}},
          {21, {0, 0, 0, 0, 450, 200, 0, -250}},
          {31, {0, 0, 0, 1000, 0, 0, 0, 1000}},
          {41, {0, 0, 0, 500, 0, 70, 0, 570}},
          {51, {0, 0, 0, 0, 200, 0, 200, 0}},
          {99, {0, 0, 0, 0, 0, 0, 0, 0}}},
         {{1101, {0, 0, 1300, 0, 0, 450, 850, 0}},
          {1102, {0, 0, 500, 300, 70, 0, 270, 0}},
          {1103, {0, 0, 0, 0, 0, 0, 0, 0}},
          {1104, {0, 0, 0, 0, 0, 0, 0, 0}},
          {2101, {0, 0, 0, 0, 450, 200, 0, -250}},
          {3101, {0, 0, 0, 1000, 0, 0, 0, 1000}},
          {4101, {0, 0, 0, 500, 0, 70, 0, 570}},
          {5101, {0, 0, 0, 0, 200, 0, 200, 0}}}},
    };
    return c;
}

class TrialBalanceTest : public YearTest<> {
protected:
    // Turns a case into a checked request. The dates, bounds and excluded list are parsed by
    // check(), which throws UserError on bad text, so a caller may fail here before any computing
    // starts. User 7 is the default owner of the rows; stored() must be asked for the same user.
    Request request(const Case &c, qint64 user = 7)
    {
        Input in;
        in.mode = c.mode;
        in.layout = c.layout;
        in.opening = c.opening;
        in.fromDate = QString::fromUtf8(c.from);
        in.toDate = QString::fromUtf8(c.to);
        in.fromKol = QString::fromUtf8(c.kol1);
        in.toKol = QString::fromUtf8(c.kol2);
        in.excluded = QString::fromUtf8(c.excluded);
        in.onlyWithTurnover = c.onlyWithTurnover;
        return check(in, SmallYear::Year, user, SmallYear::Start);
    }

    // The user's rows as stored in kol_ or moein_.
    std::vector<Expected> stored(const QString &table, qint64 user)
    {
        std::vector<Expected> rows;
        // The table name cannot be a bound value, so it is put into the text, while the user is
        // bound. Sorting by code gives the fixed order expectRows relies on.
        QSqlQuery q = Db::exec(db,
                               QStringLiteral("SELECT code, bede, bese, bedg, besg, bedt, best, bedm, besm FROM %1 "
                                              "WHERE personal = ? ORDER BY code")
                                   .arg(table),
                               {user});
        while (q.next()) {
            Expected e{q.value(0).toInt(), {}};
            // Column 0 is the code, so the amounts start at column 1. They are held in
            // ten-thousandths of a rial: 11200000 becomes 1120. The integer division drops any
            // part below one rial, so a difference that small would not show here.
            for (int i = 0; i < 8; ++i)
                e.amounts[i] = Db::toInt64(q.value(i + 1)) / 10000;
            rows.push_back(e);
        }
        return rows;
    }
};

void expectRows(const std::vector<Expected> &got, const std::vector<Expected> &want)
{
    // Stops this helper before it indexes past the shorter list. ASSERT leaves only this function;
    // the calling test goes on with its next check.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(want[i].code);
        EXPECT_EQ(got[i].code, want[i].code);
        EXPECT_EQ(got[i].amounts, want[i].amounts);
    }
}

} // namespace

TEST_F(TrialBalanceTest, EveryLayoutAndOptionMatchesTheHandComputedFigures)
{
    // All cases run for one user on one database, so each run must also replace the rows of the
    // run before it: the two rows of the bounded case would otherwise mix with the six of the
    // next.
    for (const Case &c : cases()) {
        SCOPED_TRACE(c.name);
        mohasebeh(db, request(c));
        expectRows(stored(QStringLiteral("kol_"), 7), c.kol);
        // Mode 1 leaves no subsidiary rows behind.
        expectRows(stored(QStringLiteral("moein_"), 7), c.moein);
    }
}

TEST_F(TrialBalanceTest, ALargeYearReadInPiecesGivesTheSameFigures)
{
    if (TestDb::usingPostgres())
        GTEST_SKIP() << "SQLite reads in pieces; the server spreads a reading itself";
    // Kept as a named object so that it lives through the whole loop; the expected figures are the
    // same ones as for a reading in one go.
    const ReadInPieces pieces(db);
    for (const Case &c : cases()) {
        SCOPED_TRACE(c.name);
        mohasebeh(db, request(c));
        expectRows(stored(QStringLiteral("kol_"), 7), c.kol);
        expectRows(stored(QStringLiteral("moein_"), 7), c.moein);
    }
}

TEST_F(TrialBalanceTest, RowsCarryNamesNaturesAndTheGroupingField)
{
    const Case &c = cases().at(12); // subsidiary mode
    DataSet kol, moein;
    // The last argument opens both row sets from within the run; their contents are then checked
    // after mohasebeh has returned.
    mohasebeh(db, request(c), {}, [&] {
        openKolRows(kol, db, 7);
        openMoeinRows(moein, db, 7);
    });
    // The general bounds are 41 to 41, so one general row is left, while all six subsidiaries with
    // turnover are listed.
    ASSERT_EQ(kol.rowCount(), 1);
    EXPECT_EQ(kol.value(0, QStringLiteral("kol")).toString(), QStringLiteral("فروش"));
    EXPECT_EQ(kol.value(0, QStringLiteral("mahiat")).toInt(), 3);
    ASSERT_EQ(moein.rowCount(), 6);
    // 5101 belongs to a general account without a nature: kept null, counted as 1.
    EXPECT_TRUE(moein.value(5, QStringLiteral("mahiat")).isNull());
    // hesab is the general code a subsidiary row is grouped under: 51 for 5101. Rows come by code,
    // so index 5 is 5101, index 1 is 1102 and index 0 is 1101.
    EXPECT_EQ(moein.value(5, QStringLiteral("hesab")).toInt(), 51);
    EXPECT_EQ(moein.value(1, QStringLiteral("moein")).toString(), QStringLiteral("حسابهاي دريافتني"));
    // Account 1101 has 1300 debit and 450 credit, leaving 850 on the debit side.
    EXPECT_EQ(Db::toInt64(moein.value(0, QStringLiteral("bedm"))), rials(850));
}

TEST_F(TrialBalanceTest, EachUsersRowsAreTheirOwn)
{
    mohasebeh(db, request(cases().at(0), 7));
    // The second run comes after the first and has fewer rows. Had it cleared the table for
    // everyone, user 7 would no longer have five.
    mohasebeh(db, request(cases().at(8), 8));
    EXPECT_EQ(stored(QStringLiteral("kol_"), 7).size(), 5u);
    EXPECT_EQ(stored(QStringLiteral("kol_"), 8).size(), 2u);
}

// A run again over the same lines shows what changed in the accounts
// meanwhile: a name, a nature that is taken away (null) and given back, and
// the balance side that follows the nature.
TEST_F(TrialBalanceTest, ARunAgainShowsTheAccountsAsTheyAreNow)
{
    const Case &c = cases().at(12); // general 41 (and its subsidiary 4101), credit 570
    struct Step {
        const char *kolName;
        // An invalid QVariant stands for an account without a nature.
        QVariant nature;
        const char *moeinName;
        // One array serves both rows because 4101 carries the whole turnover of 41.
        std::array<qint64, 8> amounts; // of both rows
    };
    // With nature 3 the balance is credit less debit, 570 in besm. Without a nature the account
    // counts as a debit one, so the same lines give 0 - 570 = -570 in bedm and nothing in besm.
    const std::array<qint64, 8> credit{0, 0, 0, 0, 0, 570, 0, 570}, debitSide{0, 0, 0, 0, 0, 570, -570, 0};
    // The third step repeats the first, so a name or nature remembered from the second run would
    // be caught as well.
    const Step steps[] = {
        {"فروش", 3, "فروش کالا", credit},
        {"فروش داخلي", QVariant(), "فروش خدمات", debitSide},
        {"فروش", 3, "فروش کالا", credit},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.kolName);
        // The null is given the type Int, so that it is bound as an integer null and not as a
        // value without a type. The voucher lines are left untouched; only the account records
        // change between runs.
        Db::exec(db, QStringLiteral("UPDATE kol SET kol = ?, mahiat = ? WHERE r_year = ? AND code = '41'"),
                 {QString::fromUtf8(s.kolName), s.nature.isNull() ? QVariant(QMetaType(QMetaType::Int)) : s.nature,
                  SmallYear::Year});
        Db::exec(db, QStringLiteral("UPDATE moein SET moein = ? WHERE r_year = ? AND code = '4101'"),
                 {QString::fromUtf8(s.moeinName), SmallYear::Year});
        DataSet kol, moein;
        mohasebeh(db, request(c), {}, [&] {
            openKolRows(kol, db, 7);
            openMoeinRows(moein, db, 7);
        });
        ASSERT_EQ(kol.rowCount(), 1);
        // Looked up by code instead of by a fixed index; a negative result means the row is absent
        // and must not be used below.
        const int sales = moein.find(QStringLiteral("code"), 4101);
        ASSERT_GE(sales, 0);
        EXPECT_EQ(kol.value(0, QStringLiteral("kol")).toString(), QString::fromUtf8(s.kolName));
        EXPECT_EQ(moein.value(sales, QStringLiteral("moein")).toString(), QString::fromUtf8(s.moeinName));
        // Both pairs must have the same type for the list to be deduced, here a DataSet pointer
        // and an int.
        for (const auto &[rows, row] : {std::pair{&kol, 0}, std::pair{&moein, sales}}) {
            EXPECT_EQ(rows->value(row, QStringLiteral("mahiat")).isNull(), s.nature.isNull());
            if (!s.nature.isNull()) {
                EXPECT_EQ(rows->value(row, QStringLiteral("mahiat")).toInt(), s.nature.toInt());
            }
        }
        expectRows(stored(QStringLiteral("kol_"), 7), {{41, s.amounts}});
        const std::vector<Expected> subsidiaries = stored(QStringLiteral("moein_"), 7);
        EXPECT_EQ(subsidiaries.size(), 6u);
        // The search needs the stored rows to outlive the iterator, hence the named vector above.
        const auto stored4101 =
            std::find_if(subsidiaries.begin(), subsidiaries.end(), [](const Expected &e) { return e.code == 4101; });
        ASSERT_NE(stored4101, subsidiaries.end());
        EXPECT_EQ(stored4101->amounts, s.amounts);
    }
}

TEST_F(TrialBalanceTest, OtherWorkstationsWriteWhileTheYearIsRead)
{
    // Once the year's sums are read, another workstation writes at once (no
    // wait for the write lock on SQLite); the run's rows are still its own.
    const Case &c = cases().at(12);
    QString refused;
    bool probed = false;
    // The progress callback can be called more than once; the flag lets only the first call write.
    mohasebeh(db, request(c), [&](int, int) {
        if (probed)
            return;
        probed = true;
        // Returns the error text of the other write, empty when it went through.
        refused = WriteFromAnotherWorkstation(connectionName);
    });
    // Without this check a run that never called back would pass, since refused would still be
    // empty.
    EXPECT_TRUE(probed);
    EXPECT_TRUE(refused.isEmpty()) << refused.toStdString();
    expectRows(stored(QStringLiteral("kol_"), 7), c.kol);
    expectRows(stored(QStringLiteral("moein_"), 7), c.moein);
    // The other workstation's row belongs to user 8. Finding it here shows that the write was kept
    // and that the run for user 7 did not remove it.
    EXPECT_EQ(stored(QStringLiteral("kol_"), 8).size(), 1u);
}

TEST_F(TrialBalanceTest, TypedValuesAreCheckedBeforeAnythingRuns)
{
    struct Bad {
        const char *from, *to, *kol1, *kol2, *excluded;
        Layout layout;
    };
    // Each entry has a single fault and is otherwise valid, so a refusal can only come from that
    // fault.
    const Bad bad[] = {
        {"1403/04/01", "1403/13/01", "11", "99", "", Layout::Four},           // month 13
        {"1403/07/31", "1403/12/29", "11", "99", "", Layout::Six},            // the seventh month has 30 days
        {"1403/01/01", "", "11", "99", "", Layout::Four},                     // empty date
        {"1403/01/01", "1403/12/29", "1a", "99", "", Layout::Four},           // letter in a code
        {"1403/01/01", "1403/12/29", "11", "", "", Layout::Four},             // empty bound
        {"1403/01/01", "1403/12/29", "11", "199", "", Layout::Four},          // too long
        {"1403/01/01", "1403/12/29", "11", "99", "1,,2", Layout::Four},       // empty item
        {"1403/01/01", "1403/12/29", "11", "99", "1) or (1=1", Layout::Four}, // not a number
        {"1403/01/01", "1403/12/29", "11", "99", "-3", Layout::Four},         // sign
        {"1403/01/01", "1403/12/29", "11", "99", "1;2", Layout::Four},        // other separator
    };
    for (const Bad &b : bad) {
        // A copy, since the shared table is constant; the fields not overwritten below keep their
        // valid values.
        Case c = cases().at(0);
        c.from = b.from, c.to = b.to, c.kol1 = b.kol1, c.kol2 = b.kol2, c.excluded = b.excluded, c.layout = b.layout;
        SCOPED_TRACE(std::string(b.from) + " " + b.to + " " + b.kol1 + " " + b.kol2 + " " + b.excluded);
        try {
            // Only check() runs here, not mohasebeh, so the refusal comes before any figure is
            // computed. An exception of another type is not caught and fails the test.
            request(c);
            ADD_FAILURE() << "accepted";
        } catch (const UserError &e) {
            EXPECT_FALSE(e.message().isEmpty());
        }
    }
    // Persian digits and the Persian comma are read as numbers.
    Case c = cases().at(0);
    c.excluded = "۸،۴";
    // The numbers keep the order in which they were typed, 8 before 4. The parentheses around the
    // list stop the macro from splitting it at its comma.
    EXPECT_EQ(request(c).excluded, (QList<int>{8, 4}));
}
