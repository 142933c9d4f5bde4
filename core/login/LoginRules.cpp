/*
 * Checks logins, sets up the first user of a database and records login sessions, keeping its
 * state in the database or in the DataSet passed in. For a first user, firstRunNeeds() finds what
 * is missing, checkFirstUser() judges the form against it, and createFirstUser() repeats both
 * before it writes. For a login, authenticate() compares names and passwords in code and not in
 * SQL, findYear() picks the year's row and commitLogin() writes. Leaving a writing function before
 * its commit() drops what it wrote.
 */
#include "login/LoginRules.h"

#include "ChangeNotices.h"
#include "DataSet.h"
#include "JalaliDate.h"
#include "QueryExec.h"
#include "credentials/Credentials.h"
#include "db/Database.h"
#include "helpers/TextHelpers.h"
#include "ui/MessageService.h"

#include "login/LoginTexts.h"

namespace LoginRules {

namespace {

// Scrambled texts take eleven letters a character in 500-character columns.
constexpr int MaxScrambledLength = 45;

const QString SeniorManagerGrade = QStringLiteral("مدير ارشد");

qlonglong personnelNumber(const QString &text, bool *ok) { return text.trimmed().toLongLong(ok); }

} // namespace

QString UserColumns() { return QStringLiteral("nacode, ffname, llname, Fname, premission, Lcode"); }

QString UsersStatement() { return QStringLiteral("SELECT %1 FROM T110 ORDER BY nacode").arg(UserColumns()); }

bool hasUsers(const QSqlDatabase &db)
{
    return Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM T110")).toInt() > 0;
}

int authenticate(DataSet &users, const QSqlDatabase &db, const QString &typedUser, const QString &typedPassword)
{
    OpenQuery(users, db, UsersStatement());
    const QString name = CredentialForm(typedUser);
    bool verified = false;
    for (int row = 0; row < users.rowCount(); ++row) {
        const QVariant stored = users.value(row, QStringLiteral("Fname"));
        // The names are stored scrambled, so they are matched here row by row. A matching name
        // with a wrong password does not end the loop: a later row with the same name may still
        // accept it.
        if (stored.isNull() || UnscrambleText(stored.toString()) != name)
            continue;
        const QVariant hash = Db::scalar(db, QStringLiteral("SELECT pwhash FROM T110 WHERE nacode = ?"),
                                         {users.value(row, QStringLiteral("nacode"))});
        verified = true;
        if (!hash.isNull() && VerifyPassword(hash.toString(), typedPassword)) {
            users.moveTo(row);
            return row;
        }
    }
    if (!verified)
        SpendOneVerification(typedPassword);
    // After a failure the record stands on the first user, so a caller must go by the -1 and not
    // by the current row.
    users.first();
    return -1;
}

FirstRunNeeds firstRunNeeds(const QSqlDatabase &db)
{
    FirstRunNeeds needs;
    needs.company = Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM company")).toInt() == 0;
    needs.year = Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM r_year")).toInt() == 0;
    return needs;
}

QString checkFirstUser(const FirstUser &in, const FirstRunNeeds &needs)
{
    // companyLastName is not in this list and may stay empty. Text made of spaces alone counts as
    // empty.
    QStringList required = {in.personnel, in.firstName, in.lastName, in.userName, in.password, in.passwordRepeat};
    if (needs.company)
        required << in.companyName;
    if (needs.year)
        required << in.yearTitle << in.yearStart << in.yearEnd;
    for (const QString &t : required)
        if (t.trimmed().isEmpty())
            return LoginText::FillEverything;
    bool ok = false;
    personnelNumber(in.personnel, &ok);
    if (!ok)
        return LoginText::PersonnelInvalid;
    for (const QString &t : {in.userName, in.password, in.passwordRepeat})
        if (CredentialForm(t).size() < 5)
            return LoginText::TooShort;
    if (in.personnel.trimmed().size() != 5)
        return LoginText::PersonnelLength;
    // At eleven letters a character, 45 characters take 495 of the 500 available, while 46 would
    // need 506.
    for (const QString &t : {in.firstName.trimmed(), in.lastName.trimmed(), CredentialForm(in.userName)})
        if (t.size() > MaxScrambledLength)
            return QStringLiteral("نام، نام خانوادگي و نام کاربري نبايد بيش از %1 حرف باشد").arg(MaxScrambledLength);
    if (CredentialForm(in.password) != CredentialForm(in.passwordRepeat))
        return LoginText::PasswordMismatch;
    if (needs.company && (in.companyName.trimmed().size() > 50 || in.companyLastName.trimmed().size() > 50))
        return QStringLiteral("نام شرکت نبايد بيش از 50 حرف باشد");
    if (needs.year) {
        if (in.yearTitle.trimmed().size() > 50)
            return QStringLiteral("شرح سال مالي نبايد بيش از 50 حرف باشد");
        for (const QString &d : {in.yearStart, in.yearEnd}) {
            QString message = DateValidationMessage(d.trimmed());
            if (!message.isEmpty())
                return message;
        }
        // Compared as text, which gives date order as long as year, month and day stand in that
        // order with fixed widths; equal dates pass.
        if (in.yearEnd.trimmed() < in.yearStart.trimmed())
            return QStringLiteral("تاريخ پايان سال مالي نبايد قبل از تاريخ شروع آن باشد");
    }
    return {};
}

qint64 createFirstUser(const QSqlDatabase &db, const FirstUser &in)
{
    // This reading only decides which form fields are checked. It is taken outside the lock, so
    // the tables are looked at again below before they are filled.
    const FirstRunNeeds needs = firstRunNeeds(db);
    const QString problem = checkFirstUser(in, needs);
    if (!problem.isEmpty())
        throw UserError(problem);
    bool ok = false;
    const qint64 nacode = personnelNumber(in.personnel, &ok);
    // The hash is slow on purpose: computed before the tables are locked.
    const QString hash = HashPassword(in.password);

    TransactionGuard tx(db);
    tx.lockNumbering(QStringLiteral("T110"));
    // Asked after the lock: of two workstations creating a first user at once, the second finds
    // the first one's row and stops here.
    if (hasUsers(db))
        throw UserError(QStringLiteral("نخستين کاربر نرم افزار قبلا ثبت شده است"));
    if (Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM AccessGrade WHERE code = 0")).toInt() == 0)
        Db::exec(db, QStringLiteral("INSERT INTO AccessGrade (code, name) VALUES (0, ?)"), {SeniorManagerGrade});
    Db::exec(db,
             QStringLiteral("INSERT INTO T110 (nacode, ffname, llname, Fname, Lname, pwhash, premission, Lcode) "
                            "VALUES (?, ?, ?, ?, NULL, ?, 0, 1)"),
             {QVariant::fromValue<qlonglong>(nacode), ScrambleText(in.firstName.trimmed()),
              ScrambleText(in.lastName.trimmed()), ScrambleText(CredentialForm(in.userName)), hash});

    // Read again inside the transaction, so a company or year added since the first reading is not
    // added twice.
    const FirstRunNeeds now = firstRunNeeds(db);
    if (now.company) {
        tx.lockNumbering(QStringLiteral("company"));
        const int coId = Db::scalar(db, QStringLiteral("SELECT COALESCE(MAX(CoId), 0) + 1 FROM company")).toInt();
        Db::exec(db, QStringLiteral("INSERT INTO company (CoId, name, last_name) VALUES (?, ?, ?)"),
                 {coId, in.companyName.trimmed(), in.companyLastName.trimmed()});
        Db::exec(db, QStringLiteral("INSERT INTO arm (no) VALUES (?)"), {coId});
    }
    if (now.year) {
        tx.lockNumbering(QStringLiteral("r_year"));
        const int coId = Db::scalar(db, QStringLiteral("SELECT MIN(CoId) FROM company")).toInt();
        // MAX over an empty table is NULL and stays NULL after adding 1, so the first year gets
        // the number 1354.
        const int year = Db::scalar(db, QStringLiteral("SELECT COALESCE(MAX(r_year) + 1, 1354) FROM r_year")).toInt();
        const QString start = in.yearStart.trimmed();
        Db::exec(
            db, QStringLiteral("INSERT INTO r_year (r_year, CoId, sharh, start_date, end_date) VALUES (?, ?, ?, ?, ?)"),
            {year, coId, in.yearTitle.trimmed(), start, in.yearEnd.trimmed()});
        // Twelve months from the month in which the year starts.
        const int firstMonth = start.mid(5, 2).toInt();
        for (int i = 0; i < 12; ++i) {
            // The month code wraps after 12 while no_month counts on: a year starting in month 7
            // gets codes 7 to 12 as no_month 1 to 6, then codes 1 to 6 as no_month 7 to 12.
            const int code = (firstMonth - 1 + i) % 12 + 1;
            Db::exec(db, QStringLiteral("INSERT INTO month (r_year, code, name, no_month) VALUES (?, ?, ?, ?)"),
                     {year, code, Jalali::monthName(code), i + 1});
        }
    }
    tx.commit();
    return nacode;
}

int findYear(const DataSet &years, const QString &title, int coId)
{
    for (int row = 0; row < years.rowCount(); ++row) {
        if (years.value(row, QStringLiteral("sharh")).toString() != title)
            continue;
        // A coId of 0 or less switches the company test off, and the first row with the title
        // wins.
        if (coId > 0 && years.value(row, QStringLiteral("CoId")).toInt() != coId)
            continue;
        return row;
    }
    return -1;
}

void setEntegalYearTitle(const QSqlDatabase &db, const QString &userCode, const QString &yearTitle)
{
    TransactionGuard tx(db);
    // Without a row for the user this changes nothing and raises no SQL error, so the row must
    // exist beforehand; commitLogin() sees to that.
    Db::exec(db, QStringLiteral("UPDATE entegal SET b20 = ? WHERE personel = ?"),
             {yearTitle.left(50), userCode.toLongLong()});
    Changes::announce(db, {.what = Changes::What::UserYear, .key = userCode});
    tx.commit();
}

WorkstationSessions::Registration commitLogin(const QSqlDatabase &db, const WorkstationIdentity &workstation,
                                              const QString &todayDate, const QString &userCode,
                                              const QString &yearTitle, const std::function<void()> &alsoWrite)
{
    TransactionGuard tx(db);
    const auto registration = WorkstationSessions::registerLogin(db, workstation, todayDate, userCode);
    if (registration == WorkstationSessions::Registration::Refused)
        return registration; // rolled back: nothing written
    const qlonglong user = userCode.toLongLong();
    // Makes sure of the row that setEntegalYearTitle() updates; an existing row is left as it is.
    Db::exec(db, QStringLiteral("INSERT INTO entegal (personel) VALUES (?) ON CONFLICT (personel) DO NOTHING"), {user});
    setEntegalYearTitle(db, userCode, yearTitle);
    // Runs before the commit, so an exception thrown in it also undoes the registration and the
    // title.
    if (alsoWrite)
        alsoWrite();
    tx.commit();
    return registration;
}

} // namespace LoginRules
