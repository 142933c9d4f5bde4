/*
 * Checks typed voucher lines, writes them with their heads, changes and deletes issued vouchers,
 * and fills the data sets that show them. Typed input passes through checkLine, which works from
 * look-ups read beforehand and returns a CheckedLine; lineFrom turns that into the row to be
 * stored. Changes to an existing voucher's content open a TransactionGuard, call
 * lockedHeadForWrite before touching anything, and count only once commit is reached, so a
 * UserError on the way abandons them. A line on the side opposite to its subsidiary's nature may
 * settle an open item: verifyCandidate reads that item again and markSettled flags it, both in the
 * transaction that stores the line.
 */
#include "vouchers/VoucherEntry.h"

#include "DataSet.h"
#include "Session.h"
#include "core/Figures.h"
#include "db/Database.h"
#include "helpers/TextHelpers.h"
#include "inquiry/LedgerSql.h"
#include "ui/InputRules.h"
#include "ui/MessageService.h"
#include "vouchers/DayVoucherPosting.h"
#include "vouchers/DeletedVoucherCopy.h"
#include "vouchers/VoucherTableWriter.h"
#include "vouchers/VoucherTexts.h"

#include <QDateTime>
#include <numeric>
#include <tuple>
#include <QSet>
#include <QSqlQuery>

namespace Vouchers {

const QString AmountTooLarge = QStringLiteral("مبلغ بيش از حد مجاز مي باشد");
const QString AmountField = QStringLiteral("مبلغ");
const QString QuantityLabel = QStringLiteral("مقدار");
const QString DetailUndefined = QStringLiteral("تفصيلي تعريف شده نمي باشد");

namespace {

// Null, an invalid value and text of spaces all count as blank, so a holder column filled with
// spaces reads as "held by nobody".
bool isBlank(const QVariant &v) { return v.isNull() || !v.isValid() || v.toString().trimmed().isEmpty(); }

// Null and empty text come out equal, which lets verifyCandidate compare a Null due date with one
// left empty without a case of its own.
QString text(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }

// MIN and MAX over no rows still return one row holding Null. Without this test Null would turn
// into 0 and pass for a voucher number.
std::optional<int> optionalInt(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toInt();
}

// The result is pasted into SQL text as a column name, so it has to stay one of these two fixed
// words. Side::None gives the debit column.
QString sideColumn(Side side)
{
    return side == Side::Credit ? QStringLiteral("bestankar") : QStringLiteral("bedehkar");
}

/// Whole-number text (digits only) or nullopt.
std::optional<int> wholeNumber(const QString &typed)
{
    // The digits are brought to Latin form first because the loop below accepts only '0' to '9'.
    // That loop also refuses signs and inner spaces: "-5" and "1 2" both give nullopt.
    const QString t = InputRules::LatinDigits(typed.trimmed());
    if (t.isEmpty())
        return std::nullopt;
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    // Digits alone do not make the number fit: "99999999999" passes the loop but overflows int,
    // and ok turns that into nullopt.
    bool ok = false;
    const int n = t.toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

/// A stored line's account path and settlement, read under the head's lock.
struct StoredLine {
    // storedLine fills these members by position and setLineField unpacks them by position.
    // Reordering them would swap account codes without a compile error, as five of them share one
    // type.
    QString moein, t1, t2, t3, mostNo;
    bool checked = false;
};

// Call it after lockedHeadForWrite in the same transaction, so the line cannot change between this
// reading and the write that depends on it. Only the subsidiary code is trimmed; the detail codes
// and the reference are returned as stored.
StoredLine storedLine(const QSqlDatabase &db, const QString &year, int number, int radif)
{
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT moein, tafsily, tafsily2, tafsily3, most_no, checked FROM mas_doc "
                                          "WHERE r_year = ? AND sanad_no = ? AND radif = ?"),
                           {year, number, radif});
    if (!q.next())
        throw UserError(VoucherText::LineNotFound);
    return {text(q.value(0)).trimmed(), text(q.value(1)), text(q.value(2)),
            text(q.value(3)),           text(q.value(4)), Db::toBool(q.value(5))};
}

} // namespace

// The session's values are taken once, so an entry object keeps working on the year and user it
// was created with even if the session moves to another year.
EntryContext EntryContext::fromSession(const QSqlDatabase &db)
{
    EntryContext c;
    c.db = db;
    c.year = Session().fiscalYear;
    c.userCode = Session().userCode;
    c.yearStart = Session().fiscalYearStart;
    c.yearEnd = Session().fiscalYearEnd;
    return c;
}

// The holder's user code stands between the first two parts. The last part, on a line of its own,
// differs for deleting and editing.
QString LockMessage(const QString &holder, bool deleting)
{
    return VoucherText::LockPart1 + holder + VoucherText::LockPart2 + QLatin1Char('\n') +
        (deleting ? VoucherText::LockPart3Delete : VoucherText::LockPart3Edit);
}

QString FinalVoucherMessage(const FinalVoucher &last)
{
    const QString br = QStringLiteral("\n\n");
    return VoucherText::FinalPart1 + br + VoucherText::FinalDatePrefix + last.date + br +
        VoucherText::FinalTempNoPrefix + text(last.sanad1) + br + VoucherText::FinalNoPrefix +
        QString::number(last.number);
}

// Reads the setting row with the lowest k on every call instead of keeping the answer, so a change
// made at another workstation is noticed by the next check.
bool ManagerIsControlling(const QSqlDatabase &db)
{
    return Db::toBool(Db::scalar(db, QStringLiteral("SELECT sanad FROM setting ORDER BY k LIMIT 1")));
}

QString sideCaption(Side side)
{
    switch (side) {
    case Side::Debit:
        return VoucherText::Debit;
    case Side::Credit:
        return VoucherText::Credit;
    case Side::None:
        break;
    }
    return {};
}

// The inverse of sideCaption. Any text other than the two captions, the empty one included, gives
// Side::None, which checkLine later refuses as incomplete data.
Side sideFromCaption(const QString &caption)
{
    if (caption == VoucherText::Debit)
        return Side::Debit;
    if (caption == VoucherText::Credit)
        return Side::Credit;
    return Side::None;
}

// A level counts only when it and all levels before it have groups. With groups on levels 1 and 3
// but none on 2, levelShown(1) is true while levelShown(2) and levelShown(3) are false. Levels
// above 3 are refused before the array is indexed.
bool Subsidiary::levelShown(int level) const
{
    for (int l = 1; l <= level; ++l)
        if (l < 1 || l > 3 || groups[l - 1].isEmpty())
            return false;
    return true;
}

// Values 1, 3 and 5 mean credit, and everything else means debit, including the 0 that a Null
// becomes. Open items stand on this side; a line on the other side is the one that can settle
// them.
Side Subsidiary::natureSide() const { return (mahiat == 1 || mahiat == 3 || mahiat == 5) ? Side::Credit : Side::Debit; }

// ctx has already been moved from when the service is built, so the service is given m_ctx's
// members. This needs m_ctx to be declared before m_service in the class.
VoucherEntry::VoucherEntry(EntryContext ctx) : m_ctx(std::move(ctx)), m_service(m_ctx.db, m_ctx.userCode) {}

// ---- navigation ------------------------------------------------------------

std::optional<int> VoucherEntry::firstIssued() const
{
    return optionalInt(Db::scalar(m_ctx.db,
                                  QStringLiteral("SELECT MIN(sanad_no) FROM list_asnad WHERE r_year = ? AND flag = ?"),
                                  {m_ctx.year, FlagIssued}));
}

std::optional<int> VoucherEntry::lastIssued() const
{
    return optionalInt(Db::scalar(m_ctx.db,
                                  QStringLiteral("SELECT MAX(sanad_no) FROM list_asnad WHERE r_year = ? AND flag = ?"),
                                  {m_ctx.year, FlagIssued}));
}

// Stepping back from the first voucher wraps round to the last. With 3, 5 and 9 issued, 5 gives 3
// and 3 gives 9. The result is empty only when the year has no issued voucher.
std::optional<int> VoucherEntry::issuedBelow(int number) const
{
    const auto below = optionalInt(Db::scalar(
        m_ctx.db, QStringLiteral("SELECT MAX(sanad_no) FROM list_asnad WHERE r_year = ? AND flag = ? AND sanad_no < ?"),
        {m_ctx.year, FlagIssued, number}));
    return below ? below : lastIssued();
}

// Stepping forward does not wrap: with 3, 5 and 9 issued, 5 gives 9, and 9 or anything above it
// gives 9 again.
std::optional<int> VoucherEntry::issuedAbove(int number) const
{
    const auto above = optionalInt(Db::scalar(
        m_ctx.db, QStringLiteral("SELECT MIN(sanad_no) FROM list_asnad WHERE r_year = ? AND flag = ? AND sanad_no > ?"),
        {m_ctx.year, FlagIssued, number}));
    return above ? above : lastIssued();
}

// A number that does not exist and one whose head carries another flag give the same empty result,
// so callers cannot tell the two apart.
std::optional<Head> VoucherEntry::issuedHead(int number) const
{
    auto h = m_service.head(m_ctx.year, number);
    if (!h || h->flag != FlagIssued)
        return std::nullopt;
    return h;
}

// ---- head ------------------------------------------------------------------

void VoucherEntry::checkManagerLock() const
{
    if (ManagerIsControlling(m_ctx.db))
        throw UserError(VoucherText::ManagerControlling);
}

// Reads without locking, so the answer may be outdated a moment later. It serves to name the
// holder early; the writing methods test the holder again in lockedHeadForWrite, under the row
// lock.
void VoucherEntry::checkNotHeldByOther(int number, bool deleting) const
{
    const QVariant holder =
        Db::scalar(m_ctx.db, QStringLiteral("SELECT personal FROM list_asnad WHERE r_year = ? AND sanad_no = ?"),
                   {m_ctx.year, number});
    if (!isBlank(holder) && holder.toString().trimmed() != m_ctx.userCode)
        throw UserError(LockMessage(holder.toString().trimmed(), deleting));
}

// Tests the date in three steps: its form, the fiscal year's limits and the last final voucher.
void VoucherEntry::checkHeadDate(const QString &date) const
{
    const QString message = DateValidationMessage(date);
    if (!message.isEmpty())
        throw UserError(message);
    // Dates are compared as text, which agrees with the calendar only for year-first dates of
    // equal width. That is why the form is tested before this comparison. Both limits of the year
    // are themselves accepted.
    if (date < m_ctx.yearStart || date > m_ctx.yearEnd)
        throw UserError(VoucherText::DateOutsideYear);
    // Only a date earlier than the last final voucher's is refused; the same day passes. A year
    // without a final voucher skips the test.
    if (const auto last = list_asnad_for_asnad_gatei(m_ctx.db, m_ctx.year); last && date < last->date)
        throw UserError(FinalVoucherMessage(*last));
}

// Tries to take the lock with a single update and looks for the reason only when that fails.
// Testing first and updating afterwards would leave a gap in which another user could take the
// voucher.
void VoucherEntry::takeEditLock(int number)
{
    TransactionGuard tx(m_ctx.db);
    checkManagerLock();
    const int n = VoucherTables::holdHead(m_ctx.db, m_ctx.year, number, FlagIssued, m_ctx.userCode);
    // One changed row means the lock is ours. Otherwise the head is either missing or not issued,
    // or another user holds it, and the checks below choose the message.
    if (n != 1) {
        if (!issuedHead(number))
            throw UserError(VoucherText::VoucherNotFound);
        checkNotHeldByOther(number);
        // Reached when the head exists but no longer names another holder, for instance because
        // that user let go after the update was tried. The lock was still not taken, so the call
        // must fail.
        throw UserError(VoucherText::VoucherNotFound);
    }
    tx.commit();
}

// The user code goes along with the release, and the number of changed rows is not looked at:
// releasing a voucher that is not held is no error.
void VoucherEntry::releaseEditLock(int number)
{
    TransactionGuard tx(m_ctx.db);
    VoucherTables::releaseHead(m_ctx.db, m_ctx.year, number, FlagIssued, m_ctx.userCode);
    tx.commit();
}

// An early answer for the user, given without the numbering lock. appendHead and changeHead test
// the number again under that lock before they write.
void VoucherEntry::checkNumberFree(int number, std::optional<int> currentNumber) const
{
    if (jabejaei_sanad(m_ctx.db, m_ctx.year, number, currentNumber, {}).taken())
        throw UserError(VoucherText::DuplicateNumber);
}

// Keeps the proposed number when it is positive and free, otherwise draws a new one. The returned
// number can therefore differ from the proposed one, and the caller has to go on with the returned
// one.
int VoucherEntry::appendHead(int proposedNumber, const QString &date, int type, const QString &description)
{
    TransactionGuard tx(m_ctx.db);
    // Taken before the number is tested, so that no one else using this lock can take the number
    // between the test and the insert.
    m_service.lockNumbering(m_ctx.year);
    checkManagerLock();
    int number = proposedNumber;
    if (number <= 0 || m_service.exists(m_ctx.year, number)) {
        number = new_sanad(m_ctx.db, m_ctx.year);
        if (m_service.exists(m_ctx.year, number))
            throw UserError(VoucherText::NumberJustTaken);
    }
    Head h;
    h.year = m_ctx.year;
    h.number = number;
    h.flag = FlagIssued;
    h.date = date;
    h.createdBy = m_ctx.userCode;
    h.lockedBy = m_ctx.userCode; // a new voucher is born locked by its creator
    h.type = type;
    h.description = NormalizeKafYeh(description);
    // The insert itself has the last word on the number. If it reports the number as taken, the
    // user gets the same message as from the test above.
    try {
        m_service.appendHead(h);
    } catch (const NumberTaken &) {
        throw UserError(VoucherText::NumberJustTaken);
    }
    tx.commit();
    return number;
}

// Changes number, date, type and description in one step. The numbering lock comes before the
// head's row lock; code that takes both should keep this order, or two users could end up waiting
// for each other.
void VoucherEntry::changeHead(int oldNumber, int newNumber, const QString &date, int type, const QString &description)
{
    TransactionGuard tx(m_ctx.db);
    m_service.lockNumbering(m_ctx.year);
    checkManagerLock();
    lockedHeadForWrite(oldNumber, false);
    // Tested only when the number changes, since the voucher's own head would otherwise count as
    // the duplicate.
    if (newNumber != oldNumber && m_service.exists(m_ctx.year, newNumber))
        throw UserError(VoucherText::DuplicateNumber);
    // The text is normalised first and cut afterwards, so the width applies to the text in the
    // form in which it is stored.
    VoucherTables::rewriteHead(m_ctx.db, m_ctx.year, oldNumber, newNumber, date, type,
                               NormalizeKafYeh(description).left(DescriptionWidth));
    if (newNumber != oldNumber) // the documents posted into it record its new number
        DayVoucherPosting::recordVouchersOfLines(m_ctx.db, m_ctx.year, newNumber, newNumber);
    tx.commit();
}

// If several types share a description, the lowest code wins. A description that matches none
// gives the ordinary type instead of an error.
int VoucherEntry::typeCode(const QString &description) const
{
    const QVariant v = Db::scalar(
        m_ctx.db, QStringLiteral("SELECT code FROM type_sanad WHERE sharh = ? ORDER BY code LIMIT 1"), {description});
    return v.isValid() ? v.toInt() : TypeOrdinary;
}

// A new voucher takes over the previous one's type, except that opening and closing vouchers are
// followed by an ordinary one.
int VoucherEntry::typeForNewVoucher(int previous)
{
    return previous == TypeOpening || previous == TypeClosing ? TypeOrdinary : previous;
}

// Must run inside an open transaction, as the lock it takes ends with it. The returned head has
// only year, number, flag, holder, date and type filled; description and creator are left at their
// defaults, so it is not fit for writing the head back.
Head VoucherEntry::lockedHeadForWrite(int number, bool deleting) const
{
    // The head row stays locked to this transaction (PostgreSQL; SQLite's
    // immediate transaction holds the whole database) until it ends.
    QSqlQuery q = Db::exec(m_ctx.db,
                           QStringLiteral("SELECT flag, personal, r_date, type_sanad FROM list_asnad "
                                          "WHERE r_year = ? AND sanad_no = ?") +
                               (Db::isPostgres(m_ctx.db) ? QStringLiteral(" FOR UPDATE") : QString()),
                           {m_ctx.year, number});
    if (!q.next() || q.value(0).toString().trimmed() != FlagIssued)
        throw UserError(VoucherText::VoucherNotFound);
    // A blank holder passes as well as the user's own code, so a voucher can be changed without
    // takeEditLock as long as nobody else holds it.
    const QVariant holder = q.value(1);
    if (!isBlank(holder) && holder.toString().trimmed() != m_ctx.userCode)
        throw UserError(LockMessage(holder.toString().trimmed(), deleting));
    Head h;
    h.year = m_ctx.year;
    h.number = number;
    h.flag = FlagIssued;
    h.lockedBy = holder;
    h.date = q.value(2).toString();
    h.type = q.value(3).toInt();
    return h;
}

// ---- lines -----------------------------------------------------------------

QHash<QString, Subsidiary> VoucherEntry::subsidiaries(const QStringList &codes) const
{
    // Reads any number of codes with one query. Blank and repeated codes are dropped first, and a
    // code the year does not know is simply absent from the result, which callers treat as a wrong
    // subsidiary.
    QHash<QString, Subsidiary> out;
    QStringList wanted;
    for (const QString &c : codes)
        if (!c.trimmed().isEmpty() && !wanted.contains(c.trimmed()))
            wanted << c.trimmed();
    if (wanted.isEmpty())
        return out;
    // The values follow the order of the placeholders: the year inside the join, the year of
    // moein, then the codes. The first year is bound as a number and the second as text.
    QVariantList binds{m_ctx.year.toInt(), m_ctx.year};
    QStringList marks;
    for (const QString &c : wanted) {
        marks << QStringLiteral("?");
        binds << c;
    }
    // The window's look-up: after the server ended the connection it is
    // read again on the new one, never taken for an unknown code.
    QSqlQuery q = Db::readAgainOnLoss(
        m_ctx.db,
        QStringLiteral("SELECT m.code, m.moein, m.mdes, m.mdes2, m.qty_bed, m.sarresid, m.engheza, "
                       "m.checked, m.mahiat, f.sath, f.tafsily FROM moein m "
                       "LEFT JOIN tafsily_for_moein f ON f.r_year = ? AND f.moein = m.code "
                       "WHERE m.r_year = ? AND m.code IN (") +
            marks.join(QStringLiteral(", ")) + QStringLiteral(") ORDER BY m.code, f.sath, f.tafsily"),
        binds);
    while (q.next()) {
        // The join repeats a subsidiary once per group. The first row creates the entry and the
        // later ones only add groups: two groups on level 1 and one on level 2 arrive as three
        // rows and become one Subsidiary with lists of 2 and 1.
        const QString code = q.value(0).toString().trimmed();
        auto it = out.find(code);
        if (it == out.end()) {
            Subsidiary s;
            s.code = code;
            s.name = q.value(1).toString();
            s.mdes = text(q.value(2));
            s.mdes2 = text(q.value(3));
            s.qtyLabel = text(q.value(4));
            s.sarresid = text(q.value(5));
            s.engheza = Db::toBool(q.value(6));
            s.checked = Db::toBool(q.value(7));
            s.mahiat = q.value(8).toInt();
            it = out.insert(code, s);
        }
        const int level = q.value(9).toInt();
        // A subsidiary without groups still arrives as one row, with a Null level. It is skipped
        // here and keeps three empty lists, so none of its detail levels is shown.
        if (!q.value(9).isNull() && level >= 1 && level <= 3)
            it->groups[level - 1].append(q.value(10).toString().trimmed());
    }
    return out;
}

std::optional<Subsidiary> VoucherEntry::subsidiary(const QString &code) const
{
    const QHash<QString, Subsidiary> found = subsidiaries({code});
    if (found.isEmpty())
        return std::nullopt;
    return found.cbegin().value();
}

// Code 0 stands for "no detail" and is never looked up. The group is trimmed because it is
// compared with the trimmed groups that subsidiaries() collects.
QHash<int, VoucherEntry::DetailAccount> VoucherEntry::detailAccounts(const QList<int> &codes) const
{
    QHash<int, DetailAccount> out;
    QVariantList binds{m_ctx.year};
    QStringList marks;
    QSet<int> seen;
    for (const int c : codes) {
        if (c == 0 || seen.contains(c))
            continue;
        seen.insert(c);
        marks << QStringLiteral("?");
        binds << c;
    }
    if (marks.isEmpty())
        return out;
    QSqlQuery q =
        Db::exec(m_ctx.db,
                 QStringLiteral("SELECT code, name, tafgroup FROM accountent WHERE r_year = ? AND code IN (") +
                     marks.join(QStringLiteral(", ")) + QStringLiteral(")"),
                 binds);
    while (q.next())
        out.insert(q.value(0).toInt(), {q.value(1).toString(), q.value(2).toString().trimmed()});
    return out;
}

// Knowing the account is not enough: its group must be among those the subsidiary allows on this
// level. Unreadable codes, "no detail", unknown accounts and levels outside 1 to 3 all give an
// empty result, and the level is tested before it is used as an index.
std::optional<QString> VoucherEntry::detailName(const Subsidiary &sub, int level, const QString &code) const
{
    const auto padded = detailCode(code);
    if (!padded || !hasDetail(*padded) || level < 1 || level > 3)
        return std::nullopt;
    const auto found = detailAccounts({padded->toInt()});
    const auto it = found.constFind(padded->toInt());
    if (it == found.cend() || !sub.groups[level - 1].contains(it->group))
        return std::nullopt;
    return it->name;
}

// An open item is a line on the subsidiary's nature side with an amount above 0 that is not yet
// settled; a Null settlement flag counts as open.
void VoucherEntry::openItems(DataSet &into, const Subsidiary &sub, const QString &detail1,
                             const std::optional<QString> &editedReference) const
{
    const QString column = sideColumn(sub.natureSide());
    QString sql =
        QStringLiteral("SELECT sanad_no, radif, most_no, bedehkar, bestankar, r_date, sarresid, engheza, checked "
                       "FROM mas_doc WHERE r_year = ? AND moein = ? AND tafsily = ? AND ") +
        column + QStringLiteral(" > 0 AND (COALESCE(checked, FALSE) = FALSE");
    QVariantList binds{m_ctx.year, sub.code, detailCode(detail1).value_or(NoDetail)};
    // When a settling line is edited, the item it settled is already flagged and would be missing
    // from the list. Adding its reference brings it back, so the user can keep the same choice.
    if (editedReference) {
        sql += QStringLiteral(" OR most_no = ?");
        binds << *editedReference;
    }
    sql += QStringLiteral(") ORDER BY most_no, sanad_no, radif");
    into.setMoneyFields({QStringLiteral("bedehkar"), QStringLiteral("bestankar")});
    into.open(m_ctx.db, sql, binds);
}

// Goes through the DataSet overload, so the list and the displayed set follow the same selection
// and order.
QVector<OpenItem> VoucherEntry::openItems(const Subsidiary &sub, const QString &detail1,
                                          const std::optional<QString> &editedReference) const
{
    DataSet set;
    openItems(set, sub, detail1, editedReference);
    QVector<OpenItem> items;
    for (int row = 0; row < set.rowCount(); ++row) {
        OpenItem i;
        i.number = set.value(row, QStringLiteral("sanad_no")).toInt();
        i.radif = set.value(row, QStringLiteral("radif")).toInt();
        i.mostNo = text(set.value(row, QStringLiteral("most_no")));
        i.debit = Money::fromDb(set.value(row, QStringLiteral("bedehkar")));
        i.credit = Money::fromDb(set.value(row, QStringLiteral("bestankar")));
        i.date = text(set.value(row, QStringLiteral("r_date")));
        i.dueDate = text(set.value(row, QStringLiteral("sarresid")));
        i.expiry = text(set.value(row, QStringLiteral("engheza")));
        i.checked = Db::toBool(set.value(row, QStringLiteral("checked")));
        items.append(i);
    }
    return items;
}

void VoucherEntry::openLevelAccounts(DataSet &into, const Subsidiary &sub, int level) const
{
    QString in;
    QVariantList binds{m_ctx.year};
    if (level >= 1 && level <= 3)
        for (const QString &g : sub.groups[level - 1]) {
            in += in.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
            binds << g;
        }
    // Without groups the IN list would be empty, which is not valid SQL everywhere. A query that
    // returns no rows is opened instead, so the set still has the same three columns.
    if (in.isEmpty()) {
        into.open(m_ctx.db, QStringLiteral("SELECT code, name, tafgroup FROM accountent WHERE 1 = 0"));
        return;
    }
    into.open(m_ctx.db,
              QStringLiteral("SELECT code, name, tafgroup FROM accountent WHERE r_year = ? AND tafgroup IN (") + in +
                  QStringLiteral(") ORDER BY code"),
              binds);
}

// Each filter applies only when its text is not blank; with all four blank the result is the whole
// year's balance. Debits of 500 and credits of 300 give 200, the reverse gives -200. Lines not yet
// saved are not included.
Money VoucherEntry::runningBalance(const QString &moein, const QString &d1, const QString &d2, const QString &d3) const
{
    QString sql = QStringLiteral("SELECT %1 - %2 FROM mas_doc WHERE r_year = ?")
                      .arg(Db::sumMoney(QStringLiteral("bedehkar")), Db::sumMoney(QStringLiteral("bestankar")));
    QVariantList binds{m_ctx.year};
    if (!moein.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND moein = ?");
        binds << moein.trimmed();
    }
    const QString columns[] = {QStringLiteral("tafsily"), QStringLiteral("tafsily2"), QStringLiteral("tafsily3")};
    const QString values[] = {d1, d2, d3};
    for (int i = 0; i < 3; ++i) {
        if (values[i].trimmed().isEmpty())
            continue;
        sql += QStringLiteral(" AND ") + columns[i] + QStringLiteral(" = ?");
        // Stored codes are in the form detailCode produces, so the typed code is brought to it
        // first. Text that is not a detail code is compared as typed.
        binds << detailCode(values[i]).value_or(values[i].trimmed());
    }
    // Shown beside the line: read again on the new connection after the
    // server ended the old one.
    QSqlQuery q = Db::readAgainOnLoss(m_ctx.db, sql, binds);
    return Money::fromDb(q.next() ? q.value(0) : QVariant());
}

// Uses only the look-ups handed in, so saveVoucher can check many lines without a query for each.
// Either a complete CheckedLine is returned or a UserError is thrown.
VoucherEntry::CheckedLine VoucherEntry::checkLine(const LineInput &in, const QHash<QString, Subsidiary> &subs,
                                                  const QHash<int, DetailAccount> &accounts) const
{
    const auto found = subs.constFind(in.moein.trimmed());
    const Subsidiary *sub = found == subs.cend() ? nullptr : &found.value();
    QStringList failures;
    // Keeps only the first failure, so one missing entry does not bring up a row of messages. The
    // amount check further down adds to the list directly and can thus put a second message beside
    // it.
    auto fail = [&failures](const QString &m) {
        if (failures.isEmpty())
            failures << m;
    };
    if (const QString m = DateValidationMessage(in.voucherDate); !m.isEmpty())
        fail(m);
    // The tests that depend on the subsidiary are skipped when it is unknown; that failure is
    // reported after the others, once the list of failures has turned out empty.
    if (failures.isEmpty() && sub && sub->referenceShown() && in.reference.trimmed().isEmpty())
        fail(VoucherText::IncompleteData);
    if (failures.isEmpty() && sub && sub->dueShown())
        if (const QString m = DateValidationMessage(in.dueDate); !m.isEmpty())
            fail(m);
    if (failures.isEmpty() && sub && sub->expiryShown())
        if (const QString m = DateValidationMessage(in.expiry); !m.isEmpty())
            fail(m);
    // The quantity and the amount are read as typed (any digits, grouping
    // and decimal marks) or refused: nothing that does not read becomes 0.
    const std::optional<Quantity> quantity = Figures::isBlank(in.quantity)
        ? std::nullopt
        : Figures::tryQuantity(in.quantity, QString(), Figures::Sign::NonNegative, nullptr);
    // An empty quantity and an unreadable one both give nullopt. Here, where the subsidiary asks
    // for a quantity, either is refused; the next test covers the subsidiary that does not, where
    // empty is fine but unreadable text is not.
    if (failures.isEmpty() && sub && sub->quantityShown() && !quantity)
        fail(sub->qtyLabel + VoucherText::EnterCorrectlySuffix);
    if (failures.isEmpty() && !quantity && !Figures::isBlank(in.quantity))
        fail(QuantityLabel + VoucherText::EnterCorrectlySuffix);
    const QString amountText = in.amount.trimmed();
    if (failures.isEmpty() &&
        (in.number <= 0 || (sub && sub->levelShown(1) && in.detail1.trimmed().isEmpty()) ||
         in.moein.trimmed().isEmpty() || in.description.trimmed().isEmpty() || amountText.isEmpty() ||
         in.side == Side::None))
        fail(VoucherText::IncompleteData);
    // The amount check runs whatever failed before it.
    CheckedLine c;
    if (!amountText.isEmpty()) {
        QString unread;
        const auto parsed = Figures::tryAmount(amountText, AmountField, Figures::Sign::Any, &unread);
        // more than a line takes, or more than the money type holds
        const bool tooLarge = parsed ? parsed->roundedHalfEven() > Money::fromRials(MaxLineRials)
                                     : unread == Figures::MessageTooLarge.arg(AmountField);
        if (tooLarge)
            failures << AmountTooLarge;
        else if (!parsed)
            failures << unread; // not a figure, or more decimals than an amount keeps
        else if (*parsed <= Money())
            failures << VoucherText::AmountNotPositive;
        else
            c.amount = *parsed;
    } else if (failures.isEmpty()) {
        failures << VoucherText::IncompleteData;
    }
    // Earlier failures are shown and the last one is thrown. With the description missing and an
    // amount of 0, the user first sees "incomplete data" and the exception then carries "amount
    // not positive".
    if (!failures.isEmpty()) {
        for (int i = 0; i + 1 < failures.size(); ++i)
            ShowMessage(failures.at(i));
        throw UserError(failures.last());
    }
    if (!sub)
        throw UserError(VoucherText::MoeinIncorrect);
    c.sub = *sub;

    // Detail codes: a level without groups is "00000"; a shown level must
    // name an account of one of its groups (levels 2 and 3 may stay empty).
    const QString typed[3] = {in.detail1, in.detail2, in.detail3};
    for (int level = 1; level <= 3; ++level) {
        c.details[level - 1] = NoDetail;
        if (!sub->levelShown(level) || (level > 1 && typed[level - 1].trimmed().isEmpty()))
            continue;
        // The look-up holds only what the caller collected with detailCodesOf. A code left out
        // there would be refused here as undefined, even if the account exists.
        const auto code = detailCode(typed[level - 1]);
        const auto account = code ? accounts.constFind(code->toInt()) : accounts.cend();
        if (!code || !hasDetail(*code) || account == accounts.cend() ||
            !sub->groups[level - 1].contains(account->group))
            throw UserError(DetailUndefined);
        c.details[level - 1] = *code;
    }
    c.reference = in.reference.trimmed().left(ReferenceWidth);
    // Dates the subsidiary does not show are dropped, so text left over from another subsidiary is
    // neither stored nor compared with an open item.
    c.dueDate = sub->dueShown() ? in.dueDate.trimmed() : QString();
    c.expiry = sub->expiryShown() ? in.expiry.trimmed() : QString();
    // Decides whether the line settles an open item. With mahiat 1 the nature is credit: a credit
    // line opens an item and a debit line settles one. The flag leads to verifyCandidate and
    // markSettled, and is stored as the line's own checked value.
    c.matching = sub->checked && sub->referenceShown() && in.side != sub->natureSide();
    c.side = in.side;
    c.quantity = quantity ? quantity->toDb() : QVariant();
    c.description = NormalizeKafYeh(in.description).left(DescriptionWidth);
    c.sheet =
        in.documentsSheet.trimmed().isEmpty() ? QVariant() : QVariant(in.documentsSheet.trimmed().left(NoteWidth));
    c.candidate = in.candidate;
    return c;
}

// Collects the codes for detailAccounts. Unreadable codes are passed over silently here because
// checkLine reports them for the levels that matter.
QList<int> VoucherEntry::detailCodesOf(const LineInput &in)
{
    QList<int> codes;
    for (const QString &t : {in.detail1, in.detail2, in.detail3})
        if (const auto code = detailCode(t); code && hasDetail(*code))
            codes << code->toInt();
    return codes;
}

// Must run in the transaction that stores the line. The row lock makes a second user wait, and
// that user then reads the item as already settled.
void VoucherEntry::verifyCandidate(const CheckedLine &c, const std::optional<QString> &editedReference) const
{
    // The chosen open item, read again now: one item is settled once.
    if (!c.candidate)
        throw UserError(VoucherText::ReferenceNotRegistered);
    // The amount is read from the nature side only. An item standing on the other side would show
    // 0 there and fail the amount test, since a checked amount is above 0.
    const QString column = sideColumn(c.sub.natureSide());
    QSqlQuery q = Db::exec(m_ctx.db,
                           QStringLiteral("SELECT most_no, ") + column +
                               QStringLiteral(", sarresid, engheza, checked FROM mas_doc WHERE r_year = ? AND "
                                              "sanad_no = ? AND radif = ? AND moein = ? AND tafsily = ?") +
                               (Db::isPostgres(m_ctx.db) ? QStringLiteral(" FOR UPDATE") : QString()),
                           {m_ctx.year, c.candidate->first, c.candidate->second, c.sub.code, c.details[0]});
    if (!q.next())
        throw UserError(VoucherText::ReferenceNotRegistered);
    const QString itemRef = text(q.value(0));
    const bool settled = Db::toBool(q.value(4));
    // A settled item is accepted in one case only: the line being edited already carries its
    // reference. For a new line editedReference is empty, so each settled item is refused.
    if (settled && !(editedReference && itemRef == *editedReference))
        throw UserError(VoucherText::ReferenceNotRegistered);
    // An item is settled in full or not at all: 600 against an item of 1000 is refused.
    if (Money::fromDb(q.value(1)) != c.amount)
        throw UserError(VoucherText::AmountMismatch);
    if (itemRef.trimmed() != c.reference)
        throw UserError(VoucherText::ReferenceNotRegistered);
    if (text(q.value(2)).trimmed() != c.dueDate)
        throw UserError(VoucherText::DueDateMismatch);
    if (text(q.value(3)).trimmed() != c.expiry)
        throw UserError(VoucherText::ExpiryMismatch);
}

// The line number is not set here; saveVoucher fills it in before it hands the lines over. The
// subsidiary code comes from the look-up and not from the typed text.
Line VoucherEntry::lineFrom(const CheckedLine &c, const Head &head) const
{
    // Empty dates are stored as a Null of text type and not as empty text.
    auto textValue = [](const QString &s) {
        return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s);
    };
    Line l;
    l.date = head.date;
    l.moein = c.sub.code;
    l.tafsily = c.details[0];
    l.tafsily2 = c.details[1];
    l.tafsily3 = c.details[2];
    l.name = c.description;
    l.debit = c.side == Side::Debit ? c.amount : Money();
    l.credit = c.side == Side::Credit ? c.amount : Money();
    l.mostNo = c.reference;
    l.flag = FlagIssued;
    l.type = head.type;
    l.dueDate = textValue(c.dueDate);
    l.expiry = textValue(c.expiry);
    // The quantity follows the amount's side: qtyOut for a credit, qtyIn for a debit. A missing
    // quantity leaves both untouched.
    if (c.quantity.isValid())
        (c.side == Side::Credit ? l.qtyOut : l.qtyIn) = c.quantity;
    l.note = c.sheet;
    l.checked = c.matching;
    l.writtenBy = m_ctx.userCode;
    return l;
}

// Reads the candidate without testing it, so verifyCandidate must have run before: it refuses a
// settling line that has none.
void VoucherEntry::markSettled(const CheckedLine &c)
{
    if (c.matching)
        VoucherTables::setLineChecked(m_ctx.db, m_ctx.year, c.candidate->first, c.candidate->second, true);
}

// Stores a new line, or rewrites the one named by editRadif. The input is checked before the
// transaction opens, so messages shown by checkLine do not keep other users waiting for locks.
void VoucherEntry::saveLine(const LineInput &in)
{
    const CheckedLine c = checkLine(in, subsidiaries({in.moein}), detailAccounts(detailCodesOf(in)));

    TransactionGuard tx(m_ctx.db);
    const Head head = lockedHeadForWrite(in.number, false);

    struct OldLine {
        QString moein, t1, t2, t3, mostNo;
    };
    // The old line is read before it is overwritten, because its reference is needed to verify the
    // open item and its account path to tidy the tree afterwards.
    std::optional<OldLine> old;
    if (in.editRadif) {
        QSqlQuery q = Db::exec(m_ctx.db,
                               QStringLiteral("SELECT moein, tafsily, tafsily2, tafsily3, most_no FROM mas_doc "
                                              "WHERE r_year = ? AND sanad_no = ? AND radif = ?"),
                               {m_ctx.year, in.number, *in.editRadif});
        if (!q.next())
            throw UserError(VoucherText::LineNotFound);
        old =
            OldLine{text(q.value(0)).trimmed(), text(q.value(1)), text(q.value(2)), text(q.value(3)), text(q.value(4))};
    }
    if (c.matching)
        verifyCandidate(c, old ? std::optional<QString>(old->mostNo) : std::nullopt);

    if (old) {
        m_service.lockVoucher(m_ctx.year, in.number);
        const Line l = lineFrom(c, head);
        VoucherTables::LineEdit edit;
        edit.tafsily = l.tafsily;
        edit.moein = l.moein;
        edit.dueDate = l.dueDate;
        edit.expiry = l.expiry;
        edit.name = l.name;
        edit.type = head.type;
        edit.reference = c.reference;
        edit.debit = l.debit;
        edit.credit = l.credit;
        edit.writtenBy = m_ctx.userCode;
        edit.tafsily2 = l.tafsily2;
        edit.tafsily3 = l.tafsily3;
        edit.checked = c.matching;
        edit.quantity = c.quantity;
        edit.quantityIsCredit = c.side == Side::Credit;
        edit.sheet = c.sheet;
        VoucherTables::rewriteLine(m_ctx.db, m_ctx.year, in.number, *in.editRadif, edit);
    } else {
        m_service.appendLine(m_ctx.year, in.number, lineFrom(c, head));
    }
    // Comes before the renumbering: the candidate names its item by line number, and that number
    // may change when the item lies in this same voucher.
    markSettled(c);
    m_service.renumberLocked(m_ctx.year, in.number);
    // Runs after the rewrite, so that the edited line no longer counts as a user of its old path.
    // The new path is added even when it equals the old one.
    if (old) { // an appended line's path is kept by the service
        if (hasDetail(old->t1))
            m_service.dropUnusedPath(m_ctx.year, old->moein, old->t1, old->t2, old->t3);
        m_service.addPathToTree(m_ctx.year, c.sub.code, c.details[0], c.details[1], c.details[2]);
    }
    // The voucher's totals must still fit the money type; otherwise the
    // line is refused and nothing is written.
    m_service.totals(m_ctx.year, in.number);
    tx.commit();
}

// Saves a whole new voucher in one transaction and returns the number it received. All checks that
// need only the input and the look-ups come first, so a typing error costs no lock.
int VoucherEntry::saveVoucher(const VoucherInput &v)
{
    checkManagerLock();
    checkHeadDate(v.date);
    QStringList codes;
    QList<int> details;
    for (const LineInput &in : v.lines) {
        codes << in.moein;
        details << detailCodesOf(in);
    }
    // Two queries serve the whole voucher, however many lines it has.
    const QHash<QString, Subsidiary> subs = subsidiaries(codes);
    const QHash<int, DetailAccount> accounts = detailAccounts(details);
    QVector<CheckedLine> checked;
    for (LineInput in : v.lines) {
        // checkLine refuses numbers below 1, but a new voucher may not have one yet. The value is
        // raised only in this copy; the head below still takes v.number.
        in.number = std::max(in.number, 1); // the number is drawn below
        in.voucherDate = v.date;
        checked << checkLine(in, subs, accounts);
    }

    TransactionGuard tx(m_ctx.db);
    Head head;
    head.year = m_ctx.year;
    head.number = v.number;
    head.flag = FlagIssued;
    head.date = v.date;
    head.createdBy = m_ctx.userCode;
    head.type = v.type;
    head.description = NormalizeKafYeh(v.description);
    // No earlier reference is passed, as a new voucher has settled nothing yet; an item already
    // settled is refused.
    for (const CheckedLine &c : checked)
        if (c.matching)
            verifyCandidate(c, std::nullopt);
    // Debit lines first, each side by subsidiary and detail: the lines go in
    // already numbered.
    QVector<int> order(checked.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&checked](int a, int b) {
        const CheckedLine &x = checked[a], &y = checked[b];
        const bool dx = x.side == Side::Debit, dy = y.side == Side::Debit;
        if (dx != dy)
            return dx;
        return std::tie(x.sub.code, x.details[0]) < std::tie(y.sub.code, y.details[0]);
    });
    QVector<Line> lines;
    for (int i : order) {
        Line l = lineFrom(checked[i], head);
        l.radif = int(lines.size()) + 1;
        lines << l;
    }
    try {
        head.number = m_service.appendVoucher(head, lines);
    } catch (const NumberTaken &) {
        head.number = 0; // taken meanwhile: the next number instead
        head.number = m_service.appendVoucher(head, lines);
    }
    // Only after the voucher is stored are the items flagged, from the checked lines in their
    // typed order; the sorting does not matter for this.
    for (const CheckedLine &c : checked)
        markSettled(c);
    m_service.totals(m_ctx.year, head.number); // refuses totals past the money type
    tx.commit();
    // The number may have been drawn during the save, so the caller must show this one and not
    // v.number.
    return head.number;
}

// Removes one line and gives the remaining ones new numbers, so line numbers the caller read
// before no longer hold.
void VoucherEntry::deleteLine(int number, int radif)
{
    TransactionGuard tx(m_ctx.db);
    lockedHeadForWrite(number, false);
    const StoredLine l = storedLine(m_ctx.db, m_ctx.year, number, radif);
    // Deleting a settled line opens the matter again: the flag is cleared by subsidiary, first
    // detail and reference, not by line number. It uses the values read above, as the line itself
    // is about to go.
    if (l.checked)
        VoucherTables::setReferenceChecked(m_ctx.db, m_ctx.year, l.moein, l.t1, l.mostNo, false);
    VoucherTables::deleteLine(m_ctx.db, m_ctx.year, number, radif);
    m_service.dropUnusedPath(m_ctx.year, l.moein, l.t1, l.t2, l.t3);
    m_service.renumber(m_ctx.year, number);
    tx.commit();
}

// Does not renumber, so the line keeps its number after the swap. If no row was changed the
// exception leaves before the commit.
void VoucherEntry::swapSides(int number, int radif)
{
    TransactionGuard tx(m_ctx.db);
    lockedHeadForWrite(number, false);
    const int n = VoucherTables::swapLineSides(m_ctx.db, m_ctx.year, number, radif);
    if (n != 1)
        throw UserError(VoucherText::LineNotFound);
    tx.commit();
}

// Each of the three values may be left blank, which stores Null and so clears an earlier entry.
void VoucherEntry::setCorrection(int number, int radif, const QString &sanadEslah, const QString &radifEslah,
                                 const QString &dateEslah)
{
    const QString s = sanadEslah.trimmed(), r = radifEslah.trimmed(), d = dateEslah.trimmed();
    const auto sn = wholeNumber(s), rn = wholeNumber(r);
    // wholeNumber gives nullopt for blank and for unreadable text alike, so the text itself has to
    // be asked as well: "" clears the field, "12a" is refused.
    if ((!s.isEmpty() && !sn) || (!r.isEmpty() && !rn))
        throw UserError(VoucherText::IncompleteData);
    if (!d.isEmpty())
        if (const QString m = DateValidationMessage(d); !m.isEmpty())
            throw UserError(m);
    TransactionGuard tx(m_ctx.db);
    lockedHeadForWrite(number, false);
    const int n = VoucherTables::setLineCorrection(m_ctx.db, m_ctx.year, number, radif,
                                                   sn ? QVariant(*sn) : QVariant(QMetaType(QMetaType::Int)),
                                                   rn ? QVariant(*rn) : QVariant(QMetaType(QMetaType::Int)),
                                                   d.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(d));
    if (n != 1)
        throw UserError(VoucherText::LineNotFound);
    tx.commit();
}

// Changes one cell. Only moein, tafsily, name and note are accepted, in any letter case; another
// field name returns before the commit and changes nothing.
void VoucherEntry::setLineField(int number, int radif, const QString &field, const QString &value)
{
    TransactionGuard tx(m_ctx.db);
    lockedHeadForWrite(number, false);
    const auto [moein, t1, t2, t3, mostNo, checked] = storedLine(m_ctx.db, m_ctx.year, number, radif);
    const QString f = field.toLower();
    auto update = [&](const QString &column, const QVariant &v) {
        VoucherTables::setLineColumn(m_ctx.db, m_ctx.year, number, radif, column, v);
    };
    if (f == QLatin1String("moein") || f == QLatin1String("tafsily")) {
        const QString newMoein = f == QLatin1String("moein") ? value.trimmed() : moein;
        const auto sub = subsidiary(newMoein);
        if (!sub)
            throw UserError(VoucherText::MoeinIncorrect);
        QString newT1 = t1;
        if (f == QLatin1String("tafsily")) {
            const auto code = detailCode(value);
            // Three things are refused: text that is not a detail code, an account outside the
            // groups of level 1, and "no detail" where the subsidiary shows level 1.
            if (!code || (hasDetail(*code) && !detailName(*sub, 1, *code)) || (!hasDetail(*code) && sub->levelShown(1)))
                throw UserError(DetailUndefined);
            newT1 = *code;
            update(QStringLiteral("tafsily"), newT1);
        } else {
            update(QStringLiteral("moein"), sub->code);
        }
        // After the update, so this line no longer keeps its old path in use. Levels 2 and 3 stay
        // as they were and take part in both the old and the new path.
        m_service.dropUnusedPath(m_ctx.year, moein, t1, t2, t3);
        m_service.addPathToTree(m_ctx.year, sub->code, newT1, t2, t3);
        // Lines are ordered by subsidiary and detail within their side, so changing either can
        // give the line another number.
        m_service.renumber(m_ctx.year, number);
    } else if (f == QLatin1String("name")) {
        update(QStringLiteral("name"), NormalizeKafYeh(value).left(DescriptionWidth));
    } else if (f == QLatin1String("note")) {
        // A note of spaces is stored as Null, while the name above is stored as text even when it
        // is empty.
        update(QStringLiteral("note"),
               value.trimmed().isEmpty() ? QVariant(QMetaType(QMetaType::QString))
                                         : QVariant(value.trimmed().left(NoteWidth)));
    } else {
        return;
    }
    tx.commit();
}

// ---- the whole voucher ------------------------------------------------------

QString VoucherEntry::deleteVoucher(int number, const QString &copyFolder)
{
    // An early answer with the wording for deletion. lockedHeadForWrite repeats the test under the
    // lock, since another user may take the voucher in between.
    checkNotHeldByOther(number, true);
    TransactionGuard tx(m_ctx.db);
    const Head head = lockedHeadForWrite(number, true);
    // The copy is taken inside the transaction, so it holds exactly what is
    // deleted; a copy that cannot be written stops the deletion.
    QString path = DeletedVoucherFile(copyFolder, number);
    // The file is not part of the transaction. If a later step fails, the voucher stays and so
    // does the file; the next deletion under the same number and folder replaces it.
    WriteDeletedVoucherCopy(path, ReadVoucherForCopy(m_ctx.db, m_ctx.year, number));
    // 30 December 1899 is day zero of Delphi and OLE dates, so this value stands for a time of day
    // without a date.
    const QDateTime timeOfDay(QDate(1899, 12, 30), QTime::currentTime());
    Db::exec(m_ctx.db,
             QStringLiteral(
                 "INSERT INTO sanadDelete (personal, dateDelete, r_year, sanad_no, r_date) VALUES (?, ?, ?, ?, ?)"),
             {m_ctx.userCode, timeOfDay, m_ctx.year.toInt(), number, head.date});
    m_service.deleteVoucherRows(m_ctx.year, number);
    tx.commit();
    return path;
}

// A column name cannot be bound as a value and is pasted into ORDER BY, so only names in this list
// are let through. A new sortable column has to be added here, in lower case, or openLines falls
// back to the line number.
bool VoucherEntry::isSortableColumn(const QString &column)
{
    static const QSet<QString> columns{
        QStringLiteral("radif"),    QStringLiteral("moein"),     QStringLiteral("tafsily"),  QStringLiteral("name"),
        QStringLiteral("bedehkar"), QStringLiteral("bestankar"), QStringLiteral("sarresid"), QStringLiteral("tafsily2"),
        QStringLiteral("tafsily3"), QStringLiteral("qty_bed"),   QStringLiteral("qty_bes"),  QStringLiteral("note"),
        QStringLiteral("atf1"),     QStringLiteral("engheza"),   QStringLiteral("most_no"),  QStringLiteral("r_date")};
    return columns.contains(column.toLower());
}

void VoucherEntry::openLines(DataSet &into, const QSqlDatabase &db, const QString &year, int number,
                             const QString &orderBy)
{
    const QString order = isSortableColumn(orderBy) ? orderBy.toLower() : QStringLiteral("radif");
    into.setMoneyFields({QStringLiteral("bedehkar"), QStringLiteral("bestankar")});
    // Fills the two calculated columns from the rows already loaded: the first pass collects the
    // detail codes, the second assigns the names.
    into.setCalculatedFields({QStringLiteral("tafsily_name"), QStringLiteral("sharh")}, [](DataSet &ds) {
        // One look-up for all detail names of the voucher.
        QSet<int> codes;
        for (int row = 0; row < ds.rowCount(); ++row) {
            bool ok = false;
            const int c = ds.value(row, QStringLiteral("tafsily")).toString().toInt(&ok);
            if (ok && c != 0)
                codes.insert(c);
        }
        QHash<int, QString> names;
        if (!codes.isEmpty()) {
            QString in;
            // Row 0 exists whenever a code was collected. Its year serves all rows, as the query
            // reads a single year.
            QVariantList binds{ds.value(0, QStringLiteral("r_year"))};
            for (const int c : codes) {
                in += in.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
                binds << c;
            }
            QSqlQuery q = Db::exec(ds.database(),
                                   QStringLiteral("SELECT code, name FROM accountent WHERE r_year = ? AND code IN (") +
                                       in + QStringLiteral(")"),
                                   binds);
            while (q.next())
                names.insert(q.value(0).toInt(), q.value(1).toString());
        }
        for (int row = 0; row < ds.rowCount(); ++row) {
            const QString t = ds.value(row, QStringLiteral("tafsily")).toString();
            const QString name = names.value(t.toInt());
            // An account that is not found gives an empty value, which keeps it apart from an
            // account whose name is an empty text.
            ds.setValue(row, QStringLiteral("tafsily_name"), names.contains(t.toInt()) ? QVariant(name) : QVariant());
            // Shows the detail account's name, or the subsidiary's name when the line has no
            // detail: "00012" is looked up as 12, "00000" takes moein_name. A detail code without
            // an account leaves the text empty.
            ds.setValue(row, QStringLiteral("sharh"),
                        t.trimmed() != NoDetail && hasDetail(t)
                            ? name.trimmed()
                            : ds.value(row, QStringLiteral("moein_name")).toString().trimmed());
        }
    });
    // The two CAST(NULL ...) columns only give the calculated fields a place and a type. Line
    // number is the second sort key, so lines with equal values keep a fixed order.
    into.open(
        db,
        QStringLiteral(
            "SELECT m.r_year, m.sanad_no, m.radif, m.r_date, m.tafsily, m.moein, m.name, m.bedehkar, m.bestankar, "
            "m.most_no, m.flag, m.type_sanad, m.sanad_1, m.sanad_2, m.personal_sabt, m.date_sabt, m.sarresid, "
            "m.kind, m.sanad_eslah, m.radif_eslah, m.date_eslah, m.tafsily2, m.tafsily3, m.qty_bed, m.qty_bes, "
            "m.engheza, m.checked, mo.mdes AS mdes, m.note, mo.moein AS moein_name, "
            "CAST(NULL AS VARCHAR(100)) AS tafsily_name, CAST(NULL AS VARCHAR(150)) AS sharh, mo.mdes2 AS mdes2, "
            "mo.moein AS sharhMoein, m.atf1, m.id "
            "FROM mas_doc m LEFT JOIN moein mo ON mo.r_year = m.r_year AND mo.code = m.moein "
            "WHERE m.r_year = ? AND m.sanad_no = ? ORDER BY m.") +
            order + QStringLiteral(", m.radif"),
        {year, number});
}

// The join keeps a head whose type is not in type_sanad. The type's text needs its own alias
// because both tables have a column named sharh. A voucher that is not issued gives an empty set.
void VoucherEntry::openIssuedHead(DataSet &into, const QSqlDatabase &db, const QString &year, int number)
{
    into.open(db,
              QStringLiteral("SELECT l.r_year, l.sanad_no, l.flag, l.r_date, l.personal_sabt, l.sanad1, l.sanad2, "
                             "l.personal, l.date_gatei_kardan, l.type_sanad, l.sharh, t.sharh AS sharh_type_sanad "
                             "FROM list_asnad l LEFT JOIN type_sanad t ON t.code = l.type_sanad "
                             "WHERE l.r_year = ? AND l.sanad_no = ? AND l.flag = ?"),
              {year, number, FlagIssued});
}

void VoucherEntry::openTypes(DataSet &into, const QSqlDatabase &db)
{
    into.open(db, QStringLiteral("SELECT * FROM type_sanad ORDER BY code"));
}

// Two separate lists, each in code order as text. Nothing here ties a subsidiary to its general
// account; both are returned as code and name only.
VoucherEntry::AccountOutline VoucherEntry::accountOutline(const QSqlDatabase &db, const QString &year)
{
    AccountOutline outline;
    QSqlQuery k = Db::exec(db, QStringLiteral("SELECT code, kol FROM kol WHERE r_year = ? ORDER BY code"), {year});
    while (k.next())
        outline.generals.append({k.value(0).toString().trimmed(), k.value(1).toString()});
    QSqlQuery m = Db::exec(db, QStringLiteral("SELECT code, moein FROM moein WHERE r_year = ? ORDER BY code"), {year});
    while (m.next())
        outline.subsidiaries.append({m.value(0).toString().trimmed(), m.value(1).toString()});
    return outline;
}

// Lists the subsidiaries that were used together with all the given detail accounts. The position
// decides the column: the second entry is compared with tafsily2 only. Returns false, without
// opening the set, when no entry is usable.
bool VoucherEntry::openSubsidiariesOfDetails(DataSet &into, const QSqlDatabase &db, const QString &year,
                                             const QStringList &details)
{
    static const char *const columns[] = {"tafsily", "tafsily2", "tafsily3"};
    QString sql = QStringLiteral("SELECT DISTINCT m.moein, mo.moein AS name FROM mas_doc m") +
        LedgerSql::byDetailAccount(db) +
        QStringLiteral(" LEFT JOIN moein mo ON mo.r_year = m.r_year AND mo.code = m.moein WHERE m.r_year = ?");
    QVariantList binds{year};
    for (int level = 0; level < 3 && level < details.size(); ++level) {
        const auto code = detailCode(details[level]);
        if (details[level].trimmed().isEmpty() || !code)
            continue;
        sql += QStringLiteral(" AND m.") + QLatin1String(columns[level]) + QStringLiteral(" = ?");
        binds << *code;
    }
    // Only the year is bound, so no detail filter was added. Going on would list every subsidiary
    // used in the year.
    if (binds.size() == 1)
        return false;
    into.open(db, sql + QStringLiteral(" ORDER BY m.moein"), binds);
    return true;
}

} // namespace Vouchers
