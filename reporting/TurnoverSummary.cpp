#include "TurnoverSummary.h"

#include "BooksTexts.h"
#include "BookAccounts.h"
#include "Money.h"
#include "db/Database.h"
#include "db/SideBySide.h"
#include "inquiry/LedgerSql.h"
#include "inquiry/YearPieces.h"

#include <QHash>
#include <QMap>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace TurnoverSummary {
namespace {

bool given(const QVariant &v) { return v.isValid() && !v.isNull() && !v.toString().trimmed().isEmpty(); }

// The date bounds of a range over a table's r_date; an empty bound is open.
// With `filterOnly` SQLite tests the bounds on the rows an index gives
// instead of searching an index by date.
QString dateBounds(const QSqlDatabase &db, const QString &alias, const QString &date1, const QString &date2,
                   QVariantList &binds, bool filterOnly = false)
{
    QString sql;
    QString column = LedgerSql::plain(db, alias + QStringLiteral("r_date"));
    if (filterOnly && !Db::isPostgres(db))
        column.prepend(QLatin1Char('+'));
    if (!date1.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND %1 >= ?").arg(column);
        binds << date1.trimmed();
    }
    if (!date2.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND %1 <= ?").arg(column);
        binds << date2.trimmed();
    }
    return sql;
}

QString groupedMoney(qint64 raw) { return Money::fromRaw(raw).roundedHalfEven().toGroupedString(); }

} // namespace

Counts kataha_for_daftar(const QSqlDatabase &db, const QString &year, const QString &date1, const QString &date2)
{
    QVariantList binds{year};
    const QString heads = dateBounds(db, QString(), date1, date2, binds);
    binds << year;
    const QString lines = dateBounds(db, QString(), date1, date2, binds);
    QSqlQuery q = Db::exec(
        db,
        QStringLiteral("SELECT h.n, h.f, h.l, s.b, s.c FROM "
                       "(SELECT SUM(CASE WHEN COALESCE(flag,'') <> '4' THEN 1 ELSE 0 END) AS n, "
                       "MIN(sanad_no) AS f, MAX(sanad_no) AS l FROM list_asnad WHERE r_year = ?%1) h, "
                       "(SELECT %3 AS b, %4 AS c FROM mas_doc WHERE r_year = ?%2 AND state_group = 2) s")
            .arg(heads, lines, Db::sumMoney(QStringLiteral("bedehkar")), Db::sumMoney(QStringLiteral("bestankar"))),
        binds);
    Counts c;
    if (q.next()) {
        c.notFinal = q.value(0).toInt();
        c.first = q.value(1);
        c.last = q.value(2);
        c.finalDebit = Db::toInt64(q.value(3));
        c.finalCredit = Db::toInt64(q.value(4));
    }
    return c;
}

namespace {

struct Turnover {
    qint64 debit = 0, credit = 0;
};

// The sums of the year's lines, or of a piece of them, as read: per
// voucher and, of the lines the turnover counts, per subsidiary account.
// Columns: number, subsidiary code, debit, credit, counted in the turnover.
struct LineSums {
    struct Voucher {
        qint64 debit = 0, credit = 0, lines = 0;
        bool tooLarge = false; // refused only when the voucher is listed
        void add(const Voucher &v)
        {
            tooLarge = tooLarge || v.tooLarge || __builtin_add_overflow(debit, v.debit, &debit) ||
                __builtin_add_overflow(credit, v.credit, &credit);
            lines += v.lines;
        }
    };
    // Vouchers numbered from 0 up to this many by their place, others by
    // their number.
    static constexpr qint64 NearNumbers = qint64(1) << 20;
    std::vector<Voucher> near;
    QHash<qint64, Voucher> far;
    QHash<QByteArray, Turnover> perAccount;
    QByteArray account;
    Turnover *current = nullptr; // the sums of `account`; lines come by account

    void add(const Db::Reader &line, bool turnover)
    {
        const qint64 number = line.toInt64(0);
        const qint64 debit = line.toInt64(2);
        const qint64 credit = line.toInt64(3);
        Voucher *v = nullptr;
        if (number >= 0 && number < NearNumbers) {
            if (size_t(number) >= near.size())
                near.resize(size_t(number) + 1);
            v = &near[size_t(number)];
        } else {
            v = &far[number];
        }
        v->add({debit, credit, 1, false});
        if (!turnover || line.toInt64(4) == 0)
            return;
        const QByteArrayView code = line.utf8(1);
        if (!current || code != account) {
            account = code.toByteArray();
            current = &perAccount[account];
        }
        current->debit = Db::addSums(current->debit, debit);
        current->credit = Db::addSums(current->credit, credit);
    }
    Voucher of(qint64 number) const
    {
        if (number >= 0 && number < NearNumbers)
            return size_t(number) < near.size() ? near[size_t(number)] : Voucher();
        return far.value(number);
    }
};

// Debit and credit per two-character general code, summed per subsidiary
// account in the order of the covering index (no sort of the lines): the
// statement, and its rows added up.
Db::Piece turnoverStatement(const QSqlDatabase &db, const QString &year, const QString &date1, const QString &date2,
                            const QVariant &sanad1, const QVariant &sanad2)
{
    QVariantList binds{year};
    // The dates and the voucher bounds are filters: the unary plus keeps
    // SQLite reading the covering index by account in its order, instead of
    // a range of vouchers or a skip over every account by date (which its
    // statistics preferred, at twice the cost, and sorted the sums after).
    // PostgreSQL plans by its statistics of the column, which a plus would
    // hide: it then expected a few thousand lines and sorted them on disk.
    QString where = QStringLiteral("r_year = ? AND ") + LedgerSql::pastIssued() +
        dateBounds(db, QString(), date1, date2, binds, true);
    const QString number = Db::isPostgres(db) ? QStringLiteral("sanad_no") : QStringLiteral("+sanad_no");
    if (given(sanad1)) {
        where += QStringLiteral(" AND %1 >= ?").arg(number);
        binds << sanad1.toString().trimmed().toLongLong();
    }
    if (given(sanad2)) {
        where += QStringLiteral(" AND %1 <= ?").arg(number);
        binds << sanad2.toString().trimmed().toLongLong();
    }
    return {QStringLiteral("SELECT moein, %1, %2 FROM mas_doc WHERE %3 GROUP BY moein")
                .arg(Db::sumMoney(QStringLiteral("bedehkar")), Db::sumMoney(QStringLiteral("bestankar")), where),
            binds};
}

// Adds a subsidiary account's sums to its general account's, by the first
// two characters of its code.
void addTurnover(QMap<QString, Turnover> &out, const QString &subsidiary, qint64 debit, qint64 credit)
{
    Turnover &t = out[subsidiary.trimmed().left(2)];
    t.debit = Db::addSums(t.debit, debit);
    t.credit = Db::addSums(t.credit, credit);
}

void addTurnover(QMap<QString, Turnover> &out, const Db::Reader &row)
{
    addTurnover(out, row.toString(0), row.toInt64(1), row.toInt64(2));
}

QMap<QString, Turnover> turnover(const QSqlDatabase &db, const QString &year, const QString &date1,
                                 const QString &date2, const QVariant &sanad1, const QVariant &sanad2)
{
    const Db::Piece statement = turnoverStatement(db, year, date1, date2, sanad1, sanad2);
    QMap<QString, Turnover> out;
    Db::Reader q(db, statement.sql, statement.binds);
    while (q.next())
        addTurnover(out, q);
    return out;
}

ReportColumns::Declaration summaryColumns()
{
    using namespace BooksTexts;
    return {{"code", ColCode, FigureKind::Code},
            {"name", ColName},
            {"bedehkar", ColDebitRials, FigureKind::Amount, ReportColumns::Sums},
            {"bestankar", ColCreditRials, FigureKind::Amount, ReportColumns::Sums}};
}

// The numbering list, with the counts of kataha_for_daftar taken from its
// rows on the way when asked for. The state, the maker's name and the page
// are worked out from the row when read: a year's list keeps only its
// stored values. `turnoverOut` (when given) receives the turnover of
// kolaseh_gardesh_kol over the vouchers listed, read from the same state of
// the database (on SQLite summed from the same reading of the lines).
void fillList(const QSqlDatabase &db, const QString &year, const QString &date1, const QString &date2, ReportRows &out,
              Counts *counts, QMap<QString, Turnover> *turnoverOut = nullptr)
{
    out.reset({QStringLiteral("sanad_no"), QStringLiteral("sanad1"), QStringLiteral("personal_sabt"),
               QStringLiteral("flag"), QStringLiteral("r_date"), QStringLiteral("COLUMN1"), QStringLiteral("COLUMN2"),
               QStringLiteral("COLUMN3")},
              {QStringLiteral("vaziat"), QStringLiteral("personel"), QStringLiteral("page")});
    out.setMoneyFields({QStringLiteral("COLUMN1"), QStringLiteral("COLUMN2")});
    out.setFieldKind({QStringLiteral("sanad_no"), QStringLiteral("sanad1"), QStringLiteral("COLUMN3")},
                     FigureKind::Number);
    // The makers' names: detail accounts of the year, by their number.
    auto makers = std::make_shared<QHash<qint64, QString>>();
    {
        QSqlQuery n = Db::exec(db, QStringLiteral("SELECT code, name FROM accountent WHERE r_year = ?"), {year});
        while (n.next())
            makers->insert(n.value(0).toLongLong(), n.value(1).toString());
    }
    out.setDerived(QStringLiteral("vaziat"),
                   [](const ReportRows &r, int row) -> QVariant { return stateName(r.value(row, 3).toString()); });
    out.setDerived(QStringLiteral("personel"), [makers](const ReportRows &r, int row) -> QVariant {
        bool number = false;
        const qint64 code = r.value(row, 2).toString().trimmed().toLongLong(&number);
        return number ? makers->value(code) : QString();
    });
    out.setDerived(QStringLiteral("page"),
                   [](const ReportRows &, int row) -> QVariant { return QString::number(numberingPage(row + 1)); });
    // The heads' values: the year and the dates given.
    QVariantList headBinds{year};
    const QString range = dateBounds(db, QStringLiteral("h."), date1, date2, headBinds);
    out.beginAppend();
    // A row of the list: a head (number, former number, maker, state,
    // date), then its lines' sums.
    auto addHead = [&](const Db::Reader &head) {
        const int row = out.appendRow();
        out.setValue(row, 0, head.toInt64(0));
        out.setValue(row, 1, head.integerValue(1));
        for (int c = 2; c < 5; ++c)
            out.setValue(row, c, head.textValue(c));
        return row;
    };
    auto setSums = [&](int row, qint64 debit, qint64 credit, qint64 lines) {
        out.setValue(row, 5, debit);
        out.setValue(row, 6, credit);
        out.setValue(row, 7, lines);
        if (!counts)
            return;
        // Rows come by number: the first is the smallest.
        if (out.value(row, 3).toString().trimmed() == QLatin1String("4")) {
            counts->finalDebit = Db::addSums(counts->finalDebit, debit);
            counts->finalCredit = Db::addSums(counts->finalCredit, credit);
        } else {
            ++counts->notFinal;
        }
        if (!counts->first.isValid())
            counts->first = out.value(row, 0);
        counts->last = out.value(row, 0);
    };
    // PostgreSQL compiles a statement over the year's lines to machine code
    // by its cost; for these plain sums the compiling took longer than it
    // saved (0.9 s against 0.6 s for a year of a million lines). It is
    // turned off for this reading only.
    PostgresSettings settings(db, {"jit = off"});
    // The first (MIN) or the last (MAX) voucher listed; 0 when none is.
    const QString bound =
        QStringLiteral("(SELECT COALESCE(%2(h.sanad_no), 0) FROM list_asnad h WHERE h.r_year = ?%1)").arg(range);
    if (Db::isPostgres(db)) {
        // The list and the turnover are read from one state of the
        // database; the turnover on a connection of its own while the list
        // is read, where it can (one after the other, the two readings of
        // the year's lines took twice as long).
        settings.readOneState();
        // The turnover counts the vouchers from the first listed to the last
        // (none when the list is empty: from 0 to 0).
        qint64 low = 0, high = 0;
        {
            QSqlQuery q = Db::exec(
                db,
                QStringLiteral("SELECT %1, %2").arg(bound.arg(QStringLiteral("MIN")), bound.arg(QStringLiteral("MAX"))),
                headBinds + headBinds);
            if (q.next())
                low = Db::toInt64(q.value(0)), high = Db::toInt64(q.value(1));
        }
        // The lines are summed per voucher first, over the primary key's order.
        const auto readList = [&] {
            Db::Reader q(
                db,
                QStringLiteral("SELECT h.sanad_no, h.sanad1, h.personal_sabt, h.flag, h.r_date, "
                               "COALESCE(s.b, 0), COALESCE(s.c, 0), COALESCE(s.n, 0) FROM list_asnad h "
                               "LEFT JOIN (SELECT sanad_no, %1 AS b, %2 AS c, COUNT(*) AS n FROM mas_doc "
                               "WHERE r_year = ? GROUP BY sanad_no) s ON s.sanad_no = h.sanad_no "
                               "WHERE h.r_year = ?%3 ORDER BY h.sanad_no")
                    .arg(Db::sumMoney(QStringLiteral("bedehkar")), Db::sumMoney(QStringLiteral("bestankar")), range),
                QVariantList{year} + headBinds);
            while (q.next())
                setSums(addHead(q), q.toInt64(5), q.toInt64(6), q.toInt64(7));
        };
        if (!turnoverOut) {
            readList();
        } else {
            turnoverOut->clear();
            if (!Db::readBeside(
                    db, turnoverStatement(db, year, date1, date2, low, high), {"jit = off"},
                    [&](const Db::Reader &row) { addTurnover(*turnoverOut, row); }, readList))
                *turnoverOut = turnover(db, year, date1, date2, low, high);
        }
    } else {
        // SQLite has no index by voucher that holds the amounts: summing per
        // voucher in SQL read each line from the table by the primary key
        // (two thirds of the whole). The year's lines are read from the
        // covering index by account instead, and summed here per voucher
        // and, for the turnover, per subsidiary account. The turnover counts
        // the vouchers from the first listed to the last (from 0 to 0 when
        // none is listed): the statement works both out once, from the
        // heads it reads, and leaves out the lines of other vouchers.
        // Whether a line counts in the turnover (past the issued state,
        // within the dates) is worked out by the statement too.
        QVariantList lineBinds;
        const QString counted = LedgerSql::pastIssued() + dateBounds(db, QString(), date1, date2, lineBinds, true);
        lineBinds << year;
        for (int i = 0; i < 2; ++i)
            lineBinds += headBinds;
        const QString linesSql =
            QStringLiteral("SELECT sanad_no, moein, bedehkar, bestankar, %1 FROM mas_doc WHERE r_year = ? AND "
                           "+sanad_no >= %2 AND +sanad_no <= %3")
                .arg(counted, bound.arg(QStringLiteral("MIN")), bound.arg(QStringLiteral("MAX")));
        const QString headsSql = QStringLiteral("SELECT h.sanad_no, h.sanad1, h.personal_sabt, h.flag, h.r_date "
                                                "FROM list_asnad h WHERE h.r_year = ?%1 ORDER BY h.sanad_no")
                                     .arg(range);
        // A large year's lines are read in pieces by account at once, on
        // connections of their own, while the heads are read here from the
        // same state; a smaller one on this connection, with the heads.
        std::optional<Db::Reader> heads;
        bool moreHeads = false;
        const auto readHeads = [&] {
            for (; moreHeads; moreHeads = heads->next())
                addHead(*heads);
        };
        const QList<Db::Piece> pieces =
            YearPieces::statements(YearPieces::subsidiaryCuts(db, year), linesSql, lineBinds);
        std::vector<LineSums> found(size_t(std::max<qsizetype>(pieces.size(), 1)));
        const bool inPieces = !pieces.isEmpty() &&
            Db::readSideBySide(
                db, pieces,
                [&](int piece, const Db::Reader &line) { found[size_t(piece)].add(line, turnoverOut != nullptr); },
                {[&] {
                     heads.emplace(db, headsSql, headBinds);
                     moreHeads = heads->next();
                 },
                 readHeads});
        if (!inPieces) {
            // Both statements are open before either is read: the heads
            // and the lines are read from the same state of the database.
            Db::Reader lines(db, linesSql, lineBinds);
            bool more = lines.next();
            heads.emplace(db, headsSql, headBinds);
            moreHeads = heads->next();
            readHeads();
            for (; more; more = lines.next())
                found.front().add(lines, turnoverOut != nullptr);
        }
        for (int row = 0; row < out.rowCount(); ++row) {
            const qint64 number = out.value(row, 0).toLongLong();
            LineSums::Voucher v;
            for (const LineSums &piece : found)
                v.add(piece.of(number));
            if (v.tooLarge)
                Db::refuseSumTooLarge();
            setSums(row, v.debit, v.credit, v.lines);
        }
        if (turnoverOut) {
            turnoverOut->clear();
            for (const LineSums &piece : found)
                for (auto it = piece.perAccount.cbegin(); it != piece.perAccount.cend(); ++it)
                    addTurnover(*turnoverOut, QString::fromUtf8(it.key()), it->debit, it->credit);
        }
    }
    out.endAppend();
    settings.commit();
}

} // namespace

void list_asnad_for_daftar(const QSqlDatabase &db, const QString &year, const QString &date1, const QString &date2,
                           ReportRows &out)
{
    fillList(db, year, date1, date2, out, nullptr);
}

namespace {

QList<Row> rowsOf(const QMap<QString, Turnover> &sums, const QHash<QString, BookAccounts::Account> &accounts,
                  bool debit)
{
    QList<Row> rows;
    for (auto it = sums.cbegin(); it != sums.cend(); ++it) {
        const qint64 amount = debit ? it->debit : it->credit;
        if (amount == 0)
            continue;
        const auto account = accounts.find(it.key());
        Row r;
        r.code = account != accounts.end() ? account->code : it.key();
        r.kol = account != accounts.end() ? account->name : QString();
        (debit ? r.column1 : r.column2) = amount;
        rows << r;
    }
    return rows;
}

} // namespace

QList<Row> kolaseh_gardesh_kol(const QSqlDatabase &db, const QString &year, const QString &date1, const QString &date2,
                               const QVariant &sanad1, const QVariant &sanad2, const QString &entekab)
{
    const auto accounts = BookAccounts::byCode2(db, year);
    return rowsOf(turnover(db, year, date1, date2, sanad1, sanad2), accounts,
                  entekab.trimmed().toUpper() == QLatin1String("B"));
}

void compute(const QSqlDatabase &db, const QString &year, const QString &date1, const QString &date2, Result &out,
             const WorkTables::Waiting &waiting, const std::function<void()> &inside)
try {
    // The counts of kataha_for_daftar, taken from the numbering list's rows
    // (the same vouchers, summed per voucher) instead of a second reading.
    out.counts = Counts();
    // The turnover is read with the list, from the same state.
    QMap<QString, Turnover> sums;
    fillList(db, year, date1, date2, out.list, &out.counts, &sums);
    out.fromVoucher =
        out.counts.first.isNull() || !out.counts.first.isValid() ? QStringLiteral("0") : out.counts.first.toString();
    out.toVoucher =
        out.counts.last.isNull() || !out.counts.last.isValid() ? QStringLiteral("0") : out.counts.last.toString();
    // Both runs of kolaseh_gardesh_kol ("B" and "S") from one reading.
    const auto accounts = BookAccounts::byCode2(db, year);
    const QList<Row> debits = rowsOf(sums, accounts, true);
    const QList<Row> credits = rowsOf(sums, accounts, false);
    out.debitTotal = 0;
    out.creditTotal = 0;
    for (const Row &r : debits)
        out.debitTotal = Db::addSums(out.debitTotal, r.column1);
    for (const Row &r : credits)
        out.creditTotal = Db::addSums(out.creditTotal, r.column2);

    // The shared table: emptied, filled and read back under its lock.
    auto guard = WorkTables::begin(db, WorkTables::summaryKey(), waiting);
    Db::exec(db, QStringLiteral("DELETE FROM kol_movaghat"));
    {
        Db::BulkWriter w(db, QStringLiteral("kol_movaghat"),
                         {QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("bedehkar"),
                          QStringLiteral("bestankar"), QStringLiteral("seq")});
        int seq = 0;
        for (const QList<Row> *rows : {&debits, &credits})
            for (const Row &r : *rows)
                w.add({r.code.left(2), r.kol.left(100), r.column1, r.column2, ++seq});
        w.finish();
    }
    // bed and bes: the amounts' grouped texts the print shows
    out.summary.declare(summaryColumns(), {QStringLiteral("bed"), QStringLiteral("bes")});
    {
        QSqlQuery q =
            Db::exec(db, QStringLiteral("SELECT code, name, bedehkar, bestankar FROM kol_movaghat ORDER BY seq"));
        out.summary.beginAppend();
        while (q.next()) {
            const int row = out.summary.appendRow();
            out.summary.setValue(row, 0, q.value(0));
            out.summary.setValue(row, 1, q.value(1));
            for (int c : {2, 3}) {
                const qint64 v = Db::toInt64(q.value(c));
                out.summary.setValue(row, c, v);
                out.summary.setValue(row, c + 2, groupedMoney(v));
            }
        }
        out.summary.endAppend();
    }
    if (inside)
        inside();
    guard->commit();
} catch (const DbError &e) {
    Db::rethrowSumOverflow(e);
}

QString stateName(const QString &flag)
{
    using namespace BooksTexts;
    const QString f = flag.trimmed();
    if (f == QLatin1String("1"))
        return StateIssued;
    if (f == QLatin1String("2"))
        return StateTemporary;
    if (f == QLatin1String("3"))
        return StateConfirmed;
    if (f == QLatin1String("4"))
        return StateFinal;
    return {};
}

int numberingPage(int row) { return row < 1 ? 1 : (row - 1) / RowsPerPage + 1; }

int pageCount(int rows) { return (rows + RowsPerPage - 1) / RowsPerPage; }

QVariantMap listHandOver(const QString &date1, const QString &date2, const QString &first, const QString &last,
                         const QString &today, int rows)
{
    return {{QStringLiteral("a"), date1},
            {QStringLiteral("b"), date2},
            {QStringLiteral("g"), first},
            {QStringLiteral("h"), last},
            {QStringLiteral("i"), today},
            {QStringLiteral("c"), QString::number(pageCount(rows))},
            {QStringLiteral("f"), QString::number(rows)}};
}

LineTotals voucherLines(const QSqlDatabase &db, const QString &year, int sanad1, int sanad2, ReportRows &out)
{
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT * FROM mas_doc WHERE r_year = ? AND sanad_no >= ? AND sanad_no <= ? "
                                          "ORDER BY sanad_no, radif"),
                           {year, sanad1, sanad2});
    QStringList fields;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        fields << rec.fieldName(i).toLower();
    out.reset(fields);
    out.setMoneyFields({QStringLiteral("bedehkar"), QStringLiteral("bestankar")});
    out.beginAppend();
    out.appendQuery(q);
    out.endAppend();
    LineTotals t;
    QSqlQuery s =
        Db::exec(db,
                 QStringLiteral("SELECT %1, %2 FROM mas_doc WHERE r_year = ? AND sanad_no >= ? AND sanad_no <= ?")
                     .arg(Db::sumMoney(QStringLiteral("bedehkar")), Db::sumMoney(QStringLiteral("bestankar"))),
                 {year, sanad1, sanad2});
    if (s.next()) {
        t.debit = Db::toInt64(s.value(0));
        t.credit = Db::toInt64(s.value(1));
    }
    return t;
}

QVariantMap linesHandOver(const QString &today, const QString &date1, const QString &date2, const LineTotals &totals)
{
    return {{QStringLiteral("a"), today},
            {QStringLiteral("b"), date1},
            {QStringLiteral("c"), date2},
            {QStringLiteral("d"), groupedMoney(totals.debit)},
            {QStringLiteral("e"), groupedMoney(totals.credit)}};
}

} // namespace TurnoverSummary
