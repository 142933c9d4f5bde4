/*
 * Folds a range of issued vouchers into one, inside a single transaction. Malformed input is
 * refused before the transaction opens; the later checks run after the range's heads are deleted,
 * so a refusal there relies on TransactionGuard to restore them. Lines move in two stages, first
 * to high temporary numbers and then down to a run from 1. The year's numbering lock comes before
 * these reads and writes.
 */
#include "vouchers/VoucherMerge.h"

#include "db/Database.h"
#include "helpers/TextHelpers.h"
#include "ui/InputRules.h"
#include "vouchers/DayVoucherPosting.h"
#include "vouchers/VoucherEntry.h"
#include "vouchers/VoucherProcedures.h"
#include "vouchers/VoucherService.h"
#include "vouchers/VoucherTableWriter.h"

#include <QSqlQuery>
#include <QVector>
#include <limits>
#include <optional>

namespace Vouchers {

namespace {

std::optional<int> wholeNumber(const QString &text)
{
    const QString t = InputRules::LatinDigits(text.trimmed());
    bool ok = false;
    const int n = t.toInt(&ok);
    // toInt alone would take a sign, as in "-5", so the text must pass IsLatinDigits as well. A
    // number too large for int gives nullopt, like a blank.
    if (!ok || !IsLatinDigits(t))
        return std::nullopt;
    return n;
}

} // namespace

QString mergeDateBound(const QString &yearStart, const QString &monthEnd)
{
    bool ok = false;
    const int startYear = yearStart.left(4).toInt(&ok);
    // An unreadable year gives an empty bound; a non-empty date compares greater than that, so
    // mergeVouchers answers OutOfYear.
    if (!ok)
        return {};
    return QString::number(startYear + 1) + QLatin1Char('/') + monthEnd.trimmed();
}

MergeResult mergeVouchers(const MergeContext &c, const MergeInput &in)
{
    MergeResult r;
    const QString date = in.date.trimmed();
    if (const QString m = DateValidationMessage(date); !m.isEmpty()) {
        r.messages << m;
        return r;
    }
    const auto from = wholeNumber(in.from);
    const auto to = wholeNumber(in.to);
    const auto number = wholeNumber(in.number);
    if (from && to && *to < *from) {
        r.messages << MergeText::StartAfterEnd;
        return r;
    }
    if (!from || !to || !number) {
        r.messages << MergeText::Incomplete;
        return r;
    }

    VoucherService service(c.db, c.userCode);
    TransactionGuard tx(c.db);
    service.lockNumbering(c.year);

    // The issued heads of the range go first, so that the merged voucher
    // may take the number of one of them.
    VoucherTables::deleteIssuedHeads(c.db, c.year, *from, *to);

    const auto fail = [&r](const QString &message) {
        r.messages << message << MergeText::Failed;
        return r; // the guard rolls back
    };
    // The comparison is on text and relies on year, month and day standing in that order with
    // fixed widths.
    if (date < c.yearStart || date > mergeDateBound(c.yearStart, c.monthEnd))
        return fail(MergeText::OutOfYear);
    if (const auto last = list_asnad_for_asnad_gatei(c.db, c.year)) {
        // The number must lie above sanad1 and the date strictly after the final voucher's date:
        // with sanad1 120, 120 is refused and 121 passes. A null sanad1 leaves just the date test.
        const bool numberInside = !last->sanad1.isNull() && *number <= last->sanad1.toInt();
        if (numberInside || date <= last->date)
            return fail(FinalVoucherMessage(*last));
    }
    const JabejaeiResult order = jabejaei_sanad(c.db, c.year, *number, -1, date);
    if (order.jabejaei == 1)
        return fail(MergeText::DateOutOfOrder);
    if (order.taken())
        return fail(MergeText::Duplicate);

    Head head;
    head.year = c.year;
    head.number = *number;
    head.flag = FlagIssued;
    head.date = date;
    head.createdBy = c.userCode;
    head.type = TypeOrdinary;
    service.appendHead(head);

    // The issued lines of the range, voucher by voucher. Each voucher's lines
    // move under line numbers above every number in play (voucher k's lines
    // by (k + 1) * span), so that no two of them, nor a line the new number
    // holds already, ever share a key; the renumbering then gives 1, 2, ...
    QVector<int> sources;
    qint64 span = 0;
    {
        // Sources come from lines, not heads, so a voucher without lines adds none.
        QSqlQuery q = Db::exec(c.db,
                               QStringLiteral("SELECT sanad_no, MAX(ABS(radif)) FROM mas_doc WHERE r_year = ? AND "
                                              "sanad_no >= ? AND sanad_no <= ? AND flag = '1' GROUP BY sanad_no "
                                              "ORDER BY sanad_no"),
                               {c.year, *from, *to});
        while (q.next()) {
            sources << q.value(0).toInt();
            span = std::max(span, Db::toInt64(q.value(1)));
        }
    }
    span = std::max(span,
                    Db::toInt64(Db::scalar(
                        c.db, QStringLiteral("SELECT MAX(ABS(radif)) FROM mas_doc WHERE r_year = ? AND sanad_no = ?"),
                        {c.year, *number})));
    // With two sources whose lines run 1 to 5 and a target outside the range already reaching 7,
    // span is 8: the first voucher's lines become 9 to 13, the second's 17 to 21.
    span += 1;
    // Tested in 64 bits, so the product cannot wrap before the comparison and each offset cast to
    // int below keeps its value.
    if ((qint64(sources.size()) + 1) * span >= std::numeric_limits<int>::max())
        return fail(MergeText::Incomplete);
    for (int k = 0; k < sources.size(); ++k)
        VoucherTables::moveIssuedLines(c.db, c.year, sources[k], *number, int((k + 1) * span), date, c.userCode);
    DayVoucherPosting::recordVouchersOfLines(c.db, c.year, *number, *number);
    service.lockVoucher(c.year, *number);
    service.renumberLocked(c.year, *number);
    // Lines with neither amount kept their moved-away numbers: they follow
    // the numbered lines, in their old order.
    const int numbered = Db::scalar(c.db,
                                    QStringLiteral("SELECT COUNT(*) FROM mas_doc WHERE r_year = ? AND sanad_no = ? AND "
                                                   "(bedehkar > 0 OR bestankar > 0)"),
                                    {c.year, *number})
                             .toInt();
    QVector<int> unnumbered;
    {
        QSqlQuery q =
            Db::exec(c.db,
                     QStringLiteral("SELECT radif FROM mas_doc WHERE r_year = ? AND sanad_no = ? AND radif > ? "
                                    "ORDER BY radif"),
                     {c.year, *number, numbered});
        while (q.next())
            unnumbered << q.value(0).toInt();
    }
    // Going upwards keeps each target number free, since it is never above the line's present
    // number and the lower lines have already moved. With 3 numbered lines, 20 and 28 become 4 and
    // 5.
    for (int i = 0; i < unnumbered.size(); ++i)
        if (unnumbered[i] != numbered + i + 1)
            VoucherTables::setLineNumber(c.db, c.year, *number, unnumbered[i], numbered + i + 1);
    tx.commit();
    r.done = true;
    r.messages << MergeText::Done;
    return r;
}

} // namespace Vouchers
