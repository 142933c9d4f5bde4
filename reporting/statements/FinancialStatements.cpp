/*
 * Keeps the rows that define financial statements and turns them into a two-sided sheet of amounts
 * for one user. A row's formula names either account code prefixes, summed from the year's voucher
 * lines, or the numbers of rows already placed on the sheet; compute() works through the rows in
 * number order, pairs right and left halves into lines and replaces that user's lines in
 * sorat_mali. printForm() reads those lines back with amounts formatted for paper, and
 * writePrintForm() stores that form over them, so a new compute() has to come before each print
 * form that is written. The user's name keeps the sheets of different users apart in the shared
 * table.
 */
#include "statements/FinancialStatements.h"

#include "Figures.h"
#include "accounts/AccountCodes.h"
#include "db/Database.h"
#include "helpers/FormulaCondition.h"
#include "helpers/TextHelpers.h"
#include "inquiry/LedgerSql.h"
#include "statements/StatementTexts.h"
#include "ui/InputRules.h"
#include "ui/MessageService.h"

#include <QHash>
#include <QMap>
#include <QSqlRecord>
#include <algorithm>
#include <limits>
#include <QSqlQuery>

namespace FinancialStatements {
namespace {

// Nulls that carry a type, so that a missing value is still bound as text, boolean or integer to
// match its column.
const QVariant NullText = QVariant(QMetaType(QMetaType::QString));
const QVariant NullBool = QVariant(QMetaType(QMetaType::Bool));
const QVariant NullInt = QVariant(QMetaType(QMetaType::Int));

bool isOperator(QChar c) { return c == u'+' || c == u'-'; }

// Why a formula of the statement window cannot be used; empty when it can.
QString formulaProblem(const QString &formula)
{
    using namespace StatementTexts;
    // An empty formula is valid: compute() shows such a row as a heading without amounts.
    if (formula.isEmpty())
        return {};
    if (isOperator(formula.at(0)))
        return StartsWithOperator;
    // The scan goes from left to right and reports the first problem it meets. For "12+-3" that is
    // the pair of operators, found at the plus sign by looking one character ahead.
    for (qsizetype i = 0; i < formula.size(); ++i) {
        const QChar c = formula.at(i);
        if (isOperator(c)) {
            if (i + 1 < formula.size() && isOperator(formula.at(i + 1)))
                return TwoOperators;
        } else if (c < u'0' || c > u'9') {
            return NotDigits.arg(Isolate(QString(c)));
        }
    }
    return {};
}

// Debit and credit of one subsidiary account over a year.
struct Pair {
    qint64 bed = 0, bes = 0;
};

// One grouped query over the year's lines past the issued state, the closing
// voucher left out, by subsidiary account.
QMap<QString, Pair> sumsByMoein(const QSqlDatabase &db, const QString &year)
{
    QMap<QString, Pair> out;
    // PostgreSQL reads the year in subsidiary order from the path-sums index
    // in one process, summing each account as its lines end: 0.2 s a year of
    // a million lines, where hashing each line's account took twice that,
    // and the same reading shared between worker processes five times (each
    // waits for the others on every page the server's buffers do not hold).
    PostgresSettings reading(db, {"max_parallel_workers_per_gather = 0", "enable_hashagg = off"});
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT moein, %1, %2 FROM mas_doc WHERE r_year = ? AND %3 "
                                          "AND COALESCE(type_sanad,0) <> 99 GROUP BY moein")
                               .arg(Db::sumMoney(QStringLiteral("bedehkar")), Db::sumMoney(QStringLiteral("bestankar")),
                                    LedgerSql::pastIssued()),
                           {year});
    while (q.next()) {
        // Codes that differ only in surrounding spaces arrive as separate groups and fall on one
        // key here, so the sums are added to the entry and not assigned.
        Pair &p = out[q.value(0).toString().trimmed()];
        p.bed = Db::addSums(p.bed, Db::toInt64(q.value(1)));
        p.bes = Db::addSums(p.bes, Db::toInt64(q.value(2)));
    }
    return out;
}

// The sum of the subsidiary accounts whose code begins with `prefix` (the
// accounts a term names), on the side of `nature`.
qint64 termSum(const QMap<QString, Pair> &sums, const QString &prefix, int nature)
{
    // The map is sorted, so the codes that share a prefix lie next to each other: for "41" the
    // loop starts at the first key not below "41", takes "4101" and "4199" and stops at "4201". No
    // match gives 0.
    qint64 bed = 0, bes = 0;
    for (auto it = sums.lowerBound(prefix); it != sums.cend() && it.key().startsWith(prefix); ++it) {
        bed = Db::addSums(bed, it.value().bed);
        bes = Db::addSums(bes, it.value().bes);
    }
    // Natures 3 and 5 count credit less debit, the others debit less credit. With debit 30 and
    // credit 100, nature 3 gives 70 and nature 1 gives -70.
    return nature == 3 || nature == 5 ? Db::subtractSums(bes, bed) : Db::subtractSums(bed, bes);
}

qint64 signedAdd(qint64 sum, int sign, qint64 amount)
{
    // A minus term is subtracted and not negated first, since the smallest qint64 has no positive
    // counterpart.
    return sign < 0 ? Db::subtractSums(sum, amount) : Db::addSums(sum, amount);
}

// A work line's amount as the moved line gets it: its value written out, 0
// as such.
QVariant movedAmount(const QVariant &text)
{
    // A null stays null, while text that does not parse as money becomes "0", so a moved line
    // differs here from an ordinary one, where a zero amount is left blank.
    if (text.isNull())
        return NullText;
    const std::optional<Money> m = Money::parse(text.toString());
    return m ? m->toPlainString() : QStringLiteral("0");
}

void writeLines(const QSqlDatabase &db, const QString &user, const QList<Line> &lines)
{
    // The values are added by position, so this column list and the order in which the loop below
    // fills a row must change together: user and line number, five fields of the right half, five
    // of the left, then the two row numbers.
    Db::BulkWriter w(db, QStringLiteral("sorat_mali"),
                     {QStringLiteral("perssonal"), QStringLiteral("radif"), QStringLiteral("r_is_radif"),
                      QStringLiteral("r_sharh"), QStringLiteral("r_formola"), QStringLiteral("r_last_year"),
                      QStringLiteral("r_year"), QStringLiteral("l_is_radif"), QStringLiteral("l_sharh"),
                      QStringLiteral("l_formola"), QStringLiteral("l_last_year"), QStringLiteral("l_year"),
                      QStringLiteral("r_radif"), QStringLiteral("l_radif")});
    // An empty amount or formula is written as empty text, a missing one as null.
    const auto text = [](const QVariant &v) {
        // A null variant means that the half holds nothing. A variant holding a default QString is
        // an empty amount, and without the replacement by "" it would reach the database as null
        // too.
        if (v.isNull())
            return NullText;
        const QString t = v.toString();
        return QVariant(t.isNull() ? QStringLiteral("") : t);
    };
    for (const Line &l : lines) {
        QVariantList row{user, l.radif};
        for (const Half &h : l.half)
            row << (h.isRadif.isNull() ? NullBool : QVariant(h.isRadif.toBool())) << text(h.sharh) << text(h.formula)
                << text(h.lastYear) << text(h.year);
        for (const Half &h : l.half)
            row << (h.radif.isNull() ? NullInt : QVariant(h.radif.toInt()));
        w.add(row);
    }
    w.finish();
}

} // namespace

QList<Term> terms(const QString &formula)
{
    QList<Term> out;
    int sign = 1;
    QString digits;
    for (const QChar c : formula) {
        if (isOperator(c)) {
            if (!digits.isEmpty())
                out.append({sign, digits});
            digits.clear();
            sign = c == u'-' ? -1 : 1;
        } else {
            digits += c;
        }
    }
    return out;
}

QString checkFormula(int statement, const QString &formula)
{
    // Digits are converted before any check because formulaProblem() accepts '0' to '9' alone, and
    // the length limit applies to the trimmed, converted text that is stored.
    QString f = InputRules::LatinDigits(formula.trimmed());
    if (f.size() > MaxFormulaLength)
        throw FieldError(
            StatementTexts::FormulaTooLong.arg(StatementTexts::Formula).arg(MaxFormulaLength).arg(f.size()), QString());
    // Formulas of the cost statement follow the grammar of FormulaToSqlCondition(). Its result is
    // dropped here; the call is made for its check.
    if (statement == CostStatement) {
        FormulaToSqlCondition(f, QStringLiteral("moein"));
        return f;
    }
    const QString problem = formulaProblem(f);
    if (!problem.isEmpty())
        throw UserError(StatementTexts::BadFormula.arg(Isolate(f), problem), MessageService::Kind::Error);
    return f;
}

QList<Statement> statements(const QSqlDatabase &db)
{
    QList<Statement> out;
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT code, name FROM list_sorathaye_mali ORDER BY code"));
    while (q.next())
        out.append({q.value(0).toInt(), q.value(1).toString()});
    return out;
}

std::optional<int> statementCode(const QSqlDatabase &db, const QString &name)
{
    // MIN returns one row even when no name matches, with a null in it, so the null test is what
    // detects an unknown name. If several statements share a name, the lowest code wins.
    const QVariant v =
        Db::scalar(db, QStringLiteral("SELECT MIN(code) FROM list_sorathaye_mali WHERE name = ?"), {name});
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    return v.toInt();
}

QList<Row> rows(const QSqlDatabase &db, int statement)
{
    // The order by radif matters to compute(): a formula can refer only to rows that were placed
    // before its own.
    QList<Row> out;
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT radif, name, formol, r_right, r_left, sum_radif FROM rize_sorat_mali "
                                          "WHERE code_sorat_mali = ? ORDER BY radif"),
                           {statement});
    while (q.next())
        out.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), Db::toBool(q.value(3)),
                    Db::toBool(q.value(4)), Db::toBool(q.value(5))});
    return out;
}

int saveRow(const QSqlDatabase &db, int statement, const QString &typedRadif, const Row &row)
{
    const QString formula = checkFormula(statement, row.formula);
    const QString name = row.name.left(100);
    // A typed number selects an existing row to overwrite. One that is blank, too large for an int
    // or not in use leads to a new row at the end: with rows 1 to 5, typing 3 updates row 3, while
    // typing 9 creates row 6.
    const std::optional<qint64> typed = Figures::optionalWhole(typedRadif, StatementTexts::Radif);
    const bool ok = typed && *typed <= std::numeric_limits<int>::max();
    const int number = ok ? static_cast<int>(*typed) : 0;
    TransactionGuard guard(db);
    // The lock is taken before the existence test and the MAX query, so two users saving to the
    // same statement cannot both compute the same next number.
    guard.lockNumbering(QStringLiteral("rize_sorat_mali:%1").arg(statement));
    if (ok &&
        Db::scalar(db, QStringLiteral("SELECT 1 FROM rize_sorat_mali WHERE code_sorat_mali = ? AND radif = ?"),
                   {statement, number})
            .isValid()) {
        Db::exec(db,
                 QStringLiteral("UPDATE rize_sorat_mali SET name = ?, zarib = 1, formol = ?, r_right = ?, r_left = ?, "
                                "sum_radif = ? WHERE code_sorat_mali = ? AND radif = ?"),
                 {name, formula, row.right, row.left, row.sumRadif, statement, number});
        guard.commit();
        return number;
    }
    const int radif =
        int(Db::toInt64(Db::scalar(
            db, QStringLiteral("SELECT COALESCE(MAX(radif),0) FROM rize_sorat_mali WHERE code_sorat_mali = ?"),
            {statement}))) +
        1;
    Db::exec(
        db,
        QStringLiteral(
            "INSERT INTO rize_sorat_mali (code_sorat_mali, radif, name, zarib, formol, r_right, r_left, sum_radif) "
            "VALUES (?,?,?,1,?,?,?,?)"),
        {statement, radif, name, formula, row.right, row.left, row.sumRadif});
    guard.commit();
    return radif;
}

void deleteRow(const QSqlDatabase &db, int statement, int radif)
{
    // The remaining rows keep their numbers, since formulas refer to them. A term that names the
    // deleted row then finds no line and adds nothing; if the row was the last one, saveRow()
    // gives its number out again.
    Db::exec(db, QStringLiteral("DELETE FROM rize_sorat_mali WHERE code_sorat_mali = ? AND radif = ?"),
             {statement, radif});
}

YearContext yearContext(const QSqlDatabase &db, int companyId, const QString &fiscalYear)
{
    struct Y {
        QString code, sharh, start;
    };
    QList<Y> years;
    QSqlQuery q = Db::exec(
        db, QStringLiteral("SELECT r_year, sharh, start_date FROM r_year WHERE CoId = ? ORDER BY start_date, r_year"),
        {companyId});
    while (q.next())
        years.append({QString::number(q.value(0).toInt()), q.value(1).toString(), q.value(2).toString()});
    YearContext c;
    // Both sides of the comparison pass through int, so spaces or leading zeros in the given year
    // do not prevent a match. A year not in the list leaves the whole context empty.
    const QString current = QString::number(fiscalYear.trimmed().toInt());
    for (qsizetype i = 0; i < years.size(); ++i) {
        if (years[i].code != current)
            continue;
        c.thisTitle = years[i].sharh;
        // The previous year is the neighbour in order of start date, not the year number less one,
        // so a gap between a company's years is bridged.
        if (i > 0) {
            c.lastYear = years[i - 1].code;
            c.lastTitle = years[i - 1].sharh;
        } else {
            // The company's first year has no earlier books: lastYear stays empty, which makes
            // compute() leave last year's amounts out, and only a title is derived. A start of
            // 1402/01/01 gives "1401".
            c.lastTitle = QString::number(years[i].start.left(4).toInt() - 1);
        }
        break;
    }
    return c;
}

QString endDate(const QString &today, const QString &yearEnd)
{
    if (yearEnd.isEmpty())
        return today;
    // Comparing as text gives date order as long as both dates are written year first with the
    // same width: for today 1403/02/10 and a year end of 1402/12/29 the result is the year end.
    return today < yearEnd ? today : yearEnd;
}

ColumnTitles columnTitles(const YearContext &years, const QString &endDate, bool lastYearWhole)
{
    // The last six characters are the month and day with their slashes: 1403/06/31 gives "/06/31",
    // which is appended to the year's title. Last year's title stays bare when the whole year is
    // compared.
    const QString tail = endDate.right(6);
    return {years.thisTitle + tail, lastYearWhole ? years.lastTitle : years.lastTitle + tail};
}

ReportColumns::Declaration lineColumns(const ColumnTitles &titles)
{
    using StatementTexts::ColAccount;
    // Both halves carry the same titles, so only the field names, which are columns of sorat_mali,
    // tell right from left.
    constexpr FigureKind rials = FigureKind::RialsText;
    return {{"radif", StatementTexts::Radif, FigureKind::Number},
            {"r_sharh", ColAccount},
            {"r_year", titles.thisYear, rials},
            {"r_last_year", titles.lastYear, rials},
            {"l_sharh", ColAccount},
            {"l_year", titles.thisYear, rials},
            {"l_last_year", titles.lastYear, rials}};
}

void clearLines(const QSqlDatabase &db, const QString &user)
{
    Db::exec(db, QStringLiteral("DELETE FROM sorat_mali WHERE perssonal = ?"), {user});
}

// Zero is written as empty text; compute() reads such a blank back as zero when a later row refers
// to it.
QString amountText(Money amount) { return amount.isZero() ? QString() : amount.toPlainString(); }

QString printedAmount(const QString &text)
{
    // Text that is empty or not an amount comes back unchanged. A negative amount loses its sign
    // and gains parentheses, so -500 prints as (500).
    const std::optional<Money> m = Money::parse(text);
    if (text.isEmpty() || !m)
        return text;
    return m->isNegative() ? QStringLiteral("(%1)").arg(m->abs().toGroupedString()) : m->toGroupedString();
}

QString templateName(bool bothHalves)
{
    return bothHalves ? QStringLiteral("soorat_mali2.rav") : QStringLiteral("soorat_mali1.rav");
}

QList<Line> compute(const QSqlDatabase &db, const Request &r, const Progress &progress)
try {
    const QList<Row> statementRows = rows(db, r.statement);
    // Every formula is checked before anything is read or written.
    QHash<int, QList<Term>> termsOf;
    for (const Row &row : statementRows) {
        const QString problem = formulaProblem(row.formula);
        if (!problem.isEmpty())
            throw UserError(StatementTexts::BadRow.arg(row.radif).arg(Isolate(row.formula), problem),
                            MessageService::Kind::Error);
        termsOf.insert(row.radif, terms(row.formula));
    }

    // The yearly sums are costly, so they are read only if some row adds up accounts. In such a
    // row, marked by sumRadif, the terms are code prefixes; in the others they are row numbers.
    const bool accounts = std::any_of(statementRows.cbegin(), statementRows.cend(), [&](const Row &row) {
        return row.sumRadif && !termsOf.value(row.radif).isEmpty();
    });
    QMap<QString, Pair> thisYear, lastYear;
    QHash<QString, int> natures; // by the two-character general code
    if (accounts) {
        thisYear = sumsByMoein(db, r.year);
        if (!r.lastYear.isEmpty())
            lastYear = sumsByMoein(db, r.lastYear);
        QSqlQuery q = Db::exec(db, QStringLiteral("SELECT code, mahiat FROM kol WHERE r_year = ?"), {r.year});
        while (q.next())
            if (!q.value(1).isNull())
                natures.insert(AccountCodes::generalCode2(q.value(0).toString().trimmed()), q.value(1).toInt());
    }
    const bool hasLast = !r.lastYear.isEmpty();

    QList<Line> lines;
    int count[2] = {0, 0}; // R and L
    int done = 0;
    for (const Row &row : statementRows) {
        // Progress counts the rows finished so far: 0 before the first row, and the total in the
        // call after the loop.
        if (progress)
            progress(done++, int(statementRows.size()));
        // The four sums: this and last year of each half.
        qint64 year[2] = {0, 0}, last[2] = {0, 0};
        const QList<Term> ts = termsOf.value(row.radif);
        if (row.sumRadif) {
            for (const Term &t : ts) {
                // The first two digits of the term name the general account that decides the sign,
                // and an account without a nature counts as 1, debit less credit. This year's
                // natures serve for last year's sums as well.
                const int nature = natures.value(AccountCodes::generalCode2(t.code.left(2)), 1);
                // Account sums go to index 0 whichever half the row is shown in; the choice of
                // `from` below depends on this.
                year[0] = signedAdd(year[0], t.sign, termSum(thisYear, t.code, nature));
                last[0] = signedAdd(last[0], t.sign, termSum(lastYear, t.code, nature));
            }
        } else {
            for (const Term &t : ts) {
                bool ok = false;
                const int target = t.code.toInt(&ok);
                // A number too large for an int cannot be a row number, so its term is passed
                // over.
                if (!ok)
                    continue;
                for (const Line &l : lines)
                    for (int h = 0; h < 2; ++h)
                        if (l.half[h].radif.isValid() && !l.half[h].radif.isNull() &&
                            l.half[h].radif.toInt() == target) {
                            const auto value = [](const QVariant &text) {
                                return Money::parse(text.toString()).value_or(Money()).raw();
                            };
                            // Each half is summed apart. Subtracting row 3, which shows 200 on the
                            // left, changes year[1] by -200 and leaves year[0] alone.
                            year[h] = signedAdd(year[h], t.sign, value(l.half[h].year));
                            last[h] = signedAdd(last[h], t.sign, value(l.half[h].lastYear));
                        }
            }
        }
        // A row marked for both halves or for neither is not placed, and later formulas that name
        // it get nothing from it.
        if (row.right == row.left)
            continue;
        const int h = row.right ? 0 : 1;
        // A left row built from other rows takes the left sums at index 1; right rows and account
        // rows take index 0.
        const int from = row.left && !row.sumRadif ? 1 : 0;
        const Money y = Money::fromRaw(year[from]), ly = Money::fromRaw(hasLast ? last[from] : 0);
        const bool heading = row.formula.isEmpty();
        // A row with a formula but no amount in either year is dropped from the sheet. Terms that
        // name it later find no line, which equals adding its zero.
        if (!heading && y.isZero() && ly.isZero())
            continue;
        Half half;
        half.isRadif = row.sumRadif;
        half.sharh = row.name;
        half.formula = row.formula;
        half.year = heading ? QString() : amountText(y);
        half.lastYear = heading ? QString() : amountText(ly);
        half.radif = row.radif;
        // If the other half is ahead, the line already exists and its free side is filled.
        // Otherwise this half is level or ahead, so `lines` holds exactly count[h] entries and a
        // new one is appended with the next number.
        if (count[h] < count[1 - h]) {
            lines[count[h]].half[h] = half;
        } else {
            Line l;
            l.radif = count[h] + 1;
            l.half[h] = half;
            lines.append(l);
        }
        ++count[h];
    }
    if (progress)
        progress(done, int(statementRows.size()));

    // Both halves end on one line: the shorter half's last line moves to the
    // longer half's last line.
    if (count[0] > 0 && count[1] > 0 && count[0] != count[1]) {
        const int h = count[0] < count[1] ? 0 : 1;
        Half &from = lines[count[h] - 1].half[h];
        Half &to = lines[count[1 - h] - 1].half[h];
        to.sharh = from.sharh;
        to.year = movedAmount(from.year);
        to.isRadif = from.isRadif;
        to.lastYear = hasLast ? movedAmount(from.lastYear) : from.lastYear;
        from.sharh = from.year = from.isRadif = from.lastYear = QVariant();
    }

    TransactionGuard guard(db);
    // Deleting and writing share one transaction under a lock per user, so two runs for the same
    // user take turns and do not mix their lines.
    guard.lockNumbering(QStringLiteral("sorat_mali:%1").arg(r.user));
    clearLines(db, r.user);
    writeLines(db, r.user, lines);
    guard.commit();
    return lines;
} catch (const DbError &e) {
    // The handler returns no value, so this call has to leave by an exception; running past the
    // end of it would be undefined behaviour.
    Db::rethrowSumOverflow(e);
}

QList<QVariantMap> printForm(const QSqlDatabase &db, const QString &user)
{
    QList<QVariantMap> out;
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT * FROM sorat_mali WHERE perssonal = ? ORDER BY radif"), {user});
    while (q.next()) {
        QVariantMap m;
        const QSqlRecord rec = q.record();
        // Field names become lower case because the lookups below, and those in writePrintForm(),
        // use lower-case keys.
        for (int i = 0; i < rec.count(); ++i)
            m.insert(rec.fieldName(i).toLower(), q.value(i));
        for (const char *p : {"r_", "l_"}) {
            const QString s = QString::fromLatin1(p);
            for (const QString &c : {QStringLiteral("year"), QStringLiteral("last_year")}) {
                const QVariant v = m.value(s + c);
                if (!v.isNull() && !v.toString().isEmpty())
                    m.insert(s + c, printedAmount(v.toString()));
            }
            const QVariant flag = m.value(s + QStringLiteral("is_radif"));
            // The form has two sets of fields per half. A half whose flag is unset or false moves
            // its text and amounts to the fields ending in "1" and blanks the plain ones, so one
            // set is filled and the template can style the two differently.
            if (flag.isNull() || !Db::toBool(flag)) {
                for (const QString &c :
                     {QStringLiteral("sharh"), QStringLiteral("year"), QStringLiteral("last_year")}) {
                    m.insert(s + c + QStringLiteral("1"), m.value(s + c));
                    m.insert(s + c, QString());
                }
            }
        }
        out.append(m);
    }
    return out;
}

void writePrintForm(const QSqlDatabase &db, const QString &user)
{
    // All lines are read before the first update. The table must hold fresh lines from compute():
    // on a second pass the plain fields of unflagged halves are already blank, and their blanks
    // would replace the text in the "1" fields.
    const QList<QVariantMap> lines = printForm(db, user);
    static const QStringList columns = {
        QStringLiteral("r_sharh"),  QStringLiteral("r_year"),  QStringLiteral("r_last_year"),
        QStringLiteral("l_sharh"),  QStringLiteral("l_year"),  QStringLiteral("l_last_year"),
        QStringLiteral("r_sharh1"), QStringLiteral("r_year1"), QStringLiteral("r_last_year1"),
        QStringLiteral("l_sharh1"), QStringLiteral("l_year1"), QStringLiteral("l_last_year1")};
    QStringList sets;
    for (const QString &c : columns)
        sets << c + QStringLiteral(" = ?");
    const QString sql = QStringLiteral("UPDATE sorat_mali SET %1 WHERE perssonal = ? AND radif = ?")
                            .arg(sets.join(QStringLiteral(", ")));
    for (const QVariantMap &m : lines) {
        // The binds follow the placeholders of the statement: the twelve columns in list order,
        // then user and line number. Amounts go in as formatted text, and nulls stay null.
        QVariantList binds;
        for (const QString &c : columns) {
            const QVariant v = m.value(c);
            binds << (v.isNull() ? NullText : QVariant(v.toString()));
        }
        binds << user << m.value(QStringLiteral("radif")).toInt();
        Db::execCached(db, sql, binds);
    }
}

} // namespace FinancialStatements
