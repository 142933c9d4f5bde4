#include "TrialBalance.h"

#include "DataSet.h"
#include "ReportInput.h"
#include "ReportingTexts.h"
#include "db/Database.h"
#include "db/SideBySide.h"
#include "inquiry/LedgerSql.h"
#include "inquiry/YearPieces.h"
#include "ui/MessageService.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <array>
#include <tuple>
#include <vector>

namespace TrialBalance {
namespace {

struct Sums {
    qint64 bede = 0, bese = 0, bedg = 0, besg = 0, bedt = 0, best = 0;
    qint64 turnover = 0; // lines dated up to the to-date

    // A sum that does not fit refuses the run.
    Sums &operator+=(const Sums &o)
    {
        for (auto [mine, theirs] : pairsWith(o))
            *mine = Db::addSums(*mine, theirs);
        turnover += o.turnover;
        return *this;
    }
    Sums &operator-=(const Sums &o)
    {
        for (auto [mine, theirs] : pairsWith(o))
            *mine = Db::subtractSums(*mine, theirs);
        turnover -= o.turnover;
        return *this;
    }

private:
    std::array<std::pair<qint64 *, qint64>, 6> pairsWith(const Sums &o)
    {
        return {{{&bede, o.bede}, {&bese, o.bese}, {&bedg, o.bedg}, {&besg, o.besg}, {&bedt, o.bedt}, {&best, o.best}}};
    }
};

// A condition with its values, in the order they appear in the text.
struct Cond {
    QString sql;
    QVariantList binds;
    bool everyLine = false; // every line the query reads counts
};

// The conditions of the three column pairs for the layout and option; an
// empty text means the pair stays 0.
struct PairConds {
    Cond e, g, t;
};

PairConds pairConditions(const QSqlDatabase &db, const Request &r)
{
    const QString d = LedgerSql::plain(db, QStringLiteral("r_date"));
    const QString not98 = LedgerSql::notOfType(db, 98), not99 = LedgerSql::notOfType(db, 99);
    const QString n99 = r.opening == Opening::AfterClosing ? QString() : QStringLiteral(" AND ") + not99;
    const QString n98 = r.opening == Opening::WithoutOpening ? QStringLiteral(" AND ") + not98 : QString();
    PairConds c;
    switch (r.layout) {
    case Layout::Four: {
        // The query reads only the lines up to the to-date.
        QStringList kinds;
        if (r.opening == Opening::WithoutOpening)
            kinds << not98;
        if (r.opening != Opening::AfterClosing)
            kinds << not99;
        c.t = {kinds.join(QStringLiteral(" AND ")), {}, kinds.isEmpty()};
        break;
    }
    case Layout::Six:
        c.g = {d + QStringLiteral(" < ?") + n98 + n99, {r.fromDate}};
        c.t = {d + QStringLiteral(" >= ? AND ") + d + QStringLiteral(" <= ?") + n98 + n99, {r.fromDate, r.toDate}};
        break;
    case Layout::Eight:
        c.e = {QStringLiteral("type_sanad = 98"), {}};
        c.g = {d + QStringLiteral(" < ? AND ") + not98 + n99, {r.fromDate}};
        c.t = {d + QStringLiteral(" >= ? AND ") + d + QStringLiteral(" <= ? AND ") + not98 + n99,
               {r.fromDate, r.toDate}};
        break;
    }
    return c;
}

// A row of the sums statement: the code, then the six amounts and the
// count of lines; `value(i)` reads column i as a whole number.
template <class Value> Sums sumsOf(const Value &value)
{
    Sums s;
    s.bede = value(1);
    s.bese = value(2);
    s.bedg = value(3);
    s.besg = value(4);
    s.bedt = value(5);
    s.best = value(6);
    s.turnover = value(7);
    return s;
}

// The sums of sumsByMoein() for the whole year on SQLite, read in pieces at
// once (see YearPieces). The pieces leave out only lines with no
// subsidiary code, which no row of the balance shows. False where the year
// is read in one statement.
bool sumsInPieces(const QSqlDatabase &db, const QString &year, const QString &select, const QVariantList &binds,
                  const QString &close, QHash<QString, Sums> &out)
{
    const QStringList cuts = YearPieces::subsidiaryCuts(db, year);
    if (cuts.isEmpty())
        return false;
    const QList<Db::Piece> pieces =
        YearPieces::statements(cuts, select, binds, QStringLiteral(" GROUP BY moein") + close);
    std::vector<QHash<QString, Sums>> found(pieces.size());
    if (!Db::readSideBySide(db, pieces, [&](int piece, const Db::Reader &row) {
            found[piece][row.toString(0).trimmed()] += sumsOf([&](int i) { return row.toInt64(i); });
        }))
        return false;
    for (const QHash<QString, Sums> &piece : found)
        for (auto it = piece.cbegin(); it != piece.cend(); ++it)
            out[it.key()] += it.value();
    return true;
}

// Sums per subsidiary code over the lines past the issued state: of the
// whole year, or of the listed vouchers only. `range` limits the subsidiary
// codes to a general-account range (a range on moein, which the index
// serves).
QHash<QString, Sums> sumsByMoein(const QSqlDatabase &db, const Request &r, const QList<int> &vouchers, bool range)
{
    const PairConds pc = pairConditions(db, r);
    QString select = QStringLiteral("SELECT moein");
    QVariantList binds;
    // SQLite's four columns with lines left out (the closing voucher, the
    // opening one): each line is tested once and summed by slot_sums into
    // the one pair, instead of tested again for each of the two filtered
    // sums (a year of a million lines read in about a sixteenth less time).
    // The statement groups in a subquery; `close` ends it.
    const bool slotted = !Db::isPostgres(db) && r.layout == Layout::Four && !pc.t.everyLine && !pc.t.sql.isEmpty();
    QString close;
    if (slotted) {
        select = QStringLiteral("SELECT moein, 0, 0, 0, 0, slot_sum(x, 0), slot_sum(x, 1), n FROM (SELECT moein, "
                                "slot_sums(%1, 0, bedehkar, bestankar) AS x")
                     .arg(pc.t.sql);
        binds += pc.t.binds;
        close = QStringLiteral(")");
    } else {
        for (const Cond *c : {&pc.e, &pc.g, &pc.t}) {
            if (c->everyLine) {
                select += QStringLiteral(", %1, %2")
                              .arg(Db::sumMoney(QStringLiteral("bedehkar")), Db::sumMoney(QStringLiteral("bestankar")));
                continue;
            }
            if (c->sql.isEmpty()) {
                select += QStringLiteral(", 0, 0");
                continue;
            }
            // A sum with a filter, not a sum of a CASE: fewer steps a line on
            // SQLite.
            select += QStringLiteral(", %1, %2")
                          .arg(Db::sumMoney(QStringLiteral("bedehkar"), c->sql),
                               Db::sumMoney(QStringLiteral("bestankar"), c->sql));
            binds += c->binds;
            binds += c->binds;
        }
    }
    // Four columns count nothing after the to-date, so the query leaves those
    // lines out instead of testing each in every sum.
    const QString upTo = LedgerSql::plain(db, QStringLiteral("r_date")) + QStringLiteral(" <= ?");
    if (r.layout == Layout::Four) {
        // Every line read counts, so each subsidiary the statement returns
        // has turnover. The lines are counted only where the listed
        // vouchers' counts are taken off the year's.
        select += QStringLiteral(", %1 AS n FROM mas_doc WHERE r_year = ? AND %2 AND %3")
                      .arg(r.excluded.isEmpty() ? QStringLiteral("1") : QStringLiteral("COUNT(*)"),
                           LedgerSql::pastIssued(), upTo);
        binds << r.year << r.toDate;
    } else {
        select += QStringLiteral(", SUM(CASE WHEN %1 THEN 1 ELSE 0 END) FROM mas_doc WHERE r_year = ? AND %2")
                      .arg(upTo, LedgerSql::pastIssued());
        binds << r.toDate << r.year;
    }
    if (range) {
        select += QStringLiteral(" AND moein >= ?");
        binds << QStringLiteral("%1").arg(r.fromKol, 2, 10, QLatin1Char('0'));
        if (r.toKol < 99) {
            select += QStringLiteral(" AND moein < ?");
            binds << QStringLiteral("%1").arg(r.toKol + 1, 2, 10, QLatin1Char('0'));
        }
    }
    QHash<QString, Sums> out;
    auto run = [&](const QString &extra, const QVariantList &extraBinds) {
        QSqlQuery q = Db::exec(db, select + extra + QStringLiteral(" GROUP BY moein") + close, binds + extraBinds);
        while (q.next())
            out[q.value(0).toString().trimmed()] += sumsOf([&](int i) { return Db::toInt64(q.value(i)); });
    };
    if (vouchers.isEmpty()) {
        if (!sumsInPieces(db, r.year, select, binds, close, out))
            run({}, {});
        return out;
    }
    // The listed vouchers, a few hundred numbers a statement.
    for (qsizetype i = 0; i < vouchers.size(); i += 500) {
        const QList<int> part = vouchers.mid(i, 500);
        QVariantList values;
        for (int n : part)
            values << n;
        run(QStringLiteral(" AND sanad_no IN (%1)").arg(Db::placeholders(part.size())), values);
    }
    return out;
}

void applySums(Row &row, const Sums &s)
{
    row.bede = s.bede, row.bese = s.bese, row.bedg = s.bedg, row.besg = s.besg, row.bedt = s.bedt, row.best = s.best;
    balance(row);
}

// Whole number of a code text; -1 when it is not one.
int codeNumber(const QString &code)
{
    bool ok = false;
    const int n = code.trimmed().toInt(&ok);
    return ok ? n : -1;
}

// The money columns of a work row, in their order.
const QStringList AmountColumns = {QStringLiteral("bede"), QStringLiteral("bese"), QStringLiteral("bedg"),
                                   QStringLiteral("besg"), QStringLiteral("bedt"), QStringLiteral("best"),
                                   QStringLiteral("bedm"), QStringLiteral("besm")};

// The run's rows of a work table (kol_ or moein_) in a table of this
// connection only, with the work table's columns but the user; emptied
// before each run (and on PostgreSQL at the end of each transaction, so
// that it gathers no dead rows).
QString runTable(const QString &table) { return table + QStringLiteral("run"); }

void prepareRunTable(const QSqlDatabase &db, const QString &table, const QString &nameColumn)
{
    const bool pg = Db::isPostgres(db);
    Db::exec(db,
             QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS %1 (code INTEGER NOT NULL PRIMARY KEY, %2 VARCHAR(200), "
                            "mahiat INTEGER, %3 BIGINT)%4")
                 .arg(runTable(table), nameColumn, AmountColumns.join(QStringLiteral(" BIGINT, ")),
                      pg ? QStringLiteral(" ON COMMIT DELETE ROWS") : QString()));
    Db::exec(db, QStringLiteral("DELETE FROM %1").arg(runTable(table)));
}

// Writes the rows into the run table, a hundred at a time between progress
// reports.
void stageRows(const QSqlDatabase &db, const QString &table, const QString &nameColumn, const QList<Row> &rows,
               const std::function<void(int)> &advanced)
{
    constexpr int PerStep = 100;
    Db::BulkWriter w(db, runTable(table),
                     QStringList{QStringLiteral("code"), nameColumn, QStringLiteral("mahiat")} + AmountColumns);
    int step = 0;
    for (const Row &r : rows) {
        QVariantList values{r.code, r.name,
                            r.mahiat.isNull() ? QVariant(QMetaType(QMetaType::Int)) : QVariant(r.mahiat.toInt())};
        for (qint64 v : {r.bede, r.bese, r.bedg, r.besg, r.bedt, r.best, r.bedm, r.besm})
            values << QVariant::fromValue<qlonglong>(v);
        w.add(values);
        if (++step == PerStep) {
            if (advanced)
                advanced(step);
            step = 0;
        }
    }
    w.finish();
    if (step > 0 && advanced)
        advanced(step);
}

// Makes the user's rows of the work table those of the run table: rows the
// run no longer has go, rows that differ are changed, new rows are added.
// A row that is the same as the last run's is not written again (most are,
// from one run to the next), so a run rewrites only what moved.
void storeRows(const QSqlDatabase &db, const QString &table, const QString &nameColumn, const QVariant &user)
{
    const QString run = runTable(table);
    const QStringList columns = QStringList{nameColumn, QStringLiteral("mahiat")} + AmountColumns;
    QStringList mine, theirs, sets;
    for (const QString &c : columns) {
        mine << table + QLatin1Char('.') + c;
        theirs << QStringLiteral("r.") + c;
        sets << c + QStringLiteral(" = r.") + c;
    }
    // Null-safe: a name or nature that turns empty is a change too.
    const QString differs = Db::isPostgres(db) ? QStringLiteral("IS DISTINCT FROM") : QStringLiteral("IS NOT");
    Db::exec(
        db,
        QStringLiteral("DELETE FROM %1 WHERE personal = ? AND NOT EXISTS (SELECT 1 FROM %2 r WHERE r.code = %1.code)")
            .arg(table, run),
        {user});
    Db::exec(db,
             QStringLiteral("UPDATE %1 SET %2 FROM %3 r WHERE %1.personal = ? AND %1.code = r.code AND (%4) %5 (%6)")
                 .arg(table, sets.join(QStringLiteral(", ")), run, mine.join(QStringLiteral(", ")), differs,
                      theirs.join(QStringLiteral(", "))),
             {user});
    Db::exec(db,
             QStringLiteral("INSERT INTO %1 (personal, code, %2) SELECT ?, r.code, %3 FROM %4 r "
                            "WHERE NOT EXISTS (SELECT 1 FROM %1 w WHERE w.personal = ? AND w.code = r.code)")
                 .arg(table, columns.join(QStringLiteral(", ")), theirs.join(QStringLiteral(", ")), run),
             {user, user});
}

} // namespace

Request check(const Input &in, const QString &year, qint64 userCode, const QString &yearStart)
{
    using namespace ReportingTexts;
    Request r;
    r.year = year;
    r.userCode = userCode;
    r.mode = in.mode == 2 ? 2 : 1;
    r.layout = in.layout;
    r.opening = in.opening;
    // Eight columns always show the opening voucher apart.
    if (r.layout == Layout::Eight && r.opening == Opening::WithoutOpening)
        r.opening = Opening::WithOpening;
    r.fromDate = r.layout == Layout::Four ? yearStart : ReportInput::date(in.fromDate, FromDate);
    r.toDate = ReportInput::date(in.toDate, ToDate);
    r.fromKol = ReportInput::code(in.fromKol, 2, FromAccount).toInt();
    r.toKol = ReportInput::code(in.toKol, 2, UpTo).toInt();
    r.excluded = ReportInput::voucherList(in.excluded, ExceptVouchers);
    r.onlyWithTurnover = in.onlyWithTurnover;
    return r;
}

void balance(Row &row)
{
    const qint64 d = Db::addSums(Db::addSums(row.bede, row.bedg), row.bedt);
    const qint64 k = Db::addSums(Db::addSums(row.bese, row.besg), row.best);
    const int nature = row.mahiat.isNull() ? 1 : row.mahiat.toInt();
    if (nature == 3 || nature == 5) {
        row.besm = Db::subtractSums(k, d);
        row.bedm = 0;
    } else {
        row.bedm = Db::subtractSums(d, k);
        row.besm = 0;
    }
}

// A sum past the money type's range, added here or by the database, refuses
// the run; the guard has rolled back by the time the handler runs.
Result mohasebeh(const QSqlDatabase &db, const Request &r, const Progress &progress,
                 const std::function<void()> &inside)
try {
    // The year is read first, holding no lock, so that vouchers are saved
    // meanwhile; the rows are written after it in one short transaction.

    // In mode 1 with only the accounts that moved, nothing outside the
    // general-account range is needed. The range is tested on every line, so
    // only where it leaves out a general account of the year: the usual run
    // over the whole chart reads the lines as the subsidiary balance does.
    // The year's general accounts (code as a number, name, nature), read
    // once for this test and for the rows.
    struct General {
        int code;
        QString name;
        QVariant mahiat;
    };
    QVector<General> generals;
    {
        QSqlQuery q =
            Db::exec(db, QStringLiteral("SELECT code, kol, mahiat FROM kol WHERE r_year = ? ORDER BY code"), {r.year});
        while (q.next()) {
            const int n = codeNumber(q.value(0).toString());
            if (n >= 0)
                generals.append({n, q.value(1).toString().trimmed(), q.value(2)});
        }
    }
    const bool range = r.mode == 1 && r.onlyWithTurnover &&
        std::any_of(generals.cbegin(), generals.cend(),
                    [&](const General &g) { return g.code < r.fromKol || g.code > r.toKol; });
    QHash<QString, Sums> byMoein;
    {
        // On PostgreSQL the sums go parallel only where the year is large
        // enough to repay starting the workers: with the server's own price
        // of a start the planner sends a year of 100,000 lines to a worker
        // for a saving smaller than the start itself (a run of 150 ms against
        // 70 ms read by one process; at 1,000,000 lines the parallel plan
        // is still chosen). The price holds for this transaction only, which
        // writes nothing and takes no lock that a voucher save waits for.
        // (Four workers instead of two read a quiet server's year in a sixth
        // less time, but no faster with four other processes busy beside it.)
        PostgresSettings reading(db, {"parallel_setup_cost = 10000"});
        byMoein = sumsByMoein(db, r, {}, range);
        if (!r.excluded.isEmpty()) {
            const QHash<QString, Sums> off = sumsByMoein(db, r, r.excluded, range);
            for (auto it = off.cbegin(); it != off.cend(); ++it)
                byMoein[it.key()] -= it.value();
        }
        reading.commit();
    }
    int done = 1;
    if (progress)
        progress(done, 100);

    // General accounts add up their subsidiaries (the first two digits).
    QHash<int, Sums> byKol;
    for (auto it = byMoein.cbegin(); it != byMoein.cend(); ++it) {
        const int k = codeNumber(it.key().left(2));
        if (k >= 0)
            byKol[k] += it.value();
    }

    Result result;
    QHash<int, QVariant> kolNature; // by the general code as a number ("1" and "01" alike)
    for (const General &g : std::as_const(generals)) {
        kolNature.insert(g.code, g.mahiat);
        if (r.onlyWithTurnover && (g.code < r.fromKol || g.code > r.toKol || byKol.value(g.code).turnover <= 0))
            continue;
        Row row;
        row.code = g.code;
        row.name = g.name;
        row.mahiat = g.mahiat;
        applySums(row, byKol.value(g.code));
        result.kol.append(row);
    }
    if (r.mode == 2) {
        QSqlQuery q =
            Db::exec(db, QStringLiteral("SELECT code, moein FROM moein WHERE r_year = ? ORDER BY code"), {r.year});
        while (q.next()) {
            const QString code = q.value(0).toString().trimmed();
            const int n = codeNumber(code);
            if (n < 0)
                continue;
            const Sums s = byMoein.value(code);
            if (r.onlyWithTurnover && s.turnover <= 0)
                continue;
            Row row;
            row.code = n;
            row.name = q.value(1).toString().trimmed();
            row.mahiat = kolNature.value(codeNumber(code.left(2)));
            applySums(row, s);
            result.moein.append(row);
        }
    }

    const int total = int(result.kol.size() + result.moein.size()) + 1;
    auto advanced = [&](int n) {
        done += n;
        if (progress)
            progress(done, total);
    };
    if (progress)
        progress(done, total);

    TransactionGuard guard(db);
    // Two runs of one user (two workstations) take turns.
    guard.lockNumbering(QStringLiteral("kol_:%1").arg(r.userCode));
    // The rows go first into this connection's own tables, then into the
    // user's rows of the work tables.
    for (const auto &[table, name, rows] :
         {std::tuple{QStringLiteral("kol_"), QStringLiteral("kol"), &result.kol},
          std::tuple{QStringLiteral("moein_"), QStringLiteral("moein"), &result.moein}}) {
        prepareRunTable(db, table, name);
        stageRows(db, table, name, *rows, advanced);
    }
    const QVariant user = QVariant::fromValue<qlonglong>(r.userCode);
    storeRows(db, QStringLiteral("kol_"), QStringLiteral("kol"), user);
    storeRows(db, QStringLiteral("moein_"), QStringLiteral("moein"), user);
    if (inside)
        inside();
    guard.commit();
    return result;
} catch (const DbError &e) {
    Db::rethrowSumOverflow(e);
}

namespace {

// The user's rows of a work table in code order. The work table keeps the
// code as a number; the rows give it as the chart writes it, `width`
// characters with its leading zeros ("08", "0801"), so that a grid, a
// workbook and a print name the account that exists.
QString rowsStatement(const QString &table, const QString &name, int width)
{
    QString code = QStringLiteral("CASE");
    int below = 1;
    for (int digits = 1; digits < width; ++digits) {
        below *= 10;
        code += QStringLiteral(" WHEN code >= 0 AND code < %1 THEN '%2' || CAST(code AS VARCHAR(11))")
                    .arg(below)
                    .arg(QString(width - digits, QLatin1Char('0')));
    }
    code += QStringLiteral(" ELSE CAST(code AS VARCHAR(11)) END");
    return QStringLiteral("SELECT personal, %1 AS code, %2, mahiat, bede, bese, bedg, besg, bedt, best, bedm, besm "
                          "FROM %3 WHERE personal = ? ORDER BY %3.code")
        .arg(code, name, table);
}

} // namespace

void openKolRows(DataSet &kol, const QSqlDatabase &db, qint64 userCode)
{
    kol.setMoneyFields({QStringLiteral("bede"), QStringLiteral("bese"), QStringLiteral("bedg"), QStringLiteral("besg"),
                        QStringLiteral("bedt"), QStringLiteral("best"), QStringLiteral("bedm"),
                        QStringLiteral("besm")});
    kol.setFieldKind({QStringLiteral("code")}, FigureKind::Code);
    kol.open(db, rowsStatement(QStringLiteral("kol_"), QStringLiteral("kol"), 2),
             {QVariant::fromValue<qlonglong>(userCode)});
}

void openMoeinRows(DataSet &moein, const QSqlDatabase &db, qint64 userCode)
{
    moein.setMoneyFields({QStringLiteral("bede"), QStringLiteral("bese"), QStringLiteral("bedg"),
                          QStringLiteral("besg"), QStringLiteral("bedt"), QStringLiteral("best"),
                          QStringLiteral("bedm"), QStringLiteral("besm")});
    moein.setFieldKind({QStringLiteral("code"), QStringLiteral("hesab")}, FigureKind::Code);
    // hesab: the general account of the row (its code's first two
    // characters), by which templates group.
    moein.setCalculatedFields({QStringLiteral("hesab")}, [](DataSet &set) {
        for (int i = 0; i < set.rowCount(); ++i) {
            const QVariant code = set.value(i, QStringLiteral("code"));
            set.setValue(i, QStringLiteral("hesab"), code.isNull() ? QVariant() : QVariant(code.toString().left(2)));
        }
    });
    moein.open(db, rowsStatement(QStringLiteral("moein_"), QStringLiteral("moein"), 4),
               {QVariant::fromValue<qlonglong>(userCode)});
}

ReportColumns::Declaration columns(bool subsidiary, Layout layout)
{
    ReportColumns::Declaration out;
    if (subsidiary)
        out << ReportColumns::Column{"hesab", "حساب کل", FigureKind::Code};
    out << ReportColumns::Column{"code", ReportingTexts::ColKod, FigureKind::Code}
        << ReportColumns::Column{subsidiary ? "moein" : "kol", "شرح حساب"};
    QList<std::pair<QString, QString>> pairs; // field suffix, title
    if (layout == Layout::Eight)
        pairs.append({QStringLiteral("e"), QStringLiteral("سند افتتاحيه")});
    if (layout != Layout::Four)
        pairs.append({QStringLiteral("g"), QStringLiteral("گردش قبل از دوره")});
    pairs.append({QStringLiteral("t"),
                  layout == Layout::Four ? QStringLiteral("گردش از ابتداي سال") : QStringLiteral("گردش طي دوره")});
    pairs.append({QStringLiteral("m"), QStringLiteral("مانده")});
    for (const auto &[suffix, title] : pairs)
        out << ReportColumns::Column{QStringLiteral("bed") + suffix, title + QStringLiteral(" بدهکار"),
                                     FigureKind::Amount, ReportColumns::Sums}
            << ReportColumns::Column{QStringLiteral("bes") + suffix, title + QStringLiteral(" بستانکار"),
                                     FigureKind::Amount, ReportColumns::Sums};
    return out;
}

QString templateName(int mode, Layout layout)
{
    return QStringLiteral("%1%2.rav")
        .arg(mode == 2 ? QStringLiteral("trazmoein") : QStringLiteral("trazkol"))
        .arg(int(layout));
}

} // namespace TrialBalance
