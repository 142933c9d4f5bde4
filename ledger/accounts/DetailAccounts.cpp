/*
 * Checks and writes the detail groups in tafgroup, which have no year, and the detail accounts in
 * accountent, which belong to one. Both save methods clean the input, check it, return Declined
 * before any write if an existing code may not be overwritten, and then announce and write inside
 * one transaction. The two classes meet in the group's range: DetailAccounts::save reads it
 * through DetailGroups::find to limit the account code. Deleting looks for remaining uses first,
 * in accounts and subsidiary levels for a group and in voucher lines for an account.
 */
#include "DetailAccounts.h"

#include "ChangeNotices.h"
#include "AccountCodes.h"
#include "AccountTexts.h"
#include "DataSet.h"
#include "QueryExec.h"
#include "db/Database.h"
#include "helpers/TextHelpers.h"
#include "ui/InputRules.h"
#include "ui/MessageService.h"

#include <QSet>
#include <QSqlQuery>

using namespace AccountTexts;

namespace {
/// A range end as a number; false when the stored text is not digits.
bool rangeEnd(const QString &text, qint64 &value)
{
    // Nine digits at most keep the number within even a 32-bit int; "00100" gives 100. On false,
    // value is left as it was, so callers set it beforehand.
    const QString t = text.trimmed();
    if (!AccountCodes::isDigits(t) || t.size() > 9)
        return false;
    value = t.toLongLong();
    return true;
}

// Reads by position, so the order must stay that of GroupColumns, and the query must already stand
// on a row.
DetailGroup groupFrom(const QSqlQuery &q)
{
    return DetailGroup{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()};
}

const QString GroupColumns = QStringLiteral("SELECT code, name, ftafno, ltafno FROM tafgroup");
} // namespace

qint64 list_tafsily_for_tafgroup(const QSqlDatabase &db, const QString &year, const QString &tafgroup)
{
    // MAX over no rows still returns one row holding NULL, hence the null test beside the validity
    // test.
    const QVariant last = Db::scalar(
        db, QStringLiteral("SELECT MAX(code) FROM accountent WHERE r_year = ? AND tafgroup = ?"), {year, tafgroup});
    if (last.isValid() && !last.isNull())
        return Db::toInt64(last);
    qint64 from = 0;
    const QVariant first = Db::scalar(db, QStringLiteral("SELECT ftafno FROM tafgroup WHERE code = ?"), {tafgroup});
    // A range starting at 200 gives 199, so adding one yields the first code in both cases. A
    // start that is zero or unreadable gives 0. The range's upper end plays no part here;
    // DetailAccounts::save checks it.
    if (first.isValid() && rangeEnd(first.toString(), from) && from > 0)
        return from - 1;
    return 0;
}

// ---- detail groups -----------------------------------------------------

QList<DetailGroup> DetailGroups::all() const
{
    QList<DetailGroup> out;
    // listed and forSubsidiary filter this list, so they take over its code order.
    QSqlQuery q = Db::exec(m_db, GroupColumns + QStringLiteral(" ORDER BY code"));
    while (q.next())
        out.append(groupFrom(q));
    return out;
}

DetailGroup DetailGroups::find(const QString &code) const
{
    // The code is bound as given, without trimming; both save methods trim it before they call.
    QSqlQuery q = Db::exec(m_db, GroupColumns + QStringLiteral(" WHERE code = ?"), {code});
    return q.next() ? groupFrom(q) : DetailGroup{};
}

QList<DetailGroup> DetailGroups::listed(const QStringList &codes) const
{
    QList<DetailGroup> out;
    // The result follows the order of all(), not that of codes. Listed codes without a group are
    // skipped, and a code listed twice still gives its group once.
    for (const DetailGroup &g : all())
        if (codes.contains(g.code.trimmed()))
            out.append(g);
    return out;
}

QList<DetailGroup> DetailGroups::forSubsidiary(const QString &year, const QString &moein, int level) const
{
    // tafsily_for_moein keeps group codes as integers, tafgroup as text:
    // read the numbers, then match them against each group's number.
    QSet<int> allowed;
    QSqlQuery q = Db::exec(
        m_db, QStringLiteral("SELECT tafsily FROM tafsily_for_moein WHERE r_year = ? AND moein = ? AND sath = ?"),
        {year.toInt(), moein.trimmed(), level});
    while (q.next())
        allowed.insert(q.value(0).toInt());
    QList<DetailGroup> out;
    // The digit test comes first because toInt turns other text into 0, which could then match a
    // stored 0.
    for (const DetailGroup &g : all())
        if (AccountCodes::isDigits(g.code.trimmed()) && allowed.contains(g.code.trimmed().toInt()))
            out.append(g);
    return out;
}

DetailGroups::Saved DetailGroups::save(const DetailGroup &group, bool editExisting) const
{
    // The cleaned texts serve for the checks and for the write, so what was checked is exactly
    // what is stored, leading zeros included.
    const QString code = InputRules::LatinDigits(group.code.trimmed());
    const QString fromText = InputRules::LatinDigits(group.from.trimmed());
    const QString toText = InputRules::LatinDigits(group.to.trimmed());
    if (code.isEmpty() || group.name.trimmed().isEmpty() || fromText.isEmpty() || toText.isEmpty())
        throw FieldError(MsgFillIn, QStringLiteral("edit1"));
    qint64 from = 0, to = 0;
    // The five-digit limit is tighter than the nine that rangeEnd accepts. The two rangeEnd calls
    // also fill from and to, which the comparisons below need.
    if (code.size() != 1 || !AccountCodes::isDigits(code) || fromText.size() > 5 || toText.size() > 5 ||
        !rangeEnd(fromText, from) || !rangeEnd(toText, to))
        throw FieldError(QStringLiteral("کد گروه يک رقم و شماره ها حداکثر پنج رقم مي باشند"), QStringLiteral("edit1"));
    const bool existing = !find(code).code.isEmpty();
    // Comes before the range checks, so a caller that has not yet agreed to overwrite gets
    // Declined first and meets range errors only on the second call.
    if (existing && !editExisting)
        return Saved::Declined;
    // Equal ends pass: a group may consist of a single code.
    if (to < from)
        throw FieldError(MsgFromAboveTo, QStringLiteral("Edit2"));
    // Two ranges overlap when each starts no later than the other ends; this
    // also catches a new range that encloses another group's whole range.
    for (const DetailGroup &other : all()) {
        // Without this skip, an edited group would collide with its own stored range.
        if (other.code.trimmed() == code)
            continue;
        qint64 otherFrom = 0, otherTo = 0;
        // A stored range with an unreadable end cannot be compared, so it blocks nothing.
        if (!rangeEnd(other.from, otherFrom) || !rangeEnd(other.to, otherTo))
            continue;
        // Both ends belong to the range. Beside a stored 100 to 199, a new 199 to 250 is refused
        // (199 <= 199 and 250 >= 100), while 200 to 250 passes because 200 <= 199 is false.
        if (from <= otherTo && to >= otherFrom)
            throw FieldError(MsgRangeOverlap, QStringLiteral("Edit2"));
    }
    // The windows that show the groups hear of it when the write commits.
    TransactionGuard tx(m_db);
    Changes::announce(m_db, {.what = Changes::What::DetailGroups});
    if (existing)
        Db::exec(m_db, QStringLiteral("UPDATE tafgroup SET name = ?, ftafno = ?, ltafno = ? WHERE code = ?"),
                 {group.name.left(50), fromText, toText, code});
    else
        Db::exec(m_db, QStringLiteral("INSERT INTO tafgroup (code, name, ftafno, ltafno) VALUES (?, ?, ?, ?)"),
                 {code, group.name.left(50), fromText, toText});
    tx.commit();
    return existing ? Saved::Updated : Saved::Created;
}

bool DetailGroups::remove(const QString &code, bool confirmed) const
{
    if (code.trimmed().isEmpty() || !confirmed)
        return false;
    const int accounts =
        Db::scalar(m_db, QStringLiteral("SELECT COUNT(*) FROM accountent WHERE tafgroup = ?"), {code.trimmed()})
            .toInt();
    int levels = 0;
    // tafsily_for_moein holds group codes as integers, so a code that is not digits cannot occur
    // there and the count stays 0.
    if (AccountCodes::isDigits(code.trimmed()))
        levels = Db::scalar(m_db, QStringLiteral("SELECT COUNT(*) FROM tafsily_for_moein WHERE tafsily = ?"),
                            {code.trimmed().toInt()})
                     .toInt();
    if (accounts > 0 || levels > 0)
        throw UserError(QStringLiteral("اين گروه تفصيلي در حسابهاي تفصيلي يا سطوح تفصيلي معين ها به کار رفته است؛\n"
                                       "امکان حذف آن وجود ندارد"));
    TransactionGuard tx(m_db);
    Changes::announce(m_db, {.what = Changes::What::DetailGroups});
    Db::exec(m_db, QStringLiteral("DELETE FROM tafgroup WHERE code = ?"), {code.trimmed()});
    tx.commit();
    return true;
}

// ---- detail accounts ---------------------------------------------------

int DetailAccounts::voucherUses(qint64 code) const
{
    // Lines keep detail codes as five-digit text at every level.
    const QString text = AccountCodes::detailText(code);
    // The three levels are joined with OR, so a line that carries the code at two levels counts
    // once.
    return Db::scalar(m_db,
                      QStringLiteral("SELECT COUNT(*) FROM mas_doc WHERE r_year = ? "
                                     "AND (tafsily = ? OR tafsily2 = ? OR tafsily3 = ?)"),
                      {m_year, text, text, text})
        .toInt();
}

QVariant DetailAccounts::sameName(const QString &groupCode, const QString &name) const
{
    // The typed name gets the same letter normalisation that save applies before storing, and the
    // SQL strips blanks from the stored name. "AB C" and "A BC" therefore count as the same name.
    // The comparison stays within one group and year.
    const QString prepared = RemoveSpaces(NormalizeKafYeh(name));
    return Db::scalar(m_db,
                      QStringLiteral("SELECT code FROM accountent WHERE r_year = ? AND replace(name, ' ', '') = ? "
                                     "AND tafgroup = ? ORDER BY name"),
                      {m_year, prepared, groupCode});
}

DetailAccounts::Saved DetailAccounts::save(const Input &in, bool editExisting) const
{
    const QString codeText = InputRules::LatinDigits(in.code.trimmed());
    if (codeText.isEmpty() || in.name.trimmed().isEmpty() || in.groupName.trimmed().isEmpty())
        throw FieldError(MsgFillIn, {});
    // Reached when the box holds text but no code was found for it, which calls for a different
    // message than an empty box.
    if (in.groupCode.trimmed().isEmpty())
        throw FieldError(MsgWrongGroup, QStringLiteral("ComboBox1"));
    // With at most nine digits the conversion below cannot overflow.
    if (!AccountCodes::isDigits(codeText) || codeText.size() > 9)
        throw FieldError(QStringLiteral("شماره تفصيلي بايد عدد باشد"), QStringLiteral("Edit1"));
    const qint64 code = codeText.toLongLong();
    const QString group = in.groupCode.trimmed();

    QSqlQuery q =
        Db::exec(m_db, QStringLiteral("SELECT tafgroup FROM accountent WHERE r_year = ? AND code = ?"), {m_year, code});
    const bool existing = q.next();
    const QString storedGroup = existing ? q.value(0).toString().trimmed() : QString();
    // storedGroup is copied out before this, as finish releases the result; the connection is then
    // free for the statements that follow.
    q.finish();
    if (existing) {
        // Stands before the editExisting test, so moving an account to another group is refused
        // even when overwriting was agreed to, and the user is not asked in vain.
        if (storedGroup != group)
            throw FieldError(MsgGroupChangeRefused + QLatin1Char('\n') + MsgGroupChangeRefused2, {});
        if (!editExisting)
            return Saved::Declined;
    }
    const DetailGroup g = DetailGroups(m_db).find(group);
    qint64 from = 0, to = 0;
    const bool hasFrom = rangeEnd(g.from, from);
    const bool hasTo = rangeEnd(g.to, to);
    // Each end limits by itself, and an end that rangeEnd cannot read sets no limit. With 200 to
    // 299, both 200 and 299 pass and 300 is refused.
    if ((hasFrom && code < from) || (hasTo && code > to))
        throw FieldError(MsgOutsideRange, {});
    const QVariant same = sameName(group, in.name);
    if (same.isValid())
        throw FieldError(MsgDuplicateName + QLatin1Char('\n') + same.toString(), QStringLiteral("ComboBox1"));

    // The stored name keeps its blanks; only the comparison in sameName ignores them.
    const QString name = NormalizeKafYeh(in.name).left(100);
    TransactionGuard tx(m_db);
    Changes::announce(m_db, {.what = Changes::What::DetailAccount, .year = m_year});
    // Only the name can change here: the code is the key, and the group was found equal above.
    if (existing)
        Db::exec(m_db, QStringLiteral("UPDATE accountent SET name = ? WHERE r_year = ? AND code = ?"),
                 {name, m_year, code});
    else
        Db::exec(m_db,
                 QStringLiteral("INSERT INTO accountent (code, r_year, name, tafgroup, acc_group, falg) "
                                "VALUES (?, ?, ?, ?, '', TRUE)"),
                 {code, m_year, name, group});
    tx.commit();
    return existing ? Saved::Updated : Saved::Created;
}

bool DetailAccounts::remove(qint64 code, bool confirmed) const
{
    if (!confirmed)
        return false;
    if (voucherUses(code) > 0)
        throw UserError(MsgDetailHasVouchers);
    {
        // The inner block ends the guard's life before the message below, so no transaction stays
        // open while the message is shown.
        TransactionGuard tx(m_db);
        Changes::announce(m_db, {.what = Changes::What::DetailAccount, .year = m_year});
        Db::exec(m_db, QStringLiteral("DELETE FROM accountent WHERE r_year = ? AND code = ?"), {m_year, code});
        tx.commit();
    }
    ShowMessage(MsgDeleteDone);
    return true;
}

void DetailAccounts::openGroup(DataSet &into, const QString &groupCode) const
{
    OpenQuery(into, m_db, QStringLiteral("SELECT * FROM accountent WHERE r_year = ? AND tafgroup = ? ORDER BY code"),
              {m_year, groupCode});
}

void DetailAccounts::searchByName(DataSet &into, const QString &groupCode, const QString &text) const
{
    // The text is prepared like the stored names, normalised and without blanks, before it is
    // escaped; the ESCAPE clause below makes a typed % or _ count as a plain character. Empty text
    // leaves "%%", which matches any name in the group.
    const QString pattern =
        QStringLiteral("%") + Db::escapeLike(RemoveSpaces(NormalizeKafYeh(text))) + QStringLiteral("%");
    OpenQuery(into, m_db,
              QStringLiteral("SELECT code, name FROM accountent WHERE r_year = ? AND replace(name, ' ', '') LIKE ? "
                             "ESCAPE '\\' AND tafgroup = ? ORDER BY name"),
              {m_year, pattern, groupCode});
}
