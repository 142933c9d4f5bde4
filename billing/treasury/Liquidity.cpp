/*
 * Works out each bank account's liquidity for a date range and opens the voucher lines behind the
 * figures. Accounts carries the configured subsidiaries and bank groups into report(), openList()
 * and openBanks(). report() reads the bank accounts first, then all sums in one grouped read, and
 * merges them by detail code; fill() copies the finished rows into the grid's model. The lists
 * skip the Row type and read straight into a DataSet. An empty optional means that no line
 * counted, and it stays apart from zero up to the grid.
 */
#include "treasury/Liquidity.h"

#include "DataSet.h"
#include "Figures.h"
#include "ReportRows.h"
#include "Settings.h"
#include "accounts/AccountCodes.h"
#include "db/Database.h"

#include <QHash>
#include <algorithm>
#include <QSqlQuery>

namespace Liquidity {

namespace {

/// A setting's subsidiary code; empty binds null, which matches no line.
QVariant account(const QString &code)
{
    const QString c = code.trimmed();
    return c.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(c);
}

std::optional<Money> optionalMoney(const QVariant &v)
{
    // A null sum means that no line met the condition. It is kept empty here so that fill() can
    // leave the cell blank instead of showing 0.
    if (v.isNull())
        return std::nullopt;
    return Money::fromRaw(Db::toInt64(v));
}

// For arithmetic only: an empty column adds nothing to the effective balance.
Money orZero(const std::optional<Money> &m) { return m.value_or(Money()); }

/// The typed range, read as Jalali dates (refused by name otherwise): a
/// date in other digits or one that does not exist would compare wrongly
/// with the stored dates.
QPair<QString, QString> range(const QString &from, const QString &to)
{
    // Each caption names its field in the refusal. The results are bound as text and compared with
    // the stored dates as text, so both ends must have the stored form.
    return {Figures::date(from, QStringLiteral("از تاریخ")), Figures::date(to, QStringLiteral("تا تاریخ"))};
}

SqlInList bankGroups(const Accounts &a)
{
    // The placeholders and the binds come from the same list, so callers must put the binds
    // exactly where the placeholders stand in their statement, here after the year.
    QVariantList groups;
    for (const QString &g : a.bankGroups)
        groups << g;
    return Settings::makeInList(groups);
}

/// The calculated integer `tafsil` of a set from one of its code columns.
void calculateTafsil(DataSet &set, const QString &from)
{
    // The column name is copied into the lambda, because the lambda can run after this function
    // has returned.
    set.setCalculatedFields({QStringLiteral("tafsil")}, [from](DataSet &s) {
        for (int row = 0; row < s.rowCount(); ++row) {
            const QVariant v = s.value(row, from);
            bool ok = false;
            // Code text such as "0012" becomes the number 12. Text that is no whole number gives a
            // null of integer type, so the field keeps its type in every row.
            const qlonglong n = v.toString().trimmed().toLongLong(&ok);
            s.setValue(row, QStringLiteral("tafsil"), ok ? QVariant(n) : QVariant(QMetaType(QMetaType::LongLong)));
        }
    });
}

} // namespace

Accounts Accounts::fromSettings()
{
    // The codes are trimmed because they are compared for equality with the lines' moein. A blank
    // setting stays an empty code, which account() later turns into null.
    const Settings &s = Settings::current();
    Accounts a;
    a.received = s.text(QStringLiteral("daryafti")).trimmed();
    a.inTransit = s.text(QStringLiteral("dar_rah")).trimmed();
    a.payable = s.text(QStringLiteral("asnad_pardakhtani")).trimmed();
    a.inCollection = s.text(QStringLiteral("dar_jaryane_vosol")).trimmed();
    a.bankGroups = s.textList(QStringLiteral("bank"));
    return a;
}

Money Row::effective() const
{
    // The three due columns hold debit less credit, so notes payable, normally credits, arrive
    // negative and are added, not subtracted. With opening 100, received 50, paid 30, in transit
    // 20, payable -40 and in collection 10 the result is 110.
    return opening + orZero(received) - orZero(paid) + orZero(inTransit) + orZero(payable) + orZero(inCollection);
}

bool Row::hasTurnover() const
{
    // Each column is tested by itself, so 50 in one and -50 in another still count as turnover. A
    // column that is present but nets to zero does not.
    for (const auto &m : {received, paid, inTransit, payable, inCollection})
        if (m && !m->isZero())
            return true;
    return false;
}

void fill(ReportRows &into, const QVector<Row> &rows)
{
    // every figure adds up over the banks
    constexpr bool adds = ReportColumns::Sums;
    // The keys declared here must match the names used in the setValue() calls below; they are
    // also the names that the grid and the print look up.
    into.declare({{"code", "تفضيل", FigureKind::Number},
                  {"name", "شرح"},
                  {"avale_doreh", "اول دوره", FigureKind::Amount, adds},
                  {"daryafti", "دريافتي", FigureKind::Amount, adds},
                  {"pardakti", "پرداختي", FigureKind::Amount, adds},
                  {"dar_rah", "وجوه در راه", FigureKind::Amount, adds},
                  {"asnad_pardaktani", "اسناد پرداختني", FigureKind::Amount, adds},
                  {"dar_jaryane_vosol", "اسناد در جريان وصول", FigureKind::Amount, adds},
                  {"m", "مانده موئثر", FigureKind::Amount, adds}});
    // An empty figure becomes an invalid QVariant, so the cell stays blank; a real zero is written
    // as zero.
    auto money = [](const std::optional<Money> &m) { return m ? m->toDb() : QVariant(); };
    // The rows are added between beginAppend() and endAppend(), so a new exit from the loop must
    // still reach the closing call.
    into.beginAppend();
    for (const Row &r : rows) {
        const int row = into.appendRow();
        into.setValue(row, QStringLiteral("code"), QVariant::fromValue<qlonglong>(r.code));
        into.setValue(row, QStringLiteral("name"), r.name);
        into.setValue(row, QStringLiteral("avale_doreh"), r.opening.toDb());
        into.setValue(row, QStringLiteral("daryafti"), money(r.received));
        into.setValue(row, QStringLiteral("pardakti"), money(r.paid));
        into.setValue(row, QStringLiteral("dar_rah"), money(r.inTransit));
        into.setValue(row, QStringLiteral("asnad_pardaktani"), money(r.payable));
        into.setValue(row, QStringLiteral("dar_jaryane_vosol"), money(r.inCollection));
        into.setValue(row, QStringLiteral("m"), r.effective().toDb());
    }
    into.endAppend();
}

namespace {
/// A reference's lines (aliased c) that net to zero with a credit among them.
const QString Cleared = QStringLiteral("SUM(COALESCE(c.bedehkar, 0) - COALESCE(c.bestankar, 0)) = 0 "
                                       "AND MAX(COALESCE(c.bestankar, 0)) > 0");
} // namespace

QString chekPassSql(const QString &line)
{
    // An aggregate without GROUP BY gives one row even when no line matches. Its sum is then null,
    // the CASE falls to ELSE and the result is 0, which is also what a blank reference gets. A
    // debit of 500 alone gives 0; with a credit of 500 beside it the result is 1. The credit
    // condition keeps lines with no amounts from passing as cleared.
    return QStringLiteral("(SELECT CASE WHEN ") + Cleared +
        QStringLiteral(" THEN 1 ELSE 0 END FROM mas_doc c "
                       "WHERE c.r_year = %1.r_year AND c.moein = %1.moein AND c.most_no = %1.most_no "
                       "AND c.most_no <> '')")
            .arg(line);
}

int chek_pass(const QSqlDatabase &db, const QString &year, const QString &moein, const QString &mostNo)
{
    // The sub-query needs an outer line to refer to, so a derived table of one row, aliased x,
    // supplies the three values. The casts give the bare parameters a text type for the
    // comparisons.
    const QVariant v = Db::scalar(db,
                                  QStringLiteral("SELECT ") + chekPassSql(QStringLiteral("x")) +
                                      QStringLiteral(" FROM (SELECT CAST(? AS VARCHAR(4)) AS r_year, CAST(? AS "
                                                     "VARCHAR(5)) AS moein, CAST(? AS VARCHAR(53)) AS most_no) x"),
                                  {year, moein, mostNo});
    return v.toInt();
}

QVector<Row> report(const QSqlDatabase &db, const QString &year, const QString &fromTyped, const QString &toTyped,
                    const Accounts &a, bool turnoverOnly)
{
    // Both dates are read before any query runs, so a refused date costs no database work.
    const auto [from, to] = range(fromTyped, toTyped);
    QVector<Row> rows;
    const SqlInList groups = bankGroups(a);
    // Without bank groups the IN list would have nothing between its brackets, so the report ends
    // here with no rows.
    if (groups.isEmpty())
        return rows;
    QSqlQuery banks = Db::exec(db,
                               QStringLiteral("SELECT code, name FROM accountent WHERE r_year = ? AND tafgroup IN (") +
                                   groups.placeholders + QStringLiteral(") ORDER BY code"),
                               QVariantList{year} + groups.binds);
    while (banks.next()) {
        Row r;
        // The order of this read is the order of the report. The figures are later added in place,
        // and an account without any lines keeps its row with a zero opening and empty columns.
        r.code = Db::toInt64(banks.value(0));
        r.name = banks.value(1).toString();
        rows << r;
    }
    banks.finish();

    // The six sums of every detail account on the four subsidiaries, in one
    // grouped read of the year's lines.
    const QString net = QStringLiteral("COALESCE(m.bedehkar, 0) - COALESCE(m.bestankar, 0)");
    // Each use of this fragment adds two placeholders, from and to, both inclusive. The opening
    // sum takes dates strictly before from, so an ordinary line falls into the opening or the
    // range but never both.
    const QString inRange = QStringLiteral(" AND m.type_sanad < 98 AND m.r_date >= ? AND m.r_date <= ?");
    // The same test on the due date instead of the voucher date, for the three due columns.
    const QString dueInRange = QStringLiteral(" AND m.type_sanad < 98 AND m.sarresid >= ? AND m.sarresid <= ?");
    // PostgreSQL widens the sum of a BIGINT to NUMERIC; the cast brings it back to the whole
    // number that Db::toInt64() reads. The period sums below have no ELSE, so they are null when
    // no line counts, while the opening has ELSE 0.
    auto sum = [](const QString &expr) { return QStringLiteral("CAST(SUM(%1) AS BIGINT)").arg(expr); };
    // Grouped by subsidiary and detail account, so that the read walks the
    // four subsidiaries' part of the year's lines in index order; the
    // subsidiaries of one detail account are added up below.
    const QString sql = QStringLiteral("SELECT m.tafsily, ") +
        sum(QStringLiteral("CASE WHEN m.moein = ? AND (m.type_sanad = 98 OR (m.type_sanad < 98 AND m.r_date < ?)) "
                           "THEN %1 ELSE 0 END")
                .arg(net)) +
        QStringLiteral(", ") +
        sum(QStringLiteral("CASE WHEN m.moein = ?") + inRange + QStringLiteral(" THEN COALESCE(m.bedehkar, 0) END")) +
        QStringLiteral(", ") +
        sum(QStringLiteral("CASE WHEN m.moein = ?") + inRange + QStringLiteral(" THEN COALESCE(m.bestankar, 0) END")) +
        QStringLiteral(", ") +
        sum(QStringLiteral("CASE WHEN m.moein = ?") + dueInRange +
            QStringLiteral(" AND cleared.most_no IS NULL THEN ") + net + QStringLiteral(" END")) +
        QStringLiteral(", ") +
        sum(QStringLiteral("CASE WHEN m.moein = ?") + dueInRange + QStringLiteral(" THEN ") + net +
            QStringLiteral(" END")) +
        QStringLiteral(", ") +
        sum(QStringLiteral("CASE WHEN m.moein = ?") + dueInRange + QStringLiteral(" THEN ") + net +
            QStringLiteral(" END"))
        // chek_pass of the funds in transit, once per reference.
        + QStringLiteral(" FROM mas_doc m LEFT JOIN (SELECT c.moein, c.most_no FROM mas_doc c WHERE c.r_year = ? "
                         "AND c.moein = ? AND c.most_no <> '' GROUP BY c.moein, c.most_no HAVING ") +
        Cleared +
        QStringLiteral(") cleared ON cleared.moein = m.moein AND cleared.most_no = m.most_no"
                       " WHERE m.r_year = ? AND m.moein IN (?, ?, ?, ?) GROUP BY m.moein, m.tafsily");
    const QVariant received = account(a.received), transit = account(a.inTransit), payable = account(a.payable),
                   collection = account(a.inCollection);
    // The order follows the question marks in the text: two values for the opening, three for each
    // of the five period sums, year and transit for the cleared references, then the year and four
    // subsidiaries of the WHERE, 24 in all. A change to a fragment above must be repeated here.
    const QVariantList binds{received, from, received, from,    to,       received, from,       to,
                             transit,  from, to,       payable, from,     to,       collection, from,
                             to,       year, transit,  year,    received, transit,  payable,    collection};
    QHash<QString, int> byDetail;
    // The codes are numbers here but text in the lines, so the key is the code's text form as the
    // lines carry it. The value is the position in rows, which must not be reordered before the
    // merge is done.
    for (int i = 0; i < rows.size(); ++i)
        byDetail.insert(AccountCodes::detailText(rows.at(i).code), i);
    // The join with the cleared references loses the index's order, and
    // PostgreSQL, with its working memory of 4 MB, sorted the joined lines on
    // the disk to group them; with more it sums them in memory per account
    // (0.33 s instead of 0.53 s on a loaded machine, 200,000 lines).
    PostgresSettings settings(db, {"work_mem = '32MB'"});
    QSqlQuery q = Db::exec(db, sql, binds);
    while (q.next()) {
        const auto found = byDetail.constFind(q.value(0).toString().trimmed());
        // The subsidiaries may also carry detail accounts outside the bank groups; these have no
        // row and are passed over.
        if (found == byDetail.constEnd())
            continue;
        Row &r = rows[*found];
        // One account may come back in several groups, one for each subsidiary. The column stays
        // empty until a group brings a value: null, 300 and 200 leave it empty, then 300, then
        // 500.
        auto add = [&q](std::optional<Money> &into, int column) {
            if (const auto v = optionalMoney(q.value(column)))
                into = Money::fromRaw(Db::addSums(into.value_or(Money()).raw(), v->raw()));
        };
        r.opening = Money::fromRaw(Db::addSums(r.opening.raw(), q.value(1).isNull() ? 0 : Db::toInt64(q.value(1))));
        add(r.received, 2);
        add(r.paid, 3);
        add(r.inTransit, 4);
        add(r.payable, 5);
        add(r.inCollection, 6);
    }
    // The result is released before the settings scope that it ran under is closed.
    q.finish();
    settings.commit();
    // The filter must wait until all groups are merged, because an account's only turnover may
    // come from its last group.
    if (turnoverOnly)
        rows.erase(std::remove_if(rows.begin(), rows.end(), [](const Row &r) { return !r.hasTurnover(); }), rows.end());
    return rows;
}

void openList(DataSet &lines, const QSqlDatabase &db, const QString &year, int kind, const QString &fromTyped,
              const QString &toTyped, const Accounts &a)
{
    const auto [from, to] = range(fromTyped, toTyped);
    QString moein;
    QString condition;
    // Kinds 1 and 2 split the banks' own subsidiary into debits and credits by voucher date; 3 to
    // 5 take the three due subsidiaries by due date. Each condition ends with two date
    // placeholders, so one bind list serves them all.
    switch (kind) {
    case 1:
    case 2:
        moein = a.received;
        condition = QLatin1String(kind == 1 ? " AND type_sanad = 0 AND bedehkar > 0"
                                            : " AND type_sanad = 0 AND bestankar > 0") +
            QStringLiteral(" AND r_date >= ? AND r_date <= ?");
        break;
    case 3:
    case 4:
    case 5:
        moein = kind == 3 ? a.inTransit : kind == 4 ? a.payable : a.inCollection;
        // The outer table has no alias here, so its own name is passed for the sub-query to refer
        // to. Its inner lines are aliased c, which keeps the two apart.
        condition = QStringLiteral(" AND type_sanad = 0 AND ") + chekPassSql(QStringLiteral("mas_doc")) +
            QStringLiteral(" = 0 AND sarresid >= ? AND sarresid <= ?");
        break;
    default:
        // Another kind leaves the data set untouched: nothing is declared or opened.
        return;
    }
    // The calculated field and the columns are set up before open(), so that they are in place
    // when the rows arrive.
    calculateTafsil(lines, QStringLiteral("tafsily"));
    // the columns the list's print shows; the rest of the line and tafsil
    // (the bank account's key) are read for it as well
    constexpr bool adds = ReportColumns::Sums;
    lines.declare({{"sanad_no", "شماره سند", FigureKind::Number},
                   {"r_date", "تاريخ", FigureKind::Date},
                   {"moein", "معين", FigureKind::Code},
                   {"tafsily", "تفضيل", FigureKind::Code},
                   {"name", "شرح"},
                   {"most_no", "شماره", FigureKind::Code},
                   {"sarresid", "سررسيد", FigureKind::Date},
                   {"bedehkar", "بدهکار", FigureKind::Amount, adds},
                   {"bestankar", "بستانکار", FigureKind::Amount, adds}});
    // Lines of the same date follow by voucher and then by radif, which keeps a voucher's lines
    // together and in a fixed order.
    lines.open(db,
               QStringLiteral("SELECT * FROM mas_doc WHERE r_year = ? AND moein = ?") + condition +
                   QStringLiteral(" ORDER BY r_date, sanad_no, radif"),
               {year, account(moein), from, to});
}

void openBanks(DataSet &banks, const QSqlDatabase &db, const QString &year, const Accounts &a)
{
    const SqlInList groups = bankGroups(a);
    // The key comes from code here and from tafsily in openList(), so both sets offer the bank
    // account under the same name, tafsil, and as the same type.
    calculateTafsil(banks, QStringLiteral("code"));
    banks.open(db,
               QStringLiteral("SELECT * FROM accountent WHERE r_year = ? AND tafgroup IN (") + groups.placeholders +
                   QStringLiteral(") ORDER BY code"),
               QVariantList{year} + groups.binds);
}

} // namespace Liquidity
