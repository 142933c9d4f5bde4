#include "control/FinalRegistration.h"

#include "control/ControlTexts.h"
#include "db/Database.h"
#include "helpers/TextHelpers.h"
#include "ui/MessageService.h"
#include "vouchers/DayVoucherPosting.h"
#include "vouchers/VoucherProcedures.h"
#include "vouchers/VoucherTableWriter.h"

#include <QSqlQuery>
#include <QSet>
#include <QVector>
#include <algorithm>

namespace {

// The counts changed between preparing and finalizing.
const QString CountsNotZero = QStringLiteral("تا اين تاريخ اسناد در وضعيت صدور يا کنترل نشده وجود دارد");
// A voucher of the list changed state meanwhile (another workstation).
const QString StateChanged = QStringLiteral("وضعيت سند %1 در اين فاصله تغيير کرده است؛ دوباره مرتب نماييد");

bool isBlank(const QVariant &v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

// The number a voucher had before, kept in sanad2 / sanad_2 when it is
// readable, else its present number.
int previousNumber(const QVariant &sanad2, int present)
{
    if (isBlank(sanad2))
        return present;
    bool ok = false;
    const int n = sanad2.toString().trimmed().toInt(&ok);
    return ok ? n : present;
}

// The last final voucher of the year.
std::optional<VoucherStamp> lastFinalVoucher(const QSqlDatabase &db, const QString &year)
{
    const auto last = list_asnad_for_asnad_gatei(db, year);
    if (!last)
        return std::nullopt;
    return VoucherStamp{last->number, last->date};
}

} // namespace

FinalRegistration::FinalRegistration(const QSqlDatabase &db, const QString &year) : m_db(db), m_year(year) {}

FinalRegistration::Info FinalRegistration::info() const
{
    Info i;
    i.lastFinal = lastFinalVoucher(m_db, m_year);
    i.lastTemporary = small_date_sanad(m_db, m_year, 9999999999LL);
    return i;
}

FinalRegistration::Counts FinalRegistration::counts(const QString &date) const
{
    Counts c;
    c.issued = tedad_asnad_for_year(m_db, m_year, QStringLiteral("1"), date);
    c.temporary = tedad_asnad_for_year(m_db, m_year, QStringLiteral("2"), date);
    return c;
}

FinalRegistration::Counts FinalRegistration::prepare(const QString &date) const
{
    if (list_asnad_for_asnad_taeid(m_db, m_year, date).isEmpty())
        throw UserError(ControlText::NothingToFinalize);
    return counts(date);
}

FinalRegistration::Outcome FinalRegistration::finalize(const QString &date, const Progress &progress)
{
    const QString message = DateValidationMessage(date);
    if (!message.isEmpty())
        throw UserError(message);

    TransactionGuard tx(m_db);
    // The same lock as drawing voucher numbers: nobody takes a number of the
    // year while it is being renumbered.
    tx.lockNumbering(QStringLiteral("list_asnad:") + m_year);

    if (!counts(date).allowFinal())
        throw UserError(CountsNotZero);
    const QVector<ConfirmedHead> list = list_asnad_for_asnad_taeid(m_db, m_year, date);
    if (list.isEmpty())
        throw UserError(ControlText::NothingToFinalize);

    const int last = lastFinalVoucher(m_db, m_year).value_or(VoucherStamp{}).number;
    const int total = int(list.size());
    const int firstTarget = last + 1;
    const int lastTarget = last + total;

    // A voucher of the list whose number an earlier one of the list takes
    // is moved aside first: it keeps that number in sanad2 / sanad_2.
    QVector<bool> movedByEarlier(total, false);
    {
        QSet<int> taken;
        for (int i = 0; i < total; ++i) {
            movedByEarlier[i] = taken.contains(list.at(i).number);
            taken.insert(last + 1 + i);
        }
    }

    auto largestNumber = [&] {
        return std::max(
            Db::scalar(m_db, QStringLiteral("SELECT MAX(sanad_no) FROM list_asnad WHERE r_year = ?"), {m_year}).toInt(),
            Db::scalar(m_db, QStringLiteral("SELECT MAX(sanad_no) FROM mas_doc WHERE r_year = ?"), {m_year}).toInt());
    };
    // Numbers a voucher moved aside may take: above every number of the
    // year as it stood (a number the list just left is not handed on).
    int nextFree = std::max(largestNumber(), lastTarget) + 1;

    // 1. The list steps aside to numbers below every number of the year.
    const int lowest = std::min(
        {0, Db::scalar(m_db, QStringLiteral("SELECT MIN(sanad_no) FROM list_asnad WHERE r_year = ?"), {m_year}).toInt(),
         Db::scalar(m_db, QStringLiteral("SELECT MIN(sanad_no) FROM mas_doc WHERE r_year = ?"), {m_year}).toInt()});
    auto parked = [&](int i) { return lowest - 1 - i; };
    for (int i = 0; i < total; ++i) {
        const int number = list.at(i).number;
        if (VoucherTables::parkConfirmedHead(m_db, m_year, number, parked(i), movedByEarlier[i]) != 1)
            throw UserError(StateChanged.arg(Isolate(QString::number(number))));
        VoucherTables::parkLines(m_db, m_year, number, parked(i), movedByEarlier[i]);
    }

    // 2. Any other voucher on a number about to be given moves after the
    //    largest number of the year (and after the numbers given).
    Outcome out;
    QVector<int> holders;
    QVector<int> movedTo;
    {
        QSqlQuery q = Db::exec(m_db,
                               QStringLiteral("SELECT sanad_no FROM list_asnad WHERE r_year = ? AND sanad_no >= ? "
                                              "AND sanad_no <= ? UNION SELECT sanad_no FROM mas_doc WHERE r_year = ? "
                                              "AND sanad_no >= ? AND sanad_no <= ? ORDER BY 1"),
                               {m_year, firstTarget, lastTarget, m_year, firstTarget, lastTarget});
        while (q.next())
            holders.append(q.value(0).toInt());
    }
    for (int number : std::as_const(holders)) {
        const QVariant holder =
            Db::scalar(m_db, QStringLiteral("SELECT personal FROM list_asnad WHERE r_year = ? AND sanad_no = ?"),
                       {m_year, number});
        if (holder.isValid() && !isBlank(holder))
            throw UserError(ControlText::UsersEditing);
        nextFree = std::max(nextFree, largestNumber() + 1);
        VoucherTables::moveVoucher(m_db, m_year, number, nextFree);
        movedTo.append(nextFree++);
        ++out.movedAside;
    }

    // 3. Each voucher of the list takes its number and becomes final.
    for (int i = 0; i < total; ++i) {
        const ConfirmedHead &h = list.at(i);
        const int target = firstTarget + i;
        const QVariant headSanad2 = movedByEarlier[i] ? QVariant(QString::number(h.number)) : h.sanad2;
        // Lines without an earlier number in one statement, the others one by one.
        VoucherTables::finalizeLines(m_db, m_year, parked(i), target, h.number);
        for (const FinalLine &line : mas_doc_for_sanad_taeid(m_db, m_year, parked(i)))
            VoucherTables::finalizeLine(m_db, m_year, parked(i), line.radif, target,
                                        previousNumber(line.sanad2, h.number));
        const int moved =
            VoucherTables::finalizeHead(m_db, m_year, parked(i), target, previousNumber(headSanad2, h.number), date);
        if (moved != 1)
            throw UserError(StateChanged.arg(Isolate(QString::number(h.number))));
        if (progress)
            progress(i + 1, total);
    }
    // The documents posted into the renumbered vouchers record their new
    // numbers.
    Vouchers::DayVoucherPosting::recordVouchersOfLines(m_db, m_year, firstTarget, lastTarget);
    for (int number : std::as_const(movedTo))
        Vouchers::DayVoucherPosting::recordVouchersOfLines(m_db, m_year, number, number);
    tx.commit();

    out.vouchers = total;
    out.firstNumber = firstTarget;
    out.lastNumber = lastTarget;
    return out;
}
