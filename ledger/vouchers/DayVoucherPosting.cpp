#include "vouchers/DayVoucherPosting.h"

#include "ChangeNotices.h"
#include "db/Database.h"
#include "ui/MessageService.h"
#include "vouchers/VoucherTexts.h"

#include <QSqlQuery>
#include <algorithm>

namespace Vouchers {

bool DayVoucherPosting::closed(const QString &year, std::optional<int> recorded) const
{
    return recordedState(year, recorded) >= RecordedState::Confirmed;
}

RecordedState DayVoucherPosting::recordedState(const QString &year, std::optional<int> recorded) const
{
    if (!recorded || *recorded <= 0)
        return RecordedState::Issued;
    // Two look-ups, each through its own index, in one exchange with the
    // server (a posting reads them twice under the numbering lock).
    Db::Reader q(m_vouchers.database(),
                 QStringLiteral("SELECT flag FROM list_asnad WHERE r_year = ? AND sanad_no = ? UNION ALL "
                                "SELECT flag FROM list_asnad WHERE r_year = ? AND sanad1 = ?"),
                 {year, *recorded, year, *recorded});
    bool found = false;
    int highest = 0;
    while (q.next()) {
        found = true;
        highest = std::max(highest, q.toString(0).trimmed().toInt());
    }
    if (!found)
        return RecordedState::Issued;
    if (highest >= FlagFinal.toInt())
        return RecordedState::Final;
    if (highest == FlagConfirmed.toInt())
        return RecordedState::Confirmed;
    return RecordedState::Temporary;
}

int DayVoucherPosting::post(const DayPosting &p)
{
    const QSqlDatabase db = m_vouchers.database();
    TransactionGuard tx(db);
    // Under the year's numbering lock: the day's voucher is found or made
    // once, and the recorded voucher's state cannot move meanwhile.
    tx.lockNumbering(QStringLiteral("list_asnad:") + p.year);
    if (closed(p.year, p.recorded))
        throw UserError(p.refusal);
    m_vouchers.deleteLinesBySource(p.year, p.filter);
    int number = 0;
    if (p.recorded && *p.recorded > 0 && m_vouchers.exists(p.year, *p.recorded))
        number = *p.recorded;
    else
        number = m_vouchers.dayVoucher(p.year, p.date, p.description);
    if (!p.lines.isEmpty())
        m_vouchers.appendLines(p.year, number, p.lines);
    tx.commit();
    return number;
}

bool DayVoucherPosting::recall(const QString &year, std::optional<int> recorded, const SourceFilter &filter,
                               const QString &refusal)
{
    const QSqlDatabase db = m_vouchers.database();
    TransactionGuard tx(db);
    tx.lockNumbering(QStringLiteral("list_asnad:") + year);
    if (closed(year, recorded))
        throw UserError(refusal);
    m_vouchers.deleteLinesBySource(year, filter);
    bool headGone = false;
    if (recorded && *recorded > 0 && m_vouchers.exists(year, *recorded) && m_vouchers.lineCount(year, *recorded) == 0) {
        m_vouchers.deleteVoucherRows(year, *recorded);
        headGone = true;
    }
    tx.commit();
    return headGone;
}

namespace {

using DocumentKinds::Key;
using DocumentKinds::Kind;
using DocumentKinds::VoucherLink;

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
    for (int i = 0; i < kind.keyColumns.size(); ++i) {
        where += QStringLiteral(" AND %1 = ?").arg(QLatin1String(kind.keyColumns.at(i).text()));
        binds << key.values.value(i);
    }
    return where;
}

QString keyText(const Key &key, int column) { return key.values.value(column).toString(); }

} // namespace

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
    if (!v.isValid() || v.isNull() || v.toLongLong() <= 0)
        return std::nullopt;
    return v.toInt();
}

SourceFilter DayVoucherPosting::filterOf(const Kind &kind, const Key &document, const QString &year,
                                         std::optional<int> recordedVoucher) const
{
    const VoucherLink &link = linkOf(&kind);
    SourceFilter f;
    f.sourceTag = DocumentKinds::voucherTag(kind, document);
    if (link.numberInReference)
        f.mostNo = QString::number(document.number);
    if (link.noteKeyColumn >= 0)
        f.note = keyText(document, link.noteKeyColumn);
    // While the recorded voucher stands open, the document's lines are
    // those in it; otherwise they are looked for over the year.
    if (recordedVoucher && recordedState(year, recordedVoucher) == RecordedState::Temporary)
        f.number = recordedVoucher;
    return f;
}

int DayVoucherPosting::post(const DocumentPosting &d)
{
    const VoucherLink &link = linkOf(d.kind);
    const QSqlDatabase db = m_vouchers.database();
    TransactionGuard tx(db);
    tx.lockNumbering(QStringLiteral("list_asnad:") + d.year);
    Changes::announce(db,
                      {.what = Changes::What::Document,
                       .year = d.year,
                       .key = QString::number(d.document.number),
                       .kind = d.kind->id});
    const std::optional<int> recordedVoucher = recorded(*d.kind, d.document);
    const RecordedState state = recordedState(d.year, recordedVoucher);
    if (state >= RecordedState::Confirmed)
        throw UserError(d.refusal);
    const SourceFilter filter = filterOf(*d.kind, d.document, d.year, recordedVoucher);
    if (closedLines(d.year, filter) > 0)
        throw UserError(d.refusal);

    DayPosting p;
    p.year = d.year;
    p.date = d.date;
    if (link.intoRecorded)
        p.recorded = state == RecordedState::Temporary ? recordedVoucher : d.into;
    p.filter = filter;
    p.description = d.description;
    p.lines = d.lines;
    for (Line &l : p.lines) {
        l.sourceTag = filter.sourceTag;
        if (filter.mostNo)
            l.mostNo = *filter.mostNo;
        if (filter.note)
            l.note = *filter.note;
    }
    p.refusal = d.refusal;
    const int number = post(p);

    for (const DocumentKinds::BackLink &b : link.backLinks) {
        QVariantList binds{number};
        const QString where = documentWhere(*d.kind, d.document, binds);
        Db::execCached(
            db,
            QStringLiteral("UPDATE %1 SET %2 = ?").arg(QLatin1String(b.table.text()), QLatin1String(b.column.text())) +
                where,
            binds);
    }
    tx.commit();
    return number;
}

bool DayVoucherPosting::recall(const Kind &kind, const Key &document, const QString &year, const QString &refusal)
{
    const QSqlDatabase db = m_vouchers.database();
    TransactionGuard tx(db);
    tx.lockNumbering(QStringLiteral("list_asnad:") + year);
    Changes::announce(
        db, {.what = Changes::What::Document, .year = year, .key = QString::number(document.number), .kind = kind.id});
    const std::optional<int> recordedVoucher = recorded(kind, document);
    const RecordedState state = recordedState(year, recordedVoucher);
    if (state >= RecordedState::Confirmed)
        throw UserError(refusal);
    const SourceFilter filter = filterOf(kind, document, year, recordedVoucher);
    if (closedLines(year, filter) > 0)
        throw UserError(refusal);
    const bool headGone = recall(year, recordedVoucher, filter, refusal);
    tx.commit();
    return headGone;
}

int DayVoucherPosting::closedLines(const QString &year, const SourceFilter &f) const
{
    // Lines carry their voucher's state: a document whose lines sit in a
    // confirmed or final voucher is not posted again nor recalled there.
    QVariantList binds;
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM mas_doc") + VoucherService::sourceWhere(year, f, binds) +
        QStringLiteral(" AND flag IN (?, ?)");
    binds << FlagConfirmed << FlagFinal;
    return Db::scalar(m_vouchers.database(), sql, binds).toInt();
}

} // namespace Vouchers
