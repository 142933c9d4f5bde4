/*
 * Reads the database clock, derives the Jalali forms of that moment, and fills data sets with the
 * rows of one year. The date functions form a chain: get_date supplies the moment and
 * ShamsiInfoFor converts it without touching the database. The list functions each run one ordered
 * SELECT on the caller's connection, with the year bound as a value.
 */
#include "Procedures.h"

#include "DataSet.h"
#include "JalaliDate.h"
#include "db/Database.h"

QDateTime get_date(const QSqlDatabase &db)
{
    const QVariant v = Db::scalar(db, QStringLiteral("SELECT ") + Db::nowExpr(db));
    QDateTime t = v.toDateTime();
    // A driver may hand the time over as text, so that form is tried next; if neither reads, this
    // computer's own clock is used.
    if (!t.isValid())
        t = QDateTime::fromString(v.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!t.isValid())
        t = QDateTime::currentDateTime();
    return t;
}

ShamsiInfo ShamsiInfoFor(const QDateTime &moment)
{
    ShamsiInfo info;
    info.miladiDate = moment;
    const QDate d = moment.date();
    const Jalali::Parts p = Jalali::parts(d);
    info.todayDate = Jalali::fromDate(d);
    // Each part is padded to two digits, so 1403/01/15 gives "030115"; the century is dropped.
    info.farsiDate = QStringLiteral("%1%2%3")
                         .arg(p.year % 100, 2, 10, QLatin1Char('0'))
                         .arg(p.month, 2, 10, QLatin1Char('0'))
                         .arg(p.day, 2, 10, QLatin1Char('0'));
    info.farsiMonthName = Jalali::monthName(p.month);
    info.farsiDayName = Jalali::dayName(d);
    return info;
}

ShamsiInfo GetShamsiInfo(const QSqlDatabase &db) { return ShamsiInfoFor(get_date(db)); }

void mahal_hazineh_for_tafgroup(DataSet &into, const QSqlDatabase &db, const QString &codeGroup, const QString &year)
{
    // Values are bound in the order of the question marks, year first, which is the reverse of the
    // parameter order.
    into.open(db,
              QStringLiteral("SELECT code, r_year, name, tafgroup, acc_group, falg FROM accountent "
                             "WHERE r_year = ? AND tafgroup = ? ORDER BY code"),
              {year, codeGroup});
}

void list_asnad_for_year(DataSet &into, const QSqlDatabase &db, const QString &year)
{
    into.open(db, QStringLiteral("SELECT * FROM list_asnad WHERE r_year = ? ORDER BY sanad_no"), {year});
}

void moein_for_year(DataSet &into, const QSqlDatabase &db, const QString &year)
{
    into.open(db, QStringLiteral("SELECT * FROM moein WHERE r_year = ? ORDER BY code"), {year});
}

void tafsily_for_year(DataSet &into, const QSqlDatabase &db, const QString &year)
{
    into.open(db, QStringLiteral("SELECT * FROM accountent WHERE r_year = ? ORDER BY code"), {year});
}

void list_tafsil_tafsily_for_year(DataSet &into, const QSqlDatabase &db, const QString &year)
{
    // This reads table tafsily, whereas tafsily_for_year reads accountent.
    into.open(db, QStringLiteral("SELECT * FROM tafsily WHERE r_year = ? ORDER BY code"), {year});
}
