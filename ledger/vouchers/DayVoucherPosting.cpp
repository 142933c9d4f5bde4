/*
 * Puts a document's lines into a voucher, takes them back, and keeps the voucher number stored on
 * the document in step. filterOf() turns a document into the tag, reference and note its lines
 * carry, and held() lists the vouchers where such lines sit. post() and recall() build on both,
 * each in a transaction under the year's numbering lock. Their order matters: the holding vouchers
 * are read before the lines are deleted, because afterwards nothing tells where the lines were.
 * placement() and closedVoucher() judge the same list without writing.
 */
#include "vouchers/DayVoucherPosting.h"

#include "ChangeNotices.h"
#include "db/Database.h"
#include "ui/MessageService.h"
#include "vouchers/VoucherTexts.h"

#include <QSqlQuery>
#include <algorithm>

namespace Vouchers {

namespace {

using DocumentKinds::Key;
using DocumentKinds::Kind;
using DocumentKinds::VoucherLink;

// Throws for a missing kind, a kind without posting, an empty tag or an empty list of back-links,
// so callers may take backLinks.first() without a check of their own.
const VoucherLink &linkOf(const Kind *kind)
{
    if (!kind || !kind->posting || !kind->posting->tag || !*kind->posting->tag || kind->posting->backLinks.isEmpty())
        throw UserError(VoucherText::KindNotPostable);
    return *kind->posting;
}

/// ` WHERE year = ? AND number = ? [AND key column = ?]...` of a document in
/// a table keyed as the kind's, its binds appended to `binds`.
QString documentWhere(const Kind &kind, const Key &key, QVariantList &binds)
{
    QString where = QStringLiteral(" WHERE %1 = ? AND %2 = ?")
                        .arg(QLatin1String(kind.yearColumn.text()), QLatin1String(kind.number.text()));
    binds << key.year << key.number;
    // Key values pair with the key columns by position, so a kind with two key columns adds two
    // conditions and two binds in that same order.
    for (int i = 0; i < kind.keyColumns.size(); ++i) {
        where += QStringLiteral(" AND %1 = ?").arg(QLatin1String(kind.keyColumns.at(i).text()));
        binds << key.values.value(i);
    }
    return where;
}

QString keyText(const Key &key, int column) { return key.values.value(column).toString(); }

const int Temporary = FlagTemporary.toInt();
const int Confirmed = FlagConfirmed.toInt();

// Final is tested with >=, so a flag above it also counts as final. A flag that matches none of
// the three tests is taken as issued.
RecordedState stateOfFlag(int flag)
{
    if (flag >= FlagFinal.toInt())
        return RecordedState::Final;
    if (flag == Confirmed)
        return RecordedState::Confirmed;
    if (flag == Temporary)
        return RecordedState::Temporary;
    return RecordedState::Issued;
}

/// Writes `value` (a voucher number, or null) into every back-link of the
/// document.
void writeBackLinks(const QSqlDatabase &db, const Kind &kind, const Key &key, const QVariant &value)
{
    for (const DocumentKinds::BackLink &b : kind.posting->backLinks) {
        // The new value goes into the list first because the question mark of SET stands before
        // those of the WHERE clause, whose binds documentWhere() appends.
        QVariantList binds{value};
        const QString where = documentWhere(kind, key, binds);
        Db::execCached(
            db,
            QStringLiteral("UPDATE %1 SET %2 = ?").arg(QLatin1String(b.table.text()), QLatin1String(b.column.text())) +
                where,
            binds);
    }
}

} // namespace

// Works backwards from the lines: sourceOfLine() resolves a line's tag, reference and note to a
// document, and the number that line carries now goes into the document's back-links. The range is
// inclusive and means the new numbers: after a voucher went from 40 to 12, the range must contain
// 12.
void DayVoucherPosting::recordVouchersOfLines(const QSqlDatabase &db, const QString &year, int from, int to)
{
    struct Found {
        const Kind *kind;
        Key key;
        int voucher;
    };
    // The documents are collected first and the reader goes out of scope before the updates begin,
    // so no back-link is written while the query is still open.
    QVector<Found> found;
    {
        Db::Reader q(db,
                     QStringLiteral("SELECT DISTINCT sanad_no, atf1, most_no, note FROM mas_doc WHERE r_year = ? AND "
                                    "sanad_no >= ? AND sanad_no <= ? AND atf1 <> ''"),
                     {year, from, to});
        while (q.next()) {
            const auto source = DocumentKinds::sourceOfLine(year, q.toString(1), q.toString(2), q.toString(3));
            if (!source || !source->kind->posting || source->kind->posting->backLinks.isEmpty())
                continue;
            Key key = source->key;
            // The back-link tables are searched by the year in the form the kind's own table uses,
            // which yearValue() derives from the voucher year.
            key.year = DocumentKinds::yearValue(*source->kind, year);
            found.append({source->kind, key, q.toInt(0)});
        }
    }
    TransactionGuard tx(db);
    for (const Found &f : std::as_const(found)) {
        writeBackLinks(db, *f.kind, f.key, f.voucher);
        Changes::announce(
            db,
            {.what = Changes::What::Document, .year = year, .key = QString::number(f.key.number), .kind = f.kind->id});
    }
    tx.commit();
}

QString DayVoucherPosting::refusalNaming(const QString &refusal, int voucher)
{
    return refusal + QLatin1Char('\n') + VoucherText::ClosedVoucherPrefix + Isolate(QString::number(voucher));
}

QVector<DayVoucherPosting::Held> DayVoucherPosting::held(const QString &year, const SourceFilter &filter) const
{
    // The index by tag finds the lines over the whole year; the state is
    // their head's (a line left without one keeps its own).
    QVariantList binds;
    const QString sql = QStringLiteral("SELECT d.sanad_no, COALESCE(h.flag, d.flag) FROM (SELECT sanad_no, MAX(flag) "
                                       "AS flag FROM mas_doc") +
        VoucherService::sourceWhere(year, filter, binds) +
        QStringLiteral(" GROUP BY sanad_no) d LEFT JOIN list_asnad h ON h.r_year = ? AND h.sanad_no = d.sanad_no "
                       "ORDER BY d.sanad_no");
    // The year for the join is bound last, since sourceWhere() has already appended the binds of
    // the inner query, which stands earlier in the statement.
    binds << year;
    QVector<Held> out;
    Db::Reader q(m_vouchers.database(), sql, binds);
    while (q.next())
        out.append({q.toInt(0), q.toString(1).trimmed().toInt()});
    return out;
}

// held() returns vouchers in number order, so the refusal names the lowest-numbered closed one.
// Callers run this before their first write.
QVector<DayVoucherPosting::Held> DayVoucherPosting::heldOpen(const QString &year, const SourceFilter &filter,
                                                             const QString &refusal) const
{
    QVector<Held> at = held(year, filter);
    for (const Held &h : at)
        if (h.flag >= Confirmed)
            throw UserError(refusalNaming(refusal, h.voucher));
    return at;
}

int DayVoucherPosting::headFlag(const QString &year, int number) const
{
    const auto flag = m_vouchers.flagOf(year, number);
    return flag ? flag->trimmed().toInt() : 0;
}

std::optional<int> DayVoucherPosting::recorded(const Kind &kind, const Key &document) const
{
    const DocumentKinds::BackLink &b = linkOf(&kind).backLinks.first();
    QVariantList binds;
    const QString where = documentWhere(kind, document, binds);
    // A kind whose lines record the voucher holds it on every line alike.
    const QVariant v = Db::scalar(
        m_vouchers.database(),
        QStringLiteral("SELECT MAX(%1) FROM %2").arg(QLatin1String(b.column.text()), QLatin1String(b.table.text())) +
            where,
        binds);
    // MAX gives a single Null row when no document matches, so a missing document, an unset
    // back-link and a number of zero or less all come out as "nothing recorded".
    if (!v.isValid() || v.isNull() || v.toLongLong() <= 0)
        return std::nullopt;
    return v.toInt();
}

// The one definition of which lines belong to a document. post() stamps new lines with these same
// values, so changing a condition here without regard to stored lines would leave earlier ones
// unfound and post the document twice.
SourceFilter DayVoucherPosting::filterOf(const Kind &kind, const Key &document)
{
    const VoucherLink &link = linkOf(&kind);
    SourceFilter f;
    f.sourceTag = DocumentKinds::voucherTag(kind, document);
    if (link.numberInReference)
        f.mostNo = QString::number(document.number);
    if (link.noteKeyColumn >= 0)
        f.note = keyText(document, link.noteKeyColumn);
    return f;
}

std::optional<int> DayVoucherPosting::closedVoucher(const Kind &kind, const Key &document, const QString &year) const
{
    std::optional<int> closed;
    int highest = 0;
    // The strict comparison keeps the first voucher among equals: with 5 and 7 both confirmed the
    // answer is 5, but if 7 is final the answer is 7.
    for (const Held &h : held(year, filterOf(kind, document)))
        if (h.flag >= Confirmed && h.flag > highest) {
            highest = h.flag;
            closed = h.voucher;
        }
    return closed;
}

Placement DayVoucherPosting::placement(const Kind &kind, const Key &document, const QString &year) const
{
    const VoucherLink &link = linkOf(&kind);
    const QVector<Held> at = held(year, filterOf(kind, document));
    // The most closed voucher decides: the document is frozen there.
    const auto most = std::max_element(at.begin(), at.end(), [](const Held &a, const Held &b) {
        // At equal flags the lower number counts as the greater element, so max_element picks the
        // same voucher as closedVoucher() does.
        return a.flag < b.flag || (a.flag == b.flag && a.voucher > b.voucher);
    });
    const std::optional<int> own = recorded(kind, document);
    const bool ownOpen = own && headFlag(year, *own) == Temporary;
    if (most != at.end() && most->flag >= Confirmed)
        return {most->voucher, stateOfFlag(most->flag)};
    if (most != at.end() && most->flag == Temporary) {
        // For a user-linked kind the open voucher recorded on the document wins over the one
        // holding the lines, matching the target post() prefers.
        if (link.userLink && ownOpen)
            return {own, RecordedState::Temporary};
        return {most->voucher, RecordedState::Temporary};
    }
    if (at.isEmpty() && ownOpen)
        return {own, RecordedState::Temporary};
    if (most != at.end())
        return {most->voucher, RecordedState::Issued};
    return {};
}

int DayVoucherPosting::post(const DocumentPosting &d)
{
    const VoucherLink &link = linkOf(d.kind);
    const QSqlDatabase db = m_vouchers.database();
    TransactionGuard tx(db);
    // Under the year's numbering lock: the day's voucher is found or made
    // once, and no voucher the document touches changes state meanwhile.
    tx.lockNumbering(QStringLiteral("list_asnad:") + d.year);
    Changes::announce(db,
                      {.what = Changes::What::Document,
                       .year = d.year,
                       .key = QString::number(d.document.number),
                       .kind = d.kind->id});
    const SourceFilter filter = filterOf(*d.kind, d.document);
    const QVector<Held> at = heldOpen(d.year, filter, d.refusal);

    std::optional<int> target;
    // The target is settled while the old lines still exist. Say the document records open voucher
    // 12 but its lines sit in open voucher 9: a user-linked kind goes to 12, another kind to 9.
    // With no open holder and no usable recorded voucher, the one named in `into` is tried, and
    // failing that the day's voucher is used.
    if (link.intoRecorded) {
        const auto holder = std::find_if(at.begin(), at.end(), [](const Held &h) { return h.flag == Temporary; });
        const std::optional<int> own = recorded(*d.kind, d.document);
        if (own && headFlag(d.year, *own) == Temporary &&
            (at.isEmpty() || (holder != at.end() && holder->voucher == *own) || link.userLink))
            target = own;
        else if (holder != at.end())
            target = holder->voucher;
        else if (d.into && *d.into > 0 && headFlag(d.year, *d.into) == Temporary)
            target = d.into;
    }
    // Must come before appendLines(): the new lines carry the same tag, reference and note, so a
    // later delete would take them too.
    m_vouchers.deleteLinesBySource(d.year, filter);
    const int number = target ? *target : m_vouchers.dayVoucher(d.year, d.date, d.description);
    if (!d.lines.isEmpty()) {
        QVector<Line> lines = d.lines;
        for (Line &l : lines) {
            l.sourceTag = filter.sourceTag;
            if (filter.mostNo)
                l.mostNo = *filter.mostNo;
            if (filter.note)
                l.note = *filter.note;
        }
        m_vouchers.appendLines(d.year, number, lines);
    }
    // Done even when the document has no lines, so recall() can still find an empty day's voucher
    // through the back-link.
    writeBackLinks(db, *d.kind, d.document, number);
    tx.commit();
    return number;
}

bool DayVoucherPosting::recall(const Kind &kind, const Key &document, const QString &year, const QString &refusal)
{
    // Called just for its check: a kind that cannot be posted is refused before the transaction
    // opens.
    linkOf(&kind);
    const QSqlDatabase db = m_vouchers.database();
    TransactionGuard tx(db);
    tx.lockNumbering(QStringLiteral("list_asnad:") + year);
    Changes::announce(
        db, {.what = Changes::What::Document, .year = year, .key = QString::number(document.number), .kind = kind.id});
    const SourceFilter filter = filterOf(kind, document);
    const QVector<Held> at = heldOpen(year, filter, refusal);
    const std::optional<int> own = recorded(kind, document);
    m_vouchers.deleteLinesBySource(year, filter);
    // The heads the lines leave empty go with them; so does an empty day's
    // voucher recorded on the document (made for it when it had no line).
    // A voucher that never held the document's lines is not touched.
    QVector<int> emptied;
    for (const Held &h : at)
        emptied.append(h.voucher);
    // The recorded voucher did not hold the lines, so it is considered for removal just when its
    // head is temporary and of the sub-ledger type.
    if (own && !emptied.contains(*own)) {
        const auto head = m_vouchers.head(year, *own);
        if (head && head->flag == FlagTemporary && head->type == TypeSubLedger)
            emptied.append(*own);
    }
    bool headGone = false;
    // The count runs after the deletion, so a voucher that still has lines of other documents
    // keeps its head.
    for (int n : std::as_const(emptied))
        if (m_vouchers.lineCount(year, n) == 0) {
            m_vouchers.deleteVoucherRows(year, n);
            headGone = true;
        }
    // An invalid-free Null of type int, which clears the back-link columns.
    writeBackLinks(db, kind, document, QVariant(QMetaType(QMetaType::Int)));
    tx.commit();
    return headGone;
}

} // namespace Vouchers
