/*
 * Holds the rules for companies and their fiscal years: saving a company and its logo, and opening
 * a year with its months and a chart of accounts carried from an earlier one. Both year functions
 * check their input, take the numbering lock inside a transaction, test the company and its
 * existing years, then write everything before one commit. Refused company data is thrown as
 * UserError, while the year functions return a number, 0 for success. Registered copiers run
 * inside creat_new_year's transaction, so their rows are committed together with the year.
 */
#include "company/CompanyRules.h"

#include "ChangeNotices.h"
#include "JalaliDate.h"
#include "db/Database.h"
#include "ui/MessageService.h"

#include <QHash>
#include <QSqlQuery>

namespace {

// The list is built on first use, so a copier registered during static initialization already
// finds it ready.
QList<NewYearCopier> &copiers()
{
    static QList<NewYearCopier> list;
    return list;
}

QVariant text(const QString &s) { return s; }

void checkWidth(const QString &value, const QString &label, int width)
{
    // The limit itself is allowed: with width 50, 50 characters pass and 51 throw. QString::size
    // counts UTF-16 units.
    if (value.size() > width)
        throw UserError(CompanyMessages::tooLong(label, width));
}

// The fixed length of ten forces leading zeros, which lets the callers compare dates as plain
// text: "1392/02/01" sorts before "1392/10/01". "1392/2/1" is refused.
bool soundDate(const QString &date) { return date.size() == 10 && Jalali::toDate(date).has_value(); }

// The chart of one year carried into another; balances and budgets stay
// behind. Fiscal years are text in kol and moein, integers elsewhere.
void copyChart(const QSqlDatabase &db, const QString &from, int to, bool wholeRows)
{
    // kol and moein take the year as text of up to four characters, so a code must not grow beyond
    // four digits.
    const QString toText = QString::number(to);
    // The CAST gives the bound year a definite type, which a bare parameter in a SELECT list does
    // not have.
    Db::exec(db,
             QStringLiteral("INSERT INTO tafsily_for_moein (moein, sath, tafsily, r_year) "
                            "SELECT moein, sath, tafsily, CAST(? AS INTEGER) FROM tafsily_for_moein WHERE r_year = ?"),
             {to, from.toInt()});
    // creat_new_year asks for whole rows. CreateFirstYear does not, and the shorter lists below
    // then leave out premission, the damaneh ranges, qty_bes, mdes2, daryaft and pardakht, which
    // get their column defaults.
    if (wholeRows) {
        Db::exec(db,
                 QStringLiteral("INSERT INTO kol (r_year, code, kol, flag, premission, TYPE_KOL, mahiat) "
                                "SELECT CAST(? AS VARCHAR(4)), code, kol, flag, premission, TYPE_KOL, mahiat "
                                "FROM kol WHERE r_year = ?"),
                 {toText, from});
        Db::exec(db,
                 QStringLiteral("INSERT INTO moein (r_year, code, moein, flag, mdes, damaneh1_start, damaneh1_end, "
                                "damaneh2_start, damaneh2_end, premission, sarresid, type_moein, qty_bed, qty_bes, "
                                "type_hazineh, mahiat, engheza, checked, mdes2, daryaft, pardakht) "
                                "SELECT CAST(? AS VARCHAR(4)), code, moein, flag, mdes, damaneh1_start, damaneh1_end, "
                                "damaneh2_start, damaneh2_end, premission, sarresid, type_moein, qty_bed, qty_bes, "
                                "type_hazineh, mahiat, engheza, checked, mdes2, daryaft, pardakht "
                                "FROM moein WHERE r_year = ?"),
                 {toText, from});
        return;
    }
    Db::exec(
        db,
        QStringLiteral("INSERT INTO kol (r_year, code, kol, flag, TYPE_KOL, mahiat) "
                       "SELECT CAST(? AS VARCHAR(4)), code, kol, flag, TYPE_KOL, mahiat FROM kol WHERE r_year = ?"),
        {toText, from});
    Db::exec(
        db,
        QStringLiteral("INSERT INTO moein (r_year, code, moein, flag, mdes, sarresid, type_moein, type_hazineh, "
                       "mahiat, qty_bed, engheza, checked) "
                       "SELECT CAST(? AS VARCHAR(4)), code, moein, flag, mdes, sarresid, type_moein, type_hazineh, "
                       "mahiat, qty_bed, engheza, checked FROM moein WHERE r_year = ?"),
        {toText, from});
}

// Opens no transaction of its own; the caller's covers the month rows and the year row together.
void insertYear(const QSqlDatabase &db, int code, int coId, const QString &sharh, const QString &start,
                const QString &end, const QList<MonthRow> &months)
{
    for (const MonthRow &m : months)
        Db::exec(db, QStringLiteral("INSERT INTO month (r_year, code, name, no_month) VALUES (?, ?, ?, ?)"),
                 {code, m.code, m.name, m.noMonth});
    Db::exec(db,
             QStringLiteral("INSERT INTO r_year (r_year, CoId, sharh, start_date, end_date) VALUES (?, ?, ?, ?, ?)"),
             {code, coId, sharh, start, end});
}

// "1392/07/01" gives 7. It cuts by position and relies on soundDate having passed.
int startMonthOf(const QString &start) { return start.mid(5, 2).toInt(); }

} // namespace

namespace CompanyMessages {
QString badCode() { return QStringLiteral("کد شرکت را صحيح وارد نماييد"); }
QString noName() { return QStringLiteral("نام شرکت را وارد نماييد"); }
QString saved() { return QStringLiteral("تغييرات بدرستي اعمال گرديد."); }
QString tooLong(const QString &label, int width)
{
    return QStringLiteral("«%1» حداکثر %2 حرف مي تواند باشد").arg(label).arg(width);
}
QString dateOrder() { return QStringLiteral("تاريخ شروع نمي تواند بزرگتر يا مساوي تاريخ پايان دوره مالي باشد"); }
QString noDescription() { return QStringLiteral("شرح سال مالي را وارد نماييد"); }
QString noCompany() { return QStringLiteral("شرکت را انتخاب نماييد"); }
QString confirmNewYear() { return QStringLiteral("ايجاد سال مالي  موردتاييد مي باشد "); }
QString newYearFailed(int errorNumber)
{
    return QStringLiteral("ايجاد سال مالي باشکست روبرو گرديد ") + QLatin1Char('\n') + QStringLiteral(" خطاي شماره ") +
        QString::number(errorNumber);
}
QString newYearCreated() { return QStringLiteral("سال مالي با موفقيت به ثبت رسيد "); }
} // namespace CompanyMessages

// Accepts up to nine digits with blanks around them and leaves code untouched on refusal. A sign
// or an inner blank is refused, since it has no digit value.
bool ParseCompanyCode(const QString &typed, int &code)
{
    const QString t = typed.trimmed();
    // Nine digits at most keep the value within an int: 999999999 fits, while ten digits could
    // overflow the sum below.
    if (t.isEmpty() || t.size() > 9)
        return false;
    int value = 0;
    for (const QChar ch : t) {
        // digitValue also knows Persian and Arabic digits, so "۱۲" gives 12 just as "12" does.
        const int d = ch.digitValue();
        if (d < 0)
            return false;
        value = value * 10 + d;
    }
    code = value;
    return true;
}

// Updates the company when its code exists and inserts it otherwise, then returns the code. The
// checks all run before the transaction begins, so a refusal has touched no row.
int SaveCompany(const QSqlDatabase &db, CompanyFields &f)
{
    int code = 0;
    if (!ParseCompanyCode(f.code, code))
        throw UserError(CompanyMessages::badCode());
    // The caller's field gets the plain form, "007" becoming "7", even when a later check throws.
    f.code = QString::number(code);
    if (f.name.trimmed().isEmpty())
        throw UserError(CompanyMessages::noName());
    // SQLite does not enforce a declared text length, so the widths are kept here for both
    // engines.
    checkWidth(f.name, QStringLiteral("قسمت اول نام"), 50);
    checkWidth(f.lastName, QStringLiteral("قسمت دوم نام"), 50);
    checkWidth(f.address, QStringLiteral("آدرس"), 100);
    checkWidth(f.telephone, QStringLiteral("تلفن"), 20);
    checkWidth(f.fax, QStringLiteral("فاکس"), 20);
    checkWidth(f.panevis, QStringLiteral("پانويس فاکتورها"), 100);
    checkWidth(f.saite, QStringLiteral("آدرس سايت"), 20);
    checkWidth(f.nacode, QStringLiteral("کد اقتصادی/ملی"), 50);
    checkWidth(f.ceo, QStringLiteral("مدیر عامل"), 50);
    checkWidth(f.financialManagement, QStringLiteral("مدیر مالی"), 50);
    checkWidth(f.accountingChief, QStringLiteral("رئیس حسابداری"), 50);

    // The order must follow the column lists of both statements below. The UPDATE binds the code
    // after these eleven values, the INSERT before them.
    const QVariantList values = {
        text(f.name),           text(f.lastName), text(f.address), text(f.telephone), text(f.fax),
        text(f.panevis),        text(f.saite),    text(f.nacode),  text(f.ceo),       text(f.financialManagement),
        text(f.accountingChief)};
    TransactionGuard tx(db);
    // Taken ahead of the COUNT, because the choice between UPDATE and INSERT rests on that answer.
    tx.lockNumbering(QStringLiteral("company"));
    Changes::announce(db, {.what = Changes::What::Companies});
    if (Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM company WHERE CoId = ?"), {code}).toInt() > 0) {
        QVariantList binds = values;
        binds << code;
        Db::exec(db,
                 QStringLiteral("UPDATE company SET name = ?, last_name = ?, address = ?, telephone = ?, fax = ?, "
                                "panevis = ?, saite = ?, nacode = ?, CEO = ?, financialManagement = ?, "
                                "accountingChief = ? WHERE CoId = ?"),
                 binds);
    } else {
        // The officers are stored with the first save as well.
        QVariantList binds{code};
        binds << values;
        Db::exec(db,
                 QStringLiteral("INSERT INTO company (CoId, name, last_name, address, telephone, fax, panevis, saite, "
                                "nacode, CEO, financialManagement, accountingChief) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 binds);
    }
    // Gives the company its logo row; on a later save the conflict clause leaves the stored logo
    // as it is.
    Db::exec(db, QStringLiteral("INSERT INTO arm (no) VALUES (?) ON CONFLICT (no) DO NOTHING"), {code});
    tx.commit();
    return code;
}

QList<CompanyEntry> CompanyList(const QSqlDatabase &db)
{
    QList<CompanyEntry> out;
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT CoId, name, last_name FROM company ORDER BY CoId"));
    // Both parts of the name are joined by a blank, which stays at the end when the second part is
    // empty.
    while (q.next())
        out.append({q.value(0).toInt(), q.value(1).toString() + QLatin1Char(' ') + q.value(2).toString()});
    return out;
}

// Returns true only when a bitmap was stored. Any other format, or an empty file, clears the
// stored logo and returns false.
bool StoreCompanyLogo(const QSqlDatabase &db, int coId, const QByteArray &file, const QByteArray &format)
{
    const bool bitmap = format.compare("bmp", Qt::CaseInsensitive) == 0 && !file.isEmpty();
    TransactionGuard tx(db);
    // The UPDATE below would change nothing if the company had no row yet.
    Db::exec(db, QStringLiteral("INSERT INTO arm (no) VALUES (?) ON CONFLICT (no) DO NOTHING"), {coId});
    // The null value carries the byte-array type, so the column is bound as a binary NULL and not
    // as empty data.
    Db::exec(db, QStringLiteral("UPDATE arm SET arm = ? WHERE no = ?"),
             {bitmap ? QVariant(file) : QVariant(QMetaType(QMetaType::QByteArray)), coId});
    tx.commit();
    return bitmap;
}

QByteArray CompanyLogo(const QSqlDatabase &db, int coId)
{
    return Db::scalar(db, QStringLiteral("SELECT arm FROM arm WHERE no = ?"), {coId}).toByteArray();
}

bool CompanyHasYears(const QSqlDatabase &db, int coId)
{
    return Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM r_year WHERE CoId = ?"), {coId}).toInt() > 0;
}

// Codes run through all companies together, so a code need not match the calendar year of the
// start date. Call it under the r_year lock, as both callers do, or two new years could get the
// same code.
int NextFiscalYearCode(const QSqlDatabase &db)
{
    const QVariant v = Db::scalar(db, QStringLiteral("SELECT MAX(r_year) FROM r_year"));
    // MAX over an empty table is NULL, and numbering then starts at 1354; after 1392 comes 1393.
    return v.isNull() || !v.isValid() ? 1354 : v.toInt() + 1;
}

// Returns twelve rows in fiscal order, each with its calendar month and its position from 1 to 12.
// Names come from the template year where it has them.
QList<MonthRow> FiscalYearMonths(const QSqlDatabase &db, int startMonth, const QString &templateYear)
{
    QHash<int, QString> names;
    bool ok = false;
    const int year = templateYear.toInt(&ok);
    // An empty or non-numeric template skips the query, and the names then come from
    // Jalali::monthName.
    if (ok) {
        QSqlQuery q = Db::exec(db, QStringLiteral("SELECT code, name FROM month WHERE r_year = ?"), {year});
        while (q.next())
            names.insert(q.value(0).toInt(), q.value(1).toString());
    }
    if (startMonth < 1 || startMonth > 12)
        startMonth = 1;
    QList<MonthRow> out;
    for (int i = 0; i < 12; ++i) {
        // Wraps past month 12: with start month 7, i = 0 gives 7, i = 5 gives 12 and i = 6 gives
        // 1, which is stored as the seventh month.
        const int code = (startMonth - 1 + i) % 12 + 1;
        QString name = names.value(code);
        if (name.trimmed().isEmpty())
            name = Jalali::monthName(code);
        out.append({code, name, i + 1});
    }
    return out;
}

// Returns an empty string when the input may go on. The dates are compared as text and their form
// is not tested here; creat_new_year answers a malformed one with 3.
QString NewYearInputMessage(const QString &sharh, const QString &start, const QString &end)
{
    if (start >= end)
        return CompanyMessages::dateOrder();
    if (sharh.trimmed().isEmpty())
        return CompanyMessages::noDescription();
    return {};
}

// Returns 0 when done, 1 when the company already has a year of this description, 2 when the
// period overlaps one of its years, 3 for bad input, 4 for an unknown company and 5 when there is
// no year to carry from. newYear is set only on 0.
int creat_new_year(const QSqlDatabase &db, int oldYear, const QString &sharh, const QString &start, const QString &end,
                   int location, int *newYear)
{
    if (!soundDate(start) || !soundDate(end) || start >= end || sharh.trimmed().isEmpty() || sharh.size() > 50)
        return 3;
    TransactionGuard tx(db);
    tx.lockNumbering(QStringLiteral("r_year"));
    if (Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM company WHERE CoId = ?"), {location}).toInt() == 0)
        return 4;
    if (Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM r_year WHERE CoId = ? AND sharh = ?"), {location, sharh})
            .toInt() > 0)
        return 1;
    // Two periods overlap when each starts no later than the other ends, hence the end is bound
    // before the start. Against a year ending 1392/12/29, a new one starting that same day is
    // refused, while one starting 1393/01/01 passes.
    if (Db::scalar(db,
                   QStringLiteral("SELECT COUNT(*) FROM r_year WHERE CoId = ? AND start_date <= ? AND end_date >= ?"),
                   {location, end, start})
            .toInt() > 0)
        return 2;
    // The year to carry from: the one given when it is this company's, else
    // the company's latest.
    int from = oldYear;
    if (Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM r_year WHERE r_year = ? AND CoId = ?"), {oldYear, location})
            .toInt() == 0) {
        const QVariant latest =
            Db::scalar(db, QStringLiteral("SELECT MAX(r_year) FROM r_year WHERE CoId = ?"), {location});
        // The company has no year at all; CreateFirstYear serves that case.
        if (latest.isNull() || !latest.isValid())
            return 5;
        from = latest.toInt();
    }
    const int code = NextFiscalYearCode(db);
    const QString fromText = QString::number(from);
    copyChart(db, fromText, code, true);
    // accountent is bound with the year as text and acc below with a number, so the two bind lists
    // are not interchangeable.
    Db::exec(db,
             QStringLiteral("INSERT INTO accountent (code, r_year, name, tafgroup, acc_group, falg, premission, price) "
                            "SELECT code, CAST(? AS VARCHAR(4)), name, tafgroup, acc_group, falg, premission, price "
                            "FROM accountent WHERE r_year = ?"),
             {QString::number(code), fromText});
    Db::exec(db,
             QStringLiteral("INSERT INTO acc (r_year, code, name, lastName, tel, mobile, email, postalCode, address, "
                            "nacode, sn, facePicture, snPicture) "
                            "SELECT CAST(? AS INTEGER), code, name, lastName, tel, mobile, email, postalCode, address, "
                            "nacode, sn, facePicture, snPicture FROM acc WHERE r_year = ?"),
             {code, from});
    // Copiers run in the order of registration, before the month rows and the r_year row of the
    // new code exist. They must not commit, as the year is still incomplete.
    for (const NewYearCopier &copy : copiers())
        copy(db, from, code);
    insertYear(db, code, location, sharh, start, end, FiscalYearMonths(db, startMonthOf(start), fromText));
    tx.commit();
    if (newYear)
        *newYear = code;
    return 0;
}

// Uses 0, 3 and 4 as creat_new_year does, and returns 6 when the company already has a year. It
// does not copy accountent or acc and runs no registered copiers.
int CreateFirstYear(const QSqlDatabase &db, const QString &templateYear, int coId, const QString &sharh,
                    const QString &start, const QString &end, bool copyChartRows, int *newYear)
{
    if (!soundDate(start) || !soundDate(end) || start >= end || sharh.trimmed().isEmpty() || sharh.size() > 50)
        return 3;
    TransactionGuard tx(db);
    tx.lockNumbering(QStringLiteral("r_year"));
    if (Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM company WHERE CoId = ?"), {coId}).toInt() == 0)
        return 4;
    if (CompanyHasYears(db, coId))
        return 6;
    const int code = NextFiscalYearCode(db);
    // A blank template leaves the new year without a chart. The template is not tied to this
    // company, which has no years of its own yet.
    if (copyChartRows && !templateYear.trimmed().isEmpty())
        copyChart(db, templateYear.trimmed(), code, false);
    // The template's month names are used even when its chart was not asked for.
    insertYear(db, code, coId, sharh, start, end, FiscalYearMonths(db, startMonthOf(start), templateYear));
    tx.commit();
    if (newYear)
        *newYear = code;
    return 0;
}

// A copier registered twice would also run twice for each new year.
void RegisterNewYearCopier(NewYearCopier copier) { copiers().append(std::move(copier)); }
