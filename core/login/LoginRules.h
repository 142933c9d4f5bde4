#pragma once
// The rules of the login, without widgets: checking a user against T110,
// creating the first user of a new database, choosing the company and the
// fiscal year, and registering the session in one transaction.

#include "workstation/Workstation.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>

class DataSet;

namespace LoginRules {

/// The columns of T110 that the session's user record carries: never the
/// password hash (nor the old scrambled password column).
QString UserColumns();
/// The statement that loads the users into the session's user record.
QString UsersStatement();

/// True when T110 has at least one user.
bool hasUsers(const QSqlDatabase &db);

/// Checks a typed user name and password. `users` is opened with every user
/// (through OpenQuery; no password reaches the statement or the query log)
/// and left on the matched row: the first row, in personnel-number order,
/// whose user name unscrambles to the typed name in its credential form and
/// whose password hash accepts the typed password. Returns the row, or -1.
/// A failure always costs at least one hash verification.
int authenticate(DataSet &users, const QSqlDatabase &db, const QString &typedUser, const QString &typedPassword);

/// What the first-user form collects. The company and year parts are used
/// only when the database has no company or no fiscal year yet.
struct FirstUser {
    QString personnel;
    QString firstName;
    QString lastName;
    QString userName;
    QString password;
    QString passwordRepeat;
    QString companyName;
    QString companyLastName;
    QString yearTitle;
    QString yearStart;
    QString yearEnd;
};

/// What the database lacks for a first login.
struct FirstRunNeeds {
    bool company = false; // no company row
    bool year = false;    // no fiscal year row
};
FirstRunNeeds firstRunNeeds(const QSqlDatabase &db);

/// The message of the first failing check, empty when the input is sound.
QString checkFirstUser(const FirstUser &input, const FirstRunNeeds &needs);
/// Creates the first user with the highest grade (0, senior manager), and
/// the first company and fiscal year with its months when they are missing,
/// in one transaction. Throws UserError (a failed check, or users exist
/// already) or DbError. Returns the new user's personnel number.
qint64 createFirstUser(const QSqlDatabase &db, const FirstUser &input);

/// The fiscal year the login and the year switch choose: the first row of
/// `years` whose description equals the text (and, when coId > 0, whose
/// company is coId). Returns the row, or -1.
int findYear(const DataSet &years, const QString &title, int coId = 0);

/// Registers the session of a login in one transaction: the workstation's
/// row, the user's hand-over row with the year's title, and what
/// `alsoWrite` writes (the menu tree: the overload taking the menu in
/// windows/login/LoginMenuBar.h). A refused workstation writes nothing.
WorkstationSessions::Registration commitLogin(const QSqlDatabase &db, const WorkstationIdentity &workstation,
                                              const QString &todayDate, const QString &userCode,
                                              const QString &yearTitle, const std::function<void()> &alsoWrite);

/// Writes the year's title into the user's hand-over row (entegal.b20).
void setEntegalYearTitle(const QSqlDatabase &db, const QString &userCode, const QString &yearTitle);

} // namespace LoginRules
