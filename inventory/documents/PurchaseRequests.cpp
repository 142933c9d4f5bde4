/*
 * Runs purchase requests from numbering through approval to recall. A request is a head in
 * list_order, whose flag holds its state, and lines in t_order, both found by year, warehouse and
 * number. Saving a head needs flag 1, approve moves 1 to 2 and copies the requested quantities as
 * approved ones, setApproved then corrects single lines, and recall returns 2 to 1. saveHead,
 * saveLine, approve and recall take the same numbering lock before their checks, so these run in
 * the transaction that writes.
 */
#include "documents/PurchaseRequests.h"

#include "FigureFields.h"
#include "Money.h"
#include "documents/DocumentTexts.h"
#include "documents/StockDocuments.h"
#include "db/Database.h"
#include "helpers/TextHelpers.h"
#include "ui/InputRules.h"
#include "ui/MessageService.h"

#include <QSqlQuery>
#include <cmath>

using namespace DocumentText;

namespace PurchaseRequests {

namespace {

const QString QuantityField = QStringLiteral("تعداد");
// Starts with a space because it is appended straight to a statement. Its three placeholders take
// binds() in that order; values of a SET clause go before them and those of further conditions
// after them.
const QString Where = QStringLiteral(" WHERE r_year = ? AND anbar = ? AND r_no = ?");
QVariantList binds(const Key &k) { return {k.year, k.warehouse, k.number}; }
// One key for each year and warehouse, for example "list_order:1400:3". Functions that must
// exclude one another have to build the key here, since a different text would be a different
// lock.
QString lockKey(int year, int warehouse) { return QStringLiteral("list_order:%1:%2").arg(year).arg(warehouse); }
} // namespace

Setting setting(const QSqlDatabase &db, int warehouse)
{
    QSqlQuery q =
        Db::exec(db, QStringLiteral("SELECT tafgroup, sharh, atf FROM t_order_setting WHERE anbar = ?"), {warehouse});
    // A warehouse without a settings row cannot be served: the caller gets an error instead of a
    // Setting with default values.
    if (!q.next())
        throw UserError(OrderNoSettings);
    Setting s;
    s.groups = StockDocuments::parseGroups(q.value(0).toString());
    s.caption = q.value(1).isNull() ? QString() : q.value(1).toString();
    s.referenceNeeded = Db::toBool(q.value(2));
    return s;
}

QString stateText(const QVariant &flag)
{
    // The flag is compared as trimmed text, so "1 " counts as 1. NULL and unknown values give an
    // empty text.
    const QString f = flag.isNull() ? QString() : flag.toString().trimmed();
    if (f == QLatin1String("1"))
        return StateIssued;
    if (f == QLatin1String("2"))
        return StateConfirmed;
    if (f == QLatin1String("3"))
        return OrderPurchased;
    return {};
}

QVariant headState(const QSqlDatabase &db, const Key &key)
{
    // Three results are kept apart: an invalid QVariant for no such request, an empty string for a
    // NULL flag, and otherwise the trimmed flag. exists() depends on the first two being
    // different.
    QSqlQuery q = Db::exec(db, QStringLiteral("SELECT flag FROM list_order") + Where, binds(key));
    if (!q.next())
        return {};
    return q.value(0).isNull() ? QVariant(QString()) : QVariant(q.value(0).toString().trimmed());
}

int lineCount(const QSqlDatabase &db, const Key &key)
{
    return Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM t_order") + Where, binds(key)).toInt();
}

bool exists(const QSqlDatabase &db, const Key &key) { return headState(db, key).isValid(); }

std::optional<int> browse(const QSqlDatabase &db, int year, int warehouse, Browse direction, int shown)
{
    QString sql;
    QVariantList b = {year, warehouse};
    const QString base = QStringLiteral(" FROM list_order WHERE r_year = ? AND anbar = ?");
    // With requests 3, 5 and 9 and 5 shown, Previous gives 3 and Next gives 9. With nothing shown
    // (0) the bound is left out, so Previous starts at the last request and Next at the first.
    switch (direction) {
    case Browse::Previous:
        sql = QStringLiteral("SELECT MAX(r_no)") + base;
        if (shown > 0) {
            sql += QStringLiteral(" AND r_no < ?");
            b << shown;
        }
        break;
    case Browse::Next:
        sql = QStringLiteral("SELECT MIN(r_no)") + base;
        if (shown > 0) {
            sql += QStringLiteral(" AND r_no > ?");
            b << shown;
        }
        break;
    case Browse::First:
        sql = QStringLiteral("SELECT MIN(r_no)") + base;
        break;
    case Browse::Last:
        sql = QStringLiteral("SELECT MAX(r_no)") + base;
        break;
    }
    const QVariant v = Db::scalar(db, sql, b);
    // MAX and MIN return a row even when nothing matches, with NULL in it, so NULL is what marks
    // the end of the list.
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toInt();
}

NewRequest newRequest(const QSqlDatabase &db, int year, int warehouse)
{
    const QVariant last = Db::scalar(
        db, QStringLiteral("SELECT MAX(r_no) FROM list_order WHERE r_year = ? AND anbar = ?"), {year, warehouse});
    const int candidate = last.isNull() || !last.isValid() ? 1 : last.toInt();
    // A highest request without lines is offered again instead of using up another number. If the
    // highest is 7, the result is 7 with true when it has no lines, and 8 with false when it has
    // some.
    if (candidate != 1 && lineCount(db, {year, warehouse, candidate}) == 0)
        return {candidate, true};
    return {candidate + 1, false};
}

void checkHead(const QSqlDatabase &db, const HeadInput &in)
{
    const QVariant state = headState(db, in.key);
    if (!in.newMode && state.toString() != QLatin1String("1"))
        throw UserError(OrderEditOnlyIssued);
    // In new mode the number may be free or belong to a request still in state 1, such as the
    // empty one newRequest offers again.
    if (in.newMode && state.isValid() && state.toString() != QLatin1String("1"))
        throw UserError(OrderEditOnlyIssued);
    const QString message = DateValidationMessage(in.date);
    if (!message.isEmpty())
        throw UserError(message);
    // The date of the nearest lower number, not of number minus one, so gaps in the numbering do
    // no harm. The query for the upper neighbour mirrors it.
    const QString lower =
        Db::scalar(db,
                   QStringLiteral("SELECT r_date FROM list_order WHERE r_year = ? AND anbar = ? AND r_no = "
                                  "(SELECT MAX(r_no) FROM list_order WHERE r_year = ? AND anbar = ? AND r_no < ?)"),
                   {in.key.year, in.key.warehouse, in.key.year, in.key.warehouse, in.key.number})
            .toString();
    const QString upper =
        Db::scalar(db,
                   QStringLiteral("SELECT r_date FROM list_order WHERE r_year = ? AND anbar = ? AND r_no = "
                                  "(SELECT MIN(r_no) FROM list_order WHERE r_year = ? AND anbar = ? AND r_no > ?)"),
                   {in.key.year, in.key.warehouse, in.key.year, in.key.warehouse, in.key.number})
            .toString();
    // Without a neighbour the year's limits apply, and an empty yearEnd leaves the upper side
    // open. Dates are compared as text, which matches their order in time only if year, month and
    // day come in that sequence with a fixed width. Between neighbours dated 1400/02/05 and
    // 1400/02/20, both of these days and those between them pass.
    const QString from = lower.isEmpty() ? in.yearStart : lower;
    const QString to = upper.isEmpty() ? in.yearEnd : upper;
    if (in.date < from || (!to.isEmpty() && in.date > to))
        throw UserError(DateOrder);
}

void saveHead(const QSqlDatabase &db, const HeadInput &in)
{
    TransactionGuard tx(db);
    // The lock comes before checkHead, because the neighbours' dates and the state it reads must
    // still hold when the head is written.
    tx.lockNumbering(lockKey(in.key.year, in.key.warehouse));
    checkHead(db, in);
    // A new request whose number already exists in state 1 takes the UPDATE branch and only gets
    // the new date. In edit mode checkHead has already refused a missing request.
    if (in.newMode && !exists(db, in.key))
        Db::exec(db,
                 QStringLiteral("INSERT INTO list_order (r_year, anbar, r_no, r_date, flag) VALUES (?, ?, ?, ?, '1')"),
                 {in.key.year, in.key.warehouse, in.key.number, in.date});
    else
        Db::exec(db, QStringLiteral("UPDATE list_order SET r_date = ?") + Where,
                 {in.date, in.key.year, in.key.warehouse, in.key.number});
    tx.commit();
}

std::optional<std::pair<QString, QVariant>> item(const QSqlDatabase &db, int year, int warehouse, const QString &code)
{
    bool ok = false;
    const qint64 c = InputRules::LatinDigits(code.trimmed()).toLongLong(&ok);
    // An unreadable or empty code gives the same result as an unknown item.
    if (!ok)
        return std::nullopt;
    QSqlQuery q =
        Db::exec(db, QStringLiteral("SELECT name, eqty FROM kala WHERE code = ? AND r_year = ? AND anbar = ?"),
                 {c, QString::number(year), warehouse});
    if (!q.next())
        return std::nullopt;
    return std::make_pair(q.value(0).toString(), q.value(1));
}

QString requesterName(const QSqlDatabase &db, int year, const QStringList &groups, const QString &code)
{
    return StockDocuments::detailName(db, QString::number(year), InputRules::LatinDigits(code), groups);
}

int saveLine(const QSqlDatabase &db, const Setting &s, const LineInput &in)
{
    // The two names stand for the codes having been found: an empty one means the caller's look-up
    // failed, so the codes are not looked up again here.
    if (in.requesterName.isEmpty() || in.itemName.isEmpty() || in.quantity.trimmed().isEmpty() ||
        (s.referenceNeeded && in.reference.trimmed().isEmpty()))
        throw UserError(OrderIncomplete);
    const QVariant quantity =
        FigureFields::quantity(in.quantity, QuantityField, Figures::Sign::NonNegative, OrderQuantityWrong).toDb();
    // The trip through a number gives each code one spelling: "007" becomes "7". Without it the
    // duplicate check below would miss an item typed differently.
    const QString code = QString::number(InputRules::LatinDigits(in.itemCode.trimmed()).toLongLong());
    const int requester = InputRules::LatinDigits(in.requester.trimmed()).toInt();
    TransactionGuard tx(db);
    tx.lockNumbering(lockKey(in.key.year, in.key.warehouse));
    if (Db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM t_order") + Where + QStringLiteral(" AND code = ?"),
                   binds(in.key) + QVariantList{code})
            .toInt() > 0)
        throw UserError(OrderItemTwice);
    const int radif =
        Db::scalar(db, QStringLiteral("SELECT COALESCE(MAX(radif), 0) + 1 FROM t_order") + Where, binds(in.key))
            .toInt();
    Db::exec(
        db,
        QStringLiteral(
            "INSERT INTO t_order (r_year, anbar, r_no, radif, code, name, mahal, tedad_darkhasti, atf, note, personal) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {in.key.year, in.key.warehouse, in.key.number, radif, code, in.itemName.left(100), requester, quantity,
         NormalizeKafYeh(in.reference).left(50), NormalizeKafYeh(in.note).left(100), in.user});
    tx.commit();
    return radif;
}

void deleteLine(const QSqlDatabase &db, const Key &key, int radif)
{
    TransactionGuard tx(db);
    // Counted inside the transaction. A request with one line is refused, as is one with none.
    if (lineCount(db, key) < 2)
        throw UserError(OrderDeleteOnly);
    Db::exec(db, QStringLiteral("DELETE FROM t_order") + Where + QStringLiteral(" AND radif = ?"),
             binds(key) + QVariantList{radif});
    tx.commit();
}

QString approveRefusal(const QSqlDatabase &db, const Key &key)
{
    // An empty text means approval may go ahead. A request that does not exist reads as an empty
    // state and is refused as well.
    return headState(db, key).toString() == QLatin1String("1") ? QString() : OrderApproveOnlyIssued;
}

void approve(const QSqlDatabase &db, const Key &key, const QString &user, const QString &today)
{
    TransactionGuard tx(db);
    tx.lockNumbering(lockKey(key.year, key.warehouse));
    // Asked again under the lock, so an answer the caller got earlier is not relied on.
    const QString refusal = approveRefusal(db, key);
    if (!refusal.isEmpty())
        throw UserError(refusal);
    if (lineCount(db, key) == 0)
        throw UserError(OrderApproveEmpty);
    Db::exec(db, QStringLiteral("UPDATE list_order SET flag = '2'") + Where, binds(key));
    QSqlQuery q = Db::exec(
        db, QStringLiteral("SELECT radif, tedad_darkhasti FROM t_order") + Where + QStringLiteral(" ORDER BY radif"),
        binds(key));
    // The rows are read out completely before the updates begin, so t_order is not changed while
    // the query on it is still being read.
    QList<std::pair<int, double>> lines;
    while (q.next())
        lines.append({q.value(0).toInt(), Quantity::fromDb(q.value(1)).toDouble()});
    // The approved quantity starts as the requested one rounded to a whole number. In the default
    // rounding mode halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4. setApproved
    // can put another value in its place.
    for (const auto &[radif, requested] : lines)
        Db::execCached(db,
                       QStringLiteral("UPDATE t_order SET sign_date = ?, tedad_taeid_shodeh = ?, sign_personal = ? "
                                      "WHERE r_year = ? AND anbar = ? AND r_no = ? AND radif = ?"),
                       {today, std::nearbyint(requested), user, key.year, key.warehouse, key.number, radif});
    tx.commit();
}

QString recallRefusal(const QSqlDatabase &db, const Key &key)
{
    return headState(db, key).toString() == QLatin1String("2") ? QString() : OrderRecallOnlyApproved;
}

void recall(const QSqlDatabase &db, const Key &key)
{
    TransactionGuard tx(db);
    tx.lockNumbering(lockKey(key.year, key.warehouse));
    const QString refusal = recallRefusal(db, key);
    if (!refusal.isEmpty())
        throw UserError(refusal);
    // NULL > 0 is not true in SQL, so lines with no value in this column do not block the recall.
    if (Db::scalar(db,
                   QStringLiteral("SELECT COUNT(*) FROM t_order") + Where +
                       QStringLiteral(" AND tedad_kharidari_shodeh > 0"),
                   binds(key))
            .toInt() > 0)
        throw UserError(OrderRecallReceived);
    // Only the flag goes back. The approved quantities and the signature stay on the lines until
    // the next approve overwrites them.
    Db::exec(db, QStringLiteral("UPDATE list_order SET flag = '1'") + Where, binds(key));
    tx.commit();
}

void setApproved(const QSqlDatabase &db, const Key &key, int radif, const QString &quantity)
{
    const QVariant q =
        FigureFields::quantity(quantity, QuantityField, Figures::Sign::NonNegative, OrderQuantityWrong).toDb();
    TransactionGuard tx(db);
    // Approved quantities can be changed only while the request is in state 2; before that,
    // approve would overwrite them anyway.
    if (headState(db, key).toString() != QLatin1String("2"))
        throw UserError(OrderRecallOnlyApproved);
    Db::exec(db, QStringLiteral("UPDATE t_order SET tedad_taeid_shodeh = ?") + Where + QStringLiteral(" AND radif = ?"),
             {q, key.year, key.warehouse, key.number, radif});
    tx.commit();
}

} // namespace PurchaseRequests
