/*
 * Runs the user, grade, rights, password and workstation rules against a seeded test database,
 * with no window involved. Tests mostly go through a small save helper, which tests the user name
 * and then hands the result on to the save, since the save accepts a name only as already tested
 * and free. Results are read back both through the rule functions and with plain SQL, so a wrong
 * row shows even where the rules would agree with themselves. Logging in serves as the proof that
 * a password did or did not change.
 */
#include "TestDatabase.h"

#include "DataSet.h"
#include "credentials/Credentials.h"
#include "db/Database.h"
#include "login/LoginRules.h"
#include "ui/MessageService.h"
#include "users/UserRules.h"
#include "users/UserTexts.h"
#include "workstation/ActiveWorkstations.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace UserRules;

namespace {

// Fixture with three grades. Only grade 1 has default rights, two refusals, so a user saved with
// the helper's default grade starts with two rights rows and a user of grade 2 with none. Several
// counts below rest on these numbers.
class UsersTest : public DbTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the inserts below already use db.
        DbTest::SetUp();
        // The query log goes into a folder of the test's own.
        previous = QDir::currentPath();
        QDir::setCurrent(folder.path());
        Db::exec(db,
                 QStringLiteral("INSERT INTO AccessGrade (code, name) VALUES (0, 'مدير ارشد'), (1, 'حسابدار'), "
                                "(2, 'انباردار')"));
        // Grade 1 refuses operation 11211 and menu item N60 by default.
        Db::exec(db,
                 QStringLiteral("INSERT INTO defaultAccess (AGcode, Ocode, flag) VALUES (1, '11211', ?), "
                                "(1, '99960', ?)"),
                 {false, false});
    }

    void TearDown() override
    {
        // The working directory is left before the fixture is destroyed, because QTemporaryDir
        // deletes its folder in its destructor and some platforms refuse to remove a directory
        // that is still current.
        QDir::setCurrent(previous);
        DbTest::TearDown();
    }
    QTemporaryDir folder;
    QString previous;

    // The password fills both the password and its repeat, so a test of a mismatch has to change
    // the repeat afterwards. The default grade is the name of grade 1; grades are passed by name,
    // not by code.
    static UserInput user(const QString &personnel, const QString &first, const QString &last, const QString &name,
                          const QString &password = QStringLiteral("secret1"),
                          const QString &grade = QStringLiteral("حسابدار"))
    {
        return {personnel, first, last, name, password, password, grade};
    }

    // Tests the name immediately before saving, under the same personnel number, so a user being
    // edited is not blocked by his own name. The flag stands in for the answer to the question
    // asked before an existing user is replaced.
    SaveResult save(const UserInput &in, bool confirm = true)
    {
        return saveUser(db, in, checkUserName(db, in.userName, in.personnel), [confirm] { return confirm; });
    }

    // Counts rows whatever their flag, so a granted right counts as much as a refused one. In
    // OpAccess the user's number is in opcode, while the operation is in ocode.
    int rights(qint64 user)
    {
        return Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM OpAccess WHERE opcode = ?"),
                          {QVariant::fromValue<qlonglong>(user)})
            .toInt();
    }

    // A result of zero or more means the login was accepted; a refusal is negative.
    bool logsIn(const QString &name, const QString &password)
    {
        DataSet users;
        return LoginRules::authenticate(users, db, name, password) >= 0;
    }
};

} // namespace

// Each case is wrong in one respect and expects the message for it. The saved user 10001 is what
// the repeated user name and the repeated full name collide with.
TEST_F(UsersTest, ChecksOfTheSaveInTheirOrder)
{
    ASSERT_EQ(save(user("10001", "علي", "رضايي", "alireza")), SaveResult::Added);
    // One character over the limit, so the case fails at the boundary itself.
    const QString tooLong(UserText::MaxNameLength + 1, QChar(0x0628));
    // Personnel numbers need exactly five digits: 1234 and 123456 fail on length. The value +1234
    // has five characters and would pass a length test or a plain number conversion, yet it must
    // be refused as invalid.
    struct Case {
        UserInput in;
        QString message;
    } cases[] = {
        {user("", "حسن", "كريمي", "hassan"), UserText::FillEverything},
        {user("10002", "حسن", "كريمي", "alireza"), UserText::UserNameRepeated},
        {user("12a45", "حسن", "كريمي", "hassan"), UserText::PersonnelInvalid},
        {user("+1234", "حسن", "كريمي", "hassan"), UserText::PersonnelInvalid},
        {user("10002", "حسن", "كريمي", "hass"), UserText::TooShort},
        {user("1234", "حسن", "كريمي", "hassan"), UserText::PersonnelLength},
        {user("123456", "حسن", "كريمي", "hassan"), UserText::PersonnelLength},
        {user("10002", tooLong, "كريمي", "hassan"), UserText::NameTooLong()},
        {user("10002", "علي", "رضايي", "hassan"), UserText::NameRepeated},
        {user("10002", "حسن", "كريمي", "hassan", "secret1", "نامعلوم"), UserText::GradeInvalid},
    };
    for (const Case &c : cases) {
        // Names the failing case in the output, since all cases share the same expectation line.
        SCOPED_TRACE(c.in.personnel.toStdString() + " " + c.in.userName.toStdString());
        EXPECT_EQ(checkUser(db, c.in, checkUserName(db, c.in.userName, c.in.personnel)), c.message);
    }
    // The name result is passed as Free directly, which leaves the differing repeat as the only
    // thing to refuse.
    UserInput mismatch = user("10002", "حسن", "كريمي", "hassan");
    mismatch.repeat = QStringLiteral("secret2");
    EXPECT_EQ(checkUser(db, mismatch, NameCheck::Free), UserText::PasswordMismatch);
    // Only a tested, free user name lets the save on.
    EXPECT_EQ(checkUser(db, user("10002", "حسن", "كريمي", "hassan"), NameCheck::NotTested), UserText::UserNameRepeated);
    // The first name alone may repeat; a password differing only in kaf and
    // yeh is the same password.
    UserInput same = user("10002", "علي", "كريمي", "hassan", QStringLiteral("كيوان1"));
    same.repeat = QStringLiteral("کیوان1");
    EXPECT_EQ(checkUser(db, same, NameCheck::Free), QString());
    // The three-letter user name is too short, since even the four letters of hass are refused
    // above. The save throws rather than returning a result, and the count after it shows that no
    // row was added.
    EXPECT_THROW(save(user("10003", "حسن", "كريمي", "abc")), UserError);
    EXPECT_EQ(users(db).size(), 1);
}

TEST_F(UsersTest, EditingAUserKeepsItsOwnNamesAndAsksBeforeTheRightsReset)
{
    ASSERT_EQ(save(user("10001", "علي", "رضايي", "alireza")), SaveResult::Added);
    ASSERT_EQ(save(user("10002", "حسن", "كريمي", "hassan")), SaveResult::Added);
    EXPECT_EQ(rights(10001), 2); // the grade's defaults

    // Its own user name and names do not count against the user edited.
    EXPECT_EQ(checkUserName(db, QStringLiteral("alireza"), QStringLiteral("10001")), NameCheck::Free);
    EXPECT_EQ(checkUserName(db, QStringLiteral("alireza"), QStringLiteral("10002")), NameCheck::Taken);
    EXPECT_EQ(checkUser(db, user("10001", "علي", "رضايي", "alireza"), NameCheck::Free), QString());
    // First and last name together belong to user 10001, so they are refused for 10002 although
    // the user name is his own.
    EXPECT_EQ(checkUser(db, user("10002", "علي", "رضايي", "hassan"), NameCheck::Free), UserText::NameRepeated);

    // An individual right, then an edit declined: nothing changes.
    setRight(db, 10001, QStringLiteral("11211"), true);
    // The stored value is kept raw and compared with itself later, so the test does not depend on
    // the form in which names are stored.
    const QVariant before = Db::scalar(db, QStringLiteral("SELECT ffname FROM T110 WHERE nacode = 10001"));
    // The declined edit carries a new password and a new grade as well. The three checks after it
    // cover the individual right, the stored name and the old password, any of which a partial
    // write would disturb.
    EXPECT_EQ(save(user("10001", "علی", "رضایی", "alireza", "other12", "انباردار"), false), SaveResult::Declined);
    EXPECT_TRUE(isAllowed(db, 10001, QStringLiteral("11211")));
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT ffname FROM T110 WHERE nacode = 10001")), before);
    EXPECT_TRUE(logsIn(QStringLiteral("alireza"), QStringLiteral("secret1")));

    // Confirmed: the row and the rights of the new grade (none) together.
    EXPECT_EQ(save(user("10001", "علی", "رضایی", "alireza", "other12", "انباردار"), true), SaveResult::Replaced);
    // Zero because grade 2 has no default rows. The right granted individually above is gone too,
    // which is why the save asks first.
    EXPECT_EQ(rights(10001), 0);
    const QList<UserRow> all = users(db);
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0].grade, 2);
    // The name comes back in the spelling last saved, here with the Persian yeh. Only passwords
    // treat the two spellings as equal.
    EXPECT_EQ(all[0].name(), QStringLiteral("علی رضایی"));
    EXPECT_FALSE(logsIn(QStringLiteral("alireza"), QStringLiteral("secret1")));
    EXPECT_TRUE(logsIn(QStringLiteral("alireza"), QStringLiteral("other12")));
    // Only a hash is stored.
    EXPECT_TRUE(Db::scalar(db, QStringLiteral("SELECT Lname FROM T110 WHERE nacode = 10001")).isNull());
    EXPECT_FALSE(Db::scalar(db, QStringLiteral("SELECT pwhash FROM T110 WHERE nacode = 10001"))
                     .toString()
                     .contains(QStringLiteral("other12")));
}

TEST_F(UsersTest, RightsWritesDefaultsAndTheUsersTheRightsTabLists)
{
    ASSERT_EQ(save(user("10001", "علي", "رضايي", "alireza")), SaveResult::Added);
    ASSERT_EQ(save(user("10002", "حسن", "كريمي", "hassan")), SaveResult::Added);
    EXPECT_FALSE(isAllowed(db, 10001, menuRightCode(QStringLiteral("N60"))));
    // No row exists for 99961 at this point, neither for the user nor for his grade: an operation
    // without a row is allowed.
    EXPECT_TRUE(isAllowed(db, 10001, QStringLiteral("99961")));
    // The first pass creates the row and the next two change it. The count after the loop proves
    // that repeated writes leave one row per user and operation.
    for (bool flag : {true, false, true}) {
        setRight(db, 10001, QStringLiteral("99961"), flag);
        EXPECT_EQ(isAllowed(db, 10001, QStringLiteral("99961")), flag);
    }
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM OpAccess WHERE opcode = 10001 AND ocode = '99961'"))
                  .toInt(),
              1);
    // The user's rights become the grade's defaults, the old ones go.
    saveDefaultRights(db, 2, 10001);
    // Three rows are copied from user 10001: the two grade defaults 11211 and 99960, plus 99961
    // set in the loop.
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM defaultAccess WHERE AGcode = 2")).toInt(), 3);
    saveDefaultRights(db, 2, 10002);
    // User 10002 has only the two defaults. A total of 2 rather than 3 or 5 shows that the grade's
    // old rows were removed before the copy.
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM defaultAccess WHERE AGcode = 2")).toInt(), 2);

    // 99961 is missing from the list because the loop ended by allowing it.
    EXPECT_EQ(refusedRights(db, 10001), (QStringList{QStringLiteral("11211"), QStringLiteral("99960")}));

    // Neither the senior manager nor the user logged in; names, never a
    // password or its hash.
    Db::exec(db, QStringLiteral("UPDATE T110 SET premission = 0 WHERE nacode = 10002"));
    // User 10002 is now a senior manager and 10001 is the one logged in, so nobody remains. With
    // 99999, which belongs to no user, 10001 stays in the list.
    EXPECT_TRUE(editableUsers(db, QStringLiteral("10001")).isEmpty());
    ASSERT_EQ(editableUsers(db, QStringLiteral("99999")).size(), 1);
    DataSet q_user;
    openEditableUsers(q_user, db, QStringLiteral("99999"));
    ASSERT_EQ(q_user.rowCount(), 1);
    EXPECT_EQ(q_user.value(0, QStringLiteral("name")).toString(), QStringLiteral("علي رضايي"));
    EXPECT_EQ(q_user.value(0, QStringLiteral("username")).toString(), QStringLiteral("alireza"));
    // An index of -1 means the query does not carry the column at all, which is stronger than a
    // column left empty.
    for (const char *secret : {"pwhash", "Lname", "password"})
        EXPECT_EQ(q_user.fieldIndex(QLatin1String(secret)), -1) << secret;
    deleteUser(db, 10001);
    EXPECT_EQ(users(db).size(), 1);
    EXPECT_EQ(rights(10001), 3); // rights rows stay
}

// The password is saved with Arabic kaf and yeh but typed with the Persian letters in the cases,
// so the change has to match passwords as leniently as the login does.
TEST_F(UsersTest, PasswordChangeFindsTheAccountAsTheLoginDoes)
{
    ASSERT_EQ(save(user("10001", "علي", "رضايي", "alireza", QStringLiteral("كيوان1"))), SaveResult::Added);
    ASSERT_EQ(save(user("10002", "حسن", "كريمي", "hassan")), SaveResult::Added);
    // The values of a change are the user name, a new user name (empty to keep the old one), the
    // current password, the new one and its repeat. The second case gives the password of alireza
    // for hassan: it has to belong to the account named.
    struct Case {
        PasswordChange change;
        PasswordProblem problem;
    } cases[] = {
        {{"alireza", "", "wrong11", "newpass", "newpass"}, PasswordProblem::WrongCurrent},
        {{"hassan", "", "كيوان1", "newpass", "newpass"}, PasswordProblem::WrongCurrent},
        {{"alireza", "hassan", "کیوان1", "newpass", "newpass"}, PasswordProblem::NameRepeated},
        {{"alireza", "ali", "کیوان1", "newpass", "newpass"}, PasswordProblem::NameShort},
        {{"alireza", "", "کیوان1", "new", "new"}, PasswordProblem::PasswordShort},
        {{"alireza", "", "کیوان1", "newpass", "newpasS"}, PasswordProblem::RepeatDiffers},
    };
    for (const Case &c : cases) {
        QString message;
        EXPECT_EQ(changePassword(db, c.change, &message), c.problem) << message.toStdString();
        EXPECT_FALSE(message.isEmpty());
    }
    // After six refusals the old password still works, so none of them wrote anything.
    EXPECT_TRUE(logsIn(QStringLiteral("alireza"), QStringLiteral("كيوان1")));

    EXPECT_EQ(changePassword(db, {"alireza", "alireza2", "کیوان1", "newpass", "newpass"}), PasswordProblem::None);
    EXPECT_FALSE(logsIn(QStringLiteral("alireza"), QStringLiteral("كيوان1")));
    // The old user name must fail even with the new password, because the rename and the password
    // change took effect together. The other user's login is checked last to show that only one
    // row was touched.
    EXPECT_FALSE(logsIn(QStringLiteral("alireza"), QStringLiteral("newpass")));
    EXPECT_TRUE(logsIn(QStringLiteral("alireza2"), QStringLiteral("newpass")));
    EXPECT_TRUE(logsIn(QStringLiteral("hassan"), QStringLiteral("secret1")));
}

TEST_F(UsersTest, GradesSaveRenameOnlyWhenConfirmed)
{
    EXPECT_THROW(saveGrade(db, QStringLiteral("5"), QString(), {}), UserError);
    EXPECT_THROW(saveGrade(db, QStringLiteral("x5"), QStringLiteral("x"), {}), UserError);
    // An empty callback is enough here because a new code replaces nothing and so needs no answer.
    EXPECT_EQ(saveGrade(db, QStringLiteral("5"), QStringLiteral("مدير"), {}), GradeSave::Added);
    EXPECT_EQ(saveGrade(db, QStringLiteral("5"), QStringLiteral("ناظر"), [] { return false; }), GradeSave::Declined);
    EXPECT_EQ(gradeName(db, 5), QStringLiteral("مدير"));
    EXPECT_EQ(saveGrade(db, QStringLiteral("5"), QStringLiteral("ناظر"), [] { return true; }), GradeSave::Replaced);
    EXPECT_EQ(gradeName(db, 5), QStringLiteral("ناظر"));
    deleteGrade(db, 5);
    // The three seeded grades remain.
    EXPECT_EQ(grades(db).size(), 3);
}

TEST_F(UsersTest, NoWorkstationSwitchesOffOrDeletesItsOwnRow)
{
    // A key is the computer name followed by its address, each ended by a line break. The rules
    // compare the whole text, not just the name.
    const QString own = QStringLiteral("ACC-01\r\n192.168.1.10\r\n");
    const QString other = QStringLiteral("ACC-02\r\n192.168.1.11\r\n");
    for (const QString &key : {own, other})
        Db::exec(db, QStringLiteral("INSERT INTO pi_on (pi_no, name, active) VALUES (?, 'x', ?)"), {key, true});
    using ActiveWorkstations::Outcome;
    // The second argument is the row to act on, the third the key of the workstation giving the
    // command. When they are equal the command is refused and the row stays as it was.
    EXPECT_EQ(ActiveWorkstations::switchOff(db, own, own), Outcome::OwnRow);
    EXPECT_EQ(ActiveWorkstations::remove(db, own, own), Outcome::OwnRow);
    EXPECT_FALSE(WorkstationSessions::isSwitchedOff(db, own));
    EXPECT_EQ(ActiveWorkstations::switchOff(db, other, own), Outcome::Done);
    EXPECT_TRUE(WorkstationSessions::isSwitchedOff(db, other));
    ActiveWorkstations::switchOn(db, other);
    EXPECT_FALSE(WorkstationSessions::isSwitchedOff(db, other));
    // A changed address list is another workstation's row.
    EXPECT_EQ(ActiveWorkstations::remove(db, own, QStringLiteral("ACC-01\r\n192.168.1.12\r\n")), Outcome::Done);
    // Only the row of ACC-02 is left, as the own row was removed under a differing key.
    EXPECT_EQ(Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM pi_on")).toInt(), 1);
}
