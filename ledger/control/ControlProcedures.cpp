/*
 * Reads voucher heads from list_asnad and lines from mas_doc for the control, review and final
 * registration, and moves vouchers between states. The reading functions copy their whole result
 * into values before returning, so callers can write on the same connection while they loop over
 * it. The two moving functions leave the updates to VoucherTables and add the transaction. States
 * are compared as text: '1' issued, '2' temporary, '3' confirmed. Ranges of numbers include both
 * ends.
 */
#include "control/ControlProcedures.h"

#include "db/Database.h"
#include "vouchers/VoucherTableWriter.h"

#include <QSqlQuery>
#include <algorithm>
#include <climits>

namespace {

bool blank(const QVariant &v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

} // namespace

QVector<HeldVoucher> list_asnad_insert_or_edit(const QSqlDatabase &db, const QString &year, int from, int to)
{
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT sanad_no, r_date, flag, sanad1, sanad2, personal FROM list_asnad "
                                          "WHERE r_year = ? AND sanad_no >= ? AND sanad_no <= ? "
                                          "AND personal IS NOT NULL ORDER BY sanad_no"),
                           {year, from, to});
    QVector<HeldVoucher> rows;
    while (q.next()) {
        // The query drops only null holders; one that is empty or all blanks also means that
        // nobody holds the voucher.
        if (blank(q.value(5)))
            continue;
        HeldVoucher h;
        h.number = q.value(0).toInt();
        h.date = q.value(1).toString();
        h.flag = q.value(2).toString().trimmed();
        h.sanad1 = q.value(3);
        h.sanad2 = q.value(4);
        h.personal = q.value(5).toString().trimmed();
        rows.append(h);
    }
    return rows;
}

// An empty result does not tell a voucher without lines from a number that does not exist.
QVector<ControlLine> mas_doc_for_sanad_sodor(const QSqlDatabase &db, const QString &year, int number)
{
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT radif, moein, tafsily FROM mas_doc WHERE r_year = ? AND sanad_no = ? "
                                          "ORDER BY radif"),
                           {year, number});
    QVector<ControlLine> lines;
    while (q.next())
        lines.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()});
    return lines;
}

int sanad_faged_radif(const QSqlDatabase &db, const QString &year, int from, int to)
{
    // Counts heads, not gaps: if 10, 11 and 12 have heads and only 11 lacks lines, the result is
    // 1, but a number without a head adds nothing.
    return Db::scalar(db,
                      QStringLiteral("SELECT COUNT(*) FROM list_asnad h WHERE h.r_year = ? AND h.sanad_no >= ? "
                                     "AND h.sanad_no <= ? AND NOT EXISTS (SELECT 1 FROM mas_doc m "
                                     "WHERE m.r_year = h.r_year AND m.sanad_no = h.sanad_no)"),
                      {year, from, to})
        .toInt();
}

int control_and_enteghal(const QSqlDatabase &db, const QString &year, int from, int to)
{
    // Heads and lines have to change state together. An exception in makeTemporary skips the
    // commit; a count of 0 is still committed and returned.
    TransactionGuard tx(db);
    const int moved = VoucherTables::makeTemporary(db, year, from, to);
    tx.commit();
    return moved;
}

int control_and_vakahi(const QSqlDatabase &db, const QString &year, int number)
{
    TransactionGuard tx(db);
    const int moved = VoucherTables::makeIssued(db, year, number);
    tx.commit();
    return moved;
}

std::optional<VoucherStamp> small_date_sanad(const QSqlDatabase &db, const QString &year, qint64 upTo)
{
    // The limit is clamped because the bound number is an int: FinalRegistration::info passes
    // 9999999999, which becomes 2147483647, where a plain cast would wrap to 1410065408 and could
    // hide higher numbers. The date sorts first, so voucher 40 of a later day wins over 45 of an
    // earlier one.
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT sanad_no, r_date FROM list_asnad WHERE r_year = ? AND flag = '2' "
                                          "AND sanad_no <= ? ORDER BY r_date DESC, sanad_no DESC LIMIT 1"),
                           {year, int(std::clamp<qint64>(upTo, INT_MIN, INT_MAX))});
    if (!q.next())
        return std::nullopt;
    return VoucherStamp{q.value(0).toInt(), q.value(1).toString()};
}

int tedad_asnad_for_year(const QSqlDatabase &db, const QString &year, const QString &flag, const QString &date)
{
    // The day itself counts. FinalRegistration::counts calls this with "1" and "2".
    return Db::scalar(db,
                      QStringLiteral("SELECT COUNT(*) FROM list_asnad WHERE r_year = ? AND flag = ? AND r_date <= ?"),
                      {year, flag, date})
        .toInt();
}

// The position in this list decides the final number: after a last final voucher 40, the first
// head gets 41 and the second 42. Voucher 12 of an earlier day therefore comes before voucher 7 of
// a later one.
QVector<ConfirmedHead> list_asnad_for_asnad_taeid(const QSqlDatabase &db, const QString &year, const QString &date)
{
    QSqlQuery q = Db::exec(db,
                           QStringLiteral("SELECT sanad_no, r_date, sanad2, personal FROM list_asnad WHERE r_year = ? "
                                          "AND flag = '3' AND r_date <= ? ORDER BY r_date, sanad_no"),
                           {year, date});
    QVector<ConfirmedHead> heads;
    while (q.next())
        heads.append({q.value(0).toInt(), q.value(1).toString(), q.value(2), q.value(3)});
    return heads;
}

// finalize calls this with the parked number after finalizeLines has run, then rewrites the
// returned lines one by one. A null sanad2 is kept as null, so that the caller can fall back on
// the present number.
QVector<FinalLine> mas_doc_for_sanad_taeid(const QSqlDatabase &db, const QString &year, int number)
{
    QSqlQuery q = Db::exec(
        db, QStringLiteral("SELECT radif, sanad_2 FROM mas_doc WHERE r_year = ? AND sanad_no = ? ORDER BY radif"),
        {year, number});
    QVector<FinalLine> lines;
    while (q.next())
        lines.append({q.value(0).toInt(), q.value(1)});
    return lines;
}
