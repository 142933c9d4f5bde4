#include "DetailTrialBalance.h"

#include "JalaliDate.h"
#include "ReportInput.h"
#include "ReportingTexts.h"
#include "db/Database.h"
#include "helpers/TextHelpers.h"
#include "inquiry/LedgerSql.h"
#include "inquiry/YearPieces.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>
#include <array>
#include <vector>

namespace DetailTrialBalance {
namespace {

const QString RunTable = QStringLiteral("teraze_tafsily_run");

QString noOpening(const QSqlDatabase &db) { return QStringLiteral(" AND ") + LedgerSql::notOfType(db, 98); }

// The three column pairs of a layout as conditions over one line (state
// included); an empty text: the pair is not written.
struct Pair {
    QString sql;
    QVariantList binds;
};
struct Pairs {
    Pair p1, p2, eft;
};

Pairs pairs(const QSqlDatabase &db, const Request &r)
{
    // Each line is tested once for every amount column: the dates, which
    // set most lines aside, come first and the state last (a quarter less
    // time for the eight columns).
    const QString dates = QStringLiteral("%1 >= ? AND %1 <= ?").arg(LedgerSql::plain(db, QStringLiteral("r_date")));
    const QString issued = QStringLiteral(" AND ") + LedgerSql::pastIssued();
    const QString o = r.withOpening ? QString() : noOpening(db);
    const QString before = yesterday(r.fromDate);
    Pairs p;
    switch (r.layout) {
    case Layout::Four:
        // The period is the statement's own condition (see compute).
        p.p1 = {LedgerSql::pastIssued() + o, {}};
        break;
    case Layout::Six:
        p.p1 = {dates + o + issued, {r.yearStart, before}};
        p.p2 = {dates + o + issued, {r.fromDate, r.toDate}};
        break;
    case Layout::Eight:
        p.p1 = {dates + noOpening(db) + issued, {r.yearStart, before}};
        p.p2 = {dates + noOpening(db) + issued, {r.fromDate, r.toDate}};
        p.eft = {QStringLiteral("type_sanad = 98") + issued, {}};
        break;
    }
    return p;
}

// The rows of a layout: the path and its name, the debit and credit of
// each period, the balance by its side, then the number the templates group
// by and the names of the two accounts. The rows are printed only.
ReportColumns::Declaration rowColumns(Layout layout)
{
    constexpr bool adds = ReportColumns::Sums;
    ReportColumns::Declaration c{{"moein", {}, FigureKind::Code},
                                 {"tafsily", {}, FigureKind::Code},
                                 {"tafsil", {}},
                                 {"bed_1", {}, FigureKind::Amount, adds},
                                 {"bes_1", {}, FigureKind::Amount, adds}};
    if (layout != Layout::Four)
        c += ReportColumns::Declaration{{"bed_2", {}, FigureKind::Amount, adds},
                                        {"bes_2", {}, FigureKind::Amount, adds}};
    if (layout == Layout::Eight)
        c += ReportColumns::Declaration{{"bed_eft", {}, FigureKind::Amount, adds},
                                        {"bes_eft", {}, FigureKind::Amount, adds}};
    return c +
        ReportColumns::Declaration{{"m_bed", {}, FigureKind::Amount, adds},
                                   {"m_bes", {}, FigureKind::Amount, adds},
                                   {"hesab", {}, FigureKind::Number},
                                   {"sharh_moein", {}},
                                   {"sharh_tafsil", {}}};
}

} // namespace

Request check(const Input &in, const QString &year, const QString &yearStart)
{
    using namespace ReportingTexts;
    Request r;
    r.year = year;
    r.yearStart = yearStart;
    r.layout = in.layout;
    r.withOpening = in.withOpening;
    r.period = in.layout == Layout::Four ? in.period : Period::ToDate;
    r.grouping = in.grouping;
    r.fromDetail = ReportInput::code(in.fromDetail, 5, FromDetail);
    r.toDetail = ReportInput::code(in.toDetail, 5, ToDetail);
    r.fromMoein = ReportInput::code(in.fromMoein, 4, FromMoein);
    r.toMoein = ReportInput::code(in.toMoein, 4, ToMoein);
    r.fromDate = r.layout == Layout::Four ? yearStart : ReportInput::date(in.fromDate, FromDate);
    r.toDate = ReportInput::date(in.toDate, ToDate);
    // The voucher numbers are only shown on the report; still only numbers.
    if (!in.fromVoucher.trimmed().isEmpty())
        r.fromVoucher = QString::number(ReportInput::voucherNumber(in.fromVoucher, FromVoucher));
    if (!in.toVoucher.trimmed().isEmpty() || r.period == Period::ToVoucher)
        r.toVoucher = QString::number(ReportInput::voucherNumber(in.toVoucher, ToVoucher));
    return r;
}

QString yesterday(const QString &date)
{
    const auto d = Jalali::toDate(date);
    return d ? Jalali::fromDate(d->addDays(-1)) : QString();
}

qint64 sum_bed_bes_for_moein_tafsily(const QSqlDatabase &db, const QString &year, const QString &path,
                                     const QString &kind, const QString &date1, const QString &date2,
                                     const QString &option)
{
    const QString column = kind == QLatin1String("bes") ? QStringLiteral("bestankar") : QStringLiteral("bedehkar");
    QString sql = QStringLiteral("SELECT %1 FROM mas_doc WHERE r_year = ? AND moein = ? AND tafsily = ? AND %2 "
                                 "AND r_date >= ? AND r_date <= ?")
                      .arg(Db::sumMoney(column), LedgerSql::pastIssued());
    if (option == QLatin1String("be"))
        sql += noOpening(db);
    return Db::toInt64(Db::scalar(db, sql, {year, path.left(4), path.mid(4, 5), date1, date2}));
}

VoucherBounds voucherBounds(const QSqlDatabase &db, const QString &year, const QString &fromDate, const QString &toDate)
{
    QSqlQuery q =
        Db::exec(db,
                 QStringLiteral("SELECT (SELECT MAX(sanad_no) FROM list_asnad WHERE r_year = ? AND r_date <= ?), "
                                "(SELECT MIN(sanad_no) FROM list_asnad WHERE r_year = ? AND r_date >= ?)"),
                 {year, toDate, year, fromDate});
    VoucherBounds b;
    if (q.next()) {
        b.maxSanad = q.value(0);
        b.minSanad = q.value(1);
    }
    return b;
}

QVariant lastDateUpToVoucher(const QSqlDatabase &db, const QString &year, int voucher)
{
    return Db::scalar(db, QStringLiteral("SELECT MAX(r_date) FROM list_asnad WHERE r_year = ? AND sanad_no <= ?"),
                      {year, voucher});
}

CodeBounds initialBounds(const QSqlDatabase &db, const QString &year)
{
    QSqlQuery q = Db::exec(
        db, QStringLiteral("SELECT MAX(tafsily), MIN(tafsily), MAX(moein), MIN(moein) FROM mas_doc WHERE r_year = ?"),
        {year});
    CodeBounds b{QStringLiteral("00000"), QStringLiteral("99999"), QStringLiteral("1001"), QStringLiteral("9999")};
    if (q.next()) {
        auto text = [&](int i, const QString &fallback, int width) {
            const QString v = q.value(i).toString().trimmed();
            return v.isEmpty() ? fallback : PadWithZeros(v, width);
        };
        b.toDetail = text(0, b.toDetail, 5);
        b.fromDetail = text(1, b.fromDetail, 5);
        b.toMoein = text(2, b.toMoein, 4);
        b.fromMoein = text(3, b.fromMoein, 4);
    }
    return b;
}

// The statement that reads the year into the run table: each column pair
// a sum with its own filter (SQLite's four columns, and every layout on
// PostgreSQL). `within` narrows it to a piece of the year.
void byFilters(const QSqlDatabase &db, const Request &r, QString &select, QVariantList &binds,
               const YearPieces::Within &within)
{
    const Pairs p = pairs(db, r);
    select = QStringLiteral("SELECT moein || tafsily");
    for (const Pair *pair : {&p.p1, &p.p2, &p.eft}) {
        if (pair->sql.isEmpty()) {
            select += QStringLiteral(", 0, 0");
            continue;
        }
        // A sum with a filter, not a sum of a CASE.
        select += QStringLiteral(", %1, %2")
                      .arg(Db::sumMoney(QStringLiteral("bedehkar"), pair->sql),
                           Db::sumMoney(QStringLiteral("bestankar"), pair->sql));
        binds += pair->binds;
        binds += pair->binds;
    }
    // A path is listed when it has a line of any state within the period.
    // The subsidiary range drives the index; the detail range is a filter.
    // The four columns count the period only: its lines alone are read and
    // every path read has one.
    const QString tafsily = LedgerSql::plain(db, QStringLiteral("tafsily"));
    const QString date = LedgerSql::plain(db, QStringLiteral("r_date"));
    select += QStringLiteral(" FROM mas_doc WHERE r_year = ? AND moein >= ? AND moein <= ?%2 AND %1 >= ? AND %1 <= ? ")
                  .arg(tafsily, within.sql);
    binds << r.year << r.fromMoein << r.toMoein << within.binds << r.fromDetail << r.toDetail;
    if (r.layout == Layout::Four)
        select += QStringLiteral("AND %1 >= ? AND %1 <= ? GROUP BY moein, tafsily").arg(date);
    else
        select +=
            QStringLiteral("GROUP BY moein, tafsily HAVING COUNT(*) FILTER (WHERE %1 >= ? AND %1 <= ?) > 0").arg(date);
    binds << r.fromDate << r.toDate;
}

// The same for six and eight columns on SQLite: each line is put in its
// column pair by one CASE and summed by slot_sums, instead of being tested
// once for each of the six sums and the count (the pairs do not overlap:
// the opening voucher apart, the first pair ends the day before the
// period).
void bySlots(const QSqlDatabase &db, const Request &r, QString &select, QVariantList &binds)
{
    const QString date = LedgerSql::plain(db, QStringLiteral("r_date"));
    QString slot = QStringLiteral("CASE WHEN ") + LedgerSql::pastIssued() + QStringLiteral(" THEN CASE ");
    if (r.layout == Layout::Eight)
        slot += QStringLiteral("WHEN type_sanad = 98 THEN 3 ");
    else if (!r.withOpening)
        slot += QStringLiteral("WHEN type_sanad = 98 THEN 0 ");
    slot += QStringLiteral("WHEN %1 >= ? AND %1 <= ? THEN 1 WHEN %1 >= ? AND %1 <= ? THEN 2 END END").arg(date);
    binds << r.yearStart << yesterday(r.fromDate) << r.fromDate << r.toDate;
    // A path is listed when it has a line of any state within the period.
    const QString counted = QStringLiteral("%1 >= ? AND %1 <= ?").arg(date);
    binds << r.fromDate << r.toDate;
    const QString tafsily = LedgerSql::plain(db, QStringLiteral("tafsily"));
    select = QStringLiteral(
                 "SELECT code, slot_sum(x, 0), slot_sum(x, 1), "
                 "slot_sum(x, 2), slot_sum(x, 3), slot_sum(x, 4), slot_sum(x, 5) FROM (SELECT moein || tafsily AS "
                 "code, slot_sums(%1, %2, bedehkar, bestankar) AS x FROM mas_doc WHERE r_year = ? AND moein >= ? AND "
                 "moein <= ? AND %3 >= ? AND %3 <= ? GROUP BY moein, tafsily) WHERE slot_sum(x, 6) > 0")
                 .arg(slot, counted, tafsily);
    binds << r.year << r.fromMoein << r.toMoein << r.fromDetail << r.toDetail;
}

// A sum past the money type's range refuses the run: PostgreSQL raises it
// in the statements, SQLite in SUM; SQLite's addition of the pairs turns to
// floating point instead, which the rows' own check below catches. The guard
// has rolled back by the time the handler runs.
int compute(const QSqlDatabase &db, const Request &r, Datasets &out, const Progress &progress,
            const std::function<void()> &inside)
try {
    constexpr int Steps = 5;
    auto step = [&](int n) {
        if (progress)
            progress(n, Steps);
    };
    // The paths of the run with their amounts, in a table of this
    // connection only: the year is read into it holding no lock on the
    // database, so that vouchers are saved meanwhile.
    if (Db::isPostgres(db)) {
        // Made anew from the reading by each run: PostgreSQL reads the year
        // with several processes for a new table, never for an INSERT. (A
        // temporary table emptied by DELETE would also keep its deleted rows,
        // as no one vacuums it.) The reading's sums and filters are compiled
        // by the server's JIT otherwise: a fifth of a second and more, for a
        // reading of a second. The lines are read in the order of the paths
        // from the line table's index of path sums, which holds every column
        // the reading needs, and each path is summed as its lines end: the
        // planner would rather read the table and sum the 56,000 paths of a
        // year in a hash table, which takes twice the time.
        //
        // That reading goes on one process: the year is read as pieces cut
        // by subsidiary account, joined by UNION ALL, which the server reads
        // side by side, a piece a process. Each piece sums with a filter per
        // column pair: a slot worked out once per line needs a subquery kept
        // apart, which the server reads on one process only.
        const QStringList cuts = YearPieces::chartCuts(db, r.year, YearPieces::PostgresPieces);
        QVariantList readBinds;
        const QString read =
            YearPieces::unionAll(cuts, readBinds, [&](const YearPieces::Within &w, QVariantList &values) {
                QString piece;
                byFilters(db, r, piece, values, w);
                return piece;
            });
        PostgresSettings reading(
            db, {"jit = off", "work_mem = '64MB'", "enable_hashagg = off", "max_parallel_workers_per_gather = 4"});
        Db::exec(db, QStringLiteral("DROP TABLE IF EXISTS pg_temp.%1").arg(RunTable));
        Db::execUnprepared(
            db, QStringLiteral("CREATE TEMP TABLE %1 (code, b1, s1, b2, s2, be, se) AS ").arg(RunTable) + read,
            readBinds);
        reading.commit();
    } else {
        QString select;
        QVariantList binds;
        if (r.layout != Layout::Four)
            bySlots(db, r, select, binds);
        else
            byFilters(db, r, select, binds, {});
        // Kept in the order of the paths, read back in that order.
        Db::exec(db,
                 QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS %1 (code VARCHAR(9) NOT NULL PRIMARY KEY, "
                                "b1 BIGINT, s1 BIGINT, b2 BIGINT, s2 BIGINT, be BIGINT, se BIGINT) WITHOUT ROWID")
                     .arg(RunTable));
        Db::exec(db, QStringLiteral("DELETE FROM %1").arg(RunTable));
        Db::exec(db, QStringLiteral("INSERT INTO %1 (code, b1, s1, b2, s2, be, se) ").arg(RunTable) + select, binds);
    }
    step(1);

    // The year's rows are written in one short transaction after the reading.
    TransactionGuard guard(db);
    // The rows are shared by the year's users: one run of the year at a time.
    guard.lockNumbering(QStringLiteral("tafsily:%1").arg(r.year));
    // Each path's work columns take the run's figures. A row that holds them
    // already (a run again over the same lines) is not written again.
    QString debit = QStringLiteral("p.b1"), credit = QStringLiteral("p.s1");
    QStringList workColumns{QStringLiteral("bed_1"), QStringLiteral("bes_1")},
        workValues{QStringLiteral("p.b1"), QStringLiteral("p.s1")};
    if (r.layout != Layout::Four) {
        workColumns << QStringLiteral("bed_2") << QStringLiteral("bes_2");
        workValues << QStringLiteral("p.b2") << QStringLiteral("p.s2");
        debit += QStringLiteral(" + p.b2");
        credit += QStringLiteral(" + p.s2");
    }
    if (r.layout == Layout::Eight) {
        workColumns << QStringLiteral("bed_eft") << QStringLiteral("bes_eft");
        workValues << QStringLiteral("p.be") << QStringLiteral("p.se");
        debit += QStringLiteral(" + p.be");
        credit += QStringLiteral(" + p.se");
    }
    debit = QStringLiteral("(") + debit + QLatin1Char(')');
    credit = QStringLiteral("(") + credit + QLatin1Char(')');
    workColumns << QStringLiteral("m_bed") << QStringLiteral("m_bes");
    workValues << QStringLiteral("CASE WHEN %2 >= %1 THEN 0 ELSE %1 - %2 END").arg(debit, credit)
               << QStringLiteral("CASE WHEN %2 >= %1 THEN %2 - %1 ELSE 0 END").arg(debit, credit);
    QStringList stored;
    for (const QString &c : workColumns)
        stored << QStringLiteral("tafsily.") + c;
    // A missing path's row: the year, its code, no balance of its own, not
    // flagged, and the run's figures.
    const QString newColumns =
        QStringLiteral("r_year, code, bedehkar, bestankar, flag, ") + workColumns.join(QStringLiteral(", "));
    const QString newValues =
        QStringLiteral("CAST(? AS VARCHAR(4)), p.code, 0, 0, FALSE, ") + workValues.join(QStringLiteral(", "));
    // The comparisons are null-safe: a column still empty is written.
    if (!Db::isPostgres(db)) {
        // SQLite looks each path's row up once: a missing row is added with
        // the run's figures, a row that holds other figures takes them.
        QStringList taken, excluded;
        for (const QString &c : workColumns) {
            taken << c + QStringLiteral(" = excluded.") + c;
            excluded << QStringLiteral("excluded.") + c;
        }
        Db::exec(db,
                 QStringLiteral("INSERT INTO tafsily (%1) SELECT %2 FROM %3 p WHERE TRUE ON CONFLICT (r_year, code) "
                                "DO UPDATE SET %4 WHERE (%5) IS NOT (%6)")
                     .arg(newColumns, newValues, RunTable, taken.join(QStringLiteral(", ")),
                          stored.join(QStringLiteral(", ")), excluded.join(QStringLiteral(", "))),
                 {r.year});
    } else {
        // One join of the run with the year's rows: a missing row is added
        // with the run's figures, a row that holds other figures takes them,
        // and a row left as it is is not locked (an INSERT ... ON CONFLICT
        // would lock it).
        QStringList sets;
        for (int i = 0; i < workColumns.size(); ++i)
            sets << workColumns.at(i) + QStringLiteral(" = ") + workValues.at(i);
        Db::exec(db,
                 QStringLiteral("MERGE INTO tafsily USING %1 AS p ON tafsily.r_year = ? AND tafsily.code = p.code "
                                "WHEN MATCHED AND (%2) IS DISTINCT FROM (%3) THEN UPDATE SET %4 "
                                "WHEN NOT MATCHED THEN INSERT (%5) VALUES (%6)")
                     .arg(RunTable, stored.join(QStringLiteral(", ")), workValues.join(QStringLiteral(", ")),
                          sets.join(QStringLiteral(", ")), newColumns, newValues),
                 {r.year, r.year});
    }
    step(2);
    step(3);

    // Names of the accounts in the rows.
    QHash<QString, QString> moeinNames;
    {
        Db::Reader q(db, QStringLiteral("SELECT code, moein FROM moein WHERE r_year = ? AND code >= ? AND code <= ?"),
                     {r.year, r.fromMoein, r.toMoein});
        while (q.next())
            moeinNames.insert(q.toString(0).trimmed(), q.toString(1).trimmed());
    }
    QHash<int, QString> detailNames;
    {
        Db::Reader q(db,
                     QStringLiteral("SELECT code, name FROM accountent WHERE r_year = ? AND code >= ? AND code <= ?"),
                     {r.year, r.fromDetail.toInt(), r.toDetail.toInt()});
        while (q.next())
            detailNames.insert(q.toInt(0), q.toString(1).trimmed());
    }

    // The report rows, read back inside the transaction, each made whole
    // (names, number, the list it groups under) as it is read.
    out.rows.setObjectName(rowsName(r.layout));
    out.rows.declare(rowColumns(r.layout));
    // the subsidiary and detail accounts the rows group under, the code
    // again as the number the rows link by
    out.m.declare({{"code", {}, FigureKind::Code}, {"moein", {}}, {"hesab", {}, FigureKind::Number}});
    out.a.declare({{"code", {}, FigureKind::Number}, {"name", {}}, {"hesab", {}, FigureKind::Number}});
    // The amounts in the order of the fields, as the work columns now hold
    // them; the debits of the pairs precede m_bed.
    QVector<int> amountColumns;
    for (const QString &f : workColumns)
        amountColumns << out.rows.fieldIndex(f);
    const int pairColumns = int(amountColumns.size()) - 2;
    const int cMoein = out.rows.fieldIndex(QStringLiteral("moein"));
    const int cTafsily = out.rows.fieldIndex(QStringLiteral("tafsily"));
    const int cTafsil = out.rows.fieldIndex(QStringLiteral("tafsil"));
    const int cHesab = out.rows.fieldIndex(QStringLiteral("hesab"));
    const int cSharhMoein = out.rows.fieldIndex(QStringLiteral("sharh_moein"));
    const int cSharhTafsil = out.rows.fieldIndex(QStringLiteral("sharh_tafsil"));
    // The path's own name in its row of the year, where one was given.
    QHash<QByteArray, QString> pathNames;
    {
        Db::Reader q(db, QStringLiteral("SELECT code, tafsil FROM tafsily WHERE r_year = ? AND tafsil IS NOT NULL"),
                     {r.year});
        while (q.next())
            pathNames.insert(q.utf8(0).toByteArray(), q.toString(1));
    }
    // Each path's row of the year holds the run's figures now: they are
    // read from the run's table, without a join to the year's rows, and
    // put in order here. Codes are digits: their order is the same byte by
    // byte, which a sort in memory gives in a few milliseconds where the
    // server's sort of the rows it sends took several times as long.
    struct Path {
        QByteArray code;
        std::array<qint64, 6> pairs;
    };
    std::vector<Path> paths;
    {
        QStringList pairFields;
        for (int c = 0; c < pairColumns; ++c)
            pairFields << workValues.at(c);
        Db::Reader q(
            db, QStringLiteral("SELECT p.code, %1 FROM %2 p").arg(pairFields.join(QStringLiteral(", ")), RunTable));
        while (q.next()) {
            Path path{q.utf8(0).toByteArray(), {}};
            for (int c = 0; c < pairColumns; ++c)
                path.pairs[size_t(c)] = q.toInt64(c + 1);
            paths.push_back(std::move(path));
        }
    }
    const auto moeinOf = [](const QByteArray &code) {
        return QByteArrayView(code).first(std::min<qsizetype>(4, code.size()));
    };
    const auto detailOf = [](const QByteArray &code) {
        return QByteArrayView(code)
            .sliced(std::min<qsizetype>(4, code.size()))
            .first(std::min<qsizetype>(5, std::max<qsizetype>(0, code.size() - 4)));
    };
    const bool byAccount = r.grouping == Grouping::ByAccount;
    if (byAccount)
        std::sort(paths.begin(), paths.end(), [](const Path &x, const Path &y) { return x.code < y.code; });
    else
        std::sort(paths.begin(), paths.end(), [&](const Path &x, const Path &y) {
            const QByteArrayView dx = detailOf(x.code), dy = detailOf(y.code);
            if (dx != dy)
                return dx < dy;
            return moeinOf(x.code) < moeinOf(y.code);
        });
    {
        // The rows come in order of one of the two codes: a code repeated
        // from the row before keeps its texts, name and number.
        struct Code {
            QByteArray bytes;
            QVariant text, name, number;
        } moein, detail;
        const QVariant noText(QMetaType::fromType<QString>());
        QSet<QByteArray> listed;
        out.rows.beginAppend();
        out.m.beginAppend();
        out.a.beginAppend();
        out.rows.reserveRows(qsizetype(paths.size()));
        for (const Path &path : paths) {
            const QByteArrayView moeinCode = moeinOf(path.code);
            const QByteArrayView detailCode = detailOf(path.code);
            const bool newMoein = moein.text.isNull() || moeinCode != QByteArrayView(moein.bytes);
            if (newMoein) {
                moein.bytes = moeinCode.toByteArray();
                const QString text = QString::fromUtf8(moeinCode);
                moein.text = text;
                moein.name = moeinNames.value(text);
                moein.number = text.toInt();
            }
            const bool newDetail = detail.text.isNull() || detailCode != QByteArrayView(detail.bytes);
            if (newDetail) {
                detail.bytes = detailCode.toByteArray();
                const QString text = QString::fromUtf8(detailCode);
                const int number = text.toInt();
                detail.text = text;
                detail.name = detailNames.value(number);
                detail.number = number;
            }
            const int i = out.rows.appendRow();
            out.rows.setValue(i, cMoein, moein.text);
            out.rows.setValue(i, cTafsily, detail.text);
            if (pathNames.isEmpty())
                out.rows.setValue(i, cTafsil, noText);
            else {
                const auto name = pathNames.constFind(path.code);
                out.rows.setValue(i, cTafsil, name == pathNames.constEnd() ? noText : QVariant(*name));
            }
            // The balance as the work columns were given it above; the
            // row's debit and credit over its pairs must fit.
            qint64 debit = 0, credit = 0;
            for (int c = 0; c < pairColumns; ++c) {
                const qint64 v = path.pairs[size_t(c)];
                qint64 &total = c % 2 == 0 ? debit : credit;
                total = Db::addSums(total, v);
                out.rows.setValue(i, amountColumns.at(c), QVariant(qlonglong(v)));
            }
            out.rows.setValue(i, amountColumns.at(pairColumns),
                              QVariant(qlonglong(credit >= debit ? 0 : Db::subtractSums(debit, credit))));
            out.rows.setValue(i, amountColumns.at(pairColumns + 1),
                              QVariant(qlonglong(credit >= debit ? Db::subtractSums(credit, debit) : 0)));
            out.rows.setValue(i, cSharhMoein, moein.name);
            out.rows.setValue(i, cSharhTafsil, detail.name);
            const Code &group = byAccount ? moein : detail;
            out.rows.setValue(i, cHesab, group.number);
            if ((byAccount ? newMoein : newDetail) && !listed.contains(group.bytes)) {
                listed.insert(group.bytes);
                ReportRows &list = byAccount ? out.m : out.a;
                const int row = list.appendRow();
                list.setValue(row, 0, byAccount ? group.text : group.number);
                list.setValue(row, 1, group.name);
                list.setValue(row, 2, group.number);
            }
        }
        out.a.endAppend();
        out.m.endAppend();
        out.rows.endAppend();
    }
    step(4);
    if (inside)
        inside();
    guard.commit();
    step(5);
    return out.rows.rowCount();
} catch (const DbError &e) {
    Db::rethrowSumOverflow(e);
}

QVariantMap handOver(const Request &r, const QString &today)
{
    using namespace ReportingTexts;
    const bool toVoucher = r.layout == Layout::Four && r.period == Period::ToVoucher;
    QVariantMap v;
    v.insert(QStringLiteral("a"), toVoucher ? HandToVoucherEnd + r.toVoucher : HandToDate + r.toDate);
    v.insert(QStringLiteral("b"), toVoucher ? QString() : HandAndVoucherEnd + r.toVoucher);
    v.insert(QStringLiteral("g"), r.fromVoucher);
    v.insert(QStringLiteral("h"), r.toVoucher);
    v.insert(QStringLiteral("m"), r.fromDate);
    v.insert(QStringLiteral("n"), r.toDate);
    v.insert(QStringLiteral("i"), today);
    v.insert(QStringLiteral("j"), yesterday(r.fromDate));
    v.insert(QStringLiteral("k"),
             r.layout == Layout::Eight ? QString() : (r.withOpening ? WithLastYear : WithoutLastYear));
    return v;
}

QString templateName(Grouping grouping, Layout layout)
{
    return QStringLiteral("%1%2.rav")
        .arg(grouping == Grouping::ByAccount ? QStringLiteral("traztafsily") : QStringLiteral("t"))
        .arg(int(layout));
}

QString rowsName(Layout layout) { return QStringLiteral("m%1").arg(int(layout)); }

} // namespace DetailTrialBalance
