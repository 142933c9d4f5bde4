/*
 * Fills report rows for printed account cards and account lists from the voucher lines in mas_doc.
 * The three card functions share runCard, which writes the stored fields, an opening row per
 * account and a running balance; each then attaches its own columns as functions worked out from
 * those fields on reading. The other functions run a query for the accounts, then fill names or
 * balances into the fetched rows by column position, so their declared column order matters.
 * Account codes in mas_doc are compared as text, so bounds must have the stored width.
 */
#include "AccountCards.h"

#include "Figures.h"
#include "Money.h"
#include "ReportingTexts.h"
#include "db/Database.h"
#include "helpers/TextHelpers.h"
#include "inquiry/LedgerSql.h"

#include <QHash>
#include <QMap>
#include <QSqlQuery>

namespace AccountCards {
namespace {

// The account a card line belongs to, by card kind.
enum class Kind { Path, Moein, Tafsil };

// Sums of one account's lines before the card's first date: the debit and credit amounts and the
// two quantities.
struct Forward {
    qint64 bed = 0, bes = 0;
    Quantity qtyBed, qtyBes; // exact, so that a balance that reaches zero is zero
};

// The account columns come first because runCard restarts the balance whenever the account
// changes, so an account's lines must be adjacent. Index "M" then sorts by most_no before the
// date, and the running balance follows that order; any other value sorts by date. Voucher and
// line number settle ties.
QString orderBy(Kind kind, const QString &index)
{
    const QString account = kind == Kind::Path ? QStringLiteral("moein, tafsily, ")
        : kind == Kind::Moein                  ? QStringLiteral("moein, ")
                                               : QStringLiteral("tafsily, ");
    const QString within = index == QLatin1String("M") ? QStringLiteral("most_no, r_date, sanad_no, radif")
                                                       : QStringLiteral("r_date, sanad_no, radif");
    return account + within;
}

// The account condition of a card and its values.
struct Range {
    // Starts with " AND", so it can only follow an existing condition, and its values must be
    // bound at the place where the text is inserted.
    QString sql;
    QVariantList binds;
};

// Builds an inclusive range. For a path the bounds are nine characters, four of moein and five of
// tafsily. From 110100005 to 110200010, the first pair of conditions admits moein 1101 to 1102,
// and the second then drops 1102 with tafsily 00011, because 110200011 lies beyond the upper
// bound.
Range accountRange(Kind kind, const QString &from, const QString &to)
{
    switch (kind) {
    case Kind::Path:
        // The subsidiary range first, so that the index on moein serves it.
        return {QStringLiteral(" AND moein >= ? AND moein <= ? AND moein || tafsily >= ? AND moein || tafsily <= ?"),
                {from.left(4), to.left(4), from, to}};
    case Kind::Moein:
        return {QStringLiteral(" AND moein >= ? AND moein <= ?"), {from, to}};
    case Kind::Tafsil:
        return {QStringLiteral(" AND tafsily >= ? AND tafsily <= ?"), {from, to}};
    }
    return {};
}

// Names the account of a line or of an opening sum. runCard compares these keys with < while it
// walks lines sorted by the database, so their order must agree with orderBy().
QString accountKey(Kind kind, const QString &moein, const QString &tafsily)
{
    switch (kind) {
    case Kind::Path:
        return moein + QLatin1Char('|') + tafsily;
    case Kind::Moein:
        return moein;
    case Kind::Tafsil:
        return tafsily;
    }
    return {};
}

// Whole rials without digit grouping; callers that print groups add them with GroupDigits.
QString wholeText(qint64 raw) { return QString::number(Money::fromRaw(raw).roundedHalfEven().wholeRials()); }

// Fifteen significant digits hide the noise of binary subtraction: 0.3 - 0.1 prints as 0.2, not
// 0.19999999999999998.
QString numberText(double v) { return QString::number(v, 'g', 15); }

// The nine-digit account path: moein 101 and tafsily 5 give 010100005.
QString pathText(const QString &moein, const QString &tafsily)
{
    return PadWithZeros(moein.trimmed(), 4) + PadWithZeros(tafsily.trimmed(), 5);
}

// The lines every card holds: the stored fields in their order, then the
// card's own columns, worked out from them each time they are read. The cards
// are printed only; the templates place the columns.
ReportColumns::Declaration cardColumns(bool withQty, const ReportColumns::Declaration &own)
{
    // Marks the columns that may be totalled. The running balances go without it, since adding
    // them up would count earlier lines again and again.
    constexpr bool adds = ReportColumns::Sums;
    ReportColumns::Declaration c{{"sanad_no", {}, FigureKind::Number},
                                 {"radif", {}, FigureKind::Number},
                                 {"r_date", {}, FigureKind::Date},
                                 {"tafsily", {}, FigureKind::Code},
                                 {"moein", {}, FigureKind::Code},
                                 {"name", {}},
                                 {"bedehkar", {}, FigureKind::Amount, adds},
                                 {"bestankar", {}, FigureKind::Amount, adds},
                                 {"most_no", {}},
                                 // the running balance
                                 {"mandeh", {}, FigureKind::Amount}};
    // Only cards that ask for quantities have these three columns, so runCard must not touch them
    // otherwise.
    if (withQty)
        c += ReportColumns::Declaration{{"qty_bed", {}, FigureKind::Quantity, adds},
                                        {"qty_bes", {}, FigureKind::Quantity, adds},
                                        {"qty_mand", {}, FigureKind::Quantity}};
    return c + own;
}

// The names of a card's own columns, which runCard passes to declare() apart from the stored
// fields.
QStringList fieldsOf(const ReportColumns::Declaration &columns)
{
    QStringList f;
    for (const ReportColumns::Column &c : columns)
        f << c.field;
    return f;
}

// Runs a card: the lines, the amounts brought forward and the running
// balance, into the fields every card shares (plus quantities where the
// card has them) and the card's own columns, which the caller works out
// (r_year is the card's year).
void runCard(ReportRows &into, bool qty, const ReportColumns::Declaration &own, Kind kind, const QSqlDatabase &db,
             const QString &year, const QString &from, const QString &to, const QString &date1, const QString &date2,
             const QString &index, bool fromZero)
try {
    // Must come before the fieldIndex() calls below and those in the callers, which look the
    // columns up by name.
    into.declare(cardColumns(qty, own), {}, fieldsOf(own));
    // The year of every line is the card's year.
    QVariant yearValue = year.toInt();
    into.setDerived(QStringLiteral("r_year"), [yearValue](const ReportRows &, int) { return yearValue; });
    const Range range = accountRange(kind, from, to);

    QMap<QString, Forward> forward; // ordered by account like the lines
    QHash<QString, std::pair<QString, QString>> forwardCodes;
    // With fromZero no opening sums are read, no opening rows appear and each account's balance
    // starts at zero.
    if (!fromZero) {
        const QString group = kind == Kind::Path ? QStringLiteral("moein, tafsily")
            : kind == Kind::Moein                ? QStringLiteral("moein")
                                                 : QStringLiteral("tafsily");
        // The date test is strictly before date1, while the lines below start at date1 itself, so
        // no line is counted in both. %1 serves both the select list and the grouping, and the
        // range values are bound last because %4 stands after the year and date marks.
        QSqlQuery q = Db::exec(db,
                               QStringLiteral("SELECT %1, %2, %3, SUM(qty_bed), SUM(qty_bes) FROM mas_doc "
                                              "WHERE r_year = ? AND state_group > 0 AND r_date < ?%4 GROUP BY %1")
                                   .arg(group, Db::sumMoney(QStringLiteral("bedehkar")),
                                        Db::sumMoney(QStringLiteral("bestankar")), range.sql),
                               QVariantList{year, date1} + range.binds);
        // The position of the first sum: a path puts two account columns before it, the other
        // kinds one.
        const int n = kind == Kind::Path ? 2 : 1;
        while (q.next()) {
            const QString moein = kind == Kind::Tafsil ? QString() : q.value(0).toString();
            const QString tafsily = kind == Kind::Path ? q.value(1).toString()
                : kind == Kind::Tafsil                 ? q.value(0).toString()
                                                       : QString();
            Forward f{Db::toInt64(q.value(n)), Db::toInt64(q.value(n + 1)), Quantity::fromDb(q.value(n + 2)),
                      Quantity::fromDb(q.value(n + 3))};
            // An account is dropped only when all four sums are zero. Debits of 100 against
            // credits of 100 still give an opening row, with balance 0.
            if (f.bed == 0 && f.bes == 0 && f.qtyBed.isZero() && f.qtyBes.isZero())
                continue;
            const QString key = accountKey(kind, moein, tafsily);
            forward.insert(key, f);
            forwardCodes.insert(key, {moein, tafsily});
        }
    }

    // The amounts are read by position further down, so a change to this select list must be
    // carried into the q.value() numbers in the loop.
    QSqlQuery q = Db::exec(
        db,
        QStringLiteral(
            "SELECT sanad_no, radif, r_date, tafsily, moein, name, bedehkar, bestankar, most_no, "
            "qty_bed, qty_bes FROM mas_doc%3 WHERE r_year = ? AND state_group > 0 AND r_date >= ? AND r_date <= ?%1 "
            "ORDER BY %2")
            .arg(range.sql, orderBy(kind, index), kind == Kind::Tafsil ? LedgerSql::byDetailAccount(db) : QString()),
        QVariantList{year, date1, date2} + range.binds);

    // Looked up once here rather than for each of possibly very many lines.
    const int cSanad = into.fieldIndex(QStringLiteral("sanad_no"));
    const int cRadif = into.fieldIndex(QStringLiteral("radif"));
    const int cDate = into.fieldIndex(QStringLiteral("r_date"));
    const int cTafsily = into.fieldIndex(QStringLiteral("tafsily"));
    const int cMoein = into.fieldIndex(QStringLiteral("moein"));
    const int cName = into.fieldIndex(QStringLiteral("name"));
    const int cBed = into.fieldIndex(QStringLiteral("bedehkar"));
    const int cBes = into.fieldIndex(QStringLiteral("bestankar"));
    const int cMost = into.fieldIndex(QStringLiteral("most_no"));
    const int cMandeh = into.fieldIndex(QStringLiteral("mandeh"));
    // The three quantity positions are used only under qty.
    const int cQtyBed = into.fieldIndex(QStringLiteral("qty_bed"));
    const int cQtyBes = into.fieldIndex(QStringLiteral("qty_bes"));
    const int cQtyMand = into.fieldIndex(QStringLiteral("qty_mand"));

    QString current;
    // A separate flag, because an account key can itself be empty and would then equal the initial
    // value of current.
    bool started = false;
    qint64 balance = 0;
    Quantity qtyBalance;
    // Appends the opening row of one account and hands its sums back, so that the caller can start
    // the running balance from them.
    auto emitForward = [&](const QString &k) {
        // Taking the entry out keeps a later sweep from writing the same account twice.
        const Forward f = forward.take(k);
        const auto codes = forwardCodes.value(k);
        const int row = into.appendRow();
        into.setValue(row, cDate, date1);
        // Stays null for a card kind whose account has no such part.
        into.setValue(row, cMoein, codes.first.isEmpty() ? QVariant() : QVariant(codes.first));
        into.setValue(row, cTafsily, codes.second.isEmpty() ? QVariant() : QVariant(codes.second));
        into.setValue(row, cName, broughtForwardText());
        // The row shows both sums and their difference: debits of 500 and credits of 200 before
        // the first date give 500, 200 and a balance of 300.
        into.setValue(row, cBed, QVariant::fromValue<qlonglong>(f.bed));
        into.setValue(row, cBes, QVariant::fromValue<qlonglong>(f.bes));
        into.setValue(row, cMandeh, QVariant::fromValue<qlonglong>(Db::subtractSums(f.bed, f.bes)));
        if (qty) {
            into.setValue(row, cQtyBed, f.qtyBed.toDouble());
            into.setValue(row, cQtyBes, f.qtyBes.toDouble());
            into.setValue(row, cQtyMand, (f.qtyBed - f.qtyBes).toDouble());
        }
        return f;
    };
    // Accounts brought forward that have no lines of their own come in
    // their place in the order.
    auto emitForwardBefore = [&](const QString *key) {
        // Strictly less: the account equal to the key is left for the loop, which also needs its
        // sums. A null key empties the map. The loop ends because each call removes the first
        // entry.
        while (!forward.isEmpty() && (!key || forward.firstKey() < *key))
            emitForward(forward.firstKey());
    };
    into.beginAppend();
    while (q.next()) {
        // Not const, so that both can be moved into the row once the key has been built from them.
        QVariant moeinValue = q.value(4), tafsilyValue = q.value(3);
        const QString moein = moeinValue.toString();
        const QString tafsily = tafsilyValue.toString();
        const QString key = accountKey(kind, moein, tafsily);
        // First line of an account: the balances restart before the opening sums are applied,
        // otherwise the previous account's balance would leak into this one.
        if (!started || key != current) {
            started = true;
            current = key;
            balance = 0;
            qtyBalance = Quantity();
            // With openings for 1101, 1103 and 1105 and lines only for 1103, reaching 1103 first
            // writes the row of 1101. The opening of 1103 follows just below, and 1105 waits for
            // the sweep after the loop.
            emitForwardBefore(&key);
            if (forward.contains(key)) {
                const Forward f = emitForward(key);
                balance = Db::subtractSums(f.bed, f.bes);
                qtyBalance = f.qtyBed - f.qtyBes;
            }
        }
        QVariant bed = q.value(6), bes = q.value(7);
        // Debits raise the balance and credits lower it. From an opening of 300, a debit of 50
        // gives 350 and a credit of 400 then gives -50. It must be worked out before bed and bes
        // are moved into the row.
        balance = Db::addSums(balance, Db::subtractSums(Db::toInt64(bed), Db::toInt64(bes)));
        const int row = into.appendRow();
        into.setValue(row, cSanad, q.value(0));
        into.setValue(row, cRadif, q.value(1));
        into.setValue(row, cDate, q.value(2));
        into.setValue(row, cTafsily, std::move(tafsilyValue));
        into.setValue(row, cMoein, std::move(moeinValue));
        into.setValue(row, cName, q.value(5));
        into.setValue(row, cBed, std::move(bed));
        into.setValue(row, cBes, std::move(bes));
        into.setValue(row, cMost, q.value(8));
        into.setValue(row, cMandeh, QVariant::fromValue<qlonglong>(balance));
        if (qty) {
            QVariant in = q.value(9), out = q.value(10);
            // Summed in Quantity and turned into a double only for the cell, so rounding does not
            // pile up from line to line. Both values are read here before they are moved away.
            qtyBalance += Quantity::fromDb(in) - Quantity::fromDb(out);
            into.setValue(row, cQtyBed, std::move(in));
            into.setValue(row, cQtyBes, std::move(out));
            into.setValue(row, cQtyMand, qtyBalance.toDouble());
        }
    }
    // Writes the accounts that sort after the last line's account, or all openings when the period
    // has no lines.
    emitForwardBefore(nullptr);
    into.endAppend();
} catch (const DbError &e) {
    // The handler belongs to the whole function, so a database error from the opening sums, the
    // lines or the balance arithmetic passes through here.
    Db::rethrowSumOverflow(e);
}

// Names of the year's subsidiary accounts by code; in this table the column moein holds the name.
// Keys are trimmed, so look up with a trimmed code.
QHash<QString, QString> moeinNames(const QSqlDatabase &db, const QString &year)
{
    QHash<QString, QString> names;
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT code, moein FROM moein WHERE r_year = ?"), {year});
    while (q.next())
        names.insert(q.value(0).toString().trimmed(), q.value(1).toString().trimmed());
    return names;
}

// Keyed by number, so the stored text 00120 finds code 120 once it has been through toInt(). Both
// bounds are included.
QHash<int, QString> detailNames(const QSqlDatabase &db, const QString &year, int from, int to)
{
    QHash<int, QString> names;
    QSqlQuery q =
        Db::exec(db, QStringLiteral("SELECT code, name FROM accountent WHERE r_year = ? AND code >= ? AND code <= ?"),
                 {year, from, to});
    while (q.next())
        names.insert(q.value(0).toInt(), q.value(1).toString().trimmed());
    return names;
}

// Null, blank or non-numeric text gives 0, and leading zeros are ignored: 00120 becomes 120.
int toInt(const QVariant &v) { return v.isNull() ? 0 : v.toString().trimmed().toInt(); }

} // namespace

QString broughtForwardText() { return QStringLiteral("مانده از قبل"); }

// The side is chosen after rounding to whole rials, so a balance that rounds to zero prints "0"
// with no side. The digits never carry a sign: a credit balance shows as its positive amount
// beside the credit word.
SideText sideText(qint64 raw)
{
    const qint64 whole = Money::fromRaw(raw).roundedHalfEven().wholeRials();
    if (whole > 0)
        return {ReportingTexts::Debit, GroupDigits(QString::number(whole))};
    if (whole < 0)
        return {ReportingTexts::Credit, GroupDigits(QString::number(-whole))};
    return {QString(), QStringLiteral("0")};
}

// Non-null only when the period begins on the first day of the year. print_moein and print_tafsil
// take a non-null start to mean that nothing is brought forward. The dates are compared as trimmed
// text, so both must be written in the same form.
QVariant startParameter(const QString &date1, const QString &yearStart)
{
    return date1.trimmed() == yearStart.trimmed() ? QVariant(yearStart) : QVariant(QMetaType(QMetaType::QString));
}

void print_hesab(ReportRows &into, const QSqlDatabase &db, const QString &year, const QString &hesab1,
                 const QString &hesab2, const QString &date1, const QString &date2, const QString &index)
{
    // The balance of an account path is its balance since the start of the
    // year: what lies before the first date is brought forward.
    runCard(into, false,
            {{"hesab", {}, FigureKind::Code},
             // the running balance by its side
             {"bed", {}, FigureKind::Amount},
             {"bes", {}, FigureKind::Amount}},
            Kind::Path, db, year, hesab1, hesab2, date1, date2, index, false);
    // The functions below run on each read, after this one has returned, so they capture these
    // positions by value and must not refer to local variables.
    const int cMandeh = into.fieldIndex(QStringLiteral("mandeh")), cMoein = into.fieldIndex(QStringLiteral("moein")),
              cTafsily = into.fieldIndex(QStringLiteral("tafsily"));
    into.setDerived(QStringLiteral("hesab"), [=](const ReportRows &r, int i) -> QVariant {
        return pathText(r.value(i, cMoein).toString(), r.value(i, cTafsily).toString());
    });
    // The running balance by its side; a zero balance goes to bes.
    into.setDerived(QStringLiteral("bed"), [=](const ReportRows &r, int i) -> QVariant {
        const QVariant m = r.value(i, cMandeh);
        return !m.isNull() && Db::toInt64(m) > 0 ? m : QVariant();
    });
    into.setDerived(QStringLiteral("bes"), [=](const ReportRows &r, int i) -> QVariant {
        const QVariant m = r.value(i, cMandeh);
        return !m.isNull() && Db::toInt64(m) <= 0 ? QVariant::fromValue<qlonglong>(-Db::toInt64(m)) : QVariant();
    });
}

// Lists the lines of a range of subsidiary accounts, with quantities. The balance starts from zero
// when start is set, otherwise from what precedes date1.
void print_moein(ReportRows &into, const QSqlDatabase &db, const QString &year, const QString &moein1,
                 const QString &moein2, const QString &date1, const QString &date2, const QString &index,
                 const QVariant &start)
{
    // man, mand, bed, bes and qty are the texts the templates print
    runCard(into, true,
            {{"r_year", {}, FigureKind::Number},
             {"man", {}},
             {"hesab", {}, FigureKind::Code},
             {"tashkis", {}},
             {"mand", {}},
             {"bed", {}},
             {"bes", {}},
             {"qty", {}},
             {"qty_n", {}, FigureKind::Quantity}},
            Kind::Moein, db, year, moein1, moein2, date1, date2, index, !start.isNull());
    const int cBedehkar = into.fieldIndex(QStringLiteral("bedehkar")),
              cBestankar = into.fieldIndex(QStringLiteral("bestankar")),
              cMandeh = into.fieldIndex(QStringLiteral("mandeh")), cMoein = into.fieldIndex(QStringLiteral("moein")),
              cTafsily = into.fieldIndex(QStringLiteral("tafsily")),
              cQtyBed = into.fieldIndex(QStringLiteral("qty_bed")),
              cQtyBes = into.fieldIndex(QStringLiteral("qty_bes"));
    auto amount = [](const ReportRows &r, int i, int c) { return Db::toInt64(r.value(i, c)); };
    // The movement of this one line, not the running quantity, which is qty_mand. On an opening
    // row it is the net quantity brought forward.
    auto qtyN = [=](const ReportRows &r, int i) {
        return r.value(i, cQtyBed).toDouble() - r.value(i, cQtyBes).toDouble();
    };
    // Debit less credit of this line alone, signed and ungrouped; mand below is the running
    // balance instead.
    into.setDerived(QStringLiteral("man"), [=](const ReportRows &r, int i) -> QVariant {
        return wholeText(amount(r, i, cBedehkar) - amount(r, i, cBestankar));
    });
    into.setDerived(QStringLiteral("hesab"), [=](const ReportRows &r, int i) -> QVariant {
        return pathText(r.value(i, cMoein).toString(), r.value(i, cTafsily).toString());
    });
    // Side and digits both come from sideText() on the same balance, so the two columns cannot
    // disagree about the sign.
    into.setDerived(QStringLiteral("tashkis"),
                    [=](const ReportRows &r, int i) -> QVariant { return sideText(amount(r, i, cMandeh)).tashkis; });
    into.setDerived(QStringLiteral("mand"),
                    [=](const ReportRows &r, int i) -> QVariant { return sideText(amount(r, i, cMandeh)).mand; });
    into.setDerived(QStringLiteral("bed"), [=](const ReportRows &r, int i) -> QVariant {
        return GroupDigits(wholeText(amount(r, i, cBedehkar)));
    });
    into.setDerived(QStringLiteral("bes"), [=](const ReportRows &r, int i) -> QVariant {
        return GroupDigits(wholeText(amount(r, i, cBestankar)));
    });
    into.setDerived(QStringLiteral("qty_n"), [=](const ReportRows &r, int i) -> QVariant { return qtyN(r, i); });
    into.setDerived(QStringLiteral("qty"), [=](const ReportRows &r, int i) -> QVariant {
        const double n = qtyN(r, i);
        // A negative quantity prints in brackets without its sign: -2.5 becomes (2.5).
        return n >= 0 ? numberText(n) : QStringLiteral("(%1)").arg(numberText(-n));
    });
}

// Lists the lines of a range of detail accounts across all subsidiary accounts, so moein can
// change from line to line while the balance runs on per detail account.
void print_tafsil(ReportRows &into, const QSqlDatabase &db, const QString &year, const QString &tafsil1,
                  const QString &tafsil2, const QString &date1, const QString &date2, const QString &index,
                  const QVariant &start)
{
    // hes and taf are the path and detail code as numbers the templates
    // group by; mand, bed and bes the texts they print
    runCard(into, false,
            {{"r_year", {}, FigureKind::Number},
             {"mand", {}},
             {"tashkis", {}},
             {"hes", {}, FigureKind::Number},
             {"taf", {}, FigureKind::Number},
             {"bed", {}},
             {"bes", {}}},
            Kind::Tafsil, db, year, tafsil1, tafsil2, date1, date2, index, !start.isNull());
    const int cBedehkar = into.fieldIndex(QStringLiteral("bedehkar")),
              cBestankar = into.fieldIndex(QStringLiteral("bestankar")),
              cMandeh = into.fieldIndex(QStringLiteral("mandeh")), cMoein = into.fieldIndex(QStringLiteral("moein")),
              cTafsily = into.fieldIndex(QStringLiteral("tafsily"));
    into.setDerived(QStringLiteral("tashkis"), [=](const ReportRows &r, int i) -> QVariant {
        return sideText(Db::toInt64(r.value(i, cMandeh))).tashkis;
    });
    into.setDerived(QStringLiteral("mand"), [=](const ReportRows &r, int i) -> QVariant {
        return sideText(Db::toInt64(r.value(i, cMandeh))).mand;
    });
    // As a number the path loses its leading zeros: 010100005 becomes 10100005. It identifies the
    // account but is not the text to print as its code.
    into.setDerived(QStringLiteral("hes"), [=](const ReportRows &r, int i) -> QVariant {
        return QVariant::fromValue<qlonglong>(
            pathText(r.value(i, cMoein).toString(), r.value(i, cTafsily).toString()).toLongLong());
    });
    into.setDerived(QStringLiteral("taf"),
                    [=](const ReportRows &r, int i) -> QVariant { return toInt(r.value(i, cTafsily)); });
    // Left unset where the amount is null.
    into.setDerived(QStringLiteral("bed"), [=](const ReportRows &r, int i) -> QVariant {
        const QVariant v = r.value(i, cBedehkar);
        return v.isNull() ? QVariant() : QVariant(GroupDigits(wholeText(Db::toInt64(v))));
    });
    into.setDerived(QStringLiteral("bes"), [=](const ReportRows &r, int i) -> QVariant {
        const QVariant v = r.value(i, cBestankar);
        return v.isNull() ? QVariant() : QVariant(GroupDigits(wholeText(Db::toInt64(v))));
    });
}

// Lists the distinct pairs of subsidiary and detail account that have lines in the period, one row
// per pair, with the detail account's name.
void moein_tafsily_(ReportRows &into, const QSqlDatabase &db, const QString &year, const QString &moein1,
                    const QString &moein2, const QString &date1, const QString &date2)
{
    into.declare({{"moein", {}, FigureKind::Code},
                  {"tafsily", {}, FigureKind::Code},
                  {"hesab", {}, FigureKind::Code},
                  {"sharh_tafsily", {}}});
    // The typed bounds are padded because moein is compared as text: 101 has to become 0101 to
    // match the stored codes.
    QSqlQuery q =
        Db::exec(db,
                 QStringLiteral(
                     "SELECT DISTINCT moein, tafsily FROM mas_doc WHERE r_year = ? AND state_group > 0 AND moein >= ? "
                     "AND moein <= ? AND r_date >= ? AND r_date <= ? ORDER BY moein, tafsily"),
                 {year, PadWithZeros(moein1.trimmed(), 4), PadWithZeros(moein2.trimmed(), 4), date1, date2});
    // The query's two columns land in fields 0 and 1; the loop below fills the rest by position,
    // so both orders must stay in step with the declaration.
    into.appendQuery(q);
    // The range limits only moein, so any five-digit detail code may turn up and the names of all
    // are read at once.
    const QHash<int, QString> names = detailNames(db, year, 0, 99999);
    for (int i = 0; i < into.rowCount(); ++i) {
        const QString moein = into.value(i, 0).toString(), tafsily = into.value(i, 1).toString();
        into.setValue(i, 2, pathText(moein, tafsily));
        // A code without a name in the year's accounts leaves the text empty.
        into.setValue(i, 3, names.value(toInt(tafsily)));
    }
    into.notifyChanged();
}

// The same pairs chosen by detail account and sorted by it first, with the names of both sides.
void tafsily_moein_(ReportRows &into, const QSqlDatabase &db, const QString &year, const QString &tafsil1,
                    const QString &tafsil2, const QString &date1, const QString &date2)
{
    // The positions differ from those in moein_tafsily_: the detail name is field 2 here and there
    // is no hesab column.
    into.declare({{"moein", {}, FigureKind::Code},
                  {"tafsily", {}, FigureKind::Code},
                  {"sharh_tafsily", {}},
                  {"sharh_moein", {}},
                  {"hes", {}, FigureKind::Number},
                  {"taf", {}, FigureKind::Number}});
    QSqlQuery q = Db::exec(
        db,
        QStringLiteral(
            "SELECT DISTINCT moein, tafsily FROM mas_doc WHERE r_year = ? AND state_group > 0 AND tafsily >= ? "
            "AND tafsily <= ? AND r_date >= ? AND r_date <= ? ORDER BY tafsily, moein"),
        {year, PadWithZeros(tafsil1.trimmed(), 5), PadWithZeros(tafsil2.trimmed(), 5), date1, date2});
    into.appendQuery(q);
    // Here the range is on the detail code itself, so only names within it are needed.
    const QHash<int, QString> details = detailNames(db, year, tafsil1.toInt(), tafsil2.toInt());
    const QHash<QString, QString> moeins = moeinNames(db, year);
    for (int i = 0; i < into.rowCount(); ++i) {
        const QString moein = into.value(i, 0).toString(), tafsily = into.value(i, 1).toString();
        into.setValue(i, 2, details.value(toInt(tafsily)));
        into.setValue(i, 3, moeins.value(moein.trimmed()));
        into.setValue(i, 4, QVariant::fromValue<qlonglong>(pathText(moein, tafsily).toLongLong()));
        into.setValue(i, 5, toInt(tafsily));
    }
    into.notifyChanged();
}

// Lists every subsidiary account in the code range, with or without lines. The balance has no
// lower date: it runs from the start of the year's lines up to and including date2.
void q_moein(ReportRows &into, const QSqlDatabase &db, const QString &year, const QString &moein1,
             const QString &moein2, const QString &date2)
try {
    // man and tashkis: the balance's digits and side as the templates print them
    into.declare({{"code", {}, FigureKind::Code},
                  {"moein", {}},
                  {"mand", {}, FigureKind::Amount, ReportColumns::Sums},
                  {"man", {}},
                  {"tashkis", {}}});
    QHash<QString, qint64> balances;
    {
        // Each side is coalesced on its own, since in SQL 100 less null is null and the line's 100
        // would vanish from the sum.
        QSqlQuery q = Db::exec(
            db,
            QStringLiteral("SELECT moein, %1 FROM mas_doc WHERE r_year = ? AND state_group > 0 AND r_date <= ? "
                           "AND moein >= ? AND moein <= ? GROUP BY moein")
                .arg(Db::sumMoney(QStringLiteral("COALESCE(bedehkar,0) - COALESCE(bestankar,0)"))),
            {year, date2, moein1, moein2});
        while (q.next())
            balances.insert(q.value(0).toString().trimmed(), Db::toInt64(q.value(1)));
    }
    QSqlQuery q = Db::exec(
        db, QStringLiteral("SELECT code, moein FROM moein WHERE r_year = ? AND code >= ? AND code <= ? ORDER BY code"),
        {year, moein1, moein2});
    into.appendQuery(q);
    for (int i = 0; i < into.rowCount(); ++i) {
        const QString code = into.value(i, 0).toString().trimmed();
        const auto it = balances.constFind(code);
        const qint64 mand = it == balances.cend() ? 0 : *it;
        // An account without lines keeps a null mand, although man still prints "0". One whose
        // lines cancel out gets a real 0.
        if (it != balances.cend())
            into.setValue(i, 2, QVariant::fromValue<qlonglong>(mand));
        const SideText side = sideText(mand);
        // sideText() groups the digits, and man wants them plain: 1,234 becomes 1234.
        into.setValue(i, 3, QString(side.mand).remove(QLatin1Char(',')));
        into.setValue(i, 4, side.tashkis);
    }
    into.notifyChanged();
} catch (const DbError &e) {
    Db::rethrowSumOverflow(e);
}

// Lists every detail account in the code range with its net movement between the two dates. Unlike
// q_moein, nothing from before date1 enters the amount.
void q_tafsily(ReportRows &into, const QSqlDatabase &db, const QString &year, const QString &tafsil1,
               const QString &tafsil2, const QString &date1, const QString &date2)
try {
    // hesab: the code again, for the templates' links
    into.declare({{"code", {}, FigureKind::Number},
                  {"name", {}},
                  {"mand", {}, FigureKind::Amount, ReportColumns::Sums},
                  {"hesab", {}, FigureKind::Number},
                  {"man", {}},
                  {"tashkis", {}}});
    QHash<int, qint64> movement;
    {
        QSqlQuery q = Db::exec(
            db,
            QStringLiteral("SELECT tafsily, %1 FROM mas_doc WHERE r_year = ? AND tafsily >= ? AND tafsily <= ? "
                           "AND r_date >= ? AND r_date <= ? GROUP BY tafsily")
                .arg(Db::sumMoney(QStringLiteral("COALESCE(bedehkar,0) - COALESCE(bestankar,0)"))),
            {year, tafsil1, tafsil2, date1, date2});
        // Keyed by number, because the codes come as text here and as integers from accountent
        // below.
        while (q.next())
            movement.insert(toInt(q.value(0)), Db::toInt64(q.value(1)));
    }
    // The same bounds serve as text against mas_doc above and as integers here, so 00120 is bound
    // as 120.
    QSqlQuery q = Db::exec(
        db,
        QStringLiteral("SELECT code, name FROM accountent WHERE r_year = ? AND code >= ? AND code <= ? ORDER BY code"),
        {year, tafsil1.toInt(), tafsil2.toInt()});
    into.appendQuery(q);
    for (int i = 0; i < into.rowCount(); ++i) {
        const int code = into.value(i, 0).toInt();
        const auto it = movement.constFind(code);
        const qint64 mand = it == movement.cend() ? 0 : *it;
        // Null mand marks an account without movement, as in q_moein.
        if (it != movement.cend())
            into.setValue(i, 2, QVariant::fromValue<qlonglong>(mand));
        into.setValue(i, 3, code);
        const SideText side = sideText(mand);
        into.setValue(i, 4, QString(side.mand).remove(QLatin1Char(',')));
        into.setValue(i, 5, side.tashkis);
    }
    into.notifyChanged();
} catch (const DbError &e) {
    Db::rethrowSumOverflow(e);
}

// Lists the account paths with lines in the period and the joined names of their two parts. The
// two amount columns are declared, but no values are put into them here.
void tafsi(ReportRows &into, const QSqlDatabase &db, const QString &year, const QString &hesab1, const QString &hesab2,
           const QString &date1, const QString &date2)
{
    // code: the path; tafsil: its names
    into.declare({{"moein", {}, FigureKind::Code},
                  {"tafsily", {}, FigureKind::Code},
                  {"code", {}, FigureKind::Code},
                  {"tafsil", {}},
                  {"bedehkar", {}, FigureKind::Amount, ReportColumns::Sums},
                  {"bestankar", {}, FigureKind::Amount, ReportColumns::Sums}});
    const Range range = accountRange(Kind::Path, hesab1, hesab2);
    QSqlQuery q = Db::exec(
        db,
        QStringLiteral("SELECT DISTINCT moein, tafsily FROM mas_doc WHERE r_year = ? AND r_date >= ? AND r_date <= ?%1 "
                       "ORDER BY moein, tafsily")
            .arg(range.sql),
        QVariantList{year, date1, date2} + range.binds);
    into.appendQuery(q);
    const QHash<QString, QString> moeins = moeinNames(db, year);
    // A path range does not bound the detail code: 1101 with 99999 lies between 110100005 and
    // 110200010. So all names are read.
    const QHash<int, QString> details = detailNames(db, year, 0, 99999);
    for (int i = 0; i < into.rowCount(); ++i) {
        const QString moein = into.value(i, 0).toString(), tafsily = into.value(i, 1).toString();
        // Joined exactly as stored, without the trimming and padding of pathText().
        into.setValue(i, 2, moein + tafsily);
        // A blank part must skip the lookup: toInt() would turn a blank detail code into 0 and
        // could fetch the name of account 0.
        const QString m = moein.trimmed().isEmpty() ? QString() : moeins.value(moein.trimmed());
        const QString t = tafsily.trimmed().isEmpty() ? QString() : details.value(toInt(tafsily));
        // The space stays even when one of the names is empty.
        into.setValue(i, 3, m + QLatin1Char(' ') + t);
    }
    into.notifyChanged();
}

} // namespace AccountCards
