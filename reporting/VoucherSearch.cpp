/*
 * Turns typed search criteria into one statement over the year's voucher lines in mas_doc, loads
 * the result and writes back single edited cells. build() makes the SQL text and its positional
 * binds together, and open() runs them and then fills the account-name columns from two lookup
 * tables of the same year. The select lists and the column declaration come from one table,
 * resultColumns(), so a column has the same alias and place in each. A column whose option is off
 * is missing from the result, so open() tests for each name column before filling it. saveCell()
 * maps an alias back to its stored column and leaves the writing to VoucherReview.
 */
#include "VoucherSearch.h"

#include "accounts/AccountCodes.h"
#include "DataSet.h"
#include "Figures.h"
#include "Money.h"
#include "QueryExec.h"
#include "ReportColumns.h"
#include "control/VoucherReview.h"
#include "db/Database.h"
#include "helpers/TextHelpers.h"
#include "ui/MessageService.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

namespace VoucherSearch {

namespace {

// Decides how a typed bound is checked and in what form it is bound. Text is only trimmed, while
// the two code kinds are padded to four or five digits.
enum class Kind { Integer, Code4, Code5, Text, Amount };

// `column` is put into the SQL text itself, not bound, so it must stay a fixed name from the table
// below. `caption` is UTF-8 and names the row in messages to the user.
struct RowRule {
    const char *column;
    Kind kind;
    const char *caption;
};

// In the order of Row.
const RowRule Rules[RowCount] = {
    {"sanad_no", Kind::Integer, "سند"},
    {"sanad_1", Kind::Integer, "سند موقت"},
    {"r_date", Kind::Text, "تاريخ"},
    {"moein", Kind::Code4, "معين"},
    {"tafsily", Kind::Code5, "تفضيل1"},
    {"tafsily2", Kind::Code5, "تفضيل 2"},
    {"tafsily3", Kind::Code5, "تفضيل3"},
    {"sarresid", Kind::Text, "تاريخ سررسيد"},
    {"engheza", Kind::Text, "تاريخ انقضا"},
    {"most_no", Kind::Text, "مستندات"},
    {"bedehkar", Kind::Amount, "مبلغ بدهکار"},
    {"bestankar", Kind::Amount, "مبلغ بستانکار"},
    {"personal_sabt", Kind::Text, "تنظيم کننده"},
};

// Always throws, so addBound can use a parsed value right after its check and build() returns no
// statement for a bad bound.
[[noreturn]] void refuse(const RowRule &rule, const QString &typed)
{
    throw UserError(QStringLiteral("مقدار «%1» در «%2» عدد نیست.").arg(Isolate(typed), QString::fromUtf8(rule.caption)),
                    MessageService::Kind::Warning);
}

// Adds the condition of one bound of a row; `lower` for the from field.
void addBound(QString &sql, QVariantList &binds, const RowRule &rule, const QString &typed, bool lower)
{
    const QString text = typed.trimmed();
    // A blank bound adds neither a condition nor a bind, which leaves that side of the range open.
    if (text.isEmpty())
        return;
    const QString column = QString::fromLatin1(rule.column);
    // Both ends are inclusive: 5 in both fields of the voucher row finds voucher 5 alone.
    const QString op = lower ? QStringLiteral(">=") : QStringLiteral("<=");
    switch (rule.kind) {
    case Kind::Text:
        sql += QStringLiteral(" AND %1 %2 ?").arg(column, op);
        binds << text;
        return;
    case Kind::Integer: {
        // The optional is tested, not the number in it, so a typed 0 is a valid bound and not a
        // missing one.
        const std::optional<qint64> v =
            Figures::tryWhole(text, QString::fromUtf8(rule.caption), Figures::Sign::NonNegative, nullptr);
        if (!v)
            refuse(rule, typed);
        sql += QStringLiteral(" AND %1 %2 ?").arg(column, op);
        binds << qlonglong(*v);
        return;
    }
    case Kind::Amount: {
        // a bound of a search: corrections may hold negative amounts
        const Money amount = Figures::amount(text, QString::fromUtf8(rule.caption), Figures::Sign::Any);
        sql += QStringLiteral(" AND %1 %2 ?").arg(column, op);
        binds << amount.toDb();
        return;
    }
    case Kind::Code4:
    case Kind::Code5: {
        if (!AccountCodes::isDigits(text))
            refuse(rule, typed);
        // Stored codes have a fixed width with leading zeros, so that their
        // text order is their number order: compare with the typed number
        // written in that width.
        const int width = rule.kind == Kind::Code4 ? 4 : 5;
        QString digits = text;
        // The last digit is kept, so "0000" becomes "0" and is later padded back to "0000".
        // Stripping comes before the width test because "000123" has six characters but still fits
        // a four-digit code.
        while (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
            digits.remove(0, 1);
        if (digits.size() > width) {
            // Beyond every stored code: nothing is at or above it, everything below.
            if (lower)
                sql += QStringLiteral(" AND 1 = 0");
            // Neither case adds a placeholder, so nothing may be bound. With a four-digit code and
            // 12345 typed, the from field yields no lines and the to field restricts nothing.
            return;
        }
        sql += QStringLiteral(" AND %1 %2 ?").arg(column, op);
        // For a four-digit code, 12 is bound as "0012"; unpadded, "12" would sort after "0999" as
        // text.
        binds << digits.rightJustified(width, QLatin1Char('0'));
        return;
    }
    }
}

QString quoted(const QString &alias) { return QLatin1Char('"') + alias + QLatin1Char('"'); }

// Gives only the leading sort key; build() appends voucher and line number to settle ties.
QString orderClause(Order order)
{
    switch (order) {
    case BySanadNo:
        return QStringLiteral("sanad_no");
    case BySanad1:
        return QStringLiteral("sanad_1");
    case ByDebit:
        return QStringLiteral("bedehkar");
    case ByCredit:
        return QStringLiteral("bestankar");
    case ByReference:
        return QStringLiteral("most_no");
    case ByAccount:
        return QStringLiteral("moein, tafsily, tafsily2, tafsily3");
    case BySaved:
        return QStringLiteral("date_sabt");
    case ByPreparer:
        return QStringLiteral("personal_sabt");
    case ByDueDate:
        return QStringLiteral("sarresid");
    case ByDate:
        return QStringLiteral("r_date");
    case ByNote:
        return QStringLiteral("note");
    }
    return QStringLiteral("sanad_no");
}

// The result's columns, in their order, each declared once: what the
// statement selects (none for a name filled after the lines are read), the
// column as the grid, the workbook and the print read it, the option that
// shows it and whether a drill-down selects it too.
struct Selected {
    const char *expr = nullptr;
    QString alias;
    FigureKind holds = FigureKind::Text;
    bool sums = false;
    bool shown = true;
    // Points to the flag in Columns that switches this column. Null means that no option governs
    // it and build() always selects it.
    bool Columns::*option = nullptr;
    // Read only by drillColumns(), which ignores the options.
    bool drilled = true;
};

const QList<Selected> &resultColumns()
{
    using enum FigureKind;
    constexpr bool adds = ReportColumns::Sums;
    // A code and its name carry the same `option` and `drilled` values. open() reads the code to
    // find the name, so the two must enter or leave a result together.
    static const QList<Selected> all = {
        {.expr = "sanad_1", .alias = Alias::Sanad1, .holds = Number},
        {.expr = "sanad_no", .alias = Alias::SanadNo, .holds = Number},
        {.expr = "r_date", .alias = Alias::Date, .holds = Date},
        {.expr = "radif", .alias = Alias::Radif, .holds = Number},
        {.expr = "moein", .alias = Alias::Moein, .holds = Code, .option = &Columns::moein},
        {.alias = Alias::MoeinName, .option = &Columns::moein},
        {.expr = "tafsily", .alias = Alias::Tafsily1, .holds = Code, .option = &Columns::tafsily1},
        {.alias = Alias::Tafsily1Name, .option = &Columns::tafsily1},
        {.expr = "tafsily2", .alias = Alias::Tafsily2, .holds = Code, .option = &Columns::tafsily2},
        {.alias = Alias::Tafsily2Name, .option = &Columns::tafsily2},
        {.expr = "tafsily3", .alias = Alias::Tafsily3, .holds = Code, .option = &Columns::tafsily3, .drilled = false},
        {.alias = Alias::Tafsily3Name, .option = &Columns::tafsily3, .drilled = false},
        {.expr = "name", .alias = Alias::Description},
        {.expr = "bedehkar", .alias = Alias::Debit, .holds = Amount, .sums = adds, .option = &Columns::debit},
        {.expr = "bestankar", .alias = Alias::Credit, .holds = Amount, .sums = adds, .option = &Columns::credit},
        {.expr = "most_no", .alias = Alias::Reference, .holds = Code, .option = &Columns::reference},
        {.expr = "sarresid", .alias = Alias::DueDate, .holds = Date, .option = &Columns::dueDate},
        {.expr = "engheza", .alias = Alias::Expiry, .holds = Date, .option = &Columns::expiry, .drilled = false},
        {.expr = "note", .alias = Alias::Note},
        {.expr = "qty_bed", .alias = Alias::Qty, .holds = Quantity, .sums = adds, .drilled = false},
        // names the line an edit writes; not shown
        {.expr = "id", .alias = Alias::LineId, .holds = Number, .shown = ReportColumns::Hidden},
    };
    return all;
}

// The select list of the columns `wanted` takes, without " FROM".
template <typename Wanted> QString selectList(Wanted wanted)
{
    QStringList parts;
    // An unwanted column is left out altogether, not selected as null; open() relies on this to
    // tell which names to fill.
    for (const Selected &c : resultColumns()) {
        if (!wanted(c))
            continue;
        // a name column is selected empty and filled after the lines are read
        parts << (c.expr ? QString::fromLatin1(c.expr) : QStringLiteral("CAST(NULL AS VARCHAR(100))")) +
                QStringLiteral(" AS ") + quoted(c.alias);
    }
    return QStringLiteral("SELECT ") + parts.join(QStringLiteral(", "));
}

} // namespace

// The binds must follow the order of the placeholders: the year, then each row's from and to, then
// the description. Vouchers 5 to 9 add "sanad_no >= ? AND sanad_no <= ?" and bind 5 and 9 after
// the year.
Statement build(const QSqlDatabase &db, const QString &year, const Criteria &c)
{
    Q_UNUSED(db);
    const Columns &k = c.columns;
    QString sql = selectList([&k](const Selected &col) { return !col.option || k.*col.option; }) +
        QStringLiteral(" FROM mas_doc WHERE r_year = ?");
    QVariantList binds{year};
    // One index serves Rules, `from` and `to`, so the order of Rules decides which column a typed
    // bound applies to.
    for (int r = 0; r < RowCount; ++r) {
        addBound(sql, binds, Rules[r], c.from[r], true);
        addBound(sql, binds, Rules[r], c.to[r], false);
    }
    // Spaces are dropped here and from the stored text in the condition, so words match however
    // they are spaced. A description of spaces alone adds no condition.
    const QString words = RemoveSpaces(NormalizeKafYeh(c.description));
    if (!words.isEmpty()) {
        sql += QStringLiteral(" AND REPLACE(name, ' ', '') LIKE ? ESCAPE '\\'");
        binds << QLatin1Char('%') + Db::escapeLike(words) + QLatin1Char('%');
    }
    // Lines equal in the chosen key come by voucher and then by line, so sorting by date keeps the
    // lines of one voucher together.
    sql += QStringLiteral(" ORDER BY ") + orderClause(c.order) + QStringLiteral(", sanad_no, radif");
    return {sql, binds};
}

// `year` must be the year the statement was built for, since the names are looked up in that
// year's accounts. Names are filled from one reading of each lookup table instead of a query per
// line.
void open(DataSet &into, const QSqlDatabase &db, const QString &year, const Statement &statement)
{
    into.declare(resultDeclaration());
    OpenQuery(into, db, statement.sql, statement.binds);
    const std::pair<QString, QString> names[] = {{Alias::Tafsily1, Alias::Tafsily1Name},
                                                 {Alias::Tafsily2, Alias::Tafsily2Name},
                                                 {Alias::Tafsily3, Alias::Tafsily3Name}};
    // Subsidiary codes are matched as text, exactly as stored. A code without an account gets an
    // empty name.
    if (into.fieldIndex(Alias::MoeinName) >= 0) {
        QHash<QString, QString> moeins;
        QSqlQuery q = Db::exec(db, QStringLiteral("SELECT code, moein FROM moein WHERE r_year = ?"), {year});
        while (q.next())
            moeins.insert(q.value(0).toString(), q.value(1).toString());
        for (int i = 0; i < into.rowCount(); ++i)
            into.setValue(i, Alias::MoeinName, moeins.value(into.value(i, Alias::Moein).toString()));
    }
    // The detail codes in use are collected over all three levels first, so that only their names
    // are kept from the year's accounts.
    QSet<qlonglong> codes;
    for (const auto &[code, name] : names) {
        if (into.fieldIndex(name) < 0)
            continue;
        for (int i = 0; i < into.rowCount(); ++i) {
            const QString text = into.value(i, code).toString();
            // Eighteen digits always fit a 64-bit integer, whereas nineteen may not. Detail codes
            // are matched as numbers, so "00012" finds account 12.
            if (AccountCodes::isDigits(text) && text.size() <= 18)
                codes.insert(text.toLongLong());
        }
    }
    // With no usable code the name columns keep the nulls they were selected with, and the
    // accounts are not read.
    if (codes.isEmpty())
        return;
    QHash<qlonglong, QString> details;
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT code, name FROM accountent WHERE r_year = ?"), {year});
    while (q.next())
        if (codes.contains(q.value(0).toLongLong()))
            details.insert(q.value(0).toLongLong(), q.value(1).toString());
    // The same digit test as in the collecting pass guards the conversion; a line that fails it
    // keeps its null name.
    for (const auto &[code, name] : names) {
        if (into.fieldIndex(name) < 0)
            continue;
        for (int i = 0; i < into.rowCount(); ++i) {
            const QString text = into.value(i, code).toString();
            if (AccountCodes::isDigits(text) && text.size() <= 18)
                into.setValue(i, name, details.value(text.toLongLong()));
        }
    }
}

// The caller adds the FROM part. The line id is included, and open() can fill the names here too,
// as the aliases are the same.
QString drillColumns()
{
    return selectList([](const Selected &col) { return col.drilled; });
}

// Declares every column, including those a statement leaves out, so one declaration serves both
// the search and the drill-down.
ReportColumns::Declaration resultDeclaration()
{
    ReportColumns::Declaration out;
    for (const Selected &c : resultColumns())
        out.append({c.alias, c.alias, c.holds, c.sums, c.shown});
    return out;
}

void saveCell(const QSqlDatabase &db, const QString &year, qint64 lineId, int sanadNo, int radif, const QString &alias,
              const QString &typed)
{
    // Maps the result's aliases to stored columns for the cells that are converted or passed on by
    // column name; the looked-up account names have no entry.
    static const QHash<QString, QString> fields{
        {Alias::Moein, QStringLiteral("moein")},       {Alias::Tafsily1, QStringLiteral("tafsily")},
        {Alias::Tafsily2, QStringLiteral("tafsily2")}, {Alias::Tafsily3, QStringLiteral("tafsily3")},
        {Alias::Description, QStringLiteral("name")},  {Alias::Debit, QStringLiteral("bedehkar")},
        {Alias::Credit, QStringLiteral("bestankar")},  {Alias::DueDate, QStringLiteral("sarresid")},
        {Alias::Note, QStringLiteral("note")},         {Alias::Qty, QStringLiteral("qty_bed")}};
    QString value = typed.trimmed();
    const QString field = fields.value(alias);
    // An emptied cell skips the conversions and is passed on as empty text.
    if (field == QLatin1String("sarresid") && !value.isEmpty())
        value = Figures::date(value, QStringLiteral("تاريخ سررسيد"));
    // Amounts are parsed and rewritten as plain text, so the typed form does not reach the write.
    // Negative amounts are accepted, as they are in the search bounds.
    if ((field == QLatin1String("bedehkar") || field == QLatin1String("bestankar")) && !value.isEmpty())
        value = Figures::amount(value,
                                field == QLatin1String("bedehkar") ? QStringLiteral("مبلغ بدهکار")
                                                                   : QStringLiteral("مبلغ بستانکار"),
                                Figures::Sign::Any)
                    .toPlainString();
    // A column outside the list is refused by the review's rule.
    VoucherReview(db, year).writeLineField({sanadNo, radif, lineId}, field.isEmpty() ? alias : field, value);
}

} // namespace VoucherSearch
