// The manager's control and temporary registration: the lock, the checks
// with their counters and check list, the move to state 2, and the lock
// released after every failure.

#include "control/ControlTexts.h"
#include "control/VoucherControl.h"
#include "control_fixture.h"

#include "Unit_bank_hesabdari.h"
#include "vouchers/VoucherEntry.h"

using namespace ControlText;

namespace {
// Drives the control of a single voucher from the check to temporary registration, with the
// manager lock held in the setting table. A voucher is first entered, which checks it and takes
// the lock, and is then registered with the same ManagerLock object; the lock goes when that
// object ends or when an operation fails. Second connections play another workstation that edits a
// line or competes for the lock. This helper flattens the errors of a result into "line:note"
// strings, where an error of the whole voucher has nothing before the colon.
QStringList notes(const ControlResult &r)
{
    QStringList s;
    for (const ControlError &e : r.errors)
        s << e.radif + QLatin1Char(':') + e.note;
    return s;
}
} // namespace

class ControlRegistrationTest : public ControlTest {};

// Each case runs one voucher through check() and compares the counters, the returned errors and
// the rows of the error table, which have to agree with each other.
TEST_F(ControlRegistrationTest, ChecksCountAndListEveryProblem)
{
    struct Case {
        const char *name;
        QVector<L> lines;
        ControlCounters expected;
        QStringList errors;
        bool passed;
    };
    // The counters stand in the order unbalanced, wrongDetail, lines, vouchers, withoutLines.
    // Detail 01001 is found as account 1001, so leading zeros do not matter, and 00000 stands for
    // a line without detail. An unknown subsidiary is listed but raises no counter, text in place
    // of a detail number counts as a wrong detail instead of failing the query, and a voucher
    // without lines is not reported as unbalanced as well.
    const QVector<Case> cases{
        {"balanced", pair(), {0, 0, 2, 1, 0}, {}, true},
        {"unbalanced",
         {{"1101", "00000", 1000, 0}, {"2101", "00000", 0, 900}},
         {1, 0, 2, 1, 0},
         {QStringLiteral(":") + Unbalanced},
         false},
        {"detail unknown",
         {{"1101", "00077", 500, 0}, {"2101", "00000", 0, 500}},
         {0, 1, 2, 1, 0},
         {QStringLiteral("1:") + WrongDetail},
         false},
        {"subsidiary unknown: no counter",
         {{"1101", "00000", 500, 0}, {"9999", "00000", 0, 500}},
         {0, 0, 2, 1, 0},
         {QStringLiteral("2:") + WrongMoein},
         false},
        {"detail not a number",
         {{"1101", "ab", 500, 0}, {"2101", "00000", 0, 500}},
         {0, 1, 2, 1, 0},
         {QStringLiteral("1:") + WrongDetail},
         false},
        {"no lines", {}, {0, 0, 0, 1, 1}, {QStringLiteral(":") + WithoutLines}, false},
    };
    // The number goes up before each use, so the cases get vouchers 11 to 16 and do not meet each
    // other's lines.
    int number = 10;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        voucher(++number, QStringLiteral("1"), QStringLiteral("1403/02/01"), c.lines);
        // A row left by an earlier control or by inventory valuation goes.
        Db::exec(db, QStringLiteral("INSERT INTO error (anbar, note) VALUES (1, 'old')"));
        VoucherControl control(db, Year);
        const ControlResult r = control.check(number);
        EXPECT_EQ(r.counters.unbalanced, c.expected.unbalanced);
        EXPECT_EQ(r.counters.wrongDetail, c.expected.wrongDetail);
        EXPECT_EQ(r.counters.lines, c.expected.lines);
        EXPECT_EQ(r.counters.vouchers, c.expected.vouchers);
        EXPECT_EQ(r.counters.withoutLines, c.expected.withoutLines);
        EXPECT_EQ(notes(r), c.errors);
        EXPECT_EQ(r.passed, c.passed);
        // The total equals the errors of this case, which proves the old row and those of the
        // previous case are gone. The next count shows that the rows left belong to this voucher.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM error")), c.errors.size());
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM error WHERE sanad_no = ?"), {QString::number(number)}),
                  c.errors.size());
    }
}

TEST_F(ControlRegistrationTest, IssuedVoucherBecomesTemporaryAndCountsInTheGeneralAccounts)
{
    Db::exec(db, QStringLiteral("INSERT INTO kol (r_year, code, kol, mahiat) VALUES (?, '11', 'دارايي', 2)"), {Year});
    // Voucher 4 has an amount of its own, 2500 against the default 1000, so the general account
    // shows which voucher was counted.
    voucher(4, QStringLiteral("1"), QStringLiteral("1403/02/01"), pair(2500));
    voucher(5, QStringLiteral("1"), QStringLiteral("1403/02/01"), pair());
    voucher(9, QStringLiteral("1"), QStringLiteral("1403/02/01"), pair());
    Db::exec(db, QStringLiteral("UPDATE setting SET tt220Select = TRUE"));

    Tbank module;
    module.useConnection(db);
    // The table is opened again on each call, so the debit is read as it stands after the
    // registration and not from rows loaded before it.
    auto kolDebit = [&] {
        module.T_kol.open(db, QStringLiteral("SELECT * FROM kol WHERE r_year = ? ORDER BY code"), {Year});
        return module.T_kol.value(0, QStringLiteral("bed")).toString();
    };
    // Three issued vouchers exist by now, and none of them counts yet in the general account.
    EXPECT_EQ(kolDebit(), QStringLiteral("0"));

    VoucherControl control(db, Year);
    {
        // The block sets the life of the lock: it is taken by enter, survives the registration and
        // is released by the destructor at the closing brace.
        ManagerLock lock(db);
        const auto entered = control.enter(4, lock);
        ASSERT_EQ(entered.kind, VoucherControl::EnterResult::Kind::Checked);
        EXPECT_TRUE(entered.result.passed);
        EXPECT_FALSE(entered.lockRefused);
        EXPECT_TRUE(lockSet(db));
        // The return value is the next issued voucher to show, here 5, since 4 has just left the
        // issued state.
        EXPECT_EQ(control.registerTemporary(4, true, lock), std::optional<int>(5));
        EXPECT_TRUE(lockSet(db)) << "held until the window closes";
    }
    EXPECT_FALSE(lockSet(db)) << "released when its holder ends";
    EXPECT_EQ(headFlag(4), QStringLiteral("2"));
    EXPECT_EQ(lineFlags(4), QStringLiteral("22"));
    // Both lines of voucher 4 carry mark 1, while the two dashes of voucher 5 mean its marks are
    // still null.
    EXPECT_EQ(marks(4), QStringLiteral("11"));
    EXPECT_EQ(marks(5), QStringLiteral("--")) << "only the registered voucher is marked";
    EXPECT_EQ(headFlag(5), QStringLiteral("1"));
    EXPECT_EQ(kolDebit(), QStringLiteral("2500"));

    // The voucher shown next: the following issued one, else the last.
    EXPECT_EQ(control.nextIssuedAfter(9), std::optional<int>(9));
    EXPECT_EQ(control.nextIssuedAfter(5), std::optional<int>(9));
}

// A passed control is not enough to register: registerTemporary looks at the voucher again, so a
// change between the two steps is caught.
TEST_F(ControlRegistrationTest, AVoucherEditedOnAnotherWorkstationAfterItsControlIsNotRegistered)
{
    voucher(4, QStringLiteral("1"), QStringLiteral("1403/02/01"), pair(2500));
    VoucherControl control(db, Year);
    ManagerLock lock(db);
    const auto entered = control.enter(4, lock);
    ASSERT_TRUE(entered.result.passed);
    // Another workstation changes a line after the control: unbalanced now.
    const QSqlDatabase other = TestDb::openSecond(connectionName, QStringLiteral("control_other"));
    // Debit drops to 2400 while credit stays at 2500, so the voucher that passed a moment ago is
    // out of balance.
    Db::exec(other, QStringLiteral("UPDATE mas_doc SET bedehkar = ? WHERE r_year = ? AND sanad_no = 4 AND radif = 1"),
             {Money::fromRials(2400).toDb(), Year});
    // The exception is caught by hand because its text matters too: another UserError, such as one
    // about the state, must not pass for this one.
    try {
        control.registerTemporary(4, true, lock);
        ADD_FAILURE() << "registered a voucher that no longer passes its control";
    } catch (const UserError &e) {
        EXPECT_EQ(e.message(), ChangedSinceControl);
    }
    EXPECT_EQ(headFlag(4), QStringLiteral("1"));
    EXPECT_EQ(lineFlags(4), QStringLiteral("11"));
    EXPECT_EQ(marks(4), QStringLiteral("--"));
    // Put right, it is registered.
    Db::exec(other, QStringLiteral("UPDATE mas_doc SET bedehkar = ? WHERE r_year = ? AND sanad_no = 4 AND radif = 1"),
             {Money::fromRials(2500).toDb(), Year});
    // This lock object has not been through enter, yet the registration succeeds once the amounts
    // agree again.
    ManagerLock again(db);
    EXPECT_NO_THROW(control.registerTemporary(4, true, again));
    EXPECT_EQ(headFlag(4), QStringLiteral("2"));
    Db::close(QStringLiteral("control_other"));
}

TEST_F(ControlRegistrationTest, OnlyIssuedVouchersAreControlledOrRegistered)
{
    voucher(2, QStringLiteral("2"), QStringLiteral("1403/02/01"), pair());
    voucher(3, QStringLiteral("3"), QStringLiteral("1403/02/01"), pair());
    voucher(4, QStringLiteral("4"), QStringLiteral("1403/02/01"), pair());
    Db::exec(db, QStringLiteral("UPDATE setting SET tt220Select = TRUE"));
    VoucherControl control(db, Year);
    // Temporary, confirmed and final vouchers and a number that does not exist get the same
    // refusal, and none of them leaves the lock set. Registration refuses them on its own, without
    // relying on enter.
    for (int number : {2, 3, 4, 99}) {
        SCOPED_TRACE(number);
        ManagerLock lock(db);
        try {
            control.enter(number, lock);
            ADD_FAILURE() << "not refused";
        } catch (const UserError &e) {
            EXPECT_EQ(e.message(), NothingToControl);
        }
        EXPECT_FALSE(lockSet(db));
        EXPECT_THROW(control.registerTemporary(number, true, lock), UserError);
    }
    // Three vouchers with two lines each give six dashes, so a refused registration has marked
    // nothing.
    EXPECT_EQ(marks(2) + marks(3) + marks(4), QStringLiteral("------"));
    EXPECT_EQ(headFlag(3), QStringLiteral("3"));
    EXPECT_EQ(headFlag(4), QStringLiteral("4"));
}

TEST_F(ControlRegistrationTest, UsersEditingStopTheControlWithoutTakingTheLock)
{
    // A value in personal means that this user has the voucher open for editing.
    voucher(6, QStringLiteral("1"), QStringLiteral("1403/02/01"), pair(), QStringLiteral("42"));
    Db::exec(db, QStringLiteral("INSERT INTO accountent (code, r_year, name, tafgroup) VALUES (42, ?, 'کاربر', '3')"),
             {Year});
    VoucherControl control(db, Year);
    ManagerLock lock(db);
    // Editing users are reported as a result and not thrown, so the caller can name them. The lock
    // is not taken in that case.
    const auto entered = control.enter(6, lock);
    EXPECT_EQ(entered.kind, VoucherControl::EnterResult::Kind::UsersEditing);
    ASSERT_EQ(entered.editors.size(), 1);
    EXPECT_EQ(entered.editors.first().personal, QStringLiteral("42"));
    EXPECT_EQ(control.holderName(QStringLiteral("42"), QStringLiteral("3")), QStringLiteral("کاربر"));
    // The holder is looked up by code and group together; the same code in another group gives an
    // empty name.
    EXPECT_EQ(control.holderName(QStringLiteral("42"), QStringLiteral("4")), QString());
    EXPECT_FALSE(lockSet(db));
    // Taken meanwhile for editing: registration refuses it.
    EXPECT_THROW(control.registerTemporary(6, false, lock), UserError);
    EXPECT_EQ(headFlag(6), QStringLiteral("1"));
}

TEST_F(ControlRegistrationTest, SecondWorkstationIsRefusedWhileTheControlRuns)
{
    voucher(7, QStringLiteral("1"), QStringLiteral("1403/02/01"), pair());
    const QString otherName = connectionName + QStringLiteral("_b");
    {
        // Everything on the second connection lives inside this block, so it has ended before the
        // database connection is destroyed after it.
        QSqlDatabase other = TestDb::openSecond(connectionName, otherName);
        VoucherControl first(db, Year);
        VoucherControl second(other, Year);
        Vouchers::VoucherEntry entry(
            {other, Year, QStringLiteral("9"), QStringLiteral("1403/01/01"), QStringLiteral("1403/12/29")});
        {
            // The lock of the first workstation lasts for this inner block; the checks after it
            // rely on its destructor having released the lock.
            ManagerLock mine(db);
            first.enter(7, mine);
            ASSERT_TRUE(mine.held());

            // The other workstation's voucher entry refuses new and edited
            // vouchers, and its own control is refused.
            EXPECT_TRUE(ManagerLock::isSet(other));
            try {
                entry.checkManagerLock();
                ADD_FAILURE() << "new voucher not refused";
            } catch (const UserError &e) {
                EXPECT_EQ(e.message(), ManagerControlling);
            }
            EXPECT_THROW(entry.takeEditLock(7), UserError);
            ManagerLock theirs(other);
            // A plain take() reports a lock held elsewhere by returning false, whereas enter with
            // the same object throws.
            EXPECT_FALSE(theirs.take());
            try {
                second.enter(7, theirs);
                ADD_FAILURE() << "second control not refused";
            } catch (const UserError &e) {
                // The refusal for a second control differs from the one voucher entry gives, so
                // each window tells its own user what is going on.
                EXPECT_EQ(e.message(), OtherUserTransferring);
            }
            // Controlling again in the same window keeps the lock.
            EXPECT_TRUE(first.enter(7, mine).result.passed);
            EXPECT_TRUE(ManagerLock::isSet(other));
        }
        EXPECT_FALSE(ManagerLock::isSet(other));
        EXPECT_NO_THROW(entry.checkManagerLock());
        // Voucher 7 was checked but never registered, so it is still issued and can be opened for
        // editing once the lock is gone.
        EXPECT_NO_THROW(entry.takeEditLock(7));
        entry.releaseEditLock(7);
        ManagerLock theirs(other);
        EXPECT_TRUE(theirs.take());
    }
    TestDb::destroy(otherName);
}

TEST_F(ControlRegistrationTest, LockIsReleasedAndNothingWrittenWhenTheDatabaseFails)
{
    voucher(8, QStringLiteral("1"), QStringLiteral("1403/02/01"), pair());
    Db::exec(db, QStringLiteral("UPDATE setting SET tt220Select = TRUE"));
    VoucherControl control(db, Year);
    ManagerLock lock(db);
    // The control must pass and hold the lock first; otherwise the failure below would not show
    // that the lock is given up.
    ASSERT_TRUE(control.enter(8, lock).result.passed);
    ASSERT_TRUE(lockSet(db));

    // Registration fails after the lines were marked: all of it goes back.
    failUpdates(QStringLiteral("list_asnad"), QStringLiteral("NEW.flag = '2'"));
    EXPECT_THROW(control.registerTemporary(8, true, lock), DbError);
    EXPECT_FALSE(lockSet(db));
    // The object itself must know that it no longer holds the lock, not only the setting table,
    // since it lives on and is used again below.
    EXPECT_FALSE(lock.held());
    EXPECT_EQ(headFlag(8), QStringLiteral("1"));
    EXPECT_EQ(lineFlags(8), QStringLiteral("11"));
    EXPECT_EQ(marks(8), QStringLiteral("--"));

    // A check that the database cannot carry out releases the lock too.
    Db::exec(db, QStringLiteral("DROP TABLE error"));
    EXPECT_THROW(control.enter(8, lock), DbError);
    EXPECT_FALSE(lockSet(db));
}
