#pragma once
// The database procedures the core calls, written as functions that run on
// the caller's connection.

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

class DataSet;

/// Today as the database server sees it.
struct ShamsiInfo {
    QDateTime miladiDate;   // MiladiDate: the server's local date and time
    QString farsiDate;      // FarsiDate: six digits yymmdd of the Jalali date
    QString farsiMonthName; // FarsiMonthName
    QString farsiDayName;   // FarsiDayName
    QString todayDate;      // the full "yyyy/mm/dd" Jalali date
};

/// get_date: the server's clock.
QDateTime get_date(const QSqlDatabase &db);
/// GetShamsiInfo: today's Gregorian and Jalali dates from the server's clock.
ShamsiInfo GetShamsiInfo(const QSqlDatabase &db);
/// The same for a given moment (the server's clock read elsewhere).
ShamsiInfo ShamsiInfoFor(const QDateTime &moment);

// Year lists opened by the data module; each fills `into` on `db`.
/// Detail accounts of one detail group in a year.
void mahal_hazineh_for_tafgroup(DataSet &into, const QSqlDatabase &db, const QString &codeGroup, const QString &year);
/// Voucher heads of a year, in number order.
void list_asnad_for_year(DataSet &into, const QSqlDatabase &db, const QString &year);
/// Subsidiary accounts of a year, in code order.
void moein_for_year(DataSet &into, const QSqlDatabase &db, const QString &year);
/// Detail accounts of a year, in code order.
void tafsily_for_year(DataSet &into, const QSqlDatabase &db, const QString &year);
/// Detail-account balance rows of a year.
void list_tafsil_tafsily_for_year(DataSet &into, const QSqlDatabase &db, const QString &year);
