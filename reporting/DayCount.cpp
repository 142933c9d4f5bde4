/*
 * Stores the definitions of day-count reports and turns voucher lines into a grid of amounts per
 * day. compute() reads the definition's lines and the year's months, refills the user's work rows,
 * sums the vouchers in one grouped query into a hash, and fills the cells from that hash without
 * asking the database again. The hash is addressed by key(), and subsidiary() brings a typed
 * account code to the form the voucher lines are matched by. drillDown() repeats the same date
 * column and code rules, so the two have to change together.
 */
#include "DayCount.h"

#include "Figures.h"
#include "accounts/AccountCodes.h"
#include "db/Database.h"
#include "ui/MessageService.h"

#include <QHash>
#include <QSqlQuery>
#include <limits>

namespace DayCount {

namespace {

const QString NotNumber = QStringLiteral("مقدار «%1» عدد نیست.");

// A code or line number of a definition: a whole number that fits an int,
// refused naming the field.
int number(const QString &typed, const QString &field)
{
    const qint64 v = Figures::whole(typed, field);
    // The cast below would not keep a value past 2147483647, so it is refused here.
    if (v > std::numeric_limits<int>::max())
        throw FieldError(Figures::MessageTooLarge.arg(field), QString());
    return static_cast<int>(v);
}

// A subsidiary code of a line: digits as stored.
void checkSubsidiary(const QString &typed)
{
    const QString text = typed.trimmed();
    if (!AccountCodes::isDigits(text))
        throw UserError(NotNumber.arg(Isolate(text)), MessageService::Kind::Warning);
}

// The date column that counts for a kind (from a fixed list).
QString dateColumn(int kind)
{
    // The result is pasted into SQL as a column name, so it has to stay one of these three
    // literals. A report code with no definition reads as kind 0 and so takes the last one.
    return kind == 1 ? QStringLiteral("r_date") : kind == 2 ? QStringLiteral("sarresid") : QStringLiteral("engheza");
}

// The stored subsidiary code of a line's code, empty when it is not a number.
QString subsidiary(const QString &text)
{
    QString digits = text.trimmed();
    if (!AccountCodes::isDigits(digits))
        return {};
    // Zeros are stripped down to at least one digit before padding: "12" and "000012" both give
    // "0012", and "0" gives "0000". More than four digits after stripping gives an empty code,
    // which compute() treats as a line without an account.
    while (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    return digits.size() > 4 ? QString() : digits.rightJustified(4, QLatin1Char('0'));
}

// A line of the definition: moein is kept as typed for display and the work rows, code is its
// four-digit form for lookups, empty when there is none.
struct Line {
    int radif;
    QString name, moein, code;
    int type;
};

// Debit and credit totals of one account on one day, as raw money.
struct Sums {
    qint64 bed = 0, bes = 0;
};

// "code|month|day|"; a day of -1 gives the prefix of the whole month.
QString key(const QString &code, int month, int day)
{
    // The closing bar keeps prefixes apart: "0012|1|" matches the days of month 1 but not
    // "0012|11|5|".
    return code + QLatin1Char('|') + QString::number(month) + QLatin1Char('|') +
        (day < 0 ? QString() : QString::number(day) + QLatin1Char('|'));
}

qint64 amount(const Sums &s, int type)
{
    // With 500 debit and 200 credit, type 1 gives 500, type 2 gives 200 and any other type 300.
    return type == 1 ? s.bed : type == 2 ? s.bes : Db::subtractSums(s.bed, s.bes);
}

} // namespace

QString kindText(int kind)
{
    switch (kind) {
    case 1:
        return QStringLiteral("تاريخ سند");
    case 2:
        return QStringLiteral("تاريخ سررسيد");
    case 3:
        return QStringLiteral("تاريخ انقضاء");
    default:
        return {};
    }
}

QString basisText(int kind)
{
    // Unlike kindText(), an unknown kind is not empty here but gets the expiry wording, in step
    // with dateColumn().
    return kind == 1 ? QStringLiteral(" بر اساس تاريخ سند ")
        : kind == 2  ? QStringLiteral(" براساس تاريخ سررسيد ")
                     : QStringLiteral(" براساس تاريخ انقضاء ");
}

void saveDefinition(const QSqlDatabase &db, const QString &code, const QString &name, int kind)
{
    if (code.trimmed().isEmpty() || name.trimmed().isEmpty())
        throw UserError(Incomplete);
    const int c = number(code, QStringLiteral("کد"));
    TransactionGuard tx(db);
    // Saving under an existing code overwrites that definition's name and kind and leaves its
    // lines alone. The name is cut to 50 characters.
    Db::exec(db,
             QStringLiteral("INSERT INTO calenderreport (code, name, kind) VALUES (?, ?, ?) "
                            "ON CONFLICT (code) DO UPDATE SET name = excluded.name, kind = excluded.kind"),
             {c, name.trimmed().left(50), kind});
    tx.commit();
}

void deleteDefinition(const QSqlDatabase &db, int code)
{
    // Both deletes share one transaction, so that lines are not left without their definition.
    TransactionGuard tx(db);
    Db::exec(db, QStringLiteral("DELETE FROM subcalenderreport WHERE codeR = ?"), {code});
    Db::exec(db, QStringLiteral("DELETE FROM calenderreport WHERE code = ?"), {code});
    tx.commit();
}

void saveLine(const QSqlDatabase &db, int reportCode, const QString &radif, const QString &name, const QString &moein,
              int type)
{
    if (radif.trimmed().isEmpty() || name.trimmed().isEmpty() || moein.trimmed().isEmpty())
        throw UserError(Incomplete);
    const int r = number(radif, QStringLiteral("رديف"));
    // Both numbers are checked before the transaction opens. The code is stored trimmed but not
    // padded; compute() and drillDown() pad it when they read it.
    checkSubsidiary(moein);
    TransactionGuard tx(db);
    // The key is report code and line number, so reusing a line number replaces that line.
    Db::exec(db,
             QStringLiteral("INSERT INTO subcalenderreport (codeR, radif, name, moein, type) VALUES (?, ?, ?, ?, ?) "
                            "ON CONFLICT (codeR, radif) DO UPDATE SET name = excluded.name, moein = excluded.moein, "
                            "type = excluded.type"),
             {reportCode, r, name.trimmed().left(50), moein.trimmed(), type});
    tx.commit();
}

void deleteLine(const QSqlDatabase &db, int reportCode, int radif)
{
    Db::exec(db, QStringLiteral("DELETE FROM subcalenderreport WHERE codeR = ? AND radif = ?"), {reportCode, radif});
}

int shownYear(const QSqlDatabase &db, int fiscalYear)
{
    const QString start =
        Db::scalar(db, QStringLiteral("SELECT start_date FROM r_year WHERE r_year = ?"), {fiscalYear}).toString();
    bool ok = false;
    // A start date of "1403/01/01" gives 1403; a missing or unreadable one fails the conversion
    // and the fiscal year's code is used.
    const int y = start.left(4).toInt(&ok);
    return ok ? y : fiscalYear;
}

QString yearCaption(const QSqlDatabase &db, int companyId, int year)
{
    // The year is padded to four digits because it is compared as text. If two fiscal years start
    // in it, the earlier start gives the caption.
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT sharh FROM r_year WHERE CoId = ? AND SUBSTR(start_date, 1, 4) = ? "
                                          "ORDER BY start_date"),
                           {companyId, QString::number(year).rightJustified(4, QLatin1Char('0'))});
    return q.next() ? q.value(0).toString() : QString::number(year);
}

Grid compute(const QSqlDatabase &db, const Run &run)
{
    const int kind =
        Db::scalar(db, QStringLiteral("SELECT kind FROM calenderreport WHERE code = ?"), {run.reportCode}).toInt();
    const QString d = dateColumn(kind);

    QVector<Line> lines;
    {
        QSqlQuery q = Db::exec(
            db, QStringLiteral("SELECT radif, name, moein, type FROM subcalenderreport WHERE codeR = ? ORDER BY radif"),
            {run.reportCode});
        while (q.next())
            lines.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(),
                             subsidiary(q.value(2).toString()), q.value(3).toInt()});
    }
    struct Month {
        int code;
        QString name;
    };
    QVector<Month> months;
    {
        // The order comes from no_month, but code is what the cells are looked up by, so it has to
        // equal the month number inside the dates.
        QSqlQuery q = Db::exec(db, QStringLiteral("SELECT code, name FROM month WHERE r_year = ? ORDER BY no_month"),
                               {run.fiscalYear.toInt()});
        while (q.next())
            months.push_back({q.value(0).toInt(), q.value(1).toString()});
    }

    // The user's work rows, refilled in one transaction.
    {
        TransactionGuard tx(db);
        // Limited to this user's rows, so other users' work rows stay.
        Db::exec(db, QStringLiteral("DELETE FROM month_m WHERE personal = ?"), {run.user});
        Db::BulkWriter w(db, QStringLiteral("month_m"),
                         {QStringLiteral("personal"), QStringLiteral("code"), QStringLiteral("radif"),
                          QStringLiteral("name"), QStringLiteral("sharh"), QStringLiteral("moein")});
        for (const Month &m : months)
            for (const Line &l : lines)
                w.add({run.user, m.code, l.radif, m.name.left(15), l.name.left(50), l.moein.left(200)});
        // Has to come before the commit, so that rows the writer still holds belong to the same
        // transaction.
        w.finish();
        tx.commit();
    }

    // One grouped read: sums by subsidiary account, month and day.
    QHash<QString, Sums> sums; // by key()
    // Each account is asked for once, even when several lines use it with different types; the
    // side is chosen later by amount(). With no usable code the query is skipped, as its IN list
    // would be empty, and every cell is 0.
    QStringList codes;
    for (const Line &l : lines)
        if (!l.code.isEmpty() && !codes.contains(l.code))
            codes << l.code;
    if (!codes.isEmpty()) {
        QVariantList binds;
        QString years;
        // The horizontal layout counts only the current fiscal year. The vertical one takes all
        // the company's fiscal years, since a calendar year can reach into two of them. Either way
        // the date has to fall in the shown year.
        if (run.horizontal) {
            years = QStringLiteral("r_year = ?");
            binds << run.fiscalYear;
        } else {
            QStringList own;
            QSqlQuery q = Db::exec(db, QStringLiteral("SELECT r_year FROM r_year WHERE CoId = ? ORDER BY r_year"),
                                   {run.companyId});
            while (q.next())
                own << q.value(0).toString();
            // Keeps the IN list from being empty when the company has no fiscal year on record.
            if (own.isEmpty())
                own << run.fiscalYear;
            years = QStringLiteral("r_year IN (%1)").arg(Db::placeholders(own.size()));
            for (const QString &y : own)
                binds << y;
        }
        for (const QString &c : codes)
            binds << c;
        // Binds follow the order of the placeholders: fiscal years, account codes, then the shown
        // year. In a date like "1403/02/05" the year is characters 1 to 4, the month 6 and 7, the
        // day 9 and 10.
        binds << QString::number(run.year).rightJustified(4, QLatin1Char('0'));
        // The date column comes from a fixed list.
        QSqlQuery q = Db::exec(
            db,
            QStringLiteral(
                "SELECT moein, SUBSTR(%1, 6, 2), SUBSTR(%1, 9, 2), %2, %3 FROM mas_doc WHERE %4 AND moein IN (%5) "
                "AND SUBSTR(%1, 1, 4) = ? GROUP BY moein, SUBSTR(%1, 6, 2), SUBSTR(%1, 9, 2)")
                .arg(d, Db::sumMoney(QStringLiteral("bedehkar")), Db::sumMoney(QStringLiteral("bestankar")), years,
                     Db::placeholders(codes.size())),
            binds);
        while (q.next()) {
            bool okM = false, okD = false;
            const int month = q.value(1).toString().toInt(&okM), day = q.value(2).toString().toInt(&okD);
            // A date whose month or day part is not a number has no cell to go to, so its sums are
            // left out.
            if (!okM || !okD)
                continue;
            // Added rather than assigned, because groups that differ as text can meet in one key:
            // days "05" and "5" both become 5.
            Sums &s = sums[key(q.value(0).toString(), month, day)];
            s.bed = Db::addSums(s.bed, Db::toInt64(q.value(3)));
            s.bes = Db::addSums(s.bes, Db::toInt64(q.value(4)));
        }
    }
    // A day without vouchers has no entry in the hash and shows 0, as does a line without an
    // account.
    auto cell = [&](const Line &l, int month, int day) -> qint64 {
        if (l.code.isEmpty())
            return 0;
        const auto it = sums.constFind(key(l.code, month, day));
        return it == sums.constEnd() ? 0 : amount(*it, l.type);
    };

    Grid g;
    if (run.horizontal) {
        g.columns = {QStringLiteral("معين"), QStringLiteral("ماه"), QStringLiteral("ما ه"), QStringLiteral("شرح"),
                     QStringLiteral("جمع کل")};
        for (int day = 1; day <= 31; ++day)
            g.columns << QString::number(day);
        for (const Month &m : months)
            for (const Line &l : lines) {
                QVariantList row{l.moein, m.code, m.name, l.name, qint64(0)};
                qint64 total = 0;
                // The total is taken from the hash by month prefix, not from the day cells, so it
                // also counts a stored day outside 1 to 31, such as "00". Every output row walks
                // the whole hash.
                for (auto it = sums.constBegin(); it != sums.constEnd(); ++it)
                    if (!l.code.isEmpty() && it.key().startsWith(key(l.code, m.code, -1)))
                        total = Db::addSums(total, amount(*it, l.type));
                row[4] = total;
                // All 31 cells are written whatever the month's length, to match the columns
                // above.
                for (int day = 1; day <= 31; ++day)
                    row << cell(l, m.code, day);
                g.rows.push_back(row);
            }
    } else {
        g.columns = {QStringLiteral("روز")};
        // Names repeat, so a cell is found by position only. With three lines the columns after
        // the day are 1, 1, 1, 2, 2, 2 and so on, and the first line of month 2 is at index 4. The
        // row loops below have to nest in the same order, month outside and line inside.
        for (int month = 1; month <= 12; ++month)
            for (int i = 0; i < lines.size(); ++i)
                g.columns << QString::number(month);
        // The rows follow the days listed in this table; a day missing there gets no row even if
        // it has sums.
        QSqlQuery q = Db::exec(db, QStringLiteral("SELECT roz FROM roz ORDER BY roz"));
        while (q.next()) {
            const int day = q.value(0).toInt();
            QVariantList row{day};
            for (int month = 1; month <= 12; ++month)
                for (const Line &l : lines)
                    row << cell(l, month, day);
            g.rows.push_back(row);
        }
    }
    return g;
}

VoucherSearch::Statement drillDown(const QSqlDatabase &db, const Run &run, const QString &moein, int month, int day)
{
    const int kind =
        Db::scalar(db, QStringLiteral("SELECT kind FROM calenderreport WHERE code = ?"), {run.reportCode}).toInt();
    const QString d = dateColumn(kind);
    // An empty code is bound as "-" below, which equals no four-digit code, so the statement stays
    // valid for a line without an account.
    const QString code = subsidiary(moein);
    // The filter mirrors the horizontal branch of compute(): current fiscal year, account, then
    // the date parts. Month and day are padded because they are compared as text, so 2 is bound as
    // "02".
    return {VoucherSearch::drillColumns() +
                QStringLiteral(
                    " FROM mas_doc WHERE r_year = ? AND moein = ? AND SUBSTR(%1, 1, 4) = ? AND SUBSTR(%1, 6, 2) = ? "
                    "AND SUBSTR(%1, 9, 2) = ? ORDER BY sanad_no, radif")
                    .arg(d),
            {run.fiscalYear, code.isEmpty() ? QStringLiteral("-") : code,
             QString::number(run.year).rightJustified(4, QLatin1Char('0')),
             QString::number(month).rightJustified(2, QLatin1Char('0')),
             QString::number(day).rightJustified(2, QLatin1Char('0'))}};
}

} // namespace DayCount
