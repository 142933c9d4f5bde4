#include "vouchers/DayVoucherPosting.h"

#include "db/Database.h"
#include "ui/MessageService.h"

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

} // namespace Vouchers
