/*
 * Lists the lines of one subsidiary account that carry an amount on the side of the chosen kind,
 * and pairs each with the line that cleared it. list() first turns the typed code and dates into
 * checked text, then builds one SQL statement whose bound values must follow the order of its
 * question marks. The clearing voucher and date are computed by subqueries in that statement,
 * while the cleared or open choice is applied as the rows are read. The functions share no state;
 * toggleSortKey() prepares the key order that list() later turns into ORDER BY.
 */
#include "followup/DocumentTracking.h"

#include "accounts/AccountCodes.h"
#include "db/Database.h"
#include "helpers/TextHelpers.h"
#include "ui/InputRules.h"
#include "ui/MessageService.h"

#include <QHash>
#include <QSqlQuery>

namespace DocumentTracking {

namespace {

[[noreturn]] void refuse(const QString &message) { throw UserError(message, MessageService::Kind::Warning); }

QString moeinCode(const QString &typed)
{
    // The typed digits become Latin before any test, and the result is the four-digit text that is
    // compared with the moein column: "12" gives "0012".
    const QString c = InputRules::LatinDigits(typed).trimmed();
    if (c.isEmpty())
        refuse(QStringLiteral("معين را وارد نماييد"));
    // toInt() returns 0 for a number too large for an int, so an overflowing code is refused by
    // the same test as zero.
    if (!IsLatinDigits(c) || c.toInt() <= 0 || c.toInt() > 9999)
        refuse(QStringLiteral("«%1» کد معین نیست.").arg(Isolate(typed.trimmed())));
    return PadWithZeros(QString::number(c.toInt()), 4);
}

// Returns the date as Latin digits, or an empty string for a blank field, which list() takes as no
// bound. The caption tells the user which of the four date fields was refused.
QString dateBound(const QString &typed, const QString &caption)
{
    QString d = InputRules::LatinDigits(typed).trimmed();
    if (d.isEmpty())
        return {};
    if (const QString m = DateValidationMessage(d); !m.isEmpty())
        refuse(QStringLiteral("%1: %2").arg(caption, m));
    return d;
}

} // namespace

// The match is exact and case-sensitive; any other hint, an empty one included, gives Receivable.
Kind kindOfHint(const QString &hint) { return hint == QLatin1String("Pardakhtani") ? Kind::Payable : Kind::Receivable; }

QVector<Row> list(const QSqlDatabase &db, const QString &year, Kind kind, const Filter &filter)
{
    const QString m = moeinCode(filter.moein);
    const QString issueFrom = dateBound(filter.issueFrom, QStringLiteral("از تاریخ صدور"));
    const QString issueTo = dateBound(filter.issueTo, QStringLiteral("تا"));
    const QString dueFrom = dateBound(filter.dueFrom, QStringLiteral("از تاریخ وصول"));
    const QString dueTo = dateBound(filter.dueTo, QStringLiteral("تا"));

    const bool receivable = kind == Kind::Receivable;
    // A receivable is posted as a debit and cleared by a credit; a payable is the reverse. For a
    // receivable of 500 in bedehkar, the clearing line must hold 500 in bestankar.
    const QString own = receivable ? QStringLiteral("bedehkar") : QStringLiteral("bestankar");
    const QString other = receivable ? QStringLiteral("bestankar") : QStringLiteral("bedehkar");
    // The clearing line: same year, account and reference, the amount on
    // the other side; the first by date and voucher number. A reference is
    // found through the reference index, which holds only the lines that
    // have one; an empty reference is met by the account's other lines
    // without one, read in date order (no reference, NULL, meets none).
    const auto firstBy = [](const QString &reference) {
        return QStringLiteral("(SELECT tbu.%1 FROM mas_doc tbu WHERE tbu.r_year = d.r_year AND tbu.moein = d.moein "
                              "AND tbu.%2 = d.%3 AND ") +
            reference + QStringLiteral(" ORDER BY tbu.r_date, tbu.sanad_no, tbu.radif LIMIT 1)");
    };
    // The template keeps %1 for the column wanted, and is filled twice below, with sanad_no and
    // r_date. Both subqueries share conditions and order, down to radif, so the voucher and the
    // date come from the same line.
    const QString clearing = QStringLiteral("CASE WHEN d.most_no <> '' THEN ") +
        firstBy(QStringLiteral("tbu.most_no = d.most_no AND tbu.most_no <> ''")) +
        QStringLiteral(" WHEN d.most_no = '' THEN ") + firstBy(QStringLiteral("tbu.most_no = ''")) +
        QStringLiteral(" END");
    QString sql =
        QStringLiteral("SELECT d.tafsily, d.most_no, d.r_date, d.sanad_no, d.name, d.%1 AS price, d.sarresid, "
                       "%2 AS sarresidSanad, %3 AS dateVosol FROM mas_doc d "
                       "WHERE d.r_year = ? AND d.moein = ? AND d.%1 > 0")
            .arg(own, clearing.arg(QStringLiteral("sanad_no"), other, own),
                 clearing.arg(QStringLiteral("r_date"), other, own));
    QVariantList binds{year, m};
    // Appends condition and value together, which keeps the binds in step with the question marks.
    // The bounds are inclusive and compare dates as text.
    auto bound = [&](const QString &value, const char *cond) {
        if (!value.isEmpty()) {
            sql += QString::fromLatin1(cond);
            binds << value;
        }
    };
    bound(issueFrom, " AND d.r_date >= ?");
    bound(issueTo, " AND d.r_date <= ?");
    bound(dueFrom, " AND d.sarresid >= ?");
    bound(dueTo, " AND d.sarresid <= ?");

    static const char *const keys[SortKeyCount] = {"d.tafsily", "d.r_date",   "d.sarresid", "price",
                                                   "d.most_no", "d.sanad_no", "dateVosol"};
    QStringList order;
    // Keys outside 0 to 6 are ignored, so only the fixed column names above reach the SQL. Keys
    // {3, 0} give "price, d.tafsily, d.sanad_no, d.radif"; the last two settle ties.
    for (int k : filter.sortKeys)
        if (k >= 0 && k < SortKeyCount)
            order << QString::fromLatin1(keys[k]);
    order << QStringLiteral("d.sanad_no") << QStringLiteral("d.radif");
    sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));

    QHash<QString, QString> names;
    {
        QSqlQuery q = Db::exec(db, QStringLiteral("SELECT code, name FROM accountent WHERE r_year = ?"), {year});
        while (q.next())
            if (!q.value(1).toString().isEmpty())
                names.insert(AccountCodes::detailText(q.value(0).toLongLong()), q.value(1).toString());
    }

    QVector<Row> out;
    QSqlQuery q = Db::exec(db, sql, binds);
    while (q.next()) {
        Row r;
        r.clearingDate = q.value(8).toString();
        // A line counts as cleared when the clearing date found is not blank; a subquery without a
        // match gives NULL, read here as empty text.
        const bool cleared = !r.clearingDate.trimmed().isEmpty();
        if ((filter.cleared == Cleared::Cleared && !cleared) || (filter.cleared == Cleared::Open && cleared))
            continue;
        r.tafsily = q.value(0).toString();
        r.mostNo = q.value(1).toString();
        r.date = q.value(2).toString();
        r.sanadNo = q.value(3).toInt();
        r.name = q.value(4).toString();
        r.price = Db::toInt64(q.value(5));
        r.sarresid = q.value(6).toString();
        r.clearingVoucher = q.value(7).isNull() ? QVariant() : QVariant(q.value(7).toInt());
        // An account without a name in the year shows its code instead.
        r.sharhtafsil = names.value(r.tafsily, r.tafsily);
        out.push_back(r);
    }
    return out;
}

// The key is removed before it is added, so ticking one already present moves it to the end: {0,
// 3, 2} with 0 ticked gives {3, 2, 0}, and with 3 unticked gives {0, 2}.
QList<int> toggleSortKey(const QList<int> &order, int key, bool ticked)
{
    QList<int> out = order;
    out.removeAll(key);
    if (ticked)
        out << key;
    return out;
}

} // namespace DocumentTracking
