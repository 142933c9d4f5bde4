/*
 * Manages user accounts in T110, the access grades, and the rights a user or grade holds. Names
 * are stored scrambled, so duplicates are looked for in memory, on the rows readUsers has
 * unscrambled, and not in SQL. Saving a user runs the checks, asks before replacing, and then
 * writes the account together with a fresh copy of the grade's default rights; saveDefaultRights
 * copies the other way, from a user to a grade. Throughout, a right without a row in OpAccess
 * counts as allowed.
 */
#include "users/UserRules.h"

#include "Figures.h"
#include "DataSet.h"
#include "QueryExec.h"
#include "credentials/Credentials.h"
#include "db/Database.h"
#include "helpers/TextHelpers.h"
#include "login/LoginRules.h"
#include "ui/MessageService.h"
#include "users/UserTexts.h"

#include <QVariant>

#include <limits>

namespace UserRules {

namespace {

QString plain(const QVariant &stored) { return stored.isNull() ? QString() : UnscrambleText(stored.toString()); }

// The where text is put into the SQL as it stands, so it must be a fixed clause with its values in
// binds. Columns are read by position; changing the SELECT list means changing the indexes below.
QList<UserRow> readUsers(const QSqlDatabase &db, const QString &where, const QVariantList &binds)
{
    QList<UserRow> list;
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT nacode, premission, ffname, llname, Fname FROM T110 ") + where +
                               QStringLiteral(" ORDER BY nacode"),
                           binds);
    while (q.next()) {
        UserRow u;
        u.nacode = q.value(0).toLongLong();
        u.grade = q.value(1).toInt();
        u.firstName = plain(q.value(2));
        u.lastName = plain(q.value(3));
        // Trimmed because checkUserName and changePassword compare it exactly with a
        // CredentialForm text.
        u.userName = plain(q.value(4)).trimmed();
        list << u;
    }
    return list;
}

QVariant big(qint64 v) { return QVariant::fromValue<qlonglong>(v); }

} // namespace

QString UserRow::name() const { return firstName + QLatin1Char(' ') + lastName.trimmed(); }

QList<UserRow> users(const QSqlDatabase &db) { return readUsers(db, {}, {}); }

// Leaves out grade 0 and the current user, so neither can be picked for editing from this list. A
// NULL premission is left out too, as the SQL comparison is not true for it.
QList<UserRow> editableUsers(const QSqlDatabase &db, const QString &currentUserCode)
{
    return readUsers(db, QStringLiteral("WHERE premission <> 0 AND nacode <> ?"), {big(currentUserCode.toLongLong())});
}

// Fills a DataSet with the same selection as editableUsers; keep the two conditions alike. The
// calculated fields are set up before the query is opened, so the readable names can be filled in
// for its rows.
void openEditableUsers(DataSet &users, const QSqlDatabase &db, const QString &currentUserCode)
{
    users.setCalculatedFields({QStringLiteral("name"), QStringLiteral("username")}, [](DataSet &ds) {
        // The readable texts go into the two added fields; ffname, llname and Fname keep their
        // scrambled values.
        for (int row = 0; row < ds.rowCount(); ++row) {
            ds.setValue(row, QStringLiteral("name"),
                        plain(ds.value(row, QStringLiteral("ffname"))) + QLatin1Char(' ') +
                            plain(ds.value(row, QStringLiteral("llname"))).trimmed());
            ds.setValue(row, QStringLiteral("username"), plain(ds.value(row, QStringLiteral("Fname"))).trimmed());
        }
    });
    OpenQuery(users, db,
              QStringLiteral("SELECT nacode, premission, ffname, llname, Fname FROM T110 "
                             "WHERE premission <> 0 AND nacode <> ? ORDER BY nacode"),
              {big(currentUserCode.toLongLong())});
}

// Exactly five digits are accepted: "00123" gives 123, while "123" fails. Failure returns 0, but
// so does "00000", so callers must look at ok, which may not be null.
qint64 personnelNumber(const QString &typed, bool *ok)
{
    *ok = typed.size() == 5 && IsLatinDigits(typed);
    return *ok ? typed.toLongLong() : 0;
}

// With a complete personnel number, the account of that number is passed over, so a user being
// edited can keep the present name. With an incomplete one, the name is compared with all
// accounts.
NameCheck checkUserName(const QSqlDatabase &db, const QString &typedUserName, const QString &typedPersonnel)
{
    // The same form saveUser stores, so the comparison is between like texts.
    const QString wanted = CredentialForm(typedUserName);
    bool editing = false;
    const qint64 self = personnelNumber(typedPersonnel, &editing);
    for (const UserRow &u : users(db)) {
        if (editing && u.nacode == self)
            continue;
        if (u.userName == wanted)
            return NameCheck::Taken;
    }
    return NameCheck::Free;
}

// Returns the text of the first problem found, or an empty string when the input may be saved. The
// cheap tests on the input come before those that read tables, and grade is written only on
// success.
QString checkUser(const QSqlDatabase &db, const UserInput &in, NameCheck userNameState, int *grade)
{
    for (const QString &t : {in.personnel, in.firstName, in.lastName, in.userName, in.password, in.repeat})
        if (t.isEmpty())
            return UserText::FillEverything;
    // The state is the caller's result from checkUserName; the name is not looked up again here,
    // so it must belong to the name now in the input.
    if (userNameState != NameCheck::Free)
        return UserText::UserNameRepeated;
    // Five ASCII digits; anything that is not a number is refused first,
    // then a number of another length.
    if (!IsLatinDigits(in.personnel))
        return UserText::PersonnelInvalid;
    for (const QString &t : {in.userName, in.password, in.repeat})
        if (t.size() < 5)
            return UserText::TooShort;
    bool ok = false;
    const qint64 self = personnelNumber(in.personnel, &ok);
    if (!ok)
        return UserText::PersonnelLength;
    // The user name is measured in its CredentialForm, since that is the text stored.
    for (const QString &t : {in.firstName, in.lastName, CredentialForm(in.userName)})
        if (t.size() > UserText::MaxNameLength)
            return UserText::NameTooLong();
    // Only a match of both names under another number is refused; sharing a last name alone is
    // fine, and so is saving the same person again.
    for (const UserRow &u : users(db)) {
        if (u.nacode != self && u.firstName == in.firstName && u.lastName == in.lastName)
            return UserText::NameRepeated;
    }
    if (CredentialForm(in.password) != CredentialForm(in.repeat))
        return UserText::PasswordMismatch;
    const QVariant code = Db::scalar(db, QStringLiteral("SELECT code FROM AccessGrade WHERE name = ?"), {in.gradeName});
    if (!code.isValid() || in.gradeName.isEmpty())
        return UserText::GradeInvalid;
    if (grade)
        *grade = code.toInt();
    return {};
}

// Throws UserError on bad input, and returns Declined before anything is written when an existing
// account is not to be replaced.
SaveResult saveUser(const QSqlDatabase &db, const UserInput &in, NameCheck userNameState,
                    const std::function<bool()> &confirmEdit)
{
    int grade = 0;
    const QString problem = checkUser(db, in, userNameState, &grade);
    if (!problem.isEmpty())
        throw UserError(problem);
    bool ok = false;
    const qint64 nacode = personnelNumber(in.personnel, &ok);
    const bool exists =
        Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM T110 WHERE nacode = ?"), {big(nacode)}).toInt() > 0;
    // A missing callback counts as a refusal, so an existing account is not overwritten without a
    // yes.
    if (exists && !(confirmEdit && confirmEdit()))
        return SaveResult::Declined;
    // The hash is slow on purpose: computed before the tables are locked.
    const QString hash = HashPassword(in.password);

    TransactionGuard tx(db);
    tx.lockNumbering(QStringLiteral("T110"));
    // An edit resets the user's rights: those set one by one through setRight are dropped and the
    // defaults of the chosen grade take their place. It shares the transaction with the account,
    // so the two cannot get out of step.
    Db::exec(db, QStringLiteral("DELETE FROM OpAccess WHERE opcode = ?"), {big(nacode)});
    Db::exec(db,
             QStringLiteral("INSERT INTO OpAccess (opcode, ocode, lcode, flag) "
                            "SELECT ?, Ocode, 1, flag FROM defaultAccess WHERE AGcode = ?"),
             {big(nacode), grade});
    // The order follows the placeholders of both statements below; nacode comes last in each, so
    // one list serves the UPDATE and the INSERT.
    const QVariantList values = {ScrambleText(in.firstName), ScrambleText(in.lastName),
                                 ScrambleText(CredentialForm(in.userName)), hash, grade};
    SaveResult result = SaveResult::Replaced;
    // The number of updated rows decides between replacing and adding, not the earlier count,
    // which was taken before the lock and may have become outdated while the user was confirming.
    if (Db::execCount(db,
                      QStringLiteral("UPDATE T110 SET ffname = ?, llname = ?, Fname = ?, Lname = NULL, pwhash = ?, "
                                     "premission = ?, Lcode = 1 WHERE nacode = ?"),
                      values + QVariantList{big(nacode)}) == 0) {
        Db::exec(db,
                 QStringLiteral("INSERT INTO T110 (ffname, llname, Fname, Lname, pwhash, premission, Lcode, nacode) "
                                "VALUES (?, ?, ?, NULL, ?, ?, 1, ?)"),
                 values + QVariantList{big(nacode)});
        result = SaveResult::Added;
    }
    tx.commit();
    return result;
}

// Replaces the grade's defaults with the rights rows of one user. Delete and copy share a
// transaction: a grade left without rows would give its new users no refusals at all.
void saveDefaultRights(const QSqlDatabase &db, int grade, qint64 userCode)
{
    TransactionGuard tx(db);
    Db::exec(db, QStringLiteral("DELETE FROM defaultAccess WHERE AGcode = ?"), {grade});
    Db::exec(db,
             QStringLiteral("INSERT INTO defaultAccess (AGcode, Ocode, flag) SELECT ?, ocode, flag FROM OpAccess "
                            "WHERE opcode = ?"),
             {grade, big(userCode)});
    tx.commit();
}

void deleteUser(const QSqlDatabase &db, qint64 userCode)
{
    Db::exec(db, QStringLiteral("DELETE FROM T110 WHERE nacode = ?"), {big(userCode)});
}

// Drops the leading letter of the menu item: "N7" becomes "9997".
QString menuRightCode(const QString &child) { return QStringLiteral("999") + child.mid(1); }

// Reads a missing row as CheckAccess does but knows nothing of grades, so a caller that exempts
// grade 0 must do so itself.
bool isAllowed(const QSqlDatabase &db, qint64 userCode, const QString &rightCode)
{
    const QVariant flag = Db::scalar(db, QStringLiteral("SELECT flag FROM OpAccess WHERE opcode = ? AND ocode = ?"),
                                     {big(userCode), rightCode});
    return !flag.isValid() || Db::toBool(flag);
}

// Updates first and inserts only when no row was there. The lock keeps two callers from both
// finding none and inserting the pair twice. Allowing a right stores a true flag; it does not
// remove the row.
void setRight(const QSqlDatabase &db, qint64 userCode, const QString &rightCode, bool allowed)
{
    TransactionGuard tx(db);
    tx.lockNumbering(QStringLiteral("OpAccess"));
    if (Db::execCount(db, QStringLiteral("UPDATE OpAccess SET flag = ? WHERE opcode = ? AND ocode = ?"),
                      {allowed, big(userCode), rightCode}) == 0)
        Db::exec(db, QStringLiteral("INSERT INTO OpAccess (opcode, ocode, lcode, flag) VALUES (?, ?, 1, ?)"),
                 {big(userCode), rightCode, allowed});
    tx.commit();
}

// Lists explicit refusals only; a right that has no row is allowed and does not appear.
QStringList refusedRights(const QSqlDatabase &db, qint64 userCode)
{
    QStringList codes;
    QSqlQuery q =
        Db::exec(db, QStringLiteral("SELECT ocode FROM OpAccess WHERE opcode = ? AND flag = ? ORDER BY ocode"),
                 {big(userCode), false});
    while (q.next())
        codes << q.value(0).toString();
    return codes;
}

QList<MenuNode> menuNodes(const QSqlDatabase &db)
{
    QList<MenuNode> nodes;
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT child, name, n_parent, n_child FROM TreeTable ORDER BY n_child"));
    while (q.next())
        nodes << MenuNode{q.value(0).toString(), q.value(1).toString(), q.value(2).toInt(), q.value(3).toInt()};
    return nodes;
}

QList<Operation> operations(const QSqlDatabase &db, int formCode)
{
    QList<Operation> list;
    QSqlQuery q =
        Db::exec(db, QStringLiteral("SELECT bcode, name, caption FROM OperationList WHERE Fcode = ? ORDER BY bcode"),
                 {formCode});
    while (q.next()) {
        Operation op;
        op.bcode = q.value(0).toInt();
        op.name = q.value(1).toString();
        op.caption = q.value(2).toString();
        // Must be built exactly as in CheckAccess, or a right set under this code would not affect
        // the check: form 112 and operation 13 give "11213".
        op.rightCode = QString::number(formCode) + QString::number(op.bcode);
        list << op;
    }
    return list;
}

QList<Grade> grades(const QSqlDatabase &db)
{
    QList<Grade> list;
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT code, name FROM AccessGrade ORDER BY code"));
    while (q.next())
        list << Grade{q.value(0).toInt(), q.value(1).toString()};
    return list;
}

// An unknown code gives an empty string, not an error.
QString gradeName(const QSqlDatabase &db, int code)
{
    return Db::scalar(db, QStringLiteral("SELECT name FROM AccessGrade WHERE code = ?"), {code}).toString();
}

// The code decides between the two writes: an existing one has its name replaced after a yes, a
// new one is added. As in saveUser, a missing callback means no.
GradeSave saveGrade(const QSqlDatabase &db, const QString &codeText, const QString &name,
                    const std::function<bool()> &confirmEdit)
{
    if (codeText.trimmed().isEmpty() || name.trimmed().isEmpty())
        throw UserError(UserText::FillFields);
    const std::optional<qint64> typed = Figures::tryWhole(codeText, {}, Figures::Sign::NonNegative, nullptr);
    // The upper limit is tested before the cast to int; a larger number would otherwise turn into
    // the code of some other grade.
    if (!typed || *typed > std::numeric_limits<int>::max())
        throw UserError(UserText::CodeNotNumber);
    const int code = static_cast<int>(*typed);
    if (Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM AccessGrade WHERE code = ?"), {code}).toInt() > 0) {
        if (!(confirmEdit && confirmEdit()))
            return GradeSave::Declined;
        Db::exec(db, QStringLiteral("UPDATE AccessGrade SET name = ? WHERE code = ?"), {name.left(50), code});
        return GradeSave::Replaced;
    }
    Db::exec(db, QStringLiteral("INSERT INTO AccessGrade (code, name) VALUES (?, ?)"), {code, name.left(50)});
    return GradeSave::Added;
}

void deleteGrade(const QSqlDatabase &db, int code)
{
    Db::exec(db, QStringLiteral("DELETE FROM AccessGrade WHERE code = ?"), {code});
}

// The current name and password are proven first, and nothing is written until all checks have
// passed. The result tells the kind of problem; message, which may be null, receives its text and
// is cleared on success.
PasswordProblem changePassword(const QSqlDatabase &db, const PasswordChange &c, QString *message)
{
    const auto refuse = [message](PasswordProblem p, const QString &text) {
        if (message)
            *message = text;
        return p;
    };
    DataSet found;
    const int row = LoginRules::authenticate(found, db, c.currentUserName, c.currentPassword);
    if (row < 0)
        return refuse(PasswordProblem::WrongCurrent, UserText::WrongCurrent);
    // The account comes from the row that was authenticated, not from a number passed in, so
    // callers can change only the account whose password they gave.
    const qint64 nacode = found.value(row, QStringLiteral("nacode")).toLongLong();
    const QString newName = CredentialForm(c.newUserName);
    if (!c.newUserName.isEmpty() && c.newUserName != c.currentUserName) {
        for (const UserRow &u : users(db))
            if (u.userName == newName)
                return refuse(PasswordProblem::NameRepeated, UserText::NewUserNameRepeated);
    }
    // An empty new name means the present one is kept, so the minimum length applies only when
    // something was typed.
    if (!c.newUserName.isEmpty() && c.newUserName.size() < 5)
        return refuse(PasswordProblem::NameShort, UserText::NewUserNameShort);
    if (newName.size() > UserText::MaxNameLength)
        return refuse(PasswordProblem::NameTooLong, UserText::NameTooLong());
    if (c.newPassword.size() < 5)
        return refuse(PasswordProblem::PasswordShort, UserText::NewPasswordShort);
    if (c.newPassword != c.repeat)
        return refuse(PasswordProblem::RepeatDiffers, UserText::RepeatPassword);

    // Hashed before the transaction opens, so the slow step does not lengthen it.
    const QString hash = HashPassword(c.newPassword);
    TransactionGuard tx(db);
    // The password and the optional new name are committed together; a failure in between cannot
    // leave the account with one changed and the other not.
    Db::exec(db, QStringLiteral("UPDATE T110 SET pwhash = ?, Lname = NULL WHERE nacode = ?"), {hash, big(nacode)});
    if (!c.newUserName.isEmpty())
        Db::exec(db, QStringLiteral("UPDATE T110 SET Fname = ? WHERE nacode = ?"),
                 {ScrambleText(newName), big(nacode)});
    tx.commit();
    if (message)
        message->clear();
    return PasswordProblem::None;
}

} // namespace UserRules
