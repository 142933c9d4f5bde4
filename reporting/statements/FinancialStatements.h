#pragma once
// User-defined financial statements: the rows of a statement, each with a
// description and a formula over general and subsidiary accounts or over
// earlier rows, placed on the right or the left half of a two-column page,
// and their computation for this fiscal year and the one before it into the
// user's work lines of `sorat_mali`.
//
// A formula is a sequence of terms each followed by "+" or "-": the term
// between two operators is summed with the sign of the operator before it
// (the first with "+"); the operator after the last term only closes it, and
// text after the last operator is not used ("1101+1102+" adds both accounts,
// "1101+1102" only 1101). A formula never reaches SQL text: the year's lines
// are summed by one grouped query per year (by subsidiary account) and the
// terms are added up here, exactly.
//
// Rows of statement -1 are the management-cost figures of the product cost
// price; their formulas follow the grammar of FormulaToSqlCondition.

#include "Money.h"
#include "ReportColumns.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace FinancialStatements {

/// The statement whose rows the cost price reads.
constexpr int CostStatement = -1;

struct Statement {
    int code = 0;
    QString name;
};

/// A row of `rize_sorat_mali`.
struct Row {
    int radif = 0;
    QString name;
    QString formula;
    bool right = false;
    bool left = false;
    bool sumRadif = false; // true: accounts; false: earlier rows
};

struct Term {
    int sign = 1; // +1 or -1
    QString code; // digits
};

/// The terms a formula uses (after the check below); text after the last
/// operator is left out.
QList<Term> terms(const QString &formula);

/// Checks a formula as the formula window stores it and returns it with
/// Persian and Arabic-Indic digits as Latin ones, blanks around it gone.
/// Throws UserError: a formula longer than the column holds (MaxFormulaLength;
/// never cut), a term that is not digits, a formula that begins with
/// an operator or has two operators in a row. Rows of the cost statement are
/// checked by the grammar of FormulaToSqlCondition instead.
QString checkFormula(int statement, const QString &formula);

/// The characters rize_sorat_mali.formol holds.
inline constexpr int MaxFormulaLength = 300;

/// The statements in the order of their codes.
QList<Statement> statements(const QSqlDatabase &db);
/// The code of the statement of that name.
std::optional<int> statementCode(const QSqlDatabase &db, const QString &name);
/// The rows of a statement in row-number order.
QList<Row> rows(const QSqlDatabase &db, int statement);

/// "ثبت رديف": writes the row (zarib 1). A typed number that exists among
/// the statement's rows updates that row; any other (or none) adds a row
/// numbered the largest plus one, in one transaction. Returns the number.
int saveRow(const QSqlDatabase &db, int statement, const QString &typedRadif, const Row &row);
/// "حذف رديف".
void deleteRow(const QSqlDatabase &db, int statement, int radif);

/// The years a computation compares.
struct YearContext {
    QString thisTitle;
    QString lastYear;  // r_year code of the company's year before, by start date; empty when none
    QString lastTitle; // its sharh; the start year minus one when there is none
};
YearContext yearContext(const QSqlDatabase &db, int companyId, const QString &fiscalYear);

/// The earlier, as text, of today and the end of the fiscal year.
QString endDate(const QString &today, const QString &yearEnd);

struct ColumnTitles {
    QString thisYear, lastYear;
};
/// The this-year title followed by the last six characters of the end date;
/// the last-year title alone when `lastYearWhole`, else followed by the same.
ColumnTitles columnTitles(const YearContext &years, const QString &endDate, bool lastYearWhole);

/// The grid's columns of the work lines: the row number, then each half's
/// description and its amounts (kept as the text of rials, never summed: a
/// statement's rows total one another) under the years' titles; the
/// formulas and the other fields are not shown.
ReportColumns::Declaration lineColumns(const ColumnTitles &titles);

/// Empties the user's work lines.
void clearLines(const QSqlDatabase &db, const QString &user);

struct Request {
    int statement = 0;
    QString year;     // this fiscal year's code
    QString lastYear; // empty: no last year, its amounts stay empty
    QString user;     // CurrentUserCode
};

/// One half of a work line, as written: a moved half leaves its formula and
/// row number on the old line, the rest null.
struct Half {
    QVariant isRadif, sharh, formula, lastYear, year, radif;
    bool present() const { return !radif.isNull() || !sharh.isNull(); }
};
struct Line {
    int radif = 0;
    Half half[2]; // 0 right, 1 left
};

using Progress = std::function<void(int done, int total)>;

/// Computes the statement into the user's work lines in one transaction
/// (nothing is written when a row cannot be computed: the error names it)
/// and returns the lines written.
QList<Line> compute(const QSqlDatabase &db, const Request &request, const Progress &progress = {});

/// The lines in their printed form: every non-empty amount grouped in
/// thousands as the grid and the other prints show it, a negative one as its absolute value in parentheses; a half whose
/// is_radif is not true has its description and amounts in the `…1` columns.
/// Columns by name.
QList<QVariantMap> printForm(const QSqlDatabase &db, const QString &user);
/// Rewrites the user's lines in the printed form within the caller's
/// transaction.
void writePrintForm(const QSqlDatabase &db, const QString &user);

/// An amount as the work lines hold it: empty for zero.
QString amountText(Money amount);
/// The printed form of an amount text ("-1500" -> "(1,500)").
QString printedAmount(const QString &text);

/// "soorat_mali2.rav" for a statement with rows on both halves, else "soorat_mali1.rav".
QString templateName(bool bothHalves);

} // namespace FinancialStatements
