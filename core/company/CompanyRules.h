#pragma once
// Companies, their logos and their fiscal years, without the window.
//
// A fiscal year's code is one sequence over all companies: the first ever is
// 1354, every later one the largest code plus one, taken inside the
// transaction that adds the year. A new year is written whole or not at
// all: its row in r_year, its twelve months and the accounts carried into
// it run in one transaction.

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <functional>

struct CompanyFields {
    QString code; // as typed; SaveCompany writes back the stored code
    QString name;
    QString lastName;
    QString address;
    QString telephone;
    QString fax;
    QString panevis;
    QString saite;
    QString nacode;
    QString ceo;
    QString financialManagement;
    QString accountingChief;
};

struct CompanyEntry {
    int coId = 0;
    QString sharh; // name + " " + last_name, as the company is listed and chosen
};

struct MonthRow {
    int code = 0; // calendar month 1..12
    QString name;
    int noMonth = 0; // position in the fiscal year, 1..12
};

namespace CompanyMessages {
QString badCode(); // the company code is not a whole number
QString noName();  // the first part of the name is empty
QString saved();   // a company was saved
QString tooLong(const QString &label, int width);
QString dateOrder();     // start not before end
QString noDescription(); // the new year has no description
QString noCompany();     // no company chosen
QString confirmNewYear();
QString newYearFailed(int errorNumber);
QString newYearCreated();
} // namespace CompanyMessages

/// Reads a typed company code: digits only (Persian digits too), spaces
/// around it ignored, leading zeros dropped; false when it is not a number.
bool ParseCompanyCode(const QString &typed, int &code);

/// Saves a company: replaces the row of its code or adds it (with its empty
/// logo row). Throws UserError for a bad code, a missing name or a text too
/// long for its column; `fields.code` becomes the code as stored.
int SaveCompany(const QSqlDatabase &db, CompanyFields &fields);
/// Every company in code order with the text it is listed by.
QList<CompanyEntry> CompanyList(const QSqlDatabase &db);

/// Stores a chosen picture file as the company's logo. Only a bitmap is
/// kept as the logo; a picture of another format (a JPEG) leaves the logo
/// empty. Returns true when a picture was stored.
bool StoreCompanyLogo(const QSqlDatabase &db, int coId, const QByteArray &file, const QByteArray &format);
QByteArray CompanyLogo(const QSqlDatabase &db, int coId);

bool CompanyHasYears(const QSqlDatabase &db, int coId);
/// The next fiscal-year code (1354 for the first).
int NextFiscalYearCode(const QSqlDatabase &db);
/// The twelve months of a year that starts in `startMonth`, named after the
/// template year's months (the calendar's names where it has none).
QList<MonthRow> FiscalYearMonths(const QSqlDatabase &db, int startMonth, const QString &templateYear);
/// The check of the typed year before it is created: empty when the
/// description and the order of the dates are sound (the dates themselves
/// are checked by ValidateDate first).
QString NewYearInputMessage(const QString &sharh, const QString &start, const QString &end);

/// creat_new_year: a further year for a company that has years. Carries the
/// chart (general and subsidiary accounts without balances, the detail
/// groups of each subsidiary account), the detail accounts and the persons
/// register from `oldYear` when that year is the company's, else from the
/// company's latest year. Returns COLUMN1: 0 created; 1 the company already
/// has a year of that description; 2 the dates overlap one of its years;
/// 3 the dates are not sound; 4 no such company; 5 the company has no year
/// to carry its accounts from.
int creat_new_year(const QSqlDatabase &db, int oldYear, const QString &sharh, const QString &start, const QString &end,
                   int location, int *newYear = nullptr);

/// The first year of a company that has none: the months are named after
/// those of `templateYear` (the session's year), and with `copyChart` the
/// chart of `templateYear` is copied into the new year. Returns 0 or, when
/// the company already has a year by then, 6 (nothing written).
int CreateFirstYear(const QSqlDatabase &db, const QString &templateYear, int coId, const QString &sharh,
                    const QString &start, const QString &end, bool copyChart, int *newYear = nullptr);

/// Later subsystems add the year-bound rows of their own tables to a new
/// year from here (called inside the year's transaction by creat_new_year).
using NewYearCopier = std::function<void(const QSqlDatabase &db, int fromYear, int toYear)>;
void RegisterNewYearCopier(NewYearCopier copier);
