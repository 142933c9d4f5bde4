/*
 * Reads voucher heads (list_asnad) and voucher lines (mas_doc) for one fiscal year and writes
 * nothing. The functions share no state and can be called in any order. Numbering, date order and
 * the latest final voucher come from the heads, while the two sums come from the lines alone.
 */
#include "vouchers/VoucherProcedures.h"

#include "db/Database.h"

#include <QSqlQuery>

int new_sanad(const QSqlDatabase &db, const QString &year)
{
    // Gaps are not filled: a year holding 2, 3 and 7 gets 8.
    return Db::scalarCached(
               db, QStringLiteral("SELECT COALESCE(MAX(sanad_no), 1) + 1 FROM list_asnad WHERE r_year = ?"), {year})
        .toInt();
}

JabejaeiResult jabejaei_sanad(const QSqlDatabase &db, const QString &year, int sanadNew, std::optional<int> sanadOld,
                              const QString &dateNew)
{
    // With no old voucher, -1 lets the "sanad_no <> ?" conditions below exclude no positive
    // number.
    const int old = sanadOld.value_or(-1);
    JabejaeiResult r;
    // A voucher keeping its own number is not looked up, or its own row would count as taken.
    if (sanadNew != old &&
        Db::scalar(db, QStringLiteral("SELECT 1 FROM list_asnad WHERE r_year = ? AND sanad_no = ?"), {year, sanadNew})
            .isValid())
        r.serch = QStringLiteral("1");
    const QString date = dateNew.trimmed();
    if (!date.isEmpty()) {
        // The neighbours by number: the one below must not be dated later,
        // the one above not earlier.
        const QVariant below =
            Db::scalar(db,
                       QStringLiteral("SELECT r_date FROM list_asnad WHERE r_year = ? AND sanad_no < ? "
                                      "AND sanad_no <> ? ORDER BY sanad_no DESC LIMIT 1"),
                       {year, sanadNew, old});
        const QVariant above =
            Db::scalar(db,
                       QStringLiteral("SELECT r_date FROM list_asnad WHERE r_year = ? AND sanad_no > ? "
                                      "AND sanad_no <> ? ORDER BY sanad_no LIMIT 1"),
                       {year, sanadNew, old});
        // Dates compare as text, which follows the calendar only for zero-padded, year-first dates
        // of one format. Equal dates pass, and a missing neighbour or a null date raises no
        // objection.
        const bool outOfOrder = (below.isValid() && !below.isNull() && below.toString() > date) ||
            (above.isValid() && !above.isNull() && above.toString() < date);
        r.jabejaei = outOfOrder ? 1 : 0;
    }
    return r;
}

std::optional<FinalVoucher> list_asnad_for_asnad_gatei(const QSqlDatabase &db, const QString &year)
{
    // Asked at every save: a statement of the connection's cache.
    const QVariantList row =
        Db::rowCached(db,
                      QStringLiteral("SELECT r_year, sanad_no, flag, r_date, personal_sabt, sanad1, sanad2, personal, "
                                     "date_gatei_kardan FROM list_asnad WHERE r_year = ? AND flag = '4' "
                                     "ORDER BY sanad_no DESC LIMIT 1"),
                      {year});
    if (row.isEmpty())
        return std::nullopt;
    FinalVoucher f;
    f.year = row.at(0).toString();
    f.number = row.at(1).toInt();
    f.flag = row.at(2).toString();
    f.date = row.at(3).toString();
    f.createdBy = row.at(4).toString();
    // These stay QVariant so that a NULL column remains distinct from 0 or an empty text.
    f.sanad1 = row.at(5);
    f.sanad2 = row.at(6);
    f.lockedBy = row.at(7);
    f.finalDate = row.at(8);
    return f;
}

std::optional<Money> sum_sanad_sodoor(const QSqlDatabase &db, const QString &year, int number, const QString &type)
try {
    // Any type other than "2", even an empty one, sums the debit column.
    const QString column =
        type.trimmed() == QLatin1String("2") ? QStringLiteral("bestankar") : QStringLiteral("bedehkar");
    QSqlQuery q = Db::exec(
        db,
        QStringLiteral("SELECT COUNT(*), %1 FROM mas_doc WHERE r_year = ? AND sanad_no = ?").arg(Db::sumMoney(column)),
        {year, number});
    // An aggregate without GROUP BY yields a row even when nothing matches, so the count tells a
    // voucher without lines from one totalling zero.
    if (!q.next() || q.value(0).toInt() == 0)
        return std::nullopt;
    return Money::fromDb(q.value(1));
} catch (const DbError &e) {
    Db::rethrowSumOverflow(e);
}

std::optional<Money> sum_mas_doc_for_sanad_sodor(const QSqlDatabase &db, const QString &year, int number)
try {
    QSqlQuery q =
        Db::exec(db,
                 QStringLiteral("SELECT COUNT(*), %1, %2 FROM mas_doc WHERE r_year = ? AND sanad_no = ?")
                     .arg(Db::sumMoney(QStringLiteral("bedehkar")), Db::sumMoney(QStringLiteral("bestankar"))),
                 {year, number});
    if (!q.next() || q.value(0).toInt() == 0)
        return std::nullopt;
    // Debit 500 and credit 300 give 200; a balanced voucher gives zero, not nullopt.
    return Money::fromDb(q.value(1)) - Money::fromDb(q.value(2));
} catch (const DbError &e) {
    Db::rethrowSumOverflow(e);
}
