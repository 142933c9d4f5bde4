#pragma once
// The session context: who works, for which company and fiscal year, and
// today's Jalali date as the database server gave it at start-up. Every
// subsystem reads these through the accessors below.

#include <QSqlRecord>
#include <QString>

struct SessionContext {
    QString currentDirectory; // the folder the program started in
    QString todayDate;        // "1403/01/15", taken once at start-up
    QString todayDayName;
    QString fiscalYear;      // CurrentFiscalYear, the r_year code as text
    QString fiscalYearTitle; // FiscalYearTitle, the year's description
    QString fiscalYearStart; // start_date of the year
    QString fiscalYearEnd;   // end_date of the year
    QString userCode;        // CurrentUserCode (personnel code nacode)
    QString userName;        // CurrentUserName
    int userGrade = 0;       // the user's access grade
    int companyId = 0;       // CurrentCompanyId
    QString companyName;
    QSqlRecord userRecord;       // CurrentUserRecord
    QSqlRecord companyRecord;    // CurrentCompanyRecord
    QSqlRecord fiscalYearRecord; // CurrentFiscalYearRecord

    bool loggedIn() const { return !userCode.isEmpty(); }
};

/// The one session of this run.
SessionContext &Session();

QString GetFiscalYear();
QString GetUserCode();
int GetCompanyId();
QString GetToday();
QString StartDirectory();
