#pragma once
// The rules of the users, grades and password-change windows, without
// widgets. Users live in T110: names and user names scrambled, the password
// only as a hash in pwhash. Rights are OpAccess rows of the user under the
// right codes of rights/AccessRights.h; a grade's defaults are its
// defaultAccess rows.

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

class DataSet;

namespace UserRules {

/// A user as the users window shows it: never a password or its hash.
struct UserRow {
    qint64 nacode = 0;
    int grade = 0;
    QString firstName;
    QString lastName;
    QString userName;
    /// The first name, a blank and the trimmed last name.
    QString name() const;
};

/// The users of T110 in personnel-number order, their names unscrambled.
QList<UserRow> users(const QSqlDatabase &db);
/// The users the rights tab lists: every grade but the senior manager's (0),
/// and never the logged-in user.
QList<UserRow> editableUsers(const QSqlDatabase &db, const QString &currentUserCode);
/// Opens the users window's user query on the same users: nacode,
/// premission and the plain fields "name" (first name, a blank, the trimmed
/// last name) and "username"; never a password or its hash.
void openEditableUsers(DataSet &users, const QSqlDatabase &db, const QString &currentUserCode);

/// The personnel number of the users window: exactly five ASCII digits.
/// `*ok` is false (and 0 returned) for anything else.
qint64 personnelNumber(const QString &typed, bool *ok);

/// The three states of the user-name check.
enum class NameCheck { NotTested = 0, Free = 1, Taken = 2 };
/// Whether the typed user name (in its credential form) is free. The user
/// being edited (the personnel number typed, when it names a user) does not
/// count against its own name.
NameCheck checkUserName(const QSqlDatabase &db, const QString &typedUserName, const QString &typedPersonnel);

struct UserInput {
    QString personnel; // Edit1
    QString firstName; // Edit2
    QString lastName;  // Edit3
    QString userName;  // Edit4
    QString password;  // Edit5
    QString repeat;    // Edit6
    QString gradeName; // ComboBox1
};

/// The message of the first failing check of a save, empty when the input
/// is sound; `grade` receives the grade's code.
QString checkUser(const QSqlDatabase &db, const UserInput &input, NameCheck userNameState, int *grade = nullptr);

enum class SaveResult { Added, Replaced, Declined };
/// Saves a user after checkUser (throws UserError with its message when a
/// check fails). A user that exists is replaced only when `confirmEdit`
/// answers yes; then, or for a new user, the user's rights become the
/// defaults of the grade and the row is written, in one transaction. A
/// declined edit changes nothing.
SaveResult saveUser(const QSqlDatabase &db, const UserInput &input, NameCheck userNameState,
                    const std::function<bool()> &confirmEdit);

/// Every right row of the user (operations and menus) becomes a default of
/// the grade, in one transaction.
void saveDefaultRights(const QSqlDatabase &db, int grade, qint64 userCode);
/// Deletes the user's row (the rights rows stay).
void deleteUser(const QSqlDatabase &db, qint64 userCode);

/// The right code of a menu node of TreeTable ("N60" -> "99960").
QString menuRightCode(const QString &child);
/// True when the user may: no OpAccess row under the code, or the first
/// row's flag is true.
bool isAllowed(const QSqlDatabase &db, qint64 userCode, const QString &rightCode);
/// Writes a right: the user's rows under the code get the flag, or a row
/// (user, code, lcode 1, flag) is added. One row per user and code.
void setRight(const QSqlDatabase &db, qint64 userCode, const QString &rightCode, bool allowed);

/// The right codes refused to the user (rows with flag false).
QStringList refusedRights(const QSqlDatabase &db, qint64 userCode);

/// A node of the menu tree TreeTable.
struct MenuNode {
    QString child;   // the item's name ("N60")
    QString name;    // its caption
    int nParent = 0; // 0 for an item of the menu bar
    int nChild = 0;
};
QList<MenuNode> menuNodes(const QSqlDatabase &db);

/// An operation of a registered window.
struct Operation {
    int bcode = 0;
    QString name;
    QString caption;
    QString rightCode; // Fcode + bcode
};
QList<Operation> operations(const QSqlDatabase &db, int formCode);

// ---- grades -----------------------------------------------------------
struct Grade {
    int code = 0;
    QString name;
};
QList<Grade> grades(const QSqlDatabase &db);
/// The name of a grade, empty when there is none.
QString gradeName(const QSqlDatabase &db, int code);
enum class GradeSave { Added, Replaced, Declined };
/// Saves a grade: both fields filled, the code an integer (else UserError
/// with the message); an existing code is renamed only when `confirmEdit`
/// answers yes.
GradeSave saveGrade(const QSqlDatabase &db, const QString &codeText, const QString &name,
                    const std::function<bool()> &confirmEdit);
void deleteGrade(const QSqlDatabase &db, int code);

// ---- password change ------------------------------------------------------
struct PasswordChange {
    QString currentUserName; // Edit4
    QString newUserName;     // Edit5, empty to keep the name
    QString currentPassword; // Edit1
    QString newPassword;     // Edit2
    QString repeat;          // Edit3
};
enum class PasswordProblem { None, WrongCurrent, NameRepeated, NameShort, NameTooLong, PasswordShort, RepeatDiffers };
/// Finds the account as the login does and changes its password (and its
/// user name when a new one is given). Returns the problem of the first
/// failing check (nothing changed) or None; `message` receives its text.
PasswordProblem changePassword(const QSqlDatabase &db, const PasswordChange &change, QString *message = nullptr);

} // namespace UserRules
